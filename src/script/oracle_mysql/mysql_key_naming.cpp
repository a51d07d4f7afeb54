#include "script/oracle_mysql/mysql_key_naming.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/foreign_key.h"

namespace {

// n of a key named "<Table>_ibfk_<n>" (the table's name in any letter case),
// else 0.
int MySqlServerKeyNumber(const QString& KeyName, const QString& Table)
{
    const QString stem = Table + QStringLiteral("_ibfk_");
    if (!KeyName.startsWith(stem, Qt::CaseInsensitive)) {
        return 0;
    }
    bool ok = false;
    const int number = KeyName.mid(stem.size()).toInt(&ok);
    return ok && number > 0 && QString::number(number) == KeyName.mid(stem.size()) ? number : 0;
}

} // namespace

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
        if (other && other->KeyName.compare(Key.KeyName, Qt::CaseInsensitive) != 0) {
            highest = std::max(highest, MySqlServerKeyNumber(other->KeyName, Target->Name()));
        }
    }
    return number == highest + 1;
}
