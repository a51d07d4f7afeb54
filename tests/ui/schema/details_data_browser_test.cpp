/*
 * Runs the data tab of the schema details pane against a live MariaDB server. Tables are created
 * with SQL, the schema is read into a TfSchemaDetails pane, and loads run on the worker thread of
 * a TControlUnit. Tests cover how rows reach the grid, caching and ageing of loaded data sets,
 * cancelling, messages and errors, the row cap, copying, cut and zoomed values, stepped and
 * file-based scripts, and dropping an object on the SQL editor. OpenData skips the pane's focus
 * delay and then waits in WaitForLoads until no data rows are active and the worker is idle. Data
 * age is read from the fixture's Now, which the tests move forward by hand.
 */
#include "ui/schema/details_data_browser.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "mariadb_mysql_load.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/layouts.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/data_rows.h"
#include "ui/schema/details_data_model.h"
#include "ui/schema/details_step_data.h"
#include "ui/schema/schema_details.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>


#include <gtest/gtest.h>

#include <memory>

namespace details_data_browser_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// A details pane over a MySQL schema read from the MariaDB test server,
// whose project runs its data loads on the run control's real workers. The
// clock of the data sets' age is the test's.
class DetailsDataBrowserTest : public MariaDbSuite {
protected:
    void SetUp() override
    {
        // The suite's own set-up runs first; Db() and Exec below depend on it.
        MariaDbSuite::SetUp();
        Item = List.Add();
        // The ID also keys the view layout fetched in OpenPane.
        Item->ID = 71;
        Item->SourceType = TConnectType::ctMySQL;
        Item->SetAskSrcPassword(false);
        Item->SetAskTgtPassword(false);
        auto project = std::make_unique<TSchemaViewProject>();
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        // A dynamic_cast to a reference throws std::bad_cast if the source connection is not a
        // MySQL one, so a wrong type stops SetUp at once.
        Source = &dynamic_cast<TMySQLConnection&>(*project->SourceConnection());
        sqlqrx::test::PointAtMariaDb(*Source, Db());
        Source->SavePassword = true;
        // The raw pointer stays valid after the move because the item, which lives in List, now
        // owns the project.
        Project = project.get();
        Item->SetRunProject(std::move(project));
    }

    void TearDown() override
    {
        // Loads are stopped and the worker is drained before the pane goes, and the pane goes
        // before the control unit whose worker ran its loads.
        if (Pane) {
            Pane->StopAllData();
            WaitForWorker();
        }
        Pane.reset();
        Control.reset();
    }

    // A table (a INT, b VARCHAR(20)) of Count rows: (1, 'v1') ...
    static void MakeTable(const QString& Name, int Count)
    {
        Exec(QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(Name));
        Exec(QStringLiteral("CREATE TABLE `%1` (a INT PRIMARY KEY, b VARCHAR(20))").arg(Name));
        if (Count > 0) {
            // Uses MariaDB's sequence table seq_1_to_N; with Count 3 the rows are (1,'v1'),
            // (2,'v2') and (3,'v3'). A Count of 0 or less leaves the table empty.
            Exec(QStringLiteral("INSERT INTO `%1` SELECT seq, CONCAT('v', seq) FROM seq_1_to_%2").arg(Name).arg(Count));
        }
    }

    // The pane, over the schema as it now is.
    void OpenPane()
    {
        // The schema is read here, so tables a test needs must be created before OpenPane.
        Schema = sqlqrx::test::LoadMariaDbSchema(*Source, *Project->Options());
        Pane = std::make_unique<TfSchemaDetails>();
        Pane->CurPMItem = Item;
        Pane->ViewLayout = List.SysLayout()->ViewLayouts()->GetProjectLayout(Item->ID);
        Pane->SetScriptMgr(Schema.get(), Project->Options());
        Pane->resize(900, 560);
        Pane->show();
        // The browser reads the data age from Now, which the test sets, and never from the wall
        // clock.
        Browser().SetClock([this] { return Now; });
    }

    TDetailsDataBrowser& Browser() const { return *Pane->DataBrowser(); }

    TBaseTable* Table(const QString& Name) const
    {
        // A dynamic_cast to a reference throws if the schema is not a TBaseSchema.
        TBaseList* tables = dynamic_cast<TBaseSchema&>(*Schema).Tables();
        for (int i = 0; i < tables->Count(); ++i) {
            // Items that are not tables come back null from ItemAs and are skipped.
            if (auto* table = tables->ItemAs<TBaseTable>(i); table && table->Name() == Name) {
                return table;
            }
        }
        // ADD_FAILURE is not fatal, so the caller still gets null back and must cope with it.
        ADD_FAILURE() << "no table " << Name.toStdString();
        return nullptr;
    }

    // Shows the table on the Data tab and lets its delayed load run.
    void OpenData(const QString& Name)
    {
        Pane->SetObject(Table(Name));
        if (Pane->CurrentTabId() != TfSchemaDetails::dtData) {
            Pane->TabBar->setCurrentIndex(Pane->TabPosition(TfSchemaDetails::dtData));
        }
        // The delayed load must be armed; an ASSERT here returns only from OpenData, not from the
        // test.
        ASSERT_TRUE(Pane->FocusTimer->isActive());
        Pane->FocusTimer->stop();
        // Stopping the timer keeps it from firing later; emitting DataLoadDue starts the load at
        // once.
        emit Pane->DataLoadDue();
        WaitForLoads();
    }

    void WaitForWorker()
    {
        QElapsedTimer clock;
        clock.start();
        // Events are processed in 20 ms slices until the worker is done or 30 s have passed;
        // without a worker the loop is skipped.
        for (TLoadThread* worker = Control->LoaderThread(); worker && !worker->WorkDone() && clock.elapsed() < 30000;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // One more pass runs the events already queued when the worker finished.
        QCoreApplication::processEvents();
    }

    void WaitForLoads()
    {
        QElapsedTimer clock;
        clock.start();
        // Limited to 30 s so a hung load fails the test instead of blocking it.
        while (Pane->AnyActiveDataRows() && clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        WaitForWorker();
        ASSERT_FALSE(Pane->AnyActiveDataRows()) << "a load did not end";
    }

    void RunTyped(const QString& Sql)
    {
        Pane->SetQuery(Sql, false);
        Pane->RunQuery();
        WaitForLoads();
    }

    TDataRows* Active() const { return Browser().ActiveDataRows(); }
    QString Status() const { return Pane->LNumRows->text(); }

    // Schema is declared before Pane, so on destruction the pane goes before the schema it was
    // given.
    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>();
    TProjectList List;
    TProjectListItem* Item = nullptr;
    TSchemaViewProject* Project = nullptr;
    TMySQLConnection* Source = nullptr;
    std::unique_ptr<TSchema> Schema;
    std::unique_ptr<TfSchemaDetails> Pane;
    // A fixed starting time; tests add seconds to age the loaded data sets.
    QDateTime Now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

TEST_F(DetailsDataBrowserTest, RowsReachTheGridOnceAtTheHundredthRowAndAtTheEnd)
{
    struct Case {
        int Rows;
        QList<int> Shown;
    };
    // All tables exist before OpenPane reads the schema.
    for (const Case& c : {Case{99, {99}}, Case{150, {100, 150}}}) {
        MakeTable(QStringLiteral("rows_%1").arg(c.Rows), c.Rows);
    }
    OpenPane();
    for (const Case& c : {Case{99, {99}}, Case{150, {100, 150}}}) {
        QList<int> shown;
        // Records the row count at each insertion, so shown lists every point at which rows
        // reached the grid.
        const QMetaObject::Connection counting =
            QObject::connect(Browser().Model(), &QAbstractItemModel::rowsInserted,
                             [this, &shown] { shown.append(Browser().Model()->rowCount()); });
        OpenData(QStringLiteral("rows_%1").arg(c.Rows));
        // Disconnected per case, so the next table's insertions go only into its own list.
        QObject::disconnect(counting);
        // 99 rows arrive in one insertion; 150 arrive in two, at 100 and at 150.
        EXPECT_EQ(shown, c.Shown) << c.Rows << " rows";
        EXPECT_EQ(Status(), QStringLiteral("Finished loading rows_%1").arg(c.Rows));
        EXPECT_TRUE(Pane->vtData->isVisible());
        EXPECT_TRUE(Pane->bCancel->isHidden());
        EXPECT_TRUE(Pane->PB->isHidden());
    }
    EXPECT_EQ(Browser().Model()->index(0, 1).data().toString(), QStringLiteral("v1"));
}

TEST_F(DetailsDataBrowserTest, ACachedTableIsShownAgainUntilItIsStaleAndRefreshReadsItAnew)
{
    MakeTable(QStringLiteral("orders"), 3);
    MakeTable(QStringLiteral("other"), 1);
    OpenPane();
    OpenData(QStringLiteral("orders"));
    TDataRows* first = Active();
    ASSERT_NE(first, nullptr);
    // Added after the load, so only a fresh read can show four rows.
    Exec(QStringLiteral("INSERT INTO orders VALUES (4, 'v4')"));

    // Four minutes on, the set is still under five minutes old.
    Now = Now.addSecs(4 * 60);
    OpenData(QStringLiteral("other"));
    OpenData(QStringLiteral("orders"));
    // The same data rows object is shown again, still with three rows, so the table was not
    // reread.
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(Browser().Model()->rowCount(), 3) << "the table was read again";

    // Six minutes in all: the cached set is still shown, but the status warns that it is old.
    Now = Now.addSecs(2 * 60);
    OpenData(QStringLiteral("other"));
    OpenData(QStringLiteral("orders"));
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(Browser().Model()->rowCount(), 3);
    EXPECT_EQ(Status(), QStringLiteral("orders data is more than 5 minutes old - use Refersh to update"));

    // Refresh reads the table anew and picks up the fourth row.
    Pane->bRefresh->click();
    WaitForLoads();
    EXPECT_EQ(Browser().Model()->rowCount(), 4);
}

TEST_F(DetailsDataBrowserTest, WithElevenSetsCachedTheStaleOneIsDroppedAndReadAnew)
{
    for (int i = 0; i <= 10; ++i) {
        MakeTable(QStringLiteral("t%1").arg(i), 1);
    }
    OpenPane();
    OpenData(QStringLiteral("t0"));
    // t0 becomes six minutes old before t1 to t10 load, so it is the only stale set.
    Now = Now.addSecs(6 * 60);
    for (int i = 1; i <= 10; ++i) {
        OpenData(QStringLiteral("t%1").arg(i));
    }
    // Eleven data sets are cached at this point.
    ASSERT_EQ(Browser().DataList().size(), 11u);
    Exec(QStringLiteral("INSERT INTO t0 VALUES (2, 'v2')"));

    // With eleven sets cached, reopening the stale t0 drops it and reads it again, showing two
    // rows. The count stays eleven, whereas with two sets cached above the stale set was kept and
    // only warned about.
    OpenData(QStringLiteral("t0"));
    EXPECT_EQ(Browser().Model()->rowCount(), 2);
    EXPECT_EQ(Browser().DataList().size(), 11u);
    EXPECT_EQ(Status(), QStringLiteral("Finished loading t0"));
}

TEST_F(DetailsDataBrowserTest, CancelEndsTheLoadWithoutFurtherRows)
{
    MakeTable(QStringLiteral("big"), 20000);
    OpenPane();
    Pane->SetObject(Table(QStringLiteral("big")));
    // With the limit applied, the load is expected to stay active long enough for the cancel
    // button to show.
    Pane->bApplyLimit->setChecked(true);
    Pane->TabBar->setCurrentIndex(Pane->TabPosition(TfSchemaDetails::dtData));
    Pane->FocusTimer->stop();
    // The load starts without WaitForLoads, so the cancel below lands while it is running.
    emit Pane->DataLoadDue();
    ASSERT_TRUE(Pane->AnyActiveDataRows());
    EXPECT_FALSE(Pane->bCancel->isHidden());
    EXPECT_FALSE(Pane->PB->isHidden());
    Pane->bCancel->click();
    WaitForLoads();
    // No row reached the data set, yet the load counts as completed and not failed.
    EXPECT_EQ(Active()->RowCount(), 0);
    EXPECT_TRUE(Active()->LoadCompleted());
    EXPECT_TRUE(Pane->bCancel->isHidden());
    EXPECT_TRUE(Pane->PB->isHidden());
    EXPECT_EQ(Browser().ActiveLoads(), 0);
    EXPECT_FALSE(Pane->AnyFailedDataRows());
}

TEST_F(DetailsDataBrowserTest, AnUpdateShowsItsMessageAndAFailureItsError)
{
    MakeTable(QStringLiteral("upd"), 2);
    OpenPane();
    // A statement that returns no rows shows the message view instead of the grid.
    RunTyped(QStringLiteral("UPDATE upd SET b = 'x'"));
    EXPECT_TRUE(Pane->mMsg->isVisible());
    EXPECT_FALSE(Pane->vtData->isVisible());
    EXPECT_EQ(Status(), QStringLiteral("Query execution complete"));
    EXPECT_FALSE(Pane->mMsg->toPlainText().isEmpty());
    EXPECT_FALSE(Pane->AnyFailedDataRows());

    // A failing query shows the server's error naming the table and marks the data rows failed.
    RunTyped(QStringLiteral("SELECT * FROM no_such_table"));
    EXPECT_TRUE(Pane->mMsg->isVisible());
    EXPECT_TRUE(Pane->mMsg->toPlainText().contains(QStringLiteral("no_such_table")))
        << Pane->mMsg->toPlainText().toStdString();
    EXPECT_TRUE(Pane->AnyFailedDataRows());
    EXPECT_TRUE(Pane->bCancel->isHidden());
}

TEST_F(DetailsDataBrowserTest, ARowLimitThatIsNoNumberReadsUpToTheCapAndSaysSo)
{
    MakeTable(QStringLiteral("capped"), 120);
    OpenPane();
    Browser().MaxHeldRows = 50;
    // "many" is not a number, so the 120-row table is read only as far as the 50-row cap.
    Pane->eRows->setText(QStringLiteral("many"));
    Pane->bApplyLimit->setChecked(false);
    OpenData(QStringLiteral("capped"));
    EXPECT_EQ(Active()->RowCount(), 50);
    EXPECT_EQ(Browser().Model()->rowCount(), 50);
    EXPECT_EQ(Status(),
              QStringLiteral("Finished loading capped - row cap reached: only the first 50 rows are kept"));

    // A number reads that many rows and more than the cap only as far as
    // the cap.
    Pane->eRows->setText(QStringLiteral("20"));
    Pane->bRefresh->click();
    WaitForLoads();
    // The test allows one row beyond the requested 20 and expects the cap not to be reached.
    EXPECT_LE(Active()->RowCount(), 21);
    EXPECT_FALSE(Active()->CapReached());
}

TEST_F(DetailsDataBrowserTest, CopyCommandsJoinCellsAndRowsAsTheUserAsked)
{
    MakeTable(QStringLiteral("clip"), 0);
    // Row 2 has an empty b, which shows how an empty last value is written.
    Exec(QStringLiteral("INSERT INTO clip VALUES (1, 'one'), (2, ''), (3, 'three')"));
    OpenPane();
    OpenData(QStringLiteral("clip"));
    // The clipboard is seeded so the test can show that the old text is replaced.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    Pane->mAppendClip->setChecked(false);
    Pane->vtData->setCurrentIndex(Browser().Model()->index(0, 1));
    Browser().CopyCell();
    Pane->vtData->setCurrentIndex(Browser().Model()->index(2, 1));
    Browser().CopyCell();
    // "old" is gone, and the two copied cells are joined by a single space.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one three"));

    // With IncHead set, the column names come first.
    Pane->IncHead = true;
    Pane->vtData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Pane->vtData->selectionModel()->clearSelection();
    // One cell per row is selected, and CopySelectedRows copies those whole rows.
    for (int row : {0, 1}) {
        Pane->vtData->selectionModel()->select(Browser().Model()->index(row, 0), QItemSelectionModel::Select);
    }
    Browser().CopySelectedRows();
    // Values are comma-separated and lines joined with CRLF, with none after the last. The empty b
    // of row 2 leaves just "2", with no trailing comma.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a,b\r\n1,one\r\n2"));
}

TEST_F(DetailsDataBrowserTest, CellsAndHintsAreCutButCopyAndZoomTakeTheWholeValue)
{
    Exec(QStringLiteral("DROP TABLE IF EXISTS wide"));
    Exec(QStringLiteral("CREATE TABLE wide (a INT PRIMARY KEY, b TEXT)"));
    // The value is 600 characters long: 599 'x' and a closing 'y'.
    Exec(QStringLiteral("INSERT INTO wide VALUES (1, CONCAT(REPEAT('x', 599), 'y')), (2, 'short')"));
    OpenPane();
    OpenData(QStringLiteral("wide"));
    const QModelIndex wide = Browser().Model()->index(0, 1);
    // The grid shows only the first 512 characters.
    EXPECT_EQ(wide.data().toString(), QString(512, u'x'));
    // The hint shows the first 100 characters followed by "...", while a short value is shown
    // whole.
    EXPECT_EQ(wide.data(Qt::ToolTipRole).toString(), QString(100, u'x') + QStringLiteral("..."));
    EXPECT_EQ(Browser().Model()->index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("short"));

    Pane->vtData->setCurrentIndex(wide);
    Browser().CopyCell();
    // Copying takes the full 600 characters, including the final 'y'.
    EXPECT_EQ(QApplication::clipboard()->text(), QString(599, u'x') + u'y');
    Browser().ZoomCell();
    ASSERT_NE(Browser().Zoom(), nullptr);
    EXPECT_EQ(Browser().Zoom()->Source(), QString(599, u'x') + u'y');
    // Closing the substitution dialog clears the zoom.
    Pane->DlgSubsResult();
    EXPECT_EQ(Browser().Zoom(), nullptr);
    // Runs deletions deferred while closing, before the fixture tears down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DetailsDataBrowserTest, StepQueryRunsTheRealBatchesOfAScriptWhoseCommentsSayGo)
{
    MakeTable(QStringLiteral("stepped"), 3);
    OpenPane();
    // 'GO' inside a string, GOOD in a line comment and GO in a block comment must not change how
    // the script divides into batches.
    Pane->SetQuery(QStringLiteral("INSERT INTO stepped VALUES (4, 'GO');\n"
                                  "DELETE FROM stepped -- GOOD rows only\n"
                                  "WHERE a = 2;\n"
                                  "/* GO */ UPDATE stepped SET b = 'CATEGORY' WHERE a = 1;\n"),
                   false);
    TStepData step;
    int steps = 0;
    // Counts one call per step; the other arguments are ignored.
    step.OnStep = [&steps](QObject*, bool, int) { ++steps; };
    // The limit of ten steps ends the loop even if the end of the query is never reported.
    while (!step.AtEOQ && steps < 10) {
        Pane->StepQuery(&step, false);
        WaitForLoads();
    }
    // Three steps, one per statement.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(Pane->AnyFailedDataRows()) << Pane->mMsg->toPlainText().toStdString();
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT a, b FROM stepped ORDER BY a")));
    QStringList rows;
    while (query.next()) {
        rows.append(query.value(0).toString() + u'=' + query.value(1).toString());
    }
    // Row 2 was deleted, row 1 updated, and row 4 inserted with 'GO' kept as data.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1=CATEGORY"), QStringLiteral("3=v3"), QStringLiteral("4=GO")}));
}

TEST_F(DetailsDataBrowserTest, AScriptFileOpenedPagedRunsFromItsFile)
{
    MakeTable(QStringLiteral("filed"), 3);
    OpenPane();
    // The folder and its file are removed when the test ends.
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("large.sql"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("INSERT INTO filed VALUES (4, 'four');\nDELETE FROM filed WHERE a = 1;\n");
    file.close();
    // Opened as a file too large for the editor is opened.
    Pane->DataSQL->SetVirtualMode(true);
    // The script is read from the file and not held in the editor's text.
    Pane->DataSQL->VirtualLoadFromFile(script);
    // The editor holds no text of its own: the file is what runs.
    Pane->RunQuery();
    WaitForLoads();
    EXPECT_FALSE(Pane->AnyFailedDataRows()) << Pane->mMsg->toPlainText().toStdString();
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT a FROM filed ORDER BY a")));
    QStringList rows;
    while (query.next()) {
        rows.append(query.value(0).toString());
    }
    // The insert and the delete both ran from the file, leaving rows 2, 3 and 4.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
}

TEST_F(DetailsDataBrowserTest, ATableNamedGoDroppedOnTheEditorGivesAQuotedQueryThatRuns)
{
    MakeTable(QStringLiteral("go"), 2);
    OpenPane();
    Pane->SetQuery(QString(), false);
    QStandardItemModel nodes;
    nodes.appendRow(new QStandardItem(QStringLiteral("go")));
    QTreeView tree;
    tree.setModel(&nodes);
    tree.setCurrentIndex(nodes.index(0, 0));
    TBaseTable* table = Table(QStringLiteral("go"));
    // The drop hooks return the table for any node, and the node's display text.
    Browser().DropObjectOf = [table](const QModelIndex&) { return table; };
    Browser().DropTextOf = [](const QModelIndex& Node) { return Node.data().toString(); };

    Browser().DataSQLDragDrop(&tree, Qt::NoModifier);
    // With an empty editor and no modifier, the dropped table becomes a query with its name in
    // backticks.
    EXPECT_EQ(Pane->DataSQL->text(), QStringLiteral("SELECT * FROM `go`\n"));
    Pane->RunQuery();
    WaitForLoads();
    // The generated query runs and reads both rows of the table.
    EXPECT_EQ(Browser().Model()->rowCount(), 2);
    EXPECT_FALSE(Pane->AnyFailedDataRows());

    // With text in the editor, or Shift held, the node's own text goes in.
    Browser().DataSQLDragDrop(&tree, Qt::ShiftModifier);
    EXPECT_TRUE(Pane->DataSQL->text().endsWith(QStringLiteral("go"))) << Pane->DataSQL->text().toStdString();
}

TEST_F(DetailsDataBrowserTest, RendersForALook)
{
    // Grabs are saved only when this environment variable names a folder.
    const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set SQLQRX_GRAB_DIR to look at the data page";
    }
    MakeTable(QStringLiteral("customers"), 40);
    OpenPane();
    OpenData(QStringLiteral("customers"));
    QCoreApplication::processEvents();
    // Saves the grid face of the data page.
    Pane->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/details_data.png"));
    RunTyped(QStringLiteral("UPDATE customers SET b = 'x' WHERE a = 1"));
    // Saves the message face shown after an update.
    Pane->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/details_data_message.png"));
}

} // namespace

} // namespace details_data_browser_test
