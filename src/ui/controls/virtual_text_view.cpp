#include "ui/controls/virtual_text_view.h"

#include "ui/controls/virtual_string_list.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

TVirtualTextView::TVirtualTextView(QWidget* Parent)
    : QAbstractScrollArea(Parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TVirtualTextView::ScrollBarMoved);
}

void TVirtualTextView::SetStore(TVirtualStringList* Store)
{
    FStore = Store;
    FTopLine = 0;
    FCaretRow = FCaretColumn = FSelectionLength = 0;
    UpdateScrollRange();
}

int TVirtualTextView::LineHeight() const
{
    return qMax(1, fontMetrics().lineSpacing());
}

int TVirtualTextView::GutterWidth() const
{
    const int rows = FStore ? qMax(1, FStore->Count()) : 1;
    return fontMetrics().horizontalAdvance(QString::number(rows)) + 12;
}

int TVirtualTextView::LinesInWindow() const
{
    return qMax(1, viewport()->height() / LineHeight());
}

void TVirtualTextView::UpdateScrollRange()
{
    const int rows = FStore ? FStore->Count() : 0;
    verticalScrollBar()->setPageStep(LinesInWindow());
    verticalScrollBar()->setRange(0, qMax(0, rows - LinesInWindow()));
    const int longest = FStore ? FStore->LengthOfLongestLine() : 0;
    horizontalScrollBar()->setPageStep(viewport()->width());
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

void TVirtualTextView::SelectMatch(int Row, int Column, int Length)
{
    FCaretRow = Row;
    FCaretColumn = Column;
    FSelectionLength = Length;
    if (Row < FTopLine || Row >= FTopLine + LinesInWindow())
        SetTopLine(qMax(0, Row - LinesInWindow() / 2));
    viewport()->update();
}

void TVirtualTextView::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollRange();
}

void TVirtualTextView::paintEvent(QPaintEvent* Event)
{
    Q_UNUSED(Event);
    QPainter painter(viewport());
    const int lineHeight = LineHeight();
    const int gutter = GutterWidth();
    const int left = gutter + 4 - horizontalScrollBar()->value();
    painter.fillRect(0, 0, gutter, viewport()->height(), palette().color(QPalette::Window));
    if (!FStore)
        return;
    const int rows = FStore->Count();
    for (int i = 0; i <= LinesInWindow() && FTopLine + i < rows; ++i) {
        const int row = FTopLine + i;
        const int y = i * lineHeight;
        const QString text = FStore->ExpandedStrings(row);
        painter.setClipRect(gutter, 0, viewport()->width() - gutter, viewport()->height());
        if (FSelectionLength > 0 && row == FCaretRow) {
            const int x = left + fontMetrics().horizontalAdvance(text.left(FCaretColumn));
            const int w = fontMetrics().horizontalAdvance(text.mid(FCaretColumn, FSelectionLength));
            painter.fillRect(x, y, w, lineHeight, palette().color(QPalette::Highlight));
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(left, y + fontMetrics().ascent(), text);
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(QRect(0, y, gutter - 6, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(row + 1));
    }
}
