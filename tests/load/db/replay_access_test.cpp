/*
 * Tests the access layer over the replay driver, which answers statements from recorded fixtures
 * and not from a server. The fixture holds each statement's text, its columns, its rows, its error
 * or its row count. ReplayAccessTest loads db/kinds.fixture into a DbFixtureSet shared with the
 * ReplayDriverFactory, so statements parsed later in a test are also answered. It then builds a
 * DbConnection on that factory and a ManualTickClock. In the kinds rows, the first row holds a
 * value for each column, the second is all null and the third holds zero or empty values. The
 * tests cover typed reads, errors, sessions, connection state and thread checks.
 */
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace replay_access_test {

namespace {

QString FixturePath(const QString& Name)
{
    // SQLQRX_TEST_FIXTURES comes from the build as a string literal, so it is joined with "/" at
    // compile time.
    return QStringLiteral(SQLQRX_TEST_FIXTURES "/") + Name;
}

// A connection on the replay driver over the recorded kinds fixture.
class ReplayAccessTest : public ::testing::Test {
protected:
    ReplayAccessTest()
    {
        // The set is shared: the factory keeps its own pointer to it, and tests that call
        // Fixtures->Parse add statements the driver will then answer.
        auto Set = std::make_shared<DbFixtureSet>();
        Set->LoadFile(FixturePath(QStringLiteral("db/kinds.fixture")));
        Fixtures = Set;
        Factory = std::make_unique<ReplayDriverFactory>(Fixtures);
        // Connection is declared last, so it is destroyed before the Clock and Factory it points
        // at.
        Connection = std::make_unique<DbConnection>(DbConnectParams(), Factory.get(), &Clock);
    }

    void OpenKinds(DbQuery& Query)
    {
        // Clearing first lets the same query be reopened with exactly the recorded text.
        Query.SQL().Clear();
        Query.SQL().Add(QStringLiteral("SELECT i, big, f, dec, flag, txt, dt, d, t, bin"));
        Query.SQL().Add(QStringLiteral("FROM kinds"));
        Query.SQL().Add(QStringLiteral("ORDER BY i"));
        Query.Open();
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    std::unique_ptr<ReplayDriverFactory> Factory;
    ManualTickClock Clock;
    std::unique_ptr<DbConnection> Connection;
};

// One column of the kinds fixture: its value in the first row as text and as
// the typed read of its kind.
struct KindCase {
    const char* Name;
    QString Text;
    // Runs the checks that belong to this column's kind against the first-row field.
    std::function<void(const DbField&)> CheckTyped;
};

class ReplayKindTest : public ReplayAccessTest, public ::testing::WithParamInterface<KindCase> {};

// Walks the three recorded rows of kinds for one column. The first row gives the value by index
// and by upper-cased name, the second row is null and every typed read gives its empty value, and
// the third row holds a value that is not null. After the third row, Next reaches the end.
TEST_P(ReplayKindTest, ReadsTheValueByPositionAndByNameAndNullAndEmptyApart)
{
    DbQuery Query(*Connection);
    OpenKinds(Query);
    const int Index = Query.FieldIndex(QString::fromLatin1(GetParam().Name));
    ASSERT_GE(Index, 0);

    ASSERT_FALSE(Query.Eof());
    EXPECT_FALSE(Query.Field(Index).IsNull());
    EXPECT_EQ(Query.Field(Index).AsString(), GetParam().Text);
    // Upper-casing the name checks that FieldByName matches names without regard to case.
    EXPECT_EQ(Query.FieldByName(QString::fromLatin1(GetParam().Name).toUpper()).AsString(), GetParam().Text);
    GetParam().CheckTyped(Query.Field(Index));

    Query.Next();
    ASSERT_FALSE(Query.Eof());
    const DbField Null = Query.FieldByName(QString::fromLatin1(GetParam().Name));
    EXPECT_TRUE(Null.IsNull());
    EXPECT_EQ(Null.AsString(), QString());
    EXPECT_EQ(Null.AsInteger(), 0);
    EXPECT_EQ(Null.AsFloat(), 0.0);
    EXPECT_FALSE(Null.AsBoolean());
    EXPECT_FALSE(Null.AsDateTime().isValid());
    EXPECT_TRUE(Null.AsBytes().isEmpty());

    Query.Next();
    ASSERT_FALSE(Query.Eof());
    EXPECT_FALSE(Query.Field(Index).IsNull());

    Query.Next();
    EXPECT_TRUE(Query.Eof());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplayKindTest,
    ::testing::Values(
        KindCase{"i", QStringLiteral("-7"), [](const DbField& F) { EXPECT_EQ(F.AsInteger(), -7); }},
        KindCase{"big", QStringLiteral("9007199254740993"),
            [](const DbField& F) {
                EXPECT_EQ(F.AsLargeInt(), Q_INT64_C(9007199254740993));
                EXPECT_THROW(F.AsInteger(), EDbError);
            }},
        KindCase{"f", QStringLiteral("2.5"), [](const DbField& F) { EXPECT_EQ(F.AsFloat(), 2.5); }},
        KindCase{"dec", QStringLiteral("123456789012345678901234567.89"),
            [](const DbField& F) {
                EXPECT_DOUBLE_EQ(F.AsFloat(), 123456789012345678901234567.89);
                EXPECT_THROW(F.AsLargeInt(), EDbError);
            }},
        KindCase{"flag", QStringLiteral("True"), [](const DbField& F) { EXPECT_TRUE(F.AsBoolean()); }},
        KindCase{"txt", QStringLiteral("Grüße ∑ 日本 🐬"),
            [](const DbField& F) {
                EXPECT_EQ(F.AsBytes(), QStringLiteral("Grüße ∑ 日本 🐬").toUtf8());
                EXPECT_THROW(F.AsInteger(), EDbError);
            }},
        KindCase{"dt", QStringLiteral("2024-02-29 23:59:58.123"),
            [](const DbField& F) {
                // The recorded date-time is read as UTC, with its milliseconds kept; AsDate drops
                // the time part.
                EXPECT_EQ(F.AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC));
                EXPECT_EQ(F.AsDate(), QDate(2024, 2, 29));
            }},
        KindCase{"d", QStringLiteral("1999-12-31"), [](const DbField& F) { EXPECT_EQ(F.AsDate(), QDate(1999, 12, 31)); }},
        KindCase{"t", QStringLiteral("12:34:56.789"),
            [](const DbField& F) { EXPECT_EQ(F.AsTime(), QTime(12, 34, 56, 789)); }},
        KindCase{"bin", QStringLiteral("00FF00"),
            [](const DbField& F) { EXPECT_EQ(F.AsBytes(), QByteArray("\0\xff\0", 3)); }}),
    [](const ::testing::TestParamInfo<KindCase>& Info) { return std::string(Info.param.Name); });

// The third kinds row holds empty text, the number 0, empty binary and a false flag, and all of
// these must read as values that are not null.
TEST_F(ReplayAccessTest, ZeroAndEmptyTextAreValuesNotNull)
{
    DbQuery Query(*Connection);
    OpenKinds(Query);
    Query.Next();
    Query.Next();
    ASSERT_FALSE(Query.Eof());
    EXPECT_FALSE(Query.FieldByName(QStringLiteral("txt")).IsNull());
    EXPECT_EQ(Query.FieldByName(QStringLiteral("txt")).AsString(), QString());
    EXPECT_FALSE(Query.FieldByName(QStringLiteral("i")).IsNull());
    EXPECT_EQ(Query.FieldByName(QStringLiteral("i")).AsInteger(), 0);
    EXPECT_FALSE(Query.FieldByName(QStringLiteral("bin")).IsNull());
    EXPECT_FALSE(Query.FieldByName(QStringLiteral("flag")).AsBoolean());
}

TEST_F(ReplayAccessTest, FieldsThatAreNotThereAreNamedInTheError)
{
    DbQuery Query(*Connection);
    OpenKinds(Query);
    try {
        Query.FieldByName(QStringLiteral("no_such_column"));
        FAIL() << "FieldByName found a column that is not there";
    } catch (const EDbError& Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("no_such_column")));
    }
    // The kinds statement has ten columns, indices 0 to 9, so 10 is one past the end and -1 is
    // below it.
    EXPECT_THROW(Query.Field(10), EDbError);
    EXPECT_THROW(Query.Field(-1), EDbError);
    while (!Query.Eof())
        Query.Next();
    // Past the last row there is no current row, so reading a field throws even with a valid
    // index.
    EXPECT_THROW(Query.Field(0).AsString(), EDbError);
}

TEST_F(ReplayAccessTest, AClosedQueryHasNoFieldsUntilItIsOpenedAgain)
{
    DbQuery Query(*Connection);
    OpenKinds(Query);
    const int Count = Query.FieldCount();
    ASSERT_GT(Count, 0);
    const QString First = Query.Column(0).Name;
    // The same checks run twice: once after closing the query itself and once after closing its
    // connection, which must close the query too.
    for (const auto& Close : {std::function<void()>([&Query] { Query.Close(); }),
             std::function<void()>([this] { Connection->Close(); })}) {
        Close();
        EXPECT_EQ(Query.FieldCount(), 0);
        try {
            Query.Field(0);
            FAIL() << "a closed query gave a field";
        } catch (const EDbError& Error) {
            EXPECT_TRUE(Error.Message().contains(QStringLiteral("not open"))) << Error.Message().toStdString();
        }
        OpenKinds(Query);
        EXPECT_EQ(Query.FieldCount(), Count);
        EXPECT_EQ(Query.Column(0).Name, First);
        // After reopening, the column count is again the upper limit, so index Count is rejected.
        EXPECT_THROW(Query.Field(Count), EDbError);
    }
}

// The text differs from the recorded kinds query only in its third line. The error must give the
// statement's text, the first differing line number, the recorded line quoted, and the location in
// kinds.fixture of the closest statement.
TEST_F(ReplayAccessTest, UnknownStatementFailsWithItsTextAndTheNearestFixturesDifference)
{
    DbQuery Query(*Connection);
    Query.SQL().Add(QStringLiteral("SELECT i, big, f, dec, flag, txt, dt, d, t, bin"));
    Query.SQL().Add(QStringLiteral("FROM kinds"));
    Query.SQL().Add(QStringLiteral("ORDER BY big"));
    try {
        Query.Open();
        FAIL() << "an unknown statement was answered";
    } catch (const EDbError& Error) {
        EXPECT_EQ(Error.Statement(), Query.SQL().Text());
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("ORDER BY big"))) << Error.what();
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("differs at line 3"))) << Error.what();
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("\"ORDER BY i\""))) << Error.what();
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("kinds.fixture:"))) << Error.what();
    }
    // A statement that fails to open leaves the query inactive.
    EXPECT_FALSE(Query.Active());
}

// The fixture records this statement as failing, and its message, SQLSTATE and native code must
// reach EDbError unchanged.
TEST_F(ReplayAccessTest, FailingStatementCarriesMessageSqlStateAndNativeCode)
{
    DbQuery Query(*Connection);
    Query.SQL().Add(QStringLiteral("SELECT * FROM missing"));
    try {
        Query.Open();
        FAIL() << "the failing statement opened";
    } catch (const EDbError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Invalid object name 'missing'."));
        EXPECT_EQ(Error.SqlState(), QStringLiteral("42S02"));
        EXPECT_EQ(Error.NativeCode(), 208);
    }
}

TEST_F(ReplayAccessTest, ResultLostAfterSomeRowsFailsTheNextReadWithItsMessage)
{
    // A statement added at run time: three rows with a fetch error after two. The test expects
    // Open to give row 1, the first Next to give row 2, and the second Next to throw with the
    // recorded message.
    Fixtures->Parse(QStringLiteral("statement\n"
                                   "sql: SELECT id FROM lost\n"
                                   "column: \"id\" int -1 -1\n"
                                   "row: \"1\"\n"
                                   "row: \"2\"\n"
                                   "row: \"3\"\n"
                                   "fetch-error: 2 \"Communication link failure\"\n"
                                   "end\n"),
        QStringLiteral("test"));
    DbQuery Query(*Connection);
    Query.SQL().Add(QStringLiteral("SELECT id FROM lost"));
    Query.Open();
    EXPECT_EQ(Query.Field(0).AsInteger(), 1);
    Query.Next();
    EXPECT_EQ(Query.Field(0).AsInteger(), 2);
    try {
        Query.Next();
        FAIL() << "the third row was read";
    } catch (const EDbError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Communication link failure"));
    }
}

TEST_F(ReplayAccessTest, CommandReportsTheRowsItChanged)
{
    DbCommand Command(*Connection);
    Command.SQL().Add(QStringLiteral("UPDATE kinds SET flag = 1"));
    // The result is the recorded number of changed rows, not one counted from the kinds rows.
    EXPECT_EQ(Command.Execute(), 3);
}

// Walks the owners and, for each, reads the children while the owners'
// result is still open.
QStringList NestedRead(DbConnection& Connection)
{
    // Children does not depend on the owner, so each owner pairs with the same ordered children.
    QStringList Seen;
    DbQuery Owners(Connection);
    Owners.SQL().Add(QStringLiteral("SELECT id FROM owners WITH (NOLOCK)"));
    Owners.SQL().Add(QStringLiteral("ORDER BY id"));
    Owners.Open();
    while (!Owners.Eof()) {
        DbQuery Children(Connection);
        Children.SQL().Add(QStringLiteral("SELECT name FROM children WITH (NOLOCK)"));
        Children.SQL().Add(QStringLiteral("ORDER BY name"));
        // Opened while Owners still has unread rows, which needs a second session or fails on a
        // connection limited to one.
        Children.Open();
        while (!Children.Eof()) {
            Seen << Owners.Field(0).AsString() + Children.Field(0).AsString();
            Children.Next();
        }
        Owners.Next();
    }
    return Seen;
}

TEST_F(ReplayAccessTest, SecondActiveResultIsServedByASecondSession)
{
    // Two owners times two children give the four pairs in order. The connection opened a second
    // session for the inner query.
    EXPECT_EQ(NestedRead(*Connection), QStringList({"1a", "1b", "2a", "2b"}));
    EXPECT_EQ(Connection->SessionCount(), 2);
}

TEST_F(ReplayAccessTest, SecondActiveResultIsRefusedOnOneSession)
{
    // With only one session allowed, the inner query of NestedRead must throw instead of waiting
    // or giving wrong rows.
    Connection->SetMultipleConnections(false);
    EXPECT_THROW(NestedRead(*Connection), EDbError);

    // The driver itself refuses, as FreeTDS does, until the first result
    // is finished.
    QSqlDatabase Session = QSqlDatabase::addDatabase(new ReplayDriver(Fixtures), QStringLiteral("replay_one_session"));
    ASSERT_TRUE(Session.open());
    {
        QSqlQuery First(Session);
        ASSERT_TRUE(First.exec(QStringLiteral("SELECT id FROM owners WITH (NOLOCK)\r\nORDER BY id\r\n")));
        ASSERT_TRUE(First.next());
        QSqlQuery Second(Session);
        EXPECT_FALSE(Second.exec(QStringLiteral("SELECT name FROM children WITH (NOLOCK)\r\nORDER BY name\r\n")));
        EXPECT_TRUE(Second.lastError().text().contains(QStringLiteral("busy")));
        // Finishing the first result frees the session, so the same second statement now succeeds.
        First.finish();
        EXPECT_TRUE(Second.exec(QStringLiteral("SELECT name FROM children WITH (NOLOCK)\r\nORDER BY name\r\n")));
    }
    // The handle is dropped before removeDatabase so the connection is no longer in use when it is
    // removed.
    Session = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("replay_one_session"));
}

// Reading a result to its end gives its session back, so a second query runs on the same single
// session. The first query still reports its ten columns after reaching the end.
TEST_F(ReplayAccessTest, ReadingToTheEndFreesTheSessionForTheNextStatement)
{
    Connection->SetMultipleConnections(false);
    DbQuery First(*Connection);
    OpenKinds(First);
    while (!First.Eof())
        First.Next();
    DbQuery Second(*Connection);
    OpenKinds(Second);
    EXPECT_FALSE(Second.Eof());
    EXPECT_EQ(First.FieldCount(), 10);
    EXPECT_EQ(Connection->SessionCount(), 1);
}

TEST_F(ReplayAccessTest, ClosingTheConnectionClosesItsQueries)
{
    DbQuery Query(*Connection);
    OpenKinds(Query);
    // Closing the connection closes its open queries and ends all of its sessions.
    Connection->Close();
    EXPECT_FALSE(Query.Active());
    EXPECT_EQ(Connection->SessionCount(), 0);
    // A statement on a closed connection opens it again.
    OpenKinds(Query);
    EXPECT_TRUE(Query.Active());
}

TEST_F(ReplayAccessTest, WithoutImplicitConnectAStatementOnAClosedConnectionFailsUntilItIsOpened)
{
    // OnOpen counts how often the driver really connects.
    int Connects = 0;
    Factory->OnOpen = [&Connects] { ++Connects; };
    Connection->SetImplicitConnect(false);
    DbQuery Query(*Connection);
    EXPECT_THROW(OpenKinds(Query), EDbError);
    // With implicit connect off, the failed statement must not have opened a connection.
    EXPECT_EQ(Connects, 0);
    Connection->Open();
    OpenKinds(Query);
    EXPECT_TRUE(Query.Active());
    Connection->Close();
    EXPECT_THROW(OpenKinds(Query), EDbError);
    // Closing the connection again makes statements fail; the count stays at the one explicit
    // Open.
    EXPECT_EQ(Connects, 1);
}

TEST_F(ReplayAccessTest, QueryOutlivingItsConnectionFailsCleanly)
{
    auto Query = std::make_unique<DbQuery>(*Connection);
    OpenKinds(*Query);
    // Destroying the connection leaves the query inactive. Opening it again throws EDbError
    // instead of using the destroyed connection.
    Connection.reset();
    EXPECT_FALSE(Query->Active());
    EXPECT_THROW(OpenKinds(*Query), EDbError);
}

// The connection is opened on the test's thread, and a statement on it from another thread must
// throw EDbError.
TEST_F(ReplayAccessTest, ConnectionRefusesAThreadThatDidNotOpenIt)
{
    Connection->Open();
    bool Refused = false;
    // A standard thread: its join orders what it wrote before the check
    // where ThreadSanitizer sees it (QThread::wait does so inside Qt).
    std::thread Other([&] {
        DbQuery Query(*Connection);
        try {
            OpenKinds(Query);
        } catch (const EDbError&) {
            Refused = true;
        }
    });
    Other.join();
    EXPECT_TRUE(Refused);
}

TEST_F(ReplayAccessTest, ConnectTimeIsMeasuredOnTheConnectionsClock)
{
    // The manual clock moves forward only while the driver connects, so the measured connect time
    // is exactly the 3001 ms added here.
    Factory->OnOpen = [this] { Clock.Advance(3001); };
    Connection->Open();
    EXPECT_EQ(Connection->ConnectMilliseconds(), 3001);
}

// Values built here rather than in a file: a text with CR LF inside and one
// of 100,000 characters survive the fixture file and the driver.
TEST(ReplayLongTextTest, TextsWithLineBreaksAndOfAHundredThousandCharactersComeBackWhole)
{
    // The statement is built in code and turned into fixture text by Format, then read back by
    // Parse. The values must survive both steps and the driver.
    DbFixtureStatement Statement;
    Statement.Sql = QStringLiteral("SELECT body\r\nFROM notes\r\n");
    Statement.HasRows = true;
    // The two -1 values are given as the fixture text in
    // ResultLostAfterSomeRowsFailsTheNextReadWithItsMessage gives them for its column.
    Statement.Columns.push_back(DbColumn{QStringLiteral("body"), QMetaType::fromType<QString>(), -1, -1});
    // Holds CR LF, a bare LF, a trailing bare CR, double quotes and a backslash, each of which the
    // fixture text has to encode and decode.
    const QString WithBreaks = QStringLiteral("first line\r\nsecond \"quoted\" \\ line\nthird\r");
    QString Long(100000, QChar(u'x'));
    // Non-ASCII characters at both ends show whether the long value is cut short or encoded
    // wrongly at either end.
    Long[0] = u'\u00e9';
    Long[99999] = u'\u65e5';
    Statement.Rows.push_back({WithBreaks});
    Statement.Rows.push_back({Long});

    // Through the fixture text and back.
    auto Fixtures = std::make_shared<DbFixtureSet>();
    Fixtures->Parse(DbFixtureSet::Format(Statement), QStringLiteral("built"));
    ReplayDriverFactory Factory(Fixtures);
    // No clock is passed here, unlike the fixture class.
    DbConnection Connection(DbConnectParams(), &Factory);
    DbQuery Query(Connection);
    // The two lines are joined into the recorded "SELECT body\r\nFROM notes\r\n", so the lookup
    // depends on that CR LF line form.
    Query.SQL().Add(QStringLiteral("SELECT body"));
    Query.SQL().Add(QStringLiteral("FROM notes"));
    Query.Open();
    EXPECT_EQ(Query.Field(0).AsString(), WithBreaks);
    Query.Next();
    // The length is checked on its own so that a truncated value fails with a short message before
    // the full comparison.
    EXPECT_EQ(Query.Field(0).AsString().size(), 100000);
    EXPECT_EQ(Query.Field(0).AsString(), Long);
}

} // namespace

}  // namespace replay_access_test
