/*
 * Tests the Oracle data-script engine end to end. A fixture builds a test project for an Oracle
 * server with typed table pairs and comparison results, generates a script into a temporary folder
 * and reads it back as UTF-16LE after its byte-order mark. One test compares a whole script with a
 * golden file, after long runs of one character are folded. Parameterised cases check the literal
 * produced for single values of many column types. Every produced text must also pass the
 * client-readability rules. Further tests cover locale independence, the exact owner and name
 * match of the target-table lookup, name quoting, and the runner producing the Oracle script once
 * the target connection is an Oracle one.
 */
#include "datacompare/oracle_data_make_script_engine.h"

#include "datacompare/data_script.h"
#include "datacompare/data_script_tables.h"
#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_test_support.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "project/system_settings.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace oracle_data_make_script_engine_test {

namespace {

using namespace DataCompareIndex;

// The cell is taken by value, so only the returned copy carries ZarvoDiffersBit, OR-ed onto
// whatever status bits it already had.
TZarvoData Differs(TZarvoData Cell)
{
    Cell.Status |= ZarvoDiffersBit;
    return Cell;
}

// Oracle text is stored as UTF-16.
TZarvoData WideCell(const QString& Text)
{
    // Each UTF-16 code unit becomes two bytes in the machine's byte order, so the payload is twice
    // the character count; for example "old" becomes a six-byte text cell.
    return TextCell(QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2));
}

// The expectation on the mark only reports a failure; decoding still goes on, always skipping the
// first two bytes, so a file without the mark would lose its first character.
QString ScriptText(const QString& Path)
{
    const QByteArray bytes = FileBytes(Path);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder.decode(bytes.mid(2));
}

// Runs of one character longer than 40 written as "{count x c}".
QString Abbreviated(const QString& Text)
{
    // One captured character followed by at least 40 repeats matches runs of 41 or more; the
    // pattern is static so it compiles once. A CLOB of 4000 'a' characters folds to "{4000 x a}",
    // which keeps the golden file and failure output short.
    static const QRegularExpression run(QStringLiteral("(.)\\1{40,}"));
    QString result;
    qsizetype from = 0;
    // from holds the end of the previous match, so each pass copies the untouched text before the
    // run and then its marker; the text after the last run is added at the return.
    for (auto it = run.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += Text.mid(from, match.capturedStart() - from);
        result += QStringLiteral("{%1 x %2}").arg(match.capturedLength()).arg(match.captured(1));
        from = match.capturedEnd();
    }
    return result + Text.mid(from);
}

// What a command-line client needs of the script: no literal runs over a
// line end (a value's line could end the statement or be read as a client
// command), no line longer than the client reads (2499 characters), and
// every PL/SQL block ends with "END;" and a "/" line.
void ExpectClientReadable(const QString& Script)
{
    // inBlock holds from a DECLARE line until its "/" line, and ended records whether an END; line
    // was seen inside the current block, so a "/" that comes first fails.
    bool inBlock = false;
    bool ended = false;
    // Script lines end in CRLF, so any CR or LF still inside a split line is a bare one, which the
    // third check rejects.
    for (const QString& line : Script.split(QStringLiteral("\r\n"))) {
        EXPECT_LE(line.size(), 2499) << line.left(120).toStdString();
        // An odd number of quote marks on a line leaves a literal open across the line end;
        // doubled quotes add two and keep the count even, e.g. 'O''Brien' has four.
        EXPECT_EQ(line.count(u'\'') % 2, 0) << "literal open at the end of: " << line.left(120).toStdString();
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.left(120).toStdString();
        // Only lines that are exactly DECLARE, END; or / count, so the same words inside a literal
        // or a longer line do not change the block state.
        if (line == u"DECLARE") {
            EXPECT_FALSE(inBlock) << "a block starts inside another";
            inBlock = true;
            ended = false;
        } else if (inBlock && line == u"END;") {
            ended = true;
        } else if (inBlock && line == u"/") {
            EXPECT_TRUE(ended) << "\"/\" without \"END;\"";
            inBlock = false;
        }
    }
    EXPECT_FALSE(inBlock) << "a block is not ended";
}

// Fixture shared by every script test: a temporary project folder with a scripts subfolder,
// settings pointing at both, an Oracle test project with header comments switched off, and one
// engine.
class OracleDataScriptTest : public ::testing::Test {
protected:
    // The server kind goes to the project's constructor, so every pair and result added later
    // belongs to an Oracle project.
    OracleDataScriptTest()
        : Test(TTestServer::Oracle)
    {
    }

    // The ASSERTs stop a test before anything is generated if the folder cannot be made. The
    // engine receives only the settings pointer here; the project is handed over on each Generate
    // or Literal call.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("scripts")));
        Settings.ProjectFolder = Dir.path();
        Settings.Scriptfolder = Dir.filePath(QStringLiteral("scripts"));
        Test.Options()->GetDataScriptOptions()->AddHeaderComments = false;
        Test.Schema()->ServerName = QStringLiteral("srv");
        Engine.SysSettings = &Settings;
    }

    TBaseDataScriptOptions* DataOptions() { return Test.Options()->GetDataScriptOptions(); }

    // Columns: name, key position, target type; the source types are the
    // target's.
    int AddTypedPair(const QString& Name, const std::vector<std::tuple<QString, int, const char*>>& Columns)
    {
        // Each column's base type is its type text before the first "(", e.g. "NUMBER(10)" gives
        // NUMBER and "VARCHAR2(4000 CHAR)" gives VARCHAR2, while "CLOB" stays whole. After the
        // pair exists, every mapped column copies its target type and target base type to the
        // source side. The index returned by AddPair is passed on to the caller.
        std::vector<TDataScriptTestProject::TColumnDef> defs;
        std::vector<std::pair<QString, QString>> types;
        for (const auto& [column, index, type] : Columns) {
            defs.push_back({column, index, false, false});
            const QString text = QString::fromLatin1(type);
            types.emplace_back(text, text.section(u'(', 0, 0));
        }
        const int pair = Test.AddPair(Name, defs);
        Test.SetColumnTypes(pair, types);
        TDCTable* mapping = DataScriptMapping(Test.Project(), pair);
        for (int i = 0; i < mapping->MappedCols()->Count(); ++i) {
            TDCColumn* column = mapping->MappedCols()->GetItem(i);
            column->SetSrcType(column->GetTgtType());
            column->SrcBaseType = column->TgtBaseType;
        }
        return pair;
    }

    QString Generate()
    {
        // Clearing the name first makes a run that writes no file return an empty string rather
        // than the previous run's script.
        Engine.ScriptFileName.clear();
        // The project is set again on every call, so the engine sees the pairs and results the
        // test added after SetUp.
        Engine.SetProject(Test.Project(), false);
        Engine.GenerateScript();
        return Engine.ScriptFileName.isEmpty() ? QString() : ScriptText(Engine.ScriptFileName);
    }

    QString Literal(const QString& Value, const char* Type)
    {
        // Builds a bare column holding only the target type and its base type, taken before "(";
        // for example "TIMESTAMP(6) WITH TIME ZONE" gives TIMESTAMP, and "TIMESTAMP WITH TIME
        // ZONE" stays whole. Every case passes the same false, false, 0 as the last three
        // arguments.
        Engine.SetProject(Test.Project(), false);
        TDCColumn column;
        column.TgtType = QString::fromLatin1(Type);
        column.TgtBaseType = column.TgtType.section(u'(', 0, 0);
        return Engine.FormatValue(Value, column, false, false, 0);
    }

    // Members are destroyed in reverse order, so Engine goes before the Settings it points to and
    // before the folder that holds its script.
    QTemporaryDir Dir;
    TSystemSettings Settings;
    TDataScriptTestProject Test;
    TOracle_Data_MakeScriptEngine Engine;
};

// Turns comments on and adds one seven-column pair with five result rows; both the golden-file
// test and the locale test generate from it.
class OracleEdgeScriptTest : public OracleDataScriptTest {
protected:
    void SetUp() override
    {
        OracleDataScriptTest::SetUp();
        DataOptions()->AddComments = true;
        // ID is the only key column (position 1); all others have -1.
        AddTypedPair(QStringLiteral("Orders"), {{QStringLiteral("ID"), 1, "NUMBER(10)"},
                                                {QStringLiteral("V"), -1, "VARCHAR2(50)"},
                                                {QStringLiteral("Note"), -1, "NVARCHAR2(50)"},
                                                {QStringLiteral("DOC"), -1, "CLOB"},
                                                {QStringLiteral("BIN"), -1, "BLOB"},
                                                {QStringLiteral("D"), -1, "DATE"},
                                                {QStringLiteral("LEVEL"), -1, "NUMBER"}});
        const QByteArray bytes(1600, '\xAA');
        // Rows: a target-only row with key 9; a differing pair for key 2 whose source V holds a
        // bare line feed and whose target V is "ab"; a source-only row with key 1 holding a quote
        // and ampersand, a euro sign in NVARCHAR2, 4000 characters of CLOB text, 1600 BLOB bytes,
        // a date-time and a decimal comma in NUMBER; and a source-only row with key 3 whose
        // remaining columns are null.
        Test.AddResult(
            Dir.path(), 0, QStringLiteral("Orders"),
            {{StatusInTarget, {Int32Cell(9), WideCell(QStringLiteral("old")), NullCell(vkBlob), NullCell(vkBlob),
                               NullCell(vkBlob), NullCell(vkBlob), NullCell(vkBlob)}},
             {StatusDiffSource, {Int32Cell(2), Differs(WideCell(QStringLiteral("a\nb"))), NullCell(vkBlob),
                                 NullCell(vkBlob), NullCell(vkBlob), NullCell(vkBlob), NullCell(vkBlob)}},
             {StatusDiffTarget, {Int32Cell(2), Differs(WideCell(QStringLiteral("ab"))), NullCell(vkBlob),
                                 NullCell(vkBlob), NullCell(vkBlob), NullCell(vkBlob), NullCell(vkBlob)}},
             {StatusInSource, {Int32Cell(1), WideCell(QStringLiteral("O'Brien &x")), WideCell(QStringLiteral("\u20ACuro")),
                               WideCell(QString(4000, u'a')), BytesCell(vkExtVarBytes, bytes),
                               WideCell(QStringLiteral("2020-01-31 13:45:00")), WideCell(QStringLiteral("1,5"))}},
             {StatusInSource, {Int32Cell(3), WideCell(QStringLiteral("x")), NullCell(vkBlob), NullCell(vkBlob),
                               NullCell(vkBlob), NullCell(vkBlob), NullCell(vkBlob)}}});
    }
};

TEST_F(OracleEdgeScriptTest, EdgeValuesMatchTheGolden)
{
    // The comparison uses the folded form, so the fixture file holds long runs as "{n x c}"
    // markers; the folded script is printed on a mismatch.
    const QString script = Generate();
    EXPECT_EQ(Engine.FailureCount(), 0);
    const QString expected =
        QString::fromUtf8(FileBytes(QStringLiteral(SQLQRX_TEST_FIXTURES "/datacompare/oracle_data_edges.sql")));
    EXPECT_EQ(Abbreviated(script), expected) << Abbreviated(script).toStdString();
    ExpectClientReadable(script);
}

TEST_F(OracleEdgeScriptTest, ScriptIsTheSameUnderAnotherLocale)
{
    // An empty first result leaves before empty, which the isEmpty expectation below then reports,
    // so two failed runs cannot pass as equal.
    const QByteArray before = FileBytes(Generate().isEmpty() ? QString() : Engine.ScriptFileName);
    // A default-constructed QLocale copies the current default, so it can be restored afterwards.
    // de_DE writes decimal numbers with a comma, so locale-dependent number or date formatting
    // would change the bytes.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Generate();
    const QByteArray after = FileBytes(Engine.ScriptFileName);
    QLocale::setDefault(saved);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(before, after);
}

// Label names the generated test; Type is the target type handed to Literal; Value is the input
// and Expected the complete literal text.
struct TValueCase {
    const char* Label;
    const char* Type;
    QString Value;
    QString Expected;
};

class OracleValueLiteralTest : public OracleDataScriptTest, public ::testing::WithParamInterface<TValueCase> {};

// Besides matching exactly, each literal must pass the client rules on its own, so a value holding
// a line break can only come out as quoted pieces joined with CHR() calls.
TEST_P(OracleValueLiteralTest, KeepsTheValueInsideItsLiteral)
{
    const QString literal = Literal(GetParam().Value, GetParam().Type);
    EXPECT_EQ(literal, GetParam().Expected);
    ExpectClientReadable(literal);
}

// Upper-case hex of the text's UTF-8 bytes; for example "x'" gives "7827".
QString HexOf(const QString& Text)
{
    return QString::fromLatin1(Text.toUtf8().toHex().toUpper());
}

// A "0x" prefix, 300 hex digits and then a statement: the expected literal is the hex of the whole
// text, so trailing text after the digits makes the value be taken as text, not as hex digits.
const QString LongHexThenStatement = QStringLiteral("0x") + QString(300, u'A') + QStringLiteral("'); DROP TABLE t; --");

// Cases to note: NUL, LF and CRLF leave the quotes as CHR() pieces; a character above Latin-1
// turns the whole value into UNISTR with the quote escaped as \0027; an empty BLOB is ''; text
// that is not a number stays quoted even for NUMBER and INTEGER; a decimal comma becomes a point;
// a DATE without a time gets the short mask, and a BC timestamp at midnight drops its time; a date
// in another form keeps the default mask with its quote doubled; WITH LOCAL TIME ZONE uses
// to_timestamp.
INSTANTIATE_TEST_SUITE_P(
    Values, OracleValueLiteralTest,
    ::testing::Values(
        TValueCase{"QuoteDoubled", "VARCHAR2(20)", QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        TValueCase{"Ampersand", "VARCHAR2(20)", QStringLiteral("a&b &x"), QStringLiteral("'a&b &x'")},
        TValueCase{"Nul", "VARCHAR2(20)", QString::fromUtf16(u"a\0b", 3), QStringLiteral("'a'||CHR(0)||'b'")},
        TValueCase{"BareLineFeed", "CLOB", QStringLiteral("a\nb"), QStringLiteral("'a'||CHR(10)||'b'")},
        TValueCase{"CrLfLeavesTheLine", "VARCHAR2(20)", QStringLiteral("a\r\n/\r\nb'"),
                   QStringLiteral("'a'||CHR(13)||CHR(10)||'/'||CHR(13)||CHR(10)||'b'''")},
        TValueCase{"AboveLatin1", "NVARCHAR2(20)", QStringLiteral("\u20AC'"), QStringLiteral("UNISTR('\\20AC\\0027')")},
        TValueCase{"TextToRaw", "RAW(64)", QStringLiteral("x'); --"),
                   QStringLiteral("hextoraw('%1')").arg(HexOf(QStringLiteral("x'); --")))},
        TValueCase{"HexRaw", "RAW(16)", QStringLiteral("0x01ff"), QStringLiteral("hextoraw('01FF')")},
        TValueCase{"LongHexThenStatement", "BLOB", LongHexThenStatement,
                   QStringLiteral("hextoraw('%1')").arg(HexOf(LongHexThenStatement))},
        TValueCase{"EmptyBlob", "BLOB", QString(), QStringLiteral("''")},
        TValueCase{"StatementInNumber", "NUMBER(10)", QStringLiteral("1 OR 1=1"), QStringLiteral("'1 OR 1=1'")},
        TValueCase{"DecimalComma", "NUMBER(9,2)", QStringLiteral("1,5"), QStringLiteral("1.5")},
        TValueCase{"DoubleBare", "BINARY_DOUBLE", QStringLiteral("-1.5E+300"), QStringLiteral("-1.5E+300")},
        TValueCase{"UnknownTypeQuoted", "INTEGER", QStringLiteral("2); --"), QStringLiteral("'2); --'")},
        TValueCase{"IntervalQuote", "INTERVAL YEAR(2) TO MONTH", QStringLiteral("+01-02'"),
                   QStringLiteral("'+01-02'''")},
        TValueCase{"DateAndTime", "DATE", QStringLiteral("2020-01-31 13:45:00"),
                   QStringLiteral("to_date('2020-01-31 13:45:00','YYYY-MM-DD HH24:MI:SS')")},
        TValueCase{"DateOnly", "DATE", QStringLiteral("2020-01-31"),
                   QStringLiteral("to_date('2020-01-31','YYYY-MM-DD')")},
        TValueCase{"DateBeforeChrist", "DATE", QStringLiteral("-0044-03-15 12:00:00"),
                   QStringLiteral("to_date('-0044-03-15 12:00:00','SYYYY-MM-DD HH24:MI:SS')")},
        TValueCase{"MidnightBeforeChrist", "TIMESTAMP(9)", QStringLiteral("-0044-03-15 00:00:00.000000000"),
                   QStringLiteral("to_timestamp('-0044-03-15','SYYYY-MM-DD')")},
        TValueCase{"TimestampBeforeChrist", "TIMESTAMP(9)", QStringLiteral("-0001-12-31 23:59:59.999999999"),
                   QStringLiteral("to_timestamp('-0001-12-31 23:59:59.999999999','SYYYY-MM-DD HH24:MI:SS.FF')")},
        TValueCase{"TimestampZoneBeforeChrist", "TIMESTAMP(6) WITH TIME ZONE",
                   QStringLiteral("-0001-12-31 23:00:00.5 -02:00"),
                   QStringLiteral("to_timestamp_tz('-0001-12-31 23:00:00.5 -02:00','SYYYY-MM-DD HH24:MI:SS.FF TZH:TZM')")},
        TValueCase{"DateOtherForm", "DATE", QStringLiteral("31.01.2020'"),
                   QStringLiteral("to_date('31.01.2020''','YYYY-MM-DD')")},
        TValueCase{"Timestamp", "TIMESTAMP(6)", QStringLiteral("2020-01-31 13:45:00.123456"),
                   QStringLiteral("to_timestamp('2020-01-31 13:45:00.123456','YYYY-MM-DD HH24:MI:SS.FF')")},
        TValueCase{"TimestampQuote", "TIMESTAMP(6)", QStringLiteral("2020-01-31 13:45:00' ,x"),
                   QStringLiteral("to_timestamp('2020-01-31 13:45:00'' ,x','YYYY-MM-DD HH24:MI:SS.FF')")},
        TValueCase{"TimestampZone", "TIMESTAMP(6) WITH TIME ZONE", QStringLiteral("2020-01-31 13:45:00.5 +02:00"),
                   QStringLiteral("to_timestamp_tz('2020-01-31 13:45:00.5 +02:00','YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')")},
        TValueCase{"TimestampZoneQuote", "TIMESTAMP WITH TIME ZONE", QStringLiteral("x' || y"),
                   QStringLiteral("to_timestamp_tz('x'' || y','YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')")},
        TValueCase{"LocalZoneKeepsFraction", "TIMESTAMP(3) WITH LOCAL TIME ZONE",
                   QStringLiteral("2020-01-31 13:45:00.250"),
                   QStringLiteral("to_timestamp('2020-01-31 13:45:00.250','YYYY-MM-DD HH24:MI:SS.FF')")},
        TValueCase{"XmlQuote", "XMLTYPE", QStringLiteral("<a b='1'/>"), QStringLiteral("XMLTYPE('<a b=''1''/>')")}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(OracleDataScriptTest, LongColumnNamesAlikeGetTwoVariables)
{
    // The two names share their first 22 characters, as the ASSERT confirms, yet each
    // 1600-character CLOB value must get its own variable, zarvoLob1 and zarvoLob2, declared
    // before BEGIN and both used in one INSERT.
    const QString first = QStringLiteral("A_VERY_LONG_COLUMN_NAME_ONE_XYZ");
    const QString second = QStringLiteral("A_VERY_LONG_COLUMN_NAME_TWO_XYZ");
    ASSERT_EQ(first.left(22), second.left(22));
    AddTypedPair(QStringLiteral("T"), {{QStringLiteral("ID"), 1, "NUMBER"}, {first, -1, "CLOB"}, {second, -1, "CLOB"}});
    Test.AddResult(Dir.path(), 0, QStringLiteral("T"),
                   {{StatusInSource, {Int32Cell(1), WideCell(QString(1600, u'x')), WideCell(QString(1600, u'y'))}}});
    const QString script = Generate();
    EXPECT_EQ(Engine.FailureCount(), 0);
    EXPECT_TRUE(script.contains(QStringLiteral("  zarvoLob1 CLOB;\r\n  zarvoLob2 CLOB;\r\nBEGIN\r\n")))
        << script.toStdString();
    // The first assignment to each variable carries 1500 of its value's 1600 characters.
    EXPECT_TRUE(script.contains(QStringLiteral("  zarvoLob1 := '") + QString(1500, u'x')));
    EXPECT_TRUE(script.contains(QStringLiteral("  zarvoLob2 := '") + QString(1500, u'y')));
    EXPECT_TRUE(script.contains(QStringLiteral("VALUES(1,zarvoLob1,zarvoLob2);\r\n\r\nEND;\r\n/\r\n")))
        << script.toStdString();
    ExpectClientReadable(script);
}

TEST_F(OracleDataScriptTest, LongValueOfALongColumn)
{
    // Row 1's 2000 characters fit the VARCHAR2(32760) variable, whose last piece appends the final
    // 500; row 2's 40000 characters are more than the 32760 declared.
    AddTypedPair(QStringLiteral("T"), {{QStringLiteral("ID"), 1, "NUMBER"}, {QStringLiteral("L"), -1, "LONG"}});
    Test.AddResult(Dir.path(), 0, QStringLiteral("T"),
                   {{StatusInSource, {Int32Cell(1), WideCell(QString(2000, u'q'))}},
                    {StatusInSource, {Int32Cell(2), WideCell(QString(40000, u'r'))}}});
    const QString script = Generate();
    // The first is held in a variable, the second cannot be and is a
    // failure of its own, never a row written without its value.
    EXPECT_EQ(Engine.FailureCount(), 1);
    EXPECT_TRUE(script.contains(QStringLiteral("DECLARE\r\n  zarvoLob1 VARCHAR2(32760);\r\nBEGIN\r\n  zarvoLob1 := '")))
        << Abbreviated(script).toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("  zarvoLob1 := zarvoLob1 || '") + QString(500, u'q') +
                                QStringLiteral("';\r\nINSERT INTO SHOP.T (\"ID\",L) VALUES(1,zarvoLob1);")));
    EXPECT_TRUE(script.contains(QStringLiteral("-- Script Generation Failure: the LONG value of L has more than")));
    // No "VALUES(2" anywhere means no INSERT for key 2 was written in any form.
    EXPECT_FALSE(script.contains(QStringLiteral("VALUES(2")));
    ExpectClientReadable(script);
}

// The most bytes a quoted text between two quotes of a line has in UTF-8,
// '' counting as one character of the text.
qsizetype LongestLiteralBytes(const QString& Script)
{
    // Literals are matched one line at a time, so a quote is never paired across a line end. The
    // pattern takes a quote, then any run of non-quote characters or doubled quotes, then a
    // closing quote; 'O''Brien' yields O'Brien, 7 bytes. Bytes are counted in UTF-8, so each é
    // counts 2 and each euro sign 3.
    qsizetype longest = 0;
    for (const QString& line : Script.split(QStringLiteral("\r\n"))) {
        static const QRegularExpression literal(QStringLiteral("'((?:[^']|'')*)'"));
        for (const QRegularExpressionMatch& match : literal.globalMatch(line)) {
            const QString text = match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
            longest = std::max(longest, text.toUtf8().size());
        }
    }
    return longest;
}

TEST_F(OracleDataScriptTest, WideRowsStayWithinTheClientsLineAndTheServersLiteral)
{
    // Three full VARCHAR2 values, a value of many line breaks, a long
    // XMLTYPE, and a column list longer than a line.
    std::vector<std::tuple<QString, int, const char*>> columns{{QStringLiteral("ID"), 1, "NUMBER"},
                                                               {QStringLiteral("A"), -1, "VARCHAR2(4000)"},
                                                               {QStringLiteral("B"), -1, "VARCHAR2(4000 CHAR)"},
                                                               {QStringLiteral("C"), -1, "NVARCHAR2(2000)"},
                                                               {QStringLiteral("LINES"), -1, "VARCHAR2(4000)"},
                                                               {QStringLiteral("X"), -1, "XMLTYPE"}};
    // Eighty extra columns make the column list far longer than the 2499-character line limit.
    for (int i = 0; i < 80; ++i) {
        columns.emplace_back(QStringLiteral("A_RATHER_LONG_COLUMN_NAME_%1").arg(i), -1, "NUMBER");
    }
    AddTypedPair(QStringLiteral("T"), columns);
    // A is 3999 characters with quotes at indexes 1000 and 2000, so a piece boundary meets a quote
    // that must stay doubled.
    QString quotes = QString(3999, u'q');
    quotes[1000] = u'\'';
    quotes[2000] = u'\'';
    const QString xml = QStringLiteral("<r>") + QString(9000, u'x') + QStringLiteral("</r>");
    // In UTF-8, 3999 é characters take 7998 bytes and 1999 euro signs 5997, so both values must be
    // split even though each fits its column; the 1300 repeats of "a\r\n" are 3900 characters
    // holding 2600 line-break characters.
    std::vector<TZarvoData> row{Int32Cell(1),
                             WideCell(quotes),
                             WideCell(QString(3999, QChar(0xE9))),
                             WideCell(QString(1999, QChar(0x20AC))),
                             WideCell(QStringLiteral("a\r\n").repeated(1300)),
                             WideCell(xml)};
    for (int i = 0; i < 80; ++i) {
        row.push_back(Int32Cell(i));
    }
    Test.AddResult(Dir.path(), 0, QStringLiteral("T"), {{StatusInSource, row}});
    const QString script = Generate();
    EXPECT_EQ(Engine.FailureCount(), 0);
    ExpectClientReadable(script);
    // The server reads no longer literal.
    EXPECT_LE(LongestLiteralBytes(script), 4000) << Abbreviated(script).toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("  zarvoLob1 CLOB;"))) << Abbreviated(script).toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral(",XMLTYPE(zarvoLob1),0,"))) << Abbreviated(script).toStdString();
    // Nothing of a value is lost: the literals joined give the value back.
    QString joined;
    // Joining without separators undoes only the line wrapping, so literal pieces split across
    // lines meet again as written.
    for (const QString& line : script.split(QStringLiteral("\r\n"))) {
        joined += line;
    }
    // Traced: the first piece closes after the 1000 q's before index 1000; the next opens with
    // that quote doubled ("'''" after "||"), then come the 999 q's of indexes 1001 to 1999,
    // followed by the quote mark of index 2000.
    EXPECT_TRUE(joined.contains(QString(1000, u'q') + QStringLiteral("'||'''") + QString(999, u'q') + u'\''))
        << "A is cut after its first thousand characters, its quote kept doubled";
}

TEST_F(OracleDataScriptTest, SameNamedTableOfAnotherSchemaIsNotTheTarget)
{
    AddTypedPair(QStringLiteral("Item"), {{QStringLiteral("ID"), 1, "NUMBER"}});
    TBaseTable* other = nullptr;
    // other ends as the schema's last table; it is moved to owner OTHER, and the lookups below
    // then find it only under that exact owner.
    for (int i = 0; i < Test.Schema()->Tables()->Count(); ++i) {
        other = Test.Schema()->Tables()->ItemAs<TBaseTable>(i);
    }
    ASSERT_NE(other, nullptr);
    other->SetOwner(QStringLiteral("OTHER"));
    Engine.SetProject(Test.Project(), false);
    TDCTable mapping;
    mapping.TgtTable = QStringLiteral("Item");
    // Neither SHOP nor lower-case "other" finds the table, and neither does ITEM in place of Item,
    // so owner and name must both match exactly in case.
    for (const char* owner : {"SHOP", "other"}) {
        mapping.TgtOwner = QString::fromLatin1(owner);
        EXPECT_EQ(Engine.LocateTgtObject(&mapping), nullptr) << owner;
    }
    mapping.TgtOwner = QStringLiteral("OTHER");
    EXPECT_EQ(Engine.LocateTgtObject(&mapping), other);
    mapping.TgtTable = QStringLiteral("ITEM");
    EXPECT_EQ(Engine.LocateTgtObject(&mapping), nullptr);
}

TEST_F(OracleDataScriptTest, NamesAreQuotedAsOracleNeedsThem)
{
    // Expectations: a name with a space and double quotes is wrapped in double quotes with each
    // inner quote doubled; the column named select is quoted, NAME is quoted too, and the owner
    // SHOP stays bare. The target-only row becomes a DELETE by key, and the source-only row
    // becomes an INSERT.
    AddTypedPair(QStringLiteral("my \"t\""), {{QStringLiteral("select"), 1, "NUMBER"}, {QStringLiteral("NAME"), -1, "VARCHAR2(9)"}});
    Test.AddResult(Dir.path(), 0, QStringLiteral("my \"t\""),
                   {{StatusInTarget, {Int32Cell(4), WideCell(QStringLiteral("n"))}},
                    {StatusInSource, {Int32Cell(5), WideCell(QStringLiteral("m"))}}});
    const QString script = Generate();
    EXPECT_TRUE(script.contains(QStringLiteral("DELETE from SHOP.\"my \"\"t\"\"\" WHERE \"select\"=4;")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO SHOP.\"my \"\"t\"\"\" (\"select\",\"NAME\") VALUES(5,'m');")))
        << script.toStdString();
}

TEST(OracleDataScriptRunnerTest, OracleTargetGetsTheOracleScript)
{
    // Runs the runner, TDataScript, rather than the engine, with its own folder and settings,
    // because Load chooses the engine from the project's target connection.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("scripts")));
    TSystemSettings settings;
    settings.ProjectFolder = dir.path();
    settings.Scriptfolder = dir.filePath(QStringLiteral("scripts"));
    TDataScriptTestProject test(TTestServer::Oracle);
    test.Options()->GetDataScriptOptions()->AddHeaderComments = false;
    test.SetColumnTypes(test.AddPair(QStringLiteral("ITEM"), {{QStringLiteral("ID"), 1, false, false}}),
                        {{QStringLiteral("NUMBER"), QStringLiteral("NUMBER")}});
    test.AddResult(dir.path(), 0, QStringLiteral("ITEM"), {{StatusInSource, {Int32Cell(1)}}});
    // The dynamic_cast result is used without a check, so this test needs the test project to be a
    // TDataCompareProject.
    dynamic_cast<TDataCompareProject*>(test.Project())->AdoptTargetConnection(new TOracleConnection);
    TDataScript runner;
    runner.Project = test.Project();
    runner.SysSettings = &settings;
    runner.Load();
    EXPECT_TRUE(runner.ErrorMsg.isEmpty()) << runner.ErrorMsg.toStdString();
    ASSERT_FALSE(runner.ScriptFilename.isEmpty());
    const QString script = ScriptText(runner.ScriptFilename);
    // SET DEFINE OFF stops a command-line client from reading & in literals as a substitution
    // mark, which the Ampersand case's unchanged literal depends on.
    EXPECT_TRUE(script.startsWith(QStringLiteral("SET DEFINE OFF;\r\n"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO SHOP.ITEM (\"ID\") VALUES(1);"))) << script.toStdString();
}

} // namespace

}  // namespace oracle_data_make_script_engine_test
