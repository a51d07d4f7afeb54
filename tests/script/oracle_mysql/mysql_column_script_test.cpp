/*
 * Tests how a MySQL column script writes one column: its CREATE TABLE line, the ALTER form of that
 * line, the CHARSET and COLLATE suffix, and the name and type parts. It also covers the SET
 * DEFAULT and DROP DEFAULT statements of an ALTER and the default value reported as a dependency.
 * A fixture holds a schema, MySQL comparison options, a table and a column, both named with a back
 * quote, and a script bound to that column. Each test sets the column through Use and reads the
 * script's outputs. Back quotes are expected doubled inside back-quoted identifiers, and quotes
 * and backslashes in text escaped with a backslash.
 */
#include "script/oracle_mysql/mysql_column_script.h"

#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

namespace mysql_column_script_test {

namespace {

// The column fields one case sets. Expected is the column line without its trailing line break,
// and IgnoreCollation goes to the shared table options, not the column.
struct ColumnCase {
    const char* Name;
    const char* BaseType;
    bool Nullable;
    bool HasDefault;
    const char* Default;
    const char* Extra;
    bool Identity;
    const char* CharSet;
    const char* Collation;
    const char* Comment;
    bool IgnoreCollation;
    const char* Expected;   // the column line
};

class MySQLColumnScriptTest : public ::testing::Test {
protected:
    // The options are typed before the script receives them. InTable links the column to the table
    // whose quoted name the ALTER statements carry.
    MySQLColumnScriptTest()
    {
        Options.SetOptionsType(otMySQLComp);
        Script.SetOptions(&Options);
        Table.SetName(QStringLiteral("it`ems"));
        Column.SetColName(QStringLiteral("c`ol"));
        Column.InTable = &Table;
    }

    void Use(const ColumnCase& C)
    {
        Column.BaseType = QString::fromUtf8(C.BaseType);
        // Only varchar gets a length in DataType; every other base type is copied as is, which is
        // why expected lines show varchar(20) but bare int.
        Column.DataType = Column.BaseType == "varchar" ? QStringLiteral("varchar(20)") : Column.BaseType;
        Column.Nullable = C.Nullable;
        Column.HasDefault = C.HasDefault;
        Column.DefaultValue = QString::fromUtf8(C.Default);
        Column.Extra = QString::fromUtf8(C.Extra);
        Column.Identity = C.Identity;
        Column.CharSetName = QString::fromUtf8(C.CharSet);
        Column.Collation = QString::fromUtf8(C.Collation);
        Column.Comment = QString::fromUtf8(C.Comment);
        // IgnoreCollation lives in the shared options, so every call sets it again rather than
        // keeping a previous case's value.
        Options.GetTableOptions()->IgnoreCollation = C.IgnoreCollation;
    }

    TMySQLSchema Schema;
    TOptions Options;
    TMySQLTable Table;
    TMySQLColumn Column;
    // Declared last, so the schema and column it points to are constructed before it. The column
    // goes in the third argument; NamesAndTypes builds one with the table there instead.
    TMySQLColumnScript Script{&Schema, nullptr, &Column, nullptr, nullptr};
};

class MySQLColumnLineTest : public MySQLColumnScriptTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(MySQLColumnLineTest, WritesTheColumnLine)
{
    Use(GetParam());
    // Describe must succeed. ScriptAsText then holds the line ending in CR LF, and DescribeAsAlter
    // the same line without it.
    ASSERT_TRUE(Script.Describe());
    EXPECT_EQ(Script.ScriptAsText(), QString::fromUtf8(GetParam().Expected) + "\r\n");
    EXPECT_EQ(Script.DescribeAsAlter(), QString::fromUtf8(GetParam().Expected));
}

// A nullable timestamp without a default gets NULL DEFAULT NULL, other nullable columns only
// DEFAULT NULL, and a nullable column with a default gets NULL DEFAULT. Text defaults are
// single-quoted and backslash-escaped. A value already quoted with doubled inner quotes stays, but
// one with bare inner quotes is escaped whole. Calls other than current_timestamp, and any
// expression not enclosed by one pair of parentheses, get parentheses, so (1) + (2) becomes ((1) +
// (2)). AUTO_INCREMENT follows Identity, not Extra.
INSTANTIATE_TEST_SUITE_P(
    Columns, MySQLColumnLineTest,
    ::testing::Values(
        ColumnCase{"NullableTimestamp", "timestamp", true, false, "", "", false, "", "", "", false,
                   "   `c``ol` timestamp NULL DEFAULT NULL"},
        ColumnCase{"NullableInt", "int", true, false, "", "", false, "", "", "", false,
                   "   `c``ol` int DEFAULT NULL"},
        ColumnCase{"NullableWithDefault", "int", true, true, "5", "", false, "", "", "", false,
                   "   `c``ol` int NULL DEFAULT 5"},
        ColumnCase{"NotNull", "int", false, false, "", "", false, "", "", "", false, "   `c``ol` int NOT NULL"},
        ColumnCase{"CharsetAndCollation", "varchar", false, false, "", "", false, "utf8mb4", "utf8mb4_bin", "", false,
                   "   `c``ol` varchar(20) CHARSET utf8mb4 COLLATE utf8mb4_bin NOT NULL"},
        ColumnCase{"CollationIgnored", "varchar", false, false, "", "", false, "utf8mb4", "utf8mb4_bin", "", true,
                   "   `c``ol` varchar(20) NOT NULL"},
        ColumnCase{"CharsetNotAWord", "varchar", false, false, "", "", false, "x y", "", "", false,
                   "   `c``ol` varchar(20) CHARSET `x y` NOT NULL"},
        ColumnCase{"VarcharDefault", "varchar", false, true, "abc", "", false, "", "", "", false,
                   "   `c``ol` varchar(20) NOT NULL DEFAULT 'abc'"},
        ColumnCase{"VarcharDefaultWithAQuoteAndABackslash", "varchar", false, true, "O'Br\\en", "", false, "", "",
                   "", false, "   `c``ol` varchar(20) NOT NULL DEFAULT 'O\\'Br\\\\en'"},
        ColumnCase{"DefaultAlreadyQuoted", "varchar", false, true, "'ab''c'", "", false, "", "", "", false,
                   "   `c``ol` varchar(20) NOT NULL DEFAULT 'ab''c'"},
        ColumnCase{"QuotedDefaultThatLeavesItsQuotes", "varchar", false, true, "'a'; DROP TABLE t; '", "", false,
                   "", "", "", false, "   `c``ol` varchar(20) NOT NULL DEFAULT '\\'a\\'; DROP TABLE t; \\''"},
        ColumnCase{"EmptyQuotedDefault", "varchar", false, true, "''", "", false, "", "", "", false,
                   "   `c``ol` varchar(20) NOT NULL DEFAULT ''"},
        ColumnCase{"CurrentTimestampOnUpdate", "timestamp", false, true, "current_timestamp",
                   "on update CURRENT_TIMESTAMP", false, "", "", "", false,
                   "   `c``ol` timestamp NOT NULL DEFAULT current_timestamp on update CURRENT_TIMESTAMP"},
        ColumnCase{"FunctionDefaultInParentheses", "longtext", true, true, "json_array()", "", false, "", "", "",
                   false, "   `c``ol` longtext NULL DEFAULT (json_array())"},
        ColumnCase{"FunctionDefaultOfATextColumn", "varchar", true, true, "uuid()", "", false, "", "", "", false,
                   "   `c``ol` varchar(20) NULL DEFAULT (uuid())"},
        ColumnCase{"ParenthesisedDefaultAsItIs", "int", true, true, "(1 + 2)", "", false, "", "", "", false,
                   "   `c``ol` int NULL DEFAULT (1 + 2)"},
        ColumnCase{"TwoParenthesisedPartsAreOneExpression", "int", true, true, "(1) + (2)", "", false, "", "", "",
                   false, "   `c``ol` int NULL DEFAULT ((1) + (2))"},
        ColumnCase{"CurrentTimestampCallBare", "datetime", true, true, "current_timestamp(3)", "", false, "", "", "",
                   false, "   `c``ol` datetime NULL DEFAULT current_timestamp(3)"},
        ColumnCase{"TextThatReadsLikeAFunctionStaysText", "varchar", true, true, "'now()'", "", false, "", "", "",
                   false, "   `c``ol` varchar(20) NULL DEFAULT 'now()'"},
        ColumnCase{"AutoIncrementFromIdentityOnly", "int", false, false, "", "auto_increment", true, "", "", "",
                   false, "   `c``ol` int NOT NULL AUTO_INCREMENT"},
        ColumnCase{"ExtraWithoutIdentity", "int", false, false, "", "auto_increment", false, "", "", "", false,
                   "   `c``ol` int NOT NULL"},
        ColumnCase{"CommentWithAQuoteAndABackslash", "int", true, false, "", "", false, "", "", "it's a\\b", false,
                   "   `c``ol` int DEFAULT NULL COMMENT 'it\\'s a\\\\b'"}),
    [](const ::testing::TestParamInfo<ColumnCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLColumnScriptTest, ForceAllWritesCharsetAndCollationOfTextTypesOnly)
{
    // With IgnoreCollation on, a true second argument still writes CHARSET and COLLATE for a
    // varchar and a false one writes nothing. A blob gets nothing even with both arguments true.
    Use({"", "varchar", true, false, "", "", false, "utf8", "utf8_bin", "", true, ""});
    EXPECT_EQ(Script.DescribeAdditional(true, true), " CHARSET utf8 COLLATE utf8_bin");
    EXPECT_EQ(Script.DescribeAdditional(true, false), "");
    Column.BaseType = QStringLiteral("blob");
    EXPECT_EQ(Script.DescribeAdditional(true, true), "");
}

TEST_F(MySQLColumnScriptTest, NamesAndTypes)
{
    // With DataType empty the type part falls back to BaseType.
    Column.DataType.clear();
    Column.BaseType = QStringLiteral("int");
    EXPECT_EQ(Script.DescribeDataType(false), "int");
    // The name is indented by three blanks. With WithBrackets off and false as the argument, the
    // raw name comes back with its back quote unescaped and a trailing blank.
    EXPECT_EQ(Script.DescribeColName(true), "   `c``ol`");
    Script.WithBrackets = false;
    EXPECT_EQ(Script.DescribeColName(false), "   c`ol ");
    // A script given the table in place of a column fails Describe and returns empty name and type
    // parts.
    TMySQLColumnScript noColumn{&Schema, nullptr, &Table, nullptr, nullptr};
    EXPECT_FALSE(noColumn.Describe());
    EXPECT_EQ(noColumn.DescribeColName(false), "");
    EXPECT_EQ(noColumn.DescribeDataType(false), "");
}

struct AlterCase {
    const char* Name;
    const char* BaseType;
    const char* Default;
    const char* Extra;
    // Selects the temporary table's name in place of the table's own in both statements.
    bool Recreate;
    const char* Expected;
};

class MySQLDefaultStatementTest : public MySQLColumnScriptTest, public ::testing::WithParamInterface<AlterCase> {};

TEST_P(MySQLDefaultStatementTest, WritesSetAndDropDefault)
{
    // The column is NOT NULL with a default. In AsAlter mode both Describe calls return empty
    // text, and the test expects both statements in ScriptAsText, SET DEFAULT first.
    Use({"", GetParam().BaseType, false, true, GetParam().Default, GetParam().Extra, false, "", "", "", false, ""});
    Script.TempTableName = QStringLiteral("Tmp`x");
    Script.DoingRecreate = GetParam().Recreate;
    Script.AsAlter = true;
    EXPECT_EQ(Script.DescribeDefault(), "");
    EXPECT_EQ(Script.DescribeDropDefault(), "");
    EXPECT_EQ(Script.ScriptAsText(), QString::fromUtf8(GetParam().Expected));
}

// A number default is quoted here ('7'), unlike in the column line. An already quoted default
// keeps its quotes, and the ON UPDATE clause of Extra stays out of the statement.
// current_timestamp, bare or called, is left unquoted, other functions are parenthesised, and
// quoted function text stays text.
INSTANTIATE_TEST_SUITE_P(
    Statements, MySQLDefaultStatementTest,
    ::testing::Values(
        AlterCase{"Text", "varchar", "a'b", "", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT 'a\\'b';\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"AlreadyQuoted", "varchar", "'abc'", "", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT 'abc';\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"Number", "int", "7", "", true,
                  "ALTER TABLE `Tmp``x` ALTER COLUMN `c``ol` SET DEFAULT '7';\r\n"
                  "ALTER TABLE `Tmp``x` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"ZeroDateWithOnUpdate", "timestamp", "'0000-00-00 00:00:00'", "on update CURRENT_TIMESTAMP", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT '0000-00-00 00:00:00';\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"QuotedWithOnUpdateKeepsTheClauseOut", "timestamp", "'2020-01-01 00:00:00'",
                  "on update CURRENT_TIMESTAMP", true,
                  "ALTER TABLE `Tmp``x` ALTER COLUMN `c``ol` SET DEFAULT '2020-01-01 00:00:00';\r\n"
                  "ALTER TABLE `Tmp``x` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"CurrentTimestampCall", "datetime", "current_timestamp()", "", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT current_timestamp();\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"FunctionInParentheses", "longtext", "json_array()", "", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT (json_array());\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"QuotedFunctionTextStaysText", "varchar", "'current_timestamp()'", "", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT 'current_timestamp()';\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"},
        AlterCase{"CurrentTimestamp", "timestamp", "current_timestamp", "", false,
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` SET DEFAULT current_timestamp;\r\n"
                  "ALTER TABLE `it``ems` ALTER COLUMN `c``ol` DROP DEFAULT;\r\n"}),
    [](const ::testing::TestParamInfo<AlterCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLColumnScriptTest, WithoutADefaultNothingIsDroppedAndTheDefaultIsADependency)
{
    // HasDefault is false here and stays false below.
    Use({"", "int", true, false, "", "", false, "", "", "", false, ""});
    EXPECT_EQ(Script.DescribeDropDefault(), "");
    EXPECT_EQ(Script.ScriptAsText(), "");
    TStringList depends;
    // GetDependentItems succeeds with nothing listed while DefaultValue is empty.
    EXPECT_TRUE(Script.GetDependentItems(depends, false));
    EXPECT_EQ(depends.Count(), 0);
    // Setting DefaultValue alone, with HasDefault still false, is enough to produce one
    // dependency: the text 5 with the column as its object.
    Column.DefaultValue = QStringLiteral("5");
    EXPECT_TRUE(Script.GetDependentItems(depends, false));
    ASSERT_EQ(depends.Count(), 1);
    EXPECT_EQ(depends[0], "5");
    EXPECT_EQ(depends.Objects(0), &Column);
}

} // namespace

}  // namespace mysql_column_script_test
