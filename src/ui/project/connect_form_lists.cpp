/*
 * Fills and maintains the server and database drop-downs of a connection frame. AddDrop builds the
 * drop panel container with a server list view and, when asked, a database list view, and resets
 * the wait, change and error state. Opening the database drop-down calls RequestDatabaseList,
 * which checks the details and asks the control unit for the list. The unit answers through
 * LoadDatabases, or LoadServers for servers. A good answer is shown and the server, and later the
 * chosen database, is recorded in the shared server list.
 */
#include "ui/project/connect_form.h"

#include "app/run/control_unit.h"
#include "core/string_list.h"
#include "project/connection.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "ui/controls/drop_combo.h"
#include "ui/schema/db_list_info.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_info.h"

#include <QTreeView>

void TfConnectForm::AddDrop(bool WithDB)
{
    // The startup marker makes the result line clear and hide itself instead of showing an error.
    FConnectError = QStringLiteral("**STARTUP**");
    SetConnectError(FConnectError);
    FLastDatabaseList.clear();
    FWaitingForDB = false;
    FConnectChanged = false;
    FInitialiseData = false;
    DropPanelContainers = new TfDPCntr(this);
    SLI = DropPanelContainers->CreateSLI();
    SLI->SetImageList(FimgServer);
    SLI->SetEmptyListMsg(QStringLiteral("Enter the server name or IP address"));
    // Until the frame knows its server class, the list shows SQL Server entries.
    SLI->SetShowServerClass(ServerClass().value_or(scSQLServer));
    SLI->SetServerList(FServerList);
    SLI->SelectedServerItem = [this](QObject* Sender) { SelectedAServer(Sender); };
    if (!WithDB) {
        return;
    }
    DBLI = DropPanelContainers->CreateDBLI();
    DBLI->SetDatabaseList(FDatabaseList.get());
    DBLI->SelectedDBItem = [this](QObject* Sender) { SelectedADB(Sender); };
    // Opening the database drop-down asks the server for its list, unless
    // the frame itself drops it to show a list that just came.
    DropPanelContainers->DBDropDownPanel->OnBeforeDrop = [this](QObject*) {
        if (!FDroppingList) {
            RequestDatabaseList();
        }
    };
}

void TfConnectForm::SetServerList(TServerList* Value)
{
    FServerList = Value;
    if (SLI != nullptr) {
        SLI->SetServerList(Value);
    }
}

void TfConnectForm::SetimgServer(TImageList* Value)
{
    FimgServer = Value;
    if (SLI != nullptr) {
        SLI->SetImageList(Value);
    }
}

void TfConnectForm::RequestDatabaseList()
{
    if (DBLI == nullptr || FDSConnect == nullptr) {
        return;
    }
    // While a request is outstanding, a second one is not sent; only the list's processing state
    // is set.
    if (FWaitingForDB) {
        DBLI->Processing(false);
        return;
    }
    // UpdateConnect runs before ValidateDetails, so both the check and the request use the details
    // as they stand now.
    UpdateConnect();
    if (!ValidateDetails()) {
        DBLI->ShowError(QStringLiteral("Load failed due to validate error"));
        return;
    }
    if (!ControlUnitCommand) {
        return;
    }
    FWaitingForDB = true;
    const TOptions* options = FProject != nullptr ? FProject->Options() : nullptr;
    if (options != nullptr && options->LoadOptions() != nullptr) {
        // The project's load option sets encryption for the list request; with no project or load
        // options, Encrypt keeps its current value.
        FDSConnect->Encrypt = options->LoadOptions()->EncryptedConnection;
    }
    DBLI->Processing(false);
    const bool started = ControlUnitCommand(taLoadDatabases, FProjectListItem,
        {MakeEventRec(etiDBList, QStringLiteral("LoadDatabases"))}, this, this, FDSConnect);
    if (!started) {
        // Nothing will call back: the list must not stay in its loading face.
        FWaitingForDB = false;
        DBLI->ShowError(QStringLiteral("Database server failed to return list"));
    }
}

void TfConnectForm::LoadDatabases(QObject* /*CallForm*/, const QString& DBList, TConnectStatus Status)
{
    if (FDestroying || DBLI == nullptr) {
        return;
    }
    FWaitingForDB = false;
    DBLI->Processing(true);
    // An answer with the same text as the last one is ignored while the list holds items. A repeat
    // of an earlier text is shown again only if the list has since been emptied.
    if (FDatabaseList->Count() > 0 && DBList == FLastDatabaseList) {
        return;
    }
    FLastDatabaseList = DBList;
    if (Status != csOK) {
        // On failure DBList carries the error text, and that text is passed to the frame's result
        // line.
        SetConnectError(DBList);
        DBLI->ShowError(QStringLiteral("Database server failed to return list"));
        return;
    }
    ShowDatabaseList(DBList);
    ServerConnected();
}

void TfConnectForm::ClearDatabaseList()
{
    FDatabaseList->Clear();
    FLastDatabaseList.clear();
    if (DBLI != nullptr) {
        DBLI->Load();
    }
}

void TfConnectForm::ShowDatabaseList(const QString& DBList)
{
    // An empty answer clears the old databases and tells the user so, instead of leaving the
    // previous server's list in view.
    if (DBList.isEmpty()) {
        FDatabaseList->Clear();
        DBLI->Load();
        DBLI->ShowError(QStringLiteral("No databases found on server"));
    } else {
        FDatabaseList->SetCommaText(DBList);
        DBLI->Load();
    }
    TZarvoDropCombo* combo = DatabaseCombo();
    // The panel drops only for a visible combo that is not already showing it. FDroppingList
    // brackets ShowPanel so the before-drop handler does not request the list again.
    if (combo != nullptr && combo->isVisible() && !combo->Showing) {
        FDroppingList = true;
        combo->ShowPanel();
        FDroppingList = false;
    }
}

void TfConnectForm::LoadServers(QObject* /*CallForm*/, const QString& DBList, TConnectStatus Status)
{
    if (FDestroying) {
        return;
    }
    if (Status != csOK) {
        SetConnectError(DBList);
        return;
    }
    // Servers are imported only once the frame has a server class to file them under.
    if (FServerList != nullptr && ServerClass()) {
        FServerList->Import(DBList, *ServerClass());
    }
}

void TfConnectForm::ServerConnected()
{
    if (FServerList == nullptr || !ServerClass()) {
        return;
    }
    // A server picked from the list is updated in place. Otherwise the typed name is added as a
    // new item, unless it is blank or already listed for this class.
    if (SLI != nullptr && SLI->ActiveServerItem() != nullptr) {
        UpdateServerItem(SLI->ActiveServerItem());
        return;
    }
    const QString server = GetServerText();
    if (server.trimmed().isEmpty() || FServerList->IndexOf(server, *ServerClass(), true) >= 0) {
        return;
    }
    TServerListItem* item = FServerList->Add();
    item->ServerClass = *ServerClass();
    UpdateServerItem(item);
}

void TfConnectForm::SelectedAServer(QObject* /*Sender*/)
{
    UpdateServerItemInfo();
}

void TfConnectForm::SelectedADB(QObject* /*Sender*/)
{
    if (FServerList == nullptr || !ServerClass()) {
        return;
    }
    // The database is recorded only under a server already in the list; a null from AddDB leaves
    // nothing to update.
    const int index = FServerList->IndexOf(GetServerText(), *ServerClass(), true);
    if (index < 0) {
        return;
    }
    if (TServerListItem* item = FServerList->AddDB(index, GetDatabaseText())) {
        UpdateServerItem(item);
    }
}
