/*
 * Runs the pop-up editors for single actions and for the log file. ChangeValue or ShowLogInfo
 * shows one panel inside the drop-down, filled from its source, and records the target in FEditing
 * or FLogEditing. When the drop-down closes, dpEditTextClose picks the store routine by which
 * panel is visible, writes the controls back and refreshes the grid. While the e-mail editor is
 * open its three addresses live in held strings, one shown at a time in a single edit box switched
 * by the To combo. Attachments are picked from the log and from actions that write a file, and
 * stored as comma text with each action's OCID in braces.
 */
#include "ui/project/oncompletion_page.h"

#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/tree_routines.h"
#include "ui/project/oncompletion_editors.h"
#include "ui/project/oncompletion_kinds.h"
#include "ui/project/oncompletion_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The tags of the attachment choices: the log, or an action's OCID.
constexpr int OnCompLogAttachTag = -2;
// The e-mail kind whose empty body is given the log mark when its editor opens.
constexpr int OnCompEmailLogKind = 7;
// Highest send state the combo shows; a RunState outside 0 to 2 is shown as 0.
constexpr int OnCompMaxSendState = 2;
// Wait stored when the wait box holds no whole number.
constexpr int OnCompDefaultWait = 60;
// The bulk export mode is the sum of these: 0 plain, 1 side by side, 16 HTML, 17 both.
constexpr int OnCompSideBySideMode = 1;
constexpr int OnCompHtmlMode = 16;

// Written into the item itself as soon as the editor opens, not only when it is stored.
const QString OnCompLogBodyMark = QStringLiteral("<Will Insert Log Here>");

// The least size of an editor, in pixels at the usual font; a larger font
// grows the editor through its layout.
QSize OnCompEditorSize(int Kind)
{
    // A height of 0 lets the panel's own size hint decide the height; ShowTextEdit adds the
    // title's height on top.
    switch (Kind) {
    case 6:
    case 7: return {618, 0};
    case 8:
    case 9: return {490, 110};
    default: return {497, 287};
    }
}

// The kinds whose ItemName names a file another action can attach.
bool OnCompWritesFile(int Kind)
{
    // Used to choose which actions cbAddAttachDropDown offers as attachments.
    switch (Kind) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 10:
    case 11:
    case 12:
    case TCompleteItem::BulkExportAction: return true;
    default: return false;
    }
}

// The file name part of an attachment entry: without the commas that would
// split the stored list and the braces that mark an action's number.
QString OnCompAttachName(const QString& Text)
{
    QString name = Text;
    // For example "a,b{3}.csv" becomes "ab3.csv".
    name.remove(u',').remove(u'{').remove(u'}');
    return name;
}

void OnCompSetErrorCombo(QComboBox* Combo, TCompErrorAction Action)
{
    // caNotDefined shows as no selection; any other value is used as the combo index.
    Combo->setCurrentIndex(Action == caNotDefined ? -1 : int(Action));
}

void OnCompTakeErrorCombo(const QComboBox* Combo, TCompleteItem& Item)
{
    // With no selection the stored action is left as it was, so an undefined action stays
    // undefined.
    if (Combo->currentIndex() >= 0) {
        Item.ErrorAction = TCompErrorAction(Combo->currentIndex());
    }
}

} // namespace

void TfOnCompletion::CreateDropPanel()
{
    // A child of the page, deleted early by the page's destructor.
    DropPanel_ = new TDropDownPanel(this);
    DropPanel_->setObjectName(QStringLiteral("DropPanel"));
    DropPanel_->FocusOnClose = false;
    // Every close of the drop-down stores whatever editor is open.
    DropPanel_->OnClose = [this](QObject*, bool) { dpEditTextClose(); };
    // A child of the drop-down, so deleting the drop-down also deletes the title, the five panels
    // and their controls.
    dpEditText = new TZarvoDropPanel(DropPanel_);
    dpEditText->setObjectName(QStringLiteral("dpEditText"));
    dpEditText->setFrameShape(QFrame::Box);
    lTxtTitle_ = new QLabel(dpEditText);
    lTxtTitle_->setObjectName(QStringLiteral("lTxtTitle"));
    lTxtTitle_->setAutoFillBackground(true);
    lTxtTitle_->setMargin(4);
    QPalette palette = lTxtTitle_->palette();
    palette.setColor(QPalette::Window, QColor(0x60, 0x6b, 0x78));
    palette.setColor(QPalette::WindowText, Qt::white);
    lTxtTitle_->setPalette(palette);
    QFont bold = lTxtTitle_->font();
    bold.setBold(true);
    lTxtTitle_->setFont(bold);
    pFile_ = new TOnCompFilePanel(dpEditText);
    pEmail_ = new TOnCompEmailPanel(dpEditText);
    pProject_ = new TOnCompProjectPanel(dpEditText);
    pBulkExport_ = new TOnCompBulkPanel(dpEditText);
    pExecScript_ = new TOnCompExecPanel(dpEditText);
    auto* layout = new QVBoxLayout(dpEditText);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(lTxtTitle_);
    // All five panels share this layout; ShowTextEdit and ShowLogInfo show just one of them after
    // HideEditorPanels.
    for (QWidget* panel : std::initializer_list<QWidget*>{pFile_, pEmail_, pProject_, pBulkExport_, pExecScript_}) {
        layout->addWidget(panel, 1);
    }
    dpEditText->hide();
    HideEditorPanels();

    connect(pEmail_->cbTo, &QComboBox::currentIndexChanged, this, &TfOnCompletion::cbToChange);
    // Both signals copy the box into the held address now chosen, so typed text is kept before the
    // To combo switches to another address.
    connect(pEmail_->eAddress, &QLineEdit::textEdited, this, &TfOnCompletion::eAddressExit);
    connect(pEmail_->eAddress, &QLineEdit::editingFinished, this, &TfOnCompletion::eAddressExit);
    // The attachment choices are rebuilt on each drop-down, so they follow the current actions and
    // log setting.
    pEmail_->cbAddAttach->OnDropDown = [this] { cbAddAttachDropDown(); };
    connect(pEmail_->cbAddAttach, &QComboBox::currentTextChanged, this,
            [this](const QString& Text) { pEmail_->bAddAttach->setEnabled(!Text.isEmpty()); });
    connect(pEmail_->bAddAttach, &QPushButton::clicked, this, &TfOnCompletion::bAddAttachClick);
    connect(pEmail_->bRemove, &QPushButton::clicked, this, &TfOnCompletion::bRemoveClick);
}

void TfOnCompletion::HideEditorPanels()
{
    for (QWidget* panel : std::initializer_list<QWidget*>{pFile_, pEmail_, pProject_, pBulkExport_, pExecScript_}) {
        panel->hide();
    }
}

void TfOnCompletion::ChangeValue()
{
    const int row = FocusedRow();
    // Does nothing while an editor is open, so the one being edited is not replaced.
    if (row < 0 || DropPanel_->isVisible()) {
        return;
    }
    TCompleteItem& item = *List()->GetItem(row);
    HideEditorPanels();
    // The log editor hides these parts, so each action editor shows them again; cbHideTab is shown
    // again only for report kinds.
    for (QWidget* part : std::initializer_list<QWidget*>{pFile_->seThreshold, pFile_->cbOnError,
                                                         pFile_->lThreshold, pFile_->lLine}) {
        part->show();
    }
    pFile_->cbHideTab->hide();
    FLogEditing = false;
    // Set before the editor opens because ShowTextEdit reads FEditing for the least size.
    FEditing = &item;
    switch (item.GetActionID()) {
    // Kinds 3, 4 and 5 open the file editor with its report part; kinds 1, 10, 11 and 12 open it
    // without.
    case 1:
    case 10:
    case 11:
    case 12: OpenFileEditor(item, false); break;
    case 3:
    case 4:
    case 5: OpenFileEditor(item, true); break;
    case 6:
    case 7: OpenEmailEditor(item); break;
    case 8:
    case 9: OpenProjectEditor(item); break;
    case TCompleteItem::BulkExportAction: OpenBulkEditor(item); break;
    case TCompleteItem::ExecScriptAction: OpenExecEditor(item); break;
    default:
        // Nothing to set up: no edit stays pending.
        FEditing = nullptr;
        break;
    }
}

void TfOnCompletion::ShowTextEdit(const QString& Title, QWidget* Panel)
{
    lTxtTitle_->setText(Title);
    Panel->show();
    dpEditText->show();
    const QSize least = OnCompEditorSize(FEditing ? FEditing->GetActionID() : -1);
    // For kinds 8 and 9 with a 20 pixel title, the panel is at least 490 by 130, larger if its
    // size hint asks.
    dpEditText->resize(dpEditText->sizeHint().expandedTo(least + QSize(0, lTxtTitle_->sizeHint().height())));
    const QRect place =
        PlacePopupNearNode(*VTComplete_, VTComplete_->currentIndex(), 1, QRect(QPoint(), dpEditText->size()));
    DropPanel_->ShowPop(place.left(), place.top(), dpEditText, false);
}

void TfOnCompletion::FocusEditor(QWidget* Control)
{
    // The pop-up opens without the activation; typing needs it.
    DropPanel_->activateWindow();
    Control->setFocus(Qt::PopupFocusReason);
}

void TfOnCompletion::OpenFileEditor(TCompleteItem& Item, bool Report)
{
    pFile_->eFileName->setText(Item.ItemName);
    pFile_->pReport->setVisible(Report);
    if (Report) {
        pFile_->cbHideTab->show();
        pFile_->cbHideTab->setChecked(Item.HideTab);
        SetPrintList(Item.GetActionID(), int(Item.PrintAction));
    }
    OnCompSetErrorCombo(pFile_->cbOnError, Item.ErrorAction);
    pFile_->seThreshold->setValue(Item.ErrorThreshold);
    ShowTextEdit(Report ? QStringLiteral("Report Details") : QStringLiteral("Set filename"), pFile_);
    // Focus goes to the report combo for report kinds and to the file name otherwise.
    FocusEditor(Report ? static_cast<QWidget*>(pFile_->cbReport) : pFile_->eFileName);
}

void TfOnCompletion::SetPrintList(int Kind, int PrintAction)
{
    QComboBox* combo = pFile_->cbReport;
    combo->clear();
    int selected = 0;
    // Each entry carries its print action as data, which StoreFileEditor writes back; a value with
    // no entry of its own selects the first.
    if (Kind == 3) {
        combo->addItem(QStringLiteral("Schema Compare Summary"), int(paCompSchema));
        combo->addItem(QStringLiteral("Schema Compare Details"), int(paCoSchemaDetail));
        combo->addItem(QStringLiteral("Schema Source Details"), int(paSchemaSrc));
        combo->addItem(QStringLiteral("Schema Target Details"), int(paSchemaTgt));
        switch (PrintAction) {
        // paCoSchemaDetail and paData both select the details entry.
        case paSchemaSrc: selected = 2; break;
        case paCoSchemaDetail:
        case paData: selected = 1; break;
        case paSchemaTgt: selected = 3; break;
        default: break;
        }
    } else if (Kind == 4) {
        combo->addItem(QStringLiteral("Schema Tree"), int(paSchemaSrc));
    } else {
        combo->addItem(QStringLiteral("Data Compare"), int(paData));
        combo->addItem(QStringLiteral("Data Compare Details"), int(paDataDetail));
        selected = PrintAction == paDataDetail ? 1 : 0;
    }
    combo->setCurrentIndex(selected);
}

void TfOnCompletion::SetBulkList(int Style)
{
    QComboBox* combo = pBulkExport_->cbBulkStyle;
    combo->clear();
    combo->addItems({QStringLiteral("All Rows (includes equal)"), QStringLiteral("All Not Equal Rows"),
                     QStringLiteral("All In Source Rows "), QStringLiteral("All Different Rows "),
                     QStringLiteral("All In Target Rows")});
    // A style outside the five entries, such as -1 or 7, shows the first.
    combo->setCurrentIndex(Style >= 0 && Style < combo->count() ? Style : 0);
}

void TfOnCompletion::OpenEmailEditor(TCompleteItem& Item)
{
    // Once set here, the mark stays in the item whether or not the editor later stores anything.
    if (Item.GetActionID() == OnCompEmailLogKind && Item.Body.isEmpty()) {
        Item.Body = OnCompLogBodyMark;
    }
    // The three addresses are copied before the To combo is set to 0, because a change of its
    // index runs cbToChange, which reads the held value into the box.
    FHoldTo = Item.EmailTo;
    fHoldCC = Item.EmailCC;
    FHoldBCC = Item.EmailBCC;
    FHeldKind = 0;
    pEmail_->cbTo->setCurrentIndex(0);
    pEmail_->eAddress->setText(FHoldTo);
    pEmail_->eSubject->setText(Item.Subject);
    pEmail_->mBody->setPlainText(Item.Body);
    pEmail_->cbSendState->setCurrentIndex(Item.RunState >= 0 && Item.RunState <= OnCompMaxSendState ? Item.RunState
                                                                                                     : 0);
    pEmail_->cbEmailOnDiff->setChecked(Item.EmailOnDiff);
    QStringList attachments;
    // The stored comma text becomes one list row per attachment.
    SetCommaText(attachments, Item.AttachmentList);
    pEmail_->lbAttachments->clear();
    pEmail_->lbAttachments->addItems(attachments);
    pEmail_->cbAddAttach->clear();
    ShowTextEdit(QStringLiteral("Email Details"), pEmail_);
}

void TfOnCompletion::OpenProjectEditor(TCompleteItem& Item)
{
    QComboBox* combo = pProject_->cbProject;
    combo->clear();
    // Names are added one by one: a name holding a comma stays one name.
    if (const TProjectList* projects = FItem ? FItem->OwnerCollection() : nullptr) {
        for (int i = 0; i < projects->Count(); ++i) {
            const TProjectListItem* other = projects->GetItem(i);
            if (other != FItem && !other->ProjectName.isEmpty()) {
                combo->addItem(other->ProjectName);
            }
        }
    }
    // findText gives -1 for a name not in the list, and the combo then shows no choice.
    combo->setCurrentIndex(combo->findText(Item.ItemName));
    OnCompSetErrorCombo(pProject_->cbNextError, Item.ErrorAction);
    pProject_->seNextThreshold->setValue(Item.ErrorThreshold);
    ShowTextEdit(QStringLiteral("Set Next Project"), pProject_);
}

void TfOnCompletion::OpenBulkEditor(TCompleteItem& Item)
{
    pBulkExport_->eFolder->setText(Item.ItemName);
    const int mode = Item.BulkExportMode;
    // Mode 1 or 17 checks side by side; any mode of 16 or more checks HTML.
    pBulkExport_->cbSideBySide->setChecked(mode == OnCompSideBySideMode ||
                                           mode == OnCompSideBySideMode + OnCompHtmlMode);
    pBulkExport_->cbSaveHTML->setChecked(mode >= OnCompHtmlMode);
    SetBulkList(Item.BulkExportStyle);
    ShowTextEdit(QStringLiteral("Bulk Export Details"), pBulkExport_);
    FocusEditor(pBulkExport_->cbBulkStyle);
}

void TfOnCompletion::OpenExecEditor(TCompleteItem& Item)
{
    pExecScript_->mScript->setPlainText(Item.ExecScript);
    pExecScript_->cbExecOnSrc->setChecked(Item.ExecScriptOnSrc);
    const int states = pExecScript_->cbHashState->count();
    pExecScript_->cbHashState->setCurrentIndex(
        Item.ExecScriptState >= 0 && Item.ExecScriptState < states ? Item.ExecScriptState : 0);
    pExecScript_->eWait->setText(QString::number(Item.ExecScriptWait));
    pExecScript_->cbExecAlways->setChecked(Item.ExecAlways);
    ShowTextEdit(QStringLiteral("Exec Script Details"), pExecScript_);
    FocusEditor(pExecScript_->mScript);
}

void TfOnCompletion::ShowLogInfo()
{
    // Does nothing without a list or while an editor is open.
    if (!List() || DropPanel_->isVisible()) {
        return;
    }
    HideEditorPanels();
    // FEditing is cleared so the close stores into the log name rather than into an action.
    FEditing = nullptr;
    FLogEditing = true;
    // The file panel is reused with its report and error parts hidden; ChangeValue shows the error
    // parts again for actions.
    pFile_->pReport->hide();
    for (QWidget* part : std::initializer_list<QWidget*>{pFile_->seThreshold, pFile_->cbOnError, pFile_->lThreshold,
                                                         pFile_->cbHideTab, pFile_->lLine}) {
        part->hide();
    }
    pFile_->eFileName->setText(List()->LogFileName);
    lTxtTitle_->setText(QStringLiteral("Log File"));
    pFile_->show();
    dpEditText->show();
    dpEditText->resize(dpEditText->sizeHint().expandedTo(QSize(497, 227)));
    // Shown under the log button rather than near a grid row.
    DropPanel_->ShowPop(bLogFolder_, dpEditText, false);
    FocusEditor(pFile_->eFileName);
}

void TfOnCompletion::dpEditTextClose()
{
    TCompleteItem* item = FEditing;
    // Both flags are cleared before any store, so the next editor starts clean whichever branch
    // runs.
    FEditing = nullptr;
    const bool logEditing = FLogEditing;
    FLogEditing = false;
    // The action may have gone with a reload of the page.
    if (item && List() && List()->IndexOf(item) >= 0) {
        // The panel is found by its visibility within dpEditText, which holds even after the close
        // has hidden dpEditText itself.
        if (pEmail_->isVisibleTo(dpEditText)) {
            StoreEmailEditor(*item);
        } else if (pFile_->isVisibleTo(dpEditText)) {
            StoreFileEditor(*item);
        } else if (pProject_->isVisibleTo(dpEditText)) {
            StoreProjectEditor(*item);
        } else if (pBulkExport_->isVisibleTo(dpEditText)) {
            StoreBulkEditor(*item);
        } else if (pExecScript_->isVisibleTo(dpEditText)) {
            StoreExecEditor(*item);
        }
        FModel->Refresh();
        // After the refresh the current row follows the edited action to its index.
        VTComplete_->setCurrentIndex(FModel->index(List()->IndexOf(item), 0));
    } else if (logEditing && List()) {
        StoreLogEditor();
    }
}

void TfOnCompletion::StoreFileEditor(TCompleteItem& Item)
{
    // The colon note appears near the action combo and checks the text as typed, before it is
    // cleaned.
    ShowColonWarning(pFile_->eFileName->text(), cbType_);
    Item.ItemName = CleanFileName(pFile_->eFileName->text(), true, false);
    // Report fields are taken only when the report part was shown, that is for kinds 3, 4 and 5.
    if (pFile_->pReport->isVisibleTo(pFile_)) {
        Item.HideTab = pFile_->cbHideTab->isChecked();
        if (pFile_->cbReport->currentIndex() >= 0) {
            Item.PrintAction = TCompPrintAction(pFile_->cbReport->currentData().toInt());
        }
    }
    OnCompTakeErrorCombo(pFile_->cbOnError, Item);
    Item.ErrorThreshold = pFile_->seThreshold->value();
}

void TfOnCompletion::StoreEmailEditor(TCompleteItem& Item)
{
    // Saves the address box into the held slot now chosen before the three addresses are stored.
    eAddressExit();
    Item.EmailTo = FHoldTo;
    Item.EmailCC = fHoldCC;
    Item.EmailBCC = FHoldBCC;
    Item.Subject = pEmail_->eSubject->text();
    Item.Body = pEmail_->mBody->toPlainText();
    Item.EmailOnDiff = pEmail_->cbEmailOnDiff->isChecked();
    QStringList attachments;
    for (int i = 0; i < pEmail_->lbAttachments->count(); ++i) {
        attachments.append(pEmail_->lbAttachments->item(i)->text());
    }
    // Rejoined with commas; OnCompAttachName keeps commas out of each entry, so one entry never
    // splits into two.
    Item.AttachmentList = attachments.join(u',');
    // No selection stores state 0.
    Item.RunState = std::max(pEmail_->cbSendState->currentIndex(), 0);
}

void TfOnCompletion::StoreProjectEditor(TCompleteItem& Item)
{
    // A named project no longer in the list stays named until another is chosen.
    if (pProject_->cbProject->currentIndex() >= 0) {
        Item.ItemName = pProject_->cbProject->currentText();
    }
    OnCompTakeErrorCombo(pProject_->cbNextError, Item);
    Item.ErrorThreshold = pProject_->seNextThreshold->value();
}

void TfOnCompletion::StoreBulkEditor(TCompleteItem& Item)
{
    if (pBulkExport_->cbBulkStyle->currentIndex() >= 0) {
        Item.BulkExportStyle = pBulkExport_->cbBulkStyle->currentIndex();
    }
    Item.ItemName = CleanFileName(pBulkExport_->eFolder->text(), true, false);
    // Both boxes checked store 1 + 16 = 17.
    Item.BulkExportMode = (pBulkExport_->cbSideBySide->isChecked() ? OnCompSideBySideMode : 0) +
                          (pBulkExport_->cbSaveHTML->isChecked() ? OnCompHtmlMode : 0);
}

void TfOnCompletion::StoreExecEditor(TCompleteItem& Item)
{
    Item.ExecScript = pExecScript_->mScript->toPlainText();
    Item.ExecScriptState = std::max(pExecScript_->cbHashState->currentIndex(), 0);
    Item.ExecScriptHash = Item.GetHashScript();
    Item.ExecScriptOnSrc = pExecScript_->cbExecOnSrc->isChecked();
    Item.ExecAlways = pExecScript_->cbExecAlways->isChecked();
    bool isNumber = false;
    const int wait = pExecScript_->eWait->text().trimmed().toInt(&isNumber);
    // " 45 " stores 45; an empty box or "abc" stores the default 60.
    Item.ExecScriptWait = isNumber ? wait : OnCompDefaultWait;
}

void TfOnCompletion::StoreLogEditor()
{
    // The colon note appears near the log combo.
    ShowColonWarning(pFile_->eFileName->text(), cbLogAction_);
    List()->LogFileName = CleanFileName(pFile_->eFileName->text(), true, false);
    SetLogHint();
}

QString* TfOnCompletion::HeldAddress(int Kind)
{
    // Index 1 is CC, 2 is BCC and anything else is To, so the held kind 0 reads To.
    switch (Kind) {
    case 1: return &fHoldCC;
    case 2: return &FHoldBCC;
    default: return &FHoldTo;
    }
}

void TfOnCompletion::cbToChange(int Index)
{
    // A cleared combo, at index -1, falls back to To.
    FHeldKind = std::max(Index, 0);
    pEmail_->eAddress->setText(*HeldAddress(FHeldKind));
}

void TfOnCompletion::eAddressExit()
{
    *HeldAddress(FHeldKind) = pEmail_->eAddress->text();
}

void TfOnCompletion::cbAddAttachDropDown()
{
    TOnCompDropCombo* combo = pEmail_->cbAddAttach;
    combo->clear();
    if (!List()) {
        return;
    }
    // The log is offered only when the log combo's choice is past its first entry.
    if (cbLogAction_->currentIndex() > 0) {
        const QString log = List()->LogFileName;
        const QString entry =
            log.isEmpty() ? QStringLiteral("Log File: SQLZarvoLog++.txt") : QStringLiteral("Log File:") + log;
        combo->addItem(entry, OnCompLogAttachTag);
    }
    for (int i = 0; i < List()->Count(); ++i) {
        const TCompleteItem* item = List()->GetItem(i);
        if (OnCompWritesFile(item->GetActionID()) && !item->ItemName.isEmpty()) {
            // Each entry shows the action's row and name and carries its OCID as data, e.g. "Item
            // 2: out.csv" for the third action.
            combo->addItem(QStringLiteral("Item %1: %2").arg(i).arg(item->ItemName), item->OCID);
        }
    }
    // No preselection leaves the text empty, which disables the Add button until a choice is made.
    combo->setCurrentIndex(-1);
}

void TfOnCompletion::bAddAttachClick()
{
    TOnCompDropCombo* combo = pEmail_->cbAddAttach;
    const int index = combo->currentIndex();
    // Text typed into the combo that differs from the chosen entry's text adds nothing.
    const bool isEntry = index >= 0 && combo->currentText() == combo->itemText(index);
    if (isEntry && List()) {
        const QString text = combo->currentText();
        // The name is what follows the first colon, with commas and braces removed: "Item 2:
        // out.csv" gives " out.csv".
        const QString name = OnCompAttachName(text.mid(text.indexOf(u':') + 1));
        const int tag = combo->itemData(index).toInt();
        if (tag == OnCompLogAttachTag) {
            // The log entry is marked {0}.
            pEmail_->lbAttachments->addItem(name + QStringLiteral("{0}"));
        } else {
            // Only an OCID still present in the list is added, e.g. " out.csv {5}" for OCID 5.
            for (int i = 0; i < List()->Count(); ++i) {
                if (List()->GetItem(i)->OCID == tag) {
                    pEmail_->lbAttachments->addItem(name + QStringLiteral(" {%1}").arg(tag));
                    break;
                }
            }
        }
    }
    // Cleared after every press, so the next choice starts empty.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

void TfOnCompletion::bRemoveClick()
{
    // Deleting the current item removes it from the list widget; with no current item this deletes
    // nullptr and does nothing.
    delete pEmail_->lbAttachments->currentItem();
}
