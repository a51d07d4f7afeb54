#pragma once

#include "ui/schema/details_grid_texts.h"

#include <QAbstractTableModel>

// The object grid of the details pane: one row per item of the mode's list
// of the shown table, read in place from the schema objects.
class TDetailsGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDetailsGridModel(QObject* Parent = nullptr);

    void SetSource(const TDetailsGridSource& Source);
    const TDetailsGridSource& Source() const { return FSource; }
    const QList<TDetailsGridColumn>& Columns() const { return FColumns; }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    bool IsNullableCell(const QModelIndex& Index) const;

    TDetailsGridSource FSource;
    QList<TDetailsGridColumn> FColumns;
    int FRowCount = 0;
};
