/*
 * Runs against a live MariaDB server. Each test creates a database of its own holding table t with
 * three rows and maps that table as a pair in a project. It types a filter into the item's source
 * editor and closes the filter panel. It then reads the pair through the MySQL data reader to see
 * that the stored filter limits the rows. The order matters: the database and the pair must exist
 * before LoadFilter, and dpFilterDone must run before the read so that SrcFilter is set.
 */
#include "ui/project/data_sel_item.h"

#include "datacompare/dc_value_render.h"
#include "datacompare/mysql_data_reader.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "ui/controls/sql_editor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace data_sel_item_mariadb_test {

struct ServerFilterCase {
    QString Typed;
    QString Stored;
    QStringList Keys;
};

// A table of three rows on the test server, read through the MySQL row
// reader with the filter the row filter panel stored.
class DataSelItemMariaDbTest : public sqlqrx::test::MariaDbSuite,
                               public ::testing::WithParamInterface<ServerFilterCase> {
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // The process id in the name keeps test runs that share one server apart.
        FDatabase = QStringLiteral("sqlqrx_dsi_%1").arg(QCoreApplication::applicationPid());
        // A database left behind by a run that stopped early is dropped before it is created
        // again.
        Exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(FDatabase));
        Exec(QStringLiteral("CREATE DATABASE `%1`").arg(FDatabase));
        Exec(QStringLiteral("CREATE TABLE `%1`.t (id INT PRIMARY KEY, whereabouts INT)").arg(FDatabase));
        Exec(QStringLiteral("INSERT INTO `%1`.t VALUES (1,0),(2,1),(3,0)").arg(FDatabase));
        Options.SetOptionsType(otMySQLDataComp);
    }
    void TearDown() override
    {
        // A failing DROP is ignored so that cleanup does not hide the result of the test.
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(FDatabase));
        } catch (const std::exception&) {
        }
    }

    TDCTable* AddPair()
    {
        TDCTable* pair = Project.MappedTables()->Add();
        pair->SrcOwner = pair->TgtOwner = FDatabase;
        pair->SrcTable = pair->TgtTable = QStringLiteral("t");
        // KeyPlace 1 makes id the first key column; -1 leaves whereabouts out of the key. A column
        // named like the keyword shows that only a separate WHERE is dropped.
        const struct {
            const char* Name;
            const char* Type;
            int KeyPlace;
        } columns[] = {{"id", "int", 1}, {"whereabouts", "int", -1}};
        for (const auto& spec : columns) {
            TDCColumn* column = pair->MappedCols()->Add();
            column->SrcCol = column->TgtCol = QString::fromLatin1(spec.Name);
            column->SrcBaseType = column->TgtBaseType = QString::fromLatin1(spec.Type);
            column->IndexPos = spec.KeyPlace;
            column->Selected = true;
        }
        return pair;
    }

    // The key values the source reader returns for Pair.
    QStringList ReadKeys(TDCTable* Pair)
    {
        const sqlqrx::test::MariaDbServer& server = Db().Server();
        TMySQLConnection connection;
        connection.SetServerName(server.Host);
        connection.Port = server.Port;
        connection.SetUserName(server.User);
        connection.Password = server.Password;
        connection.SetDatabase(FDatabase);
        connection.ConnectionTimeOut = 10;
        TMySQLPhysicalConnect connect;
        TMySQLDataReader reader;
        reader.SetPhysConnect(&connect);
        reader.SetConnection(&connection);
        reader.SetLoadOptions(&Options);
        TAlertList alerts;
        reader.SetDataAlerts(&alerts);
        QStringList keys;
        // On a failed connect or prepare, the reader's error is reported and an empty list is
        // returned, so the comparison in the test fails as well.
        if (!reader.ValidateConnection() || !reader.Prepare(Pair)) {
            ADD_FAILURE() << reader.LastErrorMgr().toStdString();
            return keys;
        }
        // Reading stops at the end of the rows or as soon as FillRecData fills no values.
        for (; !reader.Eof() && reader.FillRecData() > 0; reader.Next()) {
            // Value 0 is id, the first mapped column.
            keys << RenderValue(reader.RecData()[0], TRenderStyle{ServerModeMySQL, true, false, true});
        }
        reader.Close();
        reader.EndReader();
        // The read must raise no data alerts, even when the rows match.
        EXPECT_EQ(alerts.Count(), 0);
        return keys;
    }

    QString FDatabase;
    TOptions Options;
    TDataCompareProject Project;
};

TEST_P(DataSelItemMariaDbTest, AStoredFilterReadsOnlyItsRows)
{
    TDCTable* pair = AddPair();
    TfDataSelItem item;
    item.Project = &Project;
    // The pair added by AddPair is the only mapped table, so its number is 0.
    item.LoadFilter(0);
    item.eSrcWhere->setText(GetParam().Typed);
    item.dpFilterDone();
    // ASSERT stops the test here, so the server is not read when the stored text is already wrong.
    ASSERT_EQ(pair->SrcFilter, GetParam().Stored);
    EXPECT_EQ(ReadKeys(pair), GetParam().Keys);
}

// The table holds (1,0), (2,1) and (3,0). So "id > 1" keeps keys 2 and 3, and "whereabouts = 1"
// keeps only 2.
INSTANTIATE_TEST_SUITE_P(Filters, DataSelItemMariaDbTest, ::testing::Values(
    ServerFilterCase{"WHERE id > 1", "id > 1", {"2", "3"}},
    ServerFilterCase{"where(id = 3)", "(id = 3)", {"3"}},
    ServerFilterCase{"whereabouts = 1", "whereabouts = 1", {"2"}}));

} // namespace data_sel_item_mariadb_test
