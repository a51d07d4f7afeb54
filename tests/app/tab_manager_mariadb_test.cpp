/*
 * Runs the tab manager against databases on a MariaDB test server, using the run control's real
 * workers and the MySQL loader. It covers schema loading, schema comparison, a refused login and
 * data comparison, all started through Command. Each suite creates its databases once in
 * SetUpTestSuite and keeps any failure in Error, which SetUp turns into a failed assertion for
 * every test. A project is built in memory, pointed at the databases with PointAt, written for the
 * item and run by tab type. WorkersDone waits for the background work before the item's messages,
 * statuses and run project are checked.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "app/run/worker_factory.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "app/schema_compare_tab.h"
#include "app/tab_item.h"
#include "app/tab_stand_ins.h"
#include "model/basic_object.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/options/options.h"
#include "project/project_files.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "tab_run_fixture.h"
#include "script/engine/make_script_engine.h"
#include "ui/schema/compare_display.h"
#include "ui/schema/compare_display_grid.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/schema_compare_form.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tab_manager_mariadb_test {
namespace {

using sqlqrx::test::MariaDbTestDatabase;

// The real workers, noting what each schema load was given as it starts.
class TNotingFactory : public TWorkerFactory {
public:
    // One record per schema load, copied as the load starts. MapCount is -1 when the worker has no
    // map list.
    struct TSeen {
        TCUAction Action;
        bool IsTarget;
        QString ObjFilter;
        const TMapList* MapList;
        int MapCount;
        bool MapActive;
    };

    // Records the worker's inputs, then hands the load to the base factory unchanged, so the run
    // behaves as it does with the plain workers.
    int LoadSchema(TLoadThread& Worker) override
    {
        {
            // The two sides' loads can be recorded from different worker threads, so FSeen is
            // touched only under FLock.
            const std::lock_guard lock(FLock);
            const TMapList* maps = Worker.MapList();
            FSeen.push_back(TSeen{Worker.Thread_Action(), Worker.IsTarget(), Worker.FObjFilter, maps,
                                  maps ? maps->Count() : -1, maps && maps->Active()});
        }
        return TWorkerFactory::LoadSchema(Worker);
    }

    // Returns a copy taken under the lock, so the caller can read it while workers are still
    // running.
    std::vector<TSeen> Seen() const
    {
        const std::lock_guard lock(FLock);
        return FSeen;
    }

private:
    // Mutable so that the const Seen can lock it.
    mutable std::mutex FLock;
    std::vector<TSeen> FSeen;
};

// A project run of the tab manager comparing two databases of the test
// server, on the run control's real workers with the real MySQL loader.
class TabRunMariaDbTest : public tab_run_fixture::TabRunTest {
protected:
    // Delegates so that one factory instance goes both to the base fixture, which runs the loads
    // through it, and to Noting, which the tests read.
    TabRunMariaDbTest()
        : TabRunMariaDbTest(std::make_shared<TNotingFactory>())
    {
    }

    explicit TabRunMariaDbTest(const std::shared_ptr<TNotingFactory>& Made)
        : TabRunTest(Made)
        , Noting(Made)
    {
    }

    // Both databases get the same two tables, keep_me and skip_me, so the effect of a filter shows
    // on each side. A server failure is caught and kept in Error instead of being thrown out of
    // suite setup.
    static void SetUpTestSuite()
    {
        try {
            Source = std::make_unique<MariaDbTestDatabase>(QStringLiteral("TabRunSource"));
            Target = std::make_unique<MariaDbTestDatabase>(QStringLiteral("TabRunTarget"));
            for (MariaDbTestDatabase* side : {Source.get(), Target.get()}) {
                side->Exec(QStringLiteral("CREATE TABLE keep_me (id INT PRIMARY KEY)"));
                side->Exec(QStringLiteral("CREATE TABLE skip_me (id INT PRIMARY KEY)"));
            }
        } catch (const std::runtime_error& error) {
            Error = QString::fromUtf8(error.what());
        }
    }

    static void TearDownTestSuite()
    {
        // Destroys the databases in the reverse order of their creation.
        Target.reset();
        Source.reset();
    }

    void SetUp() override
    {
        // Fails the test at once with the suite setup error, before the base fixture does any
        // setup.
        ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
        TabRunTest::SetUp();
    }

    // Copies host, user, password and database name from the test server and sets a 10 second
    // timeout. The port is set only on MySQL connections, the only type here that has one.
    static void PointAt(TBaseConnection& Connection, const MariaDbTestDatabase& Database)
    {
        Connection.SetServerName(Database.Server().Host);
        Connection.SetUserName(Database.Server().User);
        Connection.Password = Database.Server().Password;
        Connection.SetDatabase(Database.Name());
        Connection.ConnectionTimeOut = 10;
        if (auto* mysql = dynamic_cast<TMySQLConnection*>(&Connection)) {
            mysql->Port = Database.Server().Port;
        }
    }

    // Lists the table names in schema order. A null schema, or one that is not a TBaseSchema,
    // gives an empty list.
    static QStringList TableNames(const TSchema* Schema)
    {
        QStringList names;
        const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
        for (int index = 0; schema && index < schema->Tables()->Count(); ++index) {
            names << schema->Tables()->ItemAs<TBaseObject>(index)->Name();
        }
        return names;
    }

    std::shared_ptr<TNotingFactory> Noting;
    static std::unique_ptr<MariaDbTestDatabase> Source;
    static std::unique_ptr<MariaDbTestDatabase> Target;
    static QString Error;
};

std::unique_ptr<MariaDbTestDatabase> TabRunMariaDbTest::Source;
std::unique_ptr<MariaDbTestDatabase> TabRunMariaDbTest::Target;
QString TabRunMariaDbTest::Error;

TEST_F(TabRunMariaDbTest, EachSideLoadsItsSchemaWithTheProjectsFiltersAndItsOwnMapList)
{
    TProjectListItem& item = AddItem(QStringLiteral("Warehouse"));
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
    PointAt(*project->SourceConnection(), *Source);
    PointAt(*project->TargetConnection(), *Target);
    project->SetObjectLoadFilter(QStringLiteral("skip%"));
    WriteProject(item, *project);

    ASSERT_TRUE(Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{}));

    // One load worker per side. If the count is wrong, the alert message is printed to show why
    // the loading did not start.
    ASSERT_EQ(Tabs->ControlUnit->LoadList().size(), 2U) << item.AlertMsg.toStdString();
    const TBaseProject* runProject = item.RunProject();
    ASSERT_NE(runProject, nullptr);
    ASSERT_NE(runProject->MapList(), nullptr);
    const int projectMaps = runProject->MapList()->Count();
    EXPECT_GT(projectMaps, 0);
    // The project's map count is read before the wait so that each recorded load can be compared
    // with it.
    ASSERT_TRUE(WorkersDone());

    const std::vector<TNotingFactory::TSeen> seen = Noting->Seen();
    ASSERT_EQ(seen.size(), 2U);
    // Exactly one record per side.
    EXPECT_NE(seen[0].IsTarget, seen[1].IsTarget);
    for (const TNotingFactory::TSeen& side : seen) {
        EXPECT_EQ(side.Action, taLoadSchema);
        EXPECT_EQ(side.ObjFilter, QStringLiteral("skip%"));
        EXPECT_NE(side.MapList, nullptr);
        // Each side gets its own copy of the map list, never the project's own list, and the two
        // copies also differ from each other.
        EXPECT_NE(side.MapList, runProject->MapList());
        // The names are mapped once, as the source side loads; the target
        // side's copy is switched off, which empties it.
        EXPECT_EQ(side.MapCount, side.IsTarget ? 0 : projectMaps);
        EXPECT_EQ(side.MapActive, !side.IsTarget);
    }
    EXPECT_NE(seen[0].MapList, seen[1].MapList);

    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(item.RunProject());
    ASSERT_NE(compare, nullptr);
    // The "skip%" filter leaves out skip_me on both sides, so only keep_me is loaded.
    EXPECT_EQ(TableNames(compare->SourceSchema()), QStringList{QStringLiteral("keep_me")}) << item.AlertMsg.toStdString();
    EXPECT_EQ(TableNames(compare->TargetSchema()), QStringList{QStringLiteral("keep_me")}) << item.AlertMsg.toStdString();
    EXPECT_FALSE(item.UpdateMsg.isEmpty());
}

// Two databases that differ in three ways: a table only in the source, a
// column changed, a view only in the target.
class TabRunCompareMariaDbTest : public TabRunMariaDbTest {
protected:
    // The source has only_source and customer with name VARCHAR(20). The target has customer with
    // VARCHAR(60) and the view only_target. Failures go to the shared Error as in the parent
    // suite.
    static void SetUpTestSuite()
    {
        try {
            CmpSource = std::make_unique<MariaDbTestDatabase>(QStringLiteral("TabCmpSource"));
            CmpTarget = std::make_unique<MariaDbTestDatabase>(QStringLiteral("TabCmpTarget"));
            CmpSource->Exec(QStringLiteral("CREATE TABLE only_source (id INT PRIMARY KEY)"));
            CmpSource->Exec(QStringLiteral("CREATE TABLE customer (id INT PRIMARY KEY, name VARCHAR(20))"));
            CmpTarget->Exec(QStringLiteral("CREATE TABLE customer (id INT PRIMARY KEY, name VARCHAR(60))"));
            CmpTarget->Exec(QStringLiteral("CREATE VIEW only_target AS SELECT id FROM customer"));
        } catch (const std::runtime_error& error) {
            Error = QString::fromUtf8(error.what());
        }
    }

    static void TearDownTestSuite()
    {
        CmpTarget.reset();
        CmpSource.reset();
    }

    // The status of every result that differs, by the object's name.
    static std::map<QString, TObjectStatus> Differences(const TCompareResults& Results)
    {
        std::map<QString, TObjectStatus> found;
        // Each result is keyed by its source object, or by its target object when it has no
        // source, so one-sided results are still named. A later result with the same name
        // overwrites an earlier one.
        for (int group = 0; group < Results.ResultGroups()->Count(); ++group) {
            const TCompareResultGroup* results = Results.Group(group);
            for (int index = 0; index < results->GetResultCount(); ++index) {
                const TCompareResult* result = results->Result(index);
                const TBasicObject* object = result->Source() ? result->Source() : result->Target();
                if (object && result->Status != osSame) {
                    found[object->DisplayName()] = result->Status;
                }
            }
        }
        return found;
    }

    // The grid row of the result whose source object is Name.
    static QModelIndex ResultRowNamed(const TfSchemaCompare& Window, const QString& Name)
    {
        // Walks the model tree depth first with an explicit stack, starting at the invalid root
        // index. Only results with a source object can match, so an object that exists only in the
        // target is never found. Returns an invalid index when nothing matches.
        const TCompareResultsModel& model = *Window.Model();
        std::vector<QModelIndex> pending = {QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                const TResult* record = model.NodeRecord(index);
                if (record && record->CResult && record->CResult->Source() &&
                    record->CResult->Source()->DisplayName() == Name) {
                    return index;
                }
                pending.push_back(index);
            }
        }
        return {};
    }

    static std::unique_ptr<MariaDbTestDatabase> CmpSource;
    static std::unique_ptr<MariaDbTestDatabase> CmpTarget;
};

std::unique_ptr<MariaDbTestDatabase> TabRunCompareMariaDbTest::CmpSource;
std::unique_ptr<MariaDbTestDatabase> TabRunCompareMariaDbTest::CmpTarget;

TEST_F(TabRunCompareMariaDbTest, ARunLoadsBothSidesComparesAndHandsTheResultsToTheCompareWindow)
{
    // Registers the schema compare window for its tab type, so the results reach a real
    // TfSchemaCompare.
    RegisterSchemaCompareTab(*Tabs);
    TProjectListItem& item = AddItem(QStringLiteral("Customers"));
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
    PointAt(*project->SourceConnection(), *CmpSource);
    PointAt(*project->TargetConnection(), *CmpTarget);
    WriteProject(item, *project);
    // What the item shows at each status message while its tab waits.
    QStringList pendingTexts;
    std::vector<std::pair<bool, bool>> runningComparing;
    // The handler sees every broadcast but keeps only status messages for this item. While the tab
    // is pending it records UpdateMsg, skipping a text equal to the previous one. It records the
    // (Running, Comparing) pair at every status.
    Router.OnBroadcast = [&](const TMessage& Message) {
        if (Message.Msg != WM_PROJECT_STATUS || Message.LParam != item.ID) {
            return;
        }
        const int tab = Tabs->FindTab(&item, ttSchemaCompare);
        if (tab >= 0 && Tabs->GetTab(tab)->Pending && !item.UpdateMsg.isEmpty() &&
            (pendingTexts.isEmpty() || pendingTexts.back() != item.UpdateMsg)) {
            pendingTexts << item.UpdateMsg;
        }
        runningComparing.emplace_back(item.Running, item.Comparing);
    };

    ASSERT_TRUE(Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{}));
    ASSERT_TRUE(WorkersDone());
    // Cleared while the captured locals still exist, so a later broadcast cannot reach them.
    Router.OnBroadcast = nullptr;

    EXPECT_EQ(item.AlertMsg, QStringLiteral("Schema Compare Complete"));
    EXPECT_FALSE(item.Running);
    const QString texts = pendingTexts.join(u'|');
    EXPECT_TRUE(texts.contains(QStringLiteral("Connecting to "))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Starting Schema Load..."))) << texts.toStdString();
    // Either side may finish loading first, so either completion text is accepted.
    EXPECT_TRUE(pendingTexts.contains(QStringLiteral("Source Load Complete")) ||
                pendingTexts.contains(QStringLiteral("Target Load Complete")))
        << texts.toStdString();
    // The states the status messages report (running, comparing), each
    // change once: idle before, loading, comparing, idle at the end.
    runningComparing.erase(std::unique(runningComparing.begin(), runningComparing.end()), runningComparing.end());
    // std::unique has collapsed consecutive repeats. For example,
    // (F,F),(F,F),(T,F),(T,F),(T,T),(F,F) becomes the four pairs listed here.
    const std::vector<std::pair<bool, bool>> sequence = {{false, false}, {true, false}, {true, true}, {false, false}};
    EXPECT_EQ(runningComparing, sequence);

    const TTabItem* tabItem = Tabs->GetTab(Tabs->FindTab(&item, ttSchemaCompare));
    ASSERT_NE(tabItem, nullptr);
    EXPECT_FALSE(tabItem->Pending);
    auto* window = qobject_cast<TfSchemaCompare*>(tabItem->Form.data());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsPending());
    ASSERT_EQ(window->Project, item.RunProject());
    ASSERT_NE(window->Project->CompareResults(), nullptr);
    // only_source exists only in the source and is osDeleted. customer differs in its column width
    // and is osModified. The only_target view exists only in the target and is osAdded.
    const std::map<QString, TObjectStatus> expected = {{QStringLiteral("only_source"), osDeleted},
                                                       {QStringLiteral("customer"), osModified},
                                                       {QStringLiteral("only_target"), osAdded}};
    EXPECT_EQ(Differences(*window->Project->CompareResults()), expected);
    // The tab caption is taken from the compare window's own caption.
    EXPECT_EQ(tabItem->TabCaption, window->ViewCaption());

    // Focusing the changed table shows it in the details: its changed column
    // on one aligned row, only the differing cell marked.
    const QModelIndex customer = ResultRowNamed(*window, QStringLiteral("customer"));
    ASSERT_TRUE(customer.isValid());
    // After the selection, events are processed for 200 ms so that work queued by the selection
    // can run before the details are read.
    window->Grid()->setCurrentIndex(customer);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    TfCompareDisplay* display = window->CompareDisplay();
    ASSERT_NE(display, nullptr);
    // Brings the columns page to the front before its grids are read.
    display->TabBar()->setCurrentIndex(display->GetTabItem(TfCompareDisplay::tabColumns));
    const QAbstractItemModel* left = display->gridColumnsSrc()->model();
    const QAbstractItemModel* right = display->gridColumnsTgt()->model();
    // Two rows on each side, id and name, aligned so that row 1 is name on both.
    ASSERT_EQ(left->rowCount(), 2);
    ASSERT_EQ(right->rowCount(), 2);
    EXPECT_EQ(left->index(1, 0).data().toString(), QStringLiteral("name"));
    EXPECT_EQ(right->index(1, 0).data().toString(), QStringLiteral("name"));
    QList<int> differing;
    // The id row must have no differing cell. In the name row exactly one column may differ, and
    // it must show 20 on the left and 60 on the right.
    for (int column = 0; column < right->columnCount(); ++column) {
        EXPECT_FALSE(right->index(0, column).data(TCompareGridModel::CellDiffersRole).toBool()) << column;
        if (right->index(1, column).data(TCompareGridModel::CellDiffersRole).toBool()) {
            differing << column;
        }
    }
    ASSERT_EQ(differing.size(), 1);
    EXPECT_TRUE(left->index(1, differing[0]).data().toString().contains(QStringLiteral("20")));
    EXPECT_TRUE(right->index(1, differing[0]).data().toString().contains(QStringLiteral("60")));
}

TEST_F(TabRunCompareMariaDbTest, TheServersLoginRefusalClearsThatSidesTypedPassword)
{
    TProjectListItem& item = AddItem(QStringLiteral("Refused"));
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
    PointAt(*project->SourceConnection(), *CmpSource);
    PointAt(*project->TargetConnection(), *CmpTarget);
    WriteProject(item, *project);
    // Set after WriteProject, as a password typed for this run, so it replaces the correct one
    // that PointAt gave the source.
    item.SourcePassword = QStringLiteral("not-the-password-4711");

    ASSERT_TRUE(Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{}));
    ASSERT_TRUE(WorkersDone());

    // The alert is prefixed with the failing side and carries the server's own refusal text. The
    // typed password is then cleared, the status is psLoadFailed and the run has ended.
    EXPECT_TRUE(item.AlertMsg.startsWith(QStringLiteral("In Source: "))) << item.AlertMsg.toStdString();
    EXPECT_TRUE(item.AlertMsg.contains(QStringLiteral("Access denied for user"))) << item.AlertMsg.toStdString();
    EXPECT_TRUE(item.SourcePassword.isEmpty());
    EXPECT_EQ(item.ItemStatus, psLoadFailed);
    EXPECT_FALSE(item.Running);
}

// A data comparison run from the project list: the real engine compares
// on the run control's workers and the tab manager takes the results.
TEST_F(TabRunCompareMariaDbTest, ADataCompareRunHandsItsResultsToTheProjectAndItsTab)
{
    // The table leaves with the test, so that the schema comparisons of
    // this suite find the databases as they were made.
    struct TDropItem {
        // Drops item on both sides however the test ends, including when a failed ASSERT returns
        // early.
        ~TDropItem()
        {
            for (const MariaDbTestDatabase* side : {CmpSource.get(), CmpTarget.get()}) {
                side->Exec(QStringLiteral("DROP TABLE IF EXISTS item"));
            }
        }
    } dropItem;
    for (const MariaDbTestDatabase* side : {CmpSource.get(), CmpTarget.get()}) {
        side->Exec(QStringLiteral("CREATE TABLE item (id INT PRIMARY KEY, name VARCHAR(20))"));
    }
    // id 1 is only in the source, id 4 only in the target, id 3 differs ('three' against 'old')
    // and id 2 matches. That gives 1, 1, 1 for item.
    CmpSource->Exec(QStringLiteral("INSERT INTO item VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
    CmpTarget->Exec(QStringLiteral("INSERT INTO item VALUES (2, 'two'), (3, 'old'), (4, 'four')"));
    Settings.Tempfolder = Home.Path();
    Settings.Scriptfolder = Home.Path();
    TProjectListItem& item = AddItem(QStringLiteral("Rows"), ptDataCompare);
    std::unique_ptr<TBaseProject> made;
    // The project is made through the same factory call used for any project type, and it must
    // report ProjectOpened.
    ASSERT_EQ(CreateProjectOfType(nullptr, ptDataCompare, made), ProjectOpened);
    auto* project = dynamic_cast<TDataCompareProject*>(made.get());
    ASSERT_NE(project, nullptr);
    project->SetProjectName(item.ProjectName);
    // Both sides are MySQL connections, so PointAt also sets their ports.
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    PointAt(*project->SourceConnection(), *CmpSource);
    PointAt(*project->TargetConnection(), *CmpTarget);
    project->SourceConnection()->SavePassword = true;
    project->TargetConnection()->SavePassword = true;
    project->CreateOptions();
    // Views are excluded, so the target's only_target view takes no part.
    project->Options()->DataMapOptions()->IncludeViews = false;
    WriteProject(item, *project);

    ASSERT_TRUE(Tabs->Command(ttDataCompare, &item, nullptr, TProjectElements{})) << item.AlertMsg.toStdString();
    ASSERT_TRUE(WorkersDone());

    EXPECT_EQ(item.AlertMsg, QStringLiteral("Data Compare complete"));
    EXPECT_EQ(item.DataItemStatus, psDataCompareDone);
    EXPECT_FALSE(item.DataRunning);
    const auto* run = dynamic_cast<const TDataCompareProject*>(item.RunProject());
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->DataCompareResults(), nullptr);
    // The item table differs; the customer table is empty on both sides.
    std::map<QString, std::vector<qint64>> counts;
    // Each result is keyed by its source table name, giving rows only in the source, rows only in
    // the target, and rows that differ.
    for (int index = 0; index < run->DataCompareResults()->Count(); ++index) {
        const auto* result = dynamic_cast<const TDC_Result*>(run->DataCompareResults()->Items(index));
        ASSERT_NE(result, nullptr);
        counts[result->SrcName] = {result->InSource, result->InTarget, result->Different};
    }
    // Only tables present on both sides get results. customer exists in both but has no rows, and
    // only_source has no result at all.
    const std::map<QString, std::vector<qint64>> expected = {{QStringLiteral("customer"), {0, 0, 0}},
                                                             {QStringLiteral("item"), {1, 1, 1}}};
    EXPECT_EQ(counts, expected);
    EXPECT_NE(run->TargetDataSchema(), nullptr);
    EXPECT_NE(run->MappedTables(), nullptr);
    const int tab = Tabs->FindTab(&item, ttDataCompare);
    ASSERT_GE(tab, 0);
    EXPECT_FALSE(Tabs->GetTab(tab)->Pending);
    ASSERT_NE(StandIn(tab), nullptr);
    // The data compare tab's view was loaded exactly once, after the run.
    EXPECT_EQ(StandIn(tab)->LoadCount, 1);
}

} // namespace
} // namespace tab_manager_mariadb_test
