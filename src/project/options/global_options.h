#pragma once

#include "project/options/option_enums.h"

class TOptions;

// The cache of default option sets of a run: entry i has option type i + 1,
// for the types 1 to 16 that have a default option file. The main thread
// creates it at program start and frees it at program end; option sets on
// other threads are copies with no folder of default files, so they never
// reach it.
class TGlobalOptions {
public:
    // Fills the cache with 16 sets holding factory defaults, not loaded;
    // a cache that exists already is kept.
    static void Create();
    static void Free();
    static int Count();
    // nullptr outside 0 to Count() - 1.
    static TOptions* Items(int Index);
    // The entry of Type; nullptr for a type without one or while the cache
    // is empty.
    static TOptions* ItemOf(TOptionsType Type);
};
