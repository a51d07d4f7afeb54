#include "ui/data/script_messages_model.h"

#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages.h"

#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>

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
    FScanned = 0;
    FMessageRows.clear();
    TakeRowsFrom(0);
    endResetModel();
}

void TScriptMessagesModel::TakeRowsFrom(int First)
{
    const int Kept = FRows ? FRows->RowCount() : 0;
    for (int Index = First; Index < Kept; ++Index) {
        if (FRows->Row(Index)->Status != dsRow)
            FMessageRows.push_back(Index);
    }
    FScanned = Kept;
}

void TScriptMessagesModel::ShowNewRows()
{
    const int Kept = FRows ? FRows->RowCount() : 0;
    if (Kept < FScanned) {
        SetRows(FRows);
        return;
    }
    if (Kept == FScanned)
        return;
    int Messages = 0;
    for (int Index = FScanned; Index < Kept; ++Index)
        Messages += FRows->Row(Index)->Status != dsRow ? 1 : 0;
    if (Messages == 0) {
        FScanned = Kept;
        return;
    }
    const int First = static_cast<int>(FMessageRows.size());
    beginInsertRows(QModelIndex(), First, First + Messages - 1);
    TakeRowsFrom(FScanned);
    endInsertRows();
}

const TRowData* TScriptMessagesModel::MessageRow(int Row) const
{
    if (!FRows || Row < 0 || Row >= static_cast<int>(FMessageRows.size()))
        return nullptr;
    return FRows->Row(FMessageRows[static_cast<size_t>(Row)]);
}

int TScriptMessagesModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FMessageRows.size());
}

int TScriptMessagesModel::ImageIndexOf(bool ErrorRow)
{
    return ErrorRow ? ScriptMessagesErrorImage : ScriptMessagesInfoImage;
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
    case Qt::DecorationRole: {
        const bool ErrorRow = Row.ColData.size() >= 2 && Row.ColData[1].Text == QLatin1String("1");
        return QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(ImageIndexOf(ErrorRow))));
    }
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
    static const QRegularExpression Words(QStringLiteral("errors?"), QRegularExpression::CaseInsensitiveOption);
    QString Rest = Caption;
    Rest.remove(Words);
    bool Ok = false;
    const int Before = Rest.trimmed().toInt(&Ok);
    Count = (Ok ? Before : 0) + 1;
    return QStringLiteral("%1 Error%2").arg(Count).arg(Count == 1 ? QString() : QStringLiteral("s"));
}

TScriptMessagesFilter::TScriptMessagesFilter(TScriptMessagesModel* Source, QObject* Parent)
    : QSortFilterProxyModel(Parent)
    , FSource(Source)
{
    setSourceModel(Source);
}

void TScriptMessagesFilter::SetOnlyErrors(bool Value)
{
    if (FOnlyErrors == Value)
        return;
    FOnlyErrors = Value;
    invalidateRowsFilter();
}

const TRowData* TScriptMessagesFilter::ShownRow(int Row) const
{
    const QModelIndex Source = mapToSource(index(Row, 0));
    return Source.isValid() ? FSource->MessageRow(Source.row()) : nullptr;
}

bool TScriptMessagesFilter::filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const
{
    if (SourceParent.isValid())
        return false;
    const TRowData* Row = FSource->MessageRow(SourceRow);
    return Row && !ScriptMessageHiddenByFilter(*Row, FOnlyErrors);
}
