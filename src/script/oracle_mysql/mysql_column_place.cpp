/*
 * Works out where MySQL's ALTER TABLE places columns. A table's columns are put in position order
 * by a stable sort. MySqlColumnBefore walks back from a column to the nearest one that is not
 * missing. MySqlColumnMoves maps the wanted names to their current positions, keeps one longest
 * increasing run of them in place, and reports every other wanted column as one to move. Names
 * compare ignoring case throughout.
 */
#include "script/oracle_mysql/mysql_column_place.h"

#include "model/column.h"
#include "model/base_list.h"
#include "model/base_table.h"

#include <algorithm>

namespace {

// The positions in Current of Wanted's columns; -1 for one Current lacks.
std::vector<int> MySqlPlaceCurrentPositions(const QStringList& Wanted, const QStringList& Current)
{
    std::vector<int> positions;
    positions.reserve(Wanted.size());
    for (const QString& name : Wanted) {
        int found = -1;
        // When Current holds a name twice in different letter cases, the first match wins.
        for (int i = 0; i < Current.size() && found < 0; ++i) {
            if (Current.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
            }
        }
        positions.push_back(found);
    }
    return positions;
}

// Marks the members of one longest increasing run of Positions (ignoring -1):
// the columns that keep their places.
std::vector<bool> MySqlPlaceKeptColumns(const std::vector<int>& Positions)
{
    const int count = static_cast<int>(Positions.size());
    std::vector<int> length(count, 0);
    std::vector<int> previous(count, -1);
    int best = -1;
    // A quadratic longest increasing run: length[i] is the longest run that ends at i, and
    // previous[i] links back to the member before it.
    for (int i = 0; i < count; ++i) {
        if (Positions[i] < 0) {
            continue;
        }
        length[i] = 1;
        for (int j = 0; j < i; ++j) {
            if (Positions[j] >= 0 && Positions[j] < Positions[i] && length[j] + 1 > length[i]) {
                length[i] = length[j] + 1;
                previous[i] = j;
            }
        }
        // Only a strictly longer run replaces best, so the earliest of equally long runs is kept.
        if (best < 0 || length[i] > length[best]) {
            best = i;
        }
    }
    std::vector<bool> kept(count, false);
    // Example: positions [1,0,2] give lengths 1,1,2 with previous[2] = 0, so indexes 0 and 2 are
    // kept. With every position -1, best stays -1 and nothing is kept.
    for (int i = best; i >= 0; i = previous[i]) {
        kept[i] = true;
    }
    return kept;
}

// Table's columns by position, those of one position in the list's order.
std::vector<const TColumn*> MySqlPlaceOrderedColumns(const TBaseTable& Table)
{
    std::vector<const TColumn*> columns;
    for (int i = 0; Table.Columns() && i < Table.Columns()->Count(); ++i) {
        if (const auto* column = Table.Columns()->ItemAs<TColumn>(i)) {
            columns.push_back(column);
        }
    }
    // Stable, so columns that share a ColPos keep their list order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TColumn* A, const TColumn* B) { return A->ColPos() < B->ColPos(); });
    return columns;
}

} // namespace

const TColumn* MySqlColumnBefore(const TColumn& Column, const QStringList& Missing)
{
    const TBaseTable* table = Column.InTable;
    const std::vector<const TColumn*> columns = table ? MySqlPlaceOrderedColumns(*table) : std::vector<const TColumn*>();
    // A column absent from the list leaves self at end(), so the walk starts from the table's last
    // column.
    const auto self = std::find(columns.begin(), columns.end(), &Column);
    for (auto it = self; it != columns.begin();) {
        --it;
        if (!Missing.contains((*it)->ColName(), Qt::CaseInsensitive)) {
            return *it;
        }
    }
    return nullptr;
}

QStringList MySqlColumnNames(const TBaseTable& Table)
{
    QStringList names;
    for (const TColumn* column : MySqlPlaceOrderedColumns(Table)) {
        names.append(column->ColName());
    }
    return names;
}

std::vector<int> MySqlColumnMoves(const QStringList& Wanted, const QStringList& Current)
{
    const std::vector<int> positions = MySqlPlaceCurrentPositions(Wanted, Current);
    const std::vector<bool> kept = MySqlPlaceKeptColumns(positions);
    std::vector<int> moves;
    bool commonMoved = false;
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
        if (!kept[i]) {
            moves.push_back(i);
            // Records whether a column both lists share must move; columns that Current lacks do
            // not count.
            commonMoved = commonMoved || positions[i] >= 0;
        }
    }
    // Example: Wanted [a,x,b] and Current [b,a] give positions [1,-1,0] and keep only a; x and b
    // move, and b is shared, so both are returned. With Current [a,b], only x would move, so the
    // list is cleared.
    if (!commonMoved) {
        moves.clear();
    }
    return moves;
}
