/*
 * Runs the data selection page end to end against a live MariaDB server. The suite creates a
 * source and a target database that share orders, items and audit; only the source has only_src.
 * Each test sets up a temporary home, a project folder, the global system settings and a project
 * list item owning a project with both connections. The page loads and maps the schemas in the
 * background and WaitForLoad polls it until done. The test then makes choices, saves, reopens the
 * project from its file and refreshes to see the choices survive.
 */
#include "ui/project/data_selection.h"

#include "app/run/control_unit.h"
#include "mariadb_test_database.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/project/data_sel_item.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace data_selection_mariadb_test {

using sqlqrx::test::MariaDbSuite;

// Wraps a name in backquotes and doubles any backquote inside, so "a`b" becomes "`a``b`".
QString DataSelBackQuoted(const QString& Name) { return u'`' + QString(Name).replace(u'`', QStringLiteral("``")) + u'`'; }

// Two databases on the test server with the same tables but one, loaded
// by the page through the run control's workers and the MySQL catalog
// loader.
class DataSelectionMariaDbTest : public MariaDbSuite {
public:
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        const qint64 pid = QCoreApplication::applicationPid();
        // The apostrophe and the blank make both database names need quoting wherever they are
        // used, and the pid keeps runs that share one server apart.
        FSource = QStringLiteral("sqlqrx_dsel_src'%1").arg(pid);
        FTarget = QStringLiteral("sqlqrx_dsel_tgt %1").arg(pid);
        for (const QString& db : {FSource, FTarget}) {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + DataSelBackQuoted(db));
            Exec(QStringLiteral("CREATE DATABASE %1").arg(DataSelBackQuoted(db)));
            Exec(QStringLiteral("CREATE TABLE %1.orders (id INT PRIMARY KEY, note VARCHAR(20))").arg(DataSelBackQuoted(db)));
            Exec(QStringLiteral("CREATE TABLE %1.items (k INT PRIMARY KEY, qty INT)").arg(DataSelBackQuoted(db)));
            Exec(QStringLiteral("CREATE TABLE %1.audit (at INT)").arg(DataSelBackQuoted(db)));
        }
        // With no twin in the target, only_src is the one table that stays unmapped.
        Exec(QStringLiteral("CREATE TABLE %1.only_src (id INT PRIMARY KEY)").arg(DataSelBackQuoted(FSource)));
    }
    static void TearDownTestSuite()
    {
        // Errors while dropping are ignored so that suite cleanup still reaches the base class.
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + DataSelBackQuoted(FSource));
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + DataSelBackQuoted(FTarget));
        } catch (const std::exception&) {
        }
        MariaDbSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        ASSERT_TRUE(FFolder.isValid());
        FSettings.AutoCheckDM = false;
        // The folder path is given with a trailing slash.
        FSettings.ProjectFolder = FFolder.path() + u'/';
        // The settings object is a fixture member, so TearDown resets the global pointer before
        // the member is destroyed.
        SetGlobalSystemSettings(&FSettings);
        FItem = FList.Add();
        FItem->ID = 44;
        FItem->SetEditProject(MakeProject());
        FHost.resize(1100, 700);
        FHost.show();
    }
    void TearDown() override
    {
        // Any notes still shown are ended, and deferred deletes are flushed, so no widget
        // scheduled for deletion outlives the fixture.
        const std::vector<TClearPanel*> notes = ShownNotes();
        for (TClearPanel* note : notes) {
            note->EndDisplay();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    std::unique_ptr<TMySQLConnection> Connection(const QString& Database, bool Target) const
    {
        const sqlqrx::test::MariaDbServer& server = Db().Server();
        auto connection = std::make_unique<TMySQLConnection>();
        connection->SetServerName(server.Host);
        connection->Port = server.Port;
        connection->SetUserName(server.User);
        connection->Password = server.Password;
        connection->SetDatabase(Database);
        connection->ConnectionTimeOut = 10;
        connection->FIsTarget = Target;
        return connection;
    }
    std::unique_ptr<TDataCompareProject> MakeProject() const
    {
        auto project = std::make_unique<TDataCompareProject>();
        // The Adopt calls take the released connections and options, so the project owns them.
        project->AdoptSourceConnection(Connection(FSource, false).release());
        project->AdoptTargetConnection(Connection(FTarget, true).release());
        project->SetProjectName(QStringLiteral("rows"));
        project->SetFilePath(FFolder.path());
        auto options = std::make_unique<TOptions>();
        options->SetOptionsType(otMySQLDataComp);
        project->AdoptOptions(options.release());
        project->Options()->DataMapOptions()->IncludeViews = false;
        project->ShownSettings = true;
        return project;
    }
    TDataCompareProject* Project() const { return static_cast<TDataCompareProject*>(FItem->EditProject()); }

    // Runs the event loop until the page's load has ended.
    static void WaitForLoad(const TfDataSelection& Page)
    {
        // The loop processes events in 20 ms slices for up to 60 seconds and also returns on
        // timeout, so the ASSERT on Loaded reports the loading text instead of hanging.
        const QDeadlineTimer deadline(60000);
        while (Page.Running() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    static QStringList ShownNames(const TfDataSelection& Page)
    {
        QStringList names;
        for (int row = 0; row < Page.PairsModel()->rowCount(); ++row) {
            names << Page.PairsModel()->Table(row)->SrcTable;
        }
        // Sorted, so the check does not depend on row order.
        names.sort();
        return names;
    }
    static TDCTable* PairNamed(const TDataCompareProject& Project, const QString& Name)
    {
        for (int i = 0; i < Project.MappedTables()->Count(); ++i) {
            if (Project.MappedTables()->GetItem(i)->SrcTable == Name) {
                return Project.MappedTables()->GetItem(i);
            }
        }
        return nullptr;
    }
    static void Focus(TfDataSelection& Page, const TDCTable* Pair)
    {
        // A pair missing from the model stops the test; otherwise its row becomes current and the
        // only selected row.
        const int row = Page.PairsModel()->RowOf(Pair);
        ASSERT_GE(row, 0);
        Page.vtMapped->selectionModel()->setCurrentIndex(Page.PairsModel()->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Shared by the whole suite and set once in SetUpTestSuite.
    static inline QString FSource;
    static inline QString FTarget;
    TTempHome FHome;
    QTemporaryDir FFolder;
    TSystemSettings FSettings;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    QWidget FHost;
    TControlUnit FRunControl;
};

TEST_F(DataSelectionMariaDbTest, LoadsAndMapsBothDatabasesAndTheSavedChoicesComeBack)
{
    auto* page = new TfDataSelection(&FHost);
    page->PPForm = &FHost;
    page->resize(1000, 600);
    page->Load(Project(), FItem);
    page->LoadSchema();
    // LoadSchema returns while the load is still running.
    ASSERT_TRUE(page->Running());
    WaitForLoad(*page);
    ASSERT_TRUE(page->Loaded()) << page->LoadingText().toStdString();
    EXPECT_EQ(ShownNames(*page), (QStringList{"audit", "items", "orders"}));
    // only_src is the one table left unmapped.
    EXPECT_EQ(Project()->UnMappedTables()->Count(), 1);
    TDCTable* orders = PairNamed(*Project(), QStringLiteral("orders"));
    TDCTable* items = PairNamed(*Project(), QStringLiteral("items"));
    ASSERT_TRUE(orders && items);
    EXPECT_TRUE(orders->Selected());
    EXPECT_FALSE(orders->IndexName.isEmpty());
    // audit has no key, which makes it the one pair without an index.
    EXPECT_EQ(page->InfoIndexText(), QStringLiteral("No Compare for 1 without index. Click Select Index"));

    // The choices: items left out (which makes the project Manual) and a
    // row filter on orders.
    Focus(*page, items);
    page->ToggleSelected();
    ASSERT_EQ(Project()->UpdateMode(), 2);
    Focus(*page, orders);
    page->bFiltersClick();
    page->DataSelItem()->eSrcWhere->setText(QStringLiteral("WHERE id > 1"));
    // Closing the drop-down with the first argument true stores the filter with WHERE dropped.
    page->DropDown()->ClosePop(true, false);
    EXPECT_EQ(orders->SrcFilter, QStringLiteral("id > 1"));
    // The chosen index name is kept to compare after the project is reopened.
    const QString key = orders->IndexName;
    ASSERT_TRUE(Project()->SaveProject()) << Project()->ProcessError().toStdString();
    delete page;

    // Reopened, the project lists the pair it kept; loading the schemas
    // again leaves the pairs it left out out.
    auto reopened = std::make_unique<TDataCompareProject>();
    // The project is read back from the file just saved. The server password is then set again on
    // both loaded connections before the page uses them.
    reopened->SetFullFileName(Project()->GetFullFileName());
    ASSERT_TRUE(reopened->LoadProject()) << reopened->ProcessError().toStdString();
    reopened->SourceConnection()->Password = Db().Server().Password;
    reopened->TargetConnection()->Password = Db().Server().Password;
    FItem->SetEditProject(std::move(reopened));
    auto* again = new TfDataSelection(&FHost);
    again->PPForm = &FHost;
    again->Load(Project(), FItem);
    EXPECT_EQ(ShownNames(*again), QStringList{"orders"});
    // The refresh loads both schemas again; items must stay left out rather than come back
    // selected.
    again->bRefreshClick();
    WaitForLoad(*again);
    ASSERT_TRUE(again->Loaded()) << again->LoadingText().toStdString();
    EXPECT_EQ(ShownNames(*again), QStringList{"orders"});
    const TDCTable* kept = PairNamed(*Project(), QStringLiteral("orders"));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->Selected());
    EXPECT_EQ(kept->SrcFilter, QStringLiteral("id > 1"));
    EXPECT_EQ(kept->IndexName, key);
    const TDCTable* left = PairNamed(*Project(), QStringLiteral("items"));
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->Selected());
    // The pair left out comes back neither selected nor included.
    EXPECT_FALSE(left->FInclude);
    delete again;
}

} // namespace data_selection_mariadb_test
