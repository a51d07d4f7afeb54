/*
 * Builds and runs the script tab: a top bar of buttons and side labels sits over a vertical
 * splitter that holds the script display and an alert area. Load picks one of three modes
 * (new-database preview, data script, or schema script), replaces the display and fills it.
 * FinalizeDisplay then sets the labels, the caption and the alerts. EnableCommands decides which
 * buttons work from FPending, FRunning, FWarning and NotRunnableReason, so it runs after each of
 * these changes. Pending dims the tab until Load finds the dimmer by name and removes it.
 * SideName, ChangedSide and the caption follow the item's switch state except in data mode.
 */
#include "ui/script/script_tab_form.h"

#include "core/sqlqrx_error.h"
#include "model/alert_list.h"
#include "model/schema.h"
#include "project/connection.h"
#include "project/layouts.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/engine/data_project_access.h"
#include "script/schema_script.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/panel_buttons.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/alerts_form.h"
#include "ui/data/result_rows.h"
#include "ui/data/std_data_display.h"
#include "ui/data/svr_sync_direction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace {

// The hint is also the accessible description, so screen readers speak it.
QPushButton* ScriptTabButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    button->setToolTip(Hint);
    button->setAccessibleDescription(Hint);
    return button;
}

QPushButton* ScriptTabToggle(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint)
{
    QPushButton* button = ScriptTabButton(Parent, Name, Caption, Hint);
    button->setCheckable(true);
    return button;
}

// Only this label's palette changes; WindowText is the colour a label draws its text in.
void ScriptTabColourLabel(QLabel* Label, const QString& Text, const QColor& Colour)
{
    Label->setText(Text);
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, Colour);
    Label->setPalette(palette);
}

} // namespace

// The top bar keeps its natural height and the base takes all the stretch. EnableCommands at the
// end disables every button, since no display exists yet.
TfSvrSync::TfSvrSync(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSvrSync"));
    setWindowTitle(QStringLiteral("Script Manager"));
    BuildTopPanel();
    BuildBase();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPM);
    layout->addWidget(FpBase, 1);
    EnableCommands();
}

void TfSvrSync::BuildTopPanel()
{
    FPM = new QWidget(this);
    FPM->setObjectName(QStringLiteral("PM"));
    FbSync = ScriptTabButton(FPM, QStringLiteral("bSync"), QStringLiteral("Execute"), QStringLiteral("Execute"));
    FbPrintScript =
        ScriptTabButton(FPM, QStringLiteral("bPrintScript"), QStringLiteral("Print"), QStringLiteral("Print the script"));
    FbSaveScript = ScriptTabButton(FPM, QStringLiteral("bSaveScript"), QStringLiteral("Save"),
                                   QStringLiteral("Save the script to file"));
    FbCopyScript = ScriptTabButton(FPM, QStringLiteral("bCopyScript"), QStringLiteral("Copy"),
                                   QStringLiteral("Save the script to clipboard"));
    FbAutoRefresh = ScriptTabToggle(
        FPM, QStringLiteral("bAutoRefresh"), QStringLiteral("Auto Refresh"),
        QStringLiteral("After the script sync script has run the compare tab will be automatically refreshed"));
    FbAutoDelete = ScriptTabToggle(FPM, QStringLiteral("bAutoDelete"), QStringLiteral("Auto Delete"),
                                   QStringLiteral("Automatically delete the print file on close"));
    // Hidden until ShowDataNotes finds notes.
    FbNotes = new TZarvoPanelButton(FPM);
    FbNotes->setObjectName(QStringLiteral("bNotes"));
    FbNotes->setText(QStringLiteral("Notes"));
    FbNotes->setToolTip(QStringLiteral("Display alerts relating to the load or schema compare"));
    FbNotes->setVisible(false);
    FlServer = new QLabel(FPM);
    FlServer->setObjectName(QStringLiteral("lServer"));
    FlDatabase = new QLabel(FPM);
    FlDatabase->setObjectName(QStringLiteral("lDatabase"));
    FlScriptFile = new QLabel(QStringLiteral("Script File:"), FPM);
    FlScriptFile->setObjectName(QStringLiteral("lScriptFile"));
    // The user can select the path with the mouse and copy it.
    FlScriptFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FlScriptFile->setVisible(false);

    connect(FbSync, &QPushButton::clicked, this, &TfSvrSync::RunScript);
    connect(FbPrintScript, &QPushButton::clicked, this, &TfSvrSync::PrintClicked);
    connect(FbSaveScript, &QPushButton::clicked, this, &TfSvrSync::SaveClicked);
    connect(FbCopyScript, &QPushButton::clicked, this, &TfSvrSync::CopyClicked);
    connect(FbAutoRefresh, &QPushButton::clicked, this, &TfSvrSync::AutoRefreshClicked);
    connect(FbAutoDelete, &QPushButton::clicked, this, &TfSvrSync::AutoDeleteClicked);

    auto* buttons = new QHBoxLayout;
    for (QWidget* button : {static_cast<QWidget*>(FbSync), static_cast<QWidget*>(FbPrintScript),
                            static_cast<QWidget*>(FbSaveScript), static_cast<QWidget*>(FbCopyScript),
                            static_cast<QWidget*>(FbAutoRefresh), static_cast<QWidget*>(FbAutoDelete),
                            static_cast<QWidget*>(FbNotes)}) {
        buttons->addWidget(button);
    }
    // The stretch keeps the buttons to the left.
    buttons->addStretch(1);
    auto* labels = new QVBoxLayout(FPM);
    labels->setContentsMargins(6, 4, 6, 4);
    labels->addLayout(buttons);
    labels->addWidget(FlServer);
    labels->addWidget(FlDatabase);
    labels->addWidget(FlScriptFile);
}

// The splitter holds the results pane at index 0 and the alert pane at index 1. Panes cannot be
// collapsed, so neither can be dragged to nothing, and the stretch factor gives extra height to
// the script.
void TfSvrSync::BuildBase()
{
    FpBase = new QWidget(this);
    FpBase->setObjectName(QStringLiteral("pBase"));
    FMainSplit = new QSplitter(Qt::Vertical, FpBase);
    FMainSplit->setObjectName(QStringLiteral("MainSplit"));
    FMainSplit->setChildrenCollapsible(false);
    FpResults = new QWidget(FMainSplit);
    FpResults->setObjectName(QStringLiteral("pResults"));
    // Shown only while no display exists; CreateDisplay hides it.
    FpResultsCaption = new QLabel(QStringLiteral("Nothing to script"), FpResults);
    FpResultsCaption->setAlignment(Qt::AlignCenter);
    auto* results = new QVBoxLayout(FpResults);
    results->setContentsMargins(0, 0, 0, 0);
    results->addWidget(FpResultsCaption);
    FpAlert = new QWidget(FMainSplit);
    FpAlert->setObjectName(QStringLiteral("pAlert"));
    auto* alert = new QVBoxLayout(FpAlert);
    alert->setContentsMargins(0, 0, 0, 0);
    FMainSplit->addWidget(FpResults);
    FMainSplit->addWidget(FpAlert);
    FMainSplit->setStretchFactor(0, 1);
    FpAlert->setVisible(false);
    // Dragging the handle remembers the alert height through MainSplitMoved.
    connect(FMainSplit, &QSplitter::splitterMoved, this, &TfSvrSync::MainSplitMoved);
    auto* base = new QVBoxLayout(FpBase);
    base->setContentsMargins(0, 0, 0, 0);
    base->addWidget(FMainSplit);
}

TfSvrSync::~TfSvrSync()
{
    ReleaseWarning();
    // The display goes first: a run it still reports must find no tab.
    if (FSQLDetail) {
        FSQLDetail->close();
        delete FSQLDetail;
        FSQLDetail = nullptr;
    }
    // A running script's item flags are cleared so the item is not left marked as scripting.
    if (FRunning && FCurPMItem) {
        FCurPMItem->Scripting = false;
        FCurPMItem->DataScripting = false;
    }
    // The compare tab gives its script commands back.
    if (FCurPMItem && !FAsNewDB && !AppClosing.load()) {
        // Sent only for a tab that has an item and is not a new-database preview, and not while
        // the application is closing.
        PostToAllForms(MakeMessage(WM_SCRIPT_TAB_CLOSED, 0, FCurPMItem->ID));
    }
}

// A null item keeps the current one.
void TfSvrSync::SetTabContext(int TabID, TProjectListItem* Item)
{
    FTabID = TabID;
    if (Item) {
        FCurPMItem = Item;
    }
}

// The dimmer is named DimForm so Load can find it; it covers both the base and the top bar.
void TfSvrSync::Pending(TProjectListItem* Item)
{
    if (Item) {
        FCurPMItem = Item;
    }
    FPending = true;
    auto* dimmer = new TfDimmer(this);
    dimmer->setObjectName(QStringLiteral("DimForm"));
    dimmer->AnimateStart = false;
    dimmer->ShowWait(FpBase, true, FPM, true, QStringLiteral("Waiting for script..."));
}

void TfSvrSync::Load(TProjectListItem* Item, const TTabViewLoad& How)
{
    // Data mode only when the load is not for a new database and the run project is a data compare
    // project.
    const bool dataScript = Item && !How.NewDatabase && IsDataCompareProject(Item->RunProject());
    Load(Item, How.NewDatabase, dataScript);
}

void TfSvrSync::Load(TProjectListItem* ACurPMItem, bool AsNewDB, bool AsDataScript)
{
    // A null item changes nothing, not even the pending state.
    if (!ACurPMItem) {
        return;
    }
    FCurPMItem = ACurPMItem;
    if (FPending) {
        FPending = false;
        // Only a direct child is looked up. deleteLater frees it after the current event is
        // handled.
        if (auto* dimmer = findChild<TfDimmer*>(QStringLiteral("DimForm"), Qt::FindDirectChildrenOnly)) {
            dimmer->CloseDimmer();
            dimmer->deleteLater();
        }
    }
    // Both are hidden so only a data script, through ShowDataNotes and ScriptData, brings them
    // back.
    FbNotes->setVisible(false);
    FbAutoDelete->setVisible(false);
    CreateDisplay();
    FAsNewDB = AsNewDB;
    // A new database wins: with both flags true the tab shows the preview.
    FDataMode = !AsNewDB && AsDataScript;
    if (FAsNewDB) {
        ScriptNewDatabase();
    } else if (FDataMode) {
        ScriptData();
    } else {
        ScriptSchema();
    }
    if (!FAsNewDB) {
        // The item keeps the tab's Auto Refresh choice for its next run.
        FCurPMItem->AutoRefresh = FbAutoRefresh->isChecked();
    }
    EnableCommands();
    // A preview belongs to the project editor, not to a run's steps.
    if (!FAsNewDB) {
        PerformOnCompletion();
    }
}

// Deleting null does nothing, so the first load needs no check. The previous display and its
// contents go with each load.
void TfSvrSync::CreateDisplay()
{
    delete FSQLDetail;
    FSQLDetail = new TfStdDataDisplay(FpResults);
    FpResults->layout()->addWidget(FSQLDetail);
    FpResultsCaption->setVisible(false);
    FSQLDetail->SetCurPMItem(FCurPMItem);
    FSQLDetail->SetIsSyncStyle(true);
}

// The plain schema is made once, owned by the tab and reused.
TSchema* TfSvrSync::ShownSchema(TSchema* Preferred)
{
    if (Preferred) {
        return Preferred;
    }
    if (!FPlainSchema) {
        FPlainSchema = std::make_unique<TSchema>();
    }
    return FPlainSchema.get();
}

QString TfSvrSync::ScriptText() const
{
    // Empty with no display, or when the display's SQL view runs in virtual mode, as it does for a
    // data script paged from its file.
    if (!FSQLDetail || FSQLDetail->DataSQL()->VirtualMode()) {
        return {};
    }
    return FSQLDetail->DataSQL()->text();
}

int TfSvrSync::RunErrors() const
{
    // Zero with no display or no active result rows.
    return FSQLDetail && FSQLDetail->ActiveDataRows() ? FSQLDetail->ActiveDataRows()->TotalErrors() : 0;
}

// A new script object replaces the last one, and its alerts with it. On an ESqlqrxError the error
// message is shown in place of the script; other exceptions leave this method. FinalizeDisplay
// runs in both handled cases.
void TfSvrSync::ScriptSchema()
{
    FScript = std::make_unique<TSchemaScript>();
    try {
        FScript->Make(*FCurPMItem);
        FSQLDetail->Load(ShownSchema(FScript->TargetSchema()), FScript->Text());
    } catch (const ESqlqrxError& Error) {
        FSQLDetail->Load(ShownSchema(nullptr), Error.Message());
    }
    FinalizeDisplay();
}

const TAlertList* TfSvrSync::Alerts() const
{
    // In data mode the list is null until ShowDataNotes has run; otherwise it is null when no
    // script was made.
    if (FDataMode) {
        return FDataAlerts.get();
    }
    return FScript ? FScript->Alerts() : nullptr;
}

QString TfSvrSync::SideName(bool Source, bool Short) const
{
    // When the run project is not a schema compare project, or its connection has no name, the
    // item's Source or Target text is used.
    const auto* project = dynamic_cast<const TSchemaCompareProject*>(FCurPMItem->RunProject());
    const TBaseConnection* connection =
        project ? (Source ? project->SourceConnection() : project->TargetConnection()) : nullptr;
    if (connection) {
        const QString name = Short ? connection->ShortDisplayName() : connection->DisplayName();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return Source ? FCurPMItem->Source : FCurPMItem->Target;
}

void TfSvrSync::SetSaveAsShow(bool Show)
{
    FSaveShows = Show;
    // Show opens the data script file's folder, while Save writes the script; the caption, icon
    // and tooltip change together, with the tooltip's first line as its title.
    FbSaveScript->setText(Show ? QStringLiteral("Show") : QStringLiteral("Save"));
    FbSaveScript->setIcon(style()->standardIcon(Show ? QStyle::SP_DirOpenIcon : QStyle::SP_DialogSaveButton));
    FbSaveScript->setToolTip(Show ? QStringLiteral("Show Script in Explorer\nShow the script file folder in Explorer")
                                  : QStringLiteral("Save Script\nSave the script to file"));
}

void TfSvrSync::FinalizeDisplay()
{
    // Reset to Save first; only a data script with a file switches it to Show below.
    SetSaveAsShow(false);
    // A new-database preview hides the script file, Auto Refresh and the alerts, and skips the
    // side labels and the caption.
    if (FAsNewDB) {
        FlScriptFile->setVisible(false);
        FbAutoRefresh->setVisible(false);
        ClearAlertDisplay();
        return;
    }
    // A visible Notes button means the notes went to its drop-down, so they are not shown in the
    // alert area as well.
    if (!FbNotes->isVisibleTo(this)) {
        ShowAlerts();
    }
    FbAutoRefresh->setVisible(true);
    FinalizeDirection();
    if (FDataMode && !FDataScriptFilename.isEmpty()) {
        FlScriptFile->setText(QStringLiteral("Script File: %1").arg(FDataScriptFilename));
        FlScriptFile->setVisible(true);
        SetSaveAsShow(true);
    } else {
        FlScriptFile->setVisible(false);
    }
    FbAutoRefresh->setChecked(FCurPMItem->AutoRefresh);
    SetTabCaption();
}

void TfSvrSync::FinalizeDirection()
{
    const TSvrSyncDirection direction =
        SvrSyncDirectionFor(FCurPMItem->SwitchActive(), FDataMode, SideName(true, false), SideName(false, false));
    ScriptTabColourLabel(FlServer, direction.ServerText, direction.ServerColour);
    ScriptTabColourLabel(FlDatabase, direction.DatabaseText, direction.DatabaseColour);
}

void TfSvrSync::SetTabCaption()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    // Settings that ask for project names give "Scripting" and the project name.
    if (settings && settings->TabDisplay == tnsProject) {
        setWindowTitle(QStringLiteral("Scripting %1").arg(FCurPMItem->ProjectName));
        return;
    }
    const QString source = SideName(true, true);
    const QString target = SideName(false, true);
    const bool switched = FCurPMItem->SwitchActive() && !FDataMode;
    // Example: source A and target B on a switched schema script give "Script from B to A"; a data
    // script always gives "Script from A to B".
    setWindowTitle(QStringLiteral("Script from %1 to %2").arg(switched ? target : source, switched ? source : target));
}

TBaseConnection* TfSvrSync::ChangedSide() const
{
    if (!FCurPMItem) {
        return nullptr;
    }
    if (FAsNewDB) {
        // A new-database preview runs on the item's temporary connection.
        return FCurPMItem->TmpConnect;
    }
    auto* project = dynamic_cast<TSchemaCompareProject*>(FCurPMItem->RunProject());
    if (!project) {
        // Null without an item or when the run project is not a schema compare project.
        return nullptr;
    }
    // A data script is written unswitched: it always changes the target.
    const bool source = FCurPMItem->SwitchActive() && !FDataMode;
    return source ? project->SourceConnection() : project->TargetConnection();
}

// An empty string means the script can run. The checks go in order: no display, then data mode
// (named failures, then a missing file name), then the new-database preview (no script text), then
// the schema script (an engine, no failed generation and some text).
QString TfSvrSync::NotRunnableReason() const
{
    if (!FSQLDetail) {
        return QStringLiteral("Deployment Script could not be executed");
    }
    if (FDataMode) {
        if (FDataScriptFailed) {
            return QStringLiteral("Deployment Script not executed: the data script holds generation failures");
        }
        return FDataScriptFilename.isEmpty() ? QStringLiteral("Deployment Script could not be executed") : QString();
    }
    if (FAsNewDB) {
        return FNewDBScript.isEmpty() ? QStringLiteral("Deployment Script could not be executed") : QString();
    }
    const bool made = FScript && FScript->Engine() && !FScript->GenerationFailed() && !FScript->Text().isEmpty();
    return made ? QString() : QStringLiteral("Deployment Script could not be executed");
}

bool TfSvrSync::ScriptReady() const
{
    return NotRunnableReason().isEmpty();
}

void TfSvrSync::EnableCommands()
{
    // Execute needs a loaded display, no run, no open warning, a runnable script and a changed
    // side whose connection type SvrSyncCanExecuteOn accepts. Print, Save and Copy need only a
    // loaded display and no run.
    const bool loaded = FSQLDetail != nullptr && !FPending;
    const TBaseConnection* side = ChangedSide();
    FbSync->setEnabled(loaded && !FRunning && !FWarning && ScriptReady() && side &&
                       SvrSyncCanExecuteOn(side->ConnectType()));
    for (QPushButton* button : {FbPrintScript, FbSaveScript, FbCopyScript}) {
        button->setEnabled(loaded && !FRunning);
    }
}

TCompareLayout* TfSvrSync::CompareLayout() const
{
    // The layout is looked up by the item's ID in the project list's system layouts; it is null
    // when the item, the list or the system layouts are missing.
    TProjectList* list = FCurPMItem ? FCurPMItem->ProjectList() : nullptr;
    return list && list->SysLayout() ? list->SysLayout()->CompareLayoutsList()->GetProjectLayout(FCurPMItem->ID)
                                     : nullptr;
}
