// The items of tables and other objects (a column, key, index, constraint,
// trigger, full-text index or comment), the grouped column changes of the
// alter list and the column-difference bits of the MySQL script manager.

#include "script/oracle_mysql/mysql_script_manager.h"

#include "core/format_invariant.h"
#include "core/run_control.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"
#include "model/permission.h"
#include "model/trigger.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/oracle_mysql/change_item_order.h"
#include "script/oracle_mysql/mysql_auto_increment_keys.h"
#include "script/oracle_mysql/mysql_foreign_key_indexes.h"
#include "script/oracle_mysql/item_comment.h"
#include "script/oracle_mysql/mysql_table_script.h"

#include <vector>

namespace {

// The column-difference bits the MySQL manager adds.
constexpr int NameChanged = 1 << 0;
// Column-difference bits that GetColumnChanges ORs onto the base manager's result and
// DescribeTableColumnAlter tests, one bit per kind of change.
constexpr int DefaultAdded = 1 << 1;
constexpr int DefaultRemoved = 1 << 4;
constexpr int DefaultChanged = 1 << 6;
constexpr int CollationChanged = 1 << 19;

// Gives "nil" for a null object, so the error texts below still name something when the object is
// missing.
QString ClassNameOf(const TBasicObject* Object)
{
    return Object ? Object->ClassName() : QStringLiteral("nil");
}

// A MySQL column counts as having a default when its HasDefault flag is set, even if its default
// text is empty; any other column has one only when its text is non-empty.
bool HasDefault(const TColumn& Column)
{
    if (const auto* mysql = dynamic_cast<const TMySQLColumn*>(&Column)) {
        return mysql->HasDefault || !mysql->DefaultValue.isEmpty();
    }
    return !Column.DefaultValue.isEmpty();
}

// Only additions (action 1) and alterations (action 2) are checked, and only through the source
// item; a drop (action 3) is never treated as computed.
bool IsComputedChange(const TChangeItem& Item)
{
    const auto* column = dynamic_cast<const TColumn*>(Item.SrcItem);
    return (Item.Action == 1 || Item.Action == 2) && column && column->Computed;
}

} // namespace

// ---------------------------------------------------------------------------
// Table items

void TMySQLScriptManager::DescribeRawTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                                     TBasicObject* SourceTableObject, TBasicObject* TargetTableObject,
                                                     TScriptMode Mode, TDescription Action, bool ItRedo)
{
    LogCheckpoint(cpMySQLRawTableItem);
    // Empties the manager's output lists, so after the call they hold only what this one item
    // writes, or nothing on an early return.
    ClearAllScripts();
    if (Mode == sDrop) {
        if (!TargetTableObject && !TargetSchemaObject) {
            throw EScriptError("Cannot Process DROP request for target object because its null");
        }
        // The drop is written against the target table; both the source and the target table may
        // be missing here, since only a missing pair of target table and target object raises.
        std::unique_ptr<TMySQLTableScript> script = TableScript(TargetTableObject);
        PrepareScript(*script);
        TBasicObject* target = TargetSchemaObject;
        // The casts are tried in this order and the first match wins, so an object matching
        // several kinds takes the earliest branch.
        if (dynamic_cast<TBaseColumn*>(target)) {
            script->DescribeColumnDrop(target);
            AssignAllScripts(script.get(), true);
        } else if (dynamic_cast<TForeignKey*>(target)) {
            // DescribeDropFK writes into the manager's lists itself; the local script is not used.
            // With ItRedo the item is being dropped to be created again, so its comment is queued
            // for creation after it.
            DescribeDropFK(target);
            if (ItRedo) {
                RecreateItemExtProp(target, TargetTableObject);
            }
        } else if (auto* index = dynamic_cast<TIndex*>(target)) {
            // The new key's statement drops this one.
            if (MySQLPrimaryKeyReplacedInOneStatement(*index, SourceSchema()) ||
                MySQLIndexReplacedInOneStatement(*index, SourceSchema())) {
                // Writes nothing: DescribeIndexCreate folds this drop into the statement that
                // creates the source index, as "ALTER TABLE t DROP PRIMARY KEY, ADD ..." or "DROP
                // INDEX name, ADD ...".
                return;
            }
            // Lets the table script act on objects that depend on the index before it is dropped.
            script->CheckForDependAction(target, dsDropping);
            DescribeIndexDrop(target);
            if (ItRedo) {
                RecreateItemExtProp(target, TargetTableObject);
            }
        } else if (dynamic_cast<TConstraintObject*>(target)) {
            DescribeConstraintDrop(target);
            if (ItRedo) {
                RecreateItemExtProp(target, TargetTableObject);
            }
        } else if (dynamic_cast<TTrigger*>(target)) {
            DescribeTriggerDrop(target);
            if (ItRedo) {
                RecreateItemExtProp(target, TargetTableObject);
            }
        } else if (dynamic_cast<TExtendedProperty*>(target)) {
            // Extended properties and permissions are not written here: each becomes a drop item
            // of its own under the target table.
            NewDropScript(target, dynamic_cast<TBaseObject*>(TargetTableObject), tdDropProperty);
        } else if (dynamic_cast<TPermission*>(target)) {
            NewDropScript(target, dynamic_cast<TBaseObject*>(TargetTableObject), tdDropPerm);
        } else if (dynamic_cast<TMySQLFullTextIndex*>(target)) {
            // The full-text drop goes to the pre list, ahead of the statements of the main list.
            script->CurrentSetMode = ttPre;
            script->DescribeDropFullTextIndex(target);
            AssignAllScripts(script.get(), true);
        } else {
            // An unknown kind yields an error line in the pre list instead of a statement.
            script->AddStr(QStringLiteral("** ERROR ** Unknown script object ") + ClassNameOf(target), teNo, ttPre);
            AssignAllScripts(script.get(), false);
        }
        return;
    }

    if (!SourceTableObject) {
        // Without a source table, a create or alter writes nothing; the output lists are already
        // empty.
        return;
    }
    std::unique_ptr<TMySQLTableScript> script = TableScript(SourceTableObject);
    TBasicObject* source = SourceSchemaObject;
    if (!source) {
        throw EScriptError("Schema Object in Table Item Script is Nil");
    }
    ItemPreset(*script);
    auto* sourceTable = dynamic_cast<TBaseObject*>(SourceTableObject);
    const QString tableName = sourceTable ? sourceTable->Name() : QString();
    const QString tableDisplay = sourceTable ? sourceTable->DisplayName() : QString();

    // A table option of the table itself.
    if (source == SourceTableObject && dynamic_cast<TMySQLTable*>(SourceTableObject) &&
        dynamic_cast<TMySQLTable*>(TargetTableObject)) {
        switch (Action) {
        case tdAlterAutoInc:
            script->DescribeOtherTableProperties(1);
            break;
        case tdAlterAllThree:
            script->DescribeOtherTableProperties(3);
            break;
        case tdAlterCharset:
        case tdAlterCollat:
            script->DescribeOtherTableProperties(2);
            break;
        case tdAlterTableItemEx:
            // The dereference is covered by the condition above, which already proved the target
            // table a MySQL table.
            script->DescribeTableAlterations(*dynamic_cast<TMySQLTable*>(TargetTableObject));
            break;
        default:
            break;
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TBaseColumn*>(source)) {
        // Columns are written grouped, from the alter list.
        return;
    }
    if (auto* key = dynamic_cast<TForeignKey*>(source)) {
        // An altered foreign key is dropped in its target form before the source form is added.
        // KeyTargetTable has to be set before DescribeFK runs, since DescribeFK writes the key
        // against it.
        if (Mode == sAlter) {
            if (auto* targetKey = dynamic_cast<TForeignKey*>(TargetSchemaObject)) {
                script->DescribeDropFK(targetKey);
            }
        }
        script->KeyTargetTable = dynamic_cast<TBaseTable*>(TargetTableObject);
        script->DescribeFK(key, false);
        AssignAllScripts(script.get(), true);
        return;
    }
    if (auto* constraint = dynamic_cast<TConstraint*>(source)) {
        // Mode sDrop has already returned above, so this drop branch is reached through
        // tdDropConstraintLater, which turns even a create or alter into a drop of the source
        // constraint, or through a mode other than create or alter.
        TScriptMode mode = Action == tdDropConstraintLater ? sDrop : Mode;
        const auto create = [&] {
            script->DoShowPrint(QStringLiteral("Constraint %1 on %2").arg(constraint->ConstraintName, tableDisplay),
                                false);
            // The constraint is written for the source table's name, followed by its comment when
            // the table has an extended property of the constraint's name.
            script->AddStr(script->DescribeConstraint(constraint, tableName, false, false), teGO);
            RecreateItemExtProp(constraint, SourceTableObject);
        };
        if (mode == sCreate) {
            create();
        } else if (mode == sAlter) {
            if (TargetSchemaObject) {
                script->DescribeDropConstraint(TargetSchemaObject);
            }
            create();
        } else {
            script->DescribeDropConstraint(constraint);
        }
        AssignAllScripts(script.get(), false);
        return;
    }
    if (auto* index = dynamic_cast<TMySQLIndex*>(source)) {
        // A target index that a foreign key needs, dropped once the
        // indexes that replace it exist.
        if (Action == tdDropConstraintLater) {
            script->DoShowPrint(QStringLiteral("Dropping Index %1 from %2").arg(index->IndexName(), tableDisplay),
                                true);
            script->AddStr(QStringLiteral("ALTER TABLE ") + script->QName(tableName) + QStringLiteral(" DROP INDEX ") +
                               script->QName(index->IndexName()),
                           teSemiCRLF);
            AssignAllScripts(script.get(), true);
            return;
        }
        if (Mode == sCreate) {
            // The target table of the same name decides two things: whether the key is left out
            // because MySQLKeyComesWithNewColumn holds for it, and whether the create statement
            // also drops an old key.
            const TBaseTable* targetTable = MySQLTableNamed(TargetSchema(), tableName);
            if (MySQLKeyComesWithNewColumn(*index, targetTable)) {
                return;
            }
            script->DoShowPrint(QStringLiteral("Index %1 on %2").arg(index->IndexName(), tableDisplay), false);
            script->AddStr(DescribeIndexCreate(*script, *index, tableName, targetTable), teSemi);
        } else {
            // An index is changed by dropping it and creating it again, as
            // items of their own so that they take their places in the order.
            auto* targetTable = dynamic_cast<TBaseObject*>(TargetTableObject);
            if (auto* target = dynamic_cast<TIndex*>(TargetSchemaObject)) {
                // Worked case: the target index idx_a backs a foreign key and the source has it as
                // idx_b. Its drop is queued with tdDropConstraintLater, so the key keeps an index
                // until idx_b exists. A target index of the same name, or one no key needs, is
                // queued for an ordinary drop, or for a spatial drop when it is spatial.
                if (!target->IsPK() && MySQLIndexServesForeignKey(*target) &&
                    !SameText(target->IndexName(), index->IndexName())) {
                    // A foreign key needs it until the new index exists.
                    NewScript(nullptr, nullptr, target, targetTable, tdNone, tdDropConstraintLater, true);
                } else {
                    NewScript(nullptr, nullptr, target, targetTable,
                              target->IndexType == itSpatial ? tdDropSpatialIndex : tdDropTableItem, tdNone, false);
                }
            }
            // The create half is queued as a separate item, so the order of items places it after
            // the drop. The local script holds only what was written before it.
            NewScript(source, sourceTable, TargetSchemaObject, targetTable, tdNone, tdCreateTableItem, false);
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TTrigger*>(source)) {
        // An unreadable trigger is reported through a comment and an alert, and nothing is written
        // from its empty definition.
        if (SkipUnreadable(source)) {
            return;
        }
        if (Mode == sAlter) {
            // The target has the trigger already: CREATE TRIGGER alone would
            // fail.
            script->AsAlter = true;
            // Without a target object, the old trigger is dropped under the source's name.
            TBasicObject* old = TargetSchemaObject ? TargetSchemaObject : source;
            script->AddStr(QStringLiteral("DROP TRIGGER IF EXISTS ") + script->ObjectScriptName(old), teSemi);
        }
        script->DescribeTrigger(source);
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TPermission*>(source)) {
        DescribePermScript(SourceTableObject, source, Mode);
        return;
    }
    if (auto* fullText = dynamic_cast<TMySQLFullTextIndex*>(source)) {
        // The target full-text index is dropped in the pre list and the new one is created in the
        // post list, so the drop always comes before the create.
        if (Mode == sAlter && TargetSchemaObject) {
            script->CurrentSetMode = ttPre;
            script->DescribeDropFullTextIndex(TargetSchemaObject);
        }
        script->CurrentSetMode = ttPost;
        script->DescribeFullTextIndex(fullText, false, false, false);
        AssignAllScripts(script.get(), true);
        return;
    }
    // A kind that no branch handles leaves a comment line naming its class in the main output
    // list.
    FScript.Add((Mode == sCreate ? QStringLiteral("-- ERROR CANNOT CREATE TABLE ITEM ")
                                 : QStringLiteral("-- ERROR Alter ")) +
                ClassNameOf(source));
}

QString TMySQLScriptManager::DescribeIndexCreate(TMySQLTableScript& Script, const TMySQLIndex& Index,
                                                const QString& TableName, const TBaseTable* TargetTable) const
{
    // Two kinds of replacement are merged into one statement: a new primary key replacing the
    // target table's key, and a non-key index replacing a target index of the same name, compared
    // without regard to case. The drop side skips these items. Anything else gets the plain index
    // statement.
    const TIndex* oldKey = Index.IsPK() && TargetTable ? TargetTable->PK() : nullptr;
    if (oldKey && MySQLPrimaryKeyReplacedInOneStatement(*oldKey, SourceSchema())) {
        return QStringLiteral("ALTER TABLE ") + Script.QName(TableName) +
               QStringLiteral(" DROP PRIMARY KEY, ") + Script.DescribeAddKeyClause(Index);
    }
    const TBaseList* oldIndexes = !Index.IsPK() && TargetTable ? TargetTable->Indexes() : nullptr;
    for (int i = 0; oldIndexes && i < oldIndexes->Count(); ++i) {
        const auto* old = oldIndexes->ItemAs<TIndex>(i);
        if (old && SameText(old->IndexName(), Index.IndexName()) &&
            MySQLIndexReplacedInOneStatement(*old, SourceSchema())) {
            return QStringLiteral("ALTER TABLE ") + Script.QName(TableName) + QStringLiteral(" DROP INDEX ") +
                   Script.QName(old->IndexName()) + QStringLiteral(", ") + Script.DescribeAddKeyClause(Index);
        }
    }
    return Script.DescribeIndex(&Index, TableName, false, false, 0, false);
}

void TMySQLScriptManager::RecreateItemExtProp(TBasicObject* Item, TBasicObject* Parent)
{
    LogCheckpoint(cpMySQLRecreateItemExtProp);
    // ItemComment gives null when the parent has no property for the item; only a property it
    // finds is queued, as a create item under the parent.
    if (TExtendedProperty* property = ItemComment(Item, Parent)) {
        NewCreateScript(property, dynamic_cast<TBaseObject*>(Parent), tdCreateTableItem);
    }
}

// ---------------------------------------------------------------------------
// Items of other objects

void TMySQLScriptManager::DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject,
                                                      TBasicObject* TargetSchemaObject,
                                                      TBasicObject* SourceParentObject,
                                                      TBasicObject* TargetParentObject, TScriptMode Mode,
                                                      TDescription /*Action*/)
{
    LogCheckpoint(cpMySQLRawObjectItem);
    ClearAllScripts();
    if (Mode == sDrop) {
        TBasicObject* target = TargetSchemaObject;
        // A target that is not a named object is written through its parent's script when a parent
        // is given; otherwise it uses its own.
        TBasicObject* owner =
            !dynamic_cast<TBaseObject*>(target) && TargetParentObject ? TargetParentObject : target;
        // Only the full-text and unknown branches write into this script; the other drop writers
        // fill the manager's lists themselves.
        std::unique_ptr<TMySQLScript> script = CreateScriptObject(owner, skByObject);
        PrepareScript(*script);
        if (dynamic_cast<TIndex*>(target)) {
            DescribeIndexDrop(target);
        } else if (dynamic_cast<TConstraintObject*>(target)) {
            DescribeConstraintDrop(target);
        } else if (dynamic_cast<TTrigger*>(target)) {
            DescribeTriggerDrop(target);
        } else if (dynamic_cast<TExtendedProperty*>(target)) {
            // The property is passed both as the owner and as the property.
            DescribePropsScript(target, target, sDrop);
        } else if (dynamic_cast<TMySQLFullTextIndex*>(target)) {
            script->DescribeDropFullTextIndex(target);
            AssignAllScripts(script.get(), true);
        } else {
            script->AddStr(QStringLiteral("** ERROR ** Unknown script object ") + ClassNameOf(target), teNo, ttPre);
            AssignAllScripts(script.get(), false);
        }
        return;
    }

    TBasicObject* source = SourceSchemaObject;
    if (!source) {
        throw EScriptError("Schema Object in Object Item Script is Nil");
    }
    const bool namedSource = dynamic_cast<TBaseObject*>(source) != nullptr;
    const bool triggerAlter = Mode == sAlter && dynamic_cast<TTrigger*>(source);
    // Named objects other than MySQL tables are written whole, together with their new items. The
    // one exception is an altered trigger, which goes on to the drop-and-create below.
    if (namedSource && !dynamic_cast<TMySQLTable*>(source) && !triggerAlter) {
        DescribeScriptAsCreate(source, true);
        return;
    }
    std::unique_ptr<TMySQLScript> script;
    // An item of a view is written with the view's script; any other item is written with the
    // script of its own class.
    if (namedSource || !SourceParentObject) {
        script = CreateScriptByClass(source);
    } else if (dynamic_cast<TMySQLView*>(SourceParentObject)) {
        script = CreateScriptByClass(SourceParentObject);
    } else {
        script = CreateScriptByClass(source);
    }
    // No script is registered for the class, so nothing is written.
    if (!script) {
        return;
    }
    ItemPreset(*script);
    auto* parent = dynamic_cast<TBaseObject*>(SourceParentObject);
    const QString parentName = parent ? parent->Name() : QString();
    const QString parentDisplay = parent ? parent->DisplayName() : QString();
    if (auto* index = dynamic_cast<TMySQLIndex*>(source)) {
        const QString text = script->DescribeIndex(index, parentName, false, false, 0, false);
        if (Mode == sCreate) {
            script->AddStr(text, teSemi, ttStd);
        } else {
            auto* target = dynamic_cast<TIndex*>(TargetSchemaObject);
            if (!target) {
                return;
            }
            // An altered index is dropped in the pre list and created in the post list only when
            // both sides have the same Disabled state. When the states differ, nothing is added
            // here.
            if (index->Disabled == target->Disabled) {
                script->CurrentSetMode = ttPre;
                script->DescribeDropIndex(target);
                script->AddStr(text, teSemi, ttPost);
            }
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (auto* trigger = dynamic_cast<TTrigger*>(source)) {
        if (SkipUnreadable(source)) {
            return;
        }
        if (Mode == sCreate) {
            script->DoShowPrint(QStringLiteral("Trigger %1 on %2").arg(trigger->DisplayName(), parentDisplay), false);
        } else {
            script->DoShowPrint(QStringLiteral("Alter Trigger %1 on %2").arg(trigger->DisplayName(), parentDisplay),
                                true);
            script->AsAlter = true;
            // The target has the trigger already: CREATE TRIGGER alone would
            // fail.
            TBasicObject* old = TargetSchemaObject ? TargetSchemaObject : source;
            script->AddStr(QStringLiteral("DROP TRIGGER IF EXISTS ") + script->ObjectScriptName(old), teSemi);
        }
        script->DescribeTrigger(source);
        AssignAllScripts(script.get(), true);
        return;
    }
    // A kind that no branch handles leaves only a comment line naming its class.
    FScript.Add((Mode == sCreate ? QStringLiteral("-- Create a new ") : QStringLiteral("-- Alter ")) +
                ClassNameOf(source));
}

// ---------------------------------------------------------------------------
// Grouped column changes

void TMySQLScriptManager::DescribeTableItems(TBaseList* Alter, TBaseObject* /*SourceTable*/,
                                             TBaseObject* /*TargetTable*/)
{
    LogCheckpoint(cpMySQLTableItems);
    // A null or empty list writes nothing and leaves the output lists as they were.
    if (!Alter || Alter->Count() == 0) {
        return;
    }
    // A stable sort: one plan always gives one script.
    if (!ColumnChangesInOrder(*Alter)) {
        Alter->CustomSort(&CompareColumnChanges);
    }
    // The lists are cleared once, before the loop, so the output of every group collects in the
    // same lists.
    ClearAllScripts();
    while (Alter->Count() > 0) {
        // Each call takes at least its first item out of the list, since that item always matches
        // its own action and table, so the loop ends.
        DescribeTableItemGroup(*Alter);
    }
}

void TMySQLScriptManager::DescribeTableItemGroup(TBaseList& Alter)
{
    LogCheckpoint(cpMySQLTableItemGroup);
    const auto* first = Alter.ItemAs<TChangeItem>(0);
    if (!first) {
        // An entry that is not a change item is discarded, so it cannot stop the loop.
        Alter.Delete(0);
        return;
    }
    const int action = first->Action;
    TBaseTable* table = ChangeGroupTable(*first);

    // The group leaves the alter list in its order; computed columns go
    // last, since they may read the others.
    std::vector<std::unique_ptr<TPersistent>> items;
    std::vector<std::unique_ptr<TPersistent>> computed;
    QList<TBasicObject*> added;
    // i only moves past entries that are kept. Extract removes the entry at i, so the next
    // candidate moves into position i.
    for (int i = 0; i < Alter.Count();) {
        const auto* item = Alter.ItemAs<TChangeItem>(i);
        if (!item || item->Action != action || ChangeGroupTable(*item) != table) {
            ++i;
            continue;
        }
        if (action == 1 && item->SrcItem) {
            added.append(item->SrcItem);
        }
        const bool isComputed = IsComputedChange(*item);
        (isComputed ? computed : items).push_back(Alter.Extract(i));
    }
    for (auto& item : computed) {
        items.push_back(std::move(item));
    }
    // The list is rebuilt from the final order, so the ADD statement lists computed columns after
    // the columns they may read.
    if (action == 1) {
        // The additions in the group's order, computed ones last.
        added.clear();
        for (const auto& item : items) {
            if (auto* change = dynamic_cast<TChangeItem*>(item.get()); change && change->SrcItem) {
                added.append(change->SrcItem);
            }
        }
    }

    std::unique_ptr<TMySQLTableScript> script = TableScript(table);
    // Marks where this group's output begins, so the heading can be put in front of it afterwards.
    const int mark = FScript.Count();
    for (const auto& entry : items) {
        auto* item = dynamic_cast<TChangeItem*>(entry.get());
        if (!item) {
            continue;
        }
        script->ClearAllScript();
        switch (item->Action) {
        case 1:
            // One statement adds every column of the group.
            script->DescribeColumnAdd(added);
            added.clear();
            break;
        case 2:
            // DescribeTableColumnAlter copies its own scripts into the lists; the local script
            // stays cleared for this item.
            DescribeTableColumnAlter(item->SrcItem, item->TgtItem, item->SrcTable, item->TgtTable, 0);
            break;
        case 3:
            script->DescribeColumnDrop(item->TgtItem);
            break;
        default:
            break;
        }
        AssignAllScripts(script.get(), false);
    }
    // A heading is added only when the group wrote something. Example: a group adding two columns
    // to orders gets SELECT 'Altering Table orders'; in front of its ADD statement.
    if (FScript.Count() > mark) {
        const QString heading = table ? FormatInvariant(QStringLiteral("Altering Table %s"), table->DisplayName())
                                      : QStringLiteral("Altering Table Structure");
        FScript.Insert(mark, QStringLiteral("\r\nSELECT ") + QuoteMySqlString(heading) + u';');
        // When other groups remain, the texts of Describe_Top_Running_Trans and
        // Describe_Bot_Running_Trans come after this group. The last group gets neither.
        if (Alter.Count() > 0) {
            FScript.Add(Describe_Top_Running_Trans(true));
            FScript.Add(Describe_Bot_Running_Trans(true));
        }
    }
}

void TMySQLScriptManager::DescribeTableColumnAlter(TBasicObject* SourceColObject, TBasicObject* TargetColObject,
                                                   TBasicObject* SrcTable, TBasicObject* TgtTable, int /*DiffList*/)
{
    LogCheckpoint(cpMySQLTableColumnAlter);
    auto* source = dynamic_cast<TColumn*>(SourceColObject);
    if (!source) {
        return;
    }
    auto* target = dynamic_cast<TColumn*>(TargetColObject);
    // a writes against the source column's table, or SrcTable when the column names none; b writes
    // against the target table in the same way. Each change is sent to one of the two scripts
    // below.
    std::unique_ptr<TMySQLTableScript> a = TableScript(source->InTable ? source->InTable : SrcTable);
    ItemPreset(*a);
    a->AddNotExistCheck = false;
    std::unique_ptr<TMySQLTableScript> b;
    int diff = 0;
    bool handled = false;
    bool bWrote = false;
    if (TgtTable) {
        b = TableScript(target && target->InTable ? target->InTable : TgtTable);
        ItemPreset(*b);
        // A changed type is written as one full column alter. handled then keeps the rename and
        // the collation change from being written a second time.
        if (ColumnTypeChanged(source, target)) {
            // Rows holding NULL in a column that becomes NOT NULL take the
            // new default; the server would put its own empty value there.
            if (target && target->Nullable && !source->Nullable) {
                if (HasDefault(*source) && !source->DefaultValue.isEmpty() && source->InTable) {
                    const QString column = a->QName(target->ColName());
                    a->AddStr(QStringLiteral("UPDATE ") + a->ObjectScriptName(source->InTable) +
                                  QStringLiteral(" SET ") + column + QStringLiteral(" = ") + source->DefaultValue +
                                  QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NULL"),
                              teSemi);
                } else {
                    // Without a source default or table to fill the NULL rows from, the change is
                    // written anyway, with only a warning.
                    AddAlert(esWarning, QStringLiteral("Not Null Col"),
                             QStringLiteral("The column %1 of %2 becomes NOT NULL without a default: rows holding "
                                            "NULL in it get the empty value of its type")
                                 .arg(source->ColName(), source->InTable ? source->InTable->DisplayName() : QString()),
                             -1, source->ColName(), false);
                }
            }
            a->AsAlter = true;
            a->DescribeColumnAlter(source, 0, QString());
            handled = true;
        }
        // The difference bits are read only when a target table is given. Otherwise diff stays 0,
        // and only the full alter above is written.
        diff = GetColumnChanges(source, target);
    } else {
        a->AsAlter = true;
        a->DescribeColumnAlter(source, 0, QString());
        handled = true;
    }
    const QString oldName = target ? target->ColName() : QString();
    // Each difference adds its own call, each with a different mode argument. A removed default is
    // written from the target column into b; an added or changed default is written from the
    // source column into a.
    if ((diff & DefaultRemoved) && b && target) {
        b->DescribeColumnAlter(target, 3, oldName);
        bWrote = true;
    }
    if (diff & (DefaultAdded | DefaultChanged)) {
        a->DescribeColumnAlter(source, 2, oldName);
    }
    if (!handled && (diff & NameChanged) && b) {
        b->DescribeColumnAlter(source, 300, oldName);
        bWrote = true;
    }
    if (!handled && (diff & CollationChanged)) {
        a->DescribeColumnAlter(source, 0, QString());
    }
    // b is copied only when it was written to. a is copied only when one of its three lists holds
    // text, so a column with no difference adds nothing.
    if (bWrote) {
        AssignAllScripts(b.get(), false);
    }
    if (a->Script().Count() > 0 || a->PreScript().Count() > 0 || a->PostScript().Count() > 0) {
        AssignAllScripts(a.get(), false);
    }
}

int TMySQLScriptManager::GetColumnChanges(const TColumn* Source, const TColumn* Target)
{
    LogCheckpoint(cpMySQLColumnChanges);
    int result = TDialectScriptManager::GetColumnChanges(Source, Target);
    // With either column missing, only the base manager's bits are returned.
    if (!Source || !Target) {
        return result;
    }
    // The names are compared with case, so a change of case alone counts as a rename. An empty
    // name on either side never does.
    if (Source->ColName() != Target->ColName() && !Source->ColName().isEmpty() && !Target->ColName().isEmpty()) {
        result |= NameChanged;
    }
    const bool sourceHas = HasDefault(*Source);
    const bool targetHas = HasDefault(*Target);
    // Any case reaching the inner branches has at least one side with a default, so !sourceHas
    // means only the target has one. Example: source DEFAULT 5 and target DEFAULT 7 gives
    // DefaultChanged.
    if (Source->DefaultValue != Target->DefaultValue || sourceHas != targetHas) {
        if (sourceHas && !targetHas) {
            result |= DefaultAdded;
        } else if (!sourceHas) {
            result |= DefaultRemoved;
        } else {
            result |= DefaultChanged;
        }
    }
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    // Collation is not compared when the table options ignore it, and a source column with no
    // collation never counts as changed.
    if (!(table && table->IgnoreCollation) && Source->Collation != Target->Collation &&
        !Source->Collation.isEmpty()) {
        result |= CollationChanged;
    }
    return result;
}

// ---------------------------------------------------------------------------
// A table item on its own

QString TMySQLScriptManager::DescribeCreateTableItem(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpMySQLCreateTableItem);
    // Only the owning table is found here for constraints and foreign keys; the writer below adds
    // text only for columns and MySQL indexes, so for these the result is empty.
    TBasicObject* table = nullptr;
    if (const auto* column = dynamic_cast<const TColumn*>(SchemaObject)) {
        table = column->InTable;
    } else if (const auto* constraint = dynamic_cast<const TConstraint*>(SchemaObject)) {
        table = constraint->InTable;
    } else if (const auto* key = dynamic_cast<const TForeignKey*>(SchemaObject)) {
        table = key->FKTable;
    } else if (const auto* index = dynamic_cast<const TIndex*>(SchemaObject)) {
        table = index->InTableView;
    } else if (dynamic_cast<const TTrigger*>(SchemaObject)) {
        return {};
    } else {
        // Any kind other than a column, constraint, foreign key, index or trigger raises.
        throw EScriptError("Create Table Item - inbound objects is not a constraint or index as expected");
    }
    std::unique_ptr<TMySQLTableScript> script = TableScript(table);
    script->SetOptions(FOptions);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    const auto* owner = dynamic_cast<const TBaseObject*>(table);
    const QString tableDisplay = owner ? owner->DisplayName() : QString();
    QString text;
    if (auto* column = dynamic_cast<TColumn*>(SchemaObject)) {
        script->DoShowPrint(QStringLiteral("Column %1 on %2").arg(column->ColName(), tableDisplay), false);
        text = script->DescribeColumn(column);
    } else if (auto* index = dynamic_cast<TMySQLIndex*>(SchemaObject)) {
        // An owner that is not a named object gives no table name, so the index cannot be placed.
        // The result is then an error text instead of a statement.
        if (owner) {
            script->DoShowPrint(QStringLiteral("Creating Index %1 on %2").arg(index->IndexName(), tableDisplay),
                                true);
            text = script->DescribeIndex(index, owner->Name(), false, false, 0, false);
        } else {
            text = QStringLiteral("Internal Problem: Dont understand who owns this index or even if the index has "
                                  "an owner... ") +
                   index->IndexName();
        }
    }
    // The script's lists, such as the printed headings, are copied in before the text itself is
    // appended to the main list. The text is also returned to the caller.
    AssignAllScripts(script.get(), true);
    if (!text.isEmpty()) {
        FScript.Add(text);
    }
    return text;
}
