/*
 * Tests the MySQL row reader and the compare engine against a live MariaDB server. The fixture
 * builds two throwaway databases once per suite. Their names, table names and column names carry
 * quotes, backticks and spaces, and their rows hold edge values: calendar days, integer ends, long
 * texts, and key sets in case-insensitive and binary columns. Single-reader tests open the source
 * with OpenSourceReader, then step Eof, FillRecData, RecData and Next row by row, checking the
 * rendered text of every cell. Compare hands two readers to the engine and checks the per-table
 * counts.
 */
#include "datacompare/mysql_data_reader.h"

#include "datacompare/dc_data.h"
#include "datacompare/dc_engine.h"
#include "datacompare/dc_value_render.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "project/system_settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mysql_data_reader_mariadb_test {

namespace {

using sqlqrx::test::MariaDbSuite;

QString BackQuoted(const QString& Name)
{
    // Doubles each backtick inside the name and wraps the result in backticks, so "a`b" becomes
    // "`a``b`". The copy is needed because replace changes its string and Name is const.
    return u'`' + QString(Name).replace(u'`', QStringLiteral("``")) + u'`';
}

// One mapped column as AddTable registers it. The tests give IndexPos 1 to the key column k and -1
// to every other column.
struct TColumnSpec {
    QString Name;
    QString Type;   // the base type the mapper would give
    int IndexPos;
};

// Two databases on the test server with tables of every mapped type, read
// through the MySQL row reader and compared through the engine.
class MySQLDataReaderMariaDbTest : public MariaDbSuite {
public:
    // Names carry the process id so concurrent runs get distinct databases. The source name holds
    // a quote and a backtick, and the target name a space, so every generated statement must quote
    // them. A failed Build is stored rather than thrown, so each test fails in SetUp with the
    // reason.
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        const qint64 Pid = QCoreApplication::applicationPid();
        FSource = QStringLiteral("sqlqrx_dcr_src'`%1").arg(Pid);
        FTarget = QStringLiteral("sqlqrx_dcr_tgt %1").arg(Pid);
        try {
            Build();
        } catch (const std::exception& E) {
            FBuildError = QString::fromUtf8(E.what());
        }
    }

    // Exceptions from the drops are swallowed so the base teardown still runs.
    static void TearDownTestSuite()
    {
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FSource));
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FTarget));
        } catch (const std::exception&) {
        }
        MariaDbSuite::TearDownTestSuite();
    }

protected:
    // Used both as the name of the main table in Build and as the table name handed to AddTable.
    // The two must stay equal.
    static inline const QString Values = QStringLiteral("it's `v` é");
    // Listed in the table's column order. The first test compares rendered cells against this
    // order.
    static inline const std::vector<TColumnSpec> ValueColumns{
        {QStringLiteral("k"), QStringLiteral("int"), 1},
        {QStringLiteral("na'me `x`"), QStringLiteral("varchar"), -1},
        {QStringLiteral("d"), QStringLiteral("decimal"), -1},
        {QStringLiteral("dt"), QStringLiteral("datetime"), -1},
        {QStringLiteral("u"), QStringLiteral("bigint"), -1},
        {QStringLiteral("b"), QStringLiteral("varbinary"), -1},
        {QStringLiteral("tx"), QStringLiteral("text"), -1},
        {QStringLiteral("f"), QStringLiteral("double"), -1},
        {QStringLiteral("dd"), QStringLiteral("date"), -1},
        {QStringLiteral("bl"), QStringLiteral("blob"), -1},
    };

    // GTEST_FAIL returns from SetUp, so no test body runs after a failed Build.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        if (!FBuildError.isEmpty())
            GTEST_FAIL() << FBuildError.toStdString();
        ASSERT_TRUE(Temp.isValid());
        Settings.Tempfolder = Temp.path();
        Options.SetOptionsType(otMySQLDataComp);
    }

    // Creates both databases with identical schemas. The ci and bin tables get the same rows on
    // both sides; the values table differs row by row, and days, runs and ranges exist only in the
    // source.
    static void Build()
    {
        const QString Src = BackQuoted(FSource);
        const QString Tgt = BackQuoted(FTarget);
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Src));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Tgt));
        for (const QString& Db : {Src, Tgt}) {
            // In SQL the column name `na'me ``x``` unquotes to na'me `x`, the name listed in
            // ValueColumns.
            Exec(QStringLiteral("CREATE TABLE %1.%2 (k INT PRIMARY KEY, `na'me ``x``` VARCHAR(20) COLLATE "
                                "utf8mb4_general_ci, d DECIMAL(38,10), dt DATETIME(6), u BIGINT UNSIGNED, "
                                "b VARBINARY(10), tx TEXT, f DOUBLE, dd DATE, bl BLOB)")
                     .arg(Db, BackQuoted(Values)));
            Exec(QStringLiteral("CREATE TABLE %1.ci (k VARCHAR(5) COLLATE utf8mb4_general_ci PRIMARY KEY, v INT)").arg(Db));
            // A binary key lets 'B' and 'b' be distinct rows. Under utf8mb4_general_ci they would
            // be duplicate keys, which is why the ci table holds only 'B'.
            Exec(QStringLiteral("CREATE TABLE %1.bin (k VARBINARY(5) PRIMARY KEY, v INT)").arg(Db));
            // A character above U+FFFF and one from U+E000 sort one way by
            // code point and the other by UTF-16 code unit.
            Exec(QStringLiteral("INSERT INTO %1.ci VALUES ('a',1),('B',2),('c',3),('_',4),('Z',5),"
                                "('\uFF01',6),('\U0001F600',7)")
                     .arg(Db));
            Exec(QStringLiteral("INSERT INTO %1.bin VALUES ('a',1),('B',2),('b',3)").arg(Db));
        }
        // Days the calendar arithmetic must get right, then a zero date.
        Exec(QStringLiteral("CREATE TABLE %1.days (k INT PRIMARY KEY, d DATE, dt DATETIME)").arg(Src));
        // 1600 and 2000 are leap years (divisible by 400), 1900 is not, and 2024 is. 1582-10-04
        // and 1582-10-15 are the days either side of the Gregorian switch. Row 8 must come last
        // because the reader stops the table there.
        Exec(QStringLiteral("INSERT INTO %1.days VALUES (1,'0001-01-01','0001-01-01 00:00:00'),"
                            "(2,'1582-10-04','1582-10-15 12:00:00'),(3,'1600-02-29','1700-03-01 00:00:01'),"
                            "(4,'1900-02-28','1900-03-01 23:59:59'),(5,'2000-02-29','2000-03-01 00:00:00'),"
                            "(6,'2023-12-31','2024-02-29 06:07:08'),(7,'9999-12-31','9999-12-31 23:59:59'),"
                            "(8,'0000-00-00',NULL)")
                 .arg(Src));
        // Rows that share their day, in one column or across two, and texts
        // longer than a stretch of sixteen bytes, ASCII or not after it.
        Exec(QStringLiteral("CREATE TABLE %1.runs (k INT PRIMARY KEY, t VARCHAR(60), d DATE, dt DATETIME)").arg(Src));
        // Row 1 is exactly sixteen ASCII bytes, and row 2 is thirty-six. Row 3 puts a two-byte é
        // right after sixteen bytes, and row 4 puts a three-byte € after thirty-two. Rows 1, 2 and
        // 4 share a date, and rows 1 and 3 share a datetime day.
        Exec(QStringLiteral("INSERT INTO %1.runs VALUES "
                            "(1,'abcdefghijklmnop','2020-01-31','2020-01-31 00:00:00'),"
                            "(2,'abcdefghijklmnopqrstuvwxyz0123456789','2020-01-31','2020-01-31 23:59:59'),"
                            "(3,'abcdefghijklmnop\u00e9','2020-02-01','2020-01-31 12:00:00'),"
                            "(4,'abcdefghijklmnopqrstuvwxyz012345\u20ac6789','2020-01-31','2020-02-01 00:00:00'),"
                            "(5,'','2021-01-31','2020-02-01 00:00:01')")
                 .arg(Src));
        // Every integer type at its ends (the 19- and 20-digit ones past
        // the quick count) and times of day with every digit in each place.
        Exec(QStringLiteral("CREATE TABLE %1.ranges (k INT PRIMARY KEY, t TINYINT, tu TINYINT UNSIGNED, s SMALLINT, "
                            "su SMALLINT UNSIGNED, m MEDIUMINT, i INT, iu INT UNSIGNED, b BIGINT, bu BIGINT UNSIGNED, "
                            "y YEAR, dt DATETIME)")
                 .arg(Src));
        // Row 1 holds every signed minimum and unsigned zero, row 2 every maximum. YEAR's range
        // ends at 1901 and 2155.
        Exec(QStringLiteral("INSERT INTO %1.ranges VALUES "
                            "(1,-128,0,-32768,0,-8388608,-2147483648,0,-9223372036854775808,0,1901,"
                            "'1999-12-31 19:48:57'),"
                            "(2,127,255,32767,65535,8388607,2147483647,4294967295,9223372036854775807,"
                            "18446744073709551615,2155,'2000-01-01 14:36:25'),"
                            "(3,0,7,-1,10,-99999,-123456789,3000000000,-123456789012345678,1000000000000000000,2000,"
                            "'2021-06-15 08:00:00')")
                 .arg(Src));
        // Row 1 the same on both sides; 2 to 8 differ in one column each;
        // 9 only in the source, 10 only in the target.
        const QString Same = QStringLiteral("(1,'same',1.5,'2020-01-31 13:45:00.000001',1,0x01,'t',0.5,'2020-01-31',"
                                            "0x0A00FF)");
        // Against the target, row 2 differs as '' versus NULL and row 3 by a trailing space. Row 4
        // adds a character beyond U+FFFF, row 5 changes a binary byte and row 6 the last of ten
        // decimal places. Row 7 changes one microsecond and row 8 the unsigned maximum versus one
        // less. The tx and f values in row 8 match on both sides.
        Exec(QStringLiteral("INSERT INTO %1.%2 VALUES %3,"
                            "(2,'',0,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(3,'x ',0,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(4,'Ωж中😀',0,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(5,'x',0,NULL,0,0x00FF,NULL,0,NULL,NULL),"
                            "(6,'x',1234567890123456789012345678.0123456789,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(7,'x',0,'2020-01-31 13:45:00.999999',0,NULL,NULL,0,NULL,NULL),"
                            "(8,'x',0,NULL,18446744073709551615,NULL,'a\\nb',-0.0,NULL,NULL),"
                            "(9,'src',0,NULL,0,NULL,NULL,0,NULL,NULL)")
                 .arg(Src, BackQuoted(Values), Same));
        Exec(QStringLiteral("INSERT INTO %1.%2 VALUES %3,"
                            "(2,NULL,0,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(3,'x',0,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(4,'Ωж中',0,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(5,'x',0,NULL,0,0x00FE,NULL,0,NULL,NULL),"
                            "(6,'x',1234567890123456789012345678.0123456788,NULL,0,NULL,NULL,0,NULL,NULL),"
                            "(7,'x',0,'2020-01-31 13:45:00.999998',0,NULL,NULL,0,NULL,NULL),"
                            "(8,'x',0,NULL,18446744073709551614,NULL,'a\\nb',-0.0,NULL,NULL),"
                            "(10,'tgt',0,NULL,0,NULL,NULL,0,NULL,NULL)")
                 .arg(Tgt, BackQuoted(Values), Same));
    }

    // Returns only connection settings; Prepare or the engine opens the physical link.
    std::unique_ptr<TMySQLConnection> Connection(const QString& Database) const
    {
        const sqlqrx::test::MariaDbServer& Server = Db().Server();
        auto Settings = std::make_unique<TMySQLConnection>();
        Settings->SetServerName(Server.Host);
        Settings->Port = Server.Port;
        Settings->SetUserName(Server.User);
        Settings->Password = Server.Password;
        Settings->SetDatabase(Database);
        Settings->ConnectionTimeOut = 10;
        return Settings;
    }

    // Maps a table of the same name in both databases, with every column mapped to itself under
    // the same base type and selected.
    TDCTable* AddTable(const QString& Name, const std::vector<TColumnSpec>& Columns)
    {
        TDCTable* Table = Tables.Add();
        Table->SrcOwner = FSource;
        Table->TgtOwner = FTarget;
        Table->SrcTable = Table->TgtTable = Name;
        Table->SetSelected(true);
        for (const TColumnSpec& Spec : Columns) {
            TDCColumn* Column = Table->MappedCols()->Add();
            Column->SrcCol = Column->TgtCol = Spec.Name;
            Column->SrcBaseType = Column->TgtBaseType = Spec.Type;
            Column->IndexPos = Spec.IndexPos;
            Column->Selected = true;
        }
        return Table;
    }

    // Opens a reader of the source database on Table, its alerts going to
    // Alerts; false with the reason.
    ::testing::AssertionResult OpenSourceReader(TMySQLDataReader& Reader, TDCTable* Table, TAlertList& Alerts)
    {
        // The reader keeps a raw pointer to these settings, so the fixture owns them in SrcInfo
        // for the reader's lifetime. All setters run before ValidateConnection and Prepare, which
        // use them.
        SrcInfo = Connection(FSource);
        Reader.SetPhysConnect(&SrcConnect);
        Reader.SetConnection(SrcInfo.get());
        Reader.SetLoadOptions(&Options);
        Reader.SetDataAlerts(&Alerts);
        if (!Reader.ValidateConnection())
            return ::testing::AssertionFailure() << "the source connection is not valid";
        if (!Reader.Prepare(Table))
            return ::testing::AssertionFailure() << Reader.LastErrorMgr().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Compares the tables through the engine; false with the reason.
    ::testing::AssertionResult Compare()
    {
        // Each side gets its own settings and physical connection. Only the target reader is
        // flagged with SetIsTgt.
        SrcInfo = Connection(FSource);
        TgtInfo = Connection(FTarget);
        auto Source = std::make_unique<TMySQLDataReader>();
        Source->SetPhysConnect(&SrcConnect);
        Source->SetConnection(SrcInfo.get());
        auto Target = std::make_unique<TMySQLDataReader>();
        Target->SetIsTgt(true);
        Target->SetPhysConnect(&TgtConnect);
        Target->SetConnection(TgtInfo.get());
        Engine.SetSrcReader(std::move(Source));
        Engine.SetTgtReader(std::move(Target));
        Engine.SetLoadOptions(&Options);
        Engine.SetSysSettings(&Settings);
        Engine.SetMappedTables(&Tables);
        // Reports a fixed 1 << 30 = 1,073,741,824 free bytes for any path instead of asking the
        // disk.
        Engine.FreeBytes = [](const QString&) { return qint64(1) << 30; };
        if (!Engine.Compare())
            return ::testing::AssertionFailure() << Engine.FatalErrorMsg().toStdString();
        // The body returns at once, so the first data alert, if any, becomes the failure message.
        for (int I = 0; I < Engine.DataAlerts()->Count(); ++I)
            return ::testing::AssertionFailure() << Engine.DataAlerts()->Items(I)->Msg.toStdString();
        return ::testing::AssertionSuccess();
    }

    // Static because Build runs once per suite, while each test gets a fresh fixture holding the
    // rest.
    static inline QString FSource;
    static inline QString FTarget;
    static inline QString FBuildError;
    QTemporaryDir Temp;
    TSystemSettings Settings;
    TOptions Options;
    TDC_Tables Tables;
    // Own the connection settings the readers point to; each Compare or OpenSourceReader call
    // replaces them.
    std::unique_ptr<TMySQLConnection> SrcInfo;
    std::unique_ptr<TMySQLConnection> TgtInfo;
    TMySQLPhysicalConnect SrcConnect;
    TMySQLPhysicalConnect TgtConnect;
    // Declared last, so it is destroyed first, before the connections and settings its readers
    // point to.
    TBaseDCEngine Engine;
};

// Reads the first two rows of the values table on the source side.
TEST_F(MySQLDataReaderMariaDbTest, ReadsEveryMappedTypeIntoItsExactText)
{
    TDCTable* Table = AddTable(Values, ValueColumns);
    TMySQLDataReader Reader;
    TAlertList Alerts;
    ASSERT_TRUE(OpenSourceReader(Reader, Table, Alerts));
    ASSERT_FALSE(Reader.Eof());
    ASSERT_GT(Reader.FillRecData(), 0);
    QStringList Texts;
    for (const TZarvoData& Cell : Reader.RecData())
        Texts << RenderValue(Cell, TRenderStyle{ServerModeMySQL, true, false, true});
    // DECIMAL(38,10) pads 1.5 to ten places, DATETIME(6) keeps its microseconds and binary values
    // render as 0x hex.
    EXPECT_EQ(Texts, QStringList({QStringLiteral("1"), QStringLiteral("same"), QStringLiteral("1.5000000000"),
                                  QStringLiteral("2020-01-31 13:45:00.000001"), QStringLiteral("1"),
                                  QStringLiteral("0x01"), QStringLiteral("t"), QStringLiteral("0.5"),
                                  QStringLiteral("2020-01-31"), QStringLiteral("0x0A00FF")}));
    // Row 2 has '' in the text column and NULL in dt, index 3.
    Reader.Next();
    ASSERT_GT(Reader.FillRecData(), 0);
    // An empty text is kept as read, not as NULL.
    EXPECT_FALSE(Reader.RecData()[1].IsNull());
    EXPECT_EQ(Reader.RecData()[1].ActualSz, 0);
    EXPECT_TRUE(Reader.RecData()[3].IsNull());
    // The rows stream: the total is the catalog's estimate.
    EXPECT_TRUE(Reader.TotalRowsAvail());
    Reader.Close();
    Reader.EndReader();
    EXPECT_EQ(Alerts.Count(), 0);
}

// Reads the seven valid days in key order, then hits row 8.
TEST_F(MySQLDataReaderMariaDbTest, ReadsCalendarEdgeDaysExactlyAndFailsTheTableOnAZeroDate)
{
    TDCTable* Table = AddTable(QStringLiteral("days"), {{QStringLiteral("k"), QStringLiteral("int"), 1},
                                                        {QStringLiteral("d"), QStringLiteral("date"), -1},
                                                        {QStringLiteral("dt"), QStringLiteral("datetime"), -1}});
    TMySQLDataReader Reader;
    TAlertList Alerts;
    ASSERT_TRUE(OpenSourceReader(Reader, Table, Alerts));
    // DATETIME without a fraction renders with .000 in this style.
    const std::vector<std::pair<QString, QString>> Days{
        {QStringLiteral("0001-01-01"), QStringLiteral("0001-01-01 00:00:00.000")},
        {QStringLiteral("1582-10-04"), QStringLiteral("1582-10-15 12:00:00.000")},
        {QStringLiteral("1600-02-29"), QStringLiteral("1700-03-01 00:00:01.000")},
        {QStringLiteral("1900-02-28"), QStringLiteral("1900-03-01 23:59:59.000")},
        {QStringLiteral("2000-02-29"), QStringLiteral("2000-03-01 00:00:00.000")},
        {QStringLiteral("2023-12-31"), QStringLiteral("2024-02-29 06:07:08.000")},
        {QStringLiteral("9999-12-31"), QStringLiteral("9999-12-31 23:59:59.000")},
    };
    const TRenderStyle Style{ServerModeMySQL, false, false, true};
    for (const auto& [Day, Stamp] : Days) {
        ASSERT_FALSE(Reader.Eof());
        ASSERT_GT(Reader.FillRecData(), 0) << Day.toStdString();
        EXPECT_EQ(RenderValue(Reader.RecData()[1], Style), Day);
        EXPECT_EQ(RenderValue(Reader.RecData()[2], Style), Stamp);
        Reader.Next();
    }
    // A zero date is no day: the table stops with the column named instead
    // of comparing a made-up day.
    ASSERT_FALSE(Reader.Eof());
    // FillRecData returns 0 and the error is fatal. Exactly one alert names column d and the zero
    // date.
    EXPECT_EQ(Reader.FillRecData(), 0);
    EXPECT_EQ(Reader.ErrorState(), esFatal);
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains(QStringLiteral("d: the date 0000-00-00"))) << Alerts.Items(0)->Msg.toStdString();
    Reader.Close();
    Reader.EndReader();
}

// Reads all five rows and then expects Eof.
TEST_F(MySQLDataReaderMariaDbTest, ReadsRunsOfOneDayAndLongTextsExactly)
{
    TDCTable* Table = AddTable(QStringLiteral("runs"), {{QStringLiteral("k"), QStringLiteral("int"), 1},
                                                        {QStringLiteral("t"), QStringLiteral("varchar"), -1},
                                                        {QStringLiteral("d"), QStringLiteral("date"), -1},
                                                        {QStringLiteral("dt"), QStringLiteral("datetime"), -1}});
    TMySQLDataReader Reader;
    TAlertList Alerts;
    ASSERT_TRUE(OpenSourceReader(Reader, Table, Alerts));
    const QStringList Rows[] = {
        {QStringLiteral("abcdefghijklmnop"), QStringLiteral("2020-01-31"), QStringLiteral("2020-01-31 00:00:00.000")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), QStringLiteral("2020-01-31"),
            QStringLiteral("2020-01-31 23:59:59.000")},
        {QStringLiteral("abcdefghijklmnop\u00e9"), QStringLiteral("2020-02-01"), QStringLiteral("2020-01-31 12:00:00.000")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz012345\u20ac6789"), QStringLiteral("2020-01-31"),
            QStringLiteral("2020-02-01 00:00:00.000")},
        {QString(), QStringLiteral("2021-01-31"), QStringLiteral("2020-02-01 00:00:01.000")},
    };
    const TRenderStyle Style{ServerModeMySQL, false, false, true};
    for (const QStringList& Expected : Rows) {
        ASSERT_FALSE(Reader.Eof());
        ASSERT_GT(Reader.FillRecData(), 0) << Expected[0].toStdString();
        const std::vector<TZarvoData>& Cells = Reader.RecData();
        // The text cell holds raw UTF-16. ActualSz counts bytes, so halving it gives code units,
        // and é and € each take one.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(Cells[1].Value()), Cells[1].ActualSz / 2),
            Expected[0]);
        EXPECT_EQ(RenderValue(Cells[2], Style), Expected[1]) << Expected[0].toStdString();
        EXPECT_EQ(RenderValue(Cells[3], Style), Expected[2]) << Expected[0].toStdString();
        Reader.Next();
    }
    EXPECT_TRUE(Reader.Eof());
    Reader.Close();
    Reader.EndReader();
    EXPECT_EQ(Alerts.Count(), 0);
}

// Reads each integer type at its ends plus YEAR and DATETIME.
TEST_F(MySQLDataReaderMariaDbTest, ReadsEveryIntegerRangeAndTimeOfDayExactly)
{
    const QStringList Columns{QStringLiteral("t"), QStringLiteral("tu"), QStringLiteral("s"), QStringLiteral("su"),
        QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("iu"), QStringLiteral("b"), QStringLiteral("bu"),
        QStringLiteral("y"), QStringLiteral("dt")};
    const QStringList Types{QStringLiteral("tinyint"), QStringLiteral("tinyint"), QStringLiteral("smallint"),
        QStringLiteral("smallint"), QStringLiteral("mediumint"), QStringLiteral("int"), QStringLiteral("int"),
        QStringLiteral("bigint"), QStringLiteral("bigint"), QStringLiteral("year"), QStringLiteral("datetime")};
    // The key column comes first, matching the table.
    std::vector<TColumnSpec> Specs{{QStringLiteral("k"), QStringLiteral("int"), 1}};
    for (qsizetype I = 0; I < Columns.size(); ++I)
        Specs.push_back({Columns[I], Types[I], -1});
    TDCTable* Table = AddTable(QStringLiteral("ranges"), Specs);
    TMySQLDataReader Reader;
    TAlertList Alerts;
    ASSERT_TRUE(OpenSourceReader(Reader, Table, Alerts));
    const QStringList Rows[] = {
        {QStringLiteral("1"), QStringLiteral("-128"), QStringLiteral("0"), QStringLiteral("-32768"),
            QStringLiteral("0"), QStringLiteral("-8388608"), QStringLiteral("-2147483648"), QStringLiteral("0"),
            QStringLiteral("-9223372036854775808"), QStringLiteral("0"), QStringLiteral("1901"),
            QStringLiteral("1999-12-31 19:48:57.000")},
        {QStringLiteral("2"), QStringLiteral("127"), QStringLiteral("255"), QStringLiteral("32767"),
            QStringLiteral("65535"), QStringLiteral("8388607"), QStringLiteral("2147483647"),
            QStringLiteral("4294967295"), QStringLiteral("9223372036854775807"),
            QStringLiteral("18446744073709551615"), QStringLiteral("2155"), QStringLiteral("2000-01-01 14:36:25.000")},
        {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("-1"), QStringLiteral("10"),
            QStringLiteral("-99999"), QStringLiteral("-123456789"), QStringLiteral("3000000000"),
            QStringLiteral("-123456789012345678"), QStringLiteral("1000000000000000000"), QStringLiteral("2000"),
            QStringLiteral("2021-06-15 08:00:00.000")},
    };
    const TRenderStyle Style{ServerModeMySQL, false, false, true};
    for (const QStringList& Expected : Rows) {
        ASSERT_FALSE(Reader.Eof());
        ASSERT_GT(Reader.FillRecData(), 0) << Expected[0].toStdString();
        QStringList Texts;
        for (const TZarvoData& Cell : Reader.RecData())
            Texts << RenderValue(Cell, Style);
        // Every cell, key included, must render to its exact digits, including the 19- and
        // 20-digit BIGINT ends.
        EXPECT_EQ(Texts, Expected);
        Reader.Next();
    }
    EXPECT_TRUE(Reader.Eof());
    Reader.Close();
    Reader.EndReader();
    EXPECT_EQ(Alerts.Count(), 0);
}

// Builds the SELECT without running it, so column v` need not exist in the table.
TEST_F(MySQLDataReaderMariaDbTest, SelectQuotesEveryNameAndOrdersTextKeysByUtf16CodeUnit)
{
    TDCTable* Table = AddTable(QStringLiteral("ci"), {{QStringLiteral("k"), QStringLiteral("varchar"), 1},
                                                      {QStringLiteral("v`"), QStringLiteral("int"), -1}});
    TMySQLDataReader Reader;
    Reader.SetTableItem(Table);
    // Expected: every column, the database and the table are backquoted with inner backticks
    // doubled. The text key is ordered by its UTF-16 bytes, which is code-unit order. The double
    // space before ORDER BY is part of the expected text.
    EXPECT_EQ(Reader.BuildSelect(true),
              QStringLiteral("SELECT `k`,`v``` FROM %1.`ci`  ORDER BY CAST(CONVERT(`k` USING utf16) AS BINARY) "
                             "LIMIT 1 ")
                  .arg(BackQuoted(FSource)));
}

// Results come back in the order AddTable registered the tables.
TEST_F(MySQLDataReaderMariaDbTest, ComparesTwoDatabasesIntoCountsWithTextKeysInTheMergesOrder)
{
    AddTable(Values, ValueColumns);
    AddTable(QStringLiteral("ci"), {{QStringLiteral("k"), QStringLiteral("varchar"), 1},
                                    {QStringLiteral("v"), QStringLiteral("int"), -1}});
    AddTable(QStringLiteral("bin"), {{QStringLiteral("k"), QStringLiteral("varbinary"), 1},
                                     {QStringLiteral("v"), QStringLiteral("int"), -1}});
    ASSERT_TRUE(Compare());
    ASSERT_EQ(Engine.DataResults().size(), 3u);
    // Rows 1 to 10 split as 1 identical, 7 different (rows 2 to 8), 1 only in the source (row 9)
    // and 1 only in the target (row 10). Row 3 counts as different even though its collation pads
    // spaces.
    const TDC_Result& Values = *Engine.DataResults()[0];
    EXPECT_TRUE(Values.Completed);
    EXPECT_EQ(Values.Identical, 1);
    EXPECT_EQ(Values.Different, 7);
    EXPECT_EQ(Values.InSource, 1);
    EXPECT_EQ(Values.InTarget, 1);
    for (std::size_t I = 1; I < 3; ++I) {
        const TDC_Result& Keys = *Engine.DataResults()[I];
        EXPECT_TRUE(Keys.Completed) << I;
        // ci has seven identical rows and bin three. Any mismatch there would mean the two sides
        // read their keys in different orders.
        EXPECT_EQ(Keys.Identical, I == 1 ? 7 : 3) << I;
        EXPECT_EQ(Keys.Different + Keys.InSource + Keys.InTarget, 0) << I;
    }
}

} // namespace

}  // namespace mysql_data_reader_mariadb_test
