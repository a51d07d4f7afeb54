#include "ui/script/script_tab_form.h"

#include "app/run/control_unit.h"
#include "core/completion_log.h"
#include "core/sqlqrx_error.h"
#include "model/data_rows.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/options/export_encoding.h"
#include "project/project.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/engine/data_project_access.h"
#include "script/schema_script.h"
#include "ui/controls/msg_dialog.h"
#include "ui/data/remember_dialog.h"
#include "ui/data/svr_sync_direction.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The warning flags the two kinds of script ask about.
constexpr int ScriptTabSchemaWarningFlag = 2;
constexpr int ScriptTabDataWarningFlag = 5;
// How long a confirmed close waits for the stopped run to end.
constexpr int ScriptTabStopWaitMs = 1000;
// The project manager's request that closes the selected tab.
constexpr qintptr ScriptTabCloseSelectedTab = 3;

QString ScriptTabCloseQuestionName()
{
    return QStringLiteral("CloseScript1");
}

void ScriptTabColourLabel(QLabel* Label, const QString& Text, const QColor& Colour)
{
    Label->setText(Text);
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, Colour);
    Label->setPalette(palette);
}

} // namespace

TfSvrSync::TfSvrSync(QWidget* Parent)
    : QWidget(Parent)
{
    setWindowTitle(QStringLiteral("Script Manager"));
    auto* layout = new QVBoxLayout(this);
    FServerLabel = new QLabel(this);
    FDatabaseLabel = new QLabel(this);
    FScriptView = new QPlainTextEdit(this);
    FScriptView->setReadOnly(true);
    FScriptView->setLineWrapMode(QPlainTextEdit::NoWrap);
    FScriptView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FScriptView->setPlaceholderText(QStringLiteral("Nothing to script"));
    FScriptView->setAccessibleName(QStringLiteral("Script"));
    FExecuteButton = new QPushButton(QStringLiteral("Execute"), this);
    FExecuteButton->setEnabled(false);
    connect(FExecuteButton, &QPushButton::clicked, this, &TfSvrSync::RunScript);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FExecuteButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(FServerLabel);
    layout->addWidget(FDatabaseLabel);
    layout->addWidget(FScriptView, 1);
}

TfSvrSync::~TfSvrSync()
{
    // An open warning goes without an answer: nothing may start now.
    if (FWarning) {
        disconnect(FWarning, nullptr, this, nullptr);
        delete FWarning;
        FWarning = nullptr;
    }
    // The query worker must hand nothing more to a window that is gone.
    if (FRunning && FCurPMItem) {
        FCurPMItem->Scripting = false;
    }
    // The compare tab gives its script commands back.
    if (FCurPMItem && !AppClosing.load()) {
        PostToAllForms(MakeMessage(WM_SCRIPT_TAB_CLOSED, 0, FCurPMItem->ID));
    }
}

void TfSvrSync::Load(TProjectListItem* ACurPMItem)
{
    if (!ACurPMItem) {
        return;
    }
    FCurPMItem = ACurPMItem;
    ShowScript();
    FinalizeDisplay();
    PerformOnCompletion();
}

void TfSvrSync::SetTabContext(int TabID, TProjectListItem* Item)
{
    FTabID = TabID;
    if (Item) {
        FCurPMItem = Item;
    }
}

void TfSvrSync::Load(TProjectListItem* Item, const TTabViewLoad& /*How*/)
{
    Load(Item);
}

QString TfSvrSync::ScriptText() const
{
    return FScriptView ? FScriptView->toPlainText() : QString();
}

void TfSvrSync::ShowScript()
{
    FScript = std::make_unique<TSchemaScript>();
    try {
        FScript->Make(*FCurPMItem);
        FScriptView->setPlainText(FScript->Text());
    } catch (const ESqlqrxError& Error) {
        FScriptView->setPlainText(Error.Message());
    }
}

QString TfSvrSync::SideName(bool Source) const
{
    const auto* project = dynamic_cast<const TSchemaCompareProject*>(FCurPMItem->RunProject());
    const TBaseConnection* connection =
        project ? (Source ? project->SourceConnection() : project->TargetConnection()) : nullptr;
    if (connection && !connection->DisplayName().isEmpty()) {
        return connection->DisplayName();
    }
    return Source ? FCurPMItem->Source : FCurPMItem->Target;
}

void TfSvrSync::FinalizeDisplay()
{
    const TSvrSyncDirection direction = SvrSyncDirectionFor(
        FCurPMItem->SwitchActive(), IsDataCompareProject(FCurPMItem->RunProject()), SideName(true), SideName(false));
    ScriptTabColourLabel(FServerLabel, direction.ServerText, direction.ServerColour);
    ScriptTabColourLabel(FDatabaseLabel, direction.DatabaseText, direction.DatabaseColour);
    setWindowTitle(QStringLiteral("Scripting %1").arg(FCurPMItem->ProjectName));
    EnableExecute();
}

void TfSvrSync::EnableExecute()
{
    const TBaseConnection* side = ChangedSide();
    FExecuteButton->setEnabled(!FRunning && !FWarning && ScriptReady() && side &&
                               SvrSyncCanExecuteOn(side->ConnectType()));
}

int TfSvrSync::RunWarningFlag() const
{
    return IsDataCompareProject(FCurPMItem->RunProject()) ? ScriptTabDataWarningFlag : ScriptTabSchemaWarningFlag;
}

void TfSvrSync::RunScript()
{
    if (!FCurPMItem || FRunning || FWarning || AppClosing.load()) {
        return;
    }
    TSystemSettings* settings = GlobalSystemSettings();
    const int flag = RunWarningFlag();
    FRunIsStep = false;
    if (settings && settings->GetWarningFlag(flag)) {
        StartScriptRun();
        return;
    }
    FWarning = new TfRemberDlg(this);
    FWarning->setObjectName(QStringLiteral("warndlg"));
    FWarning->Load(flag == ScriptTabDataWarningFlag ? TRememberMode::rmDataScript : TRememberMode::rmSchemaScript,
                   FCurPMItem->SwitchActive());
    FWarning->cbNoShow->setChecked(settings && settings->GetWarningFlag(flag));
    connect(FWarning, &QDialog::finished, this, &TfSvrSync::WarningAnswered);
    FExecuteButton->setEnabled(false);
    FWarning->open();
}

void TfSvrSync::WarningAnswered(int Result)
{
    TfRemberDlg* dialog = FWarning;
    FWarning = nullptr;
    if (!dialog) {
        return;
    }
    // The user's choice not to be warned again holds whatever the answer.
    if (TSystemSettings* settings = GlobalSystemSettings()) {
        settings->SetWarningFlag(RunWarningFlag(), dialog->cbNoShow->isChecked());
    }
    dialog->deleteLater();
    if (Result == QDialog::Accepted && FCurPMItem && !AppClosing.load()) {
        StartScriptRun();
    }
    EnableExecute();
}

void TfSvrSync::PerformOnCompletion()
{
    switch (FCurPMItem->SOC) {
    case socShow:
        NextOnCompletion();
        break;
    case socRun:
    case socHistoryRun:
        FRunIsStep = true;
        StartScriptRun();
        break;
    case socSave:
        SaveSchemaScript();
        NextOnCompletion();
        break;
    case socPrint:
        PrintSchemaScript();
        NextOnCompletion();
        break;
    case socNone:
        break;
    }
}

TOnCompletion* TfSvrSync::OnCompletion() const
{
    TBaseProject* project = FCurPMItem ? FCurPMItem->RunProject() : nullptr;
    return project ? project->OnCompletion() : nullptr;
}

bool TfSvrSync::RunLogActive() const
{
    const TOnCompletion* list = OnCompletion();
    return list && (list->ActiveLog || FCurPMItem->DoDefaultLog);
}

void TfSvrSync::WriteRunLog(const QStringList& Lines) const
{
    TOnCompletion* list = OnCompletion();
    if (Lines.isEmpty() || !RunLogActive() || !OpenLogFile(list->GetLogFilename(), true, true)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!WriteLogLine(Lines[i], i + 1 == Lines.size())) {
            return;
        }
    }
}

void TfSvrSync::NextOnCompletion() const
{
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 1, FCurPMItem->ID));
}

void TfSvrSync::NextRunStep() const
{
    // A run the user started is no step of the On Completion actions.
    if (FRunIsStep) {
        NextOnCompletion();
    }
}

void TfSvrSync::CountFailedStep(const QString& LogLine)
{
    if (TOnCompletion* list = OnCompletion()) {
        ++list->FLastErrorCount;
    }
    WriteRunLog({LogLine});
}

void TfSvrSync::SaveSchemaScript()
{
    TCompleteItem* step = FCurPMItem ? FCurPMItem->NextOnCom() : nullptr;
    if (!step || step->GetSaveName(false).isEmpty()) {
        return;
    }
    // An error text in place of a script is no deployment script.
    if (!ScriptReady()) {
        CountFailedStep(QStringLiteral("Deployment Script could not be generated; nothing was saved"));
        return;
    }
    const QString fileName = step->GetFullSaveName(QStringLiteral("sql"));
    // Written whole before it replaces a file of that name.
    QSaveFile file(fileName);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(ExportPreamble(TExportEncoding::Utf16LE) +
                                  EncodeExportText(ScriptText(), TExportEncoding::Utf16LE)) >= 0 &&
                       file.commit();
    if (!saved) {
        CountFailedStep(QStringLiteral("Deployment Script could not be saved to %1: %2")
                            .arg(fileName, file.errorString()));
        return;
    }
    step->FActualFileName = fileName;
    QStringList lines{QStringLiteral("Saved Deployment Script ") + fileName};
    if (FScript) {
        lines += DroppedObjectLogLines(FScript->DroppedObjects());
    }
    WriteRunLog(lines);
}

void TfSvrSync::PrintSchemaScript()
{
    CountFailedStep(QStringLiteral("Print of the Deployment Script not available"));
}

bool TfSvrSync::ScriptReady() const
{
    return FScript && FScript->Engine() && !FScript->GenerationFailed() && !FScript->Text().isEmpty();
}

TBaseConnection* TfSvrSync::ChangedSide() const
{
    auto* project = FCurPMItem ? dynamic_cast<TSchemaCompareProject*>(FCurPMItem->RunProject()) : nullptr;
    if (!project) {
        return nullptr;
    }
    return FCurPMItem->SwitchActive() ? project->SourceConnection() : project->TargetConnection();
}

bool TfSvrSync::StartScriptRun()
{
    TBaseConnection* side = ChangedSide();
    const bool runnable = side && ControlUnitCommand && ScriptReady();
    FRunErrors = 0;
    if (!runnable) {
        FRunErrors = 1;
        CountFailedStep(QStringLiteral("Deployment Script could not be executed"));
        PostToAllForms(MakeMessage(WM_SCRIPT_DONE, FRunErrors, FCurPMItem->ID));
        NextRunStep();
        return false;
    }
    FCurPMItem->Scripting = true;
    FRunning = true;
    FExecuteButton->setEnabled(false);
    FStopAtFirstError = side->ScriptStopsAtFirstError();
    QStringList lines{QStringLiteral("Starting Deployment Script execution at ") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    lines += DroppedObjectLogLines(FScript->DroppedObjects());
    WriteRunLog(lines);
    // The worker runs a copy of the connection, made as the command starts.
    const QString heldQuery = side->FObjectQuery;
    const TExecScriptAction heldAction = side->FExecScriptAction;
    side->FObjectQuery = FScript->Text();
    side->FExecScriptAction = esaRunQuery;
    const bool started = ControlUnitCommand(taLoadData, FCurPMItem, {MakeEventRec(etiLoadData, QStringLiteral("OnData"))},
                                            nullptr, this, side);
    side->FObjectQuery = heldQuery;
    side->FExecScriptAction = heldAction;
    if (!started) {
        ++FRunErrors;
        EndRun();
        return false;
    }
    return true;
}

bool TfSvrSync::event(QEvent* Event)
{
    const bool windowMessage =
        Event->type() >= QEvent::Type(WM_FIRST_MESSAGE) && Event->type() < QEvent::Type(WM_DIMMER_CLOSE);
    const auto* message = windowMessage ? dynamic_cast<TWindowMessageEvent*>(Event) : nullptr;
    if (message && message->Message.Msg == WM_STOP_SCRIPT) {
        if (FCurPMItem && message->Message.LParam == FCurPMItem->ID) {
            StopScripting();
        }
        return true;
    }
    return QWidget::event(Event);
}

void TfSvrSync::StopScripting()
{
    if (FRunning) {
        FStopRequested = true;
    }
}

bool TfSvrSync::TabCloseQuery()
{
    if (!FCurPMItem || FConfirmCloseTab) {
        return true;
    }
    if (FCurPMItem->Scripting || FCurPMItem->DataScripting) {
        QPointer<TfSvrSync> self(this);
        ShowMsgNonBlocking(ScriptTabCloseQuestionName(), this, nullptr, QStringLiteral("Script Running"),
                           QStringLiteral("A script is currently executing and closing this tab will terminate the "
                                          "script possibly leaving your database in an unexpected state. Are you "
                                          "sure you want to close now?"),
                           [self](QObject*, const QString&, int Result) {
                               if (self) {
                                   self->CloseScriptAnswered(Result);
                               }
                           },
                           bttYesNo, kDialogKindMessage, QString());
        return false;
    }
    // An unanswered warning goes with the tab.
    if (FWarning) {
        disconnect(FWarning, nullptr, this, nullptr);
        FWarning->deleteLater();
        FWarning = nullptr;
    }
    return true;
}

void TfSvrSync::CloseScriptAnswered(int Result)
{
    CloseMsgNonBlocking(ScriptTabCloseQuestionName());
    if (Result != mrDlgYes || !FCurPMItem) {
        return;
    }
    FConfirmCloseTab = true;
    StopScripting();
    WaitForRunEnd();
    TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, ScriptTabCloseSelectedTab, FCurPMItem->ID);
    SendToProjectManager(close);
}

void TfSvrSync::WaitForRunEnd()
{
    if (!FRunning) {
        return;
    }
    // The worker reports the end through the event loop; a timer bounds the
    // wait so a hung statement cannot hold the window.
    QEventLoop loop;
    connect(this, &TfSvrSync::RunEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(ScriptTabStopWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void TfSvrSync::OnData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed)
{
    Q_UNUSED(ErrorMsg);
    Q_UNUSED(RowsProcessed);
    // The rows are this window's to free once handed over.
    if (Status == dsHeader) {
        std::unique_ptr<TRowHeader> header(static_cast<TRowHeader*>(Data));
    } else {
        std::unique_ptr<TRowData> row(static_cast<TRowData*>(Data));
    }
    if (!FRunning) {
        return;
    }
    if (FStopRequested && Status != dsDone && Status != dsStopped) {
        Status = dsPleaseStop;
    }
    if (Status == dsError) {
        ++FRunErrors;
        if (FStopAtFirstError) {
            Status = dsPleaseStop;
        }
    } else if (Status == dsDone || Status == dsStopped) {
        // The script ran on the database: the comparison is out of date.
        FCurPMItem->Updated = true;
        EndRun();
    }
}

void TfSvrSync::EndRun()
{
    FRunning = false;
    FStopRequested = false;
    FCurPMItem->Scripting = false;
    EnableExecute();
    if (TOnCompletion* list = OnCompletion()) {
        list->FLastErrorCount += FRunErrors;
    }
    WriteRunLog({QStringLiteral("Deployment Script execution ended with %1 error(s)").arg(FRunErrors)});
    PostToAllForms(MakeMessage(WM_SCRIPT_DONE, FRunErrors, FCurPMItem->ID));
    NextRunStep();
    emit RunEnded();
}
