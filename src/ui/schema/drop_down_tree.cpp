/*
 * Sets up a drop-down tree's look and behavior in its constructor. After the normal paint it draws
 * the empty-list message over the viewport. It also installs a delegate that keeps every row at
 * least RowHeight tall.
 */
#include "ui/schema/drop_down_tree.h"

#include <QPainter>

#include <algorithm>

TDropDownTree::TDropDownTree(QWidget* Parent) : QTreeView(Parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // Mouse tracking plus WA_Hover on the viewport let the style draw the row under the cursor as
    // hot.
    viewport()->setAttribute(Qt::WA_Hover);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // With uniform heights the view sizes every row from one sizeHint, which the delegate raises
    // to at least RowHeight.
    setUniformRowHeights(true);
    setItemDelegate(new TDropTreeRowDelegate(this));
}

void TDropDownTree::SetEmptyListMsg(const QString& Value)
{
    FEmptyListMsg = Value;
    // Repaints at once, so a new or cleared message shows without waiting for another paint.
    viewport()->update();
}

void TDropDownTree::paintEvent(QPaintEvent* Event)
{
    QTreeView::paintEvent(Event);
    // The message is drawn only when it is set and the root has no rows; a tree with no model
    // counts as empty.
    if (FEmptyListMsg.isEmpty() || (model() != nullptr && model()->rowCount(rootIndex()) > 0)) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // One line of the font's height is kept clear on every side of the message.
    const int margin = fontMetrics().height();
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FEmptyListMsg);
}

QSize TDropTreeRowDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // For example, a base hint of 20 becomes 28, while 32 stays 32 because the font needs it.
    size.setHeight(std::max(size.height(), RowHeight));
    return size;
}
