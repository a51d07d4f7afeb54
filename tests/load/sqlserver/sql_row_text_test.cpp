/*
 * Drives the SQL Server physical connection through replayed fixture statements and checks the
 * text that cells, header kinds and error messages come out as. Select turns one RowTextCase into
 * a one-column, one-row fixture, hooks OnDataLoad to collect the cell texts, applies the blob
 * setting and runs OpenQuery. SqlRowStopTest steps rows by hand with SetRow to show that a stop
 * request drops the pending row, and it also reads the column kinds through OnDataHeader.
 * SqlCommandFailureTest feeds failing commands and compares the full error text.
 */
#include "load/sqlserver/sql_physical_connect.h"

#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "replay_load.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sql_row_text_test {

namespace {

// One value of a one-column result as the driver hands it out (its Qt type,
// size, scale and ODBC type code, and its fixture text or NULL), and the
// text of its cell.
struct RowTextCase {
    // Test-name suffix, also printed by PrintTo.
    const char* Name;
    // Qt type, size, scale and ODBC code are written in this order into the fixture's column line.
    const char* QtType;
    int Length;
    int Scale;
    int OdbcType;
    // std::nullopt writes NULL into the fixture; any other value is wrapped in double quotes as it
    // stands, so an empty QString becomes an empty quoted value, not NULL.
    std::optional<QString> Value;
    QString Expected;
    // Passed to SetReturnBlobsValues; the cases that set it false expect "(blob)" in place of long
    // binary data.
    bool ReturnBlobs = true;
};

// Lets gtest print a failing parameter as its name instead of dumping the struct's fields.
void PrintTo(const RowTextCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Connect and UseFixtureText come from ReplayLoadTest; each case gets its own fixture text.
class SqlRowTextTest : public ReplayLoadTest, public ::testing::WithParamInterface<RowTextCase> {
protected:
    // The cells of every row the select delivered.
    std::vector<QStringList> Select(const RowTextCase& Case)
    {
        // For the Integer case this gives the column line "column: \"v\" int 10 0 4" and the row
        // line "row: \"-42\"".
        UseFixtureText(QStringLiteral("statement\nsql: SELECT v\ncolumn: \"v\" %1 %2 %3 %4\nrow: %5\nend\n")
                           .arg(QString::fromLatin1(Case.QtType))
                           .arg(Case.Length)
                           .arg(Case.Scale)
                           .arg(Case.OdbcType)
                           .arg(Case.Value ? u'"' + *Case.Value + u'"' : QStringLiteral("NULL")));
        std::vector<QStringList> Rows;
        // The handler takes ownership of each delivered row and frees it through unique_ptr,
        // keeping the cell texts in column order.
        Connect.OnDataLoad = [&Rows](QObject*, PRowData Data, int, TDataStatus&) {
            std::unique_ptr<TRowData> Owned(Data);
            QStringList Cells;
            for (const TColData& Cell : Owned->ColData)
                Cells.append(Cell.Text);
            Rows.push_back(Cells);
        };
        // Rows arrive during OpenQuery, so the blob setting has to be in place before it.
        Connect.SetReturnBlobsValues(Case.ReturnBlobs);
        // EXPECT rather than ASSERT, so the rows are still returned; the connection's error text
        // is shown if opening fails.
        EXPECT_TRUE(Connect.OpenQuery(QStringLiteral("SELECT v"))) << Connect.ErrorMsg().toStdString();
        return Rows;
    }
};

TEST_P(SqlRowTextTest, ValueBecomesItsDisplayText)
{
    const std::vector<QStringList> Rows = Select(GetParam());
    ASSERT_EQ(Rows.size(), 1u);
    ASSERT_EQ(Rows[0].size(), 1);
    // Size and the first 200 characters are compared separately so that a failure on the 100
    // 000-character binary cases prints a short diff; the final comparison checks the whole text
    // without printing it.
    EXPECT_EQ(Rows[0][0].size(), GetParam().Expected.size());
    EXPECT_EQ(Rows[0][0].left(200), GetParam().Expected.left(200));
    EXPECT_TRUE(Rows[0][0] == GetParam().Expected);
}

// Bytes 0, 1, ... 250, 0, 1 ... as hexadecimal digits.
QString PatternHex(int Bytes)
{
    // Bytes cycle through 0..250, so 60000 bytes give 120000 uppercase hex digits.
    QByteArray Data(Bytes, Qt::Uninitialized);
    for (int I = 0; I < Bytes; ++I)
        Data[I] = static_cast<char>(I % 251);
    return QString::fromLatin1(Data.toHex().toUpper());
}

// 120000 digits, longer than the 102400-digit cut that the VarBinaryAboveTheLimitIsCut case
// expects.
const QString Hex60000 = PatternHex(60000);
// 51200 bytes make exactly 102400 digits, so this value sits right at the cut and is expected
// whole.
const QString Hex51200 = PatternHex(51200);

// ODBC type codes as SQL Server's drivers report them.
constexpr int Char = 1, Numeric = 2, Decimal = 3, Integer = 4, Float = 6, Real = 7, Varchar = 12, TypeDate = 91,
              TypeTime = 92, TypeTimestamp = 93, VarBinary = -3, LongVarBinary = -4, Bit = -7, WVarchar = -9,
              Guid = -11, Variant = -150, Time2 = -154, TimestampOffset = -155, Table = -153;

// Some cases to note: a datetime's milliseconds follow a colon and are dropped only at 1900-01-01
// midnight. A scale-4 decimal loses trailing zeros (-.5000 gives -0.5), while a scale-2 one is
// padded (12.5 gives 12.50). A bit shows as True or False. An empty variant string shows as
// (null), but empty binary shows as an empty cell.
INSTANTIATE_TEST_SUITE_P(Kinds, SqlRowTextTest,
    ::testing::Values(
        RowTextCase{"NullText", "QString", 50, 0, WVarchar, std::nullopt, QStringLiteral("(null)")},
        RowTextCase{"NullInteger", "int", 10, 0, Integer, std::nullopt, QStringLiteral("(null)")},
        RowTextCase{"NullDateTime", "QDateTime", 23, 3, TypeTimestamp, std::nullopt, QStringLiteral("(null)")},
        RowTextCase{"NullBinary", "QByteArray", 16, 0, VarBinary, std::nullopt, QStringLiteral("(null)")},
        RowTextCase{"NullBlobNotWanted", "QByteArray", 0, 0, LongVarBinary, std::nullopt, QStringLiteral("(null)"),
            false},
        RowTextCase{"NullVariant", "QByteArray", 8016, 0, Variant, std::nullopt, QStringLiteral("(null)")},
        RowTextCase{"NullOffset", "QByteArray", 34, 7, TimestampOffset, std::nullopt, QStringLiteral("(null)")},
        RowTextCase{"UnicodeText", "QString", 50, 0, WVarchar, QStringLiteral("Grüße 'x'"), QStringLiteral("Grüße 'x'")},
        RowTextCase{"FixedCharKeepsItsBlanks", "QString", 5, 0, Char, QStringLiteral("ab   "), QStringLiteral("ab   ")},
        RowTextCase{"Integer", "int", 10, 0, Integer, QStringLiteral("-42"), QStringLiteral("-42")},
        RowTextCase{"Guid", "QString", 36, 0, Guid, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
            QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
        RowTextCase{"Date", "QDate", 10, 0, TypeDate, QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29")},
        RowTextCase{"TimeStructure", "QByteArray", 16, 7, Time2, QStringLiteral("17003B003A000000C0D45407"),
            QStringLiteral("23:59:58")},
        RowTextCase{"TimeValue", "QTime", 8, 0, TypeTime, QStringLiteral("07:05:03.250"), QStringLiteral("07:05:03")},
        RowTextCase{"DateTime", "QDateTime", 23, 3, TypeTimestamp, QStringLiteral("2024-02-29 23:59:58.123"),
            QStringLiteral("2024-02-29 23:59:58:123")},
        RowTextCase{"DateTimeAtTheServersZero", "QDateTime", 23, 3, TypeTimestamp,
            QStringLiteral("1900-01-01 00:00:00.000"), QStringLiteral("1900-01-01 00:00:00")},
        RowTextCase{"MidnightOfAnotherDayKeepsItsTime", "QDateTime", 23, 3, TypeTimestamp,
            QStringLiteral("1900-01-02 00:00:00.000"), QStringLiteral("1900-01-02 00:00:00:000")},
        RowTextCase{"OffsetStructure", "QByteArray", 34, 7, TimestampOffset,
            QStringLiteral("E80702001D0017003B003A00BCCC5B0701000000"), QStringLiteral("2024-02-29 23:59:58:123")},
        RowTextCase{"OffsetText", "QString", 34, 7, TimestampOffset, QStringLiteral("2024-02-29 23:59:58.1234567 +01:00"),
            QStringLiteral("2024-02-29 23:59:58:123")},
        RowTextCase{"BitTrue", "int", 1, 0, Bit, QStringLiteral("1"), QStringLiteral("True")},
        RowTextCase{"BitFalse", "int", 1, 0, Bit, QStringLiteral("0"), QStringLiteral("False")},
        RowTextCase{"VariantTrue", "bool", 8016, 0, Variant, QStringLiteral("True"), QStringLiteral("True")},
        RowTextCase{"VariantFalse", "bool", 8016, 0, Variant, QStringLiteral("False"), QStringLiteral("False")},
        RowTextCase{"VariantNumber", "int", 8016, 0, Variant, QStringLiteral("42"), QStringLiteral("42")},
        RowTextCase{"VariantText", "QString", 8016, 0, Variant, QStringLiteral("abc"), QStringLiteral("abc")},
        RowTextCase{"VariantEmptyText", "QString", 8016, 0, Variant, QString(), QStringLiteral("(null)")},
        RowTextCase{"VariantBytes", "QByteArray", 8016, 0, Variant, QStringLiteral("00AB"), QStringLiteral("0x00AB")},
        RowTextCase{"Money", "QString", 19, 4, Decimal, QStringLiteral("1234.5000"), QStringLiteral("1234.5")},
        RowTextCase{"MoneyWholeNumber", "QString", 19, 4, Decimal, QStringLiteral("-12.0000"), QStringLiteral("-12")},
        RowTextCase{"SmallMoney", "QString", 10, 4, Decimal, QStringLiteral("-.5000"), QStringLiteral("-0.5")},
        RowTextCase{"DecimalKeepsItsScale", "QString", 10, 2, Decimal, QStringLiteral("12.5"), QStringLiteral("12.50")},
        RowTextCase{"NumericWithoutLeadingZero", "QString", 10, 2, Numeric, QStringLiteral(".50"),
            QStringLiteral("0.50")},
        RowTextCase{"NumericKeepsAllItsDigits", "QString", 38, 6, Numeric,
            QStringLiteral("12345678901234567890123456789012.345678"),
            QStringLiteral("12345678901234567890123456789012.345678")},
        RowTextCase{"DecimalAsADouble", "double", 10, 3, Decimal, QStringLiteral("2.5"), QStringLiteral("2.500")},
        RowTextCase{"FloatInGeneralFormat", "double", 53, 0, Float, QStringLiteral("0.1"), QStringLiteral("0.1")},
        RowTextCase{"FloatLargeInGeneralFormat", "double", 53, 0, Float, QStringLiteral("1e+20"),
            QStringLiteral("1e+20")},
        RowTextCase{"FloatAsText", "QString", 53, 0, Float, QStringLiteral("2.5"), QStringLiteral("2.5")},
        RowTextCase{"RealKeepsItsFraction", "float", 24, 0, Real, QStringLiteral("0.1"), QStringLiteral("0.1")},
        RowTextCase{"VarBinaryAboveTheLimitIsCut", "QByteArray", 8000, 0, VarBinary, Hex60000,
            QStringLiteral("0x") + Hex60000.left(102400) + QStringLiteral("..")},
        RowTextCase{"VarBinaryAtTheLimitIsWhole", "QByteArray", 8000, 0, VarBinary, Hex51200,
            QStringLiteral("0x") + Hex51200},
        RowTextCase{"EmptyBinaryIsAnEmptyCell", "QByteArray", 16, 0, VarBinary, QString(), QString()},
        RowTextCase{"Blob", "QByteArray", 0, 0, LongVarBinary, QStringLiteral("CAFE"), QStringLiteral("0xCAFE")},
        RowTextCase{"BlobNotWanted", "QByteArray", 0, 0, LongVarBinary, QStringLiteral("CAFE"),
            QStringLiteral("(blob)"), false},
        RowTextCase{"LargeVarBinaryIsABlob", "QByteArray", 0, 0, VarBinary, QStringLiteral("CAFE"),
            QStringLiteral("(blob)"), false},
        RowTextCase{"UnknownKind", "QByteArray", 0, 0, Table, QStringLiteral("00"),
            QStringLiteral("(Unknown data type)")},
        RowTextCase{"VarcharWithoutCodeIsText", "QString", 10, 0, Varchar, QStringLiteral("x"), QStringLiteral("x")}),
    [](const ::testing::TestParamInfo<RowTextCase>& Info) { return std::string(Info.param.Name); });

// Plain fixture; these tests build their own statements.
class SqlRowStopTest : public ReplayLoadTest {};

TEST_F(SqlRowStopTest, StopDuringARowDiscardsIt)
{
    // Two int columns with one row, so SetRow is called below with a column count of 2.
    UseFixtureText(QStringLiteral("statement\nsql: SELECT a, b\ncolumn: \"a\" int 10 0 4\ncolumn: \"b\" int 10 0 4\n"
                                  "row: \"1\" \"2\"\nend\n"));
    int Rows = 0;
    // Counts deliveries and frees each row it receives.
    Connect.OnDataLoad = [&Rows](QObject*, PRowData Data, int, TDataStatus&) {
        delete Data;
        ++Rows;
    };
    // The query is opened directly on the database, so no row is delivered until SetRow is called.
    DbQuery Query(Connect.DB());
    Query.SQL().Add(QStringLiteral("SELECT a, b"));
    Query.Open();
    // Delivers the current row once: Rows goes from 0 to 1.
    Connect.SetRow(&Query, 2);
    EXPECT_EQ(Rows, 1);

    // With the stop flag set, the same call delivers nothing and leaves "Cancelled by user" as the
    // error.
    Connect.SetStopDataLoad(true);
    Connect.SetRow(&Query, 2);
    EXPECT_EQ(Rows, 1);
    EXPECT_EQ(Connect.ErrorMsg(), QStringLiteral("Cancelled by user"));

    TRowData Row;
    // FillRow also refuses to fill a row while the stop flag is set.
    EXPECT_FALSE(Connect.FillRow(Row, Query));
}

TEST_F(SqlRowStopTest, HeaderNamesTheKindsTheDriverReports)
{
    // Column a is ODBC -7 (bit), b is ODBC 3 with size 19 and scale 4, and c is ODBC -155; the
    // kinds expected are Boolean, Currency and TimeStampOffset, in that order.
    UseFixtureText(QStringLiteral("statement\nsql: SELECT a, b, c\ncolumn: \"a\" int 1 0 -7\n"
                                  "column: \"b\" QString 19 4 3\ncolumn: \"c\" QByteArray 34 7 -155\n"
                                  "row: \"1\" \"1.0000\" NULL\nend\n"));
    std::vector<QString> Kinds;
    // Takes ownership of the header and frees it after reading each column's kind.
    Connect.OnDataHeader = [&Kinds](QObject*, PHeaderData Header, TDataStatus&) {
        std::unique_ptr<TRowHeader> Owned(Header);
        for (const TDataHeader& Column : Owned->ColHeader)
            Kinds.push_back(Column.ColTypeString);
    };
    EXPECT_TRUE(Connect.OpenQuery(QStringLiteral("SELECT a, b, c")));
    EXPECT_EQ(Kinds, (std::vector<QString>{QStringLiteral("Boolean"), QStringLiteral("Currency"),
                         QStringLiteral("TimeStampOffset")}));
}

// A failed command's error text: the time-out of the client library gets
// advice, any other failure keeps the server's message.
struct CommandFailureCase {
    const char* Name;
    // Written unchanged as the fixture's error line.
    const char* Error;
    // True when the time-out advice replaces the server's message.
    bool Advice;
};

class SqlCommandFailureTest : public ReplayLoadTest, public ::testing::WithParamInterface<CommandFailureCase> {};

TEST_P(SqlCommandFailureTest, TimeOutGetsAdvice)
{
    // The statement has no rows, only the error line from the case.
    UseFixtureText(QStringLiteral("statement\nsql: UPDATE big SET a = 1\nerror: %1\nend\n")
                       .arg(QString::fromLatin1(GetParam().Error)));
    // The call is expected to return true even though the statement fails; the failure shows only
    // in ErrorMsg.
    EXPECT_TRUE(Connect.ExecuteQuery(QStringLiteral("UPDATE big SET a = 1"), 4));
    // Both kinds of message end with this suffix, which quotes the failing statement.
    const QString Quote = QStringLiteral(" (Line:5)\r\nIn: UPDATE big SET a = 1");
    if (GetParam().Advice) {
        EXPECT_EQ(Connect.ErrorMsg(),
            QStringLiteral("Cannot complete task possibly due to timeout or server failure with limited disk space.\r\n"
                           "Try edit the project and set a higher Command Timeout. Code 80040E31h") +
                Quote);
    } else {
        EXPECT_EQ(Connect.ErrorMsg(), QStringLiteral("Invalid object name 'big'.") + Quote);
    }
}

// Two time-outs, one reported by state HYT00 and one found in the message text, against an
// ordinary failure that keeps its own text.
INSTANTIATE_TEST_SUITE_P(Errors, SqlCommandFailureTest,
    ::testing::Values(CommandFailureCase{"OdbcTimeOut", "HYT00 0 \"Query timeout expired\"", true},
        CommandFailureCase{"OleDbTimeOut", "- 0 \"ole db error occurred. code 80040e31h. Timeout expired\"", true},
        CommandFailureCase{"OtherFailure", "42S02 208 \"Invalid object name 'big'.\"", false}),
    [](const ::testing::TestParamInfo<CommandFailureCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace sql_row_text_test
