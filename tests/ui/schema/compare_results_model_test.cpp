/*
 * Checks TCompareResultsModel over rows that TCompareRows::BuildResultRows made from hand-built
 * compare results. Each test calls Build with a group style and then reads the model through its
 * item-model calls. The tests cover the tree shape: group rows with result children, or a flat
 * list. They also cover sorting inside groups, header and hint texts that swap with the direction,
 * size hints, and filtering. Filtering works by setting each row's Visible flag and then calling
 * ApplyRowVisibility, which has to come after the flags change. The fixture owns the results, the
 * rows and the model together, so the model can keep pointing into the rows.
 */
#include "ui/schema/compare_results_model.h"

#include "compare_results_builder.h"
#include "ui/schema/compare_rows.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSize>

#include <gtest/gtest.h>

namespace compare_results_model_test {

using namespace compare_results_builder;

namespace {

class CompareResultsModelTest : public ::testing::Test {
protected:
    // Order matters: the results must exist before rows are built from them, and the rows must be
    // built before SetRows hands their address to the model.
    void Build(TGroupStyle Style)
    {
        // Gives Tables_0 same, Tables_1 modified and Tables_2 not in target (source only), then
        // Views_0 modified and Views_1 not in source (target only): five results in two groups.
        FResults = BuildResults({{QStringLiteral("Tables"), otTable, {osSame, osModified, osDeleted}},
                                 {QStringLiteral("Views"), otView, {osModified, osAdded}}});
        FRows.BuildResultRows(FResults.get(), Style);
        FModel.SetRows(&FRows);
    }

    // Joins the source and target names, so a two-sided row reads "Tables_0Tables_0", a one-sided
    // row shows its name once, and a row with no record, such as a group row, reads "?".
    QStringList Names(const QModelIndex& Parent) const
    {
        QStringList names;
        for (int row = 0; row < FModel.rowCount(Parent); ++row) {
            const TResult* record = FModel.NodeRecord(FModel.index(row, ccSourceName, Parent));
            names.append(record ? record->SourceName + record->TargetName : QStringLiteral("?"));
        }
        return names;
    }

    // Sets the Visible of the records named in Names and lets the model
    // take it.
    void SetShown(const QStringList& Names, bool Shown)
    {
        // Changes the rows in place; the model shows none of this until ApplyRowVisibility runs
        // below.
        for (const auto& row : FRows.ResultList()) {
            if (Names.contains(RecordName(*row))) {
                row->Visible = Shown;
            }
        }
        FModel.ApplyRowVisibility();
    }

    // Rows of status osAdded have no source name, so the target name stands in for them.
    static QString RecordName(const TResult& Row) { return Row.SourceName.isEmpty() ? Row.TargetName : Row.SourceName; }

    const TResult& Record(const QString& Name) const
    {
        for (const auto& row : FRows.ResultList()) {
            if (RecordName(*row) == Name) {
                return *row;
            }
        }
        // A missing name fails the test but still returns a reference, the first row, so the
        // caller can go on; this needs ResultList to be non-empty.
        ADD_FAILURE() << "no record " << Name.toStdString();
        return *FRows.ResultList().front();
    }

    // The names of the result rows shown, in view order, across groups.
    QStringList ShownNames() const
    {
        QStringList names;
        // Skips rows without a record, so group rows are left out. The root pass finds the records
        // of a flat model, and the per-group passes find the records of grouped models.
        const auto take = [&](const QModelIndex& Parent) {
            for (int row = 0; row < FModel.rowCount(Parent); ++row) {
                if (const TResult* record = FModel.NodeRecord(FModel.index(row, 0, Parent))) {
                    names.append(RecordName(*record));
                }
            }
        };
        take({});
        for (int group = 0; group < FModel.rowCount(); ++group) {
            take(FModel.index(group, 0));
        }
        return names;
    }

    // Members are destroyed in reverse order: the model goes first, then the rows it points to,
    // then the results the rows were built from.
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
    // Views_1 is row 1 of the Views group; being not in source, it has only a target name, which
    // column ccTargetName shows.
    ASSERT_EQ(FModel.rowCount(views), 2);
    const QModelIndex child = FModel.index(1, ccTargetName, views);
    EXPECT_EQ(FModel.parent(child), views);
    EXPECT_EQ(FModel.GroupOfNode(child), FModel.GroupOfNode(views));
    EXPECT_EQ(FModel.data(child).toString(), QStringLiteral("Views_1"));
    EXPECT_EQ(FModel.rowCount(child), 0);
    // The first result is the first child of the first group, not the group row itself.
    EXPECT_EQ(FModel.FirstResultIndex(), FModel.index(0, 0, FModel.index(0, 0)));
}

TEST_F(CompareResultsModelTest, FlatRowsAreAllAtTheTop)
{
    // Flat style has no group rows, so all five records sit at the root and none of them has
    // children.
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
    // The persistent index follows Tables_0 through the sort: it starts at row 0 and ends at row 2
    // once the order is descending.
    const QPersistentModelIndex focused(FModel.index(0, ccSourceName, tables));
    const TResult* record = FModel.NodeRecord(focused);
    FModel.sort(ccSourceName, Qt::DescendingOrder);
    // Sorting reorders only the rows inside each group; the Tables group stays first.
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
    // Switching the direction swaps the side named in each header, and it also swaps the state
    // hints.
    FModel.SetSwitched(true);
    EXPECT_EQ(FModel.headerData(ccSourceOwner, Qt::Horizontal).toString(), QStringLiteral("Target Owner"));
    EXPECT_EQ(FModel.headerData(ccTargetName, Qt::Horizontal).toString(), QStringLiteral("Source Name"));
    // Flat row 2 is Tables_2 (not in target); with the direction switched, its hint matches the
    // switched osDeleted text in the row-text tests.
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
    // Without modification dates, a group row and a result row have the same height.
    EXPECT_EQ(FModel.data(group, Qt::SizeHintRole).toSize().height(), plain);
    FModel.SetShowModDate(true);
    // With dates shown, result rows grow to make room for the second line, while group rows keep
    // the plain height.
    EXPECT_GT(FModel.data(FModel.index(0, 0, FModel.index(0, 0)), Qt::SizeHintRole).toSize().height(), plain);
    EXPECT_EQ(FModel.data(FModel.index(0, 0), Qt::SizeHintRole).toSize().height(), plain);
}

// Filtered rows leave the model in every group style; group rows stay,
// also when all their rows are gone.
class CompareResultsModelFilterTest : public CompareResultsModelTest,
                                      public ::testing::WithParamInterface<TGroupStyle> {};

TEST_P(CompareResultsModelFilterTest, FilteredRowsLeaveTheModelAndComeBack)
{
    Build(GetParam());
    const int groups = FModel.rowCount();
    const QStringList all = ShownNames();
    ASSERT_EQ(all.size(), 5);
    SetShown({QStringLiteral("Tables_1"), QStringLiteral("Views_0"), QStringLiteral("Views_1")}, false);
    // Sorting the shown names makes the check independent of group order, which differs between
    // styles.
    const QStringList expected{QStringLiteral("Tables_0"), QStringLiteral("Tables_2")};
    QStringList shown = ShownNames();
    shown.sort();
    EXPECT_EQ(shown, expected);
    // In flat style the root count does change (from 5 to 2), because the root rows are the
    // records themselves.
    if (GetParam() != gsNone) {
        EXPECT_EQ(FModel.rowCount(), groups);
    }
    // A filtered record has no model index, while a kept record can be asked for at any column.
    EXPECT_FALSE(FModel.RecordIndex(Record(QStringLiteral("Tables_1"))).isValid());
    const QModelIndex kept = FModel.RecordIndex(Record(QStringLiteral("Tables_2")), ccTargetName);
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(FModel.NodeRecord(kept), &Record(QStringLiteral("Tables_2")));
    EXPECT_EQ(kept.column(), ccTargetName);
    // Every record is still reached in order, the filtered ones included.
    QStringList records;
    // AllRecords yields the filtered records too, in the same order that ShownNames gave before
    // filtering.
    for (const TResult* record : FModel.AllRecords()) {
        records.append(RecordName(*record));
    }
    EXPECT_EQ(records, all);
    SetShown({QStringLiteral("Tables_1"), QStringLiteral("Views_0"), QStringLiteral("Views_1")}, true);
    // Once shown again, the records come back at their old places, so the order matches exactly.
    EXPECT_EQ(ShownNames(), all);
}

INSTANTIATE_TEST_SUITE_P(Styles, CompareResultsModelFilterTest,
                         ::testing::Values(gsNone, gsObjects, gsDifferences));

TEST_F(CompareResultsModelTest, AGroupWhoseRowsAreAllFilteredKeepsItsRow)
{
    // Hides both views, which leaves the Views group row with no children.
    Build(gsObjects);
    SetShown({QStringLiteral("Views_0"), QStringLiteral("Views_1")}, false);
    ASSERT_EQ(FModel.rowCount(), 2);
    const QModelIndex views = FModel.index(1, 0);
    EXPECT_EQ(FModel.GroupOfNode(views)->GroupName, QStringLiteral("Views"));
    EXPECT_EQ(FModel.rowCount(views), 0);
    // An empty group has no child indexes at all.
    EXPECT_FALSE(FModel.index(0, 0, views).isValid());
    SetShown({QStringLiteral("Tables_0"), QStringLiteral("Tables_1"), QStringLiteral("Tables_2")}, false);
    // With every record hidden, no first result exists, even though both group rows remain.
    EXPECT_FALSE(FModel.FirstResultIndex().isValid());
}

TEST_F(CompareResultsModelTest, SelectionAndFocusStayOnTheRowsThatRemain)
{
    Build(gsObjects);
    QItemSelectionModel selection(&FModel);
    const QModelIndex tables = FModel.index(0, 0);
    // Selects Tables_0 and Tables_2, and puts the focus on Tables_2 without changing the
    // selection.
    for (int row : {0, 2}) {
        selection.select(FModel.index(row, 0, tables), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    selection.setCurrentIndex(FModel.index(2, 0, tables), QItemSelectionModel::NoUpdate);
    const QPersistentModelIndex group(FModel.index(1, 0));
    // Hiding Tables_1 moves Tables_2 up from row 2 to row 1; the focus and the selection move with
    // it, and the Views group row stays at row 1.
    SetShown({QStringLiteral("Tables_1")}, false);
    EXPECT_EQ(FModel.NodeRecord(selection.currentIndex()), &Record(QStringLiteral("Tables_2")));
    EXPECT_EQ(selection.currentIndex().row(), 1);
    QStringList selected;
    for (const QModelIndex& index : selection.selectedRows()) {
        selected.append(RecordName(*FModel.NodeRecord(index)));
    }
    selected.sort();
    EXPECT_EQ(selected, (QStringList{QStringLiteral("Tables_0"), QStringLiteral("Tables_2")}));
    EXPECT_EQ(group.row(), 1);
    // The focused row filtered out: no focus, and the selection keeps the
    // row that remains.
    SetShown({QStringLiteral("Tables_2")}, false);
    EXPECT_FALSE(selection.currentIndex().isValid());
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(FModel.NodeRecord(selection.selectedRows().front()), &Record(QStringLiteral("Tables_0")));
}

TEST_F(CompareResultsModelTest, SortingKeepsFilteredRowsOutAndPlacesThemWhenShown)
{
    Build(gsObjects);
    // Sorts while Tables_1 is hidden, so only the two shown rows are ordered at first.
    SetShown({QStringLiteral("Tables_1")}, false);
    FModel.sort(ccSourceName, Qt::DescendingOrder);
    const QModelIndex tables = FModel.index(0, 0);
    EXPECT_EQ(Names(tables), (QStringList{QStringLiteral("Tables_2"), QStringLiteral("Tables_0Tables_0")}));
    // When Tables_1 is shown again, it lands at its sorted place between the other two rather than
    // at its old position.
    SetShown({QStringLiteral("Tables_1")}, true);
    EXPECT_EQ(Names(tables), (QStringList{QStringLiteral("Tables_2"), QStringLiteral("Tables_1Tables_1"),
                                          QStringLiteral("Tables_0Tables_0")}));
}

} // namespace

} // namespace compare_results_model_test
