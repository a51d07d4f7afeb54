/*
 * Runs scripts through TResultRows against a live MariaDB test database, using the run control's
 * real worker. Each test drops its tables and starts a text or file run. It then pumps the Qt
 * event loop until exactly one done or stopped callback arrives and the worker finishes, and reads
 * the kept rows and the database state. The cases cover a failing statement's error row and
 * closing line, the cells of a select, the error stop value, missing and UTF-16 script files, and
 * a data script that ends at its first failure.
 */
#include "ui/data/result_rows.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "core/qstring_printer.h"
#include "mariadb_test_database.h"
#include "project/dc_project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace result_rows_mariadb_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// Scripts run through the runner on the run control's real worker against
// the MariaDB test server.
class ResultRowsMariaDbTest : public MariaDbSuite {
protected:
    // Drops every table the tests create, so each test starts from an empty schema whatever an
    // earlier one left.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        Connection = MakeConnection();
        Item.ID = 61;
        Item.SetAskSrcPassword(false);
        Item.SetAskTgtPassword(false);
        // The item points at Connection, which the fixture keeps alive for the whole test.
        Item.TmpConnect = Connection.get();
        Rows = std::make_unique<TResultRows>(&Item, &Form);
        // The callbacks only count, so tests can check how many statements reported executed and
        // how the run ended.
        Rows->OnDone = [this](TResultRows*) { ++Done; };
        Rows->OnStopped = [this](TResultRows*) { ++Stopped; };
        Rows->OnDataExecute = [this](QObject*, const QString&, int, TDataStatus&, void*) { ++Executed; };
        for (const char* Table : {"t1", "t2", "t3", "t4", "dup"})
            Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(Table)));
    }

    // A connection to the test server with the suite's credentials. SavePassword is set because a
    // run on a connection without a saved password is refused.
    static std::unique_ptr<TMySQLConnection> MakeConnection()
    {
        auto Made = std::make_unique<TMySQLConnection>();
        Made->SetServerName(Db().Server().Host);
        Made->Port = Db().Server().Port;
        Made->SetUserName(Db().Server().User);
        Made->Password = Db().Server().Password;
        Made->SetDatabase(Db().Name());
        Made->ConnectionTimeOut = 10;
        Made->SavePassword = true;
        return Made;
    }

    void TearDown() override
    {
        // The runner is destroyed before the run control.
        Rows.reset();
        Control.reset();
    }

    // Waits up to 60 seconds in all, first for the done or stopped callback and then for the
    // worker to finish. Events are pumped in 20 ms slices so that queued reports reach the runner.
    void WaitForEnd()
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Done + Stopped == 0 && Clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        TLoadThread* Worker = Control->LoaderThread();
        while (Worker && !Worker->WorkDone() && Clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Exactly one end callback must have come. The ASSERT ends only this helper, and the last
        // processEvents delivers anything still queued.
        ASSERT_EQ(Done + Stopped, 1) << "the run did not end";
        QCoreApplication::processEvents();
    }

    void RunText(const QString& Script)
    {
        // true runs the text on the item's temporary connection.
        Rows->ExecQuery(Script, true);
        WaitForEnd();
    }

    QString WriteScript(const QString& Script)
    {
        const QString Path = Folder.filePath(QStringLiteral("deploy.sql"));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        QStringEncoder Encoder(QStringConverter::Utf16LE);
        // The two bytes are the UTF-16 little-endian byte order mark, written before the script
        // encoded the same way.
        File.write("\xFF\xFE", 2);
        File.write(Encoder.encode(Script));
        return Path;
    }

    static bool TableExists(const QString& Name)
    {
        QSqlQuery Query(Database());
        Query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                                  "AND table_name = '%1'")
                       .arg(Name));
        // true only when exactly one table of that name is in the current database.
        return Query.next() && Query.value(0).toInt() == 1;
    }

    QStringList Texts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Rows->RowCount(); ++Index)
            Result.append(Rows->Row(Index)->ColData[0].Text);
        return Result;
    }

    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>();
    std::unique_ptr<TMySQLConnection> Connection;
    QWidget Form;
    TProjectListItem Item;
    std::unique_ptr<TResultRows> Rows;
    QTemporaryDir Folder;
    int Done = 0;
    int Stopped = 0;
    int Executed = 0;
};

// Statement 2 fails and the script goes on to create t2. The two executed notices are counted but
// not kept as rows, so only the error row and the closing line remain. The error row's second
// column holds the icon 1.
TEST_F(ResultRowsMariaDbTest, AFailingStatementGivesItsLineTheNoticesAndTheClosingLine)
{
    RunText(QStringLiteral("CREATE TABLE t1 (a INT);\r\nINSERT INTO no_such_table VALUES (1);\r\n"
                           "CREATE TABLE t2 (a INT);\r\n"));
    const QStringList Shown = Texts();
    ASSERT_EQ(Shown.size(), 2) << Shown.join(u'\n').toStdString();
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("no_such_table"))) << Shown[0].toStdString();
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("(Line:2)"))) << Shown[0].toStdString();
    EXPECT_EQ(Rows->Row(0)->ColData[1].Text, QStringLiteral("1"));
    EXPECT_EQ(Shown[1], QStringLiteral("*** Script completed with 1 error ***"));
    EXPECT_EQ(Executed, 2);
    EXPECT_EQ(Done, 1);
    EXPECT_TRUE(TableExists(QStringLiteral("t2")));
}

TEST_F(ResultRowsMariaDbTest, KeptRowsHoldValuesNullsEmptyTextsAndWideText)
{
    Exec(QStringLiteral("CREATE TABLE t3 (id INT PRIMARY KEY, name VARCHAR(40), note VARCHAR(40)) "
                        "CHARACTER SET utf8mb4"));
    const QString Wide = QStringLiteral("Gr\u00FC\u00DFe \u6F22\u5B57 \U0001F600");
    // Row 1 has an empty note, row 2 a NULL name, row 3 the wide text and a NULL note, and row 4
    // two empty strings, so NULL and empty values are told apart.
    Exec(QStringLiteral("INSERT INTO t3 VALUES (1, 'plain', ''), (2, NULL, 'x'), (3, '%1', NULL), (4, '', '')")
             .arg(Wide));
    // Every row of the select, not the runner's default limit.
    Rows->SetMaxRows(-1);
    RunText(QStringLiteral("SELECT id, name, note FROM t3 ORDER BY id;\r\n"));
    // A NULL shows as (null), and an empty value as an empty text.
    const std::vector<QStringList> Expected{{QStringLiteral("1"), QStringLiteral("plain"), QString()},
        {QStringLiteral("2"), QStringLiteral("(null)"), QStringLiteral("x")},
        {QStringLiteral("3"), Wide, QStringLiteral("(null)")}, {QStringLiteral("4"), QString(), QString()}};
    // The extra row is the closing line.
    ASSERT_EQ(Rows->RowCount(), int(Expected.size()) + 1) << Texts().join(u'\n').toStdString();
    for (size_t Index = 0; Index < Expected.size(); ++Index) {
        const TRowData* Row = Rows->Row(int(Index));
        EXPECT_EQ(Row->Status, dsRow);
        QStringList Cells;
        for (const TColData& Cell : Row->ColData)
            Cells.append(Cell.Text);
        EXPECT_EQ(Cells, Expected[Index]) << "row " << Index;
    }
    EXPECT_EQ(Texts().back(), QStringLiteral("*** Script completed ***"));
}

TEST_F(ResultRowsMariaDbTest, TwoFailuresDoNotStopARunWithTheDefaultStopValue)
{
    RunText(QStringLiteral("INSERT INTO no_such_table VALUES (1);\r\nCREATE TABLE t1 (a INT);\r\n"
                           "INSERT INTO no_such_table VALUES (2);\r\nCREATE TABLE t2 (a INT);\r\n"));
    // With the default stop value the run continues after both errors, so t2 is still created.
    EXPECT_EQ(Rows->TotalErrors(), 2);
    EXPECT_EQ(Executed, 2);
    EXPECT_TRUE(TableExists(QStringLiteral("t2")));
    EXPECT_EQ(Texts().back(), QStringLiteral("*** Script completed with 2 errors ***"));
}

TEST_F(ResultRowsMariaDbTest, StopValueOneEndsTheRunAtTheSecondFailureInARow)
{
    // With 1, the second failure in a row ends the script, so t4 is never created. The run still
    // ends through OnDone and writes its closing line.
    Rows->SetErrorStopValue(1);
    RunText(QStringLiteral("CREATE TABLE t1 (a INT);\r\nINSERT INTO no_such_table VALUES (1);\r\n"
                           "INSERT INTO no_such_table VALUES (2);\r\nCREATE TABLE t4 (a INT);\r\n"));
    EXPECT_EQ(Rows->TotalErrors(), 2);
    EXPECT_TRUE(TableExists(QStringLiteral("t1")));
    EXPECT_FALSE(TableExists(QStringLiteral("t4")));
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(Texts().back(), QStringLiteral("*** Script completed with 2 errors ***"));
}

TEST_F(ResultRowsMariaDbTest, AMissingScriptFileEndsTheRunWithItsError)
{
    // The file does not exist, so the run never starts. Its error becomes one row followed by the
    // closing line, and OnDone still fires.
    Rows->ExecFileQuery(Folder.filePath(QStringLiteral("missing.sql")));
    WaitForEnd();
    EXPECT_EQ(Done, 1);
    EXPECT_FALSE(Rows->LoadStarted());
    EXPECT_EQ(Rows->TotalErrors(), 1);
    const QStringList Shown = Texts();
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Script File \""))) << Shown[0].toStdString();
    EXPECT_EQ(Shown[1], QStringLiteral("*** Script completed with 1 error ***"));
}

TEST_F(ResultRowsMariaDbTest, AScriptFileRunsThroughTheTemporaryConnection)
{
    // The item has no run project, so the file runs on the temporary connection. Its executed
    // notices are counted, but only the closing line is kept.
    Rows->ExecFileQuery(WriteScript(QStringLiteral("CREATE TABLE t1 (a INT);\r\nCREATE TABLE t2 (a INT);\r\n")));
    WaitForEnd();
    EXPECT_EQ(Executed, 2);
    EXPECT_TRUE(TableExists(QStringLiteral("t2")));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("*** Script completed ***")});
}

TEST_F(ResultRowsMariaDbTest, ADataScriptStopsAtItsFirstFailureAndLeavesTheTableUnchanged)
{
    Exec(QStringLiteral("CREATE TABLE dup (k INT PRIMARY KEY, v INT) ENGINE=InnoDB"));
    auto Project = std::make_unique<TDataCompareProject>();
    // The target connection reaches the same test database, so the sync run works on the dup
    // table.
    Project->AdoptTargetConnection(MakeConnection().release());
    Item.SetRunProject(std::move(Project));
    // Sync style on a data compare project ends the script at its first error, even with a stop
    // value of 10.
    Rows->SetIsSyncStyle(true);
    Rows->SetErrorStopValue(10);
    // The second insert repeats key 1 and fails, which ends the script before the later insert and
    // the COMMIT.
    Rows->ExecFileQuery(WriteScript(QStringLiteral("START TRANSACTION;\r\nINSERT INTO dup VALUES (1, 1);\r\n"
                                                   "INSERT INTO dup VALUES (1, 2);\r\nINSERT INTO dup VALUES (3, 3);\r\n"
                                                   "COMMIT;\r\n")));
    WaitForEnd();
    EXPECT_EQ(Rows->TotalErrors(), 1);
    EXPECT_EQ(Texts().back(), QStringLiteral("*** Script completed with 1 error ***"));
    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT COUNT(*) FROM dup")));
    ASSERT_TRUE(Query.next());
    // Zero rows means that the first insert, made inside the open transaction, did not remain.
    EXPECT_EQ(Query.value(0).toInt(), 0);
}

} // namespace

} // namespace result_rows_mariadb_test
