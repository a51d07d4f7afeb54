/*
 * Puts the contents of SQL Server schemas into a fixed order. SortTablesWith sorts each table's
 * indexes with the comparer a level passes and its triggers by name and owner, then runs the
 * generic table sort, then sorts columns by name when SortColsByName is set. The base and Azure
 * levels pass the generic index comparer, 2005 its own. Views add a trigger sort, 2014 sorts
 * procedures by locale, and ClearLists empties the base level's lists after the generic ones.
 */
#include "model/sqlserver/sql_schema.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/index.h"
#include "core/locale_compare.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_routines.h"
#include "model/views.h"

#include <stdexcept>

namespace {

// The text procedures are ordered by; items of other classes sort first,
// so that the order stays well defined.
QString ProcedureSortKey(const TPersistent* Item)
{
    const auto* procedure = dynamic_cast<const TSQLStoredProcedure*>(Item);
    // Name and owner are joined by a space, so two procedures named "Load" order by their owners.
    return procedure ? procedure->SortName() + QLatin1Char(' ') + procedure->SortOWner() : QString();
}

} // namespace

void TSQLSvrBaseSchema::SortTablesWith(int (*IndexCompare)(const TPersistent*, const TPersistent*))
{
    const TBaseList* tables = Tables();
    for (int i = 0; i < tables->Count(); ++i) {
        if (const auto* table = tables->ItemAs<TBaseTable>(i)) {
            table->Indexes()->CustomSort(IndexCompare);
            table->Triggers()->SortNameOwnerList();
        }
    }
    // Columns by position, keys, properties, permissions, full-text columns.
    TBaseSchema::SortTables();
    // This runs after the base sort, so name order replaces the position order; with
    // SortColsByName off the position order stays.
    for (int i = 0; SortColsByName && i < tables->Count(); ++i) {
        if (const auto* table = tables->ItemAs<TBaseTable>(i)) {
            table->Columns()->CustomSort(&TColumn::SortColumnName);
        }
    }
}

void TSQLSvrBaseSchema::SortTables()
{
    SortTablesWith(&TIndex::SortIndex);
}

void TSQL2005Schema::SortTables()
{
    SortTablesWith(&TSQL2005Index::SortIndex);
}

void TSQLAzureSchema::SortTables()
{
    // Azure uses the generic index comparer, not the 2005 one.
    TSQLSvrBaseSchema::SortTables();
}

void TSQLSvrBaseSchema::SortViews()
{
    TBaseSchema::SortViews();
    const TBaseList* views = Views();
    for (int i = 0; i < views->Count(); ++i) {
        if (const auto* view = views->ItemAs<TBaseView>(i)) {
            view->Triggers()->SortNameOwnerList();
        }
    }
}

void TSQL2014Schema::SortProcedures()
{
    Procedures()->CustomSort([](const TPersistent* Item1, const TPersistent* Item2) {
        return CompareTextLocale(ProcedureSortKey(Item1), ProcedureSortKey(Item2));
    });
}

bool TSQLSvrBaseSchema::ClearLists()
{
    // When the generic lists fail to clear, these four lists stay untouched.
    if (!TBaseSchema::ClearLists()) {
        return false;
    }
    try {
        for (TBaseList* list : {FProperties.get(), FDefaults.get(), FRules.get(), FDiagrams.get()}) {
            list->Clear();
        }
    } catch (const std::runtime_error&) {
        // Lists cleared before the failing one stay cleared.
        return false;
    }
    return true;
}
