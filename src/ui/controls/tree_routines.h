#pragma once

class QAbstractItemView;
class QModelIndex;
class QRect;
class QString;

// Screen geometry, of the size of PopupBounds, for a drop-down panel placed
// at the cell of Node in Column, kept on the work area of the monitor
// (Monitors()) nearest the view's top-left corner: moved up to end 10
// pixels above the work area's bottom and left to end 5 pixels before its
// right edge when it would not fit, and never above or left of 5.
QRect PlacePopupNearNode(const QAbstractItemView& Tree, const QModelIndex& Node, int Column,
                         const QRect& PopupBounds);

// True when Text, in the view's font, is wider than the cell of Node in
// Column less 11 pixels of margin, so that the cell needs a hint to show it
// whole. Any view that is not a tree or a grid counts as clipped.
bool IsTreeCellTextClipped(const QAbstractItemView& Tree, const QModelIndex& Node, int Column,
                           const QString& Text);
