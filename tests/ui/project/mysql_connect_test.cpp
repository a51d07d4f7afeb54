/*
 * Tests the MySQL connection frame shown in a data source panel of a schema compare project. The
 * fixture loads the panel for the source side with the MySQL type, takes its active frame and
 * connection, and waits for the TLS probe the panel starts. Reopen binds the frame to the same
 * connection again and relinks its panels, as the editor does on opening, then waits for that
 * probe too. Tests either set fields on the connection and reopen, or act on the widgets and call
 * UpdateConnect to write them back. The last suite needs a MariaDB TLS server taken from the
 * environment and runs a real test connection.
 */
#include "ui/project/mysql_connect.h"

#include "app/run/control_unit.h"
#include "connect_test_support.h"
#include "core/string_list.h"
#include "mariadb_test_database.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/data_source.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace mysql_connect_test {

using namespace connect_test_support;
using sqlqrx::test::MariaDbServer;

namespace {

// Types Text into Field as the user does, key by key.
void TypeInto(QWidget* Field, const QString& Text)
{
    // Each character becomes one KeyPress with no key code and the character as its text,
    // delivered synchronously with sendEvent; no key release is sent.
    for (const QChar letter : Text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(Field, &press);
    }
}

// Runs the event loop in slices of up to 20 ms until Done holds or 60 seconds pass. On timeout it
// returns without failing, so callers must assert the condition themselves.
void WaitUntil(const std::function<bool()>& Done)
{
    const QDeadlineTimer deadline(60000);
    while (!Done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// A source panel of a schema compare project showing the MySQL frame.
class MySQLFrameTest : public ::testing::Test {
protected:
    // The panel needs its project, list item and server list before Load creates the frame. The
    // dynamic_casts check that the frame and connection are the MySQL kinds, and an ASSERT failing
    // in SetUp stops the test body from running.
    void SetUp() override
    {
        item = list.Add();
        item->ID = 7;
        panel.SetProject(&project);
        panel.SetProjectListItem(item);
        panel.SetServerList(&servers);
        // The fixed size is what the grabs in RendersTidily capture.
        panel.resize(520, 330);
        panel.Load(dsmSource, TConnectType::ctMySQL);
        frame = dynamic_cast<TfMySQLConnect*>(panel.ActiveConnectForm());
        ASSERT_NE(frame, nullptr);
        connection = dynamic_cast<TMySQLConnection*>(panel.DSConnect());
        ASSERT_NE(connection, nullptr);
        // The probe the panel started ends before a test starts its own.
        WaitUntil([this] { return !frame->TlsProbeRunning(); });
    }

    // Shows the working connection again, as the editor does on opening.
    void Reopen()
    {
        // Rebinding makes the frame show the connection's current fields, so changes made directly
        // to the connection appear only after this.
        frame->SetDSConnect(connection);
        frame->LinkDropDownPanels();
        WaitUntil([this] { return !frame->TlsProbeRunning(); });
    }

    // Counts the WM_CONNECT_DETAILS_CHANGED messages that the typing tests compare before and
    // after.
    TMessageRecorder messages;
    TProjectList list;
    TProjectListItem* item = nullptr;
    TSchemaCompareProject project;
    TServerList servers;
    // Declared after project and servers, so the panel is destroyed before the objects it was
    // given.
    TfDataSource panel;
    TfMySQLConnect* frame = nullptr;
    TMySQLConnection* connection = nullptr;
};

// ---- SSL and the tunnel exclude each other ----

struct TExclusionCase {
    const char* Name;
    bool CheckTunnel;   // else SSL is checked while the tunnel is on
};

class MySQLExclusionTest : public MySQLFrameTest, public ::testing::WithParamInterface<TExclusionCase> {};

// The box to be clicked starts off and the other starts on, with both groups' fields filled on the
// connection. Clicking it turns the other off, and that group's fields become empty and disabled.
// The clicked group shows the stored values, and UpdateConnect writes the two flags back.
TEST_P(MySQLExclusionTest, CheckingOneUnchecksAndEmptiesTheOther)
{
    // The box to be checked starts off, the other one on.
    connection->UseSSL = GetParam().CheckTunnel;
    connection->UseTunnel = !GetParam().CheckTunnel;
    connection->CA = QStringLiteral("/certs/ca.pem");
    connection->CipherList = QStringLiteral("AES256-SHA");
    connection->URL = QStringLiteral("http://tunnel.example/tunnel.php");
    connection->PHost = QStringLiteral("proxy.example");
    connection->PPort = 8080;
    connection->PPassword = QStringLiteral("proxy-secret");
    Reopen();
    // The Tunnel case clicks the tunnel box against SSL, and the SSL case does the reverse.
    QCheckBox* on = GetParam().CheckTunnel ? frame->cbUseTunnel : frame->cbUseSSL;
    QCheckBox* off = GetParam().CheckTunnel ? frame->cbUseSSL : frame->cbUseTunnel;
    ASSERT_TRUE(off->isChecked());
    ASSERT_FALSE(on->isChecked());

    on->click();

    EXPECT_TRUE(on->isChecked());
    EXPECT_FALSE(off->isChecked());
    const QList<QLineEdit*> emptied = GetParam().CheckTunnel
        ? QList<QLineEdit*>{frame->eCAFile, frame->eCertFile, frame->eKeyFile, frame->eCipherList}
        : QList<QLineEdit*>{frame->eURL, frame->eProxyHost, frame->eProxyUser, frame->eProxyPassword};
    for (QLineEdit* field : emptied) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    }
    // The switched-on side shows what the connection holds.
    if (GetParam().CheckTunnel) {
        EXPECT_EQ(frame->eURL->text(), connection->URL);
        EXPECT_EQ(frame->eProxyPort->text(), QStringLiteral("8080"));
        EXPECT_TRUE(frame->eURL->isEnabled());
    } else {
        EXPECT_EQ(frame->eCAFile->text(), connection->CA);
        EXPECT_EQ(frame->eCipherList->text(), connection->CipherList);
        // The first browse button is the one for the CA file, as BrowseFillsOnlyAnEnabledField
        // also uses it.
        EXPECT_TRUE(frame->BrowseButtons.first()->isEnabled());
    }
    frame->UpdateConnect();
    EXPECT_EQ(connection->UseSSL, !GetParam().CheckTunnel);
    EXPECT_EQ(connection->UseTunnel, GetParam().CheckTunnel);
}

INSTANTIATE_TEST_SUITE_P(Switches, MySQLExclusionTest,
    ::testing::Values(TExclusionCase{"Tunnel", true}, TExclusionCase{"SSL", false}),
    [](const ::testing::TestParamInfo<TExclusionCase>& Info) { return std::string(Info.param.Name); });

// A round trip of reopen, UpdateConnect and reopen keeps every tunnel and proxy field. Both
// password fields stay masked.
TEST_F(MySQLFrameTest, AProjectWithATunnelKeepsItsSettingsWhenReopened)
{
    connection->UseTunnel = true;
    connection->URL = QStringLiteral("http://tunnel.example/t.php");
    connection->PHost = QStringLiteral("proxy.example");
    connection->PPort = 3128;
    connection->PUser = QStringLiteral("puser");
    connection->PPassword = QStringLiteral("ppass");
    Reopen();
    frame->UpdateConnect();
    Reopen();

    EXPECT_TRUE(frame->cbUseTunnel->isChecked());
    EXPECT_FALSE(frame->cbUseSSL->isChecked());
    EXPECT_EQ(frame->eURL->text(), QStringLiteral("http://tunnel.example/t.php"));
    EXPECT_EQ(frame->eProxyHost->text(), QStringLiteral("proxy.example"));
    EXPECT_EQ(frame->eProxyPort->text(), QStringLiteral("3128"));
    EXPECT_EQ(frame->eProxyUser->text(), QStringLiteral("puser"));
    EXPECT_EQ(frame->eProxyPassword->text(), QStringLiteral("ppass"));
    EXPECT_EQ(frame->eProxyPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame->ePassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(connection->PPort, 3128);
}

// ---- ports ----

struct TPortCase {
    const char* Name;
    const char* Port;
    const char* ProxyPort;
    int StoredPort;
    int StoredProxyPort;
};

class MySQLPortTest : public MySQLFrameTest, public ::testing::WithParamInterface<TPortCase> {};

// The tunnel is on so that the proxy port field is in use. Text that is not a number, or empty
// text, stores 3306 for the port and 0 for the proxy port; numbers are stored as they are.
TEST_P(MySQLPortTest, StoresTheNumberOrTheDefault)
{
    connection->UseTunnel = true;
    Reopen();
    frame->ePort->setText(QString::fromLatin1(GetParam().Port));
    frame->eProxyPort->setText(QString::fromLatin1(GetParam().ProxyPort));
    frame->UpdateConnect();
    EXPECT_EQ(connection->Port, GetParam().StoredPort);
    EXPECT_EQ(connection->PPort, GetParam().StoredProxyPort);
}

// For example, in LetterPort "x" in both fields stores 3306 and 0, and in EmptyPort "" and "1"
// store 3306 and 1.
INSTANTIATE_TEST_SUITE_P(Ports, MySQLPortTest,
    ::testing::Values(TPortCase{"Numbers", "3307", "8080", 3307, 8080},
        TPortCase{"EmptyProxyPort", "3310", "", 3310, 0}, TPortCase{"LetterPort", "x", "x", 3306, 0},
        TPortCase{"EmptyPort", "", "1", 3306, 1}),
    [](const ::testing::TestParamInfo<TPortCase>& Info) { return std::string(Info.param.Name); });

// ---- typing ----

struct TTypingCase {
    const char* Name;
    // Picks the frame's line edit to type into; the test applies it as frame->*Field.
    QLineEdit* TfMySQLConnect::*Field;
};

class MySQLTypingTest : public MySQLFrameTest, public ::testing::WithParamInterface<TTypingCase> {};

// The baseline message count is taken after Reopen, so only the typed key is measured. Typing into
// the user or password field empties the database, marks the connection changed and sends a
// further change message.
TEST_P(MySQLTypingTest, TypingACredentialEmptiesTheDatabase)
{
    connection->SetServerName(QStringLiteral("db.example"));
    connection->SetUserName(QStringLiteral("app"));
    connection->SetDatabase(QStringLiteral("shop"));
    Reopen();
    ASSERT_EQ(frame->cbDatabase->text(), QStringLiteral("shop"));
    const int changes = messages.Count(WM_CONNECT_DETAILS_CHANGED);

    TypeInto(frame->*GetParam().Field, QStringLiteral("z"));

    EXPECT_TRUE(frame->cbDatabase->text().isEmpty());
    EXPECT_TRUE(frame->ConnectChanged());
    EXPECT_GT(messages.Count(WM_CONNECT_DETAILS_CHANGED), changes);
}

INSTANTIATE_TEST_SUITE_P(Fields, MySQLTypingTest,
    ::testing::Values(TTypingCase{"Password", &TfMySQLConnect::ePassword}, TTypingCase{"User", &TfMySQLConnect::eUser}),
    [](const ::testing::TestParamInfo<TTypingCase>& Info) { return std::string(Info.param.Name); });

// Emptying the password disables the save box and unchecks it, even though it was checked.
TEST_F(MySQLFrameTest, SavePasswordFollowsThePasswordField)
{
    frame->ePassword->setText(QStringLiteral("pw"));
    frame->cbSave->setChecked(true);
    EXPECT_TRUE(frame->cbSave->isEnabled());
    frame->ePassword->clear();
    EXPECT_FALSE(frame->cbSave->isEnabled());
    EXPECT_FALSE(frame->cbSave->isChecked());
}

// Database and Create stay disabled until a server is typed. Create then builds the dialog titled
// with that server, and the server also reaches the connection.
TEST_F(MySQLFrameTest, TheServerFieldEnablesDatabaseAndCreate)
{
    EXPECT_FALSE(frame->cbDatabase->isEnabled());
    EXPECT_FALSE(frame->bCreateDB->isEnabled());
    TypeInto(frame->cbServer, QStringLiteral("db1"));
    EXPECT_TRUE(frame->cbDatabase->isEnabled());
    ASSERT_TRUE(frame->bCreateDB->isEnabled());
    frame->bCreateDB->click();
    // The dialog waits, hidden, for the editor to show it.
    ASSERT_NE(frame->NewDatabaseDialog(), nullptr);
    EXPECT_EQ(frame->NewDatabaseDialog()->windowTitle(), QStringLiteral("Create New Database on db1"));
    EXPECT_EQ(connection->ServerName(), QStringLiteral("db1"));
}

// LoadDatabases fills the list from comma-separated text. One more character typed into the server
// empties both that list and the stored text.
TEST_F(MySQLFrameTest, EditingTheServerForgetsTheDatabasesOfTheOldOne)
{
    TypeInto(frame->cbServer, QStringLiteral("db1"));
    frame->LoadDatabases(frame, QStringLiteral("shop,stock"), csOK);
    ASSERT_EQ(frame->DatabaseList()->Count(), 2);

    TypeInto(frame->cbServer, QStringLiteral("2"));

    EXPECT_EQ(frame->DatabaseList()->Count(), 0);
    EXPECT_TRUE(frame->LastDatabaseList().isEmpty());
}

// ChooseFile is replaced so that no file dialog opens, and the count shows whether it was asked.
// SSL is off at first, so browsing into the disabled CA field does not ask. Once SSL is on, the
// field's text is the start folder, so "/certs" becomes "/certs/ca.pem".
TEST_F(MySQLFrameTest, BrowseFillsOnlyAnEnabledField)
{
    int asked = 0;
    frame->ChooseFile = [&asked](QWidget*, const QString& Start) {
        ++asked;
        return Start + QStringLiteral("/ca.pem");
    };
    frame->BrowseInto(frame->eCAFile);
    EXPECT_EQ(asked, 0);
    frame->cbUseSSL->click();
    frame->eCAFile->setText(QStringLiteral("/certs"));
    frame->BrowseButtons.first()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frame->eCAFile->text(), QStringLiteral("/certs/ca.pem"));
}

// SwitchConnect swaps every detail, including the SSL and tunnel settings, between the frame's
// connection and the other side. It refreshes the server field and leaves the project's map
// inactive.
TEST_F(MySQLFrameTest, SwitchConnectExchangesBothSides)
{
    connection->SetServerName(QStringLiteral("left"));
    connection->SetUserName(QStringLiteral("lu"));
    connection->UseSSL = true;
    connection->CA = QStringLiteral("/l/ca.pem");
    Reopen();
    TMySQLConnection other;
    other.SetServerName(QStringLiteral("right"));
    other.SetUserName(QStringLiteral("ru"));
    other.Port = 3310;
    other.UseTunnel = true;
    other.URL = QStringLiteral("http://t/");
    other.FIsTarget = true;

    frame->SwitchConnect(&other);

    EXPECT_EQ(connection->ServerName(), QStringLiteral("right"));
    EXPECT_EQ(connection->Port, 3310);
    EXPECT_TRUE(connection->UseTunnel);
    EXPECT_EQ(connection->URL, QStringLiteral("http://t/"));
    EXPECT_FALSE(connection->UseSSL);
    EXPECT_EQ(other.ServerName(), QStringLiteral("left"));
    EXPECT_EQ(other.UserName(), QStringLiteral("lu"));
    EXPECT_TRUE(other.UseSSL);
    EXPECT_EQ(other.CA, QStringLiteral("/l/ca.pem"));
    EXPECT_FALSE(other.UseTunnel);
    EXPECT_EQ(frame->cbServer->text(), QStringLiteral("right"));
    EXPECT_FALSE(project.MapList()->Active());
}

// Row 0 of the map takes its source name from the user field, and the map is not switched on.
TEST_F(MySQLFrameTest, SetMappingGivesTheDefaultOwnerMappingTheUser)
{
    frame->eUser->setText(QStringLiteral("appuser"));
    frame->SetMapping(true, true);
    ASSERT_GT(project.MapList()->Count(), 0);
    EXPECT_EQ(project.MapList()->GetItem(0)->SourceName(), QStringLiteral("appuser"));
    EXPECT_FALSE(project.MapList()->Active());
}

// ---- the TLS probe ----

struct TProbeCase {
    const char* Name;
    const char* Library;
    const char* Shown;
};

class MySQLProbeTest : public MySQLFrameTest, public ::testing::WithParamInterface<TProbeCase> {};

// ProbeTls is replaced before Reopen. A non-empty library string shows the found text and an empty
// one the not-found text, with both assist widgets visible.
TEST_P(MySQLProbeTest, TheSslTabTellsWhetherTheClientHasTls)
{
    const QString library = QString::fromLatin1(GetParam().Library);
    frame->ProbeTls = [library] { return library; };
    Reopen();
    EXPECT_FALSE(frame->lAssist->isHidden());
    EXPECT_FALSE(frame->bAssist->isHidden());
    EXPECT_EQ(frame->lAssist->text(), QString::fromLatin1(GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(Libraries, MySQLProbeTest,
    ::testing::Values(TProbeCase{"OpenSsl", "OpenSSL 3.0.13 30 Jan 2024", "OpenSSL libraries found"},
        TProbeCase{"None", "", "OpenSSL libraries not found"}),
    [](const ::testing::TestParamInfo<TProbeCase>& Info) { return std::string(Info.param.Name); });

// Uses the real probe, so this passes only where the client finds a TLS library.
TEST_F(MySQLFrameTest, TheProbeOfThisClientFindsItsTlsLibrary)
{
    Reopen();
    EXPECT_EQ(frame->lAssist->text(), QStringLiteral("OpenSSL libraries found"));
}

// Grabs the panel on each of the three tabs. When SQLQRX_FRAME_SHOTS names a folder, the images
// are saved there as mysql_frame_0.png to mysql_frame_2.png.
TEST_F(MySQLFrameTest, RendersTidily)
{
    connection->SetServerName(QStringLiteral("db.example"));
    connection->SetUserName(QStringLiteral("app"));
    connection->Password = QStringLiteral("secret");
    connection->UseSSL = true;
    connection->CA = QStringLiteral("/certs/ca.pem");
    Reopen();
    panel.show();
    const QString folder = qEnvironmentVariable("SQLQRX_FRAME_SHOTS");
    for (int tab = 0; tab < 3; ++tab) {
        frame->SelectTab(tab);
        const QImage shot = panel.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty()) {
            shot.save(QDir(folder).filePath(QStringLiteral("mysql_frame_%1.png").arg(tab)));
        }
    }
}

// ---- against the TLS server ----

struct TTlsCase {
    const char* Name;
    enum { RightCa, OtherCa, Tunnel } Kind;
};

class MySQLTlsFrameTest : public MySQLFrameTest, public ::testing::WithParamInterface<TTlsCase> {
protected:
    // A runtime_error from TlsFromEnvironment fails the test with its message, and GTEST_FAIL in
    // SetUp keeps the test body from running.
    void SetUp() override
    {
        MySQLFrameTest::SetUp();
        try {
            server = MariaDbServer::TlsFromEnvironment();
        } catch (const std::runtime_error& E) {
            GTEST_FAIL() << E.what();
        }
    }

    MariaDbServer server;
};

// RightCa connects over SSL with the server's CA, OtherCa uses a CA the server's certificate does
// not match, and Tunnel turns on the HTTP tunnel instead of SSL. The timeout of 10 bounds how long
// each attempt can take.
TEST_P(MySQLTlsFrameTest, ATestShowsTheConnectionsAnswer)
{
    TControlUnit runControl;
    connection->ConnectionTimeOut = 10;
    connection->SetServerName(server.Host);
    connection->Port = server.Port;
    connection->SetUserName(server.User);
    connection->Password = server.Password;
    const auto kind = GetParam().Kind;
    connection->UseSSL = kind != TTlsCase::Tunnel;
    connection->UseTunnel = kind == TTlsCase::Tunnel;
    connection->CA = kind == TTlsCase::RightCa ? server.Ca : server.OtherCa;
    connection->URL = QStringLiteral("http://tunnel.invalid/tunnel.php");
    Reopen();

    panel.TestConnection(QStringLiteral("Testing"));
    WaitUntil([this] { return !panel.TestRunning(); });
    // WaitUntil does not fail on timeout, so this checks that the test actually ended.
    ASSERT_FALSE(panel.TestRunning());

    // Whatever the outcome, the text shown must not contain the password.
    const QString result = frame->ConnectError();
    if (!server.Password.isEmpty()) {
        EXPECT_FALSE(result.contains(server.Password)) << "the password is in the result";
    }
    switch (kind) {
    case TTlsCase::RightCa: {
        EXPECT_EQ(frame->lError->text(), QStringLiteral("Test connection successful")) << result.toStdString();
        // After a successful test connection, the database list is requested and must return at
        // least one name.
        frame->RequestDatabaseList();
        WaitUntil([this] { return !frame->WaitingForDB(); });
        EXPECT_GT(frame->DatabaseList()->Count(), 0) << frame->LastDatabaseList().toStdString();
        break;
    }
    case TTlsCase::OtherCa:
        EXPECT_FALSE(result.startsWith(QStringLiteral("OK")));
        EXPECT_TRUE(result.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << result.toStdString();
        EXPECT_EQ(frame->lError->palette().color(QPalette::WindowText), QColor(Qt::red));
        break;
    case TTlsCase::Tunnel:
        EXPECT_TRUE(result.contains(
            QStringLiteral("The HTTP tunnel of MySQL connections is not supported on this platform.")))
            << result.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Server, MySQLTlsFrameTest,
    ::testing::Values(TTlsCase{"RightCa", TTlsCase::RightCa}, TTlsCase{"OtherCa", TTlsCase::OtherCa},
        TTlsCase{"Tunnel", TTlsCase::Tunnel}),
    [](const ::testing::TestParamInfo<TTlsCase>& Info) { return std::string(Info.param.Name); });

} // namespace

} // namespace mysql_connect_test
