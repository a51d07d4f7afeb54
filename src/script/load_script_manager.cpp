#include "script/load_script_manager.h"

#include "model/schema.h"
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
}
