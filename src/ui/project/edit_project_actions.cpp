/*
 * Holds the editor's user actions: its keyboard shortcuts, running the project, adding a group,
 * the data compare line, and the create-database dialog. RunProject saves first, then RunRefused
 * checks the item's state and passwords, and only after both pass are messages sent to the project
 * manager. ShowNewDatabase keeps the dialog it shows in fNewDatabase and hooks the frame's
 * OnSubsResult so that DlgSubsResult closes it and clears that pointer. CreateDatabaseDone reports
 * the outcome of creating a database as a note in the editor.
 */
#include "ui/project/edit_project.h"

#include "project/dc_project.h"
#include "project/project.h"
#include "project/project_groups.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/edit_project_dc_info.h"
#include "ui/project/new_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

void TfEditProject::CreateShortcuts()
{
    // Alt+Y and Alt+W are the Copy and Swap buttons' own mnemonics, and
    // each visible page tab answers its own; Alt+P reaches the name.
    auto* name = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_P), this);
    // WidgetWithChildrenShortcut makes the shortcut fire only while focus is in this editor or one
    // of its children, so editors open in other tabs do not compete for Alt+P.
    name->setContext(Qt::WidgetWithChildrenShortcut);
    connect(name, &QShortcut::activated, this, [this] {
        eProjectName->setFocus(Qt::ShortcutFocusReason);
        eProjectName->selectAll();
    });
    // Escape belongs to the editor only while a connection test runs.
    EscapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    EscapeShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut starts disabled, so Escape reaches other widgets until something enables it for
    // a running test.
    EscapeShortcut->setEnabled(false);
    connect(EscapeShortcut, &QShortcut::activated, this, &TfEditProject::CancelConnectionTest);
}

bool TfEditProject::RunProject()
{
    // A failed save or a refused run returns false before any panel is touched or any message goes
    // out.
    if (!Save(true) || RunRefused()) {
        return false;
    }
    // ActiveSvrConnect is a callable member, and only a panel that has one set is called; a
    // project with one side has no target panel, and the null check skips it.
    for (TfDataSource* panel : {FSource, FTarget}) {
        if (panel && panel->ActiveSvrConnect) {
            panel->ActiveSvrConnect();
        }
    }
    lRunError->clear();
    lRunError->hide();
    FItem->ScriptDisplay = sdAlways;
    // When the item reports it is running, the tabs of this project are closed with a sent
    // message, while the run request below is posted.
    if (FItem->RunProject()) {
        TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, 1, FItem->ID);
        SendToProjectManager(close);
    }
    PostToProjectManager(MakeMessage(WM_RUN_PROJECT, 0, FItem->ID));
    return true;
}

bool TfEditProject::RunRefused()
{
    // The checks run in order (scripting, then running, then missing passwords); the first that
    // applies shows its note and refuses the run.
    if (FItem->Scripting || FItem->DataScripting) {
        ShowEditorNote(QStringLiteral("This project is currently scripting and cannot be run at this time. Try again "
                                      "when the scripting process is complete"));
        return true;
    }
    if (FItem->Running || FItem->DataRunning) {
        ShowEditorNote(QStringLiteral("This project is currently running and cannot be re-run at this time. Try "
                                      "again when the process is complete"));
        return true;
    }
    const bool sourceLacks = FItem->GetAskSrcPassword() && FItem->SourcePassword.isEmpty();
    // The target password matters only for compare projects. For example, a compare project whose
    // target asks for a password but has an empty TargetPassword is refused even when the source
    // side is complete.
    const bool targetLacks =
        FProject->GetIsCompareProject() && FItem->GetAskTgtPassword() && FItem->TargetPassword.isEmpty();
    if (sourceLacks || targetLacks) {
        ShowEditorNote(QStringLiteral("The connection details require a password. If the server password is blank "
                                      "then check the save password option"));
        return true;
    }
    return false;
}

void TfEditProject::AddGroup()
{
    if (!GroupList) {
        return;
    }
    // AskText answers empty when cancelled; trimming makes a name of only spaces count as a cancel
    // too.
    const QString name = AskText(QStringLiteral("EP"), QStringLiteral("Change Details"),
                                 QStringLiteral("Add a new group"))
                             .trimmed();
    if (name.isEmpty()) {
        return;
    }
    // A name that IndexOf already finds is refused with a note, so no duplicate group is added.
    if (GroupList->IndexOf(name) >= 0) {
        ShowEditorNote(QStringLiteral("The new group name %1 already exists.").arg(name));
        return;
    }
    TProjectGroup* group = GroupList->Add();
    group->GroupName = name;
    FillGroupCombo();
    // The combo is rebuilt first, then the new group is selected by the GroupID kept as its item
    // data; FEdited marks the change as unsaved.
    cbProjectGroup->setCurrentIndex(cbProjectGroup->findData(group->GroupID));
    FEdited = true;
}

void TfEditProject::UpdateDCInfo()
{
    // Both the cast and the project type must agree; otherwise the line is emptied and hidden.
    auto* project = dynamic_cast<TDataCompareProject*>(FProject);
    if (!project || FProjectType != ptDataCompare) {
        lDCInfo->clear();
        lDCInfo->hide();
        return;
    }
    const TDCInfoLine line = DataCompareInfoLine(*project);
    lDCInfo->setText(line.Text);
    lDCInfo->setToolTip(line.Hint);
    // PlacePanels runs after the text changes so the layout takes the new line into account.
    PlacePanels();
}

void TfEditProject::ShowNewDatabase()
{
    // The source is tried first; the first panel whose frame has a create-database dialog that is
    // not already visible gets it shown.
    for (TfDataSource* panel : {FSource, FTarget}) {
        TfConnectForm* frame = panel ? panel->ActiveConnectForm() : nullptr;
        TfNewDatabase* dialog = frame ? frame->NewDatabaseDialog() : nullptr;
        if (!dialog || dialog->isVisible()) {
            continue;
        }
        // fNewDatabase is a QPointer, so it turns null if the dialog is destroyed; DlgSubsResult
        // and NewDatabase() rely on that.
        fNewDatabase = dialog;
        if (dialog->objectName().isEmpty()) {
            dialog->setObjectName(QStringLiteral("fNewDatabase"));
        }
        // The frame reports the dialog's result through OnSubsResult; the editor ignores the
        // arguments and only closes the dialog.
        frame->OnSubsResult = [this](QObject* Sender, const QString& Name, int ModalResult) {
            DlgSubsResult(Sender, Name, ModalResult);
        };
        ShowBlockMsg(this, pProject, dialog);
        return;
    }
}

void TfEditProject::DlgSubsResult(QObject* /*Sender*/, const QString& /*Name*/, int /*ModalResult*/)
{
    if (fNewDatabase) {
        CloseDimMsg(this, pProject, fNewDatabase);
    }
    // Cleared even when already null, so NewDatabase() answers nullptr once the dialog is done.
    fNewDatabase = nullptr;
}

void TfEditProject::CreateDatabaseDone(qintptr ErrorText)
{
    // The sender keeps the text alive while the message is sent.
    const QString text = ErrorText != 0 ? *reinterpret_cast<const QString*>(ErrorText)
                                        : QStringLiteral("Your Database was successfully created.");
    // ErrorText is a QString pointer passed as an integer, and zero means success; either way the
    // note shows and the item's script display is set to sdAlways.
    ShowEditorNote(text);
    FItem->ScriptDisplay = sdAlways;
}
