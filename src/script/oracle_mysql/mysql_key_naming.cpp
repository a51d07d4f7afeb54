/*
 * Handles the names MySQL gives foreign keys and their indexes. MySqlServerKeyNumber reads the n
 * of a "<table>_ibfk_<n>" name. MySqlServerWouldNameKey checks whether n is the next such number,
 * so the key may be added unnamed. MySqlServerIndexNameRestore builds a guarded rename that gives
 * the index the server made back its own name.
 */
#include "script/oracle_mysql/mysql_key_naming.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"

namespace {

// n of a key named "<Table>_ibfk_<n>" (the table's name in any letter case),
// else 0.
int MySqlServerKeyNumber(const QString& KeyName, const QString& Table)
{
    const QString stem = Table + QStringLiteral("_ibfk_");
    // The prefix is matched in any letter case.
    if (!KeyName.startsWith(stem, Qt::CaseInsensitive)) {
        return 0;
    }
    bool ok = false;
    const int number = KeyName.mid(stem.size()).toInt(&ok);
    // The tail must read back as the same positive number: for table "orders", "orders_ibfk_3"
    // gives 3, while "orders_ibfk_03", "orders_ibfk_0" and "orders_ibfk_x" give 0.
    return ok && number > 0 && QString::number(number) == KeyName.mid(stem.size()) ? number : 0;
}

// The column names of a key or index, in order.
QStringList MySqlKeyColumnNames(const TConstraintObject& Key)
{
    QStringList names;
    for (int i = 0; Key.Columns() && i < Key.Columns()->Count(); ++i) {
        if (const auto* column = Key.Columns()->ItemAs<TConstraintCol>(i)) {
            // Names are lowered, so comparing two lists ignores letter case.
            names.append(column->ColName().toLower());
        }
    }
    return names;
}

// The index of Key's table the server made for Key: plain, named after the
// key's first column, on the key's columns; nullptr when there is none.
const TIndex* MySqlServerMadeIndex(const TForeignKey& Key)
{
    const QStringList columns = MySqlKeyColumnNames(Key);
    const TBaseList* indexes = Key.FKTable ? Key.FKTable->Indexes() : nullptr;
    for (int i = 0; !columns.isEmpty() && indexes && i < indexes->Count(); ++i) {
        const auto* index = indexes->ItemAs<TIndex>(i);
        // Unique and other kinds of index are skipped; an index named after the first column but
        // on other columns does not match.
        if (index && index->IndexType == itIndex && !index->IsUnique &&
            index->IndexName().compare(columns.first(), Qt::CaseInsensitive) == 0 &&
            MySqlKeyColumnNames(*index) == columns) {
            return index;
        }
    }
    return nullptr;
}

} // namespace

QStringList MySqlServerIndexNameRestore(const TForeignKey& Key)
{
    const TIndex* index = Key.FKTable ? MySqlServerMadeIndex(Key) : nullptr;
    // No statements come back unless the key has the server's form and the server-made index is
    // present.
    if (!index || MySqlServerKeyNumber(Key.KeyName, Key.FKTable->Name()) == 0) {
        return {};
    }
    const QString table = Key.FKTable->Name();
    const QString rename = QStringLiteral("ALTER TABLE ") + QuoteWith(table, u'`') + QStringLiteral(" RENAME INDEX ") +
                           QuoteWith(Key.KeyName, u'`') + QStringLiteral(" TO ") + QuoteWith(index->IndexName(), u'`');
    // The rename is chosen at run time: if the index now bears the key's name, the prepared
    // statement renames it, otherwise it runs the no-op 'DO 0'.
    return {QStringLiteral("SET @zarvo_index_rename = IF((SELECT COUNT(*) FROM INFORMATION_SCHEMA.STATISTICS WHERE "
                           "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1 AND INDEX_NAME = %2) > 0, %3, 'DO 0')")
                .arg(QuoteMySqlString(table), QuoteMySqlString(Key.KeyName), QuoteMySqlString(rename)),
            QStringLiteral("PREPARE zarvo_index_rename FROM @zarvo_index_rename"),
            QStringLiteral("EXECUTE zarvo_index_rename"), QStringLiteral("DEALLOCATE PREPARE zarvo_index_rename")};
}

bool MySqlServerWouldNameKey(const TForeignKey& Key, const TBaseTable* Target)
{
    if (!Target || !Key.FKTable) {
        return false;
    }
    const int number = MySqlServerKeyNumber(Key.KeyName, Key.FKTable->Name());
    if (number == 0) {
        return false;
    }
    int highest = 0;
    const TBaseList* keys = Target->ForeignKeys();
    for (int i = 0; keys && i < keys->Count(); ++i) {
        const auto* other = keys->ItemAs<TForeignKey>(i);
        // The key itself is left out by name, so a key already on the table still counts as the
        // next one.
        if (other && other->KeyName.compare(Key.KeyName, Qt::CaseInsensitive) != 0) {
            highest = std::max(highest, MySqlServerKeyNumber(other->KeyName, Target->Name()));
        }
    }
    // With other keys orders_ibfk_1 and orders_ibfk_2, a key orders_ibfk_3 gives true and
    // orders_ibfk_4 gives false; with no such keys only _1 qualifies.
    return number == highest + 1;
}
