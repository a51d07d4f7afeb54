#pragma once

#include "ui/data/data_cmp_colours.h"

#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class TDataCmpModel;

// Paints the cells of the row view through the model's colour routine: the
// background the routine chose, the hatching of a missing side's value, the
// text in its colour, the check box and the status picture.
class TDataCmpDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TDataCmpDelegate(TDataCmpModel* Model, QObject* Parent = nullptr);

    // Adds what the view knows about a cell (a find or difference
    // highlight) before its colours are chosen; the focused row is set
    // already.
    std::function<void(const QModelIndex& Index, TDataCellPaintInput& View)> ViewState;
    // A click on a row's check box, or Space on a row; the view decides
    // what changes, so the model is never written here.
    std::function<void(int Row)> OnCheckClick;

    // Where a cell paints its check box.
    static QRect CheckRect(const QRect& Cell);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

    // The colours of the cell at Index as the delegate paints them.
    TDataCellPaint CellColours(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;

protected:
    bool editorEvent(QEvent* Event, QAbstractItemModel* Model, const QStyleOptionViewItem& Option,
                     const QModelIndex& Index) override;

private:
    void PaintContent(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                      const TDataCellPaint& Cell) const;
    void ReportPaintError(const std::exception& Error) const;

    TDataCmpModel* FModel;
    // A damaged file fails every paint alike: its error is logged once.
    mutable QString FLastError;
};
