/*
 * Places a popup at a view cell in screen coordinates, pulled inside the work area of the monitor
 * nearest the viewport's origin, and tests whether a cell's text is wider than the cell allows.
 */
#include "ui/controls/tree_routines.h"

#include "ui/controls/form_placement.h"

#include <QAbstractItemView>
#include <QModelIndex>
#include <QRect>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int BottomGap = 10;
constexpr int RightGap = 5;
constexpr int MinimumOffset = 5;
constexpr int CellTextMargin = 11;

QModelIndex CellOf(const QModelIndex& Node, int Column)
{
    return Node.isValid() ? Node.siblingAtColumn(Column) : Node;
}

QRect WorkAreaNear(const QPoint& Origin)
{
    const TMonitorList monitors = Monitors();
    const int nearest = MonitorNearestPoint(monitors, Origin);
    // With no monitor found the work area is empty, so both far edges are 0 and a popup lying
    // below or right of 0 ends up clamped to (5, 5).
    return nearest >= 0 ? monitors[nearest].WorkArea : QRect();
}

} // namespace

QRect PlacePopupNearNode(const QAbstractItemView& Tree, const QModelIndex& Node, int Column,
                         const QRect& PopupBounds)
{
    const QPoint origin = Tree.viewport()->mapToGlobal(QPoint(0, 0));
    const QRect cell = Tree.visualRect(CellOf(Node, Column));
    int left = origin.x() + cell.left();
    int top = origin.y() + cell.top();

    const QRect work = WorkAreaNear(origin);
    const int height = PopupBounds.height();
    const int width = PopupBounds.width();
    // Edges past the last pixel, as the fit tests need them.
    const int workBottom = work.y() + work.height();
    const int workRight = work.x() + work.width();
    if (workBottom < top + height) {
        // Example: a work area from y 0 with height 1080, top 1000 and a popup 200 high gives 1080
        // < 1200, so top becomes 1080 - 200 - 10 = 870.
        top = workBottom - height - BottomGap;
    }
    // The floor of 5 is a screen coordinate, not an offset into the work area.
    top = std::max(top, MinimumOffset);
    if (workRight < left + width) {
        left = workRight - width - RightGap;
    }
    left = std::max(left, MinimumOffset);
    return QRect(left, top, width, height);
}

bool IsTreeCellTextClipped(const QAbstractItemView& Tree, const QModelIndex& Node, int Column,
                           const QString& Text)
{
    // Trees and grids give every cell its own rectangle; a list does not.
    if (qobject_cast<const QTreeView*>(&Tree) == nullptr && qobject_cast<const QTableView*>(&Tree) == nullptr) {
        return true;
    }
    const QRect cell = Tree.visualRect(CellOf(Node, Column));
    return Tree.fontMetrics().horizontalAdvance(Text) > cell.width() - CellTextMargin;
}
