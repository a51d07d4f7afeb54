#pragma once

#include <QString>

#include <functional>
#include <memory>

class TMapList;
class TOptions;
class TSchema;

// How a script manager adds hints to what it writes.
enum THintMode { hmNone, hmAsComment, hmAsPrint };
// Why a script manager writes: definition text for comparison, the display
// of one object, or a synchronisation script.
enum TGenScriptMode { gsmCompare, gsmDisplay, gsmScripter };

// What the catalog loaders need of the SQL Server script manager: after a
// load, every loaded object's definition text is scripted by it. The script
// layer, which sits above the loaders, plugs its manager in through
// SetSQLScriptManagerFactory; until it does, definitions stay as loaded.
class TLoadScriptManager {
public:
    virtual ~TLoadScriptManager() = default;

    // The run's options (not owned).
    virtual void SetOptions(TOptions* Options) = 0;
    // Takes a copy of the name map.
    virtual void SetMapList(const TMapList* Value) = 0;
    // Scripts every definition object of Source: into its mapped definition
    // with UseMappedDef, else into Definition.
    virtual void FillDefinitions(TSchema* Source, bool UseMappedDef) = 0;

    bool ShowExtended = true;
    bool ShowProperties = true;
    bool IncludeAddionalObjects = true;
    TGenScriptMode GenScriptMode = gsmCompare;
    THintMode ScriptHintMode = hmNone;
};

// Makes the manager over one SQL Server schema.
using TLoadScriptManagerFactory = std::function<std::unique_ptr<TLoadScriptManager>(TSchema& Source)>;

// The SQL Server script manager over Source; throws ESqlqrxError "Internal
// error - cannot create a schema script from a schema object that is not SQL
// Server" for any other schema.
std::unique_ptr<TLoadScriptManager> CreateSQLScriptManager(TSchema& Source);

// Installs the factory CreateSQLScriptManager uses (at start-up, before any
// load runs); an empty one brings back the manager that leaves definitions
// as loaded.
void SetSQLScriptManagerFactory(TLoadScriptManagerFactory Factory);

// Replaces the factory while it lives (tests).
class ScopedSQLScriptManagerFactory {
public:
    explicit ScopedSQLScriptManagerFactory(TLoadScriptManagerFactory Factory);
    ~ScopedSQLScriptManagerFactory();
    ScopedSQLScriptManagerFactory(const ScopedSQLScriptManagerFactory&) = delete;
    ScopedSQLScriptManagerFactory& operator=(const ScopedSQLScriptManagerFactory&) = delete;

private:
    TLoadScriptManagerFactory FPrevious;
};
