/*
 * Checks TColumn's defaults, its published property order, the RawSize setter, default-name
 * visibility, the no-compare list and table binding, and its two sort functions. A registered
 * TColumn subclass stands in as a source column of another class. The shared fixture registers it
 * once before any test runs, so the binding test can pass it to SetTableView. One parameterised
 * suite walks base types through NoCompareList, to see which types keep Precision and Scale in
 * comparison.
 */
#include "model/column.h"

#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/sqlserver/sql_tables.h"
#include "sqltext/map_parser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace column_test {

namespace {

// Q_GADGET gives this subclass its own meta-object, so the registry and SetTableView see it as a
// class distinct from TColumn.
class TMySQLDefaultColumn : public TColumn {
    Q_GADGET
};

class ColumnTest : public ::testing::Test {
protected:
    // Google Test calls this once before the first test of the suite, so the class is registered
    // before any test uses it as a source.
    static void SetUpTestSuite()
    {
        RegisterClass<TMySQLDefaultColumn>();
    }
};

// Collects the registry's property names in the order the registry lists them. The Find result is
// used without a check, so the class must be registered or this dereferences null.
QStringList PropertyNames(const char* ClassName)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(QString::fromLatin1(ClassName))->Properties()) {
        names << prop.Name();
    }
    return names;
}

// SkipsPrecision is the expected answer to whether the no-compare list holds " Precision, Scale,".
struct NoCompareCase {
    QString BaseType;
    bool SkipsPrecision;
};

// Names each case by its base type in test output. The empty base type prints as nothing.
void PrintTo(const NoCompareCase& Case, std::ostream* os)
{
    *os << Case.BaseType.toStdString();
}

class ColumnNoCompareTest : public ::testing::TestWithParam<NoCompareCase> {};

} // namespace

// The property list is compared as an ordered QStringList, so reordering the published properties
// fails this test even when the names are unchanged.
TEST_F(ColumnTest, StartsWithItsDefaultsAndPublishesInOrder)
{
    const TColumn column;
    EXPECT_EQ(column.ID(), -1);
    EXPECT_EQ(column.ColPos(), 0);
    EXPECT_EQ(column.UDTType, -1);
    EXPECT_EQ(column.Precision, -1);
    EXPECT_EQ(column.Scale, -1);
    EXPECT_EQ(column.RawSize(), 0);
    EXPECT_TRUE(column.Size().isEmpty());
    EXPECT_TRUE(column.AllowDefaultName);
    EXPECT_TRUE(column.Keep);
    EXPECT_TRUE(column.ColIsDataScriptable());
    EXPECT_EQ(column.ObjectScriptPosition(), 31);
    EXPECT_EQ(PropertyNames("TColumn"),
              QStringList({"ColName", "ColPos", "ID", "UDTType", "DataType", "BaseType", "Size", "BaseSize",
                           "Precision", "Scale", "RawSize", "Collation", "Identity", "IdentitySettings",
                           "Nullable"}));
}

// RawSize is written through the published property rather than a direct call. Setting 100 shows
// up as the text "100" in both Size and BaseSize, while Size itself has no setter.
TEST_F(ColumnTest, RawSizeSetsBothSizeTexts)
{
    TColumn column;
    const TPropInfo* rawSize = column.ClassType().FindProperty(u"RawSize");
    ASSERT_NE(rawSize, nullptr);
    EXPECT_TRUE(rawSize->SetOrd(&column, 100));
    EXPECT_EQ(column.RawSize(), 100);
    EXPECT_EQ(column.Size(), "100");
    EXPECT_EQ(column.BaseSize(), "100");
    EXPECT_FALSE(column.ClassType().FindProperty(u"Size")->HasSetter());
}

// Clearing AllowDefaultName hides the stored name and owner behind empty strings without losing
// them. The Force getters still return them, and setting the flag again brings DefaultName back.
TEST_F(ColumnTest, DefaultNameShowsOnlyWhileAllowed)
{
    TColumn column;
    column.SetDefaultName(QStringLiteral("DF_Orders_Qty"));
    column.SetDefaultOwner(QStringLiteral("dbo"));
    column.AllowDefaultName = false;
    EXPECT_TRUE(column.DefaultName().isEmpty());
    EXPECT_TRUE(column.DefaultOwner().isEmpty());
    EXPECT_EQ(column.ForceDefaultName(), "DF_Orders_Qty");
    EXPECT_EQ(column.ForceDefaultOwner(), "dbo");
    column.AllowDefaultName = true;
    EXPECT_EQ(column.DefaultName(), "DF_Orders_Qty");
}

// The prefix and the RawSize fragment are expected for every base type. Only the Precision and
// Scale fragment depends on the type.
TEST_P(ColumnNoCompareTest, ComparesPrecisionOnlyForTypesThatDeclareIt)
{
    TColumn column;
    column.BaseType = GetParam().BaseType;
    const QString list = column.NoCompareList();
    EXPECT_TRUE(list.startsWith(QStringLiteral(" Active, MappedTablespace,  ColPos, ID, ")));
    EXPECT_TRUE(list.contains(QStringLiteral(" RawSize, DefaultNameIsSys,")));
    EXPECT_EQ(list.contains(QStringLiteral(" Precision, Scale,")), GetParam().SkipsPrecision);
}

// The match is case-sensitive. "decimal" keeps Precision and Scale in comparison, while "Decimal"
// and the empty string skip them, as "int" does.
INSTANTIATE_TEST_SUITE_P(BaseTypes, ColumnNoCompareTest,
                         ::testing::Values(NoCompareCase{"int", true}, NoCompareCase{"decimal", false},
                                           NoCompareCase{"numeric", false}, NoCompareCase{"datetime2", false},
                                           NoCompareCase{"datetimeoffset", false}, NoCompareCase{"time", false},
                                           NoCompareCase{"Decimal", true}, NoCompareCase{"", true}));

// A null source leaves InTable unset, and the same table with a source binds it.
TEST_F(ColumnTest, SetTableViewBindsTheTableOnlyWithBothObjects)
{
    TBaseTable table;
    TColumn source;
    TColumn column;
    column.SetTableView(&table, nullptr);
    EXPECT_EQ(column.InTable, nullptr);
    column.SetTableView(&table, &source);
    EXPECT_EQ(column.InTable, &table);
}

// Before binding, DefaultValue is compared. Binding to a TSQLAzureTable adds the whole run of
// replication, default and rule properties to the skip list.
TEST_F(ColumnTest, AzureTableSkipsBindingsInComparison)
{
    TSQLAzureTable azure;
    TColumn source;
    TColumn column;
    EXPECT_FALSE(column.NoCompareList().contains(QStringLiteral(" DefaultValue,")));
    column.SetTableView(&azure, &source);
    EXPECT_TRUE(column.NoCompareList().contains(
        QStringLiteral(" NotForReplication, GUIDCol, IsXMLDocument, DefaultName, DefaultOwner, DefaultValue,"
                       " RuleName, RuleOwner, ")));
}

// The unbound column gets the MySQL-class source as its owner too. InTable stays null and its
// default is left as written. The bound column's default becomes whatever the table's map parser
// gives for a MySQL-to-SQL Server conversion.
TEST_F(ColumnTest, MySqlDefaultIsMappedOnlyForABoundColumn)
{
    TMySQLDefaultColumn source;
    TColumn unbound;
    unbound.DefaultValue = QStringLiteral("CURRENT_TIMESTAMP");
    TColumn bound;   // its default goes through its table's mapper
    TBaseTable table;
    bound.DefaultValue = QStringLiteral("CURRENT_TIMESTAMP");

    unbound.SetTableView(&source, &source);
    bound.SetTableView(&table, &source);

    EXPECT_EQ(unbound.InTable, nullptr);
    EXPECT_EQ(unbound.DefaultValue, "CURRENT_TIMESTAMP");
    EXPECT_EQ(bound.InTable, &table);
    EXPECT_EQ(bound.DefaultValue,
              table.MapParser()->CvtForDefault(QStringLiteral("CURRENT_TIMESTAMP"), ctMySQL, ctSqlSvr));
}

// Position 1 sorts before 2, and a TBaseTable counts as position 0, so first sorts after it. By
// name, "beta" sorts after "Alpha". Against a non-column, the name sort reports equal.
TEST_F(ColumnTest, SortsByPositionAndByNameIgnoringCase)
{
    TColumn first;
    first.SetColPos(1);
    first.SetColName(QStringLiteral("beta"));
    TColumn second;
    second.SetColPos(2);
    second.SetColName(QStringLiteral("Alpha"));
    TBaseTable other;

    EXPECT_LT(TColumn::SortColumn(&first, &second), 0);
    EXPECT_GT(TColumn::SortColumn(&second, &first), 0);
    EXPECT_EQ(TColumn::SortColumn(&first, &first), 0);
    EXPECT_GT(TColumn::SortColumn(&first, &other), 0);   // a non-column counts as position 0
    EXPECT_GT(TColumn::SortColumnName(&first, &second), 0);
    EXPECT_EQ(TColumn::SortColumnName(&first, &other), 0);
}

}  // namespace column_test

#include "column_test.moc"
