/*
 * Replays recorded MariaDB answers to a MySQL data reader and checks the cell it fills for one
 * value column under each conversion target. The fixture connects the reader to a replay driver
 * whose fixture set already answers the version query. Each case then registers the statements
 * that Prepare and FillRecData send: the one-row probe, the INFORMATION_SCHEMA row estimate and
 * the full select. The filled cell's kind and payload bytes are compared with little-endian
 * encodings built by the helpers at the top.
 */
#include "datacompare/mysql_data_reader.h"

#include "load/db/db_fixture.h"
#include "load/db/replay_driver.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QDateTime>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace mysql_data_reader_replay_test {

namespace {

// Returns Value's bytes in little-endian order, sizeof(T) long; for example Le<qint32>(1) is 01 00
// 00 00 and Le<double>(x) is the eight bytes of x.
template <typename T>
QByteArray Le(T Value)
{
    QByteArray Bytes(sizeof(T), '\0');
    qToLittleEndian<T>(Value, Bytes.data());
    return Bytes;
}

QByteArray Utf16(const QString& Text)
{
    // Text.size() counts UTF-16 code units, so a character outside the BMP takes four bytes as a
    // surrogate pair; no terminator or byte-order mark is written.
    QByteArray Bytes(Text.size() * 2, '\0');
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), Bytes.data());
    return Bytes;
}

// MariaDB's field types as the client reports them.
constexpr int FieldInt = 3;
constexpr int FieldDateTime = 12;
constexpr int FieldBlob = 252;

// Milliseconds of a date-time in the day-number convention of the result
// files (0001-01-01 is day 1).
double MSecsOf(const QDateTime& Stamp)
{
    // Day is qint64, so the product below cannot overflow for any date. Worked example: 0001-01-01
    // 12:00 gives Day 1 and 86400000 + 43200000 = 129600000.
    const qint64 Day = Stamp.date().toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    return static_cast<double>(Day * 86400000 + Stamp.time().msecsSinceStartOfDay());
}

// One parameter row: the conversion target, the reader's description of column v, the value the
// replay returns for v, and the cell kind and payload bytes expected. Name becomes the gtest case
// name.
struct ConvertCase {
    const char* Name;
    TCvtTo ConvertTo;
    DbColumn Column;
    QVariant Value;
    quint8 Kind;
    QByteArray Payload;
};

// A MySQL source read on recorded rows for a target of another server: the
// conversions that make MySQL values compare with SQL Server's and Oracle's
// apply to texts and dates only.
class MySQLReaderConvertTest : public ::testing::TestWithParam<ConvertCase> {
protected:
    // Fixtures is initialised before Factory and Factory before Connect, which matches the order
    // the members are declared in below.
    MySQLReaderConvertTest()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
        , Connect(&Factory)
    {
        // Answers ValidateConnection's SELECT VERSION() with a MariaDB version string.
        Fixtures->Parse(QStringLiteral("statement\nsql: SELECT VERSION()\ncolumn: \"VERSION()\" QString 64 0\n"
                                       "row: \"10.11.6-MariaDB\"\nend\n"),
            QStringLiteral("version"));
        Info.SetServerName(QStringLiteral("replay"));
        Info.SetDatabase(QStringLiteral("shop"));
        Options.SetOptionsType(otMySQLDataComp);
        Table.SrcOwner = QStringLiteral("shop");
        Table.SrcTable = QStringLiteral("item");
        Table.TgtOwner = QStringLiteral("dbo");
        Table.TgtTable = QStringLiteral("item");
        for (const char* Name : {"k", "v"}) {
            TDCColumn* Column = Table.MappedCols()->Add();
            Column->SrcCol = Column->TgtCol = QString::fromLatin1(Name);
        }
        // Only k is given a key position, so the reader orders and matches rows by k alone.
        Table.MappedCols()->GetItem(0)->IndexPos = 1;
        // The reader keeps pointers to these members. Reader is declared last, so it is destroyed
        // before any of them.
        Reader.SetPhysConnect(&Connect);
        Reader.SetConnection(&Info);
        Reader.SetDataAlerts(&Alerts);
        Reader.SetLoadOptions(&Options);
        Reader.CurrentResult = &Result;
        Reader.SetTableItem(&Table);
    }

    // The stored text is Sql with CRLF appended. Both the probe and the full select are registered
    // through here with the text BuildSelect returned.
    void AddRows(const QString& Sql, const std::vector<DbColumn>& Columns, std::vector<std::vector<QVariant>> Rows)
    {
        DbFixtureStatement Statement;
        Statement.Sql = Sql + QStringLiteral("\r\n");
        Statement.HasRows = true;
        Statement.Columns = Columns;
        Statement.Rows = std::move(Rows);
        Fixtures->Add(std::move(Statement));
    }

    // Joins every alert message with " // " and is empty when there are none; the ASSERTs print it
    // when the reader fails.
    QString AlertText() const
    {
        QStringList Texts;
        for (int I = 0; I < Alerts.Count(); ++I)
            Texts << Alerts.Items(I)->Msg;
        return Texts.join(QStringLiteral(" // "));
    }

    // Shared with Factory, so statements added after construction are still answered by the
    // connection the factory drives.
    std::shared_ptr<DbFixtureSet> Fixtures;
    ReplayDriverFactory Factory;
    TMySQLConnection Info;
    TMySQLPhysicalConnect Connect;
    TOptions Options;
    TDCTable Table;
    TAlertList Alerts;
    TDC_Result Result;
    TMySQLDataReader Reader;
};

TEST_P(MySQLReaderConvertTest, ConvertsForTheOtherServer)
{
    const ConvertCase& Case = GetParam();
    // The target is set before the connection is validated and before any select is built, so the
    // registered statement texts are the ones this reader sends for this case.
    Reader.SetConvertTo(Case.ConvertTo);
    ASSERT_TRUE(Reader.ValidateConnection()) << AlertText().toStdString();
    const std::vector<DbColumn> Columns{
        DbColumn{QStringLiteral("k"), QMetaType(QMetaType::Int), 11, 0, FieldInt}, Case.Column};
    // The probe and the full select both answer the single row {1, value}, and the estimate
    // reports one row.
    AddRows(Reader.BuildSelect(true), Columns, {{1, Case.Value}});
    AddRows(QStringLiteral("select TABLE_ROWS from INFORMATION_SCHEMA.TABLES where TABLE_SCHEMA = 'shop' and "
                           "TABLE_NAME = 'item'"),
        {DbColumn{QStringLiteral("TABLE_ROWS"), QMetaType(QMetaType::LongLong), 21, 0, 8}}, {{QVariant(qint64(1))}});
    AddRows(Reader.BuildSelect(false), Columns, {{1, Case.Value}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertText().toStdString();
    ASSERT_GT(Reader.FillRecData(), 0) << AlertText().toStdString();
    // Index 1 is v's cell; index 0 holds the key k.
    const TZarvoData& Cell = Reader.RecData()[1];
    EXPECT_EQ(Cell.ValType, Case.Kind);
    // Only the payload bytes are compared, read from Value() for PayloadSize() bytes, in hex so
    // that a mismatch prints readably.
    EXPECT_EQ(QByteArray(Cell.Value(), Cell.PayloadSize()).toHex(), Case.Payload.toHex());
}

const DbColumn DateTimeColumn{QStringLiteral("v"), QMetaType(QMetaType::QDateTime), 19, 0, FieldDateTime};
const DbColumn TextColumn{QStringLiteral("v"), QMetaType(QMetaType::QString), 65535, 0, FieldBlob};
const DbColumn BlobColumn{QStringLiteral("v"), QMetaType(QMetaType::QByteArray), 65535, 0, FieldBlob, false, true};
// For cvtNone the expected cell keeps this date's own milliseconds. For cvtSQLSvr and cvtOracle it
// holds ZeroDate's milliseconds instead.
const QDateTime NoDate(QDate(100, 1, 1), QTime(0, 0));
const QDateTime ZeroDate(QDate(1899, 12, 30), QTime(0, 0));
// Carries 250 ms so that the case also shows the fraction surviving unchanged.
const QDateTime Later(QDate(2020, 1, 31), QTime(13, 45, 1, 250));

// The line-feed case shows a bare LF gaining a CR while an existing CRLF is not doubled:
// a\nb\r\nc\n becomes a\r\nb\r\nc\r\n. The blob's line feeds stay as they are under the same
// target.
INSTANTIATE_TEST_SUITE_P(Values, MySQLReaderConvertTest,
    ::testing::Values(
        ConvertCase{"NoDateBecomesSqlServersZeroDate", cvtSQLSvr, DateTimeColumn, NoDate, vkDateTime,
            Le<double>(MSecsOf(ZeroDate))},
        ConvertCase{"NoDateBecomesOraclesZeroDate", cvtOracle, DateTimeColumn, NoDate, vkDateTime,
            Le<double>(MSecsOf(ZeroDate))},
        ConvertCase{"NoDateKeptForMySQL", cvtNone, DateTimeColumn, NoDate, vkDateTime, Le<double>(MSecsOf(NoDate))},
        ConvertCase{"OtherDatesKept", cvtSQLSvr, DateTimeColumn, Later, vkDateTime, Le<double>(MSecsOf(Later))},
        ConvertCase{"TextLineFeedGetsACarriageReturn", cvtSQLSvr, TextColumn, QStringLiteral("a\nb\r\nc\n"),
            vkWideMemo, Utf16(QStringLiteral("a\r\nb\r\nc\r\n"))},
        ConvertCase{"TextKeptForMySQL", cvtNone, TextColumn, QStringLiteral("a\nb"), vkWideMemo,
            Utf16(QStringLiteral("a\nb"))},
        ConvertCase{"BlobLineFeedUnchanged", cvtSQLSvr, BlobColumn, QByteArray("\n\x00\xFF\n", 4), vkExtVarBytes,
            QByteArray("\n\x00\xFF\n", 4)}),
    [](const ::testing::TestParamInfo<ConvertCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace mysql_data_reader_replay_test
