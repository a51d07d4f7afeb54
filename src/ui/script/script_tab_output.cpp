// Saving, showing, printing and copying the script, and the two toggles.

#include "ui/script/script_tab_form.h"

#include "core/sqlqrx_error.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "script/schema_script.h"
#include "ui/controls/clear_panel.h"
#include "ui/data/std_data_display.h"

#include <Qsci/qsciprinter.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include <exception>

namespace {

// Each note raised here stays up for 10000 ms, which is ten seconds.
constexpr int ScriptOutputNoteMs = 10000;

// PrintSchemaScript falls back on this printer when no MakePrinter factory is set: a
// high-resolution printer that prints one copy.
std::unique_ptr<QsciPrinter> ScriptOutputDefaultPrinter()
{
    auto printer = std::make_unique<QsciPrinter>(QPrinter::HighResolution);
    printer->setCopyCount(1);
    return printer;
}

} // namespace

// Does nothing without an item or display, while a state is pending, or once the application is
// closing. When FSaveShows is set, the button opens the folder of FDataScriptFilename instead of
// saving. Any std::exception from either path becomes a note, so none leaves the slot.
void TfSvrSync::SaveClicked()
{
    if (!FCurPMItem || !FSQLDetail || FPending || AppClosing.load()) {
        return;
    }
    try {
        if (FSaveShows) {
            // The folder of the script file; no shell command is built.
            const QUrl folder = QUrl::fromLocalFile(QFileInfo(FDataScriptFilename).absolutePath());
            if (!QDesktopServices::openUrl(folder)) {
                ShowNote(this, QStringLiteral("The script folder could not be opened"), QImage(), ScriptOutputNoteMs);
            }
            return;
        }
        FSQLDetail->SaveScript();
    } catch (const std::exception& Error) {
        ShowNote(this, QString::fromUtf8(Error.what()), QImage(), ScriptOutputNoteMs);
    }
}

void TfSvrSync::PrintClicked()
{
    if (!FSQLDetail || FPending) {
        return;
    }
    FSQLDetail->PrintScript(false);
}

void TfSvrSync::CopyClicked()
{
    if (!FSQLDetail || FPending) {
        return;
    }
    // Sent synchronously to the display. LParam carries the item's ID, or 0 without an item.
    TWindowMessageEvent copy(MakeMessage(WM_COPY_SCRIPT, 0, FCurPMItem ? FCurPMItem->ID : 0));
    QCoreApplication::sendEvent(FSQLDetail, &copy);
}

void TfSvrSync::AutoRefreshClicked(bool Pressed)
{
    TBaseProject* project = FCurPMItem ? FCurPMItem->RunProject() : nullptr;
    if (!project) {
        return;
    }
    // The choice is stored on both the item and its running project. Without a running project
    // neither changes.
    FCurPMItem->AutoRefresh = Pressed;
    project->AutoRefreshAfterCompare = Pressed;
}

void TfSvrSync::AutoDeleteClicked(bool Pressed)
{
    if (FCurPMItem) {
        FCurPMItem->AutoDeleteDS = Pressed;
    }
}

// This is the on-completion save step. It acts only when the next step has a save name. A failure
// adds to the error count and is logged. Only a successful save records the file name on the step.
void TfSvrSync::SaveSchemaScript()
{
    TCompleteItem* step = FCurPMItem ? FCurPMItem->NextOnCom() : nullptr;
    if (!FSQLDetail || !step || step->GetSaveName(false).isEmpty()) {
        return;
    }
    // An error text in place of a script is no deployment script.
    if (!ScriptReady()) {
        CountFailedStep(QStringLiteral("Deployment Script could not be generated; nothing was saved"));
        return;
    }
    const QString fileName = step->GetFullSaveName(QStringLiteral("sql"));
    if (!FSQLDetail->SaveScript(fileName)) {
        CountFailedStep(QStringLiteral("Deployment Script could not be saved to %1").arg(fileName));
        return;
    }
    step->FActualFileName = fileName;
    QStringList lines{QStringLiteral("Saved Deployment Script ") + fileName};
    if (FScript) {
        lines += DroppedObjectLogLines(FScript->DroppedObjects());
    }
    WriteRunLog(lines);
}

// Uses MakePrinter when set, else the default printer. A null printer or a failed print counts as
// a failed step, and nothing "sent" is logged.
void TfSvrSync::PrintSchemaScript()
{
    if (!FSQLDetail || FPending) {
        return;
    }
    std::unique_ptr<QsciPrinter> printer = MakePrinter ? MakePrinter() : ScriptOutputDefaultPrinter();
    if (!printer || !FSQLDetail->PrintScriptOn(*printer, false)) {
        CountFailedStep(QStringLiteral("Deployment Script could not be printed"));
        return;
    }
    WriteRunLog({QStringLiteral("Sent Script to default printer")});
}
