/*
 * Draws the pair list's cells and its header. For a cell, paint lets the view's style draw only
 * the background and selection, then DrawPicture draws the column's picture and returns where the
 * text starts, and the text is elided into the rest. The header paints gradient sections with the
 * choose-all and choose-none pictures, the sort arrow and the caption, through three hooks whose
 * defaults read the cells helpers and the model. mousePressEvent records the press X, and
 * sectionClicked turns it into a section-relative X for SectionReleased, which PictureAt decodes.
 */
#include "ui/data/data_compare_delegate.h"

#include "project/dc_result.h"
#include "ui/controls/gradient_header.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_model.h"
#include "ui/data/data_compare_pictures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int DCPaintSortArrowUp = 55;
constexpr int DCPaintSortArrowDown = 56;
// These are the same plSmall indexes CountPicture uses for chosen and not chosen.
constexpr int DCPaintPictureChooseAll = 6;
constexpr int DCPaintPictureChooseNone = 5;
constexpr int DCPaintHeaderPictureTop = 3;

void DCPaintDrawCellText(QPainter& Painter, const QRect& Room, const QString& Text, Qt::Alignment Align,
                  const QFont& Font)
{
    // An empty text or a cell with no room left after the picture draws nothing.
    if (Text.isEmpty() || Room.width() <= 0) {
        return;
    }
    Painter.setFont(Font);
    const QString shown = Painter.fontMetrics().elidedText(Text, Qt::ElideRight, Room.width());
    // Only the horizontal part of the item's alignment is kept; text is always centred vertically.
    Painter.drawText(Room, static_cast<int>((Align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), shown);
}

} // namespace

TDataCompareDelegate::TDataCompareDelegate(TDataCompareModel* Model, QObject* Parent)
    : QStyledItemDelegate(Parent)
    , FModel(Model)
{
}

QSize TDataCompareDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // The height is fixed at 24 whatever the font, so pictures and option hit-testing line up row
    // by row.
    size.setHeight(RowHeight);
    return size;
}

void TDataCompareDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                 const QModelIndex& Index) const
{
    QStyleOptionViewItem background = Option;
    initStyleOption(&background, Index);
    // The text is taken before it is cleared, because the style pass below must not draw it.
    const QString text = background.text;
    // The view paints the background and selection; the tab the rest.
    background.text.clear();
    // Clearing the icon stops the style drawing a second picture over the one DrawPicture draws.
    background.icon = QIcon();
    const QWidget* widget = Option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, Painter, widget);

    Painter->save();
    const QRect cell = Option.rect;
    const int left = DrawPicture(*Painter, cell, Index);
    Painter->setPen(Option.palette.color(Option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    // The room ends TextMargin short of the right edge. For a count cell at left 100 and width 80,
    // left is 126 and the width is 179 - 4 - 126 + 1 = 50.
    const QRect room(left, cell.top(), cell.right() - TextMargin - left + 1, cell.height());
    DCPaintDrawCellText(*Painter, room, text, background.displayAlignment, Option.font);
    Painter->restore();
}

int TDataCompareDelegate::DrawPicture(QPainter& Painter, const QRect& Cell, const QModelIndex& Index) const
{
    const TDC_Result* result = FModel->Result(Index);
    const int column = Index.column();
    if (!result) {
        // A row without a result gets no picture, only the text margin.
        return Cell.left() + TextMargin;
    }
    if (column == DataCompareCells::colType) {
        const TImageList* objects = ImgMgr().piObjList16();
        // The type picture is centred in the whole cell; the type column has no text beside it.
        objects->Draw(Painter,
                      QPoint(Cell.left() + (Cell.width() - objects->Width()) / 2,
                             Cell.top() + (Cell.height() - objects->Height()) / 2),
                      DataCompareCells::TypePicture(*result));
        return Cell.left() + TextMargin;
    }
    if (DataCompareCells::ColumnKind(column) > 0) {
        const TImageList* small = ImgMgr().plSmall();
        small->Draw(Painter, QPoint(Cell.left() + PictureLeft, Cell.top() + (Cell.height() - small->Height()) / 2),
                    DataCompareCells::CountPicture(DataCompareCells::CountCell(*result, column)));
        // The text starts past the picture's 22-pixel room as well as the margin.
        return Cell.left() + TextMargin + PictureRoom;
    }
    if (column == DataCompareCells::colOptions) {
        for (int option = 0; option < DataCompareCells::OptionCount; ++option) {
            // These x positions use the same formula as OptionAt, so a click lands on the picture
            // drawn here.
            Painter.drawPixmap(Cell.left() + DataCompareCells::OptionLeft + option * (DataCompareCells::OptionSize + DataCompareCells::OptionSpacing), Cell.top() + DataCompareCells::OptionTop,
                               DataCompareOptionPicture(DataCompareCells::OptionPicture(option, DataCompareCells::OptionSet(*result, option))));
        }
    }
    return Cell.left() + TextMargin;
}

TDataCompareHeader::TDataCompareHeader(TDataCompareModel* Model, QWidget* Parent)
    : QHeaderView(Qt::Horizontal, Parent)
{
    // Hover is enabled so paintSection's hover highlight follows the mouse.
    setAttribute(Qt::WA_Hover, true);
    setSectionsClickable(true);
    // The built-in indicator is hidden because paintSection draws its own arrow from SortState.
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setFixedHeight(Height);
    HasChoosePictures = [](int Column) { return DataCompareCells::ColumnKind(Column) > 0; };
    Caption = [](int Column) { return DataCompareCells::ColumnCaption(Column); };
    SortState = [Model] {
        // With no model, no column is the sort column, so no arrow is drawn.
        return Model ? std::pair(Model->SortColumn(), Model->SortOrder()) : std::pair(-1, Qt::AscendingOrder);
    };
    // A click, not the end of a resize or a move: the section under the
    // press and the release is the same.
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int Column) { emit SectionReleased(Column, FPressX - sectionViewportPosition(Column)); });
}

int TDataCompareHeader::PictureAt(int X)
{
    // X 0 to 15 is choose-all, 18 to 33 choose-none, and 16, 17 or anything past 33 is neither.
    if (X >= 0 && X < ChooseAllRight) {
        return 1;
    }
    return X >= ChooseNoneLeft && X < ChooseNoneRight ? -1 : 0;
}

Qt::SortOrder TDataCompareHeader::NextSortOrder(int SortColumn, Qt::SortOrder Order, int Column)
{
    // A click on column 2 while it sorts ascending gives descending; a click on column 3 gives
    // ascending.
    return SortColumn == Column && Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void TDataCompareHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    if (!Painter || !Rect.isValid()) {
        return;
    }
    Painter->save();
    THeaderPaintInfo info;
    info.PaintRectangle = Rect;
    info.Position = visualIndex(LogicalIndex);
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    // Hover is taken from the cursor's current position, so only the section under the mouse draws
    // highlighted.
    info.IsHoverIndex = underMouse() && logicalIndexAt(mouse) == LogicalIndex;
    DrawGradientHeader(*Painter, info, hpeBackground, true);

    int left = Rect.left() + TDataCompareDelegate::TextMargin;
    int right = Rect.right() - TDataCompareDelegate::TextMargin;
    if (HasChoosePictures(LogicalIndex)) {
        const TImageList* small = ImgMgr().plSmall();
        small->Draw(*Painter, QPoint(Rect.left(), Rect.top() + DCPaintHeaderPictureTop), DCPaintPictureChooseAll);
        small->Draw(*Painter, QPoint(Rect.left() + ChooseNoneLeft, Rect.top() + DCPaintHeaderPictureTop), DCPaintPictureChooseNone);
        // The caption starts after the choose-none picture, 34 pixels in.
        left = Rect.left() + ChooseNoneRight;
    }
    const auto [sortColumn, sortOrder] = SortState();
    if (sortColumn == LogicalIndex) {
        // The arrow takes 18 pixels from the right, and the caption's room shrinks by the same
        // amount.
        right -= SortArrowRoom;
        const TImageList* small = ImgMgr().plSmall();
        small->Draw(*Painter, QPoint(right + 2, Rect.top() + (Rect.height() - small->Height()) / 2),
                    sortOrder == Qt::AscendingOrder ? DCPaintSortArrowUp : DCPaintSortArrowDown);
    }
    const QString caption = Caption(LogicalIndex);
    Painter->setPen(palette().color(QPalette::ButtonText));
    const QRect room(left, Rect.top(), right - left + 1, Rect.height());
    // Sections too narrow for any caption skip the text.
    if (room.width() > 0) {
        Painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                          Painter->fontMetrics().elidedText(caption, Qt::ElideRight, room.width()));
    }
    Painter->restore();
}

void TDataCompareHeader::mousePressEvent(QMouseEvent* Event)
{
    // This is recorded before the base handler, so the click signal that follows sees this press.
    FPressX = Event->position().toPoint().x();
    QHeaderView::mousePressEvent(Event);
}
