/*
 * Tests that CreateDataPhysConnect and CreateDataReader build the server-specific physical connect
 * and reader for a connection, and that SetReadersConvertTo sets each reader's conversion. Each
 * test makes a connection with MakeConnection, opens its physical connect through the fixture's
 * ReplayDriverFactory and ManualTickClock, then makes readers over that connect. Snapshot and
 * backup sides must be refused with an ESqlqrxError that names the side. An Oracle connection
 * given a MySQL connect must also be refused.
 */
#include "datacompare/data_reader_factory.h"

#include "core/sqlqrx_error.h"
#include "datacompare/mysql_data_reader.h"
#include "datacompare/ora_data_reader.h"
#include "datacompare/sql_data_reader.h"
#include "load/db/db_fixture.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace data_reader_factory_test {

namespace {

// Maps each server type to its connection class. Any other type, ctSnapshot included, falls to
// TSnapshotConnection. Every connection gets the same server name.
std::unique_ptr<TBaseConnection> MakeConnection(TConnectType Type)
{
    std::unique_ptr<TBaseConnection> Connection;
    switch (Type) {
    case TConnectType::ctSQLServer: Connection = std::make_unique<TSQLConnection>(); break;
    case TConnectType::ctOracle: Connection = std::make_unique<TOracleConnection>(); break;
    case TConnectType::ctMySQL: Connection = std::make_unique<TMySQLConnection>(); break;
    case TConnectType::ctBackup: Connection = std::make_unique<TBackupConnection>(); break;
    default: Connection = std::make_unique<TSnapshotConnection>(); break;
    }
    Connection->SetServerName(QStringLiteral("box"));
    return Connection;
}

class DataReaderFactoryTest : public ::testing::Test {
protected:
    // The fixture set is shared with Factory, so every replay driver it makes draws on this one
    // set.
    std::shared_ptr<DbFixtureSet> Fixtures = std::make_shared<DbFixtureSet>();
    // Factory and Clock are passed by pointer to every physical connect. As fixture members they
    // outlive the connects that each test makes.
    ReplayDriverFactory Factory{Fixtures};
    ManualTickClock Clock;
};

struct ServerCase {
    const char* Name;
    TConnectType Type;
    // Each predicate uses dynamic_cast to check that the factory made the concrete class expected
    // for this server.
    std::function<bool(TBasePhysicalConnect*)> IsItsConnect;
    std::function<bool(TBaseDataReader*)> IsItsReader;
};

class DataReaderFactoryServerTest : public DataReaderFactoryTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(DataReaderFactoryServerTest, MakesTheServersReaderOverItsLiveConnection)
{
    const ServerCase& Case = GetParam();
    const auto Connection = MakeConnection(Case.Type);
    const auto Connect = CreateDataPhysConnect(*Connection, &Factory, &Clock);
    ASSERT_TRUE(Case.IsItsConnect(Connect.get()));
    // A source reader (false) and a target reader (true) are made over the same connect. Each must
    // keep that connect, the connection and its side flag.
    for (const bool Target : {false, true}) {
        const auto Reader = CreateDataReader(*Connection, *Connect, Target);
        EXPECT_TRUE(Case.IsItsReader(Reader.get()));
        EXPECT_EQ(Reader->PhysConnect(), Connect.get());
        EXPECT_EQ(Reader->Connection(), Connection.get());
        EXPECT_EQ(Reader->IsTgt(), Target);
    }
}

// The naming lambda uses Case.Name, so a run is reported as, for example,
// Servers/DataReaderFactoryServerTest.MakesTheServersReaderOverItsLiveConnection/Oracle.
INSTANTIATE_TEST_SUITE_P(Servers, DataReaderFactoryServerTest,
    ::testing::Values(
        ServerCase{"SqlServer", TConnectType::ctSQLServer,
            [](TBasePhysicalConnect* C) { return dynamic_cast<TSQLPhysicalConnect*>(C) != nullptr; },
            [](TBaseDataReader* R) { return dynamic_cast<TSQLSvrDataReader*>(R) != nullptr; }},
        ServerCase{"MySql", TConnectType::ctMySQL,
            [](TBasePhysicalConnect* C) { return dynamic_cast<TMySQLPhysicalConnect*>(C) != nullptr; },
            [](TBaseDataReader* R) { return dynamic_cast<TMySQLDataReader*>(R) != nullptr; }},
        ServerCase{"Oracle", TConnectType::ctOracle,
            [](TBasePhysicalConnect* C) { return dynamic_cast<TOraclePhysicalConnect*>(C) != nullptr; },
            [](TBaseDataReader* R) { return dynamic_cast<TOracleDataReader*>(R) != nullptr; }}),
    [](const ::testing::TestParamInfo<ServerCase>& Info) { return std::string(Info.param.Name); });

// A side without table rows is refused by name, before anything is made.
class DataReaderFactoryFileSideTest : public DataReaderFactoryTest,
                                      public ::testing::WithParamInterface<TConnectType> {};

TEST_P(DataReaderFactoryFileSideTest, RefusesASideWithoutRows)
{
    const auto Connection = MakeConnection(GetParam());
    // The display name is read before the call so the error text can be checked against it.
    const QString Name = Connection->DisplayName();
    try {
        CreateDataPhysConnect(*Connection, &Factory, &Clock);
        // Reached only if CreateDataPhysConnect returned without throwing.
        FAIL() << "no error";
    } catch (const ESqlqrxError& E) {
        EXPECT_TRUE(E.Message().contains(Name)) << E.Message().toStdString();
        EXPECT_TRUE(E.Message().contains(QStringLiteral("cannot be compared"))) << E.Message().toStdString();
    }
    // The factory refused to build a connect for this side, so a MySQL connect is built directly.
    // This shows that CreateDataReader refuses the file side on its own.
    TMySQLPhysicalConnect Connect(&Factory, &Clock);
    EXPECT_THROW(CreateDataReader(*Connection, Connect, false), ESqlqrxError);
}

// Through MakeConnection, ctSnapshot gives a TSnapshotConnection and ctBackup gives a
// TBackupConnection.
INSTANTIATE_TEST_SUITE_P(FileSides, DataReaderFactoryFileSideTest,
    ::testing::Values(TConnectType::ctSnapshot, TConnectType::ctBackup));

TEST_F(DataReaderFactoryTest, RefusesALiveConnectionOfAnotherServer)
{
    const auto Connection = MakeConnection(TConnectType::ctOracle);
    TMySQLPhysicalConnect Connect(&Factory, &Clock);
    try {
        // The connection is Oracle but the connect is MySQL, so the message must name Oracle as
        // the connection's server.
        CreateDataReader(*Connection, Connect, true);
        FAIL() << "no error";
    } catch (const ESqlqrxError& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("another kind of server than Oracle")))
            << E.Message().toStdString();
    }
}

// Holds the expected ConvertTo of the source reader and of the target reader after
// SetReadersConvertTo.
struct ConvertCase {
    TConnectType Source;
    TConnectType Target;
    TCvtTo SourceCvt;
    TCvtTo TargetCvt;
};

class DataReaderConvertTest : public DataReaderFactoryTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(DataReaderConvertTest, EachReaderConvertsTowardsTheOtherServer)
{
    const ConvertCase& Case = GetParam();
    const auto SrcConnection = MakeConnection(Case.Source);
    const auto TgtConnection = MakeConnection(Case.Target);
    const auto SrcConnect = CreateDataPhysConnect(*SrcConnection, &Factory, &Clock);
    const auto TgtConnect = CreateDataPhysConnect(*TgtConnection, &Factory, &Clock);
    const auto Source = CreateDataReader(*SrcConnection, *SrcConnect, false);
    const auto Target = CreateDataReader(*TgtConnection, *TgtConnect, true);
    // In these cases the source converts to the target's server, or gets cvtNone when both sides
    // are the same server. The target converts to the source's server even when they match. For
    // example, MySQL to SQL Server gives cvtSQLSvr and cvtMySQL, and MySQL to MySQL gives cvtNone
    // and cvtMySQL.
    SetReadersConvertTo(*Source, *Target);
    EXPECT_EQ(Source->ConvertTo(), Case.SourceCvt);
    EXPECT_EQ(Target->ConvertTo(), Case.TargetCvt);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DataReaderConvertTest,
    ::testing::Values(ConvertCase{TConnectType::ctMySQL, TConnectType::ctMySQL, cvtNone, cvtMySQL},
        ConvertCase{TConnectType::ctSQLServer, TConnectType::ctSQLServer, cvtNone, cvtSQLSvr},
        ConvertCase{TConnectType::ctMySQL, TConnectType::ctSQLServer, cvtSQLSvr, cvtMySQL},
        ConvertCase{TConnectType::ctOracle, TConnectType::ctMySQL, cvtMySQL, cvtOracle},
        ConvertCase{TConnectType::ctSQLServer, TConnectType::ctOracle, cvtOracle, cvtSQLSvr}));

} // namespace

}  // namespace data_reader_factory_test
