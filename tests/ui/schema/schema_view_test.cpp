/*
 * Drives the schema view window against a real database on the MariaDB test server: the suite
 * creates the database once, and each test builds a project list item, loads the schema through
 * the MySQL loader and shows the view. The tests check the tree and details tab, the filter
 * summary line, the greyed group list and its clicks, the Actions menu tabs, which tabs survive a
 * refresh, snapshots, printing, the on-completion lock and the messages a refresh sends.
 * TViewRouter installs itself as the global message router for its lifetime, so it records only
 * what is sent while it exists. Run logs and snapshots are written into a temporary folder per
 * test.
 */
#include "ui/schema/schema_view.h"

#include "mariadb_mysql_load.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/file_schema.h"
#include "project/filter_list.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "project/system_settings.h"
#include "ui/data/base_print.h"
#include "project/analysis/complex_depend_analysis.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_group_list.h"
#include "ui/schema/schema_info_item.h"
#include "ui/schema/schema_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace schema_view_test {

namespace {

// Records what the view posts to the project manager.
class TViewRouter : public TWindowMessageRouter {
public:
    // Installed for the object's lifetime only; the destructor clears the global router again.
    TViewRouter() { SetWindowMessageRouter(this); }
    ~TViewRouter() override { SetWindowMessageRouter(nullptr); }
    TViewRouter(const TViewRouter&) = delete;
    TViewRouter& operator=(const TViewRouter&) = delete;

    // Records every broadcast and reports one receiver.
    int Broadcast(TMessage& Message, bool) override
    {
        ToAll.push_back(Message);
        return 1;
    }
    // Sent and posted messages go into the same vector, so counts do not tell them apart.
    void SendToProjectManager(TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    // Counts the recorded messages whose Msg matches.
    int Count(const std::vector<TMessage>& Messages, quint32 Msg) const
    {
        return static_cast<int>(
            std::count_if(Messages.begin(), Messages.end(), [Msg](const TMessage& M) { return M.Msg == Msg; }));
    }

    std::vector<TMessage> ToAll;
    std::vector<TMessage> ToProjectManager;
};

// The run log's text (UTF-16 with byte-order mark).
QString ReadRunLog(const QString& FileName)
{
    // A missing or unreadable log reads as an empty string.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Drops the 2-byte byte-order mark and halves the byte count to get UTF-16 code units. A
    // trailing odd byte is ignored.
    const QByteArray bytes = file.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// Names of the object rows directly under one group node, in row order.
QStringList ObjectNames(const TSchemaTreeModel& Model, const QModelIndex& Group)
{
    QStringList names;
    for (int row = 0; row < Model.rowCount(Group); ++row) {
        names.append(Model.SchemaObject(Model.index(row, 0, Group))->Name());
    }
    return names;
}

// A schema view of a database on the MariaDB test server with the tables
// a1 (two columns), a2 and b1 and the view v1, loaded by the MySQL loader.
class SchemaViewMariaDbTest : public ::testing::Test {
protected:
    // The database is built once for the whole suite. A runtime_error is kept in FError, so each
    // test's SetUp fails with that message instead of every test crashing.
    static void SetUpTestSuite()
    {
        try {
            FDatabase = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sv_view"));
            FDatabase->Exec(QStringLiteral("CREATE TABLE a1 (id INT PRIMARY KEY, note VARCHAR(20) NULL)"));
            FDatabase->Exec(QStringLiteral("CREATE TABLE a2 (id INT PRIMARY KEY)"));
            FDatabase->Exec(QStringLiteral("CREATE TABLE b1 (id INT PRIMARY KEY)"));
            FDatabase->Exec(QStringLiteral("CREATE VIEW v1 AS SELECT id FROM a1"));
        } catch (const std::runtime_error& error) {
            FError = QString::fromUtf8(error.what());
        }
    }
    static void TearDownTestSuite() { FDatabase.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(FError.isEmpty()) << FError.toStdString();
        ASSERT_TRUE(FFolder.isValid());
        // Key events sent by earlier tests leave Qt's record of held
        // modifiers behind; a Ctrl still "held" would keep the details tab
        // from following the selection.
        QKeyEvent release(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QCoreApplication::sendEvent(&FView, &release);
        // ID 9 is the lParam that Send puts on each message, so the view takes the messages as
        // meant for this item.
        FItem = FList.Add();
        FItem->ID = 9;
        FItem->ProjectName = QStringLiteral("Stock View");
        FItem->Source = FDatabase->Name();
        FItem->SourceType = TConnectType::ctMySQL;
        RunProject();
        // A fixed size keeps the grabbed images and the button positions the tests compare the
        // same from run to run.
        FView.resize(1000, 650);
    }

    // A new run of the project: a fresh load of the database.
    void RunProject()
    {
        // Each run builds a new project: a MySQL connection pointed at the test database, a schema
        // loaded through it, and an on-completion list that writes into the temporary folder with
        // its log at run.log. The item takes ownership and FProject keeps a raw pointer to it.
        auto project = std::make_unique<TSchemaViewProject>();
        project->SetProjectName(FItem->ProjectName);
        project->SetProjectType(ptSchemaView);
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        auto& source = dynamic_cast<TMySQLConnection&>(*project->SourceConnection());
        sqlqrx::test::PointAtMariaDb(source, *FDatabase);
        project->SetSourceSchema(sqlqrx::test::LoadMariaDbSchema(source, *project->Options()).release(), false);
        TOnCompletion* list = project->OnCompletion();
        TCompletionEnvironment env;
        env.ScriptFolder = FFolder.path() + QLatin1Char('/');
        list->SetEnvironment(env);
        list->FActualLogFilename = FFolder.filePath(QStringLiteral("run.log"));
        FProject = project.get();
        FItem->SetRunProject(std::move(project));
    }

    // Pending comes before Load, as in a real run, and processEvents lets queued work finish
    // before the test checks anything.
    void LoadView()
    {
        FView.show();
        FView.Pending(FItem);
        FView.Load(FItem, TTabViewLoad{});
        QCoreApplication::processEvents();
    }

    // Delivered synchronously, so the view has acted on the message when Send returns.
    void Send(quint32 Msg)
    {
        TWindowMessageEvent event(MakeMessage(Msg, 0, FItem->ID));
        QCoreApplication::sendEvent(&FView, &event);
    }

    TSchemaTreeModel& Model() { return *FView.SchemaTree()->Model(); }
    // Finds a top-level node by its text. If none matches, the test is marked failed and an
    // invalid index is returned.
    QModelIndex Group(const QString& ListName)
    {
        for (int row = 0; row < Model().rowCount(); ++row) {
            if (Model().NodeText(Model().index(row, 0)) == ListName) {
                return Model().index(row, 0);
            }
        }
        ADD_FAILURE() << "no group " << ListName.toStdString();
        return {};
    }
    // Group captions are read from the loaded schema rather than written into the tests.
    QString TablesName() const { return dynamic_cast<TBaseSchema*>(FProject->SourceSchema())->Tables()->ListName; }
    QString ViewsName() const { return dynamic_cast<TBaseSchema*>(FProject->SourceSchema())->Views()->ListName; }
    QString RunLog() const { return ReadRunLog(FFolder.filePath(QStringLiteral("run.log"))); }

    // Shared by every test in the suite and the subclass suite; FError stays empty when setup
    // succeeded.
    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FDatabase;
    static QString FError;
    QTemporaryDir FFolder;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TBaseProject* FProject = nullptr;
    TfSchemaView FView;
};

std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaViewMariaDbTest::FDatabase;
QString SchemaViewMariaDbTest::FError;

TEST_F(SchemaViewMariaDbTest, ShowsTheTablesAndViewsOfTheDatabaseAndTheDetailsTab)
{
    LoadView();
    ASSERT_NE(FView.SchemaTree(), nullptr);
    EXPECT_FALSE(FView.IsPending());
    EXPECT_TRUE(FView.SchemaTree()->isVisible());
    // Tables come in a1, a2, b1 order.
    EXPECT_EQ(ObjectNames(Model(), Group(TablesName())),
              (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1")}));
    EXPECT_EQ(ObjectNames(Model(), Group(ViewsName())), QStringList{QStringLiteral("v1")});
    EXPECT_EQ(FView.TabBar->count(), 1);
    EXPECT_EQ(FView.TabTag(0), svtDetails);
    EXPECT_TRUE(FView.TabBar->isVisible());
    EXPECT_EQ(FView.iSource->toolTip(), QStringLiteral("MySQL Source"));
    EXPECT_TRUE(FView.lSource->text().endsWith(QStringLiteral(":") + FDatabase->Name()));
    EXPECT_TRUE(FView.ViewCaption().startsWith(QStringLiteral("SV: ")));
    EXPECT_TRUE(FView.pFilter->isHidden());

    // A column names its type; selecting it shows its table.
    const QModelIndex a1 = Model().index(0, 0, Group(TablesName()));
    // a1's children are its two columns, id first.
    ASSERT_EQ(Model().rowCount(a1), 2);
    const QModelIndex note = Model().index(1, 0, a1);
    // A column node starts with its name, shows its type and ends with " Null" or " Not Null". The
    // nullable note column must not read "Not Null", while the primary key id does.
    EXPECT_EQ(Model().NodeText(note).section(QLatin1Char(' '), 0, 0), QStringLiteral("note"));
    EXPECT_TRUE(Model().NodeText(note).contains(QStringLiteral("varchar"), Qt::CaseInsensitive))
        << Model().NodeText(note).toStdString();
    EXPECT_TRUE(Model().NodeText(note).endsWith(QStringLiteral(" Null")));
    EXPECT_FALSE(Model().NodeText(note).contains(QStringLiteral("Not Null")));
    EXPECT_TRUE(Model().NodeText(Model().index(0, 0, a1)).endsWith(QStringLiteral(" Not Null")));
    // Selecting a column shows its owning table, a1, in the details tab, and the tab caption uses
    // the column's node text.
    FView.SchemaTree()->Tree()->setCurrentIndex(note);
    EXPECT_TRUE(FView.Details()->isVisible());
    EXPECT_EQ(FView.Details()->ShownObject(), Model().SchemaObject(a1));
    EXPECT_EQ(FView.TabBar->tabText(0), QStringLiteral("Details of %1").arg(Model().NodeText(note)));
    EXPECT_EQ(FView.CalcDropNodeText(note), QStringLiteral("note"));

    // A group node shows its group's objects, no details.
    FView.SchemaTree()->Tree()->setCurrentIndex(Group(TablesName()));
    EXPECT_EQ(FView.GroupList.value(0), TablesName());
    EXPECT_EQ(FView.GroupList.size(), 4);
    EXPECT_FALSE(FView.Details()->isVisible());

    // Saves a screenshot only when SQLQRX_GRAB_DIR is set.
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FView.SchemaTree()->Tree()->expandAll();
        FView.SchemaTree()->Tree()->setCurrentIndex(a1);
        QCoreApplication::processEvents();
        FView.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_view.png"));
    }
}

// One filter pass: a single object-name rule with its action, operator and value, and what the
// view should show afterwards.
struct TSummaryCase {
    const char* Name;
    TFilterAction Action;
    TFilterOperator Operator;
    const char* Value;
    const char* Summary;   // "%1" the number of objects; "" hidden
    const char* GroupList; // the Tables group list after the pass, "%%" hidden
};

class SchemaViewSummaryTest : public SchemaViewMariaDbTest, public ::testing::WithParamInterface<TSummaryCase> {};

// Applies one case-insensitive name rule. The summary label is visible only when a summary is
// expected, and its %1 is filled from the tree's TotalLevel1 count. The Tables list is then
// rebuilt and compared past its first entry, the group caption.
TEST_P(SchemaViewSummaryTest, TheSummaryLineCountsTheObjectsTheFilterLeaves)
{
    const TSummaryCase& c = GetParam();
    LoadView();
    TFilterList& list = *FItem->FilterList();
    list.FilterAction = c.Action;
    TFilterItem* rule = list.Add();
    rule->FilterObject = fioObjectName;
    rule->FilterOperator = c.Operator;
    rule->Value = QString::fromLatin1(c.Value);
    rule->IgnoreCase = true;
    FView.ApplyFilterPass();
    const QString expected = QString::fromLatin1(c.Summary);
    EXPECT_EQ(FView.pFilter->isVisible(), !expected.isEmpty());
    EXPECT_EQ(FView.pFilter->text(), expected.isEmpty() ? QString() : expected.arg(FView.SchemaTree()->TotalLevel1()));
    FView.BuildObjectDisplay(TablesName(), QString());
    EXPECT_EQ(FView.GroupList.mid(1).join(QLatin1Char(',')), QString::fromLatin1(c.GroupList));
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        const QString name = QStringLiteral("/schema_view_%1.png").arg(QString::fromLatin1(c.Name));
        FView.grab().save(QString::fromLocal8Bit(folder) + name);
    }
}

// Including "b1" by equality hides a1 and a2, while starts-with "a" hides only b1. Excluding v1
// leaves the tables as they were but still counts one object. "zz" matches nothing, so nothing is
// hidden and the line stays hidden. Each case's Name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaViewSummaryTest,
    ::testing::Values(
        TSummaryCase{"OneIncludedObjectHasNoPlural", faInclude, foEqual, "b1", "Including 1 object of %1",
                     "%%a1,%%a2,b1"},
        TSummaryCase{"TwoIncludedObjectsArePlural", faInclude, foStartsWith, "a", "Including 2 objects of %1",
                     "a1,a2,%%b1"},
        TSummaryCase{"OneExcludedObjectHasNoPlural", faExclude, foEqual, "v1", "Excluding 1 object of %1",
                     "a1,a2,b1"},
        TSummaryCase{"APassThatHidesNothingHidesTheLine", faExclude, foEqual, "zz", "", "a1,a2,b1"}),
    [](const ::testing::TestParamInfo<TSummaryCase>& Info) { return std::string(Info.param.Name); });

// The group list of a group node greys what the filter hides; a click on
// a shown object focuses it in the tree, a greyed one does nothing.
TEST_F(SchemaViewMariaDbTest, TheGroupListGreysHiddenObjectsAndAClickFocusesAnObject)
{
    LoadView();
    TFilterList& list = *FItem->FilterList();
    list.FilterAction = faExclude;
    TFilterItem* rule = list.Add();
    rule->FilterObject = fioObjectName;
    rule->FilterOperator = foEqual;
    rule->Value = QStringLiteral("a2");
    FView.ApplyFilterPass();
    FView.SchemaTree()->Tree()->setCurrentIndex(Group(TablesName()));
    QCoreApplication::processEvents();

    TGroupRowsView* rows = FView.InfoItem()->vGroupInfo;
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->isVisible());
    ASSERT_EQ(rows->model()->rowCount(), 4);
    // Four rows: the caption with a count of 3, which includes the hidden a2, then a1, a2 and b1.
    // The hidden a2 is drawn in the grey foreground.
    EXPECT_EQ(rows->model()->index(0, 0).data().toString(), TablesName() + QStringLiteral(" - 3"));
    EXPECT_EQ(rows->model()->index(2, 0).data().toString(), QStringLiteral("a2"));
    EXPECT_EQ(rows->model()->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(180, 194, 199));
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FView.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_view_group.png"));
    }

    // Sends a left press and release to the centre of the row's rectangle on the viewport, then
    // lets events run.
    const auto clickRow = [rows](int Row) {
        const QPoint at = rows->visualRect(rows->model()->index(Row, 0)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, rows->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rows->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, rows->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rows->viewport(), &release);
        QCoreApplication::processEvents();
    };
    // A click on greyed a2 leaves the focus on the group. A click on b1 moves it to b1's node.
    clickRow(2);
    EXPECT_EQ(FView.SchemaTree()->FocusedNode(), Group(TablesName()));
    clickRow(3);
    const QModelIndex focused = FView.SchemaTree()->FocusedNode();
    ASSERT_TRUE(focused.isValid());
    EXPECT_EQ(Model().SchemaObject(focused)->Name(), QStringLiteral("b1"));
}

// The Actions menu: the dependency list and the star-view notice share the
// text tab; the migration and the JSON layout of the shown table open query
// tabs; a MySQL source has no replication scripts.
TEST_F(SchemaViewMariaDbTest, TheActionsMenuWritesTheDependencyListAndTheTableCode)
{
    // A MySQL source has replication scripts turned off.
    LoadView();
    EXPECT_FALSE(FView.mReplicationScript->isEnabled());
    const QModelIndex a1 = Model().index(0, 0, Group(TablesName()));
    FView.SchemaTree()->Tree()->setCurrentIndex(a1);
    QCoreApplication::processEvents();

    // The dependency list opens a text tab captioned "Dependency" at index 1 and keeps the
    // analysis object in CDA.
    FView.mShowDepends->trigger();
    ASSERT_EQ(FView.TabBar->count(), 2);
    EXPECT_EQ(FView.TabBar->tabText(1), QStringLiteral("Dependency"));
    const QString depends = FView.TabPane(1)->QueryText();
    EXPECT_TRUE(depends.contains(QStringLiteral("Objects that Depend on"))) << depends.toStdString();
    EXPECT_TRUE(depends.contains(QStringLiteral("v1"))) << depends.toStdString();
    EXPECT_TRUE(depends.contains(QStringLiteral("Objects on which"))) << depends.toStdString();
    EXPECT_NE(FView.CDA, nullptr);

    // The star-view notice reuses the same text tab: the count stays 2 and the caption stays
    // "Dependency", while the text is replaced.
    FView.mRefreshStarViews->trigger();
    ASSERT_EQ(FView.TabBar->count(), 2);
    EXPECT_EQ(FView.TabBar->tabText(1), QStringLiteral("Dependency"));
    EXPECT_EQ(FView.TabPane(1)->QueryText(), QStringLiteral("No Star (*) Views or Functions found"));

    FView.SchemaTree()->Tree()->setCurrentIndex(a1);
    // The migration and the JSON layout each add a query tab for a1, at index 2 and then index 3.
    FView.mLaravelMigration->trigger();
    ASSERT_EQ(FView.TabBar->count(), 3);
    EXPECT_EQ(FView.TabTag(2), svtQuery);
    EXPECT_TRUE(FView.TabPane(2)->QueryText().contains(QStringLiteral("Schema::create('a1', function(Blueprint $table) {")))
        << FView.TabPane(2)->QueryText().toStdString();
    FView.SchemaTree()->Tree()->setCurrentIndex(a1);
    FView.MakeJsonTable();
    ASSERT_EQ(FView.TabBar->count(), 4);
    EXPECT_TRUE(FView.TabPane(3)->QueryText().contains(QStringLiteral("{\"table\":\"a1\"")));

    // A refresh lets the analysis go; the next list analyses the new schema.
    FView.Pending(FItem);
    EXPECT_EQ(FView.CDA, nullptr);
}

// Two query tabs with a text tab between them. After the refresh, the text tab is gone and the
// query tabs keep their order and text, so the count goes from 4 to 3.
TEST_F(SchemaViewMariaDbTest, QueryTabsSurviveARefreshInTheirPlacesTextTabsDoNot)
{
    LoadView();
    FView.NewQry(QStringLiteral("select 1"));
    FView.NewTxtPanel(QStringLiteral("Depends"), QStringLiteral("a1 -> v1"));
    FView.NewQry(QStringLiteral("select 2\nfrom a2"));
    ASSERT_EQ(FView.TabBar->count(), 4);
    EXPECT_TRUE(FView.bRunQuery->isVisible());

    // While pending, the view has no schema tree. RunProject gives the item a fresh project before
    // the next Load.
    FView.Pending(FItem);
    EXPECT_TRUE(FView.IsPending());
    EXPECT_EQ(FView.SchemaTree(), nullptr);
    RunProject();
    FView.Load(FItem, TTabViewLoad{});

    ASSERT_EQ(FView.TabBar->count(), 3);
    EXPECT_EQ(FView.TabTag(1), svtQuery);
    EXPECT_EQ(FView.TabPane(1)->QueryText(), QStringLiteral("select 1"));
    EXPECT_EQ(FView.TabTag(2), svtQuery);
    EXPECT_EQ(FView.TabPane(2)->QueryText(), QStringLiteral("select 2\nfrom a2"));
    EXPECT_FALSE(FView.DoingRefresh());
    EXPECT_NE(FView.SchemaTree(), nullptr);
    // The text tab's first caption stays when it is updated.
    FView.UpdateTxtPanel(svtText, QStringLiteral("Star Views"), QStringLiteral("none"));
    FView.UpdateTxtPanel(svtText, QStringLiteral("Other"), QStringLiteral("still none"));
    ASSERT_EQ(FView.TabBar->count(), 4);
    EXPECT_EQ(FView.TabBar->tabText(3), QStringLiteral("Star Views"));
    EXPECT_EQ(FView.TabPane(3)->QueryText(), QStringLiteral("still none"));
}

TEST_F(SchemaViewMariaDbTest, ASnapshotSourceHasNoSnapshotOrQueryButtonAndPrintsItsFamilysReport)
{
    FItem->SourceType = TConnectType::ctSnapshot;
    std::vector<TLoadType> asked;
    // Records which report family is asked for and returns no report, so PrintSchemaTree returns
    // false.
    FView.ReportMaker = [&asked](TLoadType Family) {
        asked.push_back(Family);
        return std::unique_ptr<TBasePrint>();
    };
    LoadView();
    EXPECT_TRUE(FView.bSnapshot->isHidden());
    EXPECT_TRUE(FView.bNewQuery->isHidden());
    EXPECT_TRUE(FView.bRefresh->isVisible());
    EXPECT_TRUE(FView.bPrint->isVisible());
    // Refresh first where Snapshot was, Print right after it.
    EXPECT_LE(FView.bRefresh->x(), FView.bSnapshot->x());
    EXPECT_GT(FView.bPrint->x(), FView.bRefresh->x());
    EXPECT_EQ(FView.iSource->toolTip(), QStringLiteral("Snapshot Source"));

    EXPECT_FALSE(FView.PrintSchemaTree(false));
    // The family asked for is MySQL even though the item's source type says snapshot.
    EXPECT_EQ(asked, std::vector<TLoadType>{ltMySQL});
}

TEST_F(SchemaViewMariaDbTest, PrintByDefaultWritesTheServersReportAndHandsItsFileToTheReportTab)
{
    // Points the global settings at the temporary folder, then restores them before the first
    // ASSERT. Otherwise an early return would leave the global pointing at this test's local
    // settings.
    TSystemSettings settings;
    settings.ProjectFolder = FFolder.path();
    settings.Reportfolder = FFolder.path();
    TSystemSettings* global = GlobalSystemSettings();
    SetGlobalSystemSettings(&settings);
    LoadView();
    const bool printed = FView.PrintSchemaTree(false);
    SetGlobalSystemSettings(global);
    ASSERT_TRUE(printed);
    QFile report(FItem->FileToPrint);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << FItem->FileToPrint.toStdString();
    // The report file is written under the settings' folder and its path is handed to the item
    // along with a print name.
    EXPECT_TRUE(FItem->FileToPrint.startsWith(FFolder.path()));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("a1") && text.contains("v1"));
    EXPECT_FALSE(FItem->PrintName.isEmpty());
}

TEST_F(SchemaViewMariaDbTest, OnCompletionSnapshotStepsLogAndTryEvenIntoAMissingFolder)
{
    LoadView();
    TOnCompletion& list = *FProject->OnCompletion();
    list.ActiveLog = true;
    struct TStepCase {
        QString File;
        bool Saved;
        QStringList Lines;
    };
    const QString missing = FFolder.filePath(QStringLiteral("missing/snap.xml"));
    const QString kept = FFolder.filePath(QStringLiteral("snap.xml"));
    // A path under a missing folder logs two failure lines and saves nothing. A path in the
    // existing folder logs the created line and saves the file.
    const TStepCase cases[] = {
        {missing, false,
         {QStringLiteral("Cannot create Snapshot at this location \"%1\"").arg(missing),
          QStringLiteral("Could not create snapshot for %1 to \"%2\"").arg(FItem->Source, missing)}},
        {kept, true, {QStringLiteral("Snapshot created for %1 to \"%2\"").arg(FItem->Source, kept)}},
    };
    for (const TStepCase& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        // A fresh router per case, so each case counts only its own messages.
        TViewRouter router;
        TCompleteItem* step = list.Add();
        step->ItemName = c.File;
        FItem->SetNextOnCom(step);
        Send(WM_SAVE_VIEW_SNAPSHOT);
        for (const QString& line : c.Lines) {
            EXPECT_TRUE(RunLog().contains(line)) << RunLog().toStdString();
        }
        EXPECT_EQ(QFile::exists(c.File), c.Saved);
        // The step records the path it was given even when saving failed.
        EXPECT_EQ(step->FActualFileName, c.File);
        // The project manager is told to go on to the next step exactly once, on failure as well
        // as on success.
        EXPECT_EQ(router.Count(router.ToProjectManager, WM_NEXT_ON_COMPLETION), 1);
    }
    // The saved snapshot reads back with the schema's objects.
    TFileSchema read;
    // The kept snapshot reads back with the three tables, the one view and the database name.
    ASSERT_TRUE(read.Load(kept)) << read.FErrorMsg.toStdString();
    auto* schema = dynamic_cast<TBaseSchema*>(read.Schema());
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->Tables()->Count(), 3);
    EXPECT_EQ(schema->Views()->Count(), 1);
    EXPECT_EQ(read.DatabaseName, FDatabase->Name());
    // The schema stays the project's.
    EXPECT_NE(FProject->SourceSchema(), nullptr);
}

TEST_F(SchemaViewMariaDbTest, TheSnapshotButtonProposesACleanFileNameAndThenTheFileChosen)
{
    LoadView();
    QStringList proposals;
    const QString chosen = FFolder.filePath(QStringLiteral("view.xml"));
    // Records each name the view proposes and always answers with the chosen path.
    FView.AskSnapshotFileName = [&proposals, &chosen](const QString& Proposed) {
        proposals.append(Proposed);
        return chosen;
    };
    // Names as servers give them, with characters no file name may hold.
    FProject->SourceSchema()->ServerName = QStringLiteral("host\\inst");
    FProject->SourceSchema()->DatabaseName = QStringLiteral("a/b");
    FView.bSnapshot->click();
    FView.bSnapshot->click();
    ASSERT_EQ(proposals.size(), 2);
    // The first click proposes a Snap_ name with no slash of either kind. The second proposes the
    // file chosen on the first click. The saved file keeps the database name as given, "a/b".
    EXPECT_TRUE(proposals[0].startsWith(QStringLiteral("Snap_host"))) << proposals[0].toStdString();
    EXPECT_FALSE(proposals[0].contains(QLatin1Char('/')));
    EXPECT_FALSE(proposals[0].contains(QLatin1Char('\\')));
    EXPECT_EQ(proposals[1], chosen);
    TFileSchema read;
    ASSERT_TRUE(read.Load(chosen)) << read.FErrorMsg.toStdString();
    EXPECT_EQ(read.DatabaseName, QStringLiteral("a/b"));
}

TEST_F(SchemaViewMariaDbTest, AnActiveOnCompletionListLogsTheRunAndLocksTheCommandsUntilDone)
{
    // The list is made active before the view loads, so loading starts the on-completion run.
    TOnCompletion& list = *FProject->OnCompletion();
    list.Active = true;
    list.ActiveLog = true;
    LoadView();
    // The log's header line may end in LF or CRLF.
    EXPECT_TRUE(RunLog().contains(QStringLiteral("Schema View Project: Stock View \n")) ||
                RunLog().contains(QStringLiteral("Schema View Project: Stock View \r\n")))
        << RunLog().toStdString();
    EXPECT_TRUE(RunLog().contains(QStringLiteral("Source: %1").arg(FItem->Source)));
    // While the run goes on, the label shows and Refresh and Filter are off, until
    // WM_ON_COMPLETION_DONE arrives for this item.
    EXPECT_TRUE(FView.lDoingOC->isVisible());
    EXPECT_FALSE(FView.bRefresh->isEnabled());
    EXPECT_FALSE(FView.bFilter->isEnabled());
    Send(WM_ON_COMPLETION_DONE);
    EXPECT_FALSE(FView.lDoingOC->isVisible());
    EXPECT_TRUE(FView.bRefresh->isEnabled());
}

TEST_F(SchemaViewMariaDbTest, AnItemThatPreventsOnCompletionStaysUnlocked)
{
    FProject->OnCompletion()->Active = true;
    // The item's flag wins over the active list: no lock and no label.
    FItem->PreventOnComp = true;
    LoadView();
    EXPECT_FALSE(FView.lDoingOC->isVisible());
    EXPECT_TRUE(FView.bRefresh->isEnabled());
}

TEST_F(SchemaViewMariaDbTest, RefreshAsksTheProjectManagerToRunTheProjectAgain)
{
    LoadView();
    TViewRouter router;
    // Refresh(true) marks the item for a schema refresh and broadcasts one tab-close and one
    // refresh request. The last broadcast carries the item's ID as its LParam.
    FView.Refresh(true);
    EXPECT_EQ(FItem->RunStyle, rsRefreshSchema);
    ASSERT_EQ(router.Count(router.ToAll, WM_CLOSE_PROJECT_TABS), 1);
    ASSERT_EQ(router.Count(router.ToAll, WM_REFRESH_REQUEST), 1);
    EXPECT_EQ(router.ToAll.back().LParam, FItem->ID);
}

} // namespace

} // namespace schema_view_test
