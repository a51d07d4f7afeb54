/*
 * Drives the database drop-down's tree. The constructor binds the tree to a TDatabaseListModel and
 * watches it for Enter and double clicks. When the owner is a TfDPCntr, it supplies the info
 * label, the progress bar and the drop panel. DoDropDown and Load size the model from the fetched
 * list and switch from the loading face to the list face, and DroppedDown then selects the row
 * matching the combo's text. ChooseFocused copies the chosen name into the combo, closes the
 * pop-up and fires SelectedDBItem. The tree is a QPointer and may be null, so each path checks
 * FTree before using it.
 */
#include "ui/schema/db_list_info.h"

#include "ui/controls/drop_combo.h"
#include "ui/schema/database_list_model.h"
#include "ui/schema/drop_down_tree.h"
#include "ui/schema/drop_panels_cntr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>

TDBListInfo::TDBListInfo(QObject* AOwner, QTreeView* Tree)
    : QObject(AOwner)
    , FTree(Tree)
    , FModel(new TDatabaseListModel(this))
{
    // Container and FDropPanel stay null when the owner is not a TfDPCntr; ShowInfo, Processing
    // and PopupCombo then skip the label, the bar and the combo.
    if (auto* container = qobject_cast<TfDPCntr*>(AOwner)) {
        Container = container;
        FDropPanel = container->DBDropDownPanel;
    }
    // Without a tree the model still exists for ListCount and name matching, but nothing is shown
    // and no keys are filtered.
    if (FTree == nullptr) {
        return;
    }
    FTree->setModel(FModel);
    FTree->installEventFilter(this);
    connect(FTree, &QAbstractItemView::doubleClicked, this, [this] { ChooseFocused(); });
}

TDBListInfo::~TDBListInfo() = default;

const TStringList* TDBListInfo::DatabaseList() const
{
    return FModel->DatabaseList();
}

void TDBListInfo::SetDatabaseList(const TStringList* Value)
{
    FModel->SetDatabaseList(Value);
}

void TDBListInfo::Load()
{
    // Rows follow the list only here and in FitNodeCount; until then the model keeps its old row
    // count even if the list changed.
    FModel->SetNodeCount(FModel->ListCount());
    Processing(true);
}

void TDBListInfo::ShowInfo(const QString& Text, bool Loading)
{
    if (FTree != nullptr) {
        FTree->setVisible(false);
    }
    if (Container == nullptr) {
        return;
    }
    Container->lInfo->setText(Text);
    Container->lInfo->setVisible(true);
    Container->PB->setEnabled(Loading);
    Container->PB->setVisible(Loading);
    // A range of 0..0 makes the bar a marquee.
    Container->PB->setRange(0, Loading ? 0 : 100);
}

void TDBListInfo::Processing(bool TurnOff)
{
    if (!TurnOff) {
        ShowInfo(tr("Loading Database List..."), true);
        return;
    }
    if (Container != nullptr) {
        Container->lInfo->setVisible(false);
        Container->PB->setEnabled(false);
        Container->PB->setVisible(false);
        Container->PB->setRange(0, 100);
    }
    if (FTree == nullptr) {
        return;
    }
    FTree->setVisible(true);
    // The tree was just made visible, so isVisible fails only when a parent is hidden; focus moves
    // only when there are rows to choose from.
    if (FModel->rowCount() > 0 && FTree->isVisible() && FTree->isEnabled()) {
        FTree->setFocus();
    }
}

void TDBListInfo::ShowError(const QString& Msg)
{
    ShowInfo(Msg, false);
}

void TDBListInfo::DoDropDown(QObject* Sender)
{
    // With no names, Load is skipped and the current face stays; DroppedDown still fits the rows
    // to the list.
    if (FModel->ListCount() > 0) {
        Load();
    }
    DroppedDown(Sender);
}

TZarvoDropCombo* TDBListInfo::PopupCombo() const
{
    return FDropPanel != nullptr ? qobject_cast<TZarvoDropCombo*>(FDropPanel->PopupControl.data()) : nullptr;
}

void TDBListInfo::DroppedDown(QObject* /*Sender*/)
{
    FModel->FitNodeCount();
    const TZarvoDropCombo* combo = PopupCombo();
    if (combo == nullptr || FTree == nullptr) {
        return;
    }
    // MatchDatabaseName falls back to the first row when nothing matches, so an invalid index here
    // means the model has no rows.
    const QModelIndex row = FModel->MatchDatabaseName(combo->text());
    if (row.isValid()) {
        FTree->setCurrentIndex(row);
        FTree->scrollTo(row);
    }
}

void TDBListInfo::OnClosed(QObject* /*Sender*/)
{
    Processing(true);
}

void TDBListInfo::ChooseFocused()
{
    TZarvoDropCombo* combo = PopupCombo();
    const QModelIndex focused = FTree != nullptr ? FTree->currentIndex() : QModelIndex();
    if (combo == nullptr || !focused.isValid()) {
        return;
    }
    combo->setText(FModel->DatabaseName(focused.row()));
    // A non-null combo comes only from a non-null FDropPanel, so the panel is set whenever this
    // line is reached.
    if (FDropPanel->DropDownPanel != nullptr) {
        FDropPanel->DropDownPanel->ClosePop(true, true);
    }
    // The handler runs after the pop-up has been asked to close and after the combo holds the new
    // name.
    if (SelectedDBItem) {
        SelectedDBItem(this);
    }
}

void TDBListInfo::SetEmptyListMsg(const QString& Value)
{
    FEmptyListMsg = Value;
    // The message reaches the tree only when it is a TDropDownTree; it is kept in FEmptyListMsg
    // either way.
    if (auto* tree = qobject_cast<TDropDownTree*>(FTree.data())) {
        tree->SetEmptyListMsg(Value);
    }
}

bool TDBListInfo::eventFilter(QObject* Watched, QEvent* Event)
{
    // The type first: a tree being destroyed still reports to its filters.
    if (Event->type() == QEvent::KeyPress && Watched == FTree) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ChooseFocused();
            // Returning true consumes Enter, so the tree does not also handle the key.
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
