#include "model/sqlserver/sql_columns.h"

#include "model/sqlserver/sql_test_fixtures.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace sql_column_levels_test {

namespace {

struct DowngradeTypeCase {
    QString Value;
    int AClasstype;
    QString Expected;
};

void PrintTo(const DowngradeTypeCase& Case, std::ostream* os)
{
    *os << Case.Value.toStdString() << " to " << Case.AClasstype;
}

class DowngradeDataTypeTest : public ::testing::TestWithParam<DowngradeTypeCase> {};

struct DowngradeSizeCase {
    QString OrgDataType;
    QString DataType;
    QString PropName;
    int Value;
    int Expected;
};

void PrintTo(const DowngradeSizeCase& Case, std::ostream* os)
{
    *os << Case.OrgDataType.toStdString() << ' ' << Case.PropName.toStdString();
}

class DowngradeSizeTest : public ::testing::TestWithParam<DowngradeSizeCase> {};

// A schema with a database collation, a table of it and a map list whose
// alerts go to that schema: what a conversion between levels sees.
class SQLColumnLevelTest : public ::testing::Test {
protected:
    SQLColumnLevelTest()
    {
        FSourceSchema.DatabaseCollation = QStringLiteral("Finnish_Swedish_CI_AS");
        FTable.SetName(QStringLiteral("Orders"));
        FTable.SetOwner(QStringLiteral("dbo"));
        FTable.ParentSchema = &FSourceSchema;
        FMapList.OwnerSchema = &FTargetSchema;
    }

    template <class T>
    std::unique_ptr<T> MakeSource(const QString& Type, int RawSize, int Precision = 0, int Scale = 0)
    {
        auto column = std::make_unique<T>();
        column->SetColName(QStringLiteral("Shape"));
        column->DataType = Type;
        column->BaseType = Type;
        column->Precision = Precision;
        column->Scale = Scale;
        column->SetRawSize(RawSize);
        column->Collation = QStringLiteral("Latin1_General_CS_AS");
        column->InTable = &FTable;
        return column;
    }

    bool Convert(const TPersistent& Source, TPersistent& Target)
    {
        return ConvertPublishedProperties(&Source, &Target, false, &FMapList);
    }

    TBaseSchema FSourceSchema;
    TBaseSchema FTargetSchema;
    TBaseTable FTable;
    TDataMapList FMapList;
};

} // namespace

TEST_P(DowngradeDataTypeTest, GivesTheNearestTypeOfTheLowerLevel)
{
    const TSQLBaseColumn column;
    EXPECT_EQ(column.DowngradeDataType(GetParam().Value, GetParam().AClasstype), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DowngradeDataTypeTest,
    ::testing::Values(DowngradeTypeCase{"datetimeoffset(7)", 2, "datetime"},
                      DowngradeTypeCase{"datetime2(7)", 1, "datetime"},
                      DowngradeTypeCase{"datetime2(7)", 2, "datetime"}, DowngradeTypeCase{"DATETIME2", 2, "datetime"},
                      DowngradeTypeCase{"time(3)", 2, "datetime"}, DowngradeTypeCase{"time", 1, "datetime"},
                      DowngradeTypeCase{"date", 2, "datetime"}, DowngradeTypeCase{"date(0)", 2, "datetime"},
                      DowngradeTypeCase{"geography", 2, "varchar"}, DowngradeTypeCase{"geometry", 1, "varchar"},
                      DowngradeTypeCase{"hierarchyid", 2, "varchar"}, DowngradeTypeCase{"xml", 2, "xml"},
                      DowngradeTypeCase{"xml", 1, "ntext"}, DowngradeTypeCase{"smalldatetime", 1, "smalldatetime"},
                      DowngradeTypeCase{"datetime", 2, "datetime"}, DowngradeTypeCase{"Timestamp", 1, "Timestamp"},
                      DowngradeTypeCase{"nvarchar", 1, "nvarchar"}));

TEST_P(DowngradeSizeTest, SizesTheReplacedType)
{
    const DowngradeSizeCase& c = GetParam();
    TSQLBaseColumn column;
    column.OrgDataType = c.OrgDataType;
    column.DataType = c.DataType;
    EXPECT_EQ(column.DowngradeSize(c.Value, c.PropName, 1), c.Expected);
    EXPECT_EQ(column.DowngradeSize(c.Value, c.PropName, 2), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DowngradeSizeTest,
    ::testing::Values(DowngradeSizeCase{"time(7)", "time(7)", "Precision", 16, 16},
                      DowngradeSizeCase{"time(7)", "datetime", "Precision", 16, 23},
                      DowngradeSizeCase{"datetime2(7)", "datetime", "Scale", 7, 3},
                      DowngradeSizeCase{"DATE", "datetime", "Precision", 10, 23},
                      DowngradeSizeCase{"date", "datetime", "RawSize", 3, 8},
                      DowngradeSizeCase{"time", "datetime", "RawSize", 5, 8},
                      DowngradeSizeCase{"time(7)", "datetime", "RawSize", 5, 5},
                      DowngradeSizeCase{"geography", "varchar", "RawSize", -1, 50},
                      DowngradeSizeCase{"hierarchyid", "varchar", "RawSize", 892, 50},
                      DowngradeSizeCase{"geometry", "varchar", "Precision", 0, 0},
                      DowngradeSizeCase{"xml", "ntext", "RawSize", -1, -1},
                      DowngradeSizeCase{"geometry", "varchar", "Identity", 1, 1}));

TEST_F(SQLColumnLevelTest, SpatialColumnBecomesVarcharWithTheSourceDatabaseCollation)
{
    const auto source = MakeSource<TSQL2008Column>(QStringLiteral("geometry"), -1);
    TSQL2005Column target;
    ASSERT_TRUE(Convert(*source, target));
    EXPECT_EQ(target.DataType, "varchar");
    EXPECT_EQ(target.BaseType, "varchar");
    EXPECT_EQ(target.OrgDataType, "geometry");
    EXPECT_EQ(target.RawSize(), 50);
    EXPECT_EQ(target.Size(), "50");
    EXPECT_EQ(target.Collation, "Finnish_Swedish_CI_AS");
}

TEST_F(SQLColumnLevelTest, TemporalColumnBecomesDatetime)
{
    const auto source = MakeSource<TSQL2016Column>(QStringLiteral("time(7)"), 5, 16, 7);
    TSQL2005Column target;
    ASSERT_TRUE(Convert(*source, target));
    EXPECT_EQ(target.DataType, "datetime");
    EXPECT_EQ(target.Precision, 23);
    EXPECT_EQ(target.Scale, 3);
    EXPECT_EQ(target.Collation, "Latin1_General_CS_AS");   // not lowered to varchar
}

TEST_F(SQLColumnLevelTest, ColumnWithoutSchemaKeepsItsCollation)
{
    auto source = MakeSource<TSQL2008Column>(QStringLiteral("hierarchyid"), 892);
    source->InTable = nullptr;
    TSQL2000Column target;
    ASSERT_TRUE(Convert(*source, target));
    EXPECT_EQ(target.DataType, "varchar");
    EXPECT_EQ(target.RawSize(), 50);
    EXPECT_EQ(target.Collation, "Latin1_General_CS_AS");
}

TEST_F(SQLColumnLevelTest, XmlBecomesNtextOnlyBelow2005)
{
    const auto source = MakeSource<TSQL2008Column>(QStringLiteral("xml"), -1);
    TSQL2000Column old;
    TSQL2005Column level2005;
    ASSERT_TRUE(Convert(*source, old));
    ASSERT_TRUE(Convert(*source, level2005));
    EXPECT_EQ(old.DataType, "ntext");
    EXPECT_EQ(old.BaseType, "ntext");
    EXPECT_EQ(level2005.DataType, "xml");
}

TEST_F(SQLColumnLevelTest, TypesTheTargetHasStayAsTheyAre)
{
    const auto source = MakeSource<TSQL2017Column>(QStringLiteral("decimal"), 9, 18, 2);
    std::vector<std::unique_ptr<TSQLBaseColumn>> targets;
    targets.push_back(std::make_unique<TSQL2000Column>());
    targets.push_back(std::make_unique<TSQL2005Column>());
    targets.push_back(std::make_unique<TSQL2008Column>());
    for (const auto& target : targets) {
        ASSERT_TRUE(Convert(*source, *target));
        EXPECT_EQ(target->DataType, "decimal") << target->ClassName().toStdString();
        EXPECT_EQ(target->Size(), "18, 2") << target->ClassName().toStdString();
        EXPECT_EQ(target->Collation, "Latin1_General_CS_AS") << target->ClassName().toStdString();
    }
}

TEST_F(SQLColumnLevelTest, LevelsWithTheTypesKeepThemWhenRaised)
{
    const auto source = MakeSource<TSQL2008Column>(QStringLiteral("geography"), -1);
    TSQL2016Column raised;
    TSQLAzure12Column azure;
    ASSERT_TRUE(Convert(*source, raised));
    ASSERT_TRUE(Convert(*source, azure));
    EXPECT_EQ(raised.DataType, "geography");
    EXPECT_EQ(azure.DataType, "geography");
    EXPECT_EQ(raised.RawSize(), -1);
}

TEST_F(SQLColumnLevelTest, JsonFunctionsWarnWhenTheTargetLacksThem)
{
    auto source = MakeSource<TSQL2016Column>(QStringLiteral("nvarchar"), 100);
    source->DefaultValue = QStringLiteral("(JSON_VALUE(N'{\"a\":1}', '$.a'))");
    TSQL2008Column target;
    ASSERT_TRUE(Convert(*source, target));
    EXPECT_EQ(target.DefaultValue, source->DefaultValue);

    auto computed = MakeSource<TSQLAzure12Column>(QStringLiteral("int"), 4);
    computed->SetColName(QStringLiteral("Total"));
    computed->InTable = nullptr;
    computed->ComputedValue = QStringLiteral("json_query(Doc)");
    TSQL2008Column level2008;
    ASSERT_TRUE(Convert(*computed, level2008));

    const QStringList expected{"Column Shape in dbo.Orders contains a target unsupported json_ function",
                               "Column Total contains a target unsupported json_ function"};
    EXPECT_EQ(AlertTexts(FTargetSchema), expected);
}

TEST_F(SQLColumnLevelTest, JsonFunctionsRaiseNoAlertWhereTheyExistOrWithoutMapList)
{
    auto source = MakeSource<TSQL2016Column>(QStringLiteral("nvarchar"), 100);
    source->DefaultValue = QStringLiteral("(json_modify(N'{}', '$.a', 1))");
    TSQLAzure12Column azure;
    TSQL2017Column raised;
    TSQL2008Column noList;
    ASSERT_TRUE(Convert(*source, azure));
    ASSERT_TRUE(Convert(*source, raised));
    ASSERT_TRUE(ConvertPublishedProperties(source.get(), &noList, false, nullptr));
    EXPECT_TRUE(AlertTexts(FTargetSchema).isEmpty());
}

TEST_F(SQLColumnLevelTest, AzureReplacesSequentialGuidsAndBoundDefaults)
{
    auto source = MakeSource<TSQL2008Column>(QStringLiteral("uniqueidentifier"), 16);
    source->DefaultValue = QStringLiteral("(NEWSEQUENTIALID())");
    TSQLAzureColumn azure;
    ASSERT_TRUE(Convert(*source, azure));
    EXPECT_EQ(azure.DefaultValue, "(newid())");

    auto bound = MakeSource<TSQL2008Column>(QStringLiteral("int"), 4);
    bound->DefaultValue = QStringLiteral("[dbo].[Zero]");
    bound->SetDefaultName(QStringLiteral("Zero"));
    bound->SetDefaultOwner(QStringLiteral("dbo"));
    bound->IsSparse = true;
    bound->IsColumnSet = true;
    TSQLAzure12Column azure12;
    ASSERT_TRUE(Convert(*bound, azure12));
    EXPECT_TRUE(azure12.DefaultValue.isEmpty());
    EXPECT_TRUE(azure12.ForceDefaultName().isEmpty());
    EXPECT_TRUE(azure12.ForceDefaultOwner().isEmpty());
    EXPECT_FALSE(azure12.IsSparse);
    EXPECT_FALSE(azure12.IsColumnSet);
}

TEST_F(SQLColumnLevelTest, SameClassCopiesEverythingUnchanged)
{
    auto source = MakeSource<TSQL2008Column>(QStringLiteral("geometry"), -1);
    source->IsSparse = true;
    source->DefaultValue = QStringLiteral("[dbo].[D]");
    TSQL2008Column target;
    ASSERT_TRUE(Convert(*source, target));
    EXPECT_EQ(target.DataType, "geometry");
    EXPECT_EQ(target.RawSize(), -1);
    EXPECT_TRUE(target.IsSparse);
    EXPECT_EQ(target.DefaultValue, "[dbo].[D]");
}

}  // namespace sql_column_levels_test
