#pragma once

#include <QAbstractItemView>
#include <QHash>
#include <QList>
#include <QStyleOptionViewItem>

class QHeaderView;

// The script display's message list: one column of rows as tall as their
// text (messages run over several lines), under a header with the column's
// title. The vertical scroll bar counts rows, and a row is measured only
// while it shows, so that rows arriving by the hundred thousand cost the
// view nothing per row: no layout pass walks the whole list.
class TScriptMessagesView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit TScriptMessagesView(QWidget* Parent = nullptr);

    QHeaderView* header() const { return FHeader; }
    // The first row shown.
    int TopRow() const;

    void setModel(QAbstractItemModel* Model) override;
    QRect visualRect(const QModelIndex& Index) const override;
    void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& Point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex& Index) const override;
    void setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Command) override;
    QRegion visualRegionForSelection(const QItemSelection& Selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int Dx, int Dy) override;
    void rowsInserted(const QModelIndex& Parent, int Start, int End) override;
    void dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
        const QList<int>& Roles = QList<int>()) override;
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    int RowCount() const;
    QModelIndex RowIndex(int Row) const;
    // The delegate's option for a row at the viewport's width, its text wrapped.
    QStyleOptionViewItem ItemOption() const;
    // As high as the row's text needs, never below one line's height.
    int RowHeight(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
    int RowHeight(int Row) const;
    void ForgetHeights();
    // The height rows out of sight are taken to have (one line's), so that
    // positions above and below the viewport stay ordered.
    int UnseenRowHeight() const;
    // The top of Row in viewport pixels; rows out of sight get positions
    // from UnseenRowHeight. RowAt is its inverse.
    int RowTop(int Row) const;
    int RowAt(int Y) const;
    // The top row that ends the rows up to Row within Space pixels.
    int TopRowAbove(int Row, int Space) const;
    // The rows that fit in the viewport from the top row on.
    int RowsShown() const;
    // Shows the vertical scroll bar while Count rows surely overflow the
    // viewport, and leaves it to the range otherwise.
    void ShowScrollBarFor(int Count);

    QHeaderView* FHeader = nullptr;
    QList<QMetaObject::Connection> FModelConnections;
    // Heights of rows measured at the width FHeightsWidth, by row.
    mutable QHash<int, int> FHeights;
    mutable int FHeightsWidth = -1;
};
