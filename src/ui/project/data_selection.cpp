/*
 * Loads the source and target data schemas through the run control and shows the mapped table
 * pairs of a data comparison. StartSideLoads sends one command per side; each answer reaches
 * GetSchemaConnectComplete, FReceived marks the side, and SideReported ends in BothSchemasLoaded
 * when both schemas are present or in SchemaMissing once both sides answered without them.
 * BothSchemasLoaded maps the pairs with a new TDC_DataMapper and fills the dialogs. FLoaded and
 * FRunning keep a second load from starting, and FRemembered carries selections across a reload.
 * The dialogs are made once, kept without a parent and freed by the destructor; they are shown
 * dimmed over DimParent and report back through DlgResult.
 */
#include "ui/project/data_selection.h"

#include "app/run/control_unit.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_table_mapper.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/data_col_selection.h"
#include "ui/project/data_object_map.h"
#include "ui/project/data_sel_item.h"
#include "ui/project/data_settings.h"
#include "ui/project/data_tbl_list.h"
#include "ui/project/edit_project.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

const QString DataSelLoadingText = QStringLiteral("Loading Schema details...");
const QString DataSelLoadFailedText = QStringLiteral("The schema could not be loaded at this time");
// Milliseconds, passed as the time to every ShowNote call of this file.
constexpr int DataSelNoteMs = 10000;

// A name for a dialog of this page that no other page's dialog shares: the
// dimmed display knows its dialogs by name.
QString DataSelDialogName(const char* Name, const QWidget* Page)
{
    // For example, Name "fDataSettings" with a page at 0x1a2b gives "fDataSettings_1a2b", so two
    // pages never share a dialog name.
    return QStringLiteral("%1_%2").arg(QLatin1String(Name)).arg(quintptr(Page), 0, 16);
}

bool DataSelIsFileSide(const TBaseConnection* Connection)
{
    const TConnectType type = Connection->ConnectType();
    // Used by HasSnapshotSide: a side of any of these three types stops LoadSchema before any load
    // starts.
    return type == TConnectType::ctSnapshot || type == TConnectType::ctBackup || type == TConnectType::ctFolder;
}

} // namespace

TfDataSelection::TfDataSelection(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDataSelection"));
    FPairs = new TDataPairsModel(this);
    CreateControls();
    // The dialogs are not made yet; CreateDialogs runs from Load.
    UpdateInfo();
}

TfDataSelection::~TfDataSelection()
{
    // Set first, so a schema answer that arrives during teardown is dropped by
    // GetSchemaConnectComplete.
    FDestroying = true;
    CloseDimMsg(DimParent(), nullptr, nullptr);
    // Guarded copies: a dialog already destroyed reads as null, so both loops skip it and delete
    // gets nullptr.
    const std::array<QPointer<QWidget>, 4> dialogs{fDataObjectMap.data(), fDataTblList.data(),
                                                   fDataColSelection.data(), fDataSettings.data()};
    for (const QPointer<QWidget>& dialog : dialogs) {
        if (dialog && dialog->isVisible()) {
            // Hidden through HideDialog so the dim display lets go of it before it is deleted.
            HideDialog(dialog);
        }
    }
    // The dialogs have no parent between their showings: the page frees them.
    for (const QPointer<QWidget>& dialog : dialogs) {
        delete dialog.data();
    }
}

TfDataSelItem* TfDataSelection::DataSelItem() const { return fDataSelItem.data(); }
TfDataColSelection* TfDataSelection::ColSelection() const { return fDataColSelection.data(); }
TfDataObjectMap* TfDataSelection::ObjectMap() const { return fDataObjectMap.data(); }
TfDataTblList* TfDataSelection::TblList() const { return fDataTblList.data(); }
TfDataSettings* TfDataSelection::Settings() const { return fDataSettings.data(); }

void TfDataSelection::CreateDialogs()
{
    // Made once per page; later Loads reuse the same dialogs.
    if (fDataSelItem) {
        return;
    }
    // The item panel takes this page as parent; the other dialogs are made without one, so the
    // destructor frees them.
    fDataSelItem = new TfDataSelItem(this);
    // Every dialog reports back through DlgResult, which tells them apart by Sender.
    const auto onResult = [this](QObject* Sender, const QString& Name, int Result) { DlgResult(Sender, Name, Result); };
    fDataColSelection = new TfDataColSelection();
    fDataColSelection->setObjectName(DataSelDialogName("fDataColSelection", this));
    fDataColSelection->DataSelItem = fDataSelItem;
    fDataColSelection->OnResult = onResult;
    fDataObjectMap = new TfDataObjectMap();
    fDataObjectMap->setObjectName(DataSelDialogName("fDataObjectMap", this));
    fDataTblList = new TfDataTblList();
    fDataTblList->setObjectName(DataSelDialogName("fDataTblList", this));
    // Both table dialogs share the TDataTableDialog base, so one loop wires them the same way.
    for (TDataTableDialog* dialog : {static_cast<TDataTableDialog*>(fDataObjectMap.data()),
                                     static_cast<TDataTableDialog*>(fDataTblList.data())}) {
        dialog->DataSel = this;
        dialog->OnResult = onResult;
        dialog->hide();
    }
    fDataColSelection->hide();
    FDropDown = new TDropDownPanel(this);
    FDropDown->setObjectName(QStringLiteral("DropDown"));
    // Needs fDataSelItem from above, since it binds that item's panels.
    BindPanels();
}

void TfDataSelection::BindPanels()
{
    // The arguments of each close are ignored; only which panel closed matters.
    fDataSelItem->dpIndexMap->OnClose = [this](QObject*, bool) { IndexPanelClosed(); };
    fDataSelItem->dpFilter->OnClose = [this](QObject*, bool) { FilterPanelClosed(); };
    fDataSelItem->dpOwnerFilter->OnClose = [this](QObject*, bool) { OwnerPanelClosed(); };
}

void TfDataSelection::Load(TBaseProject* Project, TProjectListItem* Item)
{
    // Null when the project is not a data comparison; the throw below comes only after the dialogs
    // exist and SetDBChanged(false) has run.
    FProject = dynamic_cast<TDataCompareProject*>(Project);
    FProjectListItem = Item;
    if (!PPForm) {
        // PPForm is looked up once, as the nearest TfEditProject ancestor; when none is found it
        // stays null and DimParent falls back to the page.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (qobject_cast<TfEditProject*>(up)) {
                PPForm = up;
                break;
            }
        }
    }
    CreateDialogs();
    SetDBChanged(false);
    if (!FProject) {
        throw ESqlqrxError(QStringLiteral("Edit Project is not a compare project at load data"));
    }
    fDataSelItem->Project = FProject;
    fDataColSelection->Project = FProject;
    fDataColSelection->MappedTables = FProject->MappedTables();
    fDataObjectMap->Project = FProject;
    fDataTblList->Project = FProject;
    // The brackets come from the connections given by SetConnections when set, else from the
    // project's own.
    if (const TBaseConnection* source = SideConnection(false)) {
        fDataColSelection->SrcLeftBracket = source->FLeftBracket;
        fDataColSelection->SrcRightBracket = source->FRightBracket;
    }
    if (const TBaseConnection* target = SideConnection(true)) {
        fDataColSelection->TgtLeftBracket = target->FLeftBracket;
        fDataColSelection->TgtRightBracket = target->FRightBracket;
    }
    fDataSelItem->InitFilterMgr();
    // A load starts with nothing loaded, nothing running and neither side answered.
    FLoaded = false;
    FRunning = false;
    FReceived = {};
    // A project that already has mapped pairs shows them at once.
    if (FProject->MappedTables()->Count() > 0) {
        ShowPairs();
        // Counted as loaded, so LoadSchema skips the reload, unless selection flag 6 is set or the
        // project is Automatic.
        FLoaded = !FProject->GetSelectionFlag(6) && !IsAutomatic();
    } else {
        // Without pairs only the list is refreshed; the schemas come when NowShow calls
        // LoadSchema.
        RefreshList();
    }
    UpdateInfo();
    SizeColumns();
}

void TfDataSelection::UpdateProject(TBaseProject* Project)
{
    auto* project = dynamic_cast<TDataCompareProject*>(Project);
    // The same project, or null twice, changes nothing.
    if (project == FProject) {
        return;
    }
    // What was loaded belongs to the project the editor let go.
    FMapper.reset();
    if (!project) {
        FProject = nullptr;
        // The model lets go of the old project's list so no row reads it.
        FPairs->SetTables(nullptr);
        UpdateInfo();
        return;
    }
    // Reloads with the list item already held.
    Load(Project, FProjectListItem);
}

void TfDataSelection::SetConnections(TBaseConnection* Source, TBaseConnection* Target)
{
    FSourceConnect = Source;
    FTargetConnect = Target;
}

TBaseConnection* TfDataSelection::SideConnection(bool Target) const
{
    // Per side, a connection set through SetConnections wins over the project's own.
    if (TBaseConnection* panel = Target ? FTargetConnect : FSourceConnect) {
        return panel;
    }
    if (!FProject) {
        return nullptr;
    }
    return Target ? FProject->TargetConnection() : FProject->SourceConnection();
}

void TfDataSelection::NowShow()
{
    if (!FProject) {
        return;
    }
    // Returns at once when already loaded or running.
    LoadSchema();
    // On the project's first showing the settings dialog opens; FFirstTime makes
    // SetInclusionFromFlags include every pair and lets SettingsDone select rows.
    if (!FProject->ShownSettings) {
        FFirstTime = true;
        const TSystemSettings* settings = GlobalSystemSettings();
        // Flag 9 follows the global AutoCheckDM setting, and is false without settings.
        FProject->SetSelectionFlag(9, settings && settings->AutoCheckDM);
        bSettingsClick();
    }
}

void TfDataSelection::LoadSchema()
{
    // Nothing happens while loaded, while a load runs, while the app closes or without a project.
    if (FLoaded || FRunning || AppClosing.load() || !FProject) {
        return;
    }
    // The loading page shows before the checks, so a failed check leaves its message in place of
    // the list.
    ShowLoading(DataSelLoadingText, true);
    // Old schemas are freed first and the dialogs' mappers reset before anything reads them.
    FProject->ClearDataSchema();
    ResetDialogMappers();
    // After a connection change the selected keyed pairs are remembered, then the list is replaced
    // by an empty one so mapping starts fresh; ShowPairs restores them later.
    if (FConnectChanged) {
        FRemembered.Remember(*FProject->MappedTables());
        EmptyPairs();
        ClearTextFilter();
        SetDBChanged(false);
    }
    if (!ConnectionsValid()) {
        ShowLoading(QStringLiteral("Please set the connection data first"), false);
        return;
    }
    if (HasSnapshotSide()) {
        ShowLoading(QStringLiteral("Snapshots do not contain data and cannot be used in a data compare"), false);
        return;
    }
    StartSideLoads();
}

bool TfDataSelection::ConnectionsValid() const
{
    // Both sides must exist and pass validation; the first failing side ends the check.
    for (const bool target : {false, true}) {
        const TBaseConnection* connection = SideConnection(target);
        if (!connection) {
            return false;
        }
        QString why;
        // ControlUnitValidate, when set, replaces the connection's own Validate; its reason text
        // is not used here.
        const bool valid = ControlUnitValidate ? ControlUnitValidate(connection, why) : connection->Validate(false);
        if (!valid) {
            return false;
        }
    }
    return true;
}

bool TfDataSelection::HasSnapshotSide() const
{
    // Backups and script folders hold no rows either.
    for (const bool target : {false, true}) {
        const TBaseConnection* connection = SideConnection(target);
        if (connection && DataSelIsFileSide(connection)) {
            return true;
        }
    }
    return false;
}

void TfDataSelection::StartSideLoads()
{
    // Both answers are cleared before either load starts.
    FReceived = {};
    FRunning = true;
    for (const bool target : {false, true}) {
        if (!StartSideLoad(SideConnection(target), target)) {
            // Nothing will answer for this side: count it as reported.
            SideReported(target);
        }
    }
}

bool TfDataSelection::StartSideLoad(TBaseConnection* Connection, bool Target)
{
    // Fails without a connection or when no run control command handler is set.
    if (!Connection || !ControlUnitCommand) {
        return false;
    }
    // The worker answers with the side its connection names.
    Connection->FIsTarget = Target;
    // Returns whether the command was taken; the answer comes later to GetSchemaConnectComplete,
    // which the event record names.
    return ControlUnitCommand(taLoadDataSchema, FProjectListItem,
                              {MakeEventRec(etiLoadDataSchema, QStringLiteral("GetSchemaConnectComplete"))}, this,
                              this, Connection);
}

void TfDataSelection::GetSchemaConnectComplete(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                               TRunStatus Status, const QString& Msg, TErrorState /*ErrorState*/)
{
    // A schema handed over with rsOK is ours from here on, whatever happens
    // to this answer.
    std::unique_ptr<TPersistent> received(Status == rsOK ? NewItem : nullptr);
    // Answers for a page being destroyed, a closing app or another list item are dropped, and the
    // unique_ptr frees the schema.
    if (FDestroying || AppClosing.load() || !FProject || !FProjectListItem ||
        ProjectItemID != FProjectListItem->ID) {
        return;
    }
    const bool target = Side == csiTarget;
    // Marked here and again in SideReported.
    FReceived[target ? 1 : 0] = true;
    // Only a TBaseSchema is passed on; any other object stays in received and is freed on return.
    if (auto* schema = dynamic_cast<TBaseSchema*>(received.get())) {
        (void)received.release();
        std::unique_ptr<TBaseSchema> owned(schema);
        target ? FProject->SetTargetDataSchema(std::move(owned)) : FProject->SetSourceDataSchema(std::move(owned));
    }
    // A message is shown even with rsOK, and the side still counts as reported.
    if (!Msg.isEmpty()) {
        ShowFailureNote(
            QStringLiteral("Failure in %1 Database\n%2").arg(target ? QStringLiteral("Target") : QStringLiteral("Source"), Msg));
    }
    SideReported(target);
}

void TfDataSelection::SideReported(bool Target)
{
    FReceived[Target ? 1 : 0] = true;
    // Both schemas present ends the load even if one side's answer is not yet marked; otherwise
    // only both answers end it, as a failure. E.g. source schema in, target start failed:
    // FReceived is {true, true}, target schema null, so SchemaMissing.
    if (FProject->SourceDataSchema() && FProject->TargetDataSchema()) {
        BothSchemasLoaded();
    } else if (FReceived[0] && FReceived[1]) {
        SchemaMissing();
    }
}

void TfDataSelection::BothSchemasLoaded()
{
    // FRunning is cleared and the wait message closed before the FLoaded check, so a second
    // completion does only that.
    FRunning = false;
    CloseDimMsg(DimParent(), nullptr, nullptr);
    if (FLoaded) {
        return;
    }
    // Set first, so the steps below run once per load.
    FLoaded = true;
    ApplyDefaults();
    FillDialogs();
    fDataSelItem->RefreshFilterMgr();
    // The key panel asked for by bSortSelectionClick before the schemas came opens now.
    if (FWaitIndex) {
        FWaitIndex = false;
        OpenIndexPanel();
    }
}

void TfDataSelection::SchemaMissing()
{
    FRunning = false;
    ShowLoading(DataSelLoadFailedText, false);
    CloseDimMsg(DimParent(), nullptr, nullptr);
    FWaitIndex = false;
    // A dialog waiting for the schemas says why they will not come.
    for (TDataTableDialog* dialog : {static_cast<TDataTableDialog*>(fDataObjectMap.data()),
                                     static_cast<TDataTableDialog*>(fDataTblList.data())}) {
        // Only a dialog with ShowAni set is loaded again, at pair 0.
        if (dialog->ShowAni) {
            dialog->Load(0);
        }
    }
    // The column dialog's visible wait bar gives way to the failure text.
    if (fDataColSelection->gWait->isVisible()) {
        fDataColSelection->gWait->hide();
        fDataColSelection->lLoad->setText(DataSelLoadFailedText);
    }
}

void TfDataSelection::ApplyDefaults()
{
    // A new mapper replaces the old one on each completed load; when mapping fails, only the first
    // alert is shown.
    FMapper = std::make_unique<TDC_DataMapper>(FProject);
    if (!FMapper->Map(true) && !FMapper->AlertList().isEmpty()) {
        ShowFailureNote(FMapper->AlertList().first());
    }
    // Here an Automatic project includes every pair, unlike the call from SettingsDone.
    SetInclusionFromFlags(true);
    UpdateInfo();
    ShowPairs();
}

void TfDataSelection::SetInclusionFromFlags(bool AutomaticIncludesAll)
{
    // State 2 unless a case below applies. E.g. not first time, flag 7 off, not Automatic, flag 13
    // on: state 1.
    int state = 2;
    if (FFirstTime || FProject->GetSelectionFlag(7) || (AutomaticIncludesAll && IsAutomatic())) {
        state = 0;
    } else if (FProject->GetSelectionFlag(13)) {
        state = 1;
    }
    FProject->MappedTables()->MarkNewInclude(state);
}

void TfDataSelection::ShowPairs()
{
    // Page 0 of the stack is the list; ShowLoading shows page 1.
    pListStack->setCurrentIndex(0);
    ClearTextFilter();
    // Only the owner and hide-selected parts of the filter are reset; the checkbox and filter icon
    // are reset to match.
    TDataPairFilter filter = FPairs->Filter();
    filter.Owners.clear();
    filter.HideSelected = false;
    FPairs->SetFilter(filter);
    fDataSelItem->cbHideSelected->setChecked(false);
    bFilter->setIcon(QIcon());
    // Remembered selections go onto the fresh list and are then forgotten.
    FRemembered.Restore(*FProject->MappedTables());
    HideExcluded();
}

void TfDataSelection::FillDialogs()
{
    // Without a focused pair every dialog loads pair 0.
    const int number = std::max(FocusedPairNumber(), 0);
    fDataObjectMap->Load(number);
    fDataTblList->Load(number);
    // Only the column dialog's load is caught; its error becomes a note and the item panel still
    // fills.
    try {
        fDataColSelection->Load(number);
    } catch (const ESqlqrxError& Error) {
        ShowFailureNote(Error.Message());
    }
    fDataSelItem->Load(number);
}

void TfDataSelection::ResetDialogMappers()
{
    // Their mappers describe columns through the schemas just freed.
    fDataObjectMap->ResetMapper();
    fDataTblList->ResetMapper();
    fDataColSelection->ResetMapper();
    fDataSelItem->ResetMapper();
}

void TfDataSelection::EmptyPairs()
{
    // The rows read the list in place: let go of it before it is freed.
    FPairs->SetTables(nullptr);
    // The project gets a new empty list; the column dialog's pointer is renewed since it held the
    // old one.
    FProject->SetMap(std::make_unique<TDC_Tables>());
    FProject->UnMappedTables()->Clear();
    fDataColSelection->MappedTables = FProject->MappedTables();
    RefreshList();
}

void TfDataSelection::ShowLoading(const QString& Text, bool Animate)
{
    lLoad->setText(Text);
    gWait->setVisible(Animate);
    pListStack->setCurrentIndex(1);
}

QString TfDataSelection::LoadingText() const
{
    // Text only while the loading page is shown.
    return pListStack->currentIndex() == 1 ? lLoad->text() : QString();
}

void TfDataSelection::ShowFailureNote(const QString& Text)
{
    // Shown without a parent first; when that fails, over this page.
    if (!ShowNote(nullptr, Text, QImage(), DataSelNoteMs)) {
        ShowNote(this, Text, QImage(), DataSelNoteMs);
    }
}

// ---- dialogs

QWidget* TfDataSelection::DimParent() const
{
    return PPForm ? PPForm.data() : const_cast<TfDataSelection*>(this);
}

void TfDataSelection::ShowDialog(QWidget* Dialog) { ShowBlockMsg(DimParent(), nullptr, Dialog); }

void TfDataSelection::HideDialog(QWidget* Dialog)
{
    // Null is ignored.
    if (Dialog) {
        CloseDimMsg(DimParent(), nullptr, Dialog);
        Dialog->hide();
    }
}

void TfDataSelection::StartDialogLoads()
{
    // No second load while one runs.
    if (FRunning || !FProject) {
        return;
    }
    // The pairs are mapped again against the schemas that arrive.
    FLoaded = false;
    // Old schemas go first, as in LoadSchema.
    FProject->ClearDataSchema();
    ResetDialogMappers();
    StartSideLoads();
}

bool TfDataSelection::SchemasPresent() const
{
    return FProject && FProject->SourceDataSchema() && FProject->TargetDataSchema();
}

void TfDataSelection::bObjectMappingClick()
{
    if (!FProject) {
        return;
    }
    // Selection flag 10 picks the table list over the object map.
    TDataTableDialog* dialog = FProject->GetSelectionFlag(10) ? static_cast<TDataTableDialog*>(fDataTblList.data())
                                                              : static_cast<TDataTableDialog*>(fDataObjectMap.data());
    // Saved so TableDialogDone can tell whether the dialog changed the pair count.
    FListCount = FProject->MappedTables()->Count();
    // With schemas ready the dialog loads at once; otherwise PreLoad shows its waiting state and
    // FillDialogs fills it once the schemas arrive.
    if (SchemasPresent() && FLoaded) {
        dialog->Load(std::max(FocusedPairNumber(), 0));
    } else {
        dialog->PreLoad();
        StartDialogLoads();
    }
    ShowDialog(dialog);
}

void TfDataSelection::bColSelectionClick()
{
    if (!FProject) {
        return;
    }
    if (SchemasPresent() && FLoaded) {
        // With schemas ready but no focused pair, nothing opens.
        if (FocusedPairNumber() < 0) {
            return;
        }
        try {
            fDataColSelection->Load(FocusedPairNumber());
        } catch (const ESqlqrxError& Error) {
            ShowFailureNote(Error.Message());
            // A load error keeps the dialog closed.
            return;
        }
    } else {
        fDataColSelection->PreLoad();
        StartDialogLoads();
    }
    ShowDialog(fDataColSelection.data());
}

void TfDataSelection::bSortSelectionClick()
{
    if (!FProject) {
        return;
    }
    if (SchemasPresent() && FLoaded) {
        OpenIndexPanel();
        return;
    }
    // The panel opens from BothSchemasLoaded, which also closes this wait message; SchemaMissing
    // closes it and clears the flag.
    FWaitIndex = true;
    ShowDimWait(DimParent(), nullptr, QStringLiteral("Loading Schema.."));
    StartDialogLoads();
}

void TfDataSelection::OpenIndexPanel()
{
    const int number = FocusedPairNumber();
    if (number < 0) {
        return;
    }
    fDataSelItem->Load(number);
    // Shown under the focused row's key column.
    ShowPanelAtRow(fDataSelItem->dpIndexMap, TDataPairsModel::ColIndex);
}

void TfDataSelection::bFiltersClick()
{
    const int number = FocusedPairNumber();
    if (number < 0) {
        return;
    }
    fDataSelItem->LoadFilter(number);
    if (const TDCTable* pair = fDataSelItem->Pair()) {
        // The filters as they were when the panel opened.
        FFiltersBefore = {pair->SrcFilter, pair->TgtFilter};
    }
    ShowPanelAtRow(fDataSelItem->dpFilter, TDataPairsModel::ColFiltered);
}

void TfDataSelection::bRefreshClick()
{
    if (!FProject || FRunning) {
        return;
    }
    // Selections survive the manual refresh; FLoaded is cleared so LoadSchema does not return
    // early.
    FRemembered.Remember(*FProject->MappedTables());
    FLoaded = false;
    LoadSchema();
}

void TfDataSelection::bSettingsClick()
{
    if (!FProject) {
        return;
    }
    // Made on first use only, without a parent like the other dialogs.
    if (!fDataSettings) {
        fDataSettings = new TfDataSettings();
        fDataSettings->setObjectName(DataSelDialogName("fDataSettings", this));
        fDataSettings->OnResult = [this](QObject* Sender, const QString& Name, int Result) {
            DlgResult(Sender, Name, Result);
        };
    }
    fDataSettings->FProject = FProject;
    fDataSettings->Load();
    // Checked again after Load, as the guarded pointer reads null if the dialog was destroyed
    // meanwhile.
    if (fDataSettings) {
        ShowDialog(fDataSettings.data());
    }
}

void TfDataSelection::DlgResult(QObject* Sender, const QString& /*AName*/, int AModalResult)
{
    try {
        // Each dialog is hidden before its result is acted on.
        if (Sender == fDataObjectMap.data() || Sender == fDataTblList.data()) {
            HideDialog(static_cast<QWidget*>(Sender));
            TableDialogDone();
        } else if (Sender == fDataColSelection.data()) {
            HideDialog(fDataColSelection.data());
            // Column changes switch the project to manual.
            if (fDataColSelection->Changed) {
                SwitchToManual();
            }
            RedrawFocused();
        } else if (Sender == fDataSettings.data()) {
            HideDialog(fDataSettings.data());
            SettingsDone(AModalResult);
        }
    } catch (const ESqlqrxError& Error) {
        ShowFailureNote(Error.Message());
    }
    UpdateInfo();
    SizeColumns();
    if (vtMapped->isVisible() && vtMapped->isEnabled()) {
        vtMapped->setFocus();
    }
}

void TfDataSelection::TableDialogDone()
{
    // Compared with the count saved when the dialog opened, e.g. 12 before and 11 after switches
    // to manual.
    const bool countChanged = FProject && FProject->MappedTables()->Count() != FListCount;
    if (countChanged) {
        SwitchToManual();
    }
    HideExcluded();
    fDataSelItem->RefreshFilterMgr();
}

void TfDataSelection::SettingsDone(int AModalResult)
{
    // Result 1 applies the settings, 2 drops every pair and reloads, 3 keeps selections and
    // reloads; any other does nothing.
    switch (AModalResult) {
    case 1:
        // Before the schemas are in there is nothing to apply.
        if (!FLoaded) {
            return;
        }
        FAutoAlertDone = false;
        SetInclusionFromFlags(false);
        RefreshList();
        // Rows are selected only on the first showing with flag 9: keyed ones with flag 7, new
        // keyed ones with flag 13, else every shown pair is deselected.
        if (FFirstTime && FProject->GetSelectionFlag(9)) {
            SelectRows(FProject->GetSelectionFlag(7) ? TRowSelect::Keyed
                       : FProject->GetSelectionFlag(13) ? TRowSelect::NewKeyed
                                                         : TRowSelect::None);
        }
        // The first-time state ends here, so later SetInclusionFromFlags calls go by the flags.
        FFirstTime = false;
        SetFramed(bSettings, false);
        SendStatus(0);
        HideExcluded();
        return;
    case 2:
        EmptyPairs();
        FLoaded = false;
        LoadSchema();
        return;
    case 3:
        FRemembered.Remember(*FProject->MappedTables());
        FLoaded = false;
        LoadSchema();
        return;
    default:
        return;
    }
}

bool TfDataSelection::event(QEvent* Event)
{
    // Only the first visible dialog has its dim display refreshed; the event is consumed either
    // way.
    if (quint32(Event->type()) == WM_MAIN_RESIZED) {
        for (QWidget* dialog : {static_cast<QWidget*>(fDataObjectMap.data()), static_cast<QWidget*>(fDataTblList.data()),
                                static_cast<QWidget*>(fDataColSelection.data()),
                                static_cast<QWidget*>(fDataSettings.data())}) {
            if (dialog && dialog->isVisible()) {
                RefreshDimMsg(DimParent(), nullptr, dialog);
                break;
            }
        }
        return true;
    }
    return QWidget::event(Event);
}
