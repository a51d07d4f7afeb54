// The scanner window's frame and its "Bulk Project Load" page.

#include "app/project_scanner.h"

#include "core/text_routines.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/snapshot_connections.h"
#include "ui/controls/clear_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// How long a note stays up, passed to ShowNote by DoNote.
constexpr int ScannerNoteTime = 4000;

// An empty Hint sets an empty tooltip, so the button shows none.
QPushButton* ScannerButton(const QString& Caption, QWidget* Parent, const QString& Hint = QString())
{
    auto* button = new QPushButton(Caption, Parent);
    button->setToolTip(Hint);
    return button;
}

// Extended selection allows Shift and Ctrl picks, which ScannerMoveSelected moves together.
QListWidget* ScannerFileList(QWidget* Parent)
{
    auto* list = new QListWidget(Parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// Moves the selected rows of From to the end of To, in their order.
void ScannerMoveSelected(QListWidget* From, QListWidget* To)
{
    // The row advances only when nothing was taken, because takeItem shifts later rows up; e.g.
    // rows A(selected), B, C(selected): A is taken at 0, B moves to 0 and is skipped to row 1,
    // then C is taken there.
    for (int row = 0; row < From->count();) {
        if (From->item(row)->isSelected()) {
            // A taken item belongs to no list until added to the other; it
            // arrives unselected, so the next move back takes only new picks.
            QListWidgetItem* item = From->takeItem(row);
            To->addItem(item);
            item->setSelected(false);
        } else {
            ++row;
        }
    }
}

// The database line of a review: a snapshot side names its file too.
QString ScannerReviewDatabase(const TBaseConnection& Connection)
{
    QString text = ScanDatabaseOf(Connection);
    if (const auto* snapshot = dynamic_cast<const TSnapshotConnection*>(&Connection)) {
        text += QStringLiteral("\nSnapshot: ") + snapshot->Filename;
    }
    return text;
}

} // namespace

// Builds both pages and the Close button, then sets Ask to the window's own dialog. Load runs last
// because it resets widgets that both page builders create.
TfProjectScanner::TfProjectScanner(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fProjectScanner"));
    setWindowTitle(QStringLiteral("Project Scanner"));
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->addTab(BuildLoadPage(), QStringLiteral("Bulk Project Load"));
    Pages->addTab(BuildSearchPage(), QStringLiteral("Search and Replace"));
    layout->addWidget(Pages, 1);
    auto* close = ScannerButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("bClose"));
    connect(close, &QPushButton::clicked, this, &TfProjectScanner::CloseClick);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Kept as a replaceable function so a test can answer questions without a dialog.
    Ask = [this](const QString& Msg, TBtnType Buttons) { return AskUser(Msg, Buttons); };
    Load();
}

TfProjectScanner::~TfProjectScanner()
{
    // Releases the loaded projects and file names when the window is destroyed.
    Finish();
}

QWidget* TfProjectScanner::BuildLoadPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Import projects into the Project Manager"), page), 0, 0, 1, 4);
    eProject = new QLineEdit(page);
    eProject->setPlaceholderText(QStringLiteral("Select Project Folder to Scan"));
    // Any edit of the folder text drops the previous scan, so the lists never show files of
    // another folder.
    connect(eProject, &QLineEdit::textChanged, this, [this] { ClearScan(); });
    auto* refresh = ScannerButton(QStringLiteral("Refresh"), page, QStringLiteral("Locate Project Folder"));
    // The picker starts in the user's Documents folder; a cancelled pick returns an empty string
    // and changes nothing. setText also clears the old scan through textChanged.
    connect(refresh, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        if (!folder.isEmpty()) {
            eProject->setText(folder);
            ScanPath = ScanFolderWithSlash(folder);
        }
    });
    bScan = ScannerButton(QStringLiteral("Scan"), page);
    connect(bScan, &QPushButton::clicked, this, &TfProjectScanner::ScanClick);
    grid->addWidget(eProject, 1, 0, 1, 2);
    grid->addWidget(refresh, 1, 2);
    grid->addWidget(bScan, 1, 3);

    lDiscovered = new QLabel(QStringLiteral("Discovered Project Files"), page);
    lbPre = ScannerFileList(page);
    lbAddToPro = ScannerFileList(page);
    grid->addWidget(lDiscovered, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Pending Project Files to Add"), page), 2, 2, 1, 2);
    grid->addWidget(lbPre, 3, 0, 1, 1);
    grid->addWidget(lbAddToPro, 3, 2, 1, 2);

    auto* moves = new QVBoxLayout();
    // Pairs each caption with the member it triggers, so the four buttons are built by one loop.
    const std::vector<std::pair<QString, void (TfProjectScanner::*)()>> moveButtons{
        {QStringLiteral("Add >"), &TfProjectScanner::AddSelected},
        {QStringLiteral("< Delete"), &TfProjectScanner::DeleteSelected},
        {QStringLiteral("<< Clear"), &TfProjectScanner::ClearPending},
        {QStringLiteral("Review"), &TfProjectScanner::ReviewSelected}};
    for (const auto& [caption, action] : moveButtons) {
        auto* button = ScannerButton(caption, page);
        connect(button, &QPushButton::clicked, this, action);
        moves->addWidget(button);
    }
    moves->addStretch();
    grid->addLayout(moves, 3, 1);

    cbFilter = new QComboBox(page);
    cbFilter->addItems({QStringLiteral("No Filter"), QStringLiteral("Schema Compare Only"),
                        QStringLiteral("Data Compare Only"), QStringLiteral("Schema View Only")});
    auto* applyFilter = ScannerButton(QStringLiteral("Apply Filter"), page);
    connect(applyFilter, &QPushButton::clicked, this, &TfProjectScanner::ApplyTypeFilter);
    eServer = new QLineEdit(page);
    eServer->setPlaceholderText(QStringLiteral("Filter to Server"));
    eDB = new QLineEdit(page);
    eDB->setPlaceholderText(QStringLiteral("Filter to Database"));
    auto* apply = ScannerButton(QStringLiteral("Apply"), page);
    connect(apply, &QPushButton::clicked, this, &TfProjectScanner::ApplyServerFilter);
    auto* filters = new QHBoxLayout();
    filters->addWidget(cbFilter);
    filters->addWidget(applyFilter);
    filters->addWidget(eServer);
    filters->addWidget(eDB);
    filters->addWidget(apply);
    grid->addLayout(filters, 4, 0, 1, 4);

    cbRemoveExisting = new QCheckBox(QStringLiteral("Remove Existing Projects"), page);
    auto* go = ScannerButton(QStringLiteral("GO - Add Projects "), page);
    go->setObjectName(QStringLiteral("bGo"));
    connect(go, &QPushButton::clicked, this, &TfProjectScanner::GoClick);
    grid->addWidget(cbRemoveExisting, 5, 2);
    grid->addWidget(go, 5, 3);
    // The review panel is a hidden child of the load page; ShowReview fills it and places it over
    // the discovered list.
    pReview = BuildReviewPanel(page);
    return page;
}

QWidget* TfProjectScanner::BuildReviewPanel(QWidget* Parent)
{
    auto* panel = new QWidget(Parent);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    // Creates the six review labels in the order they stack in the panel.
    for (QLabel** label : {&lReviewType, &lReviewName, &lReviewSource, &lReviewSourceDB, &lReviewTarget,
                           &lReviewTargetDB}) {
        *label = new QLabel(panel);
        layout->addWidget(*label);
    }
    auto* close = ScannerButton(QStringLiteral("Refresh"), panel);
    // The panel's only button hides it; nothing is reloaded.
    connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    layout->addWidget(close);
    panel->hide();
    return panel;
}

// Resets folder, file names, loaded projects, search position and flags, and returns to the load
// page.
void TfProjectScanner::Load()
{
    ScanPath.clear();
    FileList.clear();
    FSearchProjList.clear();
    pReview->hide();
    NumberProcessed = 0;
    Pages->setCurrentIndex(0);
    LastNode = -1;
    LastItemFound = smNone;
    DoingReplace = false;
    fLoadingProjects = false;
    fSavingProjects = false;
    HasChanged = false;
    bLoadAll->setEnabled(true);
    vtProList->clear();
}

void TfProjectScanner::Finish()
{
    vtProList->clear();
    FSearchProjList.clear();
    FileList.clear();
}

// The trimmed folder text with a trailing slash, so a file name from a list can be appended
// directly.
QString TfProjectScanner::FolderText() const
{
    return ScanFolderWithSlash(eProject->text().trimmed());
}

void TfProjectScanner::ClearScan()
{
    lbPre->clear();
    lbAddToPro->clear();
    FileList.clear();
}

void TfProjectScanner::ScanClick()
{
    // Clears before checking the text, so an empty or invalid folder leaves both lists empty.
    ClearScan();
    if (eProject->text().trimmed().isEmpty()) {
        return;
    }
    ScanPath = FolderText();
    // A path that is not a folder leaves the discovered label as it was.
    if (QFileInfo(ScanPath).isDir()) {
        const int found = ScanForProjectFiles();
        lDiscovered->setText(QStringLiteral("Discovered Project Files - %1 Found").arg(found));
    }
}

int TfProjectScanner::ScanForProjectFiles()
{
    const QStringList names = ScanProjectFolder(ScanPath);
    // FileList keeps every name found, so "No Filter" can restore the full list after earlier
    // filters removed rows.
    FileList.append(names);
    lbPre->addItems(names);
    return static_cast<int>(names.size());
}

void TfProjectScanner::ApplyTypeFilter()
{
    // The combo index is cast straight to TScanTypeFilter, which relies on the items being added
    // in the enum's order.
    const auto filter = static_cast<TScanTypeFilter>(cbFilter->currentIndex());
    if (filter == stfNone) {
        lbPre->clear();
        lbPre->addItems(FileList);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString folder = FolderText();
    // Walks from the bottom so takeItem never shifts a row not yet visited. A file that cannot be
    // read stays in the list; only readable projects of another type are removed.
    for (int row = lbPre->count() - 1; row >= 0; --row) {
        const std::unique_ptr<TBaseProject> project = ReadScannedProject(folder + lbPre->item(row)->text());
        if (project && !ScanTypeFilterKeeps(filter, project->GetProjectType())) {
            delete lbPre->takeItem(row);
        }
        // Keeps the window responsive while each file is read.
        QCoreApplication::processEvents();
    }
    QApplication::restoreOverrideCursor();
}

void TfProjectScanner::ApplyServerFilter()
{
    const QString server = eServer->text();
    const QString database = eDB->text();
    // With both boxes empty there is nothing to narrow, so no file is read.
    if (server.isEmpty() && database.isEmpty()) {
        return;
    }
    const QString folder = FolderText();
    // Narrows only what lbPre shows now, so it combines with an earlier type filter; unreadable
    // files stay.
    for (int row = lbPre->count() - 1; row >= 0; --row) {
        const std::unique_ptr<TBaseProject> project = ReadScannedProject(folder + lbPre->item(row)->text());
        if (project && !ScanServerFilterKeeps(*project, server, database)) {
            delete lbPre->takeItem(row);
        }
        QCoreApplication::processEvents();
    }
}

void TfProjectScanner::AddSelected()
{
    ScannerMoveSelected(lbPre, lbAddToPro);
}

void TfProjectScanner::DeleteSelected()
{
    ScannerMoveSelected(lbAddToPro, lbPre);
}

void TfProjectScanner::ClearPending()
{
    // Selecting every row first makes the move take all pending files back.
    lbAddToPro->selectAll();
    ScannerMoveSelected(lbAddToPro, lbPre);
}

void TfProjectScanner::ReviewSelected()
{
    const QList<QListWidgetItem*> selected = lbPre->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // Only the first selected file is reviewed; its file is read again from disk.
    if (const std::unique_ptr<TBaseProject> project = ReadScannedProject(FolderText() + selected.first()->text())) {
        ShowReview(*project);
    }
}

void TfProjectScanner::ShowReview(const TBaseProject& Project)
{
    lReviewType->setText(QStringLiteral("Project Type: ") + Project.ProjectTypeText());
    // Only compare projects get the "Project Name: " prefix; other projects show the bare name.
    lReviewName->setText(Project.GetIsCompareProject() ? QStringLiteral("Project Name: ") + Project.ProjectName()
                                                       : Project.ProjectName());
    const TBaseConnection* source = Project.SourceConnection();
    lReviewSource->setText(source ? source->ServerName() : QString());
    lReviewSourceDB->setText(source ? ScannerReviewDatabase(*source) : QString());
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(&Project);
    // Only schema compare projects and classes derived from them show a target; others leave both
    // target labels empty.
    const TBaseConnection* target = compare ? compare->TargetConnection() : nullptr;
    lReviewTarget->setText(target ? target->ServerName() : QString());
    lReviewTargetDB->setText(target ? ScannerReviewDatabase(*target) : QString());
    pReview->adjustSize();
    // Placed 10 pixels below the top of the discovered list and raised above its siblings so it
    // overlays the lists.
    pReview->move(lbPre->x(), lbPre->y() + 10);
    pReview->show();
    pReview->raise();
}

int TfProjectScanner::AddProjectsToList()
{
    // Set true first so both early returns mark the run as stopped; it becomes false only once
    // files are read.
    FAddStopped = true;
    if (lbAddToPro->count() == 0) {
        DoNote(QStringLiteral("Nothing to Add"));
        return 0;
    }
    if (cbRemoveExisting->isChecked()) {
        // Anything but OK cancels before the list is touched.
        if (Ask(QStringLiteral("Delete all projects from your current project list"), bttOKCancel) != mrDlgOK) {
            DoNote(QStringLiteral("Process Cancelled by user"));
            return 0;
        }
        // Only the entries go; their project files stay.
        CurrentProList->Clear();
    }
    FAddStopped = false;
    const QString folder = FolderText();
    int added = 0;
    // Added files leave the pending list, so the row advances only when a file stays. Unreadable
    // files and duplicate names remain pending; e.g. three pending files with one duplicate name
    // return 2 and leave that one row.
    for (int row = 0; row < lbAddToPro->count();) {
        const QString fileName = folder + lbAddToPro->item(row)->text();
        const std::unique_ptr<TBaseProject> project = ReadScannedProject(fileName);
        if (project && AddScannedProject(*CurrentProList, *project, fileName)) {
            delete lbAddToPro->takeItem(row);
            ++added;
        } else {
            ++row;
        }
        QCoreApplication::processEvents();
    }
    return added;
}

void TfProjectScanner::GoClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int added = AddProjectsToList();
    QApplication::restoreOverrideCursor();
    // NumberProcessed adds up over every GO click since the last Load.
    NumberProcessed += added;
    // The early ends have said why already.
    if (!FAddStopped) {
        DoNote(QStringLiteral("Created %1 new %2").arg(added).arg(Pluralize(u"project item", added)));
    }
}

void TfProjectScanner::DoNote(const QString& AMsg)
{
    // Shows the note with no image for the ScannerNoteTime period.
    ShowNote(this, AMsg, QImage(), ScannerNoteTime);
}
