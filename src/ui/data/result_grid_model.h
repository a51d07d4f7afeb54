#pragma once

#include <QAbstractTableModel>

#include <vector>

class TResultRows;

// The rows of a select as a grid: the columns of the runner's header over
// the data rows it keeps, read in place. Messages of the same run stay in
// the message list; the grid keeps only the positions of its rows.
class TResultGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TResultGridModel(QObject* Parent = nullptr);

    // The runner whose rows to show (not owned; nullptr for none).
    void SetRows(const TResultRows* Rows);
    // Takes the header and the data rows the runner kept since the last call.
    void ShowNewRows();

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    int HeaderColumns() const;

    const TResultRows* FRows = nullptr;
    int FScanned = 0;
    // The data rows among the runner rows looked at.
    int FDataRowsScanned = 0;
    int FColumns = 0;
    std::vector<int> FDataRows;
};
