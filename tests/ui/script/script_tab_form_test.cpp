/*
 * Tests the script tab TfSvrSync: what happens when it is closed during a run, and, on two
 * databases of a MariaDB server, the schema script it shows and what each On Completion action
 * does with it on Load. The actions are show, save, run and print. The recording router keeps
 * broadcasts and the messages sent or posted to the project manager, and forwards broadcasts to
 * every script tab. The tests count the script-done, next-step and close-tab messages.
 * ScriptTabFormTest builds and compares the schemas, selects each differing result, and gives the
 * project and one completion step to a project list item before the form loads it. Derived suites
 * test the Execute warning and the failure path for a project with no script.
 */
#include "ui/script/script_tab_form.h"

#include "app/run/control_unit.h"
#include "compare/compare_engine.h"
#include "core/name_quoting.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/mysql/mysql_schema.h"
#include "project/compare_results.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/schema_script.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/alerts_form.h"
#include "ui/data/remember_dialog.h"
#include "ui/data/std_data_display.h"

#include <Qsci/qsciprinter.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace script_tab_form_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// Quotes a name with backticks, the way MySQL quotes identifiers.
QString ScriptTabQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// Records the messages posted to the windows and to the project manager,
// and hands the broadcasts to the script tabs, as the windows' router does.
class TRecordingRouter : public TWindowMessageRouter {
public:
    // Like the real router, delivers each broadcast synchronously to every TfSvrSync widget; Post
    // is only ignored.
    int Broadcast(TMessage& Message, bool Post) override
    {
        Q_UNUSED(Post);
        Broadcasts.push_back(Message);
        for (QWidget* widget : QApplication::allWidgets()) {
            if (qobject_cast<TfSvrSync*>(widget)) {
                TWindowMessageEvent event(Message);
                QCoreApplication::sendEvent(widget, &event);
            }
        }
        return 1;
    }
    // Messages sent and messages posted are kept apart: close requests are counted among the sent
    // ones and step ends among the posted ones.
    void SendToProjectManager(TMessage& Message) override { SentToProjectManager.push_back(Message); }
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> Broadcasts;
    std::vector<TMessage> ToProjectManager;
    std::vector<TMessage> SentToProjectManager;
};

// Closing the tab while the item's script runs: the question and its answers.
class ScriptTabCloseTest : public ::testing::Test {
protected:
    ScriptTabCloseTest()
    {
        SetWindowMessageRouter(&Router);
        Item.ID = 9;
        // The form becomes tab 1 of item 9; CloseRequests matches WM_CLOSE_PROJECT_TABS on that
        // item ID.
        Form.SetTabContext(1, &Item);
        Form.resize(500, 400);
        Form.show();
    }
    ~ScriptTabCloseTest() override
    {
        // Closes any CloseScript1 question that a test left open.
        CloseMsgNonBlocking(QStringLiteral("CloseScript1"));
        SetWindowMessageRouter(nullptr);
    }

    // Asserts that exactly one message dialog is a child of the form, then clicks its button with
    // Caption, for example "&Yes".
    void Answer(const QString& Caption)
    {
        const auto dialogs = Form.findChildren<TfMsgDialog*>();
        ASSERT_EQ(dialogs.size(), 1);
        ClickButtonCaptioned(dialogs.front(), Caption);
    }

    // Counts WM_CLOSE_PROJECT_TABS requests sent for this item with WParam 3; No should leave it
    // at 0 and Yes raise it to 1.
    int CloseRequests() const
    {
        return int(std::count_if(Router.SentToProjectManager.begin(), Router.SentToProjectManager.end(),
                                 [this](const TMessage& M) {
                                     return M.Msg == WM_CLOSE_PROJECT_TABS && M.WParam == 3 && M.LParam == Item.ID;
                                 }));
    }

    TRecordingRouter Router;
    TProjectListItem Item;
    TfSvrSync Form;
};

TEST_F(ScriptTabCloseTest, WithoutARunTheTabClosesAtOnce)
{
    EXPECT_TRUE(Form.TabCloseQuery());
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("CloseScript1")));
}

TEST_F(ScriptTabCloseTest, NoKeepsTheTabAndTheRun)
{
    // Marks a schema script run as under way, so closing must ask first.
    Item.Scripting = true;
    EXPECT_FALSE(Form.TabCloseQuery());
    ASSERT_TRUE(IsDialogOpen(QStringLiteral("CloseScript1")));
    Answer(QStringLiteral("&No"));
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("CloseScript1")));
    EXPECT_TRUE(Item.Scripting);
    EXPECT_EQ(CloseRequests(), 0);
    // Still running: the next close asks again.
    EXPECT_FALSE(Form.TabCloseQuery());
}

TEST_F(ScriptTabCloseTest, YesHasTheProjectManagerCloseTheTabAndThenClosesWithoutAsking)
{
    // A data script run triggers the same question as a schema run.
    Item.DataScripting = true;
    EXPECT_FALSE(Form.TabCloseQuery());
    Answer(QStringLiteral("&Yes"));
    EXPECT_EQ(CloseRequests(), 1);
    // After Yes the form closes without asking again, although the flag is still set.
    EXPECT_TRUE(Form.TabCloseQuery());
}

// A project item whose run project compares two databases of the test
// server: the source's `items` has a wider column than the target's, and
// the target has a table of its own, which the script drops.
class ScriptTabFormTest : public MariaDbSuite {
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        SetWindowMessageRouter(&Router);
        ASSERT_TRUE(Folder.isValid());
        // The source's qty is BIGINT and the target's is INT, so the script has to modify the
        // column.
        Source = Make(QStringLiteral("fs"), {QStringLiteral("CREATE TABLE %1.items (id INT PRIMARY KEY, qty BIGINT)")});
        Target = Make(QStringLiteral("ft"), {QStringLiteral("CREATE TABLE %1.items (id INT PRIMARY KEY, qty INT)"),
                                            QStringLiteral("INSERT INTO %1.items VALUES (1, 5), (2, NULL)"),
                                            QStringLiteral("CREATE TABLE %1.old_notes (id INT PRIMARY KEY)")});
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetProjectType(ptSchemaCompare);
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        // The project adopts the raw connections; only the target's connection is flagged as the
        // target.
        project->AdoptSourceConnection(NewConnection(Source, false).release());
        project->AdoptTargetConnection(NewConnection(Target, true).release());
        // Each schema is loaded by its own connection before the comparison reads both.
        project->SetSourceSchema(Load(Source).release(), false);
        project->SetTargetSchema(Load(Target).release(), false);
        project->SetCompareResults(std::make_unique<TCompareResults>());
        {
            TCompareEngine compare(project.get());
            ASSERT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
        }
        TCompareResults* results = project->CompareResults();
        for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
            for (int r = 0; r < results->Group(g)->GetResultCount(); ++r) {
                // Only results whose status is not osSame are selected, so the script holds only
                // the differences.
                results->Group(g)->Result(r)->SetSelected(results->Group(g)->Result(r)->Status != osSame);
            }
        }
        ASSERT_NE(project->OnCompletion(), nullptr);
        project->OnCompletion()->ActiveLog = true;
        // The run log goes into the temporary folder, where RunLog reads it back.
        project->OnCompletion()->FActualLogFilename = Folder.filePath(QStringLiteral("run.log"));
        TCompletionEnvironment environment;
        // The trailing slash matters: a step named "deploy" saves to Folder/deploy.sql.
        environment.ScriptFolder = Folder.path() + u'/';
        project->OnCompletion()->SetEnvironment(environment);
        // The one step becomes the item's next On Completion step, and each test's SOC picks what
        // Load does with it.
        Step = project->OnCompletion()->Add();
        Project = project.get();
        Item.ID = 7;
        Item.ProjectName = QStringLiteral("Deploy");
        Item.SetRunProject(std::move(project));
        Item.SetNextOnCom(Step);
    }

    void TearDown() override
    {
        SetWindowMessageRouter(nullptr);
        // Switches back to the suite's own database before dropping the two that were made for the
        // test.
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + ScriptTabQuoted(Db().Name()));
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + ScriptTabQuoted(name));
        }
    }

    // Creates the database "<suite database>_<Suffix>", for example with the suffix "fs". Each
    // statement runs with every %1 replaced by the quoted name. The name is recorded so TearDown
    // drops it.
    QString Make(const QString& Suffix, const QStringList& Statements)
    {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + ScriptTabQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE ") + ScriptTabQuoted(name));
        for (QString statement : Statements) {
            Exec(statement.replace(QStringLiteral("%1"), ScriptTabQuoted(name)));
        }
        return name;
    }

    // A connection to the test server's DatabaseName with a 10-second timeout and the password
    // kept.
    static std::unique_ptr<TMySQLConnection> NewConnection(const QString& DatabaseName, bool IsTarget)
    {
        auto connection = std::make_unique<TMySQLConnection>();
        connection->SetServerName(Db().Server().Host);
        connection->Port = Db().Server().Port;
        connection->SetUserName(Db().Server().User);
        connection->Password = Db().Server().Password;
        connection->SetDatabase(DatabaseName);
        connection->ConnectionTimeOut = 10;
        connection->FIsTarget = IsTarget;
        connection->SavePassword = true;
        return connection;
    }

    // Loads a schema through the MySQL loader with MySQL comparison options. The schema is
    // released from its unique_ptr only when it is a TMySQLSchema. Otherwise that pointer deletes
    // it, and the result is null.
    static std::unique_ptr<TMySQLSchema> Load(const QString& DatabaseName)
    {
        std::unique_ptr<TMySQLConnection> settings = NewConnection(DatabaseName, false);
        TOptions options;
        options.SetOptionsType(otMySQLComp);
        TMySQLPhysicalConnect connect;
        connect.SetConnection(settings.get());
        TMySQLLoad load(&connect);
        load.SetLoadOptions(&options);
        EXPECT_TRUE(load.LoadSchema()) << DatabaseName.toStdString();
        std::unique_ptr<TSchema> schema = load.TakeSchema();
        auto* mysql = dynamic_cast<TMySQLSchema*>(schema.get());
        if (mysql) {
            schema.release();
        }
        return std::unique_ptr<TMySQLSchema>(mysql);
    }

    // Runs the event loop until the item's deployment has ended, at most
    // a minute: the run goes on a worker that calls back into the window.
    bool WaitForTheRun()
    {
        QDeadlineTimer deadline(60000);
        while (Item.Scripting && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        // False means the minute ran out with the run still going.
        return !Item.Scripting;
    }

    // The target's qty type from information_schema: "int" before the script has run, "bigint"
    // after. It is empty when no row matches.
    QString ColumnType() const
    {
        QSqlQuery query(Database());
        const bool read = query.exec(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE "
                                                    "TABLE_SCHEMA = '%1' AND TABLE_NAME = 'items' AND "
                                                    "COLUMN_NAME = 'qty'")
                                         .arg(Target)) &&
                          query.next();
        return read ? query.value(0).toString() : QString();
    }

    // Returns an empty string when the log can't be opened.
    QString RunLog() const
    {
        QFile file(Project->OnCompletion()->FActualLogFilename);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // UTF-16 little-endian after its byte-order mark.
        const QByteArray bytes = file.readAll().mid(2);
        // Halving the size drops a trailing odd byte.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    // WParam of each WM_SCRIPT_DONE broadcast for this item is the run's error count: {0} for a
    // clean run, {1} when one statement fails.
    std::vector<qintptr> ScriptDoneErrors() const
    {
        std::vector<qintptr> errors;
        for (const TMessage& message : Router.Broadcasts) {
            if (message.Msg == WM_SCRIPT_DONE && message.LParam == Item.ID) {
                errors.push_back(message.WParam);
            }
        }
        return errors;
    }

    // Counts WM_NEXT_ON_COMPLETION posts for this item with WParam 1, that is, the requests to go
    // on to the next step.
    int NextStepRequests() const
    {
        int count = 0;
        for (const TMessage& message : Router.ToProjectManager) {
            count += message.Msg == WM_NEXT_ON_COMPLETION && message.WParam == 1 && message.LParam == Item.ID ? 1 : 0;
        }
        return count;
    }

    int FailedSteps() const { return Project->OnCompletion()->FLastErrorCount; }

    TRecordingRouter Router;
    QTemporaryDir Folder;
    QStringList Databases;
    QString Source;
    QString Target;
    TSchemaCompareProject* Project = nullptr;
    TCompleteItem* Step = nullptr;
    TProjectListItem Item;
    TControlUnit Control;
};

TEST_F(ScriptTabFormTest, ShowingTheScriptEndsTheStepWithNothingRun)
{
    // socShow: Load only shows the script, ends the step and changes nothing.
    Item.SOC = socShow;
    {
        TfSvrSync form;
        form.Load(&Item);
        EXPECT_TRUE(form.ScriptText().contains(QStringLiteral("MODIFY COLUMN `qty` bigint")))
            << form.ScriptText().toStdString();
        EXPECT_EQ(NextStepRequests(), 1);
        EXPECT_EQ(ColumnType(), QStringLiteral("int"));
        EXPECT_EQ(FailedSteps(), 0);
    }
    // Nothing ran, so the comparison still holds; the compare tab hears
    // that the script tab closed.
    EXPECT_FALSE(Item.Updated);
    const auto closed = std::count_if(Router.Broadcasts.begin(), Router.Broadcasts.end(), [this](const TMessage& M) {
        return M.Msg == WM_SCRIPT_TAB_CLOSED && M.LParam == Item.ID;
    });
    EXPECT_EQ(closed, 1);
}

// The script the MySQL engine writes for the two schemas, as the editor
// shows it; the test server, the databases and the time of writing stand
// as {host}, {source}, {target} and {when}.
TEST_F(ScriptTabFormTest, TheEditorShowsTheMySQLEnginesScriptOfTheTwoSchemas)
{
    Item.SOC = socNone;
    TfSvrSync form;
    form.Load(&Item);
    QString shown = form.SQLDetail()->DataSQL()->text();
    // The test-specific names, the host and the timestamp are replaced by placeholders so the text
    // matches the fixed file.
    shown.replace(Target, QStringLiteral("{target}")).replace(Source, QStringLiteral("{source}"));
    shown.replace(Db().Server().Host + u'.', QStringLiteral("{host}."));
    shown.replace(QRegularExpression(QStringLiteral("on \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}")),
                  QStringLiteral("on {when}"));
    QFile golden(QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/script_tab/mysql_schema_script.sql"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown, QString::fromUtf8(golden.readAll())) << shown.toStdString();
}

TEST_F(ScriptTabFormTest, TheEnginesAlertsShowUnderTheScriptUntilClosed)
{
    Item.SOC = socNone;
    TfSvrSync form;
    form.resize(900, 600);
    form.show();
    form.Load(&Item);
    // Dropping old_notes loses its rows: the engine warns.
    ASSERT_NE(form.Alerts(), nullptr);
    ASSERT_GT(form.Alerts()->Count(), 0);
    ASSERT_TRUE(form.pAlert()->isVisible());
    // The splitter handle takes its few pixels from the two parts.
    EXPECT_NEAR(form.pAlert()->height(), SvrSyncAlertHeight(0, form.pBase()->height(), form.height()), 10);
    ASSERT_NE(form.fAlerts(), nullptr);
    // Closing the alerts panel hides the alert area.
    form.fAlerts()->iCloseClick();
    EXPECT_FALSE(form.pAlert()->isVisible());
}

TEST_F(ScriptTabFormTest, SavingWritesUtf16WithAByteOrderMarkAndKeepsTheNameOnTheStep)
{
    // socSave: Load writes the script to a file named after the step's ItemName.
    Item.SOC = socSave;
    Step->ItemName = QStringLiteral("deploy");
    TfSvrSync form;
    form.Load(&Item);
    const QString expected = Folder.filePath(QStringLiteral("deploy.sql"));
    EXPECT_EQ(Step->FActualFileName, expected);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    // FF FE is the little-endian byte-order mark; the rest should decode as UTF-16 to exactly the
    // form's script text.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QString saved = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                             (bytes.size() - 2) / 2);
    EXPECT_EQ(saved, form.ScriptText());
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_TRUE(RunLog().contains(QStringLiteral("Saved Deployment Script ") + expected)) << RunLog().toStdString();
    EXPECT_EQ(NextStepRequests(), 1);
    // Saving leaves the target as it was.
    EXPECT_EQ(ColumnType(), QStringLiteral("int"));
}

TEST_F(ScriptTabFormTest, RunningDeploysOnTheTargetAndReportsNoErrors)
{
    // socRun: Load starts the deployment on a worker, and WaitForTheRun pumps events until it
    // ends.
    Item.SOC = socRun;
    TfSvrSync form;
    form.Load(&Item);
    ASSERT_TRUE(WaitForTheRun());
    EXPECT_EQ(ColumnType(), QStringLiteral("bigint"));
    // The target changed: the comparison is out of date.
    EXPECT_TRUE(Item.Updated);
    EXPECT_EQ(ScriptDoneErrors(), std::vector<qintptr>{0});
    EXPECT_EQ(NextStepRequests(), 1);
    EXPECT_EQ(FailedSteps(), 0);
    const QString log = RunLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Starting Deployment Script execution at "))) << log.toStdString();
    // An unattended run names every object it drops.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("Deployment Script drops Table \\S*old_notes"))))
        << log.toStdString();
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'")
                               .arg(Target)) &&
                query.next());
    // Only items is left after old_notes is dropped.
    EXPECT_EQ(query.value(0).toInt(), 1);
}

// Execute warns before the deployment; the check box of the warning is kept
// whatever the answer, and only OK runs the script.
class ScriptTabWarningTest : public ScriptTabFormTest {
protected:
    // The warning flag checked by the schema Execute: cleared, the warning is shown; set, the
    // script runs at once.
    static constexpr int SchemaWarningFlag = 2;

    void SetUp() override
    {
        ScriptTabFormTest::SetUp();
        // Installed so the form reads and writes this test's warning flags.
        SetGlobalSystemSettings(&Settings);
        Item.SOC = socNone;
    }

    void TearDown() override
    {
        SetGlobalSystemSettings(nullptr);
        ScriptTabFormTest::TearDown();
    }

    TSystemSettings Settings;
};

TEST_F(ScriptTabWarningTest, CancelKeepsTheCheckBoxAndRunsNothing)
{
    Settings.SetWarningFlag(SchemaWarningFlag, false);
    TfSvrSync form;
    form.Load(&Item);
    ASSERT_TRUE(form.ExecuteButton()->isEnabled());
    form.ExecuteButton()->click();
    TfRemberDlg* warning = form.WarningDialog();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->lTitle->text(), QStringLiteral("Execute Change Script on Target"));
    EXPECT_FALSE(warning->cbNoShow->isChecked());
    // A second Execute while the warning is open asks nothing more.
    form.ExecuteButton()->click();
    EXPECT_EQ(form.WarningDialog(), warning);

    warning->cbNoShow->setChecked(true);
    warning->bCancel->click();
    EXPECT_EQ(form.WarningDialog(), nullptr);
    // Ticking the box and then cancelling still sets the flag.
    EXPECT_TRUE(Settings.GetWarningFlag(SchemaWarningFlag));
    EXPECT_FALSE(Item.Scripting);
    EXPECT_TRUE(form.ExecuteButton()->isEnabled());
    EXPECT_EQ(ColumnType(), QStringLiteral("int"));
    EXPECT_EQ(NextStepRequests(), 0);
}

TEST_F(ScriptTabWarningTest, OkRunsTheScriptOnTheTarget)
{
    Settings.SetWarningFlag(SchemaWarningFlag, false);
    TfSvrSync form;
    form.Load(&Item);
    form.ExecuteButton()->click();
    ASSERT_NE(form.WarningDialog(), nullptr);
    form.WarningDialog()->bOK->click();
    // OK with the box unticked leaves the warning on for next time.
    EXPECT_FALSE(Settings.GetWarningFlag(SchemaWarningFlag));
    // Execute stays disabled while the run is going on.
    EXPECT_FALSE(form.ExecuteButton()->isEnabled());
    ASSERT_TRUE(WaitForTheRun());
    EXPECT_EQ(ColumnType(), QStringLiteral("bigint"));
    EXPECT_EQ(ScriptDoneErrors(), std::vector<qintptr>{0});
    // The user's run is no On Completion step.
    EXPECT_EQ(NextStepRequests(), 0);
}

TEST_F(ScriptTabWarningTest, AWarningSwitchedOffRunsAtOnce)
{
    Settings.SetWarningFlag(SchemaWarningFlag, true);
    TfSvrSync form;
    form.Load(&Item);
    form.ExecuteButton()->click();
    EXPECT_EQ(form.WarningDialog(), nullptr);
    EXPECT_TRUE(Item.Scripting);
    ASSERT_TRUE(WaitForTheRun());
    EXPECT_EQ(ColumnType(), QStringLiteral("bigint"));
    EXPECT_TRUE(form.ExecuteButton()->isEnabled());
}

TEST_F(ScriptTabWarningTest, ClosingTheTabWithTheWarningOpenRunsNothing)
{
    Settings.SetWarningFlag(SchemaWarningFlag, false);
    {
        TfSvrSync form;
        form.Load(&Item);
        form.ExecuteButton()->click();
        ASSERT_NE(form.WarningDialog(), nullptr);
    }
    // Pending events are handled before checking that no run began.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Item.Scripting);
    EXPECT_EQ(ColumnType(), QStringLiteral("int"));
}

TEST_F(ScriptTabFormTest, YesDuringARunStopsItAndClosesTheTab)
{
    Item.SOC = socNone;
    TfSvrSync form;
    form.show();
    form.Load(&Item);
    // StartScriptRun begins a run without the warning.
    ASSERT_TRUE(form.StartScriptRun());
    ASSERT_TRUE(Item.Scripting);
    EXPECT_FALSE(form.TabCloseQuery());
    const auto questions = form.findChildren<TfMsgDialog*>();
    ASSERT_EQ(questions.size(), 1);
    // Yes stops the run, so the wait ends and one close request is sent.
    ClickButtonCaptioned(questions.front(), QStringLiteral("&Yes"));
    EXPECT_TRUE(WaitForTheRun());
    const auto closeRequests = std::count_if(
        Router.SentToProjectManager.begin(), Router.SentToProjectManager.end(),
        [this](const TMessage& M) { return M.Msg == WM_CLOSE_PROJECT_TABS && M.WParam == 3 && M.LParam == Item.ID; });
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(form.TabCloseQuery());
}

TEST_F(ScriptTabFormTest, AFailingStatementCountsOneErrorAndStillEndsTheStep)
{
    Item.SOC = socNone;
    TfSvrSync form;
    form.Load(&Item);
    EXPECT_EQ(NextStepRequests(), 0);
    // The table the script alters is gone by the time it runs.
    Exec(QStringLiteral("DROP TABLE %1.items").arg(ScriptTabQuoted(Target)));
    ASSERT_TRUE(form.StartScriptRun());
    ASSERT_TRUE(WaitForTheRun());
    // Exactly one statement fails; the step still ends and counts as failed.
    EXPECT_EQ(form.RunErrors(), 1);
    EXPECT_EQ(ScriptDoneErrors(), std::vector<qintptr>{1});
    EXPECT_EQ(NextStepRequests(), 1);
    EXPECT_EQ(FailedSteps(), 1);
}

TEST_F(ScriptTabFormTest, PrintingPrintsTheScriptAndLogsIt)
{
    Item.SOC = socPrint;
    const QString pdf = Folder.filePath(QStringLiteral("script.pdf"));
    TfSvrSync form;
    // The printer factory is replaced to print to a PDF file, so the test needs no printer; a
    // non-empty PDF shows that printing happened.
    form.MakePrinter = [pdf] {
        auto printer = std::make_unique<QsciPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    };
    form.Load(&Item);
    EXPECT_EQ(FailedSteps(), 0);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("Sent Script to default printer"))) << RunLog().toStdString();
    EXPECT_EQ(NextStepRequests(), 1);
}

// A run project that is no schema comparison gives no script: a step that
// would save or deploy it fails and still ends, and nothing is written.
class ScriptTabFormWithoutScriptTest : public ::testing::TestWithParam<TSyncOnComp> {};

TEST_P(ScriptTabFormWithoutScriptTest, TheStepCountsAsFailedAndEnds)
{
    TRecordingRouter router;
    SetWindowMessageRouter(&router);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TProjectListItem item;
    item.ID = 4;
    item.SOC = GetParam();
    // A data comparison project gives no schema script, so the form shows a fixed message instead.
    item.SetRunProject(std::make_unique<TDataCompareProject>());
    TOnCompletion* list = item.RunProject()->OnCompletion();
    ASSERT_NE(list, nullptr);
    TCompletionEnvironment environment;
    environment.ScriptFolder = folder.path() + u'/';
    list->SetEnvironment(environment);
    TCompleteItem* step = list->Add();
    step->ItemName = QStringLiteral("deploy");
    item.SetNextOnCom(step);
    {
        TfSvrSync form;
        form.Load(&item);
        EXPECT_EQ(form.ScriptText(), QStringLiteral("Unknown Schema Project Type in Script Generation"));
    }
    SetWindowMessageRouter(nullptr);
    EXPECT_EQ(list->FLastErrorCount, 1);
    EXPECT_FALSE(item.Scripting);
    EXPECT_TRUE(step->FActualFileName.isEmpty());
    // Nothing was written to the script folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    const auto ends = std::count_if(router.ToProjectManager.begin(), router.ToProjectManager.end(),
                                    [](const TMessage& Message) {
                                        return Message.Msg == WM_NEXT_ON_COMPLETION && Message.LParam == 4;
                                    });
    EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScriptTabFormWithoutScriptTest, ::testing::Values(socSave, socRun));

} // namespace

}  // namespace script_tab_form_test
