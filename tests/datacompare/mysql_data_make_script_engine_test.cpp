/*
 * Checks the MySQL data script engine and the TDataScript runner that picks an engine by target
 * connection. The engine fixture builds a MySQL test project with header comments off and a
 * temporary script folder. It adds table pairs with column types and result rows, then either
 * generates a whole script or formats a single value through FormatValue. Generated scripts are
 * read back as UTF-16LE after a byte-order mark. The runner tests build a one-row project per
 * target connection and check the script, the error message and whether the file reports
 * generation failures.
 */
#include "datacompare/mysql_data_make_script_engine.h"

#include "datacompare/data_script.h"
#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_test_support.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/trigger.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mysql_data_make_script_engine_test {

namespace {

using namespace DataCompareIndex;

TZarvoData Differs(TZarvoData Cell)
{
    // The differs bit is ORed into the cell's existing status, so other status bits stay.
    Cell.Status |= ZarvoDiffersBit;
    return Cell;
}

TZarvoData Utf8Cell(const QString& Text)
{
    return TextCell(Text.toUtf8());
}

QString ScriptText(const QString& Path)
{
    const QByteArray bytes = FileBytes(Path);
    // The script must begin with the UTF-16LE byte-order mark FF FE. Only the bytes after it are
    // decoded.
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder.decode(bytes.mid(2));
}

class MySQLDataScriptTest : public ::testing::Test {
protected:
    MySQLDataScriptTest()
        : Test(true)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("scripts")));
        Settings.ProjectFolder = Dir.path();
        Settings.Scriptfolder = Dir.filePath(QStringLiteral("scripts"));
        Test.Options()->GetDataScriptOptions()->AddHeaderComments = false;
        Test.Schema()->ServerName = QStringLiteral("srv");
        // The engine reads the project and script folders from these settings, so they must be set
        // before Generate or Literal runs.
        Engine.SysSettings = &Settings;
    }

    TBaseDataScriptOptions* DataOptions() { return Test.Options()->GetDataScriptOptions(); }

    int AddTypedPair(const QString& Name, const std::vector<std::tuple<const char*, int, const char*>>& Columns)
    {
        std::vector<TDataScriptTestProject::TColumnDef> defs;
        std::vector<std::pair<QString, QString>> types;
        for (const auto& [column, index, type] : Columns) {
            defs.push_back({QString::fromUtf8(column), index, false, false});
            const QString text = QString::fromLatin1(type);
            // The base type is the text before the first '(': "varchar(50)" gives "varchar", and
            // "int" stays "int".
            types.emplace_back(text, text.section(u'(', 0, 0));
        }
        const int pair = Test.AddPair(Name, defs);
        Test.SetColumnTypes(pair, types);
        return pair;
    }

    QString Generate()
    {
        // SetProject is called on every run, so option changes made after SetUp are picked up.
        Engine.SetProject(Test.Project(), false);
        Engine.GenerateScript();
        // An empty name means the engine wrote no file, and the empty string is returned instead
        // of reading one.
        return Engine.ScriptFileName.isEmpty() ? QString() : ScriptText(Engine.ScriptFileName);
    }

    QString Literal(const QString& Value, const char* Type)
    {
        Engine.SetProject(Test.Project(), false);
        TDCColumn column;
        // Only the target type and base type are set on a bare column, so FormatValue chooses
        // quoting from the type alone.
        column.TgtType = QString::fromLatin1(Type);
        column.TgtBaseType = column.TgtType.section(u'(', 0, 0);
        return Engine.FormatValue(Value, column, false, false, 0);
    }

    QTemporaryDir Dir;
    TSystemSettings Settings;
    TDataScriptTestProject Test;
    TMySQL_Data_MakeScriptEngine Engine;
};

// Runs of one character longer than 40 written as "{count x c}".
QString Abbreviated(const QString& Text)
{
    // A character followed by 40 or more copies of itself is matched, so only runs of 41 or more
    // are shortened.
    static const QRegularExpression run(QStringLiteral("(.)\\1{40,}"));
    QString result;
    qsizetype from = 0;
    for (auto it = run.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += Text.mid(from, match.capturedStart() - from);
        // The 5000-character long text of the edge test becomes "{2048 x a}{2048 x b}{904 x c}",
        // which keeps the expected fixture small.
        result += QStringLiteral("{%1 x %2}").arg(match.capturedLength()).arg(match.captured(1));
        from = match.capturedEnd();
    }
    return result + Text.mid(from);
}

TEST_F(MySQLDataScriptTest, EdgeValuesWithQualifiedNamesAndTransactions)
{
    dynamic_cast<TMySQLDataScriptOptions*>(DataOptions())->AddTransactions_toScript = true;
    DataOptions()->AddComments = true;
    // The table and first column names contain a backtick and a quote, so the expected script
    // shows how both are escaped in qualified names.
    AddTypedPair(QStringLiteral("Ed`ge 's"), {{"i`d", 1, "int"},
                                              {"v", -1, "varchar(50)"},
                                              {"lt", -1, "longtext"},
                                              {"bl", -1, "blob"},
                                              {"eb", -1, "blob"},
                                              {"d", -1, "decimal(9,2)"},
                                              {"vb", -1, "varbinary(16)"}});
    const QString longText = QString(2048, u'a') + QString(2048, u'b') + QString(904, u'c');
    // The four rows cover a target-only row, a differing pair whose text column carries the
    // differs bit, and a source-only row with blobs, an empty blob and varbinary.
    Test.AddResult(Dir.path(), 0, QStringLiteral("Ed`ge 's"),
                   {{StatusInTarget, {Int32Cell(9), Utf8Cell(QStringLiteral("old")), Utf8Cell(QStringLiteral("o")),
                                      NullCell(vkBlob), NullCell(vkBlob), TextCell("0"), NullCell(vkExtVarBytes)}},
                    {StatusDiffSource, {Int32Cell(2), Differs(Utf8Cell(QStringLiteral("a\nb'c\\"))),
                                        Utf8Cell(QStringLiteral("s")), NullCell(vkBlob), NullCell(vkBlob),
                                        TextCell("1.5"), NullCell(vkExtVarBytes)}},
                    {StatusDiffTarget, {Int32Cell(2), Differs(Utf8Cell(QStringLiteral("ab"))),
                                        Utf8Cell(QStringLiteral("s")), NullCell(vkBlob), NullCell(vkBlob),
                                        TextCell("1.5"), NullCell(vkExtVarBytes)}},
                    {StatusInSource, {Int32Cell(1), Utf8Cell(QStringLiteral("it's")), Utf8Cell(longText),
                                      BytesCell(vkExtVarBytes, "\x01\x02"), BytesCell(vkExtVarBytes, QByteArray()),
                                      TextCell("1.5"), BytesCell(vkExtVarBytes, "\xAB")}}});
    const QString script = Generate();
    EXPECT_EQ(Engine.FailureCount(), 0);
    const QString expected = QString::fromUtf8(FileBytes(QStringLiteral(SQLQRX_TEST_FIXTURES
                                                                         "/datacompare/mysql_data_edges.sql")));
    // Both sides of the comparison and the failure message use the shortened form, so a mismatch
    // stays readable.
    EXPECT_EQ(Abbreviated(script), expected) << Abbreviated(script).toStdString();
}

struct TValueCase {
    const char* Label;
    const char* Type;
    QString Value;
    QString Expected;
};

class MySQLValueLiteralTest : public MySQLDataScriptTest, public ::testing::WithParamInterface<TValueCase> {};

TEST_P(MySQLValueLiteralTest, IsBareOnlyAsANumberOrHexLiteral)
{
    EXPECT_EQ(Literal(GetParam().Value, GetParam().Type), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MySQLValueLiteralTest,
    ::testing::Values(
        TValueCase{"Escapes", "varchar(20)", QStringLiteral("a\nb'c\\\r\t\x1A"), QStringLiteral("'a\\nb\\'c\\\\\\r\\t\\Z'")},
        TValueCase{"NulEscaped", "text", QString::fromUtf16(u"a\0b", 3), QStringLiteral("'a\\0b'")},
        TValueCase{"BackslashAtTheEnd", "varchar(20)", QStringLiteral("x\\"), QStringLiteral("'x\\\\'")},
        TValueCase{"StatementInInt", "int", QStringLiteral("1; DROP TABLE t"), QStringLiteral("'1; DROP TABLE t'")},
        TValueCase{"IntBare", "bigint", QStringLiteral("18446744073709551615"), QStringLiteral("18446744073709551615")},
        TValueCase{"DoubleBare", "double", QStringLiteral("-1.7976931348623157e+308"),
                   QStringLiteral("-1.7976931348623157e+308")},
        TValueCase{"CommaDecimalIsText", "decimal(9,2)", QStringLiteral("1,5"), QStringLiteral("'1,5'")},
        TValueCase{"TinyintTrue", "tinyint", QStringLiteral("true"), QStringLiteral("1")},
        TValueCase{"BitFalse", "bit", QStringLiteral("False"), QStringLiteral("0")},
        TValueCase{"HexBlob", "blob", QStringLiteral("0x0102"), QStringLiteral("0x0102")},
        TValueCase{"HexThenStatement", "blob", QStringLiteral("0x41; --"),
                   QStringLiteral("0x") + QString::fromLatin1(QByteArray("0x41; --").toHex().toUpper())},
        TValueCase{"TextToBinaryWithLength", "binary(3)", QStringLiteral("abc"), QStringLiteral("0x616263")},
        TValueCase{"HexVarbinaryWithLength", "varbinary(16)", QStringLiteral("0xFF00"), QStringLiteral("0xFF00")},
        TValueCase{"EmptyBlob", "longblob", QString(), QStringLiteral("''")},
        TValueCase{"DateQuoted", "datetime", QStringLiteral("2020-01-31 13:45:00'"),
                   QStringLiteral("'2020-01-31 13:45:00\\''")}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(MySQLDataScriptTest, LineBreaksStayEscapedWhateverTheOption)
{
    // Even with KeepCRorLF on, the MySQL literal still escapes CR and LF as \r and \n.
    DataOptions()->KeepCRorLF = true;
    EXPECT_EQ(Literal(QStringLiteral("a\nb"), "varchar(9)"), QStringLiteral("'a\\nb'"));
    EXPECT_EQ(Literal(QStringLiteral("a\rb"), "longtext"), QStringLiteral("'a\\rb'"));
}

TEST_F(MySQLDataScriptTest, SameNamedTableOfAnotherDatabaseIsNotTheTarget)
{
    AddTypedPair(QStringLiteral("Item"), {{"id", 1, "int"}});
    TBaseTable* other = nullptr;
    // The loop leaves the last table of the schema in other.
    for (int i = 0; i < Test.Schema()->Tables()->Count(); ++i) {
        other = Test.Schema()->Tables()->ItemAs<TBaseTable>(i);
    }
    ASSERT_NE(other, nullptr);
    // Only the owner changes, so the two lookups differ by database and not by table name.
    other->SetOwner(QStringLiteral("Other"));
    Engine.SetProject(Test.Project(), false);
    TDCTable mapping;
    mapping.TgtOwner = QStringLiteral("Shop");
    mapping.TgtTable = QStringLiteral("Item");
    // A table named Item in another database must not match, so the lookup returns nullptr until
    // the owner matches too.
    EXPECT_EQ(Engine.LocateTgtObject(&mapping), nullptr);
    mapping.TgtOwner = QStringLiteral("Other");
    EXPECT_EQ(Engine.LocateTgtObject(&mapping), other);
}

// ---------------------------------------------------------------------------
// The runner

class DataScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("scripts")));
        Settings.ProjectFolder = Dir.path();
        Settings.Scriptfolder = Dir.filePath(QStringLiteral("scripts"));
    }

    // A project with one table of one row to insert, and Target as its
    // target connection.
    std::unique_ptr<TDataScriptTestProject> Project(bool MySQL, TBaseConnection* Target, bool Completed = true)
    {
        auto test = std::make_unique<TDataScriptTestProject>(MySQL);
        test->Options()->GetDataScriptOptions()->AddHeaderComments = false;
        test->SetColumnTypes(test->AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1, false, false}}),
                             {{QStringLiteral("int"), QStringLiteral("int")}});
        // Completed is passed on to the result. When false, the comparison is left incomplete,
        // which the engine cannot script.
        test->AddResult(Dir.path(), 0, QStringLiteral("Item"), {{StatusInSource, {Int32Cell(1)}}}, Completed);
        // A new connection object is handed to the project, and its type decides which engine the
        // runner uses.
        dynamic_cast<TDataCompareProject*>(test->Project())->AdoptTargetConnection(Target);
        return test;
    }

    QString Run(TBaseProject* Project)
    {
        // Project and SysSettings must both be set before Load, which generates the script.
        Runner.Project = Project;
        Runner.SysSettings = &Settings;
        Runner.Load();
        return Runner.ScriptFilename.isEmpty() ? QString() : ScriptText(Runner.ScriptFilename);
    }

    QTemporaryDir Dir;
    TSystemSettings Settings;
    TDataScript Runner;
};

TEST_F(DataScriptRunnerTest, SqlServerTargetGetsTheTsqlScript)
{
    auto test = Project(false, new TSQLConnection);
    const QString script = Run(test->Project());
    // A SQL Server target gets bracket-quoted names under dbo and no statement terminator.
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO [dbo].[Item] ([id]) VALUES(1)"))) << script.toStdString();
    EXPECT_TRUE(Runner.ErrorMsg.isEmpty());
}

TEST_F(DataScriptRunnerTest, MySQLTargetGetsTheMySQLScript)
{
    auto test = Project(true, new TMySQLConnection);
    const QString script = Run(test->Project());
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO `Shop`.`Item` (`id`) VALUES(1);"))) << script.toStdString();
    EXPECT_TRUE(Runner.ErrorMsg.isEmpty());
    // A clean MySQL script does not report generation failures when it is read back.
    EXPECT_FALSE(DataScriptFileNamesFailures(Runner.ScriptFilename));
}

TEST_F(DataScriptRunnerTest, SnapshotTargetWritesNothing)
{
    auto test = Project(true, new TSnapshotConnection);
    // A snapshot target writes no file and sets no error.
    EXPECT_TRUE(Run(test->Project()).isEmpty());
    EXPECT_TRUE(Runner.ScriptFilename.isEmpty());
    EXPECT_TRUE(Runner.ErrorMsg.isEmpty());
    // The script folder stays empty, so no partial file is left behind.
    EXPECT_TRUE(QDir(Settings.Scriptfolder).entryList(QDir::Files).isEmpty());
}

TEST_F(DataScriptRunnerTest, NoResultsWriteNoFileAndNoError)
{
    auto test = std::make_unique<TDataScriptTestProject>(true);
    dynamic_cast<TDataCompareProject*>(test->Project())->AdoptTargetConnection(new TMySQLConnection);
    EXPECT_TRUE(Run(test->Project()).isEmpty());
    EXPECT_TRUE(Runner.ScriptFilename.isEmpty());
    EXPECT_TRUE(Runner.ErrorMsg.isEmpty());
}

TEST_F(DataScriptRunnerTest, GenerationFailureMakesTheRunFail)
{
    // A comparison that did not complete cannot be scripted.
    auto test = Project(true, new TMySQLConnection, false);
    Run(test->Project());
    EXPECT_FALSE(Runner.ErrorMsg.isEmpty());
    // The error names the number of failures, one here for the single incomplete table.
    EXPECT_TRUE(Runner.ErrorMsg.contains(QStringLiteral("1 generation failures"))) << Runner.ErrorMsg.toStdString();
    // The file is written all the same; reading it back tells it must not run.
    ASSERT_FALSE(Runner.ScriptFilename.isEmpty());
    EXPECT_TRUE(DataScriptFileNamesFailures(Runner.ScriptFilename));
    // A path that does not exist also counts as failing, so only a file that was read and found
    // clean passes.
    EXPECT_TRUE(DataScriptFileNamesFailures(Runner.ScriptFilename + QStringLiteral(".missing")));
}

} // namespace

}  // namespace mysql_data_make_script_engine_test
