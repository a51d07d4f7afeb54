#pragma once

#include <QStringList>

#include <vector>

class TBaseTable;
class TColumn;

// Where MySQL's ALTER TABLE puts a column: after its predecessor in its own
// table, or first.

// The column of Column's table that comes right before it, skipping those
// named in Missing (columns not in the table yet when the clause runs, in any
// letter case); nullptr when Column goes first. A column its table does not
// list goes after the table's last column.
const TColumn* MySqlColumnBefore(const TColumn& Column, const QStringList& Missing);

// The names of Table's columns in their order.
QStringList MySqlColumnNames(const TBaseTable& Table);

// The indexes into Wanted (column names in the source's order) of the columns
// to move so that Current (the target's column names in its order) takes
// Wanted's order, in Wanted's order, each to go right after its predecessor in
// Wanted (first for index 0): the fewest columns of both lists, and, when any
// of them must move, also every column Current lacks (one added or renamed,
// whose place is not known). Empty when the common columns are in order.
// Names compare ignoring letter case, as MySQL's column names do.
std::vector<int> MySqlColumnMoves(const QStringList& Wanted, const QStringList& Current);
