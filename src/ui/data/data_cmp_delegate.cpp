#include "ui/data/data_cmp_delegate.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_cmp_pictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

TDataCmpDelegate::TDataCmpDelegate(TDataCmpModel* Model, QObject* Parent)
    : QStyledItemDelegate(Parent)
    , FModel(Model)
{
}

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

void TDataCmpDelegate::PaintContent(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                                    const TDataCellPaint& Cell) const
{
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    option.backgroundBrush = Qt::NoBrush;
    option.palette.setColor(QPalette::Text, Cell.Text);
    const QVariant picture = Index.data(TDataCmpModel::StatusPictureRole);
    if (picture.isValid()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = QIcon(DataCmpStatusPicture(picture.toInt()));
        option.decorationSize = option.icon.availableSizes().value(0);
    }
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    if (Cell.TextBackground.isValid()) {
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
        Painter.fillRect(text, Cell.TextBackground);
    }
    style->drawControl(QStyle::CE_ItemViewItem, &option, &Painter, option.widget);
}

void TDataCmpDelegate::ReportPaintError(const std::exception& Error) const
{
    const QString message = QString::fromUtf8(Error.what());
    if (message == FLastError) {
        return;
    }
    FLastError = message;
    ReportErrorSilent(QStringLiteral("Data Compare Paint"), &Error, teReport);
}
