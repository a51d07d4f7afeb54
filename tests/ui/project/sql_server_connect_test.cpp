/*
 * Drives the SQL Server connection frame that a data-source panel builds. The tests check how the
 * frame shows and stores credentials for each authentication kind, how it reports results and
 * validation failures on its result line, how it fills a remembered-server entry and swaps values
 * with another side, and how it handles the driver choice, a server refresh and database creation.
 * The fixture registers the system settings globally and builds a TfDataSource for a
 * schema-compare project; each test then reaches the frame and its working TSQLConnection through
 * that panel. Values flow both ways: SetDSConnect makes the frame read the connection, and
 * UpdateConnect writes the frame's fields back. The last tests parse CREATE DATABASE request texts
 * with a strict comma-delimited list and compare the result with the fields they were built from.
 */
#include "ui/project/sql_server_connect.h"

#include "connect_test_support.h"
#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "project/dc_project.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/options/options.h"
#include "project/system_settings.h"
#include "script/sqlserver/sql_script_manager.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/create_db_info.h"
#include "ui/project/data_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace sql_server_connect_test {

using namespace connect_test_support;

// A SQL Server side of a project in its connection panel, with the
// program's own frames, the user's settings and a recording run control.
class SqlServerConnectTest : public ::testing::Test {
protected:
    // Points the settings at the main form and makes them global before UseProject builds the
    // first panel, so every panel is made with the settings already in place; every test starts
    // from a schema-compare project, and the item's ID and window sizes are plain fixture values.
    SqlServerConnectTest()
    {
        FSettings.SetMainForm(&FMainForm);
        SetGlobalSystemSettings(&FSettings);
        FMainForm.resize(900, 600);
        FItem = FList.Add();
        FItem->ID = 41;
        UseProject(std::make_unique<TSchemaCompareProject>());
    }
    // Teardown runs in the reverse order of setup. The panel is released first. Posted deferred
    // deletes are then run, so widgets queued with deleteLater are destroyed while the settings
    // are still global. Only after that are the global settings cleared.
    ~SqlServerConnectTest() override
    {
        FPanel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    // Replaces the project and rebuilds the panel around it. The new panel gets the project, the
    // list item and the server list before Load, which opens the source side as a SQL Server
    // connection and creates the frame the tests read.
    void UseProject(std::unique_ptr<TBaseProject> Project)
    {
        // The old panel goes first, so no panel still holding a raw pointer to the old project is
        // left alive once FProject is replaced.
        FPanel.reset();
        FProject = std::move(Project);
        FPanel = std::make_unique<TfDataSource>(&FMainForm);
        FPanel->resize(520, 420);
        FPanel->SetProject(FProject.get());
        FPanel->SetProjectListItem(FItem);
        FPanel->SetServerList(&FServers);
        FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    }

    // Both accessors cast what the panel currently holds, so they give null when the active form
    // or connection is of another type; PanelMakesTheSqlServerFrame asserts on that before any
    // other test relies on them.
    TfSQLServerConnect* Frame() const { return dynamic_cast<TfSQLServerConnect*>(FPanel->ActiveConnectForm()); }
    TSQLConnection* Connection() const { return dynamic_cast<TSQLConnection*>(FPanel->DSConnect()); }

    // Gives the working connection these values and has the frame read them.
    void LoadConnection(int Kind, const QString& Server = QStringLiteral("db1"))
    {
        Connection()->SetServerName(Server);
        Connection()->SetAuthType(Kind);
        Connection()->SetUserName(QStringLiteral("sam"));
        // A user and password are set whatever the kind, so each credential case shows whether the
        // frame keeps or drops them for its kind.
        Connection()->Password = QStringLiteral("pw");
        Connection()->SavePassword = true;
        // SetDSConnect comes last so the frame reads all five values together; tests that change
        // the connection afterwards call it again to refresh the frame.
        Frame()->SetDSConnect(Connection());
    }

    QWidget FMainForm;
    TSystemSettings FSettings;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TServerList FServers;
    std::unique_ptr<TBaseProject> FProject;
    std::unique_ptr<TfDataSource> FPanel;
    // Records the commands the frame sends instead of running them;
    // RefreshAsksTheRunControlForServers reads Commands back and answers through AnswerList.
    TRecordingRunControl FRunControl;
};

// The driver combo offers 6 entries and the authentication combo 5, one per kind value. The driver
// panel starts hidden, which DriverIsWrittenOnlyWhileItsPanelShows depends on.
TEST_F(SqlServerConnectTest, PanelMakesTheSqlServerFrame)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Connection(), nullptr);
    EXPECT_EQ(Frame()->DriverTypeCombo()->count(), 6);
    EXPECT_EQ(Frame()->AuthTypeCombo()->count(), 5);
    EXPECT_FALSE(Frame()->DriverPanelShown());
}

// ---------------------------------------------------------------------------
// Credentials by authentication kind

struct TCredentialCase {
    // Kind is also the expected index in the authentication combo. UserShown and PasswordShown
    // give field visibility after loading, and PasswordShown governs the save-password box too;
    // the Stored fields are what the frame shows and what UpdateConnect writes back.
    int Kind;
    bool UserShown;
    bool PasswordShown;
    const char* StoredUser;
    const char* StoredPassword;
    bool StoredSave;
};

class SqlServerCredentialTest : public SqlServerConnectTest, public ::testing::WithParamInterface<TCredentialCase> {};

// The same user, password and save flag are loaded for every kind, so each case shows which values
// survive both the display and a round trip through UpdateConnect. For example, ADInteractiveAuth
// shows the user but not the password, so it keeps "sam" and writes back an empty password with
// SavePassword false.
TEST_P(SqlServerCredentialTest, ShowsAndStoresTheCredentialsOfTheKind)
{
    const TCredentialCase& c = GetParam();
    LoadConnection(c.Kind);
    EXPECT_EQ(Frame()->AuthTypeCombo()->currentIndex(), c.Kind);
    EXPECT_EQ(!Frame()->UserField()->isHidden(), c.UserShown);
    EXPECT_EQ(!Frame()->PasswordField()->isHidden(), c.PasswordShown);
    EXPECT_EQ(!Frame()->SavePasswordCheck()->isHidden(), c.PasswordShown);
    EXPECT_EQ(Frame()->UserField()->text(), QString::fromUtf8(c.StoredUser));
    EXPECT_EQ(Frame()->PasswordField()->text(), QString::fromUtf8(c.StoredPassword));

    // Hidden fields come back empty rather than keeping the loaded values, so the connection loses
    // credentials its kind does not use.
    Frame()->UpdateConnect();
    EXPECT_EQ(Connection()->EffectiveAuthType(), c.Kind);
    EXPECT_EQ(Connection()->UserName(), QString::fromUtf8(c.StoredUser));
    EXPECT_EQ(Connection()->Password, QString::fromUtf8(c.StoredPassword));
    EXPECT_EQ(Connection()->SavePassword, c.StoredSave);
}

// Only SQLServerAuth and ADPasswordAuth keep the user, the password and the save flag; Windows and
// AD integrated drop all three, and AD interactive keeps only the user.
INSTANTIATE_TEST_SUITE_P(Kinds, SqlServerCredentialTest,
    ::testing::Values(TCredentialCase{TSQLConnection::WindowsAuth, false, false, "", "", false},
                      TCredentialCase{TSQLConnection::SQLServerAuth, true, true, "sam", "pw", true},
                      TCredentialCase{TSQLConnection::ADIntegratedAuth, false, false, "", "", false},
                      TCredentialCase{TSQLConnection::ADInteractiveAuth, true, false, "sam", "", false},
                      TCredentialCase{TSQLConnection::ADPasswordAuth, true, true, "sam", "pw", true}));

// Switching to Windows authentication clears the fields, and switching back leaves them empty, so
// the dropped user and password are not restored.
TEST_F(SqlServerConnectTest, SwitchingToWindowsAndBackLeavesTheCredentialsEmpty)
{
    LoadConnection(TSQLConnection::SQLServerAuth);
    // The frame reacts to the index change alone; UpdateConnect is never called in this test.
    Frame()->AuthTypeCombo()->setCurrentIndex(TSQLConnection::WindowsAuth);
    Frame()->AuthTypeCombo()->setCurrentIndex(TSQLConnection::SQLServerAuth);
    EXPECT_FALSE(Frame()->UserField()->isHidden());
    EXPECT_TRUE(Frame()->UserField()->text().isEmpty());
    EXPECT_TRUE(Frame()->PasswordField()->text().isEmpty());
    EXPECT_FALSE(Frame()->SavePasswordCheck()->isChecked());
}

// ---------------------------------------------------------------------------
// The result line

struct TResultLineCase {
    // Input is the text given to SetConnectError. Line is the short text shown, Details what
    // ResultDetails keeps, and Color the label's text colour, which is checked only when Shown is
    // true.
    const char* Input;
    bool Shown;
    const char* Line;
    const char* Details;
    Qt::GlobalColor Color;
};

class SqlServerResultLineTest : public SqlServerConnectTest, public ::testing::WithParamInterface<TResultLineCase> {};

// An earlier error is set first, so each case also proves that a new text replaces the old one;
// "**STARTUP**" hides the line and clears the details.
TEST_P(SqlServerResultLineTest, ShowsTheShortTextAndKeepsTheWhole)
{
    const TResultLineCase& c = GetParam();
    Frame()->SetConnectError(QStringLiteral("Refused|earlier"));
    Frame()->SetConnectError(QString::fromUtf8(c.Input));
    QLabel* line = Frame()->ResultLine();
    EXPECT_EQ(!line->isHidden(), c.Shown);
    EXPECT_EQ(line->text(), QString::fromUtf8(c.Line));
    EXPECT_EQ(Frame()->ResultDetails(), QString::fromUtf8(c.Details));
    if (c.Shown) {
        EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(c.Color));
    }
}

// A text with a bar shows the part before it and keeps the whole text. An "OK|" prefix gives a
// green success line and keeps only the part after the bar. A text without a bar gives a red
// generic error line and keeps the whole text.
INSTANTIATE_TEST_SUITE_P(Texts, SqlServerResultLineTest,
    ::testing::Values(TResultLineCase{"**STARTUP**", false, "", "", Qt::black},
                      TResultLineCase{"Timeout|login timed out", true, "Timeout", "Timeout|login timed out", Qt::red},
                      TResultLineCase{"Login failed for user", true, "Connection Error (More...)",
                                      "Login failed for user", Qt::red},
                      TResultLineCase{"OK|Server 16.0", true, "Test connection successful", "Server 16.0",
                                      Qt::darkGreen}));

// The error timer is set to 60000 ms, one minute. Calling ErrorTimerFired directly runs the expiry
// without waiting and hides the line. ShowResultDetails hides the line as well and opens a message
// dialog named ServerConnect.
TEST_F(SqlServerConnectTest, ResultLineHidesAfterAMinuteAndOpensTheWholeText)
{
    Frame()->SetConnectError(QStringLiteral("Timeout|details of it"));
    ASSERT_NE(Frame()->ErrorTimer(), nullptr);
    EXPECT_TRUE(Frame()->ErrorTimer()->isActive());
    EXPECT_EQ(Frame()->ErrorTimer()->interval(), 60000);
    Frame()->ErrorTimerFired();
    EXPECT_TRUE(Frame()->ResultLine()->isHidden());

    Frame()->SetConnectError(QStringLiteral("Timeout|details of it"));
    Frame()->ShowResultDetails();
    EXPECT_TRUE(Frame()->ResultLine()->isHidden());
    EXPECT_TRUE(IsDialogOpen(QStringLiteral("ServerConnect")));
    CloseMsgNonBlocking(QStringLiteral("ServerConnect"));
    // Runs any deferred deletions queued by closing the dialog, so it is gone before the fixture
    // tears the frame down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------
// Server controls, remembered servers and the swap

TEST_F(SqlServerConnectTest, DatabaseAndCreateFollowTheServerField)
{
    // An empty server name leaves the database field disabled and the create button hidden.
    LoadConnection(TSQLConnection::WindowsAuth, QString());
    EXPECT_FALSE(Frame()->DatabaseField()->isEnabled());
    EXPECT_TRUE(Frame()->CreateDBButton()->isHidden());

    // setText emits no textEdited signal, so the test emits it by hand as typing would; that
    // signal is what makes the frame enable the database field and show the create button.
    Frame()->ServerField()->setText(QStringLiteral("db1"));
    emit Frame()->ServerField()->textEdited(QStringLiteral("db1"));
    EXPECT_TRUE(Frame()->DatabaseField()->isEnabled());
    EXPECT_FALSE(Frame()->CreateDBButton()->isHidden());
    EXPECT_TRUE(Frame()->CreateDBButton()->isEnabled());
}

// The panel is rebuilt through UseProject so the frame sees a data-compare project. For that
// project type the create button is shown but stays disabled.
TEST_F(SqlServerConnectTest, CreateIsDisabledForDataCompareProjects)
{
    UseProject(std::make_unique<TDataCompareProject>());
    LoadConnection(TSQLConnection::WindowsAuth);
    EXPECT_FALSE(Frame()->CreateDBButton()->isHidden());
    EXPECT_FALSE(Frame()->CreateDBButton()->isEnabled());
}

// Kind and the SavePassWithServer setting decide which credentials UpdateServerItem copies into an
// entry that starts out holding "old" values.
struct TServerItemCase {
    int Kind;
    bool SavePassWithServer;
    const char* User;
    const char* Password;
};

class SqlServerItemTest : public SqlServerConnectTest, public ::testing::WithParamInterface<TServerItemCase> {};

// The entry starts with old credentials and port 1433, so the checks show that UpdateServerItem
// overwrites every field. The server and class come from the frame, the port is reset to 0, and
// the user and password are set even when they end up empty.
TEST_P(SqlServerItemTest, StoresThePasswordOnlyWhenTheSettingSaysSo)
{
    const TServerItemCase& c = GetParam();
    FSettings.SavePassWithServer = c.SavePassWithServer;
    LoadConnection(c.Kind);
    TServerListItem item;
    item.UserName = QStringLiteral("old");
    item.Password = QStringLiteral("old");
    item.Port = 1433;
    Frame()->UpdateServerItem(&item);
    EXPECT_EQ(item.ServerName, QStringLiteral("db1"));
    EXPECT_EQ(item.ServerClass, scSQLServer);
    EXPECT_EQ(item.Port, 0);
    EXPECT_EQ(item.UserName, QString::fromUtf8(c.User));
    EXPECT_EQ(item.Password, QString::fromUtf8(c.Password));
}

// Only SQL Server authentication with the setting on stores the password. With the setting off the
// user is kept and the password emptied. The Windows and AD password kinds store neither.
INSTANTIATE_TEST_SUITE_P(Settings, SqlServerItemTest,
    ::testing::Values(TServerItemCase{TSQLConnection::SQLServerAuth, true, "sam", "pw"},
                      TServerItemCase{TSQLConnection::SQLServerAuth, false, "sam", ""},
                      TServerItemCase{TSQLConnection::WindowsAuth, true, "", ""},
                      TServerItemCase{TSQLConnection::ADPasswordAuth, true, "", ""}));

// Two remembered entries are made active in turn on the same frame. The one with a user selects
// SQL Server authentication and the one with an empty user selects Windows authentication; each
// time the server and user fields follow the entry and it stays the active item.
TEST_F(SqlServerConnectTest, ChosenEntryPicksTheKindByItsUser)
{
    LoadConnection(TSQLConnection::WindowsAuth);
    const struct {
        const char* User;
        int Kind;
    } cases[] = {{"ann", TSQLConnection::SQLServerAuth}, {"", TSQLConnection::WindowsAuth}};
    for (const auto& c : cases) {
        // Each entry is added to FServers, the list the panel was given, before the frame's server
        // list makes it active.
        TServerListItem* entry = FServers.Add();
        entry->ServerName = QStringLiteral("remembered");
        entry->UserName = QString::fromUtf8(c.User);
        entry->Password = QStringLiteral("secret");
        entry->DatabaseName = QStringLiteral("Sales");
        Frame()->ServerListInfo()->SetActiveServerItem(entry);
        Frame()->UpdateServerItemInfo();
        EXPECT_EQ(Frame()->AuthTypeCombo()->currentIndex(), c.Kind) << c.User;
        EXPECT_EQ(Frame()->ServerField()->text(), QStringLiteral("remembered"));
        EXPECT_EQ(Frame()->UserField()->text(), QString::fromUtf8(c.User));
        EXPECT_EQ(Frame()->ServerListInfo()->ActiveServerItem(), entry);
    }
}

// SwitchConnect exchanges every value between the frame's connection and another SQL Server
// connection. This includes values the frame does not show, such as the trust-server-certificate
// flag and the driver type, and the server field then shows the incoming side.
TEST_F(SqlServerConnectTest, SwitchExchangesTheValuesOfTwoSqlServerSides)
{
    LoadConnection(TSQLConnection::SQLServerAuth);
    Connection()->SetDatabase(QStringLiteral("Left"));
    Connection()->TrustServerCertificate = true;
    Connection()->DriverType = adtNative11;
    // Called again so the frame holds the database, certificate and driver values set after
    // LoadConnection before the swap starts.
    Frame()->SetDSConnect(Connection());
    TSQLConnection other;
    other.SetServerName(QStringLiteral("db2"));
    other.SetAuthType(TSQLConnection::WindowsAuth);
    other.SetDatabase(QStringLiteral("Right"));
    other.DriverType = adtMSOLEDB;

    Frame()->SwitchConnect(&other);
    EXPECT_EQ(Connection()->ServerName(), QStringLiteral("db2"));
    EXPECT_EQ(Connection()->EffectiveAuthType(), TSQLConnection::WindowsAuth);
    EXPECT_EQ(Connection()->Database(), QStringLiteral("Right"));
    EXPECT_FALSE(Connection()->TrustServerCertificate);
    EXPECT_EQ(Connection()->DriverType, adtMSOLEDB);
    EXPECT_EQ(Frame()->ServerField()->text(), QStringLiteral("db2"));
    EXPECT_EQ(other.ServerName(), QStringLiteral("db1"));
    EXPECT_EQ(other.EffectiveAuthType(), TSQLConnection::SQLServerAuth);
    EXPECT_EQ(other.UserName(), QStringLiteral("sam"));
    EXPECT_EQ(other.Password, QStringLiteral("pw"));
    EXPECT_TRUE(other.SavePassword);
    EXPECT_EQ(other.Database(), QStringLiteral("Left"));
    EXPECT_TRUE(other.TrustServerCertificate);
    EXPECT_EQ(other.DriverType, adtNative11);
}

// The user is typed into the field after loading, so it replaces the loaded "sam"; Details is what
// ResultDetails must hold when Valid is false.
struct TValidateCase {
    const char* Server;
    int Kind;
    const char* User;
    bool Valid;
    const char* Details;
};

class SqlServerValidateTest : public SqlServerConnectTest, public ::testing::WithParamInterface<TValidateCase> {};

// UpdateConnect validates as it writes. A failure shows the generic error line and keeps the
// reason in the details, while a pass leaves the line hidden.
TEST_P(SqlServerValidateTest, FailuresGoToTheResultLine)
{
    const TValidateCase& c = GetParam();
    LoadConnection(c.Kind, QString::fromUtf8(c.Server));
    Frame()->UserField()->setText(QString::fromUtf8(c.User));
    Frame()->UpdateConnect();
    EXPECT_EQ(Frame()->ValidateDetails(), c.Valid);
    EXPECT_EQ(!Frame()->ResultLine()->isHidden(), !c.Valid);
    if (!c.Valid) {
        EXPECT_EQ(Frame()->ResultLine()->text(), QStringLiteral("Connection Error (More...)"));
        EXPECT_EQ(Frame()->ResultDetails(), QString::fromUtf8(c.Details));
    }
}

// Windows authentication needs only a server, while SQL Server authentication also needs a user;
// with an empty server, the server check is the one reported.
INSTANTIATE_TEST_SUITE_P(Fields, SqlServerValidateTest,
    ::testing::Values(TValidateCase{"", TSQLConnection::WindowsAuth, "", false, "Server Name not defined"},
                      TValidateCase{"db1", TSQLConnection::SQLServerAuth, "", false, "User Name not defined"},
                      TValidateCase{"db1", TSQLConnection::SQLServerAuth, "sam", true, ""},
                      TValidateCase{"db1", TSQLConnection::WindowsAuth, "", true, ""}));

// The driver is chosen while its panel is hidden, so the first UpdateConnect leaves the connection
// at adtUnknown. Once ToggleDriverPanel shows the panel, the same choice is written.
TEST_F(SqlServerConnectTest, DriverIsWrittenOnlyWhileItsPanelShows)
{
    LoadConnection(TSQLConnection::WindowsAuth);
    // The combo index is set to the driver constant itself, so driver values double as combo
    // positions.
    Frame()->DriverTypeCombo()->setCurrentIndex(adtNative12);
    Frame()->UpdateConnect();
    EXPECT_EQ(Connection()->DriverType, adtUnknown);
    Frame()->ToggleDriverPanel();
    Frame()->UpdateConnect();
    EXPECT_EQ(Connection()->DriverType, adtNative12);
}

// RefreshServerList sends exactly one taLoadServers command and waits for its answer instead of
// listing servers itself.
TEST_F(SqlServerConnectTest, RefreshAsksTheRunControlForServers)
{
    LoadConnection(TSQLConnection::WindowsAuth);
    Frame()->RefreshServerList();
    ASSERT_EQ(FRunControl.Commands.size(), 1U);
    EXPECT_EQ(FRunControl.Commands[0].Action, taLoadServers);
    // Answering with the comma-separated names and csOK adds them to FServers as SQL Server
    // entries, so found2 can then be looked up.
    EXPECT_TRUE(FRunControl.AnswerList(0, QStringLiteral("found1,found2"), csOK));
    EXPECT_GE(FServers.IndexOf(QStringLiteral("found2"), scSQLServer, true), 0);
}

// CreateDatabaseStarted shows the wait bar, and CreateDatabaseDone hides it whatever the result.
// Only result 0 copies the new name from the request text into the database field; result 1 leaves
// "Before".
TEST_F(SqlServerConnectTest, SuccessfulCreatePutsTheNewNameIntoTheDatabaseField)
{
    LoadConnection(TSQLConnection::WindowsAuth);
    Connection()->SetDatabase(QStringLiteral("Before"));
    Frame()->SetDSConnect(Connection());
    // The name holds a comma and quotes, so the field only matches if the request text keeps it
    // whole.
    const QString info = SQLServerCreateInfo(QStringLiteral("New, \"one\""), QString(), QString(), QString());
    Frame()->CreateDatabaseStarted();
    EXPECT_FALSE(Frame()->WaitBar()->isHidden());
    Frame()->CreateDatabaseDone(1, info);
    EXPECT_TRUE(Frame()->WaitBar()->isHidden());
    EXPECT_EQ(Frame()->DatabaseField()->text(), QStringLiteral("Before"));
    Frame()->CreateDatabaseDone(0, info);
    EXPECT_EQ(Frame()->DatabaseField()->text(), QStringLiteral("New, \"one\""));
}

// ---------------------------------------------------------------------------
// The request text of a new database

// The fields as the script managers read them.
QStringList CreateInfoFields(const QString& Info)
{
    // With strict delimiting on, the list splits on the comma alone; the tests below check that
    // fields holding commas and quotes still come back whole.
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

// Each request is parsed back into four fields, and the first field must equal
// CreateInfoDatabaseName. Empty or "System Default" values come back as NONE. MySQL requests put
// NONE in the second field and keep only the character-set part before " - ", so "utf8mb4 - UTF-8
// Unicode" becomes "utf8mb4".
TEST(CreateDbInfoTest, FieldsHoldingCommasAndQuotesComeBackWhole)
{
    const struct {
        QString Info;
        QStringList Fields;
    } cases[] = {
        {SQLServerCreateInfo(QStringLiteral("Sales, \"EU\""), QStringLiteral("/data/old, new"), QString(),
                             QStringLiteral("System Default")),
         {QStringLiteral("Sales, \"EU\""), QStringLiteral("/data/old, new"), QStringLiteral("NONE"),
          QStringLiteral("NONE")}},
        {SQLServerCreateInfo(QStringLiteral("Sales"), QStringLiteral("C:\\Data"), QStringLiteral("D:\\Logs"),
                             QStringLiteral("Latin1_General_CI_AS")),
         {QStringLiteral("Sales"), QStringLiteral("C:\\Data"), QStringLiteral("D:\\Logs"),
          QStringLiteral("Latin1_General_CI_AS")}},
        {MySQLCreateInfo(QStringLiteral("shop"), QStringLiteral("utf8mb4 - UTF-8 Unicode"),
                         QStringLiteral("System Default")),
         {QStringLiteral("shop"), QStringLiteral("NONE"), QStringLiteral("utf8mb4"), QStringLiteral("NONE")}},
        {MySQLCreateInfo(QStringLiteral("shop"), QString(), QStringLiteral("utf8mb4_bin")),
         {QStringLiteral("shop"), QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("utf8mb4_bin")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateInfoFields(c.Info), c.Fields) << c.Info.toStdString();
        EXPECT_EQ(CreateInfoDatabaseName(c.Info), c.Fields.first()) << c.Info.toStdString();
    }
}

// The CREATE DATABASE script of a request, as the script tab writes it.
QString SqlServerCreateScript(const QString& Info)
{
    // Both schemas stay empty, and the options are given the schema-compare type before the
    // manager reads them.
    TSQLSvrSchema source;
    TSQLSvrSchema target;
    TOptions options;
    options.SetOptionsType(otSSComp);
    TAlertList alerts;
    TSQLScriptManager manager(&source, &target, false);
    manager.SetOptions(&options);
    manager.SetAlerts(&alerts);
    return manager.Describe_CreateDB(Info);
}

// The name keeps its comma and quotes inside the brackets and in the logical file name, and the
// data path is used whole. The file name is the lower-cased name followed by dat.mdf; the empty
// log path and default collation add no clauses.
TEST(CreateDbInfoTest, ScriptNamesFieldsHoldingCommasWhole)
{
    const QString script = SqlServerCreateScript(SQLServerCreateInfo(
        QStringLiteral("Sales, \"EU\""), QStringLiteral("/data/old, new"), QString(), QStringLiteral("System Default")));
    EXPECT_EQ(script, QStringLiteral("CREATE DATABASE [Sales, \"EU\"]\r\n"
                                     "   ON PRIMARY ( NAME = N'Sales, \"EU\"_dat', "
                                     "FILENAME = N'/data/old, new/sales, \"eu\"dat.mdf' )\r\n"
                                     "GO\r\n"));
}

// A plain request text with bare comma-separated fields still splits into four fields with the
// name first.
TEST(CreateDbInfoTest, AnOldUnquotedTextReadsAsBefore)
{
    EXPECT_EQ(CreateInfoDatabaseName(QStringLiteral("Sales,C:\\Data,NONE,NONE")), QStringLiteral("Sales"));
    EXPECT_EQ(CreateInfoFields(QStringLiteral("Sales,C:\\Data,NONE,NONE")).size(), 4);
}

} // namespace sql_server_connect_test
