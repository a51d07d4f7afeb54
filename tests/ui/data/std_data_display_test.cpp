/*
 * Drives TfStdDataDisplay through whole script runs whose results come from a scripted worker
 * factory, and checks what the user and the rest of the program get. The checks cover the error
 * caption, the window messages in order, the message list with its filter, search and copy, the
 * result grid, the deployment and completion logs, the settings kept on the project item,
 * create-database runs and file scripts. The fixture installs a recording router before building
 * the display and removes it only after the display and control unit are gone. A test sets the
 * factory's reports, calls RunQuery and waits in WaitForEnd; some tests instead hand rows straight
 * to the active TResultRows.
 */
#include "ui/data/std_data_display.h"

#include "app/run/control_unit.h"
#include "core/qstring_printer.h"
#include "model/data_rows.h"
#include "model/schema.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages_view.h"
#include "scripted_query_worker.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace std_data_display_test {

namespace {

using namespace scripted_query_worker;

// Records the messages the display sends and posts, in order.
class TRecordingRouter : public TWindowMessageRouter {
public:
    // One recorded message: its number and its first parameter.
    struct TSeen {
        quint32 Msg;
        qintptr WParam;
    };
    std::vector<TSeen> Seen;
    // The error texts of the create-database reports, read while sent.
    QStringList CreateDBErrors;

    int Broadcast(TMessage& Message, bool) override
    {
        Seen.push_back({Message.Msg, Message.WParam});
        // A create-database report with a non-zero parameter carries a pointer to its error text,
        // which is copied during the call; zero marks a statement without an error.
        if (Message.Msg == WM_CREATE_DB_DONE && Message.WParam != 0)
            CreateDBErrors << *reinterpret_cast<const QString*>(Message.WParam);
        return 1;
    }
    void SendToProjectManager(TMessage& Message) override { Seen.push_back({Message.Msg, Message.WParam}); }
    void PostToProjectManager(const TMessage& Message) override { Seen.push_back({Message.Msg, Message.WParam}); }
    // Messages to the main form are not recorded.
    void PostToMainForm(const TMessage&) override {}
    // The progress texts, kept apart from the numbered messages.
    int BroadcastText(quint32 Msg, qintptr WParam, const QString& Text) override
    {
        // Only running-script texts for parameter 41, the fixture item's ID, are kept.
        if (Msg == WM_RUNNING_SCRIPT && WParam == 41)
            ProgressTexts << Text;
        return 1;
    }
    QStringList ProgressTexts;

    // Only the message numbers, for comparing the order of messages.
    std::vector<quint32> Numbers() const
    {
        std::vector<quint32> Result;
        for (const TSeen& One : Seen)
            Result.push_back(One.Msg);
        return Result;
    }
};

QByteArray Golden(const char* Name)
{
    // Fixture files are read from the script_messages folder of the test fixtures; an unreadable
    // file fails the test and yields an empty array.
    QFile File(QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/script_messages/") + QString::fromLatin1(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << File.fileName().toStdString();
    return File.readAll();
}

// A script of twenty numbered lines.
QString TwentyLineScript()
{
    // The editor needs text, because a run is not started from an empty editor.
    QStringList Lines;
    for (int Line = 1; Line <= 20; ++Line)
        Lines << QStringLiteral("INSERT INTO t VALUES (%1);").arg(Line);
    return Lines.join(u'\n');
}

class StdDataDisplayTest : public ::testing::Test {
protected:
    StdDataDisplayTest()
    {
        // The router is installed before the display is built, so every message the display sends
        // is recorded.
        SetWindowMessageRouter(&Router);
        // ID 41 is the value the router's progress filter looks for.
        Item.ID = 41;
        Item.SetAskSrcPassword(false);
        Item.SetAskTgtPassword(false);
        // This temporary connection is the one a create-database run connects to, as that test's
        // server check shows.
        Item.TmpConnect = TmpConnection.get();
        Display = std::make_unique<TfStdDataDisplay>();
        Display->SetCurPMItem(&Item);
        Display->resize(900, 600);
        // Every test starts with the twenty lines loaded.
        Display->Load(&Schema, TwentyLineScript());
    }

    ~StdDataDisplayTest() override
    {
        // The display goes first, then the control unit, and only then is the router removed, so
        // it stays in place while both are destroyed.
        Display.reset();
        Control.reset();
        SetWindowMessageRouter(nullptr);
    }

    // Gives the item a schema compare run project named Name, kept in the
    // test's folder, whose script options log errors as Logging says.
    TSchemaCompareProject& GiveRunProject(int Logging)
    {
        auto Project = std::make_unique<TSchemaCompareProject>();
        // release hands each connection over to the project.
        Project->AdoptSourceConnection(MakeConnection(QStringLiteral("source.example")).release());
        Project->AdoptTargetConnection(MakeConnection(QStringLiteral("target.example")).release());
        Project->CreateOptions();
        Project->SetProjectName(QStringLiteral("Shop's <deploy>"));
        // Logging picks the deployment log layout: 1 writes text, 2 writes HTML and 0 turns
        // logging off, as the log tests show.
        Project->Options()->GetScriptOptions()->LogScriptErrors = Logging;
        Project->Options()->GetScriptOptions()->StopOnErrors = 0;
        Project->OnCompletion()->ActiveLog = true;
        // The completion log goes into the test's folder, where CompletionLogLines reads it.
        Project->OnCompletion()->FActualLogFilename = Folder.filePath(QStringLiteral("completion.txt"));
        // The deployment log also ends up in this folder, which is where DeploymentLog reads it.
        Item.ProjectFilename = Folder.filePath(QStringLiteral("shop.zproj"));
        TSchemaCompareProject& Made = *Project;
        // The item now owns the project, so the returned reference stays valid only while the item
        // keeps it.
        Item.SetRunProject(std::move(Project));
        return Made;
    }

    // Runs Reports as the script of the display and waits for its end.
    void Run(const std::vector<TReport>& Reports)
    {
        Factory->Reports = Reports;
        Display->RunQuery(false);
        WaitForEnd();
    }

    void WaitForEnd()
    {
        QElapsedTimer Clock;
        Clock.start();
        // Waits at most 60 seconds in all, first for the display and then for its worker thread.
        // The last processEvents delivers what was queued at the end.
        while (Display->Running() && Clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Display->Running()) << "the run did not end";
        TLoadThread* Worker = Control->LoaderThread();
        while (Worker && !Worker->WorkDone() && Clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    QStringList ShownMessages() const
    {
        QStringList Texts;
        // Takes column 0 of every row the message model currently shows, so the errors filter
        // changes the result.
        const QAbstractItemModel* Shown = Display->vtResults()->model();
        for (int Row = 0; Row < Shown->rowCount(); ++Row)
            Texts << Shown->index(Row, 0).data().toString();
        return Texts;
    }

    // The rows of a run with two errors, one quoting markup, and a server
    // message between them.
    static std::vector<TReport> TwoErrorRun()
    {
        // The executed report is not listed, so a full run shows four rows: the two errors, the
        // server message and the closing line.
        return {TReport{dsError, QStringLiteral("Table x does not exist (Line:3)\r\nIn: INSERT INTO x VALUES (1)")},
            TReport{dsPrint, QStringLiteral("  Changed database context  ")}, ExecutedReport(4),
            TReport{dsError,
                QStringLiteral("Bad value <script>alert(1)</script> & \"q\" (Line:7)\r\nIn: UPDATE t SET a = 1")}};
    }

    QByteArray DeploymentLog(const char* Extension) const
    {
        // The log name comes from the project name Shop's <deploy>, with the apostrophe and angle
        // brackets dropped.
        QFile File(Folder.filePath(QStringLiteral("Shops deploy_zarvolog.") + QString::fromLatin1(Extension)));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QStringList CompletionLogLines() const
    {
        QFile File(Folder.filePath(QStringLiteral("completion.txt")));
        if (!File.open(QIODevice::ReadOnly))
            return {};
        // The completion log is UTF-16LE with a leading byte order mark and CRLF line ends. The
        // mark and the empty piece after the final CRLF are removed.
        QStringDecoder Decoder(QStringConverter::Utf16LE);
        QString Text = Decoder.decode(File.readAll());
        if (Text.startsWith(QChar(0xFEFF)))
            Text.remove(0, 1);
        QStringList Lines = Text.split(QStringLiteral("\r\n"));
        if (!Lines.isEmpty() && Lines.last().isEmpty())
            Lines.removeLast();
        return Lines;
    }

    TRecordingRouter Router;
    // The factory is shared with the control unit, so reports set on it here reach the worker that
    // the control unit starts.
    std::shared_ptr<TScriptedFactory> Factory = std::make_shared<TScriptedFactory>();
    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>(nullptr, Factory);
    std::unique_ptr<TMySQLConnection> TmpConnection = MakeConnection(QStringLiteral("temporary.example"));
    TSchema Schema;
    TProjectListItem Item;
    QTemporaryDir Folder;
    std::unique_ptr<TfStdDataDisplay> Display;
};

// Errors is how many failing statements follow the executed one, and Caption is the error label
// expected at the end.
struct TCountCase {
    const char* Name;
    int Errors;
    const char* Caption;
};

class StdDataDisplayCountTest : public StdDataDisplayTest, public ::testing::WithParamInterface<TCountCase> {};

TEST_P(StdDataDisplayCountTest, TheRunEndsWithTheErrorTotalAndTheEndMessagesInOrder)
{
    std::vector<TReport> Reports{ExecutedReport(1)};
    for (int Index = 0; Index < GetParam().Errors; ++Index)
        Reports.push_back(ErrorReport(Index + 2));
    Factory->Reports = Reports;
    Display->RunQuery(false);
    // Right after RunQuery, before any event is processed, the run is under way with the Zero
    // Errors caption and the error filter disabled.
    EXPECT_EQ(Display->lErrCount()->text(), QStringLiteral("Zero Errors"));
    EXPECT_TRUE(Display->Running());
    EXPECT_FALSE(Display->bErrFilter()->isEnabled());
    WaitForEnd();

    // At the end the caption uses digits and a singular or plural noun, such as 1 Error or 3
    // Errors.
    EXPECT_EQ(Display->lErrCount()->text(), QString::fromLatin1(GetParam().Caption));
    EXPECT_TRUE(Display->bErrFilter()->isEnabled());
    EXPECT_TRUE(Display->PB()->isHidden());
    const std::vector<quint32> Expected{WM_SCRIPT_STATE_CHANGED, WM_SCRIPT_DONE, WM_NEXT_ON_COMPLETION};
    // The state change comes first with 0, the done message carries the error total, and the next
    // on-completion step carries 1.
    EXPECT_EQ(Router.Numbers(), Expected);
    ASSERT_EQ(Router.Seen.size(), 3u);
    EXPECT_EQ(Router.Seen[0].WParam, 0);
    EXPECT_EQ(Router.Seen[1].WParam, GetParam().Errors);
    EXPECT_EQ(Router.Seen[2].WParam, 1);
}

INSTANTIATE_TEST_SUITE_P(Totals, StdDataDisplayCountTest,
    ::testing::Values(TCountCase{"NoError", 0, "0 Errors"}, TCountCase{"OneError", 1, "1 Error"},
        TCountCase{"ThreeErrors", 3, "3 Errors"}),
    [](const ::testing::TestParamInfo<TCountCase>& Info) { return std::string(Info.param.Name); });

TEST_F(StdDataDisplayTest, TheErrorAfterTenThousandAsksTheRunToStop)
{
    // 10002 errors, two more than the 10000 the display takes before asking the run to stop.
    std::vector<TReport> Reports;
    for (int Index = 0; Index < 10002; ++Index)
        Reports.push_back(ErrorReport(Index + 1));
    Factory->Reports = Reports;
    Display->RunQuery(false);
    Display->ActiveDataRows()->SetErrorStopValue(0);
    WaitForEnd();

    const std::vector<TDataStatus> Answers = Factory->Log().Answers;
    // The worker gets an answer for 10001 errors only. The 10000th error, at index 9999, is still
    // taken as an error, the 10001st is answered with a stop request, and the last report is never
    // answered.
    ASSERT_EQ(Answers.size(), 10001u);
    EXPECT_EQ(Answers[9999], dsError);
    EXPECT_EQ(Answers[10000], dsPleaseStop);
    EXPECT_EQ(Display->lErrCount()->text(), QStringLiteral("10001 Errors"));
}

TEST_F(StdDataDisplayTest, AStoppedRunLeavesNothingLockedAndTheItemRunnable)
{
    // Scripting is set beforehand, so the check below shows that the run clears it.
    Item.Scripting = true;
    Factory->Reports = {ExecutedReport(1), ErrorReport(2), ExecutedReport(3)};
    Display->RunQuery(false);
    // The stop follows the start directly, before any event is processed here.
    Display->StopScript();
    WaitForEnd();

    EXPECT_FALSE(Display->ActiveDataRows()->LoadStarted());
    EXPECT_FALSE(Item.Scripting);
    EXPECT_TRUE(Display->bErrFilter()->isEnabled());
    EXPECT_TRUE(Display->eDataFind()->isEnabled());
    EXPECT_TRUE(Display->PB()->isHidden());
    EXPECT_FALSE(Display->Stop());
    const std::vector<quint32> Expected{WM_SCRIPT_STATE_CHANGED, WM_SCRIPT_DONE, WM_NEXT_ON_COMPLETION};
    EXPECT_EQ(Router.Numbers(), Expected);
    // A stopped run sends the same three messages as a finished one, and the list closes with the
    // user-stop line.
    EXPECT_EQ(ShownMessages().constLast(), QStringLiteral("*** Script stopped by the user ***"));

    // The next run goes through to its end.
    Router.Seen.clear();
    Run({ExecutedReport(1)});
    EXPECT_EQ(Router.Numbers(), Expected);
    EXPECT_EQ(ShownMessages().constLast(), QStringLiteral("*** Script completed ***"));
}

TEST_F(StdDataDisplayTest, AStoppedRunIsNotedInTheCompletionLog)
{
    GiveRunProject(1);
    Factory->Reports = {ExecutedReport(1), ExecutedReport(2)};
    Display->RunQuery(false);
    Display->StopScript();
    WaitForEnd();
    const QStringList Lines = CompletionLogLines();
    ASSERT_GE(Lines.size(), 3) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Lines[1], QStringLiteral("The deployment script was stopped before its end"));
    EXPECT_EQ(Lines[2], QStringLiteral("No Errors occurred during deployment"));
}

TEST_F(StdDataDisplayTest, DoubleClickOrEnterOnAnErrorGoesToItsLine)
{
    // The second row is a print message without a line mark.
    Run({ErrorReport(12), TReport{dsPrint, QStringLiteral("no line here")}});
    TScriptMessagesView* List = Display->vtResults();
    const QModelIndex Error = List->model()->index(0, 0);
    ASSERT_TRUE(Error.data().toString().contains(QStringLiteral("(Line:12)")));
    Display->DataSQL()->setCursorPosition(0, 0);
    emit List->doubleClicked(Error);
    int Line = -1;
    int Column = -1;
    Display->DataSQL()->getCursorPosition(&Line, &Column);
    // The caret line is zero-based, so adding 1 gives the script line named in the error.
    EXPECT_EQ(Line + 1, 12);

    // A row without a line mark leaves the caret where it is.
    emit List->doubleClicked(List->model()->index(1, 0));
    Display->DataSQL()->getCursorPosition(&Line, &Column);
    EXPECT_EQ(Line + 1, 12);

    Display->DataSQL()->setCursorPosition(0, 0);
    // Return on the current row goes to the same line as a double click.
    List->setCurrentIndex(Error);
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(List, &Enter);
    Display->DataSQL()->getCursorPosition(&Line, &Column);
    EXPECT_EQ(Line + 1, 12);
}

TEST_F(StdDataDisplayTest, OnlyErrorsKeepsTheErrorRowsAndSaysWhenThereAreNone)
{
    Run(TwoErrorRun());
    EXPECT_EQ(ShownMessages().size(), 4);
    // The first click turns the errors filter on and the second turns it off again.
    Display->bErrFilter()->click();
    const QStringList Errors = ShownMessages();
    // Three rows stay with the filter on, and the first two are the errors, in run order.
    ASSERT_EQ(Errors.size(), 3) << Errors.join(u'|').toStdString();
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Table x")));
    EXPECT_TRUE(Errors[1].startsWith(QStringLiteral("Bad value")));
    EXPECT_TRUE(Display->pEmpty()->isHidden());
    Display->bErrFilter()->click();
    EXPECT_EQ(ShownMessages().size(), 4);
}

TEST_F(StdDataDisplayTest, OnlyErrorsOverARunWithoutErrorsShowsTheEmptyPanel)
{
    // isVisible holds only for a widget whose window is shown, so the display is shown first.
    Display->show();
    Run({TReport{dsPrint, QStringLiteral("done")}});
    // FilterErrors is called directly instead of through the button.
    Display->FilterErrors(true);
    EXPECT_TRUE(ShownMessages().isEmpty());
    EXPECT_TRUE(Display->pEmpty()->isVisible());
}

TEST_F(StdDataDisplayTest, ASelectFillsTheGridWithItsHeaderAndKeepsItOutOfTheMessages)
{
    // A header and two rows come before the executed report, with markup in one cell.
    Run({TReport{dsHeader, QString(), 0, true, {QStringLiteral("id"), QStringLiteral("name")}},
        TReport{dsRow, QString(), 0, false, {QStringLiteral("1"), QStringLiteral("<b>a</b>")}},
        TReport{dsRow, QString(), 0, false, {QStringLiteral("2"), QStringLiteral("b")}}, ExecutedReport(1)});
    const QTableView* Grid = Display->vtData();
    EXPECT_FALSE(Grid->isHidden());
    ASSERT_EQ(Grid->model()->rowCount(), 2);
    ASSERT_EQ(Grid->model()->columnCount(), 2);
    EXPECT_EQ(Grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("id"));
    EXPECT_EQ(Grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    // The cell text is kept as given, markup included.
    EXPECT_EQ(Grid->model()->index(0, 1).data().toString(), QStringLiteral("<b>a</b>"));
    EXPECT_EQ(Grid->model()->index(1, 0).data().toString(), QStringLiteral("2"));
    // The header, the rows and the executed report are all left out of the list, and only the
    // closing line is shown.
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("*** Script completed ***")});
}

TEST_F(StdDataDisplayTest, ASelectAfterShownMessagesStillFillsTheGrid)
{
    Run({ExecutedReport(1)});
    TResultRows* Runner = Display->ActiveDataRows();
    const auto Hand = [Runner](void* Data, TDataStatus Status) { Runner->LoadData(Data, QString(), Status, 0); };
    auto Note = std::make_unique<TRowData>();
    Note->ColData = {TColData{QStringLiteral("before the select")}, TColData{QStringLiteral("0")}};
    Note->Status = dsPrint;
    Hand(Note.release(), dsPrint);
    // ShowPendingRows moves what was handed over into the views, so the note is in the list before
    // the select starts.
    Display->ShowPendingRows();

    // The select's header and rows come after the list took the note.
    auto Header = std::make_unique<TRowHeader>();
    Header->ColHeader.resize(1);
    Header->ColHeader[0].ColName = QStringLiteral("id");
    Hand(Header.release(), dsHeader);
    for (const char* Value : {"7", "8"}) {
        auto Row = std::make_unique<TRowData>();
        Row->ColData = {TColData{QString::fromLatin1(Value)}};
        Hand(Row.release(), dsRow);
    }
    Display->ShowPendingRows();
    const QAbstractItemModel* Grid = Display->vtData()->model();
    ASSERT_EQ(Grid->rowCount(), 2);
    EXPECT_EQ(Grid->index(0, 0).data().toString(), QStringLiteral("7"));
    EXPECT_EQ(Grid->index(1, 0).data().toString(), QStringLiteral("8"));
    // The note stays in the message list while the grid shows the select's two rows.
    EXPECT_TRUE(ShownMessages().contains(QStringLiteral("before the select")));
}

TEST_F(StdDataDisplayTest, RowsHandedOverOneByOneReachTheListInOneUpdate)
{
    Run({ExecutedReport(1)});
    const QAbstractItemModel* Shown = Display->vtResults()->model();
    const int Before = Shown->rowCount();
    int Updates = 0;
    // Counts every rowsInserted signal of the message model, to see how many updates the list
    // gets.
    QObject::connect(Shown, &QAbstractItemModel::rowsInserted, Display.get(), [&Updates] { ++Updates; });
    constexpr int Rows = 3000;
    TResultRows* Runner = Display->ActiveDataRows();
    for (int Index = 0; Index < Rows; ++Index) {
        auto Row = std::make_unique<TRowData>();
        Row->ColData = {TColData{QStringLiteral("note %1").arg(Index)}};
        Row->Status = dsPrint;
        TDataStatus Status = dsPrint;
        // Line numbers count up from 1, one row at a time.
        Runner->LoadData(Row.release(), QString(), Status, Index + 1);
    }
    QElapsedTimer Clock;
    Clock.start();
    // Waits up to 10 seconds for the events that bring the rows in.
    while (Shown->rowCount() < Before + Rows && Clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(Shown->rowCount(), Before + Rows);
    // All 3000 rows arrive in a single insert.
    EXPECT_EQ(Updates, 1);
    // In arrival order.
    EXPECT_TRUE(Shown->index(Before, 0).data().toString().startsWith(QStringLiteral("note 0 ")));
    EXPECT_TRUE(Shown->index(Before + Rows - 1, 0).data().toString().startsWith(QStringLiteral("note 2999 ")));
}

TEST_F(StdDataDisplayTest, TheSearchFindsMessagesForwardAndBackward)
{
    Run(TwoErrorRun());
    // The upper-case text finds a row written in mixed case, so the message search ignores case.
    Display->eDataFind()->setText(QStringLiteral("BAD VALUE"));
    // Searching with false finds Bad value in row 2, and a second search the same way finds
    // nothing more.
    EXPECT_TRUE(Display->FindMessage(false));
    EXPECT_EQ(Display->vtResults()->currentIndex().row(), 2);
    EXPECT_FALSE(Display->FindMessage(false));
    Display->eDataFind()->setText(QStringLiteral("table x"));
    // Searching with true from row 2 finds Table x in row 0.
    EXPECT_TRUE(Display->FindMessage(true));
    EXPECT_EQ(Display->vtResults()->currentIndex().row(), 0);
}

TEST_F(StdDataDisplayTest, CopySelectionGivesTheTitleAndOneLinePerSelectedRow)
{
    Run({ErrorReport(2), TReport{dsPrint, QStringLiteral("note")}});
    Display->vtResults()->selectAll();
    EXPECT_EQ(Display->SelectedMessagesText(),
        QStringLiteral("Results\r\nFailed (Line:2)\r\nnote\r\n*** Script completed with 1 error ***\r\n"));
}

// Logging is the script option value, Extension is the deployment log's file extension, and Golden
// is the fixture file its bytes must match.
struct TLogCase {
    const char* Name;
    int Logging;
    const char* Extension;
    const char* Golden;
};

class StdDataDisplayLogTest : public StdDataDisplayTest, public ::testing::WithParamInterface<TLogCase> {};

TEST_P(StdDataDisplayLogTest, ErrorsGoToTheDeploymentLogOfTheChosenLayout)
{
    GiveRunProject(GetParam().Logging);
    Run(TwoErrorRun());
    // The log is compared byte for byte with the fixture. The reports include markup, an ampersand
    // and quotes, so the fixture fixes how each layout writes them.
    EXPECT_EQ(DeploymentLog(GetParam().Extension), Golden(GetParam().Golden));
    EXPECT_TRUE(CompletionLogLines().contains(QStringLiteral("2 Errors occurred during deployment")));
}

INSTANTIATE_TEST_SUITE_P(Layouts, StdDataDisplayLogTest,
    ::testing::Values(TLogCase{"Text", 1, "txt", "deployment_log.txt"},
        TLogCase{"Html", 2, "html", "deployment_log.html"}),
    [](const ::testing::TestParamInfo<TLogCase>& Info) { return std::string(Info.param.Name); });

TEST_F(StdDataDisplayTest, WithoutErrorsNoDeploymentLogIsWritten)
{
    GiveRunProject(1);
    Run({ExecutedReport(1)});
    // No deployment log of either layout is written when the run has no error.
    EXPECT_TRUE(QDir(Folder.path()).entryList({QStringLiteral("*_zarvolog*")}).isEmpty());
    const QStringList Lines = CompletionLogLines();
    // The completion log then holds only the time line and the no-errors line.
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_TRUE(Lines[0].startsWith(QStringLiteral("Completed Deployment Script at ")));
    EXPECT_EQ(Lines[1], QStringLiteral("No Errors occurred during deployment"));
}

TEST_F(StdDataDisplayTest, WithLoggingOffAFewErrorsGoIntoTheCompletionLogAndTheListShowsErrorsOnly)
{
    GiveRunProject(0);
    Run({ErrorReport(2), TReport{dsPrint, QStringLiteral("note")}});
    EXPECT_TRUE(QDir(Folder.path()).entryList({QStringLiteral("*_zarvolog*")}).isEmpty());
    const QStringList Lines = CompletionLogLines();
    const QStringList Expected{QStringLiteral("1 Error occurred during deployment"),
        QStringLiteral("Logging Script Errors switched off (see project options/script)"),
        QStringLiteral("Less than 10 errors and they are included the results below..."), QStringLiteral("Results"),
        QStringLiteral("Failed (Line:2)"), QStringLiteral("note"), QStringLiteral("*** Script completed with 1 error ***")};
    // The first line is skipped. With logging off and fewer than ten errors, the results list is
    // copied into the completion log after the notes.
    EXPECT_EQ(Lines.mid(1), Expected);
    // The errors filter is switched on without a click, which leaves two rows in the list.
    EXPECT_TRUE(Display->bErrFilter()->isChecked());
    EXPECT_EQ(ShownMessages().size(), 2);
    // The error count is kept on the project's completion settings, and the item is marked
    // updated.
    EXPECT_EQ(Item.RunProject()->OnCompletion()->FLastErrorCount, 1);
    EXPECT_TRUE(Item.Updated);
}

TEST_F(StdDataDisplayTest, ProgressTextsGoToEveryFormForTheItem)
{
    // The on-completion step is made active for this run.
    GiveRunProject(0).OnCompletion()->Active = true;
    std::vector<TReport> Reports;
    for (int Index = 0; Index < 399; ++Index)
        Reports.push_back(TReport{dsPrint, QStringLiteral("note %1").arg(Index)});
    Run(Reports);
    // A text goes out every 200 rows, and the second one reads 400 even though only 399 print
    // reports are sent.
    EXPECT_EQ(Router.ProgressTexts, (QStringList{QStringLiteral("On Completion: Sent 200 script rows"),
                                        QStringLiteral("On Completion: Sent 400 script rows")}));
}

TEST_F(StdDataDisplayTest, TheDisplaySettingsComeFromTheItemAndGoBackOnClose)
{
    // Font size 14 and display flags 3, 5 and 8 are set on the item before Load reads them into
    // the menu and the editor.
    Item.SetScriptFontSize(14);
    Item.SetScriptDisplayFlag(3, true);
    Item.SetScriptDisplayFlag(5, true);
    Item.SetScriptDisplayFlag(8, true);
    Display->Load(&Schema, QStringLiteral("SELECT 1;"));
    EXPECT_EQ(Display->FontSize(), 14);
    EXPECT_TRUE(Display->mShowSpecialChars()->isChecked());
    EXPECT_FALSE(Display->mCaseSensitive()->isChecked());
    EXPECT_TRUE(Display->mWholeWords()->isChecked());
    EXPECT_TRUE(Display->mWordWrap()->isChecked());
    // The checked word wrap action also sets the editor's wrap mode.
    EXPECT_EQ(Display->DataSQL()->wrapMode(), QsciScintilla::WrapWord);

    Display->SetFontSize(11);
    Display->mWholeWords()->setChecked(false);
    Display->mAllowRegEx()->setChecked(true);
    // Closing writes the current size and the checked actions back to the item's flags.
    Display->close();
    EXPECT_EQ(Item.GetScriptFontSize(), 11);
    EXPECT_TRUE(Item.GetScriptDisplayFlag(3));
    EXPECT_FALSE(Item.GetScriptDisplayFlag(5));
    EXPECT_TRUE(Item.GetScriptDisplayFlag(7));
    EXPECT_TRUE(Item.GetScriptDisplayFlag(8));
}

TEST_F(StdDataDisplayTest, ACreateDatabaseRunReportsEachStatementsOutcome)
{
    // The item's script display setting is sdOnError for this run.
    Item.ScriptDisplay = sdOnError;
    Factory->Reports = {ExecutedReport(1), TReport{dsError, QStringLiteral("Cannot create database (Line:2)")}};
    // true starts a create-database run.
    Display->RunQuery(true);
    EXPECT_TRUE(Display->CreateDBMode());
    WaitForEnd();
    // The worker connects to the server of the item's temporary connection.
    EXPECT_EQ(Factory->Log().Server, QStringLiteral("temporary.example"));
    std::vector<qintptr> Reports;
    for (const TRecordingRouter::TSeen& One : Router.Seen) {
        if (One.Msg == WM_CREATE_DB_DONE)
            Reports.push_back(One.WParam);
    }
    ASSERT_EQ(Reports.size(), 2u);
    // Each statement sends one report: 0 for the executed one, and a pointer to the error text for
    // the failing one.
    EXPECT_EQ(Reports[0], 0);
    EXPECT_EQ(Router.CreateDBErrors, QStringList{QStringLiteral("Cannot create database (Line:2)")});
}

TEST_F(StdDataDisplayTest, RunningAnEmptyEditorDoesNothing)
{
    Display->Load(&Schema, QString());
    Display->RunQuery(false);
    EXPECT_FALSE(Display->Running());
    EXPECT_TRUE(Display->pResult()->isHidden());
    // No message at all is sent or posted.
    EXPECT_TRUE(Router.Seen.empty());
}

TEST_F(StdDataDisplayTest, AScriptFileShowsReadOnlyInPagedMode)
{
    const QString Path = Folder.filePath(QStringLiteral("data.sql"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // A UTF-16 byte order mark, followed by the text's UTF-16 code units written as raw bytes.
    File.write("\xFF\xFE", 2);
    const QString Text = QStringLiteral("INSERT INTO t VALUES (1);\r\nINSERT INTO t VALUES (2);\r\n");
    File.write(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    File.close();
    Display->LoadFromFile(&Schema, Path);
    // The display keeps the file, and the editor shows it read-only in virtual mode.
    EXPECT_TRUE(Display->ScriptFromFile());
    EXPECT_TRUE(Display->DataSQL()->VirtualMode());
    EXPECT_TRUE(Display->DataSQL()->isReadOnly());
    QElapsedTimer Clock;
    Clock.start();
    // Pages load in the background, so this waits up to 10 seconds for them.
    while (!Display->PagesLoaded() && Clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Display->PagesLoaded());
    EXPECT_TRUE(Display->lLoading()->isHidden());

    Run({ExecutedReport(1)});
    // The worker is given the file path and the run-from-file action, not the editor text.
    EXPECT_EQ(Factory->Log().FileName, Path);
    EXPECT_EQ(Factory->Log().Action, esaRunQryFile);
}

} // namespace

} // namespace std_data_display_test
