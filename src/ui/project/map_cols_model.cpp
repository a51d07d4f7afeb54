/*
 * Presents a table pair's mapped columns through a table model and paints its cells with a
 * two-line delegate. The model reads FPair->MappedCols() in place: SetPair and Refresh reset the
 * view, and RepaintRows only repaints, for changes of look such as new brackets. data supplies the
 * cell text and, for the Source and Target columns, a SecondLineRole line with nullability and
 * type, plus tooltips and images. The delegate paints a cell by default when its SecondLineRole is
 * empty; otherwise it draws the first line itself and the second line in a smaller font, and
 * sizeHint reserves room for both lines.
 */
#include "ui/project/map_cols_model.h"

#include "project/dc_tables.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

// Used by both paint and sizeHint, so the reserved height matches the drawn text.
constexpr int MapColsSecondLinePoints = 8;

QFont MapColsSecondLineFont(const QFont& Base)
{
    QFont font = Base;
    font.setPointSize(MapColsSecondLinePoints);
    return font;
}

} // namespace

QString ShownConversion(const QString& Conversion, const QString& ColumnName, const QString& LeftBracket,
                        const QString& RightBracket)
{
    QString plain = Conversion;
    // Every occurrence of each bracket is removed, not only at the ends. An empty bracket is
    // skipped.
    for (const QString& bracket : {LeftBracket, RightBracket}) {
        if (!bracket.isEmpty()) {
            plain.remove(bracket);
        }
    }
    // For example, with brackets "[" and "]", "[Name]" against column "NAME" becomes "Name", which
    // matches and shows nothing. "UPPER([Name])" becomes "UPPER(Name)", which does not match, so
    // the conversion is shown unchanged, brackets included.
    return plain.trimmed().compare(ColumnName, Qt::CaseInsensitive) == 0 ? QString() : Conversion;
}

TMapColsModel::TMapColsModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TMapColsModel::SetPair(TDCTable* Pair)
{
    // A whole reset, because the new pair's row count may differ entirely.
    beginResetModel();
    FPair = Pair;
    endResetModel();
}

void TMapColsModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

void TMapColsModel::RepaintRows()
{
    // With no rows there is no valid range, so nothing is signalled.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColCount - 1));
    }
}

void TMapColsModel::SetBrackets(const QString& SrcLeft, const QString& SrcRight, const QString& TgtLeft,
                                const QString& TgtRight)
{
    FSrcLeft = SrcLeft;
    FSrcRight = SrcRight;
    FTgtLeft = TgtLeft;
    FTgtRight = TgtRight;
    RepaintRows();
}

TDCColumn* TMapColsModel::Column(int Row) const
{
    // No pair or a row out of range gives nullptr, which data treats as an empty cell.
    return FPair && Row >= 0 && Row < FPair->MappedCols()->Count() ? FPair->MappedCols()->GetItem(Row) : nullptr;
}

int TMapColsModel::rowCount(const QModelIndex& Parent) const
{
    // The table is flat: a valid parent has no children.
    return Parent.isValid() || !FPair ? 0 : FPair->MappedCols()->Count();
}

int TMapColsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColCount; }

QVariant TMapColsModel::CellText(const TDCColumn& Column, int Kind) const
{
    switch (Kind) {
    case ColSrcCvt: return ShownConversion(Column.SrcCvt, Column.SrcCol, FSrcLeft, FSrcRight);
    case ColSource: return Column.SrcCol;
    case ColTarget: return Column.TgtCol;
    case ColTgtCvt: return ShownConversion(Column.TgtCvt, Column.TgtCol, FTgtLeft, FTgtRight);
    default: return {};
    }
}

QVariant TMapColsModel::SelectedImage(const TDCColumn& Column) const
{
    // The checks run in order, so FIgnoreCompare wins over a positive IndexPos, and both win over
    // Selected. A column with FIgnoreCompare set and IndexPos 2 shows NotComparedImage.
    int image = UncheckedImage;
    if (Column.FIgnoreCompare) {
        image = NotComparedImage;
    } else if (Column.IndexPos > 0) {
        image = KeyImage;
    } else if (Column.Selected) {
        image = CheckedImage;
    }
    return QPixmap::fromImage(ImgMgr().plSmall()->Image(image));
}

QVariant TMapColsModel::data(const QModelIndex& Index, int Role) const
{
    const TDCColumn* column = Index.isValid() ? Column(Index.row()) : nullptr;
    if (!column) {
        return {};
    }
    const int kind = Index.column();
    switch (Role) {
    case Qt::DisplayRole: return CellText(*column, kind);
    case SecondLineRole:
        // The source line puts nullability before the type, e.g. "Not Null " + type; the target
        // line puts it after.
        if (kind == ColSource) {
            return (column->FIsSrcAllowNull ? QStringLiteral("Null ") : QStringLiteral("Not Null ")) +
                   column->GetSrcType();
        }
        if (kind == ColTarget) {
            return column->GetTgtType() +
                   (column->FIsTgtAllowNull ? QStringLiteral(" Null") : QStringLiteral(" Not Null"));
        }
        return {};
    case Qt::ToolTipRole:
        if (kind == ColSource || kind == ColTarget) {
            return kind == ColSource ? column->GetSrcType() : column->GetTgtType();
        }
        return {};
    case Qt::DecorationRole:
        if (kind == ColSelected) {
            return SelectedImage(*column);
        }
        // The convert picture appears only when ShownConversion leaves text, so a plain quoted
        // name gets neither text nor picture.
        if ((kind == ColSrcCvt || kind == ColTgtCvt) && !CellText(*column, kind).toString().isEmpty()) {
            return QPixmap::fromImage(ImgMgr().plSmall()->Image(ConvertImage));
        }
        return {};
    default: return {};
    }
}

QVariant TMapColsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    // Captions are indexed in TColumn order; both convert columns share one caption.
    static const char* const captions[ColCount] = {"Convert", "Source", "Selected", "Target", "Convert"};
    return Section >= 0 && Section < ColCount ? QString::fromLatin1(captions[Section]) : QVariant();
}

void TMapColsDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const QString second = Index.data(TMapColsModel::SecondLineRole).toString();
    // Convert and Selected cells have no second line and keep the default painting.
    if (second.isEmpty()) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    const QString first = option.text;
    // The text is cleared so that the style draws only the background, selection and picture, and
    // the two lines are drawn by hand afterwards.
    option.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The text area is inset 4 pixels at each side and 2 at top and bottom.
    const QRect area = option.rect.adjusted(4, 2, -4, -2);
    const int firstHeight = option.fontMetrics.height();
    Painter->save();
    Painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    Painter->drawText(QRect(area.left(), area.top(), area.width(), firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(first, Qt::ElideRight, area.width()));
    const QFont small = MapColsSecondLineFont(option.font);
    Painter->setFont(small);
    // Fixed colours are used here, not palette roles.
    Painter->setPen(selected ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    Painter->drawText(QRect(area.left(), area.top() + firstHeight, area.width(), area.height() - firstHeight),
                      Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(small).elidedText(second, Qt::ElideRight, area.width()));
    // Restores the font and pen, so later cells painted with this painter are not affected.
    Painter->restore();
}

QSize TMapColsDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // The height is two line heights plus 6, which covers the 4 pixels of vertical inset; e.g. 16
    // + 12 + 6 = 34 when the second line's font is 12 high.
    const int twoLines = Option.fontMetrics.height() + QFontMetrics(MapColsSecondLineFont(Option.font)).height() + 6;
    size.setHeight(std::max(size.height(), twoLines));
    return size;
}
