/*
 * Drives the header of a group row in the schema compare grid through an off-screen widget.
 * gpGroup holds the name label, the arrows, the group image, the select icons and four count
 * buttons, and it is rendered into the grid's painter rather than shown. For each header,
 * SetGroupPanel first fills and lays out gpGroup from the group and its tree node. PaintGroupPanel
 * then draws it, and GroupControlAt finds the child under a point given in header coordinates,
 * which DoClick and GetHintText act on. Clicks go to the owning compare form for selection and
 * clipboard copies, or expand and collapse the tree row. Drop-down pop-ups are kept one per panel
 * in FPopups, which owns them.
 */
#include "ui/schema/compare_item.h"

#include "ui/controls/drop_down_panel.h"
#include "ui/controls/gradient_painting.h"
#include "ui/controls/group_color.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_row_texts.h"
#include "ui/schema/compare_rows.h"
#include "ui/schema/compare_selection.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/schema_compare_form.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int kGroupItemIconSize = 16;
constexpr int kGroupItemGap = 4;
// The count buttons sit this far from the header's right edge.
constexpr int kGroupItemCountsRight = 15;
constexpr int kGroupItemCountsGap = 5;
// Images of the header's icons in the small image list.
constexpr int kGroupItemCheckImage = 6;
constexpr int kGroupItemUnCheckImage = 5;

QPixmap GroupItemSmallImage(int Index)
{
    return QPixmap::fromImage(ImgMgr().plSmall()->Image(Index));
}

// The icons are fixed-size labels, and their tool tips are what GetHintText reports.
QLabel* GroupItemIcon(QWidget* Parent, const char* Name, const QString& Hint)
{
    auto* icon = new QLabel(Parent);
    icon->setObjectName(QString::fromLatin1(Name));
    icon->setToolTip(Hint);
    icon->resize(kGroupItemIconSize, kGroupItemIconSize);
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

// Count buttons start with a zero caption. SetGroupPanel sets the real counts, and
// LayoutGroupCounts sizes and places the buttons.
QToolButton* GroupItemCount(QWidget* Parent, const char* Name, int Image)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(QIcon(GroupItemSmallImage(Image)));
    button->setText(CompareCounterCaption(0));
    return button;
}

// The header's drawing of an expand or collapse arrow.
QPixmap GroupItemArrow(bool Up)
{
    // Drawn into a transparent 16-pixel image: the down triangle has its tip at the lower centre,
    // and the up triangle mirrors it.
    QImage image(kGroupItemIconSize, kGroupItemIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 90, 120));
    const QPolygonF down{{3.0, 5.0}, {13.0, 5.0}, {8.0, 11.0}};
    const QPolygonF up{{3.0, 11.0}, {13.0, 11.0}, {8.0, 5.0}};
    painter.drawPolygon(Up ? up : down);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

TfCompareItem::TfCompareItem(TfSchemaCompare* Owner, TBaseProject* Project, TFilterList* Filter,
                             TProjectListItem* Item)
    : QWidget(Owner)
    , FProject(Project)
    , SchemaCompare(Owner)
    , CompareFilter(Filter)
    , CurPMItem(Item)
{
    setObjectName(QStringLiteral("fCompareItem"));
    // The item stays hidden, because gpGroup is rendered into the grid instead of being shown.
    hide();
    BuildGroupPanel();
    BuildDisplayPanel();
    BuildPrintPanel();
    BuildFiltersPanel();
}

TfCompareItem::~TfCompareItem()
{
    // The pop-ups hold the panels while open; they go first.
    FPopups.clear();
}

void TfCompareItem::BuildGroupPanel()
{
    gpGroup = new QWidget(this);
    gpGroup->setObjectName(QStringLiteral("gpGroup"));
    // The width is only a starting value; DoResize later follows the row width.
    gpGroup->resize(600, GroupRowHeight());
    lGroupName = new QLabel(gpGroup);
    lGroupName->setObjectName(QStringLiteral("lGroupName"));
    // Plain text keeps object names from being read as rich text.
    lGroupName->setTextFormat(Qt::PlainText);
    lGroupName->setToolTip(QStringLiteral("Ctrl + Click to copy the group to the clipboard"));
    QFont bold = lGroupName->font();
    bold.setBold(true);
    lGroupName->setFont(bold);
    iGroupDown = GroupItemIcon(gpGroup, "iGroupDown", QStringLiteral("Expand"));
    iGroupDown->setPixmap(GroupItemArrow(false));
    iGroupUp = GroupItemIcon(gpGroup, "iGroupUp", QStringLiteral("Collapse"));
    iGroupUp->setPixmap(GroupItemArrow(true));
    iGroupCheck = GroupItemIcon(gpGroup, "iGroupCheck", QStringLiteral("Select all projects in this group"));
    iGroupCheck->setPixmap(GroupItemSmallImage(kGroupItemCheckImage));
    iGroupUnCheck = GroupItemIcon(gpGroup, "iGroupUnCheck", QStringLiteral("Deselect all projects in this group"));
    iGroupUnCheck->setPixmap(GroupItemSmallImage(kGroupItemUnCheckImage));
    iGroupObject = GroupItemIcon(gpGroup, "iGroupObject", {});
    // SetGroupPanel later puts the not-in-target count on iAdded and the not-in-source count on
    // iDelete.
    iAdded = GroupItemCount(gpGroup, "iAdded", static_cast<int>(osDeleted));
    iDiff = GroupItemCount(gpGroup, "iDiff", static_cast<int>(osModified));
    iDelete = GroupItemCount(gpGroup, "iDelete", static_cast<int>(osAdded));
    iSum = GroupItemCount(gpGroup, "iSum", static_cast<int>(osSame));
}

void TfCompareItem::DoResize(const QRect& NewRect)
{
    // Only the width follows the row; the height stays as built.
    gpGroup->resize(NewRect.width(), gpGroup->height());
}

void TfCompareItem::SetGroupImage(const TResultGroup& Group)
{
    int image = -1;
    bool kindImage = false;
    // Difference groups take their image from the group ID, and not-supported groups take a fixed
    // image. Kind groups take the image at their object type from the object list.
    if (Group.GroupType == 1) {
        image = DifferenceGroupImage(Group.GroupID);
    } else if (Group.NotSupported) {
        image = NotSupportedGroupImage;
    } else {
        image = Group.GroupObjectType;
        kindImage = true;
    }
    // A group ID outside the difference table gives -1, which clears the image.
    if (image < 0) {
        iGroupObject->clear();
        return;
    }
    const TImageList* images = kindImage ? ImgMgr().piObjList16() : ImgMgr().plSmall();
    iGroupObject->setPixmap(QPixmap::fromImage(images->Image(image)));
}

void TfCompareItem::SetGroupPanel(const TResultGroup* Item, const QTreeView* VTree, const QModelIndex& Node)
{
    // Only top-level nodes have a header. Child rows and invalid input leave the panel as it was.
    if (!Item || !VTree || !Node.isValid() || Node.parent().isValid()) {
        return;
    }
    const QModelIndex first = Node.sibling(Node.row(), 0);
    // The hidden count is Total less what CountNotFilteredItems gives for the node. Example: Total
    // 8 with 5 counted gives 3, which goes to GroupNameText.
    const int shown = TfDPCntr::CountNotFilteredItems(VTree, first);
    const int hidden = Item->Total - shown;
    // gpGroup is shared by every header and still holds the last group's state, so every optional
    // control is hidden first.
    for (QWidget* control : std::initializer_list<QWidget*>{iAdded, iDiff, iDelete, iSum, iGroupDown, iGroupUp}) {
        control->hide();
    }
    iGroupCheck->setVisible(GroupHasSelectIcons(*Item));
    iGroupUnCheck->setVisible(GroupHasSelectIcons(*Item));
    std::vector<const TResult*> children;
    // Child rows are looked up by group ID and position, and positions the form does not hold are
    // skipped. The selection text therefore counts only the rows found.
    for (int r = 0; r < Item->Children; ++r) {
        if (const TResult* row = SchemaCompare->Rows().FindResultRow(Item->GroupID, r)) {
            children.push_back(row);
        }
    }
    lGroupName->setText(GroupNameText(*Item, hidden, GroupSelectionText(children)));
    SetGroupImage(*Item);
    // Only groups of GroupType 0 show counts. For other groups the buttons stay hidden from the
    // loop above.
    if (Item->GroupType == 0) {
        // A not-supported group shows its child count on iSum with its own image, and no other
        // count.
        iSum->setText(CompareCounterCaption(Item->NotSupported ? Item->Children : Item->Same));
        iSum->setIcon(QIcon(GroupItemSmallImage(Item->NotSupported ? NotSupportedCountImage : static_cast<int>(osSame))));
        iAdded->setText(CompareCounterCaption(Item->NotInTarget));
        iDiff->setText(CompareCounterCaption(Item->Different));
        iDelete->setText(CompareCounterCaption(Item->NotInSource));
        LayoutGroupCounts(Item->NotSupported);
    }
    // A group whose rows are all filtered out shows the expand arrow even when its node is
    // expanded.
    const bool expanded = VTree->isExpanded(first) && shown > 0;
    iGroupUp->setVisible(expanded);
    iGroupDown->setVisible(!expanded);
    // Left to right: arrow, image, name, then the select icons.
    int left = kGroupItemGap;
    const int iconTop = (gpGroup->height() - kGroupItemIconSize) / 2;
    iGroupDown->move(left, iconTop);
    iGroupUp->move(left, iconTop);
    left += kGroupItemIconSize + kGroupItemGap;
    iGroupObject->move(left, iconTop);
    left += kGroupItemIconSize + kGroupItemGap;
    lGroupName->adjustSize();
    lGroupName->move(left, (gpGroup->height() - lGroupName->height()) / 2);
    // The select icons are placed after the label's fitted width, so they move with the name's
    // length.
    left += lGroupName->width() + 2 * kGroupItemGap;
    iGroupCheck->move(left, iconTop);
    iGroupUnCheck->move(left + kGroupItemIconSize + kGroupItemGap, iconTop);
}

void TfCompareItem::LayoutGroupCounts(bool NotSupportedGroup)
{
    // The buttons are laid out from the right edge leftward, each one a gap left of the previous,
    // so iSum is always rightmost.
    const std::vector<QToolButton*> rightToLeft =
        NotSupportedGroup ? std::vector<QToolButton*>{iSum} : std::vector<QToolButton*>{iSum, iDelete, iDiff, iAdded};
    int right = gpGroup->width() - kGroupItemCountsRight;
    for (QToolButton* count : rightToLeft) {
        count->adjustSize();
        // The height is clamped to the panel, so a tall button still fits inside the header.
        count->resize(count->width(), std::min(count->height(), gpGroup->height()));
        count->move(right - count->width(), (gpGroup->height() - count->height()) / 2);
        count->show();
        // Example: on a 600-wide panel iSum ends at 585. If it is 40 wide it starts at 545, and
        // iDelete then ends at 540.
        right = count->x() - kGroupItemCountsGap;
    }
}

void TfCompareItem::PaintGroupPanel(QPainter& Painter, const QRect& Rect, TGroupRowState State)
{
    const TGroupPanelColors colors = GroupPanelColors(State);
    TGroupColor look;
    look.SetStartColor(colors.Start);
    look.SetMidColorTo(colors.MidTo);
    look.SetMidColorFrom(colors.MidFrom);
    look.SetEndColor(colors.End);
    look.SetMidPosition(50);
    Painter.save();
    // The gradient is drawn into a rectangle at the origin, and the translation places it on the
    // row.
    Painter.translate(Rect.topLeft());
    DrawGroupGradient(Painter, QRect(QPoint(0, 0), Rect.size()), look);
    Painter.restore();
    // The controls go through an image of their own: rendering straight
    // into the grid's painter misses the offset of a redirected painter.
    const qreal ratio = Painter.device() ? Painter.device()->devicePixelRatioF() : 1.0;
    // The image is sized in device pixels so the controls stay sharp on high-density screens. Its
    // pixel ratio keeps the logical size equal to the row's.
    QImage controls(Rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    controls.setDevicePixelRatio(ratio);
    controls.fill(Qt::transparent);
    // Only the children are drawn, so gpGroup's own background does not cover the gradient.
    gpGroup->render(&controls, QPoint(), QRegion(), QWidget::DrawChildren);
    Painter.drawImage(Rect.topLeft(), controls);
}

QWidget* TfCompareItem::GroupControlAt(const QPoint& PT) const
{
    for (QWidget* control : std::initializer_list<QWidget*>{lGroupName, iGroupDown, iGroupUp, iGroupCheck, iGroupUnCheck,
                                                            iGroupObject, iAdded, iDiff, iDelete, iSum}) {
        // iGroupDown and iGroupUp share one position, and only the visible one can be found.
        // Otherwise the first control in this order that contains the point wins.
        if (!control->isHidden() && control->geometry().contains(PT)) {
            return control;
        }
    }
    return nullptr;
}

void TfCompareItem::DoClick(QTreeView* VTree, const QPoint& PT, Qt::KeyboardModifiers Shift)
{
    // The group comes from the current node, while hit only proves the click landed on a row. The
    // point is then measured against the hit row's rectangle.
    const auto* model = VTree ? qobject_cast<const TCompareResultsModel*>(VTree->model()) : nullptr;
    const QModelIndex focused = VTree ? VTree->currentIndex() : QModelIndex();
    const TResultGroup* group = model && !focused.parent().isValid() ? model->GroupOfNode(focused) : nullptr;
    const QModelIndex hit = VTree ? VTree->indexAt(PT) : QModelIndex();
    if (!group || !hit.isValid()) {
        return;
    }
    // This is kept for GroupControlClicked, which reads the Ctrl key from it.
    LastClickShift = Shift;
    const QModelIndex row = focused.sibling(focused.row(), 0);
    // The panel is refilled before the hit test so that the controls' geometry matches this group.
    SetGroupPanel(group, VTree, row);
    const QRect rowRect = VTree->visualRect(hit.sibling(hit.row(), 0));
    QWidget* control = GroupControlAt(PT - rowRect.topLeft());
    if (control) {
        GroupControlClicked(control, VTree);
    }
}

void TfCompareItem::GroupControlClicked(QWidget* Control, QTreeView* VTree)
{
    const auto* model = qobject_cast<const TCompareResultsModel*>(VTree->model());
    const TResultGroup* group = model->GroupOfNode(VTree->currentIndex());
    if (Control == iGroupCheck) {
        SchemaCompare->CheckSelectedRows(csaSelectGroup, group->GroupID);
    } else if (Control == iGroupUnCheck || Control == iGroupObject) {
        SchemaCompare->CheckSelectedRows(csaDeselectGroup, group->GroupID);
    } else if (Control == iGroupUp) {
        ToggleGroupRow(VTree, false);
    } else if (Control == iGroupDown) {
        ToggleGroupRow(VTree, true);
    } else if (Control == lGroupName && LastClickShift.testFlag(Qt::ControlModifier)) {
        SchemaCompare->CopyGroupItemsToClip();
    }
}

void TfCompareItem::ToggleGroupRow(QTreeView* VTree, bool Expanding)
{
    const QModelIndex focused = VTree->currentIndex();
    const QModelIndex row = focused.sibling(focused.row(), 0);
    // Updates are turned off only around an expand. The viewport update at the end repaints the
    // header in both directions.
    if (Expanding) {
        VTree->setUpdatesEnabled(false);
        VTree->setExpanded(row, !VTree->isExpanded(row));
        VTree->setUpdatesEnabled(true);
    } else {
        VTree->setExpanded(row, !VTree->isExpanded(row));
    }
    iGroupUp->setVisible(Expanding);
    iGroupDown->setVisible(!Expanding);
    VTree->viewport()->update();
}

QString TfCompareItem::GetHintText(const QTreeView* VTree, const QPoint& PT, const QModelIndex& Node)
{
    const auto* model = VTree ? qobject_cast<const TCompareResultsModel*>(VTree->model()) : nullptr;
    // Only top-level nodes have hints. Unlike DoClick, the group here is the one of the node
    // passed in, not the current node.
    const TResultGroup* group = model && Node.isValid() && !Node.parent().isValid() ? model->GroupOfNode(Node) : nullptr;
    if (!group) {
        return {};
    }
    const QModelIndex row = Node.sibling(Node.row(), 0);
    SetGroupPanel(group, VTree, row);
    const QPoint local = PT - VTree->visualRect(row).topLeft();
    for (QWidget* control : std::initializer_list<QWidget*>{lGroupName, iGroupDown, iGroupUp, iGroupCheck, iGroupUnCheck,
                                                            iGroupObject, iAdded, iDiff, iDelete, iSum}) {
        // Controls without a tool tip are passed over, so the point can fall to a control later in
        // the list.
        if (!control->isHidden() && !control->toolTip().isEmpty() && control->geometry().contains(local)) {
            return control->toolTip();
        }
    }
    return {};
}

void TfCompareItem::ShowPanel(QWidget* Button, TZarvoDropPanel* Panel)
{
    // One pop-up is kept per panel and reused on later clicks. A new one is made only for a panel
    // that has none yet.
    TDropDownPanel* popup = PopupOf(Panel);
    if (!popup) {
        FPopups.push_back(std::make_unique<TDropDownPanel>(this));
        popup = FPopups.back().get();
    }
    popup->ShowPop(Button, Panel, false);
}

TDropDownPanel* TfCompareItem::PopupOf(const TZarvoDropPanel* Panel) const
{
    for (const auto& popup : FPopups) {
        // Pop-ups are matched by the panel they display; the result is nullptr when no pop-up has
        // been made for Panel.
        if (popup->DisplayPanel() == Panel) {
            return popup.get();
        }
    }
    return nullptr;
}
