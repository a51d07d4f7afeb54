/*
 * Reads stored-object bodies from three dialects with the reader chosen for each dialect, and
 * compares the tables, routines and user-defined types it records against exact expected lists.
 * ReaderFor picks TOraDependencyExtract for Oracle and TDependencyExtract2 for every other
 * dialect. ExpectBody feeds one BodyCase to that reader and compares each list after a
 * case-insensitive sort, so the recording order does not matter but any missing or extra name
 * fails. One parameterized fixture per dialect shares BodyCase and these helpers; the fixtures
 * differ only in the dialect their TEST_P passes. The suites group cases by the construct they
 * exercise.
 */
#include "sqltext/dependency_extract2.h"
#include "sqltext/ora_dependency_extract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace dependency_extract_bodies_test {

// Stored code as users' databases hold it, read by the reader that the
// dependency analysis chooses for the dialect. The lists decide the order of
// every generated script, so each body states the exact references: what
// the text names as tables (views, sequences), routines called, and
// user-defined types, in any order.

namespace {

using Names = QStringList;

// One stored body and the names the reader must record for it. A list left at its default {} means
// that list must come out empty, not that it is unchecked.
struct BodyCase {
    // Doubles as the gtest parameter name through CaseName, so it must be made of letters, digits
    // and underscores only, and be unique within its instantiation.
    const char* Name;
    // The whole CREATE statement as a database would store it, with CRLF or LF line breaks and any
    // leading DEFINER or OR REPLACE clauses.
    QString Sql;
    // Tables, views and sequences the body names, written without quotes and with their parts
    // joined by dots. For example, `shop`.`orders` is expected as shop.orders and dbo.[Route] as
    // dbo.Route. A CTE name such as ranked and Oracle's DUAL are also expected here.
    Names Tables;
    // Routines the body calls, without built-ins such as SUM, NOW or SYSDATE. A PL/SQL statement
    // made of a bare name, such as secure_dml, counts as a call.
    Names Functions = {};
    // User-defined types only; built-in types such as NUMBER(12) or DOUBLE PRECISION never appear.
    // An Oracle %TYPE or %ROWTYPE anchor is expected as the name before the %. For example,
    // hr.employees.employee_id%TYPE gives hr.employees.employee_id.
    Names DataTypes = {};
};

// Lets gtest print a failing parameter by its Name instead of dumping the struct's bytes, which
// would include the whole SQL text.
void PrintTo(const BodyCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Passed as the last argument of every INSTANTIATE_TEST_SUITE_P, so a test shows up as, for
// example, Views/SQLServerBodyTest.RecordsExactlyTheReferences/ParenthesisedJoin.
std::string CaseName(const ::testing::TestParamInfo<BodyCase>& Info)
{
    return Info.param.Name;
}

// Takes the list by value, so sorting leaves the reader's list and the case's list untouched. It
// returns one string so that a failure prints both complete lists side by side.
std::string Sorted(QStringList Names)
{
    // Ordering ignores case, so the expected lists can be written in any order. The names
    // themselves must still match exactly, case included, because the joined strings are compared
    // with EXPECT_EQ.
    std::sort(Names.begin(), Names.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    // For example, {"b", "A"} becomes "A|b", the same as {"A", "b"} would.
    return Names.join(u'|').toStdString();
}

// Returns the reader through its TBaseDependencyExtract base, so ExpectBody calls ProcessObject
// and the list accessors the same way for both reader classes. The unique_ptr owns the reader and
// frees it when ExpectBody returns.
std::unique_ptr<TBaseDependencyExtract> ReaderFor(TCvtType Dialect)
{
    // Only Oracle gets a reader of its own. SQL Server and MySQL share TDependencyExtract2, which
    // receives the dialect as its constructor argument; that is how the back-quoted MySQL names
    // and the bracketed SQL Server names go through the same class.
    if (Dialect == ctOracle) {
        return std::make_unique<TOraDependencyExtract>(ctOracle);
    }
    // Any dialect other than ctOracle lands here, not only the two used in this file.
    return std::make_unique<TDependencyExtract2>(Dialect);
}

// Shared body of the three TEST_P tests. Columns and Indexes are never compared, so a case
// constrains only tables, routines and types, and column names in the SQL need no expected entry.
void ExpectBody(TCvtType Dialect, const BodyCase& Case)
{
    // A fresh reader for every case, so nothing recorded for an earlier body can leak into this
    // one.
    const std::unique_ptr<TBaseDependencyExtract> reader = ReaderFor(Dialect);
    // The first argument is true for every dialect, the Oracle reader included. ASSERT stops here
    // if the read reports failure, because the lists of a failed read mean nothing. In a void
    // helper, ASSERT only returns from the helper; that is enough, because each caller does
    // nothing after ExpectBody.
    ASSERT_TRUE(reader->ProcessObject(true, Case.Sql));
    // Both sides are sorted before comparing. The reader keeps one entry per name, so an expected
    // list that repeats a name, or a reader that recorded one twice, shows up as a mismatch. For
    // this reason hr.rate_t, named twice in PackageSpecification, is expected only once.
    EXPECT_EQ(Sorted(reader->Tables().ToStringList()), Sorted(Case.Tables));
    EXPECT_EQ(Sorted(reader->Functions().ToStringList()), Sorted(Case.Functions));
    EXPECT_EQ(Sorted(reader->DataTypes().ToStringList()), Sorted(Case.DataTypes));
}

// Separate empty fixtures give each dialect's suites their own test names. Each fixture is bound
// to one TEST_P, so a case list cannot run under the wrong dialect: the dialect is fixed by which
// fixture the suite instantiates.
class SQLServerBodyTest : public ::testing::TestWithParam<BodyCase> {};
class MySQLBodyTest : public ::testing::TestWithParam<BodyCase> {};
class OracleBodyTest : public ::testing::TestWithParam<BodyCase> {};

// Every suite instantiated on SQLServerBodyTest runs through this one test, with the dialect fixed
// to ctSqlSvr.
TEST_P(SQLServerBodyTest, RecordsExactlyTheReferences)
{
    ExpectBody(ctSqlSvr, GetParam());
}

TEST_P(MySQLBodyTest, RecordsExactlyTheReferences)
{
    ExpectBody(ctMySQL, GetParam());
}

// Oracle suites go through TOraDependencyExtract, chosen inside ReaderFor, not
// TDependencyExtract2.
TEST_P(OracleBodyTest, RecordsExactlyTheReferences)
{
    ExpectBody(ctOracle, GetParam());
}

// SQL Server views whose FROM clauses bracket joins, nest derived tables, query temporal history
// with FOR SYSTEM_TIME, or build strings with FOR XML PATH. Derived-table aliases such as x and
// lr, column aliases and the .value method must record nothing. The CTE name ranked is expected as
// a table, and the OUTER APPLY target sales.LastPrice as a routine. ColumnsNamedLikeKeywords
// checks that type, name and value are read as columns, not clause words.
INSTANTIATE_TEST_SUITE_P(Views, SQLServerBodyTest, ::testing::Values(
    BodyCase{"ParenthesisedJoin",
             "CREATE VIEW sales.OrderSummary AS\r\n"
             "SELECT o.OrderID, c.CompanyName, SUM(l.Quantity * l.UnitPrice) AS Total\r\n"
             "FROM (sales.Orders AS o\r\n"
             "      INNER JOIN sales.Customers AS c ON c.CustomerID = o.CustomerID)\r\n"
             "     LEFT JOIN sales.OrderLines l ON l.OrderID = o.OrderID\r\n"
             "GROUP BY o.OrderID, c.CompanyName",
             {"sales.Orders", "sales.Customers", "sales.OrderLines"}},
    BodyCase{"NestedJoinGroups",
             "CREATE VIEW dbo.ShipmentLines AS SELECT s.ShipmentID, p.Name FROM ((dbo.Shipments s "
             "JOIN dbo.ShipmentItems i ON i.ShipmentID = s.ShipmentID) JOIN dbo.Products p ON p.ProductID = i.ProductID) "
             "WHERE s.ShippedOn IS NOT NULL",
             {"dbo.Shipments", "dbo.ShipmentItems", "dbo.Products"}},
    BodyCase{"DerivedTableWithAlias",
             "CREATE VIEW hr.DepartmentHeadcount AS\n"
             "SELECT d.DeptName, x.Heads\n"
             "FROM hr.Departments d\n"
             "JOIN (SELECT e.DeptID, COUNT(*) AS Heads FROM hr.Employees e WHERE e.EndDate IS NULL GROUP BY e.DeptID) AS x\n"
             "  ON x.DeptID = d.DeptID\n"
             "CROSS JOIN (SELECT MAX(r.RunDate) AS LastRun FROM hr.PayrollRuns r) lr",
             {"hr.Departments", "hr.Employees", "hr.PayrollRuns"}},
    BodyCase{"ColumnsNamedLikeKeywords",
             "CREATE VIEW dbo.TitleTypes AS SELECT type, name, value, COUNT(*) AS Titles FROM dbo.titles "
             "GROUP BY type, name, value",
             {"dbo.titles"}},
    BodyCase{"TemporalQuery",
             "CREATE PROCEDURE dbo.PricesAsOf @AsOf datetime2 AS SELECT p.ProductID, p.ListPrice "
             "FROM dbo.Products FOR SYSTEM_TIME AS OF @AsOf AS p JOIN dbo.Brands b ON b.BrandID = p.BrandID",
             {"dbo.Products", "dbo.Brands"}},
    BodyCase{"TemporalRangeWithoutAlias",
             "CREATE VIEW dbo.PriceHistory AS SELECT ProductID, ListPrice, ValidFrom "
             "FROM dbo.Products FOR SYSTEM_TIME BETWEEN '2023-01-01' AND SYSUTCDATETIME() WHERE ListPrice > 0",
             {"dbo.Products"}},
    BodyCase{"ForXmlPathConcatenation",
             "CREATE VIEW dbo.CustomerTags AS\r\n"
             "SELECT c.CustomerID,\r\n"
             "       STUFF((SELECT ', ' + t.TagName\r\n"
             "              FROM dbo.CustomerTagLinks AS l JOIN dbo.Tags AS t ON t.TagID = l.TagID\r\n"
             "              WHERE l.CustomerID = c.CustomerID\r\n"
             "              FOR XML PATH(''), TYPE).value('.', 'nvarchar(max)'), 1, 2, '') AS Tags\r\n"
             "FROM dbo.Customers AS c",
             {"dbo.CustomerTagLinks", "dbo.Tags", "dbo.Customers"}},
    BodyCase{"CommonTableExpressionsAndApply",
             "CREATE VIEW sales.TopProducts AS WITH ranked AS (SELECT l.ProductID, SUM(l.Quantity) AS Sold, "
             "RANK() OVER (ORDER BY SUM(l.Quantity) DESC) AS Pos FROM sales.OrderLines l GROUP BY l.ProductID) "
             "SELECT p.Name, r.Sold, lp.LastPrice FROM ranked r JOIN sales.Products p ON p.ProductID = r.ProductID "
             "OUTER APPLY sales.LastPrice(p.ProductID) lp WHERE r.Pos <= 10",
             {"sales.OrderLines", "ranked", "sales.Products"}, {"sales.LastPrice"}}), CaseName);

INSTANTIATE_TEST_SUITE_P(Routines, SQLServerBodyTest, ::testing::Values(
    BodyCase{"ForJsonInAFunction",
             "CREATE FUNCTION dbo.OrderJson (@OrderID int) RETURNS nvarchar(max) AS\n"
             "BEGIN\n"
             "  RETURN (SELECT o.OrderID, o.OrderDate,\n"
             "                (SELECT l.ProductID, l.Quantity FROM dbo.OrderLines l WHERE l.OrderID = o.OrderID\n"
             "                 FOR JSON PATH) AS Lines\n"
             "         FROM dbo.Orders o WHERE o.OrderID = @OrderID FOR JSON PATH, WITHOUT_ARRAY_WRAPPER)\n"
             "END",
             {"dbo.OrderLines", "dbo.Orders"}},
    BodyCase{"CursorLoop",
             "CREATE PROCEDURE dbo.ArchiveOldOrders @Before date AS\n"
             "BEGIN\n"
             "  SET NOCOUNT ON;\n"
             "  DECLARE @id int, @note AS nvarchar(200), @batch AS dbo.OrderIdList;\n"
             "  DECLARE old_orders CURSOR LOCAL FAST_FORWARD FOR\n"
             "    SELECT OrderID FROM dbo.Orders WHERE OrderDate < @Before;\n"
             "  OPEN old_orders;\n"
             "  FETCH NEXT FROM old_orders INTO @id;\n"
             "  WHILE @@FETCH_STATUS = 0\n"
             "  BEGIN\n"
             "    INSERT INTO archive.Orders (OrderID, Note)\n"
             "      SELECT OrderID, dbo.OrderNote(OrderID) FROM dbo.Orders WHERE OrderID = @id;\n"
             "    DELETE FROM dbo.Orders WHERE OrderID = @id;\n"
             "    FETCH NEXT FROM old_orders INTO @id;\n"
             "  END\n"
             "  CLOSE old_orders;\n"
             "  DEALLOCATE old_orders;\n"
             "  EXEC dbo.LogEvent 'archive', @Before;\n"
             "END",
             {"dbo.Orders", "archive.Orders"}, {"dbo.OrderNote", "dbo.LogEvent"}, {"dbo.OrderIdList"}},
    BodyCase{"XmlDataTypeMethods",
             "CREATE PROCEDURE dbo.SetOption @Key nvarchar(50), @Value nvarchar(50) AS\n"
             "UPDATE dbo.Settings SET Doc.modify('replace value of (/o/@v)[1] with sql:variable(\"@Value\")')\n"
             "WHERE Doc.exist('/o[@k=sql:variable(\"@Key\")]') = 1;\n"
             "SELECT n.c.value('@k', 'nvarchar(50)') AS k, Doc.query('/o') AS q\n"
             "FROM dbo.Settings CROSS APPLY Doc.nodes('/o') AS n(c)",
             {"dbo.Settings"}},
    BodyCase{"SequenceAndTableType",
             "CREATE PROCEDURE dbo.AddTickets @Titles dbo.TitleList READONLY AS\n"
             "INSERT INTO dbo.Tickets (TicketNo, Title)\n"
             "SELECT NEXT VALUE FOR dbo.TicketNumbers, t.Title FROM @Titles AS t;\n"
             "RETURN @@ROWCOUNT",
             {"dbo.Tickets", "dbo.TicketNumbers"}, {}, {"dbo.TitleList"}},
    BodyCase{"TriggerAudit",
             "CREATE TRIGGER sales.trOrderAudit ON sales.Orders AFTER UPDATE, DELETE AS\n"
             "BEGIN\n"
             "  SET NOCOUNT ON;\n"
             "  INSERT INTO audit.OrderChanges (OrderID, ChangedAt, ChangedBy)\n"
             "  SELECT d.OrderID, SYSDATETIME(), SUSER_SNAME() FROM deleted d;\n"
             "END",
             {"sales.Orders", "audit.OrderChanges"}},
    BodyCase{"TriggerJoiningInsertedAndDeleted",
             "CREATE TRIGGER dbo.trStock ON dbo.OrderLines AFTER INSERT, UPDATE AS\n"
             "UPDATE dbo.Products SET Stock = Stock - i.Qty + ISNULL(d.Qty, 0)\n"
             "  FROM inserted i LEFT JOIN deleted AS d ON d.LineID = i.LineID\n"
             "  WHERE Products.ProductID = i.ProductID;\n"
             "IF EXISTS (SELECT 1 FROM inserted WHERE Qty < 0) ROLLBACK TRANSACTION;",
             {"dbo.OrderLines", "dbo.Products"}},
    BodyCase{"OwnTableNamedInsertedIsKept",
             "CREATE VIEW dbo.RecentRows AS SELECT r.id FROM audit.inserted r",
             {"audit.inserted"}},
    BodyCase{"MergeWithOutput",
             "CREATE PROCEDURE stock.SyncLevels AS\n"
             "MERGE stock.Levels AS t\n"
             "USING (SELECT ProductID, SUM(Qty) AS Qty FROM stock.Movements GROUP BY ProductID) AS s\n"
             "   ON t.ProductID = s.ProductID\n"
             "WHEN MATCHED THEN UPDATE SET t.Qty = s.Qty\n"
             "WHEN NOT MATCHED THEN INSERT (ProductID, Qty) VALUES (s.ProductID, s.Qty)\n"
             "OUTPUT $action, inserted.ProductID INTO stock.LevelLog (Action, ProductID);",
             {"stock.Levels", "stock.Movements", "stock.LevelLog"}}), CaseName);

// MySQL bodies as the server stores them: back-quoted names, DEFINER user@host, ALGORITHM and SQL
// SECURITY options, and routine characteristics such as COMMENT, READS SQL DATA or DETERMINISTIC,
// none of which yields a reference. Built-ins such as concat, ifnull and NOW are skipped, while
// `shop`.`tier_of` is a routine. The label read_loop, the cursor cur, the handler and NEW.col in
// triggers record nothing. RETURNS varchar(10) CHARSET utf8mb4 adds no type.
INSTANTIATE_TEST_SUITE_P(Bodies, MySQLBodyTest, ::testing::Values(
    BodyCase{"StoredViewWithJoins",
             "CREATE ALGORITHM=UNDEFINED DEFINER=`app`@`%` SQL SECURITY DEFINER VIEW `shop`.`order_totals` AS "
             "select `o`.`id` AS `id`,`c`.`name` AS `name`,sum((`l`.`qty` * `l`.`price`)) AS `total` "
             "from ((`shop`.`orders` `o` join `shop`.`customers` `c` on((`c`.`id` = `o`.`customer_id`))) "
             "left join `shop`.`order_lines` `l` on((`l`.`order_id` = `o`.`id`))) group by `o`.`id`,`c`.`name`",
             {"shop.orders", "shop.customers", "shop.order_lines"}},
    BodyCase{"ViewWithBuiltInFunctions",
             "CREATE VIEW `shop`.`customer_names` AS select `c`.`id` AS `id`,"
             "concat(ucase(left(`c`.`first_name`,1)),' ',`c`.`last_name`) AS `label`,"
             "ifnull(date_format(`c`.`joined`,'%Y-%m'),'') AS `since`,`shop`.`tier_of`(`c`.`id`) AS `tier` "
             "from `shop`.`customers` `c`",
             {"shop.customers"}, {"shop.tier_of"}},
    BodyCase{"TriggerWithBlock",
             "CREATE DEFINER=`app`@`localhost` TRIGGER `shop`.`orders_before_insert` BEFORE INSERT ON `shop`.`orders`\n"
             "FOR EACH ROW\n"
             "BEGIN\n"
             "  SET NEW.created_at = NOW();\n"
             "  IF NEW.status IS NULL THEN SET NEW.status = 'new'; END IF;\n"
             "  INSERT INTO `shop`.`order_log` (order_ref, action) VALUES (NEW.ref, 'insert');\n"
             "END",
             {"shop.orders", "shop.order_log"}},
    BodyCase{"TriggerWithOneStatement",
             "CREATE TRIGGER stock_after_line AFTER INSERT ON order_lines FOR EACH ROW "
             "UPDATE products SET stock = stock - NEW.qty WHERE id = NEW.product_id",
             {"order_lines", "products"}},
    BodyCase{"ProcedureWithCursorAndCall",
             "CREATE DEFINER=`app`@`%` PROCEDURE `shop`.`close_month`(IN p_month DATE, OUT p_count INT, INOUT p_note VARCHAR(200))\n"
             "    MODIFIES SQL DATA\n"
             "    COMMENT 'Closes the open orders of a month'\n"
             "BEGIN\n"
             "  DECLARE v_done INT DEFAULT 0;\n"
             "  DECLARE v_id BIGINT;\n"
             "  DECLARE cur CURSOR FOR SELECT id FROM shop.orders WHERE order_month = p_month AND closed = 0;\n"
             "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;\n"
             "  SELECT COUNT(*) INTO p_count FROM shop.orders WHERE order_month = p_month;\n"
             "  OPEN cur;\n"
             "  read_loop: LOOP\n"
             "    FETCH cur INTO v_id;\n"
             "    IF v_done THEN LEAVE read_loop; END IF;\n"
             "    UPDATE shop.orders SET closed = 1 WHERE id = v_id;\n"
             "    CALL shop.write_audit(v_id, 'closed');\n"
             "  END LOOP;\n"
             "  CLOSE cur;\n"
             "END",
             {"shop.orders"}, {"shop.write_audit"}},
    BodyCase{"FunctionWithCharacteristics",
             "CREATE DEFINER=`app`@`%` FUNCTION `shop`.`customer_level`(p_customer_id INT) "
             "RETURNS varchar(10) CHARSET utf8mb4\n"
             "    READS SQL DATA\n"
             "    DETERMINISTIC\n"
             "BEGIN\n"
             "  DECLARE v_total DECIMAL(12,2);\n"
             "  SELECT IFNULL(SUM(total), 0) INTO v_total FROM shop.order_totals WHERE customer_id = p_customer_id;\n"
             "  RETURN CASE WHEN v_total > 10000 THEN 'gold' WHEN v_total > 1000 THEN 'silver' ELSE 'bronze' END;\n"
             "END",
             {"shop.order_totals"}}), CaseName);

// PL/SQL read by TOraDependencyExtract. A sequence used as hr.employees_seq.NEXTVAL is recorded
// without NEXTVAL, and DUAL counts as a table. A statement that is a bare name, with or without
// arguments, is a call, and a package routine keeps all three parts, as in
// hr.audit_pkg.log_change. Bind variables, (+) markers, LISTAGG ... WITHIN GROUP, the name after
// END, exception names and member functions of a type record nothing. Loops over a query, a cursor
// or a numeric range still expose their calls.
INSTANTIATE_TEST_SUITE_P(Bodies, OracleBodyTest, ::testing::Values(
    BodyCase{"TriggerWithSequenceAndCalls",
             "CREATE OR REPLACE TRIGGER hr.emp_bi BEFORE INSERT ON hr.employees FOR EACH ROW\n"
             "BEGIN\n"
             "  IF :NEW.employee_id IS NULL THEN\n"
             "    SELECT hr.employees_seq.NEXTVAL INTO :NEW.employee_id FROM DUAL;\n"
             "  END IF;\n"
             "  check_work_hours;\n"
             "  log_change('INSERT', :NEW.employee_id);\n"
             "END;",
             {"hr.employees", "hr.employees_seq", "DUAL"}, {"check_work_hours", "log_change"}},
    BodyCase{"ProcedureWithOuterJoinAndListagg",
             "CREATE OR REPLACE PROCEDURE hr.report_departments (p_region IN NUMBER, p_out OUT SYS_REFCURSOR) IS\n"
             "  v_count NUMBER;\n"
             "BEGIN\n"
             "  SELECT COUNT(*) INTO v_count FROM hr.departments d, hr.locations l\n"
             "   WHERE d.location_id = l.location_id(+) AND l.region_id = p_region;\n"
             "  OPEN p_out FOR\n"
             "    SELECT d.department_name,\n"
             "           LISTAGG(e.last_name, ', ') WITHIN GROUP (ORDER BY e.last_name) AS staff\n"
             "      FROM hr.departments d JOIN hr.employees e ON e.department_id = d.department_id\n"
             "     GROUP BY d.department_name;\n"
             "  add_job_history(p_region, SYSDATE);\n"
             "END report_departments;",
             {"hr.departments", "hr.locations", "hr.employees"}, {"add_job_history"}},
    BodyCase{"PackageBody",
             "CREATE OR REPLACE PACKAGE BODY hr.staff_pkg IS\n"
             "  FUNCTION team_of (p_manager_id NUMBER) RETURN hr.emp_list_t IS\n"
             "    v_team hr.emp_list_t;\n"
             "  BEGIN\n"
             "    SELECT CAST(MULTISET(SELECT e.employee_id, e.last_name FROM hr.employees e\n"
             "                         WHERE e.manager_id = p_manager_id) AS hr.emp_list_t)\n"
             "      INTO v_team FROM DUAL;\n"
             "    RETURN v_team;\n"
             "  END team_of;\n"
             "\n"
             "  PROCEDURE raise_salary (p_id NUMBER, p_pct NUMBER) IS\n"
             "  BEGIN\n"
             "    UPDATE hr.employees SET salary = salary * (1 + p_pct / 100) WHERE employee_id = p_id;\n"
             "    hr.audit_pkg.log_change('RAISE', p_id);\n"
             "    secure_dml;\n"
             "    COMMIT;\n"
             "  END raise_salary;\n"
             "END staff_pkg;",
             {"hr.employees", "DUAL"}, {"hr.audit_pkg.log_change", "secure_dml"}, {"hr.emp_list_t"}},
    BodyCase{"ObjectTypeWithMethod",
             "CREATE OR REPLACE TYPE hr.address_t AS OBJECT (\n"
             "  street VARCHAR2(60),\n"
             "  city   VARCHAR2(30),\n"
             "  geo    hr.geo_point_t,\n"
             "  MEMBER FUNCTION label RETURN VARCHAR2\n"
             ");",
             {}, {}, {"hr.geo_point_t"}},
    BodyCase{"ViewWithOuterJoinMarkers",
             "CREATE OR REPLACE FORCE VIEW hr.emp_details_v AS\n"
             "SELECT e.employee_id, e.last_name, d.department_name, l.city, e.address.city AS home_city\n"
             "  FROM hr.employees e, hr.departments d, hr.locations l\n"
             " WHERE e.department_id = d.department_id(+)\n"
             "   AND d.location_id = l.location_id(+)",
             {"hr.employees", "hr.departments", "hr.locations"}},
    BodyCase{"AssignmentsAndBuiltIns",
             "CREATE OR REPLACE FUNCTION hr.bonus_for (p_id IN hr.employees.employee_id%TYPE) RETURN NUMBER IS\n"
             "  v_sal NUMBER;\n"
             "  v_rate NUMBER := 0;\n"
             "BEGIN\n"
             "  SELECT NVL(salary, 0) INTO v_sal FROM hr.employees WHERE employee_id = p_id;\n"
             "  v_rate := hr.rate_for(p_id);\n"
             "  RETURN ROUND(v_sal * v_rate, 2);\n"
             "EXCEPTION\n"
             "  WHEN NO_DATA_FOUND THEN\n"
             "    RETURN 0;\n"
             "END bonus_for;",
             {"hr.employees"}, {"hr.rate_for"}, {"hr.employees.employee_id"}},
    BodyCase{"CallsInsideForLoops",
             "CREATE OR REPLACE PROCEDURE hr.raise_all (p_pct IN NUMBER) IS\n"
             "BEGIN\n"
             "  FOR r IN (SELECT employee_id FROM hr.employees WHERE department_id = 10) LOOP\n"
             "    hr.raise_salary(r.employee_id, p_pct);\n"
             "    log_raise(r.employee_id);\n"
             "    secure_dml;\n"
             "  END LOOP;\n"
             "  FOR i IN 1 .. 3 LOOP\n"
             "    notify_payroll(i);\n"
             "  END LOOP;\n"
             "  FOR i IN REVERSE 1 .. p_pct LOOP\n"
             "    IF i > 2 THEN close_period(i); END IF;\n"
             "  END LOOP;\n"
             "END raise_all;",
             {"hr.employees"}, {"hr.raise_salary", "log_raise", "secure_dml", "notify_payroll", "close_period"}},
    BodyCase{"CursorForLoopAndWhileLoop",
             "CREATE OR REPLACE PROCEDURE hr.archive_leavers IS\n"
             "  CURSOR c_leavers IS SELECT employee_id FROM hr.employees WHERE end_date < SYSDATE;\n"
             "  v_left NUMBER := 0;\n"
             "BEGIN\n"
             "  FOR r IN c_leavers LOOP\n"
             "    archive_employee(r.employee_id);\n"
             "    DELETE FROM hr.employees WHERE employee_id = r.employee_id;\n"
             "  END LOOP;\n"
             "  WHILE v_left < 3 LOOP\n"
             "    v_left := v_left + 1;\n"
             "    hr.notify(v_left);\n"
             "  END LOOP;\n"
             "END;",
             {"hr.employees"}, {"archive_employee", "hr.notify"}}), CaseName);

// Constructs of real code that name no object where a name stands: the
// alias of a rowset and its column list, the column list of USING, the
// variables of INTO, the words of object types and PL/SQL declarations.
INSTANTIATE_TEST_SUITE_P(RowsetAliases, SQLServerBodyTest, ::testing::Values(
    BodyCase{"ColumnListOfANodesAlias",
             "CREATE VIEW dbo.DocRefs AS SELECT T.id, N.ref.value('@id', 'int') AS RefId "
             "FROM dbo.Docs AS T CROSS APPLY T.doc.nodes('/r') N(ref)",
             {"dbo.Docs"}},
    BodyCase{"ColumnListOfANodesAliasBeforeAJoin",
             "CREATE VIEW dbo.DocItems AS SELECT i.item.value('.', 'int') AS Item "
             "FROM dbo.Docs d OUTER APPLY d.body.nodes('/a/b') i(item) JOIN dbo.Items x ON x.id = d.id",
             {"dbo.Docs", "dbo.Items"}},
    BodyCase{"AliasOfOpenJson",
             "CREATE PROCEDURE dbo.ReadValues @x nvarchar(max) AS SELECT j.[key], j.[value] FROM OPENJSON(@x) j",
             {}},
    BodyCase{"AliasOfOpenJsonAfterAs",
             "CREATE PROCEDURE dbo.ReadDocs AS SELECT k.[key] FROM dbo.Docs t CROSS APPLY OPENJSON(t.doc) AS k(a)",
             {"dbo.Docs"}},
    BodyCase{"AliasOfOpenXml",
             "CREATE PROCEDURE dbo.ReadXml @h int AS SELECT x.id FROM OPENXML(@h, '/r/i', 2) x "
             "JOIN dbo.Items i ON i.id = x.id",
             {"dbo.Items"}}), CaseName);

// SQL Server needs no statement terminator, so a WHILE right after GROUP BY, ORDER BY or FETCH ...
// INTO must start a new statement, not be read as a grouping column, a sort key or an INTO
// variable. The tables in the WHILE condition, the DELETE TOP (10) target and the EXEC routine
// after it must still be found, and the cursor cur is never a table.
INSTANTIATE_TEST_SUITE_P(WhileAfterAStatement, SQLServerBodyTest, ::testing::Values(
    BodyCase{"AfterGroupBy",
             "CREATE PROCEDURE dbo.Counts AS SELECT code, COUNT(*) FROM dbo.Codes GROUP BY code\n"
             "WHILE (1=1) SELECT 1",
             {"dbo.Codes"}},
    BodyCase{"AfterOrderBy",
             "CREATE PROCEDURE dbo.Ordered AS SELECT name FROM dbo.Names ORDER BY name\n"
             "WHILE (SELECT COUNT(*) FROM dbo.Queue) > 0 DELETE TOP (10) FROM dbo.Queue",
             {"dbo.Names", "dbo.Queue"}},
    BodyCase{"AfterFetchInto",
             "CREATE PROCEDURE dbo.Walk AS\n"
             "DECLARE @a int, @b int\n"
             "DECLARE cur CURSOR FOR SELECT a, b FROM dbo.Pairs\n"
             "OPEN cur\n"
             "FETCH NEXT FROM cur INTO @a, @b\n"
             "WHILE (@@FETCH_STATUS = 0)\n"
             "BEGIN\n"
             "  EXEC dbo.Handle @a, @b\n"
             "  FETCH NEXT FROM cur INTO @a, @b\n"
             "END\n"
             "CLOSE cur",
             {"dbo.Pairs"}, {"dbo.Handle"}}), CaseName);

// Words that act as keywords elsewhere (Queue, Service, Route, Percent) are name parts when they
// follow a dot, bracketed or not. Each join target therefore keeps its schema, and dbo.[Route] is
// expected without brackets.
INSTANTIATE_TEST_SUITE_P(NameParts, SQLServerBodyTest, ::testing::Values(
    BodyCase{"KeywordsAfterADot",
             "CREATE VIEW dbo.Pending AS SELECT q.id FROM dbo.Queue q JOIN msg.Service s ON s.id = q.id "
             "JOIN dbo.[Route] r ON r.id = q.id JOIN audit.Percent p ON p.id = q.id",
             {"dbo.Queue", "msg.Service", "dbo.Route", "audit.Percent"}}), CaseName);

// MySQL. The column list of USING (...) holds columns, so no table is recorded from it. INTO after
// a FROM list names variables, not tables. Tables whose names match built-ins (log, user, char,
// version) are still tables wherever a table stands, including insert into log(log, dt), where the
// bracket opens a column list rather than a call.
INSTANTIATE_TEST_SUITE_P(UsingIntoAndBuiltInNames, MySQLBodyTest, ::testing::Values(
    BodyCase{"JoinUsing",
             "CREATE VIEW film_rentals AS SELECT f.title, COUNT(r.rental_id) AS rentals FROM film f "
             "JOIN inventory i ON i.film_id = f.film_id JOIN rental r USING (inventory_id) GROUP BY f.title",
             {"film", "inventory", "rental"}},
    BodyCase{"JoinUsingTwoColumnsThenJoinOn",
             "CREATE VIEW payments_by_staff AS SELECT s.last_name, SUM(p.amount) AS total FROM payment p "
             "INNER JOIN rental USING (rental_id, staff_id) LEFT JOIN staff s ON s.staff_id = p.staff_id "
             "GROUP BY s.last_name",
             {"payment", "rental", "staff"}},
    BodyCase{"IntoAfterTheFromList",
             "CREATE PROCEDURE rewards_report(OUT count_rewardees INT)\n"
             "BEGIN\n"
             "  SELECT COUNT(*) FROM tmpCustomer INTO count_rewardees;\n"
             "  SELECT c.* FROM tmpCustomer AS t INNER JOIN customer AS c ON t.customer_id = c.customer_id;\n"
             "END",
             {"tmpCustomer", "customer"}},
    BodyCase{"IntoAfterAJoinedFromList",
             "CREATE FUNCTION last_amount(p_id INT) RETURNS DECIMAL(5,2) READS SQL DATA\n"
             "BEGIN\n"
             "  DECLARE v_amount DECIMAL(5,2);\n"
             "  SELECT p.amount FROM payment p, rental r INTO v_amount;\n"
             "  RETURN v_amount;\n"
             "END",
             {"payment", "rental"}},
    BodyCase{"InsertIntoATableNamedLikeAFunction",
             "CREATE PROCEDURE write_log(IN p_msg VARCHAR(200))\n"
             "BEGIN\n"
             "  insert into log(log, dt) values (p_msg, now());\n"
             "END",
             {"log"}},
    BodyCase{"TablesNamedLikeFunctionsInEveryTablePlace",
             "CREATE PROCEDURE purge_log()\n"
             "BEGIN\n"
             "  UPDATE `user` SET hits = 0;\n"
             "  DELETE FROM log WHERE dt < NOW();\n"
             "  INSERT INTO `char` (c) SELECT l.c FROM log l JOIN version v ON v.id = l.id;\n"
             "END",
             {"user", "log", "char", "version"}}), CaseName);

// Oracle collection and object types. The quoted OID literal is skipped. The element type after
// TABLE OF or VARRAY(5) OF, and the target of REF, are recorded as types. Built-in attribute
// types, including multi-word ones such as INTERVAL DAY(3) TO SECOND(0) and DOUBLE PRECISION, are
// not, and the type being created is not expected in its own list.
INSTANTIATE_TEST_SUITE_P(ObjectTypes, OracleBodyTest, ::testing::Values(
    BodyCase{"TableTypeWithOid",
             "CREATE OR REPLACE TYPE oe.inventory_list_typ OID '82A4AF6A4CD4656DE034080020E0EE3D' "
             "AS TABLE OF oe.inventory_typ;",
             {}, {}, {"oe.inventory_typ"}},
    BodyCase{"VarrayTypeWithOid",
             "CREATE OR REPLACE TYPE oe.phone_list_typ OID '82A4AF6A4CD1656DE034080020E0EE3D' "
             "AS VARRAY(5) OF oe.phone_typ;",
             {}, {}, {"oe.phone_typ"}},
    BodyCase{"TableType",
             "CREATE OR REPLACE TYPE hr.phone_list_t AS TABLE OF hr.phone_t;",
             {}, {}, {"hr.phone_t"}},
    BodyCase{"VarrayType",
             "CREATE OR REPLACE TYPE hr.phones_t AS VARRAY(5) OF phone_t",
             {}, {}, {"phone_t"}},
    BodyCase{"IntervalAttributes",
             "CREATE OR REPLACE TYPE hr.leave_t AS OBJECT (\n"
             "  tenure INTERVAL YEAR(2) TO MONTH,\n"
             "  notice INTERVAL DAY(3) TO SECOND(0),\n"
             "  kind   hr.leave_kind_t);",
             {}, {}, {"hr.leave_kind_t"}},
    BodyCase{"RefAttributes",
             "CREATE OR REPLACE TYPE oe.order_typ AS OBJECT (\n"
             "  order_id NUMBER(12), cust_ref REF oe.customer_typ, sales_rep REF employee_typ);",
             {}, {}, {"oe.customer_typ", "employee_typ"}},
    BodyCase{"AttributesOfTypesOutsideTheList",
             "CREATE OR REPLACE TYPE sales.rate_t AS OBJECT (\n"
             "  rate DECIMAL(4,2), qty INTEGER, price NUMERIC(10, 2), label NVARCHAR2(20), amount FLOAT(10),\n"
             "  active CHAR(1), ratio DOUBLE PRECISION, region sales.region_t);",
             {}, {}, {"sales.region_t"}}), CaseName);

// An object view records the type after OF as a type, while the column list after WITH OBJECT OID
// or IDENTIFIER records nothing. An INSTEAD OF trigger on a NESTED TABLE records the view after OF
// but not the nested column: oe.oc_orders is recorded but order_item_list is not. The :parent,
// :new and :old binds record nothing either.
INSTANTIATE_TEST_SUITE_P(ObjectViewsAndNestedTables, OracleBodyTest, ::testing::Values(
    BodyCase{"ObjectView",
             "CREATE OR REPLACE VIEW oe.oc_customers OF oe.customer_typ WITH OBJECT OID (customer_id) AS\n"
             "SELECT c.customer_id, c.cust_first_name FROM oe.customers c",
             {"oe.customers"}, {}, {"oe.customer_typ"}},
    BodyCase{"ObjectViewWithIdentifierList",
             "CREATE VIEW emp_v OF emp_t WITH OBJECT IDENTIFIER (emp_id, dept_id) AS\n"
             "SELECT e.emp_id, e.dept_id FROM employees e",
             {"employees"}, {}, {"emp_t"}},
    BodyCase{"InsteadOfTriggerOnANestedTable",
             "CREATE OR REPLACE TRIGGER oe.orderitemsinsteadoftrigger\n"
             "INSTEAD OF INSERT ON NESTED TABLE order_item_list OF oe.oc_orders FOR EACH ROW\n"
             "BEGIN\n"
             "  INSERT INTO oe.order_items VALUES (:parent.order_id, :new.line_item_id);\n"
             "END;",
             {"oe.oc_orders", "oe.order_items"}},
    BodyCase{"InsteadOfDeleteOnANestedTable",
             "CREATE TRIGGER item_del INSTEAD OF DELETE ON NESTED TABLE items OF orders_v\n"
             "BEGIN\n"
             "  DELETE FROM order_lines WHERE line_id = :old.line_id;\n"
             "END;",
             {"orders_v", "order_lines"}}), CaseName);

INSTANTIATE_TEST_SUITE_P(PlsqlDeclarations, OracleBodyTest, ::testing::Values(
    BodyCase{"ReturnTypeOfAFunction",
             "CREATE OR REPLACE FUNCTION oe.items_of (p_id NUMBER) RETURN oe.items_t IS\n"
             "BEGIN\n"
             "  RETURN NULL;\n"
             "END;",
             {}, {}, {"oe.items_t"}},
    BodyCase{"LocalVariables",
             "CREATE OR REPLACE PROCEDURE oe.fill_items IS\n"
             "  v items_t;\n"
             "  w customers.person;\n"
             "  n NUMBER := 0;\n"
             "  d DOUBLE PRECISION;\n"
             "BEGIN\n"
             "  NULL;\n"
             "END;",
             {}, {}, {"items_t", "customers.person"}},
    BodyCase{"PackageSpecification",
             "CREATE OR REPLACE PACKAGE hr.pay_pkg AS\n"
             "  g_rates hr.rate_list_t;\n"
             "  g_count PLS_INTEGER := 0;\n"
             "  FUNCTION rate_of (p_id NUMBER) RETURN hr.rate_t;\n"
             "  PROCEDURE set_rate (p_rate hr.rate_t);\n"
             "END pay_pkg;",
             {}, {}, {"hr.rate_list_t", "hr.rate_t"}},
    BodyCase{"FunctionInAPackageBodyWithLocals",
             "CREATE OR REPLACE PACKAGE BODY hr.pay_pkg AS\n"
             "  g_cache hr.cache_t;\n"
             "  FUNCTION rate_of (p_id NUMBER) RETURN hr.rate_t IS\n"
             "    v_rate hr.rate_t;\n"
             "  BEGIN\n"
             "    SELECT r INTO v_rate FROM hr.rates WHERE id = p_id;\n"
             "    RETURN v_rate;\n"
             "  END rate_of;\n"
             "END pay_pkg;",
             {"hr.rates"}, {}, {"hr.cache_t", "hr.rate_t"}},
    BodyCase{"DeclarationsOfEveryKind",
             "CREATE OR REPLACE PACKAGE BODY hr.pay_pkg AS\n"
             "  TYPE row_list IS TABLE OF hr.row_t INDEX BY PLS_INTEGER;\n"
             "  TYPE pair IS RECORD (a NUMBER, b hr.b_t);\n"
             "  SUBTYPE money IS NUMBER(12, 2);\n"
             "  CURSOR c (p hr.key_t) IS SELECT * FROM hr.accounts WHERE id = p;\n"
             "  c_max CONSTANT NUMBER := hr.limit_of(1);\n"
             "  e_late EXCEPTION;\n"
             "  PRAGMA EXCEPTION_INIT(e_late, -20001);\n"
             "  g_rows row_list;\n"
             "  g_pair pair;\n"
             "  g_total money := 0;\n"
             "  g_emp hr.employees%ROWTYPE;\n"
             "  PROCEDURE reset IS BEGIN g_total := 0; END reset;\n"
             "BEGIN\n"
             "  init_pkg;\n"
             "END pay_pkg;",
             {"hr.accounts"}, {"hr.limit_of", "init_pkg"}, {"hr.row_t", "hr.b_t", "hr.key_t", "hr.employees"}}),
    CaseName);

// GROUPING SETS with an empty (), ROLLUP, CUBE, analytic OVER with PARTITION BY and a ROWS window,
// and JSON_TABLE with COLUMNS, NESTED PATH and FOR ORDINALITY. None of their words, and none of
// the JSON column names or built-in column types, is a reference. Each view records only its FROM
// tables, plus a user call such as hr.fmt.
INSTANTIATE_TEST_SUITE_P(QuerySyntax, OracleBodyTest, ::testing::Values(
    BodyCase{"GroupingSets",
             "CREATE OR REPLACE VIEW sh.sales_cube AS SELECT channel_id, prod_id, SUM(amount_sold) AS total "
             "FROM sh.sales GROUP BY GROUPING SETS ((channel_id, prod_id), channel_id, ())",
             {"sh.sales"}},
    BodyCase{"RollupAndCube",
             "CREATE VIEW sh.sales_rollup AS SELECT channel_id, prod_id, SUM(amount_sold) AS total "
             "FROM sh.sales GROUP BY ROLLUP (channel_id), CUBE (prod_id)",
             {"sh.sales"}},
    BodyCase{"AnalyticOver",
             "CREATE OR REPLACE VIEW hr.dept_avg AS SELECT e.employee_id, "
             "AVG(e.salary) OVER (PARTITION BY e.department_id ORDER BY e.hire_date) AS avg_sal "
             "FROM hr.employees e",
             {"hr.employees"}},
    BodyCase{"AnalyticOverWithWindow",
             "CREATE VIEW hr.running AS SELECT r.id, SUM(r.amount) OVER (PARTITION BY r.acct "
             "ORDER BY r.dt ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS bal, hr.fmt(r.id) AS label "
             "FROM hr.ledger r",
             {"hr.ledger"}, {"hr.fmt"}},
    BodyCase{"JsonTableWithNestedPath",
             "CREATE OR REPLACE VIEW oe.product_reviews AS SELECT p.product_id, j.review FROM oe.products p, "
             "JSON_TABLE(p.doc, '$' COLUMNS (NESTED PATH '$.reviews[*]' "
             "COLUMNS (review VARCHAR2(4000) PATH '$.text'))) j",
             {"oe.products"}},
    BodyCase{"JsonTableWithColumnsOfSeveralKinds",
             "CREATE VIEW oe.order_lines_v AS SELECT o.id, j.* FROM oe.orders o, "
             "JSON_TABLE(o.doc, '$.lines[*]' COLUMNS (line_no FOR ORDINALITY, qty NUMBER PATH '$.qty', "
             "sku VARCHAR2(20) PATH '$.sku', NESTED PATH '$.tags[*]' COLUMNS (tag VARCHAR2(30) PATH '$'))) j",
             {"oe.orders"}}), CaseName);

// A statement of one word is a call unless it is one of PL/SQL's own
// statements, in any case; a longer word that begins like one is a call.
INSTANTIATE_TEST_SUITE_P(BareStatementWords, OracleBodyTest, ::testing::Values(
    BodyCase{"OwnStatementsInAnyCase",
             "CREATE OR REPLACE PROCEDURE hr.close_day IS\n"
             "BEGIN\n"
             "  NULL; commit; Rollback; EXIT; continue; RAISE;\n"
             "END;",
             {}},
    BodyCase{"CallsNamedLikeThem",
             "CREATE OR REPLACE PROCEDURE hr.close_day IS\n"
             "BEGIN\n"
             "  nulls; commit_day; rollbacks; exit_all; continues; raise_alarm; nul; exi;\n"
             "END;",
             {}, {"nulls", "commit_day", "rollbacks", "exit_all", "continues", "raise_alarm", "nul", "exi"}},
    BodyCase{"AfterThenAndElse",
             "CREATE OR REPLACE PROCEDURE hr.close_day (p NUMBER) IS\n"
             "BEGIN\n"
             "  IF p > 0 THEN COMMIT; ELSE rollback_day; END IF;\n"
             "  IF p < 0 THEN log_day; ELSE NULL; END IF;\n"
             "END;",
             {}, {"rollback_day", "log_day"}},
    BodyCase{"OutsideAscii",
             QString::fromUtf8("CREATE OR REPLACE PROCEDURE hr.close_day IS\n"
                               "BEGIN\n"
                               "  nüll; commït; NULL;\n"
                               "END;"),
             {}, {QString::fromUtf8("nüll"), QString::fromUtf8("commït")}}), CaseName);

} // namespace

}  // namespace dependency_extract_bodies_test
