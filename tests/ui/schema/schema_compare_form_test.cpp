/*
 * Tests the schema compare tab: the waiting overlay, loading results into the grid, counters and
 * captions, sorting, group styles, hints, the close query and object definitions. One suite also
 * compares two databases on a MariaDB test server. The main fixture gives a project list item with
 * ID 7 and MySQL connections, plus five result rows in two groups with set modification dates.
 * Tests call LoadShown, which shows the form, clears the pending state and then loads. Layout
 * settings read through Layout must be written before the load for it to use them.
 * TRecordingRouter stands in for message delivery while a test checks what the form broadcasts.
 */
#include "ui/schema/schema_compare_form.h"

#include "compare_results_builder.h"
#include "compare/compare_engine.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_mysql_load.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/table_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/new_button.h"
#include "ui/schema/compare_results_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace schema_compare_form_test {

using namespace compare_results_builder;

namespace {

// Records what is broadcast while installed.
class TRecordingRouter : public TWindowMessageRouter {
public:
    TRecordingRouter() { SetWindowMessageRouter(this); }
    ~TRecordingRouter() override { SetWindowMessageRouter(nullptr); }
    TRecordingRouter(const TRecordingRouter&) = delete;
    TRecordingRouter& operator=(const TRecordingRouter&) = delete;

    int Broadcast(TMessage& Message, bool) override
    {
        // Stores a copy of each broadcast and reports one receiver.
        Sent.push_back(Message);
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> Sent;
    std::vector<TMessage> ToProjectManager;
};

// Spins the event loop for a fixed time so that timers, such as the details debounce, can fire.
// Each processEvents call is capped at 10 ms, so the clock is checked often.
void ProcessEventsFor(int Milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < Milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Answers the newest dialog over Area, from inside the dialog's own loop.
void AnswerDialog(QWidget* Area, const QString& Caption)
{
    // The timer fires inside the modal loop of a dialog that blocks the caller. It clicks the
    // visible button with the given caption on an open dialog that is not closing and has no
    // result yet. If none is found it schedules itself again 5 ms later, and it stops if Area is
    // destroyed.
    QTimer::singleShot(5, Area, [Area, Caption] {
        for (TfMsgDialog* dialog : Area->findChildren<TfMsgDialog*>()) {
            if (dialog->isVisible() && !dialog->Closing() && !dialog->HaveResult) {
                for (TNewButton* button : dialog->findChildren<TNewButton*>()) {
                    if (button->isVisible() && button->text() == Caption) {
                        button->click();
                        return;
                    }
                }
            }
        }
        AnswerDialog(Area, Caption);
    });
}

TDateTime Day(int Year, int Month, int DayOfMonth)
{
    // Builds a date-time at 9:00 on the given day.
    return DateTimeFrom(QDateTime(QDate(Year, Month, DayOfMonth), QTime(9, 0)));
}

// A schema compare tab over results built in the test, for an item of a
// project list whose layouts the tests set.
class SchemaCompareFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The item's ID selects its layout and is the value that status and tab messages must
        // carry.
        FItem = FList.Add();
        FItem->ID = 7;
        FItem->ProjectName = QStringLiteral("Nightly");
        FItem->Source = QStringLiteral("db1:sales");
        FItem->Target = QStringLiteral("db2:sales_copy");
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        project->SourceConnection()->SetServerName(QStringLiteral("db1"));
        project->TargetConnection()->SetServerName(QStringLiteral("db2"));
        dynamic_cast<TMySQLConnection*>(project->SourceConnection())->SetDatabase(QStringLiteral("sales"));
        dynamic_cast<TMySQLConnection*>(project->TargetConnection())->SetDatabase(QStringLiteral("sales_copy"));
        auto results = BuildResults({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted, osModified}},
                                     {QStringLiteral("Views"), otView, {osAdded}}});
        // Modification dates out of name order: 2021, 2023, none, 2019.
        const TDateTime dates[] = {Day(2021, 6, 1), Day(2023, 1, 15), TDateTime{}, Day(2019, 11, 30)};
        for (int r = 0; r < 4; ++r) {
            static_cast<TBaseObject*>(results->Group(0)->Result(r)->Source())->SetModified(dates[r]);
        }
        project->SetCompareResults(std::move(results));
        FItem->SetRunProject(std::move(project));
        FForm.CurPMItem = FItem;
        FForm.resize(1100, 700);
    }

    // The layout kept for this item's ID.
    TCompareLayout& Layout() { return *FList.SysLayout()->CompareLayoutsList()->GetProjectLayout(FItem->ID); }

    // Pending(false) comes before Load, so the load starts from the non-refresh state.
    void LoadShown()
    {
        FForm.show();
        FForm.Pending(false);
        FForm.Load();
    }

    // The source names of the first group's rows, in view order.
    QStringList TableNames() const
    {
        // Only the first top-level row is read, so this fits the grouped layouts, where the Tables
        // group comes first.
        const TCompareResultsModel* model = FForm.Model();
        const QModelIndex tables = model->index(0, 0);
        QStringList names;
        for (int row = 0; row < model->rowCount(tables); ++row) {
            names.append(model->NodeRecord(model->index(row, 0, tables))->SourceName);
        }
        return names;
    }

    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TfSchemaCompare FForm;
};

TEST_F(SchemaCompareFormTest, LoadWithoutAProjectItemFails)
{
    TfSchemaCompare form;
    // A form with no CurPMItem has no item to load from and throws.
    EXPECT_THROW(form.Load(), std::runtime_error);
}

TEST_F(SchemaCompareFormTest, PendingOverlayFollowsTheProgressTexts)
{
    // Before any load the overlay covers the tab, and the grid and counters are hidden.
    FForm.show();
    FForm.Pending(false);
    ASSERT_NE(FForm.DimForm(), nullptr);
    EXPECT_EQ(FForm.DimForm()->WaitLabel()->text(), QStringLiteral("Waiting for compare results..."));
    EXPECT_FALSE(FForm.Grid()->isVisible());
    EXPECT_FALSE(FForm.iSum->isVisible());

    struct StatusCase {
        bool Running;
        int ItemID;
        QString UpdateMsg;
        QString Shown;
    };
    // Each case's shown text is what stays after that case. A message for another item, or for an
    // item that is not running, leaves the text from the case before; a running item with no
    // message gets the default text.
    const StatusCase cases[] = {
        {true, 7, QStringLiteral("Loading tables of sales"), QStringLiteral("Loading tables of sales")},
        {true, 7, QString(), QStringLiteral("Waiting for results..")},
        {false, 7, QStringLiteral("ignored: not running"), QStringLiteral("Waiting for results..")},
        {true, 8, QStringLiteral("ignored: another item"), QStringLiteral("Waiting for results..")},
    };
    for (const StatusCase& c : cases) {
        FItem->Running = c.Running;
        FItem->UpdateMsg = c.UpdateMsg;
        TWindowMessageEvent status(MakeMessage(WM_PROJECT_STATUS, 0, c.ItemID));
        QCoreApplication::sendEvent(&FForm, &status);
        EXPECT_EQ(FForm.DimForm()->WaitLabel()->text(), c.Shown) << c.UpdateMsg.toStdString();
    }
}

TEST_F(SchemaCompareFormTest, LoadShowsGridCountersAndCaption)
{
    LoadShown();
    EXPECT_FALSE(FForm.IsPending());
    EXPECT_TRUE(FForm.Grid()->isVisible());
    // Two top-level rows, one per group.
    EXPECT_EQ(FForm.Model()->rowCount(), 2);
    // The counters come from the statuses (one same, two modified, one added, one deleted), with a
    // leading space in each text.
    EXPECT_EQ(FForm.iSum->text(), QStringLiteral(" 1"));
    EXPECT_EQ(FForm.iDiff->text(), QStringLiteral(" 2"));
    EXPECT_EQ(FForm.iAdded->text(), QStringLiteral(" 1"));
    EXPECT_EQ(FForm.iDelete->text(), QStringLiteral(" 1"));
    // The caption uses the connections' database names, while the labels below show the item's
    // Source and Target texts.
    EXPECT_EQ(FForm.TabCaption(), QStringLiteral("SC: sales - sales_copy"));
    EXPECT_EQ(FForm.lSource->text(), QStringLiteral("db1:sales"));
    EXPECT_EQ(FForm.lTarget->text(), QStringLiteral("db2:sales_copy"));
    EXPECT_EQ(FForm.lProject->text(), QStringLiteral("Schema Compare: Nightly"));
    // The first result row has the focus.
    EXPECT_EQ(FForm.Grid()->currentIndex().parent(), FForm.Model()->index(0, 0));
}

TEST_F(SchemaCompareFormTest, SelectingTheTabFocusesTheFirstRowWhenNoneHasTheFocus)
{
    LoadShown();
    FForm.Grid()->setCurrentIndex(QModelIndex());
    TWindowMessageEvent selected(MakeMessage(WM_TAB_SELECTED, 0, FItem->ID));
    QCoreApplication::sendEvent(&FForm, &selected);
    // With no current row, the tab-selected message for this item puts the focus on the first
    // result.
    EXPECT_EQ(FForm.Grid()->currentIndex(), FForm.Model()->FirstResultIndex());
    // A focused row keeps the focus.
    const QModelIndex second = FForm.Model()->index(1, 0, FForm.Model()->index(0, 0));
    FForm.Grid()->setCurrentIndex(second);
    QCoreApplication::sendEvent(&FForm, &selected);
    EXPECT_EQ(FForm.Grid()->currentIndex(), second);
}

TEST_F(SchemaCompareFormTest, ProjectWithoutResultsShowsNoGrid)
{
    // Clearing the results before the load leaves the grid hidden and changes the caption.
    dynamic_cast<TSchemaCompareProject*>(FItem->RunProject())->SetCompareResults(nullptr);
    LoadShown();
    EXPECT_FALSE(FForm.Grid()->isVisible());
    EXPECT_EQ(FForm.pResultsCaption->text(), QStringLiteral("No Compare Results Available"));
}

TEST_F(SchemaCompareFormTest, RefreshEmptiesTheGridAndWaits)
{
    LoadShown();
    ASSERT_GT(FForm.Model()->rowCount(), 0);
    // Pending(true) empties the model and the row list, drops the project pointer and shows the
    // refresh text.
    FForm.Pending(true);
    EXPECT_EQ(FForm.Model()->rowCount(), 0);
    EXPECT_TRUE(FForm.Rows().ResultList().empty());
    EXPECT_EQ(FForm.Project, nullptr);
    EXPECT_TRUE(FForm.WaitingRefresh());
    ASSERT_NE(FForm.DimForm(), nullptr);
    EXPECT_EQ(FForm.DimForm()->WaitLabel()->text(), QStringLiteral("Refreshing Compare..."));
    // The next result arrives as a fresh load.
    FForm.Load();
    EXPECT_EQ(FForm.Model()->rowCount(), 2);
    EXPECT_FALSE(FForm.WaitingRefresh());
}

TEST_F(SchemaCompareFormTest, SavedDescendingSourceModifiedSortSortsNamesByDate)
{
    Layout().SaveSort = true;
    // A saved sort of -9 loads as sort item 8, descending, on header column 2. The dates 2023,
    // 2021 and 2019 order Tables_1, Tables_0 and Tables_3, and Tables_2, which has no date, comes
    // last.
    Layout().ResultsSort = -9;
    LoadShown();
    EXPECT_EQ(FForm.ActiveSortItem(), 8);
    EXPECT_TRUE(FForm.SortDescending());
    EXPECT_EQ(FForm.Grid()->header()->sortIndicatorSection(), 2);
    EXPECT_EQ(TableNames(), (QStringList{QStringLiteral("Tables_1"), QStringLiteral("Tables_0"),
                                         QStringLiteral("Tables_3"), QStringLiteral("Tables_2")}));
    // Loading does not change the saved value.
    EXPECT_EQ(Layout().ResultsSort, -9);
}

TEST_F(SchemaCompareFormTest, CtrlClickOnAHeaderAlternatesTheDirectionAndAPlainClickDoesNotSort)
{
    LoadShown();
    const QStringList loaded = TableNames();
    // The application keeps the modifiers of the last key pressed, and an
    // earlier test's Ctrl press would count as held.
    QKeyEvent noKeys(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QCoreApplication::sendEvent(FForm.Grid(), &noKeys);
    // With no modifier held, a header click leaves the order and the sort item as loaded.
    emit FForm.Grid()->header()->sectionClicked(2);   // no key held
    EXPECT_EQ(TableNames(), loaded);
    EXPECT_EQ(FForm.ActiveSortItem(), 0);

    // The first Ctrl click on column 2 sets sort item 3 and sorts descending; the second Ctrl
    // click on it sorts ascending.
    FForm.HeaderClicked(2, Qt::ControlModifier);
    EXPECT_TRUE(FForm.SortDescending());
    EXPECT_EQ(FForm.ActiveSortItem(), 3);
    EXPECT_EQ(TableNames(), (QStringList{QStringLiteral("Tables_3"), QStringLiteral("Tables_2"),
                                         QStringLiteral("Tables_1"), QStringLiteral("Tables_0")}));
    FForm.HeaderClicked(2, Qt::ControlModifier);
    EXPECT_FALSE(FForm.SortDescending());
    EXPECT_EQ(TableNames(), (QStringList{QStringLiteral("Tables_0"), QStringLiteral("Tables_1"),
                                         QStringLiteral("Tables_2"), QStringLiteral("Tables_3")}));
    // A click without Ctrl leaves the direction ascending.
    FForm.HeaderClicked(2, Qt::NoModifier);
    EXPECT_FALSE(FForm.SortDescending());
    EXPECT_EQ(FForm.Grid()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(SchemaCompareFormTest, ModificationDatesShowAsASecondLineInTallerRows)
{
    Layout().ShowModDate = true;
    LoadShown();
    const TCompareResultsModel* model = FForm.Model();
    const QModelIndex tables = model->index(0, 0);
    // A dated row's name cell gets a second line with the date; Tables_2 has none, so it keeps one
    // line.
    EXPECT_EQ(model->index(0, ccSourceName, tables).data().toString(), QStringLiteral("Tables_0\r\nModified: 2021-06-01"));
    EXPECT_EQ(model->index(2, ccSourceName, tables).data().toString(), QStringLiteral("Tables_2"));
    const int tall = FForm.Grid()->visualRect(model->index(0, ccSourceName, tables)).height();
    Layout().ShowModDate = false;
    // Rebuilds the rows with the dates off, so the same cell can be measured at the plain height.
    FForm.ChangeGroupStyle(1);
    const int plain = FForm.Grid()->visualRect(model->index(0, ccSourceName, model->index(0, 0))).height();
    EXPECT_GT(tall, plain);
}

TEST_F(SchemaCompareFormTest, HintsFollowTheStateTable)
{
    LoadShown();
    const TCompareResultsModel* model = FForm.Model();
    const QModelIndex notInTarget = model->index(2, ccState, model->index(0, 0));
    EXPECT_EQ(notInTarget.data(Qt::ToolTipRole).toString(), QStringLiteral("Object found in Source only - it will be created"));
    EXPECT_EQ(model->index(2, ccSelect, model->index(0, 0)).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Generate script to deploy object changes"));
    // The same index is read again after the switch, so the state hint follows the switched
    // wording.
    FForm.Model()->SetSwitched(true);
    EXPECT_EQ(notInTarget.data(Qt::ToolTipRole).toString(),
              QStringLiteral("Object Not in Source - it will be Created in Source"));
}

TEST_F(SchemaCompareFormTest, GroupStylesRebuildTheRows)
{
    LoadShown();
    // Style 2 groups by status. The four statuses (modified, same, deleted, added) give 4 top
    // rows, and the choice is saved in the layout.
    FForm.ChangeGroupStyle(2);
    EXPECT_EQ(FForm.Model()->rowCount(), 4);
    EXPECT_EQ(Layout().GroupStyle, gsDifferences);
    // Style 0 is flat: all 5 rows at the top level and no root decoration.
    FForm.ChangeGroupStyle(0);
    EXPECT_EQ(FForm.Model()->rowCount(), 5);
    EXPECT_FALSE(FForm.Grid()->rootIsDecorated());
    FForm.ChangeGroupStyle(1);
    // 1 collapses the groups and 2 expands them.
    FForm.ExpandContract(1);
    EXPECT_FALSE(FForm.Grid()->isExpanded(FForm.Model()->index(0, 0)));
    FForm.ExpandContract(2);
    EXPECT_TRUE(FForm.Grid()->isExpanded(FForm.Model()->index(0, 0)));
}

TEST_F(SchemaCompareFormTest, ClosingWhileTheItemScriptsAsksAndYesStopsTheScript)
{
    struct CloseCase {
        QString Answer;
        bool Closes;
        std::size_t StopMessages;
    };
    // No keeps the tab and sends nothing. Yes closes it, broadcasts one stop message for the item
    // and puts its run style back to normal.
    const CloseCase cases[] = {{QStringLiteral("&No"), false, 0}, {QStringLiteral("&Yes"), true, 1}};
    LoadShown();
    for (const CloseCase& c : cases) {
        // A fresh router for each case, so Sent starts empty.
        TRecordingRouter router;
        FItem->Scripting = true;
        FItem->RunStyle = rsRefreshSchema;
        // The answer has to be scheduled before TabCloseQuery, because the dialog blocks inside
        // that call.
        AnswerDialog(&FForm, c.Answer);
        EXPECT_EQ(FForm.TabCloseQuery(), c.Closes) << c.Answer.toStdString();
        ASSERT_EQ(router.Sent.size(), c.StopMessages);
        if (c.StopMessages > 0) {
            EXPECT_EQ(router.Sent.front().Msg, quint32(WM_STOP_SCRIPT));
            EXPECT_EQ(router.Sent.front().LParam, FItem->ID);
            EXPECT_EQ(FItem->RunStyle, rsNormal);
        }
    }
    // Without a running script the tab closes without asking.
    FItem->Scripting = false;
    TRecordingRouter router;
    EXPECT_TRUE(FForm.TabCloseQuery());
    EXPECT_TRUE(router.Sent.empty());
}

// Definitions of SQL Server objects through the tab's script managers.
class SchemaCompareDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FItem = FList.Add();
        FItem->ID = 9;
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetSourceType(QStringLiteral("TSQLConnection"));
        project->SetTargetType(QStringLiteral("TSQLConnection"));
        project->CreateOptions();
        project->SetSourceSchema(new TSQL2008Schema, false);
        project->SetTargetSchema(new TSQL2008Schema, false);
        auto results = std::make_unique<TCompareResults>();
        TCompareResultGroup& tables = AddGroup(*results, QStringLiteral("Tables"), otTable);
        AddResult(tables, osSame, Table(), Table());
        TCompareResultGroup& columns = AddGroup(*results, QStringLiteral("Columns"), otColumnKey);
        auto column = std::make_unique<TColumn>();
        column->SetColName(QStringLiteral("id"));
        AddResult(columns, osDeleted, std::move(column), nullptr);
        project->SetCompareResults(std::move(results));
        // A raw pointer is kept before the project is moved into the item, which then owns it.
        FProject = project.get();
        FItem->SetRunProject(std::move(project));
        Layout().GroupStyle = gsNone;
        FForm.CurPMItem = FItem;
        FForm.resize(1100, 700);
        FForm.show();
        FForm.Pending(false);
        FForm.Load();
    }

    static std::unique_ptr<TSQL2008Table> Table()
    {
        auto table = std::make_unique<TSQL2008Table>();
        table->SetOwner(QStringLiteral("dbo"));
        table->SetName(QStringLiteral("Orders"));
        table->LockEscalation = leTable;
        return table;
    }

    TCompareLayout& Layout() { return *FList.SysLayout()->CompareLayoutsList()->GetProjectLayout(FItem->ID); }
    TBaseTableOptions& TableOptions() { return *FProject->Options()->GetTableOptions(); }
    const TResult& Row(int Index) { return *FForm.Rows().ResultList().at(static_cast<std::size_t>(Index)); }

    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaCompareProject* FProject = nullptr;
    TfSchemaCompare FForm;
};

TEST_F(SchemaCompareDefinitionTest, TablesAreDescribedWithTheLockEscalationOptionRestoredAfterwards)
{
    for (bool ignoring : {false, true}) {
        TableOptions().IgnoreLockEscalation = ignoring;
        // Under either option value the definition is a CREATE TABLE script, and afterwards the
        // option holds the value it had before.
        const QString definition = FForm.ObjectDefinition(Row(0), true);
        EXPECT_TRUE(definition.contains(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive)) << definition.toStdString();
        EXPECT_EQ(TableOptions().IgnoreLockEscalation, ignoring);
    }
}

TEST_F(SchemaCompareDefinitionTest, ObjectsOutsideTheNamedObjectsGiveTheInternalErrorText)
{
    // The column row is not one of the object kinds that get a definition, so its source side
    // gives this error text.
    EXPECT_EQ(FForm.ObjectDefinition(Row(1), true),
              QStringLiteral("Internal Error: Cannot calculate the schema definition for this object type"));
    // The side without an object has no definition.
    EXPECT_TRUE(FForm.ObjectDefinition(Row(1), false).isEmpty());
}

// The view of a comparison of two databases on the MariaDB test server,
// loaded by the MySQL loader and compared by the compare engine.
class SchemaCompareFormMariaDbTest : public ::testing::Test {
protected:
    // Runs once per suite. The two databases get one table on each side only, one identical table,
    // and one whose note column differs in length. A failure is kept in FError, and each test's
    // SetUp then fails with that message.
    static void SetUpTestSuite()
    {
        try {
            FSource = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sc_form_source"));
            FTarget = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sc_form_target"));
            FSource->Exec(QStringLiteral("CREATE TABLE only_source (id INT PRIMARY KEY)"));
            FSource->Exec(QStringLiteral("CREATE TABLE both_same (id INT PRIMARY KEY, name VARCHAR(20))"));
            FSource->Exec(QStringLiteral("CREATE TABLE both_changed (id INT PRIMARY KEY, note VARCHAR(40))"));
            FTarget->Exec(QStringLiteral("CREATE TABLE both_same (id INT PRIMARY KEY, name VARCHAR(20))"));
            FTarget->Exec(QStringLiteral("CREATE TABLE both_changed (id INT PRIMARY KEY, note VARCHAR(10))"));
            FTarget->Exec(QStringLiteral("CREATE TABLE only_target (id INT PRIMARY KEY)"));
        } catch (const std::runtime_error& error) {
            FError = QString::fromUtf8(error.what());
        }
    }
    static void TearDownTestSuite()
    {
        // Releases both test databases once the suite has run.
        FSource.reset();
        FTarget.reset();
    }

    void SetUp() override { ASSERT_TRUE(FError.isEmpty()) << FError.toStdString(); }


    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FSource;
    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FTarget;
    static QString FError;
};

std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaCompareFormMariaDbTest::FSource;
std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaCompareFormMariaDbTest::FTarget;
QString SchemaCompareFormMariaDbTest::FError;

TEST_F(SchemaCompareFormMariaDbTest, ShowsTheComparisonOfTwoDatabases)
{
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->ID = 11;
    item->ProjectName = QStringLiteral("MariaDB pair");
    item->Source = FSource->Name();
    item->Target = FTarget->Name();
    item->SourceType = TConnectType::ctMySQL;
    item->TargetType = TConnectType::ctMySQL;
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetProjectType(ptSchemaCompare);
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    project->CreateOptions();
    auto& source = dynamic_cast<TMySQLConnection&>(*project->SourceConnection());
    auto& target = dynamic_cast<TMySQLConnection&>(*project->TargetConnection());
    sqlqrx::test::PointAtMariaDb(source, *FSource);
    sqlqrx::test::PointAtMariaDb(target, *FTarget);
    // Each side's schema is loaded from its own database with the project's options.
    project->SetSourceSchema(sqlqrx::test::LoadMariaDbSchema(source, *project->Options()).release(), false);
    project->SetTargetSchema(sqlqrx::test::LoadMariaDbSchema(target, *project->Options()).release(), false);
    project->SetCompareResults(std::make_unique<TCompareResults>());
    {
        TCompareEngine compare(project.get());
        // The comparison runs in the test itself, so the form shows real engine results.
        ASSERT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
    }
    item->SetRunProject(std::move(project));

    TfSchemaCompare form;
    form.CurPMItem = item;
    form.resize(1100, 700);
    form.show();
    form.Pending(false);
    form.Load();

    EXPECT_TRUE(form.Grid()->isVisible());
    EXPECT_GT(form.Model()->rowCount(), 0);
    EXPECT_EQ(form.iAdded->text(), QStringLiteral(" 1"));    // only_source
    EXPECT_EQ(form.iDelete->text(), QStringLiteral(" 1"));   // only_target
    EXPECT_EQ(form.iDiff->text(), QStringLiteral(" 1"));     // both_changed
    EXPECT_EQ(form.iSum->text(), QStringLiteral(" 1"));      // both_same
    EXPECT_EQ(form.lSource->text(), FSource->Name());
    EXPECT_EQ(form.lTarget->text(), FTarget->Name());
    EXPECT_EQ(form.iSource->toolTip(), QStringLiteral("MySQL Source"));
    EXPECT_EQ(form.iTarget->toolTip(), QStringLiteral("MySQL Target"));
    EXPECT_EQ(form.TabCaption(), QStringLiteral("SC: %1 - %2").arg(FSource->Name(), FTarget->Name()));
    // The focused row's definitions reach the details after the debounce.
    ProcessEventsFor(200);
    const TResult* focused = form.Model()->NodeRecord(form.Grid()->currentIndex());
    ASSERT_NE(focused, nullptr);
    // The shown side is the source unless the focused row has no source object.
    const QString shown = focused->SourceName.isEmpty() ? form.ShownTargetDefinition() : form.ShownSourceDefinition();
    EXPECT_TRUE(shown.contains(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive)) << shown.toStdString();
    // Saves a screenshot only when SQLQRX_GRAB_DIR names a folder.
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        form.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_compare.png"));
    }
}

} // namespace

} // namespace schema_compare_form_test
