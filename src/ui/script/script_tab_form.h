#pragma once

#include "project/project_list_item.h"
#include "sqltext/model_enums.h"
#include "ui/controls/tab_view.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TfRemberDlg;
class TBaseConnection;
class TOnCompletion;
class TSchemaScript;

// The script tab of a schema comparison, in its least form: it makes the
// project item's synchronisation script, shows it read-only, and performs
// the item's on-completion script step (show, save, deploy, print). The run
// of a deployment goes to the run control's query worker on the side the
// script changes; the tab counts the failed statements and reports the end.
class TfSvrSync : public QWidget, public TTabView, public TTabWindow {
    Q_OBJECT

public:
    explicit TfSvrSync(QWidget* Parent = nullptr);
    ~TfSvrSync() override;

    // Makes and shows the item's script, then acts on its on-completion
    // step (the item's SOC). A nil item does nothing.
    void Load(TProjectListItem* ACurPMItem);

    // The tab manager's calls: a script tab shows its script at once and
    // never waits for a run.
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* /*Item*/) override {}
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override { return windowTitle(); }
    int TabID() const { return FTabID; }

    TProjectListItem* CurPMItem() const { return FCurPMItem; }
    // The script as shown.
    QString ScriptText() const;
    QPlainTextEdit* ScriptView() const { return FScriptView; }
    const TSchemaScript* Script() const { return FScript.get(); }
    // The failed statements of the deployment under way or last ended.
    int RunErrors() const { return FRunErrors; }

    // The on-completion steps. Each ends with the next step's request to
    // the project manager; a deployment does so when its run has ended.
    void SaveSchemaScript();
    void PrintSchemaScript();
    // Starts the deployment; false (the step counted as failed and ended)
    // when it cannot start.
    bool StartScriptRun();

    // Execute: warns first unless the user asked not to be warned again,
    // then starts the deployment on OK. The dialog's check box is kept
    // whatever the answer.
    void RunScript();
    QPushButton* ExecuteButton() const { return FExecuteButton; }
    // The open warning; nullptr when none is shown.
    TfRemberDlg* WarningDialog() const { return FWarning; }

    // Closing while a script runs asks first and refuses for now; a Yes
    // stops the run and has the project manager close the tab.
    bool TabCloseQuery() override;
    // Asks the run under way to stop at its next statement.
    void StopScripting();

    // The query worker's rows: errors are counted, the end finishes the run.
    Q_INVOKABLE void OnData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed);

signals:
    void RunEnded();

protected:
    bool event(QEvent* Event) override;

private:
    void CloseScriptAnswered(int Result);
    // Waits, at most about a second, for the stopped run to end.
    void WaitForRunEnd();
    void ShowScript();
    void FinalizeDisplay();
    // The display name of a side's connection, else the item's text of it.
    QString SideName(bool Source) const;
    void PerformOnCompletion();
    // The side the script changes: the source when the item is switched.
    TBaseConnection* ChangedSide() const;
    // A script was made (not an error text in its place).
    bool ScriptReady() const;
    TOnCompletion* OnCompletion() const;
    bool RunLogActive() const;
    void WriteRunLog(const QStringList& Lines) const;
    void CountFailedStep(const QString& LogLine);
    void EndRun();
    void NextOnCompletion() const;
    // After a run: the next On Completion step when the run was one.
    void NextRunStep() const;
    // The warning flag Execute asks about: the data or the schema warning.
    int RunWarningFlag() const;
    void WarningAnswered(int Result);
    void EnableExecute();

    // Children of the window.
    QLabel* FServerLabel = nullptr;
    QLabel* FDatabaseLabel = nullptr;
    QPlainTextEdit* FScriptView = nullptr;
    QPushButton* FExecuteButton = nullptr;
    TfRemberDlg* FWarning = nullptr;
    TProjectListItem* FCurPMItem = nullptr;
    int FTabID = -1;
    std::unique_ptr<TSchemaScript> FScript;
    bool FRunning = false;
    int FRunErrors = 0;
    bool FStopAtFirstError = false;
    bool FStopRequested = false;
    bool FRunIsStep = true;
    bool FConfirmCloseTab = false;
};
