#pragma once

class TOptions;

// The cache of default option sets of a run: entry i has option type i + 1,
// for the types 1 to 15 that have a default option file. The main thread
// creates it at program start and frees it at program end.
class TGlobalOptions {
public:
    // Fills the cache with 15 sets holding factory defaults, not loaded;
    // a cache that exists already is kept.
    static void Create();
    static void Free();
    static int Count();
    // nullptr outside 0 to Count() - 1.
    static TOptions* Items(int Index);
};
