// The schema view's wait state and its load from the project's schema.

#include "ui/schema/schema_view.h"

#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/analysis/complex_depend_analysis.h"
#include "project/connection.h"
#include "project/filter_list.h"
#include "project/layouts.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/alerts_form.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/schema_group_list.h"
#include "ui/schema/schema_info_item.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_tree.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>
#include <iterator>

namespace {

// The image of the source kind in the project group images, and its hint.
struct TSchemaViewSourceKind {
    // Loading runs in two phases. Pending puts a dimmer over the view while the project fetches
    // its schema; Load, called when the results arrive, builds the details pane, the tree and the
    // filter panels from the project's source schema. A second Pending on the same view counts as
    // a refresh: it stops data loads, saves and closes query tabs, and deletes the tree, details
    // pane and group panel before waiting again, and Load then restores the saved query tabs. The
    // order inside Load matters, since the tree takes the details pane's script manager and the
    // filter panels set the tree's filter. Image is an index into the project group image list.
    int Image;
    const char* Hint;
};

// Indexed by the numeric value of the item's source type; in ShowSource a value outside the table
// falls back to image 2 and leaves the hint unchanged.
constexpr TSchemaViewSourceKind kSchemaViewSourceKinds[] = {
    {2, "SQL Server Source"}, {5, "Oracle Source"},   {7, "MySQL Source"},
    {4, "Snapshot Source"},   {4, "Backup Source"},   {4, "Folder Source"},
};

// Clears a flag when the scope ends, whichever way.
class TSchemaViewFlagScope {
public:
    // Sets the flag on entry and clears it on destruction, so a return or an exception out of Load
    // still leaves FInLoad false.
    explicit TSchemaViewFlagScope(bool& Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    ~TSchemaViewFlagScope() { FFlag = false; }
    TSchemaViewFlagScope(const TSchemaViewFlagScope&) = delete;
    TSchemaViewFlagScope& operator=(const TSchemaViewFlagScope&) = delete;

private:
    bool& FFlag;
};

bool SchemaViewFileSource(TConnectType Type)
{
    return Type == TConnectType::ctSnapshot || Type == TConnectType::ctBackup || Type == TConnectType::ctFolder;
}

} // namespace

void TfSchemaView::SetTabContext(int TabID, TProjectListItem* Item)
{
    FTabID = TabID;
    CurPMItem = Item;
}

void TfSchemaView::Pending(TProjectListItem* Item)
{
    // Only the first call is a fresh load that takes the project from the item; each later call is
    // a refresh, whose path clears Project until Load takes it again.
    const bool refresh = FPendedOnce;
    FPendedOnce = true;
    CurPMItem = Item;
    if (!refresh) {
        Project = Item ? Item->RunProject() : nullptr;
    }
    Pending(refresh);
}

void TfSchemaView::Load(TProjectListItem* Item, const TTabViewLoad& /*How*/)
{
    if (Item) {
        CurPMItem = Item;
    }
    Load();
}

void TfSchemaView::ShowWait(const QString& Message)
{
    FDimForm = new TfDimmer(this);
    FDimForm->AnimateStart = false;
    FDimForm->ShowWait(pBase, true, PM, true, Message);
}

void TfSchemaView::Pending(bool AsRefresh)
{
    // A dimmer that is already showing means a wait is under way, so a second call does nothing.
    if (FDimForm && FDimForm->isVisible()) {
        return;
    }
    FInLoad = false;
    FPending = true;
    if (!AsRefresh) {
        ShowWait(QStringLiteral("Waiting for schema results..."));
        UpdateCaption();
        return;
    }
    FDoingRefresh = true;
    // Cleared so that nothing uses the old schema; Load takes the project again from the item.
    Project = nullptr;
    if (ASchemaTree) {
        ASchemaTree->DoingRefresh = true;
    }
    if (ASchemaDetails) {
        ASchemaDetails->StopAllData();
        ASchemaDetails->DoingRefresh = true;
    }
    // Lets stopped data loads and queued events run before the panes are deleted; the view may
    // start closing in the meantime, hence the check.
    QCoreApplication::processEvents();
    if (AppClosing.load() || FDestroying) {
        return;
    }
    DismantleForRefresh();
    ShowWait(QStringLiteral("Refreshing Schema"));
}

void TfSchemaView::DismantleForRefresh()
{
    // Query tabs are saved before they close, so that Load can restore them when the refresh ends.
    SaveQueryTabs();
    CloseAllQueryTabs();
    if (FFilterPopup) {
        FFilterPopup->ClosePop(false, false);
    }
    if (ASchemaTree) {
        // The tree lets go of the details pane's script manager before either of them is deleted.
        ASchemaTree->ScriptManager = nullptr;
        delete ASchemaTree;
        ASchemaTree = nullptr;
    }
    if (ASchemaDetails) {
        delete ASchemaDetails;
        ASchemaDetails = nullptr;
    }
    // Tab zero goes back to the details type and the pane stack to the select prompt, with no node
    // held.
    TabBar->setTabData(0, int(svtDetails));
    FDetailsNode = QPersistentModelIndex();
    pPanes->setCurrentWidget(lSelectObject);
    if (FPrintPopup) {
        FPrintPopup->ClosePop(false, false);
    }
    // The group panel takes its filter manager, drop panels and group list.
    delete SInfoItem;
    SInfoItem = nullptr;
    FFilterPanels = nullptr;
    pSettings = nullptr;
    GroupList.clear();
    ObjectList = nullptr;
    // The next dependency list analyses the new schema.
    CDA.reset();
}

void TfSchemaView::Load()
{
    // FInLoad is true for the whole load and false again on any exit.
    const TSchemaViewFlagScope loading(FInLoad);
    if (FDestroying || AppClosing.load()) {
        return;
    }
    if (FDimForm) {
        FDimForm->CloseDimmer();
        FDimForm = nullptr;
    }
    // Ending the pending state lets Guarded pass again.
    FPending = false;
    fSearchActive = false;
    if (CurPMItem && CurPMItem->RunProject()) {
        Project = CurPMItem->RunProject();
    }
    // Without a project, a source schema or an item, the view is left empty.
    if (!Project || !Project->SourceSchema() || !CurPMItem) {
        return;
    }
    try {
        pFilter->hide();
        pFilter->clear();
        Schema = dynamic_cast<TBaseSchema*>(Project->SourceSchema());
        if (!Schema) {
            return;
        }
        // The details pane must exist before the tree, which takes its script manager, and the
        // tree must exist before the filter panels, which set its filter; the layout step also
        // needs the details pane.
        LoadDetails();
        LoadTree();
        UpdateCaption();
        ShowSource();
        ShowRunQuery(false);
        ShowAlerts();
        MakeFilterPanels();
        TakeViewLayout();
        bRegEx->setChecked(SchemaFilter && SchemaFilter->ForceRegEx);
        ASchemaTree->ForceRegEx = bRegEx->isChecked();
        // A remote filter kept from before is put back in the find box, along with its clear
        // button.
        if (FFilterPanels && !FFilterPanels->GetRemoteFilter().isEmpty()) {
            eFind->setText(FFilterPanels->GetRemoteFilter());
            aClearFind->setVisible(true);
        }
        const auto* server = dynamic_cast<const TSQLSvrBaseSchema*>(Schema);
        mReplicationScript->setEnabled(server && server->IsPublisher);
        // Posts a filter pass that runs once the load returns to the event loop.
        bFilterClosed();
        PlaceSnapshotButtons();
        if (FDoingRefresh) {
            RestoreQueryTabs();
        }
        // The tab selection shows its pane only once the refresh is over.
        FDoingRefresh = false;
        SelectFirstTab(false);
        const TOnCompletion* list = Project->OnCompletion();
        // Active on-completion steps lock the toolbar until WM_ON_COMPLETION_DONE arrives.
        if (!CurPMItem->PreventOnComp && list && list->Active) {
            LockForOmComp(false);
        }
        CurPMItem->RunStyle = rsNormal;
        GenerateLog();
    } catch (const std::exception&) {
        // A failed step leaves the view as far as it got; the tab manager
        // reports failed loads.
    }
}

void TfSchemaView::LoadDetails()
{
    ASchemaDetails = new TfSchemaDetails(pPanes);
    ASchemaDetails->InfoParent = this;
    ASchemaDetails->SetScriptMgr(Schema, Project->Options());
    ASchemaDetails->CurPMItem = CurPMItem;
    pPanes->addWidget(ASchemaDetails);
    pPanes->setCurrentWidget(ASchemaDetails);
}

void TfSchemaView::LoadTree()
{
    ASchemaTree = new TfSchemaTree(pTree);
    pTree->layout()->addWidget(ASchemaTree);
    ASchemaTree->Schema = Schema;
    ASchemaTree->CurPMItem = CurPMItem;
    ASchemaTree->InfoParent = this;
    ASchemaTree->ScriptManager = ASchemaDetails->ScriptManager();
    ASchemaTree->Load();
    ASchemaTree->FOnSelected = [this](QObject* Sender, const QString& ItemName, TBaseObject* ItemObject,
                                      const QModelIndex& Node) { NodeSelected(Sender, ItemName, ItemObject, Node); };
    ASchemaTree->show();
    // The No Objects Found label shows only when the tree's model has no top-level rows.
    lNoObjects->setVisible(ASchemaTree->Model()->rowCount() == 0);
}

void TfSchemaView::UpdateCaption()
{
    FCaption = QStringLiteral("SV");
    FHint = QStringLiteral("Display Schema");
    const TBaseConnection* source = Project ? Project->SourceConnection() : nullptr;
    if (source) {
        // Example: a source whose short name is S1 gives the caption "SV: S1"; with tabs set to
        // show projects, the project name replaces S1 and the hint stays the same.
        FCaption = QStringLiteral("%1: %2").arg(QStringLiteral("SV"), source->ShortDisplayName());
        FHint = QStringLiteral("Schema View: %1").arg(ProperCase(source->DisplayName()));
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    if (settings && settings->TabDisplay == tnsProject && CurPMItem) {
        FCaption = QStringLiteral("%1: %2").arg(QStringLiteral("SV"), CurPMItem->ProjectName);
    }
    setWindowTitle(FCaption);
    setToolTip(FHint);
}

void TfSchemaView::ShowSource()
{
    const int kind = static_cast<int>(CurPMItem->SourceType);
    if (kind >= 0 && kind < static_cast<int>(std::size(kSchemaViewSourceKinds))) {
        FSourceImage = kSchemaViewSourceKinds[kind].Image;
        iSource->setToolTip(QString::fromLatin1(kSchemaViewSourceKinds[kind].Hint));
    } else {
        FSourceImage = 2;
    }
    iSource->setPixmap(QPixmap::fromImage(ImgMgr().ilProjectGroup()->Image(FSourceImage)));
    TabBar->setToolTip(QString());
    const QString server = ProperCase(Schema->ServerName);
    if (dynamic_cast<const TOracleSchema*>(Schema)) {
        const TBaseConnection* source = Project->SourceConnection();
        // Oracle lists the included owners, for example "Server:DB (A, B)", or All Schema when
        // none are set.
        const QString owners = source ? source->SchemaToIncludeNames().join(QStringLiteral(", ")) : QString();
        lSource->setText(QStringLiteral("%1:%2 (%3)").arg(server, Schema->DatabaseName,
                                                           owners.isEmpty() ? QStringLiteral("All Schema") : owners));
        lSource->setToolTip(owners);
    } else {
        lSource->setText(QStringLiteral("%1:%2").arg(server, Schema->DatabaseName));
        lSource->setToolTip(QString());
    }
}

void TfSchemaView::ShowAlerts()
{
    fAlerts = TfAlerts::ShowAlertsOf(Schema->SchemaAlerts(), bAlerts, fAlerts, this);
}

void TfSchemaView::MakeFilterPanels()
{
    SchemaFilter = CurPMItem->FilterList();
    ASchemaTree->SchemaFilter = SchemaFilter;
    // Only the first load of an item can turn Persist on from the system setting; it is never
    // turned off here.
    if (SchemaFilter && !CurPMItem->FilterListUsed) {
        CurPMItem->FilterListUsed = true;
        const TSystemSettings* settings = GlobalSystemSettings();
        SchemaFilter->Persist = SchemaFilter->Persist || (settings && settings->AutoPersistFilters);
    }
    SInfoItem = new TfSInfoItem(this);
    SInfoItem->FProject = Project;
    SInfoItem->SchemaView = this;
    SInfoItem->CurPMItem = CurPMItem;
    SInfoItem->SchemaFilter = SchemaFilter;
    SInfoItem->OnPrint = [this](bool CurrentObject) {
        // The print panel is closed before the print starts.
        if (FPrintPopup) {
            FPrintPopup->ClosePop(false, false);
        }
        PrintClicked(CurrentObject);
    };
    SInfoItem->InitFilterMgr();
    SInfoItem->DisplayFilterMgr();
    FFilterPanels = SInfoItem->FilterTree();
    pSettings = SInfoItem->pSettings;
    // The group list shows in the view's panel for a group node.
    pGroupInfo->layout()->addWidget(SInfoItem->vGroupInfo);
}

void TfSchemaView::TakeViewLayout()
{
    TProjectList* list = CurPMItem->ProjectList();
    // The project list's saved layout for this item is used; without one, the view keeps its own
    // layout, made once and reused across refreshes.
    ViewLayout = list && list->SysLayout() ? list->SysLayout()->ViewLayouts()->GetProjectLayout(CurPMItem->ID) : nullptr;
    if (!ViewLayout) {
        if (!FOwnLayout) {
            FOwnLayout = std::make_unique<TViewLayout>();
        }
        ViewLayout = FOwnLayout.get();
    }
    ASchemaDetails->ViewLayout = ViewLayout;
    // Before the splitter has a width of its own, the view's width is used.
    const int total = Splitter->width() > 0 ? Splitter->width() : width();
    // The tree gets its saved width and the right side the rest, at least 1: a TreeLeft of 250 in
    // a 1000 pixel splitter gives 250 and 750.
    Splitter->setSizes({ViewLayout->TreeLeft, std::max(total - ViewLayout->TreeLeft, 1)});
}

void TfSchemaView::PlaceSnapshotButtons()
{
    // A file source has nothing to take a snapshot of and no server to
    // query: Refresh and Print move up into the freed places.
    const bool fileSource = SchemaViewFileSource(CurPMItem->SourceType);
    bSnapshot->setVisible(!fileSource);
    bNewQuery->setVisible(!fileSource);
    aNewQry->setEnabled(!fileSource);
}

void TfSchemaView::SaveLayout()
{
    // Does nothing before the first load sets a layout.
    if (!ViewLayout) {
        return;
    }
    ViewLayout->TreeLeft = pLeft->width();
    if (ASchemaDetails) {
        ASchemaDetails->SaveLayout();
    }
}

void TfSchemaView::LockForOmComp(bool DoRelease)
{
    for (QWidget* control : std::initializer_list<QWidget*>{bRefresh, bPrint, bSnapshot, bActions, bNewQuery, bFilter,
                                                            bRegEx}) {
        control->setEnabled(DoRelease);
    }
    lDoingOC->setVisible(!DoRelease);
    if (!DoRelease) {
        // Paints the label at once, before control returns to the event loop.
        lDoingOC->repaint();
    }
}

void TfSchemaView::ExpandContractClicked()
{
    if (!Guarded() && ASchemaTree) {
        ASchemaTree->ExpandContract();
    }
}

void TfSchemaView::RegExClicked()
{
    if (Guarded()) {
        return;
    }
    if (SchemaFilter) {
        // Keeps the filter list, the filter panels and the tree in step with the button.
        SchemaFilter->ForceRegEx = bRegEx->isChecked();
    }
    if (FFilterPanels) {
        FFilterPanels->SetForceRegEx(bRegEx->isChecked());
    }
    if (ASchemaTree) {
        ASchemaTree->ForceRegEx = bRegEx->isChecked();
    }
}
