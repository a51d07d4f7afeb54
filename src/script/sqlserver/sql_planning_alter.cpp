/*
 * Plans the steps for a changed object that exists on both sides, apart from tables.
 * ScriptModifiedObject is the general planner. It forces a rebuild for memory-optimised table
 * types and natively compiled procedures. Otherwise it runs PlanSubResults over the comparison's
 * sub-results, then plans the definition, owner and remaining field changes as drop/create or
 * alter steps on the collector. The per-kind planners (functions, types, schemas, sequences,
 * queues, diagrams, DDL triggers, catalogs) choose their own steps, and three of them finish
 * through ScriptModifiedObject. Helpers rebind defaults, rebuild routines that depend on a rebuilt
 * type or assembly, and handle view full-text indexes. Login sub-results may leave objects in
 * FLoginSchemas so that schemas named after logins are created later.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/definition.h"
#include "model/dependency.h"
#include "model/extended_property.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "model/trigger.h"
#include "model/udt.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "script/script_manager.h"
#include "sqltext/def_convert.h"

// The planning of objects other than tables that exist on both sides and
// differ.

namespace {

// Visits each non-null sub-result of each group in Result's property list, groups in order and
// results in order within a group. A missing property list, group or result list is skipped, so an
// item without sub-results visits nothing and Visit is never called.
template <class F>
void ForEachSubResult(const TCompareResult& Result, F&& Visit)
{
    for (int g = 0; Result.Properties() && g < Result.Properties()->Count(); ++g) {
        const auto* group = Result.Properties()->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            if (TCompareResult* sub = group->Result(r)) {
                Visit(*sub);
            }
        }
    }
}

// True for a TSQLView or any class derived from it. A null object gives false, because
// dynamic_cast of null yields null.
bool IsSQLView(const TBasicObject* Object)
{
    return dynamic_cast<const TSQLView*>(Object) != nullptr;
}

// Answers null when the project or its options are missing. Callers read null as "no option set",
// so DropAndRecreateObjects then counts as off.
const TScriptOptions* ScriptOptionsOf(const TBaseProject* Project)
{
    return Project && Project->Options() ? Project->Options()->GetScriptOptions() : nullptr;
}

} // namespace

// The rebuild path registers a drop and a create, or a rule alteration, and returns false. The
// other path returns true once PlanSubResults, a definition change, an owner change, a remaining
// field or a sub-property change produced or claimed a step. Handled stops the later catch-all
// alter from being added a second time.
bool TSQLSvr_MakeScriptEngine::ScriptModifiedObject(TCompareResult* ResValue, bool Recreate)
{
    // Without a comparison result or a collector nothing can be registered, so no step is planned.
    if (!ResValue || !Collector()) {
        return false;
    }
    TBasicObject* source = ResValue->Source();
    TBasicObject* target = ResValue->Target();
    TDepender* collector = Collector();
    // Memory-optimised table types and natively compiled procedures are always dropped and
    // created, whatever Recreate the caller passed.
    if (const auto* table = dynamic_cast<const TUDTTable*>(source); table && table->IsMemoryOpt) {
        Recreate = true;
    }
    if (const auto* procedure = dynamic_cast<const TSQLStoredProcedure*>(source);
        procedure && procedure->NativeCompile) {
        Recreate = true;
    }
    const auto* sourceView = dynamic_cast<const TBaseView*>(source);
    const auto* targetView = dynamic_cast<const TBaseView*>(target);
    // Only a view pair whose SchemaBound flags differ counts; any other object kind leaves this
    // false.
    const bool bindingChanged = sourceView && targetView && sourceView->SchemaBound != targetView->SchemaBound;
    // A binding change without a rebuild plans the view's drop and create before the sub-results
    // and the definition are looked at.
    if (!Recreate && bindingChanged) {
        collector->NewScript(source, nullptr, target, nullptr, tdDropView, tdCreateView, false);
    }
    if (Recreate) {
        // A default gets unbind steps on target columns and bind steps on source columns
        // (RebindDefault) around its rebuild.
        if (dynamic_cast<TSQLDefault*>(source)) {
            RebindDefault(dynamic_cast<TBaseObject*>(source), dynamic_cast<TBaseObject*>(target));
        }
        // A rule's own alteration lets go of its columns and types before the
        // drop and binds them again after the creation; the plain drop and
        // create would leave them without their check.
        if (dynamic_cast<TSQLRule*>(source)) {
            collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
            return false;
        }
        // A function on the target only loses its dependent items when a target schema is bound,
        // because DropDependentFuncItems needs one to search.
        if (auto* function = dynamic_cast<TUserFunction*>(target); function && FTargetSchema) {
            DropDependentFuncItems(function);
        }
        // The drop is registered as a dependent-object drop and the create as a separate step.
        // Each call carries tdNone on its other side.
        collector->NewScript(source, nullptr, target, nullptr, tdDropDependObject, tdNone, false);
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdCreateObject, false);
        return false;
    }
    // Handled says whether the catch-all alter below is still needed; result is what the method
    // answers.
    bool handled = false;
    bool result = false;
    PlanSubResults(*ResValue, handled, result);
    // ModFieldsList holds the changed field names, each followed by a comma (compare "Principal,"
    // below). The contains checks match substrings, so any field name containing "Quoted" counts.
    const QString& fields = ResValue->ModFieldsList;
    const auto* definition = dynamic_cast<const TBaseDefinition*>(source);
    // Applies only to objects with an extended definition (HasExtDef), once their text or the
    // AnsiNulls or Quoted fields changed. The step chosen depends on whether the object is a view,
    // a trigger or anything else.
    if ((ResValue->DefinitionModified || fields.contains(QLatin1String("AnsiNulls")) ||
         fields.contains(QLatin1String("Quoted"))) &&
        definition && definition->HasExtDef()) {
        handled = true;
        result = true;
        if (sourceView) {
            // The binding change was planned above: the same item again is
            // not registered twice.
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
            // For an assembly, the triggers, procedures and functions whose text names it in
            // EXTERNAL NAME are dropped and created around its alteration.
            if (dynamic_cast<const TAssembly*>(source)) {
                RecreateAssemblyModules(dynamic_cast<TBaseObject*>(source), dynamic_cast<TBaseObject*>(target));
            }
            collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
        }
    }
    const auto* sourceObject = dynamic_cast<const TBaseObject*>(source);
    const auto* targetObject = dynamic_cast<const TBaseObject*>(target);
    // An owner change plans an authorisation step. Example: ModFieldsList "Principal," marks the
    // item handled. "Principal,Definition," leaves it unhandled, so the catch-all alter below is
    // added too.
    if (fields.contains(QLatin1String("Principal")) && sourceObject && targetObject &&
        sourceObject->Principal() != targetObject->Principal()) {
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdCreateAuth, false);
        result = true;
        handled = fields == QLatin1String("Principal,");
    }
    // Any other changed field falls back to one generic definition alter for the whole object.
    if (!handled && !fields.isEmpty()) {
        collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
        handled = true;
        result = true;
    }
    // Only sub-property changes remain, and they need both sides present.
    if (!handled && ResValue->SubPropertyModified && source && target) {
        if (sourceObject && targetObject) {
            const auto* sourceRole = dynamic_cast<const TRole*>(source);
            const auto* targetRole = dynamic_cast<const TRole*>(target);
            // Only an application role whose DefaultSchema differs gets the common alter. Other
            // roles fall through to the type checks below.
            if (sourceObject->ObjectType() == otRole && sourceRole && targetRole && sourceRole->AppRole &&
                sourceRole->DefaultSchema != targetRole->DefaultSchema) {
                collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterCommon, false);
                handled = true;
            }
            if (!handled) {
                if (dynamic_cast<const TSQLUDT*>(source)) {
                    ModifiedUDT(ResValue, false);
                } else if (dynamic_cast<const TUserFunction*>(source)) {
                    return result;
                } else {
                    collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
                }
            }
        }
        // Set even when source or target is not a TBaseObject and no step was registered in this
        // block.
        result = true;
    }
    return result;
}

// Plans one step per sub-result, chosen by its status and kind. An added sub-result exists only on
// the target and is dropped; a deleted one exists only on the source and is created; a modified
// one is altered or dropped and created. Handled and Result are set only through planned, so
// unknown added kinds and type sub-results leave them untouched.
void TSQLSvr_MakeScriptEngine::PlanSubResults(TCompareResult& ResValue, bool& Handled, bool& Result)
{
    TBasicObject* source = ResValue.Source();
    TBasicObject* target = ResValue.Target();
    auto* sourceParent = dynamic_cast<TBaseObject*>(source);
    auto* targetParent = dynamic_cast<TBaseObject*>(target);
    TDepender* collector = Collector();
    // Marks that a sub-result got a step, so ScriptModifiedObject skips its catch-all alter.
    const auto planned = [&] {
        Handled = true;
        Result = true;
    };
    ForEachSubResult(ResValue, [&](TCompareResult& Sub) {
        TBasicObject* subSource = Sub.Source();
        TBasicObject* subTarget = Sub.Target();
        switch (Sub.Status) {
        case osAdded:
            if (!subTarget) {
                return;
            }
            // A trigger on a SQL view uses the view-trigger step; a trigger on anything else falls
            // through to the later checks.
            if (dynamic_cast<TTrigger*>(subTarget) && IsSQLView(target)) {
                collector->NewDropScript(subTarget, targetParent, tdDropViewTrigger);
            } else if (dynamic_cast<TExtendedProperty*>(subTarget)) {
                collector->NewDropScript(subTarget, targetParent, tdDropProperty);
            } else if (dynamic_cast<TPermission*>(subTarget)) {
                collector->NewDropScript(subTarget, targetParent, tdDropPerm);
            } else if (auto* index = dynamic_cast<TIndex*>(subTarget); index && IsSQLView(target)) {
                ScriptViewFullTextIndex(targetParent, nullptr, true);
                collector->NewDropScript(subTarget, targetParent,
                                         index->IsClustered ? tdDropViewIndex : tdDropViewSecIndex);
            } else if (dynamic_cast<TSQLUDT*>(subTarget)) {
                ModifiedUDT(&ResValue, false);
                return;
            } else if (auto* function = dynamic_cast<TUserFunction*>(subTarget)) {
                DropDependentFuncItems(function);
                collector->NewDropScript(subTarget, targetParent, tdDropObjectItem);
            } else if (dynamic_cast<TStoredProcedure*>(subTarget)) {
                collector->NewScript(source, sourceParent, target, targetParent, tdDropObject, tdCreateObject, false);
            } else {
                return;
            }
            planned();
            break;
        case osDeleted:
            if (!subSource) {
                return;
            }
            if (dynamic_cast<TTrigger*>(subSource) && IsSQLView(source)) {
                collector->NewCreateScript(subSource, sourceParent, tdCreateViewTrigger);
            } else if (dynamic_cast<TFullTextIndex*>(subSource) && IsSQLView(source)) {
                collector->NewCreateScript(subSource, sourceParent, tdCreateFullTextIndex);
            } else if (dynamic_cast<TExtendedProperty*>(subSource)) {
                collector->NewCreateScript(subSource, sourceParent, tdCreateExtProp);
            } else if (dynamic_cast<TPermission*>(subSource)) {
                collector->NewCreateScript(subSource, sourceParent, tdCreatePerm);
            } else if (auto* index = dynamic_cast<TIndex*>(subSource); index && IsSQLView(source)) {
                collector->NewCreateScript(subSource, sourceParent,
                                           index->IsClustered ? tdCreateViewIndex : tdCreateSecViewIndex);
            } else if (QString::fromLatin1(subSource->metaObject()->className()) == QLatin1String("TSQLLogin")) {
                QueueLoginSchema(subSource, sourceParent, subTarget, targetParent, osDeleted);
            } else {
                collector->NewCreateScript(subSource, sourceParent, tdCreateObjectItem);
            }
            planned();
            break;
        case osModified:
            if (!subSource) {
                return;
            }
            if (dynamic_cast<TExtendedProperty*>(subSource)) {
                collector->NewCreateScript(subSource, sourceParent, tdAlterExtProp);
            } else if (dynamic_cast<TPermission*>(subSource)) {
                collector->NewScript(subSource, sourceParent, subTarget, targetParent, tdNone, tdAlterPerm, false);
            } else if (auto* index = dynamic_cast<TIndex*>(subSource); index && IsSQLView(source)) {
                ScriptViewFullTextIndex(targetParent, sourceParent, false);
                collector->NewScript(subSource, sourceParent, subTarget, targetParent,
                                     index->IsClustered ? tdDropViewIndex : tdDropViewSecIndex,
                                     index->IsClustered ? tdCreateViewIndex : tdCreateSecViewIndex, false);
            } else if (dynamic_cast<TSQLUDT*>(subSource)) {
                ModifiedUDT(&ResValue, false);
            } else if (dynamic_cast<TUserFunction*>(subSource)) {
                if (auto* function = dynamic_cast<TUserFunction*>(subTarget)) {
                    DropDependentFuncItems(function);
                }
                collector->NewScript(subSource, sourceParent, subTarget, targetParent, tdNone, tdAlterObjectItem,
                                     false);
            } else if (dynamic_cast<TAssemblyFile*>(subSource)) {
                if (!collector->ObjExistsForAction(sourceParent, tdAlterAssembly)) {
                    collector->NewScript(subSource, sourceParent, subTarget, targetParent, tdNone, tdAlterAssembly,
                                         false);
                }
            } else if (dynamic_cast<TStoredProcedure*>(subSource)) {
                const auto* definition = dynamic_cast<const TBaseDefinition*>(source);
                if (!Sub.DefinitionModified && !Sub.ModFieldsList.contains(QLatin1String("AnsiNulls")) &&
                    !Sub.ModFieldsList.contains(QLatin1String("Quoted")) && definition && definition->HasExtDef()) {
                    collector->NewScript(subSource, sourceParent, subTarget, targetParent, tdNone, tdAlterDefObject,
                                         false);
                }
            } else if (dynamic_cast<TTrigger*>(subSource)) {
                const bool onView = dynamic_cast<const TBaseView*>(source) != nullptr;
                collector->NewScript(subSource, sourceParent, subTarget, targetParent,
                                     onView ? tdDropViewTrigger : tdDropTrigger,
                                     onView ? tdCreateViewTrigger : tdCreateTrigger, false);
            } else if (QString::fromLatin1(subSource->metaObject()->className()) == QLatin1String("TSQLLogin")) {
                QueueLoginSchema(subSource, sourceParent, subTarget, targetParent, osModified);
            } else {
                collector->NewScript(subSource, sourceParent, subTarget, targetParent, tdDropObjectItem,
                                     tdCreateObjectItem, false);
            }
            planned();
            break;
        // Other statuses, such as equal sub-results, add nothing and leave Handled and Result as
        // they were.
        default:
            break;
        }
    });
}

// Only a TSQLLogin that is deleted or modified is considered. The parents and the target login are
// not used.
void TSQLSvr_MakeScriptEngine::QueueLoginSchema(TBasicObject* Login, TBaseObject* SourceParent,
                                                TBasicObject* TargetLogin, TBaseObject* TargetParent,
                                                TObjectStatus Status)
{
    Q_UNUSED(SourceParent);
    Q_UNUSED(TargetLogin);
    Q_UNUSED(TargetParent);
    const auto* login = dynamic_cast<const TBaseObject*>(Login);
    if (!login || QString::fromLatin1(Login->metaObject()->className()) != QLatin1String("TSQLLogin") ||
        (Status != osDeleted && Status != osModified)) {
        return;
    }
    // A stand-in object whose owner is the login: the schema named after it
    // is created when the target lacks one.
    auto placeholder = std::make_unique<TBaseObject>();
    // The object carries the login's name as its owner, which is what CheckNewSchemaNeeded looks
    // at when it decides whether a schema must be created.
    placeholder->SetName(QStringLiteral("NA"));
    placeholder->SetOwner(login->Name());
    // The object is kept in FLoginSchemas, owned by the engine, only when CheckNewSchemaNeeded
    // grew FNewSchemaList. Otherwise it is destroyed when placeholder leaves scope.
    const int before = FNewSchemaList->Count();
    CheckNewSchemaNeeded(placeholder.get());
    if (FNewSchemaList->Count() > before) {
        FLoginSchemas.push_back(std::move(placeholder));
    }
}

// Asks for a rebuild when the project's DropAndRecreateObjects option is set or
// FunctionNeedsRecreate answers true. Guarded runs the planning under the given label and object
// name.
void TSQLSvr_MakeScriptEngine::ModifiedFunction(TCompareResult* ResValue)
{
    if (!ResValue) {
        return;
    }
    Guarded(QStringLiteral("Planning the changed function"), ObjectNameOf(ResValue), [&] {
        const TScriptOptions* options = ScriptOptionsOf(FProject);
        const bool rebuild = FunctionNeedsRecreate(ResValue);
        ScriptModifiedObject(ResValue, (options && options->DropAndRecreateObjects) || rebuild);
    });
}

// CLR scalar and CLR table functions always need a rebuild. Other functions need one only when
// their definition changed and CompareFunctionHeader answers true for the two texts. A pair that
// is not two functions needs none.
bool TSQLSvr_MakeScriptEngine::FunctionNeedsRecreate(TCompareResult* ResValue)
{
    const auto* source = ResValue ? dynamic_cast<const TUserFunction*>(ResValue->Source()) : nullptr;
    const auto* target = ResValue ? dynamic_cast<const TUserFunction*>(ResValue->Target()) : nullptr;
    if (!source || !target) {
        return false;
    }
    if (source->FunctionType == ftCLRScalar || source->FunctionType == ftCLRTable) {
        return true;
    }
    if (!ResValue->DefinitionModified) {
        return false;
    }
    // The header comparison ignores case, comments, line ends, tabs and white space, so a
    // reformatted header alone gives the same answer as the unformatted one.
    TDefConvert convert;
    convert.IgnoreCase = true;
    convert.IgnoreComments = true;
    convert.IgnoreCRLF = true;
    convert.IgnoreTabs = true;
    convert.IgnoreWhiteSpace = true;
    convert.StrictDefinitionCompare = true;
    return convert.CompareFunctionHeader(source->Definition(), target->Definition());
}

// A pair that is present but not a TSQLUDT and a TUDT raises ESqlqrxError instead of being
// skipped.
void TSQLSvr_MakeScriptEngine::ModifiedUDT(TCompareResult* ResValue, bool Force)
{
    if (!ResValue || !ResValue->Source() || !ResValue->Target() || !Collector()) {
        return;
    }
    auto* source = dynamic_cast<TSQLUDT*>(ResValue->Source());
    auto* target = dynamic_cast<TUDT*>(ResValue->Target());
    if (!source || !target) {
        throw ESqlqrxError(QStringLiteral("Cannot have null UDTs for alter script"));
    }
    TDepender* collector = Collector();
    // Any change of base type, size, nullability, assembly, class or kind forces a rebuild. For
    // CLR and table types, a definition change does too. Example: source size 30 against target
    // size 20 gives rebuild true.
    const bool rebuild = Force || source->BaseType != target->BaseType || source->Size() != target->Size() ||
                         source->Nullable != target->Nullable || source->Assembly != target->Assembly ||
                         source->AssemblyClass != target->AssemblyClass || source->UDTType != target->UDTType ||
                         ((source->UDTType == utCLRType || source->UDTType == utTableType ||
                           target->UDTType == utCLRType || target->UDTType == utTableType) &&
                          ResValue->DefinitionModified);
    if (rebuild) {
        // Registration order of a rebuild: unbind the rule, drop the type, drop and re-create the
        // routines that use it, create the type, rebuild the columns of it, then unbind the
        // default.
        if (!target->RuleName.isEmpty()) {
            collector->NewDropScript(target, target, tdUnbindRule);
        }
        collector->NewDropScript(target, nullptr, tdDropUDT);
        RecreateUDTDependentRoutines(target);
        collector->NewCreateScript(source, nullptr, tdCreateUDTObject);
        RebuildUDTColumns(*source, *target);
        if (!target->DefaultName.isEmpty()) {
            collector->NewDropScript(target, target, tdUnBindUDT);
        }
    } else if ((source->DefaultName != target->DefaultName || source->DefaultOwner != target->DefaultOwner) &&
               source->DefaultName.isEmpty()) {
        collector->NewScript(nullptr, nullptr, target, nullptr, tdDropDefault, tdNone, false);
    } else {
        // A removed rule drops the rule. Any other difference in default or rule names or owners
        // is planned as one type alteration.
        if ((source->RuleName != target->RuleName || source->RuleOwner != target->RuleOwner) &&
            source->RuleName.isEmpty()) {
            collector->NewScript(nullptr, nullptr, target, nullptr, tdDropRule, tdNone, false);
        } else if (source->DefaultName != target->DefaultName || source->DefaultOwner != target->DefaultOwner ||
                   source->RuleName != target->RuleName || source->RuleOwner != target->RuleOwner) {
            collector->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterUDTObject, false);
        }
    }
    // Extended properties and permissions of the type are planned whether or not it was rebuilt.
    // The kind is taken from the source when present, otherwise from the target.
    ForEachSubResult(*ResValue, [&](TCompareResult& Sub) {
        const bool property = dynamic_cast<TExtendedProperty*>(Sub.Source() ? Sub.Source() : Sub.Target());
        const bool permission = dynamic_cast<TPermission*>(Sub.Source() ? Sub.Source() : Sub.Target());
        if (!property && !permission) {
            return;
        }
        if (Sub.Status == osAdded && Sub.Target()) {
            collector->NewDropScript(Sub.Target(), target, property ? tdDropProperty : tdDropPerm);
        } else if (Sub.Status == osDeleted && Sub.Source()) {
            collector->NewCreateScript(Sub.Source(), source, property ? tdCreateExtProp : tdCreatePerm);
        } else if (Sub.Status == osModified && Sub.Source()) {
            if (property) {
                collector->NewCreateScript(Sub.Source(), source, tdAlterExtProp);
            } else {
                collector->NewScript(Sub.Source(), source, Sub.Target(), target, tdNone, tdAlterPerm, false);
            }
        }
    });
}

// Finds each target column whose UDT is Target. Its source table is the first with the same
// display name; its source column is the first there whose UDT is Source, whatever its name. A
// column with no source counterpart gets only the computed-column and unbind steps.
void TSQLSvr_MakeScriptEngine::RebuildUDTColumns(TUDT& Source, TUDT& Target)
{
    TDepender* collector = Collector();
    const auto* targetSchema = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    const auto* sourceSchema = dynamic_cast<const TBaseSchema*>(FSourceSchema);
    for (int t = 0; targetSchema && targetSchema->Tables() && t < targetSchema->Tables()->Count(); ++t) {
        auto* table = targetSchema->Tables()->ItemAs<TBaseTable>(t);
        for (int c = 0; table && table->Columns() && c < table->Columns()->Count(); ++c) {
            auto* column = table->Columns()->ItemAs<TColumn>(c);
            if (!column || column->UDT != &Target) {
                continue;
            }
            TBaseTable* sourceTable = nullptr;
            TColumn* sourceColumn = nullptr;
            for (int s = 0; !sourceTable && sourceSchema && sourceSchema->Tables() &&
                            s < sourceSchema->Tables()->Count();
                 ++s) {
                auto* candidate = sourceSchema->Tables()->ItemAs<TBaseTable>(s);
                if (candidate && candidate->DisplayName() == table->DisplayName()) {
                    sourceTable = candidate;
                }
            }
            for (int s = 0; sourceTable && sourceTable->Columns() && s < sourceTable->Columns()->Count(); ++s) {
                auto* candidate = sourceTable->Columns()->ItemAs<TColumn>(s);
                if (candidate && candidate->UDT == &Source) {
                    sourceColumn = candidate;
                    break;
                }
            }
            // Computed columns that use this column are re-created, cascading, before its type
            // changes.
            RecreateComputedColumns(column->ColName(), table, true);
            // A default value beginning with '[' is treated as a bound default and unbound before
            // the column is altered.
            if (column->DefaultValue.startsWith(QLatin1Char('['))) {
                collector->NewDropScript(column, table, tdUnbindDefault);
            }
            if (sourceColumn) {
                // When SubItemNeedsOwnStep answers true, the column is altered down and up and a
                // bracketed source default is bound again. Otherwise only the down step is
                // registered.
                if (SubItemNeedsOwnStep(sourceColumn, sourceTable)) {
                    collector->NewScript(sourceColumn, sourceTable, column, table, tdAlterDownUDT, tdAlterUpUDT, false);
                    if (dynamic_cast<const TSQLBaseColumn*>(sourceColumn) &&
                        sourceColumn->DefaultValue.startsWith(QLatin1Char('['))) {
                        collector->NewCreateScript(sourceColumn, sourceTable, tdBindDefault);
                    }
                } else {
                    collector->NewScript(sourceColumn, sourceTable, column, table, tdAlterDownUDT, tdNone, false);
                }
            }
            // Runs once for each matching column, so a table with two such columns is checked
            // twice.
            Collector()->SchemaBoundCheck(table);
            CheckForSchemaBoundPermDrops();
        }
    }
}

// Walks the target's dependency list for entries referencing the type's ID and handles only
// functions and stored procedures.
void TSQLSvr_MakeScriptEngine::RecreateUDTDependentRoutines(TUDT* UDT)
{
    const TBaseList* dependencies = FTargetSchema ? FTargetSchema->ComplexDependencyList() : nullptr;
    if (!UDT || !dependencies || !Collector()) {
        return;
    }
    TDepender* collector = Collector();
    for (int i = 0; i < dependencies->Count(); ++i) {
        const auto* dependency = dependencies->ItemAs<TDependency>(i);
        if (!dependency || dependency->ReferencedID != UDT->ID()) {
            continue;
        }
        TBaseObject* object = FindObjectByID(dependency, false, false);
        const bool function = dynamic_cast<TUserFunction*>(object) != nullptr;
        const bool procedure = dynamic_cast<TStoredProcedure*>(object) != nullptr;
        if (!function && !procedure) {
            continue;
        }
        const TObjectType kind = function ? otFunction : otSP;
        // A routine whose text cannot be read could not come back: it stays,
        // and the type's drop fails in the script instead of losing it.
        TBaseObject* counterpart = FindSourceObjectOfKind(object, kind);
        if (IsEncryptedModule(object) || IsEncryptedModule(counterpart)) {
            Alert(esBad, QStringLiteral("Encrypted Definition"),
                  FormatInvariant(QStringLiteral("%s depends on type %s but its definition is encrypted, so it is "
                                                 "neither dropped nor created again; the type cannot be changed "
                                                 "while it uses it. Change it by hand."),
                                  object->DisplayName(), UDT->DisplayName()));
            continue;
        }
        // A function's dependent items are dropped before the function itself.
        if (function) {
            DropDependentFuncItems(dynamic_cast<TUserFunction*>(object));
        }
        // A routine selected for scripting in its own right is dropped as an object. It is
        // re-created from its make item's source only when IsNotDropped answers true.
        const TMakeItem* item = FindMakeItem(object, kind, false);
        if (item && item->Result && (item->Result->Selected() || item->Result->FScriptSelected)) {
            collector->NewDropScript(object, nullptr, tdDropObject);
            if (IsNotDropped(object, kind, false)) {
                collector->NewCreateScript(item->Result->Source(), nullptr, tdCreateObject);
            }
            continue;
        }
        // An unselected routine is dropped as a dependant and comes back only when IsNotDropped
        // answers true. The source counterpart is used when there is one. A function without one
        // is created again from its target definition; a procedure without one stays dropped.
        collector->NewDropScript(object, nullptr, tdDropDependObject);
        if (!IsNotDropped(object, kind, false)) {
            continue;
        }
        if (counterpart) {
            collector->NewCreateScript(counterpart, nullptr, tdCreateObject);
        } else if (function) {
            // Put back as the target defines it.
            collector->NewScript(object, nullptr, object, nullptr, tdNone, tdCreateObject, true);
        }
    }
}

// Only a pair of TDBSchema objects is planned. A rebuild is asked when script options exist and
// either Recreate or DropAndRecreateObjects is set.
void TSQLSvr_MakeScriptEngine::ModifiedSchema(TCompareResult* ResValue, bool Recreate)
{
    if (!ResValue || !dynamic_cast<TDBSchema*>(ResValue->Source()) || !dynamic_cast<TDBSchema*>(ResValue->Target())) {
        return;
    }
    Guarded(QStringLiteral("Planning the changed schema"), ObjectNameOf(ResValue), [&] {
        const TScriptOptions* options = ScriptOptionsOf(FProject);
        ScriptModifiedObject(ResValue, options && (Recreate || options->DropAndRecreateObjects));
    });
}

void TSQLSvr_MakeScriptEngine::ModifiedSequence(TCompareResult* ResValue)
{
    auto* source = ResValue ? dynamic_cast<TBaseSequence*>(ResValue->Source()) : nullptr;
    auto* target = ResValue ? dynamic_cast<TBaseSequence*>(ResValue->Target()) : nullptr;
    if (!source || !target || !Collector()) {
        return;
    }
    // A sequence dropped and created again starts over and hands out values
    // the target has used: only what ALTER SEQUENCE can change is planned.
    const bool typeChanged =
        source->SysType != target->SysType || source->UserType != target->UserType || source->Size != target->Size;
    // Example: increments 1 and 5 with the same type give one definition alter. When the start
    // value also differs, the start-value warning is not raised, because that branch is reached
    // only when nothing alterable changed.
    const bool alterable = source->Increment != target->Increment || source->Minimum != target->Minimum ||
                           source->Maximum != target->Maximum || source->isCycling != target->isCycling ||
                           source->isCached != target->isCached || source->CacheSize != target->CacheSize;
    // A type change only raises an alert; no step is planned for the sequence itself.
    if (typeChanged) {
        if (!FAlerts) {
            CreateAlerts();
        }
        FAlerts->AddAlert(esBad, QStringLiteral("Sequence Type Changed"),
                          FormatInvariant(QStringLiteral("The type of sequence %s differs; no ALTER can change it and "
                                                         "re-creating it would restart its values. It is not "
                                                         "scripted: change it by hand."),
                                          target->DisplayName()),
                          otSequence, target->DisplayName());
    } else if (alterable) {
        Collector()->NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
    } else if (source->StartValue != target->StartValue) {
        if (!FAlerts) {
            CreateAlerts();
        }
        FAlerts->AddAlert(esWarning, QStringLiteral("Sequence Start Value"),
                          FormatInvariant(QStringLiteral("The start value of sequence %s differs; the live sequence "
                                                         "is not restarted."),
                                          target->DisplayName()),
                          otSequence, target->DisplayName());
    }
    // Extended properties are always planned. Permissions are planned only when a sub-property is
    // marked modified.
    ScriptExtPropertyChanges(ResValue);
    if (ResValue->SubPropertyModified) {
        CheckAndScriptForPermissionChanges(ResValue);
    }
}

void TSQLSvr_MakeScriptEngine::ModifiedQueue(TCompareResult* ResValue)
{
    auto* source = ResValue ? dynamic_cast<TBaseObject*>(ResValue->Source()) : nullptr;
    if (!source || !Collector()) {
        return;
    }
    // The owner is mapped with MapOwnerName so that it compares with the services' mapped queue
    // owners.
    const QString owner = MapOwnerName(source->Owner(), false, false);
    const auto* target = dynamic_cast<const TSQLSvrSchema*>(FTargetSchema);
    for (int i = 0; target && target->Services() && i < target->Services()->Count(); ++i) {
        auto* service = target->Services()->ItemAs<TService>(i);
        // Both queue name and owner are compared case-insensitively. Each matching target service
        // is dropped and created with its source counterpart, which FindSourceObjectOfKind may
        // answer as null.
        if (service && service->QueueName.compare(source->Name(), Qt::CaseInsensitive) == 0 &&
            MapOwnerName(service->QueueOwner, false, false).compare(owner, Qt::CaseInsensitive) == 0) {
            Collector()->NewScript(FindSourceObjectOfKind(service, otService), nullptr, service, nullptr,
                                   tdDropService, tdCreateService, false);
        }
    }
    // The queue's own drop and create is registered after those of the services that use it.
    Collector()->NewScript(source, nullptr, ResValue->Target(), nullptr, tdDropQueue, tdCreateQueue, false);
}

void TSQLSvr_MakeScriptEngine::ModifiedDiagram(TCompareResult* ResValue)
{
    if (!ResValue) {
        return;
    }
    Guarded(QStringLiteral("Planning the changed diagram"), ObjectNameOf(ResValue), [&] {
        const auto* source = dynamic_cast<const TDiagram*>(ResValue->Source());
        const auto* target = dynamic_cast<const TDiagram*>(ResValue->Target());
        // A change of DSRefData or Version drops and creates the diagram. ScriptModifiedObject
        // still runs afterwards for the remaining fields and sub-results.
        if (source && target && (source->DSRefData != target->DSRefData || source->Version != target->Version)) {
            Collector()->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdDropObject,
                                   tdCreateObject, false);
        }
        ScriptModifiedObject(ResValue, false);
    });
}

void TSQLSvr_MakeScriptEngine::ModifiedDDLTrigger(TCompareResult* ResValue)
{
    if (!ResValue) {
        return;
    }
    Guarded(QStringLiteral("Planning the changed DDL trigger"), ObjectNameOf(ResValue), [&] {
        const auto* source = dynamic_cast<const TTrigger*>(ResValue->Source());
        const auto* target = dynamic_cast<const TTrigger*>(ResValue->Target());
        // With the definition unchanged, an Enabled difference becomes an enable or disable step
        // and the extended properties are planned. Example: "Enabled," alone stops here, while
        // "Enabled,Owner," also drops and creates the trigger.
        if (!ResValue->DefinitionModified && source && target) {
            if (source->Enabled != target->Enabled) {
                Collector()->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdNone,
                                       source->Enabled ? tdEnableTrigger : tdDisableTrigger, false);
            }
            ScriptExtPropertyChanges(ResValue);
            if (ResValue->ModFieldsList == QLatin1String("Enabled,")) {
                return;
            }
        }
        // A definition change, or any field beyond Enabled, drops and creates the trigger. With
        // the definition changed, property changes are not planned by this method.
        Collector()->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdDropTrigger,
                               tdCreateTrigger, false);
    });
}

// Plans only the extended-property sub-results: added ones are dropped from the target, deleted
// ones created from the source, and modified ones altered.
void TSQLSvr_MakeScriptEngine::ScriptExtPropertyChanges(TCompareResult* ResValue)
{
    if (!ResValue || !Collector()) {
        return;
    }
    auto* source = dynamic_cast<TBaseObject*>(ResValue->Source());
    auto* target = dynamic_cast<TBaseObject*>(ResValue->Target());
    ForEachSubResult(*ResValue, [&](TCompareResult& Sub) {
        if (Sub.Status == osAdded && dynamic_cast<TExtendedProperty*>(Sub.Target())) {
            Collector()->NewDropScript(Sub.Target(), target, tdDropProperty);
        } else if (Sub.Status == osDeleted && dynamic_cast<TExtendedProperty*>(Sub.Source())) {
            Collector()->NewCreateScript(Sub.Source(), source, tdCreateExtProp);
        } else if (Sub.Status == osModified && dynamic_cast<TExtendedProperty*>(Sub.Source())) {
            Collector()->NewCreateScript(Sub.Source(), source, tdAlterExtProp);
        }
    });
}

void TSQLSvr_MakeScriptEngine::ModifiedCatalog(TCompareResult* ResValue)
{
    if (!ResValue || !ResValue->Source() || !ResValue->Target() || !Collector()) {
        return;
    }
    const auto* source = dynamic_cast<const TSQLCatalog*>(ResValue->Source());
    const auto* target = dynamic_cast<const TCatalog*>(ResValue->Target());
    // A present pair that is not a SQL catalog and a catalog raises an alert and plans nothing.
    if (!source || !target) {
        if (!FAlerts) {
            CreateAlerts();
        }
        FAlerts->AddAlert(esBad, QStringLiteral("Planning Step Failed"),
                          QStringLiteral("Catalog expected however not defined in Alter"));
        return;
    }
    // A filegroup or owner difference, or a property group with a non-zero TotalDifferent, drops
    // and creates the catalog. Otherwise a plain alteration is registered.
    bool differs = source->FileGroup() != target->FileGroup() || source->Owner() != target->Owner();
    // The loop stops at the first group that differs, because differs is part of its condition.
    for (int g = 0; !differs && ResValue->Properties() && g < ResValue->Properties()->Count(); ++g) {
        const auto* group = ResValue->Properties()->ItemAs<TCompareResultGroup>(g);
        differs = group && group->TotalDifferent() != 0;
    }
    Collector()->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, differs ? tdDropObject : tdNone,
                           differs ? tdCreateCatalog : tdAlterObject, false);
}

void TSQLSvr_MakeScriptEngine::RebindDefault(TBaseObject* SourceDefault, TBaseObject* TargetDefault)
{
    if (!SourceDefault && !TargetDefault) {
        return;
    }
    // When only one default is given, it serves for both sides, so its name and owner are looked
    // up in both schemas.
    SourceDefault = SourceDefault ? SourceDefault : TargetDefault;
    TargetDefault = TargetDefault ? TargetDefault : SourceDefault;
    // Matches columns whose DefaultName and DefaultOwner equal the default's name and owner by
    // exact, case-sensitive comparison. It registers a drop-side step on one side and a
    // create-side step on the other.
    const auto visit = [&](const TSchema* Schema, const TBaseObject* Default, TDescription Step, bool Drop) {
        const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
        for (int t = 0; schema && schema->Tables() && t < schema->Tables()->Count(); ++t) {
            auto* table = schema->Tables()->ItemAs<TBaseTable>(t);
            for (int c = 0; table && table->Columns() && c < table->Columns()->Count(); ++c) {
                auto* column = table->Columns()->ItemAs<TColumn>(c);
                if (column && column->DefaultName() == Default->Name() && column->DefaultOwner() == Default->Owner()) {
                    if (Drop) {
                        Collector()->NewDropScript(column, table, Step);
                    } else {
                        Collector()->NewCreateScript(column, table, Step);
                    }
                }
            }
        }
    };
    // Target columns are unbound before source columns are bound, in registration order.
    visit(FTargetSchema, TargetDefault, tdUnbindDefault, true);
    visit(FSourceSchema, SourceDefault, tdBindDefault, false);
}

void TSQLSvr_MakeScriptEngine::RecreateAssemblyModules(TBaseObject* SourceAssembly, TBaseObject* TargetAssembly)
{
    if (!SourceAssembly || !TargetAssembly || !dynamic_cast<TAssembly*>(SourceAssembly)) {
        return;
    }
    Guarded(QStringLiteral("Re-creating the modules of the assembly"), SourceAssembly->DisplayName(), [&] {
        // Example: assembly Geo gives the key "EXTERNAL NAME Geo.". A definition "EXTERNAL NAME
        // [Geo].[Ns.Cls].[M]" becomes "EXTERNAL NAME Geo.Ns.Cls.M" once brackets are removed, and
        // matches case-insensitively. The trailing dot keeps an assembly named GeoX from matching.
        const QString key = FormatInvariant(QStringLiteral("%s %s."), QStringLiteral("EXTERNAL NAME"),
                                            SourceAssembly->Name());
        const auto names = [&](const TBasicObject* Object) {
            const auto* definition = dynamic_cast<const TBaseDefinition*>(Object);
            if (!definition) {
                return false;
            }
            QString text = definition->Definition();
            text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            return text.contains(key, Qt::CaseInsensitive);
        };
        const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
        if (!target) {
            return;
        }
        for (int t = 0; target->Tables() && t < target->Tables()->Count(); ++t) {
            const auto* table = target->Tables()->ItemAs<TBaseTable>(t);
            for (int i = 0; table && table->Triggers() && i < table->Triggers()->Count(); ++i) {
                auto* trigger = table->Triggers()->ItemAs<TBasicObject>(i);
                if (names(trigger)) {
                    // Drop and create both use the target object, with the last argument true, so
                    // the trigger comes back as the target defines it.
                    Collector()->NewScript(trigger, nullptr, trigger, nullptr, tdDropTrigger, tdCreateTrigger, true);
                }
            }
        }
        // Procedures and functions of the target schema are searched the same way as the table
        // triggers.
        for (const TBaseList* list : {target->Procedures(), target->Functions()}) {
            for (int i = 0; list && i < list->Count(); ++i) {
                auto* module = list->ItemAs<TBasicObject>(i);
                if (names(module)) {
                    Collector()->NewScript(module, nullptr, module, nullptr, tdDropObject, tdCreateObject, true);
                }
            }
        }
    });
}

// Acts only on a TSQL2005View target that has a full-text index. The index is dropped and created
// from the source view's index when DropOnly is false and the source has one; otherwise only the
// target's index is dropped.
void TSQLSvr_MakeScriptEngine::ScriptViewFullTextIndex(TBaseObject* TargetView, TBaseObject* SourceView, bool DropOnly)
{
    auto* target = dynamic_cast<TSQL2005View*>(TargetView);
    if (!target || !target->FullTextIndex() || !Collector()) {
        return;
    }
    auto* source = dynamic_cast<TSQL2005View*>(SourceView);
    if (!DropOnly && source && source->FullTextIndex()) {
        Collector()->NewScript(source->FullTextIndex(), source, target->FullTextIndex(), target, tdDropFullTextIndex,
                               tdCreateFullTextIndex, false);
    } else {
        Collector()->NewScript(nullptr, nullptr, target->FullTextIndex(), target, tdDropFullTextIndex, tdNone, false);
    }
}
