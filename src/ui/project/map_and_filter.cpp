/*
 * Builds the "Map & Filter" page as a vertical splitter with two captioned panes: the mapping
 * editor on top and the load filter page below. The editor's calls are passed on to both pages.
 * Load binds the project and item to each page. NowShow first hands the pending connection change
 * and reload request to the mapping, then shows both pages. Reset restarts the mapping and reloads
 * the filter. The custom event WM_MAP_TAB_SELECTED runs NowShow, and the first show sets the
 * splitter sizes once.
 */
#include "ui/project/map_and_filter.h"

#include "project/window_messages.h"
#include "ui/project/load_filter.h"
#include "ui/project/mapping.h"

#include <QGroupBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The share of the height the mapping takes at first.
constexpr double MapAndFilterMappingShare = 0.55;
// The least height in pixels of each pane, also used as the floor of the lower pane's first size.
constexpr int MapAndFilterLeastPane = 100;

} // namespace

TfMapAndFilter::TfMapAndFilter(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fMapAndFilter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    NewSplitter1 = new QSplitter(Qt::Vertical, this);
    NewSplitter1->setObjectName(QStringLiteral("NewSplitter1"));
    // Without this, a splitter drag could shrink a pane to nothing and hide its page.
    NewSplitter1->setChildrenCollapsible(false);
    pMapping = MapAndFilterPanel(QStringLiteral("pMapping"), QStringLiteral("Mapping"));
    pLoadFilter = MapAndFilterPanel(QStringLiteral("pLoadFilter"), QStringLiteral("Object Filter"));
    // Each page is parented to its pane, so Qt deletes the page together with the pane.
    FMapping = new TfMapping(pMapping);
    FLoadFilter = new TfLoadFilter(pLoadFilter);
    pMapping->layout()->addWidget(FMapping);
    pLoadFilter->layout()->addWidget(FLoadFilter);
    layout->addWidget(NewSplitter1);
}

QGroupBox* TfMapAndFilter::MapAndFilterPanel(const QString& Name, const QString& Caption)
{
    auto* panel = new QGroupBox(Caption, NewSplitter1);
    panel->setObjectName(Name);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    // Neither pane may be squeezed below a usable height.
    panel->setMinimumHeight(MapAndFilterLeastPane);
    // The panes are added in order, so pMapping is the upper pane and comes first in the sizes
    // given to setSizes.
    NewSplitter1->addWidget(panel);
    return panel;
}

TfMapAndFilter::~TfMapAndFilter() = default;

void TfMapAndFilter::Load(TBaseProject* Project, TProjectListItem* Item)
{
    FProject = Project;
    FProjectListItem = Item;
    // The item must be set before the filter's Load, which prefers the item's edit project to the
    // argument.
    FLoadFilter->SetProjectListItem(Item);
    // A fresh load drops any reload request left from before.
    ForceReload = false;
    FMapping->Load(Project, Item);
    FLoadFilter->Load(Project);
}

void TfMapAndFilter::NowShow()
{
    // The mapping must learn of the connection change before its NowShow decides whether to reset.
    if (FConnectChanged) {
        FMapping->ConnectChanged();
    }
    FLoadFilter->SetConnectChanged(FConnectChanged);
    FMapping->SetForceReload(ForceReload);
    // The reload request is passed on once and then cleared, so the next showing does not reload
    // again.
    ForceReload = false;
    FMapping->NowShow();
    FLoadFilter->NowShow();
    FConnectChanged = false;
}

void TfMapAndFilter::UpdateProject(TBaseProject* Project)
{
    FProject = Project;
    FMapping->UpdateProject(Project);
    FLoadFilter->UpdateProject(Project);
}

void TfMapAndFilter::SetConnections(TBaseConnection* Source, TBaseConnection* Target)
{
    FMapping->SetConnections(Source, Target);
}

void TfMapAndFilter::Reset()
{
    FMapping->Reset(FConnectChanged);
    FConnectChanged = false;
    // Before the first Load there is no project, and the filter's Load throws without one.
    if (FProject) {
        FLoadFilter->Load(FProject);
    }
}

void TfMapAndFilter::Saving()
{
    // The mapping's connection-change flag is cleared so that the rows are shown again without a
    // full reset.
    FMapping->ClearConnectChanged();
    UpdateMapping();
}

void TfMapAndFilter::UpdateMapping()
{
    // AppClosing is read atomically; during shutdown the mapping is left alone.
    if (!AppClosing.load()) {
        FMapping->UpdateMapping();
    }
}

bool TfMapAndFilter::event(QEvent* Event)
{
    // The custom message type is compared as an unsigned number and is consumed here.
    if (quint32(Event->type()) == WM_MAP_TAB_SELECTED) {
        NowShow();
        return true;
    }
    return QWidget::event(Event);
}

void TfMapAndFilter::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Sizing happens only on the first show, so later shows keep the split the user dragged.
    if (!FSized) {
        FSized = true;
        // For example, at height 510 the mapping gets int(500 * 0.55) = 275 and the filter gets
        // max(100, 510 - 275) = 235.
        const int mapping = int((height() - 10) * MapAndFilterMappingShare);
        NewSplitter1->setSizes({mapping, std::max(MapAndFilterLeastPane, height() - mapping)});
    }
}
