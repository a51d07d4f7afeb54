/*
 * Relates MySQL keys to AUTO_INCREMENT columns, so that a key and such a column are scripted in
 * one ALTER TABLE. Local helpers look up a column by name in a table's column list, comparing with
 * SameText, and read a key's first column. The exported functions combine these helpers to find a
 * source table by name and to test whether a key contains an identity column or is led by one.
 * They also list the keys a column leads and decide whether a primary key is replaced in the
 * statement that adds the new one. Null tables, lists and items give false, an empty result or
 * nullptr.
 */
#include "script/oracle_mysql/mysql_auto_increment_keys.h"

#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/index.h"
#include "model/mysql/mysql_keys.h"

namespace {

const TColumn* MySQLAutoIncColumnNamed(const TBaseTable* Table, const QString& Name)
{
    const TBaseList* columns = Table ? Table->Columns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TColumn>(i);
        // Only a column marked Identity counts, so a plain column of the same name gives nullptr.
        if (column && column->Identity && SameText(column->ColName(), Name)) {
            return column;
        }
    }
    return nullptr;
}

bool MySQLTableHasColumn(const TBaseTable* Table, const QString& Name)
{
    const TBaseList* columns = Table ? Table->Columns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TColumn>(i);
        if (column && SameText(column->ColName(), Name)) {
            return true;
        }
    }
    return false;
}

QString MySQLLeadingKeyColumn(const TIndex& Key)
{
    const TBaseList* columns = Key.Columns();
    // A null or empty column list gives an empty name.
    const auto* first = columns && columns->Count() > 0 ? columns->ItemAs<TConstraintCol>(0) : nullptr;
    return first ? first->ColName() : QString();
}

} // namespace

TBaseTable* MySQLTableNamed(const TSchema* Schema, const QString& Name)
{
    const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
    const TBaseList* tables = schema ? schema->Tables() : nullptr;
    for (int i = 0; tables && i < tables->Count(); ++i) {
        auto* table = tables->ItemAs<TBaseTable>(i);
        if (table && SameText(table->Name(), Name)) {
            return table;
        }
    }
    return nullptr;
}

bool MySQLKeyHoldsAutoIncrement(const TIndex& Key)
{
    // The key's table comes from InTableView; a key whose InTableView is not a table never holds
    // one.
    const auto* table = dynamic_cast<const TBaseTable*>(Key.InTableView);
    const TBaseList* columns = Key.Columns();
    for (int i = 0; table && columns && i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TConstraintCol>(i);
        if (column && MySQLAutoIncColumnNamed(table, column->ColName())) {
            return true;
        }
    }
    return false;
}

bool MySQLKeyComesWithNewColumn(const TIndex& Key, const TBaseTable* TargetTable)
{
    const auto* table = dynamic_cast<const TBaseTable*>(Key.InTableView);
    const QString leading = MySQLLeadingKeyColumn(Key);
    // Example: a source key led by id, an AUTO_INCREMENT column of the source table, gives true
    // when the target table has no id column.
    return TargetTable && MySQLAutoIncColumnNamed(table, leading) && !MySQLTableHasColumn(TargetTable, leading);
}

std::vector<const TMySQLIndex*> MySQLKeysLedBy(const TColumn& Column)
{
    std::vector<const TMySQLIndex*> keys;
    const TBaseList* indexes = Column.InTable ? Column.InTable->Indexes() : nullptr;
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        const auto* key = indexes->ItemAs<TMySQLIndex>(i);
        // Spatial keys are left out, and only the leading column counts: a key on (a, b) is listed
        // for a but not for b.
        if (key && key->IndexType != itSpatial && SameText(MySQLLeadingKeyColumn(*key), Column.ColName())) {
            keys.push_back(key);
        }
    }
    return keys;
}

bool MySQLPrimaryKeyReplacedInOneStatement(const TIndex& TargetKey, const TSchema* SourceSchema)
{
    // The key must be a primary key, belong to a table, and contain an AUTO_INCREMENT column of
    // that table.
    if (!TargetKey.IsPK() || !TargetKey.InTableView || !MySQLKeyHoldsAutoIncrement(TargetKey)) {
        return false;
    }
    // The source table is looked up in the source schema by the target table's name.
    const TBaseTable* source = MySQLTableNamed(SourceSchema, TargetKey.InTableView->Name());
    return source && source->HasPK();
}
