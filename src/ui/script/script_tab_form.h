#pragma once

#include "project/project_list_item.h"
#include "ui/controls/tab_view.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSplitter;
class QsciPrinter;
class QToolButton;
class TAlertList;
class TfAlerts;
class TfRemberDlg;
class TfStdDataDisplay;
class TBaseConnection;
class TCompareLayout;
class TOnCompletion;
class TSchema;
class TSchemaScript;
class TZarvoPanelButton;

// The alert area's height under the script: the remembered height unless
// nothing is remembered or it takes more than 80 % of the script area
// (BaseHeight); then 20 % of the tab's height (TabHeight), at least 45.
int SvrSyncAlertHeight(int RememberedHeight, int BaseHeight, int TabHeight);

// The script tab of a project item: it makes the item's schema
// synchronisation script, or shows the data script a worker has written to
// a file, or previews the CREATE DATABASE script of a connection being set
// up. The script sits in a script display, which runs it, saves, prints and
// copies it; the tab warns before a run, names the sides, shows the
// engine's alerts (or the data comparison's notes) and performs the item's
// on-completion script step.
class TfSvrSync : public QWidget, public TTabView, public TTabWindow {
    Q_OBJECT

public:
    explicit TfSvrSync(QWidget* Parent = nullptr);
    ~TfSvrSync() override;

    // Sets the tab up for the item and makes or loads its script: a
    // new-database preview, the data script file (the item's ScriptFilename)
    // or the schema script. A nil item does nothing.
    void Load(TProjectListItem* ACurPMItem, bool AsNewDB, bool AsDataScript);
    void Load(TProjectListItem* ACurPMItem) { Load(ACurPMItem, false, false); }

    // The tab manager's calls. A data script tab waits (Pending) until its
    // file is written; the mode follows the item's run project.
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* Item) override;
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override { return windowTitle(); }
    // Runs the shown script; a new-database preview on the item's temporary
    // connection. Whether it started.
    bool RunFromTmp() override;
    int TabID() const { return FTabID; }
    bool IsPending() const { return FPending; }

    TProjectListItem* CurPMItem() const { return FCurPMItem; }
    // The script as shown (empty for a data script shown from its file).
    QString ScriptText() const;
    TfStdDataDisplay* SQLDetail() const { return FSQLDetail; }
    const TSchemaScript* Script() const { return FScript.get(); }
    // The failed statements of the last run.
    int RunErrors() const;
    bool AsNewDB() const { return FAsNewDB; }
    bool DataMode() const { return FDataMode; }
    // The data script file names generation failures; it never runs.
    bool DataScriptFailed() const { return FDataScriptFailed; }

    // The on-completion steps save and print; each logs what it did, or
    // counts a failed step.
    void SaveSchemaScript();
    void PrintSchemaScript();
    // Starts the run of the script; false (the step counted as failed and
    // ended) when it cannot start.
    bool StartScriptRun();

    // Execute: warns first unless the user asked not to be warned again,
    // then starts the run on OK. The dialog's check box is kept whatever
    // the answer.
    void RunScript();
    // The open warning; nullptr when none is shown.
    TfRemberDlg* WarningDialog() const { return FWarning; }

    // Closing while a script runs asks first and refuses for now; a Yes
    // stops the run and has the project manager close the tab.
    bool TabCloseQuery() override;
    // Asks the run under way to stop at its next statement.
    void StopScripting();

    // Save (or Show for a data script file), Print, Copy and the two
    // toggles.
    void SaveClicked();
    void PrintClicked();
    void CopyClicked();
    void AutoRefreshClicked(bool Pressed);
    void AutoDeleteClicked(bool Pressed);
    // The alert area under the script: shown for the engine's alerts, with
    // the remembered height; hidden by its close image.
    void ShowAlerts();
    void ClearAlertDisplay();

    // Makes the printer of an on-completion print; the default printer
    // unless replaced.
    std::function<std::unique_ptr<QsciPrinter>()> MakePrinter;

    // The controls, for their owner's layout and for tests.
    QPushButton* bSync() const { return FbSync; }
    QPushButton* ExecuteButton() const { return FbSync; }
    QPushButton* bPrintScript() const { return FbPrintScript; }
    QPushButton* bSaveScript() const { return FbSaveScript; }
    QPushButton* bCopyScript() const { return FbCopyScript; }
    QPushButton* bAutoRefresh() const { return FbAutoRefresh; }
    QPushButton* bAutoDelete() const { return FbAutoDelete; }
    TZarvoPanelButton* bNotes() const { return FbNotes; }
    QLabel* lServer() const { return FlServer; }
    QLabel* lDatabase() const { return FlDatabase; }
    QLabel* lScriptFile() const { return FlScriptFile; }
    QLabel* pResultsCaption() const { return FpResultsCaption; }
    QWidget* pAlert() const { return FpAlert; }
    QWidget* pBase() const { return FpBase; }
    QSplitter* MainSplit() const { return FMainSplit; }
    TfAlerts* fAlerts() const { return FfAlerts; }
    const TAlertList* Alerts() const;

signals:
    void RunEnded();

protected:
    bool event(QEvent* Event) override;
    // The alert area takes its height once the tab has its own.
    void showEvent(QShowEvent* Event) override;

private:
    void BuildTopPanel();
    void BuildBase();
    void CreateDisplay();
    // Preferred, or an empty schema of the tab: the display shows nothing
    // without a schema, which only picks the SQL dialect.
    TSchema* ShownSchema(TSchema* Preferred);
    void ScriptSchema();
    void ScriptData();
    void ScriptNewDatabase();
    void ShowDataNotes();
    void DataDisplayFailed();
    void FinalizeDisplay();
    void FinalizeDirection();
    void SetSaveAsShow(bool Show);
    void SetTabCaption();
    // The display name of a side's connection, else the item's text of it.
    QString SideName(bool Source, bool Short) const;
    void PerformOnCompletion();
    // The side the script changes: the target of a data script, the source
    // of a switched schema script, else the target.
    TBaseConnection* ChangedSide() const;
    // A script can run: made (not an error text), and not a data script
    // that names generation failures.
    bool ScriptReady() const;
    QString NotRunnableReason() const;
    TOnCompletion* OnCompletion() const;
    bool RunLogActive() const;
    void WriteRunLog(const QStringList& Lines) const;
    void CountFailedStep(const QString& LogLine);
    void NextOnCompletion() const;
    void ScriptDone(qintptr ItemID);
    void TabSelected();
    // The warning flag Execute asks about: the data or the schema warning.
    int RunWarningFlag() const;
    void WarningAnswered(int Result);
    void EnableCommands();
    void CloseScriptAnswered(int Result);
    // Waits, at most about a second, for the stopped run to end.
    void WaitForRunEnd();
    void ReleaseWarning();
    void PlaceAlertArea();
    void MainSplitMoved();
    TCompareLayout* CompareLayout() const;

    QWidget* FPM = nullptr;
    QPushButton* FbSync = nullptr;
    QPushButton* FbPrintScript = nullptr;
    QPushButton* FbSaveScript = nullptr;
    QPushButton* FbCopyScript = nullptr;
    QPushButton* FbAutoRefresh = nullptr;
    QPushButton* FbAutoDelete = nullptr;
    TZarvoPanelButton* FbNotes = nullptr;
    QLabel* FlServer = nullptr;
    QLabel* FlDatabase = nullptr;
    QLabel* FlScriptFile = nullptr;
    QWidget* FpBase = nullptr;
    QSplitter* FMainSplit = nullptr;
    QWidget* FpResults = nullptr;
    QLabel* FpResultsCaption = nullptr;
    QWidget* FpAlert = nullptr;
    TfAlerts* FfAlerts = nullptr;
    TfStdDataDisplay* FSQLDetail = nullptr;
    TfRemberDlg* FWarning = nullptr;

    TProjectListItem* FCurPMItem = nullptr;
    int FTabID = -1;
    std::unique_ptr<TSchemaScript> FScript;
    std::unique_ptr<TAlertList> FDataAlerts;
    std::unique_ptr<TSchema> FPlainSchema;
    QString FDataScriptFilename;
    QString FNewDBScript;
    bool FAsNewDB = false;
    bool FDataMode = false;
    bool FDataScriptFailed = false;
    bool FPending = false;
    bool FRunning = false;
    bool FRunIsStep = true;
    bool FConfirmCloseTab = false;
    bool FSaveShows = false;
    bool FAlertPlaced = false;
};
