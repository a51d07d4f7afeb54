/*
 * Tests the Schema Filter page against a live MariaDB server. The suite adds a table to the test
 * database and builds a second database with its own table. Each test shows the page, lets the run
 * control's worker fetch the server's database names, and then reads the page. One test ticks the
 * test database and loads the schema, expecting only the ticked database's table. The other spoils
 * the password and expects the server's refusal as the notice, with an empty list.
 */
#include "ui/project/schema_filter.h"

#include "app/run/control_unit.h"
#include "mariadb_mysql_load.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/project/schema_name_model.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace schema_filter_mariadb_test {

// The Schema Filter page over the MariaDB test server, its names fetched by
// the run control's worker.
class SchemaFilterMariaDbTest : public sqlqrx::test::MariaDbSuite {
protected:
    // Derived from the test database's name, so a test database named "t" gives "t_other".
    static QString OtherDatabase() { return Db().Name() + QStringLiteral("_other"); }

    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        try {
            // Unqualified, so the table lands in the test database itself; it is the table a load
            // filtered to that database must find.
            Exec(QStringLiteral("CREATE TABLE included_table (id INT PRIMARY KEY)"));
            // Dropping any leftover copy first lets the CREATE below succeed when an earlier run
            // stopped before its teardown.
            Exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(OtherDatabase()));
            Exec(QStringLiteral("CREATE DATABASE `%1`").arg(OtherDatabase()));
            Exec(QStringLiteral("CREATE TABLE `%1`.other_table (id INT PRIMARY KEY)").arg(OtherDatabase()));
        } catch (const std::runtime_error&) {
            // SetUp reports the missing server.
        }
    }
    static void TearDownTestSuite()
    {
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(OtherDatabase()));
        } catch (const std::runtime_error&) {
            // Nothing was made.
        }
        MariaDbSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // The connections go to the page before Load, and the filter is switched on first. With
        // the filter off, Load empties the include list and showing the page asks for nothing.
        sqlqrx::test::PointAtMariaDb(FConnection, Db());
        FItem = FList.Add();
        FItem->ID = 31;
        FProject.SchemaFilterActive = true;
        FPage.SetConnections(&FConnection, nullptr);
        FPage.Load(&FProject, FItem);
    }

    // Shows the page and runs the event loop until the worker's answer is in.
    void FetchNames()
    {
        FPage.NowShow();
        ASSERT_EQ(FPage.NoticeText(), QStringLiteral("Loading..."));
        // The 60-second limit makes a hung fetch fail the test instead of blocking it. The 20 ms
        // slices of processEvents let the worker's queued answer reach the page.
        const QDeadlineTimer deadline(60000);
        while (FPage.NoticeText() == QStringLiteral("Loading...") && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_NE(FPage.NoticeText(), QStringLiteral("Loading..."));
    }

    // Declared first, so it is constructed before the page and destroyed after it.
    TControlUnit FRunControl;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaViewProject FProject;
    TMySQLConnection FConnection;
    TfSchemaFilter FPage;
};

TEST_F(SchemaFilterMariaDbTest, TheServersListFillsThePageAndAPickedDatabaseAloneLoads)
{
    FetchNames();
    const int row = FPage.SchemaList()->IndexOf(Db().Name());
    // IndexOf is negative when the name is absent; the notice is printed so a failed fetch shows
    // its reason.
    ASSERT_GE(row, 0) << FPage.NoticeText().toStdString();
    EXPECT_TRUE(FPage.NoticeText().isEmpty());
    // Ticking through the model's check role rewrites the connection's include list at once, and
    // the load below reads that list.
    FPage.SchemaList()->setData(FPage.SchemaList()->index(row), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(FConnection.SchemaToIncludeNames(), QStringList{Db().Name()});

    TOptions options;
    options.SetOptionsType(otMySQLComp);
    const std::unique_ptr<TSchema> loaded = sqlqrx::test::LoadMariaDbSchema(FConnection, options);
    const auto* schema = dynamic_cast<const TBaseSchema*>(loaded.get());
    ASSERT_NE(schema, nullptr);
    QStringList tables;
    for (int i = 0; i < schema->Tables()->Count(); ++i) {
        tables.append(schema->Tables()->ItemAs<TBaseObject>(i)->Name());
    }
    EXPECT_TRUE(tables.contains(QStringLiteral("included_table"))) << tables.join(u',').toStdString();
    // other_table lives in the second database, which the include list leaves out.
    EXPECT_FALSE(tables.contains(QStringLiteral("other_table"))) << tables.join(u',').toStdString();
}

TEST_F(SchemaFilterMariaDbTest, ARefusedLoginShowsTheServersMessage)
{
    // The notice must be the server's own message, not the text shown for an empty answer, so a
    // refused login stays distinct from a server with no names.
    FConnection.Password = QStringLiteral("not-the-password");
    FetchNames();
    EXPECT_EQ(FPage.SchemaList()->Count(), 0);
    EXPECT_FALSE(FPage.NoticeText().isEmpty());
    EXPECT_NE(FPage.NoticeText(), QStringLiteral("No Schema found"));
}

} // namespace schema_filter_mariadb_test
