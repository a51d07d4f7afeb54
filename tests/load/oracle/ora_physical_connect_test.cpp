/*
 * Tests the Oracle physical connection over the replay driver. The version, privilege, schema-list
 * and connect behaviour is read from a recorded connection fixture and from statements that each
 * test adds. OracleConnectTest creates the connection lazily, so a test can first change the
 * client library or the connection details, and CountingFactory counts and records each session
 * request that the connection makes. The tests cover version mapping and caching, the privilege
 * flags, the schema list and its filter, opening with translated settings, keeping the password
 * out of messages, and turning result rows into the cell texts passed to OnDataLoad. One test uses
 * the machine's real driver lookup with an empty ODBC configuration folder.
 */
#include "load/oracle/ora_physical_connect.h"

#include "core/stored_password.h"
#include "load/db/db_connection.h"
#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "project/server_connections.h"
#include "project/server_system_settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ora_physical_connect_test {

namespace {

// The password mixes semicolon, brace and equals characters, which need escaping in an ODBC
// connection string. The tests check that neither it nor its escaped form leaks into messages or
// descriptions.
const QString Secret = QStringLiteral("pa;ss}w=rd");

// The exact version query. Fixtures for it are keyed by this text plus CRLF.
const QString VersionSql = QStringLiteral("Select version From sys.product_component_version Where Upper(product) Like "
                                          "'ORACLE%' Or Upper(product) Like 'PERSONAL ORACLE%'");

// Replay sessions that count the connects, remember the settings they got
// and can refuse to connect with a text of the test's choosing.
class CountingFactory : public DbDriverFactory {
public:
    // Answers are delegated to a replay factory over the shared fixture set, so statements added
    // later are seen too.
    explicit CountingFactory(std::shared_ptr<const DbFixtureSet> Fixtures)
        : FReplay(std::move(Fixtures))
    {
    }

    QSqlDatabase Create(const DbConnectParams& Params, const QString& ConnectionName) override
    {
        // The count and the settings are recorded before a refusal, so a refused attempt still
        // counts as a connect.
        ++Connects;
        LastParams = Params;
        // A non-empty Refusal throws its text as the driver error, and no session is made.
        if (!Refusal.isEmpty())
            throw EDbError(Refusal);
        return FReplay.Create(Params, ConnectionName);
    }

    DbErrorCodes Codes(const QSqlError& Error, const QSqlDatabase& Session) const override
    {
        return FReplay.Codes(Error, Session);
    }

    int Connects = 0;
    DbConnectParams LastParams;
    QString Refusal;

private:
    ReplayDriverFactory FReplay;
};

// A client library with only an ODBC driver name set, which is the tests' default client.
TOracleClientLibrary OdbcClient()
{
    TOracleClientLibrary Client;
    Client.OdbcDriver = QStringLiteral("{Oracle 19 ODBC driver}");
    return Client;
}

// An Oracle connection on the replay driver over the connection fixture.
class OracleConnectTest : public ::testing::Test {
protected:
    OracleConnectTest()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
    {
        // connect.fixture holds the recorded answers that the tests rely on when they add nothing,
        // such as version 19.0.0.0.0, the privilege rows and the schema rows.
        Fixtures->LoadFile(QStringLiteral(SQLQRX_TEST_FIXTURES "/oracle_load/connect.fixture"));
        Info.SetServerName(QStringLiteral("db.example.com"));
        Info.SetServiceName(QStringLiteral("ORCL"));
        Info.SetUserName(QStringLiteral("scott"));
        Info.Password = Secret;
        // The default system filter is the one the schema-list tests expect to drop the system
        // schemas.
        Info.FSystemSchemaFilter = TOracleSystemSettings().SystemSchemaFilter;
    }

    // The connection, made once the test has chosen its client.
    TOraclePhysicalConnect& Connect()
    {
        // Pointers to Factory, Clock and Client are handed over, so those members must outlive
        // FConnect. Because FConnect is declared last, it is destroyed first.
        if (!FConnect) {
            FConnect = std::make_unique<TOraclePhysicalConnect>(&Factory, &Clock, &Client);
            FConnect->SetConnection(&Info);
        }
        return *FConnect;
    }

    // The statement added here takes precedence over the recorded version answer, as the caching
    // test shows when its answer of 12 appears only after rebinding.
    void AnswerVersion(const QString& Text)
    {
        DbFixtureStatement Statement;
        Statement.Sql = VersionSql + QStringLiteral("\r\n");
        Statement.HasRows = true;
        Statement.Columns.push_back(DbColumn{QStringLiteral("VERSION"), QMetaType::fromType<QString>(), 160, 0});
        Statement.Rows.push_back({Text});
        Fixtures->Add(Statement);
    }

    // Makes the statement of these lines, joined and ended by CRLF, fail with a
    // table-or-view-missing error and its SQL state and native code.
    void AnswerFailure(const QStringList& Lines)
    {
        DbFixtureStatement Statement;
        Statement.Sql = Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        Statement.Fails = true;
        Statement.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
        Statement.SqlState = QStringLiteral("42S02");
        Statement.NativeCode = 942;
        Fixtures->Add(Statement);
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    CountingFactory Factory;
    ManualTickClock Clock;
    TOracleClientLibrary Client = OdbcClient();
    TOracleConnection Info;
    std::unique_ptr<TOraclePhysicalConnect> FConnect;
};

// ---- server version ----

struct VersionCase {
    QString Text;
    TOracleVersion Version;
};

class OracleVersionTest : public OracleConnectTest, public ::testing::WithParamInterface<VersionCase> {};

// ActualVersion keeps the raw text. ServerVerAsTxt gives that text back when the text is not
// empty.
TEST_P(OracleVersionTest, MapsTheVersionTextAndDecidesWhetherTheServerIsSupported)
{
    AnswerVersion(GetParam().Text);
    EXPECT_EQ(Connect().ServerVersion(), GetParam().Version);
    EXPECT_EQ(Connect().GetIsSupported(), GetParam().Version != svoNA);
    EXPECT_EQ(Info.ActualVersion, GetParam().Text);
    if (!GetParam().Text.isEmpty()) {
        EXPECT_EQ(Connect().ServerVerAsTxt(svoNA), GetParam().Text);
    }
}

// Both 12.1 and 12.2 map to svo12. The texts 20, 21, 23 and the empty text are unsupported and
// give svoNA.
INSTANTIATE_TEST_SUITE_P(Texts, OracleVersionTest,
    ::testing::Values(VersionCase{QStringLiteral("8.1.7"), svo8i}, VersionCase{QStringLiteral("9.2.0.8"), svo9i},
        VersionCase{QStringLiteral("10.2.0.5"), svo10i}, VersionCase{QStringLiteral("11.1.0.7.0"), svo11i},
        VersionCase{QStringLiteral("11.2.0.4.0"), svo11_2i}, VersionCase{QStringLiteral("12.1.0.2.0"), svo12},
        VersionCase{QStringLiteral("12.2.0.1.0"), svo12}, VersionCase{QStringLiteral("18.3"), svo18},
        VersionCase{QStringLiteral("19.0.0.0.0"), svo19}, VersionCase{QStringLiteral("20"), svoNA},
        VersionCase{QStringLiteral("21.0.0.0.0"), svoNA}, VersionCase{QStringLiteral("23.0.0.0.0"), svoNA},
        VersionCase{QString(), svoNA}));

TEST_F(OracleConnectTest, TheVersionTextIsReadOncePerBinding)
{
    // The first read uses the recorded 19. The added answer of 12 stays unseen until SetConnection
    // binds again and the version is read anew.
    EXPECT_EQ(Connect().ServerVersion(), svo19);
    AnswerVersion(QStringLiteral("12.2.0.1.0"));
    EXPECT_EQ(Connect().ServerVersion(), svo19);
    Connect().SetConnection(&Info);
    EXPECT_EQ(Connect().ServerVersion(), svo12);
}

TEST_F(OracleConnectTest, AFailingVersionQueryGivesNoVersionAndItsMessage)
{
    AnswerFailure({VersionSql});
    // The failed query gives svoNA, and the driver's ORA code is kept in ErrorMsg.
    EXPECT_EQ(Connect().ServerVersion(), svoNA);
    EXPECT_TRUE(Connect().ErrorMsg().contains(QStringLiteral("ORA-00942"))) << Connect().ErrorMsg().toStdString();
    EXPECT_EQ(Connect().ServerVerAsTxt(svoNA), QStringLiteral("Unknown Server"));
}

TEST_F(OracleConnectTest, WithoutConnectionDetailsThereIsNoVersion)
{
    // Without a call to SetConnection the connection has no details, and it answers svoNA without
    // asking the factory for a session.
    TOraclePhysicalConnect Unbound(&Factory, &Clock, &Client);
    EXPECT_EQ(Unbound.ServerVersion(), svoNA);
    EXPECT_FALSE(Unbound.GetIsSupported());
    EXPECT_EQ(Factory.Connects, 0);
}

// ---- privileges ----

TEST_F(OracleConnectTest, PrivilegesAndRolesSetTheirFlagsByExactText)
{
    // The flags come from the recorded privilege and role rows.
    ASSERT_TRUE(Connect().CheckUserPermissions());
    EXPECT_TRUE(Connect().PermissionsChecked());
    EXPECT_TRUE(Connect().CreateSession());
    EXPECT_TRUE(Connect().SelectAnyTable());
    // "select any dictionary" in lower case is not the catalog's word.
    EXPECT_FALSE(Connect().SelectAnyDictionary());
    EXPECT_TRUE(Connect().ExecuteAnyProcedure());
    EXPECT_TRUE(Connect().SelectAnySequence());
    EXPECT_FALSE(Connect().CreateAnyTrigger());
    EXPECT_FALSE(Connect().ExecuteAnyType());
    EXPECT_TRUE(Connect().SelectCatalogRole());
    EXPECT_FALSE(Connect().DBARole());
    // The check leaves the connection closed.
    EXPECT_FALSE(Connect().DB().Connected());
}

TEST_F(OracleConnectTest, ASecondCheckSendsNothingAndKeepsTheFirstFlags)
{
    // The first check opens a session and records the answers.
    ASSERT_TRUE(Connect().CheckUserPermissions());
    const int Connects = Factory.Connects;
    // Any second query of privileges would now fail, so a true answer with no new connect proves
    // the first result is reused.
    AnswerFailure({QStringLiteral("Select privilege"), QStringLiteral("From sys.user_sys_privs")});
    EXPECT_TRUE(Connect().CheckUserPermissions());
    EXPECT_EQ(Factory.Connects, Connects);
    EXPECT_TRUE(Connect().SelectAnyTable());
}

TEST_F(OracleConnectTest, ASessionHoldingTheDbaRoleReadsTheWholeDictionary)
{
    // Only the DBA row comes back, so only the DBA flag is set.
    DbFixtureStatement Roles;
    Roles.Sql = QStringLiteral("Select role\r\nFrom session_roles\r\nWhere role in ('DBA', 'SELECT_CATALOG_ROLE')\r\n");
    Roles.HasRows = true;
    Roles.Columns.push_back(DbColumn{QStringLiteral("ROLE"), QMetaType::fromType<QString>(), 128, 0});
    Roles.Rows.push_back({QStringLiteral("DBA")});
    Fixtures->Add(Roles);
    ASSERT_TRUE(Connect().CheckUserPermissions());
    EXPECT_TRUE(Connect().DBARole());
    EXPECT_FALSE(Connect().SelectCatalogRole());
}

TEST_F(OracleConnectTest, ALogonAsSysdbaHasTheDbaRole)
{
    // A client with only Oci set. Role 2 is the role this test uses for a SYSDBA logon.
    Client = TOracleClientLibrary();
    Client.Oci = true;
    Info.SetRole(2);
    ASSERT_TRUE(Connect().CheckUserPermissions());
    EXPECT_TRUE(Connect().DBARole());
    // The logon mode reaches the driver as a connect option.
    EXPECT_TRUE(Factory.LastParams.ConnectOptions.contains(QStringLiteral("OCI_AUTH_MODE=OCI_SYSDBA")));
}

TEST_F(OracleConnectTest, AFailingQueryAnswersFalseAndKeepsTheFlagsReadSoFar)
{
    // Only the roles query fails. The privilege flags are still set, which shows that privileges
    // are read before roles and are kept when a later step fails.
    AnswerFailure({QStringLiteral("Select role"), QStringLiteral("From session_roles"),
        QStringLiteral("Where role in ('DBA', 'SELECT_CATALOG_ROLE')")});
    EXPECT_FALSE(Connect().CheckUserPermissions());
    // A failed check is not marked as done, and it too leaves the connection closed.
    EXPECT_FALSE(Connect().PermissionsChecked());
    EXPECT_TRUE(Connect().SelectAnyTable());
    EXPECT_TRUE(Connect().CreateSession());
    EXPECT_FALSE(Connect().DB().Connected());
}

// ---- schema list ----

TEST_F(OracleConnectTest, SchemaListLeavesOutTheSystemSchemasAndIsUpperCase)
{
    // The recorded answer gives the names not caught by the default system filter, joined by
    // commas.
    EXPECT_EQ(Connect().GetSchemaList(), QStringLiteral("APP,HR,MIXED_CASE"));
}

TEST_F(OracleConnectTest, SchemaListWithoutAFilterHasNoExclusion)
{
    // A filter of blanks only is treated as no filter, so the system schema SYS comes back too.
    Info.FSystemSchemaFilter = QStringLiteral("  ");
    EXPECT_EQ(Connect().GetSchemaList(), QStringLiteral("APP,SYS"));
}

TEST_F(OracleConnectTest, AQuoteInAFilteredNameIsDoubled)
{
    // Blanks around names and the empty entry are ignored. Only a statement with the quote doubled
    // is recorded, and since an unmatched statement gives an empty list, the answer HR shows the
    // quote was doubled.
    Info.FSystemSchemaFilter = QStringLiteral(" SYS ,, O'BRIEN");
    EXPECT_EQ(Connect().GetSchemaList(), QStringLiteral("HR"));
}

TEST_F(OracleConnectTest, TheNextCatalogQueryAfterTheSchemaListReconnects)
{
    // The schema list closes the connection when it is done.
    ASSERT_FALSE(Connect().GetSchemaList().isEmpty());
    EXPECT_FALSE(Connect().DB().Connected());
    const int Connects = Factory.Connects;
    Connect().Q().SQL().Clear();
    Connect().Q().SQL().Add(VersionSql);
    // Opening the next query connects again by itself, which costs exactly one more session.
    Connect().Q().Open();
    EXPECT_EQ(Connect().Q().Field(0).AsString(), QStringLiteral("19.0.0.0.0"));
    EXPECT_EQ(Factory.Connects, Connects + 1);
}

TEST_F(OracleConnectTest, AFailedSchemaListIsEmpty)
{
    // No answer is recorded for this filter, so the query fails. The list is empty and the
    // connection stays closed.
    Info.FSystemSchemaFilter = QStringLiteral("NOBODY");
    EXPECT_EQ(Connect().GetSchemaList(), QString());
    EXPECT_FALSE(Connect().DB().Connected());
}

// ---- connecting ----

TEST_F(OracleConnectTest, OpensWithTheTranslatedSettingsAndCloses)
{
    ASSERT_TRUE(Connect().OpenConnection(&Info));
    // The ODBC client means the QODBC driver, with a connection string built from the driver,
    // server, port, service and user. The password follows PWD= and is not checked here.
    EXPECT_EQ(Factory.LastParams.DriverName, QStringLiteral("QODBC"));
    EXPECT_TRUE(Factory.LastParams.DatabaseName.startsWith(
        QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={db.example.com:1521/ORCL};UID={scott};PWD=")));
    EXPECT_EQ(Connect().Logon().Server, QStringLiteral("db.example.com:1521/ORCL"));
    // The description shown to users must not hold the password.
    EXPECT_FALSE(Connect().ConnectDescription().contains(Secret));
    EXPECT_TRUE(Connect().CloseConnection());
    EXPECT_FALSE(Connect().DB().Connected());
    // ReOpen uses the settings of the last open, so it works after a close.
    EXPECT_TRUE(Connect().ReOpen());
}

TEST_F(OracleConnectTest, AnUnreadableSavedPasswordIsReportedAndNothingIsSent)
{
    // A stored value that cannot be decoded fails before any session is requested, and ReOpen
    // fails the same way.
    Info.Password = DecodeStoredPassword(u"!9");
    EXPECT_FALSE(Connect().OpenConnection(&Info));
    EXPECT_TRUE(Connect().ErrorMsg().startsWith(
        QStringLiteral("The saved password of the connection to db.example.com cannot be read")))
        << Connect().ErrorMsg().toStdString();
    EXPECT_FALSE(Connect().ReOpen());
    EXPECT_EQ(Factory.Connects, 0);
}

TEST_F(OracleConnectTest, ARefusedConnectNamesTheCauseButNotThePassword)
{
    // The driver's text repeats the password both raw and brace-escaped. The message keeps the ORA
    // code but must lose both forms.
    Factory.Refusal = QStringLiteral("[unixODBC][Oracle][ODBC][Ora]ORA-01017: invalid username/password; "
                                     "connect string DRIVER={x};UID={scott};PWD={pa;ss}}w=rd}; password ")
        + Secret;
    EXPECT_FALSE(Connect().OpenConnection(&Info));
    EXPECT_TRUE(Connect().ErrorMsg().contains(QStringLiteral("ORA-01017"))) << Connect().ErrorMsg().toStdString();
    EXPECT_FALSE(Connect().ErrorMsg().contains(QStringLiteral("pa;ss"))) << Connect().ErrorMsg().toStdString();
    EXPECT_FALSE(Connect().ErrorMsg().contains(QStringLiteral("w=rd"))) << Connect().ErrorMsg().toStdString();
    // A refused session fails the reachability test as well.
    EXPECT_FALSE(Connect().IPTest(&Info));
}

TEST_F(OracleConnectTest, WithoutAnOracleClientOpeningFailsClearlyAndNoQueryConnects)
{
    // A default client library has neither OCI nor an ODBC driver. Every call that needs a session
    // then fails without a connect.
    Client = TOracleClientLibrary();
    EXPECT_FALSE(Connect().OpenConnection(&Info));
    EXPECT_TRUE(Connect().ErrorMsg().startsWith(QStringLiteral("Oracle client library not found")))
        << Connect().ErrorMsg().toStdString();
    EXPECT_EQ(Connect().ServerVersion(), svoNA);
    EXPECT_FALSE(Connect().CheckUserPermissions());
    EXPECT_EQ(Connect().GetSchemaList(), QString());
    EXPECT_FALSE(Connect().IPTest(&Info));
    EXPECT_EQ(Factory.Connects, 0);
}

TEST_F(OracleConnectTest, SysdbaThroughTheOdbcDriverIsRefusedBeforeConnecting)
{
    // SYSDBA is asked for over the ODBC client, and it is refused before any session is requested.
    Info.SetRole(2);
    EXPECT_FALSE(Connect().OpenConnection(&Info));
    EXPECT_TRUE(Connect().ErrorMsg().contains(QStringLiteral("SYSDBA"))) << Connect().ErrorMsg().toStdString();
    EXPECT_EQ(Factory.Connects, 0);
}

// The machine's own client lookup: where no Oracle client is installed (the
// build machines), connecting fails with the missing-client text through
// Qt's real drivers.
TEST(OracleClientOnThisMachineTest, NoRegisteredDriverGivesTheMissingClientText)
{
    // ODBCSYSINI, which unixODBC reads, is pointed at an empty folder so that no ODBC driver is
    // registered for the lookup. It is unset again straight after the lookup.
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    qputenv("ODBCSYSINI", Folder.path().toLocal8Bit());
    const TOracleClientLibrary Found = FindOracleClientLibrary();
    qunsetenv("ODBCSYSINI");
    // Machines where Qt's OCI driver is found cannot show the missing-client path.
    if (Found.Oci)
        GTEST_SKIP() << "Qt's Oracle driver is installed here";
    TOracleConnection Info;
    Info.SetServerName(QStringLiteral("db.example.com"));
    Info.SetServiceName(QStringLiteral("ORCL"));
    // The factory and clock are null, so the missing-client failure must come before either is
    // used.
    TOraclePhysicalConnect Connect(nullptr, nullptr, &Found);
    EXPECT_FALSE(Connect.OpenConnection(&Info));
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(QStringLiteral("Oracle client library not found")));
}

// ---- row cells ----

// A row event receiver that keeps the cells of the rows it gets.
struct RowSink {
    // Calls counts the events, Status holds the last row status, and Cells holds the texts of the
    // last row.
    int Calls = 0;
    int Status = -1;
    std::vector<QString> Cells;
    TDataLoadEvent Event()
    {
        // The lambda captures this, so the sink must outlive any use of the event, and it does as
        // a fixture member. Each row handed over is owned and deleted here.
        return [this](QObject*, PRowData Data, int, TDataStatus&) {
            std::unique_ptr<TRowData> Row(Data);
            ++Calls;
            Status = Row->Status;
            Cells.clear();
            for (const TColData& Cell : Row->ColData)
                Cells.push_back(Cell.Text);
        };
    }
};

class OracleRowTest : public OracleConnectTest {
protected:
    // Opens a one-row query of the given columns and values.
    DbQuery& OpenRow(const std::vector<DbColumn>& Columns, const std::vector<QVariant>& Values)
    {
        // Records a one-row answer under a fixed statement and opens a fresh query on it. Query is
        // kept as a member so that the returned reference stays valid.
        DbFixtureStatement Statement;
        Statement.Sql = QStringLiteral("select * from cells\r\n");
        Statement.HasRows = true;
        Statement.Columns = Columns;
        Statement.Rows.push_back(Values);
        Fixtures->Add(Statement);
        Query = Connect().CreateQuery();
        Query->SQL().Add(QStringLiteral("select * from cells"));
        Query->Open();
        return *Query;
    }

    // The default SqlType is 12, and the size of 4000 is the same for all text columns here.
    static DbColumn Text(const char* Name, int SqlType = 12)
    {
        return DbColumn{QString::fromLatin1(Name), QMetaType::fromType<QString>(), 4000, 0, SqlType};
    }
    static DbColumn Bytes(const char* Name, int SqlType)
    {
        return DbColumn{QString::fromLatin1(Name), QMetaType::fromType<QByteArray>(), 0, 0, SqlType};
    }

    std::unique_ptr<DbQuery> Query;
    RowSink Sink;
};

TEST_F(OracleRowTest, CellsOfBlobsTextsNullsAndLongValues)
{
    // 200000 characters go in, and the cell keeps only the first 102400.
    QString Long(200000, QChar(u'x'));
    DbQuery& RS = OpenRow({Bytes("BLOB", -4), Bytes("EMPTY_BLOB", -4), Text("NAME"), Text("NOTHING"),
                              Text("LONG_TEXT", -1), Text("BIG_NUMBER", 2), Bytes("RAW_TEXT", 12)},
        {QByteArray::fromHex("01abff"), QVariant(QMetaType::fromType<QByteArray>(), nullptr), QStringLiteral("Ann"),
            QVariant(QMetaType::fromType<QString>(), nullptr), Long, QStringLiteral("9999999999999999999999999999"),
            QByteArray("ab\xe9z")});
    Connect().OnDataLoad = Sink.Event();
    // The status passed in, 2, reaches the event unchanged.
    Connect().SetRow(&RS, 2);
    ASSERT_EQ(Sink.Calls, 1);
    EXPECT_EQ(Sink.Status, 2);
    ASSERT_EQ(Sink.Cells.size(), 7u);
    // Bytes become upper-case hex. A null blob and a null text both give an empty cell.
    EXPECT_EQ(Sink.Cells[0], QStringLiteral("01ABFF"));
    EXPECT_EQ(Sink.Cells[1], QString());
    EXPECT_EQ(Sink.Cells[2], QStringLiteral("Ann"));
    EXPECT_EQ(Sink.Cells[3], QString());
    EXPECT_EQ(Sink.Cells[4].size(), 102400);
    // A number too big for native types keeps its text.
    EXPECT_EQ(Sink.Cells[5], QStringLiteral("9999999999999999999999999999"));
    // In raw bytes read as text, the byte outside ASCII becomes a question mark.
    EXPECT_EQ(Sink.Cells[6], QStringLiteral("ab?z"));
}

TEST_F(OracleRowTest, AnObjectCellJoinsItsAttributes)
{
    // Columns given type 108 are treated as objects, and the dotted columns right after one of
    // them are its attributes. The eight columns therefore make five field definitions.
    DbQuery& RS = OpenRow({Text("ID", 2), Text("ADDR", 108), Text("ADDR.STREET"), Text("ADDR.CITY"),
                              Text("EMPTY_OBJ", 108), Text("NULL_OBJ", 108), Text("NULL_OBJ.X"), Text("LAST")},
        {QStringLiteral("7"), QStringLiteral("ADDRESS_T"), QStringLiteral("a"), QStringLiteral("b"),
            QStringLiteral("T"), QVariant(QMetaType::fromType<QString>(), nullptr), QStringLiteral("x"),
            QStringLiteral("end")});
    const std::vector<TOraFieldDef> Defs = Connect().FieldDefsOf(RS);
    ASSERT_EQ(Defs.size(), 5u);
    // ADDR owns its two attributes, and LAST is still read from the last column, number 7.
    EXPECT_EQ(Defs[1].ChildCount, 2);
    EXPECT_EQ(Defs[4].FieldNo, 7);
    Connect().OnDataLoad = Sink.Event();
    Connect().SetRow(&RS, 2);
    ASSERT_EQ(Sink.Cells.size(), 5u);
    EXPECT_EQ(Sink.Cells[0], QStringLiteral("7"));
    // The object's cell joins its attributes, each with a space in front.
    EXPECT_EQ(Sink.Cells[1], QStringLiteral(" a b"));
    // An object that is not null but has no attributes gives (Null) with a capital N. A null
    // object gives (null), and its attribute column is skipped.
    EXPECT_EQ(Sink.Cells[2], QStringLiteral("(Null)"));
    EXPECT_EQ(Sink.Cells[3], QStringLiteral("(null)"));
    EXPECT_EQ(Sink.Cells[4], QStringLiteral("end"));
}

TEST_F(OracleRowTest, ADescriptionWithoutItsFieldGivesNull)
{
    DbQuery& RS = OpenRow({Text("NAME")}, {QStringLiteral("Ann")});
    Connect().OnDataLoad = Sink.Event();
    // The definitions are given by hand, and the second one points at field 3, which the
    // one-column row does not have.
    Connect().SetRowOf(&RS, {TOraFieldDef{0, ftWideString, 0}, TOraFieldDef{3, ftWideString, 0}}, 2);
    ASSERT_EQ(Sink.Cells.size(), 2u);
    EXPECT_EQ(Sink.Cells[0], QStringLiteral("Ann"));
    EXPECT_EQ(Sink.Cells[1], QStringLiteral("(null)"));
}

TEST_F(OracleRowTest, AStopDiscardsTheRowWithoutAnEvent)
{
    DbQuery& RS = OpenRow({Text("NAME")}, {QStringLiteral("Ann")});
    Connect().OnDataLoad = Sink.Event();
    Connect().SetStopDataLoad(true);
    // With the stop flag set, the row is dropped, no event is raised and the error text says the
    // load was cancelled.
    Connect().SetRow(&RS, 2);
    EXPECT_EQ(Sink.Calls, 0);
    EXPECT_EQ(Connect().ErrorMsg(), QStringLiteral("Cancelled by user"));
}

TEST_F(OracleRowTest, NoQueryGivesARowWithoutCellsAndStillCallsTheEvent)
{
    Connect().OnDataLoad = Sink.Event();
    // With no query, the event still fires with the status given and no cells.
    Connect().SetRow(nullptr, 1);
    EXPECT_EQ(Sink.Calls, 1);
    EXPECT_EQ(Sink.Status, 1);
    EXPECT_TRUE(Sink.Cells.empty());
}

TEST_F(OracleConnectTest, FilterClausesUseNvl)
{
    // The object filter here has no kind braces, so it becomes a NOT LIKE clause. NVL turns a null
    // name into $, so null names are not dropped by a NOT LIKE that would yield unknown.
    Connect().SetObjFilter(QStringLiteral("BIN$%"));
    EXPECT_EQ(Connect().GetObjFilterQuery(QStringLiteral("o.object_name"), QString(), QStringLiteral("Tables")),
        QStringLiteral("(NVL(o.object_name,'$') NOT LIKE 'BIN$%' )"));
}

} // namespace

}  // namespace ora_physical_connect_test
