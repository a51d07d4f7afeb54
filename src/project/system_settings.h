#pragma once

#include "core/date_time.h"
#include "core/persistent.h"
#include "project/server_system_settings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TBaseCollection;
class TBaseXML;

namespace SystemSettingsEnums {
Q_NAMESPACE

// What project tab captions show.
enum TTabNameStyle { tnsDB, tnsProject };
Q_ENUM_NS(TTabNameStyle)

} // namespace SystemSettingsEnums

using SystemSettingsEnums::TTabNameStyle;
using enum SystemSettingsEnums::TTabNameStyle;

// The main window's placement: left and top, and in the right and bottom
// places its width and height.
struct TWindowBounds {
    int Left = -1;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TWindowBounds&, const TWindowBounds&) = default;
};

// The preferences of one user for the whole application, kept in
// "SystemSettings.xml" in the project folder, and the project history file
// beside it. One object exists per run (see GlobalSystemSettings); workers
// get copies made with Assign on the main thread.
//
// Folders end with "/". The published properties are the file's contents,
// in file order.
class TSystemSettings : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString ProjectListFilename MEMBER ProjectListFilename)
    Q_PROPERTY(QString ProjectFolder MEMBER ProjectFolder)
    Q_PROPERTY(QString Reportfolder MEMBER Reportfolder)
    Q_PROPERTY(QString Scriptfolder MEMBER Scriptfolder)
    Q_PROPERTY(QString Tempfolder MEMBER Tempfolder)
    Q_PROPERTY(int Saveformat MEMBER Saveformat)
    Q_PROPERTY(QString SysCfgFilename MEMBER SysCfgFilename)
    Q_PROPERTY(bool SavePassWithServer MEMBER SavePassWithServer)
    Q_PROPERTY(int DefaultProjectType MEMBER DefaultProjectType)
    Q_PROPERTY(bool AutoRefreshAfterCompare MEMBER AutoRefreshAfterCompare)
    Q_PROPERTY(bool AutoHideEmptyAlerts MEMBER AutoHideEmptyAlerts)
    Q_PROPERTY(bool SQLDisplayTabs MEMBER SQLDisplayTabs)
    Q_PROPERTY(int TabStops MEMBER TabStops)
    Q_PROPERTY(TTabNameStyle TabDisplay MEMBER TabDisplay)
    Q_PROPERTY(QString LogFolder MEMBER LogFolder)
    Q_PROPERTY(bool AutoUpdateCheck MEMBER AutoUpdateCheck)
    Q_PROPERTY(TDateTime NextCheck MEMBER NextCheck)
    Q_PROPERTY(bool LowColorMode MEMBER LowColorMode)
    Q_PROPERTY(QString HTTP_Proxy MEMBER HTTP_Proxy)
    Q_PROPERTY(int HTTP_Port MEMBER HTTP_Port)
    Q_PROPERTY(QString HTTP_User MEMBER HTTP_User)
    Q_PROPERTY(QString HTTP_Password MEMBER HTTP_Password)
    Q_PROPERTY(bool HTTP_Proxy_Active MEMBER HTTP_Proxy_Active)
    Q_PROPERTY(int HTTP_Proxy_Type MEMBER HTTP_Proxy_Type)
    Q_PROPERTY(QString Email_Host MEMBER Email_Host)
    Q_PROPERTY(int Email_Port MEMBER Email_Port)
    Q_PROPERTY(QString Email_User MEMBER Email_User)
    Q_PROPERTY(QString Email_password MEMBER Email_password)
    Q_PROPERTY(int Email_TLS MEMBER Email_TLS)
    Q_PROPERTY(QString Email_Sender MEMBER Email_Sender)
    Q_PROPERTY(QByteArray Warnings MEMBER Warnings)
    Q_PROPERTY(TSQLServerSystemSettings* SQLServerSettings READ SQLServerSettings)
    Q_PROPERTY(TMySQLSystemSettings* MySQLSettings READ MySQLSettings)
    Q_PROPERTY(TOracleSystemSettings* OracleSettings READ OracleSettings)
    Q_PROPERTY(QString SnapshotList READ SnapshotList WRITE SetSnapshotList)
    Q_PROPERTY(bool AutoCheckDM MEMBER AutoCheckDM)
    Q_PROPERTY(bool HideTrans MEMBER HideTrans)
    Q_PROPERTY(bool FBContactAllowed MEMBER FBContactAllowed)
    Q_PROPERTY(QString FBEmail MEMBER FBEmail)
    Q_PROPERTY(bool IsMaximised MEMBER IsMaximised)
    Q_PROPERTY(int MonitorPlacement MEMBER MonitorPlacement)
    Q_PROPERTY(QString StBounds MEMBER StBounds)
    Q_PROPERTY(int ResetVersion MEMBER ResetVersion)
    Q_PROPERTY(int ConnectionTimeOut MEMBER ConnectionTimeOut)
    Q_PROPERTY(int CommandTimeout MEMBER CommandTimeout)
    Q_PROPERTY(bool AutoSaveProject MEMBER AutoSaveProject)
    Q_PROPERTY(bool AutoPersistFilters MEMBER AutoPersistFilters)
    Q_PROPERTY(bool NoPersistTextFilter MEMBER NoPersistTextFilter)
    Q_PROPERTY(bool ServerSide MEMBER ServerSide)
    Q_PROPERTY(bool AutoJumpToRun MEMBER AutoJumpToRun)
    Q_PROPERTY(bool ShowStartupNotice MEMBER ShowStartupNotice)
    Q_PROPERTY(bool AllowTabMove MEMBER AllowTabMove)
    Q_PROPERTY(int StartupMsgState MEMBER StartupMsgState)
    Q_PROPERTY(QString SoundFile MEMBER SoundFile)
    Q_PROPERTY(bool TabHistoryAsLastFocus MEMBER TabHistoryAsLastFocus)
    Q_PROPERTY(bool SendErrorReports MEMBER SendErrorReports)
    Q_PROPERTY(bool XActState MEMBER XActState)
    Q_PROPERTY(bool XActSingle MEMBER XActSingle)
    Q_PROPERTY(bool NoExec MEMBER NoExec)
    Q_PROPERTY(bool AllowDelete MEMBER AllowDelete)
    Q_PROPERTY(bool FormatProjectXML MEMBER FormatProjectXML)
    Q_PROPERTY(bool PGIgnoreCaseSort MEMBER PGIgnoreCaseSort)
    Q_PROPERTY(bool KeepSwitchState MEMBER KeepSwitchState)
    Q_PROPERTY(QString GeneratedLoginPassword MEMBER GeneratedLoginPassword)

public:
    // Kinds of output for CheckOutputFolder.
    static constexpr int ScriptOutput = 0;
    static constexpr int ReportOutput = 1;
    static constexpr int ProjectOutput = 2;
    static constexpr int TempOutput = 3;

    // Every data folder starts as DefaultDataFolder(); nothing is created.
    TSystemSettings();
    ~TSystemSettings() override;

    // Copies every stored published property of another settings object,
    // the per-server objects included; other sources are ignored.
    virtual void Assign(const TPersistent* Source);

    // Reads ProjectFolder + SystemSettingsFilename. False when the file is
    // missing or MainForm was never set (InternalErrors stays empty), and
    // when the file cannot be read or is not a settings file (InternalErrors
    // says why; values read before the fault stay). The folder the file was
    // found in stays ProjectFolder whatever the file holds.
    virtual bool Load();
    // Writes the settings file, replacing it only once the new one is
    // complete. False, with the reason in InternalErrors, when ProjectFolder
    // is not an existing folder, MainForm was never set, or nothing could be
    // written.
    virtual bool Save();

    QObject* MainForm() const { return FMainForm; }
    // Remembers the main window (it may be nullptr, as in a run without
    // windows) and makes the document Load and Save use.
    void SetMainForm(QObject* Value);

    // The hidden-warning flags: character N of Warnings, counted from 1,
    // "Y" set and a blank clear.
    bool GetWarningFlag(int N) const;
    void SetWarningFlag(int N, bool Value);
    void ResetWarnings();
    bool HideStructureCompleted() const { return GetWarningFlag(1); }
    void SetHideStructureCompleted(bool Value) { SetWarningFlag(1, Value); }
    bool HideStructureWarning() const { return GetWarningFlag(2); }
    void SetHideStructureWarning(bool Value) { SetWarningFlag(2, Value); }
    bool HideStructureNotUpdated() const { return GetWarningFlag(3); }
    void SetHideStructureNotUpdated(bool Value) { SetWarningFlag(3, Value); }
    bool HideDataCompleted() const { return GetWarningFlag(4); }
    void SetHideDataCompleted(bool Value) { SetWarningFlag(4, Value); }
    bool HideDataWarning() const { return GetWarningFlag(5); }
    void SetHideDataWarning(bool Value) { SetWarningFlag(5, Value); }
    bool HideDataNotUpdated() const { return GetWarningFlag(6); }
    void SetHideDataNotUpdated(bool Value) { SetWarningFlag(6, Value); }
    bool HideBetaWarning() const { return GetWarningFlag(7); }
    void SetHideBetaWarning(bool Value) { SetWarningFlag(7, Value); }
    // Report templates are to be written afresh.
    bool ResetReports() const { return GetWarningFlag(8); }
    void SetResetReports(bool Value) { SetWarningFlag(8, Value); }
    bool HideFirstSchema() const { return GetWarningFlag(9); }
    void SetHideFirstSchema(bool Value) { SetWarningFlag(9, Value); }
    bool HideFirstData() const { return GetWarningFlag(10); }
    void SetHideFirstData(bool Value) { SetWarningFlag(10, Value); }
    bool NoWarnColor() const { return GetWarningFlag(11); }
    void SetNoWarnColor(bool Value) { SetWarningFlag(11, Value); }

    // Known snapshot files, separated by "|"; a list of the older
    // comma-separated form reads with "|" instead.
    QString SnapshotList() const;
    void SetSnapshotList(const QString& Value) { FSnapshotList = Value; }
    // Appends Filename unless the list already holds that exact name.
    void AddSnapshotFile(const QString& Filename);
    void FixSnapShotList();

    // The folder, ending with "/", in which an output file named AFileName
    // of the kind Style (ScriptOutput...) is written for a project kept in
    // CurProjectFolder. Falls back to folders that exist, ending at
    // ProjectFolder; never creates one.
    QString CheckOutputFolder(const QString& CurProjectFolder, const QString& AFileName, int Style) const;
    bool ValidateReportFolder();
    bool ValidateScriptFolder();

    // The history file is AlternateFileName, or ProjectFolder +
    // HistoryFileName. Load: false when History is nullptr or the file does
    // not exist (History then keeps its items); otherwise History is emptied
    // and filled from the file. Errors of the XML layer reach the caller.
    bool LoadProjectHistory(TBaseCollection* History, const QString& AlternateFileName);
    bool SaveProjectHistory(const TBaseCollection* History, const QString& AlternateFileName);

    TSQLServerSystemSettings* SQLServerSettings() const { return FSQLServerSettings.get(); }
    TMySQLSystemSettings* MySQLSettings() const { return FMySQLSettings.get(); }
    TOracleSystemSettings* OracleSettings() const { return FOracleSettings.get(); }

    const QString& InternalErrors() const { return FInternalErrors; }
    QString HistoryFileName() const;

    // Stored settings.
    QString ProjectListFilename = QStringLiteral("SZSS_ProjectList.xml");
    QString ProjectFolder;   // the project list, the projects and this file
    QString Reportfolder;
    QString Scriptfolder;
    QString Tempfolder;      // temporary data-compare files
    int Saveformat = 0;
    QString SysCfgFilename = QStringLiteral("SystemCfg.xml");
    bool SavePassWithServer = true;
    int DefaultProjectType = 0;   // 0 none chosen, 1 schema compare, 2 data compare, 3 schema view
    bool AutoRefreshAfterCompare = false;
    bool AutoHideEmptyAlerts = false;
    bool SQLDisplayTabs = false;
    int TabStops = 0;
    TTabNameStyle TabDisplay = tnsDB;
    QString LogFolder;
    bool AutoUpdateCheck = true;
    TDateTime NextCheck;   // when the next update check is due
    bool LowColorMode = false;
    QString HTTP_Proxy;
    int HTTP_Port = 0;
    QString HTTP_User;
    QString HTTP_Password;   // enciphered in the file
    bool HTTP_Proxy_Active = false;
    int HTTP_Proxy_Type = 0;   // 0 none, 1 basic, 2 digest, 3 NTLM
    QString Email_Host;
    int Email_Port = 0;
    QString Email_User;
    QString Email_password;   // enciphered in the file
    int Email_TLS = 0;   // 0 none, 1 implicit, 2 required, 3 explicit
    QString Email_Sender;
    QByteArray Warnings;
    bool AutoCheckDM = true;
    bool HideTrans = true;
    bool FBContactAllowed = false;
    QString FBEmail;
    bool IsMaximised = false;
    int MonitorPlacement = 0;
    QString StBounds;   // MBounds as the file holds it
    int ResetVersion = 1982;
    int ConnectionTimeOut = 30;
    int CommandTimeout = 30;
    bool AutoSaveProject = false;
    bool AutoPersistFilters = false;
    bool NoPersistTextFilter = false;
    bool ServerSide = false;
    bool AutoJumpToRun = false;
    bool ShowStartupNotice = true;
    bool AllowTabMove = false;
    int StartupMsgState = -1;   // -1 not yet decided; the main window moves it on to 1 and 2
    QString SoundFile;
    bool TabHistoryAsLastFocus = true;
    bool SendErrorReports = false;   // the user agreed that error reports leave the machine
    bool XActState = true;
    bool XActSingle = true;
    bool NoExec = true;
    bool AllowDelete = false;
    bool FormatProjectXML = false;
    bool PGIgnoreCaseSort = false;
    bool KeepSwitchState = false;
    // The password generated CREATE LOGIN scripts give a login whose own
    // the catalog does not reveal; enciphered in the file. Empty: each such
    // login gets a generated password of its own.
    QString GeneratedLoginPassword;

    // Held in memory only.
    bool DoneFirstSchema = false;
    bool DoneFirstData = false;
    QString SystemSettingsFilename = QStringLiteral("SystemSettings.xml");
    TWindowBounds MBounds;
    QString AppFolder;
    int MaxTabs = 20;
    bool HitMaxTabs = false;
    TDateTime LastMaxTabs;
    bool SaveProjLog = false;

private:
    void ReadSettingsFile();
    void ReadBounds();
    void WriteBounds();
    void ApplyStartupNoticeRule();
    QString SettingsFileName() const;
    QString BaseOutputFolder(const QString& CurProjectFolder) const;
    QString DefaultFolderOutput(int Style) const;
    QString ProjectFolderOutput(const QString& BaseFolder, int Style) const;
    static bool ValidateFolder(QString& Folder, const QString& Fallback);

    std::unique_ptr<TSQLServerSystemSettings> FSQLServerSettings;
    std::unique_ptr<TMySQLSystemSettings> FMySQLSettings;
    std::unique_ptr<TOracleSystemSettings> FOracleSettings;
    QString FSnapshotList;
    QPointer<QObject> FMainForm;
    std::unique_ptr<TBaseXML> FXML;
    QString FInternalErrors;
};

// The one settings object of a run, published by the tab manager; nullptr
// until then. Not owned here.
TSystemSettings* GlobalSystemSettings();
void SetGlobalSystemSettings(TSystemSettings* Value);

void RegisterSystemSettingsClasses();
