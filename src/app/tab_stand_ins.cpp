#include "app/tab_stand_ins.h"

#include "app/tab_generators.h"
#include "app/tab_manager.h"
#include "project/project_list_item.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// What each stand-in's caption names.
QString StandInKindName(TTabType Kind)
{
    // Any kind not listed, such as the script kinds and ttNewDB, is captioned Script.
    switch (Kind) {
    case ttProjectEdit: case ttProjectDup: case ttProjectImport: return QStringLiteral("Edit");
    case ttSchemaCompare: return QStringLiteral("Compare");
    case ttSchemaView: return QStringLiteral("View");
    case ttDataCompare: return QStringLiteral("Data Compare");
    case ttPrint: return QStringLiteral("Report");
    default: return QStringLiteral("Script");
    }
}

} // namespace

TStandInTabView::TStandInTabView(TTabType Kind, QWidget* Parent)
    : QWidget(Parent)
    , FKind(Kind)
    , FState(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* notice = new QLabel(QStringLiteral("This kind of tab is not available in this version."), this);
    notice->setAlignment(Qt::AlignCenter);
    FState->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(notice);
    layout->addWidget(FState);
    layout->addStretch();
}

void TStandInTabView::ShowState(const QString& State)
{
    // Example: "Loaded" for a project named X reads "Loaded: X"; with no item, just "Loaded".
    FState->setText(Item ? State + QStringLiteral(": ") + Item->ProjectName : State);
}

void TStandInTabView::SetTabContext(int ATabID, TProjectListItem* AItem)
{
    TabID = ATabID;
    Item = AItem;
}

void TStandInTabView::Pending(TProjectListItem* AItem)
{
    Item = AItem;
    ++PendingCount;
    ShowState(QStringLiteral("Waiting for the run"));
}

void TStandInTabView::Load(TProjectListItem* AItem, const TTabViewLoad& How)
{
    Item = AItem;
    LastLoad = How;
    ++LoadCount;
    ShowState(QStringLiteral("Loaded"));
}

QString TStandInTabView::ViewCaption() const
{
    const QString kind = StandInKindName(FKind);
    return Item ? kind + QLatin1Char(' ') + Item->ProjectName : kind;
}

void TStandInTabView::SetProjectElements(TProjectGroups* /*Groups*/, TServerList* /*Servers*/) {}

void TStandInTabView::DuplicateProject(TProjectListItem* /*OldItem*/, TProjectListItem* NewItem)
{
    // A duplicate loads the new item; the old one is not used.
    Load(NewItem, TTabViewLoad{0, true, false, 0});
}

bool TStandInTabView::ImportProject(TProjectListItem* AItem)
{
    // When ImportAnswer is false, the view keeps its item and load count and reports the import as
    // refused.
    if (ImportAnswer) {
        Load(AItem, TTabViewLoad{0, true, false, 0});
    }
    return ImportAnswer;
}

void TStandInTabView::Save(int /*Flag*/) {}

void RegisterStandInTabs(TTabManager& Tabs)
{
    for (const TTabType kind : {ttProjectEdit, ttProjectDup, ttProjectImport, ttSchemaCompare, ttSchemaView,
                                ttDataCompare, ttScript, ttSingleScript, ttNewDB, ttPrint, ttDataScript}) {
        // kind is captured by value, so each generator builds a view of its own kind.
        Tabs.RegisterTabGenerator(kind, TabViewGenerator(kind, [kind](QWidget* Parent) -> QWidget* {
                                      return new TStandInTabView(kind, Parent);
                                  }));
    }
}
