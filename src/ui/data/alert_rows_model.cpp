/*
 * Presents the alerts of a list it only points to as rows of a Qt list view, and sizes those rows
 * to their text. The model reads each alert on demand: the message with CR LF pairs turned into LF
 * for the display and tooltip roles, and an icon chosen by ImageIndexOf from the shared small
 * image list. Fatal and bad alerts share one image, warnings have their own, and every other kind
 * falls back to a third. The delegate counts the LF breaks in the display text to give multi-line
 * messages enough height.
 */
#include "ui/data/alert_rows_model.h"

#include "model/alert_list.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace {

// The images of the alert kinds in the shared small image list.
constexpr int AlertRowsCriticalImage = 23;
constexpr int AlertRowsWarningImage = 60;
constexpr int AlertRowsOtherImage = 76;
// The row height the list is laid out for at its design font.
constexpr int AlertRowsDefaultHeight = 24;

} // namespace

TAlertRowsModel::TAlertRowsModel(QObject* Parent)
    : QAbstractListModel(Parent)
{
}

void TAlertRowsModel::SetAlerts(const TAlertList* Alerts)
{
    // The reset brackets the pointer swap so attached views drop every cached row and re-query
    // rowCount against the new list.
    beginResetModel();
    FAlerts = Alerts;
    endResetModel();
}

int TAlertRowsModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() || !FAlerts)
        return 0;
    return FAlerts->Count();
}

TErrorState TAlertRowsModel::AlertTypeAt(int Row) const
{
    return FAlerts->Items(Row)->AlertType;
}

int TAlertRowsModel::ImageIndexOf(TErrorState AlertType)
{
    switch (AlertType) {
    case esFatal:
    case esBad:
        return AlertRowsCriticalImage;
    case esWarning:
        return AlertRowsWarningImage;
    default:
        return AlertRowsOtherImage;
    }
}

QVariant TAlertRowsModel::data(const QModelIndex& Index, int Role) const
{
    // Guards against a row past the list's end as well as a missing list, since the list can
    // change behind the model.
    if (!Index.isValid() || !FAlerts || Index.row() >= FAlerts->Count())
        return {};
    const TAlertListItem* Alert = FAlerts->Items(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // The view breaks lines at LF; a CR would show as a glyph.
        QString Text = Alert->Msg;
        Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return Text;
    }
    case Qt::DecorationRole:
        // The icon is rebuilt from the image list on every request rather than cached.
        return QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(ImageIndexOf(Alert->AlertType))));
    default:
        return {};
    }
}

int TAlertRowDelegate::DefaultRowHeight()
{
    return AlertRowsDefaultHeight;
}

QSize TAlertRowDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
    // One line per LF plus one. For example, "a\nb" gives 2 lines, so with a line spacing of 16
    // the text needs 2 * 16 + 6 = 38 pixels.
    const int Lines = static_cast<int>(Index.data(Qt::DisplayRole).toString().count(u'\n')) + 1;
    const int TextHeight = Lines * QFontMetrics(Option.font).lineSpacing() + 6;
    // The tallest of the style's own hint, the text height and the default height wins. A single
    // short line at spacing 16 gives 22, so the default of 24 applies.
    Size.setHeight(std::max({Size.height(), TextHeight, DefaultRowHeight()}));
    return Size;
}
