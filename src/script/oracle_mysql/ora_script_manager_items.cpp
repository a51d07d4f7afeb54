// The items of tables and other objects (a column, key, index, constraint,
// trigger, comment or grant), the grouped column changes of the alter list
// and the column-difference bits of the Oracle script manager.

#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/extended_property.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "model/permission.h"
#include "model/trigger.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/oracle_mysql/change_item_order.h"
#include "script/oracle_mysql/item_comment.h"
#include "script/oracle_mysql/ora_table_script.h"

#include <vector>

namespace {

// The column-difference bits the Oracle manager adds.
constexpr int NameChanged = 1 << 0;
constexpr int DefaultAdded = 1 << 1;
constexpr int DefaultRemoved = 1 << 4;
constexpr int DefaultChanged = 1 << 6;
constexpr int CollationChanged = 1 << 19;
constexpr int MadeNullable = 1 << 23;
constexpr int MadeNotNull = 1 << 24;

// Returns the literal "nil" for a null object, so the error rows built from it still name
// something when the item is missing.
QString ClassNameOf(const TBasicObject* Object)
{
    return Object ? Object->ClassName() : QStringLiteral("nil");
}

// True when any of the three sections (main, pre or post) holds at least one line; used to skip
// assigning a column-alter script that wrote nothing.
bool HasAnyText(const TBaseScript& Script)
{
    return Script.Script().Count() > 0 || Script.PreScript().Count() > 0 || Script.PostScript().Count() > 0;
}

// The cast is unchecked, so the caller must pass a script that really is a TOracleTableScript; any
// other type gives undefined behaviour.
TOracleTableScript& AsTable(TBaseScript& Script)
{
    return static_cast<TOracleTableScript&>(Script);
}

} // namespace

// Raises a bad-severity alert titled "Script Error" with no position, so every error row written
// into a script also shows in the alert list.
void TOracleScriptManager::ScriptErrorRow(const QString& Text)
{
    AddAlert(esBad, QStringLiteral("Script Error"), Text, -1, QString(), false);
}

// Returns an empty string unless the object is a TConstraint with an owning table. Otherwise it
// builds a fragment script for that table, writes the drop text into its pre section, assigns it
// to the manager and returns the manager's FPreScript text.
QString TOracleScriptManager::DescribeConstraintDrop(TBasicObject* Constraint)
{
    const auto* constraint = dynamic_cast<const TConstraint*>(Constraint);
    if (!constraint || !constraint->InTable) {
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(constraint->InTable, 0);
    // The drop text must go to the pre section, because FPreScript is what this method returns.
    script->CurrentSetMode = ttPre;
    static_cast<TOracleScript&>(*script).DescribeDropConstraint(Constraint);
    AssignAllScripts(script.get(), true);
    return FPreScript.Text();
}

// ---------------------------------------------------------------------------
// Table items

void TOracleScriptManager::DescribeRawTableItemScript(TBasicObject* SourceSchemaObject,
                                                      TBasicObject* TargetSchemaObject,
                                                      TBasicObject* SourceTableObject,
                                                      TBasicObject* TargetTableObject, TScriptMode Mode,
                                                      TDescription Action, bool ItRedo)
{
    // Starts from empty manager scripts, so the output holds only this item.
    ClearAllScripts();
    if (Mode == sDrop) {
        // A drop needs something to drop. When only the table is given, the target is null and
        // falls through to the unknown-object error row, which then names "nil".
        if (!TargetTableObject && !TargetSchemaObject) {
            throw EScriptError("Cannot Process DROP request for target object because its null");
        }
        std::unique_ptr<TBaseScript> script = CreateScriptObject(TargetTableObject, 0);
        PrepareStdScript(*script);
        TBasicObject* target = TargetSchemaObject;
        auto* targetTable = dynamic_cast<TBaseObject*>(TargetTableObject);
        // Only a column drop is written through this table script. Foreign keys, indexes,
        // constraints and triggers are passed to the manager's own drop methods, which build their
        // own scripts.
        if (auto* column = dynamic_cast<TColumn*>(target)) {
            AsTable(*script).DescribeColumnDrop(column);
            AssignAllScripts(script.get(), true);
        } else if (dynamic_cast<TOracleForeignKey*>(target)) {
            DescribeDropFK(target);
            // With ItRedo set, the dropped item's comment is queued for re-creation through
            // RecreateItemExtProp after the drop.
            if (ItRedo) {
                RecreateItemExtProp(target, TargetTableObject);
            }
        } else if (dynamic_cast<TIndex*>(target)) {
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
            // Extended property and permission drops become separate queued script items, each
            // with its own drop description.
            NewDropScript(target, targetTable, tdDropProperty);
        } else if (dynamic_cast<TPermission*>(target)) {
            NewDropScript(target, targetTable, tdDropPerm);
        } else {
            // For an unrecognised type, the error row goes into the pre section, the script is
            // assigned and the same row is raised as an alert.
            const QString row = QStringLiteral("** ERROR ** Unknown script object ") + ClassNameOf(target);
            script->AddStr(row, teNo, ttPre);
            AssignAllScripts(script.get(), false);
            ScriptErrorRow(row);
        }
        return;
    }

    // Without a source table there is nothing to create or alter, so the manager scripts stay
    // cleared.
    if (!SourceTableObject) {
        return;
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(SourceTableObject, 0);
    TBasicObject* source = SourceSchemaObject;
    if (!source) {
        // A create or alter needs a source item, so a null one is treated as an error rather than
        // skipped.
        throw EScriptError("Schema Object in Table Item Script is Nil");
    }
    PrepareItemScript(*script);
    auto& table = AsTable(*script);
    auto* sourceTable = dynamic_cast<TBaseObject*>(SourceTableObject);
    auto* targetTable = dynamic_cast<TBaseObject*>(TargetTableObject);
    const QString tableDisplay = sourceTable ? sourceTable->DisplayName() : QString();

    // The item is the table itself, and both sides are Oracle tables. For tdAlterTableItemEx, the
    // prepared text is cleared and replaced by the target table's other properties, then assigned
    // again.
    if (source == SourceTableObject && dynamic_cast<TOracleTable*>(SourceTableObject) &&
        dynamic_cast<TOracleTable*>(TargetTableObject)) {
        AssignAllScripts(script.get(), true);
        if (Action == tdAlterTableItemEx) {
            script->ClearAllScript();
            table.DescribeOtherTableProperties(TargetTableObject);
            AssignAllScripts(script.get(), true);
        }
        return;
    }
    if (dynamic_cast<TBaseColumn*>(source)) {
        // Columns are written grouped, from the alter list.
        return;
    }
    // In alter mode, the old target key is dropped before the source key is described in the same
    // script, so the drop text comes first.
    if (auto* key = dynamic_cast<TOracleForeignKey*>(source)) {
        if (Mode == sAlter) {
            if (auto* targetKey = dynamic_cast<TOracleForeignKey*>(TargetSchemaObject)) {
                table.DescribeDropFK(targetKey);
            }
        }
        table.DescribeFK(key, false);
        AssignAllScripts(script.get(), true);
        return;
    }
    // An index or constraint changed in place becomes a drop and a create
    // item of their own, so that each takes its place in the order.
    const auto dropAndCreate = [&] {
        // The drop item is queued only when a target exists. A spatial target index takes
        // tdDropSpatialIndex instead of the general tdDropTableItem.
        if (TargetSchemaObject) {
            const auto* targetIndex = dynamic_cast<const TIndex*>(TargetSchemaObject);
            NewScript(nullptr, nullptr, TargetSchemaObject, targetTable,
                      targetIndex && targetIndex->IndexType == itSpatial ? tdDropSpatialIndex : tdDropTableItem,
                      tdNone, false);
        }
        NewScript(source, sourceTable, TargetSchemaObject, targetTable, tdNone, tdCreateTableItem, false);
    };
    if (auto* constraint = dynamic_cast<TOracleConstraint*>(source)) {
        // tdDropConstraintLater forces the drop branch whatever Mode says.
        const TScriptMode mode = Action == tdDropConstraintLater ? sDrop : Mode;
        // tdAlterOraConstraint alters the constraint in place. The header print is written only
        // when DescribeAlterConstraint returns text, so an unchanged constraint leaves the script
        // without a header.
        if (Action == tdAlterOraConstraint) {
            table.AsAlter = true;
            const QString text = table.DescribeAlterConstraint(
                constraint, dynamic_cast<const TOracleConstraint*>(TargetSchemaObject),
                sourceTable ? sourceTable->Name() : QString(), sourceTable ? sourceTable->Owner() : QString(), true);
            if (!text.isEmpty()) {
                table.DoShowPrint(
                    FormatInvariant(QStringLiteral("Constraint %s.%s"), constraint->IndexOwner, constraint->IndexName),
                    false);
                table.AddStr(text, teSemi);
            }
        } else if (mode == sCreate) {
            table.DoShowPrint(
                FormatInvariant(QStringLiteral("Constraint %s on %s"), constraint->ConstraintName, tableDisplay),
                false);
            table.AddStr(table.DescribeConstraint(constraint, sourceTable, false, true), teSemi);
        } else if (mode == sAlter) {
            // An altered constraint is not written here but queued as separate drop and create
            // items, so this script only carries what PrepareItemScript put in it.
            dropAndCreate();
        } else {
            table.DescribeDropConstraint(constraint);
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    // Only sCreate writes the index directly. Any other mode, drop included, goes through
    // dropAndCreate.
    if (auto* index = dynamic_cast<TOracleIndex*>(source)) {
        if (Mode == sCreate) {
            table.DoShowPrint(FormatInvariant(QStringLiteral("Index %s on %s"), index->IndexName(), tableDisplay),
                              false);
            table.AddStr(table.DescribeIndex(index, sourceTable, false, false, 0, false), teSemi);
        } else {
            dropAndCreate();
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TTrigger*>(source)) {
        // AsAlter follows the mode, so DescribeTrigger writes the alter form only in sAlter.
        table.AsAlter = Mode == sAlter;
        table.DescribeTrigger(source);
        AssignAllScripts(script.get(), true);
        return;
    }
    if (dynamic_cast<TExtendedProperty*>(source)) {
        // Extended properties and permissions are handled by their own manager methods, which
        // assign their own output.
        DescribePropsScript(SourceTableObject, source, Mode);
        return;
    }
    if (dynamic_cast<TPermission*>(source)) {
        DescribePermScript(SourceTableObject, source, Mode);
        return;
    }
    // Unhandled item types get an error row added straight to FScript. Its wording depends on
    // whether this was a create, and it is also raised as an alert.
    const QString row = (Mode == sCreate ? QStringLiteral("-- ERROR CANNOT CREATE TABLE ITEM ")
                                         : QStringLiteral("-- ERROR Alter ")) +
                        ClassNameOf(source);
    FScript.Add(row);
    ScriptErrorRow(row);
}

void TOracleScriptManager::RecreateItemExtProp(TBasicObject* Item, TBasicObject* Parent)
{
    // Nothing is queued when the item has no comment. Otherwise the comment is queued as a create
    // item under the parent table.
    if (TExtendedProperty* property = ItemComment(Item, Parent)) {
        NewCreateScript(property, dynamic_cast<TBaseObject*>(Parent), tdCreateTableItem);
    }
}

// ---------------------------------------------------------------------------
// Items of other objects

void TOracleScriptManager::DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject,
                                                       TBasicObject* TargetSchemaObject,
                                                       TBasicObject* SourceParentObject,
                                                       TBasicObject* TargetParentObject, TScriptMode Mode,
                                                       TDescription /*Action*/)
{
    ClearAllScripts();
    if (Mode == sDrop) {
        TBasicObject* target = TargetSchemaObject;
        // A sub-item that is not a TBaseObject takes its script class from its parent when one is
        // given. Otherwise it uses the target itself.
        TBasicObject* owner =
            !dynamic_cast<TBaseObject*>(target) && TargetParentObject ? TargetParentObject : target;
        // The class lookup may give no script, so preparing is skipped and the error branch falls
        // back to writing into FPreScript.
        std::unique_ptr<TBaseScript> script = CreateScriptByClass(owner);
        if (script) {
            PrepareStdScript(*script);
        }
        if (dynamic_cast<TIndex*>(target)) {
            DescribeIndexDrop(target);
        } else if (dynamic_cast<TConstraintObject*>(target)) {
            DescribeConstraintDrop(target);
        } else if (dynamic_cast<TTrigger*>(target)) {
            DescribeTriggerDrop(target);
        } else if (dynamic_cast<TExtendedProperty*>(target)) {
            // The property is passed as both parent and item to DescribePropsScript.
            DescribePropsScript(target, target, sDrop);
        } else {
            const QString row = QStringLiteral("** ERROR ** Unknown script object ") + ClassNameOf(target);
            if (script) {
                script->AddStr(row, teNo, ttPre);
                AssignAllScripts(script.get(), false);
            } else {
                FPreScript.Add(row);
            }
            ScriptErrorRow(row);
        }
        return;
    }

    TBasicObject* source = SourceSchemaObject;
    if (!source) {
        throw EScriptError("Schema Object in Object Item Script is Nil");
    }
    const bool namedSource = dynamic_cast<TBaseObject*>(source) != nullptr;
    // Named objects other than tables are not treated as items: they are scripted as a full create
    // by DescribeScriptAsCreate.
    if (namedSource && !dynamic_cast<TOracleTable*>(source)) {
        DescribeScriptAsCreate(source, true);
        return;
    }
    std::unique_ptr<TBaseScript> script;
    // The script class comes from the item when it is named or has no parent, from the parent when
    // that is a view, and otherwise again from the item.
    if (namedSource || !SourceParentObject) {
        script = CreateScriptByClass(source);
    } else if (dynamic_cast<TOracleView*>(SourceParentObject)) {
        script = CreateScriptByClass(SourceParentObject);
    } else {
        script = CreateScriptByClass(source);
    }
    // Without a script class there is nothing to write, so the call ends silently.
    if (!script) {
        return;
    }
    PrepareItemScript(*script);
    auto* oracle = dynamic_cast<TOracleScript*>(script.get());
    auto* parent = dynamic_cast<TBaseObject*>(SourceParentObject);
    const QString parentDisplay = parent ? parent->DisplayName() : QString();
    if (auto* index = dynamic_cast<TOracleIndex*>(source); index && oracle) {
        // A new index is written to the main (ttStd) section.
        if (Mode == sCreate) {
            oracle->AddStr(oracle->DescribeIndex(index, parent, false, false, 0, false), teSemi, ttStd);
        } else {
            auto* target = dynamic_cast<TIndex*>(TargetSchemaObject);
            // An alter needs the old index. Without it, nothing is assigned.
            if (!target) {
                return;
            }
            // An index that is only switched on or off is not rebuilt.
            if (index->Disabled == target->Disabled) {
                // The old index is dropped in the pre section and the new one created in the post
                // section, so every drop comes before the create. When only Disabled differs,
                // nothing is written, but the empty script is still assigned.
                oracle->CurrentSetMode = ttPre;
                oracle->DescribeDropIndex(target);
                oracle->AddStr(oracle->DescribeIndex(index, parent, false, false, 0, false), teSemi, ttPost);
            }
        }
        AssignAllScripts(script.get(), true);
        return;
    }
    if (auto* trigger = dynamic_cast<TTrigger*>(source); trigger && oracle) {
        if (Mode == sCreate) {
            // Create passes false and alter passes true as DoShowPrint's second argument. Only the
            // alter form also sets AsAlter before DescribeTrigger.
            oracle->DoShowPrint(FormatInvariant(QStringLiteral("Trigger %s on %s"), trigger->DisplayName(),
                                                parentDisplay),
                                false);
        } else {
            oracle->DoShowPrint(FormatInvariant(QStringLiteral("Alter Trigger %s on %s"), trigger->DisplayName(),
                                                parentDisplay),
                                true);
            oracle->AsAlter = true;
        }
        oracle->DescribeTrigger(source);
        AssignAllScripts(script.get(), true);
        return;
    }
    // Other item types get a comment row naming their class in FScript and an alert.
    const QString row =
        (Mode == sCreate ? QStringLiteral("-- Create a new ") : QStringLiteral("-- Alter ")) + ClassNameOf(source);
    FScript.Add(row);
    ScriptErrorRow(row);
}

// ---------------------------------------------------------------------------
// Grouped column changes

void TOracleScriptManager::DescribeTableItems(TBaseList* Alter, TBaseObject* /*SourceTable*/,
                                              TBaseObject* /*TargetTable*/)
{
    // A null or empty alter list writes nothing and leaves the manager scripts as they were.
    if (!Alter || Alter->Count() == 0) {
        return;
    }
    // A stable sort: one plan always gives one script.
    if (!ColumnChangesInOrder(*Alter)) {
        Alter->CustomSort(&CompareColumnChanges);
    }
    ClearAllScripts();
    // Each call removes at least the first item, because that item always matches its own action
    // and table, or is deleted when it is not a TChangeItem. The loop therefore ends.
    while (Alter->Count() > 0) {
        DescribeTableItemGroup(*Alter);
    }
}

// Takes the first item's action and table, extracts every item sharing both into one group, and
// writes that group under one table header. Example: [add T1, add T2, add T1] gives a group of the
// two T1 adds and leaves [add T2] for the next call.
void TOracleScriptManager::DescribeTableItemGroup(TBaseList& Alter)
{
    const auto* first = Alter.ItemAs<TChangeItem>(0);
    if (!first) {
        Alter.Delete(0);
        return;
    }
    const int action = first->Action;
    TBaseTable* table = ChangeGroupTable(*first);

    std::vector<std::unique_ptr<TPersistent>> items;
    QList<TBasicObject*> added;
    // i advances only on a skip, because Extract shifts the later items down into slot i.
    for (int i = 0; i < Alter.Count();) {
        const auto* item = Alter.ItemAs<TChangeItem>(i);
        if (!item || item->Action != action || ChangeGroupTable(*item) != table) {
            ++i;
            continue;
        }
        // Action 1 collects the source column of every add item, so the first add item of the
        // group can write them all at once.
        if (action == 1 && item->SrcItem) {
            added.append(item->SrcItem);
        }
        items.push_back(Alter.Extract(i));
    }

    std::unique_ptr<TBaseScript> script = CreateScriptObject(table, 0);
    auto& tableScript = AsTable(*script);
    // Remembers FScript's length so the header can be inserted before this group's lines, and only
    // if the group wrote any.
    const int mark = FScript.Count();
    for (const auto& entry : items) {
        auto* item = dynamic_cast<TChangeItem*>(entry.get());
        if (!item) {
            continue;
        }
        // Each item starts from a cleared script, so each assign carries only that item's text.
        script->ClearAllScript();
        switch (item->Action) {
        case 1:
            // One statement adds every column of the group.
            if (!added.isEmpty()) {
                tableScript.DescribeColumnAdd(&added);
            }
            // After the first add item has written every collected column, the list is empty, so
            // later add items of the same group write nothing.
            added.clear();
            break;
        case 2:
            // An alter builds and assigns its own scripts, so here the shared script stays empty
            // for this item.
            DescribeTableColumnAlter(item->SrcItem, item->TgtItem, item->SrcTable, item->TgtTable, 0);
            break;
        case 3:
            // A drop uses the target column, because that is the one that exists before the
            // change.
            if (auto* column = dynamic_cast<TColumn*>(item->TgtItem)) {
                tableScript.DescribeColumnDrop(column);
            }
            break;
        default:
            break;
        }
        AssignAllScripts(script.get(), false);
    }
    if (FScript.Count() > mark) {
        // The header names the table, or falls back to a general title when the group has no
        // table.
        FScript.Insert(mark, table ? FormatInvariant(QStringLiteral("\r\nREM Altering Table %s"), table->DisplayName())
                                   : QStringLiteral("\r\nREM Altering Table Structure"));
    }
}

void TOracleScriptManager::DescribeTableColumnAlter(TBasicObject* SourceColObject, TBasicObject* TargetColObject,
                                                    TBasicObject* SrcTable, TBasicObject* TgtTable, int /*DiffList*/)
{
    auto* source = dynamic_cast<TColumn*>(SourceColObject);
    auto* target = dynamic_cast<TColumn*>(TargetColObject);
    // Nothing is written without a source column, including when only the target column exists.
    if (!source && !target) {
        return;
    }
    if (!source) {
        return;
    }
    // Script a describes the source column through its own table, or SrcTable when it has none.
    // Script b, made only when a target table is given, writes the steps that work on the old
    // column.
    std::unique_ptr<TBaseScript> aScript = CreateScriptObject(source->InTable ? source->InTable : SrcTable, 0);
    PrepareItemScript(*aScript);
    aScript->AddNotExistCheck = false;
    auto& a = AsTable(*aScript);
    std::unique_ptr<TBaseScript> bScript;
    int diff = 0;
    bool handled = false;
    if (TgtTable) {
        bScript = CreateScriptObject(target && target->InTable ? target->InTable : TgtTable, 0);
        PrepareItemScript(*bScript);
        // A type change, or having no target table at all, writes the full alter (mode 0) and
        // marks the change handled. This suppresses the not-null, nullable and collation steps.
        if (ColumnTypeChanged(source, target)) {
            a.AsAlter = true;
            a.DescribeColumnAlter(source, 0, QString());
            handled = true;
        }
        // The difference bits are taken even when handled is set, so default and rename steps
        // still follow a type change.
        diff = GetColumnChanges(source, target);
    } else {
        a.AsAlter = true;
        a.DescribeColumnAlter(source, 0, QString());
        handled = true;
    }
    const QString oldName = target ? target->ColName() : QString();
    bool bWrote = false;
    // Example: source not nullable and target nullable sets MadeNotNull, giving mode 1 in alter
    // form. The reverse sets MadeNullable and uses mode 301 with the old name, without setting
    // AsAlter.
    if (!handled && (diff & MadeNotNull)) {
        a.AsAlter = true;
        a.DescribeColumnAlter(source, 1, QString());
        handled = true;
    }
    if (!handled && (diff & MadeNullable)) {
        a.DescribeColumnAlter(source, 301, oldName);
    }
    // Removing a default works on the target column through script b, and needs both b and the
    // target.
    if ((diff & DefaultRemoved) && bScript && target) {
        AsTable(*bScript).DescribeColumnAlter(target, 3, oldName);
        bWrote = true;
    }
    // An added or changed default is written through script a on the source column, with the old
    // name.
    if (diff & (DefaultAdded | DefaultChanged)) {
        a.DescribeColumnAlter(source, 2, oldName);
    }
    // A rename goes through script b with the old name, and only when a target table script
    // exists.
    if ((diff & NameChanged) && bScript) {
        AsTable(*bScript).DescribeColumnAlter(source, 300, oldName);
        bWrote = true;
    }
    if (!handled && (diff & CollationChanged)) {
        a.DescribeColumnAlter(source, 0, QString());
    }
    // Script b is assigned before script a, and only when it was written to. Script a is assigned
    // only when it holds text.
    if (bWrote) {
        AssignAllScripts(bScript.get(), false);
    }
    if (HasAnyText(*aScript)) {
        AssignAllScripts(aScript.get(), false);
    }
}

// Extends the dialect check: when that finds no change, differing DataType or SizeType still
// counts. A null column on either side counts as no change here.
bool TOracleScriptManager::ColumnTypeChanged(const TColumn* Source, const TColumn* Target)
{
    if (TDialectScriptManager::ColumnTypeChanged(Source, Target)) {
        return true;
    }
    if (!Source || !Target) {
        return false;
    }
    return Source->DataType != Target->DataType || Source->SizeType != Target->SizeType;
}

int TOracleScriptManager::GetColumnChanges(const TColumn* Source, const TColumn* Target)
{
    // Adds this manager's bits on top of the dialect result. With either column null, only the
    // dialect bits are returned.
    int result = TDialectScriptManager::GetColumnChanges(Source, Target);
    if (!Source || !Target) {
        return result;
    }
    // A rename is flagged only when both names are non-empty, so a blank name never reads as a
    // rename.
    if (Source->ColName() != Target->ColName() && !Source->ColName().isEmpty() && !Target->ColName().isEmpty()) {
        result |= NameChanged;
    }
    // Example: source "" and target "0" sets DefaultRemoved, source "0" and target "" sets
    // DefaultAdded, and "0" against "1" sets DefaultChanged.
    if (Source->DefaultValue != Target->DefaultValue) {
        const bool sourceHas = !Source->DefaultValue.isEmpty();
        const bool targetHas = !Target->DefaultValue.isEmpty();
        if (!sourceHas) {
            result |= DefaultRemoved;
        } else if (!targetHas) {
            result |= DefaultAdded;
        } else {
            result |= DefaultChanged;
        }
    }
    // The collation bit is skipped when the table options say to ignore collation, or when the
    // source has no collation, even if the target has one.
    const TBaseTableOptions* options = FOptions ? FOptions->GetTableOptions() : nullptr;
    if (!(options && options->IgnoreCollation) && Source->Collation != Target->Collation &&
        !Source->Collation.isEmpty()) {
        result |= CollationChanged;
    }
    // The source is the wanted state, so source nullable against target not nullable means the
    // column becomes nullable.
    if (Source->Nullable && !Target->Nullable) {
        result |= MadeNullable;
    }
    if (!Source->Nullable && Target->Nullable) {
        result |= MadeNotNull;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Column type and XML collection changes

QString TOracleScriptManager::Describe_AlterUDT(TDependItem* Item, bool AsCreate)
{
    if (!Item) {
        return {};
    }
    // The create form reads the source column and the alter form reads the target column. A
    // missing item or a non-Oracle column returns an empty string.
    auto* column = dynamic_cast<TOracleColumn*>(AsCreate ? Item->SrcDepend : Item->TgtDepend);
    if (!column) {
        return {};
    }
    if (AsCreate) {
        // The column is altered with its table's grouped column changes.
        NewCreateScript(column, column->InTable, tdAlterColumn);
        NewScript(column->InTable, nullptr, Item->TgtTable, nullptr, tdNone, tdUpdateTableCreates, false);
        return {};
    }
    std::unique_ptr<TBaseScript> script = FragmentScript(column->InTable, 0);
    AsTable(*script).DescribeAlterDataType(column, false);
    AssignAllScripts(script.get(), false);
    // Returns the pre, main and post text of this fragment joined in that order.
    return script->PreScript().Text() + script->Script().Text() + script->PostScript().Text();
}

QString TOracleScriptManager::Describe_AlterXML(TBasicObject* SchemaObject, TBasicObject* XMLObject, bool AsCreate)
{
    auto* column = dynamic_cast<TOracleColumn*>(SchemaObject);
    if (!column) {
        return {};
    }
    // When the object is not an XML schema collection, an empty collection name is passed on.
    const auto* collection = dynamic_cast<const TOraXMLSchemaCollection*>(XMLObject);
    std::unique_ptr<TBaseScript> script = FragmentScript(column->InTable, 0);
    AsTable(*script).DescribeAlterXMLCollection(column, collection ? collection->Name() : QString(), AsCreate);
    AssignAllScripts(script.get(), false);
    return script->PreScript().Text() + script->Script().Text() + script->PostScript().Text();
}

// ---------------------------------------------------------------------------
// A table item on its own

QString TOracleScriptManager::DescribeCreateTableItem(TBasicObject* SchemaObject)
{
    // Finds the owning table by item type: a foreign key uses FKTable and an index uses
    // InTableView. A trigger returns an empty string and any other type throws.
    TBasicObject* table = nullptr;
    if (const auto* column = dynamic_cast<const TColumn*>(SchemaObject)) {
        table = column->InTable;
    } else if (const auto* constraint = dynamic_cast<const TConstraint*>(SchemaObject)) {
        table = constraint->InTable;
    } else if (const auto* key = dynamic_cast<const TOracleForeignKey*>(SchemaObject)) {
        table = key->FKTable;
    } else if (const auto* index = dynamic_cast<const TIndex*>(SchemaObject)) {
        table = index->InTableView;
    } else if (dynamic_cast<const TTrigger*>(SchemaObject)) {
        return {};
    } else {
        throw EScriptError("Create Table Item - inbound objects is not a constraint or index as expected");
    }
    std::unique_ptr<TBaseScript> script = CreateScriptObject(table, 0);
    // This standalone script takes the manager's options and always prints headers with mapping
    // on, unlike the item scripts prepared elsewhere.
    script->SetOptions(FOptions);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    auto& tableScript = AsTable(*script);
    const auto* owner = dynamic_cast<const TBaseObject*>(table);
    const QString tableDisplay = owner ? owner->DisplayName() : QString();
    QString text;
    // Only a column or an Oracle index produces returned text. Other item kinds still get their
    // script assigned but return an empty string.
    if (auto* column = dynamic_cast<TColumn*>(SchemaObject)) {
        tableScript.DoShowPrint(FormatInvariant(QStringLiteral("Column %s on %s"), column->ColName(), tableDisplay),
                                false);
        text = tableScript.DescribeColumn(column);
    } else if (auto* index = dynamic_cast<TOracleIndex*>(SchemaObject)) {
        // An index whose owner is not a TBaseObject returns a problem message in place of its
        // definition.
        if (owner) {
            tableScript.DoShowPrint(
                FormatInvariant(QStringLiteral("Creating Index %s on %s"), index->IndexName(), tableDisplay), true);
            text = tableScript.DescribeIndex(index, owner, false, false, 0, false);
        } else {
            text = QStringLiteral("Internal Problem: Dont understand who owns this index or even if the index has "
                                  "an owner... ") +
                   index->IndexName();
        }
    }
    AssignAllScripts(script.get(), true);
    // The returned text is also added to FScript directly, after the script has been assigned.
    if (!text.isEmpty()) {
        FScript.Add(text);
    }
    return text;
}
