/*
 * Converts each case's view, function, procedure or trigger definition from SQL Server or Oracle
 * into MySQL, creates it on the MariaDB test server, and compares what it produces with the rows
 * of a hand-written MySQL query. SetUp rebuilds the same customers, orders and audit_log tables
 * and rows before every case. The test body drops any old object of the same name, creates the
 * converted one, and runs every Run statement but the last only for its effects. It then flattens
 * the last statement's result and the hand-written query's result through Rows and compares the
 * two lists.
 */
#include "sqltext/map_parser.h"

#include "mariadb_test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace converted_definitions_server_test {

// Views, procedures, functions and triggers of SQL Server and Oracle,
// converted for MySQL and created on the MariaDB test server: each must be
// accepted, and must give what a MySQL definition written by hand gives on
// the same data.

namespace {

using sqlqrx::test::MariaDbSuite;

// One conversion case: source text in the dialect named by From, the statements that exercise the
// created object, and the MySQL query whose rows the last Run statement must reproduce.
struct ServerCase {
    // Also becomes the gtest test name through Name below, so within one instantiation it must be
    // unique and hold only letters, digits and underscores.
    const char* Name;
    // Source dialect handed to the converter; every case below uses ctSqlSvr or ctOracle.
    TCvtType From;
    QString Source;
    QString Drop;          // removes an object of an earlier run
    QStringList Run;       // statements run after creating it; the last one gives rows
    QString HandWritten;   // a MySQL query giving the rows expected
};

// Lets gtest show a failing parameter by its case name instead of its raw bytes.
void PrintTo(const ServerCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Fixture shared by both instantiations; the suite base supplies the Database() connection and the
// Exec calls used here and in the test body.
class ConvertedDefinitionTest : public MariaDbSuite, public ::testing::WithParamInterface<ServerCase> {
protected:
    // Drops the triggers first, because a trigger left on orders by an earlier case could write to
    // audit_log during the inserts below. CREATE IF NOT EXISTS keeps the tables across cases, and
    // DELETE empties them. The same three customers and four orders are then inserted, and
    // customer 2 keeps a NULL city for the ISNULL, NVL and NULL cases.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // The same small shop for every case, as each case leaves it.
        for (const char* sql : {
                 "DROP TRIGGER IF EXISTS trg_orders_ins", "DROP TRIGGER IF EXISTS trg_orders_upd",
                 "CREATE TABLE IF NOT EXISTS customers (id INT PRIMARY KEY, first_name VARCHAR(30), "
                 "last_name VARCHAR(30), city VARCHAR(30))",
                 "CREATE TABLE IF NOT EXISTS orders (id INT PRIMARY KEY, customer_id INT, order_date DATETIME, "
                 "amount DECIMAL(10,2))",
                 "CREATE TABLE IF NOT EXISTS audit_log (order_id INT, note VARCHAR(100))",
                 "DELETE FROM customers", "DELETE FROM orders", "DELETE FROM audit_log",
                 "INSERT INTO customers VALUES (1, 'Ada', 'Lovelace', 'London'), (2, 'Alan', 'Turing', NULL), "
                 "(3, 'Grace', 'Hopper', 'Arlington')",
                 "INSERT INTO orders VALUES (10, 1, '2024-01-15 10:30:00', 120.50), (11, 1, '2024-02-01 09:00:00', "
                 "30.00), (12, 2, '2023-12-31 23:59:00', 99.99), (13, 3, '2024-03-10 12:00:00', 250.00)"}) {
            // Statements run one at a time in list order, so the drops always come before the
            // deletes and inserts.
            Exec(QString::fromUtf8(sql));
        }
    }

    // Every row of the query's result, each as its values joined by "|".
    static QStringList Rows(const QString& Sql)
    {
        // Uses the suite's own connection, so the query sees the objects and rows the test just
        // created.
        QSqlQuery query(Database());
        // A failed query is only a non-fatal failure that carries its error text; next() then
        // finds no row, and the list comes back empty.
        EXPECT_TRUE(query.exec(Sql)) << Sql.toStdString() << ": " << query.lastError().text().toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList values;
            // The column count is read from the current record, so both queries in one comparison
            // must give the same number of columns.
            for (int i = 0; i < query.record().count(); ++i) {
                // NULL is spelled out so it differs from an empty string; with the city column of
                // customer 2, for example, a raw row reads 2|Alan|Turing|NULL.
                values.append(query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
            }
            // Only values are kept, never column names, so a hand-written query may leave its
            // columns unaliased as long as their order matches.
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }
};

// Alerts and row differences are non-fatal, but a definition the server refuses ends the case,
// since nothing after it could run.
TEST_P(ConvertedDefinitionTest, IsAcceptedAndGivesTheRowsOfTheHandWrittenOne)
{
    const ServerCase& c = GetParam();
    TMapParser parser;
    // The SQL Server sources qualify names with dbo while Drop and Run use bare names, so the
    // converted text must come out usable under the bare names; dbo is given to the converter in
    // the last argument.
    const QString converted = parser.CvtSrcToTgtDef(c.Source, c.From, ctMySQL, nullptr, {QStringLiteral("dbo")});
    // Any conversion alert fails the case, with every alert joined by semicolons in the message.
    EXPECT_TRUE(parser.ConversionAlerts().isEmpty()) << parser.ConversionAlerts().join(QLatin1String("; ")).toStdString();
    // Clears an object of the same name so the CREATE below does not meet one left by an earlier
    // run.
    Exec(c.Drop);
    QSqlQuery create(Database());
    // The whole converted text goes through a single exec, so it must be one statement the server
    // accepts as sent; on refusal both the server error and the converted text are printed.
    ASSERT_TRUE(create.exec(converted)) << create.lastError().text().toStdString() << "\n" << converted.toStdString();
    // i + 1 < size stops before the last statement, which is only read by Rows below; with a
    // single Run statement the loop runs zero times, and because back() is called, Run must never
    // be empty.
    for (qsizetype i = 0; i + 1 < c.Run.size(); ++i) {
        Exec(c.Run[i]);
    }
    // Rows are compared as ordered lists, so both sides must produce their rows in the same order
    // and with identical string forms.
    EXPECT_EQ(Rows(c.Run.back()), Rows(c.HandWritten)) << converted.toStdString();
}

// Names each instantiated test after its case's Name field rather than its index.
const auto Name = [](const auto& Info) { return std::string(Info.param.Name); };

// Worked numbers: with amounts 250, 120.50, 99.99 and 30, OFFSET 1 FETCH 2 keeps orders 10 and 12.
// The hand-written side reads + 30 on a date as 30 days and - 0.5 as 12 hours. add_order(20, 2,
// 15.25) finds one order for customer 2, so it inserts and logs 'added 15.25'. add_order(21, 1,
// 5.00) finds two orders, so it only sets city to busy. note_totals(99) gets count 0 and a NULL
// total, and its note is expected NULL.
INSTANTIATE_TEST_SUITE_P(SqlServer, ConvertedDefinitionTest, ::testing::Values(
    ServerCase{"ViewJoiningNames", ctSqlSvr,
               "CREATE VIEW dbo.v_customer_names AS\r\nSELECT c.id, c.first_name + ' ' + c.last_name AS full_name, "
               "ISNULL(c.city, 'unknown') AS city\r\nFROM dbo.customers c",
               "DROP VIEW IF EXISTS v_customer_names", {"SELECT * FROM v_customer_names ORDER BY id"},
               "SELECT id, CONCAT(first_name, ' ', last_name), IFNULL(city, 'unknown') FROM customers ORDER BY id"},
    ServerCase{"ViewWithDaysAddedToDates", ctSqlSvr,
               "CREATE VIEW dbo.v_order_due AS\r\nSELECT o.id, CAST(o.order_date AS date) + 30 AS due, "
               "CAST(o.order_date AS datetime) - 0.5 AS half_day_before\r\nFROM dbo.orders o",
               "DROP VIEW IF EXISTS v_order_due", {"SELECT * FROM v_order_due ORDER BY id"},
               "SELECT id, DATE(order_date) + INTERVAL 30 DAY, order_date - INTERVAL 12 HOUR FROM orders ORDER BY id"},
    ServerCase{"ViewWithTopAndJoin", ctSqlSvr,
               "CREATE VIEW dbo.v_top_orders AS\r\nSELECT TOP (2) o.id, c.last_name, o.amount\r\nFROM dbo.orders o\r\n"
               "JOIN dbo.customers c ON c.id = o.customer_id\r\nORDER BY o.amount DESC",
               "DROP VIEW IF EXISTS v_top_orders", {"SELECT * FROM v_top_orders"},
               "SELECT o.id, c.last_name, o.amount FROM orders o JOIN customers c ON c.id = o.customer_id "
               "ORDER BY o.amount DESC LIMIT 2"},
    ServerCase{"ViewWithOffsetFetch", ctSqlSvr,
               "CREATE VIEW dbo.v_order_page AS\r\nSELECT o.id, o.amount\r\nFROM dbo.orders o\r\nORDER BY o.amount DESC\r\n"
               "OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY",
               "DROP VIEW IF EXISTS v_order_page", {"SELECT * FROM v_order_page ORDER BY id"},
               "SELECT id, amount FROM (SELECT id, amount FROM orders ORDER BY amount DESC LIMIT 2 OFFSET 1) x ORDER BY id"},
    ServerCase{"ViewWithEqualsAliases", ctSqlSvr,
               "CREATE VIEW [dbo].[v_city_totals] AS\r\nSELECT ISNULL(c.city, 'none') AS city, Total = SUM(o.amount), "
               "[Order Count] = COUNT(*)\r\nFROM [dbo].[customers] AS c\r\nINNER JOIN [dbo].[orders] AS o ON "
               "o.customer_id = c.id\r\nGROUP BY c.city",
               "DROP VIEW IF EXISTS v_city_totals", {"SELECT * FROM v_city_totals ORDER BY city"},
               "SELECT IFNULL(c.city, 'none'), SUM(o.amount), COUNT(*) FROM customers c JOIN orders o ON "
               "o.customer_id = c.id GROUP BY c.city ORDER BY 1"},
    ServerCase{"ViewWithDatesCastsAndStrings", ctSqlSvr,
               "CREATE VIEW dbo.v_order_days AS\r\nSELECT o.id,\r\n  CONVERT(varchar(10), o.order_date, 120) AS day_text,\r\n"
               "  CONVERT(varchar(10), o.order_date, 103) AS uk_day,\r\n  DATEPART(month, o.order_date) AS m,\r\n"
               "  DATEADD(day, 30, o.order_date) AS due,\r\n  DATEDIFF(day, o.order_date, '2024-12-31') AS days_left,\r\n"
               "  CAST(o.amount AS int) AS whole,\r\n  \"customer_id\" AS cust,\r\n"
               "  UPPER(LEFT(c.first_name, 2)) + '-' + CAST(o.id AS varchar(10)) AS code,\r\n"
               "  LEN(c.last_name) AS name_length\r\nFROM dbo.orders o LEFT JOIN dbo.customers c ON c.id = o.customer_id\r\n"
               "WHERE o.amount > 20",
               "DROP VIEW IF EXISTS v_order_days", {"SELECT * FROM v_order_days ORDER BY id"},
               "SELECT o.id, DATE_FORMAT(o.order_date, '%Y-%m-%d'), DATE_FORMAT(o.order_date, '%d/%m/%Y'), "
               "MONTH(o.order_date), o.order_date + INTERVAL 30 DAY, TO_DAYS('2024-12-31') - TO_DAYS(o.order_date), "
               "TRUNCATE(o.amount, 0), o.customer_id, CONCAT(UPPER(LEFT(c.first_name, 2)), '-', o.id), "
               "CHAR_LENGTH(c.last_name) FROM orders o LEFT JOIN customers c ON c.id = o.customer_id "
               "WHERE o.amount > 20 ORDER BY o.id"},
    ServerCase{"FunctionWithIfElse", ctSqlSvr,
               "CREATE FUNCTION dbo.full_name (@first nvarchar(30), @last nvarchar(30))\r\nRETURNS nvarchar(61)\r\nAS\r\n"
               "BEGIN\r\n  DECLARE @result nvarchar(61)\r\n  IF @last IS NULL\r\n    SET @result = @first\r\n  ELSE\r\n"
               "    SET @result = @first + N' ' + @last\r\n  RETURN @result\r\nEND",
               "DROP FUNCTION IF EXISTS full_name",
               {"SELECT full_name(first_name, last_name), full_name(first_name, NULL) FROM customers ORDER BY id"},
               "SELECT CONCAT(first_name, ' ', last_name), first_name FROM customers ORDER BY id"},
    ServerCase{"ProcedureWithVariablesAndBranches", ctSqlSvr,
               "CREATE PROCEDURE dbo.add_order @id int, @customer int, @amount decimal(10,2)\r\nAS\r\nSET NOCOUNT ON\r\n"
               "DECLARE @n int = 0\r\nSET @n = (SELECT COUNT(*) FROM orders WHERE customer_id = @customer)\r\n"
               "IF @n > 1\r\n    UPDATE customers SET city = 'busy' WHERE id = @customer\r\nELSE\r\nBEGIN\r\n"
               "    INSERT INTO orders (id, customer_id, order_date, amount) VALUES (@id, @customer, '2024-05-01', @amount)\r\n"
               "    INSERT INTO audit_log (order_id, note) VALUES (@id, 'added ' + CAST(@amount AS varchar(20)))\r\nEND",
               "DROP PROCEDURE IF EXISTS add_order",
               {"CALL add_order(20, 2, 15.25)", "CALL add_order(21, 1, 5.00)",
                "SELECT (SELECT COUNT(*) FROM orders WHERE id = 20), (SELECT city FROM customers WHERE id = 1), "
                "(SELECT GROUP_CONCAT(note) FROM audit_log)"},
               "SELECT 1, 'busy', 'added 15.25'"},
    ServerCase{"ProcedureWithACursor", ctSqlSvr,
               "CREATE PROCEDURE [dbo].[total_for] @customer int\r\nAS\r\nBEGIN\r\n"
               "    DECLARE @total decimal(10,2), @amount decimal(10,2)\r\n    SET @total = 0\r\n"
               "    DECLARE c CURSOR FOR SELECT amount FROM orders WHERE customer_id = @customer ORDER BY id\r\n"
               "    OPEN c\r\n    FETCH NEXT FROM c INTO @amount\r\n    WHILE @@FETCH_STATUS = 0\r\n    BEGIN\r\n"
               "        SET @total = @total + @amount\r\n        FETCH NEXT FROM c INTO @amount\r\n    END\r\n"
               "    CLOSE c\r\n    DEALLOCATE c\r\n    IF @total = 0\r\n        RETURN\r\n"
               "    INSERT INTO audit_log (order_id, note) VALUES (@customer, 'total ' + CAST(@total AS varchar(20)))\r\n"
               "END",
               "DROP PROCEDURE IF EXISTS total_for",
               {"CALL total_for(1)", "CALL total_for(99)", "SELECT order_id, note FROM audit_log ORDER BY order_id"},
               "SELECT 1, 'total 150.50'"},
    ServerCase{"ProcedureNotingAPageOfOrders", ctSqlSvr,
               "CREATE PROCEDURE dbo.note_page @skip int, @take int\r\nAS\r\nINSERT INTO audit_log (order_id, note)\r\n"
               "SELECT id, 'paged' FROM dbo.orders ORDER BY id OFFSET @skip ROWS FETCH NEXT @take ROWS ONLY",
               "DROP PROCEDURE IF EXISTS note_page",
               {"CALL note_page(1, 2)", "SELECT order_id, note FROM audit_log ORDER BY order_id"},
               "SELECT id, 'paged' FROM orders WHERE id IN (11, 12) ORDER BY id"},
    ServerCase{"ProcedureWithSelectAssignments", ctSqlSvr,
               "CREATE PROCEDURE dbo.note_totals @customer int\r\nAS\r\nDECLARE @n int, @total decimal(10,2)\r\n"
               "SELECT @n = COUNT(*), @total = SUM(amount) FROM dbo.orders WHERE customer_id = @customer\r\n"
               "INSERT INTO audit_log (order_id, note) VALUES (@n, 'total ' + CAST(@total AS varchar(20)))",
               "DROP PROCEDURE IF EXISTS note_totals",
               {"CALL note_totals(1)", "CALL note_totals(99)", "SELECT order_id, note FROM audit_log ORDER BY order_id"},
               "SELECT 0, NULL UNION ALL SELECT 2, 'total 150.50'"},
    ServerCase{"TriggerOnInsert", ctSqlSvr,
               "CREATE TRIGGER dbo.trg_orders_ins ON dbo.orders AFTER INSERT\r\nAS\r\n"
               "INSERT INTO audit_log (order_id, note)\r\n"
               "SELECT i.id, 'new order of ' + CAST(i.amount AS varchar(20)) FROM inserted i",
               "DROP TRIGGER IF EXISTS trg_orders_ins",
               {"INSERT INTO orders VALUES (30, 3, '2024-06-01', 7.50)",
                "SELECT order_id, note FROM audit_log ORDER BY order_id"},
               "SELECT 30, 'new order of 7.50'"},
    ServerCase{"TriggerReadingColumnsWithoutTableName", ctSqlSvr,
               "CREATE TRIGGER dbo.trg_orders_ins ON dbo.orders AFTER INSERT\r\nAS\r\n-- only the big orders are noted\r\n"
               "INSERT INTO audit_log (order_id, note)\r\n"
               "SELECT id, 'big order of ' + CAST(amount AS varchar(20)) FROM inserted WHERE amount > 100",
               "DROP TRIGGER IF EXISTS trg_orders_ins",
               {"INSERT INTO orders VALUES (31, 3, '2024-06-01', 7.50)",
                "INSERT INTO orders VALUES (32, 2, '2024-06-02', 700.00)",
                "SELECT order_id, note FROM audit_log ORDER BY order_id"},
               "SELECT 32, 'big order of 700.00'"}),
    Name);

// Oracle sources use bare names. With the same orders, the date filter keeps orders 11 (2024-02-01
// 09:00) and 13, while 10 and 12 fall before 1 Feb 2024. order_band gives medium for 120.50 and
// 99.99, small for 30 and large for 250. sum_orders(1) fetches 120.50 and 30, so @total and the
// note are expected as 150.5 with count 2. The row trigger logs the old amount 30.00 when order 11
// is updated.
INSTANTIATE_TEST_SUITE_P(Oracle, ConvertedDefinitionTest, ::testing::Values(
    ServerCase{"ViewJoiningNames", ctOracle,
               "CREATE VIEW v_ora_names AS\r\nSELECT c.first_name || ' ' || c.last_name AS full_name, "
               "NVL(c.city, 'none') AS city, SUBSTR(c.last_name, 1, 3) AS short_name\r\nFROM customers c\r\n"
               "WHERE c.id > 1",
               "DROP VIEW IF EXISTS v_ora_names", {"SELECT * FROM v_ora_names ORDER BY full_name"},
               "SELECT CONCAT(first_name, ' ', last_name), IFNULL(city, 'none'), LEFT(last_name, 3) FROM customers "
               "WHERE id > 1 ORDER BY 1"},
    ServerCase{"ViewWithDateFormats", ctOracle,
               "CREATE VIEW v_ora_dates AS\r\nSELECT id, TO_CHAR(order_date, 'DD.MM.YYYY HH24:MI') AS shown\r\n"
               "FROM orders\r\nWHERE order_date >= TO_DATE('01-Feb-2024', 'DD-MON-YYYY')",
               "DROP VIEW IF EXISTS v_ora_dates", {"SELECT * FROM v_ora_dates ORDER BY id"},
               "SELECT 11, '01.02.2024 09:00' UNION ALL SELECT 13, '10.03.2024 12:00'"},
    ServerCase{"ViewWithACommaJoin", ctOracle,
               "CREATE VIEW v_ora_totals AS\r\nSELECT o.customer_id, SUM(o.amount) AS total, "
               "CAST(SUM(o.amount) AS NUMBER(10)) AS rounded, LENGTH(MAX(c.last_name)) AS l\r\n"
               "FROM orders o, customers c\r\nWHERE c.id = o.customer_id\r\nGROUP BY o.customer_id",
               "DROP VIEW IF EXISTS v_ora_totals", {"SELECT * FROM v_ora_totals ORDER BY customer_id"},
               "SELECT o.customer_id, SUM(o.amount), ROUND(SUM(o.amount)), CHAR_LENGTH(MAX(c.last_name)) FROM orders o "
               "JOIN customers c ON c.id = o.customer_id GROUP BY o.customer_id ORDER BY 1"},
    ServerCase{"FunctionWithElsif", ctOracle,
               "CREATE OR REPLACE FUNCTION order_band (p_amount IN NUMBER) RETURN VARCHAR2 IS\r\n"
               "  v_band VARCHAR2(10);\r\nBEGIN\r\n  IF p_amount >= 200 THEN\r\n    v_band := 'large';\r\n"
               "  ELSIF p_amount >= 50 THEN\r\n    v_band := 'medium';\r\n  ELSE\r\n    v_band := 'small';\r\n"
               "  END IF;\r\n  RETURN v_band;\r\nEND;",
               "DROP FUNCTION IF EXISTS order_band", {"SELECT id, order_band(amount) FROM orders ORDER BY id"},
               "SELECT id, CASE WHEN amount >= 200 THEN 'large' WHEN amount >= 50 THEN 'medium' ELSE 'small' END "
               "FROM orders ORDER BY id"},
    ServerCase{"ProcedureWithSelectInto", ctOracle,
               "CREATE OR REPLACE PROCEDURE add_note (p_order IN NUMBER, p_note IN VARCHAR2) AS\r\n  v_count NUMBER;\r\n"
               "BEGIN\r\n  SELECT COUNT(*) INTO v_count FROM orders WHERE id = p_order;\r\n  IF v_count > 0 THEN\r\n"
               "    INSERT INTO audit_log (order_id, note) VALUES (p_order, 'note: ' || p_note);\r\n  END IF;\r\nEND;",
               "DROP PROCEDURE IF EXISTS add_note",
               {"CALL add_note(10, 'hello')", "CALL add_note(99, 'nobody')", "SELECT order_id, note FROM audit_log"},
               "SELECT 10, 'note: hello'"},
    ServerCase{"ProcedureWithACursorLoop", ctOracle,
               "CREATE OR REPLACE PROCEDURE sum_orders (p_customer IN NUMBER, p_total OUT NUMBER) IS\r\n"
               "  CURSOR c_orders IS SELECT amount FROM orders WHERE customer_id = p_customer;\r\n"
               "  v_amount NUMBER(10,2);\r\n  v_count PLS_INTEGER := 0;\r\nBEGIN\r\n  p_total := 0;\r\n"
               "  OPEN c_orders;\r\n  LOOP\r\n    FETCH c_orders INTO v_amount;\r\n    EXIT WHEN c_orders%NOTFOUND;\r\n"
               "    p_total := p_total + v_amount;\r\n    v_count := v_count + 1;\r\n  END LOOP;\r\n  CLOSE c_orders;\r\n"
               "  INSERT INTO audit_log (order_id, note) VALUES (p_customer, 'orders: ' || TO_CHAR(v_count) || "
               "' total ' || TO_CHAR(p_total));\r\nEND sum_orders;",
               "DROP PROCEDURE IF EXISTS sum_orders",
               {"CALL sum_orders(1, @total)", "SELECT @total, (SELECT note FROM audit_log)"},
               "SELECT 150.5, 'orders: 2 total 150.5'"},
    ServerCase{"RowTrigger", ctOracle,
               "CREATE OR REPLACE TRIGGER trg_orders_upd\r\nBEFORE UPDATE ON orders\r\nFOR EACH ROW\r\nBEGIN\r\n"
               "  INSERT INTO audit_log (order_id, note) VALUES (:NEW.id, 'changed from ' || TO_CHAR(:OLD.amount));\r\n"
               "END;",
               "DROP TRIGGER IF EXISTS trg_orders_upd",
               {"UPDATE orders SET amount = 31 WHERE id = 11", "SELECT order_id, note FROM audit_log"},
               "SELECT 11, 'changed from 30.00'"}),
    Name);

} // namespace

}  // namespace converted_definitions_server_test
