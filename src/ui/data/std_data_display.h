#pragma once

#include "sqltext/model_enums.h"
#include "ui/controls/sql_editor_commands.h"
#include "ui/data/script_messages.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QProgressBar;
class QSplitter;
class QTableView;
class QTimer;
class QToolButton;
class QsciPrinter;
class TProjectListItem;
class TResultGridModel;
class TResultRows;
class TSchema;
class TScriptMessagesModel;
class TScriptMessagesView;
class TSQLEditor;

// The display that shows a SQL script in the editor and, once it runs, the
// messages of the run underneath: errors counted as they come, a select's
// rows in a grid, and at the end the deployment summary in the project's
// completion log and, when the project asks for it, the deployment log.
// The script tab creates one per script, sets CurPMItem and the sync style,
// loads the script as text or as a file and runs it.
class TfStdDataDisplay : public QWidget {
    Q_OBJECT

public:
    explicit TfStdDataDisplay(QWidget* Parent = nullptr);
    ~TfStdDataDisplay() override;

    // Shows script text, editable; restores the item's display settings.
    void Load(TSchema* ASchema, const QString& SQL);
    // Shows a script file read-only in the editor's paged mode; the loading
    // indicator appears only when paging takes longer than two seconds.
    void LoadFromFile(TSchema* ASchema, const QString& Filename);
    // The editor alone, or the editor over the result panel (Style 1: the
    // message list only).
    void ShowOnlySQL();
    void ShowSQLAndMore(int Style);
    // Runs the shown script; UseTempCon runs a create-database script on the
    // item's temporary connection. Rethrows what starting the run raised.
    void RunQuery(bool UseTempCon);

    // Saves the script to FName (".sql" added without an extension; the
    // settings choose the folder) or, without FName, to the file the save
    // dialog asks for. ".rtf" gets the selection as RTF; anything else the
    // script as UTF-16 LE with a byte-order mark, or in paged mode a byte
    // copy of the script file. False when nothing was saved (a note says why).
    bool SaveScript(const QString& FName = QString());
    // The selection as RTF (Mode 1), or just a check that copying is
    // allowed (Mode 0). False, with a note, for a paged selection too large.
    bool PrepExporter(int Mode);
    const QByteArray& ExportedRtf() const { return FExportedRtf; }
    // "Copy as RTF": the selection as RTF and as plain text.
    void CopyAsRtf();
    // Comments out the selected lines with "--", or removes a leading "--".
    void ToggleComment();
    void ToggleBookmark(int Digit);
    void GotoBookmark(int Digit);
    // Prints the script: AutoSend one copy of everything on the default
    // printer at once, otherwise as the print dialog says.
    void PrintScript(bool AutoSend);
    // Prints on Printer the selected lines only, or everything within the
    // printer's page range and copies. False, with a note, when it fails.
    bool PrintScriptOn(QsciPrinter& Printer, bool SelectionOnly);
    // Ctrl+F: the selection, else the word at the caret, into the search edit.
    void SearchSelectedWord();
    QLineEdit* eFind() const { return FeFind; }
    // Replace (Ctrl+R, Ctrl+H): the replace box, then ReplaceInScript.
    void ShowReplace();
    // Replaces Find by Replacement in the script, once or everywhere after
    // the caret, asking the editor's OnReplaceText first with frPrompt.
    // Returns the number of replacements.
    int ReplaceInScript(const QString& Find, const QString& Replacement, quint16 Options, bool Once);

    void SetStop(bool Value);
    void StopScript() { SetStop(true); }
    void PauseScript() {}
    bool Stop() const { return FStop; }

    // Saves the message list as shown (filter applied). False when it has no
    // rows or the file could not be written (a note says why).
    bool SaveGridToFile(const QString& Filename, TSaveStyle Style, bool IncHeader, bool ErrorsOnly);
    // "Only Errors": hides every row but the errors.
    void FilterErrors(bool ApplyFilter);
    void LockResultPanel(bool Lock);
    void SetLoading(bool IsOn);
    void LoadingPagesDone();

    // The runner's callbacks.
    void ScriptRowUpdate(const QString& Msg, int RowsProcessed, TDataStatus& Status, void* PtrRowData);
    void ScriptExecuted(QObject* Sender, int RowsProcessed, TDataStatus& Status);
    void ScriptRunDone();
    // A run the user stopped ends as any other, with the stop noted.
    void ScriptStopped();
    // Brings the lists up to the rows the runner kept so far and, during a
    // run, shows the list's end. Rows reach the lists this way, at most a
    // short while after they arrived, and at the run's end.
    void ShowPendingRows();

    // Goes to the "(Line:n)" line of the message row at Index of the list.
    void GotoMessageLine(const QModelIndex& Index);
    // Finds the next (or previous) message that holds eDataFind's text.
    bool FindMessage(bool Backwards);
    // The selected messages as text: the title line, then a line per row.
    QString SelectedMessagesText() const;

    TProjectListItem* CurPMItem() const { return FCurPMItem; }
    void SetCurPMItem(TProjectListItem* Value) { FCurPMItem = Value; }
    // Whether a run's end asks the project manager for the next
    // on-completion step; a run the user starts is no step.
    bool NextStepAfterRun() const { return FNextStepAfterRun; }
    void SetNextStepAfterRun(bool Value) { FNextStepAfterRun = Value; }
    bool IsSyncStyle() const { return FIsSyncStyle; }
    void SetIsSyncStyle(bool Value) { FIsSyncStyle = Value; }
    bool ScriptFromFile() const { return FScriptFromFile; }
    void SetScriptFromFile(bool Value) { FScriptFromFile = Value; }
    const QString& ScriptFilename() const { return FScriptFilename; }
    void SetScriptFilename(const QString& Value) { FScriptFilename = Value; }
    TSchema* Schema() const { return FSchema; }
    bool Running() const { return FRunning; }
    bool PagesLoaded() const { return FPagesLoaded; }
    bool CreateDBMode() const { return FCreateDBMode; }
    int FontSize() const { return FFontSize; }
    void SetFontSize(int Value);
    TResultRows* ActiveDataRows() const { return FActiveDataRows.get(); }

    TSQLEditor* DataSQL() const { return FDataSQL; }
    QWidget* pResult() const { return FpResult; }
    QWidget* pBase() const { return FpBase; }
    QLabel* lErrCount() const { return FlErrCount; }
    QToolButton* bErrFilter() const { return FbErrFilter; }
    QLineEdit* eDataFind() const { return FeDataFind; }
    TScriptMessagesView* vtResults() const { return FvtResults; }
    QTableView* vtData() const { return FvtData; }
    QLabel* pEmpty() const { return FpEmpty; }
    QProgressBar* PB() const { return FPB; }
    QLabel* lLoading() const { return FlLoading; }
    QMenu* popDataActions() const { return FpopDataActions; }
    QMenu* popTextActions() const { return FpopTextActions; }
    QAction* mCaseSensitive() const { return FmCaseSensitive; }
    QAction* mWholeWords() const { return FmWholeWords; }
    QAction* mWrapSearch() const { return FmWrapSearch; }
    QAction* mAllowRegEx() const { return FmAllowRegEx; }
    QAction* mWordWrap() const { return FmWordWrap; }
    QAction* mShowSpecialChars() const { return FmShowSpecialChars; }

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Makes the runner on first use and binds its events to the display.
    void PrepareRunner();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildActionBar();
    void BuildResultPanel();
    void BuildTextActions();
    void BuildDataActions();
    // Editor options, tab width and the font every load sets.
    void PrepareEditor();
    void RestoreDisplaySettings();
    void StoreDisplaySettings();
    void SetShowSpecialChars(bool Value);
    void SetEditorWordWrap(bool Value);
    void UpdateSearchOptionsImage();
    void FindInScript(bool Backwards);
    void CopyScript();
    QString AskScriptSaveName();
    void BuildEditorCommands();
    bool SaveScriptRtf(const QString& FileName);
    bool SaveScriptText(const QString& FileName);
    bool CopyScriptFile(const QString& FileName);
    void ErrorStopValueFromProject();
    // The run's end, step by step.
    void EndRun(bool Stopped);
    void ReleaseUnstartedRun();
    void SendRunEndMessages();
    void MarkItemUpdated(int Errors);
    QString DeploymentLogName() const;
    void WriteCompletionLog(int Errors, bool Stopped);
    void WriteDeploymentLog(int Errors);
    void PostProgressText(const QString& Text);
    bool ReportsProgress() const;
    void ReportCreateDB(QObject* Sender, TDataStatus Status);
    void FollowExecution(int RowsProcessed);
    void SaveMessagesAs(TSaveStyle Style);
    void CopySelectedMessages();
    void ShowHeaderGrid();
    int ScriptLogOption() const;
    // The shown texts of every message row, shown or hidden.
    QStringList AllMessageTexts() const;

    TSQLEditor* FDataSQL = nullptr;
    QSplitter* FSplit = nullptr;
    QWidget* FpActions = nullptr;
    QLabel* FlLoading = nullptr;
    QProgressBar* FPBStart = nullptr;
    QLineEdit* FeFind = nullptr;
    QToolButton* FbSearchOptions = nullptr;
    QToolButton* FbNext = nullptr;
    QToolButton* FbPrev = nullptr;
    QToolButton* FbSQLAction = nullptr;
    QLabel* FlSearchMsg = nullptr;
    QMenu* FpopSearch = nullptr;
    QAction* FmCaseSensitive = nullptr;
    QAction* FmWholeWords = nullptr;
    QAction* FmWrapSearch = nullptr;
    QAction* FmAllowRegEx = nullptr;
    QMenu* FpopTextActions = nullptr;
    QAction* FmWordWrap = nullptr;
    QAction* FmShowSpecialChars = nullptr;

    QWidget* FpResult = nullptr;
    QWidget* FpBase = nullptr;
    QLabel* FlErrCount = nullptr;
    QToolButton* FbErrFilter = nullptr;
    QLineEdit* FeDataFind = nullptr;
    QToolButton* FbDataNext = nullptr;
    QToolButton* FbDataPrev = nullptr;
    QToolButton* FbActions = nullptr;
    QMenu* FpopDataActions = nullptr;
    QSplitter* FResultSplit = nullptr;
    TScriptMessagesView* FvtResults = nullptr;
    QTableView* FvtData = nullptr;
    QLabel* FpEmpty = nullptr;
    QProgressBar* FPB = nullptr;
    QTimer* FtimerLoad = nullptr;
    // Gathers the rows of a run into one list update.
    QTimer* FtimerRows = nullptr;

    TScriptMessagesModel* FMessages = nullptr;
    TResultGridModel* FGrid = nullptr;
    std::unique_ptr<TResultRows> FActiveDataRows;

    TProjectListItem* FCurPMItem = nullptr;
    TSchema* FSchema = nullptr;
    QString FScriptFilename;
    QFont FEditorFont;
    int FFontSize = 9;
    bool FScriptFromFile = false;
    bool FStop = false;
    bool FCreateDBMode = false;
    bool FIsSyncStyle = false;
    bool FNextStepAfterRun = true;
    bool FRunning = false;
    bool FPagesLoaded = false;
    bool FDestroying = false;
    int FErrorCount = 0;
    QByteArray FExportedRtf;
    bool FIsReplaceActiveForTab = false;
    quint16 FRepOptions = 0;
    TEditorBookmarks FBookmarks;
};
