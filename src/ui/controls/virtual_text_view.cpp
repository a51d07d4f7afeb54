/*
 * A scroll-area widget that draws the rows of a TVirtualStringList with a line-number gutter and a
 * mouse selection. The vertical scroll bar value is the top row. Each change of that value goes
 * through ScrollBarMoved, which tells the store first so its window holds the new rows before
 * painting reads them. Selection is an anchor and a caret in row and character terms, and pixel
 * positions come from the tab-expanded prefix of a row. The callbacks receive 1-based row numbers.
 */
#include "ui/controls/virtual_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

namespace {

// Order is by line, then by character.
bool VirtualViewBefore(TVTextPos A, TVTextPos B)
{
    return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

bool VirtualViewSamePos(TVTextPos A, TVTextPos B)
{
    return A.Line == B.Line && A.Char == B.Char;
}

} // namespace

TVirtualTextView::TVirtualTextView(QWidget* Parent)
    : QAbstractScrollArea(Parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // Vertical moves go through ScrollBarMoved; horizontal moves only repaint, because TextLeft
    // reads the scroll bar value.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TVirtualTextView::ScrollBarMoved);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void TVirtualTextView::SetStore(TVirtualStringList* Store)
{
    FStore = Store;
    FTopLine = 0;
    FAnchor = FCaret = TVTextPos();
    UpdateScrollRange();
}

int TVirtualTextView::LineHeight() const
{
    return qMax(1, fontMetrics().lineSpacing());
}

int TVirtualTextView::GutterWidth() const
{
    const int rows = FStore ? qMax(1, FStore->Count()) : 1;
    // The gutter fits the digits of the row count plus 12 pixels; 12345 rows gives the width of
    // "12345" + 12.
    return fontMetrics().horizontalAdvance(QString::number(rows)) + 12;
}

int TVirtualTextView::TextLeft() const
{
    return GutterWidth() + 4 - horizontalScrollBar()->value();
}

int TVirtualTextView::LinesInWindow() const
{
    return qMax(1, viewport()->height() / LineHeight());
}

void TVirtualTextView::UpdateScrollRange()
{
    const int rows = FStore ? FStore->Count() : 0;
    verticalScrollBar()->setPageStep(LinesInWindow());
    // The highest top row lets the last rows fill the view; 1000 rows with 40 visible lines gives
    // 960.
    verticalScrollBar()->setRange(0, qMax(0, rows - LinesInWindow()));
    const int longest = FStore ? FStore->LengthOfLongestLine() : 0;
    horizontalScrollBar()->setPageStep(viewport()->width());
    // The width estimate is the longest line of the store's current window times the width of 'M',
    // in unexpanded characters.
    horizontalScrollBar()->setRange(
        0, qMax(0, longest * fontMetrics().horizontalAdvance(QLatin1Char('M')) + GutterWidth()
                       - viewport()->width()));
    viewport()->update();
}

void TVirtualTextView::SetTopLine(int Line)
{
    verticalScrollBar()->setValue(Line);
    // The scroll bar does not move below its range; the store follows anyway.
    if (verticalScrollBar()->value() != Line)
        ScrollBarMoved(verticalScrollBar()->value());
}

void TVirtualTextView::ScrollBarMoved(int Value)
{
    // An unchanged value returns early, so the fallback call in SetTopLine does not notify the
    // store twice.
    if (Value == FTopLine)
        return;
    const int old = FTopLine;
    // The store moves its window before the rows of the new top are read.
    if (FStore)
        FStore->TopLineChanged(LinesInWindow(), old, Value);
    FTopLine = Value;
    viewport()->update();
    emit TopLineChanged(old, Value);
}

TVTextPos TVirtualTextView::SelectionBegin() const
{
    return VirtualViewBefore(FCaret, FAnchor) ? FCaret : FAnchor;
}

TVTextPos TVirtualTextView::SelectionEnd() const
{
    return VirtualViewBefore(FCaret, FAnchor) ? FAnchor : FCaret;
}

bool TVirtualTextView::HasSelection() const
{
    return !VirtualViewSamePos(FAnchor, FCaret);
}

void TVirtualTextView::SetSelection(TVTextPos Anchor, TVTextPos Caret)
{
    FAnchor = Anchor;
    FCaret = Caret;
    viewport()->update();
    emit SelectionChanged();
}

void TVirtualTextView::SelectMatch(int Row, int Column, int Length, bool CaretBefore)
{
    TVTextPos start{Row, Column};
    TVTextPos end{Row, Column + Length};
    // CaretBefore puts the caret at the match's start. An off-screen match is centred; row 500
    // with 40 visible lines gives a top line of 480.
    if (CaretBefore)
        std::swap(start, end);
    SetSelection(start, end);
    if (Row < FTopLine || Row >= FTopLine + LinesInWindow())
        SetTopLine(qMax(0, Row - LinesInWindow() / 2));
}

QString TVirtualTextView::SelectedText()
{
    if (!FStore || !HasSelection())
        return {};
    const TVTextPos begin = SelectionBegin();
    const TVTextPos end = SelectionEnd();
    if (begin.Line == end.Line)
        return FStore->Strings(begin.Line).mid(begin.Char, end.Char - begin.Char);
    // Rows far from the window are read page by page; the window then goes
    // back to the rows on screen.
    const QString text = FStore->GetRangeText(begin, end);
    FStore->TopLineChanged(LinesInWindow(), FTopLine, FTopLine);
    return text;
}

void TVirtualTextView::CopyToClipboard()
{
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

int TVirtualTextView::AdvanceTo(const QString& Row, int Column) const
{
    // The prefix is measured after tab expansion, which relies on ExpandText keeping prefixes
    // aligned with the expanded row.
    return fontMetrics().horizontalAdvance(FStore->ExpandText(Row.left(Column)));
}

int TVirtualTextView::ColumnAt(const QString& Row, int X) const
{
    // The nearest character boundary: the caret goes where the click was closest.
    int left = 0;
    for (int column = 0; column < Row.size(); ++column) {
        const int right = AdvanceTo(Row, column + 1);
        // With 8-pixel characters, X 11 passes column 0 (midpoint 4) and stops at column 1
        // (midpoint 12).
        if (X < (left + right) / 2)
            return column;
        left = right;
    }
    return static_cast<int>(Row.size());
}

TVTextPos TVirtualTextView::PositionAt(QPoint Point)
{
    if (!FStore || FStore->Count() == 0)
        return {};
    // Rounded down, so that a point just above the view is the row above it.
    const int lineHeight = LineHeight();
    // With a line height of 16, y -1 gives (-1 - 16 + 1) / 16 = -1, one row above the top.
    const int rowsDown = Point.y() >= 0 ? Point.y() / lineHeight : (Point.y() - lineHeight + 1) / lineHeight;
    // Clamping puts points below the last row or above row 0 on the nearest existing row.
    const int row = qBound(0, FTopLine + rowsDown, FStore->Count() - 1);
    return {row, ColumnAt(FStore->Strings(row), Point.x() - TextLeft())};
}

QPoint TVirtualTextView::PointOf(TVTextPos Position)
{
    const int x = FStore ? TextLeft() + AdvanceTo(FStore->Strings(Position.Line), Position.Char) : 0;
    return {x, (Position.Line - FTopLine) * LineHeight()};
}

void TVirtualTextView::ScrollCaretIntoView()
{
    // The view moves only as far as needed, putting the caret on the top or bottom visible line.
    if (FCaret.Line < FTopLine)
        SetTopLine(FCaret.Line);
    else if (FCaret.Line >= FTopLine + LinesInWindow())
        SetTopLine(FCaret.Line - LinesInWindow() + 1);
}

void TVirtualTextView::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    const TVTextPos position = PositionAt(Event->position().toPoint());
    // Shift keeps the existing anchor and extends the selection to the click.
    SetSelection(Event->modifiers().testFlag(Qt::ShiftModifier) ? FAnchor : position, position);
}

void TVirtualTextView::mouseMoveEvent(QMouseEvent* Event)
{
    const TVTextPos position = PositionAt(Event->position().toPoint());
    if (Event->buttons().testFlag(Qt::LeftButton)) {
        SetSelection(FAnchor, position);
        // Dragging past the top or bottom edge scrolls a row at a time.
        ScrollCaretIntoView();
    }
    ShowMouseCursor(position);
}

void TVirtualTextView::ShowMouseCursor(TVTextPos Position)
{
    if (!OnMouseCursor)
        return;
    Qt::CursorShape cursor = Qt::IBeamCursor;
    // The callback may replace the I-beam default; row and column are passed 1-based.
    OnMouseCursor(Position.Line + 1, Position.Char + 1, cursor);
    viewport()->setCursor(cursor);
}

void TVirtualTextView::keyPressEvent(QKeyEvent* Event)
{
    if (Event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    QAbstractScrollArea::keyPressEvent(Event);
}

void TVirtualTextView::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // LinesInWindow depends on the height, so both scroll ranges are recomputed.
    UpdateScrollRange();
}

void TVirtualTextView::PaintSelection(QPainter& Painter, int Row, const QString& Text, int Y)
{
    const TVTextPos begin = SelectionBegin();
    const TVTextPos end = SelectionEnd();
    if (!HasSelection() || Row < begin.Line || Row > end.Line)
        return;
    const int from = Row == begin.Line ? AdvanceTo(Text, begin.Char) : 0;
    // A selection that goes on past the row's end shows the line break as a space.
    const int to = Row == end.Line ? AdvanceTo(Text, end.Char)
                                   : AdvanceTo(Text, static_cast<int>(Text.size()))
                                         + fontMetrics().horizontalAdvance(QLatin1Char(' '));
    Painter.fillRect(TextLeft() + from, Y, to - from, LineHeight(), palette().color(QPalette::Highlight));
}

void TVirtualTextView::PaintRow(QPainter& Painter, int Row, int Y)
{
    const QString text = FStore->Strings(Row);
    QColor foreground = palette().color(QPalette::Text);
    QColor background;
    if (OnSpecialLineColors) {
        QColor specialFg;
        QColor specialBg;
        // Colours apply only when the callback returns true; an invalid foreground keeps the
        // palette colour, and an invalid background draws no fill.
        if (OnSpecialLineColors(Row + 1, specialFg, specialBg)) {
            if (specialFg.isValid())
                foreground = specialFg;
            background = specialBg;
        }
    }
    const int gutter = GutterWidth();
    // Clipping to the text area keeps horizontally scrolled text from drawing over the gutter.
    Painter.setClipRect(gutter, 0, viewport()->width() - gutter, viewport()->height());
    if (background.isValid())
        Painter.fillRect(gutter, Y, viewport()->width() - gutter, LineHeight(), background);
    PaintSelection(Painter, Row, text, Y);
    Painter.setPen(foreground);
    Painter.drawText(TextLeft(), Y + fontMetrics().ascent(), FStore->ExpandedStrings(Row));
    Painter.setClipping(false);
}

void TVirtualTextView::PaintGutter(QPainter& Painter, int Row, int Y)
{
    QString number = QString::number(Row + 1);
    if (OnGutterGetText)
        OnGutterGetText(Row + 1, number);
    Painter.setPen(palette().color(QPalette::PlaceholderText));
    Painter.drawText(QRect(0, Y, GutterWidth() - 6, LineHeight()), Qt::AlignRight | Qt::AlignVCenter, number);
}

void TVirtualTextView::paintEvent(QPaintEvent* Event)
{
    Q_UNUSED(Event);
    QPainter painter(viewport());
    painter.fillRect(0, 0, GutterWidth(), viewport()->height(), palette().color(QPalette::Window));
    if (!FStore)
        return;
    const int rows = FStore->Count();
    // The <= also draws the partly visible row under the last full one.
    for (int i = 0; i <= LinesInWindow() && FTopLine + i < rows; ++i) {
        const int y = i * LineHeight();
        PaintRow(painter, FTopLine + i, y);
        PaintGutter(painter, FTopLine + i, y);
    }
}
