/*
 * Tests TScriptExec2, which splits a loaded script into batches and messages and hands each one to
 * the OnRunScript or OnPrint callback. Errors go to OnScriptError. Split makes a fresh splitter
 * for one language, binds a Recorder, and then calls Load, ProcessScript and Finish in that order,
 * returning the calls in the order made. The SQL Server, Oracle and MySQL suites compare the exact
 * text handed over, including which terminators and line breaks are kept. Further tests cover DML
 * batching, Continue answers, exceptions, reuse after Finish, and loading files in two encodings.
 */
#include "sqltext/script_exec.h"

#include "sqltext/stream.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace script_exec_test {

namespace {

// One call the splitter made to its owner.
struct Call {
    // What also indexes the name array in PrintTo, so the order of the enumerators must match that
    // array. Select holds the query flag the splitter passed with a run.
    enum Kind { Run, Print, Error } What;
    QString Text;
    bool Select = false;

    // Defaulted equality compares all three fields, which lets whole call vectors be compared with
    // EXPECT_EQ.
    friend bool operator==(const Call&, const Call&) = default;
};

void PrintTo(const Call& C, std::ostream* os)
{
    // The names are indexed by enum value: Run 0, Print 1, Error 2.
    static const char* const kinds[] = {"Run", "Print", "Error"};
    *os << kinds[C.What] << "{\"" << C.Text.toStdString() << "\"" << (C.Select ? ", select" : "") << "}";
}

Call Ran(const QString& Text, bool Select = false)
{
    // Select defaults to false, so only query batches need to state it.
    return {Call::Run, Text, Select};
}

Call Printed(const QString& Text)
{
    // Messages are always recorded with Select false, because the recorder ignores the flag
    // OnPrint passes.
    return {Call::Print, Text, false};
}

// Records every call in order, with the line numbers it was given, and
// answers Continue false from the batch or message numbered StopAt.
struct Recorder {
    // Every call made to the bound handlers, in order.
    std::vector<Call> Calls;
    // RowsProcessed for each call, at the same index as in Calls.
    std::vector<int> Rows;
    // Index into Calls of the call that answers Continue false. -1 never matches, because indexes
    // start at 0.
    int StopAt = -1;
    // When set, the run handler throws after recording, so a failing batch still shows up in
    // Calls.
    bool ThrowFromRun = false;

    void Bind(TScriptExec2& Exec)
    {
        // The lambdas capture this, so the Recorder must stay alive while ProcessScript runs.
        Exec.OnRunScript = [this](TScriptExec2*, const QString& Script, bool Select, bool& Continue, int RowsProcessed,
                                  QString&) {
            // Recorded before the throw, so the error tests can count failed runs as calls.
            Record({Call::Run, Script, Select}, RowsProcessed, Continue);
            if (ThrowFromRun) {
                throw std::runtime_error("the server went away");
            }
        };
        // The bool argument is not used. Messages are stored with Select false.
        Exec.OnPrint = [this](TScriptExec2*, const QString& Statement, bool, bool& Continue, int RowsProcessed) {
            Record({Call::Print, Statement, false}, RowsProcessed, Continue);
        };
    }

    void Record(Call C, int RowsProcessed, bool& Continue)
    {
        Calls.push_back(std::move(C));
        Rows.push_back(RowsProcessed);
        // size - 1 is the index of the call just pushed, so StopAt 0 stops at the first call.
        if (int(Calls.size()) - 1 == StopAt) {
            Continue = false;
        }
    }
};

// Each case must end with ProcessScript answering true. Finish runs after it and before the calls
// are returned.
std::vector<Call> Split(TLoadType Lang, const QString& Script)
{
    TScriptExec2 exec;
    exec.SetLang(Lang);
    Recorder recorder;
    recorder.Bind(exec);
    exec.Load(Script);
    EXPECT_TRUE(exec.ProcessScript());
    exec.Finish();
    return recorder.Calls;
}

struct SplitCase {
    const char* Name;
    QString Script;
    std::vector<Call> Calls;
};

void PrintTo(const SplitCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

std::string CaseName(const ::testing::TestParamInfo<SplitCase>& Info)
{
    return Info.param.Name;
}

// Scripts split as SQL Server text, where GO lines end batches.
class SQLServerSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Both sides are full call lists, so one extra, missing or reordered call fails the case.
TEST_P(SQLServerSplitTest, HandsOverTheBatchesAndMessages)
{
    EXPECT_EQ(Split(ltSQLServer, GetParam().Script), GetParam().Calls);
}

// GO ends a batch, and the rest of its line is dropped. Inside BEGIN...END, GO is plain text, but
// BEGIN TRAN(SACTION) and a word followed by a bracket open no block. Queries carry the select
// flag. PRINT outside a block is a message without its quotes or N prefix. Text before it runs
// first, and the statement after it runs separately. Semicolon-separated DML splits without the
// semicolons, while queries stay in one batch. zarvoexec is sent as exec, with the query flag.
INSTANTIATE_TEST_SUITE_P(Scripts, SQLServerSplitTest, ::testing::Values(
    SplitCase{"EmptyScriptMakesNoCall", "", {}},
    SplitCase{"SemicolonsStayInOneQueryBatch", "SELECT 1;\r\nSELECT 2;\r\nGO -- the rest of the line goes\r\n",
              {Ran("SELECT 1;\r\nSELECT 2;\r\n", true)}},
    SplitCase{"EndOfTextRunsWhatWasCollected", "DROP TABLE t\r\nGO\r\nDROP TABLE u",
              {Ran("DROP TABLE t\r\n"), Ran("DROP TABLE u")}},
    SplitCase{"GoInsideBeginEndIsText", "BEGIN\r\n  SELECT 1\r\nGO\r\nEND\r\nGO\r\n",
              {Ran("BEGIN\r\n  SELECT 1\r\nGO\r\nEND\r\n")}},
    SplitCase{"BeginTranOpensNoBlock", "BEGIN TRAN\r\nUPDATE t SET a = 1\r\nGO\r\nCOMMIT\r\nGO\r\n",
              {Ran("BEGIN TRAN\r\nUPDATE t SET a = 1\r\n"), Ran("COMMIT\r\n")}},
    SplitCase{"BeginTransactionOpensNoBlock", "BEGIN TRANSACTION\r\nGO\r\nCOMMIT TRANSACTION\r\nGO\r\n",
              {Ran("BEGIN TRANSACTION\r\n"), Ran("COMMIT TRANSACTION\r\n")}},
    SplitCase{"EndWithSemicolonClosesItsBlock",
              "IF 1 = 1\r\nBEGIN\r\n  SELECT 1;\r\nEND;\r\nGO\r\nSELECT 2\r\nGO\r\n",
              {Ran("IF 1 = 1\r\nBEGIN\r\n  SELECT 1;\r\nEND;\r\n"), Ran("SELECT 2\r\n", true)}},
    SplitCase{"StatementsEndingWithSemicolonInsideABlockStayInIt",
              "IF 1 = 1\r\nBEGIN\r\n  DELETE FROM t;\r\n  INSERT INTO t VALUES (1);\r\nEND\r\nGO\r\n",
              {Ran("IF 1 = 1\r\nBEGIN\r\n  DELETE FROM t;\r\n  INSERT INTO t VALUES (1);\r\nEND\r\n")}},
    SplitCase{"PrintInsideIfStaysInTheBatch", "IF @x = 1\r\n  PRINT 'one'\r\nGO\r\n",
              {Ran("IF @x = 1\r\n  PRINT 'one'\r\n")}},
    SplitCase{"TextBeforePrintRunsFirst", "DROP TABLE t\r\nPRINT 'dropped'\r\nGO\r\n",
              {Ran("DROP TABLE t\r\n"), Printed("dropped\r\n")}},
    SplitCase{"PrintForms", "PRINT 'abc';\r\nPRINT N'x'\r\nGO\r\nPRINT 'a' + 'b'\r\nGO\r\n",
              {Printed("abc"), Printed("x\r\n"), Printed("a + b\r\n")}},
    SplitCase{"PrintHandsTheNextStatementBack", "PRINT 'abc'\r\nINSERT INTO t VALUES (1)\r\nGO\r\n",
              {Printed("abc\r\n"), Ran("INSERT INTO t VALUES (1)\r\n")}},
    SplitCase{"PrintBetweenDMLStatementsRunsThoseBeforeIt",
              "INSERT INTO t VALUES (1)\r\nPRINT 'half'\r\nINSERT INTO t VALUES (2)\r\nGO\r\n",
              {Ran("INSERT INTO t VALUES (1)\r\n"), Printed("half\r\n"), Ran("INSERT INTO t VALUES (2)\r\n")}},
    SplitCase{"ZarvoexecRunsAsExecWithTheQueryFlag", "zarvoexec p\r\nGO\r\n", {Ran("exec p\r\n", true)}},
    SplitCase{"WordFollowedByBracketOpensNoBlock", "IF(1 = 1) SELECT 1\r\nGO\r\n", {Ran("IF(1 = 1) SELECT 1\r\n", true)}},
    SplitCase{"DDLStatementsWithoutGoJoin", "CREATE TABLE a (x int)\r\nCREATE TABLE b (y int)\r\nGO\r\n",
              {Ran("CREATE TABLE a (x int)\r\nCREATE TABLE b (y int)\r\n")}},
    SplitCase{"ProcedureRunsWithoutItsGo", "CREATE PROCEDURE p AS\r\nBEGIN\r\n  SELECT 1\r\nEND\r\nGO\r\n",
              {Ran("CREATE PROCEDURE p AS\r\nBEGIN\r\n  SELECT 1\r\nEND\r\n")}},
    SplitCase{"ProcedureWithAnEmptyBlock", "CREATE PROCEDURE p AS BEGIN END\r\nGO\r\nDROP TABLE t\r\n",
              {Ran("CREATE PROCEDURE p AS BEGIN END\r\n"), Ran("DROP TABLE t\r\n")}},
    SplitCase{"GrantRunsToItsGo", "GRANT SELECT ON t TO u\r\nGO\r\n", {Ran("GRANT SELECT ON t TO u\r\n")}},
    SplitCase{"SemicolonEndsADMLStatement", "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);\r\n",
              {Ran("INSERT INTO t VALUES (1)"), Ran("INSERT INTO t VALUES (2)")}},
    SplitCase{"CommentAfterASemicolonIsDropped", "DELETE FROM t; -- all of it\r\nGO\r\n",
              {Ran("DELETE FROM t;")}}),
    CaseName);

// Scripts split as Oracle text, where semicolons and lone slash lines end statements.
class OracleSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OracleSplitTest, HandsOverTheBatchesAndMessages)
{
    EXPECT_EQ(Split(ltOracle, GetParam().Script), GetParam().Calls);
}

// A semicolon ends a plain statement and is not sent. The CRLF after it starts the next batch.
// Package bodies and anonymous blocks run up to their slash line and keep their inner semicolons.
// A slash inside an expression is division, while a lone slash line ends a query. SET DEFINE and
// SET SERVEROUTPUT lines are dropped but leave their line breaks, while server SET statements run.
// REM lines become messages.
INSTANTIATE_TEST_SUITE_P(Scripts, OracleSplitTest, ::testing::Values(
    SplitCase{"StatementRunsWithoutItsSemicolon", "DROP TABLE x;\r\n", {Ran("DROP TABLE x")}},
    SplitCase{"LoneSemicolonIsDropped", "DROP TABLE x\r\n;\r\n", {Ran("DROP TABLE x\r\n")}},
    SplitCase{"TableEndsAtItsSemicolon", "CREATE TABLE t (n NUMBER);\r\n", {Ran("CREATE TABLE t (n NUMBER)")}},
    SplitCase{"PackageBodyEndsAtItsSlashLine",
              "CREATE OR REPLACE PACKAGE BODY p AS\r\n  PROCEDURE x IS\r\n  BEGIN\r\n    v := 10 / 2;\r\n"
              "    NULL;\r\n  END;\r\nEND p;\r\n/\r\nDROP TABLE y;\r\n",
              {Ran("CREATE OR REPLACE PACKAGE BODY p AS\r\n  PROCEDURE x IS\r\n  BEGIN\r\n    v := 10 / 2;\r\n"
                   "    NULL;\r\n  END;\r\nEND p;\r\n"),
               Ran("DROP TABLE y")}},
    SplitCase{"AlterTriggerEnableEndsAtItsSemicolon", "ALTER TRIGGER t ENABLE;\r\nDROP TABLE y;\r\n",
              {Ran("ALTER TRIGGER t ENABLE"), Ran("\r\nDROP TABLE y")}},
    SplitCase{"CallSpecificationEndsAtItsSemicolon",
              "CREATE FUNCTION f RETURN NUMBER AS LANGUAGE JAVA NAME 'F.f() return int';\r\nDROP TABLE y;\r\n",
              {Ran("CREATE FUNCTION f RETURN NUMBER AS LANGUAGE JAVA NAME 'F.f() return int'"),
               Ran("\r\nDROP TABLE y")}},
    SplitCase{"AnonymousBlockEndsAtItsSlashLine", "BEGIN\r\n  NULL;\r\nEND;\r\n/\r\n",
              {Ran("BEGIN\r\n  NULL;\r\nEND;\r\n")}},
    SplitCase{"DivisionInASelectIsText", "SELECT n / 2 FROM dual;\r\n", {Ran("SELECT n / 2 FROM dual", true)}},
    SplitCase{"DivisionInAStatementIsText", "CALL p(10/2);\r\n", {Ran("CALL p(10/2)")}},
    SplitCase{"DivisionInADMLStatementIsText", "UPDATE t SET n = n / 2;\r\n", {Ran("UPDATE t SET n = n / 2")}},
    SplitCase{"SlashLineEndsASelect", "SELECT 1 FROM dual\r\n/\r\n", {Ran("SELECT 1 FROM dual\r\n", true)}},
    SplitCase{"StatementStartingWithWithRuns", "WITH c AS (SELECT 1 n FROM dual) SELECT n FROM c;\r\n",
              {Ran("WITH c AS (SELECT 1 n FROM dual) SELECT n FROM c", true)}},
    SplitCase{"ClientSettingsAreDroppedWithTheirLine",
              "SET DEFINE OFF\r\nSET SERVEROUTPUT ON SIZE 10000;\r\nDROP TABLE x;\r\n", {Ran("\r\n\r\nDROP TABLE x")}},
    SplitCase{"ServerSetStatementsRun", "SET TRANSACTION READ ONLY;\r\nSET ROLE NONE;\r\n",
              {Ran("SET TRANSACTION READ ONLY"), Ran("\r\nSET ROLE NONE")}},
    SplitCase{"BufferedStatementRunsWhole", "DROP PACKAGE BODY pk;\r\n", {Ran("DROP PACKAGE BODY pk")}},
    SplitCase{"RemarkIsAMessage", "REM the tables\r\nDROP TABLE x;\r\n", {Printed("the tables\r\n"), Ran("DROP TABLE x")}}),
    CaseName);

// Scripts split as MySQL text, where semicolons and DELIMITER blocks end statements.
class MySQLSplitTest : public ::testing::TestWithParam<SplitCase> {};

// As with the other dialects, the whole list of calls must match exactly.
TEST_P(MySQLSplitTest, HandsOverTheBatchesAndMessages)
{
    EXPECT_EQ(Split(ltMySQL, GetParam().Script), GetParam().Calls);
}

// Plain statements keep their semicolon, while queries and DML written with ");" lose it. A SELECT
// of one literal is a message. A trigger or a DEFINER routine runs once, up to its final
// semicolon. Inside DELIMITER blocks the delimiter is compared exactly and removed. The DELIMITER
// lines and trailing blanks are never sent, and a delimiter inside a comment ends nothing. A
// backslash escapes in strings but not in back-quoted names.
INSTANTIATE_TEST_SUITE_P(Scripts, MySQLSplitTest, ::testing::Values(
    SplitCase{"StatementRunsWithItsSemicolon", "DROP TABLE x;\r\n", {Ran("DROP TABLE x;")}},
    SplitCase{"ShowIsAQuery", "SHOW TABLES;\r\n", {Ran("SHOW TABLES", true)}},
    SplitCase{"SelectOfOneLiteralIsAMessage", "SELECT 'Creating t';\r\n", {Printed("SELECT Creating t;")}},
    SplitCase{"OtherSelectsAreQueries", "SELECT a FROM t;\r\nSELECT 'a', 'b';\r\n",
              {Ran("SELECT a FROM t", true), Ran("\r\nSELECT 'a', 'b'", true)}},
    SplitCase{"SelectInsideAStatementIsNoQuery", "SET @a = (SELECT MAX(n) FROM t);\r\n",
              {Ran("SET @a = (SELECT MAX(n) FROM t)")}},
    SplitCase{"StatementStartingWithWithRuns", "WITH c AS (SELECT 1 AS n) SELECT n FROM c;\r\n",
              {Ran("WITH c AS (SELECT 1 AS n) SELECT n FROM c", true)}},
    SplitCase{"TableEndsAtItsSemicolon", "CREATE TABLE t (n int);\r\n", {Ran("CREATE TABLE t (n int);\r\n")}},
    SplitCase{"TriggerRunsOnceAtItsLastSemicolon",
              "CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN\r\n  SET NEW.a = 1;\r\n  SET NEW.b = 2;\r\n"
              "END;\r\nDROP TABLE x;\r\n",
              {Ran("CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN\r\n  SET NEW.a = 1;\r\n  SET NEW.b = 2;\r\n"
                   "END;"),
               Ran("\r\nDROP TABLE x;")}},
    SplitCase{"DefinerClauseLeadsToTheRoutine",
              "CREATE DEFINER=`root`@`localhost` PROCEDURE p()\r\nBEGIN\r\n  IF 1 THEN\r\n    SELECT 1;\r\n  END IF;\r\n"
              "END;\r\n",
              {Ran("CREATE DEFINER=`root`@`localhost` PROCEDURE p()\r\nBEGIN\r\n  IF 1 THEN\r\n    SELECT 1;\r\n"
                   "  END IF;\r\nEND;")}},
    SplitCase{"DMLStatementsOnOneLineAllRun", "INSERT INTO t VALUES (1);INSERT INTO t VALUES (2);\r\n",
              {Ran("INSERT INTO t VALUES (1)"), Ran("INSERT INTO t VALUES (2)")}},
    SplitCase{"DMLStatementKeepsASemicolonThatEndsItsLastWord", "DELETE FROM t; DELETE FROM u;\r\n",
              {Ran("DELETE FROM t;"), Ran("DELETE FROM u;")}},
    SplitCase{"StatementAfterASemicolonOnItsLineRuns", "DROP TABLE x; DROP TABLE y; # done\r\n",
              {Ran("DROP TABLE x;"), Ran("DROP TABLE y;")}},
    SplitCase{"ProcedureInADelimiterBlockIsOneBatch",
              "DELIMITER $$\r\nCREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\n  SELECT 2;\r\nEND$$\r\n"
              "DELIMITER ;\r\nDROP TABLE x;\r\n",
              {Ran("CREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\n  SELECT 2;\r\nEND"), Ran("DROP TABLE x;")}},
    SplitCase{"EachStatementOfABlockIsABatch",
              "DELIMITER $$\r\nCREATE PROCEDURE a() BEGIN END$$\r\n\r\nCREATE PROCEDURE b() BEGIN END $$\r\n"
              "DELIMITER ;\r\n",
              {Ran("CREATE PROCEDURE a() BEGIN END"), Ran("\r\nCREATE PROCEDURE b() BEGIN END ")}},
    SplitCase{"BlanksAfterTheLastStatementOfABlockAreNotSent",
              "DELIMITER $$\r\nDROP TABLE a$$\r\n\r\n  \r\nDELIMITER ;\r\n", {Ran("DROP TABLE a")}},
    SplitCase{"BlanksAtTheEndOfAnOpenBlockAreNotSent", "DELIMITER $$\r\nDROP TABLE a$$\r\n\r\n",
              {Ran("DROP TABLE a")}},
    SplitCase{"DelimiterSemicolonOutsideABlockChangesNothing", "DELIMITER ;\r\nDROP TABLE x;\r\n",
              {Ran("DROP TABLE x;")}},
    SplitCase{"TextAfterTheLastDelimiterRuns", "DELIMITER $$\r\nDROP TABLE a$$\r\nDROP TABLE b",
              {Ran("DROP TABLE a"), Ran("DROP TABLE b")}},
    SplitCase{"DelimiterSwitchesInsideABlock",
              "DELIMITER $$\r\nDROP TABLE a$$\r\nDELIMITER //\r\nDROP TABLE b//\r\nDELIMITER ;\r\n",
              {Ran("DROP TABLE a"), Ran("DROP TABLE b")}},
    SplitCase{"ShorterDelimiterAfterALongerOne", "DELIMITER $$\r\nDELIMITER |\r\nDROP TABLE a|\r\nDELIMITER ;\r\n",
              {Ran("DROP TABLE a")}},
    SplitCase{"DelimiterIsComparedExactly", "DELIMITER $$\r\nSELECT 1 $ $\r\nSELECT 2$$\r\nDELIMITER ;\r\n",
              {Ran("SELECT 1 $ $\r\nSELECT 2")}},
    SplitCase{"DelimiterInACommentEndsNothing", "DELIMITER $$\r\nDROP TABLE a -- $$\r\n$$\r\n",
              {Ran("DROP TABLE a -- $$\r\n")}},
    SplitCase{"DelimiterAsANameIsText", "DROP TABLE delimiter;\r\n", {Ran("DROP TABLE delimiter;")}},
    // A backslash escapes nothing in a back-quoted name: the name ends at
    // the back quote after it.
    SplitCase{"BackQuotedNameEndingInABackslash",
              "CREATE TABLE `dir\\` (n int);\r\nDROP TABLE `dir\\`;\r\nDROP TABLE x;\r\n",
              {Ran("CREATE TABLE `dir\\` (n int);\r\n"), Ran("DROP TABLE `dir\\`;"), Ran("\r\nDROP TABLE x;")}},
    SplitCase{"BackslashStillEscapesInStrings", "SELECT 'a\\';' FROM t;\r\nDROP TABLE x;\r\n",
              {Ran("SELECT 'a\\';' FROM t", true), Ran("\r\nDROP TABLE x;")}}),
    CaseName);

// Count INSERT lines numbered from 0, each ending in CRLF, followed by Tail.
QString InsertScript(int Count, const QString& Tail)
{
    QString script;
    for (int i = 0; i < Count; ++i) {
        script += QStringLiteral("INSERT INTO t (n) VALUES (%1)\r\n").arg(i);
    }
    return script + Tail;
}

// Counts the INSERT statements joined in each call. This works because the script's values never
// contain the word INSERT.
std::vector<qsizetype> StatementsPerBatch(const Recorder& R)
{
    std::vector<qsizetype> counts;
    for (const Call& c : R.Calls) {
        counts.push_back(c.Text.count(u"INSERT"));
    }
    return counts;
}

// The 1200 statements come back as 502, 501 and 197, which add up to 1200. Each statement lands in
// exactly one batch and the order is kept. No limit is set here, so the splitter's own limit
// decides the sizes.
TEST(ScriptExecDMLTest, JoinsDMLStatementsIntoBoundedBatches)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.Bind(exec);
    exec.Load(InsertScript(1200, "GO\r\n"));
    EXPECT_TRUE(exec.ProcessScript());
    EXPECT_EQ(StatementsPerBatch(recorder), (std::vector<qsizetype>{502, 501, 197}));
}

TEST(ScriptExecDMLTest, TextLimitBelowOneStatementRunsEachAlone)
{
    TScriptExec2 exec;
    // Each statement line is 30 characters, counting CRLF, so a limit of 10 is below one
    // statement. Each statement is still sent, alone, rather than being split or dropped.
    exec.SetMaxDMLBuffer(10);
    Recorder recorder;
    recorder.Bind(exec);
    exec.Load(InsertScript(3, "GO\r\n"));
    EXPECT_TRUE(exec.ProcessScript());
    EXPECT_EQ(StatementsPerBatch(recorder), (std::vector<qsizetype>{1, 1, 1}));
}

TEST(ScriptExecAnswerTest, RowsProcessedIsTheLineCountBeforeTheCall)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.Bind(exec);
    exec.Load("SELECT 1\r\nFROM t\r\nWHERE 1 = 1\r\nGO\r\nPRINT 'x'\r\n");
    EXPECT_TRUE(exec.ProcessScript());
    EXPECT_EQ(recorder.Rows, (std::vector<int>{3, 4}));
}

// The first batch answers Continue false. The second is never run, yet ProcessScript still answers
// true.
TEST(ScriptExecAnswerTest, StopAtABatchEndAnswersTrueAndRunsNothingMore)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.StopAt = 0;
    recorder.Bind(exec);
    exec.Load("DROP TABLE t\r\nGO\r\nDROP TABLE u\r\nGO\r\n");
    EXPECT_TRUE(exec.ProcessScript());
    EXPECT_EQ(recorder.Calls, (std::vector<Call>{Ran("DROP TABLE t\r\n")}));
}

// Unlike a stop at a GO batch end, a stop during a run of DML statements makes ProcessScript
// answer false.
TEST(ScriptExecAnswerTest, StopInsideADMLRunAnswersFalse)
{
    TScriptExec2 exec;
    exec.SetLang(ltMySQL);
    Recorder recorder;
    recorder.StopAt = 0;
    recorder.Bind(exec);
    exec.Load("INSERT INTO t VALUES (1);\r\nINSERT INTO t VALUES (2);\r\n");
    EXPECT_FALSE(exec.ProcessScript());
    EXPECT_EQ(recorder.Calls, (std::vector<Call>{Ran("INSERT INTO t VALUES (1)")}));
}

// A stop answered to a GRANT ends the run after that one call, with a true answer.
TEST(ScriptExecAnswerTest, StopAnsweredToAGrantStopsTheRun)
{
    TScriptExec2 exec;
    exec.SetLang(ltMySQL);
    Recorder recorder;
    recorder.StopAt = 0;
    recorder.Bind(exec);
    exec.Load("GRANT SELECT ON t TO u;\r\nDROP TABLE t;\r\n");
    EXPECT_TRUE(exec.ProcessScript());
    EXPECT_EQ(recorder.Calls.size(), 1U);
}

// The stop comes on the first statement of the block. The rest is not run, and the answer is
// false.
TEST(ScriptExecAnswerTest, StopInsideADelimiterBlockStopsAtOnce)
{
    TScriptExec2 exec;
    exec.SetLang(ltMySQL);
    Recorder recorder;
    recorder.StopAt = 0;
    recorder.Bind(exec);
    exec.Load("DELIMITER $$\r\nDROP TABLE a$$\r\nDROP TABLE b$$\r\nDELIMITER ;\r\n");
    EXPECT_FALSE(exec.ProcessScript());
    EXPECT_EQ(recorder.Calls, (std::vector<Call>{Ran("DROP TABLE a")}));
}

// Without Load there is nothing to split. No handler is called, and the answer is false.
TEST(ScriptExecAnswerTest, NothingLoadedAnswersFalseWithoutCalls)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.Bind(exec);
    EXPECT_FALSE(exec.ProcessScript());
    EXPECT_TRUE(recorder.Calls.empty());
}

// The Recorder is never bound. The missing run handler raises EScriptExecError with this exact
// text, and no splitting happens.
TEST(ScriptExecAnswerTest, RunningWithoutARunHandlerRaises)
{
    TScriptExec2 exec;
    exec.Load("SELECT 1");
    try {
        exec.ProcessScript();
        FAIL() << "no exception";
    } catch (const EScriptExecError& e) {
        EXPECT_STREQ(e.what(), "OnRunScript must be set before TScriptExec.ProcessScript can be called.");
    }
}

// Each handler exception reaches OnScriptError with its message and the failing statement. The
// Continue answer there decides whether splitting goes on.
TEST(ScriptExecAnswerTest, HandlerExceptionGoesToTheErrorHandler)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.ThrowFromRun = true;
    recorder.Bind(exec);
    std::vector<QString> errors;
    exec.OnScriptError = [&errors](TScriptExec2*, const QString& ErrorMsg, const QString& Statement, bool& Continue,
                                   int) {
        errors.push_back(ErrorMsg + QStringLiteral(" / ") + Statement);
        // Checked after the push: 1 < 2 continues after the first error, and 2 < 2 stops at the
        // second, so the third batch never runs.
        Continue = errors.size() < 2;
    };
    exec.Load("DROP TABLE t\r\nGO\r\nDROP TABLE u\r\nGO\r\nDROP TABLE v\r\nGO\r\n");
    // Stopping from the error handler still answers true.
    EXPECT_TRUE(exec.ProcessScript());
    EXPECT_EQ(errors, (std::vector<QString>{"the server went away / DROP TABLE t\r\n",
                                            "the server went away / DROP TABLE u\r\n"}));
    EXPECT_EQ(recorder.Calls.size(), 2U);
}

// With no error handler, the handler's exception reaches the caller as EScriptExecError, carrying
// the original message.
TEST(ScriptExecAnswerTest, HandlerExceptionReachesTheCallerWithoutAnErrorHandler)
{
    TScriptExec2 exec;
    exec.SetLang(ltMySQL);
    Recorder recorder;
    recorder.ThrowFromRun = true;
    recorder.Bind(exec);
    exec.Load("INSERT INTO t VALUES (1);\r\n");
    try {
        exec.ProcessScript();
        FAIL() << "no exception";
    } catch (const EScriptExecError& e) {
        EXPECT_STREQ(e.what(), "the server went away");
    }
}

TEST(ScriptExecLoadTest, FinishAndASecondLoadReuseTheSplitter)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.Bind(exec);
    exec.Load("DROP TABLE t\r\nGO\r\n");
    EXPECT_TRUE(exec.ProcessScript());
    exec.Finish();
    // After Finish nothing is loaded, so the answer is false until the next Load.
    EXPECT_FALSE(exec.ProcessScript());
    exec.Load("DROP TABLE u\r\nGO\r\n");
    EXPECT_TRUE(exec.ProcessScript());
    exec.Finish();
    EXPECT_EQ(recorder.Calls, (std::vector<Call>{Ran("DROP TABLE t\r\n"), Ran("DROP TABLE u\r\n")}));
    // Line counting starts again at 1 for the second load.
    EXPECT_EQ(recorder.Rows, (std::vector<int>{1, 1}));
}

TEST(ScriptExecLoadTest, TextStartingWithNonLatinCharactersIsNotMisread)
{
    // The script starts with non-Latin letters, which must come through unchanged in the batch
    // text.
    EXPECT_EQ(Split(ltSQLServer, u"ÄÖ日本\r\nGO\r\n"_qs), (std::vector<Call>{Ran(u"ÄÖ日本\r\n"_qs)}));
}

// Writes script files into a temporary directory, which is removed with the fixture, and checks
// that loading and splitting them gives the same calls.
class ScriptExecFileTest : public ::testing::Test {
protected:
    QString WriteReadOnly(const QString& Name, const QByteArray& Bytes)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        file.close();
        // The file is made read-only, so loading must open it for reading only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        return path;
    }

    std::vector<Call> SplitFile(const QString& Path)
    {
        TScriptExec2 exec;
        Recorder recorder;
        recorder.Bind(exec);
        exec.LoadFromFile(Path);
        EXPECT_TRUE(exec.ProcessScript());
        exec.Finish();
        return recorder.Calls;
    }

    QTemporaryDir FDir;
    // Holds a message and a statement with non-ASCII letters, so a misread encoding would change
    // both calls.
    const QString FScript = u"PRINT 'Grüße'\r\nDROP TABLE [Größe]\r\nGO\r\n"_qs;
    const std::vector<Call> FCalls{Printed(u"Grüße\r\n"_qs), Ran(u"DROP TABLE [Größe]\r\n"_qs)};
};

TEST_F(ScriptExecFileTest, ReadOnlyUtf8FileWithByteOrderMarkRuns)
{
    // The UTF-8 byte order mark is prepended and must not reach the message text.
    const QString path = WriteReadOnly("utf8.sql", "\xEF\xBB\xBF" + FScript.toUtf8());
    EXPECT_EQ(SplitFile(path), FCalls);
}

TEST_F(ScriptExecFileTest, ReadOnlyUtf16FileRuns)
{
    // UTF-16 little-endian with a byte order mark. It must split into the same calls as the UTF-8
    // file.
    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString path = WriteReadOnly("utf16.sql", toUtf16.encode(FScript));
    EXPECT_EQ(SplitFile(path), FCalls);
}

TEST_F(ScriptExecFileTest, MissingFileRaisesAndLeavesNothingLoaded)
{
    TScriptExec2 exec;
    Recorder recorder;
    recorder.Bind(exec);
    // A missing file raises EStreamError. Nothing is loaded afterwards, so ProcessScript answers
    // false.
    EXPECT_THROW(exec.LoadFromFile(FDir.filePath("missing.sql")), EStreamError);
    EXPECT_FALSE(exec.ProcessScript());
}

} // namespace

}  // namespace script_exec_test
