/*
 * Builds and runs the editor's tab bar and its stacked pages. Each tab ID has a fixed host widget
 * in pPages; the connection page is built at once, and the other pages come from FPageFactory on
 * first selection through EnsurePage. ArrangeTabs picks the tab set from the project type and
 * rebuilds the bar only when the set differs; each tab's data holds its ID, and TabIndex and
 * tabData convert between index and ID. A tab change first passes MayLeave for the tab being left;
 * TabSelected then shows the page, passes both panels' connections, refreshes the markers and lays
 * the editor out again. FSelectingTab mutes ProjectTabsChanged while the code moves the bar
 * itself.
 */
#include "ui/project/edit_project.h"

#include "project/connection.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// "&" marks the shortcut letter and "&&" a literal ampersand; any ID not listed gets the Table
// Selection caption.
QString EditProjectTabCaption(TEditTabId Tab)
{
    switch (Tab) {
    case etConnection: return QStringLiteral("&Connection");
    case etMapAndFilter: return QStringLiteral("&Map && Filter");
    case etSchemaFilter: return QStringLiteral("Schema &Filter");
    case etProjectOptions: return QStringLiteral("Project &Options");
    case etOnCompletion: return QStringLiteral("On Comp&letion");
    default: return QStringLiteral("&Table Selection");
    }
}

// The "active" marker of a tab whose page holds an active setting.
QIcon EditProjectActiveMarker()
{
    // A green circle on a transparent 12 by 12 pixmap.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x2e, 0x7d, 0x32));
    painter.setBrush(QColor(0x4c, 0xaf, 0x50));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return QIcon(pixmap);
}

} // namespace

void TfEditProject::CreateTabs()
{
    ProjectTabs = new QTabBar(this);
    ProjectTabs->setObjectName(QStringLiteral("ProjectTabs"));
    ProjectTabs->setDrawBase(false);
    ProjectTabs->setExpanding(false);
    pPages = new QStackedWidget(this);
    // One host per tab ID, added in ID order, so a host's index in pPages equals its ID.
    for (int id = 0; id < etTabCount; ++id) {
        auto* host = new QWidget(pPages);
        host->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(10, 10, 10, 10);
        FPageHosts[id] = host;
        pPages->addWidget(host);
    }
    pProjectDetails = FPageHosts[etConnection];
    CreateConnectionPage();
    connect(ProjectTabs, &QTabBar::currentChanged, this, &TfEditProject::ProjectTabsChanged);
    ArrangeTabs();
}

void TfEditProject::CreateConnectionPage()
{
    auto* layout = static_cast<QVBoxLayout*>(pProjectDetails->layout());
    layout->setSpacing(10);
    pPanels = new QWidget(pProjectDetails);
    auto* panels = new QHBoxLayout(pPanels);
    panels->setContentsMargins(0, 0, 0, 0);
    // The stretches on both ends centre the columns, and AlignTop keeps them at the top when their
    // heights differ.
    panels->addStretch(1);
    for (int side = 0; side < 2; ++side) {
        pSides[side] = new QWidget(pPanels);
        auto* column = new QVBoxLayout(pSides[side]);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        panels->addWidget(pSides[side], 0, Qt::AlignTop);
    }
    panels->addStretch(1);
    layout->addWidget(pPanels);

    bSourceTest = new QPushButton(QStringLiteral("Test"), pProjectDetails);
    bSourceTest->setToolTip(QStringLiteral("Test Source Connection"));
    bSourceTest->setAccessibleName(QStringLiteral("Test Source Connection"));
    bCopy = new QPushButton(QStringLiteral("Cop&y"), pProjectDetails);
    bCopy->setToolTip(QStringLiteral("Copy source details to target"));
    bSwap = new QPushButton(QStringLiteral("S&wap"), pProjectDetails);
    bSwap->setToolTip(QStringLiteral("Swap Source and Target details"));
    bTargetTest = new QPushButton(QStringLiteral("Test"), pProjectDetails);
    bTargetTest->setToolTip(QStringLiteral("Test Target Connection"));
    bTargetTest->setAccessibleName(QStringLiteral("Test Target Connection"));
    CreateButtonRows();
    // Each handler catches the error and reports it, so an exception never leaves the slot.
    connect(bCopy, &QPushButton::clicked, this, [this] {
        try {
            CopySource();
        } catch (const std::exception& error) {
            ReportException(QStringLiteral("Cannot copy the source details"), error);
        }
    });
    connect(bSwap, &QPushButton::clicked, this, [this] {
        try {
            SwapSides();
        } catch (const std::exception& error) {
            ReportException(QStringLiteral("Cannot swap the sides"), error);
        }
    });
    // The side is captured by value, so each button's handler tests its own side.
    for (const TDSMode side : {dsmSource, dsmTarget}) {
        connect(TestButton(side), &QPushButton::clicked, this, [this, side] {
            try {
                TestConnection(side);
            } catch (const std::exception& error) {
                ReportException(QStringLiteral("Cannot test the connection"), error);
            }
        });
    }

    lDCInfo = new QLabel(pProjectDetails);
    lDCInfo->setObjectName(QStringLiteral("lDCInfo"));
    lDCInfo->setAlignment(Qt::AlignCenter);
    lDCInfo->setWordWrap(true);
    lDCInfo->hide();
    layout->addWidget(lDCInfo, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

std::vector<TEditTabId> TfEditProject::VisibleTabs() const
{
    std::vector<TEditTabId> tabs;
    for (int index = 0; index < ProjectTabs->count(); ++index) {
        tabs.push_back(TEditTabId(ProjectTabs->tabData(index).toInt()));
    }
    return tabs;
}

int TfEditProject::TabIndex(TEditTabId Tab) const
{
    for (int index = 0; index < ProjectTabs->count(); ++index) {
        if (ProjectTabs->tabData(index).toInt() == Tab) {
            return index;
        }
    }
    return -1;
}

TEditTabId TfEditProject::CurrentTab() const
{
    return FCurrentTab;
}

void TfEditProject::ArrangeTabs()
{
    // For a data compare the order is Connection, Table Selection, Map & Filter, Project Options,
    // On Completion; a schema view or snapshot gets Schema Filter instead of the middle pair, and
    // every other type gets Map & Filter.
    std::vector<TEditTabId> wanted{etConnection};
    switch (FProjectType) {
    case ptDataCompare:
        wanted.insert(wanted.end(), {etTableSelection, etMapAndFilter});
        break;
    case ptSchemaView:
    case ptSnapshot:
        wanted.push_back(etSchemaFilter);
        break;
    default:
        wanted.push_back(etMapAndFilter);
        break;
    }
    wanted.insert(wanted.end(), {etProjectOptions, etOnCompletion});
    // The bar is rebuilt only when the set differs, so a repeated call keeps the current tab
    // untouched.
    if (VisibleTabs() != wanted) {
        // Muted so the signals from removing and adding tabs run neither MayLeave nor TabSelected.
        FSelectingTab = true;
        while (ProjectTabs->count() > 0) {
            ProjectTabs->removeTab(0);
        }
        for (const TEditTabId tab : wanted) {
            const int index = ProjectTabs->addTab(EditProjectTabCaption(tab));
            ProjectTabs->setTabData(index, int(tab));
            if (tab == etOnCompletion) {
                ProjectTabs->setTabToolTip(index, QStringLiteral("Actions performed when the project finishes"));
            }
        }
        // The previous tab is kept if it is still there, else the first tab, Connection; the page
        // is switched directly, so no page object is created here.
        const int current = TabIndex(FCurrentTab);
        ProjectTabs->setCurrentIndex(current >= 0 ? current : 0);
        FCurrentTab = TEditTabId(ProjectTabs->tabData(ProjectTabs->currentIndex()).toInt());
        pPages->setCurrentWidget(FPageHosts[FCurrentTab]);
        FSelectingTab = false;
    }
    RefreshMarkers();
}

void TfEditProject::RefreshMarkers()
{
    // FMarked is indexed by tab ID and cleared on each call.
    FMarked.fill(false);
    if (FProject) {
        if (FProject->GetIsCompareProject()) {
            const TMapList* map = FProject->MapList();
            FMarked[etMapAndFilter] = (map && map->Active()) || !FProject->ObjectLoadFilter().isEmpty() ||
                                      !FProject->ColumnLoadFilter.isEmpty();
        }
        if (const auto* view = dynamic_cast<const TSchemaViewProject*>(FProject)) {
            FMarked[etSchemaFilter] = view->SchemaFilterActive;
        }
        FMarked[etOnCompletion] = FProject->OnCompletion() && FProject->OnCompletion()->Active;
    }
    // The icon is built once and shared by all calls.
    static const QIcon marker = EditProjectActiveMarker();
    for (int index = 0; index < ProjectTabs->count(); ++index) {
        const int tab = ProjectTabs->tabData(index).toInt();
        ProjectTabs->setTabIcon(index, FMarked[tab] ? marker : QIcon());
    }
}

bool TfEditProject::SelectTab(TEditTabId Tab)
{
    const int index = TabIndex(Tab);
    if (index < 0) {
        return false;
    }
    // Setting the current index to itself emits no signal, so TabSelected is called directly to
    // show the page again.
    if (index == ProjectTabs->currentIndex()) {
        TabSelected(Tab);
        return true;
    }
    ProjectTabs->setCurrentIndex(index);
    // False when MayLeave refused, because FCurrentTab then stays on the old tab.
    return FCurrentTab == Tab;
}

void TfEditProject::ProjectTabsChanged(int Index)
{
    // Signals are ignored while the code moves the bar itself, and when the bar has no tab.
    if (FSelectingTab || Index < 0) {
        return;
    }
    const auto to = TEditTabId(ProjectTabs->tabData(Index).toInt());
    if (!MayLeave(FCurrentTab, to)) {
        // The tab bar has moved already: put it back on the tab it may not leave.
        FSelectingTab = true;
        ProjectTabs->setCurrentIndex(TabIndex(FCurrentTab));
        FSelectingTab = false;
        return;
    }
    TabSelected(to);
}

bool TfEditProject::MayLeave(TEditTabId From, TEditTabId To)
{
    // Every move is refused while the program is closing or without a project.
    if (AppClosing.load() || !FProject) {
        return false;
    }
    switch (From) {
    case etConnection:
        // Leaving the connection tab stores both sides, skipping snapshot sides; the connections
        // must validate only for tabs that read the schema.
        SetConnection(false);
        if (To == etMapAndFilter || To == etSchemaFilter || To == etTableSelection) {
            for (TfDataSource* panel : {FSource, FTarget}) {
                if (panel && panel->DSConnect() && !panel->DSConnect()->Validate(true)) {
                    ShowEditorNote(QStringLiteral("Please finalize the connection details first"));
                    return false;
                }
            }
        }
        break;
    case etMapAndFilter:
    case etSchemaFilter:
        for (TfDataSource* panel : {FSource, FTarget}) {
            if (panel && panel->ActiveUpdate) {
                panel->ActiveUpdate();
            }
        }
        break;
    case etProjectOptions:
        if (TProjectEditPage* page = FPages[etProjectOptions]) {
            page->Leaving();
        }
        break;
    case etOnCompletion: {
        const TOnCompletion* completion = FProject->OnCompletion();
        // The reminder shows at most once per editor, and only while actions exist but are
        // inactive.
        if (completion && !completion->Active && completion->Count() > 0 && !FShownOnComAlert) {
            FShownOnComAlert = true;
            // The text holds a backslash and an "n", as the program always showed it.
            ShowEditorNote(QStringLiteral(
                "Just a reminder that On Completion is not Active yet.\\nCheck Make On Completion Active"));
        }
        break;
    }
    default:
        break;
    }
    return true;
}

TProjectEditPage* TfEditProject::EnsurePage(TEditTabId Tab)
{
    // The connection tab never gets a page object, and without a factory nothing is created; a
    // factory that returns null is asked again on the next selection.
    if (FPages[Tab] || Tab == etConnection || !FPageFactory) {
        return FPages[Tab];
    }
    QWidget* host = FPageHosts[Tab];
    FPages[Tab] = FPageFactory(Tab, host);
    if (FPages[Tab]) {
        host->layout()->addWidget(FPages[Tab]->PageWidget());
    }
    return FPages[Tab];
}

void TfEditProject::TabSelected(TEditTabId Tab)
{
    FCurrentTab = Tab;
    pPages->setCurrentWidget(FPageHosts[Tab]);
    // The page is created only once it is needed.
    TProjectEditPage* page = EnsurePage(Tab);
    if (page) {
        PassConnections(page);
        page->NowShow();
    } else if (Tab == etConnection) {
        UpdateDCInfo();
    }
    RefreshMarkers();
    // Layout runs after the page is shown, so a page that changed the panels' needs is sized with
    // them.
    ConfigMainPosition();
    if (page) {
        page->GoSetFocus();
    } else if (Tab == etConnection && FSource) {
        FSource->GoSetFocus();
    }
}

void TfEditProject::PassConnections(TProjectEditPage* Page) const
{
    // A missing side, or one without a connection, is passed as null.
    Page->SetConnections(FSource ? FSource->DSConnect() : nullptr, FTarget ? FTarget->DSConnect() : nullptr);
}
