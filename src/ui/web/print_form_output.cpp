#include "ui/web/print_form.h"

#include "core/run_control.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/web/report_page.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWebEngineView>

namespace {

// How long closing waits for the blank page that releases the report file.
constexpr int PrintReleaseWaitMs = 5000;
// How long the browser may still paint on the printer as the tab closes.
constexpr int PrintBusyWaitMs = 60000;

} // namespace

void TfPrint::ExpandAllThen(std::function<void()> Next)
{
    QPointer<TfPrint> self(this);
    FPage->runJavaScript(QStringLiteral("ProcessAll(1)"), [self, Next = std::move(Next)](const QVariant&) {
        if (self && self->HV) {
            Next();
        }
    });
}

void TfPrint::aPrintPrintExecute()
{
    // One print at a time: the printer lives until the browser is done.
    if (!HV || FPrinter) {
        return;
    }
    ExpandAllThen([this] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!AskPrinter || !AskPrinter(*printer)) {
            return;
        }
        FPrinter = std::move(printer);
        HV->print(FPrinter.get());
    });
}

// The browser paints on the printer from a thread of its own until it says
// it is done; neither may go before.
void TfPrint::WaitForPrinter()
{
    if (!FPrinter || !HV) {
        return;
    }
    QEventLoop wait;
    connect(HV, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
    QTimer::singleShot(PrintBusyWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
}

void TfPrint::PrintFinished(bool Ok)
{
    FPrinter.reset();
    emit Printed(Ok);
}

void TfPrint::bPDFClick()
{
    if (!HV || !AskPdfFileName) {
        return;
    }
    const QString file = AskPdfFileName(FSettings ? FSettings->Reportfolder : QString());
    if (!file.isEmpty()) {
        SavePdf(file);
    }
}

void TfPrint::SavePdf(const QString& FileName)
{
    if (!HV) {
        return;
    }
    ExpandAllThen([this, FileName] { FPage->printToPdf(FileName); });
}

void TfPrint::PdfFinished(const QString& FileName, bool Ok)
{
    ShowNoteText(Ok ? QStringLiteral("Your report has been saved as a PDF")
                    : QStringLiteral("The PDF process failed and the report was not saved"));
    emit PdfSaved(FileName, Ok);
}

void TfPrint::lFileNameClick()
{
    const QString file = lFileName->text();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        ShowNoteText(QStringLiteral("Could not locate the file."));
        return;
    }
    if (OpenFolder) {
        OpenFolder(file);
    }
}

bool TfPrint::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == lFileName && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        lFileNameClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Ctrl+W or Ctrl+F4 in the tab: the project manager closes the selected
// tab once this key event is done with.
void TfPrint::CloseRequested()
{
    PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 3, CurPMItem ? CurPMItem->ID : 0));
}

bool TfPrint::TabCloseQuery()
{
    if (HV) {
        WaitForPrinter();
        ReleaseReportFile();
    }
    AutoDeleteReportFile();
    if (HV) {
        TB->setValue(ZoomStart);
        HV->hide();
        HV->deleteLater();
        HV = nullptr;
        FPage = nullptr;
    }
    return true;
}

void TfPrint::ReleaseReportFile()
{
    QEventLoop wait;
    connect(HV, &QWebEngineView::loadFinished, &wait, &QEventLoop::quit);
    QTimer::singleShot(PrintReleaseWaitMs, &wait, &QEventLoop::quit);
    HV->load(QUrl(QStringLiteral("about:blank")));
    wait.exec();
}

// A command-line run may still hand the file to a later step (mail, copy),
// so it is never deleted then.
void TfPrint::AutoDeleteReportFile()
{
    if (!CurPMItem || CurPMItem->FileToPrint.isEmpty() || !bAutoDelete->isChecked() || RunRequested.load()) {
        return;
    }
    if (QFileInfo::exists(CurPMItem->FileToPrint)) {
        QFile::remove(CurPMItem->FileToPrint);
    }
    TMessage message = MakeMessage(WM_PRINT_FILE_CLOSED, 0, CurPMItem->ID);
    BroadcastMessage(message, false);
}
