#pragma once

#include <QAbstractTableModel>

#include <vector>

class TBaseList;
class TDC_Result;

// The table pairs of the bulk export dialog: one row (node) per result of
// the project's result list, with the four kinds to export of each pair,
// all chosen at first. Eight columns: the object icon, owner, name, the
// identical rows, then the in-source, different and in-target rows chosen
// for the script and "Export All", each of these four with its check icon.
class TBulkExportModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { colType, colSrcOwner, colSrcName, colIdentical, colInSource, colDifferent, colInTarget,
                   colExportAll, ColumnCount };

    explicit TBulkExportModel(QObject* Parent = nullptr);

    // One node per TDC_Result of Results (not owned) in list order.
    void SetResults(const TBaseList* Results);
    // The result of Row and its position in the result list; nullptr and -1
    // outside the rows.
    const TDC_Result* Result(int Row) const;
    int ResultIndex(int Row) const;
    // A check column's flag (colInSource to colExportAll) of Row.
    bool Flag(int Row, int Column) const;
    void SetFlag(int Row, int Column, bool Value);
    void FlipFlag(int Row, int Column) { SetFlag(Row, Column, !Flag(Row, Column)); }
    // The flag of Column on every row.
    void SetFlagOfAll(int Column, bool Value);
    static bool IsCheckColumn(int Column) { return Column >= colInSource && Column <= colExportAll; }
    static QString ColumnCaption(int Column);

    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // Stable: names without regard to case, counts as numbers; "Export All"
    // compares equal. Focus and selection follow their pairs.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

private:
    struct TNode {
        const TDC_Result* Result = nullptr;
        int ResultIndex = -1;
        bool Flags[4] = {true, true, true, true};   // in source, different, in target, all
    };

    std::vector<TNode> FNodes;   // in row order
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
