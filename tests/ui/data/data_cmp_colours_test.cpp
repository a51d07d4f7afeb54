/*
 * Checks how DataCellPaint turns one grid cell's paint input into a background colour, a hatch
 * flag and a text colour, and how PaintDataCellHatch draws the hatch. Each case is built by
 * wrapping the builders around Std or Sbs, so Key(Differs(Std(3))) means a standard cell of row
 * status 3 that differs and is a key. The cases are run once per layout through a
 * value-parameterised test.
 */
#include "ui/data/data_cmp_colours.h"

#include "datacompare/dc_data.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace data_cmp_colours_test {

// Name labels the case. The other fields are the three results DataCellPaint must give for Cell.
struct DataCmpColourCase {
    const char* Name;
    TDataCellPaintInput Cell;
    QColor Background;
    bool Hatched;
    QColor Text;
};

// GoogleTest uses this overload to print a parameter, so a failing case is reported by its Name
// instead of a byte dump.
void PrintTo(const DataCmpColourCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Builders keep the table short: a standard or side-by-side cell of a row
// status, then the column's part.
TDataCellPaintInput Std(int Status)
{
    TDataCellPaintInput cell;
    cell.Status = Status;
    // Cells carry a value by default; NoText is the only builder that clears it.
    cell.HasValue = true;
    return cell;
}

TDataCellPaintInput Sbs(int Status)
{
    TDataCellPaintInput cell = Std(Status);
    cell.SideBySide = true;
    return cell;
}

TDataCellPaintInput Key(TDataCellPaintInput Cell)
{
    Cell.KeyColumn = true;
    // The cases compare text colour against this header colour, so it is set together with the key
    // flag.
    Cell.HeaderFontColour = QColor(6, 128, 193);
    return Cell;
}

TDataCellPaintInput NotCompared(TDataCellPaintInput Cell)
{
    Cell.NotCompared = true;
    // The side-by-side "column not compared" case expects this exact colour as text, while the
    // standard case expects Qt::darkGreen instead.
    Cell.HeaderFontColour = QColor(0, 181, 0);
    return Cell;
}

// The display code defaults to a differing value. Callers pass other codes, such as
// DisplayNullDiffers, to test the other branches.
TDataCellPaintInput Differs(TDataCellPaintInput Cell, int Code = DisplayValueDiffers)
{
    Cell.DisplayCode = Code;
    return Cell;
}

TDataCellPaintInput Tag(TDataCellPaintInput Cell, int ColumnTag)
{
    Cell.ColumnTag = ColumnTag;
    // Only tag 2 marks a target column. The case "marker 6 outside a target column" depends on
    // this: Marker(Sbs(1), 6) without tag 2 is not hatched, but with Tag(..., 2) it is.
    Cell.TargetColumn = ColumnTag == 2;
    return Cell;
}

TDataCellPaintInput Marker(TDataCellPaintInput Cell, int Code)
{
    Cell.Marker = Code;
    return Cell;
}

TDataCellPaintInput NoText(TDataCellPaintInput Cell)
{
    Cell.HasValue = false;
    // The differing code is set on purpose. The case "row not read" then shows that a cell without
    // a value keeps the plain difference-row colour and black text even though its code says it
    // differs.
    Cell.DisplayCode = DisplayValueDiffers;
    return Cell;
}

TDataCellPaintInput Focused(TDataCellPaintInput Cell)
{
    Cell.Focused = true;
    return Cell;
}

TDataCellPaintInput Highlight(TDataCellPaintInput Cell, bool Found)
{
    Cell.Highlighted = true;
    Cell.FoundCell = Found;
    // A brush colour no other case uses, so "highlighted node" can show that this brush, not a
    // status colour, becomes the background.
    Cell.HighlightBrush = QColor(10, 20, 30);
    return Cell;
}

const QColor White = Qt::white;
const QColor Black = Qt::black;
const QColor Blue = Qt::blue;
const QColor Green = Qt::darkGreen;
// These are the expected colours that the case tables refer to by name.
const QColor SrcRow(232, 247, 230);
const QColor TgtRow(232, 245, 255);
const QColor DiffRow(255, 242, 227);
const QColor Ivory(255, 255, 240);
const QColor Mint(234, 255, 248);
const QColor StdDiff(254, 231, 203);
const QColor SbsDiff(169, 224, 160);

class DataCmpColourTest : public ::testing::TestWithParam<DataCmpColourCase> {};

// Each instantiated case runs this body once, checking all three outputs of the one DataCellPaint
// call.
TEST_P(DataCmpColourTest, ChoosesBackgroundHatchAndText)
{
    const DataCmpColourCase& c = GetParam();
    const TDataCellPaint paint = DataCellPaint(c.Cell);
    EXPECT_EQ(paint.Background, c.Background);
    EXPECT_EQ(paint.Hatched, c.Hatched);
    EXPECT_EQ(paint.Text, c.Text);
}

// Standard layout. A differing code only changes the colour on difference halves (statuses 3 and
// 4). With status 1 the same code leaves SrcRow and black text.
INSTANTIATE_TEST_SUITE_P(StandardLayout, DataCmpColourTest, ::testing::Values(
    DataCmpColourCase{"identical row", Std(0), White, false, Black},
    DataCmpColourCase{"source row", Std(1), SrcRow, false, Black},
    DataCmpColourCase{"target row", Std(2), TgtRow, false, Black},
    DataCmpColourCase{"difference source half", Std(3), DiffRow, false, Black},
    DataCmpColourCase{"difference target half", Std(4), DiffRow, false, Black},
    DataCmpColourCase{"key of identical row", Key(Std(0)), Ivory, false, QColor(6, 128, 193)},
    DataCmpColourCase{"key of difference", Key(Std(3)), DiffRow, false, QColor(6, 128, 193)},
    DataCmpColourCase{"column not compared", NotCompared(Differs(Std(3))), Mint, false, Green},
    DataCmpColourCase{"differing value, source half", Differs(Std(3)), StdDiff, false, Green},
    DataCmpColourCase{"differing NULL, target half", Differs(Std(4), DisplayNullDiffers), StdDiff, false, Blue},
    DataCmpColourCase{"differing variant", Differs(Std(3), DisplayVariantDiffers - 2), StdDiff, false, Green},
    DataCmpColourCase{"equal variant", Differs(Std(3), DisplayVariant + 5), DiffRow, false, Black},
    DataCmpColourCase{"differing code in a source row", Differs(Std(1)), SrcRow, false, Black},
    DataCmpColourCase{"row not read", NoText(Std(3)), DiffRow, false, Black},
    DataCmpColourCase{"tag 1 in a target row", Tag(Std(2), 1), TgtRow, false, Black},
    DataCmpColourCase{"focused", Focused(NotCompared(Std(0))), Mint, false, Black},
    DataCmpColourCase{"highlighted node", Highlight(Differs(Std(3)), false), QColor(10, 20, 30), false, White},
    DataCmpColourCase{"found cell", Highlight(Std(0), true), QColor(254, 245, 197), false, QColor(Qt::red)}));

// Side-by-side layout. A difference row takes the source-row colour, and a differing cell takes
// SbsDiff with green text in the source column (tag 1) and blue in the target column (tag 2).
INSTANTIATE_TEST_SUITE_P(SideBySideLayout, DataCmpColourTest, ::testing::Values(
    DataCmpColourCase{"identical row", Sbs(0), White, false, Black},
    DataCmpColourCase{"source row", Sbs(1), SrcRow, false, Green},
    DataCmpColourCase{"target row", Sbs(2), TgtRow, false, Blue},
    DataCmpColourCase{"difference", Sbs(3), SrcRow, false, Black},
    DataCmpColourCase{"target half", Sbs(4), TgtRow, false, Black},
    DataCmpColourCase{"column not compared", NotCompared(Sbs(3)), Mint, false, QColor(0, 181, 0)},
    DataCmpColourCase{"differing source value", Differs(Tag(Sbs(3), 1)), SbsDiff, false, Green},
    DataCmpColourCase{"missing source value", Marker(Sbs(2), 5), TgtRow, true, Blue},
    DataCmpColourCase{"key of identical row", Key(Sbs(0)), Ivory, false, Black},
    DataCmpColourCase{"key of difference", Key(Sbs(3)), SrcRow, false, QColor(6, 128, 193)},
    DataCmpColourCase{"differing target value", Differs(Tag(Sbs(3), 2)), SbsDiff, false, Blue},
    DataCmpColourCase{"missing target value", Marker(Tag(Sbs(1), 2), 6), SrcRow, true, Green},
    DataCmpColourCase{"tag 2 in a target row", Tag(Sbs(2), 2), TgtRow, false, Blue},
    DataCmpColourCase{"marker 6 outside a target column", Marker(Sbs(1), 6), SrcRow, false, Green},
    DataCmpColourCase{"found cell", Highlight(Sbs(3), true), QColor(254, 245, 197), false, QColor(Qt::red)}));

// A found cell gets an opaque yellow text background. A highlight that is not a found cell leaves
// TextBackground as an invalid, default QColor.
TEST(DataCmpColourTest, FoundCellTextIsOpaqueYellow)
{
    EXPECT_EQ(DataCellPaint(Highlight(Std(0), true)).TextBackground, QColor(Qt::yellow));
    EXPECT_FALSE(DataCellPaint(Highlight(Std(0), false)).TextBackground.isValid());
}

TEST(DataCmpHatchTest, DrawsPairsOfLinesEveryFourPixels)
{
    // Nine rows cover two full four-pixel periods plus the first line of a third.
    QImage image(10, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that its destructor ends painting before any pixel
        // is read.
        QPainter painter(&image);
        PaintDataCellHatch(painter, QRect(0, 0, 10, 9));
    }
    // Expected colour per row. The period is 4: a light grey line, a darker grey line, then two
    // white rows.
    const std::vector<QColor> rows{QColor(219, 219, 219), QColor(163, 163, 163), Qt::white, Qt::white,
                                   QColor(219, 219, 219), QColor(163, 163, 163), Qt::white, Qt::white,
                                   QColor(219, 219, 219)};
    for (int y = 0; y < image.height(); ++y) {
        // Columns 0 and 9 are both checked, so each line must span the full width of the rect.
        EXPECT_EQ(image.pixelColor(0, y), rows[static_cast<std::size_t>(y)]) << y;
        EXPECT_EQ(image.pixelColor(9, y), rows[static_cast<std::size_t>(y)]) << y;
    }
}

} // namespace data_cmp_colours_test
