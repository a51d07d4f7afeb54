/*
 * Tests the tab manager's on-completion script step, ExecOnCompScript, against a database on the
 * MariaDB test server using the real workers. SetUp builds a project whose target is that
 * database, turns on the completion list with logging to a file under the test home, prepares the
 * run and drops made_here. A test adds a script step with ScriptStep, starts it, and waits in
 * StepEnded until a next-step message for the item has reached the project manager. It then checks
 * the UTF-16LE log, the list's error count and whether made_here now exists.
 */
#include "app/tab_manager.h"

#include "app/run/worker_factory.h"
#include "mariadb_test_database.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "tab_run_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tab_manager_oncomp_script_test {
namespace {

using sqlqrx::test::MariaDbTestDatabase;

// The script step of a project whose target is a database of the test
// server, on the run control's real workers.
class OnCompScriptTest : public tab_run_fixture::TabRunTest {
protected:
    OnCompScriptTest()
        : TabRunTest(std::make_shared<TWorkerFactory>())
    {
    }

    static void SetUpTestSuite()
    {
        // A failure to create the database is kept in Error, and SetUp reports it for every test.
        try {
            Target = std::make_unique<MariaDbTestDatabase>(QStringLiteral("OnCompScript"));
        } catch (const std::runtime_error& error) {
            Error = QString::fromUtf8(error.what());
        }
    }

    static void TearDownTestSuite() { Target.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
        TabRunTest::SetUp();
        Item = &AddItem(QStringLiteral("Deploy"));
        std::unique_ptr<TSchemaCompareProject> project = MySqlProject(Item->ProjectName);
        TBaseConnection& target = *project->TargetConnection();
        target.SetServerName(Target->Server().Host);
        target.SetUserName(Target->Server().User);
        target.Password = Target->Server().Password;
        target.SetDatabase(Target->Name());
        target.ConnectionTimeOut = 10;
        // The cast relies on MySqlProject giving the project a MySQL target connection.
        dynamic_cast<TMySQLConnection&>(target).Port = Target->Server().Port;
        List = project->OnCompletion();
        List->Active = true;
        List->ActiveLog = true;
        List->LogFileName = Home.Path() + QStringLiteral("script-run.txt");
        PrepareRun(*Item, std::move(project));
        // Dropped so that every test starts without made_here, and TableMade then shows whether
        // this test's script ran.
        Target->Exec(QStringLiteral("DROP TABLE IF EXISTS made_here"));
    }

    // The hash is computed from the script as given, so the step passes the integrity check unless
    // its text is changed later. Wait is the step's wait in seconds.
    TCompleteItem& ScriptStep(const QString& Script, int Wait = 0)
    {
        TCompleteItem* step = List->Add();
        step->ActionID = TCompleteItem::ExecScriptAction;
        step->ExecScript = Script;
        step->ExecScriptHash = step->GetHashScript();
        step->ExecScriptWait = Wait;
        return *step;
    }

    // Counts the next-step messages for this item that were posted to the project manager.
    int NextPosts() const
    {
        int count = 0;
        for (const TMessage& message : Router.ToProjectManager) {
            count += message.Msg == WM_NEXT_ON_COMPLETION && message.LParam == Item->ID ? 1 : 0;
        }
        return count;
    }

    // Runs the event loop until the step posted 11075, at most 20 s.
    bool StepEnded() const
    {
        // Polls in 5 ms event loops for up to 20 seconds, so queued worker results keep arriving
        // while it waits.
        QElapsedTimer clock;
        clock.start();
        while (NextPosts() == 0 && clock.elapsed() < 20000) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return NextPosts() > 0;
    }

    QString Log() const
    {
        QFile file(List->GetLogFilename());
        if (!file.open(QIODevice::ReadOnly)) {
            return QString();
        }
        // Reads the log as UTF-16LE. A log that cannot be opened gives an empty string.
        QStringDecoder decode(QStringDecoder::Utf16LE);
        return decode(file.readAll());
    }

    bool TableMade() const
    {
        // The count query fails when the table is missing, so its success alone shows the table
        // exists.
        QSqlQuery query(Target->Database());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM made_here"));
    }

    TProjectListItem* Item = nullptr;
    TOnCompletion* List = nullptr;
    static std::unique_ptr<MariaDbTestDatabase> Target;
    static QString Error;
};

std::unique_ptr<MariaDbTestDatabase> OnCompScriptTest::Target;
QString OnCompScriptTest::Error;

TEST_F(OnCompScriptTest, AScriptRunsOnTheTargetAndLogsItsSuccess)
{
    Tabs->ExecOnCompScript(Item, &ScriptStep(QStringLiteral("CREATE TABLE made_here (id INT)")));
    ASSERT_TRUE(StepEnded());
    EXPECT_TRUE(Log().contains(QStringLiteral("Executing script complete without reported errors"))) << Log().toStdString();
    EXPECT_EQ(List->FLastErrorCount, 0);
    EXPECT_TRUE(TableMade());
    EXPECT_FALSE(Item->Scripting);
    EXPECT_EQ(NextPosts(), 1);
}

TEST_F(OnCompScriptTest, AFailingStatementIsLoggedCountedAndEndsTheScript)
{
    // Each MySQL statement commits alone: what follows a failed statement
    // must not run on a database the script left half changed.
    Tabs->ExecOnCompScript(Item, &ScriptStep(QStringLiteral("INSERT INTO no_such_table VALUES (1);\r\n"
                                                            "CREATE TABLE made_here (id INT);\r\n")));
    ASSERT_TRUE(StepEnded());
    EXPECT_TRUE(Log().contains(QStringLiteral("Executing script failed"))) << Log().toStdString();
    EXPECT_FALSE(Log().contains(QStringLiteral("without reported errors")));
    // The failed statement counts once, and the CREATE after it never runs.
    EXPECT_EQ(List->FLastErrorCount, 1);
    EXPECT_FALSE(TableMade());
    EXPECT_FALSE(Item->Scripting);
}

TEST_F(OnCompScriptTest, AnAlteredScriptNeverRuns)
{
    TCompleteItem& step = ScriptStep(QStringLiteral("CREATE TABLE made_here (id INT)"));
    // Changed after the hash was taken, so the stored hash no longer matches the text.
    step.ExecScript += QStringLiteral("; DROP TABLE precious");
    Tabs->ExecOnCompScript(Item, &step);
    ASSERT_TRUE(StepEnded());
    EXPECT_TRUE(Log().contains(QStringLiteral("Executing script stopped - script altered without permission")));
    EXPECT_EQ(List->FLastErrorCount, 1);
    EXPECT_FALSE(TableMade());
}

TEST_F(OnCompScriptTest, AScriptWithTheCheckOffRunsAndSaysSo)
{
    TCompleteItem& step = ScriptStep(QStringLiteral("CREATE TABLE made_here (id INT)"));
    step.ExecScriptHash = QStringLiteral("not the hash");
    // ExecScriptState 1 turns the check off. The mismatched hash is ignored, and the log says the
    // check was skipped.
    step.ExecScriptState = 1;
    Tabs->ExecOnCompScript(Item, &step);
    ASSERT_TRUE(StepEnded());
    EXPECT_TRUE(Log().contains(QStringLiteral("script integrity not checked")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Executing script complete without reported errors")));
    EXPECT_TRUE(TableMade());
}

struct TWaitCase {
    int Wait;
    bool PostedAtOnce;     // 11075 before the call returns
    bool BeforeScriptEnd;  // 11075 while the script still runs
};

class OnCompScriptWaitTest : public OnCompScriptTest, public ::testing::WithParamInterface<TWaitCase> {};

// Each tick of the step reads a clock one second further on.
TEST_P(OnCompScriptWaitTest, WaitsAsItsSecondsSay)
{
    qint64 now = 0;
    // With Wait 5, five seconds of this clock pass within a few 10 ms ticks, long before SELECT
    // SLEEP(1) returns, so the message comes while the script is still running. Wait 0 posts only
    // after the script ends.
    Tabs->OnCompClock = [&now] { return now += 1000; };
    Tabs->OnCompTickMSecs = 10;
    Tabs->ExecOnCompScript(Item, &ScriptStep(QStringLiteral("SELECT SLEEP(1)"), GetParam().Wait));
    // Checked straight after the call, before any events run; only Wait -1 posts before the call
    // returns.
    EXPECT_EQ(NextPosts() == 1, GetParam().PostedAtOnce);
    ASSERT_TRUE(StepEnded());
    EXPECT_EQ(Tabs->RunningScript, GetParam().BeforeScriptEnd);
    // Once the workers finish, another 100 ms of events must bring no second post and must leave
    // RunningScript off.
    ASSERT_TRUE(WorkersDone());
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(NextPosts(), 1);
    EXPECT_FALSE(Tabs->RunningScript);
}

// The cases are no wait, five seconds and -1, each with its expected timing of the post.
INSTANTIATE_TEST_SUITE_P(Waits, OnCompScriptWaitTest,
                         ::testing::Values(TWaitCase{0, false, false}, TWaitCase{5, false, true},
                                           TWaitCase{-1, true, true}));

} // namespace
} // namespace tab_manager_oncomp_script_test
