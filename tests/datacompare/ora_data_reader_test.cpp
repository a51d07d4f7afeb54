/*
 * Tests the Oracle data reader on a replay driver. Covered are the exact text of the selects it
 * builds, how Prepare handles a table (probe, estimate, full read, lost column, failing query) and
 * the cell it fills for each Oracle type. Two replayed Oracle connections are then compared
 * through the engine to check key order, zoned timestamps and dates before year 1. The value
 * comparer is also run directly on moments held as text. Helpers register each statement under the
 * text BuildSelect returns, so they must be called after the columns and options the statement
 * depends on are set.
 */
#include "datacompare/ora_data_reader.h"

#include "datacompare/dc_cell_fill.h"
#include "datacompare/dc_engine.h"
#include "datacompare/dc_value_compare.h"
#include "datacompare/dc_value_render.h"

#include "load/db/odbc_sql_types.h"
#include "load/oracle/ora_replay_load.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/system_settings.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace ora_data_reader_test {

namespace {

template <typename T>
QByteArray Le(T Value)
{
    // Value's bytes in little-endian order, sizeof(T) long.
    QByteArray Bytes(sizeof(T), '\0');
    qToLittleEndian<T>(Value, Bytes.data());
    return Bytes;
}

QByteArray Utf16(const QString& Text)
{
    // Two bytes per UTF-16 code unit; an emoji takes four.
    QByteArray Bytes(Text.size() * 2, '\0');
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), Bytes.data());
    return Bytes;
}

QByteArray Payload(const TZarvoData& Cell)
{
    // The cell's value bytes, PayloadSize() long.
    return QByteArray(Cell.Value(), Cell.PayloadSize());
}

DbColumn Col(const QString& Name, QMetaType::Type Type, int Length, int Precision, int SqlType)
{
    // A column description without the optional trailing flags.
    return DbColumn{Name, QMetaType(Type), Length, Precision, SqlType};
}

// An Oracle reader of one side of a table pair on the replay driver.
class OraReaderTest : public ora_replay::OracleReplayLoad {
protected:
    OraReaderTest()
    {
        // The source side reads HR.Staff and the target side SALES.GOODS; SetIsTgt picks the side.
        Options.SetOptionsType(otOraDataComp);
        Table.SrcOwner = QStringLiteral("HR");
        Table.SrcTable = QStringLiteral("Staff");
        Table.TgtOwner = QStringLiteral("SALES");
        Table.TgtTable = QStringLiteral("GOODS");
        Reader.SetPhysConnect(&Connect);
        Reader.SetConnection(&Info);
        Reader.SetDataAlerts(&Alerts);
        Reader.SetLoadOptions(&Options);
        Reader.CurrentResult = &Result;
        Reader.SetTableItem(&Table);
    }

    TBaseDataCompareOptions& CompareOptions() { return *Options.GetDataCompareOptions(); }

    // The same name and type on both sides. The base type is the text before the first '(', so
    // number(12,2) gives number and integer stays integer.
    TDCColumn* AddColumn(const QString& Name, const QString& Type, int KeyPos = -1)
    {
        TDCColumn* Column = Table.MappedCols()->Add();
        Column->SrcCol = Column->TgtCol = Name;
        Column->SetSrcType(Type);
        Column->SetTgtType(Type);
        const QString Base = Type.section(u'(', 0, 0);
        Column->SrcBaseType = Column->TgtBaseType = Base;
        Column->IndexPos = KeyPos;
        return Column;
    }

    void Connected()
    {
        // The server version is set before ValidateConnection. A failed ASSERT returns only from
        // this helper, not from the test.
        UseVersion(QStringLiteral("19.0.0.0.0"));
        ASSERT_TRUE(Reader.ValidateConnection()) << AlertText().toStdString();
    }

    void AddRows(const QString& Sql, const std::vector<DbColumn>& Columns, std::vector<std::vector<QVariant>> Rows)
    {
        DbFixtureStatement Statement;
        Statement.Sql = Sql + QStringLiteral("\r\n");
        Statement.HasRows = true;
        Statement.Columns = Columns;
        Statement.Rows = std::move(Rows);
        Fixtures->Add(std::move(Statement));
    }

    // Registers Sql as failing with SQLSTATE 42S02, native code 942 and the missing-table message.
    void AddFailure(const QString& Sql)
    {
        DbFixtureStatement Statement;
        Statement.Sql = Sql + QStringLiteral("\r\n");
        Statement.Fails = true;
        Statement.SqlState = QStringLiteral("42S02");
        Statement.NativeCode = 942;
        Statement.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
        Fixtures->Add(std::move(Statement));
    }

    void AddEstimate(qint64 Rows)
    {
        // Matches only the source side with owner HR and table Staff.
        AddRows(QStringLiteral("SELECT NUM_ROWS FROM sys.all_tables WHERE OWNER = 'HR' AND TABLE_NAME = 'Staff'"),
            {Col(QStringLiteral("NUM_ROWS"), QMetaType::LongLong, 22, 0, 3)}, {{QVariant(Rows)}});
    }

    // The probe gets only the first row, or none when Rows is empty; the full select gets all of
    // them.
    void AddTableRows(const std::vector<DbColumn>& Columns, const std::vector<std::vector<QVariant>>& Rows)
    {
        std::vector<std::vector<QVariant>> First;
        if (!Rows.empty())
            First.push_back(Rows.front());
        AddRows(Reader.BuildSelect(true), Columns, First);
        AddRows(Reader.BuildSelect(false), Columns, Rows);
    }

    QString AlertText() const
    {
        QStringList Texts;
        for (int I = 0; I < Alerts.Count(); ++I)
            Texts << Alerts.Items(I)->Msg;
        return Texts.join(QStringLiteral(" // "));
    }

    TOptions Options;
    TDCTable Table;
    TAlertList Alerts;
    TDC_Result Result;
    TOracleDataReader Reader;
};

// ---------------------------------------------------------------------------
// The select statements

struct SelectCase {
    const char* Name;
    bool Target;
    bool TopOne;
    // Adjusts the table and options before the statement is built.
    std::function<void(TDCTable&, TBaseDataCompareOptions&)> Setup;
    QString Expected;
};

class OraReaderSelectTest : public OraReaderTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(OraReaderSelectTest, BuildsTheStatement)
{
    const SelectCase& Case = GetParam();
    // The side is set first because the statement reads that side's owner, table and column
    // fields.
    Reader.SetIsTgt(Case.Target);
    Case.Setup(Table, CompareOptions());
    // Compared as std::string so that a mismatch prints both statements whole.
    EXPECT_EQ(Reader.BuildSelect(Case.TopOne).toStdString(), Case.Expected.toStdString());
}

// Id is the integer key at position 1; Name is a varchar2 with no key position set.
void KeyAndName(TDCTable& Table)
{
    TDCColumn* Key = Table.MappedCols()->Add();
    Key->SrcCol = Key->TgtCol = QStringLiteral("Id");
    Key->SrcBaseType = Key->TgtBaseType = QStringLiteral("integer");
    Key->IndexPos = 1;
    TDCColumn* Name = Table.MappedCols()->Add();
    Name->SrcCol = Name->TgtCol = QStringLiteral("Name");
    Name->SrcBaseType = Name->TgtBaseType = QStringLiteral("varchar2");
}

// The expected texts fix exact spacing, including the double space before ORDER BY and WHERE, so
// any spacing change fails them. Names are double-quoted with inner quotes doubled, and every key
// sorts NULLS FIRST.
INSTANTIATE_TEST_SUITE_P(Statements, OraReaderSelectTest,
    ::testing::Values(
        SelectCase{"MixedCaseKeyQuotedInOrder", false, false, [](TDCTable& T, TBaseDataCompareOptions&) { KeyAndName(T); },
            QStringLiteral("SELECT \"Id\",\"Name\" FROM \"HR\".\"Staff\"  ORDER BY \"Id\" NULLS FIRST")},
        SelectCase{"TextKeyInBinarySort", true, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                KeyAndName(T);
                // A varchar2 key is ordered by NLSSORT(TO_NCHAR(...)) in binary sort, after the
                // integer key.
                T.MappedCols()->GetItem(1)->IndexPos = 2;
            },
            QStringLiteral("SELECT \"Id\",\"Name\" FROM \"SALES\".\"GOODS\"  ORDER BY \"Id\" NULLS FIRST,NLSSORT(TO_NCHAR(\"Name\"), "
                           "'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"NationalTextKeyInItsOwnBinarySort", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                KeyAndName(T);
                T.MappedCols()->GetItem(0)->IndexPos = -1;
                T.MappedCols()->GetItem(1)->IndexPos = 1;
                // An NVARCHAR2 key needs no TO_NCHAR.
                T.MappedCols()->GetItem(1)->SrcBaseType = QStringLiteral("NVARCHAR2");
            },
            QStringLiteral("SELECT \"Id\",\"Name\" FROM \"HR\".\"Staff\"  ORDER BY NLSSORT(\"Name\", 'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"TextKeyLoweredWhenKeyCaseIgnored", false, false,
            [](TDCTable& T, TBaseDataCompareOptions& O) {
                KeyAndName(T);
                T.MappedCols()->GetItem(0)->IndexPos = -1;
                T.MappedCols()->GetItem(1)->IndexPos = 1;
                O.IgnoreKeyCase = true;
                // IgnoreKeyCase wraps the key in LOWER inside the binary sort.
                O.ForceBinaryCollation = true;
            },
            QStringLiteral("SELECT \"Id\",\"Name\" FROM \"HR\".\"Staff\"  ORDER BY NLSSORT(LOWER(TO_NCHAR(\"Name\")), "
                           "'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"ProbeWithFilterKeepsTheFilterWhole", false, true,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                KeyAndName(T);
                // The probe adds rownum = 1 and puts the trimmed filter in parentheses, so its OR
                // cannot escape the AND.
                T.SrcFilter = QStringLiteral(" a = 1 OR b = 2 ");
            },
            QStringLiteral("SELECT \"Id\",\"Name\" FROM \"HR\".\"Staff\"  WHERE rownum = 1 AND (a = 1 OR b = 2) ORDER "
                           "BY \"Id\" NULLS FIRST")},
        SelectCase{"FilterOfTheFullStatement", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                KeyAndName(T);
                // The full statement takes the filter as given.
                T.SrcFilter = QStringLiteral("a = 1");
            },
            QStringLiteral("SELECT \"Id\",\"Name\" FROM \"HR\".\"Staff\" WHERE a = 1 ORDER BY \"Id\" NULLS FIRST")},
        SelectCase{"NumberAsTextUnderAnAliasCutAtThirty", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                // The alias is "__DNum__" (8 characters) plus the first 22 of the 25 letters,
                // which makes 30 characters.
                C->SrcCol = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
                C->SrcBaseType = QStringLiteral("NUMBER");
            },
            QStringLiteral("SELECT TO_CHAR(\"ABCDEFGHIJKLMNOPQRSTUVWXY\") AS \"__DNum__ABCDEFGHIJKLMNOPQRSTUV\" FROM "
                           "\"HR\".\"Staff\" ")},
        SelectCase{"QuotesInNamesDoubled", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                // Owner, table and column names keep spaces and non-Latin letters inside their
                // quotes.
                T.SrcOwner = QStringLiteral("O\"W");
                T.SrcTable = QStringLiteral("T a\u0416");
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("K\"ey");
                C->SrcBaseType = QStringLiteral("varchar2");
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT \"K\"\"ey\" FROM \"O\"\"W\".\"T a\u0416\"  ORDER BY NLSSORT(TO_NCHAR(\"K\"\"ey\"), "
                           "'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"NameWrittenInQuotesReadsTheSameColumn", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                // A name already written in quotes is used as it is, not quoted a second time.
                C->SrcCol = QStringLiteral("\"Mi\"\"xed\"");
                C->SrcBaseType = QStringLiteral("varchar2");
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT \"Mi\"\"xed\" FROM \"HR\".\"Staff\"  ORDER BY NLSSORT(TO_NCHAR(\"Mi\"\"xed\"), "
                           "'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"ConversionGetsTheColumnsName", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Made");
                // A conversion expression is selected under the column's own name.
                C->SrcCvt = QStringLiteral("TRUNC(\"Made\")");
                C->SrcBaseType = QStringLiteral("date");
            },
            QStringLiteral("SELECT TRUNC(\"Made\") AS \"Made\" FROM \"HR\".\"Staff\" ")},
        SelectCase{"OnlyCompareNumberKeepsOneAlias", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Price");
                C->SrcCvt = QStringLiteral("TO_CHAR(\"Price\") AS \"__DNum__Price\"");
                C->SrcBaseType = QStringLiteral("number");
                // For an only-compare column the reader selects the text under a "_ZarvoC_" alias
                // followed by the raw column, and it ignores the stored SrcCvt alias.
                C->SrcOC = true;
            },
            QStringLiteral("SELECT TO_CHAR(\"Price\") as \"_ZarvoC_Price\", \"Price\" FROM \"HR\".\"Staff\" ")},
        SelectCase{"TimestampWithEveryFractionDigit", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Made");
                C->SrcBaseType = QStringLiteral("TIMESTAMP");
                // Nine fraction digits whatever the declared precision, and LTRIM strips the blank
                // TO_CHAR leaves before a year with no sign.
                C->SetSrcType(QStringLiteral("TIMESTAMP(6)"));
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"Made\", 'SYYYY-MM-DD HH24:MI:SS.FF9')) AS \"Made\" FROM "
                           "\"HR\".\"Staff\" ")},
        SelectCase{"TimestampWithZoneKeepsItsOffset", true, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->TgtCol = QStringLiteral("At");
                C->TgtBaseType = QStringLiteral("timestamp");
                // TZH:TZM keeps the zone offset in the text.
                C->SetTgtType(QStringLiteral("timestamp(9) with time zone"));
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"At\", 'SYYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')) AS \"At\" FROM "
                           "\"SALES\".\"GOODS\" ")},
        SelectCase{"TimestampWithLocalZoneInTheSessionsZone", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("At");
                // A local-zone timestamp is read in the session's zone, without an offset.
                C->SetSrcType(QStringLiteral("TIMESTAMP(3) WITH LOCAL TIME ZONE"));
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"At\", 'SYYYY-MM-DD HH24:MI:SS.FF9')) AS \"At\" FROM "
                           "\"HR\".\"Staff\" ")},
        SelectCase{"OnlyCompareTimestampKeepsOneAlias", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Made");
                C->SrcBaseType = QStringLiteral("timestamp");
                C->SrcOC = true;
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"Made\", 'SYYYY-MM-DD HH24:MI:SS.FF9')) as \"_ZarvoC_Made\", \"Made\" "
                           "FROM \"HR\".\"Staff\" ")},
        SelectCase{"LostColumnLeftOut", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                KeyAndName(T);
                // A lost column is dropped from the select list.
                T.MappedCols()->GetItem(1)->FLost = true;
            },
            QStringLiteral("SELECT \"Id\" FROM \"HR\".\"Staff\"  ORDER BY \"Id\" NULLS FIRST")},
        SelectCase{"DateWithTheSignOfItsYear", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Born");
                // A DATE is read as text with its year sign but ordered by the DATE itself.
                C->SrcBaseType = QStringLiteral("DATE");
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"Born\", 'SYYYY-MM-DD HH24:MI:SS')) AS \"Born\" FROM \"HR\".\"Staff\"  "
                           "ORDER BY \"Born\" NULLS FIRST")},
        SelectCase{"IntervalAsTextOrderedByItsText", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Span");
                // An interval key is ordered by the binary sort of its text.
                C->SetSrcType(QStringLiteral("INTERVAL DAY(2) TO SECOND(6)"));
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT TO_CHAR(\"Span\") AS \"Span\" FROM \"HR\".\"Staff\"  ORDER BY "
                           "NLSSORT(TO_CHAR(\"Span\"), 'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"ZonedKeyByInstantThenZone", true, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->TgtCol = QStringLiteral("At");
                C->TgtBaseType = QStringLiteral("timestamp");
                // A zoned key is ordered by its UTC instant, then by the zone's text.
                C->SetTgtType(QStringLiteral("timestamp(6) with time zone"));
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"At\", 'SYYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')) AS \"At\" FROM "
                           "\"SALES\".\"GOODS\"  ORDER BY SYS_EXTRACT_UTC(\"At\") NULLS FIRST,NLSSORT(TO_CHAR(\"At\", "
                           "'TZH:TZM'), 'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"LocalZoneKeyByTheWallTimeRead", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("At");
                C->SrcBaseType = QStringLiteral("timestamp");
                // A local-zone key is ordered by its value cast to a plain TIMESTAMP.
                C->SetSrcType(QStringLiteral("TIMESTAMP(6) WITH LOCAL TIME ZONE"));
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT LTRIM(TO_CHAR(\"At\", 'SYYYY-MM-DD HH24:MI:SS.FF9')) AS \"At\" FROM \"HR\".\"Staff\"  "
                           "ORDER BY CAST(\"At\" AS TIMESTAMP) NULLS FIRST")},
        SelectCase{"TextKeyOfOneChunkWhole", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Code");
                C->SrcBaseType = QStringLiteral("varchar2");
                // 333 characters fit in one chunk, so the key is sorted whole.
                C->SetSrcType(QStringLiteral("VARCHAR2(333 CHAR)"));
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT \"Code\" FROM \"HR\".\"Staff\"  ORDER BY NLSSORT(TO_NCHAR(\"Code\"), "
                           "'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"LongTextKeyInChunks", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                TDCColumn* C = T.MappedCols()->Add();
                C->SrcCol = QStringLiteral("Code");
                C->SrcBaseType = QStringLiteral("varchar2");
                // 700 bytes need three 333-character chunks starting at 1, 334 and 667; two chunks
                // would cover only 666.
                C->SetSrcType(QStringLiteral("VARCHAR2(700 BYTE)"));
                C->IndexPos = 1;
            },
            QStringLiteral("SELECT \"Code\" FROM \"HR\".\"Staff\"  ORDER BY "
                           "NLSSORT(TO_NCHAR(SUBSTR(\"Code\", 1, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(TO_NCHAR(SUBSTR(\"Code\", 334, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(TO_NCHAR(SUBSTR(\"Code\", 667, 333)), 'NLS_SORT=BINARY') NULLS FIRST")},
        SelectCase{"LongNationalKeyInChunksLowered", true, false,
            [](TDCTable& T, TBaseDataCompareOptions& O) {
                TDCColumn* C = T.MappedCols()->Add();
                C->TgtCol = QStringLiteral("Code");
                C->TgtBaseType = QStringLiteral("NVARCHAR2");
                // 2000 characters need seven chunks, since six would cover only 1998; the last one
                // starts at 1999.
                C->SetTgtType(QStringLiteral("NVARCHAR2(2000)"));
                C->IndexPos = 1;
                O.IgnoreKeyCase = true;
            },
            QStringLiteral("SELECT \"Code\" FROM \"SALES\".\"GOODS\"  ORDER BY "
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 1, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 334, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 667, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 1000, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 1333, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 1666, 333)), 'NLS_SORT=BINARY') NULLS FIRST,"
                           "NLSSORT(LOWER(SUBSTR(\"Code\", 1999, 333)), 'NLS_SORT=BINARY') NULLS FIRST")}),
    [](const ::testing::TestParamInfo<SelectCase>& Info) { return std::string(Info.param.Name); });

TEST_F(OraReaderTest, NumberReadAsTextSelectsTheSameOnTheNextRun)
{
    TDCColumn* Price = AddColumn(QStringLiteral("Price"), QStringLiteral("number(12,2)"));
    // The first build stores the TO_CHAR conversion in SrcCvt. The second must read it back
    // unchanged rather than wrap it again.
    const QString First = Reader.BuildSelect(false);
    EXPECT_EQ(Price->SrcCvt, QStringLiteral("TO_CHAR(\"Price\") AS \"__DNum__Price\""));
    EXPECT_EQ(Reader.BuildSelect(false), First);
}

// ---------------------------------------------------------------------------
// Preparing a table

TEST_F(OraReaderTest, ReadsEveryRowInOrderWithTheEstimate)
{
    Connected();
    AddColumn(QStringLiteral("Id"), QStringLiteral("integer"), 1);
    AddColumn(QStringLiteral("Name"), QStringLiteral("varchar2(10)"));
    // An estimate of 2 makes CurTotalRows 2 before any row is read.
    AddEstimate(2);
    AddTableRows({Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, SqlInteger),
                     Col(QStringLiteral("Name"), QMetaType::QString, 10, 0, SqlVarchar)},
        {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertText().toStdString();
    EXPECT_TRUE(Reader.TotalRowsAvail());
    EXPECT_EQ(Reader.CurTotalRows(), 2);
    std::vector<qint32> Ids;
    // Each row's key is read from cell 0 as a little-endian qint32, and Next moves to the
    // following row until Eof.
    while (!Reader.Eof()) {
        ASSERT_GT(Reader.FillRecData(), 0);
        Ids.push_back(qFromLittleEndian<qint32>(Reader.RecData()[0].Value()));
        Reader.Next();
    }
    EXPECT_EQ(Ids, (std::vector<qint32>{1, 2}));
    EXPECT_EQ(Alerts.Count(), 0) << AlertText().toStdString();
}

TEST_F(OraReaderTest, TableThatCannotBeReadIsSkippedWithoutStoppingTheRun)
{
    Connected();
    AddColumn(QStringLiteral("Id"), QStringLiteral("integer"), 1);
    // Only the probe is registered, and it fails.
    AddFailure(Reader.BuildSelect(true));
    EXPECT_FALSE(Reader.Prepare(&Table));
    // Prepare fails for this table alone; ErrorState stays esNone, so the run goes on to other
    // tables.
    EXPECT_EQ(Reader.ErrorState(), esNone);
    EXPECT_TRUE(AlertText().contains(QStringLiteral("Source query failed for Staff"))) << AlertText().toStdString();
    EXPECT_TRUE(AlertText().contains(QStringLiteral("ORA-00942"))) << AlertText().toStdString();
}

TEST_F(OraReaderTest, NumberUnderACutAliasIsFoundAndComparedByValue)
{
    Connected();
    const QString Long = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    AddColumn(Long, QStringLiteral("number(10,2)"));
    AddEstimate(1);
    // The replay names the column by its cut alias, and the reader must match it to the long
    // mapped name.
    AddTableRows({Col(QStringLiteral("__DNum__ABCDEFGHIJKLMNOPQRSTUV"), QMetaType::QString, 40, 0, SqlVarchar)},
        {{QStringLiteral("12.5")}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertText().toStdString();
    EXPECT_FALSE(Table.MappedCols()->GetItem(0)->FLost);
    EXPECT_TRUE(Result.ConvertError()->Text().isEmpty()) << Result.ConvertError()->Text().toStdString();
    ASSERT_GT(Reader.FillRecData(), 0);
    const TZarvoData& Cell = Reader.RecData()[0];
    EXPECT_EQ(Cell.ValType, vkExtString);
    // NumForm[0] is 1 for number text, as in the DecimalAsExactText case.
    EXPECT_EQ(Cell.NumForm[0], 1);
    EXPECT_EQ(Payload(Cell), Utf16(QStringLiteral("12.5")));
}

TEST_F(OraReaderTest, EstimateIsTheTablesRowCountOfTheCurrentSchemaWhenNoOwnerIsGiven)
{
    Connected();
    Table.SrcOwner.clear();
    Reader.SetTableItem(&Table);
    AddColumn(QStringLiteral("Id"), QStringLiteral("integer"), 1);
    // With no owner, the estimate asks for the current schema through SYS_CONTEXT.
    AddRows(QStringLiteral("SELECT NUM_ROWS FROM sys.all_tables WHERE OWNER = SYS_CONTEXT('USERENV', "
                           "'CURRENT_SCHEMA') AND TABLE_NAME = 'Staff'"),
        {Col(QStringLiteral("NUM_ROWS"), QMetaType::LongLong, 22, 0, 3)}, {{QVariant(qint64(7))}});
    EXPECT_TRUE(Reader.EstimateRowCount(&Table));
    EXPECT_EQ(Reader.CurTotalRows(), 7);
}

TEST_F(OraReaderTest, TableWithoutStatisticsHasNoEstimate)
{
    Connected();
    Reader.SetTableItem(&Table);
    // NUM_ROWS comes back NULL, so the table has no estimate.
    AddRows(QStringLiteral("SELECT NUM_ROWS FROM sys.all_tables WHERE OWNER = 'HR' AND TABLE_NAME = 'Staff'"),
        {Col(QStringLiteral("NUM_ROWS"), QMetaType::LongLong, 22, 0, 3)},
        {{QVariant(QMetaType(QMetaType::LongLong))}});
    EXPECT_FALSE(Reader.EstimateRowCount(&Table));
    EXPECT_FALSE(Reader.TotalRowsAvail());
}

TEST_F(OraReaderTest, MissingColumnIsMarkedLost)
{
    Connected();
    AddColumn(QStringLiteral("Id"), QStringLiteral("integer"), 1);
    AddColumn(QStringLiteral("Gone"), QStringLiteral("varchar2(10)"));
    // The probe answers only Id, so Prepare finds Gone missing on its own.
    AddRows(Reader.BuildSelect(true), {Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, SqlInteger)}, {{1}});
    AddEstimate(1);
    // The full statement leaves the lost column out.
    Table.MappedCols()->GetItem(1)->FLost = true;
    AddRows(Reader.BuildSelect(false), {Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, SqlInteger)}, {{1}});
    Table.MappedCols()->GetItem(1)->FLost = false;
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertText().toStdString();
    EXPECT_TRUE(Table.MappedCols()->GetItem(1)->FLost);
    EXPECT_TRUE(Result.ConvertError()->Text().contains(QStringLiteral("Source Column Gone not found")));
}

// ---------------------------------------------------------------------------
// Values into cells

struct CellCase {
    const char* Name;
    QString Type;
    DbColumn Column;
    QVariant Value;
    quint8 Kind;
    quint8 NumForm0;
    quint8 NumForm1;
    QByteArray Payload;
    // 0 for a value that is present; NULL cases set ZarvoNullBit.
    quint8 Status = 0;
    // Sets RightTrimColumns for the case.
    bool Trim = false;
};

class OraReaderCellTest : public OraReaderTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(OraReaderCellTest, FillsTheCell)
{
    const CellCase& Case = GetParam();
    CompareOptions().RightTrimColumns = Case.Trim;
    // MatchNull_toString is on for every case, and the empty-text case shows an empty value still
    // stored with status 0.
    CompareOptions().MatchNull_toString = true;
    Connected();
    AddColumn(QStringLiteral("Id"), QStringLiteral("integer"), 1);
    AddColumn(QStringLiteral("V"), Case.Type);
    AddEstimate(1);
    AddTableRows({Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, SqlInteger), Case.Column}, {{1, Case.Value}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertText().toStdString();
    ASSERT_EQ(Reader.RecData().size(), 2u);
    const qint64 Length = Reader.FillRecData();
    const TZarvoData& Cell = Reader.RecData()[1];
    EXPECT_EQ(Cell.ValType, Case.Kind);
    EXPECT_EQ(Cell.Status, Case.Status);
    EXPECT_EQ(Cell.NumForm[0], Case.NumForm0);
    EXPECT_EQ(Cell.NumForm[1], Case.NumForm1);
    EXPECT_EQ(Payload(Cell).toHex(), Case.Payload.toHex());
    // The record holds two cell heads, the 4-byte int32 key and the value. For example "ab  "
    // gives 2 * HeadSize + 4 + 8.
    EXPECT_EQ(Length, 2 * TZarvoData::HeadSize + 4 + Case.Payload.size());
    EXPECT_EQ(Alerts.Count(), 0) << AlertText().toStdString();
}

DbColumn V(QMetaType::Type Type, int Length, int Precision, int SqlType)
{
    return Col(QStringLiteral("V"), Type, Length, Precision, SqlType);
}

// A leap day with milliseconds, which the DateAsText case expects rendered as text.
const QDateTime Stamp(QDate(2024, 2, 29), QTime(12, 34, 56, 789));

// CHAR keeps its padding unless trimming is asked for, and VARCHAR2 is never trimmed. Bytes are
// decoded as UTF-8, and floats come back as doubles with NumForm[1] = 255. Timestamps are held as
// text with NumForm[0] = 9, and a code the reader does not know is read by its values.
INSTANTIATE_TEST_SUITE_P(Kinds, OraReaderCellTest,
    ::testing::Values(
        CellCase{"CharKeptPadded", "char(4)", V(QMetaType::QString, 4, 0, SqlChar), QStringLiteral("ab  "), vkString, 0,
            0, Utf16(QStringLiteral("ab  "))},
        CellCase{"CharTrimmedWhenAsked", "char(4)", V(QMetaType::QString, 4, 0, SqlChar), QStringLiteral("ab  "),
            vkString, 0, 0, Utf16(QStringLiteral("ab")), 0, true},
        CellCase{"Varchar2NeverTrimmed", "varchar2(9)", V(QMetaType::QString, 9, 0, SqlVarchar), QStringLiteral("ab "),
            vkExtString, 0, 0, Utf16(QStringLiteral("ab ")), 0, true},
        CellCase{"Varchar2AsBytesIsUtf8", "varchar2(9)", V(QMetaType::QByteArray, 9, 0, SqlVarchar),
            QByteArray("caf\xC3\xA9"), vkExtString, 0, 0, Utf16(QStringLiteral("caf\u00E9"))},
        CellCase{"EmptyTextStoredAsRead", "varchar2(9)", V(QMetaType::QString, 9, 0, SqlVarchar), QString(""),
            vkExtString, 0, 0, QByteArray()},
        CellCase{"NcharOutsideLatin1", "nchar(2)", V(QMetaType::QString, 2, 0, SqlWChar), QStringLiteral("\u0416\U0001F600"),
            vkWideString, 0, 0, Utf16(QStringLiteral("\u0416\U0001F600"))},
        CellCase{"Nvarchar2Null", "nvarchar2(9)", V(QMetaType::QString, 9, 0, SqlWVarchar),
            QVariant(QMetaType(QMetaType::QString)), vkExtWideString, 0, 0, QByteArray(), ZarvoNullBit},
        CellCase{"ClobKeepsLineFeeds", "clob", V(QMetaType::QString, 0, 0, SqlLongVarchar), QStringLiteral("a\nb"),
            vkMemo, 0, 0, Utf16(QStringLiteral("a\nb"))},
        CellCase{"NclobWide", "nclob", V(QMetaType::QString, 0, 0, SqlWLongVarchar), QStringLiteral("\u0416"),
            vkWideMemo, 0, 0, Utf16(QStringLiteral("\u0416"))},
        CellCase{"DecimalAsExactText", "float(126)", V(QMetaType::QString, 40, 0, SqlDecimal),
            QStringLiteral("12345678901234567890.0123456789"), vkExtString, 1, 0,
            Utf16(QStringLiteral("12345678901234567890.0123456789"))},
        CellCase{"BinaryDouble", "binary_double", V(QMetaType::Double, 8, 0, SqlDouble), 0.1, vkFloat, 0, 255,
            Le<double>(0.1)},
        CellCase{"BinaryFloatAsDouble", "binary_float", V(QMetaType::Double, 4, 0, SqlReal), 1.5, vkFloat, 0, 255,
            Le<double>(1.5)},
        CellCase{"IntegerFromTheClient", "integer", V(QMetaType::Int, 10, 0, SqlInteger), -70000, vkInt32, 0, 0,
            Le<qint32>(-70000)},
        CellCase{"DateAsText", "date", V(QMetaType::QDateTime, 19, 0, SqlTypeTimestamp), Stamp, vkDateTime, 0, 0,
            Utf16(QStringLiteral("2024-02-29 12:34:56.789"))},
        CellCase{"DateBeforeChristReadAsSignedText", "date", V(QMetaType::QString, 20, 0, SqlVarchar),
            QStringLiteral("-0044-03-15 00:00:00"), vkDateTime, 0, 0, Utf16(QStringLiteral("-0044-03-15 00:00:00"))},
        CellCase{"TimestampKeepsEveryFractionDigit", "timestamp(6)", V(QMetaType::QString, 29, 0, SqlVarchar),
            QStringLiteral("2024-02-29 12:34:56.789123000"), vkDateTime, 9, 0,
            Utf16(QStringLiteral("2024-02-29 12:34:56.789123000"))},
        CellCase{"TimestampWithZoneKeepsItsOffset", "timestamp(6) with time zone", V(QMetaType::QString, 36, 0, SqlVarchar),
            QStringLiteral("2024-02-29 12:34:56.789123000 +05:30"), vkDateTime, 9, 0,
            Utf16(QStringLiteral("2024-02-29 12:34:56.789123000 +05:30"))},
        CellCase{"RawBytes", "raw(4)", V(QMetaType::QByteArray, 4, 0, SqlVarBinary), QByteArray("\x00\xFF\n", 3),
            vkExtVarBytes, 0, 0, QByteArray("\x00\xFF\n", 3)},
        CellCase{"BlobBytesUnchanged", "blob", V(QMetaType::QByteArray, 0, 0, SqlLongVarBinary),
            QByteArray("\x00\n\xFF", 3), vkBlob, 0, 0, QByteArray("\x00\n\xFF", 3)},
        CellCase{"UnknownTypeByItsValues", "xmltype", V(QMetaType::QString, 0, 0, 9999), QStringLiteral("<a/>"),
            vkExtString, 0, 0, Utf16(QStringLiteral("<a/>"))}),
    [](const ::testing::TestParamInfo<CellCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Two Oracle tables compared through the engine

// A text key and a timestamp on both sides, each side on its own replayed
// connection.
class OraEngineTest : public ora_replay::OracleReplayLoad {
protected:
    OraEngineTest()
        : TargetConnect(&Factory, &Clock, &Client)
    {
        Options.SetOptionsType(otOraDataComp);
        Settings.Tempfolder = Temp.path();
        TargetInfo.SetServerName(QStringLiteral("db2.example.com"));
        TargetInfo.SetServiceName(QStringLiteral("ORCL"));
        Table = Tables.Add();
        Table->SrcOwner = QStringLiteral("HR");
        Table->SrcTable = QStringLiteral("Staff");
        Table->TgtOwner = QStringLiteral("SALES");
        Table->TgtTable = QStringLiteral("GOODS");
        Table->SetSelected(true);
        for (const char* Name : {"K", "T"}) {
            TDCColumn* Column = Table->MappedCols()->Add();
            Column->SrcCol = Column->TgtCol = QString::fromLatin1(Name);
            Column->Selected = true;
        }
        TDCColumn* Key = Table->MappedCols()->GetItem(0);
        Key->IndexPos = 1;
        // K is the varchar2 key and T the timestamp; tests may retype K before Compare.
        Key->SrcBaseType = Key->TgtBaseType = QStringLiteral("varchar2");
        TDCColumn* Stamp = Table->MappedCols()->GetItem(1);
        Stamp->SrcBaseType = Stamp->TgtBaseType = QStringLiteral("timestamp");
        UseVersion(QStringLiteral("19.0.0.0.0"));
    }

    // The statements one side's reader runs, answering Rows (key, the
    // timestamp's text).
    void AddSide(TOracleDataReader& Reader, const QString& Owner, const QString& Name,
        const std::vector<std::vector<QVariant>>& Rows)
    {
        const std::vector<DbColumn> Columns = {Col(QStringLiteral("K"), QMetaType::QString, 20, 0, SqlVarchar),
            Col(QStringLiteral("T"), QMetaType::QString, 29, 0, SqlVarchar)};
        // The table is set on the reader before BuildSelect, since the text depends on its side.
        // Rows must not be empty, because the probe is answered with Rows.front().
        Reader.SetTableItem(Table);
        for (const bool TopOne : {true, false}) {
            DbFixtureStatement Statement;
            Statement.Sql = Reader.BuildSelect(TopOne) + QStringLiteral("\r\n");
            Statement.HasRows = true;
            Statement.Columns = Columns;
            Statement.Rows = TopOne ? std::vector<std::vector<QVariant>>{Rows.front()} : Rows;
            Fixtures->Add(std::move(Statement));
        }
        DbFixtureStatement Estimate;
        Estimate.Sql = QStringLiteral("SELECT NUM_ROWS FROM sys.all_tables WHERE OWNER = '%1' AND TABLE_NAME = '%2'\r\n")
                           .arg(Owner, Name);
        Estimate.HasRows = true;
        Estimate.Columns = {Col(QStringLiteral("NUM_ROWS"), QMetaType::LongLong, 22, 0, 3)};
        // The estimate reports as many rows as are replayed.
        Estimate.Rows = {{QVariant(qint64(Rows.size()))}};
        Fixtures->Add(std::move(Estimate));
    }

    bool Compare(const std::vector<std::vector<QVariant>>& SourceRows,
        const std::vector<std::vector<QVariant>>& TargetRows)
    {
        // Both sides' fixtures are registered before the readers move to the engine. Compare can
        // run once per test, since the readers are moved.
        auto Source = std::make_unique<TOracleDataReader>();
        Source->SetPhysConnect(&Connect);
        Source->SetConnection(&Info);
        auto Target = std::make_unique<TOracleDataReader>();
        Target->SetIsTgt(true);
        Target->SetPhysConnect(&TargetConnect);
        Target->SetConnection(&TargetInfo);
        AddSide(*Source, QStringLiteral("HR"), QStringLiteral("Staff"), SourceRows);
        AddSide(*Target, QStringLiteral("SALES"), QStringLiteral("GOODS"), TargetRows);
        Engine.SetSrcReader(std::move(Source));
        Engine.SetTgtReader(std::move(Target));
        Engine.SetLoadOptions(&Options);
        Engine.SetSysSettings(&Settings);
        Engine.SetMappedTables(&Tables);
        Engine.SetClock(&Clock);
        Engine.FreeBytes = [](const QString&) { return qint64(1) << 30; };
        // Engine is a member, so DataResults and alerts stay readable after this returns.
        return Engine.Compare();
    }

    QString EngineAlerts() const
    {
        QStringList Texts;
        for (int I = 0; I < Engine.DataAlerts()->Count(); ++I)
            Texts << Engine.DataAlerts()->Items(I)->Msg;
        return Texts.join(QStringLiteral(" // "));
    }

    QTemporaryDir Temp;
    TSystemSettings Settings;
    TOptions Options;
    TDC_Tables Tables;
    TDCTable* Table = nullptr;
    TOracleConnection TargetInfo;
    TOraclePhysicalConnect TargetConnect;
    TBaseDCEngine Engine;
};

// U+1F600 is stored as the surrogate pair D83D DE00 in UTF-16, U+FF01 as a single unit.
const QString Smile = QStringLiteral("\U0001F600");
const QString FullwidthBang = QStringLiteral("\uFF01");
const QString Moment = QStringLiteral("2024-02-29 12:34:56.789123000");
// One microsecond after Moment.
const QString MicroLater = QStringLiteral("2024-02-29 12:34:56.789124000");

TEST_F(OraEngineTest, KeysInTheNationalBinaryOrderMergeAndMicrosecondsDiffer)
{
    // The order NLSSORT(TO_NCHAR(k), 'NLS_SORT=BINARY') gives: UTF-16 code
    // units, so U+1F600 (D83D DE00) before U+FF01.
    ASSERT_TRUE(Compare({{QStringLiteral("a"), Moment}, {Smile, Moment}, {FullwidthBang, Moment}},
        {{QStringLiteral("a"), Moment}, {Smile, MicroLater}, {FullwidthBang, Moment}}))
        << Engine.FatalErrorMsg().toStdString();
    ASSERT_EQ(Engine.DataResults().size(), 1u);
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_TRUE(Result.Completed) << EngineAlerts().toStdString();
    // Keys a and U+FF01 match in both the key and T; the emoji key differs by a microsecond in T.
    EXPECT_EQ(Result.Identical, 2);
    EXPECT_EQ(Result.Different, 1);
    EXPECT_EQ(Result.InSource + Result.InTarget, 0);
}

TEST_F(OraEngineTest, KeysInAnotherOrderFailTheTableInsteadOfCountingMissingRows)
{
    // The code-point order of AL32UTF8 bytes: U+FF01 before U+1F600.
    Compare({{QStringLiteral("a"), Moment}, {FullwidthBang, Moment}, {Smile, Moment}},
        {{QStringLiteral("a"), Moment}, {FullwidthBang, Moment}, {Smile, Moment}});
    ASSERT_EQ(Engine.DataResults().size(), 1u);
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_FALSE(Result.Completed);
    EXPECT_EQ(Result.InSource + Result.InTarget, 0);
    EXPECT_TRUE(EngineAlerts().contains(QStringLiteral("did not come in key order"))) << EngineAlerts().toStdString();
}

TEST_F(OraEngineTest, ZonedKeysMergeByInstantAndAnotherZoneIsAnotherKey)
{
    TDCColumn* Key = Table->MappedCols()->GetItem(0);
    Key->SrcBaseType = Key->TgtBaseType = QStringLiteral("timestamp");
    Key->SetSrcType(QStringLiteral("timestamp(9) with time zone"));
    Key->SetTgtType(QStringLiteral("timestamp(9) with time zone"));
    // In the order of SYS_EXTRACT_UTC: 10:00 UTC, then 14:00 UTC.
    const QString TenUtc = QStringLiteral("2024-02-29 10:00:00.000000000 +00:00");
    const QString TenUtcInParis = QStringLiteral("2024-02-29 11:00:00.000000000 +01:00");
    // 09:00 at -05:00 is 14:00 UTC, after 10:00 UTC.
    const QString FourteenUtc = QStringLiteral("2024-02-29 09:00:00.000000000 -05:00");
    ASSERT_TRUE(Compare({{TenUtc, Moment}, {FourteenUtc, Moment}}, {{TenUtcInParis, Moment}, {FourteenUtc, MicroLater}}))
        << Engine.FatalErrorMsg().toStdString();
    ASSERT_EQ(Engine.DataResults().size(), 1u);
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_TRUE(Result.Completed) << EngineAlerts().toStdString();
    // FourteenUtc matches on both sides and differs only in T.
    EXPECT_EQ(Result.Different, 1);
    // The same instant in another zone is another value: the script deletes
    // the target's row and inserts the source's, zone and all.
    EXPECT_EQ(Result.InSource, 1);
    EXPECT_EQ(Result.InTarget, 1);
    EXPECT_EQ(Result.Identical, 0);
}

TEST_F(OraEngineTest, DateKeysMergeInTheServersOrderAcrossTheBirthOfChrist)
{
    TDCColumn* Key = Table->MappedCols()->GetItem(0);
    Key->SrcBaseType = Key->TgtBaseType = QStringLiteral("DATE");
    // ORDER BY a DATE: 100 BC, 44 BC, AD 44, AD 2024.
    const QString Bc100 = QStringLiteral("-0100-01-01 00:00:00");
    // The target lacks 44 BC, and AD 44 differs by a microsecond.
    const QString Bc44 = QStringLiteral("-0044-03-15 00:00:00");
    const QString Ad44 = QStringLiteral("0044-03-15 00:00:00");
    const QString Ad2024 = QStringLiteral("2024-02-29 12:00:00");
    ASSERT_TRUE(Compare({{Bc100, Moment}, {Bc44, Moment}, {Ad44, Moment}, {Ad2024, Moment}},
        {{Bc100, Moment}, {Ad44, MicroLater}, {Ad2024, Moment}}))
        << Engine.FatalErrorMsg().toStdString();
    ASSERT_EQ(Engine.DataResults().size(), 1u);
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_TRUE(Result.Completed) << EngineAlerts().toStdString();
    // 100 BC and AD 2024 are identical.
    EXPECT_EQ(Result.Identical, 2);
    EXPECT_EQ(Result.Different, 1);
    EXPECT_EQ(Result.InSource, 1);
    EXPECT_EQ(Result.InTarget, 0);
}

// ---------------------------------------------------------------------------
// Dates and times as the Oracle side holds them (text), compared by moment

struct MomentCase {
    const char* Name;
    QString Source;
    QString Target;
    // The expected sign of CompareKey(source, target); the reversed call must give its negation.
    int KeyOrder;
    bool Equal;
    // Set for the cases whose source cell is a SQL Server date-time.
    bool SqlServerSource = false;  // the source a SQL Server date-time cell
};

class OraMomentCompareTest : public ::testing::TestWithParam<MomentCase> {};

TZarvoData OracleMoment(const QString& Text)
{
    TZarvoData Cell;
    Cell.ValType = vkDateTime;
    // Nine fraction digits, as the reader fills a timestamp cell.
    Cell.NumForm[0] = 9;
    SetUtf16(Cell, Text);
    return Cell;
}

// A SQL Server date-time: milliseconds from the day before 0001-01-01.
TZarvoData SqlServerMoment(const QString& Text)
{
    const QDateTime Value = QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The same day numbering as the result files use; for example 0001-01-01 00:00:00.000 gives
    // 86400000.
    const qint64 Days = Value.date().toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    TZarvoData Cell;
    Cell.ValType = vkDateTime;
    SetNumber<double>(Cell, double(Days * 86400000 + Value.time().msecsSinceStartOfDay()));
    return Cell;
}

TEST_P(OraMomentCompareTest, ComparesByTheMoment)
{
    const MomentCase& Case = GetParam();
    TValueCompareSettings Settings;
    Settings.SrcServerMode = Case.SqlServerSource ? ServerModeSQLServer : ServerModeOracle;
    Settings.TgtServerMode = ServerModeOracle;
    // Date-times count as text only on the Oracle side, so a SQL Server source is compared by its
    // number.
    Settings.SrcTextKinds[vkDateTime] = !Case.SqlServerSource;
    Settings.TgtTextKinds[vkDateTime] = true;
    const TZarvoData Src = Case.SqlServerSource ? SqlServerMoment(Case.Source) : OracleMoment(Case.Source);
    if (Case.SqlServerSource) {
        // The rendering must give back the source text exactly, so the case tests the value it
        // names.
        ASSERT_EQ(RenderValue(Src, TRenderStyle{ServerModeSQLServer, true, false}), Case.Source);
    }
    const TZarvoData Tgt = OracleMoment(Case.Target);
    EXPECT_EQ(CompareKey(Src, Tgt, Settings), Case.KeyOrder);
    TValueCompareSettings Reversed = Settings;
    std::swap(Reversed.SrcServerMode, Reversed.TgtServerMode);
    std::swap(Reversed.SrcTextKinds, Reversed.TgtTextKinds);
    EXPECT_EQ(CompareKey(Tgt, Src, Reversed), -Case.KeyOrder);
    // Equality of the values is checked separately from the key order.
    EXPECT_EQ(CompareFieldValues(Src, Tgt, Settings) == 0, Case.Equal);
}

// Across the first year, -0001-12-31 23:00 at -02:00 is 0001-01-01 01:00 UTC, later than 00:30, so
// the order is 1. Across midnight, 01:00 at +05:00 is 20:00 UTC on Feb 29, before 21:00. The texts
// tomorrow and today are not moments and compare as text: m after d.
INSTANTIATE_TEST_SUITE_P(Moments, OraMomentCompareTest,
    ::testing::Values(
        MomentCase{"EarlierYearBeforeChristFirst", QStringLiteral("-0100-01-01 00:00:00"),
            QStringLiteral("-0044-01-01 00:00:00"), -1, false},
        MomentCase{"BeforeChristBeforeTheSameYearAfter", QStringLiteral("-0044-03-15 00:00:00"),
            QStringLiteral("0044-03-15 00:00:00"), -1, false},
        MomentCase{"ZonedByInstantNotByText", QStringLiteral("2024-02-29 10:00:00.000000000 +00:00"),
            QStringLiteral("2024-02-29 09:00:00.000000000 -05:00"), -1, false},
        MomentCase{"ZonedAcrossMidnightAndMonth", QStringLiteral("2024-03-01 01:00:00.000000000 +05:00"),
            QStringLiteral("2024-02-29 21:00:00.000000000 +00:00"), -1, false},
        MomentCase{"ZonedAcrossTheFirstYearAfterChrist", QStringLiteral("-0001-12-31 23:00:00.000000000 -02:00"),
            QStringLiteral("0001-01-01 00:30:00.000000000 +00:00"), 1, false},
        MomentCase{"SameInstantInAnotherZoneDiffers", QStringLiteral("2024-02-29 13:00:00.000000000 +01:00"),
            QStringLiteral("2024-02-29 12:00:00.000000000 +00:00"), 1, false},
        MomentCase{"SameZonedValue", QStringLiteral("2024-02-29 12:00:00.000000000 +05:30"),
            QStringLiteral("2024-02-29 12:00:00.000000000 +05:30"), 0, true},
        MomentCase{"MicrosecondApart", QStringLiteral("2024-02-29 12:34:56.789123000"),
            QStringLiteral("2024-02-29 12:34:56.789124000"), -1, false},
        MomentCase{"DateAndTimestampOfOneMoment", QStringLiteral("2024-02-29 12:34:56"),
            QStringLiteral("2024-02-29 12:34:56.000000000"), 0, true},
        MomentCase{"SqlServerDateTimeAgainstOracleDate", QStringLiteral("2024-02-29 12:34:56.000"),
            QStringLiteral("2024-02-29 12:34:56"), 0, true, true},
        MomentCase{"SqlServerDateTimeBeforeOracleTimestamp", QStringLiteral("2024-02-29 12:34:56.789"),
            QStringLiteral("2024-02-29 12:34:56.789000001"), -1, false, true},
        MomentCase{"OtherTextsAsText", QStringLiteral("tomorrow"), QStringLiteral("today"), 1, false}),
    [](const ::testing::TestParamInfo<MomentCase>& Info) { return std::string(Info.param.Name); });

TEST(OraReaderPlanTest, OciCodesAreNotReadAsOdbcCodes)
{
    // 12 is a VARCHAR to ODBC and a DATE to OCI.
    const DbColumn Column = Col(QStringLiteral("D"), QMetaType::QDateTime, 7, 0, 12);
    // With true the code is read as OCI's and gives vkDateTime; with false it is read as ODBC's
    // and gives vkExtString.
    EXPECT_EQ(TOracleDataReader::PlanOf(Column, true).Kind, vkDateTime);
    EXPECT_EQ(TOracleDataReader::PlanOf(Column, false).Kind, vkExtString);
}

} // namespace

}  // namespace ora_data_reader_test
