/*
 * Implements the shared machinery of the connection frames: filling fields without reporting
 * changes, reporting real changes to every window, keeping the default owner mapping and showing a
 * timed highlight label. The change watch calls DetailsHaveChanged when a field loses focus with a
 * new value. FillFields suppresses that report by raising FInitialiseData while it fills, then
 * rebases the watch so the focused field compares against its filled value.
 */
#include "ui/project/connect_form.h"

#include "core/string_list.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/project/connect_change_watch.h"
#include "project/window_messages.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int ConnectFormErrorShowMs = 60000;

} // namespace

TfConnectForm::TfConnectForm(QWidget* Parent)
    : QWidget(Parent)
    , FDatabaseList(std::make_unique<TStringList>())
    , FChangeWatch(new TConnectChangeWatch(this, [this] { DetailsHaveChanged(); }))
{
}

TfConnectForm::~TfConnectForm()
{
    // A worker's late callback must find the frame gone, not half destroyed.
    FDestroying = true;
}

qintptr TfConnectForm::ItemID() const
{
    return FProjectListItem != nullptr ? FProjectListItem->ID : -1;
}

void TfConnectForm::SetDSConnect(TBaseConnection* Value)
{
    if (Value == nullptr) {
        return;
    }
    FDSConnect = Value;
    FillFields([this] { RefreshData(); });
}

void TfConnectForm::FillFields(const std::function<void()>& Fill)
{
    // The previous flag is restored rather than cleared, so a fill nested inside another fill does
    // not end the suppression early.
    const bool wasInitialising = FInitialiseData;
    FInitialiseData = true;
    Fill();
    FInitialiseData = wasInitialising;
    // A field focused while it was filled compares with its new value.
    FChangeWatch->Rebase();
}

void TfConnectForm::SetConnectError(const QString& Value)
{
    FConnectError = Value;
}

void TfConnectForm::LinkDropDownPanels()
{
    InternalAuthChange = false;
    // Only fields that exist at this call are watched. WatchFields skips fields already watched,
    // so a repeated call adds only new ones.
    FChangeWatch->WatchFields(this);
}

void TfConnectForm::CopyConnect(TBaseConnection* /*TargetConnect*/) {}

void TfConnectForm::SwitchConnect(TBaseConnection* /*TargetConnect*/) {}

void TfConnectForm::SetMapping(bool HasTarget, bool /*InitMap*/)
{
    FHasTarget = HasTarget;
}

void TfConnectForm::DetailsHaveChanged()
{
    if (FInitialiseData) {
        return;
    }
    // FConnectChanged stays set until it is cleared through SetConnectChanged.
    FConnectChanged = true;
    PostToAllForms(MakeMessage(WM_CONNECT_DETAILS_CHANGED, 0, ItemID()));
}

bool TfConnectForm::AddMapItem(const QString& Value, bool IsTarget)
{
    TMapList* mapList = FProject != nullptr ? FProject->MapList() : nullptr;
    if (mapList == nullptr) {
        return false;
    }
    // Only the project's first map item is considered. When the list is empty, a default item is
    // created, and a first item that is not the default is left unchanged.
    TMapItem* item = mapList->Count() > 0 ? mapList->GetItem(0) : nullptr;
    if (item == nullptr) {
        item = mapList->Add();
        item->IsDefaultItem = true;
    }
    if (!item->IsDefaultItem) {
        return false;
    }
    // The login "sa" owns the objects of "dbo" on SQL Server.
    const bool sqlServer = dynamic_cast<const TSQLConnection*>(FDSConnect) != nullptr;
    const QString name = sqlServer && Value.compare(QStringLiteral("sa"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("dbo")
        : Value;
    if (IsTarget) {
        item->SetTargetName(name);
    } else {
        item->SetSourceName(name);
    }
    item->ObjectType = mtSchema;
    // For example, source "dbo" and target "app" give "dbo,app".
    item->Orignal = item->SourceName() + QLatin1Char(',') + item->TargetName();
    return true;
}

void TfConnectForm::StartErrorTimer(QLabel* HighlightItem)
{
    // The single-shot timer is made on first use and restarted by each call, so a new error starts
    // the minute again.
    if (FETimer == nullptr) {
        FETimer = new QTimer(this);
        FETimer->setSingleShot(true);
        FETimer->setInterval(ConnectFormErrorShowMs);
        connect(FETimer, &QTimer::timeout, this, [this] { ErrorTimerFired(); });
    }
    if (HighlightItem != nullptr) {
        FActive_HighlightItem = HighlightItem;
        HighlightItem->setVisible(true);
        // Keeps the label's text and foreground colour as they are at this moment, alongside the
        // label itself.
        TimerValue = HighlightItem->text();
        TTimerColor = HighlightItem->palette().color(HighlightItem->foregroundRole());
    }
    FETimer->start();
}

void TfConnectForm::ErrorTimerFired()
{
    if (FETimer != nullptr) {
        FETimer->stop();
    }
    // The label is held by a QPointer, so a label deleted in the meantime is skipped.
    if (FActive_HighlightItem) {
        FActive_HighlightItem->setVisible(false);
    }
}
