/*
 * A flat table model over the table pairs of a TDC_Tables that pass a TDataPairFilter. FRows holds
 * the positions in the pair list of the shown pairs; Rebuild fills it inside a model reset, and
 * Table turns a view row back into a pair. data supplies the owner and name text (two lines when
 * the sides differ), the check and filter images, the colour for changed column counts, a hint,
 * and a row height. The static helpers ColumnsText, ColumnsChanged, Hint, TwoLines and
 * HasRowFilter work on a single pair and need no model.
 */
#include "ui/project/data_pairs_model.h"

#include "project/dc_tables.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPixmap>
#include <QSize>

#include <algorithm>

namespace {

constexpr int DataPairsUncheckedImage = 5;
constexpr int DataPairsCheckedImage = 6;
constexpr int DataPairsFilterImage = 94;
// Rows of one line and of two; the larger of these and the font's lines.
constexpr int DataPairsOneLineHeight = 28;
constexpr int DataPairsTwoLineHeight = 48;

QString DataPairsTwoTexts(const QString& Source, const QString& Target)
{
    // Differing sides give two lines, which matches TwoLines and the taller row from RowHeight.
    return Source == Target ? Source : Source + u'\n' + Target;
}

QString DataPairsColumnWord(int Count)
{
    // Only counts above 1 are plural, so both 0 and 1 give "Column".
    return Count > 1 ? QStringLiteral("Columns") : QStringLiteral("Column");
}

// The mapped columns plus the larger of the one-sided column counts.
int DataPairsColumnTotal(const TDCTable& Pair)
{
    int sourceOnly = 0;
    int targetOnly = 0;
    const TDC_Columns* oneSided = Pair.UnMappedCols();
    // Columns in state cmsIgnored count on neither side. Example: 10 mapped, 3 source-only and 1
    // target-only give a total of 13.
    for (int i = 0; i < oneSided->Count(); ++i) {
        const TDCMapState state = oneSided->GetItem(i)->MapState;
        sourceOnly += state == cmsNoTarget ? 1 : 0;
        targetOnly += state == cmsNoSource ? 1 : 0;
    }
    return Pair.MappedCols()->Count() + std::max(sourceOnly, targetOnly);
}

bool DataPairsListHas(const QString& List, const QString& Name)
{
    // Entries are trimmed and compared exactly. Since the caller upper-cases the owner, only
    // upper-case entries such as "DBO, SYS" can match.
    for (const QString& entry : List.split(u',')) {
        if (entry.trimmed() == Name) {
            return true;
        }
    }
    return false;
}

} // namespace

const QColor TDataPairsModel::ChangedColumnsColor{0x80, 0x00, 0x80};

bool TDataPairFilter::Shows(const TDCTable& Pair) const
{
    // Order of checks: a pair not included is always hidden. HideSelected then shows only
    // unselected pairs and skips the owner and text tests.
    if (!Pair.FInclude) {
        return false;
    }
    if (HideSelected) {
        return !Pair.Selected();
    }
    // Whole owner names count, so that hiding "DBO" leaves "DB" shown.
    if (!Owners.isEmpty() && DataPairsListHas(Owners, Pair.SrcOwner.toUpper())) {
        return false;
    }
    // An empty text shows every pair that got this far.
    return Text.isEmpty() ||
           DataPairSearchText(Pair).contains(Text, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString DataPairSearchText(const TDCTable& Pair)
{
    // Example: table "ORDERS" on both sides with owners "A" and "B" gives "ORDERSAB".
    QString text = Pair.SrcTable;
    if (Pair.TgtTable != Pair.SrcTable) {
        text += Pair.TgtTable;
    }
    text += Pair.SrcOwner;
    if (Pair.TgtOwner != Pair.SrcOwner) {
        text += Pair.TgtOwner;
    }
    return text;
}

QString TDataPairsModel::ColumnsText(const TDCTable& Pair)
{
    // The count of selected mapped columns over the total, for example "4 of 13".
    return QStringLiteral("%1 of %2").arg(Pair.MappedCols()->SelectedCount()).arg(DataPairsColumnTotal(Pair));
}

bool TDataPairsModel::ColumnsChanged(const TDCTable& Pair)
{
    // -1 means no earlier count was recorded, so nothing counts as changed.
    return Pair.FLastColCount != -1 && Pair.FLastColCount != Pair.MappedCols()->Count();
}

// Example: 8 mapped columns, 10 recorded before and a total of 12 give "Mapping changed to 8
// mapped Columns from 10 mapped Columns out of 12 Columns".
QString TDataPairsModel::Hint(const TDCTable& Pair)
{
    const int mapped = Pair.MappedCols()->Count();
    const int total = DataPairsColumnTotal(Pair);
    if (ColumnsChanged(Pair)) {
        return QStringLiteral("Mapping changed to %1 mapped %2 from %3 mapped %4 out of %5 %6")
            .arg(mapped)
            .arg(DataPairsColumnWord(mapped))
            .arg(Pair.FLastColCount)
            .arg(DataPairsColumnWord(Pair.FLastColCount))
            .arg(total)
            .arg(DataPairsColumnWord(total));
    }
    return QStringLiteral("%1 mapped %2 out of possible %3 %4")
        .arg(mapped)
        .arg(DataPairsColumnWord(mapped))
        .arg(total)
        .arg(DataPairsColumnWord(total));
}

bool TDataPairsModel::TwoLines(const TDCTable& Pair)
{
    return Pair.SrcOwner != Pair.TgtOwner || Pair.SrcTable != Pair.TgtTable;
}

bool TDataPairsModel::HasRowFilter(const TDCTable& Pair)
{
    // A filter made only of whitespace counts as no filter.
    return !Pair.SrcFilter.trimmed().isEmpty() || !Pair.TgtFilter.trimmed().isEmpty();
}

TDataPairsModel::TDataPairsModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TDataPairsModel::SetTables(TDC_Tables* Tables)
{
    FTables = Tables;
    Rebuild();
}

void TDataPairsModel::Rebuild()
{
    // FRows stores positions in FTables, not pairs. Without tables the model is left empty.
    beginResetModel();
    FRows.clear();
    for (int i = 0; FTables && i < FTables->Count(); ++i) {
        if (FFilter.Shows(*FTables->GetItem(i))) {
            FRows.push_back(i);
        }
    }
    endResetModel();
}

void TDataPairsModel::RepaintRows()
{
    if (!FRows.empty()) {
        // Marks every cell as changed without a reset, so the view keeps its selection; with no
        // rows there is no valid index to signal.
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColCount - 1));
    }
}

TDCTable* TDataPairsModel::Table(int Row) const
{
    if (!FTables || Row < 0 || Row >= rowCount()) {
        return nullptr;
    }
    const int position = FRows[static_cast<size_t>(Row)];
    // The position is checked again in case the pair list shrank after the last Rebuild.
    return position < FTables->Count() ? FTables->GetItem(position) : nullptr;
}

int TDataPairsModel::RowOf(const TDCTable* Pair) const
{
    // A linear search; a pair that is filtered out or absent gives -1.
    for (int row = 0; row < rowCount(); ++row) {
        if (Table(row) == Pair) {
            return row;
        }
    }
    return -1;
}

int TDataPairsModel::rowCount(const QModelIndex& Parent) const
{
    // A flat table: child indexes have no rows.
    return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TDataPairsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColCount; }

QString TDataPairsModel::CellText(const TDCTable& Pair, int Column) const
{
    switch (Column) {
    case ColOwner:
        return DataPairsTwoTexts(Pair.SrcOwner, Pair.TgtOwner);
    case ColName:
        return DataPairsTwoTexts(Pair.SrcTable, Pair.TgtTable);
    case ColIndex:
        // The check and filtered columns have no text; they show only images.
        return Pair.HasCustomIndex ? QStringLiteral("Custom Sort") : Pair.IndexName;
    case ColColumns:
        return ColumnsText(Pair);
    default:
        return QString();
    }
}

int TDataPairsModel::RowHeight(const TDCTable& Pair) const
{
    const int line = QFontMetrics(QGuiApplication::font()).lineSpacing();
    // Example: a line spacing of 16 gives max(28, 28) = 28 for one line and max(48, 46) = 48 for
    // two; a spacing of 20 gives 32 and 54.
    return TwoLines(Pair) ? std::max(DataPairsTwoLineHeight, 2 * line + 14)
                          : std::max(DataPairsOneLineHeight, line + 12);
}

QVariant TDataPairsModel::data(const QModelIndex& Index, int Role) const
{
    // An invalid index, or a row made stale by a shrunken list, gives an empty value for every
    // role.
    const TDCTable* pair = Index.isValid() ? Table(Index.row()) : nullptr;
    if (!pair) {
        return {};
    }
    const int column = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
        return CellText(*pair, column);
    case Qt::DecorationRole:
        if (column == ColCheck) {
            return QPixmap::fromImage(
                ImgMgr().plSmall()->Image(pair->Selected() ? DataPairsCheckedImage : DataPairsUncheckedImage));
        }
        if (column == ColFiltered && HasRowFilter(*pair)) {
            return QPixmap::fromImage(ImgMgr().plSmall()->Image(DataPairsFilterImage));
        }
        return {};
    case Qt::ForegroundRole:
        if (column == ColColumns) {
            return ColumnsChanged(*pair) ? ChangedColumnsColor : QColor(Qt::black);
        }
        return {};
    case Qt::ToolTipRole:
        return Hint(*pair);
    case Qt::SizeHintRole:
        return QSize(-1, RowHeight(*pair));
    case Qt::AccessibleTextRole:
        // The check column, which has only an image, is read out as its state.
        return column == ColCheck ? (pair->Selected() ? QStringLiteral("Selected") : QStringLiteral("Not selected"))
                                  : CellText(*pair, column);
    default:
        return {};
    }
}

QVariant TDataPairsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    // Built once and indexed by section; the check column's header is blank, and sections out of
    // range give an empty value.
    static const QStringList captions{QString(),
                                      QStringLiteral("Owner"),
                                      QStringLiteral("Name"),
                                      QStringLiteral("Compare Sort (Index)"),
                                      QStringLiteral("Columns"),
                                      QStringLiteral("Filtered")};
    return Section >= 0 && Section < captions.size() ? captions.at(Section) : QVariant();
}
