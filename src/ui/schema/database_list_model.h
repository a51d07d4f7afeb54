#pragma once

#include <QAbstractListModel>
#include <QString>

class TStringList;

// The database names a connection frame fetched, one row per line of its
// list. The row count is set apart from the list, so that the rows shown
// follow the list only when asked to.
class TDatabaseListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TDatabaseListModel(QObject* Parent = nullptr);

    // Not owned; nullptr shows no names.
    void SetDatabaseList(const TStringList* List) { FDatabaseList = List; }
    const TStringList* DatabaseList() const { return FDatabaseList; }
    int ListCount() const;

    void SetNodeCount(int Count);
    // Makes the row count the list's line count when they differ.
    void FitNodeCount();

    // The first row whose name equals Text, trimmed, in any letter case; the
    // first row when none does or Text is empty; invalid without rows.
    QModelIndex MatchDatabaseName(const QString& Text) const;
    QString DatabaseName(int Row) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    const TStringList* FDatabaseList = nullptr;
    int FNodeCount = 0;
};
