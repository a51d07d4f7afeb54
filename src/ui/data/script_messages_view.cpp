/*
 * A custom item view that lays out one column of rows of differing heights and measures only the
 * rows from the top row to the viewport's bottom. The vertical scroll bar's value is the top row's
 * index. Positions above or below the viewport are estimated at one line per row through RowTop
 * and RowAt, and hit-testing, selection and visualRect all go through these. Measured heights are
 * cached by row for the current viewport width. They are dropped when rows move or go, data, font
 * or style change, or the cache outgrows its cap. updateGeometries sets the scroll range from the
 * rows that fill the last page, and paintEvent draws rows from the top row until the viewport is
 * full.
 */
#include "ui/data/script_messages_view.h"

#include "ui/data/script_message_row_delegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace {

// The least height of a row, the one-line row's.
constexpr int ScriptMessagesRowHeight = 24;
// Measured heights kept before they are measured anew: many screens' worth.
constexpr qsizetype ScriptMessagesHeightsKept = 4096;

} // namespace

TScriptMessagesView::TScriptMessagesView(QWidget* Parent)
    : QAbstractItemView(Parent)
    , FHeader(new QHeaderView(Qt::Horizontal, this))
{
    // The single section stretches across the whole width and ignores clicks; updateGeometries
    // places the header in the viewport's top margin.
    FHeader->setStretchLastSection(true);
    FHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FHeader->setSectionsClickable(false);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionBehavior(SelectRows);
    // Rows wrap at the viewport's width: there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each scroll bar step is one row, which lets TopRow read the bar's value as a row index.
    setVerticalScrollMode(ScrollPerItem);
    setItemDelegate(new TScriptMessageRowDelegate(this));
}

void TScriptMessagesView::setModel(QAbstractItemModel* Model)
{
    // Old connections go first, so a replaced model can no longer clear this view's heights.
    for (const QMetaObject::Connection& Connection : FModelConnections)
        disconnect(Connection);
    FModelConnections.clear();
    QAbstractItemView::setModel(Model);
    FHeader->setModel(Model);
    ForgetHeights();
    if (Model) {
        // Rows that move or go take their measured heights with them.
        const auto Remeasure = [this] {
            ForgetHeights();
            scheduleDelayedItemsLayout();
        };
        // Inserted rows are handled by the rowsInserted override instead, because rows appended at
        // the end keep the cached heights valid.
        FModelConnections = {connect(Model, &QAbstractItemModel::rowsRemoved, this, Remeasure),
            connect(Model, &QAbstractItemModel::layoutChanged, this, Remeasure),
            connect(Model, &QAbstractItemModel::modelReset, this, Remeasure)};
    }
    scheduleDelayedItemsLayout();
}

void TScriptMessagesView::ForgetHeights()
{
    FHeights.clear();
}

void TScriptMessagesView::reset()
{
    QAbstractItemView::reset();
    // The old top row may lie past the new model's rows, so the list starts again from row 0.
    verticalScrollBar()->setValue(0);
    scheduleDelayedItemsLayout();
}

int TScriptMessagesView::TopRow() const
{
    return verticalScrollBar()->value();
}

int TScriptMessagesView::RowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex TScriptMessagesView::RowIndex(int Row) const
{
    return model() ? model()->index(Row, 0, rootIndex()) : QModelIndex();
}

QStyleOptionViewItem TScriptMessagesView::ItemOption() const
{
    QStyleOptionViewItem Option;
    initViewItemOption(&Option);
    Option.features |= QStyleOptionViewItem::WrapText;
    // The height is what the delegate is asked for: a rect of one pixel
    // gives the wrapping width.
    Option.rect = QRect(0, 0, viewport()->width(), 1);
    return Option;
}

int TScriptMessagesView::RowHeight(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // A delegate hint of 18 still gives 24, while a three-line text of 54 gives 54.
    return qMax(ScriptMessagesRowHeight, itemDelegate()->sizeHint(Option, Index).height());
}

int TScriptMessagesView::RowHeight(int Row) const
{
    // A row is measured once for the layout and the paints that follow;
    // a new width wraps the rows anew.
    if (FHeightsWidth != viewport()->width() || FHeights.size() > ScriptMessagesHeightsKept) {
        // The whole cache goes at once, both on a new width and once it is too large. The check
        // lets it reach 4097 entries before it is cleared. FHeightsWidth starts at -1, so the
        // first call always clears.
        FHeights.clear();
        FHeightsWidth = viewport()->width();
    }
    const auto Found = FHeights.constFind(Row);
    if (Found != FHeights.cend())
        return *Found;
    const int Height = RowHeight(ItemOption(), RowIndex(Row));
    FHeights.insert(Row, Height);
    return Height;
}

int TScriptMessagesView::UnseenRowHeight() const
{
    return ScriptMessagesRowHeight;
}

// Rows above the top row sit at negative multiples of 24: with top row 10, row 7 is at -72. Below
// it, measured heights are summed until the viewport's bottom is passed, and each further row adds
// 24. With a 100-pixel viewport and rows 10 to 12 at 48, 24 and 48, Y reaches 120 at row 13, so
// row 15 gets 120 + 2 × 24 = 168.
int TScriptMessagesView::RowTop(int Row) const
{
    const int Top = TopRow();
    if (Row < Top)
        return -(Top - Row) * UnseenRowHeight();
    const int Bottom = viewport()->height();
    int Y = 0;
    int Shown = Top;
    for (; Shown < Row && Y < Bottom; ++Shown)
        Y += RowHeight(Shown);
    return Y + (Row - Shown) * UnseenRowHeight();
}

int TScriptMessagesView::RowAt(int Y) const
{
    const int Top = TopRow();
    const int Unseen = UnseenRowHeight();
    // Negative Y rounds away from zero, matching RowTop: Y from -24 to -1 gives Top - 1, and -25
    // gives Top - 2.
    if (Y < 0)
        return Top - (Unseen - 1 - Y) / Unseen;
    const int Bottom = viewport()->height();
    const int Count = RowCount();
    int RowY = 0;
    int Shown = Top;
    for (; Shown < Count && RowY < Bottom; ++Shown) {
        const int Height = RowHeight(Shown);
        if (Y < RowY + Height)
            return Shown;
        RowY += Height;
    }
    // Once the rows run out this can return Count or more, so callers bound the result against
    // RowCount.
    return Shown + (Y - RowY) / Unseen;
}

// Row itself always counts, even when taller than Space. With Space 100, row 20 at 48, row 19 at
// 24 and row 18 at 48, the total reaches 72 at row 19, and adding row 18 would make 120, so the
// result is 19.
int TScriptMessagesView::TopRowAbove(int Row, int Space) const
{
    int Used = RowHeight(Row);
    int Top = Row;
    while (Top > 0) {
        const int Height = RowHeight(Top - 1);
        if (Used + Height > Space)
            break;
        Used += Height;
        --Top;
    }
    return Top;
}

// A row cut off at the bottom is not counted. The result is at least 1, so paging and
// EnsureVisible always make progress.
int TScriptMessagesView::RowsShown() const
{
    const int Bottom = viewport()->height();
    const int Count = RowCount();
    int Y = 0;
    int Shown = 0;
    for (int Row = TopRow(); Row < Count; ++Row) {
        Y += RowHeight(Row);
        if (Y > Bottom)
            break;
        ++Shown;
    }
    return qMax(1, Shown);
}

QModelIndex TScriptMessagesView::indexAt(const QPoint& Point) const
{
    // Points outside the viewport give no index, even though RowAt could estimate a row for them.
    if (Point.y() < 0 || Point.y() >= viewport()->height())
        return {};
    const int Row = RowAt(Point.y());
    return Row < RowCount() ? RowIndex(Row) : QModelIndex();
}

QRect TScriptMessagesView::visualRect(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.model() != model() || Index.parent() != rootIndex())
        return {};
    const int Y = RowTop(Index.row());
    const bool Shown = Y >= 0 && Y < viewport()->height();
    // A row out of sight gets the one-line height without being measured, so asking for the rects
    // of far rows never calls the delegate.
    return {0, Y, viewport()->width(), Shown ? RowHeight(Index.row()) : UnseenRowHeight()};
}

void TScriptMessagesView::scrollTo(const QModelIndex& Index, ScrollHint Hint)
{
    if (!Index.isValid() || Index.model() != model())
        return;
    // Pending inserts must reach the scroll range first, or the setValue below would be clamped to
    // the old range.
    executeDelayedItemsLayout();
    const int Row = Index.row();
    const int Space = viewport()->height();
    int Top = TopRow();
    switch (Hint) {
    case PositionAtTop:
        Top = Row;
        break;
    case PositionAtBottom:
        Top = TopRowAbove(Row, Space);
        break;
    case PositionAtCenter:
        // The row's bottom lands at half the viewport plus half the row's height, which centres
        // the row. With a 200-pixel viewport and a 48-pixel row, Space is 124, and the row spans
        // 76 to 124 around 100.
        Top = TopRowAbove(Row, (Space + RowHeight(Row)) / 2);
        break;
    case EnsureVisible:
        if (Row < Top)
            Top = Row;
        else if (Row >= Top + RowsShown())
            Top = TopRowAbove(Row, Space);
        break;
    }
    // The bar clamps to the range from updateGeometries, so a row on the last page placed at the
    // top ends up at the last page's top row.
    verticalScrollBar()->setValue(Top);
}

QModelIndex TScriptMessagesView::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    Q_UNUSED(Modifiers);
    const int Count = RowCount();
    if (Count == 0)
        return {};
    const QModelIndex Current = currentIndex();
    // With no current row, any key lands on the first row.
    if (!Current.isValid())
        return RowIndex(0);
    int Row = Current.row();
    // A page is one row less than is fully shown, so one row stays in sight across the move.
    const int Page = qMax(1, RowsShown() - 1);
    switch (Action) {
    case MoveUp:
    case MovePrevious:
        --Row;
        break;
    case MoveDown:
    case MoveNext:
        ++Row;
        break;
    case MoveHome:
        Row = 0;
        break;
    case MoveEnd:
        Row = Count - 1;
        break;
    case MovePageUp:
        Row -= Page;
        break;
    case MovePageDown:
        Row += Page;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return RowIndex(qBound(0, Row, Count - 1));
}

bool TScriptMessagesView::isIndexHidden(const QModelIndex& Index) const
{
    Q_UNUSED(Index);
    return false;
}

void TScriptMessagesView::setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Command)
{
    if (!selectionModel())
        return;
    const QRect Area = Rect.normalized();
    const int Last = RowCount() - 1;
    // The rectangle's edges go through RowAt, so a drag above the viewport reaches rows above at
    // estimated heights, clamped to row 0.
    const int First = qMax(0, RowAt(Area.top()));
    const int End = qMin(Last, RowAt(Area.bottom()));
    // A rectangle wholly past the rows selects nothing (and clears, when asked).
    QItemSelection Selection;
    if (First <= End)
        Selection.select(RowIndex(First), RowIndex(End));
    selectionModel()->select(Selection, Command);
}

// Only rows in sight make up the region; selected rows out of view have nothing to repaint.
QRegion TScriptMessagesView::visualRegionForSelection(const QItemSelection& Selection) const
{
    QRegion Region;
    const int Top = TopRow();
    const int Bottom = viewport()->height();
    const int Width = viewport()->width();
    const int Count = RowCount();
    int Y = 0;
    for (int Row = Top; Row < Count && Y < Bottom; ++Row) {
        const int Height = RowHeight(Row);
        if (Selection.contains(RowIndex(Row)))
            Region += QRect(0, Y, Width, Height);
        Y += Height;
    }
    return Region;
}

void TScriptMessagesView::updateGeometries()
{
    const int HeaderHeight = FHeader->isHidden() ? 0 : FHeader->sizeHint().height();
    setViewportMargins(0, HeaderHeight, 0, 0);
    const int Count = RowCount();
    // The bar's policy is settled before the last page is measured, because showing the bar
    // narrows the viewport and with it the wrapping width.
    ShowScrollBarFor(Count);
    const QRect Area = viewport()->geometry();
    FHeader->setGeometry(Area.left(), Area.top() - HeaderHeight, Area.width(), HeaderHeight);
    // This is the top row of the last page. With 1000 rows and 8 on the last page it is 992: the
    // range is 0 to 992 and the page step is 8.
    const int LastTop = Count > 0 ? TopRowAbove(Count - 1, viewport()->height()) : 0;
    verticalScrollBar()->setRange(0, LastTop);
    verticalScrollBar()->setSingleStep(1);
    // A page is as many rows as the last one holds: those were measured for
    // the range, while the rows from the top row on may never show (a list
    // that follows the run's end scrolls to the last page straight away).
    verticalScrollBar()->setPageStep(qMax(1, Count - LastTop));
    QAbstractItemView::updateGeometries();
}

void TScriptMessagesView::ShowScrollBarFor(int Count)
{
    // Rows that cannot all fit, each at least a line high, have the bar
    // shown before they are measured: left to the range, the bar shows
    // after they were, narrows the viewport, and every row is measured again.
    const bool Overflow = qint64(Count) * ScriptMessagesRowHeight > viewport()->height();
    const Qt::ScrollBarPolicy Policy = Overflow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    if (verticalScrollBarPolicy() != Policy)
        setVerticalScrollBarPolicy(Policy);
}

void TScriptMessagesView::scrollContentsBy(int Dx, int Dy)
{
    // The scroll bar counts rows, not pixels: the rows are painted anew.
    Q_UNUSED(Dx);
    Q_UNUSED(Dy);
    viewport()->update();
}

void TScriptMessagesView::rowsInserted(const QModelIndex& Parent, int Start, int End)
{
    QAbstractItemView::rowsInserted(Parent, Start, End);
    // Rows added at the end leave the others where they were.
    if (End + 1 < RowCount())
        ForgetHeights();
    // Only the scroll range changes: the rows themselves are measured when
    // they show.
    scheduleDelayedItemsLayout();
}

void TScriptMessagesView::dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
    const QList<int>& Roles)
{
    // The whole cache goes, not just the changed range, before the base class repaints with the
    // new texts.
    ForgetHeights();
    QAbstractItemView::dataChanged(TopLeft, BottomRight, Roles);
    scheduleDelayedItemsLayout();
}

void TScriptMessagesView::changeEvent(QEvent* Event)
{
    // A new font or style changes the text's metrics, and so every wrapped height.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        ForgetHeights();
        scheduleDelayedItemsLayout();
    }
    QAbstractItemView::changeEvent(Event);
}

void TScriptMessagesView::paintEvent(QPaintEvent* Event)
{
    Q_UNUSED(Event);
    QPainter Painter(viewport());
    const QStyleOptionViewItem Option = ItemOption();
    const QModelIndex Current = currentIndex();
    const int Bottom = viewport()->height();
    const int Count = RowCount();
    int Y = 0;
    // The loop stacks rows from 0 with the same bounds as RowTop, so painted rows match visualRect
    // and indexAt.
    for (int Row = TopRow(); Row < Count && Y < Bottom; ++Row) {
        const QModelIndex Index = RowIndex(Row);
        QStyleOptionViewItem RowOption = Option;
        RowOption.rect.setHeight(RowHeight(Row));
        RowOption.rect.moveTop(Y);
        if (selectionModel() && selectionModel()->isSelected(Index))
            RowOption.state |= QStyle::State_Selected;
        // The focus frame is drawn only while the view itself has focus.
        if (Index == Current && hasFocus())
            RowOption.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&Painter, RowOption, Index);
        Y += RowOption.rect.height();
    }
}
