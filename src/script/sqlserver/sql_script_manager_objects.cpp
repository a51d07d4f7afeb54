// The writers of the SQL Server script manager for every schema object that
// is not a table and for the items of such objects: creation, drop and
// alteration of one object, object items (view indexes and triggers, stop
// words, assembly files, properties and permissions), the permission and
// extended property writers the other writers share, and the one-statement
// steps.

#include "script/sqlserver/sql_script_manager.h"

#include "core/format_invariant.h"
#include "core/run_control.h"
#include "core/scoped_value.h"
#include "core/text_routines.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/database_properties.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "model/trigger.h"
#include "model/udt.h"
#include "model/views.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_svr_assembly_script.h"
#include "script/sqlserver/sql_svr_catalog_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_principal_scripts.h"
#include "script/sqlserver/sql_svr_script.h"
#include "script/sqlserver/sql_svr_table_script.h"
#include "script/sqlserver/sql_svr_udt_scripts.h"
#include "script/sqlserver/sql_svr_view_script.h"

#include <new>
#include <vector>

namespace {

QString DisplayNameOf(const TBasicObject* Object)
{
    return Object ? Object->DisplayName() : QString();
}

int KindOf(const TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? int(named->ObjectType()) : -1;
}

// The extended properties of an object with a list of its own.
const TBaseList* OwnProperties(const TBasicObject* Object)
{
    // The casts are tried in this order and the first that fits decides the list. A null object,
    // or one of none of these five classes, gives nullptr, which HasEntries and the loops of the
    // callers treat as an empty list.
    if (const auto* definition = dynamic_cast<const TGeneralDefinition*>(Object)) {
        return definition->Properties();
    }
    if (const auto* sql = dynamic_cast<const TSQLBaseObject*>(Object)) {
        return sql->Properties();
    }
    if (const auto* sequence = dynamic_cast<const TBaseSequence*>(Object)) {
        return sequence->Properties();
    }
    if (const auto* table = dynamic_cast<const TBaseTable*>(Object)) {
        return table->Properties();
    }
    if (const auto* database = dynamic_cast<const TDatabaseProperties*>(Object)) {
        return database->Properties();
    }
    return nullptr;
}

// False for a null list as well as an empty one, so each caller can pass a getter's result
// straight in without checking it first.
bool HasEntries(const TBaseList* List)
{
    return List && List->Count() > 0;
}

// True only for user functions whose FunctionType is CLR scalar, CLR table or aggregate. Every
// other object gives false, procedures included; CLR and numbered procedures are tested separately
// where the alter path is chosen.
bool IsClrModule(const TBasicObject* Object)
{
    if (const auto* function = dynamic_cast<const TUserFunction*>(Object)) {
        return function->FunctionType == ftCLRScalar || function->FunctionType == ftCLRTable ||
               function->FunctionType == ftAggregate;
    }
    return false;
}

// The three object types that DescribeObjectAlter may alter in place; an object of any other type
// is always dropped and created again there.
bool IsModuleKind(TObjectType Kind)
{
    return Kind == otView || Kind == otSP || Kind == otFunction;
}

// True only when both sides are SQL views and the target is schema bound while the source is not.
// A null or a non-view on either side gives false, as does a binding that is kept or gained.
bool LosesSchemaBinding(const TBasicObject* Source, const TBasicObject* Target)
{
    const auto* source = dynamic_cast<const TSQLView*>(Source);
    const auto* target = dynamic_cast<const TSQLView*>(Target);
    return source && target && target->SchemaBound && !source->SchemaBound;
}

// An object's name as the binding procedures and OBJECT_ID read it: owner
// and name each in brackets with "]" doubled, so that no name can reach
// past its part; the name alone when there is no owner.
QString BracketedName(const QString& Owner, const QString& Name)
{
    // Trimming makes an owner of only spaces count as none. For example owner "dbo" and name "T"
    // give [dbo].[T], while owner "  " and name "T" give [T] alone.
    const QString owner = Owner.trimmed();
    return owner.isEmpty() ? SqlSvrBracketed(Name) : SqlSvrBracketed(owner) + u'.' + SqlSvrBracketed(Name);
}

// Writes, before the drop of a default or rule object, its unbinding from
// every column and user-defined type of the target that names it. Each
// unbinding is guarded on the binding still being there: another step may
// have unbound the column already or dropped its table, and the procedures
// fail on a column or type that is not bound. Types are unbound without
// futureonly, so that columns of the type the model does not list lose the
// binding too.
void UnbindBeforeDrop(TSQLSvrScript& Script, const TBaseObject& Object, const TBaseSchema* Target,
                      const TOptions* Options)
{
    // Only defaults and rules are ever unbound. Any other object, a missing target schema, or a
    // GenScriptAs of 2006 or 2013 returns before anything is written, the print line included.
    const bool isDefault = dynamic_cast<const TSQLDefault*>(&Object) != nullptr;
    if ((!isDefault && !dynamic_cast<const TSQLRule*>(&Object)) || !Target ||
        Script.GenScriptAs == 2006 || Script.GenScriptAs == 2013) {
        return;
    }
    // Names are lowercased before comparing unless compare options exist and leave
    // IgnoreObjectNameCase off; with no options at all the comparison ignores case.
    const TBaseCompareOptions* compare = Options ? Options->GetCompareOptions() : nullptr;
    const bool lower = !compare || compare->IgnoreObjectNameCase;
    // A binding matches when the name is non-empty and both the name and the trimmed owner equal
    // the dropped object's. An empty name means the column or type has no binding, so it can never
    // match even an unnamed object.
    const auto names = [&](const QString& Name, const QString& Owner) {
        return !Name.isEmpty() && LowerCaseIf(Name, lower) == LowerCaseIf(Object.Name(), lower) &&
               LowerCaseIf(Owner.trimmed(), lower) == LowerCaseIf(Object.Owner().trimmed(), lower);
    };
    // A GenScriptAs from 1 to 2004 selects the syscolumns and systypes catalogs; zero and 2005 or
    // above use sys.columns and sys.types, with their default_object_id and rule_object_id
    // columns.
    const bool sql2000 = Script.GenScriptAs > 0 && Script.GenScriptAs < 2005;
    const QString procedure = isDefault ? QStringLiteral("sp_unbindefault") : QStringLiteral("sp_unbindrule");
    // The object's own bracketed name as a string literal, handed to OBJECT_ID in each guard so
    // the guard compares against the id the column or type is bound to.
    const QString bound = Script.Literal(BracketedName(Object.Owner(), Object.Name()));
    // The print line is written once, before the first unbinding, and only if at least one column
    // or type matches; an object bound nowhere writes nothing at all.
    bool announced = false;
    const auto unbind = [&](const QString& Guard, const QString& Argument) {
        if (!announced) {
            Script.DoShowPrint(FormatInvariant(QStringLiteral("Unbinding %s %s"),
                                               isDefault ? QStringLiteral("Default") : QStringLiteral("Rule"),
                                               Script.ObjectPrintName(&Object)),
                               true);
            announced = true;
        }
        // The guard is added with teNo and the exec with teGO, so the IF and the exec it guards
        // stay one statement in one batch.
        Script.AddStr(Guard, teNo);
        Script.AddStr(FormatInvariant(QStringLiteral("exec %s %s"), procedure, Script.Literal(Argument)), teGO);
    };
    // Tables() is read again on each pass and null items are skipped, so a missing list ends the
    // loop at once and a gap in it is passed over.
    for (int t = 0; Target->Tables() && t < Target->Tables()->Count(); ++t) {
        const auto* table = Target->Tables()->ItemAs<TBaseTable>(t);
        for (int c = 0; table && table->Columns() && c < table->Columns()->Count(); ++c) {
            const auto* column = table->Columns()->ItemAs<TColumn>(c);
            // A default is found through ForceDefaultName and ForceDefaultOwner, a rule through
            // RuleName and RuleOwner; columns whose binding names another object are skipped.
            if (!column || !(isDefault ? names(column->ForceDefaultName(), column->ForceDefaultOwner())
                                       : names(column->RuleName, column->RuleOwner))) {
                continue;
            }
            const QString tableName = Script.Literal(BracketedName(table->Owner(), table->Name()));
            // The column name goes to the guard unbracketed, because the name column of the
            // catalog holds the plain name; only the procedure argument below brackets it.
            const QString columnName = Script.Literal(column->ColName());
            const QString guard =
                sql2000 ? FormatInvariant(QStringLiteral("IF EXISTS ( SELECT 1 FROM syscolumns WHERE id = OBJECT_ID(%s) "
                                                         "AND name = %s AND %s = OBJECT_ID(%s) )"),
                                          tableName, columnName,
                                          isDefault ? QStringLiteral("cdefault") : QStringLiteral("domain"), bound)
                        : FormatInvariant(QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.columns WHERE object_id = "
                                                         "OBJECT_ID(%s) AND name = %s AND %s = OBJECT_ID(%s) )"),
                                          tableName, columnName,
                                          isDefault ? QStringLiteral("default_object_id")
                                                    : QStringLiteral("rule_object_id"),
                                          bound);
            // The argument is owner, table and column, for example [dbo].[Orders].[Status] as a
            // literal, which the procedure reads as one column's binding.
            unbind(guard, BracketedName(table->Owner(), table->Name()) + u'.' + SqlSvrBracketed(column->ColName()));
        }
    }
    // Types are handled after all columns; each matching type gets its own guard and its own exec,
    // in the order the target lists them.
    for (int u = 0; Target->UDTs() && u < Target->UDTs()->Count(); ++u) {
        const auto* udt = Target->UDTs()->ItemAs<TUDT>(u);
        if (!udt || !(isDefault ? names(udt->DefaultName, udt->DefaultOwner) : names(udt->RuleName, udt->RuleOwner))) {
            continue;
        }
        const QString typeName = BracketedName(udt->Owner(), udt->Name());
        // On the older catalog a type is found by its name and the USER_ID of its owner in
        // systypes; later catalogs take user_type_id from TYPE_ID of the bracketed name.
        const QString guard =
            sql2000 ? FormatInvariant(QStringLiteral("IF EXISTS ( SELECT 1 FROM systypes WHERE name = %s AND uid = "
                                                     "USER_ID(%s) AND %s = OBJECT_ID(%s) )"),
                                      Script.Literal(udt->Name()), Script.Literal(udt->Owner()),
                                      isDefault ? QStringLiteral("tdefault") : QStringLiteral("domain"), bound)
                    : FormatInvariant(QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.types WHERE user_type_id = "
                                                     "TYPE_ID(%s) AND %s = OBJECT_ID(%s) )"),
                                      Script.Literal(typeName),
                                      isDefault ? QStringLiteral("default_object_id")
                                                : QStringLiteral("rule_object_id"),
                                      bound);
        // A 2000 server reads a dotted argument as table and column: its
        // types are named alone, as its sp_droptype names them.
        unbind(guard, sql2000 ? udt->Name() : typeName);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Public operations: one object as a creation, a drop or both

void TSQLScriptManager::DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems)
{
    // A null object writes nothing. Tables go to the table writer, which alone receives
    // AddNewScriptItems; other TBaseObject instances go to DescribeObjectCreate, and anything else
    // to DescribeSubObjectCreate, which writes only columns, keys, constraints and indexes.
    if (!SchemaObject) {
        return;
    }
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        DescribeSubObjectCreate(SchemaObject);
        return;
    }
    if (object->ObjectType() == otTable) {
        DescribeTableCreate(SchemaObject, AddNewScriptItems);
    } else {
        DescribeObjectCreate(SchemaObject);
    }
}

void TSQLScriptManager::DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent, bool)
{
    // The checkpoint is logged even when an argument is null and the call then writes nothing; the
    // item is written in the context of its parent.
    LogCheckpoint(cpObjectCreate);
    if (!SchemaObject || !SchemaParent) {
        return;
    }
    // With a view as parent the script is made for the view and the item picks the statement: a
    // regular index, a full-text index or a trigger. Any other item returns before assigning, so
    // the prepared script is discarded unused.
    if (auto* view = dynamic_cast<TBaseView*>(SchemaParent)) {
        std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(view, skView);
        PrepareStepScript(*script);
        if (auto* index = dynamic_cast<TIndex*>(SchemaObject)) {
            script->DoShowPrint(
                FormatInvariant(QStringLiteral("Index %s on %s"), index->IndexName(), view->DisplayName()), false);
            // The index is described on the view's own name and owner, with the print line naming
            // both index and view.
            script->AddStr(script->DescribeIndex(index, view->Name(), view->Owner(), false, 0, false), teGO, ttNah);
        } else if (dynamic_cast<TSQLFullTextIndex*>(SchemaObject)) {
            // Only a TSQLSvr2005ViewScript can write a full-text index; with any other view script
            // the call returns and nothing of the item is assigned.
            auto* later = dynamic_cast<TSQLSvr2005ViewScript*>(script.get());
            if (!later) {
                return;
            }
            later->DescribeFullTextIndex();
        } else if (auto* trigger = dynamic_cast<TTrigger*>(SchemaObject)) {
            script->DescribeTrigger(trigger);
        } else {
            return;
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    // A procedure item is written as a whole procedure script of its own, whatever its parent is.
    if (dynamic_cast<TStoredProcedure*>(SchemaObject)) {
        std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skProcedure);
        PrepareStepScript(*script);
        script->Describe();
        AssignAllScripts(script.get(), true);
        return;
    }
    // A search property item is written through its list: the script is made for the parent and
    // set to ttTranPre, and DescribeProperties writes only this item. If the parent's script is
    // not a TSQLSvrSearchPropertyListScript the prepared script is assigned with nothing described
    // in it.
    if (dynamic_cast<TSearchPropertyItem*>(SchemaObject)) {
        std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaParent, skSearchPropertyList);
        PrepareStepScript(*script);
        script->CurrentSetMode = ttTranPre;
        if (auto* list = dynamic_cast<TSQLSvrSearchPropertyListScript*>(script.get())) {
            list->DescribeProperties(SchemaParent, SchemaObject);
        }
        AssignAllScripts(script.get(), true);
    }
}

void TSQLScriptManager::DescribeScriptAsDrop(TBasicObject* TargetSchemaObject)
{
    // Only TBaseObject instances are dropped. Tables take the table drop path; every other object
    // goes to DescribeObjectDrop, which unbinds a default or rule before dropping it.
    const auto* object = dynamic_cast<const TBaseObject*>(TargetSchemaObject);
    if (!object) {
        return;
    }
    if (object->ObjectType() == otTable) {
        DescribeTableDrop(TargetSchemaObject);
    } else {
        DescribeObjectDrop(TargetSchemaObject);
    }
}

void TSQLScriptManager::DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject)
{
    // The creation must not clear the drop written before it; the flag is
    // off again however the two end.
    TScopedValue<bool> keep(OverrideClear, OverrideClear);
    // The drop is written first, from the target, and OverrideClear is raised only once a drop has
    // been written, so a creation with no target clears as it would on its own.
    if (TargetSchemaObject) {
        DescribeScriptAsDrop(TargetSchemaObject);
        OverrideClear = true;
    }
    if (SourceSchemaObject) {
        // Tables get AddNewScriptItems only when AsFinalScript is false; other objects ignore the
        // flag in DescribeScriptAsCreate.
        DescribeScriptAsCreate(SourceSchemaObject, !AsFinalScript);
    }
    OverrideClear = false;
}

// ---------------------------------------------------------------------------
// Non-table objects

void TSQLScriptManager::DescribeObjectCreate(TBasicObject* SchemaObject)
{
    // One skByObject script is set up by the generation and hint modes and written with Describe;
    // in scripter mode the trigger, property and permission steps are then queued after it, so the
    // object exists before they run.
    LogCheckpoint(cpObjectCreate);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(object, skByObject);
    const bool scripter = GenScriptMode == gsmScripter;
    script->IncludeTriggerinTable = true;
    // Hints go out as comments or as PRINT lines according to ScriptHintMode; any other hint mode
    // shows neither.
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->WithGO = true;
    script->ScriptWithMapping = true;
    script->AddExistsDrops = scripter;
    script->AddNotExistCheck = scripter;
    // Outside scripter mode the script writes the object's properties and
    // permissions itself; in scripter mode they become later steps.
    script->ShowExtended = !scripter;
    script->ShowProperties = !scripter;
    // In scripter mode catalogs go to ttTranPost and logins, users, stoplists and search property
    // lists and items to ttTranPre, every other object to ttStd. Outside scripter mode the set
    // mode is left as CreateObjectScript made it.
    if (scripter) {
        if (dynamic_cast<TCatalog*>(object)) {
            script->CurrentSetMode = ttTranPost;
        } else if (dynamic_cast<TSQL2005Login*>(object) || dynamic_cast<TSQLUser*>(object) ||
                   dynamic_cast<TSQL2005User*>(object) || dynamic_cast<TSQLStoplist*>(object) ||
                   dynamic_cast<TSearchPropertyList*>(object) || dynamic_cast<TSearchPropertyItem*>(object)) {
            script->CurrentSetMode = ttTranPre;
        } else {
            script->CurrentSetMode = ttStd;
        }
    }
    const bool trigger = dynamic_cast<TTrigger*>(object) != nullptr;
    // A trigger writes its extended properties itself even in scripter mode, since the property
    // step below is never queued for a trigger.
    if (trigger) {
        script->ShowExtended = true;
    }
    script->Describe();
    if (scripter) {
        // A view script that includes its additional objects queues each
        // trigger itself; queueing them all again would create them twice.
        auto* view = dynamic_cast<TBaseView*>(object);
        if (view && HasEntries(view->Triggers()) && !script->IncludeAddionalObjects) {
            // tdCreateTriggers is queued for a view only when it has triggers and the script did
            // not already include its additional objects.
            NewScript(view, nullptr, nullptr, nullptr, tdNone, tdCreateTriggers, false);
        }
        // Properties are queued for general definitions other than triggers, for SQL base objects
        // and for sequences, and only when their own list holds entries.
        const auto* definition = dynamic_cast<const TGeneralDefinition*>(object);
        const bool ownProperties = (definition && !trigger) || dynamic_cast<const TSQLBaseObject*>(object) ||
                                   dynamic_cast<const TBaseSequence*>(object);
        if (ownProperties && HasEntries(OwnProperties(object))) {
            NewScript(object, nullptr, nullptr, nullptr, tdNone, tdCreateExtProps, false);
        }
        // Permissions come from a general definition first, else from a SQL base object; an object
        // of any other class has none here and queues no permission step.
        const TBaseList* permissions = nullptr;
        if (definition) {
            permissions = definition->Permissions();
        } else if (const auto* sql = dynamic_cast<const TSQLBaseObject*>(object)) {
            permissions = sql->Permissions();
        }
        if (HasEntries(permissions)) {
            NewScript(object, nullptr, nullptr, nullptr, tdNone, tdCreatePerms, false);
        }
    }
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeObjectDrop(TBasicObject* SchemaObject)
{
    // A drop through this path always unbinds a default or rule first; DropObject called with
    // false leaves the bindings alone.
    DropObject(SchemaObject, true);
}

void TSQLScriptManager::DropObject(TBasicObject* SchemaObject, bool UnbindFirst)
{
    LogCheckpoint(cpObjectDrop);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return;
    }
    // The script kind follows the class so that UDTs, views, functions and procedures get their
    // own writers; the tests run in this order and the first that fits wins, anything else staying
    // skByObject.
    int kind = skByObject;
    if (dynamic_cast<TUDT*>(object)) {
        kind = skUDT;
    } else if (dynamic_cast<TBaseView*>(object)) {
        kind = skView;
    } else if (dynamic_cast<TUserFunction*>(object)) {
        kind = skFunction;
    } else if (dynamic_cast<TStoredProcedure*>(object)) {
        kind = skProcedure;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(object, kind);
    script->IncludeTriggerinTable = true;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    // Catalogs, stoplists, users and search property lists are dropped in ttTranPre and roles in
    // ttTranPost; every other object, logins included, is dropped in ttStd.
    if (dynamic_cast<TCatalog*>(object) || dynamic_cast<TSQLStoplist*>(object) || dynamic_cast<TSQLUser*>(object) ||
        dynamic_cast<TSearchPropertyList*>(object)) {
        script->CurrentSetMode = ttTranPre;
    } else if (dynamic_cast<TRole*>(object)) {
        script->CurrentSetMode = ttTranPost;
    } else {
        script->CurrentSetMode = ttStd;
    }
    if (UnbindFirst) {
        // The unbinding goes into the same script before DescribeDrop, so its guards and execs
        // come ahead of the DROP statement, and it is checked against the target schema where the
        // bindings exist.
        UnbindBeforeDrop(*script, *object, dynamic_cast<const TBaseSchema*>(FTargetSchema), FOptions);
    }
    script->DescribeDrop(object);
    AssignAllScripts(script.get(), true);
    // Only a synchronisation script writes the steps queued here; the view
    // of one object has nothing to queue, and the server drops an object's
    // extended properties with it.
    if (GenScriptMode == gsmScripter) {
        QueueDropExtProps(nullptr, object);
    }
}

void TSQLScriptManager::QueueDropExtProps(TBasicObject*, TBaseObject* Parent)
{
    // The first argument is ignored. Only tables and general definitions supply a list; any other
    // parent, or a null one, queues nothing.
    const TBaseList* properties = nullptr;
    if (const auto* table = dynamic_cast<const TBaseTable*>(Parent)) {
        properties = table->Properties();
    } else if (const auto* definition = dynamic_cast<const TGeneralDefinition*>(Parent)) {
        properties = definition->Properties();
    }
    for (int i = 0; properties && i < properties->Count(); ++i) {
        // Each property gets its own tdDropProperty step with the parent attached, so one
        // property's failure to drop is a step of its own.
        NewDropScript(properties->ItemAs<TBasicObject>(i), Parent, tdDropProperty);
    }
}

void TSQLScriptManager::DescribeEarlyDrop(TBasicObject* SchemaObject)
{
    // Unlike DropObject this always uses skByObject and ttTranPre, never unbinds, and queues the
    // property drops in every generation mode, not only in scripter mode.
    LogCheckpoint(cpObjectDrop);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(object, skByObject);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->CurrentSetMode = ttTranPre;
    script->DescribeDrop(object);
    AssignAllScripts(script.get(), true);
    QueueDropExtProps(nullptr, object);
}

void TSQLScriptManager::DescribeDropCEK(TBasicObject* SchemaObject)
{
    // Like DropObject for an object kept in ttStd, but with skByObject whatever the class, no
    // unbinding, and property drops queued in every generation mode.
    LogCheckpoint(cpObjectDrop);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(object, skByObject);
    script->IncludeTriggerinTable = true;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->CurrentSetMode = ttStd;
    script->DescribeDrop(object);
    AssignAllScripts(script.get(), true);
    QueueDropExtProps(nullptr, object);
}

void TSQLScriptManager::QueueRuleRebinding(const TBaseObject& Rule)
{
    // Queues the bind steps that give a rule back its columns and types after DescribeObjectAlter
    // dropped and recreated it; without both a source and a target schema nothing is queued.
    const auto* source = dynamic_cast<const TBaseSchema*>(FSchema);
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    if (!source || !target) {
        return;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool lower = !compare || compare->IgnoreObjectNameCase;
    // Both sides are trimmed and lowercased by the same rule as the unbinding, so a binding
    // unbound there is also found here.
    const auto same = [lower](const QString& A, const QString& B) {
        return LowerCaseIf(A.trimmed(), lower) == LowerCaseIf(B.trimmed(), lower);
    };
    const auto names = [&](const QString& Name, const QString& Owner) {
        return !Name.isEmpty() && same(Name, Rule.Name()) && same(Owner, Rule.Owner());
    };
    // A linear search by name and owner; a null list means the object is not on the target.
    const auto onTarget = [&](const TBaseList* List, const TBaseObject& Object) {
        for (int i = 0; List && i < List->Count(); ++i) {
            const auto* other = List->ItemAs<TBaseObject>(i);
            if (other && same(other->Name(), Object.Name()) && same(other->Owner(), Object.Owner())) {
                return true;
            }
        }
        return false;
    };
    // A table the target lacks is made with its bindings; the others get
    // their columns bound by the column step. The dependent list refuses a
    // step the column's own comparison queued already.
    for (int t = 0; source->Tables() && t < source->Tables()->Count(); ++t) {
        auto* table = source->Tables()->ItemAs<TBaseTable>(t);
        if (!table || !onTarget(target->Tables(), *table)) {
            continue;
        }
        // Each source column still naming the rule gets a tdBindRule step with its table as
        // parent, so the binding follows the source's columns rather than the target's.
        for (int c = 0; table->Columns() && c < table->Columns()->Count(); ++c) {
            auto* column = table->Columns()->ItemAs<TColumn>(c);
            if (column && names(column->RuleName, column->RuleOwner)) {
                NewCreateScript(column, table, tdBindRule);
            }
        }
    }
    // A type is bound again where the source's type of its name still
    // names the rule; a type the target lacks is made with its binding.
    for (int u = 0; target->UDTs() && u < target->UDTs()->Count(); ++u) {
        auto* udt = target->UDTs()->ItemAs<TUDT>(u);
        if (!udt || !names(udt->RuleName, udt->RuleOwner)) {
            continue;
        }
        // The inner search stops at the first source type of the same name and owner that also
        // names the rule, so each target type is queued at most once, as a tdReBind step for the
        // target type itself.
        for (int s = 0; source->UDTs() && s < source->UDTs()->Count(); ++s) {
            const auto* other = source->UDTs()->ItemAs<TUDT>(s);
            if (other && same(other->Name(), udt->Name()) && same(other->Owner(), udt->Owner()) &&
                names(other->RuleName, other->RuleOwner)) {
                NewCreateScript(udt, nullptr, tdReBind);
                break;
            }
        }
    }
}

void TSQLScriptManager::DescribeObjectAlter(TBasicObject* Source, TBasicObject* Target)
{
    // The strategy follows the kind: defaults and roles only queue steps, catalogs, schemas, users
    // and sequences are altered through their own writers, and everything else is either dropped
    // and recreated or altered in place.
    LogCheckpoint(cpObjectAlter);
    auto* source = dynamic_cast<TBaseObject*>(Source);
    if (!source) {
        return;
    }
    auto* target = dynamic_cast<TBaseObject*>(Target);
    // The target may be null; the branches below either test it or fall back to the source.
    const TObjectType kind = source->ObjectType();
    // The rules that write nothing themselves come first: no script object
    // is made for them.
    if (kind == otDefault) {
        // A default cannot be altered: the old one goes and the new one is
        // made in the same step, so that the change cannot stop half way.
        NewScript(Source, nullptr, Target, nullptr, tdDropDefault, tdCreateObject, false);
        return;
    }
    if (dynamic_cast<TRole*>(source)) {
        // A role is replaced, not altered: the target role is dropped early and the source role
        // created, as two queued steps.
        NewDropScript(Target, nullptr, tdEarlyDropRole);
        NewCreateScript(Source, nullptr, tdCreateRole);
        return;
    }

    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(source, skByObject);
    script->IncludeTriggerinTable = true;
    script->AddExistsDrops = true;
    script->AddNotExistCheck = true;
    script->WithGO = true;
    script->ShowExtended = true;
    script->ShowProperties = true;
    script->ScriptWithMapping = true;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;

    // A catalog is written as an alter in ttTranPost with IgnoreClear set, and returns without
    // queueing anything more.
    if (kind == otCatalog) {
        script->AsAlter = true;
        script->IgnoreClear = true;
        script->CurrentSetMode = ttTranPost;
        script->Describe();
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TDBSchema*>(source)) {
        script->AsAlter = true;
        // A schema whose principal differs gets only the ALTER AUTHORIZATION; otherwise, or with
        // no target, Describe writes it as an alter.
        if (target && source->Principal() != target->Principal()) {
            script->Describe_AlterAuth();
        } else {
            script->Describe();
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TBaseUser*>(source)) {
        // The user is altered against the target, then every target permission is queued for
        // dropping and, when the source has any, all source permissions for creating, so the
        // grants end as the source's.
        script->DescribeAlter(Target, 0);
        AssignAllScripts(script.get(), true);
        if (auto* user = dynamic_cast<TBaseUser*>(Target)) {
            const TBaseList* permissions = user->Permissions();
            for (int i = 0; permissions && i < permissions->Count(); ++i) {
                NewScript(nullptr, nullptr, permissions->ItemAs<TBasicObject>(i), user, tdDropPerm, tdNone, false);
            }
        }
        if (HasEntries(dynamic_cast<TBaseUser*>(source)->Permissions())) {
            NewScript(Source, source, nullptr, nullptr, tdNone, tdCreatePerms, false);
        }
        return;
    }
    if (dynamic_cast<TSequence*>(source)) {
        // A sequence is altered against the target with IgnoreClear off; no property or permission
        // step is queued for it here.
        script->AsAlter = true;
        script->IgnoreClear = false;
        script->DescribeAlter(Target, 0);
        AssignAllScripts(script.get(), false);
        return;
    }
    const auto* procedure = dynamic_cast<const TStoredProcedure*>(source);
    // Drop and create covers CLR functions and aggregates, CLR and numbered procedures, and every
    // kind other than view, procedure and function. For example a CLR scalar function is
    // recreated, while a T-SQL scalar function falls through to the in-place alter.
    const bool dropCreate = IsClrModule(source) || !IsModuleKind(kind) ||
                            (procedure && (procedure->ProcedureType == ptCLR || procedure->ProcedureType == ptNumbered));
    if (dropCreate) {
        script->AsAlter = false;
        script->IgnoreClear = false;
        // A rule still bound cannot be dropped: it lets go of the target's
        // columns and types first, and is bound again once made.
        const bool rule = dynamic_cast<TSQLRule*>(source) != nullptr;
        if (rule) {
            // The unbinding uses the target rule when there is one, since its name is what the
            // target's columns and types are bound to.
            UnbindBeforeDrop(*script, *(target ? target : source), dynamic_cast<const TBaseSchema*>(FTargetSchema),
                             FOptions);
        }
        // The DROP names the target when given; the script is assigned after the drop and again
        // after Describe writes the source's creation, so both texts reach the manager in that
        // order.
        script->DescribeDrop(Target ? Target : Source);
        AssignAllScripts(script.get(), true);
        script->Describe();
        AssignAllScripts(script.get(), false);
        if (rule) {
            // Rebinding is queued only after the creation is assigned, so the bind steps refer to
            // a rule that exists by then.
            QueueRuleRebinding(*source);
        }
        return;
    }
    // A T-SQL view, procedure or function is altered in place unless the
    // view is rebuilt or loses its schema binding: then it is written as a
    // new creation with its additional objects, and its properties again.
    const auto* view = dynamic_cast<const TSQLView*>(source);
    const bool rebuilt = (view && view->RebuildAll) || LosesSchemaBinding(Source, Target);
    script->AsAlter = true;
    {
        // The scoped value restores IncludeAddionalObjects when the block ends, so a flag raised
        // for a rebuild lasts only for this Describe call.
        TScopedValue<bool> additional(script->IncludeAddionalObjects, script->IncludeAddionalObjects);
        if (rebuilt) {
            script->IncludeAddionalObjects = true;
            script->AsAlter = false;
        } else if (auto* viewScript = dynamic_cast<TSQLSvrViewScript*>(script.get())) {
            // A view altered in place gets TrueAlter as well; procedures and functions keep only
            // AsAlter.
            viewScript->TrueAlter = true;
        }
        script->Describe();
        AssignAllScripts(script.get(), false);
    }
    if (rebuilt) {
        // After a rebuild each own extended property is queued as a tdCreateExtProp step with the
        // source as parent, one step per property.
        const TBaseList* properties = OwnProperties(source);
        for (int i = 0; properties && i < properties->Count(); ++i) {
            NewScript(properties->ItemAs<TBasicObject>(i), source, nullptr, nullptr, tdNone, tdCreateExtProp, false);
        }
    }
}

// ---------------------------------------------------------------------------
// Object items

void TSQLScriptManager::UnscriptedObjectItem(TBasicObject* Item, TBasicObject* Parent, TScriptMode Mode)
{
    // A null item shows as class NA with an empty name, and any mode other than sAlter is reported
    // as create. The comment written into the script goes through CommentSafe, the alert text does
    // not.
    const QString className = Item ? Item->ClassName() : QStringLiteral("NA");
    const QString verb = Mode == sAlter ? QStringLiteral("alter") : QStringLiteral("create");
    FScript.Add(FormatInvariant(QStringLiteral("-- ERROR: the script does not %s the %s %s"), verb, className,
                                CommentSafe(DisplayNameOf(Item))));
    AddAlert(esBad, QStringLiteral("Object item not scripted"),
             FormatInvariant(QStringLiteral("The %s %s of %s cannot be scripted; the script does not %s it."),
                             className, DisplayNameOf(Item), DisplayNameOf(Parent), verb),
             KindOf(Parent), DisplayNameOf(Parent), false);
}

void TSQLScriptManager::DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                                    TBasicObject* SourceParentObject, TBasicObject* TargetParentObject,
                                                    TScriptMode Mode, TDescription)
{
    // ClearAllScripts runs first, so the lists hold only this item's text. A drop reads the target
    // side, any other mode the source side.
    LogCheckpoint(cpObjectItem);
    ClearAllScripts();
    if (Mode == sDrop) {
        if (!TargetSchemaObject) {
            return;
        }
        // The script is made for the item when it is a TBaseObject or has no parent, otherwise for
        // its parent, whose script writes the item.
        TBasicObject* scripted = (dynamic_cast<TBaseObject*>(TargetSchemaObject) || !TargetParentObject)
                                     ? TargetSchemaObject
                                     : TargetParentObject;
        // Indexes, constraints and triggers have their own drop writers; an extended property
        // drops itself, passed as both object and property.
        if (dynamic_cast<TIndex*>(TargetSchemaObject)) {
            DescribeIndexDrop(TargetSchemaObject);
        } else if (dynamic_cast<TConstraintObject*>(TargetSchemaObject)) {
            DescribeConstraintDrop(TargetSchemaObject);
        } else if (dynamic_cast<TTrigger*>(TargetSchemaObject)) {
            DescribeTriggerDrop(TargetSchemaObject);
        } else if (dynamic_cast<TExtendedProperty*>(TargetSchemaObject)) {
            DescribePropsScript(TargetSchemaObject, TargetSchemaObject, sDrop);
        } else {
            std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(scripted, skByObject);
            PrepareStepScript(*script);
            // A full-text index is dropped in ttTranPre; other items keep the set mode that
            // PrepareStepScript gave the script.
            if (dynamic_cast<TSQLFullTextIndex*>(TargetSchemaObject)) {
                script->CurrentSetMode = ttTranPre;
                script->DescribeDropFullTextIndex();
            } else {
                script->DescribeDrop(TargetSchemaObject);
            }
            AssignAllScripts(script.get(), true);
        }
        return;
    }

    // Stop words are handled before the general object test, so they never become a whole-object
    // creation.
    if (auto* stopword = dynamic_cast<TSQLStopword*>(SourceSchemaObject)) {
        DescribeStopWords(stopword);
        return;
    }
    // Any non-table TBaseObject is written whole: assembly files through the file comparison,
    // everything else as a creation with AddNewScriptItems. A table falls through to the item
    // writers below.
    if (dynamic_cast<TBaseObject*>(SourceSchemaObject) && !dynamic_cast<TSQLTable*>(SourceSchemaObject)) {
        if (dynamic_cast<TAssemblyFile*>(SourceSchemaObject)) {
            DescribeAssemblyFiles(SourceSchemaObject, TargetSchemaObject, SourceParentObject, TargetParentObject);
        } else {
            DescribeScriptAsCreate(SourceSchemaObject, true);
        }
        return;
    }
    if (!SourceSchemaObject) {
        return;
    }
    TBasicObject* scripted = (dynamic_cast<TBaseObject*>(SourceSchemaObject) || !SourceParentObject)
                                 ? SourceSchemaObject
                                 : SourceParentObject;
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(scripted, skByObject);
    script->IncludeTriggerinTable = true;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowExtended = true;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->WithGO = true;
    // An item creation checks that the item is not there but never drops it first.
    script->AddExistsDrops = false;
    script->AddNotExistCheck = true;
    script->ScriptWithMapping = true;
    const bool alter = Mode == sAlter;
    auto* sourceParent = dynamic_cast<TBaseObject*>(SourceParentObject);
    auto* targetParent = dynamic_cast<TBaseObject*>(TargetParentObject);

    if (auto* index = dynamic_cast<TIndex*>(SourceSchemaObject)) {
        const QString parentName = sourceParent ? sourceParent->Name() : QString();
        const QString parentOwner = sourceParent ? sourceParent->Owner() : QString();
        const QString print = FormatInvariant(QStringLiteral("%s Index on %s"), index->IndexName(), parentName);
        // A creation writes the index in ttStd. An alter compares the Disabled flags; with no
        // TIndex target it writes nothing and only the assignment follows.
        if (!alter) {
            script->DoShowPrint(print, false);
            script->AddStr(script->DescribeIndex(index, parentName, parentOwner, false, 0, false), teGO, ttStd);
        } else if (auto* old = dynamic_cast<TIndex*>(TargetSchemaObject)) {
            // With equal flags the old index is dropped in ttStd and the new one created in
            // ttPost, so the drop is written to the earlier list.
            if (old->Disabled == index->Disabled) {
                script->CurrentSetMode = ttStd;
                script->DescribeDropIndex(old);
                script->DoShowPrint(print, false);
                script->AddStr(script->DescribeIndex(index, parentName, parentOwner, false, 0, false), teGO, ttPost);
            } else if (index->Disabled) {
                // Only the state differs: the source index is disabled.
                script->AddStr(script->DescribeDisabledIndex(old, targetParent ? targetParent->Name() : QString(),
                                                             targetParent ? targetParent->Owner() : QString(), false,
                                                             false),
                               teGO, ttPost);
            } else {
                // The source index is enabled and the target's disabled: a
                // rebuild enables it again.
                script->AddStr(FormatInvariant(QStringLiteral("ALTER INDEX %s ON %s REBUILD"),
                                               script->QuoteName(old->IndexName()),
                                               targetParent ? script->ObjectScriptName(targetParent) : QString()),
                               teGO, ttPost);
            }
        }
        StopForMemoryTable(index->InTableView);
        AssignAllScripts(script.get(), true);
    } else if (dynamic_cast<TExtendedProperty*>(SourceSchemaObject)) {
        // Extended properties and permissions are not written here but queued as steps, the alter
        // or create kind chosen by the mode.
        NewScript(SourceSchemaObject, sourceParent, TargetSchemaObject, targetParent, tdNone,
                  alter ? tdAlterExtProp : tdCreateExtProp, false);
    } else if (dynamic_cast<TPermission*>(SourceSchemaObject)) {
        // Permissions are skipped entirely when GenScriptAs is 2006, as in the other permission
        // writers of this file.
        if (GenScriptAs != 2006) {
            NewScript(SourceSchemaObject, sourceParent, TargetSchemaObject, targetParent, tdNone,
                      alter ? tdAlterPerm : tdCreatePerm, false);
        }
    } else if (dynamic_cast<TSQLFullTextIndex*>(SourceSchemaObject)) {
        // A full-text index needs a TSQLSvr2005ViewScript, else it is reported as unscripted. An
        // alter drops the old index in ttTranPre before the new one is created in ttTranPost.
        auto* viewScript = dynamic_cast<TSQLSvr2005ViewScript*>(script.get());
        if (!viewScript) {
            UnscriptedObjectItem(SourceSchemaObject, sourceParent, Mode);
            return;
        }
        if (alter) {
            viewScript->CurrentSetMode = ttTranPre;
            viewScript->DescribeDropFullTextIndex();
        }
        viewScript->CurrentSetMode = ttTranPost;
        viewScript->DescribeFullTextIndex();
        AssignAllScripts(script.get(), true);
    } else {
        UnscriptedObjectItem(SourceSchemaObject, sourceParent, Mode);
    }
}

QString TSQLScriptManager::DescribeSubObjectCreate(TBasicObject* SchemaObject)
{
    // Writes one column, foreign key, constraint or index through its table's script and returns
    // its text; any other object returns empty with nothing written. The foreign key test comes
    // before the constraint test, so a key takes its table from FKTable.
    LogCheckpoint(cpSubObject);
    TBasicObject* table = nullptr;
    auto* column = dynamic_cast<TColumn*>(SchemaObject);
    auto* constraint = dynamic_cast<TConstraint*>(SchemaObject);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    auto* index = dynamic_cast<TIndex*>(SchemaObject);
    if (column) {
        table = column->InTable;
    } else if (key) {
        table = key->FKTable;
    } else if (constraint) {
        table = constraint->InTable;
    } else if (index) {
        table = index->InTableView;
    } else {
        return {};
    }
    if (!table) {
        // An item without its table cannot be placed: nothing is written
        // but a comment, and the user is told.
        const QString what = index ? QStringLiteral("index") : QStringLiteral("constraint");
        FScript.Add(FormatInvariant(QStringLiteral("-- ERROR: the %s %s has no table and is not created"), what,
                                    CommentSafe(DisplayNameOf(SchemaObject))));
        AddAlert(esBad, QStringLiteral("Table item not scripted"),
                 FormatInvariant(QStringLiteral("The %s %s has no table; the script does not create it."), what,
                                 DisplayNameOf(SchemaObject)),
                 -1, DisplayNameOf(SchemaObject), false);
        return {};
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(table);
    // The table script gets the manager's options directly, since it is made by TableScript rather
    // than by CreateObjectScript.
    script->SetOptions(FOptions);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    auto* owner = dynamic_cast<TBaseObject*>(table);
    const QString tableName = owner ? owner->Name() : QString();
    const QString tableOwner = owner ? owner->Owner() : QString();
    QString result;
    // Column and index text is returned and also added to FScript with a GO. A constraint goes to
    // the script lists with ttNah and returns empty. A foreign key returns the script's whole text
    // and is assigned without being added to FScript.
    if (column) {
        script->DoShowPrint(FormatInvariant(QStringLiteral("Column %s on %s"), column->ColName(), DisplayNameOf(table)),
                            false);
        result = script->DescribeColumn(column);
    } else if (key) {
        script->DescribeFK(key, false);
        result = script->ScriptAsText();
        AssignAllScripts(script.get(), true);
        return result;
    } else if (constraint) {
        script->AddStr(script->DescribeConstraint(constraint, tableName, tableOwner, false, true), teGO, ttNah);
    } else {
        script->DoShowPrint(FormatInvariant(QStringLiteral("Creating Index %s on %s"), index->IndexName(),
                                            DisplayNameOf(table)),
                            true);
        result = script->DescribeIndex(index, tableName, tableOwner, false, 0, false);
    }
    AssignAllScripts(script.get(), true);
    if (!result.isEmpty()) {
        FScript.Add(result);
        FScript.Add(QStringLiteral("GO"));
    }
    return result;
}

void TSQLScriptManager::DescribeAssemblyFiles(TBasicObject* SourceFile, TBasicObject* TargetFile,
                                              TBasicObject* SourceAssembly, TBasicObject* TargetAssembly)
{
    // Source and target assemblies and a source file are required, else nothing is written. Files
    // are matched by content, preferring the same position, and at most one rewrite is written,
    // plus drops for unmatched target files.
    LogCheckpoint(cpAssemblyFiles);
    Q_UNUSED(TargetFile);
    auto* source = dynamic_cast<TAssembly*>(SourceAssembly);
    auto* target = dynamic_cast<TAssembly*>(TargetAssembly);
    if (!source || !target || !dynamic_cast<TAssemblyFile*>(SourceFile)) {
        return;
    }
    try {
        const TBaseList* sourceFiles = source->Files();
        const TBaseList* targetFiles = target->Files();
        const int sourceCount = sourceFiles ? sourceFiles->Count() : 0;
        const int targetCount = targetFiles ? targetFiles->Count() : 0;
        // Each target file can match only one source file; targetMatched marks those taken, and
        // unmatched source files collect in missing.
        std::vector<bool> targetMatched(size_t(targetCount), false);
        std::vector<TAssemblyFile*> missing;
        for (int i = 0; i < sourceCount; ++i) {
            auto* file = sourceFiles->ItemAs<TAssemblyFile>(i);
            if (!file) {
                continue;
            }
            int hit = -1;
            // The same position is tried first, then the first free target file with equal
            // content. Example: source A,B against target B,A: A misses B at 0 and finds A at 1 in
            // the scan; B finds B at 0; nothing is missing and nothing is written.
            const auto* same = i < targetCount ? targetFiles->ItemAs<TAssemblyFile>(i) : nullptr;
            if (same && !targetMatched[size_t(i)] && same->Content == file->Content) {
                hit = i;
            }
            for (int j = 0; hit < 0 && j < targetCount; ++j) {
                const auto* other = targetFiles->ItemAs<TAssemblyFile>(j);
                if (other && !targetMatched[size_t(j)] && other->Content == file->Content) {
                    hit = j;
                }
            }
            if (hit >= 0) {
                targetMatched[size_t(hit)] = true;
            } else {
                missing.push_back(file);
            }
        }
        // Each call rewrites the assembly's files from the source: one for the
        // first file that differs writes them all, and nothing is written twice.
        if (!missing.empty()) {
            DescribeAssemblyFile(missing.front(), false);
        }
        // A rewrite of a several-file assembly drops every file first: the
        // target's extra files are gone with it, and dropping one again would
        // fail.
        const bool rewroteAll = !missing.empty() && sourceCount > 1;
        // Unmatched target files are dropped only when the target has more files and no full
        // rewrite ran. Example: source A against target A,X drops X; source A,B against target
        // A,X,Y rewrites from B and drops nothing.
        if (targetCount > sourceCount && !rewroteAll) {
            for (int j = 0; j < targetCount; ++j) {
                if (!targetMatched[size_t(j)]) {
                    DescribeAssemblyFile(targetFiles->ItemAs<TAssemblyFile>(j), true);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The files written so far stand; the user learns that the
        // assembly's files are not all synchronised.
        AddAlert(esBad, QStringLiteral("Assembly files not scripted"),
                 FormatInvariant(QStringLiteral("The files of the assembly %s are not all synchronised: %s"),
                                 source->DisplayName(), QString::fromStdString(error.what())),
                 KindOf(source), source->DisplayName(), false);
    }
}

void TSQLScriptManager::DescribeAssemblyFile(TAssemblyFile* File, bool Drop)
{
    if (!File) {
        return;
    }
    // A null file writes nothing. If the object script for the file is not a
    // TSQLSvrAssemblyScript, an EScriptError naming the script class and the file is thrown before
    // anything is written.
    std::unique_ptr<TSQLSvrScript> made = CreateObjectScript(File, skByObject);
    auto* script = dynamic_cast<TSQLSvrAssemblyScript*>(made.get());
    if (!script) {
        throw EScriptError(FormatInvariant(QStringLiteral("The script class %s of the assembly file %s is not an "
                                                          "assembly script"),
                                           made->ClassName(), File->DisplayName())
                               .toStdString());
    }
    script->AddNotExistCheck = false;
    script->IncludeTriggerinTable = false;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->ShowExtended = true;
    script->WithGO = true;
    script->AddExistsDrops = false;
    script->ScriptWithMapping = true;
    // A drop writes Decribe_DropFile for the given target file; otherwise Describe_AlterFile
    // rewrites from the given source file.
    if (Drop) {
        script->Decribe_DropFile();
    } else {
        script->Describe_AlterFile();
    }
    // Every file's text of the step stays in the lists.
    AssignAllScripts(script, false);
}

void TSQLScriptManager::DescribeStopWords(TBasicObject* Stopword)
{
    LogCheckpoint(cpStopWords);
    auto* word = dynamic_cast<TSQLStopword*>(Stopword);
    if (!word) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(word, skByObject);
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->AddExistsDrops = false;
    script->AddNotExistCheck = false;
    script->WithGO = true;
    script->ShowExtended = false;
    script->ShowProperties = false;
    script->ScriptWithMapping = true;
    // Stop words are always written in ttTranPre, the list the print below is inserted into.
    script->CurrentSetMode = ttTranPre;
    script->Describe();
    // The statement's writer starts from empty lists: the print goes in
    // front of what it wrote.
    if (AsFinalScript && FirstTimeStopWord && script->ShowPrint) {
        TStringList& lines = script->GetStringList(ttTranPre);
        lines.Insert(0, QStringLiteral("GO"));
        lines.Insert(0, QStringLiteral("PRINT ") + SqlSvrLiteral(QStringLiteral("Updating Stop List ") + word->OwnerName));
        FirstTimeStopWord = false;
    }
    AssignAllScripts(script.get(), true);
}

// ---------------------------------------------------------------------------
// Permissions and extended properties

void TSQLScriptManager::DescribePermScript(TBasicObject* SchemaObject, TBasicObject* Permission, TScriptMode Mode)
{
    LogCheckpoint(cpPermsAndProps);
    // A null object or a GenScriptAs of 2006 writes nothing. The script takes the manager's
    // dependent list and modes, so the steps it makes join the same list.
    if (!SchemaObject || GenScriptAs == 2006) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = PlainScript(SchemaObject);
    script->SetDependentList(FDependentList);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->AsAlter = Mode == sAlter;
    // With a permission, that one is granted or dropped; without one, all the object's permissions
    // are written, and a drop without a permission writes nothing.
    if (Permission) {
        if (Mode == sDrop) {
            script->DescribeDropPermission(Permission);
        } else {
            script->DescribePermission(Permission);
        }
    } else if (Mode != sDrop) {
        script->DescribePermissions();
    }
    // The three lists are appended directly, not through AssignAllScripts.
    FPreScript.AddStrings(script->PreScript());
    FScript.AddStrings(script->Script());
    FPostScript.AddStrings(script->PostScript());
}

void TSQLScriptManager::DescribePropsScript(TBasicObject* SchemaObject, TBasicObject* ExtProperty, TScriptMode Mode)
{
    LogCheckpoint(cpPermsAndProps);
    // As in the permission writer, a null object or a GenScriptAs of 2006 writes nothing.
    if (!SchemaObject || GenScriptAs == 2006) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = PlainScript(SchemaObject);
    script->SetDependentList(FDependentList);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->AsAlter = Mode == sAlter;
    // A drop is written in ttStd and only for a TExtendedProperty; other modes write the property
    // as given, as an alter when the mode is sAlter.
    if (Mode == sDrop) {
        script->CurrentSetMode = ttStd;
        if (auto* property = dynamic_cast<TExtendedProperty*>(ExtProperty)) {
            script->DescribeDropExtendedProperty(property);
        }
    } else {
        script->DescribeExtendedProperty(ExtProperty);
    }
    AssignAllScripts(script.get(), true);
}

QString TSQLScriptManager::Describe_CreateAllExtProps(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpPermsAndProps);
    // The returned string is empty on every path; the text reaches the manager only through
    // AssignAllScripts.
    if (!SchemaObject) {
        return {};
    }
    std::unique_ptr<TSQLSvrScript> script;
    // The properties of an item are those its table holds for its name.
    auto itemProperties = [&](TBasicObject* Table, const QString& Name) {
        // The item's table gets an skTableOfItem script; a table that is not a TBaseTable still
        // leaves that script, with no property written in it.
        script = CreateObjectScript(Table, skTableOfItem);
        if (const auto* table = dynamic_cast<const TBaseTable*>(Table)) {
            for (TExtendedProperty* property : table->GetExtendedPropertyList(Name)) {
                script->DescribeExtendedProperty(property);
            }
        }
    };
    if (auto* key = dynamic_cast<TForeignKey*>(SchemaObject)) {
        // Foreign keys, constraints and indexes are looked up by display name, columns by column
        // name, each on the table that holds them.
        itemProperties(key->FKTable, key->DisplayName());
    } else if (auto* constraint = dynamic_cast<TConstraint*>(SchemaObject)) {
        itemProperties(constraint->InTable, constraint->DisplayName());
    } else if (auto* index = dynamic_cast<TIndex*>(SchemaObject)) {
        itemProperties(index->InTableView, index->DisplayName());
    } else if (auto* column = dynamic_cast<TColumn*>(SchemaObject)) {
        itemProperties(column->InTable, column->ColName());
    } else if (dynamic_cast<TBaseTable*>(SchemaObject)) {
        script = CreateObjectScript(SchemaObject, skTable);
        script->DescribeExtendedProperties(const_cast<TBaseList*>(OwnProperties(SchemaObject)));
    } else if (OwnProperties(SchemaObject)) {
        script = CreateObjectScript(SchemaObject, skByObject);
        script->DescribeExtendedProperties(const_cast<TBaseList*>(OwnProperties(SchemaObject)));
    }
    if (!script) {
        return {};
    }
    TStringList& lines = script->GetStringList(ttStd);
    // The heading goes in front only when some property was written, so an object without
    // properties adds no empty heading.
    if (lines.Count() > 0) {
        lines.Insert(0, QStringLiteral("GO"));
        lines.Insert(0, QStringLiteral("PRINT N'Creating Extended Properties... '"));
    }
    AssignAllScripts(script.get(), false);
    return {};
}

void TSQLScriptManager::DescribeExtPropsAndPerms(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpPermsAndProps);
    if (!SchemaObject || GenScriptAs == 2006) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script;
    // Only permissions are described: the listed classes use skTableOfItem, tables skTable, and
    // any other object returns without writing.
    if (dynamic_cast<TComplexDefinition*>(SchemaObject) || dynamic_cast<TCatalog*>(SchemaObject) ||
        dynamic_cast<TRole*>(SchemaObject) || dynamic_cast<TSQLSynonym*>(SchemaObject) ||
        dynamic_cast<TSQLUser*>(SchemaObject) || dynamic_cast<TSQL2005User*>(SchemaObject)) {
        script = CreateObjectScript(SchemaObject, skTableOfItem);
    } else if (dynamic_cast<TBaseTable*>(SchemaObject)) {
        script = CreateObjectScript(SchemaObject, skTable);
    } else {
        return;
    }
    script->ShowPrint = false;
    script->ScriptWithMapping = true;
    script->DescribePermissions();
    TStringList& lines = script->GetStringList(ttStd);
    // The heading is written once per manager: ShownAllPerms stays set after the first object that
    // has permissions.
    if (lines.Count() > 0 && !ShownAllPerms) {
        lines.Insert(0, QStringLiteral("GO"));
        lines.Insert(0, QStringLiteral("PRINT N'Creating Permissions... '"));
        ShownAllPerms = true;
    }
    AssignAllScripts(script.get(), false);
}

void TSQLScriptManager::DescribeDropAllProps(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpPermsAndProps);
    // A column's properties live on its table, so the table script drops them; a column with no
    // table, or whose table has no properties, writes nothing.
    if (auto* column = dynamic_cast<TSQLBaseColumn*>(SchemaObject)) {
        if (!column->InTable || !HasEntries(column->InTable->Properties())) {
            return;
        }
        std::unique_ptr<TSQLSvrTableScript> script = TableScript(column->InTable);
        script->DescribeDropExtendedPropertyColumn(column);
        AssignAllScripts(script.get(), false);
        return;
    }
    // Only the four classes OwnProperties reads are accepted here, so the list handed on comes
    // from the object's own getter.
    if (!dynamic_cast<TGeneralDefinition*>(SchemaObject) && !dynamic_cast<TBaseTable*>(SchemaObject) &&
        !dynamic_cast<TDatabaseProperties*>(SchemaObject) && !dynamic_cast<TSQLBaseObject*>(SchemaObject)) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skByObject);
    script->DescribeDropExtProperties(const_cast<TBaseList*>(OwnProperties(SchemaObject)));
    AssignAllScripts(script.get(), false);
}

bool TSQLScriptManager::DescribeFullTextCreate(TBasicObject* SchemaObject)
{
    // Full-text indexes of a SQL table that has any, or of a TSQL2008View that has one, are
    // written in ttTranPost; true is returned on every path, written or not.
    if (auto* table = dynamic_cast<TSQLTable*>(SchemaObject); table && HasEntries(table->FullTextIndexes())) {
        std::unique_ptr<TSQLSvrTableScript> script = TableScript(table);
        script->ShowPrint = true;
        script->ScriptWithMapping = true;
        script->CurrentSetMode = ttTranPost;
        script->DescribeFullTextIndex();
        AssignAllScripts(script.get(), true);
    } else if (auto* view = dynamic_cast<TSQL2008View*>(SchemaObject); view && view->FullTextIndex()) {
        std::unique_ptr<TSQLSvrScript> made = CreateObjectScript(view, skView);
        if (auto* script = dynamic_cast<TSQLSvr2005ViewScript*>(made.get())) {
            script->ShowPrint = true;
            script->ScriptWithMapping = true;
            script->CurrentSetMode = ttTranPost;
            script->DescribeFullTextIndex();
            AssignAllScripts(script, true);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// One-statement steps

void TSQLScriptManager::DescribeSpecialSchema(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    auto* object = dynamic_cast<TBaseObject*>(SchemaObject);
    if (!object) {
        return;
    }
    try {
        // The script is made inside the try, so a failure while making it is reported as a warning
        // too.
        std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(object, skByObject);
        script->Describe_SpecialSchema(object);
        AssignAllScripts(script.get(), true);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The schema is the database's own; the script goes on without it,
        // and the user is told.
        AddAlert(esWarning, QStringLiteral("Special schema"), QString::fromStdString(error.what()), KindOf(object),
                 object->DisplayName(), false);
    }
}

QString TSQLScriptManager::DescribeAlterAuth(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    // Returns the text Describe_AlterAuth gives and assigns the script as well; empty when
    // CreateScriptByClass makes no script for the class.
    std::unique_ptr<TSQLSvrScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    script->ScriptWithMapping = true;
    script->ShowPrint = true;
    script->ShowHints = false;
    script->AsAlter = true;
    const QString result = script->Describe_AlterAuth();
    AssignAllScripts(script.get(), true);
    return result;
}

QString TSQLScriptManager::DescribeCommonAlter(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    // Returns the text Describe_Common_Alter gives and assigns the script; empty when no script is
    // made for the class.
    std::unique_ptr<TSQLSvrScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return {};
    }
    script->ScriptWithMapping = true;
    const QString result = script->Describe_Common_Alter();
    AssignAllScripts(script.get(), true);
    return result;
}

void TSQLScriptManager::DescribeAlterDBChangeTrack(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    std::unique_ptr<TSQLSvrScript> script = CreateScriptByClass(SchemaObject);
    if (!script) {
        return;
    }
    script->ScriptWithMapping = true;
    script->Describe_Alter_DB_Change_Track();
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeRoleMembers(TBasicObject* Source, TBasicObject* Target)
{
    LogCheckpoint(cpOneStatement);
    // Both sides must be roles and the source's script a TSQLSvrRoleScript; otherwise nothing is
    // written.
    if (!dynamic_cast<TRole*>(Source) || !dynamic_cast<TRole*>(Target)) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> made = CreateScriptByClass(Source);
    auto* script = dynamic_cast<TSQLSvrRoleScript*>(made.get());
    if (!script) {
        return;
    }
    script->ScriptWithMapping = true;
    script->ShowPrint = true;
    script->ShowHints = false;
    script->AsAlter = true;
    // The membership of the source role is written as an alter against the target's members.
    script->Describe_AlterRoleUsers(Target);
    AssignAllScripts(script, false);
}

void TSQLScriptManager::DescribeEnableTrigger(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    auto* trigger = dynamic_cast<TTrigger*>(SchemaObject);
    if (!trigger) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(trigger, skTrigger);
    // Passes the trigger's own Enabled flag, so the state written follows the trigger given; the
    // disable writer below always passes false.
    script->DescribeChangeTriggerStart(trigger, trigger->Enabled);
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeDisableTrigger(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    auto* trigger = dynamic_cast<TTrigger*>(SchemaObject);
    if (!trigger) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(trigger, skTrigger);
    script->DescribeChangeTriggerStart(trigger, false);
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeRefreshObject(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    if (!dynamic_cast<TBaseObject*>(SchemaObject)) {
        return;
    }
    // Any TBaseObject gets DescribeRefreshModule through an skByObject script.
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skByObject);
    script->DescribeRefreshModule();
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeViewRefresh(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpOneStatement);
    if (!dynamic_cast<TBaseView*>(SchemaObject)) {
        return;
    }
    std::unique_ptr<TSQLSvrScript> made = CreateObjectScript(SchemaObject, skView);
    // Only a TSQLSvrViewScript can refresh; any other script made for the view writes nothing.
    if (auto* script = dynamic_cast<TSQLSvrViewScript*>(made.get())) {
        script->DescribeRefreshView(true);
        AssignAllScripts(script, true);
    }
}

// ---------------------------------------------------------------------------
// Definition texts

QString TSQLScriptManager::ObjectText(TBasicObject* SchemaObject, int Kind, bool Merge)
{
    LogCheckpoint(cpObjectText);
    if (!SchemaObject) {
        return {};
    }
    // Returns the definition as text without adding it to the manager's lists. Views include their
    // triggers, and Merge runs MergeAllStrs before the text is taken.
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, Kind);
    if (Kind == skView) {
        script->IncludeTriggerinTable = true;
    }
    script->Describe();
    if (Merge) {
        script->MergeAllStrs({});
    }
    return script->ScriptAsText();
}

QString TSQLScriptManager::DescribeUDT(TBasicObject* SchemaObject)
{
    return ObjectText(SchemaObject, skUDT, true);
}

QString TSQLScriptManager::DescribeView(TBasicObject* SchemaObject)
{
    return ObjectText(SchemaObject, skView, true);
}

QString TSQLScriptManager::DescribeProcedure(TBasicObject* SchemaObject)
{
    return ObjectText(SchemaObject, skProcedure, true);
}

QString TSQLScriptManager::DescribeFunction(TBasicObject* SchemaObject)
{
    return ObjectText(SchemaObject, skFunction, true);
}

QString TSQLScriptManager::DescribeTriggerText(TBasicObject* SchemaObject)
{
    // Triggers are taken without the merge, unlike UDTs, views, procedures and functions.
    return ObjectText(SchemaObject, skTrigger, false);
}
