// The column changes of the SQL Server script manager: the differences of
// two columns, the pending column changes of a table written group by group,
// one altered column, and the steps that move defaults, rules, user-defined
// types and XML schema collections on and off columns around those changes.

#include "script/sqlserver/sql_script_manager.h"

#include "core/format_invariant.h"
#include "core/run_control.h"
#include "core/scoped_value.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/udt.h"
#include "project/map_list.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/oracle_mysql/change_item_order.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_table_script.h"
#include "script/sqlserver/sql_svr_udt_scripts.h"

#include <memory>
#include <vector>

namespace {

// A column counts as having a default when any of its default value, default name or default owner
// is set, so a named default with an empty value still counts.
bool HasDefault(const TColumn& Column)
{
    return !Column.DefaultValue.isEmpty() || !Column.DefaultName().isEmpty() || !Column.DefaultOwner().isEmpty();
}

// A default value that begins with '[' is treated as a bound default object: the alter steps pair
// it with tdUnbindDefault and any other default with tdDropDefault.
bool NamesBoundDefault(const TColumn& Column)
{
    return Column.DefaultValue.startsWith(u'[');
}

// Tests bit number Bit of the change mask from GetColumnChanges, e.g. Has(0x48, 3) is true and
// Has(0x48, 4) is false; the highest bit used here is 26, so an int holds them all.
bool Has(int Bits, int Bit)
{
    return (Bits & (1 << Bit)) != 0;
}

// The table a change belongs to: the target's for a drop, else the
// source's; the other one when that is missing, so that every change has
// a group.
TBaseTable* GroupTable(const TChangeItem& Item)
{
    TBaseTable* table = ChangeGroupTable(Item);
    if (table) {
        return table;
    }
    return Item.Action == 3 ? Item.SrcTable : Item.TgtTable;
}

// Only additions (action 1) and alterations (action 2) of a computed source column count; drops,
// and items whose source is not a TColumn, give false and keep their place in the group.
bool IsComputedChange(const TChangeItem& Item)
{
    const auto* column = dynamic_cast<const TColumn*>(Item.SrcItem);
    return (Item.Action == 1 || Item.Action == 2) && column && column->Computed;
}

// True when any of the five sections holds a line; the alter step uses it so that a script that
// wrote nothing is not assigned.
bool Wrote(const TBaseScript& Script)
{
    return Script.PreTransScript().Count() > 0 || Script.PreScript().Count() > 0 || Script.Script().Count() > 0 ||
           Script.PostScript().Count() > 0 || Script.PostTransScript().Count() > 0;
}

// Null-tolerant name for error and alert messages, where the column or table may be missing.
QString ColumnNameOf(const TColumn* Column)
{
    return Column ? Column->ColName() : QString();
}

QString TableNameOf(const TBasicObject* Table)
{
    return Table ? Table->DisplayName() : QString();
}

} // namespace

// Builds a mask of the differences from Source to Target, one bit per kind of change, usually in
// pairs: one bit when the source has the setting and one when only the target has it. A null
// column on either side gives 0, so DescribeTableColumnAlter takes no partial steps. Example: the
// source has the default "(0)", the target none, and the table options do not ignore defaults, so
// bit 1 is set and the result is 2. Bits 22 to 24 are never set here.
int TSQLScriptManager::GetColumnChanges(const TColumn* Source, const TColumn* Target)
{
    if (!Source || !Target) {
        return 0;
    }
    // Case is ignored by lowering both strings when FIgnoreCase is set; the column names,
    // defaults, rules, collations and collection names all use this comparison.
    const auto same = [this](const QString& A, const QString& B) {
        return FIgnoreCase ? A.toLower() == B.toLower() : A == B;
    };
    // Without options, or with table options that are not SQL Server ones, the default,
    // replication and collation bits are never set, while the rename, rule, GUID, sparse, storage,
    // mask and collection bits still are.
    const auto* table = FOptions ? dynamic_cast<const TCustomSQLSvrTableOptions*>(FOptions->GetTableOptions())
                                 : nullptr;
    int bits = 0;
    const auto set = [&bits](int Bit, bool When) {
        if (When) {
            bits |= 1 << Bit;
        }
    };

    set(0, !Source->ColName().isEmpty() && !Target->ColName().isEmpty() && !same(Source->ColName(), Target->ColName()));

    // At most one of bits 1, 2, 4, 5, 6 and 7 is set. Source only gives 1 or 2, target only gives
    // 4 or 5, and both present but differing gives 6 or 7; the second bit of each pair is chosen
    // when the relevant default value begins with '['. Example: source "[dbo].[d1]", target
    // without default: bit 2.
    if (table && !table->IgnoreDefaults) {
        const bool sourceHas = HasDefault(*Source);
        const bool targetHas = HasDefault(*Target);
        // Ignoring default names ignores their owners too, as the compare
        // does.
        const bool names = !table->IgnoreDefaultNames;
        // The values are always compared, while names and owners are compared only when default
        // names are not ignored.
        const bool differ = !same(Source->DefaultValue, Target->DefaultValue) ||
                            (names && !same(Source->DefaultName(), Target->DefaultName())) ||
                            (names && !same(Source->DefaultOwner(), Target->DefaultOwner()));
        set(1, !targetHas && sourceHas && !NamesBoundDefault(*Source));
        set(2, !targetHas && sourceHas && NamesBoundDefault(*Source));
        set(4, !sourceHas && targetHas && !NamesBoundDefault(*Target));
        set(5, !sourceHas && targetHas && NamesBoundDefault(*Target));
        set(6, sourceHas && targetHas && differ && !NamesBoundDefault(*Source));
        set(7, sourceHas && targetHas && differ && NamesBoundDefault(*Source));
    }

    // Bit 3 marks a source rule to bind and bit 8 a target rule to drop when the source has none;
    // the two never occur together.
    const bool ruleDiffers = !same(Source->RuleName, Target->RuleName) || !same(Source->RuleOwner, Target->RuleOwner);
    const bool sourceRule = !Source->RuleName.isEmpty() || !Source->RuleOwner.isEmpty();
    set(3, ruleDiffers && sourceRule);
    set(8, ruleDiffers && !sourceRule);
    set(9, Source->GUIDCol && !Target->GUIDCol);
    set(10, Target->GUIDCol && !Source->GUIDCol);
    // The replication bits mirror the GUID pair: 11 when only the source has the flag, 12 when
    // only the target has it.
    if (table && !table->IgnoreReplicationSettings) {
        set(11, Source->NotForReplication && !Target->NotForReplication);
        set(12, Target->NotForReplication && !Source->NotForReplication);
    }
    // The sparse, FILESTREAM, column set and mask bits are only compared when both columns are
    // 2008 columns; otherwise they stay clear.
    const auto* source2008 = dynamic_cast<const TSQL2008Column*>(Source);
    const auto* target2008 = dynamic_cast<const TSQL2008Column*>(Target);
    if (source2008 && target2008) {
        set(13, source2008->IsSparse && !target2008->IsSparse);
        set(14, target2008->IsSparse && !source2008->IsSparse);
        set(15, source2008->IsFilestream && !target2008->IsFilestream);
        set(16, target2008->IsFilestream && !source2008->IsFilestream);
        set(17, source2008->IsColumnSet && !target2008->IsColumnSet);
        set(18, target2008->IsColumnSet && !source2008->IsColumnSet);
        // The mask function is compared exactly, not through the case rule. Bit 25 means the
        // source is masked and differs, so a mask is to be added or changed; bit 26 means the
        // source is unmasked and the target's mask is to go. They never occur together.
        const bool maskDiffers = source2008->IsMasked != target2008->IsMasked ||
                                 source2008->MaskFunction != target2008->MaskFunction;
        set(25, maskDiffers && source2008->IsMasked);
        set(26, maskDiffers && !source2008->IsMasked);
    }
    // Bit 19 is set for any collation difference, including one side being empty.
    if (table && !table->IgnoreCollation) {
        set(19, !same(Source->Collation, Target->Collation));
    }
    // For 2005 columns the XML schema collections are compared by name first. Only when the names
    // match are the owners compared, with the source owner passed through the map list's source
    // mapping and the target owner through its target mapping, so owners renamed by the mapping
    // count as equal.
    const auto* source2005 = dynamic_cast<const TSQL2005Column*>(Source);
    const auto* target2005 = dynamic_cast<const TSQL2005Column*>(Target);
    if (source2005 && target2005) {
        bool differs = !same(source2005->CollectionName, target2005->CollectionName);
        if (!differs) {
            const TMapList* map = MapList();
            const QString sourceOwner =
                map ? map->MappedValue(source2005->CollectionOwner, FIgnoreCase) : source2005->CollectionOwner;
            const QString targetOwner =
                map ? map->MappedTargetValue(target2005->CollectionOwner, FIgnoreCase) : target2005->CollectionOwner;
            differs = !same(sourceOwner, targetOwner);
        }
        set(20, differs && !source2005->CollectionName.isEmpty());
        set(21, differs && !target2005->CollectionName.isEmpty());
    }
    // Bits 20 and 21 may both be set when the two columns name different collections.
    return bits;
}

// True when the column has to be written as a whole ALTER COLUMN. The dialect check runs first,
// then nullability, computed flag and expression, then the XML document flag and type owner, then
// precision and scale. A true result makes DescribeTableColumnAlter skip its single-setting steps.
bool TSQLScriptManager::ColumnTypeChanged(const TColumn* Source, const TColumn* Target)
{
    if (TDialectScriptManager::ColumnTypeChanged(Source, Target)) {
        return true;
    }
    if (!Source || !Target) {
        return false;
    }
    const auto same = [this](const QString& A, const QString& B) {
        return FIgnoreCase ? A.toLower() == B.toLower() : A == B;
    };
    if (Source->Nullable != Target->Nullable || Source->Computed != Target->Computed ||
        !same(Source->ComputedValue, Target->ComputedValue)) {
        return true;
    }
    // The source must be a 2005 column for the XML document and type owner checks; for the target
    // a TSQLColumn is enough.
    const auto* source2005 = dynamic_cast<const TSQL2005Column*>(Source);
    const auto* target2005 = dynamic_cast<const TSQLColumn*>(Target);
    if (source2005 && target2005 &&
        (source2005->IsXMLDocument != target2005->IsXMLDocument || !same(Source->UDTOwner, Target->UDTOwner))) {
        return true;
    }
    return Source->Precision != Target->Precision || Source->Scale != Target->Scale;
}

// ---------------------------------------------------------------------------
// The pending column changes of a table

void TSQLScriptManager::DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable)
{
    // Writes every pending column change between the two tables, one group per pass, sharing one
    // Printed flag so the PRINT header appears at most once per call. A null or empty list writes
    // nothing and leaves the scripts as they were.
    LogCheckpoint(cpTableItems);
    if (!Alter || Alter->Count() == 0) {
        return;
    }
    // A stable sort: one plan always gives one script.
    FChangeIndex.Update(*Alter, true);
    // Scripts are cleared once before the groups, so each group's AssignAllScripts adds to the
    // same run of output.
    ClearAllScripts();
    bool printed = false;
    // Each pass takes its group out of Alter and tells the index, so FirstOf moves on to the next
    // group and returns null once the pair has no changes left.
    for (;;) {
        // Writing a group may queue further changes.
        FChangeIndex.Update(*Alter, false);
        const TChangeItem* first = FChangeIndex.FirstOf(SourceTable, TargetTable);
        if (!first) {
            return;
        }
        DescribeColumnGroup(*Alter, *first, printed);
    }
}

// A group is every change that follows First in the index with First's action and the same group
// table. Its items are taken out of Alter in list order, computed columns are moved to the end,
// and each item is written through one reused table script.
void TSQLScriptManager::DescribeColumnGroup(TBaseList& Alter, const TChangeItem& First, bool& Printed)
{
    LogCheckpoint(cpColumnGroup);
    const int action = First.Action;
    TBaseTable* table = GroupTable(First);

    // Members keep the index's order, which the extraction pass below expects to meet in Alter.
    std::vector<TChangeItem*> members;
    for (TChangeItem* change : FChangeIndex.ChangesFrom(First, table)) {
        if (change->Action == action && GroupTable(*change) == table) {
            members.push_back(change);
        }
    }
    // The group leaves the list in its order; computed columns go last,
    // since they may read the others.
    std::vector<std::unique_ptr<TPersistent>> items;
    std::vector<std::unique_ptr<TPersistent>> computed;
    std::vector<TChangeItem*> taken;
    // Walks Alter from First's position, matching the next expected member. Extract removes the
    // entry, so i stays put after a match. Example: Alter [A1, X, A2] with members [A1, A2]: A1 is
    // taken at 0, the list becomes [X, A2], X is skipped, and A2 is taken at 1.
    for (int i = Alter.IndexOf(&First); i >= 0 && i < Alter.Count() && taken.size() < members.size();) {
        TChangeItem* member = members[taken.size()];
        if (Alter.Items(i) != member) {
            ++i;
            continue;
        }
        (IsComputedChange(*member) ? computed : items).push_back(Alter.Extract(i));
        taken.push_back(member);
    }
    // The index must forget the extracted items before the next Update, or FirstOf could return a
    // change that is no longer in the list.
    FChangeIndex.Removed(taken, Alter);
    // The unique_ptrs in items own the extracted entries, so they are freed when this method
    // returns, after writing.
    for (auto& item : computed) {
        items.push_back(std::move(item));
    }

    const TScriptOptions* options = FOptions ? FOptions->GetScriptOptions() : nullptr;
    const bool individually = options && options->ScriptColumnsIndividually;
    // Without individual statements the first addition adds every column
    // of the group in one statement.
    TBaseList addAll(QStringLiteral("Added columns"), nullptr, false);
    // Only additions that are not scripted one by one are collected, and only those whose source
    // item is a column.
    if (action == 1 && !individually) {
        for (const auto& entry : items) {
            if (auto* column = dynamic_cast<TColumn*>(static_cast<TChangeItem*>(entry.get())->SrcItem)) {
                addAll.AddRef(column);
            }
        }
    }

    // One script serves the whole group and is cleared before each item, so every AssignAllScripts
    // call carries only that item's lines.
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(table);
    PrepareStepScript(*script);
    // The output length before the group is kept, so the header can be put in front of exactly
    // this group's lines.
    const int start = FScript.Count();
    for (const auto& entry : items) {
        auto* item = static_cast<TChangeItem*>(entry.get());
        script->ClearAllScript();
        switch (item->Action) {
        case 1:
            if (individually) {
                script->DescribeColumnIndAdd(dynamic_cast<TColumn*>(item->SrcItem));
            } else if (addAll.Count() > 0) {
                // The first addition writes every collected column in one statement and queues
                // their extended properties. Clearing addAll makes later additions of the group
                // write nothing. Example: three added columns give one statement and three
                // property steps.
                script->DescribeColumnAdd(&addAll);
                for (int i = 0; i < addAll.Count(); ++i) {
                    QueueCreateExtProps(addAll.ItemAs<TBasicObject>(i), table);
                }
                addAll.Clear();
            }
            break;
        case 2:
            // Alterations make and assign scripts of their own, so the shared script stays empty
            // for them.
            DescribeTableColumnAlter(dynamic_cast<TColumn*>(item->SrcItem), dynamic_cast<TColumn*>(item->TgtItem),
                                     item->SrcTable, item->TgtTable);
            break;
        case 3:
            script->DescribeColumnDrop(dynamic_cast<TColumn*>(item->TgtItem));
            break;
        default:
            break;
        }
        AssignAllScripts(script.get(), false);
    }
    // The header is added only when this group wrote lines and no earlier group of the call did.
    if (!Printed && FScript.Count() > start) {
        Printed = true;
        // Both lines are inserted at the same index, so the PRINT inserted second ends up above
        // the GO.
        FScript.Insert(start, QStringLiteral("GO"));
        FScript.Insert(start, QStringLiteral("PRINT ") +
                                  SqlSvrLiteral(QStringLiteral("Altering Table ") + TableNameOf(table)));
    }
    StopForMemoryTable(table);
}

// True when the dependency list holds an item of the two tables whose step recreates the table,
// either through a recreate action or an archive object action. Without a list the answer is
// false.
bool TSQLScriptManager::TableRebuilt(const TBasicObject* SourceTable, const TBasicObject* TargetTable) const
{
    TBaseList* items = DependentList();
    if (!items) {
        return false;
    }
    const auto rebuilds = [](const TDependItem& Item) {
        return Item.CreateAction == tdRecreateTable || Item.CreateAction == tdRecreateTableNoEnc ||
               Item.DropAction == tdRecreateTableNoEnc || Item.CreateAction == tdCreateEarlyArchiveObject ||
               Item.CreateAction == tdCreateArchiveObject;
    };
    // Asked for every altered column with storage settings: a run's list
    // answers from the items of the two tables alone.
    auto* indexed = dynamic_cast<TDependentList*>(items);
    // A TDependentList answers through HasItemOf; any other list is scanned by ListHasItemOf with
    // the same test.
    return indexed ? indexed->HasItemOf(SourceTable, TargetTable, rebuilds)
                   : ListHasItemOf(*items, SourceTable, TargetTable, rebuilds);
}

// Writes one altered column as a series of steps. A type change gives a full ALTER COLUMN on the
// source table. Defaults and rules become queued drop, unbind and bind steps. A rename goes on the
// target table's script, and single settings go on whichever side owns them. The mask comes last,
// and storage changes only raise an alert. A missing source column throws EScriptError.
void TSQLScriptManager::DescribeTableColumnAlter(TColumn* SourceColumn, TColumn* TargetColumn, TBaseObject* SrcTable,
                                                 TBaseObject* TgtTable)
{
    LogCheckpoint(cpColumnAlter);
    if (!SourceColumn) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot alter column %s of %s: its source column is "
                                                          "missing"),
                                           ColumnNameOf(TargetColumn), TableNameOf(TgtTable))
                               .toStdString());
    }
    // A column's own table is preferred over the table passed in; a column without InTable falls
    // back to it.
    TBaseObject* sourceTable = SourceColumn->InTable ? SourceColumn->InTable : SrcTable;
    TBaseObject* targetTable = TargetColumn && TargetColumn->InTable ? TargetColumn->InTable : TgtTable;
    // s writes the source side. t exists only when there is a target column and table, and every
    // bit is 0 otherwise, so t is never used without one.
    std::unique_ptr<TSQLSvrTableScript> s = TableScript(sourceTable);
    PrepareStepScript(*s);
    std::unique_ptr<TSQLSvrTableScript> t;
    int bits = 0;
    bool full = false;
    // Writing the whole column sets full, which keeps the single-setting ALTERs below from
    // repeating what it already states.
    const auto writeFull = [&] {
        s->AsAlter = true;
        s->DescribeColumnAlter(SourceColumn, 0, QString());
        full = true;
    };
    // Nothing to compare with: the column is written whole.
    if (!TgtTable || !TargetColumn) {
        writeFull();
    } else {
        t = TableScript(targetTable);
        PrepareStepScript(*t);
        // The bits are computed even after a full write, so default, rule, rename and mask steps
        // still follow it.
        if (ColumnTypeChanged(SourceColumn, TargetColumn)) {
            writeFull();
        }
        bits = GetColumnChanges(SourceColumn, TargetColumn);
    }

    // Default and rule changes become later steps.
    if (Has(bits, 4)) {
        // Target-only defaults and rules are removed as separate later steps on the target column:
        // a plain default is dropped, a bound one unbound.
        NewDropScript(TargetColumn, targetTable, tdDropDefault);
    }
    if (Has(bits, 5)) {
        NewDropScript(TargetColumn, targetTable, tdUnbindDefault);
    }
    if (Has(bits, 8)) {
        NewDropScript(TargetColumn, targetTable, tdDropRule);
    }
    // Bit 6 drops the target's default constraint before the source default is bound; bit 1 binds
    // a source default where the target had none.
    if (Has(bits, 6) || Has(bits, 1) || Has(bits, 3)) {
        s->BasicMode = false;
        s->AsAlter = true;
        if (Has(bits, 6)) {
            NewDropScript(TargetColumn, targetTable, tdDropDefault);
        }
        if (Has(bits, 6) || Has(bits, 1)) {
            NewCreateScript(SourceColumn, sourceTable, tdBindDefault);
        }
        // A new default and a new rule are both bound: neither step
        // stands for the other.
        if (Has(bits, 3)) {
            NewCreateScript(SourceColumn, sourceTable, tdBindRule);
        }
    }
    // For a source default bound as an object, the bind always follows; bit 7 first removes
    // whatever the target had.
    if (Has(bits, 7) || Has(bits, 2)) {
        s->BasicMode = false;
        if (Has(bits, 7)) {
            // The target's default goes the way it was made: a bound
            // default object is unbound, a default constraint dropped;
            // unbinding alone would leave the constraint in the way.
            NewDropScript(TargetColumn, targetTable,
                          NamesBoundDefault(*TargetColumn) ? tdUnbindDefault : tdDropDefault);
        }
        NewCreateScript(SourceColumn, sourceTable, tdBindDefault);
    }

    // The rename alters the target column with mode 300 and the source name. Bit 0 is only set
    // when both columns exist, so t is present here.
    if (Has(bits, 0)) {
        t->DescribeColumnAlter(TargetColumn, 300, SourceColumn->ColName());
    }
    // Single settings are written only when no full ALTER COLUMN was made.
    if (!full) {
        struct TSmallChange {
            int Bit;
            bool OnTarget;
            int Mode;
        };
        // Each entry gives a bit, whether the target script (t) or the source script (s) writes
        // it, and the mode handed to DescribeColumnAlter. Target-side entries (bits 10, 12 and 14)
        // use t, so they are never reached without a target.
        static const TSmallChange changes[] = {{9, false, 1},    {10, true, 2},   {11, false, 10},
                                               {12, true, 20},   {13, false, 100}, {14, true, 200}};
        for (const TSmallChange& change : changes) {
            if (Has(bits, change.Bit)) {
                (change.OnTarget ? *t : *s).DescribeColumnAlter(SourceColumn, change.Mode, QString());
            }
        }
        // One ALTER COLUMN carries both the collation and the collection.
        if (Has(bits, 19) || Has(bits, 20) || Has(bits, 21)) {
            // Bits 19, 20 and 21 together still give a single mode-0 ALTER on the source script.
            s->DescribeColumnAlter(SourceColumn, 0, QString());
        }
    }
    // A mask lost exposes the column's data: the mask changes are written
    // whatever else was, after it. A full ALTER COLUMN cannot carry a mask,
    // so a masked column gets its mask again after one.
    const auto* masked = dynamic_cast<const TSQL2008Column*>(SourceColumn);
    // Adding (mode 500) and dropping (mode 400) never occur together: bit 26 requires an unmasked
    // source, and add requires a masked one. Example: a full rewrite of a masked column without
    // bit 25 still re-adds its mask.
    const bool add = Has(bits, 25) || (full && masked && masked->IsMasked);
    if (add || Has(bits, 26)) {
        // A false return means the mask could not be written for this server level; the user gets
        // a warning and the script leaves the mask as it is.
        if (!s->DescribeColumnAlter(SourceColumn, add ? 500 : 400, QString())) {
            AddAlert(esWarning, QStringLiteral("Column mask not scripted"),
                     FormatInvariant(QStringLiteral("The mask of column %s in table %s cannot be %s at this server "
                                                    "level; the script does not change it."),
                                     SourceColumn->ColName(), TableNameOf(sourceTable),
                                     add ? QStringLiteral("added") : QStringLiteral("dropped")),
                     sourceTable ? int(sourceTable->ObjectType()) : -1, TableNameOf(sourceTable), false);
        }
    }
    // FILESTREAM and column set differences are not scripted here. A warning is raised unless a
    // dependency step already rebuilds the table, and the warning names FILESTREAM when bit 15 or
    // 16 is set, else the column set.
    const bool storage = Has(bits, 15) || Has(bits, 16) || Has(bits, 17) || Has(bits, 18);
    if (storage && !TableRebuilt(sourceTable, targetTable)) {
        const QString what = (Has(bits, 15) || Has(bits, 16)) ? QStringLiteral("FILESTREAM setting")
                                                              : QStringLiteral("column set setting");
        AddAlert(esWarning, QStringLiteral("Column change not scripted"),
                 FormatInvariant(QStringLiteral("The %s of column %s in table %s differs and cannot be altered in "
                                                "place; the table must be rebuilt to change it."),
                                 what, SourceColumn->ColName(), TableNameOf(sourceTable)),
                 sourceTable ? int(sourceTable->ObjectType()) : -1, TableNameOf(sourceTable), false);
    }

    // The target-side script is assigned before the source-side one, so its lines come first;
    // either is skipped when it wrote nothing.
    if (t && Wrote(*t)) {
        AssignAllScripts(t.get(), false);
    }
    if (Wrote(*s)) {
        AssignAllScripts(s.get(), false);
    }
}

// ---------------------------------------------------------------------------
// Defaults and rules of columns and types

namespace {

// Asks the manager for the type's script and requires a type script. On failure made still owns
// the object and frees it as the exception leaves; on success ownership moves to the returned
// pointer.
std::unique_ptr<TSQLSvrUDTScript> UDTScript(TSQLScriptManager& Manager, TUDT* UDT)
{
    std::unique_ptr<TSQLSvrScript> made = Manager.CreateObjectScript(UDT, skUDT);
    auto* script = dynamic_cast<TSQLSvrUDTScript*>(made.get());
    if (!script) {
        throw EScriptError(FormatInvariant(QStringLiteral("The script class %s of %s is not a type script"),
                                           made->ClassName(), UDT->DisplayName())
                               .toStdString());
    }
    made.release();
    return std::unique_ptr<TSQLSvrUDTScript>(script);
}

} // namespace

// Writes a column's default with a PRINT line, then queues creation of each extended property the
// table lists under the default's name. Objects that are not columns are ignored.
void TSQLScriptManager::DescribeColumnDefault(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDefaultSteps);
    auto* column = dynamic_cast<TColumn*>(SchemaObject);
    if (!column) {
        return;
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(column->InTable);
    script->ShowPrint = true;
    script->DescribeDefault(column);
    StopForMemoryTable(column->InTable);
    AssignAllScripts(script.get(), true);
    // Properties are looked up only for a named default on a column that has a table.
    if (!column->DefaultName().isEmpty() && column->InTable) {
        for (TExtendedProperty* property : column->InTable->GetExtendedPropertyList(column->DefaultName())) {
            NewCreateScript(property, column->InTable, tdCreateExtProp);
        }
    }
}

// Unbinds a column's default object. The true passed to DescribeDropDefault differs from the false
// used by DescribeDefaultDrop for dropping.
void TSQLScriptManager::DescribeUnbindDefault(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDefaultSteps);
    auto* column = dynamic_cast<TColumn*>(SchemaObject);
    if (!column) {
        return;
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(column->InTable);
    script->ShowPrint = true;
    script->DescribeDropDefault(column, true);
    AssignAllScripts(script.get(), true);
}

// Handles three kinds of object in turn: a column has its default dropped, a type has its default
// binding removed, and a default object is dropped after every target type bound to it is unbound.
// Any other object writes nothing after the scripts are cleared.
void TSQLScriptManager::DescribeDefaultDrop(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDefaultSteps);
    ClearAllScripts();
    if (auto* column = dynamic_cast<TSQLBaseColumn*>(SchemaObject)) {
        std::unique_ptr<TSQLSvrTableScript> script = TableScript(column->InTable);
        script->ShowPrint = true;
        script->ScriptWithMapping = true;
        script->CurrentSetMode = ttStd;
        script->DescribeDropDefault(column, false);
        AssignAllScripts(script.get(), false);
        StopForMemoryTable(column->InTable);
        return;
    }
    // A type loses its default binding only; its rule stays bound.
    const auto unbindType = [this](TUDT* UDT) {
        std::unique_ptr<TSQLSvrUDTScript> script = UDTScript(*this, UDT);
        script->ShowPrint = true;
        script->ScriptWithMapping = true;
        script->CurrentSetMode = ttStd;
        script->RemoveDefaultBinding(UDT);
        AssignAllScripts(script.get(), false);
    };
    if (auto* udt = dynamic_cast<TUDT*>(SchemaObject)) {
        unbindType(udt);
        return;
    }
    auto* object = dynamic_cast<TSQLDefault*>(SchemaObject);
    if (!object) {
        return;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // Names compare case-sensitively only when compare options exist and do not ignore object name
    // case.
    const Qt::CaseSensitivity cs = compare && !compare->IgnoreObjectNameCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto same = [cs](const QString& A, const QString& B) { return A.compare(B, cs) == 0; };
    // The types are bound again only to a default the script makes anew:
    // a default gone from the source leaves nothing to bind them to.
    bool remade = false;
    // Checks the source schema for a default with the same name whose owner, mapped to target
    // names, matches. Only then are the types bound again after the drop.
    if (const auto* source = dynamic_cast<const TSQLSvrBaseSchema*>(FSchema); source && source->Defaults()) {
        for (int i = 0; i < source->Defaults()->Count() && !remade; ++i) {
            const auto* other = source->Defaults()->ItemAs<TSQLDefault>(i);
            remade = other && same(other->Name(), object->Name()) &&
                     same(MapList() ? MapList()->MappedValue(other->Owner(), cs == Qt::CaseInsensitive)
                                    : other->Owner(),
                          object->Owner());
        }
    }
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    // Only target types bound to this default by both name and owner are unbound; each is queued
    // for a tdReBind step when the default is remade.
    for (int i = 0; target && target->UDTs() && i < target->UDTs()->Count(); ++i) {
        auto* udt = target->UDTs()->ItemAs<TUDT>(i);
        if (!udt || !same(udt->DefaultName, object->Name()) || !same(udt->DefaultOwner, object->Owner())) {
            continue;
        }
        unbindType(udt);
        if (remade) {
            NewCreateScript(udt, nullptr, tdReBind);
        }
    }
    // The columns' bindings are unbound by steps of their own, and the
    // types' above.
    TScopedValue<bool> keep(OverrideClear, true);
    // OverrideClear is set true for this DropObject call through keep.
    DropObject(object, false);
}

// Unbinds a rule from a column or a type and returns the text of the main script section. Any
// other object gives an empty string and writes nothing.
QString TSQLScriptManager::DescribeRuleUnbind(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpDefaultSteps);
    if (auto* column = dynamic_cast<TSQLBaseColumn*>(SchemaObject)) {
        std::unique_ptr<TSQLSvrTableScript> script = TableScript(column->InTable);
        script->ShowPrint = true;
        script->ScriptWithMapping = true;
        script->CurrentSetMode = ttStd;
        script->GenScriptAs = GenScriptAs;
        script->DescribeDropRule(column);
        AssignAllScripts(script.get(), true);
        // Only the main section's text is returned; pre and post sections reach the output through
        // AssignAllScripts alone.
        return script->Script().Text();
    }
    if (auto* udt = dynamic_cast<TUDT*>(SchemaObject)) {
        // The type's default stays bound: only its rule goes.
        std::unique_ptr<TSQLSvrUDTScript> script = UDTScript(*this, udt);
        script->BasicMode = false;
        script->GenScriptAs = GenScriptAs;
        script->ShowPrint = true;
        script->ScriptWithMapping = true;
        script->CurrentSetMode = ttStd;
        script->RemoveRuleBinding(udt);
        AssignAllScripts(script.get(), true);
        return script->Script().Text();
    }
    return {};
}

// ---------------------------------------------------------------------------
// User-defined types and XML schema collections of columns

void TSQLScriptManager::DescribeUDTColumnChange(TDependItem* Item, bool Up)
{
    // With Up the column comes from the item's source side, otherwise from its target side; a null
    // item or a non-column writes nothing.
    LogCheckpoint(cpTypeSteps);
    if (!Item) {
        return;
    }
    auto* column = dynamic_cast<TSQLBaseColumn*>(Up ? Item->SrcDepend : Item->TgtDepend);
    if (!column) {
        return;
    }
    TBaseTable* table = column->InTable;
    if (Up) {
        // The column goes back onto its type through the table's pending
        // column changes.
        NewScript(column, table, nullptr, nullptr, tdNone, tdAlterColumn, false);
        // After the column's alter step, a second step on the item's target table updates the
        // table creates.
        NewScript(nullptr, table, nullptr, Item->TgtTable, tdNone, tdUpdateTableCreates, false);
        return;
    }
    // A default object bound to the column keeps the type from changing.
    if (column->DefaultValue.startsWith(u'[')) {
        // The unbind is queued before the data type is altered.
        NewDropScript(column, table, tdUnbindDefault);
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(table);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->DescribeAlterDataType(column, false);
    AssignAllScripts(script.get(), false);
}

// Moves a column on or off an XML schema collection as AsCreate says. A Collection that is not a
// TXMLSchemaCollection is passed on as null.
void TSQLScriptManager::DescribeXMLCollectionColumns(TBasicObject* Column, TBasicObject* Collection, bool AsCreate)
{
    LogCheckpoint(cpTypeSteps);
    auto* column = dynamic_cast<TSQLBaseColumn*>(Column);
    if (!column) {
        return;
    }
    std::unique_ptr<TSQLSvrTableScript> script = TableScript(column->InTable);
    script->ShowPrint = true;
    script->ScriptWithMapping = true;
    script->DescribeAlterXMLCollection(column, dynamic_cast<TXMLSchemaCollection*>(Collection), AsCreate);
    AssignAllScripts(script.get(), false);
}

// Writes the source type's defaults and rules only when a default or rule name or owner differs;
// these compare exactly, without the case option.
void TSQLScriptManager::DescribeUDTAsAlter(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject)
{
    LogCheckpoint(cpTypeSteps);
    auto* source = dynamic_cast<TUDT*>(SourceSchemaObject);
    const auto* target = dynamic_cast<const TUDT*>(TargetSchemaObject);
    if (!source || !target) {
        return;
    }
    if (source->DefaultName == target->DefaultName && source->DefaultOwner == target->DefaultOwner &&
        source->RuleName == target->RuleName && source->RuleOwner == target->RuleOwner) {
        return;
    }
    std::unique_ptr<TSQLSvrUDTScript> script = UDTScript(*this, source);
    script->AddDefaultsAndRules(source);
    AssignAllScripts(script.get(), true);
}

// The bindings of a type are written in the post section; DescribeDefaultDrop queues this step
// after it unbinds a type from a default that is made again.
void TSQLScriptManager::DescribeReBind(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTypeSteps);
    auto* udt = dynamic_cast<TUDT*>(SchemaObject);
    if (!udt) {
        return;
    }
    std::unique_ptr<TSQLSvrUDTScript> script = UDTScript(*this, udt);
    script->CurrentSetMode = ttPost;
    script->AddDefaultsAndRules(udt);
    AssignAllScripts(script.get(), true);
}

// Removes both the default and the rule bindings of a type, unlike DescribeDefaultDrop and
// DescribeRuleUnbind, which each keep one.
void TSQLScriptManager::DescribeUnbindUDT(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpTypeSteps);
    auto* udt = dynamic_cast<TUDT*>(SchemaObject);
    if (!udt) {
        return;
    }
    std::unique_ptr<TSQLSvrUDTScript> script = UDTScript(*this, udt);
    script->ShowPrint = true;
    script->RemoveDefaultsAndRules(udt, true);
    AssignAllScripts(script.get(), true);
}
