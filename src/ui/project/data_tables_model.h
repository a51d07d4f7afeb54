#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class TDC_Tables;
class TDCTable;

// What a column of a table pair list shows.
enum class TPairColumn { Include, Owner, Source, Target, TgtOwner };

// The table pairs of a data comparison as rows, read in place from the
// project's list: an include box picture, the owners and names; new pairs
// (made automatically) in their own background colours. A filter keeps only
// the rows whose search text holds the filter text; the rows are the list's
// positions, so the list must only change between ShowAll or Refresh calls.
class TDataTablesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using TTextOf = std::function<QString(const TDCTable&)>;

    TDataTablesModel(std::vector<TPairColumn> Columns, QStringList Captions, QObject* Parent = nullptr);

    // Not owned; nullptr shows no rows.
    void SetTables(TDC_Tables* Tables);
    TDC_Tables* Tables() const { return FTables; }
    // The text of the "Source" column; the source name unless replaced.
    void SetSourceText(TTextOf Value) { FSourceText = std::move(Value); }
    // The text the filter searches in.
    void SetSearchText(TTextOf Value) { FSearchText = std::move(Value); }
    // Told "Cannot display item " and the error when a row cannot be read
    // (the list changed under the rows); the cell stays empty.
    void SetOnCellError(std::function<void(const QString&)> Value) { FOnCellError = std::move(Value); }

    // Every row again, in the list's order, the filter dropped.
    void ShowAll();
    // The rows whose search text holds Text; an empty text shows all.
    void ApplyFilter(const QString& Text, bool CaseSensitive);
    bool Filtered() const { return FFiltered; }
    // Rebuilds the rows after the list changed, keeping the filter.
    void Refresh();
    // Repaints every row, the list unchanged.
    void RepaintRows();

    TDCTable* Table(int Row) const;
    // The row showing Table; -1 when hidden or absent.
    int RowOf(const TDCTable* Table) const;
    TPairColumn ColumnKind(int Column) const { return FColumns.at(Column); }
    int ColumnOf(TPairColumn Kind) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // The backgrounds of new pairs, included and not.
    static const QColor NewIncludedColor;
    static const QColor NewExcludedColor;

private:
    QString CellText(const TDCTable& Table, TPairColumn Kind) const;
    QVariant CellData(const TDCTable& Table, TPairColumn Kind, int Role) const;
    void BuildRows();

    std::vector<TPairColumn> FColumns;
    QStringList FCaptions;
    TDC_Tables* FTables = nullptr;
    TTextOf FSourceText;
    TTextOf FSearchText;
    std::function<void(const QString&)> FOnCellError;
    std::vector<int> FRows;
    QString FFilterText;
    bool FFilterCase = false;
    bool FFiltered = false;
};
