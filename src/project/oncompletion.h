#pragma once

#include "core/base_collection.h"
#include "project/completion_file_name.h"
#include "project/oncompletion_enums.h"

#include <QString>

class TSystemSettings;
class TOnCompletion;

// One action a project takes when it has finished: show, save or deploy the
// script, a report, a snapshot, an e-mail, a bulk export, a further project,
// a script of its own, or closing the tab or the application.
class TCompleteItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int ActionID MEMBER ActionID)
    Q_PROPERTY(TCompPrintAction PrintAction MEMBER PrintAction)
    Q_PROPERTY(QString ItemName MEMBER ItemName)
    Q_PROPERTY(TCompErrorAction ErrorAction MEMBER ErrorAction)
    Q_PROPERTY(TCompLogAction LogAction MEMBER LogAction)
    Q_PROPERTY(int ErrorThreshold MEMBER ErrorThreshold)
    Q_PROPERTY(bool HideTab MEMBER HideTab)
    Q_PROPERTY(int BulkExportStyle MEMBER BulkExportStyle)
    Q_PROPERTY(int BulkExportMode MEMBER BulkExportMode)
    Q_PROPERTY(QString ExecScript MEMBER ExecScript)
    Q_PROPERTY(QString ExecScriptHash MEMBER ExecScriptHash)
    Q_PROPERTY(int ExecScriptState MEMBER ExecScriptState)
    Q_PROPERTY(bool ExecScriptOnSrc MEMBER ExecScriptOnSrc)
    Q_PROPERTY(int ExecScriptWait MEMBER ExecScriptWait)
    Q_PROPERTY(bool ExecAlways MEMBER ExecAlways)
    Q_PROPERTY(QString EmailTo MEMBER EmailTo)
    Q_PROPERTY(QString EmailCC MEMBER EmailCC)
    Q_PROPERTY(QString EmailBCC MEMBER EmailBCC)
    Q_PROPERTY(QString Subject MEMBER Subject)
    Q_PROPERTY(QString Body MEMBER Body)
    Q_PROPERTY(QString AttachmentList MEMBER AttachmentList)
    Q_PROPERTY(int RunState MEMBER RunState)
    Q_PROPERTY(bool EmailOnDiff MEMBER EmailOnDiff)
    Q_PROPERTY(int OCID MEMBER OCID)

public:
    // Action codes the run control carries out.
    static constexpr int CloseTabAction = 13;
    static constexpr int BulkExportAction = 14;
    static constexpr int ExecScriptAction = 15;
    static constexpr int CloseAppAction = 20;
    static constexpr int CloseAppLegacyAction = 99;

    // Draws the action's random number and its identifier from the clock.
    TCompleteItem();

    // Copies the settings of another action; the copy is not done, and keeps
    // its own identifier, project item, links and EmailOnDiff. Any other
    // Source changes nothing.
    void Assign(const TPersistent* Source) override;

    // ActionID, with the old close-application code 99 read as 20.
    int GetActionID() const;
    // The owning list; nullptr outside one.
    TOnCompletion* OnComp() const;
    // The owning list's CalcFileName; Value unchanged outside a list.
    QString CalcFileName(const QString& Value, bool BlankSchemaInfo, bool NoFileStrip) const;
    QString GetSaveName(bool BlankName) const;
    // The expanded ItemName, in the script folder when it names none, with
    // "." and DefaultExt when it has no extension.
    QString GetFullSaveName(const QString& DefaultExt) const;
    // "", "Not Equal", "In Src", "Different" or "In Tgt" for the export
    // styles 0 to 4; empty for any other.
    QString BulkStyle() const;
    // "Save All <style> rows to <folder>/" for a bulk export with a name;
    // empty otherwise.
    QString BulkDetails() const;
    // The integrity hash of ExecScript (see ScriptIntegrityHash).
    QString GetHashScript() const;

    int ActionID = -1;
    int FProjectItemID = -1;
    TCompErrorAction ErrorAction = caNotDefined;
    TCompLogAction LogAction = laDiscard;
    TCompPrintAction PrintAction = paSchemaSrc;
    int ErrorThreshold = 0;                // errors before the run stops
    int FRandomNum = 0;                    // the "%1" value of this action, 0 to 9998
    QString EmailTo;
    QString AttachmentList;                // comma list
    QString Body;
    QString Subject;
    QString EmailCC;
    QString EmailBCC;
    TCompleteItem* FNextOnCom = nullptr;   // the action after this one, set when a run takes it
    QString ItemName;                      // output file pattern, or the project to run
    bool FDone = false;                    // taken in the current run
    bool HideTab = false;
    QString FActualFileName;
    int BulkExportStyle = 0;               // 0 all rows, 1 not equal, 2 source only, 3 different, 4 target only
    int BulkExportMode = 0;                // 1 side by side; 16 added for HTML instead of CSV
    int OCID = 0;                          // identifier of the action
    QString ExecScript;
    int RunState = 0;                      // e-mail: 0 always, 1 command line only, 2 user interface only
    QString ExecScriptHash;
    int ExecScriptState = 0;               // 0 verify the hash, 1 ignore it
    bool ExecScriptOnSrc = false;
    int ExecScriptWait = 60;               // seconds; 0 unlimited, -1 do not wait
    bool ExecAlways = true;
    bool EmailOnDiff = false;
};

// The actions a project runs, in list order, when it has finished, and the
// run log's settings. A project that owns the list hands it a description of
// itself (see TCompletionProject) and the folders and clock to use.
class TOnCompletion : public TBaseCollection {
    Q_GADGET
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(bool ActiveLog MEMBER ActiveLog)
    Q_PROPERTY(bool AppendLog MEMBER AppendLog)
    Q_PROPERTY(QString LogFileName MEMBER LogFileName)

public:
    // ParentPro, when given, must outlive the list.
    explicit TOnCompletion(const TCompletionProject* ParentPro = nullptr);

    // The actions (each through its Assign), then the run and log settings;
    // the project and environment stay this list's own.
    void Assign(const TPersistent* Source) override;

    TCompleteItem* Add();
    TCompleteItem* GetItem(int Index) const;

    bool HasExecScript() const;
    void ResetDoneList();
    // Reorders the actions themselves; each keeps all its data.
    void Sort(const TBaseCollectionSortCompare& Compare);

    // The next action of a run, marked done and linked to the action after
    // it: first the earliest action not done that closes neither the tab nor
    // the application, then the closing ones in list order; nullptr when
    // every action is done.
    TCompleteItem* NextOnCompletion();
    // The ActionID of the action NextOnCompletion would take; -1 when none.
    int NextOnCompleteID() const;

    // Value with its file-name patterns expanded (see ExpandFileNamePattern).
    // The project patterns expand only with a parent project; "%1" is
    // ACompItem's random number, or the list's without an action.
    QString CalcFileName(const QString& Value, const TCompleteItem* ACompItem, bool BlankSchemaInfo,
                         bool NoFileStrip) const;
    // Value in the script folder when it names no folder, with DefaultExt
    // (".txt" when empty) when it has no extension.
    QString CheckForFolder(const QString& Value, const QString& DefaultExt) const;
    // The run log's file, worked out once and then kept.
    QString GetLogFilename();

    const TCompletionProject* ParentProject() const { return FParentProject; }
    const TCompletionEnvironment& Environment() const { return FEnvironment; }
    void SetEnvironment(const TCompletionEnvironment& Value) { FEnvironment = Value; }
    // Fills the environment's folders that are still empty from Settings
    // (project, report and script folders) and the user's documents folder,
    // so that %F, %R, %T and %O name real folders. Folders already set stay.
    void TakeSystemFolders(const TSystemSettings& Settings);

    bool Active = false;          // run the list
    QString LogFileName;          // pattern of the run log's name
    QString FSrcServDB;
    QString FTgtServDB;
    bool ActiveLog = false;       // write the run log
    bool AppendLog = false;       // append to the run log instead of replacing it
    QString FLogRandom;           // the "%1" value of the log, 0 to 9998
    int FLastErrorCount = 0;
    bool FWantStop = false;
    int FLastCompError = 0;
    bool FLastCompFail = false;
    int FLastDErrorCount = 0;
    QString FActualLogFilename;   // the run log's name once worked out

private:
    int NextIndex() const;

    const TCompletionProject* FParentProject;
    TCompletionEnvironment FEnvironment;
};

// Registers TCompleteItem and TOnCompletion.
void RegisterOnCompletionClasses();
