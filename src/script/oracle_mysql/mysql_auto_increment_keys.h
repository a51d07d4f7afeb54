#pragma once

#include <QString>

#include <vector>

class TBaseTable;
class TColumn;
class TIndex;
class TMySQLIndex;
class TSchema;

// MySQL wants an AUTO_INCREMENT column to lead a key at every moment: a key
// and such a column that change together are written in one ALTER TABLE.

// The table of Schema of that name, ignoring case; nullptr when none.
TBaseTable* MySQLTableNamed(const TSchema* Schema, const QString& Name);
// Whether some column of Key is an AUTO_INCREMENT column of the key's table.
bool MySQLKeyHoldsAutoIncrement(const TIndex& Key);
// Whether Key, of a source table, is led by an AUTO_INCREMENT column that
// TargetTable lacks: the statement that adds the column adds the key.
bool MySQLKeyComesWithNewColumn(const TIndex& Key, const TBaseTable* TargetTable);
// The keys of the column's table that the column leads.
std::vector<const TMySQLIndex*> MySQLKeysLedBy(const TColumn& Column);
// Whether the target's primary key TargetKey holds an AUTO_INCREMENT column
// and the source's table of its name has a primary key: the old key is then
// dropped in the statement that adds the new one.
bool MySQLPrimaryKeyReplacedInOneStatement(const TIndex& TargetKey, const TSchema* SourceSchema);
