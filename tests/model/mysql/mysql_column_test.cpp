/*
 * Checks TMySQLColumn's conversion hooks. TransStr and TransInt receive a property value with its
 * property name, the source object and a data map, and return the value to store, sometimes
 * setting other fields as well. The fixture registers the fixture classes and holds a SQL Server
 * column; passing it as the source is what triggers the rewrites, while a MySQL source or none
 * leaves values alone. The size test checks the size text for each type and that it survives a
 * round trip through the raw size.
 */
#include "model/mysql/mysql_column.h"

#include "mysql_fixtures.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

namespace mysql_column_test {

namespace {

class MySQLColumnHooks : public ::testing::Test {
protected:
    void SetUp() override { RegisterMySQLFixtureClasses(); }

    TMySrcTSQLColumn SqlServerSource;
};

struct DefaultCase {
    const char* DataType;
    const char* Loaded;
    const char* Expected;
    const char* Extra;
};

// Defaults of a SQL Server column as MySQL can hold them.
TEST_F(MySQLColumnHooks, DefaultsBecomeMySQLLiterals)
{
    // Each row gives the data type, the default as SQL Server stores it, the expected MySQL
    // default and the expected Extra.
    const DefaultCase Cases[] = {
        {"int", "((0))", "0", ""},                 // a numeric default of a numeric column stays
        {"decimal", "((-1.5))", "-1.5", ""},
        {"varchar", "('abc')", "'abc'", ""},
        {"varchar", "(N'abc')", "'abc'", ""},      // no national prefix in MySQL
        {"varchar", "((5))", "5", ""},
        {"varchar", "('a(b)')", "'a(b)'", ""},     // parentheses inside a literal are data
        {"varchar", "(abc)", "'abc'", ""},
        {"varchar", "('it''s')", "'it''s'", ""},
        {"datetime", "(getdate())", "", ""},
        {"datetime", "((0))", "", ""},             // no MySQL date from a number
        {"int", "(abs((1)))", "", ""},             // an expression has no MySQL form
        {"timestamp", "('20200101')", "CURRENT_TIMESTAMP", "ON UPDATE CURRENT_TIMESTAMP"},
        {"char", "(newid())", "0", ""},
        {"varchar", "(host_name())", "'none'", ""},
    };
    for (const DefaultCase& c : Cases) {
        // A fresh column for each row, so HasDefault and Extra cannot carry over from one row to
        // the next.
        TMySQLColumn column;
        column.DataType = QString::fromLatin1(c.DataType);
        const QString result = column.TransStr(QString::fromLatin1(c.Loaded), QStringLiteral("DefaultValue"),
                                               &SqlServerSource, nullptr);
        EXPECT_EQ(result, QString::fromLatin1(c.Expected)) << c.DataType << " " << c.Loaded;
        // HasDefault follows the result: set for a non-empty default, clear when the default is
        // dropped.
        EXPECT_EQ(column.HasDefault, !result.isEmpty()) << c.Loaded;
        EXPECT_EQ(column.Extra, QString::fromLatin1(c.Extra)) << c.Loaded;
    }
}

TEST_F(MySQLColumnHooks, CollationNamesACharacterSet)
{
    TMySQLColumn column;
    column.CharSetName = QStringLiteral("keep");
    // Cyrillic_General_CI_AS yields no collation and leaves CharSetName untouched.
    EXPECT_EQ(column.TransStr(QStringLiteral("Cyrillic_General_CI_AS"), QStringLiteral("Collation"),
                              &SqlServerSource, nullptr),
              QString());
    EXPECT_EQ(column.CharSetName, QStringLiteral("keep"));
    // A collation with no underscore also yields nothing.
    EXPECT_EQ(column.TransStr(QStringLiteral("NoUnderscore"), QStringLiteral("Collation"), &SqlServerSource,
                              nullptr),
              QString());

    // Latin1_General_CI_AS loses its last part and becomes Latin1_General_CI. Its first part,
    // lowercased, becomes the character set latin1.
    EXPECT_EQ(column.TransStr(QStringLiteral("Latin1_General_CI_AS"), QStringLiteral("Collation"),
                              &SqlServerSource, nullptr),
              QStringLiteral("Latin1_General_CI"));
    EXPECT_EQ(column.CharSetName, QStringLiteral("latin1"));
}

TEST_F(MySQLColumnHooks, IdentityComputedAndQuotedNames)
{
    TMySQLColumn column;
    column.Computed = true;
    // The identity settings pass through as they are, and Extra gains auto_increment.
    EXPECT_EQ(column.TransStr(QStringLiteral("(1,1)"), QStringLiteral("IdentitySettings"), &SqlServerSource,
                              nullptr),
              QStringLiteral("(1,1)"));
    EXPECT_EQ(column.Extra, QStringLiteral("auto_increment"));
    // The computed expression is dropped and Computed is cleared.
    EXPECT_EQ(column.TransStr(QStringLiteral("[a]+[b]"), QStringLiteral("ComputedValue"), &SqlServerSource,
                              nullptr),
              QString());
    EXPECT_FALSE(column.Computed);
    // Double quotes around a column name are stripped.
    EXPECT_EQ(column.TransStr(QStringLiteral("\"Col\""), QStringLiteral("ColName"), &SqlServerSource, nullptr),
              QStringLiteral("Col"));
}

// A MySQL source, or one that is not a column, passes through untouched.
TEST_F(MySQLColumnHooks, SameServerSourceUnchanged)
{
    TMySQLColumn source;
    TMySQLColumn column;
    column.DataType = QStringLiteral("int");
    EXPECT_EQ(column.TransStr(QStringLiteral("((0))"), QStringLiteral("DefaultValue"), &source, nullptr),
              QStringLiteral("((0))"));
    // With no source at all, the value also passes through.
    EXPECT_EQ(column.TransStr(QStringLiteral("((0))"), QStringLiteral("DefaultValue"), nullptr, nullptr),
              QStringLiteral("((0))"));
    // Neither pass-through call set HasDefault.
    EXPECT_FALSE(column.HasDefault);
}

TEST_F(MySQLColumnHooks, TypesGoThroughTheMap)
{
    TDataMapList map;
    // Both the DataType and the BaseType lookups below read this map.
    map.MapfromResource(QString(), fmtSSMY);

    TMySQLColumn column;
    // The mapped name is returned, and the incoming type is kept in OrgDataType.
    EXPECT_EQ(column.TransStr(QStringLiteral("timestamp with time zone"), QStringLiteral("DataType"),
                              &SqlServerSource, &map),
              QStringLiteral("specialwith"));
    EXPECT_EQ(column.OrgDataType, QStringLiteral("timestamp with time zone"));

    column.DataType = QStringLiteral("nvarchar");
    // BaseType returns the column's DataType after the lookup has set DataMapItem and lowercased
    // DataType.
    EXPECT_EQ(column.TransStr(QStringLiteral("nvarchar"), QStringLiteral("BaseType"), &SqlServerSource, &map),
              column.DataType);
    EXPECT_NE(column.DataMapItem, nullptr);
    EXPECT_EQ(column.DataType, column.DataType.toLower());

    TMySQLColumn unknown;
    // A type absent from the map becomes varchar, with no map item.
    EXPECT_EQ(unknown.TransStr(QStringLiteral("nosuchtype"), QStringLiteral("BaseType"), &SqlServerSource, &map),
              QStringLiteral("varchar"));
    EXPECT_EQ(unknown.DataMapItem, nullptr);

    TMySQLColumn typed;
    typed.UDTType = 3;
    // With UDTType 3 and an empty base type, the result is varchar(4000).
    EXPECT_EQ(typed.TransStr(QString(), QStringLiteral("BaseType"), &SqlServerSource, &map),
              QStringLiteral("varchar(4000)"));
}

TEST_F(MySQLColumnHooks, TimestampNeverNullable)
{
    TMySQLColumn column;
    column.OrgDataType = QStringLiteral("timestamp");
    // Nullable is decided from OrgDataType: timestamp forces 0, while datetime keeps 1.
    EXPECT_EQ(column.TransInt(1, QStringLiteral("Nullable"), &SqlServerSource, nullptr), 0);
    column.OrgDataType = QStringLiteral("datetime");
    EXPECT_EQ(column.TransInt(1, QStringLiteral("Nullable"), &SqlServerSource, nullptr), 1);
}

struct SizeCase {
    const char* DataType;
    const char* BaseType;
    int Precision, Scale, Value;
    const char* Size;
    int RawSize;
};

TEST(MySQLColumnSize, SizeTextPerType)
{
    // Each row gives the data type, base type, precision, scale, raw size set, expected size text
    // and expected raw size.
    const SizeCase Cases[] = {
        {"int(11)", "int", -1, -1, 4, "11", 11},   // the display width is the size and the raw size
        {"int", "int", -1, -1, 4, "4", 4},
        {"decimal", "decimal", 10, 2, 9, "10, 2", 9},
        {"float", "float", 7, -1, 4, "7", 4},
        {"char", "char", -1, -1, 5, "5", 5},
        {"text", "text", -1, -1, 65535, "", 65535},
    };
    for (const SizeCase& c : Cases) {
        TMySQLColumn column;
        column.DataType = QString::fromLatin1(c.DataType);
        column.BaseType = QString::fromLatin1(c.BaseType);
        column.Precision = c.Precision;
        column.Scale = c.Scale;
        column.SetRawSize(c.Value);
        // For int(11), the display width 11 is the size text and also replaces the raw size 4.
        // Decimal gives "10, 2" from precision and scale, float gives its precision 7, and text
        // gives no size text.
        EXPECT_EQ(column.Size(), QString::fromLatin1(c.Size)) << c.DataType;
        EXPECT_EQ(column.BaseSize(), column.Size()) << c.DataType;
        EXPECT_EQ(column.RawSize(), c.RawSize) << c.DataType;
        // A snapshot stores the raw size alone; the column read back from
        // it must have the same size text.
        TMySQLColumn readBack;
        readBack.DataType = column.DataType;
        readBack.BaseType = column.BaseType;
        readBack.Precision = column.Precision;
        readBack.Scale = column.Scale;
        readBack.SetRawSize(column.RawSize());
        EXPECT_EQ(readBack.Size(), column.Size()) << c.DataType;
    }
}

} // namespace

}  // namespace mysql_column_test
