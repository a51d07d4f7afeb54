/*
 * Drives TMapParser::CvtSrcToTgtDef over whole definitions and checks both its output text and its
 * alerts. Each parameterized case builds a fresh parser and converts from one dialect to another.
 * It then compares the full result while requiring no alert, or searches the joined alerts for a
 * phrase, or checks that some pieces appear and others do not. The alerts belong to the parser and
 * its latest conversion, and one test shows that a second call empties them. TFuncParams is
 * checked on its own for how an Oracle parameter's mode is read apart from its type.
 */
#include "sqltext/map_parser.h"

#include "core/qstring_printer.h"
#include "sqltext/func_params.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dialect_rewrites_test {

// Definitions of SQL Server and Oracle converted for MySQL: what used to
// reach MySQL unchanged and run with another meaning (a "+" that adds
// names up to 0, a TOP that is dropped), or not run at all (a cast to
// int(11), a body without terminators), and the constructs that cannot be
// carried over and must be reported instead of passing silently.

namespace {

// One whole-text conversion: the source definition, the two dialects, and the exact text the
// conversion must return.
struct RewriteCase {
    // Also serves as the gtest test name, so within an instantiation it must be unique and made of
    // letters, digits and underscores.
    const char* Name;
    QString Source;
    TCvtType From;
    TCvtType To;
    QString Expected;
};

// Shows only the case name on failure, since the source and expected texts are long.
void PrintTo(const RewriteCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class DialectRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// A case passes only if the text matches exactly and the parser raised no alert.
TEST_P(DialectRewriteTest, ConvertsWithTheSameMeaning)
{
    // A new parser per case, so no alerts or state carry over from another case.
    TMapParser parser;
    // With "dbo" passed as the last argument, the MySQL expectations drop the prefix, as in
    // dbo.customers becoming customers. Oracle expectations such as dbo.f and dbo.orders keep it.
    const QString result = parser.CvtSrcToTgtDef(GetParam().Source, GetParam().From, GetParam().To, nullptr,
                                                 {QStringLiteral("dbo")});
    // Comparing std::string copies lets gtest print both texts and their difference when they
    // differ.
    EXPECT_EQ(result.toStdString(), GetParam().Expected.toStdString());
    // A rewrite with the same meaning must also be silent; the message lists every alert joined by
    // "; ".
    EXPECT_TRUE(parser.ConversionAlerts().isEmpty()) << parser.ConversionAlerts().join(QLatin1String("; ")).toStdString();
}

// Name generator for the instantiations below, so each case is listed under its own Name.
const auto Name = [](const auto& Info) { return std::string(Info.param.Name); };

// For a MySQL target the CREATE VIEW v AS head stays. For Oracle the expectations hold only the
// query. TOP n moves to a trailing LIMIT n after ORDER BY, even in a subquery or with parentheses,
// and TOP 100 PERCENT is dropped with no limit at all. A "+" becomes CONCAT only where an operand
// is a text literal, while a + 1 and (b * 2) + 3 stay additions.
INSTANTIATE_TEST_SUITE_P(SqlServerViews, DialectRewriteTest, ::testing::Values(
    RewriteCase{"ConcatenationOfTexts",
                "CREATE VIEW v AS SELECT c.id, c.first_name + ' ' + c.last_name AS full_name FROM dbo.customers c",
                ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT c.id, CONCAT(c.first_name, ' ', c.last_name) AS full_name FROM customers c"},
    RewriteCase{"ConcatenationInsideAFunction", "CREATE VIEW v AS SELECT UPPER(a + N'x') AS u FROM t", ctSqlSvr,
                ctMySQL, "CREATE VIEW v AS SELECT UPPER(CONCAT(a, N'x')) AS u FROM t"},
    RewriteCase{"NumbersStillAdd", "CREATE VIEW v AS SELECT a + 1 AS n, (b * 2) + 3 AS m FROM t", ctSqlSvr,
                ctMySQL, "CREATE VIEW v AS SELECT a + 1 AS n, (b * 2) + 3 AS m FROM t"},
    RewriteCase{"TopBecomesLimit", "CREATE VIEW v AS SELECT TOP 3 o.id FROM orders o ORDER BY o.amount DESC",
                ctSqlSvr, ctMySQL, "CREATE VIEW v AS SELECT o.id FROM orders o ORDER BY o.amount DESC LIMIT 3"},
    RewriteCase{"TopInParenthesesInASubquery",
                "CREATE VIEW v AS SELECT a FROM (SELECT TOP (1) b FROM u ORDER BY b) x", ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT a FROM (SELECT b FROM u ORDER BY b LIMIT 1) x"},
    RewriteCase{"TopHundredPercentIsNoLimit", "CREATE VIEW v AS SELECT TOP 100 PERCENT a FROM t", ctSqlSvr,
                ctMySQL, "CREATE VIEW v AS SELECT a FROM t"},
    RewriteCase{"TopForOracle", "CREATE VIEW v AS SELECT TOP 5 a FROM t ORDER BY a", ctSqlSvr, ctOracle,
                "SELECT a FROM t ORDER BY a FETCH FIRST 5 ROWS ONLY"},
    RewriteCase{"EqualsAliases",
                "CREATE VIEW v AS SELECT c.city, Total = SUM(o.amount), [Order Count] = COUNT(*) FROM c GROUP BY c.city",
                ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT c.city, SUM(o.amount) AS Total, COUNT(*) AS `Order Count` FROM c GROUP BY c.city"},
    RewriteCase{"DoubleQuotedNames", "CREATE VIEW v AS SELECT \"order id\" FROM \"my\"\"table\"", ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT `order id` FROM `my\"table`"},
    RewriteCase{"CastToACastType", "CREATE VIEW v AS SELECT CAST(x AS int) AS a, CAST(y AS [nvarchar](20)) AS b FROM t",
                ctSqlSvr, ctMySQL, "CREATE VIEW v AS SELECT CAST(TRUNCATE(x, 0) AS SIGNED) AS a, CAST(y AS CHAR(20)) AS b FROM t"},
    RewriteCase{"ConvertWithAndWithoutStyle",
                "CREATE VIEW v AS SELECT CONVERT(varchar(10), d, 120) AS a, CONVERT(decimal(9,2), x) AS b FROM t",
                ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT LEFT(DATE_FORMAT(d, '%Y-%m-%d %H:%i:%s'), 10) AS a, CAST(x AS DECIMAL(9,2)) AS b FROM t"},
    RewriteCase{"DateFunctions",
                "CREATE VIEW v AS SELECT DATEADD(day, 7, d) AS a, DATEDIFF(month, d, e) AS b, GETDATE() AS c FROM t",
                ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT DATE_ADD(d, INTERVAL 7 DAY) AS a, ((YEAR(e) - YEAR(d)) * 12 + MONTH(e) - "
                "MONTH(d)) AS b, NOW() AS c FROM t"},
    RewriteCase{"OracleTableAliasLosesAs", "CREATE VIEW v AS SELECT x.a AS b FROM t AS x JOIN u AS y ON x.a = y.a",
                ctSqlSvr, ctOracle, "SELECT x.a AS b FROM t x JOIN u y ON x.a = y.a"},
    RewriteCase{"ConcatenationForOracle", "CREATE VIEW v AS SELECT a + 'x' AS b FROM t", ctSqlSvr, ctOracle,
                "SELECT a || 'x' AS b FROM t"},
    RewriteCase{"DaysAddedToDates",
                "CREATE VIEW v AS SELECT GETDATE() + 1 AS a, CAST(d AS date) - 7 AS b, 2 + SYSDATETIME() AS c, "
                "CAST(d AS datetime) + 0.5 AS e FROM t",
                ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT DATE_ADD(NOW(), INTERVAL 1 DAY) AS a, DATE_SUB(CAST(d AS DATE), INTERVAL 7 DAY) AS b, "
                "DATE_ADD(NOW(6), INTERVAL 2 DAY) AS c, DATE_ADD(CAST(d AS DATETIME), INTERVAL (0.5) * 86400 SECOND) AS e "
                "FROM t"},
    RewriteCase{"DaysAddedToDatesStayForOracle", "CREATE VIEW v AS SELECT GETDATE() + 1 AS a FROM t", ctSqlSvr,
                ctOracle, "SELECT SYSDATE + 1 AS a FROM t"},
    // OFFSET ... FETCH is the query's row limit, which MySQL writes as LIMIT
    RewriteCase{"OffsetFetchBecomesLimit",
                "CREATE VIEW v AS SELECT id FROM orders ORDER BY amount DESC OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
                ctSqlSvr, ctMySQL, "CREATE VIEW v AS SELECT id FROM orders ORDER BY amount DESC LIMIT 5 OFFSET 10"},
    RewriteCase{"OffsetWithoutFetchKeepsEveryRowAfter", "CREATE VIEW v AS SELECT id FROM orders ORDER BY id OFFSET 2 ROWS",
                ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT id FROM orders ORDER BY id LIMIT 18446744073709551615 OFFSET 2"},
    RewriteCase{"OffsetFetchOfADerivedTableInBrackets",
                "CREATE VIEW v AS SELECT a FROM (SELECT b AS a FROM u ORDER BY b OFFSET (0) ROWS FETCH FIRST (1) ROW ONLY) x",
                ctSqlSvr, ctMySQL, "CREATE VIEW v AS SELECT a FROM (SELECT b AS a FROM u ORDER BY b LIMIT 1 OFFSET 0) x"},
    RewriteCase{"ColumnNamedOffset", "CREATE VIEW v AS SELECT offset FROM t ORDER BY offset", ctSqlSvr, ctMySQL,
                "CREATE VIEW v AS SELECT offset FROM t ORDER BY offset"}),
    Name);

// Oracle format elements map one by one, e.g. 'YYYY-MM-DD HH24:MI' to '%Y-%m-%d %H:%i' and 'mon'
// to '%b'. A quoted "%" in the format becomes "%%", and "||" chains become CONCAT_WS with an empty
// separator.
INSTANTIATE_TEST_SUITE_P(OracleViews, DialectRewriteTest, ::testing::Values(
    RewriteCase{"DaysAddedToOracleDates",
                "CREATE VIEW v AS SELECT SYSDATE + 1 AS a, SYSDATE - 0.25 AS b FROM dual",
                ctOracle, ctMySQL,
                "CREATE VIEW v AS SELECT DATE_ADD(sysdate(), INTERVAL 1 DAY) AS a, "
                "DATE_SUB(sysdate(), INTERVAL (0.25) * 86400 SECOND) AS b FROM dual"},
    RewriteCase{"DatesReadAndWrittenByFormat",
                "CREATE VIEW v AS SELECT TO_DATE('2024-03-01 17:05', 'YYYY-MM-DD HH24:MI') AS a, "
                "TO_DATE(s, 'dd.mon.yyyy') AS b, TO_CHAR(d, 'DD/MM/YYYY HH:MI:SS') AS c, "
                "TO_DATE(s, 'YYYY\"%\"MM') AS e FROM t",
                ctOracle, ctMySQL,
                "CREATE VIEW v AS SELECT STR_TO_DATE('2024-03-01 17:05', '%Y-%m-%d %H:%i') AS a, "
                "STR_TO_DATE(s, '%d.%b.%Y') AS b, DATE_FORMAT(d, '%d/%m/%Y %h:%i:%s') AS c, "
                "STR_TO_DATE(s, '%Y%%%m') AS e FROM t"},
    RewriteCase{"PipesBecomeConcat", "CREATE VIEW v AS SELECT first_name || ' ' || last_name AS n FROM customers",
                ctOracle, ctMySQL, "CREATE VIEW v AS SELECT CONCAT_WS('', first_name, ' ', last_name) AS n FROM customers"}),
    Name);

// Parameters and variables lose "@" for an "at_" prefix, and an initialized DECLARE splits into
// DECLARE and SET. Every statement ends with ";" on its own CRLF line, indented two spaces per
// block level. A WHILE gets the label sqlqrx_loop1, which BREAK leaves. In triggers, columns of
// inserted become NEW columns: the FROM inserted goes, or becomes FROM DUAL where a WHERE follows.
INSTANTIATE_TEST_SUITE_P(SqlServerRoutines, DialectRewriteTest, ::testing::Values(
    RewriteCase{"TerminatorsAndIfElse",
                "CREATE PROCEDURE p @a int AS\r\nSET NOCOUNT ON\r\nDECLARE @n int = 0\r\nIF @a > 0\r\n  SET @n = 1\r\n"
                "ELSE\r\nBEGIN\r\n  SET @n = 2\r\n  SELECT @n\r\nEND\r\nSELECT @n",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p(at_a int(11))\r\nBEGIN\r\n  DECLARE at_n int;\r\n  SET at_n = 0;\r\n"
                "  IF at_a > 0 THEN\r\n    SET at_n = 1;\r\n  ELSE\r\n    BEGIN\r\n      SET at_n = 2;\r\n"
                "      SELECT at_n;\r\n    END;\r\n  END IF;\r\n  SELECT at_n;\r\nEND\r\n"},
    RewriteCase{"WhileWithBreak",
                "CREATE PROCEDURE p AS BEGIN DECLARE @i int SET @i = 0 WHILE @i < 5 BEGIN SET @i = @i + 1 "
                "IF @i = 3 BREAK END END",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p()\r\nBEGIN\r\n  DECLARE at_i int;\r\n  SET at_i = 0;\r\n"
                "  sqlqrx_loop1: WHILE at_i < 5 DO\r\n    BEGIN\r\n      SET at_i = at_i + 1;\r\n"
                "      IF at_i = 3 THEN\r\n        LEAVE sqlqrx_loop1;\r\n      END IF;\r\n    END;\r\n"
                "  END WHILE sqlqrx_loop1;\r\nEND\r\n"},
    RewriteCase{"TriggerForEachRow",
                "CREATE TRIGGER tr ON dbo.orders FOR INSERT AS INSERT INTO log (id) SELECT i.id FROM inserted i",
                ctSqlSvr, ctMySQL,
                "CREATE TRIGGER tr AFTER INSERT ON orders FOR EACH ROW\r\nBEGIN\r\n  INSERT INTO log (id) SELECT NEW.id;"
                "\r\nEND\r\n"},
    RewriteCase{"TriggerVariableIsNoColumnOfTheRow",
                "CREATE TRIGGER tr ON dbo.orders AFTER INSERT AS DECLARE @n int SET @n = 2 "
                "INSERT INTO log (id, n) SELECT id, @n FROM inserted",
                ctSqlSvr, ctMySQL,
                "CREATE TRIGGER tr AFTER INSERT ON orders FOR EACH ROW\r\nBEGIN\r\n  DECLARE at_n int;\r\n  SET at_n = 2;\r\n"
                "  INSERT INTO log (id, n) SELECT NEW.id, at_n;\r\nEND\r\n"},
    RewriteCase{"TriggerColumnsWithoutTableName",
                "CREATE TRIGGER tr ON dbo.orders AFTER INSERT AS INSERT INTO log (id, note) "
                "SELECT id, CASE WHEN amount > 100 THEN 'big' ELSE [note] END AS kind FROM inserted WHERE amount > 0",
                ctSqlSvr, ctMySQL,
                "CREATE TRIGGER tr AFTER INSERT ON orders FOR EACH ROW\r\nBEGIN\r\n  INSERT INTO log (id, note) SELECT NEW.id, "
                "CASE WHEN NEW.amount > 100 THEN 'big' ELSE NEW.`note` END AS kind FROM DUAL WHERE NEW.amount > 0;\r\n"
                "END\r\n"},
    RewriteCase{"CommentsStayInTheBody",
                "CREATE PROCEDURE p AS\r\n-- counts the orders\r\nDECLARE @n int\r\n/* all of them,\r\n   open or not */\r\n"
                "SET @n = (SELECT COUNT(*) FROM orders) --the total\r\nSELECT @n",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p()\r\nBEGIN\r\n  DECLARE at_n int;\r\n  -- counts the orders\r\n  /* all of them,\r\n"
                "   open or not */\r\n  SET at_n = (SELECT COUNT(*) FROM orders);\r\n  -- the total\r\n  SELECT at_n;\r\nEND\r\n"},
    RewriteCase{"RowLimitOfParameters",
                "CREATE PROCEDURE p @skip int, @take int AS SELECT id FROM t ORDER BY id OFFSET @skip ROWS FETCH NEXT @take "
                "ROWS ONLY",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p(at_skip int(11),at_take int(11))\r\nBEGIN\r\n"
                "  SELECT id FROM t ORDER BY id LIMIT at_take OFFSET at_skip;\r\nEND\r\n"},
    // the FETCH after the cursor's query is the cursor's, not the query's limit
    RewriteCase{"RowLimitBeforeACursorFetch",
                "CREATE PROCEDURE p AS DECLARE @id int DECLARE c CURSOR FOR SELECT id FROM t ORDER BY id OFFSET 1 ROWS "
                "OPEN c FETCH NEXT FROM c INTO @id CLOSE c DEALLOCATE c",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p()\r\nBEGIN\r\n  DECLARE at_id int;\r\n  DECLARE sqlqrx_fetch_status INT DEFAULT 0;\r\n"
                "  DECLARE c CURSOR FOR SELECT id FROM t ORDER BY id LIMIT 18446744073709551615 OFFSET 1;\r\n"
                "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET sqlqrx_fetch_status = -1;\r\n  OPEN c;\r\n"
                "  SET sqlqrx_fetch_status = 0;\r\n  FETCH NEXT FROM c INTO at_id;\r\n  CLOSE c;\r\nEND\r\n"},
    // an assignment from a query that always finds one row selects INTO
    RewriteCase{"SelectAssignmentsOfAggregates",
                "CREATE PROCEDURE p AS DECLARE @n int, @m decimal(10,2) SELECT @n = COUNT(*), @m = MAX(amount) FROM "
                "orders WHERE customer_id = 1 INSERT INTO log (n, m) VALUES (@n, @m)",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p()\r\nBEGIN\r\n  DECLARE at_n int;\r\n  DECLARE at_m decimal(10,2);\r\n"
                "  SELECT COUNT(*), MAX(amount) INTO at_n, at_m FROM orders WHERE customer_id = 1;\r\n"
                "  INSERT INTO log (n, m) VALUES (at_n, at_m);\r\nEND\r\n"},
    RewriteCase{"SelectAssignmentsOfValues",
                "CREATE PROCEDURE p AS DECLARE @a int, @b int SELECT @a = 1, @b = 2 SELECT @a + @b", ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p()\r\nBEGIN\r\n  DECLARE at_a int;\r\n  DECLARE at_b int;\r\n"
                "  SELECT 1, 2 INTO at_a, at_b FROM DUAL;\r\n  SELECT at_a + at_b;\r\nEND\r\n"},
    RewriteCase{"CommentsThatMySqlWouldRun",
                "CREATE PROCEDURE p AS\r\nBEGIN\r\n/*! DROP TABLE orders */\r\nSELECT 1 /* a /* nested */ DROP TABLE t */\r\nEND",
                ctSqlSvr, ctMySQL,
                "CREATE PROCEDURE p()\r\nBEGIN\r\n  /* ! DROP TABLE orders */\r\n  SELECT 1;\r\n  /* a / * nested * / DROP TABLE t */\r\n"
                "END\r\n"}),
    Name);

// For Oracle, CREATE is dropped and the declarations move between AS and BEGIN with int read as
// number. Assignments use ":=", BREAK becomes EXIT, EXEC becomes a plain call, and PRINT becomes
// DBMS_OUTPUT.PUT_LINE. BEGIN TRAN disappears and COMMIT TRAN becomes COMMIT. @@FETCH_STATUS is a
// variable set from %NOTFOUND after each FETCH. IF NOT EXISTS first selects a 1 or 0 into
// sqlqrx_exists and then compares it with 0.
INSTANTIATE_TEST_SUITE_P(SqlServerRoutinesForOracle, DialectRewriteTest, ::testing::Values(
    RewriteCase{"DeclarationsAssignmentsAndIfElse",
                "CREATE PROCEDURE p @a int AS\r\nSET NOCOUNT ON\r\nDECLARE @n int = 0\r\nIF @a > 0\r\n  SET @n = 1\r\n"
                "ELSE\r\nBEGIN\r\n  SET @n = 2\r\n  UPDATE t SET x = @n\r\nEND\r\nINSERT INTO t (x) VALUES (@n)",
                ctSqlSvr, ctOracle,
                "PROCEDURE p (at_a number) AS\r\n  at_n number;\r\nBEGIN\r\n  at_n := 0;\r\n  IF at_a > 0 THEN\r\n"
                "    at_n := 1;\r\n  ELSE\r\n    BEGIN\r\n      at_n := 2;\r\n      UPDATE t SET x = at_n;\r\n    END;\r\n"
                "  END IF;\r\n  INSERT INTO t (x) VALUES (at_n);\r\nEND;\r\n"},
    RewriteCase{"WhileWithBreakAndContinue",
                "CREATE PROCEDURE p AS BEGIN DECLARE @i int SET @i = 0 WHILE @i < 5 BEGIN SET @i = @i + 1 "
                "IF @i = 2 CONTINUE IF @i = 3 BREAK END END",
                ctSqlSvr, ctOracle,
                "PROCEDURE p AS\r\n  at_i number;\r\nBEGIN\r\n  at_i := 0;\r\n  WHILE at_i < 5 LOOP\r\n    BEGIN\r\n"
                "      at_i := at_i + 1;\r\n      IF at_i = 2 THEN\r\n        CONTINUE;\r\n      END IF;\r\n"
                "      IF at_i = 3 THEN\r\n        EXIT;\r\n      END IF;\r\n    END;\r\n  END LOOP;\r\nEND;\r\n"},
    RewriteCase{"CursorLoopReadsTheFetchStatus",
                "CREATE PROCEDURE p AS BEGIN DECLARE @id int DECLARE c CURSOR LOCAL FAST_FORWARD FOR SELECT id FROM t "
                "OPEN c FETCH NEXT FROM c INTO @id WHILE @@FETCH_STATUS = 0 BEGIN UPDATE t SET x = 1 WHERE id = @id "
                "FETCH NEXT FROM c INTO @id END CLOSE c DEALLOCATE c END",
                ctSqlSvr, ctOracle,
                "PROCEDURE p AS\r\n  at_id number;\r\n  sqlqrx_fetch_status NUMBER := 0;\r\n  CURSOR c IS SELECT id FROM t;\r\n"
                "BEGIN\r\n  OPEN c;\r\n  FETCH c INTO at_id;\r\n"
                "  IF c%NOTFOUND THEN sqlqrx_fetch_status := -1; ELSE sqlqrx_fetch_status := 0; END IF;\r\n"
                "  WHILE sqlqrx_fetch_status = 0 LOOP\r\n    BEGIN\r\n      UPDATE t SET x = 1 WHERE id = at_id;\r\n"
                "      FETCH c INTO at_id;\r\n"
                "      IF c%NOTFOUND THEN sqlqrx_fetch_status := -1; ELSE sqlqrx_fetch_status := 0; END IF;\r\n"
                "    END;\r\n  END LOOP;\r\n  CLOSE c;\r\nEND;\r\n"},
    RewriteCase{"CallsPrintAndTransactions",
                "CREATE PROCEDURE p @a int AS BEGIN EXEC dbo.other @a, 2 EXECUTE other2 EXEC other3 @x = @a, @y = 1 OUTPUT "
                "PRINT 'x' BEGIN TRAN UPDATE t SET x=1 COMMIT TRAN RETURN END",
                ctSqlSvr, ctOracle,
                "PROCEDURE p (at_a number) AS\r\nBEGIN\r\n  dbo.other(at_a, 2);\r\n  other2;\r\n"
                "  other3(at_x => at_a, at_y => 1);\r\n  DBMS_OUTPUT.PUT_LINE('x');\r\n  UPDATE t SET x=1;\r\n"
                "  COMMIT;\r\n  RETURN;\r\nEND;\r\n"},
    RewriteCase{"QueriesRunIntoVariables",
                "CREATE PROCEDURE p AS DECLARE @n int SET @n = (SELECT COUNT(*) FROM orders) "
                "IF NOT EXISTS (SELECT 1 FROM t WHERE x = @n) UPDATE t SET x = 2",
                ctSqlSvr, ctOracle,
                "PROCEDURE p AS\r\n  at_n number;\r\n  sqlqrx_exists NUMBER;\r\nBEGIN\r\n"
                "  SELECT COUNT(*) INTO at_n FROM orders;\r\n"
                "  SELECT CASE WHEN EXISTS (SELECT 1 FROM t WHERE x = at_n) THEN 1 ELSE 0 END INTO sqlqrx_exists FROM DUAL;\r\n"
                "  IF sqlqrx_exists = 0 THEN\r\n    UPDATE t SET x = 2;\r\n  END IF;\r\nEND;\r\n"},
    RewriteCase{"SelectAssignmentsOfAggregatesRunIntoVariables",
                "CREATE PROCEDURE p @c int AS DECLARE @n int, @s money SELECT @n = COUNT(*), @s = SUM(o.amount) "
                "FROM orders o WHERE o.customer_id = @c UPDATE t SET x = @n, y = @s",
                ctSqlSvr, ctOracle,
                "PROCEDURE p (at_c number) AS\r\n  at_n number;\r\n  at_s number;\r\nBEGIN\r\n"
                "  SELECT COUNT(*), SUM(o.amount) INTO at_n, at_s FROM orders o WHERE o.customer_id = at_c;\r\n"
                "  UPDATE t SET x = at_n, y = at_s;\r\nEND;\r\n"},
    RewriteCase{"SelectAssignmentOverLinesWithAnAggregateExpression",
                "CREATE PROCEDURE p AS\r\nDECLARE @m int\r\nSELECT @m = MAX(a) + 1\r\n  FROM t\r\nUPDATE u SET x = @m",
                ctSqlSvr, ctOracle,
                "PROCEDURE p AS\r\n  at_m number;\r\nBEGIN\r\n  SELECT MAX(a) + 1 INTO at_m FROM t;\r\n"
                "  UPDATE u SET x = at_m;\r\nEND;\r\n"},
    RewriteCase{"SelectAssignmentWithoutFromReadsDual",
                "CREATE PROCEDURE p AS DECLARE @a int, @b int SELECT @a = 1, @b = 2 INSERT INTO t (x, y) VALUES (@a, @b)",
                ctSqlSvr, ctOracle,
                "PROCEDURE p AS\r\n  at_a number;\r\n  at_b number;\r\nBEGIN\r\n  SELECT 1, 2 INTO at_a, at_b FROM DUAL;\r\n"
                "  INSERT INTO t (x, y) VALUES (at_a, at_b);\r\nEND;\r\n"},
    // a row limit's FETCH is no cursor FETCH statement
    RewriteCase{"RowLimitsStayInTheirQueries",
                "CREATE PROCEDURE p AS INSERT INTO top_ids (id) SELECT TOP 5 id FROM t ORDER BY id "
                "INSERT INTO page_ids (id) SELECT id FROM t ORDER BY id OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
                ctSqlSvr, ctOracle,
                "PROCEDURE p AS\r\nBEGIN\r\n  INSERT INTO top_ids (id) SELECT id FROM t ORDER BY id FETCH FIRST 5 ROWS ONLY;\r\n"
                "  INSERT INTO page_ids (id) SELECT id FROM t ORDER BY id OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY;\r\n"
                "END;\r\n"},
    RewriteCase{"FunctionReturnsItsType",
                "CREATE FUNCTION dbo.f (@a int) RETURNS int AS BEGIN DECLARE @r int SET @r = @a * 2 RETURN @r END",
                ctSqlSvr, ctOracle,
                "FUNCTION dbo.f (at_a number) RETURN number AS\r\n  at_r number;\r\nBEGIN\r\n  at_r := at_a * 2;\r\n"
                "  RETURN at_r;\r\nEND;\r\n"},
    RewriteCase{"TriggerReadsItsRow",
                "CREATE TRIGGER tr ON dbo.orders FOR INSERT AS DECLARE @n int SET @n = 1 "
                "INSERT INTO log (id, n) SELECT i.id, @n FROM inserted i",
                ctSqlSvr, ctOracle,
                "TRIGGER tr AFTER INSERT ON dbo.orders FOR EACH ROW\r\nDECLARE\r\n  at_n number;\r\nBEGIN\r\n"
                "  at_n := 1;\r\n  INSERT INTO log (id, n) SELECT :NEW.id, at_n FROM DUAL;\r\nEND;\r\n"}),
    Name);

// Oracle NUMBER parameters become DOUBLE and a VARCHAR2 return becomes VARCHAR(4000), with ELSIF
// spelled ELSEIF. A cursor LOOP with EXIT WHEN %NOTFOUND becomes a labeled LOOP. There the NOT
// FOUND handler sets sqlqrx_done, which is reset before each FETCH and tested right after it. :NEW
// and :OLD lose their colon.
INSTANTIATE_TEST_SUITE_P(OracleRoutines, DialectRewriteTest, ::testing::Values(
    RewriteCase{"FunctionWithElsifAndDeclarations",
                "CREATE FUNCTION band (p_amount IN NUMBER) RETURN VARCHAR2 IS v_band VARCHAR2(10); BEGIN IF p_amount >= 200 "
                "THEN v_band := 'large'; ELSIF p_amount >= 50 THEN v_band := 'medium'; ELSE v_band := 'small'; END IF; "
                "RETURN v_band; END;",
                ctOracle, ctMySQL,
                "CREATE FUNCTION band(p_amount DOUBLE) RETURNS VARCHAR(4000)\r\nBEGIN\r\n  DECLARE v_band VARCHAR(10);\r\n"
                "  IF p_amount >= 200 THEN\r\n    SET v_band = 'large';\r\n  ELSEIF p_amount >= 50 THEN\r\n"
                "    SET v_band = 'medium';\r\n  ELSE\r\n    SET v_band = 'small';\r\n  END IF;\r\n  RETURN v_band;\r\n"
                "END\r\n"},
    RewriteCase{"ProcedureWithACursorLoop",
                "CREATE PROCEDURE total (p_customer IN NUMBER, p_total OUT NUMBER) IS CURSOR c IS SELECT amount FROM "
                "orders WHERE customer_id = p_customer; v_amount NUMBER(10,2); BEGIN p_total := 0; OPEN c; LOOP FETCH c "
                "INTO v_amount; EXIT WHEN c%NOTFOUND; p_total := p_total + v_amount; END LOOP; CLOSE c; END total;",
                ctOracle, ctMySQL,
                "CREATE PROCEDURE total(p_customer DOUBLE,OUT p_total DOUBLE)\r\nBEGIN\r\n"
                "  DECLARE v_amount DECIMAL(10,2);\r\n  DECLARE sqlqrx_done INT DEFAULT 0;\r\n"
                "  DECLARE c CURSOR FOR SELECT amount FROM orders WHERE customer_id = p_customer;\r\n"
                "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET sqlqrx_done = 1;\r\n  SET p_total = 0;\r\n  OPEN c;\r\n"
                "  sqlqrx_loop1: LOOP\r\n    SET sqlqrx_done = 0;\r\n    FETCH c INTO v_amount;\r\n"
                "    IF sqlqrx_done = 1 THEN LEAVE sqlqrx_loop1; END IF;\r\n    SET p_total = p_total + v_amount;\r\n"
                "  END LOOP sqlqrx_loop1;\r\n  CLOSE c;\r\nEND\r\n"},
    RewriteCase{"RowTriggerLosesTheColonOfNewAndOld",
                "CREATE TRIGGER tr BEFORE UPDATE ON orders FOR EACH ROW BEGIN INSERT INTO audit_log (order_id, note) "
                "VALUES (:NEW.id, 'was ' || TO_CHAR(:OLD.amount)); END;",
                ctOracle, ctMySQL,
                "CREATE TRIGGER tr BEFORE UPDATE ON orders FOR EACH ROW\r\nBEGIN\r\n  INSERT INTO audit_log (order_id, "
                "note) VALUES (NEW.id, CONCAT_WS('', 'was ', CAST(OLD.amount AS CHAR)));\r\nEND\r\n"}),
    Name);

// A conversion that must raise an alert; only the alert text is checked, not the converted output.
struct AlertCase {
    const char* Name;
    QString Source;
    TCvtType To;
    QString Alert;   // a text the alert holds
    // Last and defaulted, so SQL Server cases stop after Alert and Oracle-source cases add
    // ctOracle as a fifth value.
    TCvtType From = ctSqlSvr;
};

void PrintTo(const AlertCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ConversionAlertTest : public ::testing::TestWithParam<AlertCase> {};

TEST_P(ConversionAlertTest, NamesTheConstruct)
{
    TMapParser parser;
    // An empty schema list here, unlike the rewrite suites; the returned text is not checked.
    parser.CvtSrcToTgtDef(GetParam().Source, GetParam().From, GetParam().To, nullptr, {});
    // Joining all alerts lets one search find the phrase in whichever alert holds it.
    const QString alerts = parser.ConversionAlerts().join(QLatin1String("; "));
    // Case-insensitive, so the expected phrase need not match the alert's capitals.
    EXPECT_TRUE(alerts.contains(GetParam().Alert, Qt::CaseInsensitive)) << alerts.toStdString();
}

// Each case names one construct that is reported rather than converted silently. Several cases
// appear for both targets, such as a SELECT assignment that may find no row, since MySQL and
// Oracle differ from SQL Server there.
INSTANTIATE_TEST_SUITE_P(Constructs, ConversionAlertTest, ::testing::Values(
    AlertCase{"TryCatch", "CREATE PROCEDURE p AS BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH", ctMySQL,
              "TRY/CATCH"},
    AlertCase{"SetRowcount", "CREATE PROCEDURE p AS SET ROWCOUNT 10 SELECT a FROM t", ctMySQL, "SET ROWCOUNT"},
    AlertCase{"SelectAssignmentBesideAColumn", "CREATE PROCEDURE p AS DECLARE @v int SELECT @v = MAX(a), b FROM t",
              ctMySQL, "SELECT @v = "},
    // MySQL's SELECT INTO fails on more than one row, and finding none sets
    // off the routine's NOT FOUND handler, where SQL Server keeps a value
    AlertCase{"SelectAssignmentOfAColumn", "CREATE PROCEDURE p AS DECLARE @v int SELECT @v = x FROM t WHERE y = 1",
              ctMySQL, "may find no row"},
    AlertCase{"SelectAssignmentOfTheTopRow",
              "CREATE PROCEDURE p AS DECLARE @v int SELECT TOP 1 @v = x FROM t ORDER BY y", ctMySQL, "may find no row"},
    AlertCase{"OffsetOfAnExpression",
              "CREATE PROCEDURE p @page int AS SELECT id FROM t ORDER BY id OFFSET (@page - 1) * 10 ROWS FETCH NEXT 10 "
              "ROWS ONLY",
              ctMySQL, "LIMIT cannot take"},
    AlertCase{"OffsetInAnInSubquery",
              "CREATE VIEW v AS SELECT a FROM t WHERE a IN (SELECT b FROM u ORDER BY b OFFSET 0 ROWS FETCH NEXT 3 ROWS ONLY)",
              ctMySQL, "IN, ANY or ALL subquery"},
    AlertCase{"OffsetWithoutOrderBy", "CREATE VIEW v AS SELECT a FROM t OFFSET 5 ROWS", ctMySQL, "without ORDER BY"},
    AlertCase{"DynamicExec", "CREATE PROCEDURE p @s nvarchar(100) AS EXEC (@s)", ctMySQL, "dynamic SQL"},
    AlertCase{"SpExecuteSql", "CREATE PROCEDURE p @s nvarchar(100) AS EXEC sp_executesql @s", ctOracle,
              "dynamic SQL"},
    AlertCase{"PlusOfUnknownTypes", "CREATE VIEW v AS SELECT a + b AS c FROM t", ctMySQL, "+ between operands"},
    AlertCase{"PlusOfUnknownTypesForOracle", "CREATE VIEW v AS SELECT a + b AS c FROM t", ctOracle,
              "+ between operands"},
    AlertCase{"SelectReturningRowsFromAnOracleRoutine", "CREATE PROCEDURE p @a int AS SELECT @a", ctOracle,
              "returns rows"},
    AlertCase{"OracleExceptionSection",
              "CREATE PROCEDURE p IS BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; END;", ctMySQL, "EXCEPTION",
              ctOracle},
    AlertCase{"OracleForLoop", "CREATE PROCEDURE p IS BEGIN FOR r IN (SELECT a FROM t) LOOP NULL; END LOOP; END;",
              ctMySQL, "FOR loop", ctOracle},
    AlertCase{"DateMinusDate", "CREATE VIEW v AS SELECT GETDATE() - CAST(d AS datetime) AS x FROM t", ctMySQL,
              "arithmetic with a date"},
    AlertCase{"DatePlusAColumn", "CREATE PROCEDURE p @d datetime AS SELECT @d + n FROM t", ctMySQL,
              "arithmetic with a date"},
    AlertCase{"OracleDateMinusAColumn", "CREATE VIEW v AS SELECT SYSDATE - hire_date AS x FROM emp", ctMySQL,
              "arithmetic with a date", ctOracle},
    AlertCase{"ToDateWithoutFormat", "CREATE VIEW v AS SELECT TO_DATE(s) AS a FROM t", ctMySQL, "TO_DATE with no format",
              ctOracle},
    AlertCase{"ToDateTwoDigitYear", "CREATE VIEW v AS SELECT TO_DATE(s, 'DD-MON-RR') AS a FROM t", ctMySQL,
              "format element RR", ctOracle},
    AlertCase{"ToDateFormatNotALiteral", "CREATE VIEW v AS SELECT TO_DATE(s, f) AS a FROM t", ctMySQL,
              "not a literal", ctOracle},
    AlertCase{"ToDateFormatOfTwoLiterals", "CREATE VIEW v AS SELECT TO_DATE(s, 'DD' || 'MM') AS a FROM t", ctMySQL,
              "not a literal", ctOracle},
    AlertCase{"ToCharWithMonthName", "CREATE VIEW v AS SELECT TO_CHAR(d, 'DD Month YYYY') AS a FROM t", ctMySQL,
              "TO_CHAR with a format", ctOracle},
    AlertCase{"ToCharOfANumber", "CREATE VIEW v AS SELECT TO_CHAR(n, '999.99') AS a FROM t", ctMySQL,
              "TO_CHAR with a format", ctOracle},
    AlertCase{"OracleFetchOfAScrollableCursor",
              "CREATE PROCEDURE p AS DECLARE @id int DECLARE c CURSOR SCROLL FOR SELECT id FROM t OPEN c "
              "FETCH PRIOR FROM c INTO @id CLOSE c", ctOracle, "FETCH PRIOR"},
    AlertCase{"OracleExecWithStatus", "CREATE PROCEDURE p AS DECLARE @r int EXEC @r = other 1", ctOracle,
              "EXEC whose status is assigned"},
    AlertCase{"OracleWhileExists", "CREATE PROCEDURE p AS WHILE EXISTS (SELECT 1 FROM t) DELETE FROM t WHERE x = 1",
              ctOracle, "query in the condition"},
    AlertCase{"OracleQueryThatMayFindNoRow", "CREATE PROCEDURE p AS DECLARE @n int SET @n = (SELECT x FROM t WHERE y = 1)",
              ctOracle, "may find no row"},
    // SQL Server keeps the variable where no row is found and takes the last
    // of several rows; SELECT INTO raises an error in both cases.
    AlertCase{"OracleSelectAssignmentOfAColumn",
              "CREATE PROCEDURE p AS DECLARE @v int SELECT @v = x FROM t WHERE y = 1", ctOracle, "may find no row"},
    AlertCase{"OracleSelectAssignmentOfAGroupedAggregate",
              "CREATE PROCEDURE p AS DECLARE @v int SELECT @v = COUNT(*) FROM t GROUP\r\n BY y", ctOracle,
              "may find no row"},
    AlertCase{"OracleSelectAssignmentWithHaving",
              "CREATE PROCEDURE p AS DECLARE @v int SELECT @v = COUNT(*) FROM t HAVING COUNT(*) > 1", ctOracle,
              "may find no row"},
    AlertCase{"OracleSelectAssignmentOfTheTopRow",
              "CREATE PROCEDURE p AS DECLARE @v int SELECT TOP 1 @v = x FROM t ORDER BY y", ctOracle,
              "may find no row"},
    AlertCase{"OracleSelectAssignmentBesideAColumn",
              "CREATE PROCEDURE p AS DECLARE @v int SELECT @v = MAX(a), b FROM t", ctOracle, "SELECT @v = "},
    AlertCase{"OracleQueryOfAGroupedAggregateSet",
              "CREATE PROCEDURE p AS DECLARE @n int SET @n = (SELECT COUNT(*) FROM t GROUP\r\nBY y)", ctOracle,
              "may find no row"},
    AlertCase{"OracleSelectCompoundAssignment",
              "CREATE PROCEDURE p AS DECLARE @v int SET @v = 0 SELECT @v += COUNT(*) FROM t", ctOracle, "SELECT @v +="},
    AlertCase{"OracleSelectAssignmentOfValuesWithWhere",
              "CREATE PROCEDURE p @a int AS DECLARE @v int SELECT @v = 1 WHERE @a > 0", ctOracle, "may find no row"},
    AlertCase{"OracleReturnOfAStatus", "CREATE PROCEDURE p AS RETURN 5", ctOracle, "RETURN of a status"},
    AlertCase{"OracleTriggerForTwoEvents",
              "CREATE TRIGGER tr ON t AFTER INSERT, DELETE AS INSERT INTO log (id) SELECT id FROM inserted", ctOracle,
              "more than one event"},
    AlertCase{"TopPercent", "CREATE VIEW v AS SELECT TOP 10 PERCENT a FROM t", ctMySQL, "PERCENT"},
    AlertCase{"ConvertStyleWithoutEquivalent", "CREATE VIEW v AS SELECT CONVERT(varchar(30), d, 109) AS a FROM t",
              ctMySQL, "style 109"},
    AlertCase{"TriggerJoiningInserted",
              "CREATE TRIGGER tr ON t AFTER UPDATE AS UPDATE s SET n = 1 FROM s JOIN inserted i ON s.id = i.id",
              ctMySQL, "join with the inserted"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An assignment of the top row is written with its row limit and reported
// once, for the rows it may miss, not as a query returning rows.
TEST(OracleSelectAssignmentTest, TopRowIsLimitedAndReportedOnce)
{
    // A fresh parser, so the alert count below holds only this conversion's alerts.
    TMapParser parser;
    const QString result = parser.CvtSrcToTgtDef(
        QStringLiteral("CREATE PROCEDURE p AS DECLARE @v int SELECT TOP (1) @v = x FROM t ORDER BY y UPDATE u SET z = @v"),
        ctSqlSvr, ctOracle, nullptr, {});
    // TOP (1) moves to FETCH FIRST 1 ROWS ONLY after ORDER BY, and the assignment becomes SELECT x
    // INTO at_v.
    EXPECT_TRUE(result.contains(QLatin1String("SELECT x INTO at_v FROM t ORDER BY y FETCH FIRST 1 ROWS ONLY;")))
        << result.toStdString();
    // ASSERT stops the test here, so first() below is never called on an empty list; exactly one
    // alert rules out a second report that the routine returns rows.
    ASSERT_EQ(parser.ConversionAlerts().size(), 1) << parser.ConversionAlerts().join(QLatin1String("; ")).toStdString();
    EXPECT_TRUE(parser.ConversionAlerts().first().contains(QLatin1String("may find no row")));
}

// Conversions checked by the pieces that matter, where the rest of the text
// (line breaks after a MySQL list comma) is not the point.
struct PieceCase {
    // Used as the gtest test name, so it must be unique within the instantiation.
    const char* Name;
    QString Source;
    TCvtType From;
    TCvtType To;
    // Each must appear exactly as written, since this search is case-sensitive.
    QStringList Present;
    // Searched case-insensitively, so "limit" also rules out "LIMIT".
    QStringList Absent;
};

void PrintTo(const PieceCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ConvertedPieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(ConvertedPieceTest, HoldsTheTargetsSpelling)
{
    TMapParser parser;
    const QString result = parser.CvtSrcToTgtDef(GetParam().Source, GetParam().From, GetParam().To, nullptr, {});
    // Each missing piece is reported separately, with the whole result for context.
    for (const QString& piece : GetParam().Present) {
        EXPECT_TRUE(result.contains(piece)) << piece.toStdString() << " in " << result.toStdString();
    }
    // A piece found in any case fails the check, as in "SUBSTR(" against an unchanged SUBSTR call.
    for (const QString& piece : GetParam().Absent) {
        EXPECT_FALSE(result.contains(piece, Qt::CaseInsensitive)) << piece.toStdString() << " in " << result.toStdString();
    }
}

// MySQL sources mainly. The _utf8mb4 introducer gives an N'' literal and _latin1 a plain one.
// "limit 10, 5" means offset 10 and then 5 rows, so it becomes OFFSET 10 ROWS FETCH NEXT 5 ROWS
// ONLY. group_concat without a separator gets ',' in LISTAGG, and ORDER BY name is written in
// WITHIN GROUP.
INSTANTIATE_TEST_SUITE_P(Pieces, ConvertedPieceTest, ::testing::Values(
    PieceCase{"CharsetIntroducers", "CREATE VIEW v AS select _utf8mb4'x' AS a, _latin1'y' AS b from t", ctMySQL,
              ctSqlSvr, {"N'x'", "'y'"}, {"_utf8mb4", "_latin1"}},
    PieceCase{"IfUpperLowerSubstrForSqlServer",
              "CREATE VIEW v AS select IF(b > 1, 'big', 'small') AS c, UCASE(d) AS e, LCASE(d) AS f, SUBSTR(d, 1, 2) AS g from t",
              ctMySQL, ctSqlSvr, {"IIF(b > 1, 'big', 'small')", "UPPER(d)", "LOWER(d)", "SUBSTRING(d, 1, 2)"},
              {"UCASE", "LCASE", "SUBSTR("}},
    PieceCase{"IfAndUpperForOracle", "CREATE VIEW v AS select IF(b > 1, 'big', 'small') AS c, UCASE(d) AS e from t",
              ctMySQL, ctOracle, {"CASE WHEN b > 1 THEN 'big' ELSE 'small' END", "UPPER(d)"}, {"IF(", "UCASE"}},
    PieceCase{"GroupConcatForSqlServer",
              "CREATE VIEW v AS select group_concat(name order by name separator '; ') AS n from t", ctMySQL,
              ctSqlSvr, {"STRING_AGG(name, '; ') WITHIN GROUP (ORDER BY name)"}, {"SEPARATOR", "group_concat"}},
    PieceCase{"GroupConcatForOracle", "CREATE VIEW v AS select group_concat(name) AS n from t", ctMySQL, ctOracle,
              {"LISTAGG(name, ',') WITHIN GROUP (ORDER BY name)"}, {"group_concat"}},
    PieceCase{"LimitBecomesTop", "CREATE VIEW v AS select a from t order by a limit 5", ctMySQL, ctSqlSvr,
              {"select TOP (5) a"}, {"limit"}},
    PieceCase{"LimitWithOffset", "CREATE VIEW v AS select a from t order by a limit 10, 5", ctMySQL, ctSqlSvr,
              {"OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"}, {"limit"}},
    PieceCase{"LimitForOracle", "CREATE VIEW v AS select a from t order by a limit 5", ctMySQL, ctOracle,
              {"FETCH FIRST 5 ROWS ONLY"}, {"limit"}},
    PieceCase{"ElseIfBecomesElseIfBlockForSqlServer",
              "CREATE PROCEDURE p(IN x INT) BEGIN IF x = 1 THEN SELECT 1; ELSEIF x = 2 THEN SELECT 2; ELSE SELECT 3; "
              "END IF; END",
              ctMySQL, ctSqlSvr, {"END ELSE IF @x = 2", "END ELSE BEGIN SELECT 3; END"}, {"ELSEIF"}},
    PieceCase{"ElsifBecomesElseIfForMySql",
              "CREATE PROCEDURE p (x IN NUMBER) IS BEGIN IF x = 1 THEN NULL; ELSIF x = 2 THEN NULL; END IF; END;",
              ctOracle, ctMySQL, {"ELSEIF", "END IF"}, {"ELSIF"}},
    PieceCase{"UserTypeParameterLosesItsOwner", "CREATE PROCEDURE p @a [dbo].[Flag] AS SELECT @a", ctSqlSvr, ctMySQL,
              {"p(at_a `Flag`)"}, {"[dbo", "dbo."}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Name, mode and type expected from one Oracle parameter declaration; Style is the mode in lower
// case, empty when none is written.
struct ParamCase {
    QString Declaration;
    QString Name;
    QString Style;
    QString Type;
};

void PrintTo(const ParamCase& Case, std::ostream* os)
{
    *os << Case.Declaration.toStdString();
}

class OracleParameterTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(OracleParameterTest, ReadsTheModeApartFromTheType)
{
    TFuncParams params;
    // Set before SetValue so the declaration is read as Oracle text.
    params.CvtFrom = ctOracle;
    // Add returns a reference to the new item, which SetValue fills and the checks then read.
    TFuncParamItem& item = params.Add();
    item.SetValue(GetParam().Declaration);
    EXPECT_EQ(item.PName, GetParam().Name);
    EXPECT_EQ(item.PStyle, GetParam().Style);
    // The type is compared as read from the source, before any conversion.
    EXPECT_EQ(item.SourceType(), GetParam().Type);
}

// "IN OUT" reads as "inout", and NOCOPY is skipped rather than taken as part of the type, leaving
// t_rows.
INSTANTIATE_TEST_SUITE_P(Modes, OracleParameterTest, ::testing::Values(
    ParamCase{"p_id IN NUMBER", "p_id", "in", "NUMBER"},
    ParamCase{"p_name OUT VARCHAR2", "p_name", "out", "VARCHAR2"},
    ParamCase{"p_total IN OUT NUMBER", "p_total", "inout", "NUMBER"},
    ParamCase{"p_rows IN OUT NOCOPY t_rows", "p_rows", "inout", "t_rows"},
    ParamCase{"p_when DATE", "p_when", "", "DATE"}));

TEST(ConversionAlerts, ReportAParameterDefaultThatMySqlCannotHold)
{
    TMapParser parser;
    // SQL Server's "= 5" parameter default has no place in the MySQL header.
    const QString text = parser.CvtSrcToTgtDef(QStringLiteral("CREATE PROCEDURE p @a int = 5 AS SELECT @a"), ctSqlSvr,
                                               ctMySQL, nullptr, {});
    // The default is dropped from the header, leaving at_a int(11).
    EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE PROCEDURE p(at_a int(11))"))) << text.toStdString();
    // The dropped default is still reported, with an alert mentioning "default value".
    EXPECT_TRUE(parser.ConversionAlerts().join(QLatin1Char(';')).contains(QStringLiteral("default value")));
}

TEST(ConversionAlerts, AreClearedByTheNextConversion)
{
    TMapParser parser;
    // The "+" between two unknown operands raises an alert in this first conversion.
    parser.CvtSrcToTgtDef(QStringLiteral("CREATE VIEW v AS SELECT a + b AS c FROM t"), ctSqlSvr, ctMySQL, nullptr, {});
    // Proves the first call left alerts, so an empty list after the second call shows they were
    // cleared rather than never raised.
    ASSERT_FALSE(parser.ConversionAlerts().isEmpty());
    // A view with nothing to report; the same parser is reused on purpose.
    parser.CvtSrcToTgtDef(QStringLiteral("CREATE VIEW v AS SELECT a FROM t"), ctSqlSvr, ctMySQL, nullptr, {});
    EXPECT_TRUE(parser.ConversionAlerts().isEmpty());
}

} // namespace

}  // namespace dialect_rewrites_test
