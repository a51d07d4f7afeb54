#pragma once

#include "ui/schema/compare_display_rows.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class QTableView;

// One side's grid of the aligned part rows: the cell texts of its side,
// the differing cells in red and the rows coloured by their status.
class TCompareGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Marks a check cell (such as "Null") that differs between the sides.
    static constexpr int CellDiffersRole = Qt::UserRole + 1;

    TCompareGridModel(int Side, QObject* Parent = nullptr);

    void SetRows(std::shared_ptr<const TCompareGridRows> Rows);
    const TCompareGridRows* Rows() const { return FRows.get(); }
    int Side() const { return FSide; }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // The row's background on this side by the row's status.
    QColor RowColor(int Row) const;

private:
    int FSide;
    std::shared_ptr<const TCompareGridRows> FRows;
};

// Draws the "Null" and "Unique" cells as a check mark, on a dark patch when
// the two sides differ.
class TCompareCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

// The narrow column between the two grids with each visible row's status
// image, painted off screen and copied in one piece.
class TCompareStatusColumn : public QWidget {
    Q_OBJECT

public:
    TCompareStatusColumn(QTableView* SourceGrid, QTableView* TargetGrid, QWidget* Parent = nullptr);

    // The picture as it would be painted now.
    QPixmap RenderStatus() const;
    // The status image for status 1, 2 or 3; a null pixmap otherwise.
    static QPixmap StatusImage(int Status);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QTableView* FSourceGrid;
    QTableView* FTargetGrid;
};
