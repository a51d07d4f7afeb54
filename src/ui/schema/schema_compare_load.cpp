/*
 * Loads a finished compare into the tab and rebuilds it when the grouping changes. Pending puts
 * the tab in a waiting state: result controls hidden, the results dimmed behind a wait message
 * and, on a refresh, the helper, the rows and the script managers dropped. Load takes the item's
 * run project and runs its steps in a fixed order: filters, alerts, script managers, layout,
 * result rows, table planning, geometry, row selection, filter, switched display and helper,
 * ending in FinishLoad, which fits the grid and turns layout saving on. ChangeGroupStyle rebuilds
 * the rows under a new or reverted look, and ExpandContract opens, closes or toggles the groups.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/alert_list.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/filter_list.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/oracle_mysql/ora_make_script_engine.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_manager.h"
#include "ui/controls/dimmer.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_layout_rules.h"
#include "ui/schema/compare_results_delegate.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_selection.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>

#include <stdexcept>

namespace {

// Both managers of a dialect, in display mode.
template <class TManager>
void SchemaCompareMakeManagers(std::unique_ptr<TScriptManager>& Source, std::unique_ptr<TScriptManager>& Target,
                               TSchema* SourceSchema, TSchema* TargetSchema, bool TargetDetects)
{
    // The source manager sees the source schema first; the target manager gets the pair reversed,
    // and only it takes TargetDetects.
    Source = std::make_unique<TManager>(SourceSchema, TargetSchema, false);
    Target = std::make_unique<TManager>(TargetSchema, SourceSchema, TargetDetects);
}

// The engine is chosen by the source schema's dialect; any other schema gives null, which
// PlanModifiedTables takes as nothing to plan.
std::unique_ptr<TMakeScriptEngine> SchemaCompareMakeEngine(const TSchema* Source)
{
    if (dynamic_cast<const TSQLSvrBaseSchema*>(Source)) {
        return std::make_unique<TSQLSvr_MakeScriptEngine>();
    }
    if (dynamic_cast<const TMySQLSchema*>(Source)) {
        return std::make_unique<TMySQL_MakeScriptEngine>();
    }
    if (dynamic_cast<const TOracleSchema*>(Source)) {
        return std::make_unique<TOracle_MakeScriptEngine>();
    }
    return nullptr;
}

} // namespace

void TfSchemaCompare::ShowWaitState(const QString& Message)
{
    // The dimmer is made once and kept; later waits reuse it until Load closes it.
    if (!FDimForm) {
        FDimForm = new TfDimmer(this);
        FDimForm->AnimateStart = false;
    }
    FDimForm->ShowWait(pResults, true, PM, true, Message);
}

void TfSchemaCompare::ShowResultControls(bool Visible)
{
    // One switch for every control that needs results. Load shows them all and then hides
    // bApplyFilter again.
    for (QWidget* control : std::initializer_list<QWidget*>{bDisplayOptions, bFilter, bRegEx, bApplyFilter, iSum,
                                                            iAdded, iDiff, iDelete, pDetails, vtResults, gpInfo,
                                                            eFind}) {
        control->setVisible(Visible);
    }
}

void TfSchemaCompare::Pending(bool AsRefresh)
{
    // While FPending is set, SetInfoLayoutSizes, FormResize, SpringColumns and
    // CopyGroupItemsToClip return early; Load clears it.
    FPending = true;
    NoSync = false;
    FCurDirIndex = 2;
    FLastKnownWidth = 0;
    if (AsRefresh) {
        FWaitingRefresh = true;
        Project = nullptr;
        // Queued events run before the old results are torn down, and the tab may be closing or
        // the application quitting meanwhile, so both are checked before anything is released.
        QCoreApplication::processEvents();
        if (AppClosing.load() || FDestroying) {
            return;
        }
        FocusTimer.stop();
        DropCompareItem();
        ReleaseDisplay();
        DisposeRows();
        SMSource.reset();
        SMTarget.reset();
        FShownSource.clear();
        FShownTarget.clear();
        if (CurPMItem) {
            // A switch no longer active is forgotten before the item's variables are reset.
            if (!CurPMItem->SwitchActive()) {
                CurPMItem->DidSwitch = false;
            }
            CurPMItem->ResetVariables();
        }
        FCurDirIndex = 2;
    }
    ShowResultControls(false);
    SetDirectionImage(bDirection, FDirImage, FCurDirIndex);
    ShowSwitchedRow(false);
    pResultsCaption->show();
    pResultsCaption->setText(QStringLiteral("Waiting for results..."));
    ShowWaitState(AsRefresh ? QStringLiteral("Refreshing Compare...") : QStringLiteral("Waiting for compare results..."));
    SetTabCaption();
    UpdateToolButtons();
}

// The model lets go of FRows before they are cleared, so the view never reads rows being freed.
// FRowsGeneration rises by one on each disposal, and the five totals go to zero.
void TfSchemaCompare::DisposeRows()
{
    ReleaseDisplay();
    FModel->SetRows(nullptr);
    ++FRowsGeneration;
    FRows.Clear();
    Total = TotalSame = TotalDiff = TotalNIS = TotalNIT = 0;
}

// With no project item it throws; failures inside the steps are caught, the item's tabs are asked
// by message to close and the error text is reported. It returns quietly when the tab or
// application is going away, when there is no project, or when a switched item must first be
// switched back by bDirectionClick.
void TfSchemaCompare::Load()
{
    if (!CurPMItem) {
        throw std::runtime_error("No project item");
    }
    try {
        QCoreApplication::processEvents();
        if (FDestroying || AppClosing.load()) {
            return;
        }
        // The item's run copy is the one compared; a copy taken earlier may
        // have been replaced by the run since.
        if (auto* running = dynamic_cast<TSchemaCompareProject*>(CurPMItem->RunProject())) {
            Project = running;
        }
        if (!Project) {
            return;
        }
        if (FDimForm) {
            FDimForm->CloseDimmer();
            FDimForm = nullptr;
        }
        NoSync = false;
        ActiveSortCol = 0;
        ActiveSortDir = 0;
        FActiveSearch = false;
        pResultsCaption->clear();
        pResultsCaption->hide();
        PrepareFilters();
        FTotalFiltered = 0;
        CurrentTotalSelected = 0;
        FPending = false;
        Filtering = false;
        IsOnCompletion = false;
        DispOnComp = false;
        // A refresh of a switched item runs unswitched; it asks again.
        if (CurPMItem->DidSwitch && !CurPMItem->SwitchActive()) {
            bDirectionClick(false);
            return;
        }
        PrepareAlerts();
        if (FSessionColZeroSize < vtResults->viewport()->width()) {
            FSessionColZeroSize = 140;
        }
        ShowResultControls(true);
        bApplyFilter->hide();
        bIgnoreDep->setChecked(CurPMItem->IgnoreDependents);
        bAllowDrops->setChecked(CurPMItem->AllowDependDrops);
        // Running the handlers applies the two restored check states as if the user had clicked
        // them.
        DependClicked();
        AllowDropsClicked();
        eFind->clear();
        MakeScriptManagers();
        SetTabCaption();
        ApplyProjectLayout();
        BuildResultRows();
        PlanModifiedTables();
        SettleGeometry();
        SetLayout();
        // Cleared so that the FormResize in FinishLoad takes the current shared height and grid
        // height as the new ratio instead of the previous load's.
        FLastKnownFormHeight = 0;
        // The results carry the selection the script reads; the item
        // remembers what the user took out in earlier runs.
        ApplyRowSelectionToResults(FRows);
        PrepareAndApplyFilter();
        DisplayTotalChecked();
        SetSwitchDisplay();
        MakeCompareItem();
        ShowRemoteFilterText();
        FinishLoad();
    } catch (const std::exception& error) {
        PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 1, CurPMItem->ID));
        ReportErrorText(QString::fromUtf8(error.what()), {}, teNoReport);
    }
}

// On the item's first use of its filter list, the list persists if it already did or the system
// settings auto-persist filters, and it is reset. After that, a filter that does not persist is
// reset on each load except a refresh, which keeps it; a persisted one restores the RegEx button.
void TfSchemaCompare::PrepareFilters()
{
    CompareFilter = CurPMItem->FilterList();
    if (!CompareFilter) {
        return;
    }
    if (!CurPMItem->FilterListUsed) {
        CurPMItem->FilterListUsed = true;
        const TSystemSettings* settings = GlobalSystemSettings();
        if (!CompareFilter->Persist) {
            CompareFilter->Persist = settings && settings->AutoPersistFilters;
        }
        CompareFilter->Reset();
    }
    if (!CompareFilter->Persist && !FWaitingRefresh) {
        CompareFilter->Reset();
    }
    if (CompareFilter->Persist) {
        bRegEx->setChecked(CompareFilter->ForceRegEx);
    }
}

// The load-filter warning is added to the source schema's alerts once per tab, guarded by
// FCompareItemMade, so reloads do not repeat it. The alerts button shows when either schema has at
// least one alert.
void TfSchemaCompare::PrepareAlerts()
{
    TSchema* source = Project->SourceSchema();
    TSchema* target = Project->TargetSchema();
    if (!FCompareItemMade) {
        FCompareItemMade = true;
        if (source && (!Project->ObjectLoadFilter().isEmpty() || !Project->ColumnLoadFilter.isEmpty())) {
            source->SchemaAlerts()->AddAlert(esWarning, QStringLiteral("This project has filters applied to schema load"),
                                             {});
        }
    }
    const int alerts = (source ? source->SchemaAlerts()->Count() : 0) + (target ? target->SchemaAlerts()->Count() : 0);
    bAlerts->setVisible(alerts > 0);
}

// Both managers are rebuilt for each load; a missing schema or an unknown dialect leaves none. The
// dialect is taken from the source schema, and the target manager detects for SQL Server and MySQL
// but not Oracle. Both run in display mode with hints as comments.
void TfSchemaCompare::MakeScriptManagers()
{
    ReleaseDisplay();
    SMSource.reset();
    SMTarget.reset();
    TSchema* source = Project->SourceSchema();
    TSchema* target = Project->TargetSchema();
    if (!source || !target) {
        return;
    }
    if (dynamic_cast<TSQLSvrBaseSchema*>(source)) {
        SchemaCompareMakeManagers<TSQLScriptManager>(SMSource, SMTarget, source, target, true);
    } else if (dynamic_cast<TMySQLSchema*>(source)) {
        SchemaCompareMakeManagers<TMySQLScriptManager>(SMSource, SMTarget, source, target, true);
    } else if (dynamic_cast<TOracleSchema*>(source)) {
        SchemaCompareMakeManagers<TOracleScriptManager>(SMSource, SMTarget, source, target, false);
    } else {
        return;
    }
    for (TScriptManager* manager : {SMSource.get(), SMTarget.get()}) {
        manager->SetOptions(Project->Options());
        manager->BasicMode = true;
        manager->GenScriptMode = gsmDisplay;
        manager->ScriptHintMode = hmAsComment;
        if (auto* sql = dynamic_cast<TSQLScriptManager*>(manager)) {
            sql->ShowExtended = true;
            sql->ShowProperties = true;
        }
    }
    // When the SQL Server target is at a lower level than the source, the source scripts as the
    // target's level.
    if (dynamic_cast<TSQLSvrBaseSchema*>(source) && dynamic_cast<TSQLSvrBaseSchema*>(target) &&
        target->SchemaLevel() < source->SchemaLevel()) {
        SMSource->GenScriptAs = target->SchemaLevel();
    }
}

void TfSchemaCompare::ApplyProjectLayout()
{
    CompareLayout = ProjectCompareLayout(*CurPMItem, FOwnLayout);
    // A new layout gets the geometry settled first, since SetEvenColumns reads the viewport's
    // width and returns while it is zero.
    if (CompareLayout->IsNew) {
        SettleGeometry();
        SetEvenColumns();
    }
}

// The model is detached before the rows are rebuilt. Kinds are named by the source schema, or by
// the target when there is no source. Owners are grayed only for SQL Server compare options with
// IgnoreOwners. When no rows can be built, the grid and details hide, the caption says so and the
// status shows zeros.
void TfSchemaCompare::BuildResultRows()
{
    ReleaseDisplay();
    FModel->SetRows(nullptr);
    FModel->SetShowModDate(CompareLayout->ShowModDate);
    FModel->SetSwitched(CurPMItem && CurPMItem->SwitchActive());
    TSchema* source = Project->SourceSchema();
    TSchema* target = Project->TargetSchema();
    FModel->SetKindText([source, target](TObjectType Kind) {
        const TSchema* schema = source ? source : target;
        return schema ? schema->CvtObjectType(Kind, false, true) : QString();
    });
    const TBaseCompareOptions* compare = Project->Options() ? Project->Options()->GetCompareOptions() : nullptr;
    GrayOwners = dynamic_cast<const TSQLSvrCompareOptions*>(compare) && compare->IgnoreOwners;
    FDelegate->GrayOwners = GrayOwners;
    if (!FRows.BuildResultRows(Project->CompareResults(), CompareLayout->GroupStyle)) {
        vtResults->hide();
        pDetails->hide();
        pResultsCaption->setText(QStringLiteral("No Compare Results Available"));
        pResultsCaption->show();
        SetStatus(0, 0, 0, 0);
        return;
    }
    const TStringList* log = Project->CompareResults()->LogFile();
    bLog->setVisible(log && log->Count() > 0);
    Total = FRows.Total;
    TotalSame = FRows.TotalSame;
    TotalDiff = FRows.TotalDiff;
    TotalNIS = FRows.TotalNIS;
    TotalNIT = FRows.TotalNIT;
    SetStatus(TotalDiff, TotalSame, TotalNIT, TotalNIS);
    FModel->SetRows(&FRows);
    // Group rows carry their own expand and collapse icons in the header.
    vtResults->setRootIsDecorated(false);
    // A group row's header runs across the whole row.
    for (int g = 0; g < FModel->rowCount(); ++g) {
        // Spanning is set on every top-level row: on when grouped, off when ungrouped, where those
        // rows are results.
        vtResults->setFirstColumnSpanned(g, QModelIndex(), FRows.Style() != gsNone);
    }
}

// Only the first group named Tables (in any case) that holds results is walked. Each modified
// table is scripted by the engine to learn whether it must be dropped and created again, and that
// answer is stored on the result.
void TfSchemaCompare::PlanModifiedTables()
{
    TCompareResults* results = Project->CompareResults();
    std::unique_ptr<TMakeScriptEngine> engine = SchemaCompareMakeEngine(Project->SourceSchema());
    if (!results || !engine) {
        return;
    }
    engine->SetProject(Project, CurPMItem->SwitchActive());
    engine->CreateAlerts();
    for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
        TCompareResultGroup* group = results->Group(g);
        if (!group || group->ObjectType.compare(QStringLiteral("Tables"), Qt::CaseInsensitive) != 0 ||
            group->Results()->Count() == 0) {
            continue;
        }
        for (int r = 0; r < group->Results()->Count(); ++r) {
            TCompareResult* result = group->Result(r);
            if (result && result->Status == osModified) {
                bool recreate = false;
                engine->ScriptModifiedTable(result, recreate, true);
                result->ForceDropCreate = recreate;
            }
        }
        break;
    }
}

void TfSchemaCompare::ApplySavedSort()
{
    if (CompareLayout && CompareLayout->SaveSort && CompareLayout->ResultsSort != 0) {
        // A ResultsSort of zero means no sort was saved; otherwise it holds both the item and the
        // direction.
        GoSort(SavedSortItem(CompareLayout->ResultsSort), SavedSortDescending(CompareLayout->ResultsSort), false);
    }
}

void TfSchemaCompare::FinishLoad()
{
    if (CompareLayout->ExpandAll) {
        ExpandContract(0);
    }
    ApplySavedSort();
    SetInfoLayout();
    vtResults->viewport()->update();
    MakeFirstFocusNode(false);
    // The first fit after a load: the stored grid height and the columns.
    SettleGeometry();
    // Zeroed so that this FormResize fits the grid as after a fresh load.
    FLastKnownSplitterPos = 0;
    FormResize();
    // Saving the layout is enabled only after the first fit.
    FSaveLayoutOff = false;
    bSync->setEnabled(true);
    bSingleScript->setEnabled(true);
    FWaitingRefresh = false;
    FinishLoadCommands();
    const bool commandLineDone = CurPMItem->RunStyle == rsRefreshSchema && CurPMItem->AsCmdDone;
    // A command-line refresh that has finished closes its tabs and asks the project manager for
    // the next on-completion step.
    if (commandLineDone) {
        PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 1, CurPMItem->ID));
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, -1));
    }
}

void TfSchemaCompare::ChangeGroupStyle(int NewStyle)
{
    if (Blocked() || !CompareLayout || !Project) {
        return;
    }
    // 0, 1 and 2 choose a grouping; 20 reverts to the project list's default layout, or the
    // factory default without a system layout; 21 and 22 revert to older looks; any other value
    // changes nothing.
    switch (NewStyle) {
    case 0: CompareLayout->GroupStyle = gsNone; break;
    case 1: CompareLayout->GroupStyle = gsObjects; break;
    case 2: CompareLayout->GroupStyle = gsDifferences; break;
    case 21: CompareLayout->RevertToV6Look(); break;
    case 22: CompareLayout->RevertToV5Look(); break;
    case 20:
        if (TProjectList* list = CurPMItem ? CurPMItem->ProjectList() : nullptr; list && list->SysLayout()) {
            TCompareLayouts* layouts = list->SysLayout()->CompareLayoutsList();
            layouts->RevertToDefault(layouts->FindLayoutIndex(CompareLayout));
        } else {
            CompareLayout->RevertToFactoryDefault();
        }
        break;
    default: return;
    }
    // Marked new so that the next first fit in FormResize spreads the columns evenly.
    CompareLayout->IsNew = true;
    FShownSource.clear();
    FShownTarget.clear();
    DisposeRows();
    BuildResultRows();
    // The new rows take their selection from the results, so checks made before the change survive
    // it.
    ApplyResultSelectionToRows(FRows);
    ApplyFilter();
    DisplayTotalChecked();
    if (CompareLayout->ExpandAll) {
        ExpandContract(0);
    }
    ApplySavedSort();
    if (NewStyle >= 20) {
        // A reverted look brings its own column order and alignment.
        SetLayout();
    }
    if (fCompareItemFrm) {
        fCompareItemFrm->SetDisplayGroup(static_cast<int>(CompareLayout->GroupStyle), CompareLayout);
    }
    vtResults->viewport()->update();
    MakeFirstFocusNode(true);
}

void TfSchemaCompare::ExpandContract(int Style)
{
    if (FRows.Style() == gsNone) {
        return;
    }
    // 0 expands every group and 1 collapses them; any other value toggles each top-level group on
    // its own.
    if (Style == 0) {
        vtResults->expandAll();
        return;
    }
    if (Style == 1) {
        vtResults->collapseAll();
        return;
    }
    for (int g = 0; g < FModel->rowCount(); ++g) {
        const QModelIndex group = FModel->index(g, 0);
        vtResults->setExpanded(group, !vtResults->isExpanded(group));
    }
}
