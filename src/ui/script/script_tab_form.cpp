#include "ui/script/script_tab_form.h"

#include "app/run/control_unit.h"
#include "core/completion_log.h"
#include "core/sqlqrx_error.h"
#include "model/data_rows.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/options/export_encoding.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "script/schema_script.h"

#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

#include <memory>

namespace {

QString ScriptTabSideLabel(const QString& Pattern, const QString& Side)
{
    return Pattern.arg(Side);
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
    layout->addWidget(FServerLabel);
    layout->addWidget(FDatabaseLabel);
    layout->addWidget(FScriptView, 1);
}

TfSvrSync::~TfSvrSync()
{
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
    const bool switched = FCurPMItem->SwitchActive();
    FServerLabel->setText(
        ScriptTabSideLabel(switched ? QStringLiteral("Using %1 : TARGET") : QStringLiteral("Using %1 : SOURCE"),
                           SideName(!switched)));
    FDatabaseLabel->setText(ScriptTabSideLabel(
        switched ? QStringLiteral("To Update %1 :  SOURCE") : QStringLiteral("To Update %1 :  TARGET"),
        SideName(switched)));
    setWindowTitle(QStringLiteral("Scripting %1").arg(FCurPMItem->ProjectName));
}

void TfSvrSync::PerformOnCompletion()
{
    switch (FCurPMItem->SOC) {
    case socShow:
        NextOnCompletion();
        break;
    case socRun:
    case socHistoryRun:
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
        NextOnCompletion();
        return false;
    }
    FCurPMItem->Scripting = true;
    FRunning = true;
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
    FCurPMItem->Scripting = false;
    if (TOnCompletion* list = OnCompletion()) {
        list->FLastErrorCount += FRunErrors;
    }
    WriteRunLog({QStringLiteral("Deployment Script execution ended with %1 error(s)").arg(FRunErrors)});
    PostToAllForms(MakeMessage(WM_SCRIPT_DONE, FRunErrors, FCurPMItem->ID));
    NextOnCompletion();
}
