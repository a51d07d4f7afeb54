/*
 * Tests TBasePhysicalConnect in two groups. The first checks pure text work: turning filter text
 * into entries, stop-load tokens, WHERE fragments with T-SQL or MySQL escaping, type names, hex
 * text and masking of secrets in statements. The second runs selects and commands through
 * TReplayConnect on a replay session fed from a fixture file. That fixture drives timing with a
 * manual clock, reads row limits from a bound TSQLConnection, and records every header and row the
 * receivers are handed. The receivers take ownership of each pointer they get, copy it into
 * Received, and can stop the load or answer a row with a chosen status.
 */
#include "load/sqlserver/base_physical_connect.h"

#include "core/sql_literals.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/stop_load_names.h"
#include "project/server_connections.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace base_physical_connect_test {

namespace {

// Joins the build-time fixture folder literal with a relative name such as
// "sqlserver/base_connect.fixture", giving one absolute path.
QString FixturePath(const QString& Name)
{
    return QStringLiteral(SQLQRX_TEST_FIXTURES "/") + Name;
}

// A connection whose literals follow MySQL's backslash rules, as the MySQL
// connection's do.
class TMySqlEscapingConnect : public TBasePhysicalConnect {
public:
    // Put in place of ISNULL in every fragment, as the MySQL test expects "IFNULL(TABLE_NAME,'')".
    QString IsNullCmd() const override { return QStringLiteral("IFNULL"); }
    // Used for both patterns and schema names, so the MySQL test sees backslashes doubled and a
    // quote written as \'.
    QString EscapeLiteral(QStringView Text) const override { return EscapeMySqlString(Text); }
};

// ---- filter texts ----

struct FilterListCase {
    // Becomes the test name suffix, so it must be a valid gtest identifier.
    const char* Name;
    QString Text;
    // Expected entries of both the object and the column filter, in order.
    QStringList Entries;
};

class FilterListTest : public ::testing::TestWithParam<FilterListCase> {};

TEST_P(FilterListTest, ReadsTheTextAsCommaAndBlankSeparatedEntries)
{
    // Both filters get the same text to show they split alike, while ObjFilter still returns the
    // text unchanged.
    TBasePhysicalConnect Connect;
    Connect.SetObjFilter(GetParam().Text);
    Connect.SetColFilter(GetParam().Text);
    EXPECT_EQ(Connect.ObjFilterList().ToStringList(), GetParam().Entries);
    EXPECT_EQ(Connect.ColFilterList().ToStringList(), GetParam().Entries);
    EXPECT_EQ(Connect.ObjFilter(), GetParam().Text);
}

// Quotes keep blanks and commas inside one entry, and a doubled quote inside them yields one
// quote. "a," gives a trailing empty entry, and an empty text gives none.
INSTANTIATE_TEST_SUITE_P(Texts, FilterListTest,
    ::testing::Values(
        FilterListCase{"QuotedPatternAndKind", QStringLiteral("\"<Tables>tmp %\",{View}"),
            {QStringLiteral("<Tables>tmp %"), QStringLiteral("{View}")}},
        FilterListCase{"BlankOutsideQuotesSeparates", QStringLiteral("a b,c"),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        FilterListCase{"DoubledQuoteInsideQuotes", QStringLiteral("\"say \"\"hi\"\"\",x"),
            {QStringLiteral("say \"hi\""), QStringLiteral("x")}},
        FilterListCase{"TrailingCommaAddsAnEmptyEntry", QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        FilterListCase{"Empty", QString(), {}}),
    [](const ::testing::TestParamInfo<FilterListCase>& Info) { return std::string(Info.param.Name); });

TEST(IsStopLoadTest, SkipsTheKindsNamedInBracesIgnoringCase)
{
    // Only an entry in braces names a kind to stop, and it matches regardless of case: "{view}"
    // stops "View". The list prefix "<Tables>" and the pattern "tmp %" stop nothing.
    TBasePhysicalConnect Connect;
    Connect.SetObjFilter(QStringLiteral("\"<Tables>tmp %\",{view}"));
    EXPECT_TRUE(Connect.IsStopLoad(QStringLiteral("View")));
    EXPECT_FALSE(Connect.IsStopLoad(QStringLiteral("Tables")));
    EXPECT_FALSE(Connect.IsStopLoad(QStringLiteral("tmp %")));
}

// Filters kept in older projects name four kinds as the load filter once
// offered them; they still stop those kinds, and only those.
TEST(IsStopLoadTest, OldTokenSpellingsStillStopTheirKinds)
{
    TBasePhysicalConnect Connect;
    Connect.SetObjFilter(QStringLiteral("{PartitionFunction},{filetable},{MaterializedView},{MaterializedViewLog}"));
    for (const char* Name : {"PartitionFunctions", "File Table", "Materialized View", "Materialized View Log"})
        EXPECT_TRUE(Connect.IsStopLoad(QString::fromLatin1(Name))) << Name;
    // A kind that no token names keeps loading.
    EXPECT_FALSE(Connect.IsStopLoad(QStringLiteral("PartitionScheme")));
}

TEST(IsStopLoadTest, EveryListedNameStopsByItsToken)
{
    for (const QString& Name : StopLoadNames()) {
        TBasePhysicalConnect Connect;
        // Each name is put in quotes as well as braces, because a blank outside quotes would split
        // a name like "File Table" into two entries.
        Connect.SetObjFilter(QStringLiteral("\"{") + Name + QStringLiteral("}\""));
        EXPECT_TRUE(Connect.IsStopLoad(Name)) << Name.toStdString();
    }
}

// One object filter fragment: the filter, the schemas to include of the
// bound connection, the columns and list asked for, and the fragment.
struct ObjFilterCase {
    const char* Name;
    // Filter text, entries like "<List>pattern" or bare patterns.
    QString Filter;
    // Comma-separated schemas; a name given in quotes, like "'dbo'", is taken without them.
    QString Schemas;
    QString ColName;
    QString SchemaIncName;
    QString ListName;
    // An empty QString means the call gives no fragment at all.
    QString Expected;
};

class ObjFilterQueryTest : public ::testing::TestWithParam<ObjFilterCase> {};

TEST_P(ObjFilterQueryTest, GivesTheWhereFragment)
{
    TSQLConnection Connection;
    // Schemas reach the fragment only through the bound connection, so SetConnection precedes the
    // query.
    Connection.SetSchemaToInclude(GetParam().Schemas);
    TBasePhysicalConnect Connect;
    Connect.SetConnection(&Connection);
    Connect.SetObjFilter(GetParam().Filter);
    EXPECT_EQ(Connect.GetObjFilterQuery(GetParam().ColName, GetParam().SchemaIncName, GetParam().ListName),
        GetParam().Expected);
}

// Traces: "<Tables>tmp %" asked for list Tables gives one NOT LIKE in parentheses, while for Views
// it gives nothing. Bare patterns apply to any list and are joined with AND. An empty column drops
// the patterns but keeps the schema IN clause, and an empty schema column drops that clause. A
// quote in a pattern or schema name is doubled, so it stays inside its literal.
INSTANTIATE_TEST_SUITE_P(Filters, ObjFilterQueryTest,
    ::testing::Values(
        ObjFilterCase{"PatternOfItsList", QStringLiteral("\"<Tables>tmp %\",{View}"), QString(),
            QStringLiteral("o.name"), QString(), QStringLiteral("Tables"),
            QStringLiteral("(ISNULL(o.name,'') NOT LIKE 'tmp %' )")},
        ObjFilterCase{"PatternOfAnotherList", QStringLiteral("\"<Tables>tmp %\",{View}"), QString(),
            QStringLiteral("o.name"), QString(), QStringLiteral("Views"), QString()},
        ObjFilterCase{"ListNameIgnoresCase", QStringLiteral("<tables>x%"), QString(), QStringLiteral("o.name"),
            QString(), QStringLiteral("Tables"), QStringLiteral("(ISNULL(o.name,'') NOT LIKE 'x%' )")},
        ObjFilterCase{"BarePatternsApplyEverywhere", QStringLiteral("a%,b_"), QString(), QStringLiteral("name"),
            QString(), QStringLiteral("Procedures"),
            QStringLiteral("(ISNULL(name,'') NOT LIKE 'a%'  AND ISNULL(name,'') NOT LIKE 'b_' )")},
        ObjFilterCase{"EmptyColumnGivesOnlyTheSchemaClause", QStringLiteral("a%"), QStringLiteral("dbo,sales"),
            QString(), QStringLiteral("s.name"), QStringLiteral("Tables"),
            QStringLiteral("ISNULL(s.name,'') IN ('dbo','sales')")},
        ObjFilterCase{"EmptyColumnWithoutSchemasGivesNothing", QStringLiteral("a%"), QString(), QString(),
            QStringLiteral("s.name"), QStringLiteral("Tables"), QString()},
        ObjFilterCase{"PatternAndSchemas", QStringLiteral("a%"), QStringLiteral("'dbo'"), QStringLiteral("o.name"),
            QStringLiteral("s.name"), QStringLiteral("Tables"),
            QStringLiteral("(ISNULL(o.name,'') NOT LIKE 'a%' ) AND ISNULL(s.name,'') IN ('dbo')")},
        ObjFilterCase{"SchemasWithoutTheirColumn", QString(), QStringLiteral("dbo"), QStringLiteral("o.name"),
            QString(), QStringLiteral("Tables"), QString()},
        ObjFilterCase{"QuoteInPatternStaysInsideTheLiteral", QStringLiteral("\"x' OR 1=1 --\""), QString(),
            QStringLiteral("o.name"), QString(), QStringLiteral("Tables"),
            QStringLiteral("(ISNULL(o.name,'') NOT LIKE 'x'' OR 1=1 --' )")},
        ObjFilterCase{"QuoteInSchemaNameStaysInsideTheLiteral", QString(), QStringLiteral("O'Brien,dbo') OR (1=1"),
            QString(), QStringLiteral("s.name"), QString(),
            QStringLiteral("ISNULL(s.name,'') IN ('O''Brien','dbo'') OR (1=1')")}),
    [](const ::testing::TestParamInfo<ObjFilterCase>& Info) { return std::string(Info.param.Name); });

// The pattern x\' keeps its trailing blank and becomes x\\\' in SQL: the backslash is doubled,
// then the quote escaped. The schema a\b becomes a\\b and O'Brien becomes O\'Brien.
TEST(ObjFilterQueryTest, MySqlEscapingDoublesBackslashesAndEscapesQuotes)
{
    TMySQLConnection Connection;
    Connection.SetSchemaToInclude(QStringLiteral("a\\b,O'Brien"));
    TMySqlEscapingConnect Connect;
    Connect.SetConnection(&Connection);
    Connect.SetObjFilter(QStringLiteral("\"x\\' OR 1=1 -- \""));
    EXPECT_EQ(Connect.GetObjFilterQuery(QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_SCHEMA"),
                  QStringLiteral("Tables")),
        QStringLiteral("(IFNULL(TABLE_NAME,'') NOT LIKE 'x\\\\\\' OR 1=1 -- ' ) "
                       "AND IFNULL(TABLE_SCHEMA,'') IN ('a\\\\b','O\\'Brien')"));
}

// Each column entry gives " col NOT LIKE 'p' ", joined by " AND " with no parentheses or list
// prefixes. The schema IN clause is added only when a schema column is passed.
TEST(ColFilterQueryTest, JoinsEveryEntryWithoutListsOrParentheses)
{
    TSQLConnection Connection;
    Connection.SetSchemaToInclude(QStringLiteral("dbo"));
    TBasePhysicalConnect Connect;
    Connect.SetConnection(&Connection);
    Connect.SetColFilter(QStringLiteral("tmp%,\"it's\""));
    EXPECT_EQ(Connect.GetColFilterQuery(QStringLiteral("c.name")),
        QStringLiteral(" c.name NOT LIKE 'tmp%'  AND  c.name NOT LIKE 'it''s' "));
    EXPECT_EQ(Connect.GetColFilterQuery(QStringLiteral("c.name"), QStringLiteral("s.name")),
        QStringLiteral(" c.name NOT LIKE 'tmp%'  AND  c.name NOT LIKE 'it''s'  AND ISNULL(s.name,'') IN ('dbo')"));

    // With no column filter, the first form gives an empty string and the second gives the schema
    // clause alone.
    Connect.SetColFilter(QString());
    EXPECT_EQ(Connect.GetColFilterQuery(QStringLiteral("c.name")), QString());
    EXPECT_EQ(Connect.GetColFilterQuery(QStringLiteral("c.name"), QStringLiteral("s.name")),
        QStringLiteral("ISNULL(s.name,'') IN ('dbo')"));
}

// ---- value texts ----

TEST(BaseTypeToStringTest, NamesTheTypeWithoutPrefixAndNothingBeyondTheLast)
{
    // The name is the enum's name without its "ft" prefix. Values past ftSingle and negative
    // values give an empty string.
    EXPECT_EQ(TBasePhysicalConnect::BaseTypeToString(ftWideMemo), QStringLiteral("WideMemo"));
    EXPECT_EQ(TBasePhysicalConnect::BaseTypeToString(ftUnknown), QStringLiteral("Unknown"));
    EXPECT_EQ(TBasePhysicalConnect::BaseTypeToString(ftTimeStampOffset), QStringLiteral("TimeStampOffset"));
    EXPECT_EQ(TBasePhysicalConnect::BaseTypeToString(ftSingle + 1), QString());
    EXPECT_EQ(TBasePhysicalConnect::BaseTypeToString(-1), QString());
}

TEST(HexTextTest, BinaryValuesBecomeUpperCaseDigits)
{
    // The explicit length keeps the leading zero byte from ending the array.
    const QByteArray Bytes("\x00\xab\x10", 3);
    EXPECT_EQ(TBasePhysicalConnect::BytesToHex(Bytes, 3), QByteArray("00AB10"));
    // The count limits how many bytes are converted: 2 of the 3 give "00AB".
    EXPECT_EQ(TBasePhysicalConnect::BytesToHex(Bytes, 2), QByteArray("00AB"));
    EXPECT_EQ(TBasePhysicalConnect::BytesToHex(QByteArray(), 2), QByteArray());

    TBasePhysicalConnect Connect;
    // VariantToHex adds "0x". A variant that is not bytes, such as an int, gives an empty string
    // and marks the load as failed with an error message.
    EXPECT_EQ(Connect.VariantToHex(QVariant(Bytes)), QStringLiteral("0x00AB10"));
    EXPECT_FALSE(Connect.DataLoadFailed());
    EXPECT_EQ(Connect.VariantToHex(QVariant(42)), QString());
    EXPECT_TRUE(Connect.DataLoadFailed());
    EXPECT_FALSE(Connect.ErrorMsg().isEmpty());
}

struct MaskCase {
    const char* Name;
    QString Statement;
    QString Masked;
};

class MaskSecretLiteralsTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskSecretLiteralsTest, HidesTheSecretAndKeepsTheRest)
{
    // Replaces the value after PASSWORD, OLD_PASSWORD, SECRET or IDENTIFIED BY with '*****' and
    // leaves the rest of the statement as it was.
    EXPECT_EQ(MaskSecretLiterals(GetParam().Statement), GetParam().Masked);
}

// Values may be quoted with doubled quotes, N-prefixed, hex, backslash-escaped, double-quoted or
// unterminated. In each case the whole value becomes '*****'. 'PASSWORD' used as a literal value,
// and IDENTITY = 'u', are left alone.
INSTANTIATE_TEST_SUITE_P(Statements, MaskSecretLiteralsTest,
    ::testing::Values(
        MaskCase{"LoginPasswordWithDoubledQuote", QStringLiteral("ALTER LOGIN a WITH PASSWORD = 'x''y;z', CHECK_POLICY = OFF"),
            QStringLiteral("ALTER LOGIN a WITH PASSWORD = '*****', CHECK_POLICY = OFF")},
        MaskCase{"OldPasswordToo", QStringLiteral("ALTER LOGIN a WITH PASSWORD='n' OLD_PASSWORD = N'o'"),
            QStringLiteral("ALTER LOGIN a WITH PASSWORD='*****' OLD_PASSWORD = '*****'")},
        MaskCase{"HashedPassword", QStringLiteral("CREATE LOGIN a WITH password = 0x0200AB HASHED"),
            QStringLiteral("CREATE LOGIN a WITH password = '*****' HASHED")},
        MaskCase{"CredentialSecret", QStringLiteral("CREATE CREDENTIAL c WITH IDENTITY = 'u', SECRET = 's'"),
            QStringLiteral("CREATE CREDENTIAL c WITH IDENTITY = 'u', SECRET = '*****'")},
        MaskCase{"IdentifiedByWithBackslash", QStringLiteral("CREATE USER 'u'@'%' IDENTIFIED BY 'a\\'b'"),
            QStringLiteral("CREATE USER 'u'@'%' IDENTIFIED BY '*****'")},
        MaskCase{"OracleQuotedName", QStringLiteral("ALTER USER u IDENTIFIED BY \"p w\" ACCOUNT UNLOCK"),
            QStringLiteral("ALTER USER u IDENTIFIED BY '*****' ACCOUNT UNLOCK")},
        MaskCase{"LiteralCutOffAtTheEnd", QStringLiteral("ALTER LOGIN a WITH PASSWORD = 'abc"),
            QStringLiteral("ALTER LOGIN a WITH PASSWORD = '*****'")},
        MaskCase{"NothingSecret", QStringLiteral("SELECT 'PASSWORD' AS x"), QStringLiteral("SELECT 'PASSWORD' AS x")}),
    [](const ::testing::TestParamInfo<MaskCase>& Info) { return std::string(Info.param.Name); });

// ---- selects and commands on the replay driver ----

// The base connection with queries on a replay session, as a server's
// connection gives them.
class TReplayConnect : public TBasePhysicalConnect {
public:
    // Keeps only a reference, so the DbConnection must outlive this object.
    explicit TReplayConnect(DbConnection& Connection)
        : FConnection(Connection)
    {
    }
    // Shown to receivers as the header's SQLConnect, "replay".
    QString GetDriverText() override { return QStringLiteral("replay"); }
    // Each call makes a fresh query or command on the same replay session.
    std::unique_ptr<DbQuery> CreateQuery() override { return std::make_unique<DbQuery>(FConnection); }
    std::unique_ptr<DbCommand> CreateSQL() override { return std::make_unique<DbCommand>(FConnection); }

private:
    DbConnection& FConnection;
};

// What a receiver was handed, in order.
struct Received {
    std::vector<TRowHeader> Headers;
    // Copies of rows in order of delivery, matched by index with RowsProcessed.
    std::vector<TRowData> Rows;
    std::vector<int> RowsProcessed;
};

class ConnectRowsTest : public ::testing::Test {
protected:
    // The fixture file is shared with the factory, and the manual clock lets tests decide how much
    // time passes between rows. Settings is bound so that tests can change FMaxRecords.
    ConnectRowsTest()
    {
        auto Set = std::make_shared<DbFixtureSet>();
        Set->LoadFile(FixturePath(QStringLiteral("sqlserver/base_connect.fixture")));
        Factory = std::make_unique<ReplayDriverFactory>(Set);
        Connection = std::make_unique<DbConnection>(DbConnectParams(), Factory.get(), &Clock);
        Connect = std::make_unique<TReplayConnect>(*Connection);
        Connect->SetConnection(&Settings);
        Connect->OnDataHeader = [this](QObject* Sender, PHeaderData Header, TDataStatus& Status) {
            // The receiver owns the header pointer; the unique_ptr deletes it after it is copied.
            std::unique_ptr<TRowHeader> Owned(Header);
            EXPECT_EQ(Sender, Connect.get());
            EXPECT_EQ(Status, dsHeader);
            Got.Headers.push_back(*Owned);
        };
        Connect->OnDataLoad = [this](QObject* Sender, PRowData Data, int RowsProcessed, TDataStatus& Status) {
            std::unique_ptr<TRowData> Owned(Data);
            EXPECT_EQ(Sender, Connect.get());
            // The load counts as active only while rows are handed out; after OpenQuery returns it
            // is false.
            EXPECT_TRUE(Connect->DataLoadActive());
            Got.Rows.push_back(*Owned);
            Got.RowsProcessed.push_back(RowsProcessed);
            // Called after the row is stored, so the first row reports 1.
            if (OnRow)
                OnRow(static_cast<int>(Got.Rows.size()));
            // Without an answer, the status passed in goes back unchanged.
            if (Answer)
                Status = *Answer;
        };
    }

    // The select the fixture answers with three rows of five columns.
    static QString Goods() { return QStringLiteral("SELECT id, name, price, made, data\nFROM goods"); }
    // The Text of every cell of one row; at() throws when the row was never received.
    QStringList Cells(size_t Row) const
    {
        QStringList Texts;
        for (const TColData& Cell : Got.Rows.at(Row).ColData)
            Texts.append(Cell.Text);
        return Texts;
    }

    // Moves only when a test calls Advance.
    ManualTickClock Clock;
    TSQLConnection Settings;
    // Declared in order of dependence: members are destroyed in reverse, so Connect goes before
    // the Connection it refers to, and that goes before Factory.
    std::unique_ptr<ReplayDriverFactory> Factory;
    std::unique_ptr<DbConnection> Connection;
    std::unique_ptr<TReplayConnect> Connect;
    Received Got;
    std::function<void(int)> OnRow;           // called with the count of rows received
    std::optional<TDataStatus> Answer;        // what the receiver answers
};

// ColPos counts from zero, so column 1 is "name". NULL cells read "(null)", an empty string stays
// empty, and bytes appear as hex without "0x", as in "00FF".
TEST_F(ConnectRowsTest, SelectDeliversHeaderThenEveryRowAsText)
{
    ASSERT_TRUE(Connect->OpenQuery(Goods())) << Connect->ErrorMsg().toStdString();
    EXPECT_FALSE(Connect->DataLoadActive());

    ASSERT_EQ(Got.Headers.size(), 1u);
    const TRowHeader& Header = Got.Headers[0];
    EXPECT_EQ(Header.SQLConnect, QStringLiteral("replay"));
    ASSERT_EQ(Header.ColHeader.size(), 5u);
    EXPECT_EQ(Header.ColHeader[1].ColPos, 1);
    EXPECT_EQ(Header.ColHeader[1].ColName, QStringLiteral("name"));
    EXPECT_EQ(Header.ColHeader[1].ColSize, 50);
    EXPECT_EQ(Header.ColHeader[1].DisplayWidth, -1);
    EXPECT_EQ(Header.ColHeader[0].ColTypeString, QStringLiteral("Integer"));
    EXPECT_EQ(Header.ColHeader[3].ColTypeString, QStringLiteral("DateTime"));
    EXPECT_EQ(Header.ColHeader[4].ColTypeString, QStringLiteral("VarBytes"));

    ASSERT_EQ(Got.Rows.size(), 3u);
    EXPECT_EQ(Cells(0), (QStringList{QStringLiteral("1"), QStringLiteral("Grüße 'x'"), QStringLiteral("2.5"),
                            QStringLiteral("2024-02-29 23:59:58.123"), QStringLiteral("00FF")}));
    EXPECT_EQ(Cells(1), (QStringList{QStringLiteral("2"), QStringLiteral("(null)"), QStringLiteral("(null)"),
                            QStringLiteral("(null)"), QStringLiteral("(null)")}));
    EXPECT_EQ(Cells(2).at(1), QString());
    for (const TRowData& Row : Got.Rows)
        EXPECT_EQ(Row.Status, 2);

    // The select was closed: the session serves the next statement.
    EXPECT_TRUE(Connect->OpenQuery(Goods()));
}

TEST_F(ConnectRowsTest, RowsTurnSlowAfterMoreThanTwoSecondsOnly)
{
    // Before the second row 2000 ms have passed, before the third 2001 ms.
    OnRow = [this](int Count) { Clock.Advance(Count == 1 ? 2000 : 1); };
    ASSERT_TRUE(Connect->OpenQuery(Goods()));
    ASSERT_EQ(Got.Rows.size(), 3u);
    EXPECT_EQ(Got.Rows[0].Status, 2);
    EXPECT_EQ(Got.Rows[1].Status, 2);
    // Status changes only once the elapsed time exceeds 2000 ms; exactly 2000 still gives 2.
    EXPECT_EQ(Got.Rows[2].Status, 1);
}

struct MaxRecordsCase {
    int MaxRecords;
    // Rows expected for that limit when the fixture holds three.
    size_t Rows;
};

class ConnectMaxRecordsTest : public ConnectRowsTest, public ::testing::WithParamInterface<MaxRecordsCase> {};

TEST_P(ConnectMaxRecordsTest, ALimitOfNDeliversNPlusOneRows)
{
    Settings.FMaxRecords = GetParam().MaxRecords;
    EXPECT_TRUE(Connect->OpenQuery(Goods()));
    EXPECT_EQ(Got.Rows.size(), GetParam().Rows);
}

// -1 delivers all 3 rows. Limits 0 and 1 deliver 1 and 2 rows, and 5 is capped at the fixture's 3.
INSTANTIATE_TEST_SUITE_P(Limits, ConnectMaxRecordsTest,
    ::testing::Values(MaxRecordsCase{-1, 3}, MaxRecordsCase{0, 1}, MaxRecordsCase{1, 2}, MaxRecordsCase{5, 3}));

TEST_F(ConnectRowsTest, StopBeforeTheSelectRunsNothing)
{
    // With the stop set before anything runs, neither call sends a header or a row.
    Connect->SetStopDataLoad(true);
    EXPECT_FALSE(Connect->OpenQuery(Goods()));
    EXPECT_EQ(Connect->ErrorMsg(), QStringLiteral("Cancelled by user"));
    EXPECT_TRUE(Got.Headers.empty());
    EXPECT_TRUE(Got.Rows.empty());
    EXPECT_FALSE(Connect->ExecuteQuery(QStringLiteral("UPDATE goods SET price = 1"), 0));
    EXPECT_TRUE(Got.Rows.empty());
}

TEST_F(ConnectRowsTest, StopDuringRowsEndsTheSelect)
{
    // The stop is set while the first row is handled, so the select ends after one row and reports
    // the cancel.
    OnRow = [this](int) { Connect->SetStopDataLoad(true); };
    EXPECT_FALSE(Connect->OpenQuery(Goods()));
    EXPECT_EQ(Connect->ErrorMsg(), QStringLiteral("Cancelled by user"));
    EXPECT_EQ(Got.Rows.size(), 1u);
    EXPECT_FALSE(Connect->DataLoadActive());

    // Opening the connection again clears the stop.
    Connect->OpenConnection(&Settings);
    Connect->SetConnection(&Settings);
    OnRow = nullptr;
    EXPECT_TRUE(Connect->OpenQuery(Goods()));
}

TEST_F(ConnectRowsTest, TheWorkerThreadsInterruptionStopsToo)
{
    QThread Worker;
    Worker.start();
    // Ties the stop state to the worker: GetStopDataLoad reads its interruption request every time
    // it is asked.
    Connect->SetInThread(&Worker);
    EXPECT_FALSE(Connect->GetStopDataLoad());
    Worker.requestInterruption();
    EXPECT_TRUE(Connect->GetStopDataLoad());
    EXPECT_FALSE(Connect->OpenQuery(Goods()));
    EXPECT_EQ(Connect->ErrorMsg(), QStringLiteral("Cancelled by user"));
    // A QThread must be stopped and waited for before its object is destroyed.
    Worker.quit();
    Worker.wait();
}

TEST_F(ConnectRowsTest, FailedSelectIsReportedAsAnErrorRow)
{
    EXPECT_FALSE(Connect->OpenQuery(QStringLiteral("SELECT * FROM missing")));
    ASSERT_EQ(Got.Rows.size(), 1u);
    // The error row has two cells: "Query Failed", CR LF and the server's message, followed by
    // "1". No header precedes it.
    EXPECT_EQ(Cells(0), (QStringList{QStringLiteral("Query Failed\r\nInvalid object name 'missing'."),
                            QStringLiteral("1")}));
    EXPECT_EQ(Got.Rows[0].Status, dsError);
    EXPECT_TRUE(Got.Headers.empty());
    EXPECT_FALSE(Connect->DataLoadActive());
    // A statement of only blanks and line breaks is refused.
    EXPECT_FALSE(Connect->OpenQuery(QStringLiteral("  \r\n")));
}

TEST_F(ConnectRowsTest, CommandIsReportedAsExecuted)
{
    EXPECT_TRUE(Connect->ExecuteQuery(QStringLiteral("UPDATE goods SET price = 1"), 7));
    ASSERT_EQ(Got.Rows.size(), 1u);
    EXPECT_EQ(Cells(0), (QStringList{QStringLiteral("Command executed"), QStringLiteral("0")}));
    EXPECT_EQ(Got.Rows[0].Status, dsExecute);
    // RowsProcessed carries the count passed to ExecuteQuery, 7, not one taken from the session.
    EXPECT_EQ(Got.RowsProcessed[0], 7);
    // A blank command fails without sending any row.
    EXPECT_FALSE(Connect->ExecuteQuery(QStringLiteral(" "), 7));
    EXPECT_EQ(Got.Rows.size(), 1u);
}

// What a failed command answers for each reply of the receiver to its
// error row.
struct CommandErrorCase {
    // The receiver's reply to the error row; nullopt leaves the status unchanged.
    std::optional<TDataStatus> Answer;
    // What ExecuteQuery is expected to return for that reply.
    bool Result;
};

class CommandErrorTest : public ConnectRowsTest, public ::testing::WithParamInterface<CommandErrorCase> {};

// The message is the server text, " (Line:N)", CR LF, "In: " and the masked statement. The secret
// never appears in the message or the error row.
TEST_P(CommandErrorTest, FailedCommandGivesAMaskedErrorRow)
{
    Answer = GetParam().Answer;
    const QString Statement =
        QStringLiteral("ALTER LOGIN shop WITH PASSWORD = 'Sec;ret''1', CHECK_POLICY = OFF");
    EXPECT_EQ(Connect->ExecuteQuery(Statement, 3), GetParam().Result);
    const QString Expected = QStringLiteral(
        "Password validation failed. (Line:4)\r\nIn: ALTER LOGIN shop WITH PASSWORD = '*****', CHECK_POLICY = OFF");
    EXPECT_EQ(Connect->ErrorMsg(), Expected);
    ASSERT_EQ(Got.Rows.size(), 1u);
    EXPECT_EQ(Cells(0), (QStringList{Expected, QStringLiteral("1")}));
    EXPECT_EQ(Got.Rows[0].Status, dsError);
    EXPECT_FALSE(Connect->ErrorMsg().contains(QStringLiteral("Sec;ret")));
}

// No answer, or dsRow, lets the command count as handled and return true. dsPleaseStop, dsPause
// and dsSuspendTable make it return false.
INSTANTIATE_TEST_SUITE_P(Answers, CommandErrorTest,
    ::testing::Values(CommandErrorCase{std::nullopt, true}, CommandErrorCase{dsRow, true},
        CommandErrorCase{dsPleaseStop, false}, CommandErrorCase{dsPause, false},
        CommandErrorCase{dsSuspendTable, false}));

TEST(CommandErrorTextTest, QuotesOnlyTheFirst500CharactersOfTheStatement)
{
    auto Set = std::make_shared<DbFixtureSet>();
    // 18 characters of prefix, 600 x's and a closing quote make a 619-character statement.
    const QString Long = QStringLiteral("UPDATE t SET c = '") + QString(600, u'x') + QStringLiteral("'");
    Set->Parse(QStringLiteral("statement\nsql: ") + Long + QStringLiteral("\nerror: 42000 1 \"bad\"\nend\n"),
        QStringLiteral("inline"));
    ReplayDriverFactory Factory(Set);
    DbConnection Connection(DbConnectParams(), &Factory);
    TReplayConnect Connect(Connection);
    // With no receivers set, a failed command still returns true, as in the nullopt case above.
    EXPECT_TRUE(Connect.ExecuteQuery(Long, 0));
    // Only the first 500 of the 619 characters follow "In: ".
    EXPECT_EQ(Connect.ErrorMsg(), QStringLiteral("bad (Line:1)\r\nIn: ") + Long.left(500));
}

} // namespace

}  // namespace base_physical_connect_test
