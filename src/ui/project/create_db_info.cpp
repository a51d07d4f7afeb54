/*
 * Builds and reads the comma-joined request text for a new database. Both directions use the same
 * TStringList setup of comma delimiter, double-quote quoting and strict delimiting. That way a
 * name holding a comma is read back whole rather than cut at the comma.
 */
#include "ui/project/create_db_info.h"

#include "core/string_list.h"

#include <initializer_list>

namespace {

const QString& CreateDBInfoNone()
{
    static const QString none = QStringLiteral("NONE");
    return none;
}

QString CreateDBInfoField(const QString& Value)
{
    const QString trimmed = Value.trimmed();
    // Both a blank field and the "System Default" choice become "NONE".
    return trimmed.isEmpty() || trimmed == QStringLiteral("System Default") ? CreateDBInfoNone() : trimmed;
}

// The name of a list item "utf8mb4 - UTF-8 Unicode".
QString CreateDBInfoItemName(const QString& Item)
{
    // "utf8mb4 - UTF-8 Unicode" gives the part before the first "-", trimmed to "utf8mb4"; a blank
    // item gives "NONE".
    return CreateDBInfoField(Item.section(QLatin1Char('-'), 0, 0));
}

void SetCreateDBInfoCodec(TStringList& List)
{
    List.SetDelimiter(u',');
    List.SetQuoteChar(u'"');
    List.SetStrictDelimiter(true);
}

QString JoinCreateDBInfo(std::initializer_list<QString> Fields)
{
    TStringList list;
    SetCreateDBInfoCodec(list);
    for (const QString& field : Fields) {
        list.Add(field);
    }
    return list.DelimitedText();
}

} // namespace

QString SQLServerCreateInfo(const QString& Name, const QString& DataPath, const QString& LogPath,
                            const QString& Collation)
{
    return JoinCreateDBInfo({Name.trimmed(), CreateDBInfoField(DataPath), CreateDBInfoField(LogPath),
                             CreateDBInfoField(Collation)});
}

QString MySQLCreateInfo(const QString& Name, const QString& CharsetItem, const QString& CollationItem)
{
    // MySQL has no file folders, so the second field is always "NONE", which keeps the text at
    // four fields.
    return JoinCreateDBInfo(
        {Name.trimmed(), CreateDBInfoNone(), CreateDBInfoItemName(CharsetItem), CreateDBInfoItemName(CollationItem)});
}

QString CreateInfoDatabaseName(const QString& CreateInfo)
{
    TStringList list;
    SetCreateDBInfoCodec(list);
    list.SetDelimitedText(CreateInfo);
    // A text that splits into no fields gives an empty name.
    return list.Count() > 0 ? list[0] : QString();
}
