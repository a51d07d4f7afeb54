/*
 * Builds the report tab's widgets and runs its browser. The constructor lays out the top bar and a
 * stacked body in which a loading label waits. The first tab selection (PMSelected) makes the
 * browser in that stack through SetupChrome, and ShowReport then points the page's folder guard at
 * the report's folder and loads the file. Load progress goes from the page's loadingChanged into
 * the progress bar, the Back button and the PageLoaded signal. Zoom, Refresh, Back and Auto Delete
 * each check first that HV or the project item exists.
 */
#include "ui/web/print_form.h"

#include "model/util/html_text.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/tab_close_keys.h"
#include "ui/web/browser_setup.h"
#include "ui/web/report_page.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <array>
#include <cmath>
#include <exception>

namespace {

// Step in milliseconds given to TLoadingBar for the bar PB, whose upper bound is PrintBarMax.
constexpr int PrintBarStepMs = 10;
constexpr int PrintBarMax = 1000;
// lFileName starts this far right of bAutoDelete.
constexpr int PrintFileLabelGap = 50;
constexpr double PrintZoomStep = 1.2;
// A zoom-bar position picks one of these exponents for PrintZoomStep, so the nine entries also set
// the slider's range, and position 5 (ZoomStart) is level 0, a factor of 1.
constexpr std::array<double, 9> PrintZoomLevels{-4, -2, -1, -0.5, 0, 0.5, 1, 2, 4};

// Shared head of the built-in error pages; each caller appends the body text and closes body and
// html.
const QString PrintPageHead = QStringLiteral(
    "<html><head><style>body { background-color: #F4F8FB; font-family:Tahoma; vertical-align: middle; "
    "text-align: center;}</style></head><body>");

} // namespace

double ReportZoomFactor(int Position)
{
    // Positions count from 1, so position P reads PrintZoomLevels[P - 1]: position 7 gives 1.2^1 =
    // 1.2, position 9 gives 1.2^4 ≈ 2.07 and position 1 gives 1.2^-4 ≈ 0.48; a position such as 0
    // or 10 uses exponent 0 and so 1.0.
    const bool known = Position >= 1 && Position <= static_cast<int>(PrintZoomLevels.size());
    return std::pow(PrintZoomStep, known ? PrintZoomLevels[static_cast<std::size_t>(Position - 1)] : 0.0);
}

QString ReportNotFoundPage(const QString& FileName)
{
    // The name is encoded because it goes into markup; an empty name yields empty quotes.
    return PrintPageHead + QStringLiteral("Print File \"") + EncodeHTMLText(FileName) +
           QStringLiteral("\" was not found...</body></html>");
}

QString ReportLoadFailedPage(const QString& FileName, const QString& Error)
{
    return PrintPageHead + QStringLiteral("Print File \"") + EncodeHTMLText(FileName) +
           QStringLiteral("\" cannot be loaded<br><br>Error: ") + EncodeHTMLText(Error) +
           QStringLiteral("</body></html>");
}

TfPrint::TfPrint(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fPrint"));
    setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTopPanel();
    layout->addWidget(PM);

    auto* body = new QWidget(this);
    auto* stack = new QStackedLayout(body);
    // StackAll keeps every widget of the stack shown, so the loading label stays laid out under
    // the browser that SetupChrome later adds to this same layout and makes current.
    stack->setStackingMode(QStackedLayout::StackAll);
    lLoading = new QLabel(QStringLiteral("Loading report..."), body);
    lLoading->setObjectName(QStringLiteral("lLoading"));
    lLoading->setAlignment(Qt::AlignCenter);
    stack->addWidget(lLoading);
    layout->addWidget(body, 1);

    // Default sinks and dialogs; any of them may be replaced after construction, and every caller
    // checks for an empty function before using it.
    ShowNoteSink = [this](const QString& Text, int Milliseconds) { ShowNote(this, Text, QImage(), Milliseconds); };
    AskPrinter = [this](QPrinter& Printer) {
        QPrintDialog dialog(&Printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    AskPdfFileName = [this](const QString& StartFolder) {
        QFileDialog dialog(this, QStringLiteral("Save as PDF"), StartFolder, QStringLiteral("PDF File (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        // A cancelled dialog returns an empty string, which bPDFClick treats as cancel;
        // selectedFiles() is checked before first() is taken.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    // Opens the folder holding File, not the file itself.
    OpenFolder = [](const QString& File) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(File).absolutePath()));
    };
    // Ctrl+W and Ctrl+F4 end in CloseRequested, which asks the project manager to close the tab.
    new TTabCloseKeys(this, [this] { CloseRequested(); });
}

TfPrint::~TfPrint()
{
    // Set before the wait, because WaitForPrinter runs a nested event loop, and a tab-selected
    // event reaching PMSelected there must not build a new browser.
    FDestroying = true;
    WaitForPrinter();
    // The page goes before the profile it was made with.
    delete HV;
}

void TfPrint::BuildTopPanel()
{
    PM = new QWidget(this);
    PM->setObjectName(QStringLiteral("PM"));
    bRefresh = BrowserBarButton(PM, "bRefresh", QStringLiteral("Refresh"), QStringLiteral("Reload the page"));
    bBack = BrowserBarButton(PM, "bBack", QStringLiteral("Back"), QStringLiteral("Go Back (Backspace)"));
    // Back starts disabled; LoadingChanged enables it only for some addresses.
    bBack->setEnabled(false);
    bPrint = new QToolButton(PM);
    bPrint->setObjectName(QStringLiteral("bPrint"));
    bPrint->setText(QStringLiteral("Print"));
    bPrint->setToolTip(QStringLiteral("Send the document to the printer"));
    bPrint->setFocusPolicy(Qt::NoFocus);
    // With MenuButtonPopup, a click on the button prints (aPrintPrintExecute), and its arrow opens
    // the menu with Save as PDF.
    bPrint->setPopupMode(QToolButton::MenuButtonPopup);
    auto* printMenu = new QMenu(bPrint);
    printMenu->addAction(QStringLiteral("Save as PDF..."), this, &TfPrint::bPDFClick)
        ->setObjectName(QStringLiteral("aSavePDF"));
    bPrint->setMenu(printMenu);
    bAutoDelete = BrowserBarButton(PM, "bAutoDelete", QStringLiteral("Auto Delete"),
                              QStringLiteral("Automatically delete the print file on close"));
    bAutoDelete->setCheckable(true);
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), PM);
    TB = new QSlider(Qt::Horizontal, PM);
    TB->setObjectName(QStringLiteral("TB"));
    // Range 1 to 9 matches the count of PrintZoomLevels, the positions ReportZoomFactor knows.
    TB->setRange(1, static_cast<int>(PrintZoomLevels.size()));
    TB->setValue(ZoomStart);
    TB->setPageStep(1);
    TB->setTickPosition(QSlider::TicksBelow);
    TB->setFixedWidth(120);
    TB->setFocusPolicy(Qt::NoFocus);
    lFileName = new QLabel(QStringLiteral("File"), PM);
    lFileName->setObjectName(QStringLiteral("lFileName"));
    lFileName->setCursor(Qt::PointingHandCursor);
    lFileName->setToolTip(QStringLiteral("Show the report file in its folder"));
    // QLabel has no clicked signal, so eventFilter catches the left-button release.
    lFileName->installEventFilter(this);
    PB = new QProgressBar(PM);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, PrintBarMax);
    PB->setTextVisible(false);
    PB->setFixedHeight(3);
    // The bar keeps its room while hidden, so that the browser is not
    // resized (and a long page laid out again) as each load starts and ends.
    QSizePolicy barPolicy = PB->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    PB->setSizePolicy(barPolicy);
    FLoadingBar = new TLoadingBar(PB, PrintBarStepMs);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 5, 2);
    row->addWidget(bBack);
    row->addWidget(bRefresh);
    row->addWidget(bPrint);
    row->addSpacing(8);
    row->addWidget(zoomLabel);
    row->addWidget(TB);
    row->addSpacing(8);
    row->addWidget(bAutoDelete);
    row->addSpacing(PrintFileLabelGap);
    row->addWidget(lFileName, 1);
    auto* panel = new QVBoxLayout(PM);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addLayout(row);
    panel->addWidget(PB);
    // The bar starts in its finished state; LoadingChanged passes false when a load starts and
    // true when it ends.
    FLoadingBar->ShowWait(true);

    connect(bRefresh, &QPushButton::clicked, this, &TfPrint::aRefreshPrintExecute);
    connect(bBack, &QPushButton::clicked, this, &TfPrint::bBackClick);
    connect(bPrint, &QToolButton::clicked, this, &TfPrint::aPrintPrintExecute);
    connect(bAutoDelete, &QPushButton::clicked, this, &TfPrint::bAutoDeleteClick);
    // valueChanged fires only on a real change, which is why ShowReport also calls TBChange
    // itself.
    connect(TB, &QSlider::valueChanged, this, &TfPrint::TBChange);
}

void TfPrint::SetTabContext(int TabID, TProjectListItem* Item)
{
    FTabID = TabID;
    CurPMItem = Item;
}

void TfPrint::Load(TProjectListItem* AProjectItem, const TTabViewLoad& /*How*/)
{
    CurPMItem = AProjectItem;
    // Auto Delete mirrors the item's stored choice and is off without an item; bAutoDeleteClick
    // writes the choice back.
    bAutoDelete->setChecked(CurPMItem && CurPMItem->AutoDeletePrint);
    lFileName->setText(QStringLiteral("None"));
    setWindowTitle(ViewCaption());
}

QString TfPrint::ViewCaption() const
{
    return QStringLiteral("Print ") + (CurPMItem ? CurPMItem->PrintName : QString());
}

bool TfPrint::event(QEvent* Event)
{
    // The selection may come as an event of this type or as a window-message event carrying it;
    // both go to PMSelected and are consumed.
    if (Event->type() == QEvent::Type(WM_TAB_SELECTED)) {
        PMSelected();
        return true;
    }
    if (Event->type() >= QEvent::Type(WM_FIRST_MESSAGE) && Event->type() < QEvent::Type(WM_DIMMER_CLOSE)) {
        // Not every event type in the message range is a TWindowMessageEvent; a null cast falls
        // through to QWidget.
        const auto* message = dynamic_cast<const TWindowMessageEvent*>(Event);
        if (message && message->Message.Msg == WM_TAB_SELECTED) {
            PMSelected();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TfPrint::PMSelected()
{
    // No browser is made or reloaded while the application or this tab is closing.
    if (AppClosing.load() || FDestroying) {
        return;
    }
    // A failure leaves the tab as it is; the page says what went wrong.
    try {
        if (!SetupChrome()) {
            return;
        }
        // Every selection, not only the first, reloads the report and resets the zoom.
        ShowReport();
        if (HV->isEnabled() && HV->isVisible()) {
            HV->setFocus();
        }
    } catch (const std::exception&) {
    }
}

bool TfPrint::SetupChrome()
{
    // Once made, the browser is kept; after one failure no further attempt is made, so the error
    // text in lLoading stays.
    if (HV) {
        return true;
    }
    if (FSetupFailed) {
        return false;
    }
    try {
        // A profile of its own, off the record: reports keep no cookies,
        // cache or storage, and its settings touch no other browser.
        FProfile = new QWebEngineProfile(this);
        HV = new QWebEngineView(lLoading->parentWidget());
        HV->setObjectName(QStringLiteral("HV"));
        // The page's parent is HV, so deleting HV in the catch below also deletes the page, and
        // only the pointer is reset there.
        FPage = new TReportPage(FProfile, HV);
        HV->setPage(FPage);
        ConfigureBrowser();
        auto* stack = static_cast<QStackedLayout*>(lLoading->parentWidget()->layout());
        stack->addWidget(HV);
        stack->setCurrentWidget(HV);
        // A blank page first; PMSelected calls ShowReport right after to load the file.
        HV->load(QUrl(QStringLiteral("about:blank")));
        return true;
    } catch (const std::exception&) {
        delete HV;
        HV = nullptr;
        FPage = nullptr;
        FSetupFailed = true;
        lLoading->setText(QStringLiteral("Failed to configure the browser. Reports cannot be displayed."));
        return false;
    }
}

// Pages run the templates' scripts (ToggleDisplay, ProcessAll) but open no
// windows, reach neither the clipboard nor the network and keep no data.
void TfPrint::ConfigureBrowser()
{
    QWebEngineSettings* settings = FPage->settings();
    ConfigureQuietBrowser(HV, settings);
    // Pages may read local files, which the page's guard limits to the report's folder, but may
    // reach no remote address.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // loadingChanged drives the bar and Back; the finished signals end a PDF save or a print, and
    // PrintFinished also releases FPrinter.
    connect(FPage, &QWebEnginePage::loadingChanged, this, &TfPrint::LoadingChanged);
    connect(FPage, &QWebEnginePage::pdfPrintingFinished, this, &TfPrint::PdfFinished);
    connect(HV, &QWebEngineView::printFinished, this, &TfPrint::PrintFinished);
}

void TfPrint::ShowReport()
{
    lFileName->setText(QStringLiteral("None"));
    // setValue emits nothing when the bar is already at ZoomStart, so TBChange is called too, to
    // reset the browser's own zoom.
    TB->setValue(ZoomStart);
    TBChange(ZoomStart);
    if (!HV) {
        return;
    }
    const QString file = CurPMItem ? CurPMItem->FileToPrint : QString();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        // With an empty folder TReportPage refuses every file address, so only the about:blank
        // error page can show.
        FPage->SetFolder(QString());
        DisplayString(ReportNotFoundPage(file));
        return;
    }
    try {
        const QFileInfo info(file);
        // The folder is set before the load, because the page's guard checks each request against
        // it.
        FPage->SetFolder(info.absolutePath());
        HV->load(QUrl::fromLocalFile(info.absoluteFilePath()));
        // The label gets the path only after a successful start; otherwise it keeps "None" and
        // lFileNameClick reports that it cannot locate the file.
        lFileName->setText(file);
    } catch (const std::exception& error) {
        DisplayString(ReportLoadFailedPage(file, QString::fromUtf8(error.what())));
    }
}

void TfPrint::DisplayString(const QString& Value)
{
    if (HV) {
        // The about:blank base passes ReportAddressAllowed, as about addresses always do.
        HV->setHtml(Value, QUrl(QStringLiteral("about:blank")));
    }
}

void TfPrint::LoadingChanged(const QWebEngineLoadingInfo& Info)
{
    switch (Info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // Back is on only while the address being loaded contains DCD_ in any case; loading any
        // other address turns it off.
        bBack->setEnabled(Info.url().toString().contains(QLatin1String("DCD_"), Qt::CaseInsensitive));
        FLoadingBar->ShowWait(false);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        FLoadingBar->ShowWait(true);
        ShowNoteText(QStringLiteral("Cannot load page at this time.\n") + Info.errorString());
        emit PageLoaded(false);
        return;
    // Succeeded and every other finished status stop the bar; only LoadSucceededStatus counts as
    // Ok.
    default:
        FLoadingBar->ShowWait(true);
        emit PageLoaded(Info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        return;
    }
}

void TfPrint::aRefreshPrintExecute()
{
    if (HV) {
        HV->reload();
    }
}

void TfPrint::bBackClick()
{
    if (HV) {
        HV->back();
    }
}

void TfPrint::TBChange(int Position)
{
    if (HV) {
        // Example: position 6 sets 1.2^0.5 ≈ 1.095.
        HV->setZoomFactor(ReportZoomFactor(Position));
    }
}

void TfPrint::bAutoDeleteClick(bool Checked)
{
    if (CurPMItem) {
        // Kept on the item, so Load reads the choice again the next time this tab is loaded.
        CurPMItem->AutoDeletePrint = Checked;
    }
}

void TfPrint::ShowNoteText(const QString& Text)
{
    if (ShowNoteSink) {
        // Each note stays up for NoteMs, 10000 ms.
        ShowNoteSink(Text, NoteMs);
    }
}
