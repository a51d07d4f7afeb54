#include "ui/schema/compare_results_model.h"

#include "compare_results_builder.h"
#include "ui/schema/compare_rows.h"

#include <QPersistentModelIndex>
#include <QSize>

#include <gtest/gtest.h>

namespace compare_results_model_test {

using namespace compare_results_builder;

namespace {

class CompareResultsModelTest : public ::testing::Test {
protected:
    void Build(TGroupStyle Style)
    {
        FResults = BuildResults({{QStringLiteral("Tables"), otTable, {osSame, osModified, osDeleted}},
                                 {QStringLiteral("Views"), otView, {osModified, osAdded}}});
        FRows.BuildResultRows(FResults.get(), Style);
        FModel.SetRows(&FRows);
    }

    QStringList Names(const QModelIndex& Parent) const
    {
        QStringList names;
        for (int row = 0; row < FModel.rowCount(Parent); ++row) {
            const TResult* record = FModel.NodeRecord(FModel.index(row, ccSourceName, Parent));
            names.append(record ? record->SourceName + record->TargetName : QStringLiteral("?"));
        }
        return names;
    }

    std::unique_ptr<TCompareResults> FResults;
    TCompareRows FRows;
    TCompareResultsModel FModel;
};

TEST_F(CompareResultsModelTest, GroupRowsHoldTheirResultRows)
{
    Build(gsObjects);
    ASSERT_EQ(FModel.rowCount(), 2);
    const QModelIndex views = FModel.index(1, 0);
    EXPECT_EQ(FModel.NodeRecord(views), nullptr);
    ASSERT_NE(FModel.GroupOfNode(views), nullptr);
    EXPECT_EQ(FModel.GroupOfNode(views)->GroupName, QStringLiteral("Views"));
    ASSERT_EQ(FModel.rowCount(views), 2);
    const QModelIndex child = FModel.index(1, ccTargetName, views);
    EXPECT_EQ(FModel.parent(child), views);
    EXPECT_EQ(FModel.GroupOfNode(child), FModel.GroupOfNode(views));
    EXPECT_EQ(FModel.data(child).toString(), QStringLiteral("Views_1"));
    EXPECT_EQ(FModel.rowCount(child), 0);
    EXPECT_EQ(FModel.FirstResultIndex(), FModel.index(0, 0, FModel.index(0, 0)));
}

TEST_F(CompareResultsModelTest, FlatRowsAreAllAtTheTop)
{
    Build(gsNone);
    ASSERT_EQ(FModel.rowCount(), 5);
    EXPECT_EQ(FModel.rowCount(FModel.index(0, 0)), 0);
    EXPECT_EQ(Names({}), (QStringList{QStringLiteral("Tables_0Tables_0"), QStringLiteral("Tables_1Tables_1"),
                                      QStringLiteral("Tables_2"), QStringLiteral("Views_0Views_0"),
                                      QStringLiteral("Views_1")}));
    EXPECT_EQ(FModel.GroupOfNode(FModel.index(0, 0)), nullptr);
}

TEST_F(CompareResultsModelTest, SortingOrdersRowsWithinEachGroupAndKeepsTheFocusedRecord)
{
    Build(gsObjects);
    const QModelIndex tables = FModel.index(0, 0);
    const QPersistentModelIndex focused(FModel.index(0, ccSourceName, tables));
    const TResult* record = FModel.NodeRecord(focused);
    FModel.sort(ccSourceName, Qt::DescendingOrder);
    EXPECT_EQ(FModel.GroupOfNode(FModel.index(0, 0))->GroupName, QStringLiteral("Tables"));
    EXPECT_EQ(Names(tables), (QStringList{QStringLiteral("Tables_2"), QStringLiteral("Tables_1Tables_1"),
                                          QStringLiteral("Tables_0Tables_0")}));
    // The not-in-source view has no source name: it sorts last descending.
    EXPECT_EQ(Names(FModel.index(1, 0)), (QStringList{QStringLiteral("Views_0Views_0"), QStringLiteral("Views_1")}));
    EXPECT_EQ(FModel.NodeRecord(focused), record);
    EXPECT_EQ(focused.row(), 2);
    FModel.sort(ccSourceName, Qt::AscendingOrder);
    EXPECT_EQ(Names(tables).front(), QStringLiteral("Tables_0Tables_0"));
}

TEST_F(CompareResultsModelTest, HeadersFollowTheDirectionAndHintsTheRows)
{
    Build(gsNone);
    EXPECT_EQ(FModel.headerData(ccSourceOwner, Qt::Horizontal).toString(), QStringLiteral("Source Owner"));
    FModel.SetSwitched(true);
    EXPECT_EQ(FModel.headerData(ccSourceOwner, Qt::Horizontal).toString(), QStringLiteral("Target Owner"));
    EXPECT_EQ(FModel.headerData(ccTargetName, Qt::Horizontal).toString(), QStringLiteral("Source Name"));
    const QModelIndex deleted = FModel.index(2, ccState);
    EXPECT_EQ(FModel.data(deleted, Qt::ToolTipRole).toString(),
              QStringLiteral("Object Not in Source - it will be Created in Source"));
}

TEST_F(CompareResultsModelTest, RowHeightsGrowForModificationDates)
{
    Build(gsObjects);
    const QModelIndex group = FModel.index(0, 0);
    const QModelIndex row = FModel.index(0, 0, group);
    const int plain = FModel.data(row, Qt::SizeHintRole).toSize().height();
    EXPECT_EQ(FModel.data(group, Qt::SizeHintRole).toSize().height(), plain);
    FModel.SetShowModDate(true);
    EXPECT_GT(FModel.data(FModel.index(0, 0, FModel.index(0, 0)), Qt::SizeHintRole).toSize().height(), plain);
    EXPECT_EQ(FModel.data(FModel.index(0, 0), Qt::SizeHintRole).toSize().height(), plain);
}

} // namespace

} // namespace compare_results_model_test
