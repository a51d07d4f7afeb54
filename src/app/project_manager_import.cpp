// The project manager's import of current and version-5 project files and
// project lists, and the export of a project to another file.

#include "app/project_manager_form.h"

#include "app/base_tab_manager.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/tag_value_scan.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTreeView>

namespace {

// How long each import or export note stays shown, as passed to ShowNote.
constexpr int ProjectImportNoteMs = 10000;

const QString ProjectImportTypeTitle = QStringLiteral("Import Type");
const QString ProjectImportLegacyIntro = QStringLiteral(
    "Old SQL Zarvo projects were Schema and Data compare. New projects must be Schema OR Data compare.<br><br>");

// Joins the file name and the exception's message, read as UTF-8, into the text shown when an
// import throws.
QString ProjectImportErrorText(const QString& FileName, const std::exception& Error)
{
    return QStringLiteral("Cannot import file ") + FileName + u' ' + QString::fromUtf8(Error.what());
}

} // namespace

// Dispatches each file by its extension: .rqx goes to ImportProject, .szp and .ozp go to
// ImportV5Project with ptNone so the user is asked for a type, and .xml goes to
// ImportV5ProjectList. Any other file is ignored. Results are not checked, so one failed file does
// not stop the rest.
void TfProjectManager::ImportFiles(const QStringList& FileNames)
{
    for (const QString& fileName : FileNames) {
        // The extensions are compared as written: another spelling is skipped.
        if (fileName.endsWith(QStringLiteral(".rqx"))) {
            ImportProject(fileName);
        } else if (fileName.endsWith(QStringLiteral(".szp")) || fileName.endsWith(QStringLiteral(".ozp"))) {
            ImportV5Project(fileName, TProjectType::ptNone);
        } else if (fileName.endsWith(QStringLiteral(".xml"))) {
            ImportV5ProjectList(fileName);
        }
    }
}

bool TfProjectManager::ImportProject(const QString& FileName)
{
    TProjectListItem* item = nullptr;
    QString error;
    // The list size before the import tells a new entry apart from an existing one that
    // ImportV6Project handed back.
    const int listed = FProjectList->Count();
    // A failure, or a success without an item, shows the error text that ImportV6Project filled
    // in.
    if (!FProjectList->ImportV6Project(FileName, item, error, true) || !item) {
        ShowNote(this, error, QImage(), ProjectImportNoteMs);
        return false;
    }
    if (FProjectList->Count() == listed) {
        // The file is listed already: a failed import would drop the entry
        // it has, so its editor opens instead.
        FocusNode(item);
        EditProject(*item);
        return true;
    }
    // A newly added entry is passed to the tab manager, when there is one, to be opened as an
    // import.
    if (FTabMgr) {
        FTabMgr->Command(ttProjectImport, item, nullptr, MakeProjectElements(FProjectGroups.get(), FServerList.get()));
    }
    return true;
}

bool TfProjectManager::ImportV5Project(const QString& FileName, TProjectType SuggestType)
{
    try {
        if (!QFileInfo(FileName).isFile()) {
            ShowNote(this, TagScanMissingFileMessage(), QImage(), ProjectImportNoteMs);
            return false;
        }
        const QString text = ReadTagScanText(FileName);
        // Text shorter than MinimumProjectTextLength is rejected before any tag is scanned.
        if (text.size() < MinimumProjectTextLength) {
            ShowNote(this, TagScanTooShortMessage(), QImage(), ProjectImportNoteMs);
            return false;
        }
        // GetTagValue moves position past each match, so the Data tag is searched for from where
        // the Version search stopped.
        int position = 0;
        QString version;
        GetTagValue(QStringLiteral("Version"), text, version, position, false);
        if (version.isEmpty()) {
            ShowNote(this, QStringLiteral("Cannot find the Version Number - is this a valid SQL Zarvo V5 project?"),
                     QImage(), ProjectImportNoteMs);
            return false;
        }
        QString data;
        const bool hasData = GetTagValue(QStringLiteral("Data"), text, data, position, true);
        // A suggested type, as sent by a project list import, skips the questions. ptNone asks the
        // user through IsV5ImportTypeChosen.
        TProjectType type = SuggestType;
        if (type == TProjectType::ptNone && !IsV5ImportTypeChosen(hasData, type)) {
            return false;
        }
        // Nothing is added once the application is closing, because the questions above may have
        // waited on the user.
        if (AppClosing.load()) {
            return false;
        }
        AddV5ImportItem(FileName, type);
        return true;
    } catch (const std::exception& error) {
        ShowNote(this, ProjectImportErrorText(FileName, error), QImage(), ProjectImportNoteMs);
        return false;
    }
}

// An old project compared schema and data at once; a new one does either.
bool TfProjectManager::IsV5ImportTypeChosen(bool HasData, TProjectType& Chosen)
{
    // Without a Data tag the file is a schema compare only. The user just confirms, and Chosen is
    // set to schema compare whatever the answer.
    if (!HasData) {
        const int answer = ShowMsg(QStringLiteral("ImportLegacy2"), vEd, FToolPanel, QStringLiteral("Import Project"),
                                   QStringLiteral("Old SQL Zarvo projects were Schema and Data compare however this "
                                                  "one appeas to be just a schema compare. Proceed with the import ?"),
                                   bttYesNo);
        Chosen = ptSchemaCompare;
        return answer == mrDlgYes;
    }
    // With data, a Yes to the first question picks schema compare. Otherwise the second question
    // offers data compare, and a No there cancels the import.
    if (ShowMsg(QStringLiteral("ImportLegacy1"), vEd, FToolPanel, ProjectImportTypeTitle,
                ProjectImportLegacyIntro + QStringLiteral("Import as Schema Compare Project?"), bttYesNo) == mrDlgYes) {
        Chosen = ptSchemaCompare;
        return true;
    }
    Chosen = ptDataCompare;
    return ShowMsg(QStringLiteral("ImportLegacy1"), vEd, FToolPanel, ProjectImportTypeTitle,
                   ProjectImportLegacyIntro + QStringLiteral("Import as Data Compare Project?"), bttYesNo) == mrDlgYes;
}

void TfProjectManager::AddV5ImportItem(const QString& FileName, TProjectType Type)
{
    TProjectListItem* item = FProjectList->Add();
    item->IsV5Import = true;
    item->ProjectType = Type;
    item->ProjectFilename = FileName;
    // The new item is recorded as the last active project before the tab manager opens it.
    FProjectList->ProjectSettings()->LastActive = item->ID;
    if (FTabMgr) {
        FTabMgr->Command(ttProjectImport, item, nullptr, MakeProjectElements(FProjectGroups.get(), FServerList.get()));
    }
}

bool TfProjectManager::ImportV5ProjectList(const QString& FileName)
{
    try {
        if (!QFileInfo(FileName).isFile()) {
            ShowNote(this, TagScanMissingFileMessage(), QImage(), ProjectImportNoteMs);
            return false;
        }
        const QString text = ReadTagScanText(FileName);
        if (text.size() < MinimumProjectTextLength) {
            ReportErrorText(TagScanTooShortMessage(), QString(), teReport);
            return false;
        }
        QString value;
        int position = 0;
        // Both the ProjectManager and Projectlist tags must be present. position is reset so that
        // the second search starts at the top of the text and not after the first match.
        const bool isManager = GetTagValue(QStringLiteral("ProjectManager"), text, value, position, true);
        position = 0;
        if (!isManager || !GetTagValue(QStringLiteral("Projectlist"), text, value, position, true)) {
            ShowNote(this, QStringLiteral("This does not appear to be a SQL Zarvo Version 5 Project List"), QImage(),
                     ProjectImportNoteMs);
            return false;
        }
        const QString folder = QFileInfo(FileName).absolutePath() + u'/';
        QStringList files;
        // Each ProjectFilename value is taken as relative to the list file's folder. The loop ends
        // when GetTagValue finds no further tag after Projectlist.
        while (GetTagValue(QStringLiteral("ProjectFilename"), text, value, position, false)) {
            files << folder + value;
        }
        if (files.isEmpty()) {
            return false;
        }
        // One type is asked for the whole list and passed to every ImportV5Project call, so no
        // question is asked per file.
        const TProjectType type = AskV5ListType(static_cast<int>(files.size()));
        if (type == TProjectType::ptNone) {
            return false;
        }
        const bool confirmEach =
            ShowMsg(QStringLiteral("ImportLegacy4"), vEd, FToolPanel, QStringLiteral("Ask to Confirm Import"),
                    QStringLiteral("Would you like to confirm each project ?<br><br>You will see the project filename "
                                   "and be asked to proceed if you answer yes."),
                    bttYesNo) == mrDlgYes;
        // Files are imported in turn. A closing application stops the loop, and with confirmEach a
        // No skips only that file.
        for (const QString& file : std::as_const(files)) {
            if (AppClosing.load()) {
                break;
            }
            if (confirmEach && ShowMsg(QStringLiteral("ImportLegacy5"), vEd, FToolPanel,
                                       QStringLiteral("Confirm Import"),
                                       QStringLiteral("Import Project File %1 ?").arg(file), bttYesNo) != mrDlgYes) {
                continue;
            }
            ImportV5Project(file, type);
        }
    } catch (const std::exception& error) {
        ReportErrorText(ProjectImportErrorText(FileName, error), QString(), teReport);
    }
    // Returns false on every path, including after files were imported.
    return false;
}

TProjectType TfProjectManager::AskV5ListType(int Count)
{
    const QString intro =
        QStringLiteral("Discovered %1 projects in your project list<br>Old SQL Zarvo projects can include both Schema "
                       "and Data Compare. Each new project must be Schema OR Data compare.<br><br>")
            .arg(Count);
    // A Yes to the first question gives schema compare and a Yes to the second gives data compare.
    // Two Noes return ptNone after a note, and the caller treats that as a cancel.
    if (ShowMsg(QStringLiteral("ImportLegacy3"), vEd, FToolPanel, ProjectImportTypeTitle,
                intro + QStringLiteral("Import as Schema Compare Projects?"), bttYesNo) == mrDlgYes) {
        return ptSchemaCompare;
    }
    if (ShowMsg(QStringLiteral("ImportLegacy3"), vEd, FToolPanel, ProjectImportTypeTitle,
                QStringLiteral("Import as Data Compare Projects?"), bttYesNo) == mrDlgYes) {
        return ptDataCompare;
    }
    ShowNote(this, QStringLiteral("You must select Schema or Data Compare"), QImage(), ProjectImportNoteMs);
    return TProjectType::ptNone;
}

bool TfProjectManager::ExportProject(const QString& FileName)
{
    // Exports the focused project by opening it from its own file and saving it again under
    // FileName. With nothing focused, only the note is shown.
    const TProjectListItem* item = FocusedItem();
    if (!item) {
        ShowNote(this, QStringLiteral("No selected project or the details are unavailable"), QImage(),
                 ProjectImportNoteMs);
        return false;
    }
    std::unique_ptr<TBaseProject> project;
    int opened = ProjectLoadFailed;
    // A runtime_error from OpenProjectFile counts as a failed load. Other exceptions are not
    // caught here.
    try {
        opened = OpenProjectFile(nullptr, item->ProjectFilename, item->ProjectType, project);
    } catch (const std::runtime_error&) {
        opened = ProjectLoadFailed;
    }
    if (opened != ProjectOpened || !project) {
        ShowNote(this, QStringLiteral("Failed to load the existing project %1").arg(item->ProjectFilename), QImage(),
                 ProjectImportNoteMs);
        return false;
    }
    // Points the loaded project at FileName before SaveProject runs. The note reports either
    // outcome.
    project->SetFullFileName(FileName);
    const bool saved = project->SaveProject();
    ShowNote(this,
             (saved ? QStringLiteral("Project exported to %1") : QStringLiteral("Project failed to export to %1"))
                 .arg(FileName),
             QImage(), ProjectImportNoteMs);
    return saved;
}

void TfProjectManager::ChooseImportFiles()
{
    QFileDialog dialog(this, QStringLiteral("Import SQL Zarvo Project"));
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    // ExistingFiles lets several files be picked at once, and ImportFiles then sorts them by
    // extension.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("SQL Zarvo 6 Project (*.rqx)"), QStringLiteral("SQL Zarvo 4-5 Project (*.szp)"),
                           QStringLiteral("SQL Zarvo Oracle Project (*.ozp)"),
                           QStringLiteral("SQl Zarvo 5 Project List (*.xml)")});
    if (dialog.exec() == QDialog::Accepted) {
        ImportFiles(dialog.selectedFiles());
    }
}

void TfProjectManager::ChooseExportFile()
{
    // With no focused project the dialog is skipped, and ExportProject is called only to show its
    // note.
    if (!FocusedItem()) {
        ExportProject(QString());
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Export SQL Zarvo Project"));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("SQL Zarvo Project (*.rqx)"));
    dialog.setDefaultSuffix(QStringLiteral("rqx"));
    // setDefaultSuffix appends .rqx when the typed name has no suffix.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        ExportProject(dialog.selectedFiles().constFirst());
    }
}
