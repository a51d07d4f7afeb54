// The answers of the network and of configuration files that make the SQL
// Server list: a SQL Server Browser reply as a datagram brings it, an ODBC
// driver's browse answer, and freetds.conf and odbc.ini files. The first
// byte picks which. No reader may throw, and every entry must be able to
// stand in the comma-separated server list.

#include "../fuzz_targets.h"

#include "load/sqlserver/sql_server_browse.h"

#include <QByteArray>

namespace {

void CheckEntries(const QStringList& Entries)
{
    for (const QString& Entry : Entries) {
        if (Entry.isEmpty() || Entry.contains(u',') || Entry.contains(u';'))
            throw EFuzzInvariant("an entry that cannot stand in a server list");
        for (const QChar Char : Entry) {
            if (Char.unicode() < 0x20)
                throw EFuzzInvariant("an entry with a control character");
        }
    }
}

} // namespace

void FuzzBrowserReply(TFuzzBytes Data)
{
    const std::size_t Choice = TakeChoice(Data, 4);
    const QByteArray Bytes(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
    switch (Choice) {
    case 0: {
        const auto Instances = ParseBrowserReply(Bytes);
        if (static_cast<qsizetype>(Instances.size()) > Bytes.size())
            throw EFuzzInvariant("more instances than bytes");
        CheckEntries(BrowserEntries(QStringLiteral("db1"), Instances));
        break;
    }
    case 1:
        ODBCBrowseServers(FuzzText(Data));
        break;
    case 2:
        CheckEntries(FreeTdsConfServers(WriteFuzzFile(QStringLiteral("freetds.conf"), Data)));
        break;
    default: {
        // The same file as odbc.ini and odbcinst.ini: a driver section it
        // names may make its data sources count.
        const QString Ini = WriteFuzzFile(QStringLiteral("odbc.ini"), Data);
        CheckEntries(FreeTdsDataSourceServers(Ini, Ini));
        break;
    }
    }
}
