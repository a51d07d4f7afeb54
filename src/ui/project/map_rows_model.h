#pragma once

#include <QAbstractTableModel>

class TMapItem;
class TMapList;

// The rows of a project's schema map as the mapping page shows them:
// "Source", "Type", "Target" and a delete column. It reads the map in place;
// the page calls Refresh after changing it.
class TMapRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TMapColumn { mcSource, mcType, mcTarget, mcDelete, mcCount };

    explicit TMapRowsModel(QObject* Parent = nullptr);

    // The map shown (not owned); nullptr or Shown false shows no rows.
    void SetMap(TMapList* Map, bool Shown);
    TMapList* Map() const { return FMap; }
    bool Shown() const { return FShown; }
    TMapItem* Item(int Row) const;
    // Shows the map's rows again.
    void Refresh();

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    TMapList* FMap = nullptr;
    bool FShown = false;
};

// What a side of a map row shows: "<New>" for no name, else the name in
// upper case.
QString MapRowSideText(const QString& Name);
