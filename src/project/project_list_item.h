#pragma once

#include "core/collection.h"
#include "core/date_time.h"
#include "project/connection_enums.h"
#include "project/project_enums.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class TBaseConnection;
class TBaseProject;
class TCompleteItem;
class TFilterList;
class TProjectList;

namespace ProjectListEnums {
Q_NAMESPACE

enum TItemStatus { psNone, psMissing, psLoadFailed, psCntFailed, psInternalFail, psLoadDone, psMsg, psNeedPass,
                   psDataCompareDone };
Q_ENUM_NS(TItemStatus)

enum TRunStyle { rsNormal, rsRefreshSchema, rsRefreshData };
Q_ENUM_NS(TRunStyle)

enum TSyncOnComp { socNone, socShow, socRun, socSave, socPrint, socHistoryRun };
Q_ENUM_NS(TSyncOnComp)

enum TScriptDisplay { sdAlways, sdOnError, sdNever };
Q_ENUM_NS(TScriptDisplay)

// The kinds of tab of the main window; a project opens in one of the
// project kinds (GetTabType).
enum TTabType { ttProjectMgr, ttProjectEdit, ttProjectDup, ttProjectImport, ttSchemaCompare, ttSchemaView,
                ttDataCompare, ttScript, ttError, ttNA, ttPrint, ttNewDB, ttHelp, ttDataScript, ttHelpBuilder,
                ttSnapshotMgr, ttSnapshot, ttSingleScript };
Q_ENUM_NS(TTabType)

enum TSortStyle { ssGroupRunDate, ssGroupName, ssProjectName, ssRunDate };
Q_ENUM_NS(TSortStyle)

} // namespace ProjectListEnums

using ProjectListEnums::TItemStatus;
using enum ProjectListEnums::TItemStatus;
using ProjectListEnums::TRunStyle;
using enum ProjectListEnums::TRunStyle;
using ProjectListEnums::TSyncOnComp;
using enum ProjectListEnums::TSyncOnComp;
using ProjectListEnums::TScriptDisplay;
using enum ProjectListEnums::TScriptDisplay;
using ProjectListEnums::TTabType;
using enum ProjectListEnums::TTabType;
using ProjectListEnums::TSortStyle;
using enum ProjectListEnums::TSortStyle;

// One project of the project manager's catalogue: where its file lives, what
// it compares, how it is shown, and while the application runs, the state of
// its run. The published properties are what the project list file holds.
class TProjectListItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int ID MEMBER ID)
    Q_PROPERTY(QString ProjectName MEMBER ProjectName)
    Q_PROPERTY(QString ProjectFilename MEMBER ProjectFilename)
    Q_PROPERTY(int ProjectGroupID MEMBER ProjectGroupID)
    Q_PROPERTY(TProjectType ProjectType MEMBER ProjectType)
    Q_PROPERTY(QString Source MEMBER Source)
    Q_PROPERTY(TConnectType SourceType MEMBER SourceType)
    Q_PROPERTY(QString Target MEMBER Target)
    Q_PROPERTY(TConnectType TargetType MEMBER TargetType)
    Q_PROPERTY(TDateTime LastRun MEMBER LastRun)
    Q_PROPERTY(TDateTime LastSaved READ LastSaved WRITE SetLastSaved)
    Q_PROPERTY(bool AskSrcPassword READ GetAskSrcPassword WRITE SetAskSrcPassword)
    Q_PROPERTY(bool AskTgtPassword READ GetAskTgtPassword WRITE SetAskTgtPassword)
    Q_PROPERTY(bool Selected MEMBER Selected)
    Q_PROPERTY(int Favourite MEMBER Favourite)
    Q_PROPERTY(int CompareCfgID MEMBER CompareCfgID)
    Q_PROPERTY(bool AutoDeletePrint MEMBER AutoDeletePrint)
    Q_PROPERTY(bool AutoDeleteDS MEMBER AutoDeleteDS)
    Q_PROPERTY(bool AutoSaveScript MEMBER AutoSaveScript)
    Q_PROPERTY(bool AutoRefresh MEMBER AutoRefresh)
    Q_PROPERTY(TFilterList* FilterList READ FilterList)
    Q_PROPERTY(TFilterList* DataFilterList READ DataFilterList)
    Q_PROPERTY(bool IgnoreDependents MEMBER IgnoreDependents)
    Q_PROPERTY(bool AllowDependDrops MEMBER AllowDependDrops)
    Q_PROPERTY(bool HasOnCompletion MEMBER HasOnCompletion)
    Q_PROPERTY(QByteArray ScriptDisplayCfg MEMBER ScriptDisplayCfg)

public:
    TProjectListItem();
    ~TProjectListItem() override;

    // The stored properties and the run state of another entry. An entry
    // that already has an ID keeps it; a fresh one takes the source's.
    void Assign(const TPersistent* Source) override;

    // The owning list; nullptr outside one.
    TProjectList* ProjectList() const;
    TProjectList* OwnerCollection() const { return ProjectList(); }

    // No other entry of the list has AName in any letter case.
    bool AllowProjectName(const QString& AName) const;
    // Names the entry "Untitled " + one more than the highest such number in
    // the list.
    bool SetUntitledName();
    // The number of an "Untitled N" name; 0 for any other name.
    static int UntitledNumber(const QString& Name);
    // A name with a "_Copy" suffix whose project file does not yet exist
    // beside OrgFile; empty when "_Copy" to "_Copy98" are all taken.
    static QString CreateDupName(const QString& AName, const QString& OrgFile);
    // Appends AddTxt to the base name of ProjectFilename; false without one.
    bool ForceNameChange(const QString& AddTxt);
    // Removes the entry from its list; no file is deleted.
    void Delete();

    QString ProjectTypeText() const;
    // The folder of ProjectFilename, ending with "/".
    QString ProjectPath() const;
    QString SourceAndTarget() const;
    // The parts before and after the first ":"; the whole value without one.
    static QString ExtractServer(const QString& Value);
    static QString ExtractDB(const QString& Value);

    // Whether a run has the passwords it needs; a connection of RunProject
    // that needs one takes the password typed for this run.
    bool HasSourcePassword();
    bool HasTargetPassword();

    // The copy being edited and the copy being run; the entry owns both.
    TBaseProject* EditProject() const { return FEditProject.get(); }
    void SetEditProject(std::unique_ptr<TBaseProject> Value);
    TBaseProject* RunProject() const { return FRunProject.get(); }
    void SetRunProject(std::unique_ptr<TBaseProject> Value);
    // Hands the copy over to the caller, who frees it elsewhere (on a
    // worker, or after its queued save); the entry no longer has one.
    std::unique_ptr<TBaseProject> TakeEditProject() { return std::move(FEditProject); }
    std::unique_ptr<TBaseProject> TakeRunProject() { return std::move(FRunProject); }

    void ResetVariables();

    // Objects the user deselected, remembered by name.
    void AddUnSelected(const QString& ObjName) { FUnSelectedObjects.insert(ObjName); }
    void RemoveUnselected(const QString& ObjName) { FUnSelectedObjects.remove(ObjName); }
    bool IsUnselected(const QString& ObjName) const { return FUnSelectedObjects.contains(ObjName); }
    void ClearUnselected() { FUnSelectedObjects.clear(); }

    // Finds the project file: as named, with blanks as "_", or by its name
    // in DefaultPath when its own folder is gone. ProjectFilename follows.
    bool TestProjectFileName(const QString& DefaultPath);
    // Points ProjectFilename into NewPath when a file of that name is there.
    bool ChangeProjectPath(const QString& NewPath);

    TDateTime LastSaved() const { return FLastSaved; }
    // Also marks the entry saved.
    void SetLastSaved(TDateTime Value);
    bool Saved() const { return FSaved; }
    // Saved also clears IsNew and IsChanged.
    void SetSaved(bool Value);
    void SetIsChanged(bool Value) { IsChanged = Value; }
    // False for the file sources, whatever is stored.
    bool GetAskSrcPassword() const;
    void SetAskSrcPassword(bool Value) { FAskSrcPassword = Value; }
    bool GetAskTgtPassword() const;
    void SetAskTgtPassword(bool Value) { FAskTgtPassword = Value; }
    TTabType GetTabType() const;
    TTabType TabType() const { return GetTabType(); }
    void SetAlertMsg(const QString& Value) { AlertMsg = Value; }
    TCompleteItem* NextOnCom() const { return FNextOnCom; }
    // The action that closes the application (99) also sets EnditAll.
    void SetNextOnCom(TCompleteItem* Value);
    bool EnditAll() const { return FEnditAll; }
    bool SwitchActive() const { return FSwitchActive; }
    void SetSwitchActive(bool Value) { FSwitchActive = Value; }

    // The font size in characters 1 and 2 of ScriptDisplayCfg; 9 when none.
    int GetScriptFontSize() const;
    void SetScriptFontSize(int Value);
    // Flag N of ScriptDisplayCfg, "Y" set.
    bool GetScriptDisplayFlag(int N) const;
    void SetScriptDisplayFlag(int N, bool Value);

    TFilterList* FilterList() const { return FFilterList.get(); }
    TFilterList* DataFilterList() const { return FDataFilterList.get(); }

    // Stored.
    int ID = -1;
    QString ProjectName;
    QString ProjectFilename;
    int ProjectGroupID = 0;
    TProjectType ProjectType = ptSchemaCompare;
    QString Source;   // "server:database" for databases
    TConnectType SourceType = TConnectType::ctSQLServer;
    QString Target;
    TConnectType TargetType = TConnectType::ctSQLServer;
    TDateTime LastRun;   // 0 never
    bool Selected = false;
    int Favourite = 0;
    int CompareCfgID = -1;
    bool AutoDeletePrint = true;
    bool AutoDeleteDS = true;
    bool AutoSaveScript = false;
    bool AutoRefresh = false;
    bool IgnoreDependents = false;
    bool AllowDependDrops = false;
    bool HasOnCompletion = false;
    QByteArray ScriptDisplayCfg;

    // Held for this run only.
    TItemStatus ItemStatus = psNone;
    TItemStatus DataItemStatus = psNone;
    QString AlertMsg;
    QString AlertMsgTarget;
    QString UpdateMsg;
    TDateTime StartedRun;
    bool IsNew = true;
    bool IsDup = false;
    bool IsChanged = false;
    bool IsTemporary = false;   // dropped before the list is saved
    bool IsV5Import = false;
    bool ScheduleForDelete = false;
    bool WarnInEdit = false;
    bool ForceProjectNameChange = false;
    QString OldFilename;
    QString NewFileName;
    bool RevertPathToStd = false;
    bool Running = false;
    bool DataRunning = false;
    bool Loading = false;
    bool Comparing = false;
    bool DataComparing = false;
    bool Connecting = false;
    bool Scripting = false;
    bool DataScripting = false;
    bool GeneratingScript = false;
    bool Updated = false;
    bool DataUpdated = false;
    bool Printing = false;
    bool Emailing = false;
    bool SkipRequested = false;
    bool AutoRunScript = false;
    bool CloseSchemaTab = false;
    bool CloseDataTab = false;
    bool DoDefaultLog = false;
    bool PreventOnComp = false;
    bool AsSingleScript = false;
    bool AsHistory = false;
    bool AsCmdDone = false;
    TRunStyle RunStyle = rsNormal;
    TSyncOnComp SOC = socNone;
    TScriptDisplay ScriptDisplay = sdAlways;
    QString FileToPrint;
    QString PrintName;
    QString ScriptFilename;
    int PrintType = 0;
    // The connection being edited (set by the new-database dialogs), for
    // previews and runs without a project; not owned.
    TBaseConnection* TmpConnect = nullptr;
    QString SourcePassword;   // typed for this run; never stored
    QString TargetPassword;
    bool DidSwitch = false;
    int NodeIndex = 0;   // position within its group in the project manager's tree
    bool FilterListUsed = false;

private:
    friend class TProjectList;

    static bool IsFileSource(TConnectType Type);
    static bool TakeTypedPassword(TBaseConnection* Connection, const QString& Typed);

    TDateTime FLastSaved;
    bool FSaved = false;
    bool FAskSrcPassword = true;
    bool FAskTgtPassword = true;
    bool FSwitchActive = false;
    bool FEnditAll = false;
    TCompleteItem* FNextOnCom = nullptr;
    std::unique_ptr<TBaseProject> FEditProject;
    std::unique_ptr<TBaseProject> FRunProject;
    std::unique_ptr<TFilterList> FFilterList;
    std::unique_ptr<TFilterList> FDataFilterList;
    QSet<QString> FUnSelectedObjects;

    // Index at the last numbering; the final tie-break of every sort.
    int FDisplayPosition = 0;
    // Filters held out of the file while the list is saved.
    std::unique_ptr<TFilterList> FHeldFilterList;
    std::unique_ptr<TFilterList> FHeldDataFilterList;
};
