#pragma once

#include <QAbstractItemModel>

class TPropsList;

// The property tree of the details pane over a TPropsList: each property
// a top row ("Property", "Value"), its sub-properties as its children.
class TPropsListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TPropsListModel(const TPropsList& List, QObject* Parent = nullptr);

    // Call after the list changed.
    void Reload();

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    // An index's internal id: 0 for a top row, its parent's row + 1 for a sub row.
    const TPropsList& FList;
};
