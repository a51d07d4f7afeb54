/*
 * Moves the SQL Server frame's fields to and from its connection and related records. ReadFields
 * fills the controls from the connection and WriteFields stores them back, dropping the user and
 * password for kinds that keep none; RefreshData and UpdateConnect wrap these and refresh the
 * server controls. CopyConnect and SwitchConnect carry or exchange values with another connection.
 * The refresh and create steps store the fields before calling out, so the run control and the
 * dialog see the current entries.
 */
#include "ui/project/sql_server_connect.h"

#include "app/run/control_unit.h"
#include "project/map_list.h"
#include "project/project_list_item.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "ui/controls/drop_combo.h"
#include "ui/project/create_db_info.h"
#include "ui/schema/server_list_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTreeView>

#include <utility>

namespace {

// The user kept for a kind; the kinds without a user keep none.
QString SqlSvrOpsUserFor(int Kind, const QString& User)
{
    // Only the SQL Server, AD interactive and AD password kinds keep a user; Windows
    // authentication, for example, gets an empty one.
    const bool withUser = Kind == TSQLConnection::SQLServerAuth || Kind == TSQLConnection::ADInteractiveAuth ||
                          Kind == TSQLConnection::ADPasswordAuth;
    return withUser ? User : QString();
}

// AD interactive keeps a user but no password.
bool SqlSvrOpsKeepsPassword(int Kind)
{
    return Kind == TSQLConnection::SQLServerAuth || Kind == TSQLConnection::ADPasswordAuth;
}

} // namespace

// Fills the controls only; RefreshData then calls ApplyAuthDisplay. The driver combo index is the
// TADODriverType value, and WriteFields casts it back, so the combo's order must match the enum's.
void TfSQLServerConnect::ReadFields(const TSQLConnection* Source)
{
    cbServer->setText(Source->ServerName());
    cbDatabase->setText(Source->Database());
    cbDriverType->setCurrentIndex(static_cast<int>(Source->DriverType));
    cbTrustCert->setChecked(Source->TrustServerCertificate);
    cbAuthType->setCurrentIndex(Source->EffectiveAuthType());
    eUser->setText(Source->UserName());
    ePassword->setText(Source->Password);
    cbSave->setChecked(Source->SavePassword);
}

void TfSQLServerConnect::WriteFields(TSQLConnection* Target) const
{
    // The combo index is the authentication kind itself, compared against TSQLConnection's kind
    // constants.
    const int kind = cbAuthType->currentIndex();
    Target->SetServerName(cbServer->text().trimmed());
    Target->SetAuthType(kind);
    Target->SetUserName(SqlSvrOpsUserFor(kind, eUser->text()));
    const bool keepsPassword = SqlSvrOpsKeepsPassword(kind);
    // A kind without a password clears both the password and its save flag, so switching to
    // Windows authentication drops a stored password.
    Target->Password = keepsPassword ? ePassword->text() : QString();
    Target->SavePassword = keepsPassword && cbSave->isChecked();
    Target->SetDatabase(cbDatabase->text().trimmed());
    Target->TrustServerCertificate = cbTrustCert->isChecked();
    // The driver is taken only while the manual choice is shown and an entry is chosen; otherwise
    // Target keeps its own driver type.
    if (FDriverShown && cbDriverType->currentIndex() >= 0) {
        Target->DriverType = static_cast<TADODriverType>(cbDriverType->currentIndex());
    }
}

void TfSQLServerConnect::RefreshData()
{
    const TSQLConnection* connection = SQLConnect();
    // Reads only during the base's fill phase and with a SQL Server connection present; otherwise
    // the typed fields stay.
    if (!FInitialiseData || connection == nullptr) {
        return;
    }
    ReadFields(connection);
    ApplyAuthDisplay();
    UpdateServerControls();
}

void TfSQLServerConnect::UpdateConnect()
{
    if (TSQLConnection* connection = SQLConnect()) {
        WriteFields(connection);
    }
    UpdateServerControls();
}

void TfSQLServerConnect::CopyConnect(TBaseConnection* TargetConnect)
{
    // A SQL Server target takes every field; any other kind gets only server, user and password,
    // under the same kind rules.
    if (auto* target = dynamic_cast<TSQLConnection*>(TargetConnect)) {
        WriteFields(target);
        return;
    }
    if (TargetConnect != nullptr) {
        const int kind = cbAuthType->currentIndex();
        TargetConnect->SetServerName(cbServer->text().trimmed());
        TargetConnect->SetUserName(SqlSvrOpsUserFor(kind, eUser->text()));
        TargetConnect->Password = SqlSvrOpsKeepsPassword(kind) ? ePassword->text() : QString();
    }
}

void TfSQLServerConnect::SwitchConnect(TBaseConnection* TargetConnect)
{
    TSQLConnection* own = SQLConnect();
    if (own == nullptr || TargetConnect == nullptr) {
        return;
    }
    // Stores the typed fields first, so the swap exchanges current values rather than the last
    // saved ones.
    UpdateConnect();
    QString server = own->ServerName();
    QString user = own->UserName();
    own->SetServerName(TargetConnect->ServerName());
    own->SetUserName(TargetConnect->UserName());
    TargetConnect->SetServerName(server);
    TargetConnect->SetUserName(user);
    std::swap(own->Password, TargetConnect->Password);
    // Server, user and password swap with any connection kind; the rest swap only with another SQL
    // Server connection.
    if (auto* target = dynamic_cast<TSQLConnection*>(TargetConnect)) {
        const int kind = own->EffectiveAuthType();
        own->SetAuthType(target->EffectiveAuthType());
        target->SetAuthType(kind);
        std::swap(own->SavePassword, target->SavePassword);
        const QString database = own->Database();
        own->SetDatabase(target->Database());
        target->SetDatabase(database);
        std::swap(own->DriverType, target->DriverType);
        std::swap(own->TrustServerCertificate, target->TrustServerCertificate);
    }
    // The flag is set only while FillFields reruns RefreshData on the swapped values; the refilled
    // fields are then written back.
    InternalAuthChange = true;
    FillFields([this] { RefreshData(); });
    InternalAuthChange = false;
    UpdateConnect();
    TMapList* mapList = Project() != nullptr ? Project()->MapList() : nullptr;
    if (mapList != nullptr && mapList->Active()) {
        mapList->SwapMap();
    }
}

void TfSQLServerConnect::SetMapping(bool HasTarget, bool InitMap)
{
    TfConnectForm::SetMapping(HasTarget, InitMap);
    TMapList* mapList = Project() != nullptr ? Project()->MapList() : nullptr;
    // After the base's handling, an InitMap request deactivates the project's map list when there
    // is one.
    if (InitMap && mapList != nullptr) {
        mapList->SetActive(false);
    }
}

void TfSQLServerConnect::UpdateServerItem(TServerListItem* Item)
{
    if (Item == nullptr) {
        return;
    }
    // The item is cleared first, so only SQL Server authentication stores a user. The password and
    // save flag are kept only when the settings ask to save passwords with servers.
    Item->UserName.clear();
    Item->Password.clear();
    Item->SavePassword = false;
    if (cbAuthType->currentIndex() == TSQLConnection::SQLServerAuth) {
        Item->UserName = eUser->text();
        const TSystemSettings* settings = GlobalSystemSettings();
        if (settings != nullptr && settings->SavePassWithServer) {
            Item->Password = ePassword->text();
            Item->SavePassword = cbSave->isChecked();
        }
    }
    Item->ServerName = cbServer->text().trimmed();
    Item->ServerClass = scSQLServer;
    Item->Port = 0;
}

void TfSQLServerConnect::UpdateServerItemInfo()
{
    const TServerListItem* item = ServerListInfo() != nullptr ? ServerListInfo()->ActiveServerItem() : nullptr;
    if (item == nullptr) {
        return;
    }
    {
        // The chosen entry is kept: the server's own text change forgets it.
        const QSignalBlocker blockServer(cbServer);
        cbServer->setText(item->ServerName);
    }
    // A user means SQL Server authentication and none means Windows; an AD kind never comes back,
    // since UpdateServerItem stores no user for it.
    cbAuthType->setCurrentIndex(item->UserName.isEmpty() ? TSQLConnection::WindowsAuth
                                                         : TSQLConnection::SQLServerAuth);
    // Runs before the credentials are set, so the item's user and password overwrite whatever the
    // display fills in.
    ApplyAuthDisplay();
    if (!item->UserName.isEmpty()) {
        eUser->setText(item->UserName);
        ePassword->setText(item->Password);
        cbSave->setChecked(item->SavePassword);
    }
    // A server-only list leaves the database blank.
    cbDatabase->setText(ServerListInfo()->ServerOnly() ? QString() : item->DatabaseName);
    ClearDatabaseList();
    UpdateServerControls();
    DetailsHaveChanged();
}

bool TfSQLServerConnect::ValidateDetails()
{
    if (DSConnect() == nullptr) {
        return false;
    }
    QString error;
    // A validator set in ControlUnitValidate replaces the run control's own; its error text goes
    // to SetConnectError.
    const bool valid = ControlUnitValidate ? ControlUnitValidate(DSConnect(), error)
                                           : TControlUnit::Validate(DSConnect(), error);
    if (!valid) {
        SetConnectError(error);
    }
    return valid;
}

void TfSQLServerConnect::RefreshServerList()
{
    // Stores the fields first so the command sees the current server and credentials; without a
    // command hook nothing is requested.
    HideResultLine();
    UpdateConnect();
    if (!ControlUnitCommand) {
        return;
    }
    ControlUnitCommand(taLoadServers, ProjectListItem(), {MakeEventRec(etiServerList, QStringLiteral("LoadServers"))},
                       this, this, DSConnect());
}

void TfSQLServerConnect::CreateDatabaseClick()
{
    HideResultLine();
    UpdateConnect();
    OpenNewDatabaseDialog();
}

void TfSQLServerConnect::CreateDatabaseStarted()
{
    gWait->setVisible(true);
}

void TfSQLServerConnect::CreateDatabaseDone(int Result, const QString& CreateInfo)
{
    // The bar is hidden before the base handles the result.
    gWait->setVisible(false);
    TfConnectForm::CreateDatabaseDone(Result, CreateInfo);
}
