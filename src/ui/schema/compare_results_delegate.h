#pragma once

#include "ui/schema/compare_row_texts.h"

#include <QStyledItemDelegate>

#include <array>
#include <functional>

// Paints the result rows of the schema compare grid: the object-kind image
// and name, names with their modification date as a smaller second line,
// first lines shortened with an ellipsis, the state image with its mark
// and the selection image. Group rows are painted by the
// PaintGroupRow hook, plainly without one.
class TCompareResultsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TCompareResultsDelegate(QObject* Parent = nullptr);

    // Owner columns drawn in silver (the compare ignores owners).
    bool GrayOwners = false;
    // The horizontal alignment of each column's text and kind image, by
    // column index; the layout sets them.
    Qt::Alignment ColumnAlignment(int Column) const;
    void SetColumnAlignment(int Column, Qt::Alignment Value);
    // Paints a group row's header; false leaves the row to the plain look.
    std::function<bool(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index)> PaintGroupRow;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

    // The lines a cell text is drawn in: before the first carriage return,
    // and after the line break that follows it.
    static QStringList SplitCellText(const QString& Text);
    // Below this viewport width the Type column shows its image only.
    static constexpr int TypeTextMinWidth = 1024;

private:
    void PaintText(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                   int ImageWidth) const;
    void PaintImages(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
    void PaintKindImage(QPainter& Painter, const QStyleOptionViewItem& Option, int Kind) const;

    std::array<Qt::Alignment, ccColumnCount> FAlignments{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                                        Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                                        Qt::AlignLeft};
};
