/*
 * Shows one schema group as a read-only list. TGroupRowsModel holds the group's lines and serves,
 * through item roles, each row's shown text, its background and a grey foreground for hidden rows.
 * TGroupRowsDelegate reads those roles back to paint row 0 as a heading band and every other row
 * as one elided line. TGroupRowsView joins the model and delegate, and turns clicks into find
 * requests. Clicks read the raw lines through the same static RowText and IsHiddenRow helpers as
 * data(), so the text handed on is the text drawn.
 */
#include "ui/schema/schema_group_list.h"

#include <QPainter>

namespace {

// sizeHint uses these heights, so the heading row is taller than object rows; the left margin is
// shared by paint's text rect and sizeHint's width so both agree on where text starts.
constexpr int kGroupRowHeight = 30;
constexpr int kGroupHeadingHeight = 45;
constexpr int kGroupLeftMargin = 40;
constexpr int kGroupHeadingFontSize = 16;
const QColor kGroupHeadingBand(66, 162, 240);
const QColor kGroupHeadingBack(184, 237, 254);
const QColor kGroupEvenBack(236, 236, 236);
const QColor kGroupHiddenText(180, 194, 199);
// RowText strips exactly this prefix's length, so a line "%%Foo" is shown and handed on as "Foo".
const QString kGroupHiddenMark = QStringLiteral("%%");

} // namespace

void TGroupRowsModel::SetLines(const QStringList& Lines)
{
    // A reset rather than row inserts, since the whole list is replaced; views drop cached indexes
    // and row sizes.
    beginResetModel();
    FLines = Lines;
    endResetModel();
}

// Example: for {"G", "a", "%%b"} row 0 gives "G - 2" and row 2 gives "b"; for {"S"} alone row 0
// gives "Schema: S"; a row outside the list gives an empty string.
QString TGroupRowsModel::RowText(const QStringList& Lines, int Row)
{
    if (Row < 0 || Row >= Lines.size()) {
        return {};
    }
    if (Row == 0) {
        return Lines.size() > 1 ? QStringLiteral("%1 - %2").arg(Lines[0]).arg(Lines.size() - 1)
                                : QStringLiteral("Schema: %1").arg(Lines[0]);
    }
    return IsHiddenRow(Lines, Row) ? Lines[Row].mid(kGroupHiddenMark.size()) : Lines[Row];
}

bool TGroupRowsModel::IsHiddenRow(const QStringList& Lines, int Row)
{
    // Row 0 is never hidden, even if the heading line starts with the mark.
    return Row > 0 && Row < Lines.size() && Lines[Row].startsWith(kGroupHiddenMark);
}

int TGroupRowsModel::rowCount(const QModelIndex& Parent) const
{
    // A flat list: only the invisible root has rows.
    return Parent.isValid() ? 0 : static_cast<int>(FLines.size());
}

QVariant TGroupRowsModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid()) {
        return {};
    }
    const int row = Index.row();
    switch (Role) {
    case Qt::DisplayRole:
    // Accessible text is the stripped display text, so assistive tools get what is drawn.
    case Qt::AccessibleTextRole: return RowText(FLines, row);
    case Qt::BackgroundRole:
        if (row == 0) {
            return kGroupHeadingBack;
        }
        // Odd rows are white and even rows grey, so the first object row under the heading is
        // white.
        return row % 2 == 1 ? QColor(Qt::white) : kGroupEvenBack;
    case Qt::ForegroundRole:
        // An invalid QVariant makes the delegate fall back to the palette's text colour, and it is
        // also what allows the hover underline.
        return IsHiddenRow(FLines, row) ? QVariant(kGroupHiddenText) : QVariant();
    default: return {};
    }
}

void TGroupRowsDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // Save and restore keep font and pen changes from leaking into the next row; the heading
    // branch restores before its early return.
    Painter->save();
    const QString text = Index.data(Qt::DisplayRole).toString();
    if (Index.row() == 0) {
        Painter->fillRect(Option.rect, kGroupHeadingBand);
        QFont font = Option.font;
        font.setPointSize(kGroupHeadingFontSize);
        Painter->setFont(font);
        Painter->setPen(Qt::white);
        // The heading text is inset 20 px on each side and 5 px at top and bottom, top-aligned and
        // not elided.
        Painter->drawText(Option.rect.adjusted(20, 5, -20, -5), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          text);
        Painter->restore();
        return;
    }
    Painter->fillRect(Option.rect, Index.data(Qt::BackgroundRole).value<QColor>());
    const QVariant foreground = Index.data(Qt::ForegroundRole);
    Painter->setFont(Option.font);
    Painter->setPen(foreground.isValid() ? foreground.value<QColor>() : Option.palette.color(QPalette::Text));
    // Only rows without a foreground colour, which are the clickable, non-hidden ones, get the
    // hover underline.
    if (Option.state.testFlag(QStyle::State_MouseOver) && !foreground.isValid()) {
        QFont hot = Option.font;
        hot.setUnderline(true);
        Painter->setFont(hot);
    }
    const QRect textRect = Option.rect.adjusted(kGroupLeftMargin, 0, -4, 0);
    // Elided on the right to fit between the left margin and a 4 px right inset.
    Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      Option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    Painter->restore();
}

QSize TGroupRowsDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // The width is the full text width plus the margin; with the horizontal scrollbar off, wider
    // rows are elided in paint instead.
    const int width = Option.fontMetrics.horizontalAdvance(Index.data(Qt::DisplayRole).toString()) + kGroupLeftMargin;
    return {width, Index.row() == 0 ? kGroupHeadingHeight : kGroupRowHeight};
}

TGroupRowsView::TGroupRowsView(QWidget* Parent)
    : QListView(Parent)
    , FModel(new TGroupRowsModel(this))
{
    setObjectName(QStringLiteral("vGroupInfo"));
    setModel(FModel);
    setItemDelegate(new TGroupRowsDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking lets State_MouseOver reach the delegate without a button pressed.
    setMouseTracking(true);
    // The heading row is taller than the rest, so item sizes cannot be uniform.
    setUniformItemSizes(false);
    setAccessibleName(QStringLiteral("Group objects"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& Index) { RowClicked(Index); });
}

void TGroupRowsView::RowClicked(const QModelIndex& Index)
{
    const int row = Index.row();
    // The heading and the objects the filter hides are no find request.
    if (!Index.isValid() || row == 0 || TGroupRowsModel::IsHiddenRow(FModel->Lines(), row) || !OnFindRequest) {
        return;
    }
    // The stripped, shown text is handed on, not the raw line.
    OnFindRequest(TGroupRowsModel::RowText(FModel->Lines(), row));
}
