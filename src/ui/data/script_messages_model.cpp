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
    FShown = Rows ? Rows->RowCount() : 0;
    endResetModel();
}

void TScriptMessagesModel::ShowNewRows()
{
    const int Kept = FRows ? FRows->RowCount() : 0;
    if (Kept < FShown) {
        SetRows(FRows);
        return;
    }
    if (Kept == FShown)
        return;
    beginInsertRows(QModelIndex(), FShown, Kept - 1);
    FShown = Kept;
    endInsertRows();
}

int TScriptMessagesModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FShown;
}

int TScriptMessagesModel::ImageIndexOf(bool ErrorRow)
{
    return ErrorRow ? ScriptMessagesErrorImage : ScriptMessagesInfoImage;
}

QVariant TScriptMessagesModel::data(const QModelIndex& Index, int Role) const
{
    if (!FRows || !Index.isValid() || Index.row() >= FShown)
        return {};
    const TRowData& Row = *FRows->Row(Index.row());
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
