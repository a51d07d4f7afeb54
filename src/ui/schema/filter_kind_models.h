#pragma once

#include "ui/schema/drop_down_tree.h"

#include <QAbstractTableModel>

#include <vector>

struct TFilterKindEntry;
struct TFilterOwner;

// The kind list of the filter panels: "Check" (hidden or shown mark),
// "Pic" (the kind's icon) and "Name", read in place from the filter
// manager's entries.
class TFilterKindModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColCheck, ColPic, ColName, ColumnCount };

    TFilterKindModel(const std::vector<TFilterKindEntry>& Entries, QObject* Parent);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    // The entries were rebuilt or changed state.
    void Reload();

private:
    const std::vector<TFilterKindEntry>& FEntries;
};

// The owner list of the filter panels: "Check" and "Name".
class TFilterOwnerModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColCheck, ColName, ColumnCount };

    TFilterOwnerModel(const std::vector<TFilterOwner>& Owners, QObject* Parent);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    void Reload();

private:
    const std::vector<TFilterOwner>& FOwners;
};

// Draws a list's marks and icons centred in their narrow columns; names
// stay left-aligned.
class TFilterMarkDelegate : public TDropTreeRowDelegate {
public:
    using TDropTreeRowDelegate::TDropTreeRowDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
};
