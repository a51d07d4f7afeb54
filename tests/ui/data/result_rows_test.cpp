/*
 * Tests TResultRows, which starts query and script runs on a worker through the run control. It
 * turns the worker's reports into kept rows, error counts, callbacks and answers. A scripted
 * worker factory plays back a list of reports and logs the status the runner answers to each one,
 * along with the connection, action, query, file and row limit it was given. The fixture counts
 * done, stopped, header and executed callbacks, and Run waits for the worker before the tests read
 * the rows. Parameterised suites cover the consecutive-error counter, the closing line, the choice
 * of connection and the position lists, and further tests cover row batches, stops, sync style and
 * refused runs.
 */
#include "ui/data/result_rows.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "app/run/row_batch.h"
#include "app/run/worker_factory.h"
#include "core/qstring_printer.h"
#include "load/sqlserver/base_physical_connect.h"
#include "project/dc_project.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/controls/clear_panel.h"
#include "scripted_query_worker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace result_rows_test {

namespace {

using namespace scripted_query_worker;

class ResultRowsTest : public ::testing::Test {
protected:
    // The item gets a temporary connection and no password prompts, so a temporary run can start
    // without dialogs.
    ResultRowsTest()
    {
        Item.ID = 31;
        Item.SetAskSrcPassword(false);
        Item.SetAskTgtPassword(false);
        Item.TmpConnect = TmpConnection.get();
        Rows = std::make_unique<TResultRows>(&Item, &Form);
        Rows->OnDone = [this](TResultRows*) { ++Done; };
        Rows->OnStopped = [this](TResultRows*) { ++Stopped; };
        Rows->OnHeader = [this](TResultRows*) { ++Headers; };
        Rows->OnDataExecute = [this](QObject*, const QString&, int, TDataStatus&, void*) { ++Executed; };
    }

    ~ResultRowsTest() override
    {
        // The runner is released before the run control, and the other members then go in reverse
        // order.
        Rows.reset();
        Control.reset();
    }

    // Gives the item a run project with a source and a target connection.
    template <typename TProject = TSchemaCompareProject>
    TProject& GiveRunProject()
    {
        // Both connections are adopted by the project, which the item then holds. The returned
        // reference stays valid while the item keeps that project.
        auto Project = std::make_unique<TProject>();
        Project->AdoptSourceConnection(MakeConnection(QStringLiteral("source.example")).release());
        Project->AdoptTargetConnection(MakeConnection(QStringLiteral("target.example")).release());
        TProject& Made = *Project;
        Item.SetRunProject(std::move(Project));
        return Made;
    }

    // Runs Reports through the runner as a text run and waits for the worker.
    void Run(const std::vector<TReport>& Reports)
    {
        Factory->Reports = Reports;
        // The end count before this run, so WaitForRun can tell when this run has ended and not an
        // earlier one.
        const int DoneBefore = Done + Stopped;
        // false keeps the text off the temporary connection, so with a run project it takes one of
        // the project's connections.
        Rows->ExecQuery(QStringLiteral("SELECT 1"), false);
        WaitForRun(DoneBefore);
    }

    void WaitForRun(int EndsBefore)
    {
        // A run that did not start leaves no worker and fails the assertion here.
        TLoadThread* Worker = Control->LoaderThread();
        ASSERT_NE(Worker, nullptr);
        QElapsedTimer Clock;
        Clock.start();
        // Keeps pumping events until the worker has finished and an end callback has raised the
        // count, or until 20 seconds pass.
        while ((!Worker->WorkDone() || Done + Stopped == EndsBefore) && Clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(Worker->WorkDone());
        QCoreApplication::processEvents();
    }

    QString LastText() const
    {
        // Column 0 holds a row's text and column 1 its icon. The closing line's icon is 0 without
        // errors and 1 with any.
        return Rows->RowCount() == 0 ? QString() : Rows->Row(Rows->RowCount() - 1)->ColData[0].Text;
    }
    QString LastIcon() const
    {
        return Rows->RowCount() == 0 ? QString() : Rows->Row(Rows->RowCount() - 1)->ColData[1].Text;
    }

    static bool NoteShown(const QString& Msg)
    {
        const auto& Notes = ShownNotes();
        // Looks among the notes shown so far for one with exactly this message.
        return std::any_of(Notes.begin(), Notes.end(), [&Msg](const TClearPanel* Note) { return Note->Msg() == Msg; });
    }

    // The factory is shared with the run control, so the test can set the reports and read the log
    // of the worker the control creates.
    std::shared_ptr<TScriptedFactory> Factory = std::make_shared<TScriptedFactory>();
    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>(nullptr, Factory);
    std::unique_ptr<TMySQLConnection> TmpConnection = MakeConnection(QStringLiteral("temporary.example"));
    QWidget Form;
    TProjectListItem Item;
    std::unique_ptr<TResultRows> Rows;
    int Done = 0;
    int Stopped = 0;
    int Headers = 0;
    int Executed = 0;
};

// Errors and "executed" notices in the order the worker reports them, the
// error stop value, and which report (by position) the runner answers with
// dsSuspendTable; -1 for none.
struct TCounterCase {
    const char* Name;
    const char* Sequence;   // E an error, X an executed notice
    int ErrorStopValue;
    int SuspendedAt;
};

class ResultRowsCounterTest : public ResultRowsTest, public ::testing::WithParamInterface<TCounterCase> {};

TEST_P(ResultRowsCounterTest, ConsecutiveErrorsAboveTheStopValueEndTheScript)
{
    Rows->SetErrorStopValue(GetParam().ErrorStopValue);
    std::vector<TReport> Reports;
    int Line = 0;
    // Each report takes the next line number, starting at 1, whatever its kind.
    for (const char Kind : std::string(GetParam().Sequence))
        Reports.push_back(Kind == 'E' ? ErrorReport(++Line) : ExecutedReport(++Line));
    Run(Reports);

    const std::vector<TDataStatus> Answers = Factory->Log().Answers;
    const auto Suspended = std::find(Answers.begin(), Answers.end(), dsSuspendTable);
    // The index of the first report answered with dsSuspendTable, which is where the script was
    // cut, or -1 when it never was.
    const int SuspendedAt = Suspended == Answers.end() ? -1 : int(Suspended - Answers.begin());
    EXPECT_EQ(SuspendedAt, GetParam().SuspendedAt);
    // A cut script still ends through OnDone, not OnStopped.
    EXPECT_EQ(Done, 1);
    EXPECT_FALSE(Rows->LoadStarted());
}

// With stop value 5 the sixth counted error is cut. Twenty-one executed notices restart the count,
// but twenty do not, so the error at index 25 is still the sixth. Stop value 0 never cuts, and
// with 1 the second error stops the script even with one notice between them.
INSTANTIATE_TEST_SUITE_P(Sequences, ResultRowsCounterTest,
    ::testing::Values(TCounterCase{"SixthOfSixErrorsStops", "EEEEEE", 5, 5},
        TCounterCase{"TwentyOneNoticesStartTheCountAgain", "EEEEEXXXXXXXXXXXXXXXXXXXXXE", 5, -1},
        TCounterCase{"TwentyNoticesDoNotResetTheCount", "EEEEEXXXXXXXXXXXXXXXXXXXXE", 5, 25},
        TCounterCase{"StopValueZeroNeverStops", "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE", 0, -1},
        TCounterCase{"StopValueOneStopsAtTheSecondError", "XEXE", 1, 3}),
    [](const ::testing::TestParamInfo<TCounterCase>& Info) { return std::string(Info.param.Name); });

struct TClosingCase {
    const char* Name;
    int Errors;
    const char* Line;
    const char* Icon;
};

class ResultRowsClosingTest : public ResultRowsTest, public ::testing::WithParamInterface<TClosingCase> {};

TEST_P(ResultRowsClosingTest, TheClosingLineCountsTheErrors)
{
    // A stop value of 0, so any number of errors reaches the closing line.
    Rows->SetErrorStopValue(0);
    std::vector<TReport> Reports{ExecutedReport(1)};
    for (int Index = 0; Index < GetParam().Errors; ++Index)
        Reports.push_back(ErrorReport(Index + 2));
    Run(Reports);
    EXPECT_EQ(LastText(), QString::fromLatin1(GetParam().Line));
    EXPECT_EQ(LastIcon(), QString::fromLatin1(GetParam().Icon));
    EXPECT_EQ(Rows->Row(Rows->RowCount() - 1)->Status, dsExecute);
    // The error rows are kept; the notice is not.
    EXPECT_EQ(Rows->RowCount(), GetParam().Errors + 1);
    EXPECT_EQ(Executed, 1);
    EXPECT_EQ(Rows->TotalErrors(), GetParam().Errors);
}

// The icon text is 1 once there is any error, and the wording is singular only for exactly one.
INSTANTIATE_TEST_SUITE_P(Counts, ResultRowsClosingTest,
    ::testing::Values(TClosingCase{"NoError", 0, "*** Script completed ***", "0"},
        TClosingCase{"OneError", 1, "*** Script completed with 1 error ***", "1"},
        TClosingCase{"ThreeErrors", 3, "*** Script completed with 3 errors ***", "1"}),
    [](const ::testing::TestParamInfo<TClosingCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ResultRowsTest, ASecondRunCountsTheErrorsOfBoth)
{
    // The second run's closing line also counts the first run's error: 1 + 2 = 3.
    Run({ErrorReport(1)});
    Run({ErrorReport(1), ExecutedReport(2), ErrorReport(3)});
    EXPECT_EQ(LastText(), QStringLiteral("*** Script completed with 3 errors ***"));
    EXPECT_EQ(Done, 2);
    // Both runs' rows stay: two closing lines and three errors.
    EXPECT_EQ(Rows->RowCount(), 5);
}

TEST_F(ResultRowsTest, ErrorRowsKeepTheirRowCount)
{
    // Both the error and the print message are kept with the row number their report gave, 17 and
    // 9. The closing line makes the third row.
    Run({TReport{dsError, QStringLiteral("Failed (Line:4)"), 17}, TReport{dsPrint, QStringLiteral("note"), 9}});
    ASSERT_EQ(Rows->RowCount(), 3);
    EXPECT_EQ(Rows->Row(0)->RowNum, 17);
    EXPECT_EQ(Rows->Row(1)->RowNum, 9);
    EXPECT_EQ(Rows->Row(1)->ColData[0].Text, QStringLiteral("note"));
}

TEST_F(ResultRowsTest, AHeaderIsKeptUnlessInSyncStyle)
{
    // A header report leaves the runner with a kept header of two columns and one OnHeader call.
    Run({TReport{dsHeader, QString(), 0, true}});
    EXPECT_TRUE(Rows->LoadedHeader());
    ASSERT_NE(Rows->Header(), nullptr);
    EXPECT_EQ(Rows->Header()->ColHeader.size(), 2u);
    EXPECT_EQ(Headers, 1);

    // A second runner on the same item and form, in sync style. Its wait uses its own callbacks,
    // because the fixture's counters belong to Rows.
    TResultRows Sync(&Item, &Form);
    Sync.SetIsSyncStyle(true);
    int SyncHeaders = 0;
    bool SyncDone = false;
    Sync.OnHeader = [&SyncHeaders](TResultRows*) { ++SyncHeaders; };
    Sync.OnDone = [&SyncDone](TResultRows*) { SyncDone = true; };
    Factory->Reports = {TReport{dsHeader, QString(), 0, true}};
    Sync.ExecQuery(QStringLiteral("SELECT 1"), false);
    QElapsedTimer Clock;
    Clock.start();
    while (!SyncDone && Clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(SyncDone);
    // Disposed, as LeakSanitizer checks.
    EXPECT_EQ(Sync.Header(), nullptr);
    EXPECT_FALSE(Sync.LoadedHeader());
    // In sync style the header is dropped without calling OnHeader.
    EXPECT_EQ(SyncHeaders, 0);
}

TEST_F(ResultRowsTest, PauseToSuspendTableReportsAreIgnored)
{
    std::vector<TReport> Reports;
    // Each of these statuses is answered unchanged, adds no row and counts no error.
    for (const TDataStatus Status : {dsPause, dsBreak, dsBreakList, dsBreakInfo, dsSuspendTable})
        Reports.push_back(TReport{Status, QStringLiteral("ignored"), 0});
    Run(Reports);
    const std::vector<TDataStatus> Answers = Factory->Log().Answers;
    EXPECT_EQ(Answers, (std::vector<TDataStatus>{dsPause, dsBreak, dsBreakList, dsBreakInfo, dsSuspendTable}));
    // Only the closing line.
    EXPECT_EQ(Rows->RowCount(), 1);
    EXPECT_EQ(Rows->TotalErrors(), 0);
}

TEST_F(ResultRowsTest, AReportWhileTheDisplayIsDestroyedIsIgnoredButAPendingStopIsReturned)
{
    // The display is marked as being destroyed, and a stop is asked right after the run starts.
    Rows->SetBaseFormDestroying(true);
    Factory->Reports = {ErrorReport(1), ExecutedReport(2)};
    Rows->ExecQuery(QStringLiteral("SELECT 1"), false);
    Rows->SetStopLoad(true);
    TLoadThread* Worker = Control->LoaderThread();
    QElapsedTimer Clock;
    Clock.start();
    while (!Worker->WorkDone() && Clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(Worker->WorkDone());
    // Only the first report is answered, with dsPleaseStop, and no row, error or end callback
    // follows.
    EXPECT_EQ(Factory->Log().Answers, std::vector<TDataStatus>{dsPleaseStop});
    EXPECT_EQ(Rows->RowCount(), 0);
    EXPECT_EQ(Rows->TotalErrors(), 0);
    EXPECT_EQ(Done + Stopped, 0);
}

// A select's rows a batch at a time, as the worker hands them: kept as data
// rows with their counts, and a stop asked on one of them ends the batch
// there.
TEST_F(ResultRowsTest, ABatchKeepsItsRowsUntilAStopIsAsked)
{
    TRowBatch Batch;
    for (int Number = 1; Number <= 4; ++Number) {
        auto Row = std::make_unique<TRowData>();
        Row->ColData = {TColData{QStringLiteral("row %1").arg(Number)}};
        // The reader's speed mark, as a select delivers it.
        Row->Status = 1;
        Batch.push_back({std::move(*Row), Number});
    }
    // The stop is asked while the runner handles the second row, so that row is kept and the batch
    // ends before the third.
    Rows->OnRowUpdate = [this](QObject*, const QString&, int RowsProcessed, TDataStatus&, void*) {
        if (RowsProcessed == 2)
            Rows->SetStopLoad(true);
    };
    TDataStatus Status = dsRow;
    Rows->LoadDataBatch(&Batch, Status);
    // The stop goes back to the worker through Status.
    EXPECT_EQ(Status, dsPleaseStop);
    ASSERT_EQ(Rows->RowCount(), 2);
    for (int Index : {0, 1}) {
        EXPECT_EQ(Rows->Row(Index)->ColData[0].Text, QStringLiteral("row %1").arg(Index + 1));
        EXPECT_EQ(Rows->Row(Index)->Status, dsRow);
        // RowNum is the number paired with each row in the batch.
        EXPECT_EQ(Rows->Row(Index)->RowNum, Index + 1);
    }
    // Every row stays the worker's, to be freed where it was made: the rows
    // kept are copies, which outlive the batch.
    ASSERT_EQ(Batch[1].Row.ColData.size(), 1u);
    EXPECT_EQ(Batch[1].Row.ColData[0].Text, QStringLiteral("row 2"));
    ASSERT_EQ(Batch[2].Row.ColData.size(), 1u);
    EXPECT_EQ(Batch[2].Row.ColData[0].Text, QStringLiteral("row 3"));
    Batch.clear();
    EXPECT_EQ(Rows->Row(0)->ColData[0].Text, QStringLiteral("row 1"));
    EXPECT_EQ(Rows->Row(1)->ColData[0].Text, QStringLiteral("row 2"));
}

// The runner hands out its rows' addresses (to the row update and the
// grids): a kept row must stay where it is, with its own texts, however many
// rows come after it.
TEST_F(ResultRowsTest, KeptRowsStayInPlaceAsManyMoreArrive)
{
    constexpr int Total = 20000;
    std::vector<const TRowData*> Updated;
    Rows->OnRowUpdate = [&Updated](QObject*, const QString&, int, TDataStatus&, void* Row) {
        Updated.push_back(static_cast<const TRowData*>(Row));
    };
    // 40 batches of 500 rows, numbered 1 to 20000 across the batches.
    for (int First = 1; First <= Total; First += 500) {
        TRowBatch Batch;
        for (int Number = First; Number < First + 500; ++Number) {
            TRowData Row;
            Row.ColData = {TColData{QString::number(Number)}, TColData{QStringLiteral("text %1").arg(Number)}};
            Batch.push_back({std::move(Row), Number});
        }
        TDataStatus Status = dsRow;
        Rows->LoadDataBatch(&Batch, Status);
        ASSERT_EQ(Status, dsRow);
    }
    ASSERT_EQ(Rows->RowCount(), Total);
    ASSERT_EQ(Updated.size(), size_t(Total));
    for (int Index = 0; Index < Total; ++Index) {
        const TRowData* Row = Rows->Row(Index);
        // Each kept row is still at the address OnRowUpdate was given when it arrived.
        ASSERT_EQ(Row, Updated[size_t(Index)]) << "row " << Index;
        ASSERT_EQ(Row->ColData[0].Text, QString::number(Index + 1)) << "row " << Index;
        ASSERT_EQ(Row->RowNum, Index + 1);
    }
    EXPECT_EQ(Rows->Row(Total - 1)->ColData[1].Text, QStringLiteral("text %1").arg(Total));
    // Row checks its index and throws past the last row.
    EXPECT_THROW((void)Rows->Row(Total), std::out_of_range);
    Rows->Clear();
    EXPECT_EQ(Rows->RowCount(), 0);
}

TEST_F(ResultRowsTest, AStopAsksTheWorkerToStopAndTheRunEndsAsStopped)
{
    // Asking to stop from the first executed callback makes the first report's answer
    // dsPleaseStop, and the run then ends through OnStopped only.
    Rows->OnDataExecute = [this](QObject*, const QString&, int, TDataStatus&, void*) { Rows->SetStopLoad(true); };
    Run({ExecutedReport(1), ExecutedReport(2)});
    EXPECT_EQ(Factory->Log().Answers, std::vector<TDataStatus>{dsPleaseStop});
    EXPECT_EQ(Stopped, 1);
    EXPECT_EQ(Done, 0);
    EXPECT_FALSE(Rows->LoadStarted());
}

TEST_F(ResultRowsTest, AFailureWithoutItsOwnRowIsCountedAndShown)
{
    // A connection that did not open reports its text without a row.
    TDataStatus Status = dsError;
    // With no row, the message text itself becomes a kept error row with icon 1.
    Rows->LoadData(nullptr, QStringLiteral("Cannot connect"), Status, 0);
    EXPECT_EQ(Status, dsError);
    EXPECT_EQ(Rows->TotalErrors(), 1);
    EXPECT_EQ(LastText(), QStringLiteral("Cannot connect"));
    EXPECT_EQ(LastIcon(), QStringLiteral("1"));
    // A dsDone report with no row writes the closing line and calls OnDone.
    Status = dsDone;
    Rows->LoadData(nullptr, QString(), Status, 0);
    EXPECT_EQ(LastText(), QStringLiteral("*** Script completed with 1 error ***"));
    EXPECT_EQ(Done, 1);
}

TEST_F(ResultRowsTest, ADataSynchronisationScriptEndsAtItsFirstError)
{
    GiveRunProject<TDataCompareProject>();
    Rows->SetIsSyncStyle(true);
    Run({ExecutedReport(1), ErrorReport(2), ExecutedReport(3)});
    // The error is answered with dsSuspendTable, and no answer is logged for the third report.
    EXPECT_EQ(Factory->Log().Answers, (std::vector<TDataStatus>{dsExecute, dsSuspendTable}));
    EXPECT_EQ(LastText(), QStringLiteral("*** Script completed with 1 error ***"));
}

TEST_F(ResultRowsTest, ASchemaScriptInSyncStyleGoesOnAfterAnError)
{
    GiveRunProject();
    Rows->SetIsSyncStyle(true);
    Run({ErrorReport(1), ExecutedReport(2)});
    // On a schema compare project the error is answered unchanged and the next report still runs.
    EXPECT_EQ(Factory->Log().Answers, (std::vector<TDataStatus>{dsError, dsExecute}));
}

// Which connection a run takes, by the kind of run and the item's state.
struct TConnectionCase {
    const char* Name;
    bool FileRun;
    bool UseTempCon;
    bool RunProject;
    bool Switched;
    const char* Server;
};

class ResultRowsConnectionTest : public ResultRowsTest, public ::testing::WithParamInterface<TConnectionCase> {};

TEST_P(ResultRowsConnectionTest, TheRunTakesTheConnectionOfItsKind)
{
    const TConnectionCase& Case = GetParam();
    if (Case.RunProject)
        GiveRunProject();
    Item.SetSwitchActive(Case.Switched);
    // 250 must reach the worker as its record limit.
    Rows->SetMaxRows(250);
    Factory->Reports = {ExecutedReport(1)};
    if (Case.FileRun)
        Rows->ExecFileQuery(QStringLiteral("/tmp/deploy.sql"));
    else
        Rows->ExecQuery(QStringLiteral("UPDATE t SET a = 1"), Case.UseTempCon);
    WaitForRun(0);
    const TWorkerLog Log = Factory->Log();
    EXPECT_EQ(Log.Server, QString::fromLatin1(Case.Server));
    EXPECT_EQ(Log.Action, Case.FileRun ? esaRunQryFile : esaRunQuery);
    EXPECT_EQ(Log.Query, Case.FileRun ? QString() : QStringLiteral("UPDATE t SET a = 1"));
    if (Case.FileRun)
        EXPECT_EQ(Log.FileName, QStringLiteral("/tmp/deploy.sql"));
    EXPECT_EQ(Log.MaxRecords, 250);
    // The project's own connection keeps its settings.
    EXPECT_TRUE(TmpConnection->FObjectQuery.isEmpty());
    EXPECT_EQ(TmpConnection->FMaxRecords, -1);
    EXPECT_EQ(Done, 1);
}

// A text run asking for the temporary connection, or any run without a run project, goes to the
// temporary connection. Otherwise a text run takes the source when switched and the target when
// not, and a file run takes the target even when switched.
INSTANTIATE_TEST_SUITE_P(Kinds, ResultRowsConnectionTest,
    ::testing::Values(TConnectionCase{"TextOnTemporary", false, true, true, false, "temporary.example"},
        TConnectionCase{"TextWithoutRunProject", false, false, false, false, "temporary.example"},
        TConnectionCase{"TextSwitchedOnSource", false, false, true, true, "source.example"},
        TConnectionCase{"TextOnTarget", false, false, true, false, "target.example"},
        TConnectionCase{"FileOnTargetWhateverTheSwitch", true, false, true, true, "target.example"},
        TConnectionCase{"FileWithoutRunProject", true, false, false, false, "temporary.example"}),
    [](const ::testing::TestParamInfo<TConnectionCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ResultRowsTest, WithoutATemporaryConnectionNothingRunsAndANoteSaysWhy)
{
    // Without a temporary connection the run is refused before a worker is made, and a note
    // explains why.
    Item.TmpConnect = nullptr;
    Rows->ExecQuery(QStringLiteral("SELECT 1"), true);
    EXPECT_EQ(Control->LoaderThread(), nullptr);
    EXPECT_FALSE(Rows->LoadStarted());
    EXPECT_TRUE(NoteShown(QStringLiteral("Internal error, connection to server incorrectly defined")));
}

TEST_F(ResultRowsTest, WithoutAPasswordNothingRunsAndANoteSaysWhy)
{
    // The source password is asked for and is empty, so the temporary run is refused.
    Item.SetAskSrcPassword(true);
    Item.SourcePassword.clear();
    Rows->ExecQuery(QStringLiteral("SELECT 1"), true);
    EXPECT_EQ(Control->LoaderThread(), nullptr);
    EXPECT_TRUE(NoteShown(QStringLiteral("There is no password for this connection")));

    // On a run project the target's password is the one asked.
    TSchemaCompareProject& Project = GiveRunProject();
    // The target no longer saves its password, so the run on the project's connection is refused
    // as well.
    Project.TargetConnection()->SavePassword = false;
    Rows->ExecQuery(QStringLiteral("SELECT 1"), false);
    EXPECT_EQ(Control->LoaderThread(), nullptr);
}

TEST_F(ResultRowsTest, WithoutAProjectItemNothingHappens)
{
    // Without an item, neither kind of run creates a worker or counts as started.
    TResultRows Lone(nullptr, &Form);
    Lone.ExecQuery(QStringLiteral("SELECT 1"), true);
    Lone.ExecFileQuery(QStringLiteral("/tmp/deploy.sql"));
    EXPECT_EQ(Control->LoaderThread(), nullptr);
    EXPECT_FALSE(Lone.LoadStarted());
}

struct PositionsCase {
    const char* Title;
    // The reports of each batch the lists take in one go: 'd' a select's
    // row, 'm' a message, 'e' an error.
    std::vector<const char*> Batches;
};

// Names each case by its title in gtest output.
void PrintTo(const PositionsCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ResultRowsPositionsTest : public ::testing::TestWithParam<PositionsCase> {};

// The lists find the data rows and the messages of each batch in order,
// whether the batch holds rows of one kind (taken without reading them) or
// of both.
TEST_P(ResultRowsPositionsTest, EachBatchGivesItsDataRowsAndItsMessagesInOrder)
{
    // A runner with no item or form, fed directly through LoadData.
    TResultRows Rows(nullptr, nullptr);
    std::vector<int> Data, Messages, WantedData, WantedMessages;
    int Scanned = 0;
    int DataScanned = 0;
    for (const char* Batch : GetParam().Batches) {
        for (const char* Kind = Batch; *Kind; ++Kind) {
            const int Index = Rows.RowCount();
            auto* Row = new TRowData;
            Row->ColData = {TColData{QString::number(Index)}};
            // A select's row carries the reader's mark; the report says dsRow.
            TDataStatus Status = *Kind == 'd' ? dsRow : *Kind == 'e' ? dsError : dsPrint;
            // A select's row carries 0 while its report says dsRow, and a message row carries its
            // report's status.
            Row->Status = *Kind == 'd' ? 0 : Status;
            Rows.LoadData(Row, QString(), Status, Index);
            (*Kind == 'd' ? WantedData : WantedMessages).push_back(Index);
        }
        // Each call scans only from Scanned and DataScanned, the row count and data row count
        // after the previous batch, so each position is appended once.
        Rows.AppendPositionsFrom(Scanned, DataScanned, true, Data);
        Rows.AppendPositionsFrom(Scanned, DataScanned, false, Messages);
        Scanned = Rows.RowCount();
        DataScanned = Rows.DataRowCount();
        EXPECT_EQ(Data, WantedData) << "after batch \"" << Batch << '"';
        EXPECT_EQ(Messages, WantedMessages) << "after batch \"" << Batch << '"';
    }
    // DataRowCount counts only the rows that came as dsRow, and Clear sets it back to zero.
    EXPECT_EQ(Rows.DataRowCount(), static_cast<int>(WantedData.size()));
    Rows.Clear();
    EXPECT_EQ(Rows.DataRowCount(), 0);
}

// Covers batches of one kind, mixed batches, a single message among data rows, and empty batches,
// which must add nothing.
INSTANTIATE_TEST_SUITE_P(Batches, ResultRowsPositionsTest,
    ::testing::Values(PositionsCase{"MessagesOnly", {"mmmm", "me", "m"}},
        PositionsCase{"DataRowsOnly", {"dddd", "d"}},
        PositionsCase{"MessagesThenDataRows", {"mm", "ddd", "dd", "m"}},
        PositionsCase{"BothInOneBatch", {"mdmdd", "dme"}},
        PositionsCase{"OneMessageAmongDataRows", {"dddd", "ddddmdddd"}},
        PositionsCase{"EmptyBatches", {"", "dd", "", "m"}}),
    [](const ::testing::TestParamInfo<PositionsCase>& Info) { return std::string(Info.param.Title); });

} // namespace

} // namespace result_rows_test
