/*
 * Presents the message rows of a TResultRows as a one-column list model without copying them.
 * FMessageRows holds the runner positions of every message row, FErrorRows holds those the "Only
 * Errors" filter keeps, and the shown list is one of the two. SetRows resets the model to a
 * runner, and ShowNewRows takes only the rows kept since the last scan, announcing them as one
 * insertion at the end. SetOnlyErrors switches lists and moves persistent indexes to the same
 * runner rows.
 */
#include "ui/data/script_messages_model.h"

#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages.h"

#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int ScriptMessagesErrorImage = 23;
constexpr int ScriptMessagesInfoImage = 77;

} // namespace

TScriptMessagesModel::TScriptMessagesModel(QObject* Parent)
    : QAbstractListModel(Parent)
{
}

void TScriptMessagesModel::SetRows(const TResultRows* Rows)
{
    beginResetModel();
    FRows = Rows;
    // Everything is scanned again from the first kept row, so the positions and the data-row count
    // start at zero.
    FScanned = 0;
    FDataRowsScanned = 0;
    FMessageRows.clear();
    FErrorRows.clear();
    FErrorsSorted = 0;
    TakeRowsFrom(0);
    FShownCount = static_cast<int>(ShownRows().size());
    endResetModel();
}

void TScriptMessagesModel::TakeRowsFrom(int First)
{
    const int Kept = FRows ? FRows->RowCount() : 0;
    if (FRows) {
        // FDataRowsScanned is the runner's data-row count at the end of the last scan, which
        // AppendPositionsFrom needs as the count before First.
        FRows->AppendPositionsFrom(First, FDataRowsScanned, false, FMessageRows);
        FDataRowsScanned = FRows->DataRowCount();
    }
    FScanned = Kept;
    // Error rows are sorted out only while the filter is on; SetOnlyErrors catches up on rows
    // taken while it was off.
    if (FOnlyErrors)
        SortErrorRows();
}

void TScriptMessagesModel::SortErrorRows()
{
    // FErrorsSorted marks how far FMessageRows has been filtered, so each call checks only the
    // newly added positions, and FErrorRows stays ascending.
    for (; FErrorsSorted < FMessageRows.size(); ++FErrorsSorted) {
        const int Position = FMessageRows[FErrorsSorted];
        if (!ScriptMessageHiddenByFilter(*FRows->Row(Position), true))
            FErrorRows.push_back(Position);
    }
}

void TScriptMessagesModel::ShowNewRows()
{
    const int Kept = FRows ? FRows->RowCount() : 0;
    // Fewer kept rows than scanned means the runner was cleared, so the model starts over with a
    // reset.
    if (Kept < FScanned) {
        SetRows(FRows);
        return;
    }
    if (Kept == FScanned)
        return;
    TakeRowsFrom(FScanned);
    // The view hears of the new rows once, whatever their number.
    const int Shown = static_cast<int>(ShownRows().size());
    // New rows that the filter hides change nothing the view sees. Example: with 10 rows shown and
    // 3 new shown rows, rows 10 to 12 are inserted.
    if (Shown == FShownCount)
        return;
    beginInsertRows(QModelIndex(), FShownCount, Shown - 1);
    FShownCount = Shown;
    endInsertRows();
}

void TScriptMessagesModel::SetOnlyErrors(bool Value)
{
    if (FOnlyErrors == Value)
        return;
    // The error rows must be current before any positions are mapped onto them.
    if (Value)
        SortErrorRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int>& Before = ShownRows();
    const std::vector<int>& After = Value ? FErrorRows : FMessageRows;
    // Persistent indexes still refer to the old list here; each is mapped through its runner
    // position, and one the filter hides becomes invalid.
    const QModelIndexList Old = persistentIndexList();
    QModelIndexList Moved;
    Moved.reserve(Old.size());
    for (const QModelIndex& Index : Old) {
        // Both lists are ascending runner positions: a shown row is found
        // again by a binary search.
        const int Position = Before[static_cast<size_t>(Index.row())];
        const auto Found = std::lower_bound(After.begin(), After.end(), Position);
        Moved.append(Found != After.end() && *Found == Position
                ? createIndex(static_cast<int>(Found - After.begin()), Index.column())
                : QModelIndex());
    }
    // Before was taken while the flag was unchanged; from here on, ShownRows returns the new list.
    FOnlyErrors = Value;
    FShownCount = static_cast<int>(ShownRows().size());
    changePersistentIndexList(Old, Moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const TRowData* TScriptMessagesModel::MessageRow(int Row) const
{
    // Rows past FShownCount are not yet announced to the view, so they read as absent.
    if (!FRows || Row < 0 || Row >= FShownCount)
        return nullptr;
    return FRows->Row(ShownRows()[static_cast<size_t>(Row)]);
}

std::vector<const TRowData*> TScriptMessagesModel::AllMessageRows() const
{
    std::vector<const TRowData*> All;
    All.reserve(FMessageRows.size());
    // Every message row, whatever the filter currently shows.
    for (const int Position : FMessageRows)
        All.push_back(FRows->Row(Position));
    return All;
}

int TScriptMessagesModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FShownCount;
}

int TScriptMessagesModel::ImageIndexOf(bool ErrorRow)
{
    return ErrorRow ? ScriptMessagesErrorImage : ScriptMessagesInfoImage;
}

QIcon TScriptMessagesModel::IconOf(bool ErrorRow) const
{
    // Made once: every paint of every row asks for one of the two.
    QIcon& Icon = FIcons[ErrorRow ? 1 : 0];
    if (Icon.isNull())
        Icon = QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(ImageIndexOf(ErrorRow))));
    return Icon;
}

QVariant TScriptMessagesModel::data(const QModelIndex& Index, int Role) const
{
    const TRowData* Shown = Index.isValid() ? MessageRow(Index.row()) : nullptr;
    if (!Shown)
        return {};
    const TRowData& Row = *Shown;
    switch (Role) {
    case Qt::DisplayRole: {
        // The view breaks lines at LF; a CR would show as a glyph.
        QString Text = ScriptMessageText(Row);
        Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return Text;
    }
    case Qt::DecorationRole:
        // Only the code "1" takes the error icon; any other code, or no code, takes the
        // information icon.
        return IconOf(Row.ColData.size() >= 2 && Row.ColData.View(1) == u"1");
    default:
        return {};
    }
}

QVariant TScriptMessagesModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Section == 0 && Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
        return ScriptMessagesTitle();
    return {};
}

QString NextErrorCaption(const QString& Caption, int& Count)
{
    // Strips every "error" or "errors" in any case and reads the number that is left; a caption
    // with no number counts from 0. Example: "3 Errors" gives Count 4 and "4 Errors", and "Error"
    // gives "1 Error".
    static const QRegularExpression Words(QStringLiteral("errors?"), QRegularExpression::CaseInsensitiveOption);
    QString Rest = Caption;
    Rest.remove(Words);
    bool Ok = false;
    const int Before = Rest.trimmed().toInt(&Ok);
    Count = (Ok ? Before : 0) + 1;
    return QStringLiteral("%1 Error%2").arg(Count).arg(Count == 1 ? QString() : QStringLiteral("s"));
}
