/*
 * Switches a data source page to another connection type. The wanted type is checked against the
 * entries of the type combo, and the frame for that type is made or reused and made active. The
 * working connection is replaced only when its exact class differs from the class for that type.
 * SetConnectType runs fixed steps in order: copy values from the project's connection, take the
 * item's typed password, then bind the active frame to the connection and point the page's Active*
 * callbacks at it. OnConnectChanged fires only when a new connection object was made.
 */
#include "ui/project/data_source.h"

#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/file_schema.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/new_combo.h"

#include <QImage>

#include <typeinfo>

namespace {

// How long, in milliseconds, the note about an unusable type stays up.
constexpr int DataSourceNoteMs = 10000;

// A new working connection of Type with the user's defaults.
std::unique_ptr<TBaseConnection> DataSourceNewConnection(TConnectType Type)
{
    // Settings may be absent; then every connection keeps its class defaults.
    const TSystemSettings* settings = GlobalSystemSettings();
    // Only the three server types get the timeouts; snapshot, backup and folder connections are
    // returned without them.
    auto withTimeOuts = [settings](std::unique_ptr<TBaseConnection> Connection) {
        if (settings != nullptr) {
            Connection->ConnectionTimeOut = settings->ConnectionTimeOut;
            Connection->CommandTimeout = settings->CommandTimeout;
        }
        return Connection;
    };
    switch (Type) {
    case TConnectType::ctSQLServer: {
        auto connection = std::make_unique<TSQLConnection>();
        if (settings != nullptr) {
            connection->DriverType = settings->SQLServerSettings()->DriverType;
            connection->LoadSystemDatabases = settings->SQLServerSettings()->LoadSystemDatabases;
            connection->SavePassword = settings->SavePassWithServer;
        }
        return withTimeOuts(std::move(connection));
    }
    case TConnectType::ctOracle:
        return withTimeOuts(std::make_unique<TOracleConnection>());
    case TConnectType::ctMySQL: {
        auto connection = std::make_unique<TMySQLConnection>();
        if (settings != nullptr) {
            connection->FUseExternDLL = settings->MySQLSettings()->UseExternalDLL;
        }
        return withTimeOuts(std::move(connection));
    }
    case TConnectType::ctSnapshot:
        return std::make_unique<TSnapshotConnection>();
    case TConnectType::ctBackup:
        return std::make_unique<TBackupConnection>();
    case TConnectType::ctFolder:
        return std::make_unique<TFoldersConnection>();
    }
    // Reached only for a value outside the listed enumerators; it falls back to SQL Server, as
    // DataSourceConnectionClass does, so the two functions agree.
    return std::make_unique<TSQLConnection>();
}

// The class of Type's working connection, for the check whether the one
// in hand can stay.
const std::type_info& DataSourceConnectionClass(TConnectType Type)
{
    switch (Type) {
    case TConnectType::ctOracle:
        return typeid(TOracleConnection);
    case TConnectType::ctMySQL:
        return typeid(TMySQLConnection);
    case TConnectType::ctSnapshot:
        return typeid(TSnapshotConnection);
    case TConnectType::ctBackup:
        return typeid(TBackupConnection);
    case TConnectType::ctFolder:
        return typeid(TFoldersConnection);
    // SQL Server shares the default with any unlisted value.
    case TConnectType::ctSQLServer:
        break;
    }
    return typeid(TSQLConnection);
}

} // namespace

void TfDataSource::SetConnectType(TConnectType Type)
{
    // The type used may differ from Type: SelectOfferedType falls back to SQL Server when the
    // combo has no entry for it.
    FConnectType = SelectOfferedType(Type);
    // A running test belongs to the current connection, which EnsureConnectionClass may free
    // below.
    CancelTest();
    ActivateFrame(FConnectType);
    // Must precede TakeOriginalValues and BindActiveFrame, which both read FDSConnect.
    const bool replaced = EnsureConnectionClass(FConnectType);
    TakeOriginalValues();
    // Set after TakeOriginalValues, so the value is this page's mode whatever the copy left.
    FDSConnect->FIsTarget = FDataSourceMode == dsmTarget;
    TakeItemPassword();
    BindActiveFrame();
    PositionConnect();
    Recolour();
    // Listeners hear only of a new connection object, not of a type change that kept the object.
    if (replaced && OnConnectChanged) {
        OnConnectChanged(this);
    }
}

TConnectType TfDataSource::SelectOfferedType(TConnectType Type)
{
    // findData gives -1 when the combo has no entry for the type.
    const int offered = cbType->findData(int(Type));
    if (offered == cbType->currentIndex() && offered >= 0) {
        return Type;
    }
    // The guard is saved and restored rather than cleared, so an outer caller that set it keeps it
    // while the index is changed here.
    const bool wasUpdating = FUpdatingType;
    FUpdatingType = true;
    if (offered >= 0) {
        cbType->SetItemIndex(offered);
    } else {
        // Snapshots get their own note only in data compare projects; any other type without an
        // entry is taken as a bad project.
        const bool dataCompare = FProject != nullptr && FProject->GetProjectType() == ptDataCompare;
        ShowNote(nullptr,
            dataCompare && Type == TConnectType::ctSnapshot
                ? QStringLiteral("Data compare projects cannot use snapshots. Reverting to a default setting")
                : QStringLiteral("The project is corrupt or is not valid for this version. Reverting to a default "
                                 "setting"),
            QImage(), DataSourceNoteMs);
        FConfigFailed = true;
        Type = TConnectType::ctSQLServer;
        // The fallback is selected in the combo too, so combo and FConnectType agree.
        cbType->SetItemIndex(cbType->findData(int(Type)));
    }
    FUpdatingType = wasUpdating;
    return Type;
}

void TfDataSource::ActivateFrame(TConnectType Type)
{
    // Frames are made on first use, one per type, by FFrameFactory and kept in FFrames. Without a
    // factory, or when it returns null, the active frame becomes null and BindActiveFrame clears
    // the callbacks.
    TfConnectForm* frame = ConnectForm(Type);
    if (frame == nullptr && FFrameFactory) {
        frame = FFrameFactory(Type, pBody);
        if (frame != nullptr) {
            frame->hide();
            FFrames[Type] = frame;
        }
    }
    // The previous frame is hidden only when a different frame takes its place.
    if (FActiveConnectForm != nullptr && FActiveConnectForm != frame) {
        FActiveConnectForm->hide();
    }
    FActiveConnectForm = frame;
}

bool TfDataSource::EnsureConnectionClass(TConnectType Type)
{
    // Compares the exact dynamic class, so a subclass of the type's class would still be replaced.
    if (FDSConnect != nullptr) {
        const TBaseConnection& current = *FDSConnect;
        if (typeid(current) == DataSourceConnectionClass(Type)) {
            return false;
        }
    }
    const bool hadConnection = FDSConnect != nullptr;
    // No frame may keep the connection that is freed here.
    for (auto& [type, frame] : FFrames) {
        frame->ForgetConnection();
    }
    // Assigning the unique_ptr frees the old connection.
    FDSConnect = DataSourceNewConnection(Type);
    // Only a snapshot connection gets this page as owner.
    if (auto* snapshot = dynamic_cast<TSnapshotConnection*>(FDSConnect.get())) {
        snapshot->SetOwner(this);
    }
    // Oracle turns the map list on and applies it as a filter even for the first connection. SQL
    // Server and MySQL turn it off and clear the load filters only when replacing a connection.
    // Other types leave the list and filters alone.
    if (Type == TConnectType::ctOracle) {
        ResetMapAndFilters(true);
    } else if (hadConnection && (Type == TConnectType::ctSQLServer || Type == TConnectType::ctMySQL)) {
        ResetMapAndFilters(false);
    }
    if (hadConnection) {
        // The project's connection was of the type left behind.
        FOriginalConnect = nullptr;
    }
    return true;
}

void TfDataSource::ResetMapAndFilters(bool ActivateMap)
{
    // Without a project there are no lists to reset.
    if (FProject == nullptr) {
        return;
    }
    if (TMapList* mapList = FProject->MapList()) {
        mapList->SetActive(ActivateMap);
        mapList->ApplyAsFilter = ActivateMap;
    }
    // Only turning the map off clears the object and column load filters.
    if (!ActivateMap) {
        FProject->SetObjectLoadFilter(QString());
        FProject->ColumnLoadFilter.clear();
    }
}

void TfDataSource::TakeOriginalValues()
{
    // Nothing to copy without a project connection, or when the working connection is that same
    // object.
    if (FOriginalConnect == nullptr || FOriginalConnect == FDSConnect.get()) {
        return;
    }
    const TBaseConnection& original = *FOriginalConnect;
    const TBaseConnection& working = *FDSConnect;
    // Only a connection of the same exact class is copied; after a replacement FOriginalConnect is
    // already null.
    if (typeid(original) != typeid(working)) {
        return;
    }
    FDSConnect->Assign(FOriginalConnect);
    // The snapshot's details show at once; its frame reports a failure.
    // Backups and folders are no snapshot files.
    auto* snapshot = typeid(working) == typeid(TSnapshotConnection)
        ? static_cast<TSnapshotConnection*>(FDSConnect.get())
        : nullptr;
    if (snapshot != nullptr && snapshot->FileSchema() != nullptr && !snapshot->Filename.isEmpty()) {
        snapshot->FileSchema()->Load(snapshot->Filename);
    }
}

void TfDataSource::TakeItemPassword()
{
    // A typed password is taken only when the connection has none and does not save one. The item
    // keeps separate passwords for the source and the target page.
    if (FProjectListItem == nullptr || !FDSConnect->Password.isEmpty() || FDSConnect->SavePassword) {
        return;
    }
    const QString& typed =
        FDataSourceMode == dsmTarget ? FProjectListItem->TargetPassword : FProjectListItem->SourcePassword;
    if (!typed.isEmpty()) {
        FDSConnect->Password = typed;
    }
}

void TfDataSource::BindActiveFrame()
{
    TfConnectForm* frame = FActiveConnectForm;
    // Without a frame the callbacks are cleared, so callers must test them before calling.
    if (frame == nullptr) {
        ActiveUpdate = nullptr;
        ActiveCopy = nullptr;
        ActiveSwitch = nullptr;
        ActiveRefresh = nullptr;
        ActiveSvrConnect = nullptr;
        return;
    }
    // A frame with another parent is moved under pBody.
    if (frame->parentWidget() != pBody) {
        frame->setParent(pBody);
    }
    frame->DataSourceForm = this;
    frame->SetProject(FProject);
    frame->SetProjectListItem(FProjectListItem);
    frame->SetServerList(FServerList);
    frame->SetimgServer(FServerImages);
    // The frame holds a raw pointer; EnsureConnectionClass makes every cached frame forget it
    // before freeing it.
    frame->SetDSConnect(FDSConnect.get());
    frame->LinkDropDownPanels();
    frame->SetMapping(FProject != nullptr && FProject->GetIsCompareProject(), false);
    // The callbacks capture the frame pointer, which stays valid while FFrames holds the frame.
    // They are rebound on each SetConnectType.
    ActiveUpdate = [frame] { frame->UpdateConnect(); };
    ActiveCopy = [frame](TBaseConnection* TargetConnect) { frame->CopyConnect(TargetConnect); };
    ActiveSwitch = [frame](TBaseConnection* TargetConnect) { frame->SwitchConnect(TargetConnect); };
    ActiveRefresh = [frame] { frame->RefreshData(); };
    ActiveSvrConnect = [frame] { frame->ServerConnected(); };
    // Copied at each bind, so a handler set later on the page reaches the frame only at the next
    // bind.
    frame->OnConnectChanged = OnConnectChanged;
}
