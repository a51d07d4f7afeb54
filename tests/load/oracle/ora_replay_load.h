#pragma once

// An Oracle loader on the replay driver: a server version, golden
// statement texts from tests/fixtures/oracle_load and recorded rows given
// as position-to-value maps.

#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/oracle/ora_load.h"
#include "load/oracle/ora_physical_connect.h"
#include "model/alert_list.h"
#include "model/oracle/ora_schema.h"
#include "project/server_connections.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace ora_replay {

// A row: position to value, NULL elsewhere and where the value is an
// invalid QVariant.
using Cells = std::map<int, QVariant>;

// A golden statement text: its lines, each followed by CR LF.
inline QString GoldenSql(const char* Name)
{
    QFile File(QStringLiteral(SQLQRX_TEST_FIXTURES "/oracle_load/") + QString::fromLatin1(Name));
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString Text;
    for (const QString& Line : QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts))
        Text += Line + QStringLiteral("\r\n");
    return Text;
}

inline QString Joined(const QStringList& Lines)
{
    return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

inline TOracleClientLibrary OdbcClient()
{
    TOracleClientLibrary Client;
    Client.OdbcDriver = QStringLiteral("{Oracle}");
    return Client;
}

// The server version select answering Text.
inline DbFixtureStatement VersionStatement(const QString& Text)
{
    DbFixtureStatement Statement;
    Statement.Sql = QStringLiteral("Select version From sys.product_component_version Where Upper(product) Like "
                                   "'ORACLE%' Or Upper(product) Like 'PERSONAL ORACLE%'\r\n");
    Statement.HasRows = true;
    Statement.Columns.push_back(DbColumn{QStringLiteral("VERSION"), QMetaType::fromType<QString>(), 160, 0});
    Statement.Rows.push_back({Text});
    return Statement;
}

class OracleReplayLoad : public ::testing::Test {
protected:
    OracleReplayLoad()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
        , Client(OdbcClient())
        , Connect(&Factory, &Clock, &Client)
        , Load(&Connect)
    {
        // Oracle serves several open cursors on one session.
        Factory.SeveralResults = true;
        Info.SetServerName(QStringLiteral("db.example.com"));
        Info.SetServiceName(QStringLiteral("ORCL"));
        Connect.SetConnection(&Info);
        Load.SetSchema(std::make_unique<TOracle12Schema>());
        Load.SetClock(&Clock);
    }

    void UseVersion(const QString& Text) { Fixtures->Add(VersionStatement(Text)); }

    // A select of Sql answering Rows in ColumnCount string columns.
    static DbFixtureStatement Statement(const QString& Sql, int ColumnCount, const std::vector<Cells>& Rows)
    {
        DbFixtureStatement Made;
        Made.Sql = Sql;
        Made.HasRows = true;
        for (int Index = 0; Index < ColumnCount; ++Index)
            Made.Columns.push_back(DbColumn{QStringLiteral("C%1").arg(Index), QMetaType::fromType<QString>(), 4000, 0});
        for (const Cells& Row : Rows) {
            std::vector<QVariant> Values(static_cast<size_t>(ColumnCount), QVariant(QMetaType::fromType<QString>(), nullptr));
            for (const auto& [Pos, Value] : Row) {
                if (Value.isValid())
                    Values[static_cast<size_t>(Pos)] = Value;
            }
            Made.Rows.push_back(std::move(Values));
        }
        return Made;
    }

    // Rows answering the golden statement Golden; fails the test when the
    // golden file is missing.
    void Use(const char* Golden, int ColumnCount, const std::vector<Cells>& Rows)
    {
        const QString Sql = GoldenSql(Golden);
        ASSERT_FALSE(Sql.isEmpty()) << Golden;
        Fixtures->Add(Statement(Sql, ColumnCount, Rows));
    }

    QStringList AlertTexts() const
    {
        QStringList Texts;
        for (int Index = 0; Index < Load.SchemaAlerts()->Count(); ++Index)
            Texts << Load.SchemaAlerts()->Items(Index)->Msg;
        return Texts;
    }

    TOracleSchema& Schema() const { return *Load.OraSchema(); }

    std::shared_ptr<DbFixtureSet> Fixtures;
    ReplayDriverFactory Factory;
    ManualTickClock Clock;
    TOracleClientLibrary Client;
    TOracleConnection Info;
    TOraclePhysicalConnect Connect;
    TOracleLoad Load;
};

} // namespace ora_replay
