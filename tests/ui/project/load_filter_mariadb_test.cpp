/*
 * Checks against a live MariaDB server that the object and column filters written by the load
 * filter page really remove objects from a MySQL schema load. The suite creates one table with
 * three columns and one view over it. A test fills the page, then LoadWithProjectFilters copies
 * the project's filters into the physical connection and runs TMySQLLoad. The page must be loaded
 * with the project before it is clicked, because it writes its filters into that project.
 */
#include "ui/project/load_filter.h"

#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_mysql_load.h"
#include "mariadb_test_database.h"
#include "model/base_column.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/server_connections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace load_filter_mariadb_test {

// The filters the load filter page writes, handed to the MySQL loader as a
// run hands them, on the MariaDB test server.
class LoadFilterMariaDbTest : public sqlqrx::test::MariaDbSuite {
protected:
    static void SetUpTestSuite()
    {
        // The base setup runs first so that Exec has a database to run against.
        MariaDbSuite::SetUpTestSuite();
        try {
            // secret_code is the column that the test's secret% pattern should drop; id and name
            // must survive.
            Exec(QStringLiteral("CREATE TABLE kept (id INT PRIMARY KEY, secret_code INT, name VARCHAR(10))"));
            Exec(QStringLiteral("CREATE VIEW kept_view AS SELECT id FROM kept"));
        } catch (const std::runtime_error&) {
            // SetUp reports the missing server.
        }
    }

    // Loads the test database with the project's filters.
    std::unique_ptr<TSchema> LoadWithProjectFilters()
    {
        TMySQLConnection settings;
        sqlqrx::test::PointAtMariaDb(settings, Db());
        TMySQLPhysicalConnect connect;
        connect.SetConnection(&settings);
        // The filters are read from the project at call time, so a second call made after the page
        // changes them loads with the new ones.
        connect.SetObjFilter(FProject.ObjectLoadFilter());
        connect.SetColFilter(FProject.ColumnLoadFilter);
        TOptions options;
        options.SetOptionsType(otMySQLComp);
        TMySQLLoad load(&connect);
        load.SetLoadOptions(&options);
        // A failed load records its error message in the test output and still returns whatever
        // TakeSchema yields, and the caller's cast check then stops the test.
        EXPECT_TRUE(load.LoadSchema()) << load.ErrorMsg().toStdString();
        return load.TakeSchema();
    }

    TSchemaCompareProject FProject;
    TfLoadFilter FPage;
};

TEST_F(LoadFilterMariaDbTest, TheViewTokenAndAColumnPatternKeepThemOutOfTheLoad)
{
    FPage.Load(&FProject);
    // The box starts unchecked for a project with no filters, so this click turns filtering on
    // before any entries are added.
    FPage.ActiveBox()->click();
    FPage.ObjectCombo()->setEditText(QStringLiteral("{View}"));
    FPage.bAddObjClick();
    FPage.ColumnEdit()->setText(QStringLiteral("secret%"));
    FPage.bAddColClick();

    const std::unique_ptr<TSchema> loaded = LoadWithProjectFilters();
    const auto* schema = dynamic_cast<const TBaseSchema*>(loaded.get());
    ASSERT_NE(schema, nullptr);
    // {View} keeps every view out and secret% drops secret_code, leaving id and name in table
    // order.
    EXPECT_EQ(schema->Views()->Count(), 0);
    ASSERT_EQ(schema->Tables()->Count(), 1);
    const auto* table = schema->Tables()->ItemAs<TBaseTable>(0);
    QStringList columns;
    for (int i = 0; i < table->Columns()->Count(); ++i) {
        columns.append(table->Columns()->ItemAs<TBaseColumn>(i)->ColName());
    }
    EXPECT_EQ(columns, (QStringList{QStringLiteral("id"), QStringLiteral("name")}));

    // Without the filters both come back.
    FPage.ActiveBox()->click();
    // The second click unchecked the switch, which empties both filters in the project, so this
    // load sees kept_view again.
    const std::unique_ptr<TSchema> whole = LoadWithProjectFilters();
    const auto* all = dynamic_cast<const TBaseSchema*>(whole.get());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Views()->Count(), 1);
}

} // namespace load_filter_mariadb_test
