/*
 * Fills a data compare tab with a project's results. Pending empties or hides the tab and shows a
 * waiting dimmer while results are produced. Load then takes the running project, and asks the
 * project manager to close the tab when the results or the target schema are missing. Otherwise
 * Load restores, in a fixed order, the count buttons, totals, column layout, sort order, row
 * selection, filter and focus, each step relying on those before it.
 */
#include "ui/data/data_compare.h"

#include "model/base_list.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/filter_list.h"
#include "project/layouts.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_model.h"
#include "ui/schema/compare_layout_rules.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <stdexcept>

namespace {

// Positions of the project's initial selection flags.
constexpr int DCLoadSelectionCheckNone = 2;
constexpr int DCLoadSelectionRCSource = 3;
constexpr int DCLoadSelectionRCTarget = 4;
constexpr int DCLoadSelectionRCDiff = 5;

// Owner, then name, without regard to case, in the user's locale.
int DCLoadCompareOwnerThenName(const TPersistent* Left, const TPersistent* Right)
{
    // Items that are not results compare as equal.
    const auto* left = dynamic_cast<const TDC_Result*>(Left);
    const auto* right = dynamic_cast<const TDC_Result*>(Right);
    if (!left || !right) {
        return 0;
    }
    // Only the source owner and name are compared, both lowered first.
    const int owner = QString::localeAwareCompare(left->SrcOwner.toLower(), right->SrcOwner.toLower());
    return owner != 0 ? owner : QString::localeAwareCompare(left->SrcName.toLower(), right->SrcName.toLower());
}

// The direction picture: an arrow towards the target, grey when there is
// nothing to script.
QIcon DCLoadDirectionIcon(bool Differences)
{
    return QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(Differences ? 1 : 25)));
}

} // namespace

// Only stores the tab and the item; nothing is loaded.
void TfDataCompare::SetTabContext(int TabID, TProjectListItem* Item)
{
    FTabID = TabID;
    CurPMItem = Item;
}

// The first call is not a refresh, and every later one is. Project becomes null for a null item or
// for a running project that is not a data compare project.
void TfDataCompare::Pending(TProjectListItem* Item)
{
    const bool refresh = FPendedOnce;
    FPendedOnce = true;
    CurPMItem = Item;
    Project = Item ? dynamic_cast<TDataCompareProject*>(Item->RunProject()) : nullptr;
    Pending(refresh);
}

// A null Item keeps the current project item.
void TfDataCompare::Load(TProjectListItem* Item, const TTabViewLoad& /*How*/)
{
    if (Item) {
        CurPMItem = Item;
    }
    Load();
}

// The dimmer is made on first use and reused until CloseDimmer drops it.
void TfDataCompare::ShowWait(const QString& Text)
{
    if (!FDimForm) {
        FDimForm = new TfDimmer(this);
        FDimForm->AnimateStart = false;
    }
    FDimForm->ShowWait(pResults, true, PM, true, Text);
}

// Dropping the pointer makes the next ShowWait make a new dimmer.
void TfDataCompare::CloseDimmer()
{
    if (FDimForm) {
        FDimForm->CloseDimmer();
        FDimForm = nullptr;
    }
}

// A refresh empties the list first and returns without a dimmer while the tab is being destroyed
// or the application closes. A first load hides the result controls and sets the caption instead.
void TfDataCompare::Pending(bool AsRefresh)
{
    FChangingColSize = NoSync = false;
    FPending = true;
    lStatus->hide();
    lFilterHint->show();
    FFocusTimer->stop();
    if (AsRefresh) {
        FModel->SetResults(nullptr);
        if (FDestroying || AppClosing.load()) {
            return;
        }
        CloseRowView();
        if (CurPMItem) {
            CurPMItem->ResetVariables();
        }
    } else {
        ShowResultControls(false);
        SetTabCaption();
    }
    ShowWait(QStringLiteral("Waiting for Data Compare Results..."));
}

void TfDataCompare::ShowResultControls(bool Visible)
{
    for (QWidget* control : std::initializer_list<QWidget*>{iSum, iDelete, iDiff, iAdded, bNext, bPrevious, pDetails,
                                                             MainSplit, vtResults, gpInfo, bFind, lFilterHint}) {
        control->setVisible(Visible);
    }
}

// A missing project item throws before the try block, so that error goes to the caller.
void TfDataCompare::Load()
{
    if (!CurPMItem) {
        throw std::runtime_error("No project item");
    }
    if (FDestroying || AppClosing.load()) {
        return;
    }
    try {
        // Project keeps its earlier value when the item's running project is not a data compare
        // project.
        if (auto* running = dynamic_cast<TDataCompareProject*>(CurPMItem->RunProject())) {
            Project = running;
        }
        NoSync = DispOnComp = FChangingColSize = WhenSyncAutoRun = WaitingforShow = false;
        lStatus->hide();
        lFilterHint->show();
        // Missing results or a missing target schema close the tab through the project manager
        // rather than throwing.
        if (!Project || !Project->DataCompareResults() || !Project->TargetDataSchema()) {
            PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 1, CurPMItem->ID));
            return;
        }
        FTotalFiltered = 0;
        FPending = false;
        ScriptingActive = false;
        CompareFilter = CurPMItem->DataFilterList();
        CloseDimmer();
        RestoreCountButtons();
        // The three row totals here sum to -3, so SetStatus leaves the counter texts alone and
        // only makes the counters visible until ComputeTotals fills them.
        SetStatus(-1, -1, -1, -1, -1, -1, -1, -1);
        ShowResultControls(true);
        ComputeTotals();
        TakeLayout();
        // The results are sorted before the model takes them, so the rows appear in
        // owner-then-name order.
        SortResults();
        SetTabCaption();
        FModel->SetResults(Project->DataCompareResults());
        Total = FModel->rowCount();
        PrepareAlerts();
        // Runs after the model has its rows, since it walks the model.
        ApplyInitialSelection();
        // Follows TakeLayout, which chose the layout record that SetLayout applies over the even
        // spread.
        SetLayout();
        ApplyFilter();
        SetInfoLayout();
        miIgnoreSchemaName->setChecked(fIgnoreOwner);
        miCaseSensitive->setChecked(fCaseSensitive);
        // Without Force, a visible row that ApplyFilter already focused is kept.
        MakeFirstFocusNode(false);
        update();
        FinishLoadRun();
    } catch (const std::exception& error) {
        ReportException(QStringLiteral("Could not generate Data Compare display"), error);
        PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 1, CurPMItem->ID));
    }
}

// Only reads an existing filter and never creates one, and marks the list to persist when the
// filter is there. The button-to-flag pairs match CountButtonClicked; without a filter, every
// button is unchecked.
void TfDataCompare::RestoreCountButtons()
{
    TFilterItem* filter = CountFilterItem(false);
    if (filter && CompareFilter) {
        CompareFilter->Persist = true;
    }
    const std::pair<QToolButton*, int> buttons[] = {{iAdded, 1}, {iDelete, 2}, {iDiff, 3}, {iSum, 4}};
    for (const auto& [button, flag] : buttons) {
        button->setChecked(filter && filter->GetResultFilter(flag));
    }
    ResetSyncButton();
}

// The Num counters count pairs having rows of each kind, so one pair can add to several of them;
// the Tot counters sum the row counts. Example: a pair with InSource 2 and Different 1 adds 1 to
// NumInSrc and NumDiff, 2 to TotInSrc and 1 to TotDiff.
void TfDataCompare::ComputeTotals()
{
    NumInSrc = NumDiff = NumInTgt = NumSame = 0;
    TotInSrc = TotDiff = TotInTgt = TotSame = 0;
    const TBaseList* results = Project->DataCompareResults();
    for (int i = 0; i < results->Count(); ++i) {
        const auto* result = results->ItemAs<TDC_Result>(i);
        if (!result) {
            continue;
        }
        NumInSrc += result->InSource > 0 ? 1 : 0;
        NumInTgt += result->InTarget > 0 ? 1 : 0;
        NumDiff += result->Different > 0 ? 1 : 0;
        // A pair with no source-only, target-only or different rows counts as the same, whatever
        // its Identical count.
        NumSame += result->InSource + result->Different + result->InTarget == 0 ? 1 : 0;
        TotInSrc += result->InSource;
        TotDiff += result->Different;
        TotInTgt += result->InTarget;
        TotSame += result->Identical;
    }
    TotTot = TotalDiffs = TotInSrc + TotDiff + TotInTgt;
    SetStatus(NumSame, NumDiff, NumInTgt, NumInSrc, TotDiff, TotalDiffs, TotInTgt, TotInSrc);
}

void TfDataCompare::SortResults()
{
    Project->DataCompareResults()->CustomSort(DCLoadCompareOwnerThenName);
}

// Spreads the columns evenly when the layout record is new or the current widths do not fill the
// viewport.
void TfDataCompare::TakeLayout()
{
    CompareLayout = ProjectCompareLayout(*CurPMItem, FOwnLayout);
    int total = 0;
    for (int column = 0; column < FModel->columnCount(); ++column) {
        total += vtResults->header()->sectionSize(column);
    }
    if (CompareLayout->IsNew || total != vtResults->viewport()->width()) {
        SetEvenColumns();
    }
}

// Every pair starts with all its rows chosen; the project's initial
// selection then takes kinds out.
void TfDataCompare::ApplyInitialSelection()
{
    // CheckNone takes out all three kinds. For example, with only RCSource set, source-only rows
    // start unselected while differing and target-only rows start selected.
    const bool none = Project->GetSelectionFlag(DCLoadSelectionCheckNone);
    const bool source = !(none || Project->GetSelectionFlag(DCLoadSelectionRCSource));
    const bool diff = !(none || Project->GetSelectionFlag(DCLoadSelectionRCDiff));
    const bool target = !(none || Project->GetSelectionFlag(DCLoadSelectionRCTarget));
    for (int row = 0; row < FModel->rowCount(); ++row) {
        if (TDC_Result* result = FModel->Result(row)) {
            result->SetInSourceSel(source);
            result->SetDiffSel(diff);
            result->SetInTargetSel(target);
        }
    }
}

// The counter texts are rewritten only when the three row totals sum to 0 or more. The direction
// button shows its active picture only when they sum to more than 0.
void TfDataCompare::SetStatus(int NumNotDiff, int NumDiffPairs, int NumNIS, int NumNIT, qint64 TotalDiff,
                              qint64 AllDiffs, qint64 TotalNIS, qint64 TotalNIT)
{
    if (TotalNIS + TotalDiff + TotalNIT >= 0) {
        iSum->setText(QStringLiteral(" %1").arg(NumNotDiff));
        iSum->setToolTip(QStringLiteral("Rows: %1").arg(AllDiffs));
        iAdded->setText(QStringLiteral(" %1").arg(NumNIT));
        iAdded->setToolTip(QStringLiteral("Rows: %1").arg(TotalNIT));
        iDiff->setText(QStringLiteral(" %1").arg(NumDiffPairs));
        iDiff->setToolTip(QStringLiteral("Rows: %1").arg(TotalDiff));
        iDelete->setText(QStringLiteral(" %1").arg(NumNIS));
        iDelete->setToolTip(QStringLiteral("Rows: %1").arg(TotalNIS));
        bDirection->setIcon(DCLoadDirectionIcon(TotalNIS + TotalDiff + TotalNIT > 0));
        bDirection->setToolTip(QString());
    }
    for (QToolButton* counter : {iSum, iDelete, iDiff, iAdded, bNext, bPrevious}) {
        counter->setVisible(true);
    }
    // The filter hint and the status label are never shown together.
    lFilterHint->setVisible(!lStatus->isVisible());
}

// The project name is used when the settings ask for it and there is a project. Failing that, the
// two connections' short names are used when both exist, and otherwise the caption is just "DC".
// The hint needs both connections.
void TfDataCompare::SetTabCaption()
{
    FTabCaption = QStringLiteral("DC");
    FTabHint = QStringLiteral("Comparing data of two databases");
    const TBaseConnection* source = Project ? Project->SourceConnection() : nullptr;
    const TBaseConnection* target = Project ? Project->TargetConnection() : nullptr;
    const TSystemSettings* settings = GlobalSystemSettings();
    if (settings && settings->TabDisplay == tnsProject && Project) {
        FTabCaption = QStringLiteral("%1: %2").arg(QStringLiteral("DC"), Project->ProjectName());
    } else if (source && target) {
        FTabCaption =
            QStringLiteral("%1: %2 - %3").arg(QStringLiteral("DC"), source->ShortDisplayName(), target->ShortDisplayName());
    }
    if (source && target) {
        FTabHint = QStringLiteral("Data Compare: %1 - %2").arg(source->DisplayName(), target->DisplayName());
    }
    setWindowTitle(FTabCaption);
    setToolTip(FTabHint);
}
