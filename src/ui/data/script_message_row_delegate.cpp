/*
 * Paints a script message row by having the style draw the row without its text, then drawing the
 * text from one QTextLayout where the style would put it. paint checks TextColumnIsFixed first,
 * then lays the text out with LayOutToFit inside the text column, narrowed by the focus margin. If
 * either check fails, the base delegate paints the whole row. TextColour and DrawFocusFrame repeat
 * the style's choice of pen and focus frame for the rows the delegate draws itself.
 */
#include "ui/data/script_message_row_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

// All five conditions must hold, so an edited row, an empty text or a row without word wrap goes
// to the base delegate.
bool TScriptMessageRowDelegate::TextColumnIsFixed(const QStyleOptionViewItem& Row, const QStyle& Style)
{
    // A style sheet's rules may colour or place the text their own way.
    return Row.showDecorationSelected && (Row.features & QStyleOptionViewItem::WrapText) && !Row.text.isEmpty()
        && !(Row.state & QStyle::State_Editing) && !Style.inherits("QStyleSheetStyle");
}

bool TScriptMessageRowDelegate::LayOutToFit(QTextLayout& Layout, const QSize& Space)
{
    // Each line starts where the last one ended, so height is the bottom of the lines laid out so
    // far.
    qreal height = 0;
    // Below a line the style keeps room for another as tall.
    qreal below = 0;
    bool fits = true;
    Layout.beginLayout();
    for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
        line.setLineWidth(Space.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        // Once a line fails, fits stays false, but the loop still lays out every line so the
        // layout is complete. Example: Space is 100 high and each line is 20, so five lines fit
        // with height 100; a sixth line makes below 120 and fails.
        fits = fits && below <= Space.height() && height <= Space.height()
            && line.naturalTextWidth() <= Space.width();
        below = height + line.height();
    }
    Layout.endLayout();
    return fits;
}

QColor TScriptMessageRowDelegate::TextColour(const QStyleOptionViewItem& Row)
{
    // A disabled row uses the Disabled group, and an enabled row in an inactive window uses the
    // Inactive group.
    QPalette::ColorGroup group = Row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(Row.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return Row.palette.color(group, Row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

void TScriptMessageRowDelegate::DrawFocusFrame(QPainter* Painter, const QStyleOptionViewItem& Row,
    const QRect& Column, const QStyle& Style)
{
    // Copying only the QStyleOption part takes the row's state, palette, direction and rect; the
    // rect is then replaced by the text column.
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(Row);
    focus.rect = Column;
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    // The frame's background is the highlight colour for a selected row and the window colour
    // otherwise.
    const QPalette::ColorGroup group = Row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    focus.backgroundColor =
        Row.palette.color(group, Row.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
    Style.drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, Row.widget);
}

void TScriptMessageRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
    const QModelIndex& Index) const
{
    // initStyleOption fills in the row's text, font, alignment and features from the model; Option
    // stays untouched for the base delegate's fallbacks.
    QStyleOptionViewItem row = Option;
    initStyleOption(&row, Index);
    const QWidget* widget = row.widget;
    const QStyle& style = widget ? *widget->style() : *QApplication::style();
    if (!TextColumnIsFixed(row, style)) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    // Without its text (and focus) the row has the same text column and
    // focus frame, found without laying the text out.
    QStyleOptionViewItem frame = row;
    frame.text.clear();
    frame.features &= ~QStyleOptionViewItem::HasDisplay;
    frame.state &= ~QStyle::State_HasFocus;
    const QRect column = style.subElementRect(QStyle::SE_ItemViewItemText, &frame, widget);
    // The style's text margin inside the column is the focus frame margin plus one, and the layout
    // gets the column without it on both sides.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = column.adjusted(margin, 0, -margin, 0);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    wrapping.setTextDirection(row.direction);
    wrapping.setAlignment(QStyle::visualAlignment(row.direction, row.displayAlignment));
    QTextLayout layout(row.text, row.font);
    layout.setTextOption(wrapping);
    if (!LayOutToFit(layout, textRect.size())) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    // Background and icon, then the text, then the focus frame, as the
    // style draws them.
    style.drawControl(QStyle::CE_ItemViewItem, &frame, Painter, widget);
    Painter->save();
    // Clipping to the row keeps long lines out of neighbouring rows; an existing clip is narrowed,
    // never widened.
    Painter->setClipRegion(Painter->hasClipping() ? Painter->clipRegion() & row.rect : QRegion(row.rect));
    Painter->setPen(TextColour(row));
    // The lines' bounding box is placed in textRect by the row's alignment, so vertically centred
    // text starts lower. x stays at the rect's left because the layout already aligns each line.
    const QRect lines = QStyle::alignedRect(Qt::LayoutDirectionAuto, row.displayAlignment,
        layout.boundingRect().size().toSize(), textRect);
    layout.draw(Painter, QPointF(textRect.x(), lines.top()));
    if (row.state & QStyle::State_HasFocus)
        DrawFocusFrame(Painter, row, style.subElementRect(QStyle::SE_ItemViewItemFocusRect, &frame, widget), style);
    Painter->restore();
}
