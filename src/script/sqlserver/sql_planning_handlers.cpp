#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/definition.h"
#include "model/routines.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_tables.h"
#include "model/trigger.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "script/script_manager.h"

// The per-kind planners of changed objects. Those not written yet leave a
// warning naming the object: a guessed drop and create could lose what the
// object holds (a sequence's position, a user's login, a key's columns).

void TSQLSvr_MakeScriptEngine::NotPlanned(const TCompareResult* ResValue)
{
    const auto* object = ResValue ? dynamic_cast<const TBaseObject*>(ResValue->Source() ? ResValue->Source()
                                                                                         : ResValue->Target())
                                  : nullptr;
    const QString name = object ? object->DisplayName() : QString();
    if (!FAlerts) {
        CreateAlerts();
    }
    FAlerts->AddAlert(esWarning, QStringLiteral("Change Not Scripted"),
                      FormatInvariant(QStringLiteral("%s differs, but changes of this kind of object are not "
                                                     "scripted; change it by hand."),
                                      name),
                      object ? static_cast<int>(object->ObjectType()) : -1, name);
}

bool TSQLSvr_MakeScriptEngine::ScriptDropTable(TCompareResult* Result)
{
    auto* table = Result ? dynamic_cast<TBaseTable*>(Result->Target()) : nullptr;
    if (!table || !Collector()) {
        return false;
    }
    Scripter()->SchemaBoundCheck(table);
    CheckForSchemaBoundPermDrops();
    for (int i = 0; table->Columns() && i < table->Columns()->Count(); ++i) {
        auto* column = table->Columns()->ItemAs<TColumn>(i);
        if (!column) {
            continue;
        }
        if (!column->RuleName.isEmpty()) {
            Collector()->NewScript(nullptr, nullptr, column, table, tdDropRule, tdNone, false);
        }
        if (column->DefaultValue.startsWith(QLatin1Char('['))) {
            Collector()->NewScript(nullptr, nullptr, column, table, tdDropDefault, tdNone, false);
        }
    }
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    DropReferencingFKs(target ? target->Tables() : nullptr, table, QString(), 0, true);
    Collector()->NewDropScript(table, nullptr, tdDropAllTriggers);
    Collector()->NewDropScript(table, nullptr, tdDropAllFKs);
    Collector()->NewDropScript(table, nullptr, tdDropTable);
    return false;
}

bool TSQLSvr_MakeScriptEngine::ScriptModifiedObject(TCompareResult* ResValue, bool Recreate)
{
    if (!ResValue || !Collector()) {
        return false;
    }
    TBasicObject* source = ResValue->Source();
    TBasicObject* target = ResValue->Target();
    TDepender* collector = Collector();
    if (const auto* table = dynamic_cast<const TUDTTable*>(source); table && table->IsMemoryOpt) {
        Recreate = true;
    }
    if (const auto* procedure = dynamic_cast<const TSQLStoredProcedure*>(source); procedure && procedure->NativeCompile) {
        Recreate = true;
    }
    const auto* sourceView = dynamic_cast<const TBaseView*>(source);
    const auto* targetView = dynamic_cast<const TBaseView*>(target);
    const bool bindingChanged = sourceView && targetView && sourceView->SchemaBound != targetView->SchemaBound;
    if (!Recreate && bindingChanged) {
        collector->NewScript(source, nullptr, target, nullptr, tdDropView, tdCreateView, false);
    }
    if (Recreate) {
        if (target && dynamic_cast<TUserFunction*>(target) && FTargetSchema) {
            DropDependentFuncItems(dynamic_cast<TUserFunction*>(target));
        }
        collector->NewScript(source, nullptr, target, nullptr, tdDropDependObject, tdNone, false);
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdCreateObject, false);
        return false;
    }
    bool handled = false;
    bool result = false;
    const QString& fields = ResValue->ModFieldsList;
    const auto* definition = dynamic_cast<const TBaseDefinition*>(source);
    if ((ResValue->DefinitionModified || fields.contains(QLatin1String("AnsiNulls")) ||
         fields.contains(QLatin1String("Quoted"))) &&
        definition && definition->HasExtDef()) {
        handled = true;
        result = true;
        if (sourceView) {
            if (bindingChanged) {
                collector->NewScript(source, nullptr, target, nullptr, tdDropView, tdCreateView, false);
            } else {
                collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefView, false);
            }
        } else if (dynamic_cast<const TTrigger*>(source)) {
            collector->NewScript(source, nullptr, target, nullptr, tdDropTrigger, tdCreateTrigger, false);
        } else {
            if (auto* function = dynamic_cast<TUserFunction*>(target); function && FTargetSchema) {
                DropDependentFuncItems(function);
            }
            collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
        }
    }
    const auto* sourceObject = dynamic_cast<const TBaseObject*>(source);
    const auto* targetObject = dynamic_cast<const TBaseObject*>(target);
    if (fields.contains(QLatin1String("Principal")) && sourceObject && targetObject &&
        sourceObject->Principal() != targetObject->Principal()) {
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdCreateAuth, false);
        result = true;
        handled = fields == QLatin1String("Principal,");
    }
    if (!handled && !fields.isEmpty()) {
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
        handled = true;
        result = true;
    }
    if (!handled && ResValue->SubPropertyModified && source && target) {
        // The changes of the object's parts are not planned yet.
        NotPlanned(ResValue);
    }
    return result;
}

void TSQLSvr_MakeScriptEngine::ModifiedFunction(TCompareResult* ResValue)
{
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedUDT(TCompareResult* ResValue, bool Force)
{
    Q_UNUSED(Force);
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedCatalog(TCompareResult* ResValue)
{
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedDiagram(TCompareResult* ResValue)
{
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedDDLTrigger(TCompareResult* ResValue)
{
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedQueue(TCompareResult* ResValue)
{
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedSchema(TCompareResult* ResValue, bool Recreate)
{
    Q_UNUSED(Recreate);
    NotPlanned(ResValue);
}

void TSQLSvr_MakeScriptEngine::ModifiedSequence(TCompareResult* ResValue)
{
    NotPlanned(ResValue);
}

