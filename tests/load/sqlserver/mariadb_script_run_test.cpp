/*
 * Runs scripts through TBasePhysicalConnect against a live MariaDB test database. The tests cover
 * DELIMITER blocks, how a failing statement is reported and answered, how a stop request ends a
 * run, and how selected values of each column type come back as text. TMariaDbScriptConnect gives
 * the base its query and command objects over one DbConnection built from the test server's
 * settings. SetUp wires OnDataLoad to record each row's cells, row counter and status, and lets a
 * test answer error rows or request a stop. It also drops the tables and procedure the tests
 * create, so each test starts without them.
 */
#include "load/sqlserver/base_physical_connect.h"

#include "core/qstring_printer.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "mariadb_test_database.h"
#include "project/server_connections.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace mariadb_script_run_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// The connection base on a session of the MariaDB test server, as a MySQL
// connection gives it its client objects.
class TMariaDbScriptConnect : public TBasePhysicalConnect {
public:
    // Both factory methods below build on this one DbConnection, so every query and command of a
    // run goes through it.
    explicit TMariaDbScriptConnect(const DbConnectParams& Params)
        : FConnection(Params)
    {
    }
    std::unique_ptr<DbQuery> CreateQuery() override { return std::make_unique<DbQuery>(FConnection); }
    std::unique_ptr<DbCommand> CreateSQL() override { return std::make_unique<DbCommand>(FConnection); }

private:
    DbConnection FConnection;
};

class MariaDbScriptRunTest : public MariaDbSuite {
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // The parameters come from the suite's test server, using the MySQL driver and a five
        // second connect timeout so an unreachable server fails quickly.
        DbConnectParams Params;
        Params.DriverName = QStringLiteral("QMYSQL");
        Params.HostName = Db().Server().Host;
        Params.Port = Db().Server().Port;
        Params.DatabaseName = Db().Name();
        Params.UserName = Db().Server().User;
        Params.Password = Db().Server().Password;
        Params.ConnectOptions = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5");
        Connect = std::make_unique<TMariaDbScriptConnect>(Params);
        // Settings is declared before Connect, so it is destroyed after it and stays valid for the
        // connection's whole life.
        Connect->SetConnection(&Settings);
        // The receiver owns each row it is given, so it wraps it in a unique_ptr to free it. Cells
        // are joined with '|'. An error row is answered with ErrorAnswer when one is set, and a
        // command row sets the stop flag when StopOnCommand is on.
        Connect->OnDataLoad = [this](QObject*, PRowData Data, int RowsProcessed, TDataStatus& Status) {
            std::unique_ptr<TRowData> Owned(Data);
            QStringList Cells;
            for (const TColData& Cell : Owned->ColData)
                Cells.append(Cell.Text);
            Rows.append(Cells.join(u'|'));
            Lines.push_back(RowsProcessed);
            Statuses.push_back(static_cast<TDataStatus>(Owned->Status));
            if (Owned->Status == dsError && ErrorAnswer)
                Status = *ErrorAnswer;
            if (Owned->Status == dsExecute && StopOnCommand)
                Connect->SetStopDataLoad(true);
        };
        // Dropped before each test, so a table left by an earlier run cannot make a CREATE fail.
        for (const char* Table : {"log_t", "before_t", "after_t"})
            Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(Table)));
        Exec(QStringLiteral("DROP PROCEDURE IF EXISTS add_log"));
    }

    // Counts the tables of that name in the current database; true only for exactly one.
    static bool TableExists(const QString& Name)
    {
        QSqlQuery Query(Database());
        Query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                  "AND table_name = '%1'")
                       .arg(Name));
        return Query.next() && Query.value(0).toInt() == 1;
    }

    TMySQLConnection Settings;
    std::unique_ptr<TMariaDbScriptConnect> Connect;
    QStringList Rows;
    std::vector<int> Lines;
    std::vector<TDataStatus> Statuses;
    std::optional<TDataStatus> ErrorAnswer;
    bool StopOnCommand = false;
};

TEST_F(MariaDbScriptRunTest, DelimiterBlockCreatesAProcedureAndATriggerThatWork)
{
    // Under the changed delimiter, the END$$ lines end each block, so the semicolons inside BEGIN
    // ... END stay part of the procedure and trigger bodies.
    const QString Script = QStringLiteral(
        "CREATE TABLE log_t (n INT);\r\n"
        "DELIMITER $$\r\n"
        "CREATE PROCEDURE add_log(IN v INT)\r\n"
        "BEGIN\r\n"
        "  INSERT INTO log_t VALUES (v);\r\n"
        "  INSERT INTO log_t VALUES (v + 1);\r\n"
        "END$$\r\n"
        "CREATE TRIGGER log_t_bi BEFORE INSERT ON log_t FOR EACH ROW\r\n"
        "BEGIN\r\n"
        "  IF NEW.n < 0 THEN SET NEW.n = 0; END IF;\r\n"
        "END$$\r\n"
        "DELIMITER ;\r\n"
        "CALL add_log(5);\r\n"
        "INSERT INTO log_t VALUES (-3);\r\n"
        "SELECT n FROM log_t ORDER BY n;\r\n");
    // Traced: six statements run, since the DELIMITER lines do not count; the five without rows
    // each give "Command executed|0" and the SELECT gives three rows. The trigger turns the
    // inserted -3 into 0 and the procedure adds 5 and 6, so the sum is 11 over 3 rows.
    const TScriptRunResult Run = Connect->ProcessScriptBlock(Script);
    EXPECT_TRUE(Run.Succeeded()) << Run.FirstFailure.toStdString();
    EXPECT_EQ(Run.Statements, 6);
    EXPECT_EQ(Rows, (QStringList{QStringLiteral("Command executed|0"), QStringLiteral("Command executed|0"),
                        QStringLiteral("Command executed|0"), QStringLiteral("Command executed|0"),
                        QStringLiteral("Command executed|0"), QStringLiteral("0"), QStringLiteral("5"),
                        QStringLiteral("6")}));

    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT SUM(n), COUNT(*) FROM log_t")));
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toInt(), 11);
    EXPECT_EQ(Query.value(1).toInt(), 3);
}

// What the receiver answers to the error row of a failed statement, and
// whether the statement after it runs.
struct MariaDbErrorCase {
    const char* Name;
    std::optional<TDataStatus> Answer;
    bool GoesOn;
};

class MariaDbScriptErrorTest : public MariaDbScriptRunTest, public ::testing::WithParamInterface<MariaDbErrorCase> {};

// The error row comes second, after the first CREATE's row. Its text ends with the failed
// statement's line and text, and its second cell is 1. before_t is made either way; after_t and a
// third row appear only when no answer stops the run.
TEST_P(MariaDbScriptErrorTest, FailingStatementGivesAnErrorRowWithItsLine)
{
    ErrorAnswer = GetParam().Answer;
    const TScriptRunResult Run = Connect->ProcessScriptBlock(QStringLiteral("CREATE TABLE before_t (n INT);\r\n"
                                                                            "INSERT INTO missing_t VALUES (1);\r\n"
                                                                            "CREATE TABLE after_t (n INT);\r\n"));
    EXPECT_FALSE(Run.Succeeded());
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_TRUE(Run.FirstFailure.contains(QStringLiteral("missing_t"))) << Run.FirstFailure.toStdString();
    ASSERT_GE(Rows.size(), 2);
    EXPECT_EQ(Statuses[1], dsError);
    EXPECT_TRUE(Rows[1].contains(QStringLiteral("missing_t")));
    EXPECT_TRUE(Rows[1].endsWith(QStringLiteral(" (Line:2)\r\nIn: INSERT INTO missing_t VALUES (1)|1")))
        << Rows[1].toStdString();
    EXPECT_TRUE(TableExists(QStringLiteral("before_t")));
    EXPECT_EQ(TableExists(QStringLiteral("after_t")), GetParam().GoesOn);
    EXPECT_EQ(Rows.size(), GetParam().GoesOn ? 3 : 2);
}

// Without an answer the run goes past the failure; dsPleaseStop and dsSuspendTable each end it
// there. The last lambda names each case after its Name field.
INSTANTIATE_TEST_SUITE_P(Answers, MariaDbScriptErrorTest,
    ::testing::Values(MariaDbErrorCase{"NoAnswer", std::nullopt, true},
        MariaDbErrorCase{"PleaseStop", dsPleaseStop, false}, MariaDbErrorCase{"SuspendTable", dsSuspendTable, false}),
    [](const ::testing::TestParamInfo<MariaDbErrorCase>& Info) { return std::string(Info.param.Name); });

// The first command row sets the stop flag, so the second CREATE never runs and the connection's
// message becomes "Cancelled by user".
TEST_F(MariaDbScriptRunTest, StopRequestEndsTheRunWithCancelledByUser)
{
    StopOnCommand = true;
    const TScriptRunResult Run = Connect->ProcessScriptBlock(QStringLiteral("CREATE TABLE before_t (n INT);\r\n"
                                                                            "CREATE TABLE after_t (n INT);\r\n"));
    EXPECT_TRUE(Run.Stopped);
    EXPECT_FALSE(Run.Succeeded());
    EXPECT_EQ(Connect->ErrorMsg(), QStringLiteral("Cancelled by user"));
    EXPECT_TRUE(TableExists(QStringLiteral("before_t")));
    EXPECT_FALSE(TableExists(QStringLiteral("after_t")));
}

// The path lies in a new, empty folder, so no file exists there. The run counts one failure, runs
// nothing and still gives the receiver one error row.
TEST_F(MariaDbScriptRunTest, MissingFileIsAFailureAndRunsNothing)
{
    QTemporaryDir Folder;
    const TScriptRunResult Run = Connect->ProcessScriptFile(Folder.filePath(QStringLiteral("deploy.sql")));
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_EQ(Run.Statements, 0);
    EXPECT_TRUE(Connect->ErrorMsg().startsWith(QStringLiteral("Script File \"")));
    EXPECT_EQ(Statuses, std::vector<TDataStatus>{dsError});
}

// A column of one type, the value stored in it and the text a selected row
// carries for it.
struct MariaDbCellCase {
    const char* Column;
    const char* Value;
    QString Text;
};

TEST_F(MariaDbScriptRunTest, SelectedRowsCarryEachValueAsItsText)
{
    // DECIMAL keeps both scale digits, so 12.5 reads "12.50"; NULL reads "(null)" while an empty
    // string reads as empty text. The last case stays whole: 60000 é characters take 120000 bytes
    // in UTF-8, which would pass the 102400 cut if bytes were counted.
    const std::vector<MariaDbCellCase> Cases{
        {"INT", "7", QStringLiteral("7")},
        {"DECIMAL(12,2)", "12.5", QStringLiteral("12.50")},
        {"DOUBLE", "1.5", QStringLiteral("1.5")},
        {"DATETIME(3)", "'2024-01-02 03:04:05.250'", QStringLiteral("2024-01-02 03:04:05.250")},
        {"TIME", "'-12:30:00'", QStringLiteral("-12:30:00")},
        {"VARCHAR(20)", "NULL", QStringLiteral("(null)")},
        {"VARCHAR(20)", "''", QString()},
        {"VARCHAR(20)", "'Gr\u00FC\u00DFe'", QStringLiteral("Gr\u00FC\u00DFe")},
        {"VARCHAR(20) CHARACTER SET utf8mb4", "'\u6F22\u5B57 \U0001F600'", QStringLiteral("\u6F22\u5B57 \U0001F600")},
        // Binary values and bit fields are made texts, not passed as bytes.
        {"VARBINARY(4)", "X'00FF41'", QStringLiteral("00FF41")},
        {"BIT(8)", "b'01000001'", QStringLiteral("65")},
        // A long text is cut at 102,400 characters, counted as characters
        // however many bytes they take on the way.
        {"LONGTEXT", "REPEAT('x', 102410)", QString(102400, u'x')},
        {"LONGTEXT CHARACTER SET utf8mb4", "REPEAT('\u00E9', 60000)", QString(60000, QChar(0xE9))},
    };
    // Each case recreates before_t with its column type, stores one value and selects it back
    // through a script run, expecting the id and the text joined by '|'.
    for (const MariaDbCellCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Column) + " " + Case.Value);
        Exec(QStringLiteral("DROP TABLE IF EXISTS before_t"));
        Exec(QStringLiteral("CREATE TABLE before_t (id INT, c %1)").arg(QString::fromUtf8(Case.Column)));
        Exec(QStringLiteral("INSERT INTO before_t VALUES (1, %1)").arg(QString::fromUtf8(Case.Value)));
        // Cleared on every pass, so only this case's selected row is compared.
        Rows.clear();
        const TScriptRunResult Run = Connect->ProcessScriptBlock(QStringLiteral("SELECT id, c FROM before_t;\r\n"));
        EXPECT_TRUE(Run.Succeeded()) << Run.FirstFailure.toStdString();
        ASSERT_EQ(Rows.size(), 1);
        EXPECT_EQ(Rows[0], QStringLiteral("1|") + Case.Text);
    }
}

} // namespace

}  // namespace mariadb_script_run_test
