/*
 * Measures how fast the SQL Server, MySQL and Oracle dependency readers get through generated
 * stored-code text, each dialect beside a tokenizer pass over the very same texts. Each dialect's
 * texts are built once, by a function-local static that hands the dialect's template function to
 * Bodies, and both of that dialect's benchmarks then walk that one vector. BarePass and ReadBodies
 * share one pattern: fresh objects per text inside the timed loop, a running sum passed to
 * DoNotOptimize, and bytes processed set from the character total afterwards. SQL Server and MySQL
 * use TDependencyExtract2 told the dialect; Oracle has a reader class of its own.
 */
#include "bench_goal.h"
#include "sqltext/dependency_extract2.h"
#include "sqltext/ora_dependency_extract.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"
#include "varied_words.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The dependency readers over a large set of stored code objects, as the
// dependency analysis reads them: a fresh reader for every object. Each
// dialect's run is reported next to a bare tokenizer pass over the same
// texts. Throughput counts the texts as files of one byte per character.
// The names and literals differ from object to object (BenchWord), and
// tools/bench runs each reader in a process of its own, so that no earlier
// run leaves its texts in the readers' caches.

namespace {

// One object of each of four kinds (view, cursor procedure, FOR XML view, trigger) whose
// placeholders BenchFill fills from N, so each call of the sequence that Bodies makes gives a new
// set of texts.
QStringList SQLServerBodies(int N)
{
    return {
        BenchFill(QStringLiteral(
            "CREATE VIEW sales.%2Summary_%1 AS\r\n"
            "SELECT o.%3ID, c.%4Name, SUM(l.Quantity * l.%5Price) AS Total\r\n"
            "FROM (sales.%2_%1 AS o\r\n"
            "      INNER JOIN sales.%6 AS c ON c.%6ID = o.%6ID)\r\n"
            "     LEFT JOIN sales.%2Lines_%1 l WITH (NOLOCK) ON l.%3ID = o.%3ID\r\n"
            "WHERE o.%7Date >= DATEADD(month, -12, GETDATE()) AND o.Note <> N'%8 %1'\r\n"
            "GROUP BY o.%3ID, c.%4Name\r\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE PROCEDURE dbo.Archive%2_%1 @Before date, @%3 AS dbo.%4IdList READONLY AS\r\n"
            "BEGIN\r\n"
            "  SET NOCOUNT ON;\r\n"
            "  DECLARE @id int, @%5 AS nvarchar(200);\r\n"
            "  -- Old %2 rows go one by one, so that the log keeps each of them.\r\n"
            "  DECLARE old_%6 CURSOR LOCAL FAST_FORWARD FOR\r\n"
            "    SELECT %2ID FROM dbo.%2_%1 WHERE %7Date < @Before;\r\n"
            "  OPEN old_%6;\r\n"
            "  FETCH NEXT FROM old_%6 INTO @id;\r\n"
            "  WHILE @@FETCH_STATUS = 0\r\n"
            "  BEGIN\r\n"
            "    INSERT INTO archive.%2 (%2ID, %5)\r\n"
            "      SELECT %2ID, dbo.%8Note(%2ID) FROM dbo.%2_%1 WHERE %2ID = @id;\r\n"
            "    DELETE FROM dbo.%2_%1 WHERE %2ID = @id;\r\n"
            "    FETCH NEXT FROM old_%6 INTO @id;\r\n"
            "  END\r\n"
            "  CLOSE old_%6;\r\n"
            "  DEALLOCATE old_%6;\r\n"
            "  EXEC dbo.LogEvent N'%9', @Before;\r\n"
            "END\r\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE VIEW dbo.%2Tags_%1 AS\r\n"
            "SELECT c.%2ID, c.[%3],\r\n"
            "       STUFF((SELECT ', ' + t.%4Name\r\n"
            "              FROM dbo.%2%5Links AS l JOIN dbo.%5 AS t ON t.%5ID = l.%5ID\r\n"
            "              WHERE l.%2ID = c.%2ID\r\n"
            "              FOR XML PATH(''), TYPE).value('.', 'nvarchar(max)'), 1, 2, '') AS %6\r\n"
            "FROM dbo.%2_%1 AS c\r\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE TRIGGER sales.tr%2Audit_%1 ON sales.%2_%1 AFTER UPDATE, DELETE AS\r\n"
            "BEGIN\r\n"
            "  SET NOCOUNT ON;\r\n"
            "  IF EXISTS (SELECT 1 FROM deleted d JOIN inserted i ON i.%3ID = d.%3ID WHERE i.%4 <> d.%4)\r\n"
            "    INSERT INTO audit.%2Changes (%3ID, Old%4, New%4, ChangedAt, ChangedBy)\r\n"
            "    SELECT d.%3ID, d.%4, i.%4, SYSDATETIME(), SUSER_SNAME()\r\n"
            "    FROM deleted d LEFT JOIN inserted i ON i.%3ID = d.%3ID;\r\n"
            "END\r\n"),
                  N),
    };
}

// Three objects in the form MySQL reports stored code in: a single-line view with backticked
// names, a procedure with a cursor and handler, and a row trigger.
QStringList MySQLBodies(int N)
{
    return {
        BenchFill(QStringLiteral(
            "CREATE ALGORITHM=UNDEFINED DEFINER=`app`@`%` SQL SECURITY DEFINER VIEW `shop`.`%2_totals_%1` AS "
            "select `o`.`id` AS `id`,`c`.`%3` AS `%3`,sum((`l`.`%4` * `l`.`%5`)) AS `total`,"
            "date_format(`o`.`%6`,'%Y-%m') AS `month` "
            "from ((`shop`.`%2_%1` `o` join `shop`.`%7` `c` on((`c`.`id` = `o`.`%7_id`))) "
            "left join `shop`.`%2_lines` `l` on((`l`.`%2_id` = `o`.`id`))) where `o`.`note` <> '%8 %1' "
            "group by `o`.`id`,`c`.`%3`\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE DEFINER=`app`@`%` PROCEDURE `shop`.`close_%2_%1`(IN p_%3 DATE, OUT p_count INT)\n"
            "    MODIFIES SQL DATA\n"
            "BEGIN\n"
            "  DECLARE v_done INT DEFAULT 0;\n"
            "  DECLARE v_%4 BIGINT;\n"
            "  DECLARE cur CURSOR FOR SELECT id FROM shop.%2_%1 WHERE %5_%3 = p_%3 AND %6 = 0;\n"
            "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;\n"
            "  SELECT COUNT(*) INTO p_count FROM shop.%2_%1 WHERE %5_%3 = p_%3;\n"
            "  OPEN cur;\n"
            "  read_loop: LOOP\n"
            "    FETCH cur INTO v_%4;\n"
            "    IF v_done THEN LEAVE read_loop; END IF;\n"
            "    UPDATE shop.%2_%1 SET %6 = 1 WHERE id = v_%4;\n"
            "    CALL shop.write_%7(v_%4, '%8');\n"
            "  END LOOP;\n"
            "  CLOSE cur;\n"
            "END\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE DEFINER=`app`@`localhost` TRIGGER `shop`.`%2_bi_%1` BEFORE INSERT ON `shop`.`%2_%1`\n"
            "FOR EACH ROW\n"
            "BEGIN\n"
            "  SET NEW.%3_at = NOW();\n"
            "  IF NEW.%4 IS NULL THEN SET NEW.%4 = '%5'; END IF;\n"
            "  INSERT INTO `shop`.`%2_log` (%2_ref, %6) VALUES (NEW.ref, '%7 %1');\n"
            "END\n"),
                  N),
    };
}

// Three Oracle objects: a row trigger, a procedure returning a ref cursor, and a view using the
// (+) outer-join form.
QStringList OracleBodies(int N)
{
    return {
        BenchFill(QStringLiteral(
            "CREATE OR REPLACE TRIGGER hr.%2_bi_%1 BEFORE INSERT ON hr.%2_%1 FOR EACH ROW\n"
            "BEGIN\n"
            "  IF :NEW.%3_id IS NULL THEN\n"
            "    SELECT hr.%2_seq.NEXTVAL INTO :NEW.%3_id FROM DUAL;\n"
            "  END IF;\n"
            "  check_%4_hours;\n"
            "  log_change('%5', :NEW.%3_id);\n"
            "END;\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE OR REPLACE PROCEDURE hr.report_%2_%1 (p_%3 IN NUMBER, p_out OUT SYS_REFCURSOR) IS\n"
            "  v_count NUMBER;\n"
            "BEGIN\n"
            "  SELECT COUNT(*) INTO v_count FROM hr.%4 d, hr.%5 l\n"
            "   WHERE d.%5_id = l.%5_id(+) AND l.%3_id = p_%3;\n"
            "  OPEN p_out FOR\n"
            "    SELECT d.%4_name,\n"
            "           LISTAGG(e.%6, ', ') WITHIN GROUP (ORDER BY e.%6) AS staff\n"
            "      FROM hr.%4 d JOIN hr.%2_%1 e ON e.%4_id = d.%4_id\n"
            "     WHERE e.note <> '%7 %1'\n"
            "     GROUP BY d.%4_name;\n"
            "  add_%8_history(p_%3, SYSDATE);\n"
            "END report_%2_%1;\n"),
                  N),
        BenchFill(QStringLiteral(
            "CREATE OR REPLACE FORCE VIEW hr.%2_details_%1 AS\n"
            "SELECT e.%3_id, e.%4, d.%5_name, l.%6, NVL(e.%7_pct, 0) AS pct\n"
            "  FROM hr.%2_%1 e, hr.%5 d, hr.%8 l\n"
            " WHERE e.%5_id = d.%5_id(+)\n"
            "   AND d.%8_id = l.%8_id(+)\n"),
                  N),
    };
}

// About 8 MB of bodies of one dialect.
template <class TMake>
std::vector<QString> Bodies(TMake Make)
{
    // The target is counted in characters, as the throughput counts them, not in bytes of QString
    // storage.
    constexpr qsizetype TargetChars = 8 * 1024 * 1024;
    std::vector<QString> bodies;
    qsizetype total = 0;
    // The limit is checked only after a whole group from Make(n) has been appended, so the total
    // can pass the target by up to one group: with four texts of 500 characters and a total of
    // 8,388,000 before the group, the loop stops at 8,390,000.
    for (int n = 0; total < TargetChars; ++n) {
        for (const QString& body : Make(n)) {
            total += body.size();
            bodies.push_back(body);
        }
    }
    return bodies;
}

// Recomputed after the timed loop; its sum is the same figure Bodies accumulated.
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
    // Built on the first call, which is an argument of BarePass or ReadBodies and so runs before
    // their timed loop; both benchmarks of a dialect then read this one vector.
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
    // Every body gets its own stream and tokenizer, so the bare pass pays the same per-object
    // setup the readers pay.
    for (auto _ : State) {
        qint64 tokens = 0;
        for (const QString& body : Bodies) {
            TStringStream stream(body);
            TSQLTokenizer lex;
            lex.SetLanguage(Language);
            lex.Initialize(&stream);
            // Each token's text is taken and its length summed, so producing the token string is
            // part of the measured work and not optimized away.
            while (lex.NextToken() != SqlToken::tkEnd) {
                tokens += lex.TokenString().size();
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    // Characters count as bytes, so bytes_per_second here means characters per second.
    State.SetBytesProcessed(State.iterations() * TotalChars(Bodies));
}

template <class TReader>
void ReadBodies(benchmark::State& State, const std::vector<QString>& Bodies, TCvtType Dialect)
{
    // Each iteration reads every body once, with a new reader per body, matching the bare pass
    // text for text.
    for (auto _ : State) {
        qint64 references = 0;
        for (const QString& body : Bodies) {
            TReader reader(Dialect);
            reader.ProcessObject(true, body);
            // The three result lists are counted so that the reader's outputs are used; the sum is
            // only kept from elimination, never checked.
            references += reader.Tables().Count() + reader.Functions().Count() + reader.DataTypes().Count();
        }
        benchmark::DoNotOptimize(references);
    }
    // Same character count as the bare pass, so the two rates of a dialect compare directly.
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
// Registers a goal on this benchmark's bytes_per_second counter with the figure 100.0, described
// in its last argument as MiB/s.
BENCH_GOAL("BM_DependencyReaderSQLServer", "", "bytes_per_second", false, 100.0,
           "SQL Server dependency reader at least 100 MiB/s");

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
BENCH_GOAL("BM_DependencyReaderMySQL", "", "bytes_per_second", false, 100.0,
           "MySQL dependency reader at least 100 MiB/s");

void BM_DependencyBarePassOracle(benchmark::State& State)
{
    BarePass(State, Oracle(), TLangType::ltOracle);
}
BENCHMARK(BM_DependencyBarePassOracle)->Unit(benchmark::kMillisecond);

void BM_DependencyReaderOracle(benchmark::State& State)
{
    // Oracle is read by its own reader class, while SQL Server and MySQL share TDependencyExtract2
    // and differ only in the dialect passed.
    ReadBodies<TOraDependencyExtract>(State, Oracle(), ctOracle);
}
BENCHMARK(BM_DependencyReaderOracle)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_DependencyReaderOracle", "", "bytes_per_second", false, 100.0,
           "Oracle dependency reader at least 100 MiB/s");

} // namespace
