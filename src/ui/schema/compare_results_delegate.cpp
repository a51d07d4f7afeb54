/*
 * Paints the compare results grid's cells from the TResult record each index carries under
 * RecordRole. Rows without a record go to the PaintGroupRow callback, and to the default painting
 * when that callback is unset or returns false; record rows get the style's background first, then
 * state and selection images, the kind image with optional text, or plain text, chosen by column.
 * Per-column alignments set through SetColumnAlignment steer where both images and text go, and a
 * cell's text may hold two lines split at a carriage return, the second drawn smaller and grey.
 */
#include "ui/schema/compare_results_delegate.h"

#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/schema/compare_results_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include <vector>

namespace {

// Pixels kept between a cell's edge and its image or text.
constexpr int kCompareDelegateGap = 3;

// The model stores the record pointer as a quintptr; a missing role yields 0 and so a null record.
const TResult* CompareDelegateRecord(const QModelIndex& Index)
{
    return reinterpret_cast<const TResult*>(Index.data(TCompareResultsModel::RecordRole).value<quintptr>());
}

// Null for any other model; PaintImages then treats the results as not switched.
const TCompareResultsModel* CompareDelegateModel(const QModelIndex& Index)
{
    return qobject_cast<const TCompareResultsModel*>(Index.model());
}

} // namespace

TCompareResultsDelegate::TCompareResultsDelegate(QObject* Parent)
    : QStyledItemDelegate(Parent)
{
}

// Splits at the first CR only, dropping one LF right after it, so the result has one or two parts
// and any later breaks stay in the second. "a\r\nb" gives a and b; "a\r" gives a and an empty
// line.
QStringList TCompareResultsDelegate::SplitCellText(const QString& Text)
{
    const qsizetype cr = Text.indexOf(u'\r');
    if (cr < 0) {
        return {Text};
    }
    qsizetype next = cr + 1;
    if (next < Text.size() && Text.at(next) == u'\n') {
        ++next;
    }
    return {Text.left(cr), Text.mid(next)};
}

Qt::Alignment TCompareResultsDelegate::ColumnAlignment(int Column) const
{
    return Column >= 0 && Column < ccColumnCount ? FAlignments[static_cast<size_t>(Column)] : Qt::AlignLeft;
}

// Vertical flags are masked off and out-of-range columns ignored, so stored alignments stay
// horizontal only.
void TCompareResultsDelegate::SetColumnAlignment(int Column, Qt::Alignment Value)
{
    if (Column >= 0 && Column < ccColumnCount) {
        FAlignments[static_cast<size_t>(Column)] = Value & Qt::AlignHorizontal_Mask;
    }
}

// Width comes from the base delegate; height comes from the model's SizeHintRole, or is 24 when
// that gives none.
QSize TCompareResultsDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const QSize hint = Index.data(Qt::SizeHintRole).toSize();
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), hint.height() > 0 ? hint.height() : 24);
}

void TCompareResultsDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                    const QModelIndex& Index) const
{
    const TResult* record = CompareDelegateRecord(Index);
    if (!record) {
        if (PaintGroupRow && PaintGroupRow(*Painter, Option, Index)) {
            return;
        }
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    // The style draws only the background, selection and focus; text and images are drawn
    // afterwards by this delegate.
    option.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
    // Saved and restored around the helpers because PaintText changes the painter's font and pen.
    Painter->save();
    switch (Index.column()) {
    case ccState:
    case ccSelect: PaintImages(*Painter, Option, Index); break;
    case ccType: {
        PaintKindImage(*Painter, Option, static_cast<int>(record->TypeImgID));
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        // Without a view the type text always shows; in a viewport narrower than TypeTextMinWidth
        // only the kind image is drawn.
        if (!view || view->viewport()->width() >= TypeTextMinWidth) {
            PaintText(*Painter, Option, Index, ImgMgr().piObjList16()->Width());
        }
        break;
    }
    default: PaintText(*Painter, Option, Index, 0); break;
    }
    Painter->restore();
}

// Example with a 100-pixel cell starting at x 0 and 16-pixel images: left alignment gives 3,
// centred 0 + 50 - 8 - 3 = 39, right 99 - 3 - 16 = 80; vertically the image is always centred.
void TCompareResultsDelegate::PaintKindImage(QPainter& Painter, const QStyleOptionViewItem& Option, int Kind) const
{
    const TImageList* kinds = ImgMgr().piObjList16();
    const Qt::Alignment alignment = ColumnAlignment(ccType);
    int left = Option.rect.left() + kCompareDelegateGap;
    if (alignment.testFlag(Qt::AlignHCenter)) {
        left = Option.rect.left() + Option.rect.width() / 2 - kinds->Width() / 2 - kCompareDelegateGap;
    } else if (alignment.testFlag(Qt::AlignRight)) {
        left = Option.rect.right() - kCompareDelegateGap - kinds->Width();
    }
    kinds->Draw(Painter, QPoint(left, Option.rect.top() + (Option.rect.height() - kinds->Height()) / 2), Kind);
}

void TCompareResultsDelegate::PaintText(QPainter& Painter, const QStyleOptionViewItem& Option,
                                        const QModelIndex& Index, int ImageWidth) const
{
    const QStringList lines = SplitCellText(Index.data(Qt::DisplayRole).toString());
    const bool selected = Option.state.testFlag(QStyle::State_Selected);
    Qt::Alignment horizontal = ColumnAlignment(Index.column());
    // Left alignment by default: the text starts after ImageWidth and the gap.
    QRect cell = Option.rect.adjusted(ImageWidth + kCompareDelegateGap, 0, -kCompareDelegateGap, 0);
    if (horizontal.testFlag(Qt::AlignRight)) {
        // Right-aligned text leaves room for an image on the right, where PaintKindImage puts it.
        cell = Option.rect.adjusted(kCompareDelegateGap, 0, -(ImageWidth + kCompareDelegateGap), 0);
    } else if (horizontal.testFlag(Qt::AlignHCenter) && ImageWidth > 0) {
        // The kind image sits just left of the middle; its text follows it.
        cell = Option.rect.adjusted(Option.rect.width() / 2, 0, -kCompareDelegateGap, 0);
        horizontal = Qt::AlignLeft;
    } else if (horizontal.testFlag(Qt::AlignHCenter)) {
        cell = Option.rect.adjusted(kCompareDelegateGap, 0, -kCompareDelegateGap, 0);
    }
    QColor textColor = Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // With GrayOwners set, both owner columns use light grey even on selected rows.
    if (GrayOwners && (Index.column() == ccSourceOwner || Index.column() == ccTargetOwner)) {
        textColor = QColor(Qt::lightGray);
    }
    Painter.setFont(Option.font);
    Painter.setPen(textColor);
    const QFontMetrics metrics(Option.font);
    const QString first = metrics.elidedText(lines.front(), Qt::ElideRight, cell.width());
    if (lines.size() == 1) {
        Painter.drawText(cell, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, first);
        return;
    }
    // Two-line cells: the first line sits 2 pixels below the top in the cell font, the second just
    // under it in 8 points, white when selected and light grey otherwise, each elided to the cell
    // width.
    const QRect firstLine(cell.left(), cell.top() + 2, cell.width(), metrics.height());
    Painter.drawText(firstLine, horizontal | Qt::AlignTop | Qt::TextSingleLine, first);
    QFont small = Option.font;
    small.setPointSize(8);
    Painter.setFont(small);
    Painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::lightGray));
    const QFontMetrics smallMetrics(small);
    const QRect secondLine(cell.left(), firstLine.bottom() + 1, cell.width(), smallMetrics.height());
    Painter.drawText(secondLine, horizontal | Qt::AlignTop | Qt::TextSingleLine,
                     smallMetrics.elidedText(lines.at(1), Qt::ElideRight, cell.width()));
}

// Called only for rows with a record. The selection column shows one image; the state column shows
// the state image plus the mark when it is not negative. The strip is centred, so two 16-pixel
// images in a 40-pixel cell start 4 pixels in.
void TCompareResultsDelegate::PaintImages(QPainter& Painter, const QStyleOptionViewItem& Option,
                                          const QModelIndex& Index) const
{
    const TResult* record = CompareDelegateRecord(Index);
    const TCompareResultsModel* model = CompareDelegateModel(Index);
    const TImageList* images = ImgMgr().plSmall();
    std::vector<int> shown;
    if (Index.column() == ccSelect) {
        shown.push_back(ResultSelectImage(*record));
    } else {
        const TCompareStateImages state = ResultStateImages(*record, model && model->Switched());
        shown.push_back(state.State);
        if (state.Mark >= 0) {
            shown.push_back(state.Mark);
        }
    }
    const int width = static_cast<int>(shown.size()) * images->Width();
    int left = Option.rect.left() + (Option.rect.width() - width) / 2;
    const int top = Option.rect.top() + (Option.rect.height() - images->Height()) / 2;
    for (int image : shown) {
        images->Draw(Painter, QPoint(left, top), image);
        left += images->Width();
    }
}
