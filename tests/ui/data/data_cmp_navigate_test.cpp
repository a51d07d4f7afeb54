/*
 * Tests how the comparison grid steps between rows that differ: the next and previous difference
 * buttons, the step within one column, and a Ctrl-click on a column header. Each test loads rows
 * into the fixture's view and may switch to side-by-side with ChangeView. It then focuses a row
 * and checks the focused row together with the highlight state: mode, node, colour, column and
 * timer. SparseRows gives the button cases identical rows to skip, while the column cases use
 * DataCmpMixedRows. ColumnOf finds grid columns by caption, so no case depends on column
 * positions.
 */
#include "data_cmp_fixture.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

namespace data_cmp_navigate_test {

using namespace DataCompareIndex;
using data_cmp_fixture::DataCmpCells;
using data_cmp_fixture::DataCmpMixedRows;

// Statuses 0, 3, 4, 0, 0, 1, 0: identical rows around the differences.
std::vector<TTestRow> SparseRows()
{
    // In the standard view rows 1 and 2 are the two halves of one difference, so a step from row 1
    // lands on row 2. Side by side only the source half counts, so the cases step between rows 1
    // and 5.
    return {
        {StatusIdentical, DataCmpCells(1, "Ann")},
        {StatusDiffSource, DataCmpCells(2, "Bob", ZarvoDiffersBit)},
        {StatusDiffTarget, DataCmpCells(2, "Rob", ZarvoDiffersBit)},
        {StatusIdentical, DataCmpCells(3, "Cy")},
        {StatusIdentical, DataCmpCells(4, "Di")},
        {StatusInSource, DataCmpCells(5, "Ed")},
        {StatusIdentical, DataCmpCells(6, "Fay")},
    };
}

class DataCmpNavigateTest : public data_cmp_fixture::TDataCmpViewFixture {
protected:
    // The grid column of Caption: its source column, or its side-by-side
    // target column.
    int ColumnOf(const QString& Caption, bool Target = false) const
    {
        // Side by side a caption appears twice, once as the source column and once with TgtCol
        // set, so the search also matches on that flag.
        const THeadInfoList& heads = View.Model()->HeaderList();
        for (std::size_t column = 0; column < heads.size(); ++column) {
            if (heads[column].Caption == Caption && heads[column].Info.TgtCol == Target) {
                return static_cast<int>(column);
            }
        }
        // A missing caption fails the running test but lets it go on with -1 as the column.
        ADD_FAILURE() << Caption.toStdString();
        return -1;
    }
};

struct DataCmpStepCase {
    const char* Name;
    bool SideBySide;
    bool Previous;
    int From;       // -1: no row focused
    int Expected;   // -1: still nothing focused
};

class DataCmpStepTest : public DataCmpNavigateTest, public ::testing::WithParamInterface<DataCmpStepCase> {};

TEST_P(DataCmpStepTest, MovesToTheNearestRowThatIsNotIdentical)
{
    const DataCmpStepCase& c = GetParam();
    Load(SparseRows());
    if (c.SideBySide) {
        View.ChangeView();
    }
    if (c.From >= 0) {
        Focus(c.From);
    }
    (c.Previous ? View.bPrevDiff : View.bNextDiff)->click();
    EXPECT_EQ(FocusedRow(), c.Expected);
    // An unchanged focused row means there was nothing further to step to, and the view must then
    // show no highlight. For example, NextPastTheLast starts on row 5 and stays there, so the mode
    // must be hmNone.
    const bool moved = c.Expected != c.From;
    EXPECT_EQ(View.CurrentHMode(), moved ? TfDataCmp::hmDiff : TfDataCmp::hmNone);
    if (moved) {
        EXPECT_EQ(View.CurrentHNode(), c.Expected);
        EXPECT_EQ(View.CurrentHBColor(), QColor(13, 242, 197));
        // A step highlights the whole row, shown by column -1, for 3000 ms, and leaves exactly one
        // row selected.
        EXPECT_EQ(View.CurrentHColumn(), -1);
        ASSERT_NE(View.ActiveTimer(), nullptr);
        EXPECT_TRUE(View.ActiveTimer()->isActive());
        EXPECT_EQ(View.ActiveTimer()->interval(), 3000);
        EXPECT_EQ(View.VET()->selectionModel()->selectedRows().size(), 1);
    }
}

// NextSkipsIdentical goes from row 2 past the identical rows 3 and 4 to row 5. PreviousFromNone
// starts from the end and also reaches row 5.
INSTANTIATE_TEST_SUITE_P(Steps, DataCmpStepTest, ::testing::Values(
    DataCmpStepCase{"NextFromNone", false, false, -1, 1},
    DataCmpStepCase{"NextFromSourceHalf", false, false, 1, 2},
    DataCmpStepCase{"NextSkipsIdentical", false, false, 2, 5},
    DataCmpStepCase{"NextPastTheLast", false, false, 5, 5},
    DataCmpStepCase{"PreviousFromNone", false, true, -1, 5},
    DataCmpStepCase{"PreviousSkipsIdentical", false, true, 5, 2},
    DataCmpStepCase{"PreviousBeforeTheFirst", false, true, 1, 1},
    DataCmpStepCase{"SideBySideSkipsTheTargetHalf", true, false, 1, 5},
    DataCmpStepCase{"SideBySidePreviousSkipsIt", true, true, 5, 1}),
    [](const ::testing::TestParamInfo<DataCmpStepCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataCmpNavigateTest, MovingOnEndsTheHighlightAndRestoresTheGridColour)
{
    Load(SparseRows());
    // The grid's own highlight colour, read before any step, is what must come back at the end.
    const QColor own = View.VET()->palette().color(QPalette::Highlight);
    View.GoNextDiff();
    EXPECT_EQ(View.VET()->palette().color(QPalette::Highlight), QColor(13, 242, 197));
    // A second highlight keeps the grid's own colour, not the first one's.
    View.GoNextDiff();
    // Focusing a row by hand ends the highlight: the mode is none, the node is -1, the timer stops
    // and the palette colour is restored.
    Focus(4);
    EXPECT_EQ(View.CurrentHMode(), TfDataCmp::hmNone);
    EXPECT_EQ(View.CurrentHNode(), -1);
    EXPECT_FALSE(View.ActiveTimer()->isActive());
    EXPECT_EQ(View.VET()->palette().color(QPalette::Highlight), own);
}

struct DataCmpColumnCase {
    const char* Name;
    bool SideBySide;
    const char* Column;
    int From;
    int Expected;
};

class DataCmpColumnStepTest : public DataCmpNavigateTest, public ::testing::WithParamInterface<DataCmpColumnCase> {};

TEST_P(DataCmpColumnStepTest, FindsTheNextRowDifferingInTheColumn)
{
    const DataCmpColumnCase& c = GetParam();
    Load(DataCmpMixedRows());
    if (c.SideBySide) {
        View.ChangeView();
    }
    Focus(c.From);
    // In the standard view a step lands on the target half: from row 0 on Name it reaches row 2.
    // From row 2 no later row differs in Name, so the focus stays there, and Zip has no
    // differences at all. Side by side the step lands on the source half, such as row 1, or row 7
    // for City.
    View.NextDiffInColumn(ColumnOf(QString::fromLatin1(c.Column)));
    EXPECT_EQ(FocusedRow(), c.Expected);
}

// Rows 1 and 2 differ in Name and City, rows 7 and 8 only in City.
INSTANTIATE_TEST_SUITE_P(Columns, DataCmpColumnStepTest, ::testing::Values(
    DataCmpColumnCase{"StandardShowsTheTargetHalf", false, "Name", 0, 2},
    DataCmpColumnCase{"StandardSkipsRowsEqualInIt", false, "Name", 2, 2},
    DataCmpColumnCase{"StandardOtherColumn", false, "City", 2, 8},
    DataCmpColumnCase{"ColumnWithoutDifferences", false, "Zip", 0, 0},
    DataCmpColumnCase{"SideBySide", true, "Name", 0, 1},
    DataCmpColumnCase{"SideBySideSkipsRowsEqualInIt", true, "Name", 1, 1},
    DataCmpColumnCase{"SideBySideOtherColumn", true, "City", 1, 7}),
    [](const ::testing::TestParamInfo<DataCmpColumnCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataCmpNavigateTest, CtrlClickOnAColumnHeaderGoesToTheNextDifferenceInIt)
{
    // The view must be shown so the header has section geometry to aim at.
    ShowView();
    Load(DataCmpMixedRows());
    Focus(2);
    QHeaderView* header = View.VET()->horizontalHeader();
    const int city = ColumnOf(QStringLiteral("City"));
    // The centre of the City section, in the header viewport's coordinates.
    const QPoint at(header->sectionViewportPosition(city) + header->sectionSize(city) / 2, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    // The press goes to the viewport as a mouse would send it. With Ctrl held it steps from row 2
    // to the next row differing in City, row 8, and sets the difference highlight.
    QApplication::sendEvent(header->viewport(), &press);
    EXPECT_EQ(FocusedRow(), 8);
    EXPECT_EQ(View.CurrentHMode(), TfDataCmp::hmDiff);
}

} // namespace data_cmp_navigate_test
