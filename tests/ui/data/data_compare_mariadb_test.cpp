/*
 * Runs the data compare tab end to end against a MariaDB server. The suite names two databases
 * once per process, each test recreates them with an "orders" and a "same" table, and Compare maps
 * both tables, runs the engine with a MySQL row reader per side and stores the engine's results in
 * the project. The test then loads a form over that project, checks each table's counts in the
 * list, focuses "orders", waits for the row view and reads its "Different" tab. Compare must run
 * before the form's Load, and suite teardown drops both databases.
 */
#include "ui/data/data_compare.h"

#include "datacompare/dc_engine.h"
#include "datacompare/dc_mapper_schemas.h"
#include "datacompare/mysql_data_reader.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace data_compare_mariadb_test {

using sqlqrx::test::MariaDbSuite;
using namespace DataCompareCells;

// Two databases compared by the data compare engine with the MySQL row
// readers, shown in the tab: "orders" has rows of every kind, "same" none
// that differ.
class DataCompareTabMariaDbTest : public MariaDbSuite {
public:
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        // The process id in the names keeps two test processes that share one server off each
        // other's databases.
        const qint64 pid = QCoreApplication::applicationPid();
        FSource = QStringLiteral("sqlqrx_dctab_src_%1").arg(pid);
        FTarget = QStringLiteral("sqlqrx_dctab_tgt_%1").arg(pid);
    }

    static void TearDownTestSuite()
    {
        // Any std::exception from a drop is swallowed so that the base suite's teardown still
        // runs.
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + FSource);
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + FTarget);
        } catch (const std::exception&) {
        }
        MariaDbSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        ASSERT_TRUE(Temp.isValid());
        Settings.Tempfolder = Temp.path();
        Settings.ProjectFolder = Temp.path();
        // Both databases are dropped and recreated for each test, so no rows from an earlier test
        // survive; "same" gets identical rows on both sides and so has nothing to report.
        for (const QString& db : {FSource, FTarget}) {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + db);
            Exec(QStringLiteral("CREATE DATABASE %1").arg(db));
            Exec(QStringLiteral("CREATE TABLE %1.orders (k INT PRIMARY KEY, v INT)").arg(db));
            Exec(QStringLiteral("CREATE TABLE %1.same (k INT PRIMARY KEY, v INT)").arg(db));
            Exec(QStringLiteral("INSERT INTO %1.same VALUES (1,1),(2,2)").arg(db));
        }
        // 1 and 2 the same, 3 and 4 different, 5 only in the source, 6 and
        // 7 only in the target.
        Exec(QStringLiteral("INSERT INTO %1.orders VALUES (1,10),(2,20),(3,30),(4,40),(5,50)").arg(FSource));
        // For "orders" this gives the counts the test expects: identical 2 (keys 1, 2), in source
        // 1 (key 5), different 2 (keys 3, 4), in target 2 (keys 6, 7).
        Exec(QStringLiteral("INSERT INTO %1.orders VALUES (1,10),(2,20),(3,31),(4,41),(6,60),(7,70)").arg(FTarget));
    }

    // Builds one side's connection from the test server's host, port and user; the caller owns it
    // and must keep it alive while a reader holds its raw pointer.
    std::unique_ptr<TMySQLConnection> Connection(const QString& Database) const
    {
        const sqlqrx::test::MariaDbServer& server = Db().Server();
        auto info = std::make_unique<TMySQLConnection>();
        info->SetServerName(server.Host);
        info->Port = server.Port;
        info->SetUserName(server.User);
        info->Password = server.Password;
        info->SetDatabase(Database);
        info->ConnectionTimeOut = 10;
        return info;
    }

    void MapTables(TDC_Tables& Tables)
    {
        // Each table maps to the same name in the target database and is selected; "k" alone gets
        // IndexPos 1, matching its primary key, and "v" gets -1.
        for (const char* name : {"orders", "same"}) {
            TDCTable* table = Tables.Add();
            table->SrcOwner = FSource;
            table->TgtOwner = FTarget;
            table->SrcTable = table->TgtTable = QString::fromLatin1(name);
            table->SetSelected(true);
            for (const char* column : {"k", "v"}) {
                TDCColumn* mapped = table->MappedCols()->Add();
                mapped->SrcCol = mapped->TgtCol = QString::fromLatin1(column);
                mapped->SrcBaseType = mapped->TgtBaseType = mapped->SrcType = mapped->TgtType = QStringLiteral("int");
                mapped->IndexPos = mapped->SrcCol == u"k" ? 1 : -1;
                mapped->Selected = true;
            }
        }
    }

    // The project compared by the engine, as the run leaves it for the tab.
    void Compare()
    {
        // The connection infos and physical connects are locals that the readers only point to, so
        // they must outlive engine.Compare, which runs before this method returns.
        GiveTestOptions(Project, TTestServer::MySQL, TTestServer::MySQL);
        auto schema = NewTestSchema(TTestServer::MySQL);
        schema->DatabaseName = FTarget;
        Project.SetTargetDataSchema(std::move(schema));
        MapTables(*Project.MappedTables());
        auto srcInfo = Connection(FSource);
        auto tgtInfo = Connection(FTarget);
        TMySQLPhysicalConnect srcConnect;
        TMySQLPhysicalConnect tgtConnect;
        auto source = std::make_unique<TMySQLDataReader>();
        source->SetPhysConnect(&srcConnect);
        source->SetConnection(srcInfo.get());
        auto target = std::make_unique<TMySQLDataReader>();
        target->SetIsTgt(true);
        target->SetPhysConnect(&tgtConnect);
        target->SetConnection(tgtInfo.get());
        TBaseDCEngine engine;
        engine.SetSrcReader(std::move(source));
        engine.SetTgtReader(std::move(target));
        engine.SetLoadOptions(Project.Options());
        engine.SetSysSettings(&Settings);
        engine.SetMappedTables(Project.MappedTables());
        // A fixed answer of 1 GiB (1 << 30 bytes) replaces the engine's free space query.
        engine.FreeBytes = [](const QString&) { return qint64(1) << 30; };
        // A failed ASSERT here only returns from this void helper, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(engine.Compare()) << engine.FatalErrorMsg().toStdString();
        // The engine's results are moved into a list that the project then owns.
        auto results = std::make_unique<TBaseList>(QStringLiteral("results"), nullptr, true);
        for (auto& result : engine.TakeDataResults()) {
            results->Add(std::move(result));
        }
        Project.SetDataCompareResults(std::move(results));
    }

    int RowOf(const TfDataCompare& Form, const QString& Name) const
    {
        // Finds a table's row by source name, or -1, so the test does not depend on the order of
        // the list's rows.
        for (int row = 0; row < Form.Model()->rowCount(); ++row) {
            if (Form.Model()->Result(row)->SrcName == Name) {
                return row;
            }
        }
        return -1;
    }

    static QString FSource;
    static QString FTarget;
    QTemporaryDir Temp;
    TSystemSettings Settings;
    TDataCompareProject Project;
    TProjectListItem Item;
};

QString DataCompareTabMariaDbTest::FSource;
QString DataCompareTabMariaDbTest::FTarget;

TEST_F(DataCompareTabMariaDbTest, ComparedDatabasesLoadWithTheEnginesCountsAndRows)
{
    ASSERT_NO_FATAL_FAILURE(Compare());
    TfDataCompare form;
    form.resize(1100, 700);
    form.Project = &Project;
    form.CurPMItem = &Item;
    // Load reads the project's stored results; processing events afterwards lets the shown form
    // finish laying out.
    form.Load();
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.Model()->rowCount(), 2);

    struct TCase {
        QString Name;
        QString Identical;
        QString InSource;
        QString Different;
        QString InTarget;
    };
    for (const TCase& c : {TCase{QStringLiteral("orders"), QStringLiteral("2"), QStringLiteral("1"),
                                 QStringLiteral("2"), QStringLiteral("2")},
                           TCase{QStringLiteral("same"), QStringLiteral("2"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0")}}) {
        const int row = RowOf(form, c.Name);
        ASSERT_GE(row, 0) << c.Name.toStdString();
        const auto text = [&form, row](int Column) { return form.Model()->index(row, Column).data().toString(); };
        EXPECT_EQ(text(colIdentical), c.Identical) << c.Name.toStdString();
        EXPECT_EQ(text(colInSource), c.InSource) << c.Name.toStdString();
        EXPECT_EQ(text(colDifferent), c.Different) << c.Name.toStdString();
        EXPECT_EQ(text(colInTarget), c.InTarget) << c.Name.toStdString();
    }
    // 5 is the sum of 1 in source, 2 different and 2 in target for "orders"; "same" adds nothing
    // and is the only table counted by NumSame.
    EXPECT_EQ(form.TotalDiffs, 5);
    EXPECT_EQ(form.NumSame, 1);

    // Selecting the row makes it current, which the form answers by loading that result into its
    // row view.
    form.vtResults->selectionModel()->setCurrentIndex(form.Model()->index(RowOf(form, QStringLiteral("orders")), 0),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    // Polls for up to 200 rounds of 5 ms until the row view exists, the focus timer has fired and
    // the view shows the list's current result; the loop never fails, so the asserts after it
    // report a timeout.
    for (int i = 0; i < 200 && (!form.CD() || form.FocusTimer()->isActive() ||
                                form.CD()->CurrentResult() != form.CurrentResult(form.vtResults->currentIndex()));
         ++i) {
        QThread::msleep(5);
        QApplication::processEvents();
    }
    TfDataCmp* view = form.CD();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentResult()->SrcName, QStringLiteral("orders"));
    // An empty load error shows that the view read its rows without failing.
    EXPECT_EQ(view->LoadError(), QString());
    // "Different": the rows of keys 3 and 4 and no other.
    form.tabRecords->setCurrentIndex(1);
    QStringList shown;
    // Each row is flattened to its cells joined by '|', one line per row.
    for (int row = 0; row < view->Model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < view->Model()->columnCount(); ++column) {
            cells << view->Model()->index(row, column).data().toString();
        }
        shown << cells.join(u'|');
    }
    // Splitting the line again compares whole cells, so "30" does not match a cell such as "300".
    const auto anyRowHolds = [&shown](const char* Value) {
        return std::any_of(shown.begin(), shown.end(), [Value](const QString& Line) {
            return Line.split(u'|').contains(QString::fromLatin1(Value));
        });
    };
    // Keys 3 and 4 are the differing rows, so their source values 30 and 40 must appear.
    for (const char* value : {"30", "40"}) {
        EXPECT_TRUE(anyRowHolds(value)) << value << "\n" << shown.join(u'\n').toStdString();
    }
    // 10 and 20 belong to identical rows, 50 only to the source and 60 and 70 only to the target,
    // so none may show under "Different".
    for (const char* value : {"10", "20", "50", "60", "70"}) {
        EXPECT_FALSE(anyRowHolds(value)) << value << "\n" << shown.join(u'\n').toStdString();
    }
}

} // namespace data_compare_mariadb_test
