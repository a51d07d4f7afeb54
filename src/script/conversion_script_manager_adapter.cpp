/*
 * Puts a script manager of this layer behind the compare engine's conversion interface, and picks
 * that manager by the converted schema's dialect. When built, the adapter copies the manager's
 * generation settings into its own inherited fields. If the manager is a TDialectScriptManager, it
 * also copies that manager's three display switches. Callers may change those fields, and
 * FillDefinitions writes every one of them back into the manager before delegating, so a change
 * takes effect at the next fill. Options and the map list pass straight through.
 */
#include "script/conversion_script_manager_adapter.h"

#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "script/dialect_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/sqlserver/sql_script_manager.h"

TConversionScriptManagerAdapter::TConversionScriptManagerAdapter(std::unique_ptr<TScriptManager> Manager)
    : FManager(std::move(Manager))
{
    GenScriptAs = FManager->GenScriptAs;
    SpecialFeature = FManager->SpecialFeature;
    GenScriptMode = FManager->GenScriptMode;
    ScriptHintMode = FManager->ScriptHintMode;
    // Only dialect managers have these three switches; with any other manager the adapter's own
    // values of them stay as they are and are never sent on.
    if (const auto* dialect = dynamic_cast<const TDialectScriptManager*>(FManager.get())) {
        ShowExtended = dialect->ShowExtended;
        ShowProperties = dialect->ShowProperties;
        IncludeAddionalObjects = dialect->IncludeAddionalObjects;
    }
}

TConversionScriptManagerAdapter::~TConversionScriptManagerAdapter() = default;

void TConversionScriptManagerAdapter::SetOptions(TOptions* Options)
{
    FManager->SetOptions(Options);
}

void TConversionScriptManagerAdapter::SetMapList(const TMapList* Value)
{
    FManager->SetMapList(Value);
}

void TConversionScriptManagerAdapter::FillDefinitions(TSchema* Source, bool UseMappedDef)
{
    // The settings are written back on every call, not once, so a setting changed on the adapter
    // after construction reaches the manager before it fills.
    FManager->GenScriptAs = GenScriptAs;
    FManager->SpecialFeature = SpecialFeature;
    FManager->GenScriptMode = GenScriptMode;
    FManager->ScriptHintMode = ScriptHintMode;
    if (auto* dialect = dynamic_cast<TDialectScriptManager*>(FManager.get())) {
        dialect->ShowExtended = ShowExtended;
        dialect->ShowProperties = ShowProperties;
        dialect->IncludeAddionalObjects = IncludeAddionalObjects;
    }
    FManager->FillDefinitions(Source, UseMappedDef);
}

std::unique_ptr<TConversionScriptManager> CreateDialectConversionManager(TSchema& Converted)
{
    std::unique_ptr<TScriptManager> manager;
    if (dynamic_cast<TSQLSvrBaseSchema*>(&Converted)) {
        manager = std::make_unique<TSQLScriptManager>(&Converted, nullptr, true);
    } else if (dynamic_cast<TOracleSchema*>(&Converted)) {
        manager = std::make_unique<TOracleScriptManager>(&Converted, nullptr, true);
    } else if (dynamic_cast<TMySQLSchema*>(&Converted)) {
        manager = std::make_unique<TMySQLScriptManager>(&Converted, nullptr, true);
    } else {
        // Any other schema kind gets no manager, and the caller receives nullptr.
        return nullptr;
    }
    return std::make_unique<TConversionScriptManagerAdapter>(std::move(manager));
}

void InstallConversionScriptManagers()
{
    // Registers CreateDialectConversionManager as the factory the conversion uses to get a manager
    // for a converted schema.
    SetConversionScriptManagerFactory(CreateDialectConversionManager);
}
