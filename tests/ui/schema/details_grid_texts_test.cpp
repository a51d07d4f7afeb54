/*
 * Checks the texts the schema details grid shows for a table's indexes, constraints, triggers and
 * full-text indexes, and the row search over a grid model. Index type names are tested per server
 * through a parameterized suite whose cases build an index with a factory lambda; kinds a server
 * has no name for give empty text. Grid tests fill a SQL Server or MySQL table, wrap it in a
 * TDetailsGridSource with a display mode, and read row counts, columns and cell texts by row and
 * column. The search fixture builds a four-row, two-column model and checks where
 * FindDetailsGridRow starts, its direction, its stop at the ends and its matching flags.
 */
#include "ui/schema/details_grid_texts.h"

#include "model/base_list.h"
#include "model/constraint.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "model/oracle/ora_index.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "ui/schema/details_grid_search.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace details_grid_texts_test {

// Name becomes the generated test's suffix, Make builds a fresh index each time the test runs, and
// Type is the expected text, empty where the server has no name for that kind.
struct IndexTypeCase {
    const char* Name;
    TIndexTextServer Server;
    std::function<std::unique_ptr<TIndex>()> Make;
    QString Type;
};

// Sets the fields that choose the SQL Server text. Per the cases below, a non-empty Filter adds
// "Filtered", Statistic gives "Statistic" in place of the index wording, and Clustered picks
// "Clustered" over "Non Clustered".
std::unique_ptr<TIndex> SqlIndex(TIndexType Type, bool Statistic, bool Clustered, const QString& Filter)
{
    auto index = std::make_unique<TSQL2008Index>();
    index->IndexType = Type;
    index->Statistic = Statistic;
    index->IsClustered = Clustered;
    index->FilterDefinition = Filter;
    return index;
}

// For servers whose text follows only from the kind; T must derive from TIndex and expose
// IndexType.
template <class T>
std::unique_ptr<TIndex> PlainIndex(TIndexType Type)
{
    auto index = std::make_unique<T>();
    index->IndexType = Type;
    return index;
}

class IndexTypeTextTest : public ::testing::TestWithParam<IndexTypeCase> {};

TEST_P(IndexTypeTextTest, NamesTheIndexKindAsItsServerDoes)
{
    // Make hands back ownership, so each run has its own index, freed when the test ends.
    const std::unique_ptr<TIndex> index = GetParam().Make();
    EXPECT_EQ(DetailsIndexTypeText(*index, GetParam().Server), GetParam().Type);
}

// Namespace-scope value built before any test runs; the case lambdas read it only when called.
const QString kFilter = QStringLiteral("([qty]>(0))");

// The last argument makes each case's Name the test name, so names must be unique and valid
// identifiers. On SQL Server itPXML is left empty while itXML reads "Primary XML Index"; MySQL and
// Oracle also leave some kinds empty.
INSTANTIATE_TEST_SUITE_P(
    Servers, IndexTypeTextTest,
    ::testing::Values(
        IndexTypeCase{"SqlFilteredNonClustered", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itIndex, false, false, kFilter); }, QStringLiteral("Filtered Non Clustered Index")},
        IndexTypeCase{"SqlFilteredStatistic", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itIndex, true, false, kFilter); }, QStringLiteral("Filtered Statistic")},
        IndexTypeCase{"SqlClustered", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itIndex, false, true, QString()); }, QStringLiteral("Clustered Index")},
        IndexTypeCase{"SqlPrimaryXmlKindLeftEmpty", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itPXML, false, false, QString()); }, QString()},
        IndexTypeCase{"SqlXmlPrimary", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itXML, false, false, QString()); }, QStringLiteral("Primary XML Index")},
        IndexTypeCase{"SqlReverseLeftEmpty", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itReverse, false, false, QString()); }, QString()},
        IndexTypeCase{"SqlHash", TIndexTextServer::SQLServer,
                      [] { return SqlIndex(itHashIndex, false, false, QString()); }, QStringLiteral("Hash Index")},
        IndexTypeCase{"MySqlIndex", TIndexTextServer::MySQL, [] { return PlainIndex<TMySQLIndex>(itIndex); },
                      QStringLiteral("Index")},
        IndexTypeCase{"MySqlPrimary", TIndexTextServer::MySQL, [] { return PlainIndex<TMySQLIndex>(itPrimary); },
                      QStringLiteral("Primary Key")},
        IndexTypeCase{"MySqlColumnStoreLeftEmpty", TIndexTextServer::MySQL,
                      [] { return PlainIndex<TMySQLIndex>(itColumnStore); }, QString()},
        IndexTypeCase{"OraclePrimaryKeyLeftEmpty", TIndexTextServer::Oracle,
                      [] { return PlainIndex<TOracleIndex>(itPrimary); }, QString()},
        IndexTypeCase{"OracleFunctionBitmap", TIndexTextServer::Oracle,
                      [] { return PlainIndex<TOracleIndex>(itFunctionBitmap); }, QStringLiteral("Functionm based Bitmap")},
        IndexTypeCase{"OracleIot", TIndexTextServer::Oracle, [] { return PlainIndex<TOracleIndex>(itIOT); },
                      QStringLiteral("IOT - Top")},
        IndexTypeCase{"OracleXml", TIndexTextServer::Oracle, [] { return PlainIndex<TOracleIndex>(itXML); },
                      QStringLiteral("XML")},
        IndexTypeCase{"OracleSpatialLeftEmpty", TIndexTextServer::Oracle,
                      [] { return PlainIndex<TOracleIndex>(itSpatial); }, QString()}),
    [](const ::testing::TestParamInfo<IndexTypeCase>& Info) { return std::string(Info.param.Name); });

// The table's server, SQL Server here, chooses the type text in column 3, the same text the
// parameterized SQL Server case expects. Column 0 holds the name and column 2 reads "No". Reading
// a row past the count gives empty text rather than failing.
TEST(DetailsGridTextTest, IndexRowsOfATableUseTheTableServersTexts)
{
    TSQL2008Schema schema;
    TSQL2008Table table;
    // The list takes ownership of the index; the name is set afterwards through ItemAs, which
    // returns item 0 as a TIndex.
    table.Indexes()->Add(SqlIndex(itIndex, false, false, kFilter));
    table.Indexes()->ItemAs<TIndex>(0)->SetIndexName(QStringLiteral("IX_Open"));
    const TDetailsGridSource source{gdmIndex, &table, &schema, nullptr, nullptr};
    ASSERT_EQ(DetailsGridRowCount(source), 1);
    EXPECT_EQ(DetailsGridCellText(source, 0, 0), QStringLiteral("IX_Open"));
    EXPECT_EQ(DetailsGridCellText(source, 0, 2), QStringLiteral("No"));
    EXPECT_EQ(DetailsGridCellText(source, 0, 3), QStringLiteral("Filtered Non Clustered Index"));
    // Rows beyond the list read empty.
    EXPECT_TRUE(DetailsGridCellText(source, 1, 0).isEmpty());
}

// Column 1 shows the constraint type as a number, "1" for ctCheck, and column 3 shows the check
// clause.
TEST(DetailsGridTextTest, CheckConstraintShowsTypeNumberAndItsClauseUnderComment)
{
    TSQL2008Schema schema;
    TSQL2008Table table;
    auto check = std::make_unique<TConstraint>();
    check->ConstraintName = QStringLiteral("CK_Qty");
    check->ConstraintType = ctCheck;
    check->CheckClause = QStringLiteral("([qty]>(0))");
    table.CheckConstraints()->Add(std::move(check));
    const TDetailsGridSource source{gdmConstraint, &table, &schema, nullptr, nullptr};
    ASSERT_EQ(DetailsGridRowCount(source), 1);
    EXPECT_EQ(DetailsGridCellText(source, 0, 0), QStringLiteral("CK_Qty"));
    EXPECT_EQ(DetailsGridCellText(source, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(DetailsGridCellText(source, 0, 3), QStringLiteral("([qty]>(0))"));
}

// The two triggers differ in OwnerOwner. When it is set, column 4 reads "sales.Orders"; when
// empty, just "Orders". Enabled is set only for the second trigger, so column 1 shows "No" then
// "Yes".
TEST(DetailsGridTextTest, TriggerOwnerNameJoinsTheOwnersOwnerWhenSet)
{
    TSQL2008Schema schema;
    TSQL2008Table table;
    for (const QString& ownerOwner : {QStringLiteral("sales"), QString()}) {
        auto trigger = std::make_unique<TSQL2008Trigger>();
        // Gives the names "trg_sales" and "trg_".
        trigger->SetName(QStringLiteral("trg_") + ownerOwner);
        trigger->OwnerOwner = ownerOwner;
        trigger->OwnerName = QStringLiteral("Orders");
        trigger->Enabled = ownerOwner.isEmpty();
        table.Triggers()->Add(std::move(trigger));
    }
    const TDetailsGridSource source{gdmTriggers, &table, &schema, nullptr, nullptr};
    ASSERT_EQ(DetailsGridRowCount(source), 2);
    EXPECT_EQ(DetailsGridCellText(source, 0, 4), QStringLiteral("sales.Orders"));
    EXPECT_EQ(DetailsGridCellText(source, 1, 4), QStringLiteral("Orders"));
    EXPECT_EQ(DetailsGridCellText(source, 0, 1), QStringLiteral("No"));
    EXPECT_EQ(DetailsGridCellText(source, 1, 1), QStringLiteral("Yes"));
}

// For a MySQL table the full-text mode has one "Index Name" column and one row per full-text
// index, in the order added.
TEST(DetailsGridTextTest, MySqlTableListsEachFullTextIndex)
{
    TMySQLSchema schema;
    TMySQLTable table;
    for (const QString& name : {QStringLiteral("ft_title"), QStringLiteral("ft_body")}) {
        auto index = std::make_unique<TMySQLFullTextIndex>();
        index->IndexName = name;
        table.FullTextIndexes()->Add(std::move(index));
    }
    const TDetailsGridSource source{gdmFullText, &table, &schema, nullptr, nullptr};
    ASSERT_EQ(DetailsGridColumns(source).size(), 1);
    EXPECT_EQ(DetailsGridColumns(source).at(0).Caption, QStringLiteral("Index Name"));
    ASSERT_EQ(DetailsGridRowCount(source), 2);
    EXPECT_EQ(DetailsGridCellText(source, 0, 0), QStringLiteral("ft_title"));
    EXPECT_EQ(DetailsGridCellText(source, 1, 0), QStringLiteral("ft_body"));
}

// A SQL Server table without full-text data still has six columns and zero rows, yet cell (0, 2)
// reads the placeholder "No Full Text Available".
TEST(DetailsGridTextTest, SqlServerTableWithoutFullTextIndexHasNoRows)
{
    TSQL2008Schema schema;
    TSQL2008Table table;
    const TDetailsGridSource source{gdmFullText, &table, &schema, nullptr, nullptr};
    EXPECT_EQ(DetailsGridColumns(source).size(), 6);
    EXPECT_EQ(DetailsGridRowCount(source), 0);
    EXPECT_EQ(DetailsGridCellText(source, 0, 2), QStringLiteral("No Full Text Available"));
}

// A view gets no rows in any mode and a null row object for row 0; the mode is printed on failure.
TEST(DetailsGridTextTest, NonTableShowsNoRows)
{
    TSQL2008Schema schema;
    TSQLView view;
    for (TGridDisplayMode mode : {gdmColumn, gdmIndex, gdmForeignKey, gdmConstraint, gdmTriggers, gdmFullText}) {
        const TDetailsGridSource source{mode, &view, &schema, nullptr, nullptr};
        EXPECT_EQ(DetailsGridRowCount(source), 0) << mode;
        EXPECT_EQ(DetailsGridRowObject(source, 0), nullptr) << mode;
    }
}

// Search over rows of texts, as the object grid offers them.
class DetailsGridSearchTest : public ::testing::Test {
protected:
    // Rows are 0 "OrderId"/"int", 1 "note"/"Varchar(20)", 2 "id "/"int" and 3 "Total"/"money";
    // appendRow gives the model ownership of the items.
    void SetUp() override
    {
        for (const auto& row : {QStringList{QStringLiteral("OrderId"), QStringLiteral("int")},
                                QStringList{QStringLiteral("note"), QStringLiteral("Varchar(20)")},
                                QStringList{QStringLiteral("id "), QStringLiteral("int")},
                                QStringList{QStringLiteral("Total"), QStringLiteral("money")}}) {
            QList<QStandardItem*> items;
            for (const QString& text : row) {
                items.append(new QStandardItem(text));
            }
            FModel.appendRow(items);
        }
    }

    // A fixture member, so each test starts with a freshly filled model.
    QStandardItemModel FModel;
};

// With gsfWholeWord, row 0 "OrderId" is passed over and row 2 "id " is found. With no flags, a
// substring match finds row 0 first. A focus of -1 starts at row 0.
TEST_F(DetailsGridSearchTest, WholeWordMissesACellThatEndsInTheWord)
{
    // "OrderId" ends in "id": the whole-word search looks for "id ".
    EXPECT_EQ(FindDetailsGridRow(FModel, -1, QStringLiteral("id"), gsfWholeWord), 2);
    EXPECT_EQ(FindDetailsGridRow(FModel, -1, QStringLiteral("id"), 0), 0);
}

// The search starts one row after the focus, or one before it with gsfBackwards, and stops at the
// list's end. A focus on the last row starts forward from row 0, and a focus on row 0 starts
// backward from the last row. Letter case is ignored unless gsfCaseSensitive is set, and empty
// text never matches.
TEST_F(DetailsGridSearchTest, WalksFromTheFocusedRowWithoutWrapping)
{
    struct Case {
        int Focused;
        QString Text;
        int Flags;
        int Row;
    };
    const Case cases[] = {
        {0, QStringLiteral("int"), 0, 2},                           // the next row, not the focused one
        {2, QStringLiteral("int"), 0, -1},                          // no wrap past the end
        {3, QStringLiteral("int"), 0, 0},                           // after the last row: from the first
        {3, QStringLiteral("int"), gsfBackwards, 2},
        {0, QStringLiteral("money"), gsfBackwards, 3},              // before the first row: from the last
        {-1, QStringLiteral("VARCHAR"), 0, 1},                      // letter case ignored
        {-1, QStringLiteral("VARCHAR"), gsfCaseSensitive, -1},
        {-1, QString(), 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindDetailsGridRow(FModel, c.Focused, c.Text, c.Flags), c.Row)
            << c.Focused << " " << c.Text.toStdString() << " " << c.Flags;
    }
}

} // namespace details_grid_texts_test
