/*
 * Tests the comparison view's find box in its search and filter modes. Find sets the text, clicks
 * the forward or backward button and runs the event loop until SearchRunning is false, because the
 * search runs in slices through the event loop. The checks cover where a match moves the focus and
 * the find highlight, and the box mark shown when nothing matches or the pattern is invalid. They
 * also cover case sensitivity and stopping a running search with the clear button or F3. Filters
 * that hide rows on a page must go away again through the clear button, a new load or a switch
 * back to search.
 */
#include "data_cmp_fixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace data_cmp_search_test {

using namespace DataCompareIndex;
using data_cmp_fixture::DataCmpCells;
using data_cmp_fixture::DataCmpMixedRows;

class DataCmpSearchTest : public data_cmp_fixture::TDataCmpViewFixture {
protected:
    void Find(const QString& Text, bool Backwards = false)
    {
        View.bFind->setText(Text);
        (Backwards ? View.bPrev : View.bFindDown)->click();
        // Without running the event loop the search would never move past its first slice.
        while (View.SearchRunning()) {
            QApplication::processEvents();
        }
    }

    // The entry numbers of the rows the grid shows.
    std::vector<quint32> ShownEntries()
    {
        std::vector<quint32> shown;
        // Rows whose entry cannot be read are left out, and hidden rows are skipped, so the result
        // lists only what the user sees.
        for (int row = 0; row < View.Model()->rowCount(); ++row) {
            TIndexData entry;
            if (!View.VET()->isRowHidden(row) && View.Model()->RowEntry(row, entry)) {
                shown.push_back(entry.ID);
            }
        }
        return shown;
    }

    void UseFilterMode()
    {
        // Filter mode hides the forward button. Because these checks are ASSERTs inside a void
        // helper, a failure returns only from the helper, and the test still fails.
        View.miFilter->trigger();
        ASSERT_TRUE(View.FilterMode());
        ASSERT_TRUE(View.bFindDown->isHidden());
    }
};

struct DataCmpFindCase {
    const char* Name;
    const char* Text;
    bool Backwards;
    int From;      // -1: no row focused
    int Row;       // -1: nothing found
    int Column;
};

class DataCmpFindTest : public DataCmpSearchTest, public ::testing::WithParamInterface<DataCmpFindCase> {};

TEST_P(DataCmpFindTest, HighlightsTheFoundCell)
{
    const DataCmpFindCase& c = GetParam();
    Load(DataCmpMixedRows());
    if (c.From >= 0) {
        Focus(c.From);
    }
    // The text is a regular expression: "ob$" matches names ending in ob, and "Bo(b" is not a
    // valid pattern.
    Find(QString::fromLatin1(c.Text), c.Backwards);
    // When nothing is found the focus stays where it was, the box is marked and no highlight is
    // shown.
    if (c.Row < 0) {
        EXPECT_EQ(FocusedRow(), c.From);
        EXPECT_TRUE(View.FindBoxMarked());
        EXPECT_EQ(View.CurrentHMode(), TfDataCmp::hmNone);
        return;
    }
    // A match highlights the found cell, with a column rather than -1, for 3000 ms. The clear
    // button is hidden again once the search has ended.
    EXPECT_FALSE(View.FindBoxMarked());
    EXPECT_EQ(FocusedRow(), c.Row);
    EXPECT_EQ(View.CurrentHMode(), TfDataCmp::hmFind);
    EXPECT_EQ(View.CurrentHNode(), c.Row);
    EXPECT_EQ(View.CurrentHColumn(), c.Column);
    EXPECT_EQ(View.CurrentHBColor(), QColor(173, 243, 10));
    EXPECT_EQ(View.ActiveTimer()->interval(), 3000);
    EXPECT_FALSE(View.ClearButton()->isVisible());
}

// Standard columns: 4 Name, 5 City. Rows: 1 Bob, 2 Rob (Bergen), 7 and 8
// Gus (8 in Molde).
INSTANTIATE_TEST_SUITE_P(Finds, DataCmpFindTest, ::testing::Values(
    DataCmpFindCase{"FromNone", "ob$", false, -1, 1, 4},
    DataCmpFindCase{"IgnoresCase", "BERG", false, -1, 2, 5},
    DataCmpFindCase{"AfterTheFocusedRow", "ob$", false, 1, 2, 4},
    DataCmpFindCase{"PreviousGoesBackwards", "ob$", true, 7, 2, 4},
    DataCmpFindCase{"PreviousFromNoneStartsAtTheEnd", "Gus", true, -1, 8, 4},
    DataCmpFindCase{"PreviousBeforeTheFocusedRow", "Gus", true, 8, 7, 4},
    DataCmpFindCase{"StartedOnTheLastRowFindsNothing", "Gus", false, 8, -1, -1},
    DataCmpFindCase{"NoMatch", "Zed", false, -1, -1, -1},
    DataCmpFindCase{"InvalidPattern", "Bo(b", false, 3, -1, -1}),
    [](const ::testing::TestParamInfo<DataCmpFindCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataCmpSearchTest, CaseSensitiveSearchAndTheMarkThatLastsSixSeconds)
{
    Load(DataCmpMixedRows());
    // The case-sensitive menu item turns on layout option 3.
    View.miCaseSensitive->trigger();
    EXPECT_TRUE(Layout.GetDCOption(3));
    // With case sensitivity on, "berg" does not match "Bergen", so the box is marked for the 6000
    // ms of SearchTimer.
    Find(QStringLiteral("berg"));
    EXPECT_TRUE(View.FindBoxMarked());
    EXPECT_TRUE(View.SearchTimer->isActive());
    EXPECT_EQ(View.SearchTimer->interval(), 6000);
    // The timer firing: the box is plain again.
    View.SearchTimerTimer();
    EXPECT_FALSE(View.FindBoxMarked());
    EXPECT_FALSE(View.SearchTimer->isActive());
    EXPECT_TRUE(View.bFind->styleSheet().isEmpty());
    // The same word with the right case then finds row 2.
    Find(QStringLiteral("Berg"));
    EXPECT_EQ(FocusedRow(), 2);
}

TEST_F(DataCmpSearchTest, CompareDataTakesPatternsAndRefusesInvalidOnes)
{
    // Patterns match without regard to case by default and follow their anchors, so "^b.b$"
    // accepts "Bob" but not "Bobby". An invalid pattern does not even match its own text, and an
    // empty pattern or empty text gives false.
    EXPECT_TRUE(View.CompareData(QStringLiteral("^b.b$"), QStringLiteral("Bob")));
    EXPECT_FALSE(View.CompareData(QStringLiteral("^b.b$"), QStringLiteral("Bobby")));
    EXPECT_FALSE(View.CompareData(QStringLiteral("[b"), QStringLiteral("[b")));
    EXPECT_FALSE(View.CompareData(QString(), QStringLiteral("Bob")));
    EXPECT_FALSE(View.CompareData(QStringLiteral("."), QString()));
}

TEST_F(DataCmpSearchTest, TheClearButtonStopsALongSearchBetweenSlices)
{
    std::vector<TTestRow> rows;
    rows.reserve(200000);
    // 200000 rows are enough that the search cannot finish in one slice.
    for (int id = 0; id < 200000; ++id) {
        rows.push_back({StatusIdentical, DataCmpCells(id, "Same")});
    }
    Load(rows, 0, {});
    ASSERT_EQ(View.Model()->rowCount(), 200000);
    View.bFind->setText(QStringLiteral("Other"));
    View.bFindDown->click();
    // Right after the click the search is still running and offers the clear button.
    ASSERT_TRUE(View.SearchRunning());
    ASSERT_TRUE(View.ClearButton()->isVisible());
    // The click waits in the event loop behind the first slice.
    QTimer::singleShot(0, View.ClearButton(), &QAction::trigger);
    while (View.SearchRunning()) {
        QApplication::processEvents();
    }
    // A search that ran to its end would have marked the box.
    EXPECT_FALSE(View.FindBoxMarked());
    EXPECT_FALSE(View.ClearButton()->isVisible());
    // The stopped search moved no focus.
    EXPECT_EQ(FocusedRow(), -1);
}

TEST_F(DataCmpSearchTest, FilterOnTheDifferentPageShowsExactlyItsMatchingRows)
{
    Load(DataCmpMixedRows(), 1);
    UseFilterMode();
    // The reader is elsewhere in its chain before the filter.
    TIndexData entry;
    // Reading entries 0 to 2 moves the data reader, so the filter must still find its rows from
    // wherever the reader stands.
    for (const qint64 row : {0, 1, 2}) {
        View.Model()->DCData()->GetIndex(row, &entry, false, false);
    }
    // The alternation matches entries 2 and 8. The row count stays 4 because the filter hides rows
    // on the page instead of removing them.
    Find(QStringLiteral("Rob|Molde"));
    EXPECT_TRUE(View.FilterActive());
    EXPECT_EQ(View.Model()->rowCount(), 4);
    EXPECT_EQ(ShownEntries(), (std::vector<quint32>{2, 8}));
    EXPECT_TRUE(View.ClearButton()->isVisible());
    // Clearing shows the page again.
    View.ClearButton()->trigger();
    EXPECT_FALSE(View.FilterActive());
    EXPECT_EQ(ShownEntries(), (std::vector<quint32>{1, 2, 7, 8}));
    EXPECT_FALSE(View.ClearButton()->isVisible());
    // Clearing the filter keeps the view on page 1.
    EXPECT_EQ(View.CurPageIndex(), 1);
}

// A load of the same rows keeps the grid's rows, hidden ones included: the
// load shows them as its layout has them, without the filter.
TEST_F(DataCmpSearchTest, LoadingAgainShowsTheRowsAFilterHid)
{
    Load(DataCmpMixedRows(), 1);
    UseFilterMode();
    Find(QStringLiteral("Rob|Molde"));
    ASSERT_EQ(ShownEntries(), (std::vector<quint32>{2, 8}));
    Load(DataCmpMixedRows(), 1);
    EXPECT_FALSE(View.FilterActive());
    EXPECT_EQ(ShownEntries(), (std::vector<quint32>{1, 2, 7, 8}));
    // Side by side, page 1 shows only entries 1 and 7, and "Bob" leaves entry 1 of them.
    View.ChangeView();
    Find(QStringLiteral("Bob"));
    ASSERT_EQ(ShownEntries(), (std::vector<quint32>{1}));
    Load(DataCmpMixedRows(), 1);
    EXPECT_EQ(ShownEntries(), (std::vector<quint32>{1, 7}));
}

TEST_F(DataCmpSearchTest, SideBySideFilterKeepsThePage)
{
    Load(DataCmpMixedRows(), 1);
    View.ChangeView();
    UseFilterMode();
    Find(QStringLiteral("Bob"));
    EXPECT_EQ(ShownEntries(), (std::vector<quint32>{1}));
    View.ClearButton()->trigger();
    EXPECT_EQ(ShownEntries(), (std::vector<quint32>{1, 7}));
}

TEST_F(DataCmpSearchTest, AnInvalidFilterHidesEveryRowAndMarksTheBox)
{
    // The view is shown so row visibility decides the empty-view text.
    ShowView();
    Load(DataCmpMixedRows());
    UseFilterMode();
    // As a filter, an invalid pattern hides every row and marks the box.
    Find(QStringLiteral("Bo(b"));
    EXPECT_TRUE(ShownEntries().empty());
    EXPECT_TRUE(View.FindBoxMarked());
    EXPECT_EQ(View.Model()->EmptyViewText(View.VET()->AnyRowVisible()),
              QStringLiteral("Your filter criteria has hidden all objects."));
    // Switching to search drops the filter.
    View.miSearch->trigger();
    EXPECT_FALSE(View.FilterActive());
    EXPECT_EQ(ShownEntries().size(), 9u);
    EXPECT_EQ(View.bFind->placeholderText(), QStringLiteral("Search text"));
    EXPECT_FALSE(View.bFindDown->isHidden());
}

TEST_F(DataCmpSearchTest, AnEmptyFindTextChangesNothing)
{
    Load(DataCmpMixedRows());
    Focus(3);
    // With empty text no search starts, so the focus and the box are left alone.
    Find(QString());
    EXPECT_EQ(FocusedRow(), 3);
    EXPECT_FALSE(View.FindBoxMarked());
    EXPECT_FALSE(View.SearchRunning());
}

TEST_F(DataCmpSearchTest, F3InTheGridSearchesAgainFromTheFocusedRow)
{
    Load(DataCmpMixedRows());
    View.bFind->setText(QStringLiteral("Gus"));
    // F3 searches on from the focused row: from no focus it finds row 7, then from row 7 it finds
    // row 8.
    for (const int expected : {7, 8}) {
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(View.VET(), &f3);
        ASSERT_TRUE(View.SearchRunning());
        // F3 during a search stops it, as the clear button does.
        if (expected == 8) {
            // A second F3 stops the running search with the focus still on row 7, and a third one
            // starts it again.
            QApplication::sendEvent(View.VET(), &f3);
            EXPECT_FALSE(View.SearchRunning());
            EXPECT_EQ(FocusedRow(), 7);
            QApplication::sendEvent(View.VET(), &f3);
        }
        while (View.SearchRunning()) {
            QApplication::processEvents();
        }
        EXPECT_EQ(FocusedRow(), expected);
    }
}

} // namespace data_cmp_search_test
