#include "sqltext/dependency_extract2.h"
#include "sqltext/ora_dependency_extract.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The dependency readers over a large set of stored code objects, as the
// dependency analysis reads them: a fresh reader for every object. Each
// dialect's run is reported next to a bare tokenizer pass over the same
// texts. Throughput counts the texts as files of one byte per character.

namespace {

QStringList SQLServerBodies(int N)
{
    const QString n = QString::number(N);
    return {
        QStringLiteral(
            "CREATE VIEW sales.OrderSummary_%1 AS\r\n"
            "SELECT o.OrderID, c.CompanyName, SUM(l.Quantity * l.UnitPrice) AS Total\r\n"
            "FROM (sales.Orders_%1 AS o\r\n"
            "      INNER JOIN sales.Customers AS c ON c.CustomerID = o.CustomerID)\r\n"
            "     LEFT JOIN sales.OrderLines_%1 l WITH (NOLOCK) ON l.OrderID = o.OrderID\r\n"
            "WHERE o.OrderDate >= DATEADD(month, -12, GETDATE())\r\n"
            "GROUP BY o.OrderID, c.CompanyName\r\n")
            .arg(n),
        QStringLiteral(
            "CREATE PROCEDURE dbo.ArchiveOrders_%1 @Before date, @Batch AS dbo.OrderIdList READONLY AS\r\n"
            "BEGIN\r\n"
            "  SET NOCOUNT ON;\r\n"
            "  DECLARE @id int, @note AS nvarchar(200);\r\n"
            "  -- Old orders go one by one, so that the log keeps each of them.\r\n"
            "  DECLARE old_orders CURSOR LOCAL FAST_FORWARD FOR\r\n"
            "    SELECT OrderID FROM dbo.Orders_%1 WHERE OrderDate < @Before;\r\n"
            "  OPEN old_orders;\r\n"
            "  FETCH NEXT FROM old_orders INTO @id;\r\n"
            "  WHILE @@FETCH_STATUS = 0\r\n"
            "  BEGIN\r\n"
            "    INSERT INTO archive.Orders (OrderID, Note)\r\n"
            "      SELECT OrderID, dbo.OrderNote(OrderID) FROM dbo.Orders_%1 WHERE OrderID = @id;\r\n"
            "    DELETE FROM dbo.Orders_%1 WHERE OrderID = @id;\r\n"
            "    FETCH NEXT FROM old_orders INTO @id;\r\n"
            "  END\r\n"
            "  CLOSE old_orders;\r\n"
            "  DEALLOCATE old_orders;\r\n"
            "  EXEC dbo.LogEvent N'archive', @Before;\r\n"
            "END\r\n")
            .arg(n),
        QStringLiteral(
            "CREATE VIEW dbo.CustomerTags_%1 AS\r\n"
            "SELECT c.CustomerID, c.[Name],\r\n"
            "       STUFF((SELECT ', ' + t.TagName\r\n"
            "              FROM dbo.CustomerTagLinks AS l JOIN dbo.Tags AS t ON t.TagID = l.TagID\r\n"
            "              WHERE l.CustomerID = c.CustomerID\r\n"
            "              FOR XML PATH(''), TYPE).value('.', 'nvarchar(max)'), 1, 2, '') AS Tags\r\n"
            "FROM dbo.Customers_%1 AS c\r\n")
            .arg(n),
        QStringLiteral(
            "CREATE TRIGGER sales.trOrderAudit_%1 ON sales.Orders_%1 AFTER UPDATE, DELETE AS\r\n"
            "BEGIN\r\n"
            "  SET NOCOUNT ON;\r\n"
            "  IF EXISTS (SELECT 1 FROM deleted d JOIN inserted i ON i.OrderID = d.OrderID WHERE i.Total <> d.Total)\r\n"
            "    INSERT INTO audit.OrderChanges (OrderID, OldTotal, NewTotal, ChangedAt, ChangedBy)\r\n"
            "    SELECT d.OrderID, d.Total, i.Total, SYSDATETIME(), SUSER_SNAME()\r\n"
            "    FROM deleted d LEFT JOIN inserted i ON i.OrderID = d.OrderID;\r\n"
            "END\r\n")
            .arg(n),
    };
}

QStringList MySQLBodies(int N)
{
    const QString n = QString::number(N);
    return {
        QStringLiteral(
            "CREATE ALGORITHM=UNDEFINED DEFINER=`app`@`%` SQL SECURITY DEFINER VIEW `shop`.`order_totals_%1` AS "
            "select `o`.`id` AS `id`,`c`.`name` AS `name`,sum((`l`.`qty` * `l`.`price`)) AS `total`,"
            "date_format(`o`.`created`,'%Y-%m') AS `month` "
            "from ((`shop`.`orders_%1` `o` join `shop`.`customers` `c` on((`c`.`id` = `o`.`customer_id`))) "
            "left join `shop`.`order_lines` `l` on((`l`.`order_id` = `o`.`id`))) group by `o`.`id`,`c`.`name`\n")
            .arg(n),
        QStringLiteral(
            "CREATE DEFINER=`app`@`%` PROCEDURE `shop`.`close_month_%1`(IN p_month DATE, OUT p_count INT)\n"
            "    MODIFIES SQL DATA\n"
            "BEGIN\n"
            "  DECLARE v_done INT DEFAULT 0;\n"
            "  DECLARE v_id BIGINT;\n"
            "  DECLARE cur CURSOR FOR SELECT id FROM shop.orders_%1 WHERE order_month = p_month AND closed = 0;\n"
            "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;\n"
            "  SELECT COUNT(*) INTO p_count FROM shop.orders_%1 WHERE order_month = p_month;\n"
            "  OPEN cur;\n"
            "  read_loop: LOOP\n"
            "    FETCH cur INTO v_id;\n"
            "    IF v_done THEN LEAVE read_loop; END IF;\n"
            "    UPDATE shop.orders_%1 SET closed = 1 WHERE id = v_id;\n"
            "    CALL shop.write_audit(v_id, 'closed');\n"
            "  END LOOP;\n"
            "  CLOSE cur;\n"
            "END\n")
            .arg(n),
        QStringLiteral(
            "CREATE DEFINER=`app`@`localhost` TRIGGER `shop`.`orders_bi_%1` BEFORE INSERT ON `shop`.`orders_%1`\n"
            "FOR EACH ROW\n"
            "BEGIN\n"
            "  SET NEW.created_at = NOW();\n"
            "  IF NEW.status IS NULL THEN SET NEW.status = 'new'; END IF;\n"
            "  INSERT INTO `shop`.`order_log` (order_ref, action) VALUES (NEW.ref, 'insert');\n"
            "END\n")
            .arg(n),
    };
}

QStringList OracleBodies(int N)
{
    const QString n = QString::number(N);
    return {
        QStringLiteral(
            "CREATE OR REPLACE TRIGGER hr.emp_bi_%1 BEFORE INSERT ON hr.employees_%1 FOR EACH ROW\n"
            "BEGIN\n"
            "  IF :NEW.employee_id IS NULL THEN\n"
            "    SELECT hr.employees_seq.NEXTVAL INTO :NEW.employee_id FROM DUAL;\n"
            "  END IF;\n"
            "  check_work_hours;\n"
            "  log_change('INSERT', :NEW.employee_id);\n"
            "END;\n")
            .arg(n),
        QStringLiteral(
            "CREATE OR REPLACE PROCEDURE hr.report_departments_%1 (p_region IN NUMBER, p_out OUT SYS_REFCURSOR) IS\n"
            "  v_count NUMBER;\n"
            "BEGIN\n"
            "  SELECT COUNT(*) INTO v_count FROM hr.departments d, hr.locations l\n"
            "   WHERE d.location_id = l.location_id(+) AND l.region_id = p_region;\n"
            "  OPEN p_out FOR\n"
            "    SELECT d.department_name,\n"
            "           LISTAGG(e.last_name, ', ') WITHIN GROUP (ORDER BY e.last_name) AS staff\n"
            "      FROM hr.departments d JOIN hr.employees_%1 e ON e.department_id = d.department_id\n"
            "     GROUP BY d.department_name;\n"
            "  add_job_history(p_region, SYSDATE);\n"
            "END report_departments_%1;\n")
            .arg(n),
        QStringLiteral(
            "CREATE OR REPLACE FORCE VIEW hr.emp_details_%1 AS\n"
            "SELECT e.employee_id, e.last_name, d.department_name, l.city, NVL(e.commission_pct, 0) AS pct\n"
            "  FROM hr.employees_%1 e, hr.departments d, hr.locations l\n"
            " WHERE e.department_id = d.department_id(+)\n"
            "   AND d.location_id = l.location_id(+)\n")
            .arg(n),
    };
}

// About 8 MB of bodies of one dialect.
template <class TMake>
std::vector<QString> Bodies(TMake Make)
{
    constexpr qsizetype TargetChars = 8 * 1024 * 1024;
    std::vector<QString> bodies;
    qsizetype total = 0;
    for (int n = 0; total < TargetChars; ++n) {
        for (const QString& body : Make(n)) {
            total += body.size();
            bodies.push_back(body);
        }
    }
    return bodies;
}

qint64 TotalChars(const std::vector<QString>& Bodies)
{
    qint64 total = 0;
    for (const QString& body : Bodies) {
        total += body.size();
    }
    return total;
}

const std::vector<QString>& SQLServer()
{
    static const std::vector<QString> bodies = Bodies(SQLServerBodies);
    return bodies;
}

const std::vector<QString>& MySQL()
{
    static const std::vector<QString> bodies = Bodies(MySQLBodies);
    return bodies;
}

const std::vector<QString>& Oracle()
{
    static const std::vector<QString> bodies = Bodies(OracleBodies);
    return bodies;
}

// The tokenizer alone over the same texts, taking every token's text.
void BarePass(benchmark::State& State, const std::vector<QString>& Bodies, TLangType Language)
{
    for (auto _ : State) {
        qint64 tokens = 0;
        for (const QString& body : Bodies) {
            TStringStream stream(body);
            TSQLTokenizer lex;
            lex.SetLanguage(Language);
            lex.Initialize(&stream);
            while (lex.NextToken() != SqlToken::tkEnd) {
                tokens += lex.TokenString().size();
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    State.SetBytesProcessed(State.iterations() * TotalChars(Bodies));
}

template <class TReader>
void ReadBodies(benchmark::State& State, const std::vector<QString>& Bodies, TCvtType Dialect)
{
    for (auto _ : State) {
        qint64 references = 0;
        for (const QString& body : Bodies) {
            TReader reader(Dialect);
            reader.ProcessObject(true, body);
            references += reader.Tables().Count() + reader.Functions().Count() + reader.DataTypes().Count();
        }
        benchmark::DoNotOptimize(references);
    }
    State.SetBytesProcessed(State.iterations() * TotalChars(Bodies));
}

void BM_DependencyBarePassSQLServer(benchmark::State& State)
{
    BarePass(State, SQLServer(), TLangType::ltSQLSvr);
}
BENCHMARK(BM_DependencyBarePassSQLServer)->Unit(benchmark::kMillisecond);

void BM_DependencyReaderSQLServer(benchmark::State& State)
{
    ReadBodies<TDependencyExtract2>(State, SQLServer(), ctSqlSvr);
}
BENCHMARK(BM_DependencyReaderSQLServer)->Unit(benchmark::kMillisecond);

void BM_DependencyBarePassMySQL(benchmark::State& State)
{
    BarePass(State, MySQL(), TLangType::ltMYSQL);
}
BENCHMARK(BM_DependencyBarePassMySQL)->Unit(benchmark::kMillisecond);

void BM_DependencyReaderMySQL(benchmark::State& State)
{
    ReadBodies<TDependencyExtract2>(State, MySQL(), ctMySQL);
}
BENCHMARK(BM_DependencyReaderMySQL)->Unit(benchmark::kMillisecond);

void BM_DependencyBarePassOracle(benchmark::State& State)
{
    BarePass(State, Oracle(), TLangType::ltOracle);
}
BENCHMARK(BM_DependencyBarePassOracle)->Unit(benchmark::kMillisecond);

void BM_DependencyReaderOracle(benchmark::State& State)
{
    ReadBodies<TOraDependencyExtract>(State, Oracle(), ctOracle);
}
BENCHMARK(BM_DependencyReaderOracle)->Unit(benchmark::kMillisecond);

} // namespace
