#pragma once

#include <QStyledItemDelegate>

class QTextLayout;

// Paints a message row as the style's item delegate does, but lays its
// text out once: the style lays it out three times a paint (to size the
// text's rectangle, to find what to elide, and to draw). Where the text's
// rectangle is the row's whole text column (a style that shows the
// decoration selected) and the text fits it, the style draws the row
// without its text and the delegate draws the text where the style would;
// any other row is left to the style.
class TScriptMessageRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    // Whether the row's text column is known without laying its text out.
    static bool TextColumnIsFixed(const QStyleOptionViewItem& Row, const QStyle& Style);
    // The text laid out in lines of Space's width; false when a line is
    // wider or the lines are taller than Space: the style would elide it.
    static bool LayOutToFit(QTextLayout& Layout, const QSize& Space);
    // The text's pen, as the style picks it.
    static QColor TextColour(const QStyleOptionViewItem& Row);
    // The focus frame, as the style draws it around the text column.
    static void DrawFocusFrame(QPainter* Painter, const QStyleOptionViewItem& Row, const QRect& Column,
        const QStyle& Style);
};
