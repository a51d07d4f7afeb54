/*
 * Checks GraphBands, which turns compare rows into coloured bands of a narrow strip, and
 * GraphRowAt, which maps a click height back to a row. RowsOfKinds builds numbered rows with a few
 * changed kinds. Rasterise flattens the bands into one colour per pixel line, so dense cases are
 * judged by what stays visible after overpainting. The cases cover many rows per pixel, several
 * pixels per row, rows inside the view, an empty list and clicks at the edges.
 */
#include "ui/schema/cmp_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace cmp_graph_test {

namespace {

// Rows are numbered from 0 and keep their default kind unless listed in Changed as a row and kind
// pair; each listed row must be below Count.
std::vector<TCmpRow> RowsOfKinds(int Count, const std::vector<std::pair<int, quint8>>& Changed)
{
    std::vector<TCmpRow> rows(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i)
        rows[static_cast<size_t>(i)].Number = i;
    for (const auto& [row, kind] : Changed)
        rows[static_cast<size_t>(row)].Kind = kind;
    return rows;
}

// The colour each pixel line of the strip ends with, later bands painting
// over earlier ones; 0xFFFFFFFF where no band reaches.
std::vector<quint32> Rasterise(const std::vector<TGraphBand>& Bands, int Height)
{
    // Band rectangles are clipped to the strip, and bottom() is inclusive, so a band spanning y 10
    // to 19 paints ten lines.
    std::vector<quint32> lines(static_cast<size_t>(Height), 0xFFFFFFFFu);
    for (const TGraphBand& band : Bands) {
        for (int y = qMax(0, band.Rect.top()); y <= qMin(Height - 1, band.Rect.bottom()); ++y)
            lines[static_cast<size_t>(y)] = band.Color;
    }
    return lines;
}

struct TDenseCase {
    const char* Title;
    int ChangedRow;
    quint8 Kind;
};

// Lets googletest print each case by its title in test names and failure messages.
void PrintTo(const TDenseCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class CmpGraphDenseTest : public ::testing::TestWithParam<TDenseCase> {};

// 1000 rows on 100 pixels: ten rows share each pixel line.
TEST_P(CmpGraphDenseTest, ASingleChangedRowKeepsAPixelLineOfItsOwn)
{
    // Every pixel line must be painted, and at least one must carry the changed row's kind colour
    // even though the row shares that line with nine unchanged rows.
    const TGraphSettings settings;
    const std::vector<TCmpRow> rows = RowsOfKinds(1000, {{GetParam().ChangedRow, GetParam().Kind}});
    const TGraphView view{15, 100, 0, 20};
    const std::vector<quint32> lines = Rasterise(GraphBands(rows, settings, view), view.Height);
    int changedLines = 0;
    for (const quint32 color : lines) {
        EXPECT_NE(color, 0xFFFFFFFFu);
        if (color == settings.KindColor(GetParam().Kind))
            ++changedLines;
    }
    EXPECT_GE(changedLines, 1);
}

// Row 504 sits inside a line shared with unchanged rows, and row 999 is the last row.
INSTANTIATE_TEST_SUITE_P(Rows, CmpGraphDenseTest,
                         ::testing::Values(TDenseCase{"ModifiedInTheMiddle", 500, rkModified},
                                           TDenseCase{"AddedSharingALineWithEqualRows", 504, rkAdded},
                                           TDenseCase{"DeletedNearTheEnd", 990, rkDeleted},
                                           TDenseCase{"ModifiedLastRow", 999, rkModified}));

// The view starts at row 500 of 1000 on a 100-pixel strip, so its band starts at pixel 500 * 100 /
// 1000 = 50. The expected colour is Different() less 65, taken from the modified row 505 inside
// the view.
TEST(CmpGraphTest, DenseWindowIsOneBandInTheColourOfItsFirstDifference)
{
    TGraphSettings settings;
    const std::vector<TCmpRow> rows = RowsOfKinds(1000, {{505, rkModified}});
    const TGraphView view{15, 100, 500, 20};
    const std::vector<TGraphBand> bands = GraphBands(rows, settings, view);
    ASSERT_FALSE(bands.empty());
    // The window's band is painted last, over the runs.
    EXPECT_EQ(bands.back().Rect.top(), 50);
    EXPECT_EQ(bands.back().Color, settings.Different() - 65);
}

// BandHeight is the expected pixel height of each band when Rows rows share a strip Height pixels
// tall.
struct TSparseCase {
    const char* Title;
    int Rows;
    int Height;
    int BandHeight;
};

void PrintTo(const TSparseCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class CmpGraphSparseTest : public ::testing::TestWithParam<TSparseCase> {};

// Each row gets its own band, 15 wide, with a height of the rounded scale plus one. For example,
// 100/10 = 10 gives 11, 100/7 ≈ 14.3 rounds to 14 and gives 15, 100/6 ≈ 16.7 rounds to 17 and
// gives 18, and 100/100 = 1 gives 2.
TEST_P(CmpGraphSparseTest, EachRowGetsRoundedScalePlusOnePixels)
{
    const std::vector<TCmpRow> rows = RowsOfKinds(GetParam().Rows, {{1, rkAdded}});
    const TGraphView view{15, GetParam().Height, 0, 0};
    const std::vector<TGraphBand> bands = GraphBands(rows, TGraphSettings(), view);
    ASSERT_EQ(static_cast<int>(bands.size()), GetParam().Rows);
    for (const TGraphBand& band : bands) {
        EXPECT_EQ(band.Rect.height(), GetParam().BandHeight);
        EXPECT_EQ(band.Rect.width(), 15);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, CmpGraphSparseTest,
                         ::testing::Values(TSparseCase{"WholeScale", 10, 100, 11},
                                           TSparseCase{"RoundedDown", 7, 100, 15},
                                           TSparseCase{"RoundedUp", 6, 100, 18},
                                           TSparseCase{"OnePixelPerRow", 100, 100, 2}));

// Rows 2 to 4 are in view. The unchanged ones take the scroller colour and the modified row 3
// takes Different() less 65. The deleted row 8, outside the view, takes RightEmpty, and every
// other row takes the graph colour.
TEST(CmpGraphTest, RowsInViewShowTheScrollerOrTheirDarkenedColour)
{
    TGraphSettings settings;
    const std::vector<TCmpRow> rows = RowsOfKinds(10, {{3, rkModified}, {8, rkDeleted}});
    const TGraphView view{15, 100, 2, 3};
    const std::vector<TGraphBand> bands = GraphBands(rows, settings, view);
    ASSERT_EQ(bands.size(), 10u);
    const std::vector<quint32> expected{settings.GraphColor(), settings.GraphColor(),
                                        settings.Scroller(), settings.Different() - 65,
                                        settings.Scroller(), settings.GraphColor(),
                                        settings.GraphColor(), settings.GraphColor(),
                                        settings.RightEmpty(), settings.GraphColor()};
    for (size_t i = 0; i < bands.size(); ++i)
        EXPECT_EQ(bands[i].Color, expected[i]) << "row " << i;
}

TEST(CmpGraphTest, NoRowsPaintNothing)
{
    EXPECT_TRUE(GraphBands({}, TGraphSettings(), TGraphView{15, 100, 0, 10}).empty());
}

struct TClickCase {
    const char* Title;
    int Rows;
    int Y;
    int Row;
};

void PrintTo(const TClickCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class CmpGraphClickTest : public ::testing::TestWithParam<TClickCase> {};

// GraphRowAt takes the row count, the click height and the strip height. On 1000 rows y 50 gives
// row 500, y 100 below the last line stays on row 999, and no rows give -1.
TEST_P(CmpGraphClickTest, GoesToTheRowAtTheClickedHeight)
{
    EXPECT_EQ(GraphRowAt(GetParam().Rows, GetParam().Y, 100), GetParam().Row);
}

INSTANTIATE_TEST_SUITE_P(Clicks, CmpGraphClickTest,
                         ::testing::Values(TClickCase{"TopGoesToTheFirstRow", 50, 0, 0},
                                           TClickCase{"BottomGoesToTheLastRow", 50, 99, 49},
                                           TClickCase{"BelowTheStripStaysOnTheLastRow", 1000, 100, 999},
                                           TClickCase{"Middle", 1000, 50, 500},
                                           TClickCase{"NoRows", 0, 10, -1}));

} // namespace

} // namespace cmp_graph_test
