#pragma once

#include <QAbstractTableModel>

class TDCTable;

// The mapped columns of one table pair as the key panel shows them, read in
// place: the types without brackets, the names, and the place in the row
// key with its mark ("-" outside the key).
class TKeyColumnsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColSrcType, ColSrcName, ColPos, ColTgtName, ColTgtType, ColCount };

    explicit TKeyColumnsModel(QObject* Parent = nullptr);

    // Not owned; nullptr shows no rows.
    void SetPair(TDCTable* Pair);
    TDCTable* Pair() const { return FPair; }
    // Rebuilds the rows after the column list changed.
    void Refresh();

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // The plSmall images of a key column and of one that may join the key.
    static constexpr int KeyImage = 91;
    static constexpr int EmptyKeyImage = 92;

private:
    TDCTable* FPair = nullptr;
};
