#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>

class TOnCompletion;

// The actions of an on-completion list as the rows of the page's grid, read
// in place: "Action" and "Details". A row dragged onto another row of the
// same grid asks for the action to be moved there.
class TOnCompletionModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TOnCompletionModel(QObject* Parent = nullptr);

    // Not owned; nullptr shows no rows.
    void SetList(TOnCompletion* List);
    TOnCompletion* List() const { return FList; }
    // Rebuilds the rows after the list changed.
    void Refresh();
    // Told the old and the new position of a dropped row.
    void SetOnMove(std::function<void(int From, int To)> Value) { FOnMove = std::move(Value); }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    bool canDropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                         const QModelIndex& Parent) const override;
    bool dropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                      const QModelIndex& Parent) override;

private:
    // The dragged row, when Data comes from this model; -1 otherwise.
    int DraggedRow(const QMimeData* Data) const;
    int DropRow(int Row, const QModelIndex& Parent) const;

    TOnCompletion* FList = nullptr;
    std::function<void(int, int)> FOnMove;
};
