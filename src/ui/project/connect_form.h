#pragma once

#include "project/server_list.h"
#include "project/window_messages.h"
#include "ui/project/new_database.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimer;
class TBaseConnection;
class TBaseProject;
class TConnectChangeWatch;
class TDBListInfo;
class TImageList;
class TProjectListItem;
class TServerListInfo;
class TStringList;
class TZarvoDropCombo;
class TfDPCntr;

// Called with the connection panel when its working connection was replaced.
using TConnectChangedEvent = std::function<void(QObject* Sender)>;

// The base of every connection frame: the operations the connection panel
// drives a frame through, and the machinery the frames share (the drop-down
// lists of remembered servers and of the server's databases, the requests
// for those lists to the run control, the report of changed details, the
// timed error label and the default owner mapping).
//
// The frame edits the panel's working connection, which it does not own.
// LoadServers and LoadDatabases are the run control's callbacks: a worker
// calls them by name on the main thread, never while the frame is being
// destroyed.
class TfConnectForm : public QWidget {
    Q_OBJECT

public:
    explicit TfConnectForm(QWidget* Parent = nullptr);
    ~TfConnectForm() override;

    TBaseConnection* DSConnect() const { return FDSConnect; }
    // Ignores nullptr; otherwise fills the fields from Value (RefreshData).
    virtual void SetDSConnect(TBaseConnection* Value);
    // Lets go of the working connection, which its panel frees.
    void ForgetConnection() { FDSConnect = nullptr; }
    const QString& ConnectError() const { return FConnectError; }
    // The server frames also show the text.
    virtual void SetConnectError(const QString& Value);
    // Copies the fields into a remembered server entry.
    virtual void UpdateServerItem(TServerListItem* Item) = 0;
    virtual QString GetServerText() const { return {}; }
    virtual QString GetDatabaseText() const { return {}; }
    // The kind of remembered servers the frame shows; none for file sources.
    virtual std::optional<TServerClass> ServerClass() const { return std::nullopt; }
    virtual int MinDisplayHeight() const { return 275; }
    virtual int MinDisplayWidth() const { return 400; }
    // Binds the frame's drop-down panels and starts watching its fields.
    virtual void LinkDropDownPanels();
    // Fills the fields from the working connection.
    virtual void RefreshData() = 0;
    // Writes the fields into the working connection.
    virtual void UpdateConnect() = 0;
    // Copies the fields into another connection of the frame's kind.
    virtual void CopyConnect(TBaseConnection* TargetConnect);
    // Exchanges the values of the working connection and another one.
    virtual void SwitchConnect(TBaseConnection* TargetConnect);
    // Remembers the server the frame connected to.
    virtual void ServerConnected();
    virtual void SetMapping(bool HasTarget, bool InitMap);
    // Fills the fields from the remembered server the user chose.
    virtual void UpdateServerItemInfo() = 0;
    // Whether the fields are complete enough to connect.
    virtual bool ValidateDetails() = 0;
    // Unless the frame is filling its fields: marks the details changed and
    // posts WM_CONNECT_DETAILS_CHANGED to every window.
    virtual void DetailsHaveChanged();
    virtual void GoSetFocus() {}

    // The run control's callbacks of a server list and a database list.
    Q_INVOKABLE virtual void LoadServers(QObject* CallForm, const QString& DBList, TConnectStatus Status);
    Q_INVOKABLE virtual void LoadDatabases(QObject* CallForm, const QString& DBList, TConnectStatus Status);

    // Makes the drop-down lists; the server frames call it as they are made.
    void AddDrop(bool WithDB);
    // Asks the run control for the server's databases (the database
    // drop-down opened).
    void RequestDatabaseList();
    // Keeps the project's default owner mapping equal to the user name
    // Value on its side; false when the first mapping is the user's own.
    bool AddMapItem(const QString& Value, bool IsTarget);
    // The events of the drop-down lists: a remembered server, a database.
    void SelectedAServer(QObject* Sender);
    void SelectedADB(QObject* Sender);
    // Shows HighlightItem (when given) for a minute.
    void StartErrorTimer(QLabel* HighlightItem);
    // Hides the highlighted label; the error timer's event.
    void ErrorTimerFired();
    void ConfigPageSize() {}

    TProjectListItem* ProjectListItem() const { return FProjectListItem; }
    void SetProjectListItem(TProjectListItem* Value) { FProjectListItem = Value; }
    TBaseProject* Project() const { return FProject; }
    void SetProject(TBaseProject* Value) { FProject = Value; }
    TServerList* ServerList() const { return FServerList; }
    void SetServerList(TServerList* Value);
    TImageList* imgServer() const { return FimgServer; }
    void SetimgServer(TImageList* Value);
    bool HasTarget() const { return FHasTarget; }
    bool ConnectChanged() const { return FConnectChanged; }
    void SetConnectChanged(bool Value) { FConnectChanged = Value; }
    bool WaitingForDB() const { return FWaitingForDB; }
    const QString& LastDatabaseList() const { return FLastDatabaseList; }
    const TStringList* DatabaseList() const { return FDatabaseList.get(); }
    TServerListInfo* ServerListInfo() const { return SLI; }
    TDBListInfo* DBListInfo() const { return DBLI; }
    TfDPCntr* DropPanels() const { return DropPanelContainers; }
    QTimer* ErrorTimer() const { return FETimer; }

    TConnectChangedEvent OnConnectChanged;
    // The owning connection panel.
    QPointer<QWidget> DataSourceForm;

    // Makes the new-database dialog for this side's connection (hidden
    // until the editor shows it), asks the run control for the server's
    // defaults and tells the editor the dialog is ready.
    void OpenNewDatabaseDialog();
    // The last dialog OpenNewDatabaseDialog made, while it lives.
    TfNewDatabase* NewDatabaseDialog() const { return FNewDatabase; }
    // A create-database script of this side started or ended; a success
    // (Result 0) puts the new database's name into the database field.
    virtual void CreateDatabaseStarted() {}
    virtual void CreateDatabaseDone(int Result, const QString& CreateInfo);
    // The editor's answer to the dialog (its DlgSubsResult).
    TSubsResultEvent OnSubsResult;

protected:
    // The combo that drops the database list down; nullptr when none.
    virtual TZarvoDropCombo* DatabaseCombo() const { return nullptr; }
    // Fills the fields from the connection without reporting changes.
    void FillFields(const std::function<void()>& Fill);
    // Forgets the server's database list (the server or user changed).
    void ClearDatabaseList();
    bool Destroying() const { return FDestroying; }
    // The messages of this side's create-database script.
    bool event(QEvent* Event) override;

    bool FInitialiseData = false;
    bool InternalAuthChange = false;
    TServerListInfo* SLI = nullptr;
    TDBListInfo* DBLI = nullptr;
    TfDPCntr* DropPanelContainers = nullptr;

private:
    void ShowDatabaseList(const QString& DBList);
    // The project item's identifier for the window messages; -1 without one.
    qintptr ItemID() const;

    TBaseConnection* FDSConnect = nullptr;
    TProjectListItem* FProjectListItem = nullptr;
    TBaseProject* FProject = nullptr;
    bool FHasTarget = false;
    bool FConnectChanged = false;
    QString FConnectError;
    bool FWaitingForDB = false;
    bool FDroppingList = false;
    TServerList* FServerList = nullptr;
    std::unique_ptr<TStringList> FDatabaseList;
    TImageList* FimgServer = nullptr;
    QString FLastDatabaseList;
    QTimer* FETimer = nullptr;
    QPointer<QLabel> FActive_HighlightItem;
    QString TimerValue;
    QColor TTimerColor;
    TConnectChangeWatch* FChangeWatch = nullptr;
    bool FDestroying = false;
    QPointer<TfNewDatabase> FNewDatabase;
    // This frame's dialog sent a request: the item's create messages are
    // this side's (the other side of the item may be of the same type).
    bool FCreatePending = false;
};
