/*
 * Plans the MySQL script steps for a table that differs between source and target. The table-level
 * entry point decides between altering and rebuilding (a changed character set or collation forces
 * a rebuild) and queues the auto-increment, column-order and comment steps. The item-level methods
 * turn each differing, new or removed item into drop and create steps on the Collector().
 * Full-text indexes, foreign keys and spatial indexes that depend on a primary key are given their
 * own drop-and-create handling. Look-ups search the source or target schema's tables by name,
 * folded through Folded(). FRecreatedTable is set while a rebuild runs, and DropColumnDependants
 * reads it to leave the rebuilt table's indexes alone.
 */
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/scoped_value.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"
#include "model/permission.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "script/oracle_mysql/mysql_column_place.h"
#include "script/oracle_mysql/mysql_foreign_key_indexes.h"
#include "script/script_manager.h"

#include <typeinfo>

// The table planning of a MySQL target: what a changed table needs beyond
// the column walk of the base planning. MySQL keys live in the table's
// indexes; full-text indexes are dropped and created whole.

namespace {

// A null schema, or one that is not a TBaseSchema, gives null, and every caller's loop treats a
// null list as empty.
TBaseList* TablesOf(TSchema* Schema)
{
    auto* schema = dynamic_cast<TBaseSchema*>(Schema);
    return schema ? schema->Tables() : nullptr;
}

template <class T, class F>
void ForEachItem(const TBaseList* List, F Visit)
{
    // The null test sits in the loop condition, so a null List visits nothing; items that do not
    // cast to T are skipped silently.
    for (int i = 0; List && i < List->Count(); ++i) {
        if (auto* item = List->ItemAs<T>(i)) {
            Visit(item);
        }
    }
}

// The full-text index of Table that stands for Index on the other side:
// the one of the same name, else the table's own.
TFullTextIndex* MatchingFullTextIndex(const TBaseObject* Table, const TFullTextIndex* Index)
{
    // A Table that is not a TBaseTable has no full-text indexes to match, so the result is null.
    const auto* table = dynamic_cast<const TBaseTable*>(Table);
    if (!table) {
        return nullptr;
    }
    // Only a MySQL full-text index carries an IndexName to match by; any other or null Index skips
    // the loop and takes the table's own index.
    const auto* named = dynamic_cast<const TMySQLFullTextIndex*>(Index);
    for (int i = 0; named && table->FullTextIndexes() && i < table->FullTextIndexes()->Count(); ++i) {
        auto* candidate = table->FullTextIndexes()->ItemAs<TMySQLFullTextIndex>(i);
        // The name is compared with SameTextAscii, not through Folded(), so the project's
        // name-case option plays no part here.
        if (candidate && SameTextAscii(candidate->IndexName, named->IndexName)) {
            return candidate;
        }
    }
    // Reached when no name matches; the table's own index may itself be null.
    return table->GetFTI();
}

} // namespace

// Null when there is no project, no options, or table options that are not MySQL's; every caller
// then skips its optional MySQL steps.
const TMySQLTableOptions* TMySQL_MakeScriptEngine::MySQLTableOptions() const
{
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    return options ? dynamic_cast<const TMySQLTableOptions*>(options->GetTableOptions()) : nullptr;
}

// Every name look-up below compares both sides through this, so folding is either on for both or
// off for both.
QString TMySQL_MakeScriptEngine::Folded(const QString& Text) const
{
    return LowerCaseIf(Text, IgnoreObjectNameCase());
}

// ---------------------------------------------------------------------------
// The table

bool TMySQL_MakeScriptEngine::ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly)
{
    // The result's forced rebuild is not read: MySQL alters what it can.
    ReCreate = false;
    // When either side is not a TMySQLTable, both pointer checks below fail and only the base
    // planning runs.
    auto* source = ResValue ? dynamic_cast<TMySQLTable*>(ResValue->Source()) : nullptr;
    auto* target = ResValue ? dynamic_cast<TMySQLTable*>(ResValue->Target()) : nullptr;
    const TMySQLTableOptions* options = MySQLTableOptions();
    // A new character set or collation converts every text column: the
    // table is rebuilt and its rows copied rather than altered.
    if (options && !options->IgnoreCollation && source && target) {
        // For example, source collation utf8mb4_bin against target utf8mb4_general_ci, with equal
        // character sets, gives ReCreate true before the base planning runs.
        ReCreate = source->BaseCollation != target->BaseCollation || source->BaseCharSet != target->BaseCharSet;
    }
    // The base planning receives ReCreate by reference and may change it, so the steps below read
    // the value it leaves.
    const bool result = TMakeScriptEngine::ScriptModifiedTable(ResValue, ReCreate, CheckOnly);
    // The warning is only raised when a rebuild is actually planned, not when the call only
    // checks.
    if (ReCreate && !CheckOnly && options && !options->IgnoreCollation && source && target) {
        AlertNarrowedCharSet(*source, *target);
    }
    // An unknown next value (a negative one) is nothing to set.
    if (!ReCreate && options && !options->IgnoreAutoInc && source && target && source->AutoInc >= 0 &&
        source->AutoInc != target->AutoInc && Collector()) {
        // A rebuild already carries the source's auto-increment value, so this step is queued only
        // for an altered table. The source table stands as both object and owning table.
        Collector()->NewScript(source, source, target, target, tdNone, tdAlterAutoInc, false);
    }
    // Column order and comment are only planned for a real alter; a check-only call or a rebuild
    // skips them.
    if (!ReCreate && !CheckOnly && source && target) {
        PlanTableAlterations(*source, *target);
    }
    return result;
}

// Queues one step that covers both column order and table comment, so both changes together still
// give a single step.
void TMySQL_MakeScriptEngine::PlanTableAlterations(TMySQLTable& Source, TMySQLTable& Target)
{
    // A rebuild writes the columns in order and the comment with the new
    // table; an altered table takes them in a step of their own.
    const bool reordered = !MySqlColumnMoves(MySqlColumnNames(Source), MySqlColumnNames(Target)).empty();
    // A non-empty result from MySqlColumnMoves on the two column name lists counts as a reorder.
    // An unchanged order with a changed comment queues the same step.
    if ((reordered || Source.TableComment != Target.TableComment) && Collector()) {
        Collector()->NewScript(&Source, &Source, &Target, &Target, tdNone, tdAlterTableItemEx, false);
    }
}

// Warns that a rebuild may fail on text the new character set cannot hold. Source gives the new
// set and Target the old one.
void TMySQL_MakeScriptEngine::AlertNarrowedCharSet(const TMySQLTable& Source, const TMySQLTable& Target)
{
    // These hold every character: a copy into them keeps every text.
    static const QStringList wholeSets = {QStringLiteral("utf8mb4"), QStringLiteral("utf16"),
                                          QStringLiteral("utf16le"), QStringLiteral("utf32")};
    // Trimmed and lowercased, so " UTF8MB4" on one side and "utf8mb4" on the other compare as
    // equal.
    const QString newSet = Source.BaseCharSet.trimmed().toLower();
    const QString oldSet = Target.BaseCharSet.trimmed().toLower();
    // There is no warning when the source names no set, the set is unchanged, or the new set is
    // one of the four above. For example, latin1 to utf8mb4 is silent, while utf8mb4 to latin1
    // warns.
    if (!Collector() || newSet.isEmpty() || newSet == oldSet || wholeSets.contains(newSet)) {
        return;
    }
    // The message lists the old set first and the new one second.
    Collector()->AddAlert(esWarning, QStringLiteral("Change of character set"),
                          FormatInvariant(QStringLiteral("Recreating %s converts its text from %s to %s: a value "
                                                         "the new character set cannot hold makes the copy fail, "
                                                         "and the table is then kept as it was."),
                                          Source.DisplayName(), Target.BaseCharSet, Source.BaseCharSet),
                          -1, QString(), false);
}

// ---------------------------------------------------------------------------
// Table items

bool TMySQL_MakeScriptEngine::TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // A trigger is planned whole by the base, its sub-items included.
    const bool inherited = TMakeScriptEngine::TableMod_CheckModified(Item, ResValue, State);
    // A true base result means the item was planned already. A missing item, result or collector
    // gives back the base result unchanged.
    if (inherited || !Item || !ResValue || !Collector()) {
        return inherited;
    }
    // These are the owning tables of the item on each side; every step queued below is tied to
    // them.
    auto* tableSource = dynamic_cast<TBaseObject*>(ResValue->Source());
    auto* tableTarget = dynamic_cast<TBaseObject*>(ResValue->Target());
    TBasicObject* source = Item->Source();
    TBasicObject* target = Item->Target();
    TBaseList* subGroups = Item->Properties();
    const bool hasSubGroups = subGroups && subGroups->Count() > 0;
    // Set when the full-text branch has already walked the sub-results, so that the sub-property
    // step below does not queue them a second time.
    bool subItemsDone = false;

    if (auto* fullText = dynamic_cast<TMySQLFullTextIndex*>(source)) {
        auto* targetIndex = dynamic_cast<TFullTextIndex*>(target);
        // A source and target index of different dynamic types cannot be altered, so the index is
        // dropped and created instead of altered.
        if (target && typeid(*source) != typeid(*target)) {
            ScriptFullTextIndex(tableSource, tableTarget, false, true, fullText, targetIndex);
        } else if (!hasSubGroups) {
            // Without sub-results the index itself is altered, with no drop.
            ScriptFullTextIndex(tableSource, tableTarget, true, false, fullText, targetIndex);
        } else {
            subItemsDone = true;
            // A false result means none of the sub-results was added, deleted or modified.
            if (!ProcessTableSubItems(subGroups, tableSource, tableTarget, 0)) {
                // The index differs in itself: it exists on the target, so
                // it is dropped before it is made again.
                ScriptFullTextIndex(tableSource, tableTarget, false, true, fullText, targetIndex);
            }
        }
    } else if ((Item->ConstraintModified || Item->CheckConstraintModified) && dynamic_cast<TConstraint*>(source)) {
        auto* targetConstraint = dynamic_cast<TConstraint*>(target);
        if (Item->ConstraintModified && targetConstraint) {
            // The target constraint may be referenced by foreign keys, so those are dropped before
            // the constraint is dropped.
            DropReferencingFKs(TablesOf(FTargetSchema), targetConstraint->InTable, targetConstraint->ConstraintName, 1,
                               false);
        }
        // The drop is its own step, queued ahead of the create, so the constraint is gone before
        // the new one is made.
        Collector()->NewScript(nullptr, nullptr, target, tableTarget, tdDropConstraint, tdNone, true);
        Collector()->NewScript(source, tableSource, target, tableTarget, tdNone, tdCreateTableItem, false);
        // True here, so the sub-property handling below is not reached for constraints.
        return true;
    } else if (Item->ConstraintModified || Item->CheckConstraintModified ||
               (Item->IndexModified && dynamic_cast<TIndex*>(source))) {
        auto* targetIndex = dynamic_cast<TIndex*>(target);
        // A foreign key is dropped and created in one step. The base result returned is false at
        // this point.
        if (dynamic_cast<TForeignKey*>(source)) {
            Collector()->NewScript(source, tableSource, target, tableTarget, tdDropRefFK, tdCreateTableItem, false);
            return inherited;
        }
        if ((Item->IndexModified || Item->ConstraintModified) && targetIndex) {
            // Foreign keys in the target schema that name this index are dropped before the index
            // goes.
            DropReferencingFKs(TablesOf(FTargetSchema), targetIndex->InTableView, targetIndex->IndexName(), 1, false);
        }
        if (auto* sourceIndex = dynamic_cast<TIndex*>(source)) {
            if (targetIndex) {
                // DropPKDependants acts only on primary keys and does nothing for any other index.
                DropPKDependants(targetIndex, dynamic_cast<TBaseTable*>(targetIndex->InTableView), false, false, false,
                                 false);
            }
            // This only applies to a non-primary target index that a foreign key uses and whose
            // name changes. It is dropped later, after the new index exists; otherwise it is
            // dropped right away.
            if (targetIndex && !targetIndex->IsPK() && MySQLIndexServesForeignKey(*targetIndex) &&
                !SameText(targetIndex->IndexName(), sourceIndex->IndexName())) {
                // A foreign key needs it until the new index exists.
                Collector()->NewScript(nullptr, nullptr, target, tableTarget, tdNone, tdDropConstraintLater, true);
            } else {
                Collector()->NewScript(source, tableSource, target, tableTarget, tdDropIndex, tdNone, false);
            }
            // A primary key gets its own create description; every other index is created as a
            // table item.
            Collector()->NewScript(source, tableSource, target, tableTarget, tdNone,
                                   sourceIndex->IsPK() ? tdCreateTablePK : tdCreateTableItem, false);
        } else {
            // Constraint flags on a source that is neither a TConstraint nor an index lead to an
            // in-place alter.
            Collector()->NewScript(source, tableSource, target, tableTarget, tdNone, tdAlterTableItem, false);
        }
        return inherited;
    }

    // When the full-text branch has already walked the sub-results, this step queues nothing more.
    if (Item->SubPropertyModified && hasSubGroups) {
        if (!subItemsDone) {
            ProcessTableSubItems(subGroups, tableSource, tableTarget, 0);
        }
    } else if (dynamic_cast<TExtendedProperty*>(source) || dynamic_cast<TPermission*>(source)) {
        Collector()->NewScript(source, tableSource, target, tableTarget, tdNone, tdAlterTableItem, false);
    }
    // True is returned even when neither case above queued a step.
    return true;
}

// Alter picks the alter description over the create one, and Drop puts a drop step first. A
// target-less table still gets a create under the condition below.
void TMySQL_MakeScriptEngine::ScriptFullTextIndex(TBaseObject* SrcTable, TBaseObject* TgtTable, bool Alter, bool Drop,
                                                  TFullTextIndex* SrcIndex, TFullTextIndex* TgtIndex)
{
    if (!Collector()) {
        return;
    }
    const TDescription create = Alter ? tdAlterFullTextIndex : tdCreateFullTextIndex;
    auto* sourceTable = dynamic_cast<TBaseTable*>(SrcTable);
    // A null SrcIndex falls back to the source table's own full-text index.
    TFullTextIndex* sourceIndex = SrcIndex ? SrcIndex : (sourceTable ? sourceTable->GetFTI() : nullptr);
    if (auto* targetTable = dynamic_cast<TBaseTable*>(TgtTable)) {
        // Without an explicit target index, the one of the same name is used, else the target
        // table's own.
        TFullTextIndex* targetIndex = TgtIndex ? TgtIndex : MatchingFullTextIndex(targetTable, sourceIndex);
        if (Drop) {
            // The drop is its own step, queued before the create, so that the two run in that
            // order.
            Collector()->NewScript(sourceIndex, SrcTable, targetIndex, TgtTable, tdDropFullTextIndex, tdNone, false);
        }
        Collector()->NewScript(sourceIndex, SrcTable, targetIndex, TgtTable, tdNone, create, false);
        return;
    }
    // With no target table, the create is queued only when SubItemNeedsOwnStep approves it for the
    // source table's primary key.
    if (sourceTable && SubItemNeedsOwnStep(sourceTable->PK(), sourceTable)) {
        Collector()->NewScript(sourceIndex, SrcTable, nullptr, nullptr, tdNone, create, false);
    }
}

bool TMySQL_MakeScriptEngine::TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // The base planning gets the first chance; its true result ends the call.
    if (TMakeScriptEngine::TableMod_CheckNew(Item, ResValue, State)) {
        return true;
    }
    TBasicObject* source = Item ? Item->Source() : nullptr;
    // A missing source or collector leaves the item unplanned and returns false.
    if (!source || !Collector()) {
        return false;
    }
    // Indexes and primary keys included: MySQL adds them to the table.
    Collector()->NewCreateScript(source, dynamic_cast<TBaseObject*>(ResValue->Source()), tdCreateTableItem);
    // The new item is created on the source-side table.
    return true;
}

bool TMySQL_MakeScriptEngine::TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // As with new items, the base planning is tried first.
    if (TMakeScriptEngine::TableMod_CheckRemove(Item, ResValue, State)) {
        return true;
    }
    TBasicObject* target = Item ? Item->Target() : nullptr;
    if (!target || !Collector()) {
        return false;
    }
    auto* tableTarget = dynamic_cast<TBaseObject*>(ResValue->Target());
    if (auto* index = dynamic_cast<TIndex*>(target)) {
        // A non-primary index that a foreign key uses is dropped late, once the new indexes exist;
        // every other index is dropped now.
        if (!index->IsPK() && MySQLIndexServesForeignKey(*index)) {
            // Dropped after the new indexes exist, one of which serves the key.
            Collector()->NewScript(nullptr, nullptr, index, tableTarget, tdNone, tdDropConstraintLater, true);
        } else {
            Collector()->NewDropScript(index, tableTarget, tdDropIndex);
        }
        // The keys that need the index go with it and are not made again.
        DropReferencingFKs(TablesOf(FTargetSchema), index->InTableView, index->IndexName(), 1, true);
        // Only acts if the index is a primary key: the spatial indexes of its table are then
        // dropped and created again.
        DropPKDependants(index, dynamic_cast<TBaseTable*>(index->InTableView), false, true, false, false);
    } else {
        // Items that are not indexes are dropped as table items, with no dependants looked at.
        Collector()->NewDropScript(target, tableTarget, tdDropTableItem);
    }
    return true;
}

// Queues a step for each sub-result. An osAdded result carries a target object and is dropped, an
// osDeleted one carries a source object and is created, and an osModified one is altered.
// Full-text columns instead remake their whole index.
bool TMySQL_MakeScriptEngine::ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable,
                                                   int Flag)
{
    // Flag is accepted and ignored.
    Q_UNUSED(Flag);
    if (!Collector()) {
        return false;
    }
    // Set for any added, deleted or modified sub-result, even one whose sides are null, so a
    // caller cannot tell from it whether a step was queued.
    bool found = false;
    // A full-text column cannot be altered: its index is made again.
    const auto remakeFullText = [&](TFullTextIndex* SourceIndex, TFullTextIndex* TargetIndex) {
        Collector()->NewScript(SourceIndex, SrcTable, TargetIndex, TgtTable, tdDropFullTextIndex,
                               tdCreateFullTextIndex, false);
    };
    ForEachItem<TCompareResultGroup>(AResGroup, [&](TCompareResultGroup* Group) {
        ForEachItem<TCompareResult>(Group->Results(), [&](TCompareResult* Sub) {
            TBasicObject* source = Sub->Source();
            TBasicObject* target = Sub->Target();
            switch (Sub->Status) {
            case osAdded: {
                found = true;
                if (auto* column = dynamic_cast<TMySQLFullTextColumn*>(target)) {
                    // The target column's index is paired with the source index of the same name,
                    // else with the source table's own.
                    remakeFullText(MatchingFullTextIndex(SrcTable, column->FullTextIndex), column->FullTextIndex);
                } else if (target) {
                    Collector()->NewScript(nullptr, nullptr, target, TgtTable, tdNone, tdDropTableItem, true);
                }
                break;
            }
            case osDeleted: {
                found = true;
                if (auto* column = dynamic_cast<TMySQLFullTextColumn*>(source)) {
                    // Here the source column's index is paired with its target-side match.
                    remakeFullText(column->FullTextIndex, MatchingFullTextIndex(TgtTable, column->FullTextIndex));
                } else if (source) {
                    Collector()->NewScript(source, SrcTable, nullptr, TgtTable, tdNone, tdCreateTableItem, false);
                }
                break;
            }
            case osModified: {
                found = true;
                if (dynamic_cast<TForeignKey*>(source)) {
                    // A changed foreign key is dropped and created in one step.
                    Collector()->NewScript(source, SrcTable, target, TgtTable, tdDropRefFK, tdCreateTableItem, false);
                } else if (auto* column = dynamic_cast<TMySQLFullTextColumn*>(source)) {
                    auto* targetColumn = dynamic_cast<TMySQLFullTextColumn*>(target);
                    // The target column's own index is preferred; the name match is used only when
                    // the target is not a full-text column.
                    remakeFullText(column->FullTextIndex,
                                   targetColumn ? targetColumn->FullTextIndex
                                                : MatchingFullTextIndex(TgtTable, column->FullTextIndex));
                } else if (source) {
                    Collector()->NewScript(source, SrcTable, target, TgtTable, tdNone, tdAlterTableItem, false);
                }
                break;
            }
            // Any other status queues nothing and does not count toward the result.
            default:
                break;
            }
        });
    });
    return found;
}

// ---------------------------------------------------------------------------
// Look-ups

bool TMySQL_MakeScriptEngine::TargetTableHasItem(const TBasicObject* Item, int Mode)
{
    // Mode 1 or 2 searches for an index and Mode 3 for a column; any other mode, or a kind that
    // does not fit the mode, gives false.
    const auto* index = dynamic_cast<const TIndex*>(Item);
    const auto* column = dynamic_cast<const TColumn*>(Item);
    // The owning table of the index or column is the one looked for in the target schema.
    const TBaseObject* table = index ? index->InTableView : (column ? column->InTable : nullptr);
    const TBaseList* tables = TablesOf(FTargetSchema);
    if (!table || !tables) {
        return false;
    }
    const QString tableName = Folded(table->Name());
    for (int t = 0; t < tables->Count(); ++t) {
        const auto* target = tables->ItemAs<TBaseTable>(t);
        // Tables are matched by folded name, and the search goes on past a non-matching table of
        // the same name.
        if (!target || Folded(target->Name()) != tableName) {
            continue;
        }
        if ((Mode == 1 || Mode == 2) && index) {
            for (int i = 0; target->Indexes() && i < target->Indexes()->Count(); ++i) {
                const auto* candidate = target->Indexes()->ItemAs<TIndex>(i);
                // A primary key matches any target primary key whatever its name. For example, a
                // source key named PRIMARY finds a target key named pk_orders.
                if (candidate && ((candidate->IsPK() && index->IsPK()) ||
                                  Folded(candidate->IndexName()) == Folded(index->IndexName()))) {
                    return true;
                }
            }
        } else if (Mode == 3 && column) {
            for (int c = 0; target->Columns() && c < target->Columns()->Count(); ++c) {
                const auto* candidate = target->Columns()->ItemAs<TColumn>(c);
                if (candidate && Folded(candidate->ColName()) == Folded(column->ColName())) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Unlike TargetTableHasItem, this matches by index name only, so a primary key with a different
// name is not found.
TIndex* TMySQL_MakeScriptEngine::FindTargetIndex(const TIndex* Index, const TBaseObject* SourceTable)
{
    const TBaseList* tables = TablesOf(FTargetSchema);
    if (!Index || !SourceTable || !tables) {
        return nullptr;
    }
    for (int t = 0; t < tables->Count(); ++t) {
        const auto* target = tables->ItemAs<TBaseTable>(t);
        if (!target || Folded(target->Name()) != Folded(SourceTable->Name())) {
            continue;
        }
        for (int i = 0; target->Indexes() && i < target->Indexes()->Count(); ++i) {
            auto* candidate = target->Indexes()->ItemAs<TIndex>(i);
            if (candidate && Folded(candidate->IndexName()) == Folded(Index->IndexName())) {
                return candidate;
            }
        }
        // The first table with the name decides; later tables of the same name are not searched.
        return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Dependants

bool TMySQL_MakeScriptEngine::ForeignKeyRefersTo(const TForeignKey* FK, const TBaseObject* Table, bool Referenced)
{
    if (!FK || !Table) {
        return false;
    }
    // Referenced picks the table the key points to; otherwise it picks the table that holds the
    // key.
    const TBaseObject* table = Referenced ? static_cast<const TBaseObject*>(FK->RefTable)
                                          : static_cast<const TBaseObject*>(FK->FKTable);
    if (!table) {
        return false;
    }
    // Without readable options names are compared ignoring case.
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    // Names are folded when there are no options, no compare options, or the option to ignore name
    // case is set.
    const bool fold = !options || !options->GetCompareOptions() || IgnoreObjectNameCase();
    // Display names are compared, not plain names.
    return LowerCaseIf(table->DisplayName(), fold) == LowerCaseIf(Table->DisplayName(), fold);
}

void TMySQL_MakeScriptEngine::DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable,
                                                    bool DropOnly, bool ByColumn)
{
    auto* table = dynamic_cast<TBaseTable*>(Table);
    if (!table || !Collector()) {
        return;
    }
    // Drops the column's key constraints and check constraints. Filtering by column needs a
    // column; with none, every key constraint of the table counts.
    const bool byColumn = ByColumn && Column;
    // A key counts as on the column when any of its columns has the same folded name.
    const auto onColumn = [&](const TConstraintObject* Key) {
        bool found = false;
        ForEachItem<TConstraintCol>(Key->Columns(), [&](const TConstraintCol* Entry) {
            found = found || Folded(Entry->ColName()) == Folded(Column->ColName());
        });
        return found;
    };
    if (DropOnly) {
        // Only the keys on the column: the others stay as they are.
        ForEachItem<TConstraint>(table->Constraints(), [&](TConstraint* Key) {
            if (!byColumn || onColumn(Key)) {
                // The drop step has no source object, only the source table.
                Collector()->NewScript(nullptr, SourceTable, Key, Table, tdDropConstraint, tdNone, false);
            }
        });
    }
    // Without a column there is no name to search the check clauses for, so they are left
    // untouched.
    if (!Column) {
        return;
    }
    // The name is quoted with backticks before it is searched for in the check clause text below.
    const QString quoted = QuoteWith(Column->ColName(), QLatin1Char('`'));
    ForEachItem<TConstraint>(table->CheckConstraints(), [&](TConstraint* Check) {
        // This is a plain, case-sensitive text search of the clause, so a clause that writes the
        // name in different case is not matched.
        if (ByColumn && !Check->CheckClause.contains(quoted)) {
            return;
        }
        if (DropOnly) {
            Collector()->NewScript(nullptr, SourceTable, Check, Table, tdDropConstraint, tdNone, false);
        } else {
            // When not drop-only, the check is dropped and created again in one step.
            Collector()->NewScript(nullptr, SourceTable, Check, Table, tdDropConstraint, tdCreateTableItem, true);
        }
    });
}

// Only primary keys of MySQL tables act. Each spatial index of the key's table is dropped, and
// created again unless KeepPK is set.
void TMySQL_MakeScriptEngine::DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly,
                                               bool Flag1, bool Flag2)
{
    Q_UNUSED(DropOnly);
    Q_UNUSED(Flag1);
    Q_UNUSED(Flag2);
    auto* keyTable = Index ? dynamic_cast<TMySQLTable*>(Index->InTableView) : nullptr;
    // An index that is not a primary key, or a table that is not MySQL's, returns with no steps.
    if (!keyTable || Index->IndexType != itPrimary || !Collector()) {
        return;
    }
    ForEachItem<TIndex>(keyTable->Indexes(), [&](TIndex* Spatial) {
        if (Spatial->IndexType == itSpatial) {
            Collector()->NewScript(Spatial, keyTable, Spatial, Table, tdDropSpatialIndex,
                                   KeepPK ? tdNone : tdCreateTableItem, false);
        }
    });
}

bool TMySQL_MakeScriptEngine::RefuseRebuildOfUnheldParts(const TCompareResult* ResValue)
{
    // A rebuild is refused when the target table has CHECK constraints or partitioning that a
    // rebuild would not bring along.
    const auto* target = ResValue ? dynamic_cast<const TMySQLTable*>(ResValue->Target()) : nullptr;
    if (!target || (target->UnheldCheckNames.isEmpty() && !target->UnheldPartitioning) || !Collector()) {
        return false;
    }
    // What was planned for the table so far belongs to the rebuild.
    Collector()->ResetDependent(LastResetPos());
    // For example, a table with both gives "CHECK constraints and partitioning" in the message.
    const QString parts = target->UnheldPartitioning && !target->UnheldCheckNames.isEmpty()
                              ? QStringLiteral("CHECK constraints and partitioning")
                              : (target->UnheldPartitioning ? QStringLiteral("partitioning")
                                                            : QStringLiteral("CHECK constraints"));
    Collector()->AddAlert(esBad, QStringLiteral("Recreate refused"),
                          FormatInvariant(QStringLiteral("The table %s must be recreated to match the source, but "
                                                         "its %s would not be recreated with it: the table is left "
                                                         "as it is."),
                                          target->DisplayName(), parts),
                          -1, target->DisplayName(), false);
    // True tells ScriptReCreateTable to plan nothing for the table.
    return true;
}

void TMySQL_MakeScriptEngine::ScriptReCreateTable(TCompareResult* ResValue, TDescription NewAction)
{
    // A refusal leaves the table with no rebuild steps.
    if (RefuseRebuildOfUnheldParts(ResValue)) {
        return;
    }
    // The old table's indexes go with it when it is dropped after the copy;
    // index names belong to their table, so none stands in the new table's
    // way. Dropping them first would leave the table without its keys
    // should the copy fail.
    TScopedValue<const TBaseTable*> rebuilt(FRecreatedTable,
                                            ResValue ? dynamic_cast<TBaseTable*>(ResValue->Target()) : nullptr);
    // The base rebuild runs with FRecreatedTable pointing at the target table, which makes
    // DropColumnDependants skip its index drops.
    TMakeScriptEngine::ScriptReCreateTable(ResValue, NewAction);
}

// For a changed column, queues steps for its indexes and, unless SkipConstraints is set, its
// constraints. Drop-only mode drops them from the target table; otherwise they are created again
// from the source table.
void TMySQL_MakeScriptEngine::DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                                                   TBaseObject* TargetTable, bool AllItems, bool DropOnly,
                                                   bool CreateIndexes, bool KeepBindings, bool SkipConstraints,
                                                   bool KeepPK, bool Reserved, bool RecreateComputed)
{
    // MySQL drops a column's foreign keys with its index and has no
    // computed columns that name others here.
    Q_UNUSED(CreateIndexes);
    Q_UNUSED(KeepBindings);
    Q_UNUSED(Reserved);
    Q_UNUSED(RecreateComputed);
    if (!Column || !Collector()) {
        return;
    }
    // The column's own table comes first; TargetTable is used when the column names none.
    TBaseTable* table = Column->InTable ? Column->InTable : dynamic_cast<TBaseTable*>(TargetTable);
    auto* targetTable = dynamic_cast<TBaseTable*>(TargetTable);
    const QString columnName = Folded(Column->ColName());
    // A missing source side is looked up in the source schema by the table's and column's names.
    if (!DropOnly && (!SourceColumn || !SourceTable)) {
        const TBaseList* sources = TablesOf(FSourceSchema);
        // The loop ends once SourceTable is set, so the first table with a matching folded display
        // name is used.
        for (int t = 0; !SourceTable && table && sources && t < sources->Count(); ++t) {
            auto* candidate = sources->ItemAs<TBaseTable>(t);
            if (candidate && Folded(candidate->DisplayName()) == Folded(table->DisplayName())) {
                SourceTable = candidate;
            }
        }
        const auto* source = dynamic_cast<const TBaseTable*>(SourceTable);
        for (int c = 0; !SourceColumn && source && source->Columns() && c < source->Columns()->Count(); ++c) {
            // The last column of the name.
            auto* candidate = source->Columns()->ItemAs<TColumn>(source->Columns()->Count() - 1 - c);
            if (candidate && Folded(candidate->ColName()) == columnName) {
                SourceColumn = candidate;
            }
        }
    }
    if (!SourceColumn) {
        // With no source column nothing can be created again, so only drops are planned.
        DropOnly = true;
    }
    const auto onColumn = [&](const TIndex* Index) {
        // AllItems makes every index count as on the column.
        bool found = AllItems;
        ForEachItem<TConstraintCol>(Index->Columns(), [&](const TConstraintCol* Entry) {
            found = found || Folded(Entry->ColName()) == columnName;
        });
        return found;
    };
    if (DropOnly) {
        ForEachItem<TIndex>(table ? table->Indexes() : nullptr, [&](TIndex* Index) {
            if (!onColumn(Index)) {
                return;
            }
            if (Index->IndexType == itPrimary) {
                // Foreign keys that reference the primary key are dropped first. The key itself is
                // kept when the column is an identity.
                DropReferencingFKs(TablesOf(FTargetSchema), table, Index->IndexName(), 1, false);
                if (Column->Identity) {
                    return;
                }
            }
            if (table && table == FRecreatedTable) {
                // The rebuilt table's indexes go with the old table, so no drop is queued for
                // them.
                return;
            }
            Collector()->NewScript(nullptr, SourceTable, Index, TargetTable, tdDropIndex, tdNone, false);
            DropPKDependants(Index, targetTable, KeepPK, DropOnly, false, false);
        });
    } else {
        auto* sourceTable = dynamic_cast<TBaseTable*>(SourceTable);
        ForEachItem<TIndex>(sourceTable ? sourceTable->Indexes() : nullptr, [&](TIndex* Index) {
            if (!onColumn(Index)) {
                return;
            }
            // An identity column's primary key is kept, and only its spatial dependants are
            // planned.
            if (Index->IndexType == itPrimary && Column->Identity) {
                DropPKDependants(Index, targetTable, KeepPK, DropOnly, false, false);
                return;
            }
            TDescription drop = tdNone;
            if (Index->IndexType == itPrimary) {
                // For a primary key, foreign keys in the source schema that reference it are
                // planned first.
                DropReferencingFKs(TablesOf(FSourceSchema), sourceTable, Index->IndexName(), 1, false);
                drop = TargetTableHasItem(Index, 1) ? tdDropPK : tdNone;
            } else {
                drop = TargetTableHasItem(Index, 1) ? tdDropIndex : tdNone;
            }
            // If no target index has the same name there is nothing to drop, even when
            // TargetTableHasItem found a primary key under another name.
            TIndex* targetIndex = FindTargetIndex(Index, sourceTable);
            if (!targetIndex) {
                drop = tdNone;
            }
            // The index is always created from the source, and the drop step is kept only when it
            // was decided above.
            Collector()->NewScript(Index, sourceTable, targetIndex, table, drop, tdCreateTableItem, false);
            DropPKDependants(Index, targetTable, KeepPK, DropOnly, false, false);
        });
    }
    if (!SkipConstraints) {
        // Check constraints are filtered by the column name's text.
        DropColumnConstraints(Column, table, SourceTable, DropOnly, true);
    }
}
