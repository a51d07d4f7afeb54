/*
 * Builds the header lists of the row view from a table pair's column mapping. DataCmpPlaceColumns
 * walks the mapped columns once and gives each shown column two positions: its place among the
 * shown values and its place among the stored values, where an active column converted on both
 * sides takes two stored slots. The standard list then adds one entry per column, and the
 * side-by-side list adds a source and a target entry. Both lists put the key columns first, in key
 * order, and the rest after them in mapping order.
 */
#include "ui/data/data_cmp_headers.h"

#include "project/dc_tables.h"

#include <algorithm>
#include <vector>

namespace {

// A shown column with its place in a merged row (Shown) and in the stored
// row (Stored).
struct TDataCmpPlacedColumn {
    const TDCColumn* Column = nullptr;
    int Shown = 0;
    int Stored = 0;
};

struct TDataCmpPlacement {
    std::vector<TDataCmpPlacedColumn> Keys;       // in key order
    std::vector<TDataCmpPlacedColumn> Compared;   // in mapping order
};

bool DataCmpConvertedBothSides(const TDCColumn& Column)
{
    return Column.SrcOC && Column.TgtOC;
}

// Walks the mapping once, so that a key column gets the positions its value
// really has even when a column stored twice comes before it.
TDataCmpPlacement DataCmpPlaceColumns(TDCTable& Table)
{
    TDataCmpPlacement placement;
    int shown = 0;
    int stored = 0;
    const TDC_Columns& columns = *Table.MappedCols();
    for (int i = 0; i < columns.Count(); ++i) {
        const TDCColumn* column = columns.GetItem(i);
        // An IndexPos above zero marks a key column; a key column is placed even when it is not
        // active.
        const bool key = column->IndexPos > 0;
        if (!key && !column->Active()) {
            continue;
        }
        (key ? placement.Keys : placement.Compared).push_back({column, shown, stored});
        ++shown;
        // A mapping of key K, then C converted on both sides, then D gives Shown 0, 1, 2 and
        // Stored 0, 1, 3, because C takes stored slots 1 and 2.
        stored += column->Active() && DataCmpConvertedBothSides(*column) ? 2 : 1;
    }
    // The sort is stable, so keys with the same IndexPos keep their mapping order.
    std::stable_sort(placement.Keys.begin(), placement.Keys.end(),
                     [](const TDataCmpPlacedColumn& A, const TDataCmpPlacedColumn& B) {
                         return A.Column->IndexPos < B.Column->IndexPos;
                     });
    return placement;
}

QString DataCmpCaption(const TDCColumn& Column)
{
    // Names that differ only in letter case show once, in the source spelling; other pairs show as
    // source/target.
    if (Column.SrcCol.compare(Column.TgtCol, Qt::CaseInsensitive) == 0) {
        return Column.SrcCol;
    }
    return Column.SrcCol + u'/' + Column.TgtCol;
}

void DataCmpAddInternal(THeadInfoList& HeadList, const QString& Caption, int Position, const QString& Hint = {})
{
    THeadEntry entry{Caption, {}};
    // Internal columns take the same position in both the merged row and the stored row.
    entry.Info.OriginalPos = Position;
    entry.Info.SbsOriginalPos = Position;
    entry.Info.IsInternalGen = true;
    entry.Info.HintVal = Hint;
    HeadList.push_back(std::move(entry));
}

THeadEntry DataCmpColumnEntry(const TDataCmpPlacedColumn& Placed, bool Key)
{
    const TDCColumn& column = *Placed.Column;
    THeadEntry entry{DataCmpCaption(column), {}};
    entry.Info.IsIndex = Key;
    entry.Info.SbsOriginalPos = Placed.Stored;
    entry.Info.HintVal = DataCmpColumnHint(column);
    entry.Info.IsUTF = column.FIsSrcUnicode;
    // Only compared columns get the conversion and not-compared flags; key entries keep their
    // defaults.
    if (!Key) {
        entry.Info.CompDiff = column.SrcOC;
        entry.Info.NotCompared = !column.Selected;
    }
    return entry;
}

// The source entry and, after it, the target entry of one column.
void DataCmpAddPair(THeadInfoList& HeadList, const TDataCmpPlacedColumn& Placed, bool Key)
{
    THeadEntry source = DataCmpColumnEntry(Placed, Key);
    // Two internal entries come first, so shown column n uses fields 2n+2 and 2n+3; the first
    // column fills 2 and 3.
    source.Info.OriginalPos = 2 * Placed.Shown + 2;
    // The target starts as a copy of the source entry, stored position included, and then only the
    // target-specific fields change.
    THeadEntry target = source;
    target.Info.OriginalPos = 2 * Placed.Shown + 3;
    target.Info.TgtCol = true;
    target.Info.IsUTF = Placed.Column->FIsTgtUnicode;
    if (!Key) {
        target.Info.CompDiff = Placed.Column->TgtOC;
    }
    HeadList.push_back(std::move(source));
    HeadList.push_back(std::move(target));
}

} // namespace

QString DataCmpColumnHint(const TDCColumn& Column)
{
    const QString source = Column.GetSrcType();
    const QString target = Column.GetTgtType();
    QString hint = source == target ? QStringLiteral("Data Type: %1").arg(source)
                                    : QStringLiteral("Data Type Src: %1 Tgt:%2").arg(source, target);
    if (DataCmpConvertedBothSides(Column)) {
        hint += QStringLiteral("\nCompared using ") + Column.SrcCvt + u'\n' + Column.TgtCvt;
    }
    return hint;
}

void BuildStandardHeaderList(TDCTable* Table, THeadInfoList& HeadList)
{
    HeadList.clear();
    // These leading entries are added even when there is no table.
    DataCmpAddInternal(HeadList, QStringLiteral("Inc"), 0);
    DataCmpAddInternal(HeadList, QStringLiteral("Side"), 1, QStringLiteral("A = Source and B = Target row"));
    DataCmpAddInternal(HeadList, QStringLiteral("Status"), 2);
    if (Table == nullptr) {
        return;
    }
    const TDataCmpPlacement placement = DataCmpPlaceColumns(*Table);
    // The key pass runs first, so every key column comes before every compared column.
    for (const bool key : {true, false}) {
        for (const TDataCmpPlacedColumn& placed : key ? placement.Keys : placement.Compared) {
            THeadEntry entry = DataCmpColumnEntry(placed, key);
            // Three leading texts come before the columns, so shown column 0 reads field 3.
            entry.Info.OriginalPos = placed.Shown + 3;
            HeadList.push_back(std::move(entry));
        }
    }
}

void BuildSideBySideHeaderList(TDCTable* Table, THeadInfoList& HeadList)
{
    HeadList.clear();
    DataCmpAddInternal(HeadList, QStringLiteral("Inc"), 0);
    DataCmpAddInternal(HeadList, QStringLiteral("Status"), 1);
    if (Table == nullptr) {
        return;
    }
    const TDataCmpPlacement placement = DataCmpPlaceColumns(*Table);
    for (const bool key : {true, false}) {
        for (const TDataCmpPlacedColumn& placed : key ? placement.Keys : placement.Compared) {
            DataCmpAddPair(HeadList, placed, key);
        }
    }
}
