/*
 * Handles the settings window's actions: four folder edits indexed 0 to 3 (project, report, temp,
 * script) with browse and revert, save, close and a test mail. A project folder change, typed or
 * browsed, keeps the old texts for revert and proposes new folders. It also records whether the
 * new folder already holds a settings file, and save then asks whether to load that file. A save
 * broadcasts WM_SAVE_SYSTEM_SETTINGS with code 0 for a plain save, 2 after a project folder
 * change, or 1 after loading a found file. Finish makes closing happen once.
 */
#include "app/sys_settings_form.h"

#include "app/sys_settings_folders.h"
#include "project/completion_file_name.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The time a folder or load note stays up: 10000 ms, that is ten seconds.
constexpr int SysSettingsNoteMs = 10000;

const QString SysSettingsFoundText = QStringLiteral(
    "The project folder you selected has a settings file. Would you like to use this file. If not then your current "
    "settings will overwrite the existing file.\r\n\r\nLoad existing file data now?");

void SysSettingsPaint(QLineEdit* Edit, const QColor& Color)
{
    // QPalette::Base is the edit's text background, so this colours the field behind the text.
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, Color);
    Edit->setPalette(palette);
}

bool SysSettingsHoldsSettingsFile(const QString& Folder, const QString& FileName)
{
    // The folder is trimmed and given a trailing delimiter before the file name is appended.
    return SysFolderExists(Folder) && QFileInfo::exists(WithTrailingDelimiter(Folder.trimmed()) + FileName);
}

// Sends the save message to every live window, the main window included,
// which writes the settings file and refreshes what the code asks for.
void SysSettingsAnnounce(int Code)
{
    TMessage message = MakeMessage(WM_SAVE_SYSTEM_SETTINGS, Code, 0);
    BroadcastMessage(message, false);
}

} // namespace

QLineEdit* TfSysSettings::FolderEdit(int Folder) const
{
    // This index order is shared by the titles in BrowseClick, the kept texts in RevertClick and
    // bRevert, so all of them must stay in step.
    switch (Folder) {
    case 0: return eDataFolder;
    case 1: return eReportFolder;
    case 2: return eTempLocation;
    case 3: return eScriptFolder;
    default: return nullptr;
    }
}

bool TfSysSettings::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    // Only the four folder edits react. Every event, theirs included, still goes on to the base
    // filter, which leaves it unhandled.
    if (edit && (edit == eDataFolder || edit == eReportFolder || edit == eTempLocation || edit == eScriptFolder)) {
        if (Event->type() == QEvent::FocusIn) {
            FolderEnter(edit);
        } else if (Event->type() == QEvent::FocusOut) {
            FolderExit(edit);
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfSysSettings::KeepRevertTexts()
{
    // OrgProjFolder is not touched here, so reverting the project folder returns to the folder the
    // window opened with.
    OrgReportFolder = eReportFolder->text();
    OrgTempFolder = eTempLocation->text();
    OrgScriptFolder = eScriptFolder->text();
}

void TfSysSettings::FolderEnter(QLineEdit* Edit)
{
    // White while editing; the missing-folder colour comes back only on focus out.
    SysSettingsPaint(Edit, Qt::white);
    if (Edit == eDataFolder) {
        KeepRevertTexts();
    }
}

void TfSysSettings::FolderExit(QLineEdit* Edit)
{
    SysSettingsPaint(Edit, SysFolderExists(Edit->text()) ? QColor(Qt::white) : SysMissingFolderColor());
    // Only the project edit goes on, and only when SysProjectFolderChanged sees its text as
    // differing from OrgProjFolder.
    if (Edit != eDataFolder || !SysProjectFolderChanged(Edit->text(), OrgProjFolder)) {
        return;
    }
    // A typed folder counts as a change of project folder just as a browsed
    // one does, so that the main window reloads the project list from it.
    eDataFolder->setText(WithTrailingDelimiter(eDataFolder->text().trimmed()));
    // The revert texts were kept on focus in, so the proposals can be undone folder by folder.
    ProposeFolders(eDataFolder->text());
    FChangedProjectFolder = true;
}

void TfSysSettings::ProposeFolders(const QString& ProjectFolder)
{
    const TSysProposedFolders proposed = SysProposedFolders(ProjectFolder);
    eReportFolder->setText(proposed.Report);
    eTempLocation->setText(proposed.Temp);
    eScriptFolder->setText(proposed.Script);
    // Starts at 1 because the project folder's revert button is not shown here; 1 to 3 are report,
    // temp and script.
    for (int folder = 1; folder < 4; ++folder) {
        bRevert[folder]->setVisible(true);
    }
    if (FSysSettings) {
        // Whether the new folder already has a settings file; bSaveClick reads this flag to decide
        // whether to ask.
        FRefreshPM = SysSettingsHoldsSettingsFile(ProjectFolder, FSysSettings->SystemSettingsFilename);
    }
}

void TfSysSettings::BrowseClick(int Folder)
{
    static const char* const titles[] = {"Set Primary Project Folder", "Set Report Folder", "Set Temp Data Folder",
                                         "Set Script Folder"};
    QLineEdit* edit = FolderEdit(Folder);
    // An index outside 0 to 3, or no browse function, leaves everything unchanged.
    if (!edit || !BrowseForFolder) {
        return;
    }
    const QString picked = BrowseForFolder(QString::fromLatin1(titles[Folder]), edit->text());
    // An empty result means the user cancelled.
    if (picked.isEmpty()) {
        return;
    }
    const QString folder = WithTrailingDelimiter(picked);
    // The report, temp and script folders simply take the picked path, with no proposals.
    if (Folder != 0) {
        edit->setText(folder);
        return;
    }
    // Picking the current project folder again does nothing, so the revert texts and the other
    // folders stay as they are.
    if (folder == WithTrailingDelimiter(edit->text())) {
        return;
    }
    // The revert texts are kept before the proposals overwrite the other three folders.
    KeepRevertTexts();
    edit->setText(folder);
    ProposeFolders(folder);
    FChangedProjectFolder = true;
}

void TfSysSettings::RevertClick(int Folder)
{
    const QString* kept[] = {&OrgProjFolder, &OrgReportFolder, &OrgTempFolder, &OrgScriptFolder};
    // FolderEdit is non-null only for 0 to 3, so kept[Folder] stays within the array.
    if (QLineEdit* edit = FolderEdit(Folder)) {
        edit->setText(*kept[Folder]);
    }
}

bool TfSysSettings::RunFolderCheck()
{
    // The four edits are checked against the settings' current project folder.
    const TSysFolderCheck check =
        CheckSysFolders({eDataFolder->text(), eReportFolder->text(), eTempLocation->text(), eScriptFolder->text()},
                        FSysSettings->ProjectFolder);
    // A failure with an empty note returns false and shows nothing.
    if (!check.Passed && !check.Note.isEmpty()) {
        FLastNote = check.Note;
        ShowNote(this, check.Note, QImage(), SysSettingsNoteMs);
    }
    return check.Passed;
}

void TfSysSettings::bSaveClick()
{
    if (!FSysSettings) {
        return;
    }
    // The found-file question comes first. If the user declines, the plain save below writes the
    // current settings over that file.
    if (FRefreshPM && AskUseFoundSettings && AskUseFoundSettings()) {
        SaveWithFoundSettings();
        return;
    }
    if (!RunFolderCheck()) {
        return;
    }
    Store(*FSysSettings, true);
    // Code 2 tells the receivers that the project folder changed; 0 is a plain save.
    Finish(true, FChangedProjectFolder ? 2 : 0);
}

// The settings file of the new folder wins, except for the report, script
// and temp folders the user had in the edits. The file is read into a copy
// first: one that cannot be read changes nothing and the window stays open.
void TfSysSettings::SaveWithFoundSettings()
{
    // The edits are captured now because Load(RegDetail, ...) below refills every field from the
    // settings.
    const QString report = eReportFolder->text();
    const QString script = eScriptFolder->text();
    const QString temp = eTempLocation->text();
    TSystemSettings found;
    // The copy carries the main form and the file name, so Load finds the settings file in the new
    // folder.
    found.SetMainForm(FSysSettings->MainForm());
    found.SystemSettingsFilename = FSysSettings->SystemSettingsFilename;
    found.ProjectFolder = WithTrailingDelimiter(eDataFolder->text().trimmed());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = found.Load();
    QApplication::restoreOverrideCursor();
    // On a failed read FSysSettings is still untouched, and the note carries the copy's internal
    // errors.
    if (!read) {
        FLastNote = QStringLiteral("The settings file in %1 cannot be read. Save failed\r\n%2")
                        .arg(found.ProjectFolder, found.InternalErrors());
        ShowNote(this, FLastNote, QImage(), SysSettingsNoteMs);
        return;
    }
    FSysSettings->Assign(&found);
    // The project folder is set again after Assign, so it is the new folder that gets written to
    // the store.
    FSysSettings->ProjectFolder = found.ProjectFolder;
    WriteProjectFolderToStore(FSysSettings->ProjectFolder);
    Load(RegDetail, FClientHeight);
    // The kept report, script and temp edits replace the loaded ones, each trimmed and ending in a
    // delimiter.
    FSysSettings->Reportfolder = WithTrailingDelimiter(report.trimmed());
    FSysSettings->Scriptfolder = WithTrailingDelimiter(script.trimmed());
    FSysSettings->Tempfolder = WithTrailingDelimiter(temp.trimmed());
    eReportFolder->setText(FSysSettings->Reportfolder);
    eScriptFolder->setText(FSysSettings->Scriptfolder);
    eTempLocation->setText(FSysSettings->Tempfolder);
    // If the check fails, the note shows and the window stays open.
    if (RunFolderCheck()) {
        Finish(true, 1);
    }
}

void TfSysSettings::bCloseClick()
{
    // Code -1 is never broadcast, because a close without a save announces nothing.
    Finish(false, -1);
}

void TfSysSettings::Finish(bool Saved, int Code)
{
    // FClosed makes the broadcast and OnClosed happen at most once, even if Finish is reached
    // again.
    if (FClosed) {
        return;
    }
    FClosed = true;
    if (Saved) {
        SysSettingsAnnounce(Code);
    }
    if (OnClosed) {
        OnClosed(Saved);
    }
    close();
}

void TfSysSettings::bResetWarnsClick()
{
    if (FSysSettings) {
        FSysSettings->ResetWarnings();
    }
}

void TfSysSettings::bTestEmailClick()
{
    const QString to = eSendTo->text().trimmed();
    QString failure;
    // Checked in order: address, host, sender. Only the first failure is shown, and no mail is
    // sent.
    if (to.isEmpty() || !to.contains(u'@')) {
        failure = QStringLiteral("Invalid Test Email Address ");
    } else if (eHost->text().trimmed().isEmpty()) {
        failure = QStringLiteral("Invalid Host Address");
    } else if (eSender->text().trimmed().isEmpty()) {
        failure = QStringLiteral("Invalid Sender Address");
    }
    lWaitDe->setVisible(true);
    if (!failure.isEmpty()) {
        lWaitDe->setText(failure);
        return;
    }
    TEmail mail;
    mail.ToList = to;
    mail.Subject = QStringLiteral("Test Email from SQL Zarvo");
    mail.Body = QStringLiteral("Hi,\r\n\r\nTesting the SMTP function\r\n\r\nFrom\r\nSQL Zarvo");
    // The mail goes out with a copy: the shared settings take the edits only
    // when the window saves.
    FMailSettings = std::make_unique<TSystemSettings>();
    if (FSysSettings) {
        FMailSettings->Assign(FSysSettings);
    }
    Store(*FMailSettings, false);
    gWaitEm->setVisible(true);
    lWaitDe->setText(QStringLiteral("Attempting to send Test Email"));
    // The button stays disabled until EmailDone turns it back on.
    bTestEmail->setEnabled(false);
    if (RegDetail) {
        RegDetail->SendEmail(this, mail, FMailSettings.get());
    } else {
        // Without RegDetail, a temporary TRegDetails does the send.
        TRegDetails().SendEmail(this, mail, FMailSettings.get());
    }
}

bool TfSysSettings::event(QEvent* Event)
{
    // The send's result comes back as a WM_EMAIL_DONE window message. WParam is the outcome, and
    // the text is there only when the event is a TTextMessageEvent.
    if (static_cast<quint32>(Event->type()) == WM_EMAIL_DONE) {
        const auto* message = static_cast<TWindowMessageEvent*>(Event);
        const auto* text = dynamic_cast<const TTextMessageEvent*>(message);
        EmailDone(message->Message.WParam, text ? text->Text : QString());
        return true;
    }
    return QWidget::event(Event);
}

void TfSysSettings::EmailDone(qintptr Outcome, const QString& Text)
{
    gWaitEm->setVisible(false);
    bTestEmail->setEnabled(true);
    lWaitDe->setVisible(true);
    // A negative outcome shows the returned text; zero or any positive value shows "Mail sent".
    lWaitDe->setText(Outcome < 0 ? Text : QStringLiteral("Mail sent"));
}
