/*
 * Tests the fixture text reader and writer. A malformed text must be refused with an EDbError
 * whose message starts with the file name and line. A statement written by Format must read back
 * with its SQL text, column type codes and failure details unchanged. The parameterised suites
 * take each test's name from its case's Name field.
 */
#include "load/db/db_error.h"
#include "load/db/db_fixture.h"

#include <gtest/gtest.h>

namespace db_fixture_test {

namespace {

// Line is the 1-based line the message must name. Says is a fragment the message must contain.
struct MalformedCase {
    const char* Name;
    const char* Text;
    int Line;
    const char* Says;
};

class DbFixtureMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(DbFixtureMalformedTest, IsRefusedNamingTheFileAndLine)
{
    DbFixtureSet Set;
    try {
        // The file name passed here is the one the message's prefix must carry.
        Set.Parse(QString::fromUtf8(GetParam().Text), QStringLiteral("broken.fixture"));
        FAIL() << "a malformed fixture was read";
    } catch (const EDbError& Error) {
        EXPECT_TRUE(Error.Message().startsWith(QStringLiteral("Fixture broken.fixture:%1:").arg(GetParam().Line)))
            << Error.what();
        EXPECT_TRUE(Error.Message().contains(QString::fromUtf8(GetParam().Says))) << Error.what();
    }
    // A refused text adds no statement, even when its first lines were well formed.
    EXPECT_EQ(Set.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, DbFixtureMalformedTest,
    ::testing::Values(
        MalformedCase{"NoEnd", "statement\nsql: SELECT 1\n", 3, "no \"end\""},
        MalformedCase{"OutsideStatement", "sql: SELECT 1\n", 1, "outside a statement"},
        MalformedCase{"UnknownType", "statement\nsql: SELECT 1\ncolumn: \"a\" NoSuchType 1 0\nend\n", 3, "unknown type"},
        MalformedCase{"TooFewValues", "statement\nsql: S\ncolumn: \"a\" int 1 0\ncolumn: \"b\" int 1 0\nrow: \"1\"\nend\n", 5,
            "1 values for 2 columns"},
        MalformedCase{"BareValue", "statement\nsql: S\ncolumn: \"a\" int 1 0\nrow: 1\nend\n", 4, "neither quoted nor NULL"},
        MalformedCase{"BadNumber", "statement\nsql: S\ncolumn: \"a\" int 1 0\nrow: \"x\"\nend\n", 4, "not a value of type int"},
        MalformedCase{"OpenQuote", "statement\nsql: S\ncolumn: \"a\" QString 1 0\nrow: \"abc\nend\n", 4, "no closing quote"},
        MalformedCase{"TypeCodeNotANumber", "statement\nsql: S\ncolumn: \"a\" int 1 0 x\nend\n", 3, "type code x"},
        MalformedCase{"UnknownLine", "statement\nsql: S\nrows: 1\nend\n", 3, "unknown line"}),
    [](const ::testing::TestParamInfo<MalformedCase>& Info) { return std::string(Info.param.Name); });

struct SqlTextCase {
    const char* Name;
    QString Sql;
};

class DbFixtureSqlTextTest : public ::testing::TestWithParam<SqlTextCase> {};

// The statement is written with Format, parsed back, and then looked up by the very same text. Any
// line break or backslash the format alters on the way makes Find return null.
TEST_P(DbFixtureSqlTextTest, KeyComesBackExactlyFromTheFile)
{
    DbFixtureStatement Statement;
    Statement.Sql = GetParam().Sql;
    // RowsAffected is set, and nothing else, so the statement has a plain outcome.
    Statement.RowsAffected = 1;
    DbFixtureSet Set;
    Set.Parse(DbFixtureSet::Format(Statement), QStringLiteral("written"));
    ASSERT_EQ(Set.Count(), 1);
    EXPECT_NE(Set.Find(GetParam().Sql), nullptr) << DbFixtureSet::Format(Statement).toStdString();
}

// The cases mix CRLF line ends with lone LF or CR inside quotes. They include an empty line inside
// the text, a missing final line end, and backslashes.
INSTANTIATE_TEST_SUITE_P(Texts, DbFixtureSqlTextTest,
    ::testing::Values(SqlTextCase{"Lines", QStringLiteral("SELECT a\r\nFROM t\r\n")},
        SqlTextCase{"EmptyLineInside", QStringLiteral("SELECT a\r\n\r\nFROM t\r\n")},
        SqlTextCase{"NoFinalLineEnd", QStringLiteral("SELECT a\r\nFROM t")},
        SqlTextCase{"BareBreaks", QStringLiteral("SELECT 'a\nb\rc'\r\n")},
        SqlTextCase{"BareBreakInLastPart", QStringLiteral("SELECT 'a\nb'")},
        SqlTextCase{"Backslashes", QStringLiteral("N'Software\\Microsoft\\MSSQLServer'\r\n")}),
    [](const ::testing::TestParamInfo<SqlTextCase>& Info) { return std::string(Info.param.Name); });

TEST(DbFixtureSetTest, DriverTypeCodeOfAColumnComesBackWhenGiven)
{
    DbFixtureStatement Statement;
    Statement.Sql = QStringLiteral("SELECT a, b\r\n");
    Statement.HasRows = true;
    // The fifth DbColumn field is the type code. A negative code in the first column checks that
    // the sign survives, and the second column carries 0.
    Statement.Columns = {DbColumn{QStringLiteral("a"), QMetaType::fromType<QByteArray>(), 34, 7, -155},
        DbColumn{QStringLiteral("b"), QMetaType::fromType<int>(), 10, 0, 0}};
    DbFixtureSet Set;
    Set.Parse(DbFixtureSet::Format(Statement), QStringLiteral("written"));
    const DbFixtureStatement* Read = Set.Find(Statement.Sql);
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->Columns.size(), 2u);
    EXPECT_EQ(Read->Columns[0].SqlType, -155);
    // A zero code must come back as zero.
    EXPECT_EQ(Read->Columns[1].SqlType, 0);
}

TEST(DbFixtureSetTest, FailureComesBackWithItsCodesAndMessage)
{
    DbFixtureStatement Statement;
    Statement.Sql = QStringLiteral("DROP TABLE t\r\n");
    Statement.Fails = true;
    Statement.SqlState = QStringLiteral("42S02");
    Statement.NativeCode = 1051;
    // The message holds quotes and a line break, and both must survive the text format.
    Statement.ErrorText = QStringLiteral("Unknown table \"t\"\nsecond line");
    DbFixtureSet Set;
    Set.Parse(DbFixtureSet::Format(Statement), QStringLiteral("written"));
    const DbFixtureStatement* Read = Set.Find(Statement.Sql);
    ASSERT_NE(Read, nullptr);
    EXPECT_TRUE(Read->Fails);
    EXPECT_EQ(Read->SqlState, Statement.SqlState);
    EXPECT_EQ(Read->NativeCode, 1051);
    EXPECT_EQ(Read->ErrorText, Statement.ErrorText);
}

} // namespace

}  // namespace db_fixture_test
