#pragma once

#include <QAbstractTableModel>

class THistoryItem;
class THistoryList;

// The run history as the history panel lists it, read in place: the
// project's type image, its name and its last run.
class TProjectHistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { TypeColumn, NameColumn, LastRunColumn, ColumnCount };

    explicit TProjectHistoryModel(QObject* Parent = nullptr);

    // The list to show (not owned); nullptr shows nothing.
    void SetHistoryList(THistoryList* List);
    THistoryList* HistoryList() const { return FList; }
    // The list changed as a whole.
    void Reload();
    THistoryItem* EntryAt(const QModelIndex& Index) const;
    // Removes the entry of the row.
    void RemoveRow(int Row);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    THistoryList* FList = nullptr;
};

// The list image (24-pixel list) and the hint of a history entry's project type.
int ProjectHistoryTypeImage(int ProjectType);
QString ProjectHistoryTypeHint(int ProjectType);
// "Run %d %s": how often the project ran, "time" made plural above 1.
QString ProjectHistoryRunHint(int Frequency);
