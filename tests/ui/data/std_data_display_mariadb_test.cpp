/*
 * Runs a UTF-16 script file through TfStdDataDisplay on the run control's worker against a MariaDB
 * test database. It then checks the error caption, the message list and the tables left in the
 * database. SetUp points the project item's temporary connection at the suite's server and drops
 * the tables the script creates. The test loads the file, starts the run and polls events in
 * WaitForEnd until both the display and the worker are done.
 */
#include "ui/data/std_data_display.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "core/qstring_printer.h"
#include "mariadb_test_database.h"
#include "model/schema.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/data/script_messages_view.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace std_data_display_mariadb_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// A script file runs through the display on the run control's real worker
// against the MariaDB test server.
class StdDataDisplayMariaDbTest : public MariaDbSuite {
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // The connection is built from the suite's server settings, and the item keeps only a raw
        // pointer to it, so it has to outlive the display.
        Connection = std::make_unique<TMySQLConnection>();
        Connection->SetServerName(Db().Server().Host);
        Connection->Port = Db().Server().Port;
        Connection->SetUserName(Db().Server().User);
        Connection->Password = Db().Server().Password;
        Connection->SetDatabase(Db().Name());
        Connection->ConnectionTimeOut = 10;
        Connection->SavePassword = true;
        Item.ID = 71;
        // Both password prompts are off, so the run never waits on a dialog.
        Item.SetAskSrcPassword(false);
        Item.SetAskTgtPassword(false);
        Item.TmpConnect = Connection.get();
        Display = std::make_unique<TfStdDataDisplay>();
        Display->SetCurPMItem(&Item);
        // Dropping t1 and t3 first lets both CREATE TABLE statements succeed on a reused database,
        // which keeps the final table count meaningful.
        for (const char* Table : {"t1", "t3"})
            Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(Table)));
    }

    void TearDown() override
    {
        // The display is destroyed before the control unit it runs on.
        Display.reset();
        Control.reset();
    }

    QString WriteScript(const QString& Script)
    {
        const QString Path = Folder.filePath(QStringLiteral("deploy.sql"));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        // The file begins with the UTF-16 little-endian byte order mark, followed by the encoded
        // text.
        QStringEncoder Encoder(QStringConverter::Utf16LE);
        File.write("\xFF\xFE", 2);
        File.write(Encoder.encode(Script));
        return Path;
    }

    void WaitForEnd()
    {
        QElapsedTimer Clock;
        Clock.start();
        // Waits at most 60 seconds in all, first for the display to leave its running state and
        // then for the worker thread to finish. The last processEvents delivers what the worker
        // queued at its end.
        while (Display->Running() && Clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Display->Running()) << "the run did not end";
        TLoadThread* Worker = Control->LoaderThread();
        while (Worker && !Worker->WorkDone() && Clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>();
    std::unique_ptr<TMySQLConnection> Connection;
    TSchema Schema;
    TProjectListItem Item;
    QTemporaryDir Folder;
    std::unique_ptr<TfStdDataDisplay> Display;
};

TEST_F(StdDataDisplayMariaDbTest, AScriptFileWithOneFailingStatementCountsOneError)
{
    Display->LoadFromFile(&Schema, WriteScript(QStringLiteral("CREATE TABLE t1 (a INT);\r\n"
                                                              "INSERT INTO no_such_table VALUES (1);\r\n"
                                                              "CREATE TABLE t3 (a INT);\r\n")));
    // false runs the script as it is, not as a create-database run.
    Display->RunQuery(false);
    WaitForEnd();

    EXPECT_EQ(Display->lErrCount()->text(), QStringLiteral("1 Error"));
    const QAbstractItemModel* Messages = Display->vtResults()->model();
    // The executed notices move the caret and are not listed: the error row
    // and the closing line are.
    ASSERT_EQ(Messages->rowCount(), 2);
    // The second statement is the one that failed, and its row carries that line number.
    EXPECT_TRUE(Messages->index(0, 0).data().toString().contains(QStringLiteral("(Line:2)")));
    EXPECT_EQ(Messages->index(1, 0).data().toString(), QStringLiteral("*** Script completed with 1 error ***"));
    QSqlQuery Query(Database());
    Query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                              "AND table_name IN ('t1', 't3')"));
    ASSERT_TRUE(Query.next());
    // Both tables exist, so the statement after the failing one still ran.
    EXPECT_EQ(Query.value(0).toInt(), 2);
}

} // namespace

} // namespace std_data_display_mariadb_test
