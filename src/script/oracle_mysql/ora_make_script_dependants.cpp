/*
 * Registers drop-and-create work in the scripter for objects that depend on what an Oracle run
 * drops or rebuilds. Each routine walks model lists through ItemsOf, matches names through
 * LowerCaseIf, and passes NewScript a source object and table (what to create) and a target object
 * and table (what to drop) with a drop and a create action. DropColumnDependants is the main entry
 * point for a column: it covers foreign keys, indexes, virtual columns and constraints. It calls
 * DropReferencingFKs and DropPKDependants for primary keys and may call DropVirtualColumnsUsing,
 * which calls it back one level deep. The routines share FRebuiltTable, so a table being rebuilt
 * keeps its own keys and indexes.
 */
#include "script/oracle_mysql/ora_make_script_engine.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_table.h"
#include "model/udt.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "script/script_manager.h"

#include <new>
#include <stdexcept>
#include <vector>

// The objects that hang on what an Oracle run drops or rebuilds: keys of
// other tables that reference a table or key, constraints and indexes on a
// column, virtual columns computed from it, XML and spatial indexes on a
// primary key, columns of a dropped type and schema-bound views.

namespace {

template <class T>
T* As(TBasicObject* Object)
{
    // Null when the object is not a T, so callers can test and cast in one step.
    return dynamic_cast<T*>(Object);
}

template <class T>
std::vector<T*> ItemsOf(const TBaseList* List)
{
    // Takes a copy of the list, skipping entries that are not a T; a null list gives an empty
    // vector. The loops below iterate over this copy, not over the list itself.
    std::vector<T*> items;
    for (int i = 0; List && i < List->Count(); ++i) {
        if (auto* item = List->ItemAs<T>(i)) {
            items.push_back(item);
        }
    }
    return items;
}

QString Quoted(const QString& Name)
{
    // Wraps the name in double quotes so that a match needs the whole quoted name: "id" matches
    // the text "\"id\"" but not the text "\"idx\"".
    return QLatin1Char('"') + Name + QLatin1Char('"');
}

} // namespace

TBaseList* TOracle_MakeScriptEngine::SourceTables() const
{
    const auto* schema = dynamic_cast<const TBaseSchema*>(FSourceSchema);
    // Null when the source schema is not a TBaseSchema; ItemsOf then yields nothing.
    return schema ? schema->Tables() : nullptr;
}

QString TOracle_MakeScriptEngine::LowerCaseIf(const QString& Text) const
{
    // All name comparisons in this file go through here, so they ignore case only when the engine
    // is set to ignore object name case.
    return IgnoreObjectNameCase() ? Text.toLower() : Text;
}

// ---------------------------------------------------------------------------
// Foreign keys that reference a table

void TOracle_MakeScriptEngine::DropReferencingFKs(TBaseList* Tables, TBaseObject* Table, const QString& Name,
                                                  int Mode, bool DropOnly)
{
    // Mode picks how many scripts each referencing key gets. With mode 0 each key gets one. With
    // mode 1 a key gets one when its referenced constraint name equals Name, ignoring case. With
    // mode 2 a key gets one for each referenced column named Name.
    if (!Tables || !Table || !FScripter) {
        return;
    }
    const QString name = LowerCaseIf(Name);
    // The list is compared by pointer: only the source schema's own table list counts as source.
    const bool fromSource = Tables == SourceTables();
    const QString tableName = Table->DisplayName();
    for (TBaseTable* table : ItemsOf<TBaseTable>(Tables)) {
        for (TForeignKey* key : ItemsOf<TForeignKey>(table->ForeignKeys())) {
            // A key whose referenced table is not bound references none.
            if (!key->RefTable || key->RefTable->DisplayName() != tableName) {
                continue;
            }
            // A rebuilt table's key on itself stays until the old table is
            // dropped after the proved copy; the new table makes its own.
            if (!fromSource && FRebuiltTable && table == FRebuiltTable && Table == FRebuiltTable) {
                continue;
            }
            TDescription drop = tdDropRefFK;
            const TDescription create = DropOnly ? tdNone : tdCreateRefFK;
            // The key's counterpart in the table that stays.
            TBaseObject* searched = table;
            if (!fromSource) {
                if (TBaseObject* found = FindSourceTable(table)) {
                    searched = found;
                }
            }
            TForeignKey* counterpart = nullptr;
            auto* counterpartTable = dynamic_cast<TBaseTable*>(searched);
            if (counterpartTable && IsNotDropped(counterpartTable, otTable, true)) {
                for (TForeignKey* candidate : ItemsOf<TForeignKey>(counterpartTable->ForeignKeys())) {
                    // The counterpart is the key of the same name in the counterpart table, which
                    // is skipped when that table is dropped.
                    if (LowerCaseIf(candidate->KeyName) == LowerCaseIf(key->KeyName)) {
                        counterpart = candidate;
                        break;
                    }
                }
            }
            if (!counterpart) {
                counterpartTable = nullptr;
            }
            // A source key with no target namesake has nothing to drop.
            const auto targetHasKey = [&] {
                for (TBaseTable* targetTable : ItemsOf<TBaseTable>(TargetTables())) {
                    if (FindForeignKey(key, targetTable)) {
                        return true;
                    }
                }
                return false;
            };
            // The target scan runs only for source lists, because the lambda is called only after
            // fromSource is checked.
            if (fromSource && !targetHasKey()) {
                drop = tdNone;
            }
            if (Mode == 0) {
                if (counterpart) {
                    // Without a counterpart the key is only dropped.
                    FScripter->NewScript(counterpart, counterpartTable, key, table, drop, create, false);
                } else {
                    FScripter->NewScript(nullptr, nullptr, key, table, drop, tdNone, true);
                }
                continue;
            }
            int times = 0;
            if (Mode == 1) {
                // Name is compared as given, ignoring case, not through LowerCaseIf.
                times = key->RefConstraintName.compare(Name, Qt::CaseInsensitive) == 0 ? 1 : 0;
            } else if (Mode == 2) {
                for (TBaseColumn* reference : ItemsOf<TBaseColumn>(key->References())) {
                    // For example, with name case ignored, a key whose references are ID and id
                    // gives two scripts for Name "id".
                    times += LowerCaseIf(reference->ColName()) == name ? 1 : 0;
                }
            }
            for (int n = 0; n < times; ++n) {
                // A key with no counterpart is dropped in these modes but not created again.
                FScripter->NewScript(counterpart, counterpartTable, key, table, drop, counterpart ? create : tdNone,
                                     false);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Constraints and indexes on a column

void TOracle_MakeScriptEngine::DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable,
                                                     bool DropOnly, bool ByColumn)
{
    auto* table = dynamic_cast<TBaseTable*>(Table);
    if (!table || !FScripter) {
        return;
    }
    // Constraints are left alone only for drop-only runs on the table being rebuilt. Check
    // constraints that are being recreated are still handled below.
    if (DropOnly && FRebuiltTable && Table == FRebuiltTable) {
        // The keys and checks of a table being rebuilt stay on it until it
        // is dropped after the proved copy.
        return;
    }
    if (DropOnly) {
        for (TConstraint* constraint : ItemsOf<TConstraint>(table->Constraints())) {
            // One of the constraint's own columns, not a part of a longer
            // name.
            bool involved = !ByColumn || !Column;
            for (TBaseColumn* entry : ItemsOf<TBaseColumn>(constraint->Columns())) {
                involved = involved || entry->ColName() == Column->ColName();
            }
            if (involved) {
                FScripter->NewScript(nullptr, SourceTable, constraint, table, tdDropConstraint, tdNone, false);
            }
        }
    }
    if (!Column) {
        return;
    }
    for (TConstraint* check : ItemsOf<TConstraint>(table->CheckConstraints())) {
        // A check counts only when its clause text contains the double-quoted column name; a
        // clause that names the column without quotes is not matched.
        if (ByColumn && !check->CheckClause.contains(Quoted(Column->ColName()))) {
            continue;
        }
        if (DropOnly) {
            FScripter->NewScript(nullptr, SourceTable, check, table, tdDropConstraint, tdNone, false);
        } else {
            // Created again as the target defines it.
            FScripter->NewScript(nullptr, SourceTable, check, table, tdDropConstraint, tdCreateTableItem, true);
        }
    }
}

void TOracle_MakeScriptEngine::DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly,
                                                bool Flag1, bool Flag2)
{
    // Accepted for the shared signature; neither flag changes the result.
    Q_UNUSED(Flag1);
    Q_UNUSED(Flag2);
    auto* keyTable = Index ? dynamic_cast<TOracleTable*>(Index->InTableView) : nullptr;
    // Only a primary key on an Oracle table has XML or spatial indexes that depend on it.
    if (!Index || Index->IndexType != itPrimary || !keyTable || !FScripter) {
        return;
    }
    // Nothing is created again when the key is kept or when the run only drops.
    const bool noCreate = KeepPK || DropOnly;
    for (TIndex* index : ItemsOf<TIndex>(keyTable->Indexes())) {
        if (As<TOracleIndex>(index) && index->IndexType == itXML) {
            FScripter->NewScript(index, keyTable, index, Table, tdDropXMLIndex, noCreate ? tdNone : tdCreatePXMLIndex,
                                 false);
        } else if (index->IndexType == itSpatial) {
            FScripter->NewScript(index, keyTable, index, Table, tdDropSpatialIndex,
                                 noCreate ? tdNone : tdCreateTableItem, false);
        }
    }
}

void TOracle_MakeScriptEngine::DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                                                    TBaseObject* TargetTable, bool AllItems, bool DropOnly,
                                                    bool CreateIndexes, bool KeepBindings, bool SkipConstraints,
                                                    bool KeepPK, bool Reserved, bool RecreateComputed)
{
    Q_UNUSED(KeepBindings);
    Q_UNUSED(Reserved);
    if (!Column || !FScripter) {
        return;
    }
    TBaseTable* table = Column->InTable ? Column->InTable : dynamic_cast<TBaseTable*>(TargetTable);
    const QString columnName = LowerCaseIf(Column->ColName());
    // When a create is needed, the missing source table is looked up by display name and the
    // missing source column by column name.
    if (!DropOnly && (!SourceColumn || !SourceTable)) {
        if (!SourceTable && table) {
            for (TBaseTable* candidate : ItemsOf<TBaseTable>(SourceTables())) {
                if (LowerCaseIf(candidate->DisplayName()) == LowerCaseIf(table->DisplayName())) {
                    SourceTable = candidate;
                    break;
                }
            }
        }
        const auto* source = dynamic_cast<const TBaseTable*>(SourceTable);
        if (!SourceColumn && source) {
            for (TColumn* candidate : ItemsOf<TColumn>(source->Columns())) {
                if (LowerCaseIf(candidate->ColName()) == columnName) {
                    SourceColumn = candidate;   // the last of the name
                }
            }
        }
    }
    // With no source column there is nothing to create again, so the rest of the method runs as a
    // drop.
    if (!SourceColumn) {
        DropOnly = true;
    }
    // The keys and indexes of a table being rebuilt stay on it until it is
    // dropped after the proved copy (a copy that stops leaves it whole);
    // the new table makes its own, and the keys of other tables that
    // reference it are dropped and created again by the rebuild itself.
    const bool rebuilt = DropOnly && !CreateIndexes && FRebuiltTable && TargetTable == FRebuiltTable;
    // A key gets one script for each of its columns that matches, and with AllItems one for each
    // of its columns.
    for (TForeignKey* key : ItemsOf<TForeignKey>(table && !rebuilt ? table->ForeignKeys() : nullptr)) {
        for (TBaseColumn* entry : ItemsOf<TBaseColumn>(key->Columns())) {
            if (!AllItems && LowerCaseIf(entry->ColName()) != columnName) {
                continue;
            }
            if (DropOnly) {
                FScripter->NewScript(nullptr, SourceTable, key, TargetTable, tdDropRefFK, tdNone, false);
            } else {
                // The create side uses the source key with the same name, looked up in the source
                // table.
                FScripter->NewScript(FindForeignKey(key, SourceTable), SourceTable, key, TargetTable, tdDropRefFK,
                                     tdCreateRefFK, false);
            }
        }
    }
    if (RecreateComputed) {
        // Virtual columns computed from this column are dropped and, where the source has them,
        // created again along with their own dependants.
        DropVirtualColumnsUsing(Column->ColName(), table, true);
    }
    const QString quotedName = Quoted(columnName);
    const auto onColumn = [&](const TIndex* Index) {
        // With AllItems every index counts. Otherwise the index's displayed column text, lowered
        // through LowerCaseIf, must contain the quoted column name.
        return AllItems || LowerCaseIf(Index->DisplayColumns(nullptr, true, false)).contains(quotedName);
    };
    if (table && (DropOnly || CreateIndexes) && !rebuilt) {
        for (TIndex* index : ItemsOf<TIndex>(table->Indexes())) {
            if (!onColumn(index)) {
                continue;
            }
            TDescription drop = tdDropIndex;
            if (index->IndexType == itPrimary) {
                // Keys of other target tables that reference this primary key by constraint name
                // are dropped before it.
                DropReferencingFKs(TargetTables(), table, index->IndexName(), 1, false);
                drop = tdDropPK;
            } else if (index->IndexType == itXML) {
                drop = tdDropXMLIndex;
            }
            FScripter->NewScript(nullptr, nullptr, index, TargetTable, drop, tdNone, false);
            // Runs for every matched index; DropPKDependants returns at once unless the index is a
            // primary key.
            DropPKDependants(index, dynamic_cast<TBaseTable*>(TargetTable), KeepPK, DropOnly, false, false);
        }
    }
    auto* sourceTable = dynamic_cast<TBaseTable*>(SourceTable);
    // Source indexes on the column are created again after the target's are dropped.
    if ((!DropOnly || CreateIndexes) && sourceTable) {
        for (TIndex* index : ItemsOf<TIndex>(sourceTable->Indexes())) {
            if (!onColumn(index)) {
                continue;
            }
            TDescription create = tdCreateTableItem;
            if (index->IndexType == itPrimary) {
                // With the source list as input, DropReferencingFKs drops a referencing key only
                // when a target table has a key of that name, and otherwise only creates it.
                DropReferencingFKs(SourceTables(), sourceTable, index->IndexName(), 1, false);
                create = tdCreateTablePK;
            } else if (index->IndexType == itXML) {
                create = tdCreatePXMLIndex;
            }
            FScripter->NewScript(index, sourceTable, nullptr, nullptr, tdNone, create, false);
        }
    }
    if (!SkipConstraints) {
        DropColumnConstraints(Column, table, SourceTable, DropOnly, true);
    }
    if (TargetTable) {
        // The schema-bound check runs first, so the pass that follows can clear create actions on
        // the view items it just added.
        FScripter->SchemaBoundCheck(TargetTable);
        CheckForSchemaBoundPermDrops();
    }
}

void TOracle_MakeScriptEngine::DropVirtualColumnsUsing(const QString& ColumnName, TBaseObject* TargetTable,
                                                       bool WithDependants)
{
    auto* table = dynamic_cast<TBaseTable*>(TargetTable);
    if (!table || !FScripter) {
        return;
    }
    TBaseObject* found = FindSourceTable(table);
    // Returns when the table's source counterpart is a different table that is being dropped,
    // since its virtual columns go with it.
    if (found && found != table && !IsNotDropped(found, otTable, true)) {
        return;
    }
    // A table that stays without a source counterpart has no source
    // columns to create again.
    auto* sourceTable = found != table ? dynamic_cast<TBaseTable*>(found) : nullptr;
    // The match is case-insensitive and looks for the double-quoted column name inside the virtual
    // column's expression.
    const QString needle = Quoted(ColumnName.toLower());
    for (TColumn* column : ItemsOf<TColumn>(table->Columns())) {
        auto* virtualColumn = dynamic_cast<TOracleColumn*>(column);
        if (!virtualColumn || !virtualColumn->VirtualColumn ||
            !virtualColumn->DefaultValue.toLower().contains(needle)) {
            continue;
        }
        TColumn* sourceColumn = sourceTable ? FindCol(virtualColumn, sourceTable) : nullptr;
        FScripter->NewScript(sourceColumn, sourceTable, virtualColumn, table, tdDropComputedColumn,
                             sourceColumn ? tdCreateColumn : tdNone, false);
        if (WithDependants) {
            // The nested call passes false for RecreateComputed, so it does not search for virtual
            // columns again and the recursion stops there. When a source column exists the nested
            // call creates indexes again; otherwise it only drops.
            DropColumnDependants(virtualColumn, nullptr, nullptr, table, false, !sourceColumn, sourceColumn != nullptr,
                                 false, false, false, false, false);
        }
        // Registered once for each matched virtual column, after its drop and dependants.
        FScripter->NewScript(nullptr, sourceTable, nullptr, table, tdNone, tdUpdateTableCreates, false);
    }
}

// ---------------------------------------------------------------------------
// Types and schema-bound views

void TOracle_MakeScriptEngine::AlterDownUDTColumns(TCompareResult* ResValue)
{
    auto* type = ResValue ? As<TUDT>(ResValue->Target()) : nullptr;
    if (!type || !TargetTables() || !FScripter) {
        return;
    }
    try {
        for (TBaseTable* table : ItemsOf<TBaseTable>(TargetTables())) {
            for (TColumn* column : ItemsOf<TColumn>(table->Columns())) {
                // Matched by object identity, not by type name.
                if (column->UDT != type) {
                    continue;
                }
                DropVirtualColumnsUsing(column->ColName(), table, true);
                // The table keeps the column (it is not dropped): its type
                // goes down before the type is dropped.
                if (FindSourceTable(table)) {
                    FScripter->NewScript(nullptr, nullptr, column, table, tdAlterDownUDT, tdNone, false);
                    DropDependViews(table);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // bad_alloc and logic_error derive from std::exception, so they are caught and rethrown
        // before the general handler. Other standard exceptions stop the loop but not the caller.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // The type's drop goes on; what was registered stays.
    }
}

void TOracle_MakeScriptEngine::CheckForSchemaBoundPermDrops()
{
    TBaseList* items = FScripter ? FScripter->DependentList() : nullptr;
    for (TDependItem* item : ItemsOf<TDependItem>(items)) {
        // Only schema-bound view drops that still plan a create are considered.
        if (item->DropAction != tdDropSchemaBoundView || item->CreateAction == tdNone) {
            continue;
        }
        // The source object is preferred when it is a TBaseObject; otherwise the target object is
        // used.
        TBasicObject* object = As<TBaseObject>(item->SrcDepend) ? item->SrcDepend : item->TgtDepend;
        auto* view = As<TBaseView>(object);
        if (view) {
            // Cleared first, and set again only for a view that is rebuilt by its own item.
            view->RebuildAll = false;
        }
        // A view that has its own make item is created by that item once.
        if (IsRebuilt(As<TBaseObject>(object), otView, true)) {
            if (view) {
                view->RebuildAll = true;
            }
            item->CreateAction = tdNone;
        }
    }
}
