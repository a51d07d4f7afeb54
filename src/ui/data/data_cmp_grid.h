#pragma once

#include "ui/controls/gradient_header.h"

#include <QTableView>

class TDataCmpModel;

// The row view's header: the gradient sections, with header picture 0 on a
// column whose values differ somewhere.
class TDataCmpHeaderView : public TGradientHeaderView {
    Q_OBJECT

public:
    explicit TDataCmpHeaderView(QWidget* Parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* Option, int LogicalIndex) const override;
};

// The grid of the row view: rows of one height and no widget per row, so
// that only the rows on screen are read. Qt's vertical header still keeps
// 8 bytes a row and sums their positions on the first layout, the one part
// of a first screen that grows with the rows (about 3.5 ms at 1,000,000).
// Hints show a clipped value whole; an empty grid says why it is empty.
class TDataCmpGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDataCmpGrid(QWidget* Parent = nullptr);

    void SetDataModel(TDataCmpModel* Model);
    TDataCmpModel* DataModel() const { return FModel; }
    // Row heights follow the font.
    void ApplyFont(const QFont& Font);
    // Some row is there and not hidden.
    bool AnyRowVisible() const;
    // The hint of the cell at Index as the grid shows it; empty when the
    // cell shows its value whole.
    QString HintText(const QModelIndex& Index) const;

signals:
    // A paint of the grid's rows ended.
    void Painted();

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;

private:
    void PaintEmptyText();

    TDataCmpModel* FModel = nullptr;
    // The row height last given to the vertical header.
    int FRowHeight = -1;
};
