/*
 * Checks, against a MariaDB server, that a data comparison's script can be run from the script tab
 * and that it makes the target table's rows equal to the source's. SetUp fills an item table on
 * two databases with overlapping and differing rows, points a TDataCompareProject at them and
 * gives the project to a project list item. The test runs the comparison worker, whose receiver
 * hands the results, table map and schema to the project, and selects every difference. It then
 * runs the script worker, whose receiver keeps the written file's path. The router passes each
 * broadcast straight to every TfSvrSync, so the form under test hears the run's messages.
 */
#include "ui/script/script_tab_form.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "mariadb_mysql_load.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/data/remember_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace script_tab_data_mariadb_test {

namespace {

// Takes what the data comparison and the data script workers hand back.
class TDataRunReceiver : public QObject {
    Q_OBJECT

public:
    // Called back by the comparison worker. On rsOK it hands each pointer that casts to its
    // expected type to the project, which takes ownership through a unique_ptr. On failure it
    // records only Msg and touches no pointer.
    Q_INVOKABLE void OnProjectData(int, TPersistent* Results, TPersistent* TableMap, TPersistent* NewSchema,
                                   TConnectSide, TRunStatus Status, const QString& Msg, TErrorState)
    {
        // RunWorker waits for Outcome to become non-empty; "ok" marks success and any other text
        // is the worker's message.
        Outcome = Status == rsOK ? QStringLiteral("ok") : Msg;
        if (Status != rsOK) {
            return;
        }
        if (auto* results = dynamic_cast<TBaseList*>(Results)) {
            Project->SetDataCompareResults(std::unique_ptr<TBaseList>(results));
        }
        if (auto* tables = dynamic_cast<TDC_Tables*>(TableMap)) {
            Project->SetMap(std::unique_ptr<TDC_Tables>(tables));
        }
        if (auto* schema = dynamic_cast<TBaseSchema*>(NewSchema)) {
            Project->SetTargetDataSchema(std::unique_ptr<TBaseSchema>(schema));
        }
    }

    // On success Msg carries the path of the written script file, so it is kept as ScriptFile; a
    // failure leaves ScriptFile empty.
    Q_INVOKABLE void OnLoadComplete(int, TPersistent*, TConnectSide, TRunStatus Status, const QString& Msg,
                                    TErrorState)
    {
        Outcome = Status == rsOK ? QStringLiteral("ok") : Msg;
        ScriptFile = Status == rsOK ? Msg : QString();
    }

    // Set by SetUp; OnProjectData hands what it takes over to this project.
    TDataCompareProject* Project = nullptr;
    QString Outcome;
    QString ScriptFile;
};

// Hands the broadcasts to the script tabs, as the windows' router does.
class TDataRunRouter : public TWindowMessageRouter {
public:
    // Each message is recorded, then sent synchronously to every live TfSvrSync widget before
    // Broadcast returns; Post is ignored.
    int Broadcast(TMessage& Message, bool) override
    {
        Broadcasts.push_back(Message);
        for (QWidget* widget : QApplication::allWidgets()) {
            if (qobject_cast<TfSvrSync*>(widget)) {
                TWindowMessageEvent event(Message);
                QCoreApplication::sendEvent(widget, &event);
            }
        }
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> Broadcasts;
};

// Pumps the event loop in 50 ms slices with 5 ms pauses until Done holds or 60 seconds pass. Done
// is checked once more at the end, so a run that finishes on the last pass still counts.
bool DataRunUntil(const std::function<bool()>& Done)
{
    QDeadlineTimer deadline(60000);
    while (!Done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return Done();
}

// Two tables of the test server compared by the run control, their data
// script written by its worker and then shown and run in the script tab.
class ScriptTabDataMariaDbTest : public sqlqrx::test::MariaDbSuite {
protected:
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        // A failure here leaves FTarget null, and SetUp's assertion then fails each test.
        try {
            FTarget = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("ScriptTabDataTarget"));
        } catch (const std::runtime_error&) {
            // SetUp reports the missing server.
        }
    }

    static void TearDownTestSuite()
    {
        FTarget.reset();
        MariaDbSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        MariaDbSuite::SetUp();
        ASSERT_NE(FTarget, nullptr);
        for (const auto* side : {&Db(), FTarget.get()}) {
            side->Exec(QStringLiteral("DROP TABLE IF EXISTS item"));
            side->Exec(QStringLiteral("CREATE TABLE item (id INT PRIMARY KEY, name VARCHAR(20))"));
        }
        // The source holds 1, 2 and 3 and the target holds 2, 3 ('old') and 4. That gives one row
        // only in the source, one only in the target, one that differs and one that is equal.
        Db().Exec(QStringLiteral("INSERT INTO item VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
        FTarget->Exec(QStringLiteral("INSERT INTO item VALUES (2, 'two'), (3, 'old'), (4, 'four')"));
        ASSERT_TRUE(Temp.isValid());
        Settings.Tempfolder = Temp.path();
        Settings.Scriptfolder = Temp.path();
        Settings.ProjectFolder = Temp.path();
        SetGlobalSystemSettings(&Settings);
        SetWindowMessageRouter(&Router);
        auto project = std::make_unique<TDataCompareProject>();
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        sqlqrx::test::PointAtMariaDb(*static_cast<TMySQLConnection*>(project->SourceConnection()), Db().Server(),
                                     Db().Name());
        sqlqrx::test::PointAtMariaDb(*static_cast<TMySQLConnection*>(project->TargetConnection()), *FTarget);
        project->SourceConnection()->SavePassword = true;
        project->TargetConnection()->SavePassword = true;
        project->CreateOptions();
        project->Options()->DataMapOptions()->IncludeViews = false;
        // The raw pointer is taken before the project moves into Item, which owns it from then on.
        Project = project.get();
        Receiver.Project = Project;
        Item.ID = 23;
        Item.ProjectName = QStringLiteral("Items");
        Item.SOC = socNone;
        Item.SetRunProject(std::move(project));
    }

    void TearDown() override
    {
        SetWindowMessageRouter(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    // Starts Action on the item with one event record that names Method on the receiver. Returns
    // true only if the command starts and the receiver reports "ok" within the wait.
    bool RunWorker(TCUAction Action, TEventTypeItem Event, const char* Method)
    {
        // Cleared so the wait reacts only to this run's outcome.
        Receiver.Outcome.clear();
        const bool started =
            Control.Command(Action, &Item, {MakeEventRec(Event, QString::fromLatin1(Method))}, nullptr, &Receiver,
                            static_cast<TBaseProject*>(Project));
        return started && DataRunUntil([this] { return !Receiver.Outcome.isEmpty(); }) &&
               Receiver.Outcome == QStringLiteral("ok");
    }

    // Selects every result on all three sides, so the script inserts, deletes and updates rows; a
    // null result list leaves the loop empty.
    void SelectEveryDifference() const
    {
        TBaseList* results = Project->DataCompareResults();
        for (int i = 0; results && i < results->Count(); ++i) {
            auto* result = dynamic_cast<TDC_Result*>(results->Items(i));
            result->SetInSourceSel(true);
            result->SetInTargetSel(true);
            result->SetDiffSel(true);
        }
    }

    // Lists the rows as "id|name" in id order, for example "1|one", so two databases can be
    // compared as string lists.
    static QStringList Rows(const QSqlDatabase& Database)
    {
        QSqlQuery query(Database);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT id, name FROM item ORDER BY id")));
        QStringList found;
        while (query.next()) {
            found << query.value(0).toString() + u'|' + query.value(1).toString();
        }
        return found;
    }

    static inline std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FTarget;
    QTemporaryDir Temp;
    TSystemSettings Settings;
    TDataRunRouter Router;
    TDataRunReceiver Receiver;
    TDataCompareProject* Project = nullptr;
    TProjectListItem Item;
    TControlUnit Control;
};

TEST_F(ScriptTabDataMariaDbTest, TheShownScriptRunsAfterTheWarningAndMakesTheTargetEqual)
{
    ASSERT_TRUE(RunWorker(taDataRunProject, etiLoadProjectData, "OnProjectData")) << Receiver.Outcome.toStdString();
    SelectEveryDifference();
    ASSERT_TRUE(RunWorker(taGenDataScript, etiGenDataScript, "OnLoadComplete")) << Receiver.Outcome.toStdString();
    ASSERT_FALSE(Receiver.ScriptFile.isEmpty());
    // The form reads the script from the item's ScriptFilename.
    Item.ScriptFilename = Receiver.ScriptFile;
    // With flag 5 cleared, Execute must open the warning dialog before running.
    Settings.SetWarningFlag(5, false);

    TfSvrSync form;
    form.Load(&Item, TTabViewLoad{});
    ASSERT_TRUE(form.DataMode());
    ASSERT_TRUE(form.ExecuteButton()->isEnabled());
    form.ExecuteButton()->click();
    ASSERT_NE(form.WarningDialog(), nullptr);
    form.WarningDialog()->bOK->click();
    EXPECT_TRUE(Item.DataScripting);
    // Save, Print and Copy wait for the run's end.
    EXPECT_FALSE(form.bSaveScript()->isEnabled());
    EXPECT_FALSE(form.bPrintScript()->isEnabled());
    EXPECT_FALSE(form.bCopyScript()->isEnabled());
    ASSERT_TRUE(DataRunUntil([this] { return !Item.DataScripting; }));

    // After the run both tables should read 1|one, 2|two, 3|three.
    EXPECT_EQ(Rows(FTarget->Database()), Rows(Database()));
    EXPECT_EQ(form.RunErrors(), 0);
    EXPECT_TRUE(Item.DataUpdated);
    EXPECT_TRUE(form.bSaveScript()->isEnabled());
    EXPECT_TRUE(form.bPrintScript()->isEnabled());
    EXPECT_TRUE(form.bCopyScript()->isEnabled());
    EXPECT_TRUE(form.ExecuteButton()->isEnabled());
}

} // namespace

}  // namespace script_tab_data_mariadb_test

#include "script_tab_data_mariadb_test.moc"
