#include "datacompare/data_reader_factory.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "datacompare/mysql_data_reader.h"
#include "datacompare/ora_data_reader.h"
#include "datacompare/sql_data_reader.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "project/connection.h"

namespace {

QString KindName(TConnectType Type)
{
    switch (Type) {
    case TConnectType::ctSQLServer: return QStringLiteral("SQL Server");
    case TConnectType::ctOracle: return QStringLiteral("Oracle");
    case TConnectType::ctMySQL: return QStringLiteral("MySQL");
    case TConnectType::ctSnapshot: return QStringLiteral("snapshot");
    case TConnectType::ctBackup: return QStringLiteral("backup");
    case TConnectType::ctFolder: return QStringLiteral("scripts folder");
    }
    return QStringLiteral("unknown");
}

[[noreturn]] void NoRows(const TBaseConnection& Connection)
{
    throw ESqlqrxError(FormatInvariant(
        QStringLiteral("The data of %s cannot be compared: a %s connection has no table rows to read"),
        {Connection.DisplayName(), KindName(Connection.ConnectType())}));
}

template <class TReader, class TConnect>
std::unique_ptr<TBaseDataReader> ReaderOver(
    TBaseConnection& Connection, TBasePhysicalConnect& PhysConnect, bool IsTgt)
{
    if (dynamic_cast<TConnect*>(&PhysConnect) == nullptr)
        throw ESqlqrxError(FormatInvariant(QStringLiteral("The data of %s cannot be read: its live connection is "
                                                          "for another kind of server than %s"),
            {Connection.DisplayName(), KindName(Connection.ConnectType())}));
    auto Reader = std::make_unique<TReader>();
    Reader->SetPhysConnect(&PhysConnect);
    Reader->SetConnection(&Connection);
    Reader->SetIsTgt(IsTgt);
    return Reader;
}

} // namespace

std::unique_ptr<TBasePhysicalConnect> CreateDataPhysConnect(
    const TBaseConnection& Connection, DbDriverFactory* Factory, TickClock* Clock)
{
    switch (Connection.ConnectType()) {
    case TConnectType::ctSQLServer: return std::make_unique<TSQLPhysicalConnect>(Factory, Clock);
    case TConnectType::ctMySQL: return std::make_unique<TMySQLPhysicalConnect>(Factory, Clock);
    case TConnectType::ctOracle: return std::make_unique<TOraclePhysicalConnect>(Factory, Clock);
    default: NoRows(Connection);
    }
}

std::unique_ptr<TBaseDataReader> CreateDataReader(
    TBaseConnection& Connection, TBasePhysicalConnect& PhysConnect, bool IsTgt)
{
    switch (Connection.ConnectType()) {
    case TConnectType::ctSQLServer:
        return ReaderOver<TSQLSvrDataReader, TSQLPhysicalConnect>(Connection, PhysConnect, IsTgt);
    case TConnectType::ctMySQL:
        return ReaderOver<TMySQLDataReader, TMySQLPhysicalConnect>(Connection, PhysConnect, IsTgt);
    case TConnectType::ctOracle:
        return ReaderOver<TOracleDataReader, TOraclePhysicalConnect>(Connection, PhysConnect, IsTgt);
    default: NoRows(Connection);
    }
}

TCvtTo ConvertToOf(TConnectType Type)
{
    switch (Type) {
    case TConnectType::ctSQLServer: return cvtSQLSvr;
    case TConnectType::ctMySQL: return cvtMySQL;
    case TConnectType::ctOracle: return cvtOracle;
    default: return cvtNone;
    }
}

void SetReadersConvertTo(TBaseDataReader& Source, TBaseDataReader& Target)
{
    if (Source.Connection() == nullptr || Target.Connection() == nullptr)
        throw ESqlqrxError(QStringLiteral("Both row readers need their connection before their conversion is set"));
    const TConnectType From = Source.Connection()->ConnectType();
    const TConnectType To = Target.Connection()->ConnectType();
    Target.SetConvertTo(ConvertToOf(From));
    Source.SetConvertTo(From != To ? ConvertToOf(To) : cvtNone);
}
