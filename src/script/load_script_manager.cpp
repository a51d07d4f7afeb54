#include "script/load_script_manager.h"

#include "load/oracle_mysql/mysql_load.h"
#include "model/schema.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_script_manager.h"

TLoadScriptManagerAdapter::TLoadScriptManagerAdapter(std::unique_ptr<TScriptManager> Manager)
    : FManager(std::move(Manager))
{
}

TLoadScriptManagerAdapter::~TLoadScriptManagerAdapter() = default;

void TLoadScriptManagerAdapter::SetOptions(TOptions* Options)
{
    FManager->SetOptions(Options);
}

void TLoadScriptManagerAdapter::SetMapList(const TMapList* Value)
{
    FManager->SetMapList(Value);
}

void TLoadScriptManagerAdapter::FillDefinitions(TSchema* Source, bool UseMappedDef)
{
    FManager->GenScriptMode = GenScriptMode;
    FManager->ScriptHintMode = ScriptHintMode;
    if (auto* dialect = dynamic_cast<TDialectScriptManager*>(FManager.get())) {
        dialect->ShowExtended = ShowExtended;
        dialect->ShowProperties = ShowProperties;
        dialect->IncludeAddionalObjects = IncludeAddionalObjects;
    }
    FManager->FillDefinitions(Source, UseMappedDef);
}

void InstallLoadScriptManager()
{
    SetSQLScriptManagerFactory([](TSchema& Source) -> std::unique_ptr<TLoadScriptManager> {
        return std::make_unique<TLoadScriptManagerAdapter>(
            std::make_unique<TSQLScriptManager>(&Source, nullptr, true));
    });
    TMySQLLoad::SetDefaultDefinitionFiller(&FillMySQLSchemaDefinitions);
}

bool FillMySQLSchemaDefinitions(TSchema* Schema, TOptions* LoadOptions, TMapList* MapList)
{
    if (!Schema) {
        return false;
    }
    TMySQLScriptManager manager(Schema, nullptr, true);
    manager.SetOptions(LoadOptions);
    manager.SetMapList(MapList);
    manager.ShowExtended = false;
    manager.ShowProperties = false;
    manager.IncludeAddionalObjects = false;
    manager.ScriptHintMode = hmNone;
    manager.GenScriptMode = gsmCompare;
    const TBaseCompareOptions* compare = LoadOptions ? LoadOptions->GetCompareOptions() : nullptr;
    manager.FillDefinitions(Schema, compare && compare->No_Owner_Change);
    return true;
}
