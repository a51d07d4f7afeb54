#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

class TDC_Tables;
class TDCTable;

// Which pairs the data selection page shows: only included pairs, and of
// those the ones the owner filter, the text filter and "Hide selected
// tables/views" let through.
struct TDataPairFilter {
    // Upper-case owners whose pairs are hidden, joined by ",".
    QString Owners;
    QString Text;
    bool CaseSensitive = false;
    bool HideSelected = false;

    bool Shows(const TDCTable& Pair) const;
};

// The text the page's text filter searches: the source name, the target
// name when it differs, the source owner and the target owner when it
// differs, joined without separators.
QString DataPairSearchText(const TDCTable& Pair);

// The data selection page's list of table pairs, read in place from the
// project's list: a check image, owners and names (two lines when the sides
// differ), the key, the column count and the filter mark. Rows are the
// pairs the filter shows, in list order; the list must only change between
// Rebuild calls.
class TDataPairsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColCheck, ColOwner, ColName, ColIndex, ColColumns, ColFiltered, ColCount };
    // The hint and the column count of a pair, for the tests and the view.
    static QString ColumnsText(const TDCTable& Pair);
    static QString Hint(const TDCTable& Pair);
    static bool ColumnsChanged(const TDCTable& Pair);
    static bool TwoLines(const TDCTable& Pair);
    static bool HasRowFilter(const TDCTable& Pair);
    static const QColor ChangedColumnsColor;

    explicit TDataPairsModel(QObject* Parent = nullptr);

    // Not owned; nullptr shows no rows.
    void SetTables(TDC_Tables* Tables);
    TDC_Tables* Tables() const { return FTables; }
    void SetFilter(const TDataPairFilter& Filter) { FFilter = Filter; }
    const TDataPairFilter& Filter() const { return FFilter; }
    // Rebuilds the rows from the list and the filter.
    void Rebuild();
    // Repaints every row, the rows unchanged.
    void RepaintRows();

    TDCTable* Table(int Row) const;
    int RowOf(const TDCTable* Pair) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    QString CellText(const TDCTable& Pair, int Column) const;
    int RowHeight(const TDCTable& Pair) const;

    TDC_Tables* FTables = nullptr;
    TDataPairFilter FFilter;
    std::vector<int> FRows;
};
