#pragma once

#include "load/sqlserver/schema_script_manager.h"

#include <memory>

class TMapList;
class TOptions;
class TSchema;
class TScriptManager;

// The script manager the catalog loaders fill definitions through: a
// manager of this layer behind the loaders' interface.
class TLoadScriptManagerAdapter : public TLoadScriptManager {
public:
    explicit TLoadScriptManagerAdapter(std::unique_ptr<TScriptManager> Manager);
    ~TLoadScriptManagerAdapter() override;

    void SetOptions(TOptions* Options) override;
    void SetMapList(const TMapList* Value) override;
    void FillDefinitions(TSchema* Source, bool UseMappedDef) override;

    TScriptManager& Manager() const { return *FManager; }

private:
    std::unique_ptr<TScriptManager> FManager;
};

// Makes the loaders fill SQL Server definitions through this layer's SQL
// Server manager, and MySQL ones through its MySQL manager; called once at
// start-up with the layer's classes.
void InstallLoadScriptManager();

// Fills every definition of a loaded MySQL schema through the MySQL script
// manager in compare mode, without hints or additional objects; into the
// mapped definitions when the compare options keep owners.
bool FillMySQLSchemaDefinitions(TSchema* Schema, TOptions* LoadOptions, TMapList* MapList);
