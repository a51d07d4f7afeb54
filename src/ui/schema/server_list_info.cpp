/*
 * Connects a QTreeView to a TServerListModel built from a server list, and turns the user's clicks
 * and keys into changes of that list. The constructor creates the model. When a tree is given, it
 * installs the model, an image-drawing delegate, a key filter and click handlers on it. Load fills
 * the model for one server class, and DoDropDown loads and then makes the row matching the pop-up
 * combo's text current. Clicks on the favourite and delete columns star, unstar or remove the
 * current row, and a double click on the main column or Enter passes its entry to the combo and to
 * SelectedServerItem; after a removal FActiveServerItem is cleared when the list no longer holds
 * it.
 */
#include "ui/schema/server_list_info.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/controls/drop_combo.h"
#include "ui/controls/image_list.h"
#include "ui/schema/drop_down_tree.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeView>

namespace {

// Pixel width of the favourite and delete columns, which SetUpColumns fixes so that only the main
// column changes with the tree's width.
constexpr int ServerListIconColumnWidth = 30;

// The hourglass while the list changes, restored however the change ends.
class TServerListWaitCursor {
public:
    // Override cursors stack in Qt, so each push here pairs with exactly one restore in the
    // destructor, also when the change throws; copying is barred so no second restore can happen.
    TServerListWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TServerListWaitCursor() { QApplication::restoreOverrideCursor(); }
    TServerListWaitCursor(const TServerListWaitCursor&) = delete;
    TServerListWaitCursor& operator=(const TServerListWaitCursor&) = delete;
};

// Draws the images of the frame's list: the favourite and remove images
// only on the row under the mouse or the selected row, so that the list
// stays quiet.
class TServerListDelegate : public TDropTreeRowDelegate {
public:
    // The delegate asks FInfo for the image list at every paint, so a later SetImageList takes
    // effect on the next repaint without replacing the delegate.
    explicit TServerListDelegate(const TServerListInfo* Info, QObject* Parent)
        : TDropTreeRowDelegate(Parent)
        , FInfo(Info)
    {
    }

    // Works on a copy of the option so AddImage can add a decoration for this cell only, then
    // draws with the widget's own style, falling back to the application style when the option
    // names no widget.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyleOptionViewItem option(Option);
        initStyleOption(&option, Index);
        AddImage(option, Index);
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
    }

    // For the main column the tooltip shows the cell text only when it would not fit: room is the
    // cell width less the image and a margin of the focus-frame margin plus one. With a 200 px
    // cell, margin 3 and 16 px images, room is 200 - 19 - 3 = 178, so a 176 px text (176 + 3 =
    // 179) gets a tooltip. Returning true in both branches ends the event here; other columns are
    // left to the base delegate.
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override
    {
        if (Index.column() != TServerListModel::slcMain) {
            return TDropTreeRowDelegate::helpEvent(Event, View, Option, Index);
        }
        // The main column tells its text only when the cell cuts it off.
        const QString text = Index.data().toString();
        const int margin = View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
        const int imageWidth = ImageList() != nullptr ? ImageList()->Width() + margin : 0;
        const int room = Option.rect.width() - imageWidth - margin;
        if (Option.fontMetrics.horizontalAdvance(text) + margin > room) {
            QToolTip::showText(Event->globalPos(), text, View);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    const TImageList* ImageList() const { return FInfo->ImageList(); }

    // Images in the favourite and delete columns sit centred above any text and appear only on a
    // row under the mouse or selected; the main column always shows its image. An index outside
    // the image list, such as the -1 the model gives for a database row's favourite cell, or a
    // missing image list, leaves the cell without an image.
    void AddImage(QStyleOptionViewItem& Option, const QModelIndex& Index) const
    {
        const bool mainColumn = Index.column() == TServerListModel::slcMain;
        if (!mainColumn) {
            Option.decorationAlignment = Qt::AlignCenter;
            Option.decorationPosition = QStyleOptionViewItem::Top;
        }
        const int image = Index.data(TServerListModel::ImageIndexRole).toInt();
        const bool hotOrSelected = (Option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) != 0;
        if (ImageList() == nullptr || image < 0 || image >= ImageList()->Count() || !(mainColumn || hotOrSelected)) {
            return;
        }
        Option.features |= QStyleOptionViewItem::HasDecoration;
        Option.icon = QIcon(QPixmap::fromImage(ImageList()->Image(image)));
        Option.decorationSize = QSize(ImageList()->Width(), ImageList()->Height());
    }

    const TServerListInfo* FInfo;
};

} // namespace

// Only an owner that is a TfDPCntr supplies Container and the drop panel; with another owner
// PopupCombo is always nullptr, so DroppedDown and ChooseFocused do nothing. The model is parented
// to this object and goes with it.
TServerListInfo::TServerListInfo(QObject* AOwner, QTreeView* Tree)
    : QObject(AOwner)
    , FTree(Tree)
    , FModel(new TServerListModel(this))
{
    if (auto* container = qobject_cast<TfDPCntr*>(AOwner)) {
        Container = container;
        FDropPanel = container->ServerDropDownPanel;
    }
    if (FTree != nullptr) {
        InstallTree();
    }
}

TServerListInfo::~TServerListInfo() = default;

void TServerListInfo::InstallTree()
{
    FTree->setModel(FModel);
    // The delegate is parented to the tree, so it lives as long as the view that uses it.
    FTree->setItemDelegate(new TServerListDelegate(this, FTree));
    // Lets eventFilter take Return and Enter before the tree handles them.
    FTree->installEventFilter(this);
    // A single click acts only on the icon columns, and ColumnClick works on the tree's current
    // index rather than on Index.
    connect(FTree, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) {
        if (Index.column() != TServerListModel::slcMain) {
            ColumnClick(Index.column());
        }
    });
    // Only the main column chooses the row on a double click, so quick clicks on the icon columns
    // do not also choose it.
    connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Index) {
        if (Index.column() == TServerListModel::slcMain) {
            ChooseFocused();
        }
    });
}

// Last-section stretching is turned off, otherwise the delete column would widen; the main column
// takes the remaining width instead. Load calls this after every model reset.
void TServerListInfo::SetUpColumns()
{
    QHeaderView* header = FTree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(TServerListModel::slcMain, QHeaderView::Stretch);
    for (int column : {TServerListModel::slcFavourite, TServerListModel::slcDelete}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, ServerListIconColumnWidth);
    }
}

// A null list keeps the tree's icon size and makes the delegate draw no images; the viewport is
// repainted either way so the change shows at once.
void TServerListInfo::SetImageList(TImageList* Value)
{
    FImageList = Value;
    if (FTree != nullptr) {
        if (Value != nullptr) {
            FTree->setIconSize(QSize(Value->Width(), Value->Height()));
        }
        FTree->viewport()->update();
    }
}

// Throws ESqlqrxError when no tree was given. The tree is expanded after every load because a
// model reset leaves every server row collapsed.
void TServerListInfo::Load(TServerClass LoadServerClass)
{
    if (FTree == nullptr) {
        throw ESqlqrxError(tr("VT must be assigned to ServerListInfo"));
    }
    FModel->Load(FServerList, LoadServerClass);
    SetUpColumns();
    FTree->expandAll();
}

// Without a server list nothing is loaded and no row is focused.
void TServerListInfo::DoDropDown(QObject* Sender)
{
    if (FServerList != nullptr) {
        Load(FShowServerClass);
        DroppedDown(Sender);
    }
}

void TServerListInfo::DoCloseUp(QObject* /*Sender*/) {}

TZarvoDropCombo* TServerListInfo::PopupCombo() const
{
    return FDropPanel != nullptr ? qobject_cast<TZarvoDropCombo*>(FDropPanel->PopupControl.data()) : nullptr;
}

// MatchServerName falls back to the first row, so the current row is set whenever the tree has any
// row; an empty tree gives an invalid index and keeps its current row.
void TServerListInfo::DroppedDown(QObject* /*Sender*/)
{
    const TZarvoDropCombo* combo = PopupCombo();
    if (combo == nullptr || FTree == nullptr) {
        return;
    }
    const QModelIndex row = FModel->MatchServerName(combo->text());
    if (row.isValid()) {
        FTree->setCurrentIndex(row);
        FTree->scrollTo(row);
    }
}

// Both actions get the main-column index of the current row, whatever cell was clicked; any other
// column does nothing, as does a tree with no current row.
void TServerListInfo::ColumnClick(int Column)
{
    const QModelIndex focused = FTree != nullptr ? FTree->currentIndex() : QModelIndex();
    if (!focused.isValid()) {
        return;
    }
    if (Column == TServerListModel::slcFavourite) {
        ToggleFavourite(focused.siblingAtColumn(TServerListModel::slcMain));
    } else if (Column == TServerListModel::slcDelete) {
        RemoveRow(focused.siblingAtColumn(TServerListModel::slcMain));
    }
}

// The model re-sorts after the toggle; the wait cursor is restored when this returns.
void TServerListInfo::ToggleFavourite(const QModelIndex& Row)
{
    const TServerListWaitCursor cursor;
    FModel->ToggleFavourite(Row);
}

void TServerListInfo::RemoveRow(const QModelIndex& Row)
{
    // Compared before removal, because the removal may delete the row's entries and Entry(Row)
    // could no longer be read afterwards.
    if (FModel->Entry(Row) == FActiveServerItem) {
        FActiveServerItem = nullptr;
    }
    bool removed = false;
    {
        // The block ends the wait cursor before the save broadcast below.
        const TServerListWaitCursor cursor;
        removed = FModel->RemoveEntryRow(Row);
    }
    // A server row takes its database entries along; none may stay active.
    const TServerList* list = FModel->ServerList();
    // Example: removing a server row whose database entry was active deletes that entry too, so
    // IndexOf no longer finds it and the pointer is cleared.
    if (FActiveServerItem != nullptr && list != nullptr && list->TCollection::IndexOf(FActiveServerItem) < 0) {
        FActiveServerItem = nullptr;
    }
    FTree->viewport()->update();
    // Only an actual removal asks for the project list to be saved; RemoveEntryRow answers false
    // for an invalid row or a model without a list.
    if (removed) {
        TMessage save = MakeMessage(WM_SAVE_PROJECT_LIST, 0, -1);
        BroadcastMessage(save, false);
    }
}

// Needs both the pop-up combo and a current row. FServerOnly tells the frame whether a server row
// or a database row was chosen; the callback runs last, after the pop-up is closed and the active
// entry is set.
void TServerListInfo::ChooseFocused()
{
    TZarvoDropCombo* combo = PopupCombo();
    const QModelIndex focused = FTree != nullptr ? FTree->currentIndex() : QModelIndex();
    if (combo == nullptr || !focused.isValid()) {
        return;
    }
    TServerListItem* entry = FModel->Entry(focused);
    // A database row still names the server in the server combo.
    combo->setText(entry->ServerName);
    if (FDropPanel->DropDownPanel != nullptr) {
        FDropPanel->DropDownPanel->ClosePop(true, true);
    }
    FActiveServerItem = entry;
    FServerOnly = FModel->IsServerRow(focused);
    if (SelectedServerItem) {
        SelectedServerItem(this);
    }
}

// The text is kept here even when the tree is a plain QTreeView that cannot show it.
void TServerListInfo::SetEmptyListMsg(const QString& Value)
{
    FEmptyListMsg = Value;
    if (auto* tree = qobject_cast<TDropDownTree*>(FTree.data())) {
        tree->SetEmptyListMsg(Value);
    }
}

bool TServerListInfo::eventFilter(QObject* Watched, QEvent* Event)
{
    // The type first: a tree being destroyed still reports to its filters.
    if (Event->type() == QEvent::KeyPress && Watched == FTree) {
        // Return and Enter are consumed after choosing the row; every other event goes on to the
        // base filter.
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseFocused();
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
