#pragma once

#include "ui/schema/compare_row_texts.h"

#include <QAbstractItemModel>

#include <functional>
#include <vector>

class TCompareRows;

// The schema compare grid's item model over the rows of a TCompareRows,
// read in place: an index carries its group in its internal id (0 for a
// top-level row, group + 1 for a result row under a group), and the record
// behind a row is found through the rows' (group, row) index. Sorting keeps
// a permutation per group; the records never move. Result rows a filter
// hid (their record's Visible false) are left out of the model, so a view
// lays out only the rows that show; group rows always stay.
class TCompareResultsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The record of a row: RecordRole gives the TResult, GroupRole the
    // TResultGroup (as quintptr); VisibleRole the row's initial visibility.
    enum { RecordRole = Qt::UserRole + 1, GroupRole, VisibleRole };

    explicit TCompareResultsModel(QObject* Parent = nullptr);

    // The rows shown; nullptr shows none. The rows must outlive the model or
    // be replaced before they go.
    void SetRows(const TCompareRows* Rows);
    const TCompareRows* Rows() const { return FRows; }
    void SetKindText(TCompareKindText Value) { FKindText = std::move(Value); }
    const TCompareKindText& KindText() const { return FKindText; }
    void SetShowModDate(bool Value);
    bool ShowModDate() const { return FShowModDate; }
    // The direction switch swaps the side headers and some hints.
    void SetSwitched(bool Value);
    bool Switched() const { return FSwitched; }
    void SetDependOn(bool Value) { FDependOn = Value; }
    // The active sort item (0-9) that decides how the name columns compare.
    void SetActiveSortItem(int Value) { FActiveSortItem = Value; }
    int ActiveSortItem() const { return FActiveSortItem; }

    // The record of a result row, or of a group row; nullptr otherwise.
    TResult* NodeRecord(const QModelIndex& Index) const;
    TResultGroup* GroupOfNode(const QModelIndex& Index) const;
    // The index of the first result row in view order; invalid when none.
    QModelIndex FirstResultIndex() const;
    // The row of Record in the model; invalid when it is filtered out or
    // not one of the rows shown.
    QModelIndex RecordIndex(const TResult& Record, int Column = 0) const;
    // Every result record in view order, the filtered ones included.
    std::vector<TResult*> AllRecords() const;
    // Takes each record's Visible into the rows shown, in one layout change:
    // the selection and the current row stay on the rows that remain.
    void ApplyRowVisibility();

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Orders the result rows (within each group) by the node comparison.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

private:
    // The record at view row Row of the rows under Group (-1 flat).
    TResult* RowRecord(int Group, int Row) const;
    bool Grouped() const;
    void ResetOrder();
    // The rows shown of each group from its order, without hidden records.
    void ResetShown();
    // Runs Change between the layout signals and moves every persistent
    // index to its record's new row (gone when the record is not shown).
    void ChangeLayout(const std::function<void()>& Change, QAbstractItemModel::LayoutChangeHint Hint);

    const TCompareRows* FRows = nullptr;
    TCompareKindText FKindText;
    bool FShowModDate = false;
    bool FSwitched = false;
    bool FDependOn = false;
    int FActiveSortItem = 0;
    // Per group (slot 0 the flat list, g + 1 group g): sorted position ->
    // row ID, every record.
    std::vector<std::vector<int>> FOrder;
    // Per group, as FOrder: view row -> row ID of the records shown.
    std::vector<std::vector<int>> FShown;
};
