/*
 * Tests the SQL Server data script engine from single literals up to whole scripts. FormatValue is
 * checked across text, number, bit, binary and sql_variant column types, including the pieces a
 * long value leaves in FLargeData. Whole scripts are compared with golden files and checked for
 * their transaction and error-stop shape, and the target-table lookup is tested. The fixture
 * builds a project in a temporary folder, adds table pairs with typed columns and comparison
 * results, and Generate runs the engine and decodes the UTF-16LE file it wrote. Literals and
 * scripts are also passed to WellFormedTsql, and text literals are read back with DecodeTsqlText
 * to prove they equal the value.
 */
#include "datacompare/sqlsvr_data_make_script_engine.h"

#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_result_writer.h"
#include "datacompare/dc_test_support.h"
#include "datacompare/dc_value_render.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/trigger.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/system_settings.h"
#include "script/sqlserver/tsql_check.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace sqlsvr_data_make_script_engine_test {

namespace {

using namespace DataCompareIndex;

// Reads back what the engine writes for a text: literals ('...' and
// N'...', quotes doubled, a backslash before CR LF taken as a line
// continuation), CHAR(n) calls and the max-type opener, joined by "+".
std::optional<QString> DecodeTsqlText(QStringView Expr)
{
    // Collects the decoded characters; any form the function does not know makes it return nullopt
    // rather than a partial string.
    QString out;
    qsizetype i = 0;
    while (true) {
        // The max-type opener is accepted only at position 0 and must be followed by '+'. For
        // CAST(N'' AS nvarchar(max))+N'ab', i moves past the opener and its plus to the N. Later
        // loop passes have i above 0, so the opener is never matched mid-expression.
        for (const QString& opener : {QStringLiteral("CAST(N'' AS nvarchar(max))"), QStringLiteral("CAST('' AS varchar(max))")}) {
            if (i == 0 && Expr.mid(i).startsWith(opener)) {
                i += opener.size();
                if (i >= Expr.size() || Expr[i] != u'+') {
                    return std::nullopt;
                }
                ++i;
            }
        }
        // CHAR(n) adds the one character with code n, e.g. CHAR(13) adds a carriage return.
        if (Expr.mid(i).startsWith(u"CHAR(")) {
            const qsizetype close = Expr.indexOf(u')', i);
            bool ok = false;
            const int code = Expr.mid(i + 5, close - i - 5).toInt(&ok);
            // close < 0 is tested together with ok, so an unclosed call is rejected even when the
            // digits after it parse.
            if (close < 0 || !ok) {
                return std::nullopt;
            }
            out += QChar(code);
            i = close + 1;
        } else {
            // The N prefix is skipped, so N'...' and '...' decode alike; which one was seen is not
            // recorded.
            if (i < Expr.size() && Expr[i] == u'N') {
                ++i;
            }
            if (i >= Expr.size() || Expr[i] != u'\'') {
                return std::nullopt;
            }
            ++i;
            while (true) {
                if (i >= Expr.size()) {
                    return std::nullopt;   // the literal never closes
                }
                // A doubled quote stands for one quote character, and a single quote ends the
                // literal.
                if (Expr[i] == u'\'') {
                    if (i + 1 < Expr.size() && Expr[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (Expr.mid(i).startsWith(u"\\\r\n")) {
                    i += 3;
                    continue;
                }
                out += Expr[i++];
            }
        }
        // After each literal or CHAR call the expression must either end or go on with '+';
        // anything else makes the whole expression undecodable.
        if (i == Expr.size()) {
            return out;
        }
        if (Expr[i] != u'+') {
            return std::nullopt;
        }
        ++i;
    }
}

// Exposes the pieces a long value leaves.
class TTestSqlSvrEngine : public TSQLSvr_Data_MakeScriptEngine {
public:
    // Gives tests access to FLargeData, where FormatValue leaves the further pieces of a value too
    // long for one literal.
    TStringList& LargeData() { return FLargeData; }
};

// Engine keeps a pointer to Settings, which is declared before it, so the settings outlive the
// engine.
class SqlSvrDataScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test stops here if the temporary folder or its scripts subfolder cannot be made,
        // since Settings points at both.
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("scripts")));
        Settings.ProjectFolder = Dir.path();
        Settings.Scriptfolder = Dir.filePath(QStringLiteral("scripts"));
        // This is set on the options present at SetUp; a test that swaps in other options, such as
        // UseMySQLOptions, has to turn it off again.
        Test.Options()->GetDataScriptOptions()->AddHeaderComments = false;
        Test.Schema()->ServerName = QStringLiteral("srv");
        Engine.SysSettings = &Settings;
    }

    // One column of a pair. The tests pass IndexPos 1 for the key column and -1 for the others;
    // Type is the declared type and BaseType its name without length.
    struct TTypedColumn {
        const char* Name;
        int IndexPos;
        bool Identity;
        const char* Type;
        const char* BaseType;
    };

    // Adds a table pair with the given columns, sets each column's declared and base type, and
    // returns the pair index that AddResult takes. Names are read as UTF-8 because they may hold
    // brackets, quotes or non-Latin text, while types are Latin-1. The third flag of each column
    // definition is always passed false.
    int AddTypedPair(const QString& Name, const std::vector<TTypedColumn>& Columns)
    {
        std::vector<TDataScriptTestProject::TColumnDef> defs;
        std::vector<std::pair<QString, QString>> types;
        for (const TTypedColumn& column : Columns) {
            defs.push_back({QString::fromUtf8(column.Name), column.IndexPos, false, column.Identity});
            types.emplace_back(QString::fromLatin1(column.Type), QString::fromLatin1(column.BaseType));
        }
        const int index = Test.AddPair(Name, defs);
        Test.SetColumnTypes(index, types);
        return index;
    }

    TBaseDataScriptOptions* DataOptions() { return Test.Options()->GetDataScriptOptions(); }
    // Null when the project holds data script options of another kind, as after UseMySQLOptions,
    // so only tests that keep the fixture's options call it.
    TSQLSvrDataScriptOptions* SqlOptions() { return dynamic_cast<TSQLSvrDataScriptOptions*>(DataOptions()); }

    TDC_Result* AddResult(int PairIndex, const QString& Name, const std::vector<TTestRow>& Rows)
    {
        // The result is written under the temporary folder for the pair at PairIndex.
        return Test.AddResult(Dir.path(), PairIndex, Name, Rows);
    }

    // Binds the project, runs the engine and returns the script file's text. An empty
    // ScriptFileName means nothing was written and gives an empty string. The file must start with
    // the UTF-16LE byte order mark FF FE, and those two bytes are cut off before decoding.
    QString Generate()
    {
        Engine.SetProject(Test.Project(), false);
        Engine.GenerateScript();
        if (Engine.ScriptFileName.isEmpty()) {
            return {};
        }
        const QByteArray bytes = FileBytes(Engine.ScriptFileName);
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }

    QTemporaryDir Dir;
    TSystemSettings Settings;
    TDataScriptTestProject Test;
    TTestSqlSvrEngine Engine;
};

// Runs of one character longer than 40 written as "{count x c}", so that a
// golden of long values stays readable.
QString Abbreviated(const QString& Text)
{
    // Matches a character followed by 40 or more copies of itself, a run of at least 41, so 5000
    // 't' becomes {5000 x t}.
    static const QRegularExpression run(QStringLiteral("(.)\\1{40,}"));
    QString result;
    qsizetype from = 0;
    for (auto it = run.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Text between runs is copied unchanged; each run is replaced by its length and its
        // character.
        result += Text.mid(from, match.capturedStart() - from);
        result += QStringLiteral("{%1 x %2}").arg(match.capturedLength()).arg(match.captured(1));
        from = match.capturedEnd();
    }
    return result + Text.mid(from);
}

::testing::AssertionResult MatchesGolden(const QString& Actual, const QString& Name)
{
    // Golden files are read as UTF-8 from the fixtures folder and compared exactly, CR LF line
    // ends included.
    const QString expected = QString::fromUtf8(FileBytes(QStringLiteral(SQLQRX_TEST_FIXTURES "/datacompare/") + Name));
    if (expected == Actual) {
        return ::testing::AssertionSuccess();
    }

    // at ends as the index of the first differing character, or the shorter length when one text
    // is a prefix of the other.
    qsizetype at = 0;
    while (at < expected.size() && at < Actual.size() && expected[at] == Actual[at]) {
        ++at;
    }
    // replace works in place, so it runs on a copy of the const Actual; CR LF is shown as LF so
    // the printed script reads line by line.
    QString shown = Actual;
    return ::testing::AssertionFailure() << "differs from " << Name.toStdString() << " at " << at << "\nactual:\n"
                                         << shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
}

TZarvoData Differs(TZarvoData Cell)
{
    // Adds the differs bit and leaves the other status bits as they were.
    Cell.Status |= ZarvoDiffersBit;
    return Cell;
}

TZarvoData Utf8Cell(const QString& Text)
{
    // A text cell whose payload is the UTF-8 bytes of Text.
    return TextCell(Text.toUtf8());
}

TZarvoData HexCell(const QByteArray& Bytes)
{
    return BytesCell(vkVarBytes, Bytes);
}

TZarvoData VariantCell(const QString& Text, quint8 SubType)
{
    // The payload is the string's UTF-16 code units in host byte order, two bytes per character.
    // SubType goes with it into BytesCell.
    QByteArray bytes(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
    return BytesCell(vkVariant, bytes, SubType);
}

// ---------------------------------------------------------------------------
// Hostile texts in every text family

struct TTextFamily {
    const char* Type;
    const char* BaseType;
};

struct THostileText {
    const char* Label;
    QString Value;
    // KeepLineBreaks sets the KeepCRorLF option for the case; Label names the test instance.
    bool KeepLineBreaks;
};

class SqlSvrTextLiteralTest
    : public SqlSvrDataScriptTest,
      public ::testing::WithParamInterface<std::tuple<TTextFamily, THostileText>> {};

// The literal must be accepted by WellFormedTsql as a SELECT item, decode back to the exact value,
// and leave nothing in LargeData, since these values all fit in one literal.
TEST_P(SqlSvrTextLiteralTest, StaysInsideItsQuotesAndReadsBackAsTheValue)
{
    const auto& [family, hostile] = GetParam();
    // Set before SetProject, so the engine sees this case's option when it binds the project.
    DataOptions()->KeepCRorLF = hostile.KeepLineBreaks;
    Engine.SetProject(Test.Project(), false);
    TDCColumn column;
    column.TgtType = QString::fromLatin1(family.Type);
    column.TgtBaseType = QString::fromLatin1(family.BaseType);
    const QString literal = Engine.FormatValue(hostile.Value, column, false, false, DisplayValue);
    EXPECT_TRUE(WellFormedTsql(QStringLiteral("SELECT ") + literal + QStringLiteral("\r\nGO\r\n")));
    const std::optional<QString> decoded = DecodeTsqlText(literal);
    ASSERT_TRUE(decoded.has_value()) << literal.toStdString();
    EXPECT_EQ(*decoded, hostile.Value) << literal.toStdString();
    EXPECT_EQ(Engine.LargeData().Count(), 0);
}

// Every family is combined with every hostile text, 9 x 8 = 72 cases, covering quotes, backslashes
// before CR LF, bare line breaks, NUL, batch separator rows and the empty string.
INSTANTIATE_TEST_SUITE_P(
    Families, SqlSvrTextLiteralTest,
    ::testing::Combine(
        ::testing::Values(TTextFamily{"nvarchar(50)", "nvarchar"}, TTextFamily{"varchar(50)", "varchar"},
                          TTextFamily{"nvarchar (max)", "nvarchar"}, TTextFamily{"varchar (max)", "varchar"},
                          TTextFamily{"ntext", "ntext"}, TTextFamily{"text", "text"}, TTextFamily{"xml", "xml"},
                          TTextFamily{"datetime2", "datetime2"}, TTextFamily{"", ""}),
        ::testing::Values(THostileText{"Quote", QStringLiteral("it's ''x'' '); DROP TABLE t; --"), false},
                          THostileText{"BackslashBeforeCrLf", QStringLiteral("a\\\r\nb\\\\\r\n"), false},
                          THostileText{"BareLineFeed", QStringLiteral("a\nb\rc\n"), true},
                          THostileText{"VerticalTab", QStringLiteral("a\x0B'b"), true},
                          THostileText{"Nul", QString::fromUtf16(u"a\0b'", 4), false},
                          THostileText{"NonLatin", QString::fromUtf8("\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80'"), false},
                          THostileText{"BatchSeparatorRow", QStringLiteral("x\r\nGO\r\ny'\r\n go 2\r\n"), false},
                          THostileText{"Empty", QString(), false})),
    [](const auto& Info) {
        QString type = QString::fromLatin1(std::get<0>(Info.param).Type);
        // The type keeps only a to z and 0 to 9, so nvarchar (max) with Quote is named
        // nvarcharmax_Quote and the empty type is named untyped.
        type.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
        return (type.isEmpty() ? QStringLiteral("untyped") : type).toStdString() + "_" + std::get<1>(Info.param).Label;
    });

// ---------------------------------------------------------------------------
// Numbers, bits and binary values

struct TScalarCase {
    const char* Label;
    const char* Type;
    QString Value;
    QString Expected;   // the literal
};

class SqlSvrScalarLiteralTest : public SqlSvrDataScriptTest, public ::testing::WithParamInterface<TScalarCase> {};

// Expected shows how each value is written. Numbers and valid hex stay bare, bit words become 0 or
// 1, other text for a binary type is hex-encoded, and other text elsewhere becomes an N'...'
// literal with its quotes doubled.
TEST_P(SqlSvrScalarLiteralTest, IsBareOnlyWhenItIsANumberOrHexLiteral)
{
    Engine.SetProject(Test.Project(), false);
    TDCColumn column;
    column.TgtType = QString::fromLatin1(GetParam().Type);
    // The base type is the part before '(', so decimal(38,10) gives decimal and a type without
    // parentheses stays whole.
    column.TgtBaseType = column.TgtType.section(u'(', 0, 0);
    const QString literal = Engine.FormatValue(GetParam().Value, column, false, false, DisplayValue);
    EXPECT_EQ(literal, GetParam().Expected);
    EXPECT_TRUE(WellFormedTsql(QStringLiteral("SELECT ") + literal + QStringLiteral("\r\nGO\r\n")));
}

// HexThenStatement: 0x41; -- is no hex literal, so its eight characters are hex-encoded and it
// becomes 0x307834313B202D2D. CommaDecimalIsNoNumber gives N'12,5', and VariantDefaultIsText casts
// to NVarChar(3), the length of x'y.
INSTANTIATE_TEST_SUITE_P(
    Values, SqlSvrScalarLiteralTest,
    ::testing::Values(
        TScalarCase{"IntStaysBare", "int", QStringLiteral("-42"), QStringLiteral("-42")},
        TScalarCase{"StatementInIntIsText", "int", QStringLiteral("1; DROP TABLE t"), QStringLiteral("N'1; DROP TABLE t'")},
        TScalarCase{"QuoteInUnknownType", "mytype", QStringLiteral("1' OR '1'='1"), QStringLiteral("N'1'' OR ''1''=''1'")},
        TScalarCase{"DecimalAsRendered", "decimal(38,10)", QStringLiteral("-12.5000000001"), QStringLiteral("-12.5000000001")},
        TScalarCase{"CommaDecimalIsNoNumber", "decimal(9,2)", QStringLiteral("12,5"), QStringLiteral("N'12,5'")},
        TScalarCase{"LargestDouble", "float", ScriptFloatText(std::numeric_limits<double>::max()),
                    ScriptFloatText(std::numeric_limits<double>::max())},
        TScalarCase{"LowestDouble", "float", ScriptFloatText(std::numeric_limits<double>::lowest()),
                    ScriptFloatText(std::numeric_limits<double>::lowest())},
        TScalarCase{"SmallestNormalDouble", "float", ScriptFloatText(std::numeric_limits<double>::min()),
                    ScriptFloatText(std::numeric_limits<double>::min())},
        TScalarCase{"InfinityIsText", "float", QStringLiteral("INF"), QStringLiteral("N'INF'")},
        TScalarCase{"BitWord", "bit", QStringLiteral("True"), QStringLiteral("1")},
        TScalarCase{"BitDigit", "bit", QStringLiteral("0"), QStringLiteral("0")},
        TScalarCase{"BitOtherText", "bit", QStringLiteral("1;--"), QStringLiteral("N'1;--'")},
        TScalarCase{"HexStaysBare", "varbinary(50)", QStringLiteral("0x0102FF"), QStringLiteral("0x0102FF")},
        TScalarCase{"HexThenStatement", "varbinary(50)", QStringLiteral("0x41; --"),
                    QStringLiteral("0x") + QString::fromLatin1(QByteArray("0x41; --").toHex().toUpper())},
        TScalarCase{"PlainTextToBinary", "binary(3)", QStringLiteral("abc"), QStringLiteral("0x616263")},
        TScalarCase{"EmptyBinary", "varbinary(max)", QString(), QStringLiteral("0x")},
        TScalarCase{"VariantDefaultIsText", "sql_variant", QStringLiteral("x'y"),
                    QStringLiteral("CAST(N'x''y' as NVarChar(3))")}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// ScriptFloatText must give text that IsNumberLiteral accepts and that strtod reads back as the
// same double. This holds for the largest, lowest and smallest normal doubles, for 0.1 + 0.2 and
// for -0.0.
TEST_F(SqlSvrDataScriptTest, NumberLiteralsReadBackAsTheSameDouble)
{
    for (const double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::min(), 0.1 + 0.2, -0.0}) {
        const QString text = ScriptFloatText(value);
        ASSERT_TRUE(TSQLSvr_Data_MakeScriptEngine::IsNumberLiteral(text)) << text.toStdString();
        EXPECT_EQ(std::strtod(text.toLatin1().constData(), nullptr), value) << text.toStdString();
    }
}

struct TVariantCase {
    QString Value;
    int SubType;
    QString Expected;
};

class SqlSvrVariantLiteralTest : public SqlSvrDataScriptTest, public ::testing::WithParamInterface<TVariantCase> {};

// The display kind is DisplayVariant or DisplayVariantDiffers plus the sub-type, and both must
// give the same text. A value that fits the sub-type is cast bare; otherwise it becomes an N'...'
// literal cast to NVarChar of its length. For example, 7); DROP TABLE t; -- has 20 characters and
// gives NVarChar(20).
TEST_P(SqlSvrVariantLiteralTest, CastsToTheStoredTypeOnlyWhenTheValueFits)
{
    Engine.SetProject(Test.Project(), false);
    TDCColumn column;
    column.TgtType = QStringLiteral("sql_variant");
    column.TgtBaseType = QStringLiteral("sql_variant");
    EXPECT_EQ(Engine.FormatValue(GetParam().Value, column, false, false, DisplayVariant + GetParam().SubType),
              GetParam().Expected);
    EXPECT_EQ(Engine.FormatValue(GetParam().Value, column, false, false, DisplayVariantDiffers + GetParam().SubType),
              GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SqlSvrVariantLiteralTest,
    ::testing::Values(TVariantCase{QStringLiteral("3.25"), 4, QStringLiteral("CAST(3.25 as numeric(15, 2))")},
                      TVariantCase{QStringLiteral("7"), 3, QStringLiteral("CAST(7 as int)")},
                      TVariantCase{QStringLiteral("7); DROP TABLE t; --"), 3,
                                   QStringLiteral("CAST(N'7); DROP TABLE t; --' as NVarChar(20))")},
                      TVariantCase{QStringLiteral("2020-01-31 13:45:00"), 7,
                                   QStringLiteral("CAST('2020-01-31 13:45:00' as DateTime)")},
                      TVariantCase{QStringLiteral("0x0A0B"), 9, QStringLiteral("CAST(0x0A0B as VarBinary(6))")},
                      TVariantCase{QStringLiteral("True"), 11, QStringLiteral("CAST(1 as bit)")},
                      TVariantCase{QStringLiteral("9223372036854775807"), 20,
                                   QStringLiteral("CAST(9223372036854775807 as BigInt)")}));

TEST_F(SqlSvrDataScriptTest, LongValuesAreCutIntoWholePieces)
{
    Engine.SetProject(Test.Project(), false);
    // With KeepCRorLF off, the CR LF after the backslash stays part of the value and has to
    // survive being cut.
    DataOptions()->KeepCRorLF = false;
    TDCColumn column;
    column.TgtType = QStringLiteral("nvarchar(max)");
    column.TgtBaseType = QStringLiteral("nvarchar");
    // A backslash and its line break, and a surrogate pair, stand where a
    // piece would end.
    QString value = QString(2046, u'a') + QStringLiteral("\\\r\n") + QString(2047, u'b') +
                    QString::fromUtf8("\xF0\x9F\x98\x80") + QString(100, u'c');
    // The value is 2046 + 3 + 2047 + 2 + 100 = 4198 UTF-16 units. FormatValue returns the first
    // piece and must leave exactly two more in LargeData.
    const QString first = Engine.FormatValue(value, column, false, false, DisplayValue);
    ASSERT_EQ(Engine.LargeData().Count(), 2);
    // Decoding and joining the pieces in order must give back the value, which fails if a cut
    // splits the backslash from its line break or the surrogate pair in two.
    QString joined = *DecodeTsqlText(first);
    for (int i = 0; i < Engine.LargeData().Count(); ++i) {
        const QString piece = Engine.LargeData()[i];
        EXPECT_TRUE(piece.startsWith(QStringLiteral("N'")));
        joined += *DecodeTsqlText(piece);
        EXPECT_TRUE(WellFormedTsql(QStringLiteral("SELECT ") + piece + QStringLiteral("\r\nGO\r\n")));
    }
    EXPECT_EQ(joined, value);

    // Binary pieces hold whole bytes.
    Engine.LargeData().Clear();
    column.TgtType = QStringLiteral("varbinary(max)");
    column.TgtBaseType = QStringLiteral("varbinary");
    // 5000 hex digits follow 0x. Each piece repeats the 0x prefix, and an even length for the
    // whole piece means an even digit count, so no byte's two digits are split across pieces.
    const QString hex = QStringLiteral("0x") + QString(5000, u'A');
    const QString head = Engine.FormatValue(hex, column, false, false, DisplayValue);
    QString all = head;
    for (int i = 0; i < Engine.LargeData().Count(); ++i) {
        EXPECT_TRUE(Engine.LargeData()[i].startsWith(QStringLiteral("0x")));
        EXPECT_EQ(Engine.LargeData()[i].size() % 2, 0);
        // The 0x of each piece is dropped before appending, so the joined text equals the original
        // only if no digit was lost or repeated.
        all += Engine.LargeData()[i].mid(2);
    }
    EXPECT_EQ(all, hex);
}

// ---------------------------------------------------------------------------
// Whole scripts

TEST_F(SqlSvrDataScriptTest, OtherOptionsGiveNoTransactionsAndACompletePrint)
{
    // This replaces the project's options, so AddHeaderComments is turned off again on the new
    // options object.
    Test.UseMySQLOptions();
    DataOptions()->AddHeaderComments = false;
    AddTypedPair(QStringLiteral("Item"), {{"id", 1, false, "int", "int"},
                                          {"name", -1, false, "varchar(20)", "varchar"}});
    // One only-in-source row whose text holds a quote.
    AddResult(0, QStringLiteral("Item"), {{StatusInSource, {Int32Cell(1), Utf8Cell(QStringLiteral("it's"))}}});
    const QString script = Generate();
    EXPECT_TRUE(MatchesGolden(script, QStringLiteral("sqlsvr_data_other_options.sql")));
    EXPECT_TRUE(WellFormedTsql(script));
}

// A table named with a closing bracket, a quote and blanks, whose columns
// are named so too; an identity key; every kind of row.
TEST_F(SqlSvrDataScriptTest, WholeScriptWithUseTriggersTransactionsAndHostileNames)
{
    // These three settings are specific to SQL Server, which is why SqlOptions is used rather than
    // DataOptions.
    SqlOptions()->AddUseDatabase_toScript = true;
    SqlOptions()->DisableDataDDLTriggers = true;
    SqlOptions()->AddTransactions_toScript = true;
    DataOptions()->AddComments = true;
    DataOptions()->PreScript = QStringLiteral("-- before");
    // The database name holds a closing bracket and a quote, so the USE line must quote it.
    Test.Schema()->DatabaseName = QStringLiteral("Sh]op's");
    // Two DDL triggers on the target, one enabled and named with a bracket, one disabled; the
    // golden records which of them the script touches.
    for (const bool enabled : {true, false}) {
        auto trigger = std::make_unique<TTrigger>();
        trigger->SetName(enabled ? QStringLiteral("audit]ddl") : QStringLiteral("off_ddl"));
        trigger->TriggerOwner = toDB;
        trigger->Enabled = enabled;
        Test.Schema()->DDLTriggers()->Add(std::move(trigger));
    }
    const QString table = QStringLiteral("Ord]er 's");
    AddTypedPair(table, {{"i]d", 1, true, "int", "int"},
                         {"it's name", -1, false, "nvarchar(50)", "nvarchar"},
                         {"da ta", -1, false, "varbinary(max)", "varbinary"}});
    // An only-in-target row, a differing pair whose source text holds a quote and GO lines, and an
    // only-in-source row whose binary value holds a NUL byte.
    AddResult(0, table,
              {{StatusInTarget, {Int32Cell(1), Utf8Cell(QStringLiteral("gone")), HexCell("\x01")}},
               {StatusDiffSource, {Int32Cell(2), Differs(Utf8Cell(QStringLiteral("O'Brien\nGO\n"))), HexCell("\x02")}},
               {StatusDiffTarget, {Int32Cell(2), Differs(Utf8Cell(QStringLiteral("Brien"))), HexCell("\x02")}},
               {StatusInSource, {Int32Cell(3), Utf8Cell(QStringLiteral("a\nb")), HexCell(QByteArray("\x00\xFF", 2))}}});
    const QString script = Generate();
    EXPECT_TRUE(MatchesGolden(script, QStringLiteral("sqlsvr_data_whole.sql")));
    EXPECT_TRUE(WellFormedTsql(script, QStringLiteral("Ord]er")));
    EXPECT_EQ(Engine.FailureCount(), 0);
    // The engine leaves three notes; the third gives the table's insert count, 1 for the single
    // only-in-source row.
    EXPECT_EQ(Test.Notes()->Count(), 3);
    EXPECT_EQ((*Test.Notes())[2], QStringLiteral("dbo.Ord]er 's - 1 rows to insert."));
}

TEST_F(SqlSvrDataScriptTest, EdgeValuesOfTheWholeScript)
{
    SqlOptions()->AddTransactions_toScript = false;
    DataOptions()->AddComments = false;
    AddTypedPair(QStringLiteral("Edge"),
                 {{"id", 1, false, "int", "int"},
                  {"n", -1, false, "nvarchar(20)", "nvarchar"},
                  {"v", -1, false, "varchar(20)", "varchar"},
                  {"b", -1, false, "varbinary(10)", "varbinary"},
                  {"nm", -1, false, "nvarchar (max)", "nvarchar"},
                  {"t", -1, false, "text", "text"},
                  {"sv", -1, false, "sql_variant", "sql_variant"}});
    // 2048 + 2048 + 904 = 5000 characters, more than one literal takes, so the nvarchar (max)
    // value is cut into pieces.
    const QString longText = QString(2048, u'a') + QString(2048, u'b') + QString(904, u'c');
    AddResult(0, QStringLiteral("Edge"),
              {{StatusInSource,
                {Int32Cell(1), Utf8Cell(QStringLiteral("it's")), Utf8Cell(QStringLiteral("it's")), HexCell(QByteArray()),
                 Utf8Cell(longText), Utf8Cell(QString(5000, u't')), VariantCell(QStringLiteral("3.25"), 4)}}});
    const QString script = Generate();
    // The golden holds the abbreviated form so its long runs stay readable, while WellFormedTsql
    // checks the full script.
    EXPECT_TRUE(MatchesGolden(Abbreviated(script), QStringLiteral("sqlsvr_data_edges.sql")));
    EXPECT_TRUE(WellFormedTsql(script));
}

// Values and keys outside any single-byte code page in char, varchar and
// text columns: every literal is N'...', or the server would store and match
// '?' in their place.
TEST_F(SqlSvrDataScriptTest, TextsOfEveryCodePageAreUnicodeLiteralsInValuesAndKeys)
{
    SqlOptions()->AddTransactions_toScript = false;
    DataOptions()->AddComments = false;
    // With StopOnErrors at 0 the script carries no stop check for this table.
    DataOptions()->StopOnErrors = 0;
    AddTypedPair(QStringLiteral("City"), {{"code", 1, false, "varchar(10)", "varchar"},
                                          {"name", -1, false, "char(10)", "char"},
                                          {"note", -1, false, "text", "text"}});
    // The key column code holds non-Latin text too, so keys as well as values must be Unicode
    // literals.
    AddResult(0, QStringLiteral("City"),
              {{StatusInTarget, {Utf8Cell(QStringLiteral("Łódź")), Utf8Cell(QStringLiteral("x")), Utf8Cell(QString())}},
               {StatusDiffSource,
                {Utf8Cell(QStringLiteral("Zoë")), Differs(Utf8Cell(QStringLiteral("Ωmega"))), Utf8Cell(QString())}},
               {StatusDiffTarget,
                {Utf8Cell(QStringLiteral("Zoë")), Differs(Utf8Cell(QStringLiteral("Omega"))), Utf8Cell(QString())}},
               {StatusInSource,
                {Utf8Cell(QStringLiteral("東京")), Utf8Cell(QStringLiteral("Tōkyō")), Utf8Cell(QStringLiteral("€ ✓"))}}});
    const QString script = Generate();
    EXPECT_TRUE(MatchesGolden(script, QStringLiteral("sqlsvr_data_unicode_texts.sql")));
    EXPECT_TRUE(WellFormedTsql(script));
    // No plain '...' literal may follow an equals sign, as it would in a non-Unicode match.
    EXPECT_FALSE(script.contains(QStringLiteral("='"))) << script.toStdString();
}

struct TTransactionShape {
    qsizetype Begins = 0;        // BEGIN TRANSACTION lines at the top level
    qsizetype Commits = 0;       // COMMIT TRANSACTION lines
    qsizetype FirstCommit = -1;  // line of the first COMMIT
    qsizetype LastChange = -1;   // line of the last DELETE or INSERT of a table
};

// The script is split on CR LF. BEGIN is counted only when the untrimmed line matches, so an
// indented BEGIN TRANSACTION inside a block is not counted, while COMMIT and changes are matched
// after trimming. Changes to #tmp tables are left out of LastChange.
TTransactionShape ShapeOf(const QString& Script)
{
    TTransactionShape shape;
    const QStringList lines = Script.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (lines[i] == u"BEGIN TRANSACTION") {
            ++shape.Begins;
        }
        if (line == u"COMMIT TRANSACTION") {
            ++shape.Commits;
            if (shape.FirstCommit < 0) {
                shape.FirstCommit = i;
            }
        }
        if ((line.startsWith(u"DELETE FROM [") || line.startsWith(u"INSERT INTO [")) && !line.contains(u"#tmp")) {
            shape.LastChange = i;
        }
    }
    return shape;
}

TEST_F(SqlSvrDataScriptTest, WithTransactionsEveryChangeOfEveryTableIsOneTransaction)
{
    SqlOptions()->AddTransactions_toScript = true;
    DataOptions()->AddComments = false;
    // Two tables, each with one delete and one insert, must share a single BEGIN and a single
    // COMMIT that comes after the last change.
    for (const char* name : {"A", "B"}) {
        AddTypedPair(QString::fromLatin1(name), {{"id", 1, false, "int", "int"}});
    }
    for (int pair = 0; pair < 2; ++pair) {
        AddResult(pair, pair == 0 ? QStringLiteral("A") : QStringLiteral("B"),
                  {{StatusInTarget, {Int32Cell(1)}}, {StatusInSource, {Int32Cell(2)}}});
    }
    const QString script = Generate();
    const TTransactionShape shape = ShapeOf(script);
    SCOPED_TRACE(script.toStdString());
    EXPECT_EQ(shape.Begins, 1);
    EXPECT_EQ(shape.Commits, 1);
    EXPECT_GT(shape.FirstCommit, shape.LastChange);
    // A failure anywhere rolls all of it back at the end.
    EXPECT_TRUE(script.contains(QStringLiteral("failed: none of its changes were made")));
    // In one transaction the error table is not emptied between tables, so an error in the first
    // table still counts at the end.
    EXPECT_FALSE(script.contains(QStringLiteral("DELETE FROM #tmpErrors")));
    EXPECT_TRUE(WellFormedTsql(script));
}

TEST_F(SqlSvrDataScriptTest, WithoutTransactionsATableStopsTheChangesAfterItsSetNumberOfErrors)
{
    SqlOptions()->AddTransactions_toScript = false;
    DataOptions()->AddComments = false;
    DataOptions()->StopOnErrors = 3;
    AddTypedPair(QStringLiteral("A"), {{"id", 1, false, "int", "int"}});
    AddResult(0, QStringLiteral("A"), {{StatusInTarget, {Int32Cell(1)}}, {StatusInSource, {Int32Cell(2)}}});
    const QString script = Generate();
    SCOPED_TRACE(script.toStdString());
    // The stop check carries the StopOnErrors value, 3 here. SET NOEXEC ON must follow it and the
    // last SET NOEXEC OFF must follow the last INSERT, so once the limit is hit the later
    // statements are compiled but not run.
    const qsizetype stop = script.indexOf(QStringLiteral("IF ((SELECT COUNT(*) FROM #tmpErrors) >= 3)"));
    const qsizetype noexecOn = script.indexOf(QStringLiteral("SET NOEXEC ON"));
    const qsizetype noexecOff = script.lastIndexOf(QStringLiteral("SET NOEXEC OFF"));
    EXPECT_GE(stop, 0);
    EXPECT_GT(noexecOn, stop);
    EXPECT_GT(noexecOff, script.lastIndexOf(QStringLiteral("INSERT INTO [")));
    // Each table is judged by its own errors.
    EXPECT_TRUE(script.contains(QStringLiteral("DELETE FROM #tmpErrors")));
    // No COMMIT lines at all when transactions are off.
    EXPECT_EQ(ShapeOf(script).Commits, 0);
    EXPECT_TRUE(WellFormedTsql(script));
}

TEST_F(SqlSvrDataScriptTest, BlockEndedByTheLimitPrintsItsRowsAndChecksForErrors)
{
    DataOptions()->AddComments = false;
    AddTypedPair(QStringLiteral("Big"),
                 {{"id", 1, false, "int", "int"},
                  {"t", -1, false, "varchar (max)", "varchar"}});
    // 34 rows of 2000-character text in a varchar (max) column; the golden records where the
    // engine ends each block and what it writes after it.
    const QString big(2000, u'x');
    std::vector<TTestRow> rows;
    for (int i = 1; i <= 34; ++i) {
        rows.push_back({StatusInSource, {Int32Cell(i), Utf8Cell(big)}});
    }
    AddResult(0, QStringLiteral("Big"), rows);
    const QString script = Generate();
    QString shape;
    // Each run of consecutive INSERT lines becomes one INSERT ... line, so the golden keeps the
    // block structure without the 34 long statements.
    for (const QString& line : script.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(QStringLiteral("INSERT"))) {
            shape += line + QStringLiteral("\r\n");
        } else if (!shape.endsWith(QStringLiteral("INSERT ...\r\n"))) {
            shape += QStringLiteral("INSERT ...\r\n");
        }
    }
    EXPECT_TRUE(MatchesGolden(shape, QStringLiteral("sqlsvr_data_blocks.sql")));
    // Folding the lines for the golden must not hide a lost row, so the 34 inserts are counted in
    // the full script.
    EXPECT_EQ(script.count(QStringLiteral("INSERT INTO [dbo]")), 34);
    EXPECT_TRUE(WellFormedTsql(script));
}

TEST_F(SqlSvrDataScriptTest, DynamicStatementKeepsTheVerticalTabsAndQuotesOfItsValues)
{
    DataOptions()->KeepCRorLF = true;
    AddTypedPair(QStringLiteral("T's"), {{"id", 1, false, "int", "int"}, {"n", -1, false, "nvarchar(50)", "nvarchar"}});
    // Vertical tabs, a quote and a line feed, with KeepCRorLF on so the line feed stays in the
    // value.
    const QString value = QStringLiteral("x\x0B'y\nz\x0B");
    AddResult(0, QStringLiteral("T's"), {{StatusInSource, {Int32Cell(1), Utf8Cell(value)}}});
    const QString script = Generate();
    EXPECT_TRUE(WellFormedTsql(script));
    // The insert runs as EXEC(N'...') on one line. The captured body is wrapped as a literal again
    // and decoded, and then its value part is decoded once more, since the value is a literal
    // inside a literal.
    const QRegularExpressionMatch exec =
        QRegularExpression(QStringLiteral("\r\nEXEC\\(N'([^\\r\\n]*)'\\)\r\n")).match(script);
    ASSERT_TRUE(exec.hasMatch()) << script.toStdString();
    const std::optional<QString> statement = DecodeTsqlText(QStringLiteral("N'%1'").arg(exec.captured(1)));
    ASSERT_TRUE(statement.has_value());
    // After one decode the table name T's is back to a single quote inside its brackets.
    const QString head = QStringLiteral("INSERT INTO [dbo].[T's] ([id],[n]) VALUES(1,");
    ASSERT_TRUE(statement->startsWith(head)) << statement->toStdString();
    ASSERT_TRUE(statement->endsWith(u')'));
    // chopped(1) drops the closing parenthesis of VALUES, leaving only the value literal.
    EXPECT_EQ(DecodeTsqlText(statement->mid(head.size()).chopped(1)), value);
}

TEST_F(SqlSvrDataScriptTest, NameHoldingABatchSeparatorRowIsAFailureNotAStatement)
{
    // A name holding CR LF GO CR LF would split the batch. The engine must write no INSERT or
    // DELETE for it and count one failure per change, 2 here.
    const QString table = QStringLiteral("x\r\nGO\r\ny");
    AddTypedPair(table, {{"id", 1, false, "int", "int"}});
    AddResult(0, table, {{StatusInSource, {Int32Cell(1)}}, {StatusInTarget, {Int32Cell(2)}}});
    const QString script = Generate();
    EXPECT_FALSE(script.contains(QStringLiteral("INSERT INTO [dbo]"))) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("DELETE from [dbo]")));
    EXPECT_EQ(Engine.FailureCount(), 2);
    EXPECT_TRUE(WellFormedTsql(script));
}

// Two pairs differ only in case. The exact name Item is found first; ITEM matches neither exactly
// yet still resolves; another owner finds nothing.
TEST_F(SqlSvrDataScriptTest, LocatesTheTargetTableByOwnerAndNameExactCaseFirst)
{
    AddTypedPair(QStringLiteral("item"), {{"id", 1, false, "int", "int"}});
    AddTypedPair(QStringLiteral("Item"), {{"id", 1, false, "int", "int"}});
    Engine.SetProject(Test.Project(), false);
    TDCTable mapping;
    mapping.TgtOwner = QStringLiteral("dbo");
    mapping.TgtTable = QStringLiteral("Item");
    ASSERT_NE(Engine.LocateTgtObject(&mapping), nullptr);
    EXPECT_EQ(Engine.LocateTgtObject(&mapping)->Name(), QStringLiteral("Item"));
    mapping.TgtTable = QStringLiteral("ITEM");
    ASSERT_NE(Engine.LocateTgtObject(&mapping), nullptr);
    mapping.TgtOwner = QStringLiteral("sales");
    EXPECT_EQ(Engine.LocateTgtObject(&mapping), nullptr);
}

} // namespace

}  // namespace sqlsvr_data_make_script_engine_test
