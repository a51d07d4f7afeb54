/*
 * TDataCmpDelegate paints each grid cell with colours from the model's CellPaint. It draws the
 * selection tint, check box, status picture and text itself, without the style's item painter.
 * Before the model decides the colours, the optional ViewState callback can fill in more of the
 * input. editorEvent sends check-box clicks and Space/Select keys to OnCheckClick. A paint failure
 * of type ESqlqrxError is logged once for each new message.
 */
#include "ui/data/data_cmp_delegate.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_cmp_pictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int DataCmpCellMargin = 3;
constexpr int DataCmpCheckSize = 13;
constexpr int DataCmpSelectionAlpha = 90;

} // namespace

TDataCmpDelegate::TDataCmpDelegate(TDataCmpModel* Model, QObject* Parent)
    : QStyledItemDelegate(Parent)
    , FModel(Model)
{
}

// Focused is set for every cell in the current index's row, not only the current cell, so the
// focus text colour covers the whole row.
TDataCellPaint TDataCmpDelegate::CellColours(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    TDataCellPaintInput view;
    const auto* grid = qobject_cast<const QAbstractItemView*>(Option.widget);
    view.Focused = grid != nullptr && grid->currentIndex().isValid() && grid->currentIndex().row() == Index.row();
    if (ViewState) {
        ViewState(Index, view);
    }
    return FModel->CellPaint(Index.row(), Index.column(), view);
}

// The fill and hatch sit in their own save/restore, so PaintContent starts with an unchanged
// painter. Only ESqlqrxError is caught here; other exceptions pass on.
void TDataCmpDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    try {
        const TDataCellPaint cell = CellColours(Option, Index);
        Painter->save();
        Painter->fillRect(Option.rect, cell.Background);
        if (cell.Hatched) {
            PaintDataCellHatch(*Painter, Option.rect);
        }
        Painter->restore();
        PaintContent(*Painter, Option, Index, cell);
    } catch (const ESqlqrxError& error) {
        // The cell stays as it was painted before; the log keeps the cause.
        ReportPaintError(error);
    }
}

// Drawn directly rather than through the style's item painter, whose text
// layout per cell costs more than the row read itself.
void TDataCmpDelegate::PaintContent(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                                    const TDataCellPaint& Cell) const
{
    // Falls back to the application style when the option carries no widget.
    const QStyle* style = Option.widget != nullptr ? Option.widget->style() : QApplication::style();
    Painter.save();
    // The selection tint has alpha 90 of 255, so the status colours beneath stay visible.
    if (Option.state.testFlag(QStyle::State_Selected)) {
        QColor selection = Option.palette.color(QPalette::Highlight);
        selection.setAlpha(DataCmpSelectionAlpha);
        Painter.fillRect(Option.rect, selection);
    }
    QRect content = Option.rect.adjusted(DataCmpCellMargin, 0, -DataCmpCellMargin, 0);
    const QVariant check = Index.data(Qt::CheckStateRole);
    // The box goes in CheckRect, the same rectangle editorEvent hit-tests, so the drawn and
    // clickable areas match. The text area then starts 3 px right of the box.
    if (check.isValid()) {
        QStyleOptionViewItem box = Option;
        box.rect = CheckRect(Option.rect);
        box.state = (box.state & ~QStyle::State_HasFocus) |
                    (check.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &Painter, Option.widget);
        content.setLeft(box.rect.right() + DataCmpCellMargin);
    }
    const QVariant picture = Index.data(TDataCmpModel::StatusPictureRole);
    if (picture.isValid()) {
        const QPixmap image = DataCmpStatusPicture(picture.toInt());
        // The picture is centred in the remaining area; the text is drawn afterwards over that
        // same area.
        const QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, image.size(), content);
        Painter.drawPixmap(place.topLeft(), image);
    }
    const QString text = Index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        // Vertical centring is always added. Without an alignment role, toInt yields 0, so only
        // vertical centring applies.
        const Qt::Alignment alignment =
            Qt::Alignment(Index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter;
        Painter.setFont(Option.font);
        // Only the text's bounding box, cut to the content area, gets the opaque background.
        if (Cell.TextBackground.isValid()) {
            const QRect used = Painter.fontMetrics().boundingRect(content, static_cast<int>(alignment), text);
            Painter.fillRect(used.intersected(content), Cell.TextBackground);
        }
        Painter.setPen(Cell.Text);
        // The clip keeps long text inside the cell; it is also forced onto a single line.
        Painter.setClipRect(content);
        Painter.drawText(content, static_cast<int>(alignment | Qt::TextSingleLine), text);
    }
    Painter.restore();
}

// For a 20 px cell with top 100 and left 0, this gives (3, 103, 13, 13), because (20 - 13) / 2 =
// 3.
QRect TDataCmpDelegate::CheckRect(const QRect& Cell)
{
    return QRect(Cell.left() + DataCmpCellMargin, Cell.top() + (Cell.height() - DataCmpCheckSize) / 2,
                 DataCmpCheckSize, DataCmpCheckSize);
}

bool TDataCmpDelegate::editorEvent(QEvent* Event, QAbstractItemModel* Model, const QStyleOptionViewItem& Option,
                                   const QModelIndex& Index)
{
    // Without a callback, or on an invalid index, the default delegate behaviour applies.
    if (!OnCheckClick || !Index.isValid()) {
        return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
    }
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        const bool onBox = Index.column() == 0 && mouse->button() == Qt::LeftButton &&
                           Index.data(Qt::CheckStateRole).isValid() &&
                           CheckRect(Option.rect).contains(mouse->position().toPoint());
        // Returning false leaves the event to the view, which handles selection as usual.
        if (!onBox) {
            return false;
        }
        // The press and the double click are taken too, so that they do not
        // change the selection the click works on.
        if (Event->type() == QEvent::MouseButtonRelease) {
            // Only the release acts, so a full click toggles once.
            OnCheckClick(Index.row());
        }
        return true;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Unlike the mouse path, the key works from any column, as long as column 0 of the row has
        // a check state.
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) &&
            Index.siblingAtColumn(0).data(Qt::CheckStateRole).isValid()) {
            OnCheckClick(Index.row());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// A message equal to the last one is skipped, so an error repeated on every cell of a repaint is
// logged once. Two errors that alternate are each logged every time.
void TDataCmpDelegate::ReportPaintError(const std::exception& Error) const
{
    const QString message = QString::fromUtf8(Error.what());
    if (message == FLastError) {
        return;
    }
    FLastError = message;
    ReportErrorSilent(QStringLiteral("Data Compare Paint"), &Error, teReport);
}
