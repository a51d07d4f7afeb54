// The writers of the SQL Server script manager for tables and the items of
// tables: indexes, constraints, foreign keys, triggers, rule bindings,
// extended properties and permissions of items, full-text indexes and
// columns, and the table-level settings of 2008 and later tables; whole
// tables created, dropped and rebuilt; and the short texts the comparison
// views ask for.

#include "script/sqlserver/sql_script_manager.h"

#include "core/class_cast.h"
#include "core/format_invariant.h"
#include "core/run_control.h"
#include "core/scoped_value.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/schema.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "model/trigger.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_property_script.h"
#include "script/sqlserver/sql_svr_script.h"
#include "script/sqlserver/sql_svr_table_script.h"

#include <memory>

namespace {

// True only for a TSQL2008Table (or a subclass) whose IsMemoryOpt is set. Null or any other class
// gives false, so callers can pass whatever table pointer they hold without checking it first.
bool IsMemoryTable(const TBasicObject* Table)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(Table);
    return table && table->IsMemoryOpt;
}

// True for a TSQL2005Index whose IndexType is itPXML or itXML. DescribeDropAllIndexes then
// separates the two kinds by whether XMLPrimaryIndex is empty.
bool IsXMLIndex(const TBasicObject* Item)
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(Item);
    return index && (index->IndexType == itPXML || index->IndexType == itXML);
}

// Gives the Name of a TBaseObject, or an empty string for null or any other class. These values
// feed the table name and owner arguments of DescribeIndex and DescribeConstraint.
QString NameOf(const TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? named->Name() : QString();
}

QString OwnerOf(const TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? named->Owner() : QString();
}

// A DisplayName that accepts null, used in PRINT texts, alert texts and exception texts where the
// table may be absent.
QString DisplayNameOf(const TBasicObject* Object)
{
    return Object ? Object->DisplayName() : QString();
}

// Tries TSQLTable first, then TSQL2005View. Anything else gives null, and the trigger loops treat
// null as having no triggers.
TBaseList* TriggersOf(TBasicObject* Object)
{
    if (auto* table = dynamic_cast<TSQLTable*>(Object)) {
        return table->Triggers();
    }
    if (auto* view = dynamic_cast<TSQL2005View*>(Object)) {
        return view->Triggers();
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared pieces

std::unique_ptr<TSQLSvrTableScript> TSQLScriptManager::TableScript(TBasicObject* Object)
{
    // The factory is asked for an skTable script. Any result that is not a TSQLSvrTableScript is
    // refused with an EScriptError naming both the script class and the object.
    std::unique_ptr<TSQLSvrScript> made = CreateObjectScript(Object, skTable);
    auto* table = dynamic_cast<TSQLSvrTableScript*>(made.get());
    if (!table) {
        // When this throws, made still owns the script, so the script is destroyed while the stack
        // unwinds.
        throw EScriptError(FormatInvariant(QStringLiteral("The script class %s of %s is not a table script"),
                                           made->ClassName(), DisplayNameOf(Object))
                               .toStdString());
    }
    // Ownership moves from the base-class pointer to the derived one. Releasing first means the
    // object is not deleted twice; the same address is then wrapped as the narrower type.
    made.release();
    return std::unique_ptr<TSQLSvrTableScript>(table);
}

// Sets StopTransaction when the table is memory-optimized. Nothing here ever resets the flag, so a
// table that is not memory-optimized leaves it as it was.
void TSQLScriptManager::StopForMemoryTable(const TBasicObject* Table)
{
    if (IsMemoryTable(Table)) {
        StopTransaction = true;
    }
}

// Queues one tdCreateExtProp step per extended property. Constraints and columns look up their
// properties in the parent's list by the item's display name. Any other object queues the parent's
// own Properties list.
void TSQLScriptManager::QueueCreateExtProps(TBasicObject* Item, TBaseObject* Parent)
{
    const bool isItem = dynamic_cast<TConstraintObject*>(Item) || dynamic_cast<TColumn*>(Item);
    const QString itemName = isItem ? Item->DisplayName() : QString();
    // An item whose display name is empty is not looked up by name. Control falls through to the
    // branch below, which queues the parent's own properties.
    if (isItem && !itemName.isEmpty()) {
        TExtPropArray properties;
        // A parent that is neither a TBaseTable nor a TSQLView leaves properties empty, so nothing
        // is queued for the item.
        if (const auto* table = dynamic_cast<const TBaseTable*>(Parent)) {
            properties = table->GetExtendedPropertyList(itemName);
        } else if (const auto* view = dynamic_cast<const TSQLView*>(Parent)) {
            properties = view->GetExtendedPropertyList(itemName);
        }
        for (TExtendedProperty* property : properties) {
            NewCreateScript(property, Parent, tdCreateExtProp);
        }
        // Returning here keeps an item from also queuing every property of its parent.
        return;
    }
    const TBaseList* own = nullptr;
    // A parent that is neither a TBaseTable nor a TGeneralDefinition leaves own null, and the loop
    // queues nothing.
    if (const auto* table = dynamic_cast<const TBaseTable*>(Parent)) {
        own = table->Properties();
    } else if (const auto* definition = dynamic_cast<const TGeneralDefinition*>(Parent)) {
        own = definition->Properties();
    }
    for (int i = 0; own && i < own->Count(); ++i) {
        NewCreateScript(own->ItemAs<TBasicObject>(i), Parent, tdCreateExtProp);
    }
}

// ---------------------------------------------------------------------------
// Table items

void TSQLScriptManager::DescribeRawTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                                   TBasicObject* SourceTableObject, TBasicObject* TargetTableObject,
                                                   TScriptMode Mode, TDescription Action, bool ItRedo)
{
    LogCheckpoint(cpRawTableItem);
    // A drop only needs the target side. The source objects are not read in this mode.
    if (Mode == sDrop) {
        DropTableItem(TargetSchemaObject, TargetTableObject, Action, ItRedo);
        return;
    }
    // The manager's buffers are emptied before this step writes into them through
    // AssignAllScripts.
    ClearAllScripts();
    // The table script is made, and may throw, before the null check on the item. A source table
    // whose script class is not a table script therefore fails even when there is no item.
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(SourceTableObject);
    // With no source item nothing is written, and the buffers stay empty from ClearAllScripts.
    if (!SourceSchemaObject) {
        return;
    }
    script->IncludeTriggerinTable = true;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowExtended = true;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->WithGO = true;
    script->AddExistsDrops = false;
    script->AddNotExistCheck = true;
    script->ScriptWithMapping = true;

    auto* sourceTable = dynamic_cast<TBaseObject*>(SourceTableObject);
    auto* targetTable = dynamic_cast<TBaseObject*>(TargetTableObject);

    // When the item is the table itself and a TSQL2008Table, the step concerns table-level
    // settings and goes to TableItemProperties. That method checks the target for memory
    // optimization itself.
    if (SourceSchemaObject == SourceTableObject && dynamic_cast<TSQL2008Table*>(SourceSchemaObject)) {
        TableItemProperties(*script, SourceSchemaObject, TargetTableObject, Action);
        return;
    }

    // Only sAlter counts as an alter. Every other non-drop mode writes the item as new.
    const bool alter = Mode == sAlter;
    // For an altered foreign key, the target's old key is dropped in the same script before the
    // source key is added. The key's extended properties are then queued as separate steps.
    if (auto* key = dynamic_cast<TForeignKey*>(SourceSchemaObject)) {
        if (alter) {
            if (auto* old = dynamic_cast<TForeignKey*>(TargetSchemaObject)) {
                script->DescribeDropFK(old);
            }
        }
        script->DescribeFK(key, false);
        QueueCreateExtProps(key, sourceTable);
        AssignAllScripts(script.get(), true);
    } else if (auto* constraint = dynamic_cast<TConstraint*>(SourceSchemaObject)) {
        // tdDropConstraintLater reuses the create path, but only writes the drop of the source
        // constraint. No properties are queued and no create is written.
        if (Action == tdDropConstraintLater) {
            script->DescribeDropConstraint(constraint);
        } else {
            if (alter) {
                if (auto* old = dynamic_cast<TConstraint*>(TargetSchemaObject)) {
                    script->DescribeDropConstraint(old);
                }
            }
            // For a new or altered constraint, the script gets a PRINT naming the constraint and
            // table, then the constraint text closed with teGO. The old target constraint's drop
            // precedes both when altering.
            script->DoShowPrint(FormatInvariant(QStringLiteral("Constraint %s on %s"), constraint->ConstraintName,
                                                DisplayNameOf(sourceTable)),
                                false);
            script->AddStr(script->DescribeConstraint(constraint, NameOf(sourceTable), OwnerOf(sourceTable), false,
                                                      true),
                           teGO, ttNah);
            QueueCreateExtProps(constraint, sourceTable);
        }
        AssignAllScripts(script.get(), false);
    } else if (auto* index = dynamic_cast<TIndex*>(SourceSchemaObject)) {
        // An altered index is not written here. Two separate steps are queued instead: a drop of
        // the target index and a create of the source index. AssignAllScripts below then runs on
        // an empty script.
        if (alter) {
            // The index is dropped and created again by two later steps.
            if (TargetSchemaObject) {
                // The spatial test reads the target index, the one being dropped. It picks
                // tdDropSpatialIndex rather than tdDropTableItem.
                const auto* spatial = dynamic_cast<const TSQL2008Index*>(TargetSchemaObject);
                const bool isSpatial = spatial && spatial->IndexType == itSpatial;
                // Without a target index only the create step is queued.
                NewScript(nullptr, nullptr, TargetSchemaObject, targetTable,
                          isSpatial ? tdDropSpatialIndex : tdDropTableItem, tdNone, false);
            }
            NewScript(SourceSchemaObject, sourceTable, TargetSchemaObject, targetTable, tdNone, tdCreateTableItem,
                      false);
        } else {
            script->DoShowPrint(
                FormatInvariant(QStringLiteral("Index %s on %s"), index->IndexName(), DisplayNameOf(sourceTable)),
                false);
            // A source table that is a TSQL2014Table with IsMemoryOpt gets DescribeMemIndex. Every
            // other table gets the DescribeIndex text added with teGO.
            const auto* table2014 = dynamic_cast<const TSQL2014Table*>(sourceTable);
            if (table2014 && table2014->IsMemoryOpt) {
                script->DescribeMemIndex(index, false);
            } else {
                script->AddStr(
                    script->DescribeIndex(index, NameOf(sourceTable), OwnerOf(sourceTable), false, 0, false), teGO,
                    ttNah);
            }
            QueueCreateExtProps(index, sourceTable);
        }
        AssignAllScripts(script.get(), true);
    } else if (auto* column = dynamic_cast<TColumn*>(SourceSchemaObject); column && Action == tdBindRule) {
        if (alter) {
            // When altering, the old binding on the target column is removed by a separate
            // tdUnbindRule step queued before this script is assigned.
            NewScript(nullptr, nullptr, TargetSchemaObject, targetTable, tdUnbindRule, tdNone, false);
        }
        script->DescribeRule(column);
        AssignAllScripts(script.get(), true);
    } else if (auto* trigger = dynamic_cast<TTrigger*>(SourceSchemaObject)) {
        // A trigger gets no drop step. The same script writes it with AsAlter matching the mode.
        script->AsAlter = alter;
        script->DescribeTrigger(trigger);
        AssignAllScripts(script.get(), true);
    } else if (dynamic_cast<TExtendedProperty*>(SourceSchemaObject)) {
        // Properties and permissions go to manager-level writers that read the manager's own
        // ShowExtended. It is set to true before the call and stays true afterwards.
        ShowExtended = true;
        DescribePropsScript(SourceTableObject, SourceSchemaObject, Mode);
    } else if (dynamic_cast<TPermission*>(SourceSchemaObject)) {
        // When GenScriptAs is 2006, permission items write and queue nothing.
        if (GenScriptAs != 2006) {
            ShowExtended = true;
            DescribePermScript(SourceTableObject, SourceSchemaObject, Mode);
        }
    } else if (dynamic_cast<TSQLFullTextIndex*>(SourceSchemaObject)) {
        // If the target object is an index, its name goes to AltUniqueIndex before the full-text
        // text is written.
        if (const auto* unique = dynamic_cast<const TIndex*>(TargetSchemaObject)) {
            script->AltUniqueIndex = unique->IndexName();
        }
        if (alter) {
            script->DescribeFullTextChange(1);
        } else {
            // A new full-text index is written in the ttTranPost set mode. An alter instead uses
            // DescribeFullTextChange(1) with the set mode left as it is.
            script->CurrentSetMode = ttTranPost;
            script->DescribeFullTextIndex();
        }
        AssignAllScripts(script.get(), true);
    } else if (dynamic_cast<TSQLFullTextColumn*>(SourceSchemaObject)) {
        // For a full-text column, the old column is dropped in ttTranPre and the new one added in
        // ttTranPost, all in one script. With no target item only the add is written.
        if (alter && TargetSchemaObject) {
            script->CurrentSetMode = ttTranPre;
            script->DescribeDropFullTextCol(TargetSchemaObject);
        }
        script->CurrentSetMode = ttTranPost;
        script->DescribeAddFullTextCol(SourceSchemaObject);
        AssignAllScripts(script.get(), true);
    } else {
        // An item of an unhandled class produces an error comment and an alert rather than an
        // exception, so the run goes on.
        UnknownTableItem(SourceSchemaObject, sourceTable, Mode);
    }
    // Every branch of the chain reaches this, including the unknown item. The earlier returns skip
    // it.
    StopForMemoryTable(sourceTable);
}

// Item must not be null. The only caller here reaches this after the null check on the source
// item. Table may be null, which gives an empty name and object type -1 in the alert.
void TSQLScriptManager::UnknownTableItem(TBasicObject* Item, TBaseObject* Table, TScriptMode Mode)
{
    const QString className = Item->ClassName();
    const QString comment =
        Mode == sAlter ? QStringLiteral("-- ERROR Alter ") : QStringLiteral("-- ERROR CANNOT CREATE TABLE ITEM ");
    // The comment goes into FScript itself, so the generated script shows the class name of the
    // item that is missing.
    FScript.Add(comment + className);
    // The script lacks the item: the user is told which one.
    AddAlert(esBad, QStringLiteral("Table item not scripted"),
             FormatInvariant(QStringLiteral("The %s %s of table %s cannot be scripted; the script does not %s it."),
                             className, Item->DisplayName(), DisplayNameOf(Table),
                             Mode == sAlter ? QStringLiteral("alter") : QStringLiteral("create")),
             Table ? int(Table->ObjectType()) : -1, DisplayNameOf(Table), false);
}

void TSQLScriptManager::TableItemProperties(TSQLSvrTableScript& Script, TBasicObject* SourceTable,
                                            TBasicObject* TargetTable, TDescription Action)
{
    // The settings writers belong to TSQLSvr2005TableScript. With a plainer script class only
    // AssignAllScripts and the memory check run.
    auto* script = dynamic_cast<TSQLSvr2005TableScript*>(&Script);
    const auto* source = dynamic_cast<const TSQL2008Table*>(SourceTable);
    const auto* target = dynamic_cast<const TSQL2008Table*>(TargetTable);
    if (Action == tdAlterTableItemEx && target) {
        // Only the settings that differ are written; nothing differing
        // leaves the lists empty.
        AssignAllScripts(&Script, true);
        bool wrote = false;
        if (script) {
            // Change tracking is compared in two tiers. Example: source ChangesTrack true and
            // target false writes one DescribeChangeTracking(false, true). Equal ChangesTrack with
            // differing ChangesTrackColumn writes DescribeChangeTracking(true, true) then (false,
            // true).
            if (source->ChangesTrack != target->ChangesTrack) {
                script->DescribeChangeTracking(false, true);
                wrote = true;
            } else if (source->ChangesTrackColumn != target->ChangesTrackColumn) {
                script->DescribeChangeTracking(true, true);
                script->DescribeChangeTracking(false, true);
                wrote = true;
            }
            // LockEscalation and Is_RDA_Enabled are compared independently of tracking and of each
            // other, so one step may write all three kinds of setting.
            if (source->LockEscalation != target->LockEscalation) {
                script->DescribeTableProperties(true);
                wrote = true;
            }
            if (source->Is_RDA_Enabled != target->Is_RDA_Enabled) {
                script->DescribeStretchTableProperties(true);
                wrote = true;
            }
        }
        if (wrote) {
            AssignAllScripts(&Script, true);
        }
    } else {
        // Any other action, or no target table, writes the table properties in full without
        // comparing.
        if (script) {
            script->DescribeTableProperties(true);
        }
        AssignAllScripts(&Script, true);
    }
    // This checks the target table, not the source as the other table-item writers do.
    StopForMemoryTable(TargetTable);
}

void TSQLScriptManager::DropTableItem(TBasicObject* Item, TBasicObject* TableObject, TDescription Action, bool ItRedo)
{
    // Nothing happens only when both are null. A null item with a table still clears the buffers
    // and builds a script, but no branch matches, so nothing is written.
    if (!TableObject && !Item) {
        return;
    }
    ClearAllScripts();
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(TableObject);
    PrepareStepScript(*script);
    StopForMemoryTable(TableObject);
    auto* table = dynamic_cast<TBaseObject*>(TableObject);

    // A full-text index with tdDropFullTextIndex is dropped here. The same item with another
    // action reaches the full-text branch further down, which writes the same drop.
    if (Action == tdDropFullTextIndex && dynamic_cast<TSQLFullTextIndex*>(Item)) {
        script->CurrentSetMode = ttTranPre;
        script->DescribeDropFullTextIndex();
        AssignAllScripts(script.get(), true);
        return;
    }
    if (auto* column = dynamic_cast<TColumn*>(Item)) {
        // For a column, the action picks what goes: tdDropDefault drops its default, tdDropRule
        // drops its rule, and anything else drops the column.
        if (Action == tdDropDefault) {
            script->DescribeDropDefault(column, false);
        } else if (Action == tdDropRule) {
            script->DescribeDropRule(column);
        } else {
            script->DescribeColumnDrop(column);
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    // Keys, indexes, constraints and triggers are dropped by the manager's
    // own writers; an item dropped to be made again gets its properties
    // back.
    bool dropped = true;
    // These four writers each build their own table script and assign it themselves. The script
    // prepared above is left unused in these cases.
    if (dynamic_cast<TForeignKey*>(Item)) {
        DescribeDropFK(Item);
    } else if (dynamic_cast<TIndex*>(Item)) {
        DescribeIndexDrop(Item);
    } else if (dynamic_cast<TConstraintObject*>(Item)) {
        DescribeConstraintDrop(Item);
    } else if (dynamic_cast<TTrigger*>(Item)) {
        DescribeTriggerDrop(Item);
    } else {
        dropped = false;
    }
    if (dropped) {
        // ItRedo queues the dropped item's extended properties to be created again.
        // QueueCreateExtProps looks them up in the table by the item's display name.
        if (ItRedo) {
            QueueCreateExtProps(Item, table);
        }
        return;
    }
    if (dynamic_cast<TExtendedProperty*>(Item)) {
        // Properties and permissions are not written here. They become queued drop steps, and
        // permissions are skipped when GenScriptAs is 2006.
        NewDropScript(Item, table, tdDropProperty);
    } else if (dynamic_cast<TPermission*>(Item)) {
        if (GenScriptAs != 2006) {
            NewDropScript(Item, table, tdDropPerm);
        }
    } else if (dynamic_cast<TSQLFullTextIndex*>(Item)) {
        script->CurrentSetMode = ttTranPre;
        script->DescribeDropFullTextIndex();
        AssignAllScripts(script.get(), true);
    } else if (dynamic_cast<TSQLFullTextColumn*>(Item)) {
        script->CurrentSetMode = ttTranPre;
        script->DescribeDropFullTextCol(Item);
        AssignAllScripts(script.get(), true);
    } else if (Item) {
        // The target keeps an item the script cannot drop: the user is
        // told which one.
        AddAlert(esBad, QStringLiteral("Table item not scripted"),
                 FormatInvariant(QStringLiteral("The %s %s of table %s cannot be scripted; the script does not drop "
                                                "it."),
                                 Item->ClassName(), Item->DisplayName(), DisplayNameOf(table)),
                 table ? int(table->ObjectType()) : -1, DisplayNameOf(table), false);
    }
}

// ---------------------------------------------------------------------------
// Single items

QString TSQLScriptManager::DescribeCreateFK(TBasicObject* SchemaObject)
{
    // Writes the key with the check kept, then queues its extended properties against FKTable.
    // DescribeCreateFKNoCheck writes the same key but queues no properties.
    LogCheckpoint(cpSingleItem);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    if (!key) {
        return {};
    }
    const QString result = CreateForeignKey(*key, false);
    QueueCreateExtProps(key, key->FKTable);
    return result;
}

// A non-key object gives an empty string and writes nothing, as in DescribeCreateFK.
QString TSQLScriptManager::DescribeCreateFKNoCheck(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpSingleItem);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    if (!key) {
        return {};
    }
    return CreateForeignKey(*key, true);
}

QString TSQLScriptManager::CreateForeignKey(TForeignKey& Key, bool NoCheck)
{
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Key.FKTable);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    {
        // The value by which the table script writes WITH NOCHECK ADD.
        TScopedValue<int> trusted(Key.ForceTrusted, NoCheck ? -2 : Key.ForceTrusted);
        script->DescribeFK(&Key, false);
    }
    // The text is read before AssignAllScripts. It is both returned to the caller and passed on to
    // the manager's buffers.
    const QString result = script->ScriptAsText();
    StopForMemoryTable(Key.FKTable);
    AssignAllScripts(script.get(), true);
    return result;
}

QString TSQLScriptManager::DescribeDropFK(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpSingleItem);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    if (!key) {
        return {};
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(key->FKTable);
    // The drop is written in the ttStd set mode, unlike the full-text drops, which use ttTranPre.
    script->CurrentSetMode = ttStd;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->DescribeDropFK(key);
    StopForMemoryTable(key->FKTable);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

QString TSQLScriptManager::DescribeIndexDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpSingleItem);
    auto* index = dynamic_cast<TIndex*>(SchemaObject);
    if (!index) {
        return {};
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(index->InTableView);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    // The table script is made for InTableView, so a view's index is dropped through a table
    // script too.
    script->DescribeDropIndex(index);
    StopForMemoryTable(index->InTableView);
    AssignAllScripts(script.get(), false);
    // The returned text comes from the manager's FPreScript and FScript, not the script's own
    // text, so it includes anything already in those buffers. DescribeDropAllIndexes clears them
    // before each call, so each drop's text is counted once.
    return FPreScript.Text() + FScript.Text();
}

QString TSQLScriptManager::DescribeConstraintDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpSingleItem);
    auto* constraint = dynamic_cast<TConstraint*>(SchemaObject);
    if (!constraint) {
        return {};
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(constraint->InTable);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    StopForMemoryTable(constraint->InTable);
    script->DescribeDropConstraint(constraint);
    AssignAllScripts(script.get(), false);
    // Unlike the index drop, the returned text also includes FPreNoTransScript ahead of the other
    // two buffers.
    return FPreNoTransScript.Text() + FPreScript.Text() + FScript.Text();
}

QString TSQLScriptManager::DescribeTriggerDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpSingleItem);
    auto* trigger = dynamic_cast<TTrigger*>(SchemaObject);
    if (!trigger) {
        return {};
    }
    // Triggers use an skTrigger script rather than the table script. The returned text is the
    // script's own, not the buffers'.
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(trigger, skTrigger);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->CurrentSetMode = ttStd;
    script->DescribeDropTrigger(trigger);
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

QString TSQLScriptManager::DescribeFullTextDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpSingleItem);
    std::unique_ptr<TSQLSvrScript> script;
    // Only a TSQLTable with a full-text index or a TSQL2008View with one writes anything. Every
    // other object returns an empty string with the buffers untouched.
    if (const auto* table = dynamic_cast<const TSQLTable*>(SchemaObject); table && table->HasFullTextIndex()) {
        script = TableScript(SchemaObject);
    } else if (const auto* view = dynamic_cast<const TSQL2008View*>(SchemaObject); view && view->FullTextIndex()) {
        script = CreateObjectScript(SchemaObject, skView);
    } else {
        return {};
    }
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->CurrentSetMode = ttTranPre;
    script->DescribeDropFullTextIndex();
    AssignAllScripts(script.get(), true);
    return script->ScriptAsText();
}

// ---------------------------------------------------------------------------
// Table-wide writers

QString TSQLScriptManager::DescribeTriggers(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTableWide);
    QString result;
    const TBaseList* triggers = TriggersOf(SchemaObject);
    auto* parent = dynamic_cast<TBaseObject*>(SchemaObject);
    const bool isView = dynamic_cast<TSQLView*>(SchemaObject) != nullptr;
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* trigger = triggers->ItemAs<TTrigger>(i);
        if (!trigger) {
            continue;
        }
        // In scripter mode each trigger becomes a queued create step (tdCreateViewTrigger under a
        // TSQLView) and adds nothing to the returned text. Otherwise each trigger is written now
        // and its text appended.
        if (GenScriptMode == gsmScripter) {
            NewScript(trigger, parent, nullptr, nullptr, tdNone, isView ? tdCreateViewTrigger : tdCreateTrigger,
                      false);
            continue;
        }
        std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(trigger, skTrigger);
        PrepareStepScript(*script);
        script->Describe();
        // The memory check runs once per written trigger. A table without triggers, or in scripter
        // mode, never reaches it here.
        StopForMemoryTable(SchemaObject);
        AssignAllScripts(script.get(), true);
        result += script->ScriptAsText();
    }
    return result;
}

QString TSQLScriptManager::DescribeDropAllTriggers(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTableWide);
    QString result;
    const TBaseList* triggers = TriggersOf(SchemaObject);
    for (int i = 0; triggers && i < triggers->Count(); ++i) {
        auto* trigger = triggers->ItemAs<TTrigger>(i);
        if (!trigger) {
            continue;
        }
        std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(trigger, skTrigger);
        PrepareStepScript(*script);
        script->DescribeDrop(trigger);
        AssignAllScripts(script.get(), true);
        result += script->ScriptAsText();
    }
    // The memory check runs whenever a trigger list exists, even an empty one. Null lists skip it.
    if (triggers) {
        StopForMemoryTable(SchemaObject);
    }
    return result;
}

QString TSQLScriptManager::DescribeDropAllIndexes(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTableWide);
    const TBaseList* entries = nullptr;
    if (const auto* table = dynamic_cast<const TSQLTable*>(SchemaObject)) {
        entries = table->GetIndexList();
    } else if (const auto* view = dynamic_cast<const TSQLView*>(SchemaObject)) {
        entries = view->Indexes();
    }
    // A TSQLTable gives its index list and a TSQLView its Indexes. Any other object, or a null
    // list, returns an empty string.
    if (!entries) {
        return {};
    }
    QString result;
    // Clearing before each drop keeps DescribeIndexDrop's returned buffer text to that one index,
    // so result holds each drop once.
    auto dropIndex = [&](TBasicObject* Entry) {
        ClearAllScripts();
        result += DescribeIndexDrop(Entry);
    };
    // An XML index rests on the primary XML index, which rests on the
    // primary key: they go first, in that order.
    for (int i = 0; i < entries->Count(); ++i) {
        // ItemAs gives null for entries that are not TSQL2005Index, and IsXMLIndex(null) is false.
        // XMLPrimaryIndex is therefore read only on real XML indexes.
        const auto* index = entries->ItemAs<TSQL2005Index>(i);
        if (IsXMLIndex(index) && !index->XMLPrimaryIndex.isEmpty()) {
            dropIndex(entries->ItemAs<TBasicObject>(i));
        }
    }
    // Second pass: XML indexes with an empty XMLPrimaryIndex. Example: entries [PK, primary XML,
    // secondary XML, plain index] are dropped as secondary XML, then primary XML, then plain. The
    // primary key is not dropped.
    for (int i = 0; i < entries->Count(); ++i) {
        const auto* index = entries->ItemAs<TSQL2005Index>(i);
        if (IsXMLIndex(index) && index->XMLPrimaryIndex.isEmpty()) {
            dropIndex(entries->ItemAs<TBasicObject>(i));
        }
    }
    // Third pass, in list order: constraint entries go through DescribeConstraintDrop, and every
    // other index except primary-key and XML ones goes through dropIndex.
    for (int i = 0; i < entries->Count(); ++i) {
        auto* entry = entries->ItemAs<TBasicObject>(i);
        if (dynamic_cast<TConstraint*>(entry)) {
            ClearAllScripts();
            result += DescribeConstraintDrop(entry);
        } else if (const auto* index = dynamic_cast<const TIndex*>(entry);
                   index && !index->IsPK() && !IsXMLIndex(index)) {
            dropIndex(entry);
        }
    }
    StopForMemoryTable(SchemaObject);
    return result;
}

// Each key becomes a queued tdDropRefFK step. The return is true in every case, including for an
// object that is not a TSQLTable.
bool TSQLScriptManager::DescribeDropAllFKs(TBasicObject* Table)
{
    LogCheckpoint(cpTableWide);
    auto* table = dynamic_cast<TSQLTable*>(Table);
    const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
    for (int i = 0; keys && i < keys->Count(); ++i) {
        NewDropScript(keys->ItemAs<TBasicObject>(i), table, tdDropRefFK);
    }
    return true;
}

// Only queues tdCreateRefFK steps, one per key. The returned text is always empty.
QString TSQLScriptManager::Describe_CreateAllFks(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTableWide);
    auto* table = dynamic_cast<TBaseTable*>(SchemaObject);
    const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
    for (int i = 0; keys && i < keys->Count(); ++i) {
        NewCreateScript(keys->ItemAs<TBasicObject>(i), table, tdCreateRefFK);
    }
    return {};
}

// Only a TSQLTable or a TSQLView writes anything. Tables get both indexes and constraints; views
// get indexes only.
QString TSQLScriptManager::DescribeCreateAllIndexes(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTableWide);
    const bool isTable = dynamic_cast<TSQLTable*>(SchemaObject) != nullptr;
    if (!isTable && !dynamic_cast<TSQLView*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skByObject);
    script->IncludeTriggerinTable = true;
    script->ShowExtended = true;
    script->ShowPrint = true;
    script->WithGO = true;
    script->AddNotExistCheck = true;
    script->ScriptWithMapping = true;
    script->AddExistsDrops = false;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->DescribeIndexesWithoutPK();
    // With OverrideClear set, FScript keeps what it holds and the new text follows it.
    if (!OverrideClear) {
        FScript.Clear();
    }
    const TStringList& indexes = script->Indexes();
    // Indexes() is a string list, so Count() counts lines. The PRINT and GO are added only when
    // there is at least one line.
    if (indexes.Count() > 0) {
        const QString suffix = indexes.Count() > 2 ? QStringLiteral("es") : QString();
        FScript.Add(QStringLiteral("PRINT ") +
                    SqlSvrLiteral(QStringLiteral("Recreating index") + suffix + QStringLiteral(" for ") +
                                  DisplayNameOf(SchemaObject)));
        FScript.Add(QStringLiteral("GO"));
    }
    FScript.AddStrings(indexes);
    // The returned text excludes the PRINT header added to FScript.
    QString result = indexes.Text();
    if (isTable) {
        script->DescribeConstraints();
        FScript.AddStrings(script->Constraints());
        result += script->Constraints().Text();
    }
    return result;
}

// Writes the check constraints into the buffers for any TBaseTable. The returned text is always
// empty.
QString TSQLScriptManager::DescribeCreateChecks(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTableWide);
    if (!dynamic_cast<TBaseTable*>(SchemaObject)) {
        return {};
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(SchemaObject);
    script->ShowHints = false;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->DescribeCheckConstraints();
    script->AddStrs(script->Constraints(), teNone, ttNah);
    StopForMemoryTable(SchemaObject);
    AssignAllScripts(script.get(), false);
    return {};
}

// ---------------------------------------------------------------------------
// Whole tables

void TSQLScriptManager::DescribeTableCreate(TBasicObject* Table, bool AddNewScriptItems)
{
    LogCheckpoint(cpTableCreate);
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Table);
    script->IncludeTriggerinTable = true;
    script->ShowExtended = true;
    script->WithGO = true;
    script->AddExistsDrops = true;
    script->ScriptWithMapping = true;
    script->AddNotExistCheck = false;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    // DefaultNeedsToBeUnbound runs only in scripter mode when the caller passes AddNewScriptItems.
    if (GenScriptMode == gsmScripter && AddNewScriptItems) {
        script->DefaultNeedsToBeUnbound();
    }
    script->Describe();
    // The foreign keys are later steps, written once every table exists.
    Describe_CreateAllFks(Table);
    AssignAllScripts(script.get(), false);
}

void TSQLScriptManager::DescribeTableDrop(TBasicObject* Table)
{
    LogCheckpoint(cpTableDrop);
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Table);
    script->AddNotExistCheck = true;
    script->IncludeTriggerinTable = true;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->DescribeDrop(Table);
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeTableRecreate(TBasicObject* Source, TBasicObject* Target, bool KeepEncryption)
{
    LogCheckpoint(cpTableRecreate);
    // The script is made for the source table. The table being replaced is resolved below.
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Source);
    // The columns whose data the rebuild copies, in column order.
    TBaseList mapping(QStringLiteral("Insert columns"));
    const auto* sourceTable = dynamic_cast<const TBaseTable*>(Source);
    const TBaseList* columns = sourceTable ? sourceTable->Columns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TColumn>(i);
        // Columns without Keep, or whose NonScriptState is 99, get no mapping entry.
        if (!column || !column->Keep || column->NonScriptState == 99) {
            continue;
        }
        auto insert = std::make_unique<TInsertColumn>();
        insert->SourceName = column->ColName();
        insert->TargetName = column->TargetName;
        insert->IsTargetDefined = true;
        insert->HasIdentity = column->Identity;
        const auto* period = dynamic_cast<const TSQL2008Column*>(column);
        // TemporalType is set only for a TSQL2008Column whose GenAlwaysType is above zero.
        insert->TemporalType = period && period->GenAlwaysType > 0;
        mapping.Add(std::move(insert));
    }
    script->AddNotExistCheck = false;
    script->IncludeTriggerinTable = false;
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    // mapping is local. The script holds it only during DescribeAsReCreate and is handed null
    // again before mapping goes out of scope.
    script->SetInsertColumns(&mapping);
    script->SetRemoveColEncrypt(!KeepEncryption);
    // With no target, the source table is passed as the table being replaced.
    auto* replaced = dynamic_cast<TSQLTable*>(Target ? Target : Source);
    script->DescribeAsReCreate(replaced);
    script->SetInsertColumns(nullptr);
    AssignAllScripts(script.get(), true);
    auto* table = dynamic_cast<TBaseObject*>(Source);
    // IncludeTriggerinTable is off for the rebuild. Triggers, extended properties and permissions
    // return through the three create steps queued here on the source table.
    NewCreateScript(Source, table, tdCreateTriggers);
    NewCreateScript(Source, table, tdCreateExtProps);
    NewCreateScript(Source, table, tdCreatePerms);
}

// ---------------------------------------------------------------------------
// Table properties

void TSQLScriptManager::DescribeSetFileStream(TBasicObject* Table, TBasicObject* SourceParent,
                                              TBasicObject* TargetParent)
{
    LogCheckpoint(cpTableProperty);
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Table);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->CurrentSetMode = ttTranPre;
    if (auto* later = dynamic_cast<TSQLSvr2005TableScript*>(script.get())) {
        // The planner queues the step without parents: the setting is the
        // one of the two schemas of the run.
        later->DescribeFileTableStream(SourceParent ? SourceParent : static_cast<TBasicObject*>(FSchema),
                                       TargetParent ? TargetParent : static_cast<TBasicObject*>(FTargetSchema));
    }
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeSysVersioning(TBasicObject* SchemaObject, TBasicObject* Table, bool SwitchOn)
{
    LogCheckpoint(cpTableProperty);
    if (!Table) {
        return;
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Table);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    if (!SwitchOn) {
        // With SwitchOn false, versioning is stopped using the table for both arguments. With
        // SwitchOn true, only an index item writes anything; other objects leave the script empty
        // before AssignAllScripts.
        script->DescribeStopVersioning(Table, Table, false);
    } else if (auto* index = dynamic_cast<TIndex*>(SchemaObject)) {
        script->DescribeIndexVersioning(index, true);
    }
    AssignAllScripts(script.get(), true);
}

void TSQLScriptManager::DescribeTableChangeScript(TBasicObject* Table)
{
    LogCheckpoint(cpTableProperty);
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Table);
    script->IncludeTriggerinTable = true;
    script->WithGO = true;
    script->ShowExtended = true;
    script->ShowProperties = true;
    script->ScriptWithMapping = true;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    // The buffers are emptied even when returning early, so a table without tracking leaves them
    // empty.
    ClearAllScripts();
    auto* table = dynamic_cast<TSQLTable*>(Table);
    // Only a TSQLTable with at least one tracking flag set writes anything.
    if (!table || (!table->ChangesTrack && !table->ChangesTrackColumn)) {
        return;
    }
    // The text that switches tracking off is the one of a table without
    // it; the table's own settings are back whatever happens.
    TScopedValue<bool> track(table->ChangesTrack, false);
    TScopedValue<bool> trackColumns(table->ChangesTrackColumn, false);
    if (auto* later = dynamic_cast<TSQLSvr2005TableScript*>(script.get())) {
        later->DescribeChangeTracking(false, true);
        AssignAllScripts(script.get(), true);
    }
}

void TSQLScriptManager::DescribeSearchListOff(TBasicObject* Item, TBasicObject* Table)
{
    LogCheckpoint(cpTableProperty);
    // The item is not read. The full-text stop is written for the table alone.
    Q_UNUSED(Item);
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(Table);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->CurrentSetMode = ttTranPre;
    if (auto* later = dynamic_cast<TSQLSvr2005TableScript*>(script.get())) {
        later->DescribeFullTextStop();
    }
    AssignAllScripts(script.get(), true);
}

// ---------------------------------------------------------------------------
// Texts for the comparison views

QString TSQLScriptManager::DescribeSelect(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCompareText);
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(SchemaObject);
    // Returns the column list text of the table script. Nothing goes into the buffers.
    script->DescribeColumns(true);
    return script->ScriptAsText();
}

QString TSQLScriptManager::DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw)
{
    LogCheckpoint(cpCompareText);
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skColumn);
    auto* column = ClassCast<TSQLSvrColumnScript>(script.get());
    // The select form casts what the data compare cannot read as it is;
    // the raw form is the bare name.
    return column ? column->DescribeColName(!Raw) : QString();
}

QString TSQLScriptManager::DescribeDataType(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCompareText);
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skColumn);
    auto* column = ClassCast<TSQLSvrColumnScript>(script.get());
    // Like DescribeSelectColumn, a script that is not a column script gives an empty string.
    return column ? column->DescribeDataType(false) : QString();
}

QString TSQLScriptManager::DescribeComment(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCompareText);
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skExtProperty);
    auto* properties = dynamic_cast<TSQLSvrPropertyScript*>(script.get());
    if (!properties) {
        return {};
    }
    properties->WithExecute = false;
    // Describe reports whether it wrote anything. False gives an empty string, not partial text.
    return properties->Describe() ? properties->ScriptAsText() : QString();
}

QString TSQLScriptManager::DescribeCompareInfo(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCompareText);
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skColumn);
    auto* column = dynamic_cast<TSQLSvrColumnScript*>(script.get());
    if (!column) {
        return {};
    }
    // The trimmed additional text and the base data type are joined with no separator between
    // them.
    return column->DescribeAdditional(false, false).trimmed() + column->DescribeBaseDataType();
}

QString TSQLScriptManager::DescribeIndexCompareInfo(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCompareText);
    auto* index = dynamic_cast<TIndex*>(SchemaObject);
    if (!index) {
        return {};
    }
    // Nothing here reaches the manager's buffers. The index text, built on an skTableOfItem script
    // for its table or view, is only returned.
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(index->InTableView, skTableOfItem);
    script->ShowPrint = false;
    script->ScriptWithMapping = true;
    return script->DescribeIndex(index, NameOf(index->InTableView), OwnerOf(index->InTableView), true, 0, false);
}

QString TSQLScriptManager::DescribeFKCompareInfo(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCompareText);
    auto* key = dynamic_cast<TForeignKey*>(SchemaObject);
    if (!key) {
        return {};
    }
    // The table script is made for the key itself, not for FKTable. The text is flattened to a
    // single line for comparing.
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(key);
    script->AddNotExistCheck = false;
    script->IncludeTriggerinTable = false;
    script->WithGO = false;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->DescribeFK(key, true);
    return script->ScriptAsSingleLine();
}
