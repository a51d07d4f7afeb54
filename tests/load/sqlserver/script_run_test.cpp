/*
 * Tests script runs of TBasePhysicalConnect over the replay driver, whose fixtures answer each
 * known statement. The tests cover batches split at GO lines, PRINT messages, errors and the
 * receiver's answer to them, stop requests, script files, the DML limit a packet size gives, a
 * connection that cannot make commands, and HandlePrint called directly. RunLog binds to the
 * connection's header, row and completion handlers and writes each event as one line of text, so a
 * whole run is checked by comparing one list. Its Answer hook lets a test choose the status the
 * row handler hands back, which the run reads to decide whether to continue.
 */
#include "load/sqlserver/base_physical_connect.h"

#include "core/qstring_printer.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "replay_load.h"
#include "sqltext/script_exec.h"

#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace script_run_test {

namespace {

// Everything a receiver of a script run was handed, in order, one line per
// event: "header: a,b", "row: 1|x", "message: text|icon @line status",
// "complete".
struct RunLog {
    QStringList Events;
    // Called with each row. A value it returns is written into the status the run reads back;
    // nullopt leaves that status unchanged.
    std::function<std::optional<TDataStatus>(const TRowData&)> Answer;

    void Bind(TBasePhysicalConnect& Connect)
    {
        // Header and row objects are owned by the receiver, so each handler wraps its pointer in a
        // unique_ptr to free it.
        Connect.OnDataHeader = [this](QObject*, PHeaderData Header, TDataStatus&) {
            std::unique_ptr<TRowHeader> Owned(Header);
            QStringList Names;
            for (const TDataHeader& Column : Owned->ColHeader)
                Names.append(Column.ColName);
            Events.append(QStringLiteral("header: ") + Names.join(u','));
        };
        Connect.OnDataLoad = [this](QObject*, PRowData Data, int RowsProcessed, TDataStatus& Status) {
            std::unique_ptr<TRowData> Owned(Data);
            QStringList Cells;
            for (const TColData& Cell : Owned->ColData)
                Cells.append(Cell.Text);
            // dsRow and the statuses 1 and 2 are logged as rows. Every other status is logged as a
            // message, with the row counter after @ and the enum key name read through QMetaEnum.
            if (Owned->Status == dsRow || Owned->Status == 1 || Owned->Status == 2)
                Events.append(QStringLiteral("row: ") + Cells.join(u'|'));
            else
                Events.append(QStringLiteral("message: %1 @%2 %3")
                                  .arg(Cells.join(u'|'))
                                  .arg(RowsProcessed)
                                  .arg(QString::fromLatin1(QMetaEnum::fromType<TDataStatus>().valueToKey(Owned->Status))));
            if (Answer) {
                if (const std::optional<TDataStatus> Given = Answer(*Owned))
                    Status = *Given;
            }
        };
        // The end of a run is expected to carry no row counter and no row; its status name is
        // logged, and it is dsDone in every test here.
        Connect.OnDataComplete = [this](QObject*, int RowsProcessed, TDataStatus& Status, void* Row) {
            EXPECT_EQ(RowsProcessed, 0);
            EXPECT_EQ(Row, nullptr);
            Events.append(QStringLiteral("complete: ") +
                          QString::fromLatin1(QMetaEnum::fromType<TDataStatus>().valueToKey(Status)));
        };
    }
};

// The replay driver's answers: a two-row select with one NULL name, an update of two rows, a
// delete that fails with a server error, and a drop that affects nothing. Any statement not listed
// here fails.
const char* const ShopFixtures = R"(statement
sql: SELECT id, name FROM goods
column: "id" int 10 0 4
column: "name" QString 50 0 -9
row: "1" "tea"
row: "2" NULL
end

statement
sql: UPDATE goods SET price = 1
affected: 2
end

statement
sql: DELETE FROM missing
error: 42S02 208 "Invalid object name 'missing'."
end

statement
sql: DROP TABLE old
affected: 0
end
)";

class ScriptRunTest : public ReplayLoadTest {
protected:
    ScriptRunTest()
    {
        UseFixtureText(QString::fromUtf8(ShopFixtures));
        Log.Bind(Connect);
    }

    RunLog Log;
};

TEST_F(ScriptRunTest, ReportsEveryBatchInScriptOrderWithItsLine)
{
    // Three batches run. The PRINT in the second batch is reported before that batch's UPDATE but
    // does not count as a statement, and the NULL name reads "(null)". After the run the splitter
    // is released and no data load stays active.
    const TScriptRunResult Run = Connect.ProcessScriptBlock(QStringLiteral("SELECT id, name FROM goods\r\nGO\r\n"
                                                                           "PRINT 'updating'\r\n"
                                                                           "UPDATE goods SET price = 1\r\nGO\r\n"
                                                                           "DROP TABLE old\r\nGO\r\n"));
    EXPECT_TRUE(Run.Succeeded());
    EXPECT_EQ(Run.Statements, 3);
    EXPECT_EQ(Run.FirstFailure, QString());
    EXPECT_EQ(Log.Events,
        (QStringList{QStringLiteral("header: id,name"), QStringLiteral("row: 1|tea"), QStringLiteral("row: 2|(null)"),
            QStringLiteral("message: updating\r\n|0 @2 dsPrint"),
            QStringLiteral("message: Command executed|0 @4 dsExecute"),
            QStringLiteral("message: Command executed|0 @6 dsExecute"), QStringLiteral("complete: dsDone")}))
        << Log.Events.join(u'\n').toStdString();
    EXPECT_EQ(Connect.ScriptExec(), nullptr);
    EXPECT_FALSE(Connect.DataLoadActive());
}

// What the receiver answers to the error row of a failed batch, and whether
// the batch after it runs.
struct ErrorAnswerCase {
    const char* Name;
    std::optional<TDataStatus> Answer;
    bool GoesOn;
};

class ScriptErrorAnswerTest : public ScriptRunTest, public ::testing::WithParamInterface<ErrorAnswerCase> {};

TEST_P(ScriptErrorAnswerTest, ReceiverDecidesWhetherTheRunGoesOn)
{
    // The error row, carrying the server text with the line and the batch and a second cell of 1,
    // is reported before any answer is read. With no answer the DROP still runs and counts as a
    // second statement; each stopping answer ends the run and sets Stopped, and the end is
    // reported in every case.
    Log.Answer = [](const TRowData& Row) -> std::optional<TDataStatus> {
        return Row.Status == dsError ? GetParam().Answer : std::nullopt;
    };
    const TScriptRunResult Run =
        Connect.ProcessScriptBlock(QStringLiteral("DELETE FROM missing\r\nGO\r\nDROP TABLE old\r\nGO\r\n"));
    // A failure is never a success, whether the run went on or not.
    EXPECT_FALSE(Run.Succeeded());
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_EQ(Run.Stopped, !GetParam().GoesOn);
    EXPECT_EQ(Run.Statements, GetParam().GoesOn ? 2 : 1);
    EXPECT_TRUE(Run.FirstFailure.startsWith(QStringLiteral("Invalid object name 'missing'."))) << Run.FirstFailure.toStdString();
    QStringList Expected{QStringLiteral("message: Invalid object name 'missing'. (Line:2)\r\n"
                                        "In: DELETE FROM missing\r\n|1 @0 dsError")};
    if (GetParam().GoesOn)
        Expected.append(QStringLiteral("message: Command executed|0 @3 dsExecute"));
    Expected.append(QStringLiteral("complete: dsDone"));
    EXPECT_EQ(Log.Events, Expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, ScriptErrorAnswerTest,
    ::testing::Values(ErrorAnswerCase{"NoAnswer", std::nullopt, true}, ErrorAnswerCase{"PleaseStop", dsPleaseStop, false},
        ErrorAnswerCase{"Pause", dsPause, false}, ErrorAnswerCase{"SuspendTable", dsSuspendTable, false}),
    [](const ::testing::TestParamInfo<ErrorAnswerCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScriptRunTest, StopRequestEndsTheRunAtTheNextBatch)
{
    // The stop is set while the first batch's row is handled, so DROP and PRINT are never
    // reported, nothing counts as failed, the end is still reported and the message becomes
    // "Cancelled by user".
    Log.Answer = [this](const TRowData&) -> std::optional<TDataStatus> {
        Connect.SetStopDataLoad(true);
        return std::nullopt;
    };
    const TScriptRunResult Run = Connect.ProcessScriptBlock(QStringLiteral("UPDATE goods SET price = 1\r\nGO\r\n"
                                                                           "DROP TABLE old\r\nGO\r\nPRINT 'never'\r\n"));
    EXPECT_TRUE(Run.Stopped);
    EXPECT_FALSE(Run.Succeeded());
    EXPECT_EQ(Run.Failed, 0);
    EXPECT_EQ(Log.Events, (QStringList{QStringLiteral("message: Command executed|0 @1 dsExecute"),
                              QStringLiteral("complete: dsDone")}));
    EXPECT_EQ(Connect.ErrorMsg(), QStringLiteral("Cancelled by user"));
}

TEST_F(ScriptRunTest, StopRequestEndsTheRunAtTheNextMessage)
{
    // With the stop set before the run, not even the first PRINT is reported and no statement
    // runs; only the end is.
    Connect.SetStopDataLoad(true);
    const TScriptRunResult Run = Connect.ProcessScriptBlock(QStringLiteral("PRINT 'never'\r\nDROP TABLE old\r\nGO\r\n"));
    EXPECT_TRUE(Run.Stopped);
    EXPECT_EQ(Run.Statements, 0);
    EXPECT_EQ(Log.Events, (QStringList{QStringLiteral("complete: dsDone")}));
    EXPECT_EQ(Connect.ErrorMsg(), QStringLiteral("Cancelled by user"));
}

TEST_F(ScriptRunTest, ScriptFileRunsLikeItsText)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Path = Folder.filePath(QStringLiteral("deploy.sql"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("UPDATE goods SET price = 1\r\nGO\r\n");
    File.close();
    // The file's text gives the same events as that text run as a block.
    EXPECT_TRUE(Connect.ProcessScriptFile(Path).Succeeded());
    EXPECT_EQ(Log.Events, (QStringList{QStringLiteral("message: Command executed|0 @1 dsExecute"),
                              QStringLiteral("complete: dsDone")}));
}

TEST_F(ScriptRunTest, MissingFileIsAFailureWithAnErrorRowAndAnEnd)
{
    QTemporaryDir Folder;
    // The path lies in a new, empty folder, so no file is there.
    const QString Path = Folder.filePath(QStringLiteral("missing.sql"));
    const TScriptRunResult Run = Connect.ProcessScriptFile(Path);
    const QString Message = QStringLiteral("Script File \"%1\" was not found").arg(Path);
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_EQ(Run.FirstFailure, Message);
    EXPECT_EQ(Run.Statements, 0);
    EXPECT_EQ(Connect.ErrorMsg(), Message);
    // The run still ends, so that a receiver waiting for its end is told.
    EXPECT_EQ(Log.Events, (QStringList{QStringLiteral("message: %1|1 @0 dsError").arg(Message),
                              QStringLiteral("complete: dsDone")}));
    // A folder is not a script file either, so running its path also fails.
    EXPECT_FALSE(Connect.ProcessScriptFile(Folder.path()).Succeeded());
}

// The splitter's text limit of joined DML statements for a packet size.
struct PacketCase {
    int MaxPacketSize;
    std::optional<int> MaxDMLBuffer;  // none: the splitter's own
};

class ScriptPacketTest : public ScriptRunTest, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(ScriptPacketTest, PacketSizeBoundsTheDMLBatches)
{
    Connect.SetMaxPacketSize(GetParam().MaxPacketSize);
    std::optional<int> Seen;
    // The splitter exists only during a run, so its limit is read from inside the row handler
    // while the DROP's row is reported.
    Log.Answer = [this, &Seen](const TRowData&) -> std::optional<TDataStatus> {
        Seen = Connect.ScriptExec()->MaxDMLBuffer();
        return std::nullopt;
    };
    EXPECT_TRUE(Connect.ProcessScriptBlock(QStringLiteral("DROP TABLE old\r\nGO\r\n")).Succeeded());
    ASSERT_TRUE(Seen.has_value());
    EXPECT_EQ(*Seen, GetParam().MaxDMLBuffer.value_or(TScriptExec2().MaxDMLBuffer()));
}

// A size of 1024 or less, -1 included, leaves the splitter's own limit. Otherwise the expected
// limit is nine tenths of the size rounded down, as 1025 gives 922 and 2048 gives 1843.
INSTANTIATE_TEST_SUITE_P(Sizes, ScriptPacketTest,
    ::testing::Values(PacketCase{-1, std::nullopt}, PacketCase{1024, std::nullopt}, PacketCase{1025, 922},
        PacketCase{2048, 1843}));

// A connection whose client objects cannot be made.
class TBrokenConnect : public TBasePhysicalConnect {
public:
    // Every run on this connection fails as soon as it asks for a command object.
    std::unique_ptr<DbCommand> CreateSQL() override
    {
        throw ESqlqrxError(QStringLiteral("Internal Error - Database connection not created"));
    }
};

// The run catches the thrown error: it counts as a failure and a stop, and its text becomes the
// first failure, the error message and one error row. The end is still reported and the splitter
// is released.
TEST(ScriptRunFailureTest, FailedRunIsAFailureWithAnErrorRowAndCompletes)
{
    TBrokenConnect Connect;
    RunLog Log;
    Log.Bind(Connect);
    const TScriptRunResult Run = Connect.ProcessScriptBlock(QStringLiteral("DROP TABLE old\r\nGO\r\n"));
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_TRUE(Run.Stopped);
    EXPECT_EQ(Run.FirstFailure, QStringLiteral("Internal Error - Database connection not created"));
    EXPECT_EQ(Connect.ErrorMsg(), QStringLiteral("Internal Error - Database connection not created"));
    EXPECT_EQ(Log.Events, (QStringList{QStringLiteral("message: Internal Error - Database connection not created|1 @0 dsError"),
                              QStringLiteral("complete: dsDone")}));
    EXPECT_EQ(Connect.ScriptExec(), nullptr);
}

// A message of a script run: where it stands, what the receiver answers,
// what is reported and whether the run goes on.
struct PrintCase {
    const char* Name;
    QString Statement;
    bool InIfBlock;
    std::optional<TDataStatus> Answer;
    QStringList Reported;
    bool Continue;
};

class ScriptPrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(ScriptPrintTest, ReportsTheMessageOutsideIfBlocks)
{
    TBasePhysicalConnect Connect;
    RunLog Log;
    Log.Bind(Connect);
    Log.Answer = [](const TRowData&) { return GetParam().Answer; };
    bool Continue = true;
    Connect.HandlePrint(&Connect, GetParam().Statement, GetParam().InIfBlock, Continue, 9);
    EXPECT_EQ(Log.Events, GetParam().Reported);
    EXPECT_EQ(Continue, GetParam().Continue);
}

INSTANTIATE_TEST_SUITE_P(Messages, ScriptPrintTest,
    ::testing::Values(PrintCase{"Message", QStringLiteral("hello"), false, std::nullopt,
                          {QStringLiteral("message: hello|0 @9 dsPrint")}, true},
        PrintCase{"BatchRows", QStringLiteral("-- Processed 501 rows of a batch DML statement"), false, std::nullopt,
            {QStringLiteral("message: -- Processed 501 rows of a batch DML statement|0 @9 dsBatchPrint")}, true},
        PrintCase{"InsideIf", QStringLiteral("hello"), true, dsPleaseStop, {}, true},
        PrintCase{"StopAnswered", QStringLiteral("hello"), false, dsPleaseStop,
            {QStringLiteral("message: hello|0 @9 dsPrint")}, false},
        PrintCase{"PauseAnswered", QStringLiteral("hello"), false, dsPause,
            {QStringLiteral("message: hello|0 @9 dsPrint")}, false}),
    [](const ::testing::TestParamInfo<PrintCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace script_run_test
