// The Filters panel of the compare helper window: the filter manager's
// panels with the filter actions, the result-kind buttons, persistence,
// case sensitivity and the import and export of filter files.

#include "project/filter_list.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/filter_panel_parts.h"
#include "ui/schema/schema_compare_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Upper limit for the panel's height, whatever the height of the tab.
constexpr int kFiltersPanelMaxHeight = 680;
constexpr int kFiltersPanelWidth = 900;
// Width given to the filter lists when PlaceFilterPanels arranges them.
constexpr int kFiltersPanelListWidth = 290;
// A note shown by ShowFilterNote stays visible for ten seconds.
constexpr int kFiltersPanelNoteMs = 10000;
// Room left for the lists under the header however small the tab.
constexpr int kFiltersPanelMinBase = 200;

// The entry order must match TSelectAction, because SelectActionChosen casts the row index to that
// type and SetFilterHeader selects the row from the stored action.
QStringList FiltersPanelSelectActions()
{
    return {QStringLiteral("Do Nothing"), QStringLiteral("Check All Objects"), QStringLiteral("De-Check All Objects")};
}

} // namespace

// Builds the hidden Filters panel. pTextFilter is the header at the top. pBaseSettings sits below
// it and holds three empty placeholders, which InitFilterMgr later fills from the filter manager
// and ResizeSettings positions. Closing the panel first quiets the manager and then runs the tab's
// OnFiltersClosed.
void TfCompareItem::BuildFiltersPanel()
{
    pSettings = new TZarvoDropPanel(this);
    pSettings->setObjectName(QStringLiteral("pSettings"));
    pSettings->setVisible(false);
    pSettings->resize(kFiltersPanelWidth, 500);
    pSettings->OnDrop = [this](QObject*) { pSettingsDrop(); };
    pSettings->OnClose = [this](QObject*, bool) {
        pSettingsClose();
        if (OnFiltersClosed) {
            OnFiltersClosed();
        }
    };
    pTextFilter = BuildFilterHeader();
    pBaseSettings = new QWidget(pSettings);
    pBaseSettings->setObjectName(QStringLiteral("pBaseSettings"));
    pFilter = new QWidget(pBaseSettings);
    pFilter->setObjectName(QStringLiteral("pFilter"));
    pOwner = new QWidget(pBaseSettings);
    pOwner->setObjectName(QStringLiteral("pOwner"));
    pFilterResults = new QWidget(pBaseSettings);
    pFilterResults->setObjectName(QStringLiteral("pFilterResults"));

    // These default file dialogs can be replaced by assigning other functions to the two members.
    AskImportFileName = [this] { return AskFilterFileToImport(this); };
    AskExportFileName = [this](const QString& Proposed) { return AskFilterFileToExport(this, Proposed); };
}

QWidget* TfCompareItem::BuildFilterHeader()
{
    auto* header = new QWidget(pSettings);
    header->setObjectName(QStringLiteral("pTextFilter"));
    bSame = FilterPanelToggle(header, "bSame", QStringLiteral("Same"),
                               QStringLiteral("Filter out objects that are equal - when pressed"));
    bNotInSource = FilterPanelToggle(header, "bNotInSource", QStringLiteral("Not in Source"),
                                      QStringLiteral("Filter out objects not found in source - when pressed"));
    bDifferent = FilterPanelToggle(
        header, "bDifferent", QStringLiteral("Different"),
        QStringLiteral("Filter out objects  that are in both source and target and are different - when pressed"));
    bNotInTarget = FilterPanelToggle(header, "bNotInTarget", QStringLiteral("Not in Target"),
                                      QStringLiteral("Filter out objects not found in target - when pressed"));
    cbPreFilter = FilterPanelCombo(header, "cbPreFilter", FiltersPanelSelectActions(),
                                    QStringLiteral("If a filter is persistent or the first time a new filter is applied "
                                                   "\r\nthe select action is applied to all objects."));
    cbPostFilter = FilterPanelCombo(
        header, "cbPostFilter", FiltersPanelSelectActions(),
        QStringLiteral("For each object that matches the filter apply the action\r\nFor objects that do not match do "
                       "nothing\r\nThis function only applies to Selection Filter Action"));
    cbFilterAction = FilterPanelCombo(
        header, "cbFilterAction",
        {QStringLiteral("Exclude - A Match Hides Row"), QStringLiteral("Include - A Match Shows Row"),
         QStringLiteral("For Selection")},
        QStringLiteral("When applying the filter exclude (hide) rows that match or \r\ninclude (show only) rows that "
                       "match.\r\nUse Selection action to Check or De-Check objects based\r\non the filter criteria. "
                       "Selection option does not change the row\r\ndisplay."));
    cbPersist = new QCheckBox(QStringLiteral("Persist Filters"), header);
    cbPersist->setObjectName(QStringLiteral("cbPersist"));
    cbPersist->setToolTip(QStringLiteral("The filter will be applied whenever this project is run."));
    bClearAll = FilterPanelButton(header, "bClearAll", QStringLiteral("&Clear All"), QStringLiteral("Remove all filters"));
    bLoadFilter = FilterPanelButton(header, "bLoadFilter", QStringLiteral("Import"),
                                     QStringLiteral("Load a filter from file"));
    bSaveFilter = FilterPanelButton(header, "bSaveFilter", QStringLiteral("Export"),
                                     QStringLiteral("Save the current filter to file"));
    bCase = FilterPanelToggle(header, "bCase", QStringLiteral("Case Sensitive"),
                               QStringLiteral("When pressed all filters are case sensitive"));
    bHelpFilter = new QToolButton(header);
    bHelpFilter->setObjectName(QStringLiteral("bHelpFilter"));
    bHelpFilter->setText(QStringLiteral("?"));
    bHelpFilter->setToolTip(QStringLiteral("Show more information about display"));
    bHelpFilter->setWhatsThis(QStringLiteral(
        "Filter Options\n\nObject filters, schema/owner and result filters are system filters that always hide the "
        "object regardless Text Filter Action Exclude or Include.\n\nCreate a manual text filter to hide or display "
        "specific rows, matching this with the deisred Text Filter Action to either Exclude (hide) rows mathcing the "
        "filter or Include (show) rows matching the filter.\n\nThe Pre-Filter select action (if active) will check or "
        "remove the check from all objects before any filter is applied.\n\nCombined with the Text Filter Action "
        "Selection the Select-Filter action will be applied to all rows meeting the text filter criteria."));

    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(4, 4, 4, 4);
    auto* caption = new QLabel(QStringLiteral("Text Filter"), header);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    grid->addWidget(caption, 0, 0);
    auto* results = new QHBoxLayout;
    // The result buttons sit in the same order as the byFlag table in SetFilterHeader, which maps
    // result flags 1 to 4 onto them.
    for (QToolButton* button : {bSame, bNotInSource, bNotInTarget, bDifferent}) {
        results->addWidget(button);
    }
    results->addStretch(1);
    results->addWidget(bCase);
    results->addWidget(bHelpFilter);
    grid->addLayout(results, 0, 1, 1, 4);
    auto* actionLabel = new QLabel(QStringLiteral("&Display Action:"), header);
    actionLabel->setBuddy(cbFilterAction);
    grid->addWidget(actionLabel, 1, 0);
    grid->addWidget(cbFilterAction, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pre-Filter Select Action:"), header), 1, 2);
    grid->addWidget(cbPreFilter, 1, 3);
    grid->addWidget(cbPersist, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Select-Filter Action:"), header), 2, 2);
    grid->addWidget(cbPostFilter, 2, 3);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {bClearAll, bLoadFilter, bSaveFilter}) {
        commands->addWidget(button);
    }
    grid->addLayout(commands, 2, 0, 1, 2);

    for (QToolButton* button : {bSame, bNotInSource, bNotInTarget, bDifferent}) {
        // The click has toggled the button already.
        connect(button, &QToolButton::clicked, this, [this] {
            MirrorResultButtons();
            StoreResultRule();
        });
    }
    connect(cbPreFilter, &QComboBox::activated, this, [this] { SelectActionChosen(cbPreFilter, true); });
    connect(cbPostFilter, &QComboBox::activated, this, [this] { SelectActionChosen(cbPostFilter, false); });
    // The display action goes straight to the filter manager. It is ignored until InitFilterMgr
    // has built the manager.
    connect(cbFilterAction, &QComboBox::activated, this, [this](int Index) {
        if (fFilterTree) {
            fFilterTree->ChangeFilterAction(Index);
        }
    });
    // Persistence is written to the list directly and does not set FFilterChanged.
    connect(cbPersist, &QCheckBox::clicked, this, [this](bool Checked) {
        if (CompareFilter) {
            CompareFilter->Persist = Checked;
        }
    });
    connect(bClearAll, &QPushButton::clicked, this, [this] { ClearAllFilters(); });
    connect(bLoadFilter, &QPushButton::clicked, this, [this] { ImportFilter(); });
    connect(bSaveFilter, &QPushButton::clicked, this, [this] { ExportFilter(); });
    connect(bCase, &QToolButton::clicked, this, [this] { CaseClicked(); });
    return header;
}

// Builds the filter manager once, hidden, and moves its panels into the placeholders. Every call
// reloads the manager with the current project and filter. SetFilterHeader runs before
// SetFilterActionIndex, so the action index passed to the manager is the one taken from the list,
// not a stale combo value.
void TfCompareItem::InitFilterMgr()
{
    if (!fFilterTree) {
        fFilterTree = new TfDPCntr(this);
        fFilterTree->hide();
        AdoptFilterPanels(*fFilterTree, pFilter, pFilterResults, pOwner);
    }
    fFilterTree->SetAddAnS(true);
    fFilterTree->SetProject(FProject);
    fFilterTree->SetCompareFilter(CompareFilter);
    fFilterTree->InitFilterMgr(true);
    fFilterTree->InitOwners(false);
    DisplayFilterMgr();
    SetFilterHeader();
    fFilterTree->SetFilterActionIndex(cbFilterAction->currentIndex());
    ResizeSettings();
    fFilterTree->NoFiltersMsg();
}

void TfCompareItem::DisplayFilterMgr()
{
    if (fFilterTree) {
        fFilterTree->DisplayFilterMgr();
    }
}

void TfCompareItem::SetFilterHeader()
{
    // With no filter list the header shows defaults. bCase keeps its previous state in this case.
    if (!CompareFilter) {
        cbPersist->setChecked(false);
        cbFilterAction->setCurrentIndex(faInclude);
        cbPreFilter->setCurrentIndex(saNone);
        cbPostFilter->setCurrentIndex(saNone);
        return;
    }
    cbPersist->setChecked(CompareFilter->Persist);
    bCase->setChecked(CompareFilter->GlobalCaseSensitive);
    cbFilterAction->setCurrentIndex(CompareFilter->FilterAction);
    cbPreFilter->setCurrentIndex(CompareFilter->PreSelectAction);
    cbPostFilter->setCurrentIndex(CompareFilter->PostSelectAction);
    if (fFilterTree) {
        fFilterTree->RefreshCalcList();
    }
    // The buttons show the result rule the list holds.
    QToolButton* const byFlag[] = {bSame, bNotInSource, bNotInTarget, bDifferent};
    // A flag counts as held when any rule in the list has result filters with that flag. For
    // example, with two rules where only the second holds flag 3, only bNotInTarget ends up
    // pressed.
    for (int flag = 1; flag <= 4; ++flag) {
        bool held = false;
        for (int i = 0; i < CompareFilter->Count(); ++i) {
            const TFilterItem* rule = CompareFilter->GetItem(i);
            held = held || (rule->HasResultFilters() && rule->GetResultFilter(flag));
        }
        byFlag[flag - 1]->setChecked(held);
    }
    MirrorResultButtons();
}

void TfCompareItem::ResizeSettings()
{
    // The height is 95% of the results panel, capped at 680, but never less than the header plus
    // 200. With 400 available and a 90 high header: min(380, 680) = 380, max(380, 290) = 380. With
    // 200 available: 190, raised to 290.
    const int available = SchemaCompare->ResultsPanelHeight();
    const int headerHeight = pTextFilter->sizeHint().height();
    const int height = std::min(available * 95 / 100, kFiltersPanelMaxHeight);
    pSettings->resize(pSettings->width(), std::max(height, headerHeight + kFiltersPanelMinBase));
    pTextFilter->setGeometry(0, 0, pSettings->width(), headerHeight);
    pBaseSettings->setGeometry(0, headerHeight, pSettings->width(), pSettings->height() - headerHeight);
    // The owner list gets 30% of the area below the header, rounded; with a base of 200 that is
    // 60.
    const int ownerHeight = static_cast<int>(std::nearbyint(pBaseSettings->height() * 0.3));
    PlaceFilterPanels(pBaseSettings, pFilter, pFilterResults, pOwner, ownerHeight, kFiltersPanelListWidth);
}

void TfCompareItem::ToggleResultButton(QToolButton* Button)
{
    Button->setChecked(!Button->isChecked());
    MirrorResultButtons();
}

// Copies the panel's four buttons onto the tab's counters using the pairs below; iSum mirrors
// bSame, iAdded mirrors bNotInTarget, and so on. The counters are made checkable on each call so
// that setChecked takes effect.
void TfCompareItem::MirrorResultButtons()
{
    const std::pair<QToolButton*, QToolButton*> mirrors[] = {{SchemaCompare->iSum, bSame},
                                                             {SchemaCompare->iAdded, bNotInTarget},
                                                             {SchemaCompare->iDiff, bDifferent},
                                                             {SchemaCompare->iDelete, bNotInSource}};
    for (const auto& [counter, button] : mirrors) {
        counter->setCheckable(true);
        counter->setChecked(button->isChecked());
    }
}

// Clears only the buttons and their mirrors. The stored rule is not changed here; ClearAllFilters
// clears the manager first.
void TfCompareItem::ReleaseResultButtons()
{
    for (QToolButton* button : {bSame, bNotInSource, bNotInTarget, bDifferent}) {
        button->setChecked(false);
    }
    MirrorResultButtons();
}

// Any sender other than the four panel buttons is ignored. The button is toggled here because the
// counter's click did not toggle it, unlike a click on the button itself.
void TfCompareItem::SetResultFilter(QObject* Sender)
{
    auto* button = qobject_cast<QToolButton*>(Sender);
    if (!button || (button != bSame && button != bNotInSource && button != bNotInTarget && button != bDifferent)) {
        return;
    }
    ToggleResultButton(button);
    StoreResultRule();
}

// The rule value is the captions of the pressed buttons joined by commas, in button order. For
// example, Same and Different pressed give "Same,Different", so renaming a caption changes what is
// stored. The manager is built if needed.
void TfCompareItem::StoreResultRule()
{
    QStringList pressed;
    for (const QToolButton* button : {bSame, bNotInSource, bNotInTarget, bDifferent}) {
        if (button->isChecked()) {
            pressed << button->text();
        }
    }
    if (!fFilterTree) {
        InitFilterMgr();
    }
    fFilterTree->SetCompareFilter(pressed.join(QLatin1Char(',')), TFilterManager::CompareResultsRule, true);
}

void TfCompareItem::SelectActionChosen(QComboBox* Box, bool PreFilter)
{
    // A negative index means no row is selected, so nothing is stored. FFilterChanged is set only
    // when the action actually differs.
    if (!CompareFilter || Box->currentIndex() < 0) {
        return;
    }
    TSelectAction& action = PreFilter ? CompareFilter->PreSelectAction : CompareFilter->PostSelectAction;
    if (Box->currentIndex() != action) {
        action = static_cast<TSelectAction>(Box->currentIndex());
        FFilterChanged = true;
    }
}

void TfCompareItem::CaseClicked()
{
    if (!CompareFilter) {
        return;
    }
    // The new case setting goes into the list and marks the filter changed, so the tab can apply
    // it again.
    SetFilterCase(*CompareFilter, bCase->isChecked());
    FFilterChanged = true;
}

void TfCompareItem::ClearAllFilters()
{
    // Marks the filter changed even when there was nothing to clear.
    if (!fFilterTree) {
        InitFilterMgr();
    }
    fFilterTree->ClearAll();
    FFilterChanged = true;
    ReleaseResultButtons();
}

void TfCompareItem::ShowFilterNote(const QString& Text)
{
    // The note appears on the Filters panel while it is open, otherwise on the tab.
    ShowNote(pSettings->isVisible() ? static_cast<QWidget*>(pSettings) : static_cast<QWidget*>(SchemaCompare), Text,
             QImage(), kFiltersPanelNoteMs);
}

void TfCompareItem::ImportFilter()
{
    // An empty name means the dialog was cancelled, or no dialog function is set.
    const QString fileName = AskImportFileName ? AskImportFileName() : QString();
    if (fileName.isEmpty() || !CompareFilter) {
        return;
    }
    // The file is read aside: a file that cannot be read leaves the rules
    // as they were, also those of a persistent filter.
    TFilterList imported;
    const QString failure = ReadFilterFileAside(fileName, imported);
    if (!failure.isEmpty()) {
        ShowFilterNote(QStringLiteral("The filter file %1 was not imported: %2").arg(fileName, failure));
        return;
    }
    // After a successful read everything is cleared, including the result buttons. The read rules
    // are then copied in, InitFilterMgr refreshes the manager and header from them, and
    // OnFiltersClosed lets the tab apply the new filter.
    ClearAllFilters();
    CompareFilter->Assign(&imported);
    InitFilterMgr();
    if (OnFiltersClosed) {
        OnFiltersClosed();
    }
}

void TfCompareItem::ExportFilter()
{
    if (!CompareFilter || !AskExportFileName) {
        return;
    }
    // The last export name is proposed again, unless it is empty or IsFilterFileOf identifies it
    // as "ZVF". In that case the proposal is "ZCF_" plus the project name as CleanFileName returns
    // it, with ".xml".
    QString proposed = FExportFileName;
    if (proposed.isEmpty() || IsFilterFileOf(proposed, QStringLiteral("ZVF"))) {
        const QString project = CurPMItem ? CurPMItem->ProjectName : QString();
        proposed = QStringLiteral("ZCF_%1.xml").arg(CleanFileName(project, false, false));
    }
    const QString fileName = AskExportFileName(proposed);
    if (fileName.isEmpty()) {
        return;
    }
    // The chosen name is kept before writing, so the next export proposes it even if this write
    // fails.
    FExportFileName = fileName;
    if (const QString failure = WriteFilterFile(fileName, *CompareFilter); !failure.isEmpty()) {
        ShowFilterNote(QStringLiteral("The filter was not exported: %1").arg(failure));
    }
}

void TfCompareItem::SetRemoteTextFilter(const QString& FilterValue, int FilterType, bool CaseSensitive, int OperType)
{
    if (!CompareFilter) {
        return;
    }
    if (!fFilterTree) {
        InitFilterMgr();
    }
    // On an empty list the action is set to Include in both the combo and the list, so a remote
    // filter shows the rows that match it.
    if (CompareFilter->Count() == 0) {
        cbFilterAction->setCurrentIndex(faInclude);
        CompareFilter->FilterAction = faInclude;
    }
    CompareFilter->GlobalCaseSensitive = CaseSensitive;
    fFilterTree->SetRemoteTextFilter(FilterValue, FilterType, OperType);
}

QString TfCompareItem::GetRemoteFilter() const
{
    // Empty until the manager has been built.
    return fFilterTree ? fFilterTree->GetRemoteFilter() : QString();
}

void TfCompareItem::RemoteClearAll()
{
    // Nothing is built here; without a manager there is no remote filter to clear.
    if (fFilterTree) {
        fFilterTree->ClearRemoteFilter();
    }
}

void TfCompareItem::SetRegExState(bool Active)
{
    if (!fFilterTree) {
        InitFilterMgr();
    }
    fFilterTree->SetForceRegEx(Active);
}

bool TfCompareItem::GetFilterChanged() const
{
    // True when either the panel's own flag or the manager's flag is set.
    return FFilterChanged || (fFilterTree && fFilterTree->FilterChanged());
}

void TfCompareItem::pSettingsDrop()
{
    if (!fFilterTree) {
        InitFilterMgr();
    }
    // Both flags are reset when the panel opens, so GetFilterChanged reports only changes made
    // while it is open.
    FFilterChanged = false;
    fFilterTree->SetFilterChanged(false);
    fFilterTree->NotSetFilters();
    fFilterTree->NoFiltersMsg();
}

void TfCompareItem::pSettingsClose()
{
    if (!fFilterTree) {
        return;
    }
    // Stops the manager's timer and hides its message. If the manager was never built there is
    // nothing to stop.
    fFilterTree->tNotSet->stop();
    fFilterTree->lMsg->hide();
}
