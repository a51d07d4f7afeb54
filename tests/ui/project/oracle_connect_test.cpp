/*
 * Drives the Oracle connect frame inside a TfDataSource panel and checks what it shows and what it
 * stores. OracleFrameTest::Open hands the panel a factory that builds TfOracleConnect only for
 * ctOracle, points it at a temporary odbcinst.ini, loads the panel, and keeps the active frame and
 * its TOracleConnection. From there a test either sets fields on the connection and calls Reopen
 * so the frame reads them again, or sets widgets and calls UpdateConnect so the frame writes them
 * back. Parameterised suites cover port and SID storage, the mapping line of each side, and the
 * schema filter line of a schema view project.
 */
#include "ui/project/oracle_connect.h"

#include "connect_test_support.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/server_list.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/data_source.h"
#include "ui/schema/server_list_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace oracle_connect_test {

using namespace connect_test_support;

namespace {

// An odbcinst.ini in a folder of its own, naming the drivers given.
class TOdbcInstIni {
public:
    // Writes Text to odbcinst.ini inside the temporary folder. An empty Text gives an empty file.
    // If the open fails, nothing is written and no error is raised.
    explicit TOdbcInstIni(const QByteArray& Text)
    {
        QFile file(Path());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(Text);
        }
    }
    // The file lies inside FFolder. QTemporaryDir removes the folder by default when it is
    // destroyed, so the file goes with it.
    QString Path() const { return FFolder.filePath(QStringLiteral("odbcinst.ini")); }

private:
    // Members are built before the constructor body runs, so FFolder exists by the time Path is
    // called there.
    QTemporaryDir FFolder;
};

// A panel of a project showing the Oracle frame; the frame searches the
// given odbcinst.ini for a client.
class OracleFrameTest : public ::testing::Test {
protected:
    // Must run before any other helper, because frame and connection start out null. The ini file
    // is made anew on each call, and its path is captured by value in the factory, so the frame
    // reads the ini written for this call.
    void Open(TBaseProject* Project, TDSMode Mode, const QByteArray& OdbcInst = QByteArray())
    {
        odbcInst = std::make_unique<TOdbcInstIni>(OdbcInst);
        // ID 9 is the value the filter test expects as the LParam of WM_SHOW_MAP_TAB.
        item = list.Add();
        item->ID = 9;
        const QString ini = odbcInst->Path();
        // Any type other than ctOracle yields nullptr. The frame is created with Parent as its Qt
        // parent.
        panel.SetFrameFactory([ini](TConnectType Type, QWidget* Parent) -> TfConnectForm* {
            if (Type != TConnectType::ctOracle) {
                return nullptr;
            }
            auto* frame = new TfOracleConnect(Parent);
            frame->OdbcInstIni = ini;
            return frame;
        });
        panel.SetProject(Project);
        panel.SetProjectListItem(item);
        panel.SetServerList(&servers);
        panel.resize(520, 330);
        // Load runs last, after the project, the item and the server list have been handed to the
        // panel.
        panel.Load(Mode, TConnectType::ctOracle);
        frame = dynamic_cast<TfOracleConnect*>(panel.ActiveConnectForm());
        // A fatal assertion inside this void helper returns from Open only, not from the test that
        // called it.
        ASSERT_NE(frame, nullptr);
        connection = dynamic_cast<TOracleConnection*>(panel.DSConnect());
        ASSERT_NE(connection, nullptr);
    }
    // Hands the same connection back to the frame, so it reads again any values set directly on
    // the connection after Open.
    void Reopen() { frame->SetDSConnect(connection); }
    // Collects the captions of cbConnectType in order. The tests read them to see which connect
    // styles the client search allowed.
    QStringList OfferedStyles() const
    {
        QStringList styles;
        for (int i = 0; i < frame->cbConnectType->count(); ++i) {
            styles << frame->cbConnectType->itemText(i);
        }
        return styles;
    }

    // Declared first, so it is destroyed last, after the panel that posts to it. The filter test
    // counts the recorded messages.
    TMessageRecorder messages;
    std::unique_ptr<TOdbcInstIni> odbcInst;
    TProjectList list;
    TProjectListItem* item = nullptr;
    TSchemaCompareProject project;
    TServerList servers;
    // Declared after the list, project and servers it refers to, so it is destroyed before them.
    TfDataSource panel;
    TfOracleConnect* frame = nullptr;
    TOracleConnection* connection = nullptr;
};

// An empty odbcinst.ini names no driver, so only the direct style is offered. A connection stored
// as TNS then shows Direct Connection and the basic panel.
TEST_F(OracleFrameTest, WithoutAClientATnsProjectShowsTheDirectConnection)
{
    Open(&project, dsmSource);
    EXPECT_EQ(OfferedStyles(), QStringList{QStringLiteral("Direct Connection")});
    connection->SetConnectStyle(octTNS);
    connection->NetworkAlias = QStringLiteral("ORCL");
    Reopen();
    EXPECT_EQ(frame->cbConnectType->currentText(), QStringLiteral("Direct Connection"));
    EXPECT_TRUE(frame->pBasic->isVisibleTo(frame));
    EXPECT_FALSE(frame->pTNS->isVisibleTo(frame));
}

TEST_F(OracleFrameTest, WithAnOracleDriverTheClientStylesAreOffered)
{
    // A driver section with a library path makes the frame offer three styles. With it, the stored
    // TNS style and its alias come back into the widgets.
    Open(&project, dsmSource, "[Oracle 21 ODBC driver]\nDriver=/opt/oracle/libsqora.so.21.1\n");
    EXPECT_EQ(OfferedStyles(), (QStringList{QStringLiteral("Direct Connection"),
                                   QStringLiteral("Manual Instant Client"), QStringLiteral("TNS Connect")}));
    connection->SetConnectStyle(octTNS);
    connection->NetworkAlias = QStringLiteral("ORCL");
    Reopen();
    EXPECT_EQ(frame->cbConnectType->currentText(), QStringLiteral("TNS Connect"));
    EXPECT_TRUE(frame->pTNS->isVisibleTo(frame));
    EXPECT_FALSE(frame->pBasic->isVisibleTo(frame));
    EXPECT_EQ(frame->eNetAlias->text(), QStringLiteral("ORCL"));
    // Index 0 is Direct Connection in the list checked above, so choosing it swaps pTNS for
    // pBasic.
    frame->cbConnectType->setCurrentIndex(0);
    EXPECT_TRUE(frame->pBasic->isVisibleTo(frame));
}

// ---- what a store writes ----

struct TStoreCase {
    // Name labels the instance. Port is the text typed into ePort, StoredPort the port
    // UpdateConnect must write, ServeStyle the cbServeStyle index, and StoredSID the expected
    // NameAsSID.
    const char* Name;
    const char* Port;
    int StoredPort;
    int ServeStyle;
    bool StoredSID;
};

class OracleStoreTest : public OracleFrameTest, public ::testing::WithParamInterface<TStoreCase> {};

TEST_P(OracleStoreTest, StoresPortStyleAndClearsTheProxy)
{
    Open(&project, dsmSource);
    connection->ProxyClient = QStringLiteral("proxyuser");
    connection->ProxyPassword = QStringLiteral("proxypass");
    connection->ProxyType = 2;
    frame->ePort->setText(QString::fromLatin1(GetParam().Port));
    frame->cbServeStyle->setCurrentIndex(GetParam().ServeStyle);
    // UpdateConnect writes the widgets into the connection. The checks after it show that it also
    // empties the proxy fields set above and sets ProxyType back to 0.
    frame->UpdateConnect();
    EXPECT_EQ(connection->Port, GetParam().StoredPort);
    EXPECT_EQ(connection->NameAsSID(), GetParam().StoredSID);
    EXPECT_TRUE(connection->ProxyClient.isEmpty());
    EXPECT_TRUE(connection->ProxyPassword.isEmpty());
    EXPECT_EQ(connection->ProxyType, 0);
}

// Text that is not a number, and an empty text, both store 1521, while 1522 is kept. cbServeStyle
// index 1 stores the name as a SID and index 0 as a service name.
INSTANTIATE_TEST_SUITE_P(Fields, OracleStoreTest,
    ::testing::Values(TStoreCase{"NumberAndServiceName", "1522", 1522, 0, false},
        TStoreCase{"LettersAndSID", "abc", 1521, 1, true}, TStoreCase{"EmptyPort", "", 1521, 1, true}),
    [](const ::testing::TestParamInfo<TStoreCase>& Info) { return std::string(Info.param.Name); });

TEST_F(OracleFrameTest, AnEmptiedPasswordDisablesAndUnchecksSave)
{
    Open(&project, dsmSource);
    frame->ePassword->setText(QStringLiteral("tiger"));
    // cbSave is checked and enabled before the password is cleared, so both checks after clear()
    // show a change.
    frame->cbSave->setChecked(true);
    ASSERT_TRUE(frame->cbSave->isEnabled());
    EXPECT_EQ(frame->ePassword->echoMode(), QLineEdit::Password);
    frame->ePassword->clear();
    EXPECT_FALSE(frame->cbSave->isEnabled());
    EXPECT_FALSE(frame->cbSave->isChecked());
}

// Each side starts with its own host, user, name style and port. After the swap each one holds
// what the other held.
TEST_F(OracleFrameTest, SwappingTwoSidesExchangesTheirValues)
{
    Open(&project, dsmSource);
    connection->SetServerName(QStringLiteral("left-host"));
    connection->SetUserName(QStringLiteral("scott"));
    connection->SetServiceName(QStringLiteral("ORCLSID"));
    connection->SetNameAsSID(true);
    connection->Port = 1530;
    Reopen();
    TOracleConnection other;
    other.SetServerName(QStringLiteral("right-host"));
    other.SetUserName(QStringLiteral("hr"));
    other.SetServiceName(QStringLiteral("pdb1.example"));
    other.SetNameAsSID(false);
    other.Port = 1521;

    // SwitchConnect alone is not checked; the checks follow UpdateConnect and cover both
    // connections.
    frame->SwitchConnect(&other);
    frame->UpdateConnect();

    EXPECT_EQ(other.ServerName(), QStringLiteral("left-host"));
    EXPECT_EQ(other.UserName(), QStringLiteral("scott"));
    EXPECT_TRUE(other.NameAsSID());
    EXPECT_EQ(other.ServiceName(), QStringLiteral("ORCLSID"));
    EXPECT_EQ(other.Port, 1530);
    EXPECT_TRUE(other.FIsTarget);
    EXPECT_EQ(connection->ServerName(), QStringLiteral("right-host"));
    EXPECT_FALSE(connection->NameAsSID());
    EXPECT_EQ(connection->ServiceName(), QStringLiteral("pdb1.example"));
    // The frame now shows connection's new values, so Service Name is the current style.
    EXPECT_EQ(frame->cbServeStyle->currentText(), QStringLiteral("Service Name"));
}

TEST_F(OracleFrameTest, ARememberedServerFillsItsPort)
{
    Open(&project, dsmSource);
    TServerListItem* remembered = servers.Add();
    remembered->ServerClass = scOracle;
    remembered->ServerName = QStringLiteral("ora1");
    remembered->UserName = QStringLiteral("system");
    remembered->Port = 1599;
    frame->ServerListInfo()->SetActiveServerItem(remembered);
    // Called with nullptr, it still fills host, port and user from the item made active just
    // before, for example 1599 into ePort.
    frame->SelectedAServer(nullptr);
    EXPECT_EQ(frame->ddHost->text(), QStringLiteral("ora1"));
    EXPECT_EQ(frame->ePort->text(), QStringLiteral("1599"));
    EXPECT_EQ(frame->eUser->text(), QStringLiteral("system"));
}

// ---- the mapping line ----

struct TMapCase {
    // Line is the expected lMap text. Where it holds %1, the test fills in the side's mapped
    // schemas. Red tells whether lMap's text colour is red.
    const char* Name;
    TDSMode Side;
    bool Active;
    bool AsFilter;
    const char* Line;   // %1 the mapped schemas of the side
    bool Red;
};

class OracleMapLineTest : public OracleFrameTest, public ::testing::WithParamInterface<TMapCase> {};

TEST_P(OracleMapLineTest, ShowsTheMapOfItsSide)
{
    Open(&project, GetParam().Side);
    TMapList* map = project.MapList();
    map->SetActive(GetParam().Active);
    map->ApplyAsFilter = GetParam().AsFilter;
    // Only an active map gets the SALES pair, so the inactive case keeps an empty list.
    if (GetParam().Active) {
        TMapItem* pair = map->Add();
        pair->SetSourceName(QStringLiteral("SALES"));
        pair->SetTargetName(QStringLiteral("SALES_COPY"));
    }
    frame->SetMapping(true, false);
    // The expected list is read from the map for the side under test, with dsmTarget reading
    // msTarget and dsmSource reading msSource.
    const QString schemas = map->SchemaMapList(GetParam().Side == dsmTarget ? msTarget : msSource);
    const QString line = QString::fromLatin1(GetParam().Line);
    // Only lines holding %1 get the schemas filled in; the inactive line is compared as written.
    EXPECT_EQ(frame->lMap->text(), line.contains(QStringLiteral("%1")) ? line.arg(schemas) : line);
    EXPECT_EQ(frame->lMap->palette().color(QPalette::WindowText) == QColor(Qt::red), GetParam().Red);
    EXPECT_EQ(frame->bMap->text(), QStringLiteral("Mapping"));
    EXPECT_TRUE(frame->lMap->isVisibleTo(frame));
    EXPECT_TRUE(frame->bMap->isVisibleTo(frame));
}

// On the source side, ApplyAsFilter turns the caption into Map & Filter. Of these four cases, only
// the inactive map is drawn in red.
INSTANTIATE_TEST_SUITE_P(Maps, OracleMapLineTest,
    ::testing::Values(TMapCase{"MapAndFilter", dsmSource, true, true, "Map & Filter: %1", false},
        TMapCase{"TargetMap", dsmTarget, true, false, "Target Map: %1", false},
        TMapCase{"SourceMap", dsmSource, true, false, "Source Map: %1", false},
        TMapCase{"Inactive", dsmSource, false, false, "No Schema filter - Load All Schema", true}),
    [](const ::testing::TestParamInfo<TMapCase>& Info) { return std::string(Info.param.Name); });

// SchemaToInclude is the quoted, comma-separated list stored on the connection. Line is lMap's
// text, which shows the names without quotes.
struct TFilterCase {
    const char* Name;
    const char* SchemaToInclude;
    const char* Line;
};

class OracleFilterLineTest : public OracleFrameTest, public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(OracleFilterLineTest, ASchemaViewShowsItsFilter)
{
    TSchemaViewProject view;
    Open(&view, dsmSource);
    connection->SetSchemaToInclude(QString::fromLatin1(GetParam().SchemaToInclude));
    frame->SetMapping(false, false);
    EXPECT_EQ(frame->lMap->text(), QString::fromLatin1(GetParam().Line));
    EXPECT_EQ(frame->bMap->text(), QStringLiteral("Filter"));
    // The click posts one WM_SHOW_MAP_TAB, with WParam 1 and LParam 9, the item's ID.
    frame->bMap->click();
    ASSERT_EQ(messages.Count(WM_SHOW_MAP_TAB), 1);
    for (const TMessage& message : messages.Messages) {
        if (message.Msg == WM_SHOW_MAP_TAB) {
            EXPECT_EQ(message.WParam, 1);
            EXPECT_EQ(message.LParam, 9);
        }
    }
}

// An empty SchemaToInclude shows a prompt line instead of a list.
INSTANTIATE_TEST_SUITE_P(Filters, OracleFilterLineTest,
    ::testing::Values(TFilterCase{"Schemas", "'HR','SALES'", "Schema Filter: HR,SALES"},
        TFilterCase{"None", "", "Schema Filter: No Schema Filter - Click Filter to configure"}),
    [](const ::testing::TestParamInfo<TFilterCase>& Info) { return std::string(Info.param.Name); });

// Checks only that the panel renders to a non-null image. When SQLQRX_FRAME_SHOTS names a folder,
// the shot is saved there as oracle_frame.png.
TEST_F(OracleFrameTest, RendersTidily)
{
    Open(&project, dsmSource);
    connection->SetServerName(QStringLiteral("ora.example"));
    connection->SetUserName(QStringLiteral("scott"));
    connection->Password = QStringLiteral("tiger");
    connection->SetServiceName(QStringLiteral("ORCLPDB1"));
    Reopen();
    frame->SetMapping(true, false);
    panel.show();
    const QImage shot = panel.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("SQLQRX_FRAME_SHOTS");
    if (!folder.isEmpty()) {
        shot.save(QDir(folder).filePath(QStringLiteral("oracle_frame.png")));
    }
}

} // namespace

} // namespace oracle_connect_test
