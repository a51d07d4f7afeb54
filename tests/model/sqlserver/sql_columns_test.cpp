#include "model/sqlserver/sql_columns.h"

#include "core/class_registry.h"
#include "core/method_invoke.h"
#include "model/sqlserver/sql_test_fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace sql_columns_test {

namespace {

std::unique_ptr<TSQLBaseColumn> MakeColumn(const char* ClassName)
{
    return CreateAs<TSQLBaseColumn>(QString::fromLatin1(ClassName));
}

struct SizeCase {
    const char* Class;
    QString BaseType;
    int RawSize;
    int Precision;
    int Scale;
    int UDTType;
    QString Size;
    QString BaseSize;
};

void PrintTo(const SizeCase& Case, std::ostream* os)
{
    *os << Case.Class << ' ' << Case.BaseType.toStdString() << ' ' << Case.RawSize;
}

class SQLColumnSizeTextTest : public ::testing::TestWithParam<SizeCase> {};

struct ScriptableCase {
    const char* Class;
    bool Computed;
    QString DataType;
    QString BaseType;
    bool IsColumnSet;
    int GenAlwaysType;
    bool Scriptable;
};

void PrintTo(const ScriptableCase& Case, std::ostream* os)
{
    *os << Case.Class << ' ' << Case.DataType.toStdString();
}

class SQLColumnScriptableTest : public ::testing::TestWithParam<ScriptableCase> {};

} // namespace

TEST_P(SQLColumnSizeTextTest, BuildsTheSizeTextsByTheLevelsRules)
{
    const SizeCase& c = GetParam();
    std::unique_ptr<TSQLBaseColumn> column = MakeColumn(c.Class);
    ASSERT_TRUE(column);
    column->BaseType = c.BaseType;
    column->Precision = c.Precision;
    column->Scale = c.Scale;
    column->UDTType = c.UDTType;
    // Through the published setter, as readers and converters write it.
    ASSERT_TRUE(column->ClassType().FindProperty(u"RawSize")->SetOrd(column.get(), c.RawSize));
    EXPECT_EQ(column->RawSize(), c.RawSize);
    EXPECT_EQ(column->Size(), c.Size);
    EXPECT_EQ(column->BaseSize(), c.BaseSize);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SQLColumnSizeTextTest,
    ::testing::Values(
        SizeCase{"TSQL2000Column", "varchar", -1, 0, 0, -1, "8000", "8000"},
        SizeCase{"TSQL2000Column", "varbinary", -1, 0, 0, -1, "8000", "8000"},
        SizeCase{"TSQL2000Column", "nvarchar", -1, 0, 0, -1, "4000", "4000"},
        SizeCase{"TSQL2000Column", "nvarchar", 200, 0, 0, -1, "100", "100"},
        SizeCase{"TSQL2000Column", "time", 5, 16, 4, -1, "4", "4"},
        SizeCase{"TSQL2008Column", "varchar", -1, 0, 0, -1, "-1", "-1"},
        SizeCase{"TSQL2008Column", "nvarchar", -1, 0, 0, -1, "-1", "-1"},
        SizeCase{"TSQLColumn", "nvarchar", 100, 0, 0, -1, "50", "50"},
        SizeCase{"TSQLColumn", "nchar", 101, 0, 0, -1, "50", "50"},
        SizeCase{"TSQLColumn", "nvarchar", 100, 0, 0, 7, "", "50"},
        SizeCase{"TSQLColumn", "char", 10, 0, 0, -1, "10", "10"},
        SizeCase{"TSQLColumn", "binary", 16, 0, 0, -1, "16", "16"},
        SizeCase{"TSQLColumn", "nchar", -1, 0, 0, -1, "0", "0"},
        SizeCase{"TSQL2005Column", "decimal", 9, 18, 2, -1, "18, 2", "18, 2"},
        SizeCase{"TSQL2005Column", "NUMERIC", 5, 5, 0, -1, "5, 0", "5, 0"},
        SizeCase{"TSQL2008Column", "time", 5, 16, 7, -1, "7", "7"},
        SizeCase{"TSQL2008Column", "time", 5, 16, 0, -1, "5", "5"},
        SizeCase{"TSQLBaseColumn", "time", 5, 16, 7, -1, "", ""},
        SizeCase{"TSQL2017Column", "int", 4, 10, 0, -1, "", ""},
        SizeCase{"TSQLAzure12Column", "xml", -1, 0, 0, -1, "", ""}));

TEST(SQLColumnTest, NoCompareListsGrowPerLevel)
{
    TSQLColumn base;
    TSQL2000Column old;
    TSQL2005Column level2005;
    level2005.BaseType = QStringLiteral("int");
    TSQL2005Column exact;
    exact.BaseType = QStringLiteral("decimal");

    EXPECT_TRUE(base.NoCompareList().endsWith(QStringLiteral(" AnsiPadded,")));
    EXPECT_TRUE(old.NoCompareList().endsWith(
        QStringLiteral(" AnsiPadded, CollectionName, CollectionOwner, IsXMLDocument, Persisted, UDTOwner,")));
    EXPECT_TRUE(level2005.NoCompareList().endsWith(QStringLiteral(" AnsiPadded, DefaultNameIsSys, Precision, Scale,")));
    EXPECT_TRUE(exact.NoCompareList().endsWith(QStringLiteral(" AnsiPadded, DefaultNameIsSys,")));
    EXPECT_FALSE(exact.NoCompareList().contains(QStringLiteral("Precision")));
}

TEST(SQLColumnTest, EveryClassIsCreatableByNameWithItsParent)
{
    const std::pair<const char*, const char*> classes[] = {
        {"TSQLBaseColumn", "TColumn"},       {"TSQL2000Column", "TSQLBaseColumn"},
        {"TSQLColumn", "TSQLBaseColumn"},    {"TSQLParamColumn", "TSQLColumn"},
        {"TSQL2005Column", "TSQLColumn"},    {"TSQL2008Column", "TSQL2005Column"},
        {"TSQL2016Column", "TSQL2008Column"}, {"TSQL2017Column", "TSQL2016Column"},
        {"TSQLAzureColumn", "TSQLColumn"},   {"TSQLAzure12Column", "TSQL2008Column"},
    };
    for (const auto& [name, parent] : classes) {
        const TClassInfo* info = TClassRegistry::Find(QString::fromLatin1(name));
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Parent()->Name(), QString::fromLatin1(parent)) << name;
        std::unique_ptr<TSQLBaseColumn> column = MakeColumn(name);
        ASSERT_TRUE(column) << name;
        EXPECT_EQ(column->ObjectScriptPosition(), 31) << name;
        EXPECT_EQ(column->DataMapItem, nullptr) << name;
    }
}

TEST_P(SQLColumnScriptableTest, NarrowsTheDataScriptPerLevel)
{
    const ScriptableCase& c = GetParam();
    std::unique_ptr<TSQLBaseColumn> column = MakeColumn(c.Class);
    ASSERT_TRUE(column);
    column->Computed = c.Computed;
    column->DataType = c.DataType;
    column->BaseType = c.BaseType;
    if (auto* level2008 = dynamic_cast<TSQL2008Column*>(column.get())) {
        level2008->IsColumnSet = c.IsColumnSet;
        level2008->GenAlwaysType = c.GenAlwaysType;
    }
    EXPECT_EQ(column->ColIsDataScriptable(), c.Scriptable);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SQLColumnScriptableTest,
    ::testing::Values(ScriptableCase{"TSQL2000Column", true, "int", "int", false, 0, true},
                      ScriptableCase{"TSQLColumn", true, "int", "int", false, 0, false},
                      ScriptableCase{"TSQLColumn", false, "timestamp", "timestamp", false, 0, true},
                      ScriptableCase{"TSQL2005Column", false, "timestamp", "binary", false, 0, false},
                      ScriptableCase{"TSQL2005Column", false, "RowStamp", "timestamp", false, 0, false},
                      ScriptableCase{"TSQL2005Column", false, "int", "int", false, 0, true},
                      ScriptableCase{"TSQL2008Column", false, "xml", "xml", true, 0, false},
                      ScriptableCase{"TSQL2008Column", false, "int", "int", false, 2, true},
                      ScriptableCase{"TSQL2016Column", false, "datetime2", "datetime2", false, 1, false},
                      ScriptableCase{"TSQL2017Column", false, "datetime2", "datetime2", false, 0, true},
                      ScriptableCase{"TSQLAzureColumn", true, "int", "int", false, 0, false}));

TEST(SQLColumnTest, FixUpSnapshotClearsTheSizeOfComputedColumnsOnly)
{
    for (const bool computed : {true, false}) {
        TSQL2008Column column;
        column.BaseType = QStringLiteral("varchar");
        column.SetRawSize(100);
        column.Computed = computed;
        QVariant result;
        ASSERT_TRUE(InvokeMethod(&column, "FixUpSnapshot", {}, &result));
        EXPECT_TRUE(result.toBool());
        EXPECT_EQ(column.RawSize(), computed ? 0 : 100);
        EXPECT_EQ(column.Size(), computed ? "0" : "100");
    }
}

}  // namespace sql_columns_test
