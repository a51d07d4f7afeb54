#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class TDataRows;

// The result grid of the details pane over one data set. It holds no texts:
// each cell asks the data set, cut to kCellChars characters, and its hint is
// the value cut to kHintChars. The row count changes only when the browser
// says so (ShowRows), so that rows arriving during a load do not repaint the
// grid one by one.
class TDetailsDataModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kCellChars = 512;
    static constexpr int kHintChars = 100;

    explicit TDetailsDataModel(QObject* Parent = nullptr);

    // Shows Rows (nullptr for none) with its columns and no row yet.
    void SetDataRows(TDataRows* Rows);
    TDataRows* DataRows() const;
    // Shows the data set's first Count rows: added rows are inserted, a
    // smaller count resets the grid.
    void ShowRows(int Count);
    // The whole value of a cell, as the copy commands and the zoom take it.
    QString CellValue(int Row, int Column) const;
    // The column's caption (empty beyond the header).
    QString Caption(int Column) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    QPointer<TDataRows> FRows;
    int FShownRows = 0;
    int FShownColumns = 0;
};
