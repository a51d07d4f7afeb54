/*
 * Tests the SQL Server data reader on a replay driver. Each test registers fixture statements,
 * matched by their SQL text plus CRLF, that supply columns and rows or fail with a set error. The
 * fixture wires one reader to a table pair, options, alerts and a result. Tests check the select
 * text built for each side, then Prepare with its one-row probe, row estimate and full select,
 * failures at each step, reading rows, turning every driver value type into a cell's kind, NumForm
 * bytes and payload, and trimming trailing blanks. A last test runs a source and a target reader
 * at once on separate threads and connections.
 */
#include "datacompare/sql_data_reader.h"

#include "core/string_list.h"
#include "load/sqlserver/replay_load.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace sql_data_reader_test {

namespace {

// Value's bytes in little-endian order, the layout the cell payloads are compared against; for
// example Le<qint16>(-3) is FD FF.
template <typename T>
QByteArray Le(T Value)
{
    QByteArray Bytes(sizeof(T), '\0');
    qToLittleEndian<T>(Value, Bytes.data());
    return Bytes;
}

QByteArray Utf16(const QString& Text)
{
    QByteArray Bytes(Text.size() * 2, '\0');
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), Bytes.data());
    return Bytes;
}

// Copies PayloadSize bytes starting at the cell's Value pointer, so the payload can be compared as
// bytes or as hex.
QByteArray Payload(const TZarvoData& Cell)
{
    return QByteArray(Cell.Value(), Cell.PayloadSize());
}

// One column as AddColumn puts it on both sides of the mapping.
struct TColumnSpec {
    QString Name;
    QString Type;       // the data type, "varchar(10)"
    QString BaseType;   // "varchar"
    // KeyPos is the column's place in the ORDER BY, 1 first; -1 leaves it out of the key, as
    // KeysInKeyOrderNumbersUnchanged shows.
    int KeyPos = -1;
};

// A SQL Server reader of one side of a table pair on the replay driver.
class SqlReaderTest : public ReplayLoadTest {
protected:
    // The source side is dbo.Item and the target side sales.Goods, so each statement and message
    // shows which side it came from. The reader gets only pointers to fixture members, all
    // declared before it.
    SqlReaderTest()
    {
        Options.SetOptionsType(otSSDataComp);
        Table.SrcOwner = QStringLiteral("dbo");
        Table.SrcTable = QStringLiteral("Item");
        Table.TgtOwner = QStringLiteral("sales");
        Table.TgtTable = QStringLiteral("Goods");
        Reader.SetPhysConnect(&Connect);
        Reader.SetConnection(&Info);
        Reader.SetDataAlerts(&Alerts);
        Reader.SetLoadOptions(&Options);
        Reader.CurrentResult = &Result;
        Reader.SetTableItem(&Table);
    }

    TBaseDataCompareOptions& CompareOptions() { return *Options.GetDataCompareOptions(); }

    // A column of the same name and type on both sides.
    TDCColumn* AddColumn(const TColumnSpec& Spec)
    {
        // Sets the same name, type and base type on both sides and copies KeyPos into IndexPos;
        // the pointer returned lets a test set a conversion or the lost flag afterwards.
        TDCColumn* Column = Table.MappedCols()->Add();
        Column->SrcCol = Spec.Name;
        Column->TgtCol = Spec.Name;
        Column->SetSrcType(Spec.Type);
        Column->SetTgtType(Spec.Type);
        Column->SrcBaseType = Spec.BaseType;
        Column->TgtBaseType = Spec.BaseType;
        Column->IndexPos = Spec.KeyPos;
        return Column;
    }

    void Connected()
    {
        // Gives the reader a server version. ServerWithoutAVersionIsNotRead shows that
        // ValidateConnection fails without one.
        UseServerVersion(QStringLiteral("15.0.2000.5"), QStringLiteral("Developer Edition (64-bit)"));
        ASSERT_TRUE(Reader.ValidateConnection()) << AlertTexts().toStdString();
    }

    static DbColumn Col(const QString& Name, QMetaType::Type Type, int Length, int Precision, int SqlType)
    {
        // Arguments go into DbColumn in field order: name, meta type, length, precision, SQL type
        // code.
        return DbColumn{Name, QMetaType(Type), Length, Precision, SqlType};
    }

    void AddRows(const QString& Sql, const std::vector<DbColumn>& Columns, std::vector<std::vector<QVariant>> Rows,
        int FailingRow = -1)
    {
        DbFixtureStatement Statement;
        // CRLF is appended so the text matches the statement as the reader sends it.
        Statement.Sql = Sql + QStringLiteral("\r\n");
        Statement.HasRows = true;
        Statement.Columns = Columns;
        Statement.Rows = std::move(Rows);
        // A FailingRow other than -1 is the first row that cannot be fetched, and fetching it
        // gives the fixed message below; 2 lets rows 0 and 1 through.
        Statement.FailingRow = FailingRow;
        Statement.FetchError = QStringLiteral("Communication link failure");
        Fixtures->Add(std::move(Statement));
    }

    // Executing this text fails with SQL state 42000, native code 207 and Message;
    // FullStatementThatFailsAfterAGoodProbeFailsTheTable expects that message inside the reader's
    // alert.
    void AddFailure(const QString& Sql, const QString& Message)
    {
        DbFixtureStatement Statement;
        Statement.Sql = Sql + QStringLiteral("\r\n");
        Statement.Fails = true;
        Statement.SqlState = QStringLiteral("42000");
        Statement.NativeCode = 207;
        Statement.ErrorText = Message;
        Fixtures->Add(std::move(Statement));
    }

    QString EstimateSql() const
    {
        // The owner and table go to OBJECT_ID bracketed inside an N'...' literal;
        // EstimateQuotesTheNameAsALiteral covers names that need escaping.
        return QStringLiteral("select rows from sysindexes where id=OBJECT_ID(N'[dbo].[Item]') and indid < 2");
    }

    void AddEstimate(qint64 Rows)
    {
        // Answers the estimate with one row holding Rows as a single int column.
        AddRows(EstimateSql(), {Col(QStringLiteral("rows"), QMetaType::Int, 10, 0, 4)}, {{QVariant(Rows)}});
    }

    // The probe and the full statement answer with Columns and Rows (the
    // probe with the first row only).
    void AddTableRows(const std::vector<DbColumn>& Columns, const std::vector<std::vector<QVariant>>& Rows,
        int FailingRow = -1)
    {
        // The probe is the select built with true (TOP 1), so it answers with at most the first
        // row, and FailingRow applies only to the full select. Both texts come from the reader, so
        // columns and flags must be set before this call; later changes alter the text and the
        // fixtures no longer match.
        std::vector<std::vector<QVariant>> First;
        if (!Rows.empty())
            First.push_back(Rows.front());
        AddRows(Reader.BuildSelect(true), Columns, First);
        AddRows(Reader.BuildSelect(false), Columns, Rows, FailingRow);
    }

    QString AlertTexts() const
    {
        // Joins every alert message with " // " so a failing assertion shows them all on one line.
        QStringList Texts;
        for (int I = 0; I < Alerts.Count(); ++I)
            Texts << Alerts.Items(I)->Msg;
        return Texts.join(QStringLiteral(" // "));
    }

    // True only if one alert has both this exact message and this level.
    bool HasAlert(const QString& Msg, TErrorState Level) const
    {
        for (int I = 0; I < Alerts.Count(); ++I)
            if (Alerts.Items(I)->Msg == Msg && Alerts.Items(I)->AlertType == Level)
                return true;
        return false;
    }

    // Reader is declared last, so it is destroyed before the options, table, alerts and result it
    // holds pointers to.
    TOptions Options;
    TDCTable Table;
    TAlertList Alerts;
    TDC_Result Result;
    TSQLSvrDataReader Reader;
};

// ---------------------------------------------------------------------------
// The select statements

struct SelectCase {
    // Name labels the generated test; Target picks the side through SetIsTgt; TopOne asks for the
    // probe form; Setup fills the table and options before the text is built.
    const char* Name;
    bool Target;
    bool TopOne;
    std::function<void(TDCTable&, TBaseDataCompareOptions&)> Setup;
    QString Expected;
};

class SqlReaderSelectTest : public SqlReaderTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SqlReaderSelectTest, BuildsTheStatement)
{
    GetParam().Setup(Table, CompareOptions());
    Reader.SetIsTgt(GetParam().Target);
    // Both sides are converted to std::string so gtest prints the texts in full on a mismatch.
    EXPECT_EQ(Reader.BuildSelect(GetParam().TopOne).toStdString(), GetParam().Expected.toStdString());
}

// The same as the fixture's AddColumn, but a free function, so the case lambdas, which only
// receive the table, can call it.
TDCColumn* Add(TDCTable& Table, const QString& Name, const QString& Type, const QString& BaseType, int KeyPos = -1)
{
    TDCColumn* Column = Table.MappedCols()->Add();
    Column->SrcCol = Name;
    Column->TgtCol = Name;
    Column->SetSrcType(Type);
    Column->SetTgtType(Type);
    Column->SrcBaseType = BaseType;
    Column->TgtBaseType = BaseType;
    Column->IndexPos = KeyPos;
    return Column;
}

// The table of the example: a character key, a text and a decimal column,
// a filter.
void ItemTable(TDCTable& Table, TBaseDataCompareOptions& Options, bool ForceBinary)
{
    // The first two cases expect the same text whether or not this option is set, so the varchar
    // key is always ordered under the binary collation.
    Options.ForceBinaryCollation = ForceBinary;
    Add(Table, QStringLiteral("Id"), QStringLiteral("varchar(10)"), QStringLiteral("varchar"), 1);
    Add(Table, QStringLiteral("Name"), QStringLiteral("nvarchar(50)"), QStringLiteral("nvarchar"));
    Add(Table, QStringLiteral("Price"), QStringLiteral("decimal(10,2)"), QStringLiteral("decimal"));
    Table.SrcFilter = QStringLiteral(" Active = 1 ");
}

// Shared tail of the three Item cases: the decimal column is read as text up to 40 characters
// under the __DNum__ alias, and the varchar key is cast to nvarchar of its own length under
// Latin1_General_BIN2, which orders by code point.
const QString ItemSelect = QStringLiteral(
    "[Id],[Name],CAST([Price] AS varchar(40)) as [__DNum__Price] FROM [dbo].[Item] WITH (NOLOCK) WHERE Active = 1 "
    "ORDER BY CAST([Id] AS nvarchar(10)) COLLATE Latin1_General_BIN2");

// Also covered: with IgnoreKeyCase, character keys go through LOWER; key columns of other types
// are ordered bare, in key order; the target side casts numeric, date and time types to
// varchar(40) and types without a base type to varchar(120); a conversion's own alias gives way to
// the column's name; an only-compare conversion is selected under _ZarvoC_ beside the raw column;
// lost non-key and ignored columns leave the select while a lost key stays; ] in names is doubled.
INSTANTIATE_TEST_SUITE_P(Statements, SqlReaderSelectTest,
    ::testing::Values(
        SelectCase{"ExampleOrdersCharacterKeyByCodePoint", false, false,
            [](TDCTable& T, TBaseDataCompareOptions& O) { ItemTable(T, O, true); },
            QStringLiteral("SELECT ") + ItemSelect},
        SelectCase{"ForcedBinaryCollationOffOrdersTheSame", false, false,
            [](TDCTable& T, TBaseDataCompareOptions& O) { ItemTable(T, O, false); },
            QStringLiteral("SELECT ") + ItemSelect},
        SelectCase{"ProbeTakesTheTopRow", false, true,
            [](TDCTable& T, TBaseDataCompareOptions& O) { ItemTable(T, O, false); },
            QStringLiteral("SELECT TOP 1 ") + ItemSelect},
        SelectCase{"UnicodeKeyLowerCasedWhenKeyCaseIsIgnored", false, false,
            [](TDCTable& T, TBaseDataCompareOptions& O) {
                O.IgnoreKeyCase = true;
                Add(T, QStringLiteral("Code"), QStringLiteral("nchar(4)"), QStringLiteral("nchar"), 1);
                // char(5000) is longer than an nvarchar(n) can be, and the expected text casts it
                // to nvarchar(max) before LOWER.
                Add(T, QStringLiteral("Ref"), QStringLiteral("char(5000)"), QStringLiteral("char"), 2);
            },
            QStringLiteral("SELECT [Code],[Ref] FROM [dbo].[Item] WITH (NOLOCK) ORDER BY LOWER([Code]) COLLATE "
                           "Latin1_General_BIN2,LOWER(CAST([Ref] AS nvarchar(max))) COLLATE Latin1_General_BIN2")},
        SelectCase{"KeysInKeyOrderNumbersUnchanged", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                Add(T, QStringLiteral("B"), QStringLiteral("int"), QStringLiteral("int"), 2);
                Add(T, QStringLiteral("A"), QStringLiteral("uniqueidentifier"), QStringLiteral("uniqueidentifier"), 1);
            },
            QStringLiteral("SELECT [B],[A] FROM [dbo].[Item] WITH (NOLOCK) ORDER BY [A],[B]")},
        SelectCase{"TargetSideCastsItsTypesAsText", true, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                Add(T, QStringLiteral("N"), QStringLiteral("numeric(18,4)"), QStringLiteral("numeric"), 1);
                Add(T, QStringLiteral("D2"), QStringLiteral("datetime2(7)"), QStringLiteral("datetime2"));
                Add(T, QStringLiteral("DO"), QStringLiteral("datetimeoffset"), QStringLiteral("datetimeoffset"));
                Add(T, QStringLiteral("T"), QStringLiteral("time(3)"), QStringLiteral("time"));
                // These three have no base type, yet the expected select still casts each of them
                // to varchar(120).
                Add(T, QStringLiteral("G"), QStringLiteral("geography"), QString());
                Add(T, QStringLiteral("M"), QStringLiteral("geometry"), QString());
                Add(T, QStringLiteral("H"), QStringLiteral("hierarchyid"), QString());
            },
            QStringLiteral("SELECT CAST([N] as varchar(40)) as [__DNum__N],CAST([D2] as varchar(40)) as [__DNum__D2],"
                           "CAST([DO] as varchar(40)) as [__DNum__DO],CAST([T] as varchar(40)) as [__DNum__T],"
                           "CAST([G] as varchar(120)) as [__DNum__G],CAST([M] as varchar(120)) as [__DNum__M],"
                           "CAST([H] as varchar(120)) as [__DNum__H] FROM [sales].[Goods] WITH (NOLOCK) ORDER BY [N]")},
        SelectCase{"ConversionsAlwaysCarryTheColumnsName", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                Add(T, QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1);
                Add(T, QStringLiteral("Basket"), QStringLiteral("decimal(9,3)"), QStringLiteral("decimal"))->SrcCvt =
                    QStringLiteral("ROUND([Basket],2)");
                // The conversion ends with its own "as Whole", which the expected text replaces
                // with AS [Cost].
                Add(T, QStringLiteral("Cost"), QStringLiteral("money"), QStringLiteral("money"))->SrcCvt =
                    QStringLiteral("CAST([Cost] AS int) as Whole");
                // A conversion equal to the bracketed name selects the column as it is, with no
                // alias added.
                Add(T, QStringLiteral("Kept"), QStringLiteral("int"), QStringLiteral("int"))->SrcCvt =
                    QStringLiteral("[Kept]");
            },
            QStringLiteral("SELECT [Id],ROUND([Basket],2) AS [Basket],CAST([Cost] AS int) AS [Cost],[Kept] FROM "
                           "[dbo].[Item] WITH (NOLOCK) ORDER BY [Id]")},
        SelectCase{"OnlyCompareSelectsTheConversionAndTheRawColumn", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                Add(T, QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1);
                TDCColumn* Note = Add(T, QStringLiteral("Note"), QStringLiteral("varchar(20)"), QStringLiteral("varchar"));
                Note->SrcCvt = QStringLiteral("UPPER([Note])");
                Note->SrcOC = true;
            },
            QStringLiteral("SELECT [Id],UPPER([Note]) as [_ZarvoC_Note], [Note] FROM [dbo].[Item] WITH (NOLOCK) ORDER BY "
                           "[Id]")},
        SelectCase{"LostKeyStaysLostOthersLeave", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                // Though marked lost, Id stays in the select and the ORDER BY, whereas Gone is
                // dropped.
                Add(T, QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1)->FLost = true;
                Add(T, QStringLiteral("Gone"), QStringLiteral("int"), QStringLiteral("int"))->FLost = true;
                Add(T, QStringLiteral("Skip"), QStringLiteral("int"), QStringLiteral("int"))->FIgnoreCompare = true;
                Add(T, QStringLiteral("Here"), QStringLiteral("int"), QStringLiteral("int"));
            },
            QStringLiteral("SELECT [Id],[Here] FROM [dbo].[Item] WITH (NOLOCK) ORDER BY [Id]")},
        SelectCase{"HostileNamesStayInsideTheirBrackets", false, false,
            [](TDCTable& T, TBaseDataCompareOptions&) {
                // Owner, table and column names hold both ] and ', so the expected text doubles
                // each ] inside brackets and leaves ' alone, also inside the conversion text.
                T.SrcOwner = QStringLiteral("o]w'n");
                T.SrcTable = QStringLiteral("t]'x");
                Add(T, QStringLiteral("c]ol'"), QStringLiteral("nvarchar(9)"), QStringLiteral("nvarchar"), 1);
                Add(T, QStringLiteral("p]r"), QStringLiteral("decimal(5,1)"), QStringLiteral("decimal"));
                TDCColumn* OnlyCompared = Add(T, QStringLiteral("q]x"), QStringLiteral("int"), QStringLiteral("int"));
                OnlyCompared->SrcCvt = QStringLiteral("ABS([q]]x])");
                OnlyCompared->SrcOC = true;
            },
            QStringLiteral("SELECT [c]]ol'],CAST([p]]r] AS varchar(40)) as [__DNum__p]]r],ABS([q]]x]) as [_ZarvoC_q]]x], "
                           "[q]]x] FROM [o]]w'n].[t]]'x] WITH (NOLOCK) ORDER BY [c]]ol'] COLLATE Latin1_General_BIN2")}),
    [](const ::testing::TestParamInfo<SelectCase>& Info) { return std::string(Info.param.Name); });

TEST_F(SqlReaderTest, CastKeptAsConversionSelectsTheSameOnTheNextRun)
{
    // Building the select stores the decimal cast, alias included, as the column's SrcCvt. The
    // second build then treats it as a conversion and must give the same text; under the rule in
    // ConversionsAlwaysCarryTheColumnsName that alias would otherwise become the column's own
    // name.
    AddColumn({QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1});
    TDCColumn* Price = AddColumn({QStringLiteral("Price"), QStringLiteral("decimal(10,2)"), QStringLiteral("decimal")});
    const QString First = Reader.BuildSelect(false);
    EXPECT_EQ(Price->SrcCvt, QStringLiteral("CAST([Price] AS varchar(40)) as [__DNum__Price]"));
    EXPECT_EQ(Reader.BuildSelect(false).toStdString(), First.toStdString());
}

// ---------------------------------------------------------------------------
// Opening a table

class SqlReaderPrepareTest : public SqlReaderTest {
protected:
    void SetUp() override
    {
        // Every Prepare test starts connected, with an int key Id and an nvarchar(20) Name.
        Connected();
        AddColumn({QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1});
        AddColumn({QStringLiteral("Name"), QStringLiteral("nvarchar(20)"), QStringLiteral("nvarchar")});
    }

    std::vector<DbColumn> IdAndName() const
    {
        // The driver columns the Id and Name fixture columns answer with.
        return {Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, 4),
            Col(QStringLiteral("Name"), QMetaType::QString, 20, 0, -9)};
    }
};

TEST_F(SqlReaderPrepareTest, ReadsEveryRowInOrderWithTheEstimate)
{
    AddEstimate(1234);
    AddTableRows(IdAndName(), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    EXPECT_TRUE(Reader.TotalRowsAvail());
    EXPECT_EQ(Reader.CurTotalRows(), 1234);
    EXPECT_EQ(Reader.ErrorState(), esNone);
    std::vector<qint32> Ids;
    while (!Reader.Eof()) {
        // Each record is two cell headers, four bytes of int and two bytes for the nvarchar "a" or
        // "b", one UTF-16 code unit.
        EXPECT_EQ(Reader.FillRecData(), 2 * TZarvoData::HeadSize + 4 + 2);
        // The first cell's payload is the int key in little-endian bytes.
        Ids.push_back(qFromLittleEndian<qint32>(Reader.RecData()[0].Value()));
        Reader.Next();
    }
    EXPECT_EQ(Ids, (std::vector<qint32>{1, 2}));
    // CurrentTableRow counts the rows stepped over, 2 once both are read.
    EXPECT_EQ(Reader.CurrentTableRow, 2);
    EXPECT_FALSE(Reader.ReadFailed());
    EXPECT_EQ(Alerts.Count(), 0) << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, EstimateThatCannotBeReadLeavesRowsInsteadOfPercent)
{
    // A failed estimate does not fail Prepare; TotalRowsAvail is false, so progress shows rows
    // instead of a percentage, and the table is still read.
    AddFailure(EstimateSql(), QStringLiteral("The SELECT permission was denied on the object 'sysindexes'"));
    AddTableRows(IdAndName(), {{1, QStringLiteral("a")}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    EXPECT_FALSE(Reader.TotalRowsAvail());
    EXPECT_FALSE(Reader.Eof());
}

TEST_F(SqlReaderPrepareTest, ProbeThatFailsFailsTheTable)
{
    // A failed probe fails Prepare with esFatal, while the alert, raised at esBad, holds only the
    // table name and not the server's text.
    AddFailure(Reader.BuildSelect(true), QStringLiteral("Invalid object name 'dbo.Item'."));
    EXPECT_FALSE(Reader.Prepare(&Table));
    EXPECT_EQ(Reader.ErrorState(), esFatal);
    EXPECT_TRUE(HasAlert(QStringLiteral("Source query failed for Item"), esBad)) << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, FullStatementThatFailsAfterAGoodProbeFailsTheTable)
{
    AddEstimate(10);
    AddRows(Reader.BuildSelect(true), IdAndName(), {{1, QStringLiteral("a")}});
    // Unlike the probe case, the alert here adds the server's message after the table name, and
    // the reader also reports Eof.
    AddFailure(Reader.BuildSelect(false), QStringLiteral("Transaction was deadlocked"));
    EXPECT_FALSE(Reader.Prepare(&Table));
    EXPECT_EQ(Reader.ErrorState(), esFatal);
    EXPECT_TRUE(Reader.Eof());
    EXPECT_TRUE(HasAlert(QStringLiteral("Source query failed for Item Transaction was deadlocked"), esBad))
        << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, TargetReaderNamesItsOwnTable)
{
    // The alert still begins with "Source query failed" but names the target table, Goods.
    Reader.SetIsTgt(true);
    AddFailure(Reader.BuildSelect(true), QStringLiteral("Invalid object name 'sales.Goods'."));
    EXPECT_FALSE(Reader.Prepare(&Table));
    EXPECT_TRUE(HasAlert(QStringLiteral("Source query failed for Goods"), esBad)) << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, ReadFailureEndsTheReaderAndSaysSo)
{
    AddEstimate(3);
    // FailingRow 2 lets two rows through; the failure then ends the loop with ReadFailed set and
    // an alert that ends with the driver's message after a CRLF.
    AddTableRows(IdAndName(), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}}, 2);
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    int Rows = 0;
    while (!Reader.Eof()) {
        Reader.FillRecData();
        ++Rows;
        Reader.Next();
    }
    EXPECT_EQ(Rows, 2);
    EXPECT_TRUE(Reader.ReadFailed());
    EXPECT_TRUE(HasAlert(QStringLiteral("Read failure at record 1 for Source Item\r\nCommunication link failure"), esBad))
        << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, ReadFailureOfAResultToldToProceedAddsNoAlert)
{
    // FErrProceedState 1 makes the same kind of read failure end the reader without adding an
    // alert.
    Result.FErrProceedState = 1;
    AddEstimate(3);
    AddTableRows(IdAndName(), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}, 1);
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    Reader.Next();
    EXPECT_TRUE(Reader.ReadFailed());
    EXPECT_TRUE(Reader.Eof());
    EXPECT_EQ(Alerts.Count(), 0) << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, ColumnCountChangeIsFatal)
{
    AddEstimate(1);
    AddTableRows(IdAndName(), {{1, QStringLiteral("a")}});
    ASSERT_TRUE(Reader.Prepare(&Table));
    // ClearData empties the record, so FillRecData finds two returned columns against none
    // expected; it gives 0 and one fatal alert naming both counts.
    Reader.ClearData();
    EXPECT_EQ(Reader.FillRecData(), 0);
    EXPECT_EQ(Reader.ErrorState(), esFatal);
    EXPECT_TRUE(HasAlert(QStringLiteral("Query no longer returning 2 columns and expected 0 columns"), esFatal))
        << AlertTexts().toStdString();
}

TEST_F(SqlReaderPrepareTest, ValueThatDoesNotConvertStopsTheTable)
{
    AddEstimate(1);
    // "twelve" cannot become the int the Id column needs; FillRecData gives 0, the state turns
    // fatal and exactly one alert is raised.
    AddTableRows(IdAndName(), {{QStringLiteral("twelve"), QStringLiteral("a")}});
    ASSERT_TRUE(Reader.Prepare(&Table));
    EXPECT_EQ(Reader.FillRecData(), 0);
    EXPECT_EQ(Reader.ErrorState(), esFatal);
    EXPECT_EQ(Alerts.Count(), 1);
}

TEST_F(SqlReaderPrepareTest, DroppedColumnIsMarkedLostAndTheTableReadsTheRest)
{
    TDCColumn* Gone = AddColumn({QStringLiteral("Gone"), QStringLiteral("int"), QStringLiteral("int")});
    TDCColumn* Price = AddColumn({QStringLiteral("Price"), QStringLiteral("decimal(9,2)"), QStringLiteral("decimal")});
    // The server answers without the dropped column.
    const std::vector<DbColumn> Answer = {IdAndName()[0], IdAndName()[1],
        Col(QStringLiteral("__DNum__Price"), QMetaType::QString, 40, 0, 12)};
    const std::vector<std::vector<QVariant>> Row = {{1, QStringLiteral("a"), QStringLiteral("1.50")}};
    // The probe text is built with Gone included, the full select while Gone is marked lost so it
    // leaves Gone out; clearing the flag afterwards makes Prepare find the loss itself from the
    // probe's answer.
    AddRows(Reader.BuildSelect(true), Answer, Row);
    AddEstimate(1);
    Gone->FLost = true;
    AddRows(Reader.BuildSelect(false), Answer, Row);
    Gone->FLost = false;

    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    EXPECT_TRUE(Gone->FLost);
    EXPECT_FALSE(Price->FLost);
    ASSERT_EQ(Result.ConvertError()->Count(), 1);
    EXPECT_EQ(Result.ConvertError()->Strings(0), QStringLiteral("Source Column Gone not found"));
    ASSERT_EQ(Reader.RecData().size(), 3u);
    // Price, read through its __DNum__ alias, gets NumForm[0] 1, the same as the DecimalAsText
    // cell case.
    EXPECT_EQ(Reader.RecData()[2].NumForm[0], 1);
}

TEST_F(SqlReaderPrepareTest, ProbeWithoutFieldsIsReported)
{
    // This statement answers without a result set: HasRows is left unset and RowsAffected is 0.
    // Prepare's return is not checked, only the convert-error message.
    DbFixtureStatement Empty;
    Empty.Sql = Reader.BuildSelect(true) + QStringLiteral("\r\n");
    Empty.RowsAffected = 0;
    Fixtures->Add(Empty);
    Reader.Prepare(&Table);
    EXPECT_GE(Result.ConvertError()->IndexOf(QStringLiteral("The Source Table field count is zero")), 0)
        << Result.ConvertError()->Text().toStdString();
}

TEST_F(SqlReaderTest, AzureTargetWithoutPrimaryKeyIsNoted)
{
    // Only the version string differs from Connected; on it, a target Prepare that succeeds still
    // leaves exactly one convert-error note, the clustered-index text for sales.Goods.
    UseServerVersion(QStringLiteral("12.0.2000.8"), QStringLiteral("SQL Azure"));
    ASSERT_TRUE(Reader.ValidateConnection()) << AlertTexts().toStdString();
    Reader.SetIsTgt(true);
    AddColumn({QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1});
    AddRows(Reader.BuildSelect(true), {Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, 4)}, {{1}});
    AddRows(QStringLiteral("select rows from sysindexes where id=OBJECT_ID(N'[sales].[Goods]') and indid < 2"),
        {Col(QStringLiteral("rows"), QMetaType::Int, 10, 0, 4)}, {{1}});
    AddRows(Reader.BuildSelect(false), {Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, 4)}, {{1}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    ASSERT_EQ(Result.ConvertError()->Count(), 1);
    EXPECT_EQ(Result.ConvertError()->Strings(0),
        QStringLiteral("The sales.Goods does not have Clustered Index. Azure Tables must have a clustered index "
                       "(Primary Key) created prior to inserting data."));
}

TEST_F(SqlReaderTest, EstimateQuotesTheNameAsALiteral)
{
    Connected();
    // The owner and table hold ' and ]: inside brackets each ] is doubled, and inside the N'...'
    // literal each ' is doubled. The count of 5000000000 is above 2^32, so it has to come back as
    // a 64-bit value.
    Table.SrcOwner = QStringLiteral("o'w]n");
    Table.SrcTable = QStringLiteral("t'x");
    AddRows(QStringLiteral("select rows from sysindexes where id=OBJECT_ID(N'[o''w]]n].[t''x]') and indid < 2"),
        {Col(QStringLiteral("rows"), QMetaType::LongLong, 19, 0, -5)}, {{QVariant(qint64(5000000000))}});
    EXPECT_TRUE(Reader.EstimateRowCount(&Table));
    EXPECT_EQ(Reader.CurTotalRows(), 5000000000);
}

TEST_F(SqlReaderTest, ServerWithoutAVersionIsNotRead)
{
    // Without UseServerVersion the connection is rejected with exactly one fatal alert.
    EXPECT_FALSE(Reader.ValidateConnection());
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esFatal);
}

// Reads every row's first cell as an int.
std::vector<qint32> ReadIds(TSQLSvrDataReader& Reader, TDCTable& Table)
{
    // Runs the reader's whole life in order: validate, prepare, read to Eof, then ClearData, Close
    // and EndReader. If either of the first two steps fails, no ids are returned.
    std::vector<qint32> Ids;
    if (!Reader.ValidateConnection() || !Reader.Prepare(&Table))
        return Ids;
    while (!Reader.Eof()) {
        Reader.FillRecData();
        Ids.push_back(qFromLittleEndian<qint32>(Reader.RecData()[0].Value()));
        Reader.Next();
    }
    Reader.ClearData();
    Reader.Close();
    Reader.EndReader();
    return Ids;
}

TEST_F(SqlReaderTest, EachSideReadsOnAThreadOfItsOwn)
{
    // Both readers share Table and Options but have their own connection info, physical connection
    // and alerts. The target's selects name sales.Goods, so its fixtures, ids 1, 3 and 4 with an
    // estimate of 3, are matched apart from the source's ids 1 and 2.
    UseServerVersion(QStringLiteral("15.0.2000.5"), QStringLiteral("Developer Edition (64-bit)"));
    AddColumn({QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1});
    const std::vector<DbColumn> Columns = {Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, 4)};
    AddEstimate(2);
    AddTableRows(Columns, {{1}, {2}});
    TSQLConnection TargetInfo;
    TargetInfo.SetServerName(QStringLiteral("replay"));
    TargetInfo.SetDatabase(QStringLiteral("Shop"));
    // A second physical connection on the same Factory and Clock, so the two threads never use one
    // connection.
    TSQLPhysicalConnect TargetConnect(&Factory, &Clock);
    TAlertList TargetAlerts;
    TSQLSvrDataReader Target;
    Target.SetIsTgt(true);
    Target.SetPhysConnect(&TargetConnect);
    Target.SetConnection(&TargetInfo);
    Target.SetDataAlerts(&TargetAlerts);
    Target.SetLoadOptions(&Options);
    Target.SetTableItem(&Table);
    AddRows(Target.BuildSelect(true), Columns, {{1}});
    AddRows(Target.BuildSelect(false), Columns, {{1}, {3}, {4}});
    AddRows(QStringLiteral("select rows from sysindexes where id=OBJECT_ID(N'[sales].[Goods]') and indid < 2"),
        {Col(QStringLiteral("rows"), QMetaType::Int, 10, 0, 4)}, {{3}});

    std::vector<qint32> SourceIds;
    std::vector<qint32> TargetIds;
    // Each thread writes only its own vector, and both joins happen before the checks, so the
    // writes are visible when the vectors are compared.
    std::thread SourceThread([&] { SourceIds = ReadIds(Reader, Table); });
    std::thread TargetThread([&] { TargetIds = ReadIds(Target, Table); });
    SourceThread.join();
    TargetThread.join();
    EXPECT_EQ(SourceIds, (std::vector<qint32>{1, 2})) << AlertTexts().toStdString();
    EXPECT_EQ(TargetIds, (std::vector<qint32>{1, 3, 4}));
}

// ---------------------------------------------------------------------------
// Values into cells

struct CellCase {
    // Kind is the expected value kind, NumForm0 and NumForm1 the two NumForm bytes, Payload the
    // bytes after the header, and Status 0 unless the null bit is expected.
    const char* Name;
    QString Type;
    QString BaseType;
    DbColumn Column;
    QVariant Value;
    quint8 Kind;
    quint8 NumForm0;
    quint8 NumForm1;
    QByteArray Payload;
    quint8 Status = 0;
};

class SqlReaderCellTest : public SqlReaderTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(SqlReaderCellTest, FillsTheCell)
{
    const CellCase& Case = GetParam();
    Connected();
    AddColumn({QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 1});
    AddColumn({QStringLiteral("V"), Case.Type, Case.BaseType});
    AddEstimate(1);
    AddTableRows({Col(QStringLiteral("Id"), QMetaType::Int, 10, 0, 4), Case.Column}, {{1, Case.Value}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    ASSERT_EQ(Reader.RecData().size(), 2u);
    // The record length is two headers, four bytes for Id and the payload; for Money that is 2 *
    // HeadSize + 4 + 8.
    const qint64 Length = Reader.FillRecData();
    const TZarvoData& Cell = Reader.RecData()[1];
    EXPECT_EQ(Cell.ValType, Case.Kind);
    EXPECT_EQ(Cell.Status, Case.Status);
    EXPECT_EQ(Cell.NumForm[0], Case.NumForm0);
    EXPECT_EQ(Cell.NumForm[1], Case.NumForm1);
    EXPECT_EQ(Cell.ActualSz, Case.Payload.size());
    EXPECT_EQ(Payload(Cell).toHex(), Case.Payload.toHex());
    EXPECT_EQ(Length, 2 * TZarvoData::HeadSize + 4 + Case.Payload.size());
    EXPECT_EQ(Alerts.Count(), 0) << AlertTexts().toStdString();
}

DbColumn C(QMetaType::Type Type, int Length, int Precision, int SqlType, const char* Name = "V")
{
    // Like Col, but a free function for the case table; the name defaults to "V", the value column
    // each case adds.
    return DbColumn{QString::fromLatin1(Name), QMetaType(Type), Length, Precision, SqlType};
}

// Day number counted from 0001-01-01 as day 1, so 2024-02-29 is day 738945.
const qint32 LeapDay = static_cast<qint32>(QDate(2024, 2, 29).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
// 12:34:56.789 is 45296789 milliseconds after midnight.
const qint32 Afternoon = QTime(12, 34, 56, 789).msecsSinceStartOfDay();
// 5000 Cyrillic characters, 10000 bytes as UTF-16, read from an nvarchar(max) column with a
// declared length of 0.
const QString LongText = QString(5000, QChar(u'\u0416'));

// Of note: char yields vkString and varchar vkExtString, both UTF-8, while n-types and xml are
// UTF-16. An empty varchar is not null, but a null nvarchar sets ZarvoNullBit. real stores a
// 4-byte float and float an 8-byte double, with NumForm 4 or 8 and then 255. money arrives as
// "12.3400" and is stored as the double 12.34 with NumForm 19, 4. datetime is LeapDay times
// 86400000 plus Afternoon, as a double. sql_variant stores the value's UTF-16 text with its
// variant code in NumForm[0]; raw bytes stay bytes.
INSTANTIATE_TEST_SUITE_P(Kinds, SqlReaderCellTest,
    ::testing::Values(
        CellCase{"CharUtf8", "char(4)", "char", C(QMetaType::QString, 4, 0, 1), QStringLiteral("\u00E9t "), vkString, 0, 0,
            QByteArray("\xC3\xA9t ")},
        CellCase{"VarcharUtf8", "varchar(9)", "varchar", C(QMetaType::QString, 9, 0, 12), QStringLiteral("caf\u00E9"),
            vkExtString, 0, 0, QByteArray("caf\xC3\xA9")},
        CellCase{"VarcharEmptyIsNotNull", "varchar(9)", "varchar", C(QMetaType::QString, 9, 0, 12), QString(""),
            vkExtString, 0, 0, QByteArray()},
        CellCase{"NcharUtf16", "nchar(2)", "nchar", C(QMetaType::QString, 2, 0, -8), QStringLiteral("\u0416x"),
            vkWideString, 0, 0, Utf16(QStringLiteral("\u0416x"))},
        CellCase{"NvarcharNull", "nvarchar(9)", "nvarchar", C(QMetaType::QString, 9, 0, -9),
            QVariant(QMetaType(QMetaType::QString)), vkExtWideString, 0, 0, QByteArray(), ZarvoNullBit},
        CellCase{"NvarcharMaxOfFiveThousand", "nvarchar(max)", "nvarchar", C(QMetaType::QString, 0, 0, -9), LongText,
            vkWideMemo, 0, 0, Utf16(LongText)},
        CellCase{"TinyintUnsigned", "tinyint", "tinyint", C(QMetaType::Int, 3, 0, -6), 200, vkUInt8, 0, 0,
            Le<quint8>(200)},
        CellCase{"Smallint", "smallint", "smallint", C(QMetaType::Int, 5, 0, 5), -3, vkInt16, 0, 0, Le<qint16>(-3)},
        CellCase{"Int", "int", "int", C(QMetaType::Int, 10, 0, 4), -70000, vkInt32, 0, 0, Le<qint32>(-70000)},
        CellCase{"Bigint", "bigint", "bigint", C(QMetaType::LongLong, 19, 0, -5), QVariant(qint64(9000000000)), vkInt64,
            0, 0, Le<qint64>(9000000000)},
        CellCase{"RealAsSingle", "real", "real", C(QMetaType::Double, 24, 0, 7), 1.5, vkFloat, 4, 255, Le<float>(1.5f)},
        CellCase{"FloatAsDouble", "float", "float", C(QMetaType::Double, 53, 0, 6), 0.1, vkFloat, 8, 255,
            Le<double>(0.1)},
        CellCase{"Money", "money", "money", C(QMetaType::QString, 19, 4, 3), QStringLiteral("12.3400"), vkCurrency, 19, 4,
            Le<double>(12.34)},
        CellCase{"DecimalAsText", "decimal(38,4)", "decimal", C(QMetaType::QString, 40, 0, 12, "__DNum__V"),
            QStringLiteral("-12345678901234567890123456789012.3400"), vkExtString, 1, 0,
            QByteArray("-12345678901234567890123456789012.3400")},
        CellCase{"Date", "date", "date", C(QMetaType::QDate, 10, 0, 91), QDate(2024, 2, 29), vkDate, 0, 0, Le<qint32>(LeapDay)},
        CellCase{"Time", "time", "", C(QMetaType::QTime, 16, 7, -154), QTime(12, 34, 56, 789), vkTime, 0, 0,
            Le<qint32>(Afternoon)},
        CellCase{"DateTime", "datetime", "datetime", C(QMetaType::QDateTime, 23, 3, 93),
            QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789), Qt::UTC), vkDateTime, 0, 0,
            Le<double>(double(LeapDay) * 86400000.0 + Afternoon)},
        CellCase{"Bit", "bit", "bit", C(QMetaType::Bool, 1, 0, -7), true, vkBoolean, 0, 0, Le<quint8>(1)},
        CellCase{"Binary", "binary(4)", "binary", C(QMetaType::QByteArray, 4, 0, -2), QByteArray("\xDE\xAD\xBE\xEF", 4),
            vkVarBytes, 0, 0, QByteArray("\xDE\xAD\xBE\xEF", 4)},
        CellCase{"VarbinaryOfNoBytes", "varbinary(16)", "varbinary", C(QMetaType::QByteArray, 16, 0, -3), QByteArray(""),
            vkExtVarBytes, 0, 0, QByteArray()},
        CellCase{"VarbinaryMaxIsLarge", "varbinary(max)", "varbinary", C(QMetaType::QByteArray, 0, 0, -3),
            QByteArray("\x01\x00\x02", 3), vkBlob, 0, 0, QByteArray("\x01\x00\x02", 3)},
        CellCase{"Image", "image", "image", C(QMetaType::QByteArray, 2147483647, 0, -4), QByteArray("\xFF", 1), vkBlob, 0,
            0, QByteArray("\xFF", 1)},
        CellCase{"Text", "text", "text", C(QMetaType::QString, 2147483647, 0, -1), QStringLiteral("t\u00E9xt"), vkMemo, 0,
            0, QByteArray("t\xC3\xA9xt")},
        CellCase{"Ntext", "ntext", "ntext", C(QMetaType::QString, 1073741823, 0, -10), QStringLiteral("\u0416"),
            vkWideMemo, 0, 0, Utf16(QStringLiteral("\u0416"))},
        CellCase{"Guid", "uniqueidentifier", "uniqueidentifier", C(QMetaType::QString, 36, 0, -11),
            QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), vkGuid, 0, 0,
            QByteArray("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
        CellCase{"Xml", "xml", "xml", C(QMetaType::QString, 0, 0, -152), QStringLiteral("<a/>"), vkXML, 0, 0,
            Utf16(QStringLiteral("<a/>"))},
        CellCase{"HierarchyidAsBytes", "hierarchyid", "hierarchyid", C(QMetaType::QByteArray, 892, 0, -151),
            QByteArray("\x58", 1), vkBytes, 0, 0, QByteArray("\x58", 1)},
        CellCase{"VariantWithoutBaseTypeIsBytes", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QByteArray("\x05\x00\x00\x00", 4), vkVariant, vcBytes, 0, QByteArray("\x05\x00\x00\x00", 4)},
        CellCase{"VariantSmallint", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant::fromValue<short>(-2), vkVariant, vcSmallint, 0, Utf16(QStringLiteral("-2"))},
        CellCase{"VariantInteger", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150), 7, vkVariant,
            vcInteger, 0, Utf16(QStringLiteral("7"))},
        CellCase{"VariantSingle", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150), 0.5f, vkVariant,
            vcSingle, 0, Utf16(QStringLiteral("0.5"))},
        CellCase{"VariantDouble", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150), 2.25, vkVariant,
            vcDouble, 0, Utf16(QStringLiteral("2.25"))},
        CellCase{"VariantDate", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3, 4), Qt::UTC), vkVariant, vcDate, 0,
            Utf16(QStringLiteral("2024-02-29 01:02:03.004"))},
        CellCase{"VariantString", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QStringLiteral("x\u0416"), vkVariant, vcString, 0, Utf16(QStringLiteral("x\u0416"))},
        CellCase{"VariantBoolean", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150), true, vkVariant,
            vcBoolean, 0, Utf16(QStringLiteral("True"))},
        CellCase{"VariantShortint", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant::fromValue<signed char>(-5), vkVariant, vcShortint, 0, Utf16(QStringLiteral("-5"))},
        CellCase{"VariantByte", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant::fromValue<uchar>(250), vkVariant, vcByte, 0, Utf16(QStringLiteral("250"))},
        CellCase{"VariantWord", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant::fromValue<ushort>(60000), vkVariant, vcWord, 0, Utf16(QStringLiteral("60000"))},
        CellCase{"VariantLongWord", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant::fromValue<uint>(4000000000u), vkVariant, vcLongWord, 0, Utf16(QStringLiteral("4000000000"))},
        CellCase{"VariantInt64", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant(qint64(-9000000000)), vkVariant, vcInt64, 0, Utf16(QStringLiteral("-9000000000"))},
        CellCase{"VariantUInt64", "sql_variant", "sql_variant", C(QMetaType::QByteArray, 0, 0, -150),
            QVariant(quint64(18000000000000000000ull)), vkVariant, vcUInt64, 0,
            Utf16(QStringLiteral("18000000000000000000"))}),
    [](const ::testing::TestParamInfo<CellCase>& Info) { return std::string(Info.param.Name); });

// Trailing blanks go as the client's two trimming options say.
struct TrimCase {
    // Name labels the case, RightTrim and HasMySQL are the two settings, and Fixed and Variable
    // are the expected payloads of the char and varchar cells read from "a  " and "b ".
    const char* Name;
    bool RightTrim;
    bool HasMySQL;
    QByteArray Fixed;
    QByteArray Variable;
};

class SqlReaderTrimTest : public SqlReaderTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(SqlReaderTrimTest, TrimsTrailingBlanks)
{
    Connected();
    CompareOptions().RightTrimColumns = GetParam().RightTrim;
    // RightTrimColumns trims both cells; with it off, a MySQL other side trims only the fixed char
    // cell.
    Reader.SetHasMySQL(GetParam().HasMySQL);
    AddColumn({QStringLiteral("F"), QStringLiteral("char(4)"), QStringLiteral("char"), 1});
    AddColumn({QStringLiteral("V"), QStringLiteral("varchar(4)"), QStringLiteral("varchar")});
    AddEstimate(1);
    AddTableRows({C(QMetaType::QString, 4, 0, 1, "F"), C(QMetaType::QString, 4, 0, 12, "V")},
        {{QStringLiteral("a  "), QStringLiteral("b ")}});
    ASSERT_TRUE(Reader.Prepare(&Table)) << AlertTexts().toStdString();
    Reader.FillRecData();
    EXPECT_EQ(Payload(Reader.RecData()[0]), GetParam().Fixed);
    EXPECT_EQ(Payload(Reader.RecData()[1]), GetParam().Variable);
}

INSTANTIATE_TEST_SUITE_P(Options, SqlReaderTrimTest,
    ::testing::Values(TrimCase{"None", false, false, "a  ", "b "}, TrimCase{"RightTrimBoth", true, false, "a", "b"},
        TrimCase{"OtherSideMySQLTrimsFixedOnly", false, true, "a", "b "}),
    [](const ::testing::TestParamInfo<TrimCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace sql_data_reader_test
