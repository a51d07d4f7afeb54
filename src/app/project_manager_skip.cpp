#include "app/project_manager_form.h"

#include "app/base_tab_manager.h"
#include "app/data_skip_dialog.h"
#include "app/tab_manager.h"
#include "project/project_list.h"
#include "ui/controls/msg_dialog.h"

void TfProjectManager::ConnectSkipList()
{
    auto* tabs = qobject_cast<TTabManager*>(FTabMgr);
    if (!tabs) {
        return;
    }
    // The tab manager may outlive this window; a pause then offers nothing.
    QPointer<TfProjectManager> self(this);
    tabs->ShowSkipList = [self](TProjectListItem& Item, const TBreakTables& Tables) {
        if (self) {
            self->ShowSkipList(Item, Tables);
        }
    };
}

void TfProjectManager::ShowSkipList(TProjectListItem& Item, const TBreakTables& Tables)
{
    // One pause is answered at a time.
    if (FSkipDialog) {
        return;
    }
    SkipList = std::make_unique<TBreakTables>(Tables);
    auto* dialog = new TfDataSkip();
    FSkipDialog = dialog;
    dialog->Load(SkipList.get());
    const int itemID = Item.ID;
    dialog->FOnDone = [this, itemID](QObject* /*Sender*/, bool OK) { SkipListDone(itemID, OK); };
    ShowBlockMsg(this, FToolPanel, dialog);
}

// Cancel resumes with an empty answer: nothing skipped, nothing restored.
void TfProjectManager::SkipListDone(int ItemID, bool OK)
{
    CloseDimMsg(this, FToolPanel, FSkipDialog);
    const std::unique_ptr<TBreakTables> answer = std::move(SkipList);
    if (FTabMgr) {
        FTabMgr->ResumeDataCompare(FProjectList->FindByID(ItemID), OK && answer ? *answer : TBreakTables());
    }
}
