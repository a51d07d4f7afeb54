/*
 * Tests TDataPairsModel and DataPairSearchText on TDC_Tables built in code. AddPair makes an
 * included pair whose source and target sides are equal, and AddColumns fills a pair with mapped
 * and one-sided columns. The tests check which rows a filter keeps, the column-count text with its
 * tooltip and colour, two-line cells and taller rows when the two sides differ, and the decoration
 * that marks a row filter.
 */
#include "ui/project/data_pairs_model.h"

#include "project/dc_tables.h"

#include <QSize>

#include <gtest/gtest.h>

namespace data_pairs_model_test {

// Both sides get the same owner and name, so the pair starts out matched; the returned pointer
// lets callers change one side or unset FInclude afterwards.
TDCTable* AddPair(TDC_Tables& Tables, const QString& Owner, const QString& Name, bool Selected)
{
    TDCTable* pair = Tables.Add();
    pair->SrcOwner = pair->TgtOwner = Owner;
    pair->SrcTable = pair->TgtTable = Name;
    pair->FInclude = true;
    pair->SetSelected(Selected);
    return pair;
}

// The first Selected of the Mapped columns are selected; one-sided columns carry only a MapState,
// with the first SourceOnly marked cmsNoTarget and the rest cmsNoSource. For example, (1, 1, 2, 1)
// gives one selected mapped column, two source-only columns and one target-only column.
void AddColumns(TDCTable& Pair, int Mapped, int Selected, int SourceOnly, int TargetOnly)
{
    for (int i = 0; i < Mapped; ++i) {
        TDCColumn* column = Pair.MappedCols()->Add();
        column->SrcCol = column->TgtCol = QStringLiteral("c%1").arg(i);
        column->Selected = i < Selected;
    }
    for (int i = 0; i < SourceOnly + TargetOnly; ++i) {
        Pair.UnMappedCols()->Add()->MapState = i < SourceOnly ? cmsNoTarget : cmsNoSource;
    }
}

struct FilterCase {
    const char* Name;
    TDataPairFilter Filter;
    QStringList Shown;
};

class DataPairFilterTest : public ::testing::TestWithParam<FilterCase> {};

// The excluded Log pair never shows, not even with an empty filter, and the filter is set before
// the tables are given to the model.
TEST_P(DataPairFilterTest, ShowsTheIncludedRowsTheFilterLetsThrough)
{
    TDC_Tables tables;
    AddPair(tables, QStringLiteral("dbo"), QStringLiteral("Orders"), true);
    AddPair(tables, QStringLiteral("db"), QStringLiteral("Items"), false);
    AddPair(tables, QStringLiteral("sales"), QStringLiteral("Log"), false)->FInclude = false;
    TDataPairsModel model;
    model.SetFilter(GetParam().Filter);
    model.SetTables(&tables);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        shown << model.Table(row)->SrcTable;
    }
    EXPECT_EQ(shown, GetParam().Shown);
}

// "DBO" leaves only the db row, so an owner has to match as a whole, case is ignored, and rows
// whose owner is listed are dropped; "SALES,DB" shows that the value is a comma list. With the
// third value true, "ORD" no longer matches Orders, and with the fourth true the selected Orders
// row is dropped even though its text matches.
INSTANTIATE_TEST_SUITE_P(
    Filters, DataPairFilterTest,
    ::testing::Values(FilterCase{"None", {}, {"Orders", "Items"}},
                      FilterCase{"OwnerWhole", {QStringLiteral("DBO"), {}, false, false}, {"Items"}},
                      FilterCase{"OwnerList", {QStringLiteral("SALES,DB"), {}, false, false}, {"Orders"}},
                      FilterCase{"TextAnyCase", {{}, QStringLiteral("ORD"), false, false}, {"Orders"}},
                      FilterCase{"TextCase", {{}, QStringLiteral("ORD"), true, false}, {}},
                      FilterCase{"HideSelectedOverText", {{}, QStringLiteral("Orders"), false, true}, {"Items"}}),
    [](const ::testing::TestParamInfo<FilterCase>& Info) { return std::string(Info.param.Name); });

// For equal sides the text is the table then the owner, each once; once the sides differ it
// becomes source table, target table, source owner, target owner.
TEST(DataPairsModelTest, SearchTextJoinsDifferingSidesOnly)
{
    TDC_Tables tables;
    TDCTable* pair = AddPair(tables, QStringLiteral("dbo"), QStringLiteral("Orders"), false);
    EXPECT_EQ(DataPairSearchText(*pair), QStringLiteral("Ordersdbo"));
    pair->TgtOwner = QStringLiteral("sales");
    pair->TgtTable = QStringLiteral("Order");
    EXPECT_EQ(DataPairSearchText(*pair), QStringLiteral("OrdersOrderdbosales"));
}

struct ColumnsCase {
    int Mapped;
    int Selected;
    int SourceOnly;
    int TargetOnly;
    int LastCount;
    const char* Text;
    const char* Hint;
};

class DataPairsColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(DataPairsColumnsTest, CountsTheColumnsAndSaysWhatChanged)
{
    TDC_Tables tables;
    TDCTable* pair = AddPair(tables, QStringLiteral("dbo"), QStringLiteral("Orders"), false);
    AddColumns(*pair, GetParam().Mapped, GetParam().Selected, GetParam().SourceOnly, GetParam().TargetOnly);
    // An FLastColCount of -1 means no earlier count, so the mapping is not reported as changed.
    pair->FLastColCount = GetParam().LastCount;
    TDataPairsModel model;
    model.SetTables(&tables);
    const QModelIndex cell = model.index(0, TDataPairsModel::ColColumns);
    EXPECT_EQ(cell.data().toString(), QString::fromLatin1(GetParam().Text));
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), QString::fromLatin1(GetParam().Hint));
    // The cell counts as changed only when there is an earlier count and it differs from the
    // current mapped count, as in the last case, which went from 1 to 2.
    const bool changed = GetParam().LastCount != -1 && GetParam().LastCount != GetParam().Mapped;
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(),
              changed ? TDataPairsModel::ChangedColumnsColor : QColor(Qt::black));
}

// The total is not simply the number of column entries: 1 mapped, 2 source-only and 1 target-only
// give "1 of 3". A count of 1 uses the singular "Column".
INSTANTIATE_TEST_SUITE_P(
    Counts, DataPairsColumnsTest,
    ::testing::Values(ColumnsCase{3, 2, 0, 0, -1, "2 of 3", "3 mapped Columns out of possible 3 Columns"},
                      ColumnsCase{1, 1, 2, 1, -1, "1 of 3", "1 mapped Column out of possible 3 Columns"},
                      ColumnsCase{2, 0, 0, 0, 2, "0 of 2", "2 mapped Columns out of possible 2 Columns"},
                      ColumnsCase{2, 2, 0, 1, 1, "2 of 3",
                                  "Mapping changed to 2 mapped Columns from 1 mapped Column out of 3 Columns"}));

TEST(DataPairsModelTest, DifferingSidesTakeTwoLinesAndATallerRow)
{
    TDC_Tables tables;
    AddPair(tables, QStringLiteral("dbo"), QStringLiteral("Orders"), false);
    TDCTable* moved = AddPair(tables, QStringLiteral("dbo"), QStringLiteral("Items"), false);
    // Only the target owner differs, so the owner cell shows both owners on two lines while the
    // name cell keeps a single name.
    moved->TgtOwner = QStringLiteral("sales");
    moved->HasCustomIndex = true;
    tables.GetItem(0)->IndexName = QStringLiteral("PK_Orders");
    TDataPairsModel model;
    model.SetTables(&tables);
    EXPECT_EQ(model.index(0, TDataPairsModel::ColOwner).data().toString(), QStringLiteral("dbo"));
    EXPECT_EQ(model.index(1, TDataPairsModel::ColOwner).data().toString(), QStringLiteral("dbo\nsales"));
    EXPECT_EQ(model.index(1, TDataPairsModel::ColName).data().toString(), QStringLiteral("Items"));
    EXPECT_EQ(model.index(0, TDataPairsModel::ColIndex).data().toString(), QStringLiteral("PK_Orders"));
    // A custom index shows as "Custom Sort" instead of an index name.
    EXPECT_EQ(model.index(1, TDataPairsModel::ColIndex).data().toString(), QStringLiteral("Custom Sort"));
    const int one = model.index(0, 1).data(Qt::SizeHintRole).toSize().height();
    const int two = model.index(1, 1).data(Qt::SizeHintRole).toSize().height();
    EXPECT_GE(one, 28);
    EXPECT_GE(two, 48);
    EXPECT_GT(two, one);
}

TEST(DataPairsModelTest, TheFilterMarkShowsForARowFilterOnEitherSide)
{
    TDC_Tables tables;
    AddPair(tables, QStringLiteral("dbo"), QStringLiteral("A"), false)->TgtFilter = QStringLiteral("id > 1");
    // A source filter made only of spaces does not count as a filter, but a non-empty target
    // filter does.
    AddPair(tables, QStringLiteral("dbo"), QStringLiteral("B"), false)->SrcFilter = QStringLiteral("  ");
    TDataPairsModel model;
    model.SetTables(&tables);
    EXPECT_FALSE(model.index(0, TDataPairsModel::ColFiltered).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(model.index(1, TDataPairsModel::ColFiltered).data(Qt::DecorationRole).isNull());
}

} // namespace data_pairs_model_test
