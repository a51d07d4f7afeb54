/*
 * A tree view whose columns pick their editor by a registered name and draw check boxes or button
 * images in cells with non-text content. The delegate paints each cell from the text OnGetNonText
 * hands back and stores the drawn picture and its offset in the cell's column. Mouse moves and
 * presses test points against that stored rectangle, a left release runs the pressed column's
 * OnClick, and a header resize clears the offsets until the next paint.
 */
#include "ui/controls/virtual_edit_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <utility>

namespace {

// This is the side of the check picture; sizeHint keeps rows at least 2 pixels taller than it.
constexpr int EditTreeCheckSize = 16;

QHash<QString, TEditLinkFactory>& EditLinkRegistry()
{
    // The registry is built on first use and shared by every tree; it starts with four names, and
    // lookups compare names exactly, case included.
    static QHash<QString, TEditLinkFactory> registry{
        {QStringLiteral("Edit"), [](QWidget* Parent) { return new QLineEdit(Parent); }},
        {QStringLiteral("Combo"),
         [](QWidget* Parent) {
             auto* combo = new QComboBox(Parent);
             // The combo is editable so that setEditorData can show a cell text that is not in the
             // pick list.
             combo->setEditable(true);
             return combo;
         }},
        {QStringLiteral("Check"), [](QWidget* Parent) { return new QCheckBox(Parent); }},
        {QStringLiteral("ExpandButton"),
         [](QWidget* Parent) {
             auto* edit = new QLineEdit(Parent);
             // This is a line edit with a trailing action labelled "..."; since its name contains
             // "button", its cells paint through PaintButton.
             edit->addAction(QIcon(), QLineEdit::TrailingPosition)->setText(QStringLiteral("..."));
             return edit;
         }},
    };
    return registry;
}

// The characters that start editing the focused cell when typed.
bool EditTreeStartsEditing(QChar Character)
{
    // Compares the UTF-16 code unit with fixed values and ranges; nothing above 255 starts
    // editing.
    const char16_t code = Character.unicode();
    return code == 41 || code == 44 || code == 46 || (code >= 48 && code <= 105) || code == 108 || code == 110 ||
           (code >= 112 && code <= 255);
}

QPoint EditTreeGraphicLeft(const QRect& Cell, const QSize& Graphic, Qt::Alignment Alignment, int Margin)
{
    // Left-aligned graphics sit Margin in; centred ones split the spare width (a 100-pixel cell
    // and a 16-pixel picture give 42); right-aligned ones end on the cell's last pixel. Vertically
    // the graphic is centred but never placed above the top.
    int x = Cell.left() + Margin;
    if (Alignment & Qt::AlignHCenter) {
        x = Cell.left() + (Cell.width() - Graphic.width()) / 2;
    } else if (Alignment & Qt::AlignRight) {
        x = Cell.right() + 1 - Graphic.width();
    }
    const int y = Cell.top() + std::max(0, (Cell.height() - Graphic.height()) / 2);
    return {x, y};
}

void DrawEditTreeCheckMark(QPainter& Painter, const QColor& Color)
{
    QPen pen(Color, 2);
    Painter.setPen(pen);
    Painter.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
}

} // namespace

void RegisterEditLink(const QString& Name, TEditLinkFactory Factory)
{
    // QHash::insert replaces the factory of a name already present, built-in names included.
    EditLinkRegistry().insert(Name, std::move(Factory));
}

bool IsEditLinkRegistered(const QString& Name)
{
    return EditLinkRegistry().contains(Name);
}

QWidget* CreateEditLinkEditor(const QString& Name, QWidget* Parent)
{
    const auto found = EditLinkRegistry().constFind(Name);
    // An unknown name gives nullptr, which createEditor answers with the default editor.
    return found == EditLinkRegistry().constEnd() ? nullptr : (*found)(Parent);
}

QImage CheckBoxPicture(const QString& ResourceName)
{
    // Four names draw a box: HTMBCHK06 plain, HTMBCHK05 checked, HTMBCHK07 disabled, HTMBCHK08
    // disabled and checked; any other name gives a null image.
    const bool checked = ResourceName == "HTMBCHK05" || ResourceName == "HTMBCHK08";
    const bool disabled = ResourceName == "HTMBCHK07" || ResourceName == "HTMBCHK08";
    if (!checked && !disabled && ResourceName != "HTMBCHK06") {
        return {};
    }
    QImage picture(EditTreeCheckSize, EditTreeCheckSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(disabled ? QColor(176, 176, 176) : QColor(28, 81, 128));
    painter.setBrush(disabled ? QColor(236, 236, 236) : QColor(Qt::white));
    painter.drawRect(1, 1, 13, 13);
    if (checked) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        DrawEditTreeCheckMark(painter, disabled ? QColor(150, 150, 150) : QColor(33, 161, 33));
    }
    return picture;
}

QString CheckBoxResourceFor(const QString& CellText)
{
    // Maps a cell's text to a picture name; "-1" or "none" gives an empty name and no box, and any
    // text not listed gives the unchecked box.
    if (CellText == "1" || CellText == "true") {
        return QStringLiteral("HTMBCHK05");
    }
    if (CellText == "2" || CellText == "disable") {
        return QStringLiteral("HTMBCHK07");
    }
    if (CellText == "3" || CellText == "disablechecked") {
        return QStringLiteral("HTMBCHK08");
    }
    if (CellText == "-1" || CellText == "none") {
        return {};
    }
    return QStringLiteral("HTMBCHK06");
}

void TVirtualEditableColumn::SetEditLinkName(const QString& Name)
{
    // A name that is not registered is stored as empty, so createEditor falls back to the default
    // editor.
    FEditLinkName = IsEditLinkRegistered(Name) ? Name : QString();
}

void TVirtualEditableColumn::Assign(const TVirtualEditableColumn& Source)
{
    Editable = Source.Editable;
    SetEditLinkName(Source.EditLinkName());
}

TVTEditHeader::TVTEditHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {}

void TVTEditHeader::SetEditLinkName(const QString& Name)
{
    FEditLinkName = IsEditLinkRegistered(Name) ? Name : QString();
}

TVirtualEditTree::TVirtualEditTree(QWidget* Parent) : QTreeView(Parent), FHeader(new TVTEditHeader(this))
{
    setHeader(FHeader);
    FHeader->setSectionsClickable(true);
    setItemDelegate(new TVirtualEditDelegate(this));
    setMouseTracking(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Stored graphic offsets depend on column widths, so a resize clears them; the next paint of a
    // check or button cell records them again.
    connect(FHeader, &QHeaderView::sectionResized, this, [this] { ForgetGraphicPositions(); });
}

TVirtualEditTree::~TVirtualEditTree() = default;

TVirtualEditableColumn& TVirtualEditTree::Column(int Index)
{
    // Any index creates its entry with defaults, growing the vector. From then on, LinkNameFor
    // reads this column's name, even an empty one, instead of the header's.
    if (Index >= static_cast<int>(FColumns.size())) {
        FColumns.resize(Index + 1);
    }
    auto& column = FColumns[Index];
    if (!column) {
        column = std::make_unique<TVirtualEditableColumn>();
    }
    return *column;
}

const TVirtualEditableColumn* TVirtualEditTree::FindColumn(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(FColumns.size()) ? FColumns[Index].get() : nullptr;
}

QString TVirtualEditTree::LinkNameFor(int ColumnIndex) const
{
    const TVirtualEditableColumn* column = FindColumn(ColumnIndex);
    return column != nullptr ? column->EditLinkName() : FHeader->EditLinkName();
}

void TVirtualEditTree::ForgetGraphicPositions()
{
    for (auto& column : FColumns) {
        if (column) {
            column->FGraphicTopLeft.reset();
        }
    }
}

QStringList TVirtualEditTree::PickListFor(const QModelIndex& Node)
{
    const TVirtualEditableColumn* column = FindColumn(Node.column());
    QStringList items = column != nullptr ? column->PickList : QStringList();
    if (OnGetPickList) {
        OnGetPickList(this, Node, Node.column(), items);
    }
    return items;
}

QRect TVirtualEditTree::GraphicHitRect(const QModelIndex& Node) const
{
    const TVirtualEditableColumn* column = FindColumn(Node.column());
    // The rectangle is empty until a paint records an offset, again after a header resize, and
    // whenever the column has no picture.
    if (column == nullptr || !column->FGraphicTopLeft || column->Graphic.isNull()) {
        return {};
    }
    const QRect cell = visualRect(Node);
    // The offset is added to the cell's corner and grown by a pixel each side: a cell at (200, 40)
    // with offset (42, 1) and a 16-pixel picture gives (241, 40) sized 18 x 18.
    return QRect(cell.topLeft() + *column->FGraphicTopLeft, column->Graphic.size()).adjusted(-1, -1, 1, 1);
}

bool TVirtualEditTree::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    const TVirtualEditableColumn* column = FindColumn(Index.column());
    // Only columns with an entry and Editable false refuse; columns without an entry follow the
    // view's rules.
    if (Index.isValid() && column != nullptr && !column->Editable) {
        return false;
    }
    return QTreeView::edit(Index, Trigger, Event);
}

void TVirtualEditTree::keyPressEvent(QKeyEvent* Event)
{
    const QString text = Event->text();
    // Keys other than one printable character with at most Shift held, such as arrows or Ctrl
    // combinations, keep the view's handling.
    if (text.size() != 1 || !text.at(0).isPrint() || (Event->modifiers() & ~Qt::ShiftModifier) != 0) {
        QTreeView::keyPressEvent(Event);
        return;
    }
    // Typed characters never reach the view's own handling: no search by
    // typing, only the listed characters start an editor.
    Event->accept();
    // The key is dropped when the character is outside the list, an editor is already open, or
    // there is no current cell.
    if (!EditTreeStartsEditing(text.at(0)) || state() == QAbstractItemView::EditingState || !currentIndex().isValid()) {
        return;
    }
    edit(currentIndex(), QAbstractItemView::AnyKeyPressed, Event);
}

void TVirtualEditTree::HitTest(const QPoint& Point)
{
    // A click handler may move things around; while it runs, NodeClicked keeps the click being
    // handled.
    if (DoingClick) {
        return;
    }
    LastHitPoint = Point;
    const QModelIndex node = indexAt(Point);
    // NodeClicked is set only over a cell's recorded graphic rectangle.
    if (node.isValid() && GraphicHitRect(node).contains(Point)) {
        NodeClicked = {node, node.column(), Point, false};
    } else {
        NodeClicked = {};
    }
}

void TVirtualEditTree::mouseMoveEvent(QMouseEvent* Event)
{
    HitTest(Event->position().toPoint());
    QTreeView::mouseMoveEvent(Event);
}

void TVirtualEditTree::mousePressEvent(QMouseEvent* Event)
{
    HitTest(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        const QModelIndex node = indexAt(LastHitPoint);
        const bool inCell = node.isValid() && visualRect(node).contains(LastHitPoint);
        // Any cell under the press counts, whether or not the point is on its graphic.
        ActualClick = inCell ? TClickInfo{node, node.column(), LastHitPoint, true} : TClickInfo{};
        NodeClicked.Clicking = inCell;
    }
    QTreeView::mousePressEvent(Event);
}

void TVirtualEditTree::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        // The press's click becomes NodeClicked, so the handler gets the pressed cell whatever
        // lies under the release; a release without such a press leaves it empty.
        NodeClicked = ActualClick;
        ActualClick = {};
        if (NodeClicked.Node.isValid() && NodeClicked.Clicking) {
            DoingClick = true;
            // Reset also when the handler throws.
            struct TResetDoingClick {
                bool& Flag;
                ~TResetDoingClick() { Flag = false; }
            } reset{DoingClick};
            const TVirtualEditableColumn* column = FindColumn(NodeClicked.Column);
            if (column != nullptr && column->OnClick) {
                column->OnClick(this, NodeClicked.Node, NodeClicked.Column);
            }
            update(NodeClicked.Node);
        }
    }
    QTreeView::mouseReleaseEvent(Event);
}

TVirtualEditDelegate::TVirtualEditDelegate(TVirtualEditTree* Tree) : QStyledItemDelegate(Tree), FTree(Tree) {}

QWidget* TVirtualEditDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                            const QModelIndex& Index) const
{
    // The registered editor is tried first; a combo gets the pick list once the OnGetPickList
    // handler has had its say.
    if (QWidget* editor = CreateEditLinkEditor(FTree->LinkNameFor(Index.column()), Parent)) {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->addItems(FTree->PickListFor(Index));
        }
        return editor;
    }
    return QStyledItemDelegate::createEditor(Parent, Option, Index);
}

void TVirtualEditDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
    auto* combo = qobject_cast<QComboBox*>(Editor);
    if (combo == nullptr) {
        QStyledItemDelegate::setEditorData(Editor, Index);
        return;
    }
    const QString text = Index.data(Qt::EditRole).toString();
    // Selects the matching item, or else puts the text in an editable combo; a combo that is not
    // editable keeps its current item.
    const int item = combo->findText(text);
    if (item >= 0) {
        combo->setCurrentIndex(item);
    } else if (combo->isEditable()) {
        combo->setEditText(text);
    }
}

void TVirtualEditDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                 const QModelIndex& Index) const
{
    QString cellText;
    // The handler fills cellText with the cell's non-text value; without a handler it stays empty
    // and the cell paints normally.
    if (FTree->OnGetNonText) {
        FTree->OnGetNonText(FTree, Index, Index.column(), Option.rect, cellText);
    }
    // The name is lowercased so that a registered "Check" or "ExpandButton" still matches the
    // tests below.
    const QString link = FTree->LinkNameFor(Index.column()).toLower();
    if (cellText.isEmpty() || link == "edit" || link == "combo") {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    if (link == "check") {
        PaintCheck(Painter, Option, Index, cellText);
    } else if (link.contains("button")) {
        PaintButton(Painter, Option, Index);
    } else {
        // Any other link with content paints the cell's background and selection only, without
        // text or icon.
        QStyleOptionViewItem background = Option;
        initStyleOption(&background, Index);
        background.text.clear();
        background.icon = QIcon();
        Option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, Painter, Option.widget);
    }
}

QSize TVirtualEditDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    size.setHeight(std::max(size.height(), EditTreeCheckSize + 2));
    return size;
}

void TVirtualEditDelegate::PaintCheck(QPainter* Painter, const QStyleOptionViewItem& Option,
                                      const QModelIndex& Index, const QString& CellText) const
{
    // Creates the column's entry when it lacks one, since the picture and offset are stored there.
    TVirtualEditableColumn& column = FTree->Column(Index.column());
    const Qt::Alignment alignment = Qt::Alignment(Index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    const QString resource = CheckBoxResourceFor(CellText);
    const QImage picture = CheckBoxPicture(resource);
    QStyleOptionViewItem textOption = Option;
    const bool centred = (alignment & Qt::AlignHCenter) != 0;
    if (!centred) {
        // Left- and right-aligned cells start their text 16 pixels in, leaving room for the box.
        textOption.rect.setLeft(Option.rect.left() + EditTreeCheckSize);
    }
    if (centred) {
        // The box stands alone in a centred column.
        QStyleOptionViewItem background = Option;
        initStyleOption(&background, Index);
        background.text.clear();
        Option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, Painter, Option.widget);
    } else {
        QStyledItemDelegate::paint(Painter, textOption, Index);
    }
    if (picture.isNull()) {
        return;
    }
    // Left-aligned boxes sit the style's focus-frame margin plus one pixel from the edge.
    const int margin = FTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FTree) + 1;
    const QPoint at = EditTreeGraphicLeft(Option.rect, picture.size(), alignment, margin);
    Painter->drawImage(at, picture);
    column.Graphic = picture;
    column.FGraphicTopLeft = at - Option.rect.topLeft();
}

void TVirtualEditDelegate::PaintButton(QPainter* Painter, const QStyleOptionViewItem& Option,
                                       const QModelIndex& Index) const
{
    TVirtualEditableColumn& column = FTree->Column(Index.column());
    QStyleOptionViewItem background = Option;
    initStyleOption(&background, Index);
    background.text.clear();
    Option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, Painter, Option.widget);
    bool active = false;
    if (column.OnGetImage) {
        // The handler may set the picture and whether it shows; without a handler, when it reports
        // inactive, or when the picture is null, only the background is drawn.
        column.OnGetImage(Index, Index.column(), column.Graphic, active);
    }
    if (!active || column.Graphic.isNull()) {
        return;
    }
    const Qt::Alignment alignment = Qt::Alignment(Index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    // Left and right alignment both put the picture at the cell's top-left corner; only a centred
    // column computes a position.
    QPoint at = Option.rect.topLeft();
    if (alignment & Qt::AlignHCenter) {
        at = EditTreeGraphicLeft(Option.rect, column.Graphic.size(), alignment, 0);
    }
    Painter->drawImage(at, column.Graphic);
    column.FGraphicTopLeft = at - Option.rect.topLeft();
}
