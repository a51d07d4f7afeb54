/*
 * Tests how the SQL Server 2000 loader builds its index query and turns the replayed index rows
 * into indexes, statistics and unique constraints on tables and views. The Load2000Test base works
 * from the golden file index_queries_2000.golden. AddOwners sets up two tables and a view.
 * LoadIndexes then fills their Indexes, Constraints and full-text entries, which KeyColumns and
 * IndexNames print for comparison. Further tests cover the 7.0 row form, a stop request set before
 * loading, and a load that fails.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_2000_support.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"

#include <gtest/gtest.h>

namespace sql_load_indexes_test {

namespace {

// The key columns as "name:position:direction".
QStringList KeyColumns(const TConstraintObject& Key)
{
    // SortDir must be 0, 1 or 2 and indexes this array: 0 prints na, 1 asc, 2 desc.
    static const char* const Directions[] = {"na", "asc", "desc"};
    QStringList Result;
    for (int Index = 0; Index < Key.Columns()->Count(); ++Index) {
        const auto* Column = Key.Columns()->ItemAs<TConstraintCol>(Index);
        // Example: OrderDate in key position 1, sorted descending, prints "OrderDate:1:desc".
        Result << QStringLiteral("%1:%2:%3")
                      .arg(Column->ColName())
                      .arg(Column->ColPos())
                      .arg(QString::fromLatin1(Directions[Column->SortDir]));
    }
    return Result;
}

QStringList IndexNames(const TBaseList& Indexes)
{
    QStringList Result;
    for (int Index = 0; Index < Indexes.Count(); ++Index)
        Result << Indexes.ItemAs<TSQLIndex>(Index)->IndexName();
    return Result;
}

class Indexes2000Test : public Load2000Test {
protected:
    Indexes2000Test()
        : Load2000Test("index_queries_2000.golden")
    {
    }

    // Orders (with the full-text entry the table loader makes), Items and
    // the view OrderView; the table of id 20 is filtered out.
    void AddOwners()
    {
        Orders = &AddTable(10, QStringLiteral("Orders"));
        // An empty full-text entry; the load is expected to fill its UniqueIndex from the table's
        // full-text key.
        Orders->FullTextIndexes()->Add(std::make_unique<TSQLFullTextIndex>());
        Items = &AddTable(30, QStringLiteral("Items"));
        View = &AddView(40, QStringLiteral("OrderView"));
    }

    // Unchecked: Index must be below Indexes.Count() and the item must be a TSQLIndex.
    const TSQLIndex& IndexOf(const TBaseList& Indexes, int Index) { return *Indexes.ItemAs<TSQLIndex>(Index); }

    // Set by AddOwners; null in tests that do not call it.
    TSQL2000Table* Orders = nullptr;
    TSQL2000Table* Items = nullptr;
    TSQLView* View = nullptr;
};

// One query-text case: server version, whether system objects are loaded, and the golden key of
// the expected statement.
struct IndexQueryCase {
    const char* ProductVersion;
    bool SystemObjects;
    const char* Golden;
};

class IndexQuery2000Test : public Indexes2000Test, public ::testing::WithParamInterface<IndexQueryCase> {};

TEST_P(IndexQuery2000Test, MatchesTheGoldenText)
{
    UseServerVersion(QString::fromLatin1(GetParam().ProductVersion), QStringLiteral("Standard Edition"));
    // Besides the version, LoadSystemDatabases is the second input that changes the generated
    // text.
    Info.LoadSystemDatabases = GetParam().SystemObjects;
    // The whole generated statement must equal the golden text for the case.
    EXPECT_EQ(Loader.IndexQuery2000(), Golden(QString::fromLatin1(GetParam().Golden)));
}

INSTANTIATE_TEST_SUITE_P(VersionsAndSystemObjects, IndexQuery2000Test,
                         ::testing::Values(IndexQueryCase{"8.00.2039", false, "indexes"},
                                           IndexQueryCase{"8.00.2039", true, "indexes system objects"},
                                           IndexQueryCase{"7.00.1063", false, "indexes sv7"},
                                           IndexQueryCase{"7.00.1063", true, "indexes sv7 system objects"}));

TEST_F(Indexes2000Test, KeysIndexesAndStatisticsLandOnTheirOwners)
{
    AddOwners();
    // One fixture body covers both tables, the view and the rows of table 20.
    Answer(QStringLiteral("indexes"), ReadFixtureBody("indexes_2000.rows"));
    ASSERT_TRUE(Loader.LoadIndexes());
    EXPECT_EQ(AlertTexts(), QStringList());

    // Order matters: primary key first, then the unique index, then the statistic.
    ASSERT_EQ(IndexNames(*Orders->Indexes()),
              (QStringList{QStringLiteral("PK_Orders"), QStringLiteral("IX_Orders_Date"),
                           QStringLiteral("ST_Orders_Region")}));
    const TSQLIndex& Primary = IndexOf(*Orders->Indexes(), 0);
    EXPECT_EQ(Primary.IndexType, itPrimary);
    EXPECT_TRUE(Primary.IsPrimaryKey);
    EXPECT_TRUE(Primary.IsClustered);
    EXPECT_EQ(Primary.FillFactor, 90);
    // An index's ID is its owner's id, 10 for Orders.
    EXPECT_EQ(Primary.ID, 10);
    EXPECT_EQ(Primary.InTableView, Orders);
    EXPECT_EQ(Primary.IndexGroup(), QStringLiteral("PRIMARY"));

    const TSQLIndex& Dated = IndexOf(*Orders->Indexes(), 1);
    EXPECT_EQ(Dated.IndexType, itIndex);
    EXPECT_FALSE(Dated.IsPrimaryKey);
    EXPECT_TRUE(Dated.IsUnique);
    EXPECT_FALSE(Dated.IsClustered);
    EXPECT_TRUE(Dated.PadIndex);
    EXPECT_TRUE(Dated.NoRecompute);
    EXPECT_TRUE(Dated.IgnoreDupKey);
    EXPECT_EQ(Dated.FillFactor, 70);
    EXPECT_EQ(Dated.IndexGroup(), QStringLiteral("UserData"));
    // Key positions start at 1, and each column keeps its own sort direction.
    EXPECT_EQ(KeyColumns(Dated),
              (QStringList{QStringLiteral("OrderDate:1:desc"), QStringLiteral("CustomerID:2:asc")}));

    // A statistic keeps none of the options the server reports for it, and
    // no file group.
    const TSQLIndex& Statistic = IndexOf(*Orders->Indexes(), 2);
    EXPECT_TRUE(Statistic.Statistic);
    EXPECT_EQ(Statistic.IndexType, itIndex);
    EXPECT_FALSE(Statistic.IsUnique || Statistic.IsClustered || Statistic.PadIndex || Statistic.NoRecompute
                 || Statistic.IgnoreDupKey);
    EXPECT_EQ(Statistic.FillFactor, 0);
    EXPECT_EQ(Statistic.IndexGroup(), QString());
    EXPECT_EQ(KeyColumns(Statistic), QStringList{QStringLiteral("Region:1:asc")});

    // The unique constraint keeps its index options, and as the table's
    // full-text key it names the one full-text entry's unique index.
    ASSERT_EQ(Orders->Constraints()->Count(), 1);
    const auto& Unique = *Orders->Constraints()->ItemAs<TSQL2000Constraint>(0);
    EXPECT_EQ(Unique.ConstraintName, QStringLiteral("UQ_Orders_Code"));
    EXPECT_EQ(Unique.ConstraintType, ctUnique);
    EXPECT_EQ(Unique.ID, 10);
    EXPECT_EQ(Unique.InTable, Orders);
    EXPECT_EQ(Unique.FillFactor, 80);
    EXPECT_FALSE(Unique.IsClustered);
    EXPECT_TRUE(Unique.PadIndex);
    EXPECT_TRUE(Unique.NoRecompute);
    EXPECT_TRUE(Unique.IgnoreDupKey);
    EXPECT_EQ(Unique.ConstraintGroup(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(KeyColumns(Unique), QStringList{QStringLiteral("Code:1:asc")});
    ASSERT_EQ(Orders->FullTextIndexes()->Count(), 1);
    EXPECT_EQ(Orders->FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0)->UniqueIndex, QStringLiteral("UQ_Orders_Code"));

    // The filtered-out table's two rows are passed over; the next table's
    // full-text key makes no full-text entry where there is none.
    EXPECT_EQ(IndexNames(*Items->Indexes()), QStringList{QStringLiteral("PK_Items")});
    EXPECT_EQ(KeyColumns(IndexOf(*Items->Indexes(), 0)), QStringList{QStringLiteral("ItemID:1:asc")});
    EXPECT_EQ(Items->FullTextIndexes()->Count(), 0);
    EXPECT_EQ(Items->Constraints()->Count(), 0);

    // A view's index points back to the view through InTableView, just as a table's index points
    // to its table.
    ASSERT_EQ(IndexNames(*View->Indexes()), QStringList{QStringLiteral("IX_OrderView")});
    EXPECT_EQ(IndexOf(*View->Indexes(), 0).InTableView, View);
    EXPECT_TRUE(IndexOf(*View->Indexes(), 0).IsClustered);
}

TEST_F(Indexes2000Test, SQLServer7KeysHaveNoSortDirection)
{
    // The version is set before Answer, so the 7.0 golden statement is the one expected.
    UseServerVersion(QStringLiteral("7.00.1063"), QStringLiteral("Standard Edition"));
    TSQL2000Table& Table = AddTable(10, QStringLiteral("Orders"));
    QString Body = ReadFixtureBody("indexes_2000.rows");
    // Keeps only the column header of the 2000 body by cutting at the first row: line; the 7.0
    // rows below replace the original rows.
    Body = Body.left(Body.indexOf(QLatin1String("row:")));
    // Two rows with the same index name make one index with two key columns, at positions 1 and 2.
    Answer(QStringLiteral("indexes sv7"),
           Body
               + QStringLiteral(
                   "row: \"10\" \"IX_Dates\" \"1\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"PRIMARY\" "
                   "\"Shipped\" \"1\" \"-1\" \"0\"\n"
                   "row: \"10\" \"IX_Dates\" \"1\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"PRIMARY\" "
                   "\"Ordered\" \"2\" \"-1\" \"0\"\n"));
    ASSERT_TRUE(Loader.LoadIndexes());
    ASSERT_EQ(Table.Indexes()->Count(), 1);
    // The 7.0 rows give no direction, so SortDir stays 0 and prints as na.
    EXPECT_EQ(KeyColumns(IndexOf(*Table.Indexes(), 0)),
              (QStringList{QStringLiteral("Shipped:1:na"), QStringLiteral("Ordered:2:na")}));
}

TEST_F(Indexes2000Test, AStopInTheTablePassSkipsTheViews)
{
    AddOwners();
    Answer(QStringLiteral("indexes"), ReadFixtureBody("indexes_2000.rows"));
    // The stop flag is set before loading. The load returns false, the view gets no index and the
    // query is closed.
    Loader.SetStopLoad(true);
    EXPECT_FALSE(Loader.LoadIndexes());
    EXPECT_EQ(View->Indexes()->Count(), 0);
    EXPECT_FALSE(Loader.Q().Active());
}

TEST_F(Indexes2000Test, AFailingQueryLeavesItsAlertAndTheListsIncomplete)
{
    AddOwners();
    // No answer is given here, and the load is expected to fail.
    EXPECT_FALSE(Loader.LoadIndexes());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Std Indexes - "))) << AlertTexts()[0].toStdString();
    // One failed load marks both the Indexes and the Constraints lists incomplete, because the
    // same rows fill both.
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Indexes")));
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Constraints")));
    EXPECT_FALSE(Loader.Q().Active());
}

} // namespace

}  // namespace sql_load_indexes_test
