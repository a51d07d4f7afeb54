#pragma once

#include <QAbstractTableModel>

#include <vector>

class TBaseList;
class TDC_Result;

// The list of compared table pairs: one row per result of the project's
// result list, ten columns (DataCompareCells). A row holds only the
// position of its result in that list; texts and hints are worked out as
// they are asked for. Sorting reorders the rows and carries the view's
// selection, focus and hidden rows along.
class TDataCompareModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDataCompareModel(QObject* Parent = nullptr);

    // Shows every TDC_Result of Results (not owned; nullptr shows none) in
    // list order.
    void SetResults(TBaseList* Results);
    // The result of Row, or nullptr outside the rows.
    TDC_Result* Result(int Row) const;
    TDC_Result* Result(const QModelIndex& Index) const { return Index.isValid() ? Result(Index.row()) : nullptr; }
    // The position in the result list of Row's result; -1 outside the rows.
    int ResultIndex(int Row) const;
    // The row that shows the result at ResultIndex; -1 when none does.
    int RowOfResult(int ResultIndex) const;
    // Repaints every cell of Row.
    void RefreshRow(int Row);
    void RefreshAll();

    // The horizontal alignment of a column's cells; count columns start
    // right-aligned, the others left.
    Qt::Alignment ColumnAlignment(int Column) const;
    void SetColumnAlignment(int Column, Qt::Alignment Alignment);

    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Stable: pairs that compare equal keep their order.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

private:
    void MoveRows(std::vector<int> NewOrder);

    std::vector<TDC_Result*> FResults;   // by position in the result list
    std::vector<int> FOrder;             // row -> position in the result list
    std::vector<Qt::Alignment> FAlignments;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
