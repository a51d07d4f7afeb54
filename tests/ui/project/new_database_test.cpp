/*
 * Drives the new-database dialog the way its editor does. Open builds the dialog over the main
 * form, hands it a connection and the project item, records every OnSubsResult answer, then loads
 * and shows it. The tests then feed server replies through LoadDefaults, press its buttons, and
 * read what it wrote into the connection's FCreateInfo as comma-separated fields. The frame tests
 * build a data source panel instead. Its SQL Server frame opens the dialog itself, asks for
 * defaults through a recorded run command, and receives the start and end of the script as window
 * events addressed by the item's ID.
 */
#include "ui/project/new_database.h"

#include "connect_test_support.h"
#include "core/string_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/project/data_source.h"
#include "ui/project/sql_server_connect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace new_database_test {

using namespace connect_test_support;

// One call of the dialog's answer callback, kept in FAnswers in call order. The tests expect 1
// after a request is sent, and 2 after a cancel or a refusal.
struct TSubsAnswer {
    QString Name;
    int ModalResult = 0;
};

// A new-database dialog over a main window, for a SQL Server or a MySQL
// connection of a project item, with the editor's answers recorded.
class NewDatabaseTest : public ::testing::Test {
protected:
    NewDatabaseTest()
    {
        // The global settings must point at these settings, with the main form set, before Open
        // builds any dialog.
        FSettings.SetMainForm(&FMainForm);
        SetGlobalSystemSettings(&FSettings);
        FMainForm.resize(700, 500);
        FItem = FList.Add();
        // Deliver addresses the frame's window events with this ID.
        FItem->ID = 52;
        // The dialog captions end with these server names, for example "Create New Database on
        // db1".
        FSQLServer.SetServerName(QStringLiteral("db1"));
        FMySQL.SetServerName(QStringLiteral("maria"));
    }
    ~NewDatabaseTest() override
    {
        // Notes a test left on screen are ended first, so none outlives the main form.
        for (TClearPanel* note : ShownNotes()) {
            note->EndDisplay();
        }
        // The QPointer is already null if the dialog deleted itself, and deleting null does
        // nothing. The flush then runs any pending deleteLater, and the global settings pointer is
        // cleared before the settings member is destroyed.
        delete FDialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    TfNewDatabase* Open(TBaseConnection* Connection)
    {
        FDialog = new TfNewDatabase(&FMainForm);
        FDialog->SetDSConnect(Connection);
        FDialog->SetProjectListItem(FItem);
        // The callback is set before Load, so every answer given from then on is recorded.
        FDialog->OnSubsResult = [this](QObject*, const QString& Name, int ModalResult) {
            FAnswers.push_back({Name, ModalResult});
        };
        FDialog->Load();
        FDialog->show();
        return FDialog;
    }

    // Splits the create text at commas. The send tests expect a value holding commas and quotes,
    // such as Sales, "EU", to come back as one field, so quoted fields are read whole.
    static QStringList Fields(const QString& Info)
    {
        TStringList list;
        list.SetDelimiter(u',');
        list.SetStrictDelimiter(true);
        list.SetDelimitedText(Info);
        QStringList fields;
        for (int i = 0; i < list.Count(); ++i) {
            fields << list[i];
        }
        return fields;
    }

    static QStringList Items(const QComboBox* Combo)
    {
        QStringList items;
        for (int i = 0; i < Combo->count(); ++i) {
            items << Combo->itemText(i);
        }
        return items;
    }

    QWidget FMainForm;
    TSystemSettings FSettings;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSQLConnection FSQLServer;
    TMySQLConnection FMySQL;
    QPointer<TfNewDatabase> FDialog;
    std::vector<TSubsAnswer> FAnswers;
    TMessageRecorder FMessages;
};

TEST_F(NewDatabaseTest, LoadShowsThePageOfTheConnectionWithItsServer)
{
    const struct {
        TBaseConnection* Connection;
        bool MySQL;
        const char* Caption;
    } cases[] = {{&FSQLServer, false, "Create New Database on db1"}, {&FMySQL, true, "Create New Database on maria"}};
    for (const auto& c : cases) {
        TfNewDatabase* dialog = Open(c.Connection);
        EXPECT_EQ(dialog->IsMySQL(), c.MySQL);
        EXPECT_EQ(dialog->Caption(), QString::fromUtf8(c.Caption));
        EXPECT_FALSE(dialog->PreviewButton()->isEnabled());
        EXPECT_FALSE(dialog->CreateButton()->isEnabled());
        // Deleted here so the next case opens a fresh dialog; FDialog goes null with it.
        delete dialog;
    }
    // The collation list is shared by every dialog, holds 105 entries and starts with the default
    // choice.
    EXPECT_EQ(NewDatabaseCollations().size(), 105);
    EXPECT_EQ(NewDatabaseCollations().first(), QStringLiteral("System Default"));
}

TEST_F(NewDatabaseTest, AzureServerIsRefusedWithANote)
{
    Open(&FSQLServer);
    // A reply whose first line is AZURE makes the dialog answer 2, show the refusal note and
    // schedule its own deletion. The flush below carries that deletion out.
    FDialog->LoadDefaults(nullptr, QStringLiteral("AZURE\r"), csOK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FDialog.isNull());
    ASSERT_EQ(FAnswers.size(), 1U);
    EXPECT_EQ(FAnswers[0].ModalResult, 2);
    ASSERT_FALSE(ShownNotes().empty());
    EXPECT_EQ(ShownNotes().back()->Msg(), QStringLiteral("Cannot create a new Database on the Azure Platform"));
}

TEST_F(NewDatabaseTest, DefaultsFillTheTwoPaths)
{
    Open(&FSQLServer);
    // The reply holds one path per line, split at \r: the data path first, the log path second.
    FDialog->LoadDefaults(nullptr, QStringLiteral("/var/opt/mssql/data\r/var/opt/mssql/log"), csOK);
    EXPECT_EQ(FDialog->PathField()->text(), QStringLiteral("/var/opt/mssql/data"));
    EXPECT_EQ(FDialog->LogField()->text(), QStringLiteral("/var/opt/mssql/log"));
}

TEST_F(NewDatabaseTest, BlankNameIsRefusedUnderTheField)
{
    Open(&FSQLServer);
    FDialog->NameField()->setText(QStringLiteral("   "));
    // Both buttons are called through a member pointer on the same name of three spaces, so
    // whitespace alone counts as blank. Neither button runs, answers or fills the create text.
    for (auto click : {&TfNewDatabase::PreviewClick, &TfNewDatabase::CreateClick}) {
        (FDialog->*click)();
        EXPECT_FALSE(FDialog->NameError()->isHidden());
        EXPECT_EQ(FDialog->NameError()->text(), QStringLiteral("Please enter a Database Name"));
        EXPECT_FALSE(FDialog->HaveRun());
    }
    EXPECT_TRUE(FAnswers.empty());
    EXPECT_TRUE(FSQLServer.FCreateInfo.isEmpty());
}

// One button of the send test: whether Create or Preview is pressed, the ScriptDisplay it should
// leave on the item, and how many started messages it should post.
struct TSendCase {
    bool Create;
    TScriptDisplay Display;
    int StartedMessages;
};

class NewDatabaseSendTest : public NewDatabaseTest, public ::testing::WithParamInterface<TSendCase> {};

TEST_P(NewDatabaseSendTest, SendsTheRequestOnceAndAnswersTheEditor)
{
    const TSendCase& c = GetParam();
    // Starting from sdNever shows that each button overwrites the item's display choice.
    FItem->ScriptDisplay = sdNever;
    Open(&FSQLServer);
    // The name and the path carry commas and quotes to prove each field survives the
    // comma-separated create text.
    FDialog->NameField()->setText(QStringLiteral("Sales, \"EU\""));
    FDialog->PathField()->setText(QStringLiteral("/data/old, new"));
    FDialog->CollationCombo()->setCurrentText(QStringLiteral("Latin1_General_CI_AS"));
    c.Create ? FDialog->CreateClick() : FDialog->PreviewClick();
    EXPECT_EQ(FItem->ScriptDisplay, c.Display);
    EXPECT_EQ(FMessages.Count(WM_CREATE_DB_STARTED), c.StartedMessages);
    // There are four fields: name, data path, log path and collation. The log field was never
    // filled here and arrives as NONE.
    EXPECT_EQ(Fields(FSQLServer.FCreateInfo),
              QStringList({QStringLiteral("Sales, \"EU\""), QStringLiteral("/data/old, new"), QStringLiteral("NONE"),
                           QStringLiteral("Latin1_General_CI_AS")}));
    ASSERT_EQ(FAnswers.size(), 1U);
    EXPECT_EQ(FAnswers[0].ModalResult, 1);
    EXPECT_EQ(FAnswers[0].Name, QStringLiteral("Sales, \"EU\""));
    // After answering, the dialog deletes itself later; the flush makes that happen now so the
    // pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FDialog.isNull());
}

// Preview leaves sdAlways and posts no started message; Create leaves sdOnError and posts one.
INSTANTIATE_TEST_SUITE_P(Buttons, NewDatabaseSendTest,
    ::testing::Values(TSendCase{false, sdAlways, 0}, TSendCase{true, sdOnError, 1}));

TEST_F(NewDatabaseTest, CancelAnswersTheEditorAndSendsNothing)
{
    Open(&FSQLServer);
    FDialog->NameField()->setText(QStringLiteral("Sales"));
    // Cancel answers 2 whatever name was typed, and leaves the create text empty.
    FDialog->CancelClick();
    ASSERT_EQ(FAnswers.size(), 1U);
    EXPECT_EQ(FAnswers[0].ModalResult, 2);
    EXPECT_TRUE(FSQLServer.FCreateInfo.isEmpty());
}

TEST_F(NewDatabaseTest, MySQLPageListsTheServersSetsAndSendsTheirNames)
{
    Open(&FMySQL);
    // The MySQL reply has two lines split at \r, each a list split at ';': character sets first,
    // then collations. Each combo gets a default entry ahead of its list.
    FDialog->LoadDefaults(nullptr,
                          QStringLiteral("utf8mb4 - UTF-8 Unicode;latin1 - cp1252 West European\r"
                                         "utf8mb4_bin;latin1_swedish_ci"),
                          csOK);
    EXPECT_EQ(Items(FDialog->CharsetCombo()),
              QStringList({QStringLiteral("System Default"), QStringLiteral("utf8mb4 - UTF-8 Unicode"),
                           QStringLiteral("latin1 - cp1252 West European")}));
    EXPECT_EQ(Items(FDialog->MyCollationCombo()),
              QStringList({QStringLiteral("System Default"), QStringLiteral("utf8mb4_bin"),
                           QStringLiteral("latin1_swedish_ci")}));
    FDialog->NameField()->setText(QStringLiteral("shop"));
    FDialog->CharsetCombo()->setCurrentText(QStringLiteral("utf8mb4 - UTF-8 Unicode"));
    // Only the part of the set's entry before " - " is sent, here utf8mb4. The choices left at
    // System Default go as NONE.
    FDialog->CreateClick();
    EXPECT_EQ(Fields(FMySQL.FCreateInfo), QStringList({QStringLiteral("shop"), QStringLiteral("NONE"),
                                                       QStringLiteral("utf8mb4"), QStringLiteral("NONE")}));
}

// ---------------------------------------------------------------------------
// The SQL Server frame and its dialog

class NewDatabaseFrameTest : public NewDatabaseTest {
protected:
    NewDatabaseFrameTest()
    {
        FPanel = std::make_unique<TfDataSource>(&FMainForm);
        FPanel->resize(520, 420);
        FPanel->SetProject(&FProject);
        FPanel->SetProjectListItem(FItem);
        FPanel->SetServerList(&FServers);
        // Loaded as a source for SQL Server, so the panel's active connect form is the SQL Server
        // frame. The server and database are set, and UpdateConnect is applied, before each test
        // runs.
        FPanel->Load(dsmSource, TConnectType::ctSQLServer);
        Frame()->ServerField()->setText(QStringLiteral("db1"));
        Frame()->DatabaseField()->setText(QStringLiteral("Before"));
        Frame()->UpdateConnect();
    }

    // Null when the active form is not a SQL Server frame, which the first frame test asserts
    // against.
    TfSQLServerConnect* Frame() const { return dynamic_cast<TfSQLServerConnect*>(FPanel->ActiveConnectForm()); }

    void Deliver(quint32 Msg, qintptr WParam)
    {
        // The message carries the item's ID, and sendEvent has the frame handle it before
        // returning.
        TWindowMessageEvent event(MakeMessage(Msg, WParam, FItem->ID));
        QCoreApplication::sendEvent(Frame(), &event);
    }

    TSchemaCompareProject FProject;
    TServerList FServers;
    std::unique_ptr<TfDataSource> FPanel;
    // Records the commands the frame issues, so the defaults request can be checked and then
    // answered in place.
    TRecordingRunControl FRunControl;
};

TEST_F(NewDatabaseFrameTest, CreateButtonOpensTheDialogAndAsksForDefaults)
{
    ASSERT_NE(Frame(), nullptr);
    Frame()->CreateDatabaseClick();
    TfNewDatabase* dialog = Frame()->NewDatabaseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Create New Database on db1"));
    EXPECT_EQ(FMessages.Count(WM_SHOW_NEW_DATABASE), 1);
    // Opening the dialog issues exactly one command, a server-defaults request. The reply fed
    // through AnswerList fills both path fields.
    ASSERT_EQ(FRunControl.Commands.size(), 1U);
    EXPECT_EQ(FRunControl.Commands[0].Action, taServerDefaults);
    EXPECT_TRUE(FRunControl.AnswerList(0, QStringLiteral("C:\\Data\rC:\\Logs"), csOK));
    EXPECT_EQ(dialog->PathField()->text(), QStringLiteral("C:\\Data"));
    EXPECT_EQ(dialog->LogField()->text(), QStringLiteral("C:\\Logs"));
}

TEST_F(NewDatabaseFrameTest, ScriptEndPutsTheNewNameOnlyOnSuccess)
{
    const struct {
        qintptr Result;
        const char* Database;
    } cases[] = {{1, "Before"}, {0, "New, \"one\""}};
    for (const auto& c : cases) {
        Frame()->CreateDatabaseClick();
        TfNewDatabase* dialog = Frame()->NewDatabaseDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->NameField()->setText(QStringLiteral("New, \"one\""));
        dialog->CreateClick();
        Deliver(WM_CREATE_DB_STARTED, 0);
        // The wait bar shows between the started and the done message.
        EXPECT_FALSE(Frame()->WaitBar()->isHidden());
        Deliver(WM_CREATE_DB_DONE, c.Result);
        EXPECT_TRUE(Frame()->WaitBar()->isHidden());
        EXPECT_EQ(Frame()->DatabaseField()->text(), QString::fromUtf8(c.Database)) << c.Result;
    }
}

// Writes pictures of the frame and the dialog for a look at their layout;
// run by hand with --gtest_also_run_disabled_tests.
TEST_F(NewDatabaseFrameTest, DISABLED_RenderToPng)
{
    // Pictures go to the folder named by SQLQRX_RENDER_DIR, or to /tmp when it is unset.
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR", QStringLiteral("/tmp"));
    FMainForm.show();
    FPanel->show();
    Frame()->AuthTypeCombo()->setCurrentIndex(TSQLConnection::SQLServerAuth);
    Frame()->UserField()->setText(QStringLiteral("sa"));
    Frame()->SetConnectError(QStringLiteral("Timeout|Login timed out"));
    EXPECT_TRUE(FPanel->grab().save(folder + QStringLiteral("/sql_server_frame.png")));
    // The second picture has the driver panel opened and a success message.
    Frame()->ToggleDriverPanel();
    Frame()->SetConnectError(QStringLiteral("OK|Server 16.0"));
    EXPECT_TRUE(FPanel->grab().save(folder + QStringLiteral("/sql_server_frame_driver.png")));
    Open(&FSQLServer);
    FDialog->LoadDefaults(nullptr, QStringLiteral("/var/opt/mssql/data\r/var/opt/mssql/log"), csOK);
    FDialog->PreviewClick();
    EXPECT_TRUE(FDialog->grab().save(folder + QStringLiteral("/new_database_sqlserver.png")));
    // The SQL Server dialog is deleted so the MySQL one can take FDialog.
    delete FDialog.data();
    Open(&FMySQL);
    EXPECT_TRUE(FDialog->grab().save(folder + QStringLiteral("/new_database_mysql.png")));
}

} // namespace new_database_test
