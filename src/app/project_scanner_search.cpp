// The scanner window's "Search and Replace" page, its saving and closing,
// and its opening from the main window.

#include "app/project_scanner.h"

#include "app/master_form.h"
#include "app/project_manager_form.h"

#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Fixed height given to every result row by FillResultList; the row texts can span several lines,
// since RefreshResultRow keeps their line breaks.
constexpr int ScannerRowHeight = 62;
constexpr int ScannerSourceColumnWidth = 350;

const QString ScannerTitle = QStringLiteral("Project Scanner");

// Returns the first entry whose ProjectFilename equals FileName ignoring case, or nullptr when
// none does, after a linear walk over the list.
TProjectListItem* ScannerEntryOfFile(TProjectList& List, const QString& FileName)
{
    for (int i = 0; i < List.Count(); ++i) {
        if (List.GetItem(i)->ProjectFilename.compare(FileName, Qt::CaseInsensitive) == 0) {
            return List.GetItem(i);
        }
    }
    return nullptr;
}

// Gives Entry the display names of Project's connections.
void ScannerTakeDisplayNames(TProjectListItem& Entry, const TBaseProject& Project)
{
    if (const TBaseConnection* source = Project.SourceConnection()) {
        Entry.Source = source->DisplayName();
    }
    // Only a schema compare project has a target connection; for any other project the entry's
    // Target is left as it was.
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(&Project);
    if (compare && compare->TargetConnection()) {
        Entry.Target = compare->TargetConnection()->DisplayName();
    }
}

// As ScannerTakeDisplayNames, but only where the name differs in more than
// letter case.
void ScannerUpdateDisplayNames(TProjectListItem& Entry, const TBaseProject& Project)
{
    const TBaseConnection* source = Project.SourceConnection();
    if (source && source->DisplayName().compare(Entry.Source, Qt::CaseInsensitive) != 0) {
        Entry.Source = source->DisplayName();
    }
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(&Project);
    const TBaseConnection* target = compare ? compare->TargetConnection() : nullptr;
    if (target && target->DisplayName().compare(Entry.Target, Qt::CaseInsensitive) != 0) {
        Entry.Target = target->DisplayName();
    }
}

void ScannerBroadcast(quint32 Msg, qintptr WParam, qintptr LParam)
{
    TMessage message = MakeMessage(Msg, WParam, LParam);
    BroadcastMessage(message, false);
}

} // namespace

// Lays the page out on a grid. Row 0 holds the caption, rows 1 and 2 the fields with their
// buttons, row 3 the option boxes and rows 4 and 5 the progress bars. Row 6 holds the result list,
// which alone takes extra height. Search and Replace both enter SearchClick, differing only in its
// flag.
QWidget* TfProjectScanner::BuildSearchPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->addWidget(
        new QLabel(QStringLiteral("Search and Replace to change Server Name, User Name or Database name."), page), 0,
        0, 1, 4);
    eSearch = new QLineEdit(page);
    eReplace = new QLineEdit(page);
    grid->addWidget(new QLabel(QStringLiteral("Search:"), page), 1, 0);
    grid->addWidget(eSearch, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Replace:"), page), 2, 0);
    grid->addWidget(eReplace, 2, 1);
    auto* search = new QPushButton(QStringLiteral("&Search"), page);
    connect(search, &QPushButton::clicked, this, [this] { SearchClick(false); });
    auto* replace = new QPushButton(QStringLiteral("&Replace"), page);
    connect(replace, &QPushButton::clicked, this, [this] { SearchClick(true); });
    auto* save = new QPushButton(QStringLiteral("Save all Projects"), page);
    connect(save, &QPushButton::clicked, this, &TfProjectScanner::SaveAllClick);
    bLoadAll = new QPushButton(QStringLiteral("Load all Projects"), page);
    connect(bLoadAll, &QPushButton::clicked, this, &TfProjectScanner::LoadAllProjects);
    grid->addWidget(search, 1, 2);
    grid->addWidget(replace, 2, 2);
    grid->addWidget(save, 1, 3);
    grid->addWidget(bLoadAll, 2, 3);
    cbTargetOnly = new QCheckBox(QStringLiteral("Apply to Target Only"), page);
    cbSourceOnly = new QCheckBox(QStringLiteral("Apply to Source Only"), page);
    cbFromCursor = new QCheckBox(QStringLiteral("From Cursor"), page);
    cbCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), page);
    cbWholeWords = new QCheckBox(QStringLiteral("Whole Words"), page);
    auto* options = new QHBoxLayout();
    for (QCheckBox* box : {cbTargetOnly, cbSourceOnly, cbFromCursor, cbCaseSensitive, cbWholeWords}) {
        options->addWidget(box);
    }
    grid->addLayout(options, 3, 0, 1, 4);
    pbLoading = new QProgressBar(page);
    pbSaving = new QProgressBar(page);
    pbLoading->hide();
    pbSaving->hide();
    grid->addWidget(pbLoading, 4, 0, 1, 4);
    grid->addWidget(pbSaving, 5, 0, 1, 4);
    vtProList = new QTreeWidget(page);
    vtProList->setColumnCount(2);
    vtProList->setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Target")});
    vtProList->setRootIsDecorated(false);
    vtProList->setUniformRowHeights(true);
    vtProList->header()->resizeSection(0, ScannerSourceColumnWidth);
    // Lets eventFilter see the list's key events, so F3 continues the last search.
    vtProList->installEventFilter(this);
    grid->addWidget(vtProList, 6, 0, 1, 4);
    grid->setRowStretch(6, 1);
    return page;
}

int TfProjectScanner::AskUser(const QString& Msg, TBtnType Buttons)
{
    return ShowMsg(QStringLiteral("ProjectScannerMsg"), this, nullptr, ScannerTitle, Msg, Buttons);
}

void TfProjectScanner::NotifyProjectSaved()
{
    ScannerBroadcast(WM_PROJECT_SAVED, 0, 1);
}

// Opens the file of every entry in the current project list into FSearchProjList, the projects
// that search, replace and save work on. The flag and the disabled button stop a second load from
// starting while processEvents lets clicks through. Present files are opened, while repaired paths
// and missing files are only counted, and the user is asked about each count at the end.
void TfProjectScanner::LoadAllProjects()
{
    if (fLoadingProjects || !CurrentProList) {
        return;
    }
    fLoadingProjects = true;
    bLoadAll->setEnabled(false);
    const TSystemSettings* settings = GlobalSystemSettings();
    const QString projectFolder = settings ? settings->ProjectFolder : QString();
    // The range never ends below 1, so an empty list still gives the bar the range 1 to 1.
    pbLoading->setRange(1, std::max(1, CurrentProList->Count()));
    pbLoading->show();
    int invalidPaths = 0;
    int missing = 0;
    for (int i = 0; i < CurrentProList->Count(); ++i) {
        TProjectListItem& entry = *CurrentProList->GetItem(i);
        const TScanEntryFile state = CheckScannedEntryFile(entry, projectFolder);
        if (state == TScanEntryFile::Present) {
            std::unique_ptr<TBaseProject> project;
            if (OpenProjectFile(nullptr, entry.ProjectFilename, entry.ProjectType, project) == ProjectOpened) {
                // When the opened project names another path than the list entry, the entry's path
                // wins and the project is marked changed, so the next Save all writes it.
                if (project->GetFullFileName().compare(entry.ProjectFilename, Qt::CaseInsensitive) != 0) {
                    project->SetFullFileName(entry.ProjectFilename);
                    project->FHasChanged = true;
                }
                ScannerUpdateDisplayNames(entry, *project);
                FSearchProjList.push_back(std::move(project));
            }
        } else if (state == TScanEntryFile::Repaired) {
            ++invalidPaths;
        } else {
            ++missing;
        }
        pbLoading->setValue(i + 1);
        QCoreApplication::processEvents();
    }
    pbLoading->hide();
    FillResultList();
    if (invalidPaths > 0 &&
        Ask(QStringLiteral("Found %1 projects in the project manager with an invalid folder path.\r\nThose projects "
                           "exist in the default project path. Adjust the path and save ?")
                .arg(invalidPaths),
            bttYesNo) == mrDlgYes) {
        NotifyProjectSaved();
    }
    if (missing > 0 &&
        Ask(QStringLiteral("Found %1 projects in the project manager without a project file.\r\nRemove the projects "
                           "from the project manager?")
                .arg(missing),
            bttYesNo) == mrDlgYes) {
        // Walks backwards so deleting entry i does not shift the entries still to be checked; only
        // entries with ScheduleForDelete set are removed.
        for (int i = CurrentProList->Count() - 1; i >= 0; --i) {
            if (CurrentProList->GetItem(i)->ScheduleForDelete) {
                CurrentProList->Delete(i);
            }
        }
        NotifyProjectSaved();
    }
}

// Rebuilds every row from FSearchProjList so that row number and vector index stay equal, which
// FindFrom, ShowMatch and ReplaceLoop rely on. Each column gets half the viewport less 8 pixels,
// so a 716-pixel viewport gives 350 each.
void TfProjectScanner::FillResultList()
{
    const int half = vtProList->viewport()->width() / 2 - 8;
    vtProList->header()->resizeSection(0, half);
    vtProList->header()->resizeSection(1, half);
    vtProList->clear();
    for (std::size_t row = 0; row < FSearchProjList.size(); ++row) {
        auto* item = new QTreeWidgetItem(vtProList);
        item->setSizeHint(0, QSize(half, ScannerRowHeight));
        RefreshResultRow(static_cast<int>(row));
    }
}

// Row must be valid for both the list and FSearchProjList; "\r\n" line ends become single newlines
// before they are shown.
void TfProjectScanner::RefreshResultRow(int Row)
{
    QTreeWidgetItem* item = vtProList->topLevelItem(Row);
    const TBaseProject& project = *FSearchProjList[static_cast<std::size_t>(Row)];
    item->setText(0, ScanResultSourceText(project).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    item->setText(1, ScanResultTargetText(project).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Reads the options at the time of the call; From Cursor is left out, since only SearchClick uses
// it.
TScanSearch TfProjectScanner::CurrentSearch() const
{
    TScanSearch search;
    search.Text = eSearch->text();
    search.TargetOnly = cbTargetOnly->isChecked();
    search.SourceOnly = cbSourceOnly->isChecked();
    search.CaseSensitive = cbCaseSensitive->isChecked();
    search.WholeWords = cbWholeWords->isChecked();
    return search;
}

// Walks forward from Row to the first project in which FindScanMatch finds a match, leaving
// LastNode on it and LastItemFound on the kind of match. FirstItemFound lets ShowMatch tell "no
// result at all" from "no further result". With no match, or a Row outside the list, LastNode ends
// at -1, which stops FindNext and ReplaceLoop.
void TfProjectScanner::FindFrom(int Row)
{
    const TScanSearch search = CurrentSearch();
    LastNode = Row;
    LastItemFound = smNone;
    for (; LastNode >= 0 && LastNode < static_cast<int>(FSearchProjList.size()); ++LastNode) {
        LastItemFound = FindScanMatch(*FSearchProjList[static_cast<std::size_t>(LastNode)], search);
        if (LastItemFound != smNone) {
            if (FirstItemFound == smNone) {
                FirstItemFound = LastItemFound;
            }
            return;
        }
    }
    LastNode = -1;
}

// With nothing found, the user is told only when the whole search matched nothing; running off the
// end after earlier matches stays silent.
void TfProjectScanner::ShowMatch()
{
    if (LastItemFound == smNone) {
        if (FirstItemFound == smNone) {
            Ask(QStringLiteral("Nothing matched your search"), bttMsgOK);
        }
        return;
    }
    QTreeWidgetItem* item = vtProList->topLevelItem(LastNode);
    vtProList->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    vtProList->setCurrentItem(item);
    item->setSelected(true);
    vtProList->viewport()->update();
    vtProList->setFocus();
}

// Starts a fresh run, dropping the replace-all choice and the first-match record of any earlier
// one. The search runs over the loaded FSearchProjList, so projects must be loaded first.
void TfProjectScanner::SearchClick(bool Replace)
{
    DoingReplace = Replace;
    FReplaceAll = false;
    FirstItemFound = smNone;
    if (FSearchProjList.empty()) {
        Ask(QStringLiteral("Try Loading All Projects"), bttMsgOK);
        return;
    }
    QTreeWidgetItem* focused = vtProList->currentItem();
    // From Cursor starts at the focused row, a match on that row included; without it, or without
    // a current row, the search starts at row 0.
    const int start = cbFromCursor->isChecked() && focused ? vtProList->indexOfTopLevelItem(focused) : 0;
    FindFrom(start);
    ShowMatch();
    if (DoingReplace) {
        ReplaceLoop();
    }
}

// Continues after the last match, as F3 does; it does nothing once a search has run off the end.
void TfProjectScanner::FindNext()
{
    if (LastNode < 0) {
        return;
    }
    FindFrom(LastNode + 1);
    ShowMatch();
    if (DoingReplace) {
        ReplaceLoop();
    }
}

// Handles each match in turn until none is left or the user cancels. Once Replace all is picked,
// no more questions are asked in this run. Any answer other than Replace, Replace all, Cancel or 0
// skips the match.
void TfProjectScanner::ReplaceLoop()
{
    const TScanSearch search = CurrentSearch();
    const QString replacement = eReplace->text();
    while (LastNode >= 0 && LastItemFound != smNone) {
        int answer = mrDlgReplaceAll;
        if (!FReplaceAll) {
            answer = Ask(QStringLiteral("Replace \"%1\" with \"%2\"?").arg(search.Text, replacement), bttMsgReplace);
        }
        if (answer == mrDlgCancel || answer == 0) {
            break;
        }
        FReplaceAll = FReplaceAll || answer == mrDlgReplaceAll;
        if (answer == mrDlgReplace || answer == mrDlgReplaceAll) {
            TBaseProject& project = *FSearchProjList[static_cast<std::size_t>(LastNode)];
            // Only a replacement that changed the project marks the window changed and redraws its
            // row.
            if (ReplaceScanMatch(project, static_cast<TScanMatch>(LastItemFound), search, replacement)) {
                HasChanged = true;
                RefreshResultRow(LastNode);
            }
        }
        FindFrom(LastNode + 1);
        ShowMatch();
    }
    LastItemFound = smNone;
    vtProList->viewport()->update();
}

// Handles F3 released on the result list while a search still has a position, continuing the
// search and consuming the key; everything else goes to the base filter.
bool TfProjectScanner::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == vtProList && Event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F3 && LastNode >= 0) {
        FindNext();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Returns quietly while a save is running or when the user does not confirm the overwrite.
void TfProjectScanner::SaveAllClick()
{
    if (fSavingProjects) {
        return;
    }
    if (Ask(QStringLiteral("Save and Overwrite ALL changed projects with updates?"), bttOKCancel) != mrDlgOK) {
        return;
    }
    SaveAllProjects();
}

// Saves each project with FHasChanged set, stopping at the first failure. After each save, the
// manager entry with the same file name takes the project's connection names, and the project's
// mark is cleared. Returns false when a save was already running or a project failed; the saved
// notice goes out only when all succeeded.
bool TfProjectScanner::SaveAllProjects()
{
    if (fSavingProjects) {
        return false;
    }
    fSavingProjects = true;
    HasChanged = false;
    pbSaving->setRange(1, std::max<int>(1, static_cast<int>(FSearchProjList.size())));
    pbSaving->show();
    bool saved = true;
    for (std::size_t i = 0; i < FSearchProjList.size(); ++i) {
        TBaseProject& project = *FSearchProjList[i];
        if (project.FHasChanged) {
            if (!project.SaveProject()) {
                // The projects not yet saved keep their marks, and so does the window.
                HasChanged = true;
                pbSaving->hide();
                Ask(QStringLiteral("Failed to save Project ") + project.ProjectName(), bttMsgOK);
                saved = false;
                break;
            }
            if (TProjectListItem* entry = CurrentProList ? ScannerEntryOfFile(*CurrentProList, project.GetFullFileName())
                                                         : nullptr) {
                ScannerTakeDisplayNames(*entry, project);
            }
            project.FHasChanged = false;
        }
        pbSaving->setValue(static_cast<int>(i) + 1);
        QCoreApplication::processEvents();
    }
    pbSaving->hide();
    fSavingProjects = false;
    if (saved) {
        NotifyProjectSaved();
    }
    return saved;
}

// Offers to save pending replacements, then closes whether or not the save succeeds. When
// NumberProcessed is above zero, a request to save the system settings is broadcast before Finish
// and OnClosed run.
void TfProjectScanner::CloseClick()
{
    if (HasChanged && Ask(QStringLiteral("Project data has changed. Save the changes ?"), bttYesNo) == mrDlgYes) {
        SaveAllProjects();
    }
    if (NumberProcessed > 0) {
        ScannerBroadcast(WM_SAVE_SYSTEM_SETTINGS, 99, 0);
    }
    Finish();
    if (OnClosed) {
        OnClosed();
    }
}

// Closes all tabs, then shows the scanner as a blocking panel over the main window's central area;
// without a project manager form nothing opens. The scanner works on the manager's own project
// list.
void OpenProjectScanner(TfMaster* Master)
{
    Master->CloseAllTabs();
    auto* manager = Master->findChild<TfProjectManager*>();
    if (!manager) {
        return;
    }
    auto* scanner = new TfProjectScanner();
    scanner->CurrentProList = &manager->ProjectList();
    scanner->Load();
    QWidget* area = Master->centralWidget();
    // OnClosed is called from inside CloseClick, so the scanner is deleted later by the event loop
    // rather than while its own method is still running.
    scanner->OnClosed = [area, scanner] {
        CloseDimMsg(area, nullptr, scanner);
        scanner->deleteLater();
    };
    ShowBlockMsg(area, nullptr, scanner);
}
