#pragma once

#include "project/connection_enums.h"
#include "project/window_messages.h"
#include "ui/project/connect_form.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class TBaseConnection;
class TBaseProject;
class TGradPanel;
class TImageList;
class TNewZarvoCombo;
class TProjectListItem;
class TServerList;
class TfDimmer;

// The side of a project a connection panel shows.
enum TDSMode { dsmSource, dsmTarget };

// Makes the connection frame of a type, parented to Parent; nullptr for a
// type that has no frame.
using TConnectFormFactory = std::function<TfConnectForm*(TConnectType Type, QWidget* Parent)>;

// One side of a project (source or target) in the project editor: a type
// bar with the side's caption and the connection type combo, and under it
// the connection frame of the chosen type. The panel owns its working
// connection, which the frame edits and the editor copies into the project;
// it creates each type's frame on first use and keeps it until it closes.
class TfDataSource : public QWidget {
    Q_OBJECT

public:
    explicit TfDataSource(QWidget* Parent = nullptr);
    ~TfDataSource() override;

    // Frees the working connection.
    void ClearConnection();
    // Sets the side, clears the failure and test flags, fills the type
    // combo (when a project is set) and shows the type's frame.
    void Load(TDSMode Mode, TConnectType ZarvoConnectType);
    // Shows the frame of Type with a working connection of its class.
    void SetConnectType(TConnectType Type);
    void SetDataSourceMode(TDSMode Mode);
    // Starts a connection test of the working connection through the run
    // control; SideMsg is the text of the wait display.
    void TestConnection(const QString& SideMsg);
    // Ends a running test silently (a type change, Escape in the editor).
    void CancelTest();
    // The run control's callback of the test.
    Q_INVOKABLE void TestConnectComplete(QObject* CallForm, TConnectStatus Status, const QString& Msg);
    void GoSetFocus();
    // Fits the frame to the panel body and brings it to the front.
    void PositionConnect();

    TDSMode DataSourceMode() const { return FDataSourceMode; }
    TConnectType ConnectType() const { return FConnectType; }
    int InsertItemHeight() const { return FInsertItemHeight; }
    TBaseProject* Project() const { return FProject; }
    void SetProject(TBaseProject* Value) { FProject = Value; }
    TBaseConnection* DSConnect() const { return FDSConnect.get(); }
    TBaseConnection* OriginalConnect() const { return FOriginalConnect; }
    void SetOriginalConnect(TBaseConnection* Value) { FOriginalConnect = Value; }
    TServerList* ServerList() const { return FServerList; }
    void SetServerList(TServerList* Value) { FServerList = Value; }
    TProjectListItem* ProjectListItem() const { return FProjectListItem; }
    void SetProjectListItem(TProjectListItem* Value) { FProjectListItem = Value; }
    TImageList* ServerImages() const { return FServerImages; }
    void SetServerImages(TImageList* Value) { FServerImages = Value; }
    bool ConfigFailed() const { return FConfigFailed; }
    bool TestRunning() const { return FTestRunning; }
    TConnectChangedEvent OnConnectChanged;
    // Makes the frames; the program's own frames unless set.
    void SetFrameFactory(TConnectFormFactory Value) { FFrameFactory = std::move(Value); }

    TfConnectForm* ActiveConnectForm() const { return FActiveConnectForm; }
    // The frame made for Type, or nullptr before its first use.
    TfConnectForm* ConnectForm(TConnectType Type) const;
    TNewZarvoCombo* TypeCombo() const { return cbType; }
    TGradPanel* Body() const { return pBody; }
    // The colour of the panel for a connection type.
    static QColor PanelColor(TConnectType Type);
    // Whether Type names a file (snapshot, backup, folder) rather than a server.
    static bool IsFileSource(TConnectType Type);

    // The hooks the editor drives the active frame through.
    std::function<void()> ActiveUpdate;
    std::function<void(TBaseConnection* TargetConnect)> ActiveCopy;
    std::function<void(TBaseConnection* TargetConnect)> ActiveSwitch;
    std::function<void()> ActiveRefresh;
    std::function<void()> ActiveSvrConnect;

protected:
    bool event(QEvent* Event) override;

private:
    void CreateTypeBar();
    void ConfigDropDown();
    void OfferStoredFileType(TConnectType Type);
    void cbTypeChange(int Index);
    // Step by step, what SetConnectType does.
    TConnectType SelectOfferedType(TConnectType Type);
    void ActivateFrame(TConnectType Type);
    bool EnsureConnectionClass(TConnectType Type);
    void TakeOriginalValues();
    void TakeItemPassword();
    void BindActiveFrame();
    void ResetMapAndFilters(bool ActivateMap);
    void Recolour();
    void EndTestDisplay();

    TDSMode FDataSourceMode = dsmSource;
    TConnectType FConnectType = TConnectType::ctSQLServer;
    std::map<TConnectType, TfConnectForm*> FFrames;
    int FInsertItemHeight = 250;
    TBaseProject* FProject = nullptr;
    std::unique_ptr<TBaseConnection> FDSConnect;
    TBaseConnection* FOriginalConnect = nullptr;
    TServerList* FServerList = nullptr;
    TProjectListItem* FProjectListItem = nullptr;
    TImageList* FServerImages = nullptr;
    bool FUpdatingType = false;
    bool FConfigFailed = false;
    bool FTestRunning = false;
    bool FTestCancelled = false;
    // The frames of cancelled tests whose results are still to come, so
    // that a late result ends silently.
    QList<QObject*> FCancelledTests;
    QPointer<TfDimmer> FDimmer;
    TfConnectForm* FActiveConnectForm = nullptr;
    TConnectFormFactory FFrameFactory;
    bool FDestroying = false;

    TGradPanel* pTypeBar = nullptr;
    QLabel* lSide = nullptr;
    QLabel* lType = nullptr;
    TNewZarvoCombo* cbType = nullptr;
    TGradPanel* pBody = nullptr;
};
