/*
 * Shows one side of an aligned set of compared table parts in a QTableView and draws the status
 * strip between the two grids. TCompareGridModel keeps a shared pointer to a TCompareGridRows and
 * turns each cell of its side into text, a check state, a foreground for differing cells and a
 * background by row status. TCompareCheckDelegate reads the check state and the CellDiffersRole
 * from that model to draw check-box cells itself. TCompareStatusColumn reads the row statuses
 * through the model of whichever grid has rows and paints one image per visible row into an
 * off-screen pixmap, which paintEvent copies in one call.
 */
#include "ui/schema/compare_display_grid.h"

#include "ui/schema/cmp_center_images.h"
#include "ui/schema/cmp_graph.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace {

const QColor& CompareGridDifferTextColor()
{
    static const QColor color = QColorFromBgr(0x0013FF);
    return color;
}

} // namespace

TCompareGridModel::TCompareGridModel(int Side, QObject* Parent)
    : QAbstractTableModel(Parent)
    , FSide(Side)
{
}

void TCompareGridModel::SetRows(std::shared_ptr<const TCompareGridRows> Rows)
{
    // The reset brackets the swap so attached views drop their cached rows and ask for the counts
    // again; without it a view could index the new rows with the old row count.
    beginResetModel();
    FRows = std::move(Rows);
    endResetModel();
}

int TCompareGridModel::rowCount(const QModelIndex& Parent) const
{
    // The model is flat: any valid parent is a child query and gets no rows, and no rows object
    // means an empty grid.
    return Parent.isValid() || !FRows ? 0 : FRows->RowCount();
}

int TCompareGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !FRows ? 0 : FRows->ColumnCount();
}

QColor TCompareGridModel::RowColor(int Row) const
{
    static const QColor absent = QColorFromBgr(0xF5F5F5);
    static const QColor present = QColorFromBgr(0xD2FBEE);
    // The codes are those of TCompareGridRows::RowStatus: 1 is a target-only row, 2 a source-only
    // row and 3 a modified pair; side 1 is the source side. For example status 1 gives side 1 the
    // absent colour and side 2 the present one; status 0 gives an invalid colour and so no
    // background.
    switch (FRows ? FRows->RowStatus(Row) : 0) {
    case 1:
        return FSide == 1 ? absent : present;
    case 2:
        return FSide == 1 ? present : absent;
    case 3:
        return present;
    default:
        return QColor();
    }
}

QVariant TCompareGridModel::data(const QModelIndex& Index, int Role) const
{
    if (!FRows || !Index.isValid())
        return {};
    const int row = Index.row();
    const int column = Index.column();
    const bool check = TCompareGridRows::IsCheckColumn(FRows->Mode(), column);
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return check ? QVariant() : QVariant(FRows->CellText(FSide, row, column));
    case Qt::CheckStateRole: {
        if (!check)
            return {};
        const QString text = FRows->CellText(FSide, row, column);
        // An empty text, as on a side with no object, gives no check state, so the delegate falls
        // back to plain painting and no box is drawn.
        if (text.isEmpty())
            return {};
        // ObjectText writes "1" or "0"; anything but "1" shows unchecked.
        return text == u"1" ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::ForegroundRole:
        return FRows->CellDiffers(row, column) ? QVariant(CompareGridDifferTextColor()) : QVariant();
    case Qt::BackgroundRole: {
        const QColor color = RowColor(row);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return check ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // Lets the delegate learn that a check cell differs, because a check cell has no text whose
    // colour could show it.
    case CellDiffersRole:
        return FRows->CellDiffers(row, column);
    default:
        return {};
    }
}

QVariant TCompareGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || !FRows)
        return {};
    if (Role == Qt::DisplayRole)
        return TCompareGridRows::ColumnCaption(FRows->Mode(), Section);
    if (Role == Qt::BackgroundRole)
        return QColorFromBgr(0xFFF7E6);
    return {};
}

void TCompareCheckDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const QVariant state = Index.data(Qt::CheckStateRole);
    // Text cells and check cells without a state keep the default painting.
    if (!state.isValid()) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    const QVariant background = Index.data(Qt::BackgroundRole);
    // The base paint is skipped for check cells, so the row background is filled here by hand.
    if (background.canConvert<QColor>())
        Painter->fillRect(Option.rect, background.value<QColor>());
    if (Index.data(TCompareGridModel::CellDiffersRole).toBool())
        Painter->fillRect(Option.rect.adjusted(12, 6, -12, -5), QColorFromBgr(0x0945C4));
    QStyleOptionButton box;
    const QStyle* style = Option.widget ? Option.widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, Option.widget);
    // Centres the style's indicator in the cell: the cell's centre minus the indicator's centre
    // plus its top-left. With an indicator at (0,0) of 13 by 13, centre (6,6), and a cell at
    // (100,40) of 35 by 20, centre (117,49), the box starts at (111,43).
    box.rect = QRect(Option.rect.center() - indicator.center() + indicator.topLeft(), indicator.size());
    box.state = QStyle::State_Enabled |
                (state.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, Painter, Option.widget);
}

TCompareStatusColumn::TCompareStatusColumn(QTableView* SourceGrid, QTableView* TargetGrid, QWidget* Parent)
    : QWidget(Parent)
    , FSourceGrid(SourceGrid)
    , FTargetGrid(TargetGrid)
{
    // A fixed width keeps the strip from taking or giving space between the two grids.
    setFixedWidth(20);
    // The whole widget is covered by the filled pixmap, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPixmap TCompareStatusColumn::StatusImage(int Status)
{
    switch (Status) {
    case 1:
        return QPixmap::fromImage(CmpCenterImage(TCmpCenterImage::ciAdded));
    case 2:
        return QPixmap::fromImage(CmpCenterImage(TCmpCenterImage::ciDeletedBlue));
    case 3:
        return QPixmap::fromImage(CmpCenterImage(TCmpCenterImage::ciModified));
    default:
        return QPixmap();
    }
}

QPixmap TCompareStatusColumn::RenderStatus() const
{
    // An empty size still yields a 1 by 1 pixmap, so the fill and the copy in paintEvent have a
    // valid picture.
    QPixmap picture(size().isEmpty() ? QSize(1, 1) : size());
    picture.fill(QColorFromBgr(0xFFFAF4));
    // Row positions come from the source grid when its model has rows, else from the target grid.
    QTableView* grid = FSourceGrid->model() && FSourceGrid->model()->rowCount() > 0 ? FSourceGrid : FTargetGrid;
    const auto* model = qobject_cast<const TCompareGridModel*>(grid->model());
    if (!model || !model->Rows())
        return picture;
    // The images line up with the grid's rows below its header and stop
    // above a horizontal scroll bar.
    const int headerHeight = grid->viewport()->y();
    const bool scrolls = FSourceGrid->horizontalScrollBar()->maximum() > 0 ||
                         FTargetGrid->horizontalScrollBar()->maximum() > 0;
    // With a horizontal scroll bar on either grid the clip ends 12 px above the strip's bottom;
    // without one it reaches 4 px past it, so nothing is cut off there.
    const int bottom = scrolls ? height() - 12 : height() + 4;
    QPainter painter(&picture);
    painter.setClipRect(QRect(0, headerHeight, width(), bottom - headerHeight));
    // Row positions are relative to the viewport, which starts below the header, so its top is
    // added to each image's y.
    const int viewportTop = grid->viewport()->y();
    // rowAt(0) is the first visible row, or -1 for an empty view, which skips the loop.
    for (int row = grid->rowAt(0); row >= 0 && row < model->rowCount(); ++row) {
        const int top = grid->rowViewportPosition(row);
        if (top > grid->viewport()->height())
            break;
        const QPixmap image = StatusImage(model->Rows()->RowStatus(row));
        if (!image.isNull()) {
            // Centres the image in its row: a 20 px row and a 16 px image put the image 2 px below
            // the row top.
            const int y = viewportTop + top + (grid->rowHeight(row) - image.height()) / 2;
            painter.drawPixmap(0, y, image);
        }
    }
    return picture;
}

void TCompareStatusColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, RenderStatus());
}
