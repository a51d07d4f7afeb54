/*
 * Exercises TVirtualTextView over a TVirtualStringList holding 20000 rows that each contain a tab;
 * SetUp writes them, loads them in 64 KiB pages, waits for the count and shows a 500 by 300 view.
 * Helpers turn a {line, character} position into viewport pixels through PointOf, so mouse events
 * land on character boundaries whatever the tab's width on screen. Tests cover dragging and
 * shift-click selection with copying, scrolling while dragging past the edge, a selection spanning
 * many pages, how the selection is painted, the row colour and gutter text handlers, and the mouse
 * cursor handler.
 */
#include "ui/controls/virtual_text_view.h"

#include "ui/controls/control_test_support.h"
#include "ui/controls/virtual_string_list.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace virtual_text_view_test {
namespace {

// Enough rows that the file spans more than three pages, which SetUp asserts.
constexpr int kRows = 20000;

// Row 2, for example, is "row 2\tvalue 14 end".
QString RowText(int Row)
{
    // A tab in every row: columns are characters of the file, not of the screen.
    return QStringLiteral("row %1\tvalue %2 end").arg(Row).arg(Row * 7);
}

class VirtualTextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QByteArray bytes;
        for (int r = 0; r < kRows; ++r)
            bytes += RowText(r).toUtf8() + '\n';
        const QString path = FDir.filePath(QStringLiteral("rows.sql"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Small pages: the file spans several, so far rows move the window.
        FStore.SetPageSize(64 * 1024);
        FStore.SetFilename(path);
        FStore.VirtualLoadFromFile();
        // The count must end before Count equals kRows.
        while (FStore.Counting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_EQ(FStore.Count(), kRows);
        ASSERT_GT(FStore.PageCount(), 3);
        FView.resize(500, 300);
        FView.SetStore(&FStore);
        FView.show();
        SettleEvents();
    }

    QWidget& Viewport() { return *FView.viewport(); }

    // The cell of the characters from Position on, Length of them, in the viewport.
    QRect Cell(TVTextPos Position, int Length)
    {
        const QPoint start = FView.PointOf(Position);
        const QPoint end = FView.PointOf({Position.Line, Position.Char + Length});
        // The width is the pixel distance between the start and end boundaries, so a tab inside
        // the range widens it; the height is one line.
        return {start, QSize(end.x() - start.x(), FView.fontMetrics().lineSpacing())};
    }

    // The boundary before Position: a press there puts the caret at it.
    QPoint AtBoundary(TVTextPos Position)
    {
        const QPoint start = FView.PointOf(Position);
        // One pixel right of the boundary and at mid-line height.
        return {start.x() + 1, start.y() + FView.fontMetrics().lineSpacing() / 2};
    }

    QTemporaryDir FDir;
    TVirtualStringList FStore;
    TVirtualTextView FView;
};

struct DragCase {
    const char* Name;
    TVTextPos Press;
    TVTextPos Release;
    QString Selected;
};

void PrintTo(const DragCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class VirtualTextViewDragTest : public VirtualTextViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(VirtualTextViewDragTest, PressAndDragSelectAndCopyCopiesTheSelection)
{
    const DragCase& c = GetParam();
    SendMouse(Viewport(), QEvent::MouseButtonPress, AtBoundary(c.Press));
    SendMouse(Viewport(), QEvent::MouseMove, AtBoundary(c.Release));
    SendMouse(Viewport(), QEvent::MouseButtonRelease, AtBoundary(c.Release));
    // The caret ends at the release point, so a backwards drag leaves it at the earlier position.
    EXPECT_EQ(FView.CaretRow(), c.Release.Line);
    EXPECT_EQ(FView.CaretColumn(), c.Release.Char);
    EXPECT_EQ(FView.SelectedText(), c.Selected);
    // Cleared first so a value left on the clipboard cannot satisfy the check.
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QApplication::sendEvent(&FView, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), c.Selected);
}

// Row 1 is "row 1\tvalue 7 end": from character 13 come " end", then CRLF and row 2 up to
// character 3, "row". Rows are joined with CRLF even though the file uses LF.
INSTANTIATE_TEST_SUITE_P(
    Drags, VirtualTextViewDragTest,
    ::testing::Values(
        // "row 2\tvalue 14 end": characters 6 to 11 are "value ".
        DragCase{"WithinARowPastATab", {2, 6}, {2, 12}, QStringLiteral("value ")},
        DragCase{"Backwards", {2, 12}, {2, 6}, QStringLiteral("value ")},
        DragCase{"OverTwoRows", {1, 13}, {2, 3}, QStringLiteral(" end\r\nrow")},
        DragCase{"UpwardsOverRows", {3, 0}, {1, 14}, QStringLiteral("end\r\n") + RowText(2) + "\r\n"}),
    [](const ::testing::TestParamInfo<DragCase>& Info) { return Info.param.Name; });

TEST_F(VirtualTextViewTest, ShiftClickExtendsTheSelectionFromItsAnchor)
{
    // A plain click sets the anchor at {1, 4}; the shift-click extends to {1, 9}, giving
    // characters 4 to 8 of row 1, "1\tval".
    SendMouse(Viewport(), QEvent::MouseButtonPress, AtBoundary({1, 4}));
    SendMouse(Viewport(), QEvent::MouseButtonRelease, AtBoundary({1, 4}));
    SendMouse(Viewport(), QEvent::MouseButtonPress, AtBoundary({1, 9}), Qt::ShiftModifier);
    SendMouse(Viewport(), QEvent::MouseButtonRelease, AtBoundary({1, 9}), Qt::ShiftModifier);
    EXPECT_EQ(FView.SelectedText(), QStringLiteral("1\tval"));
}

TEST_F(VirtualTextViewTest, DraggingPastTheViewScrollsItAlong)
{
    FView.SetTopLine(100);
    SendMouse(Viewport(), QEvent::MouseButtonPress, AtBoundary({110, 0}));
    // The first row below the last whole row on screen.
    SendMouse(Viewport(), QEvent::MouseMove, QPoint(40, FView.LinesInWindow() * FView.fontMetrics().lineSpacing() + 1));
    EXPECT_EQ(FView.TopLine(), 101);
    EXPECT_EQ(FView.CaretRow(), 100 + FView.LinesInWindow());
    // Just above the top edge is the row above the view.
    SendMouse(Viewport(), QEvent::MouseMove, QPoint(40, -2));
    EXPECT_EQ(FView.CaretRow(), 100);
    EXPECT_EQ(FView.TopLine(), 100);
    // The selection still reaches the pressed row 110 after scrolling back.
    EXPECT_EQ(FView.SelectionEnd().Line, 110);
}

TEST_F(VirtualTextViewTest, ASelectionOverManyPagesCopiesEveryRowAndKeepsTheWindowOnScreen)
{
    const int last = kRows - 10;
    // Rows 10 to kRows - 10 lie on many pages; the expected text is every whole row with CRLF plus
    // "row" from the last one.
    FView.SetSelection({10, 0}, {last, 3});
    QString expected;
    for (int r = 10; r < last; ++r)
        expected += RowText(r) + "\r\n";
    expected += QStringLiteral("row");
    EXPECT_EQ(FView.SelectedText(), expected);
    // After gathering the text, the store's window must again cover the top line.
    EXPECT_LE(FStore.PageRowStart(), FView.TopLine());
    EXPECT_LT(FView.TopLine(), FStore.PageRowEnd());
}

TEST_F(VirtualTextViewTest, TheSelectionIsPaintedOverItsCharacters)
{
    FView.SetSelection({2, 6}, {2, 12});
    const QImage image = GrabbedImage(Viewport());
    const QColor highlight = FView.palette().color(QPalette::Highlight);
    // Glyphs cover part of a selected cell; the rest is the highlight.
    const auto highlighted = [&](const QRect& Area) {
        int count = 0;
        for (int y = Area.top(); y <= Area.bottom(); ++y) {
            for (int x = Area.left(); x <= Area.right(); ++x)
                count += RgbAt(image, x, y) == highlight.rgb() ? 1 : 0;
        }
        // A cell counts as highlighted when more than a third of its pixels are the highlight
        // colour.
        return count > Area.width() * Area.height() / 3;
    };
    // Characters 6 to 11 of row 2 are selected; the first five characters of that row and the same
    // cells on row 3 are not.
    EXPECT_TRUE(highlighted(Cell({2, 6}, 6)));
    EXPECT_FALSE(highlighted(Cell({2, 0}, 5)));
    EXPECT_FALSE(highlighted(Cell({3, 6}, 6)));
}

TEST_F(VirtualTextViewTest, RowHandlersColourTheRowsAndWriteTheGutter)
{
    const QColor background(0xFF, 0xE0, 0xE0);
    FView.OnSpecialLineColors = [&](int Line, QColor& Foreground, QColor& Background) {
        if (Line != 2)
            return false;
        Foreground = Qt::blue;
        Background = background;
        return true;
    };
    // Row 3 (1-based) goes unnumbered.
    FView.OnGutterGetText = [](int Line, QString& Text) {
        if (Line == 3)
            Text.clear();
    };
    const QImage image = GrabbedImage(Viewport());
    const int lineHeight = FView.fontMetrics().lineSpacing();
    const int right = Viewport().width() - 5;
    // Five pixels in from the right edge, the second screen row shows the handler's background and
    // the first does not.
    EXPECT_EQ(RgbAt(image, right, lineHeight + lineHeight / 2), background.rgb());
    EXPECT_NE(RgbAt(image, right, lineHeight / 2), background.rgb());
    const QRect rowText(FView.PointOf({1, 0}), QSize(right - FView.PointOf({1, 0}).x(), lineHeight));
    bool blueInk = false;
    for (int y = rowText.top(); y <= rowText.bottom(); ++y) {
        for (int x = rowText.left(); x < rowText.right(); ++x)
            blueInk = blueInk || (qBlue(RgbAt(image, x, y)) > 200 && qRed(RgbAt(image, x, y)) < 100);
    }
    EXPECT_TRUE(blueInk);
    const QColor gutter = FView.palette().color(QPalette::Window);
    // Six pixels left of where the text starts, to stay inside the gutter.
    const int gutterRight = FView.PointOf({0, 0}).x() - 6;
    // The second screen row keeps its number, while the third, cleared by the handler, shows no
    // ink.
    EXPECT_FALSE(InkBounds(image, QRect(0, lineHeight, gutterRight, lineHeight), gutter).isEmpty());
    EXPECT_TRUE(InkBounds(image, QRect(0, 2 * lineHeight, gutterRight, lineHeight), gutter).isEmpty());
}

TEST_F(VirtualTextViewTest, TheMouseCursorHandlerPicksThePointerOverTheText)
{
    int line = 0;
    int column = 0;
    FView.OnMouseCursor = [&](int Line, int Column, Qt::CursorShape& Cursor) {
        line = Line;
        column = Column;
        Cursor = Qt::PointingHandCursor;
    };
    const QPoint over = AtBoundary({4, 3});
    // A move with no button pressed, so it only updates the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(over), Viewport().mapToGlobal(QPointF(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Viewport(), &move);
    EXPECT_EQ(line, 5);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(Viewport().cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(FView.HasSelection());
}

} // namespace
} // namespace virtual_text_view_test
