/*
 * Tests the report tab TfPrint inside a shown host widget, using a temporary project folder that
 * holds a report folder and a private sibling, and a project item with ID 42. Each test loads a
 * file into the item, selects the tab by sending it a tab-selected window message, and waits on
 * the PageLoaded signal before probing the page with JavaScript. State is shared through
 * callbacks: the fixture's Notes and Loads lists collect what the tab reports, and the router's
 * lists collect the window messages it sends. Later assertions read that state, so each test
 * clears or snapshots it before the step it checks.
 */
#include "ui/web/print_form.h"

#include "app/web/loopback_peers.h"
#include "core/run_control.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/data/report_templates.h"
#include "ui/data/report_test_project.h"
#include "ui/data/server_print.h"
#include "ui/web/report_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace print_form_test {

using namespace web_test_peers;

// Records what the report tab tells the windows and the project manager.
class TPrintRouter : public TWindowMessageRouter {
public:
    // Sorts each message into Posted or Sent by the Post flag and always answers 1; the tests here
    // only read Sent.
    int Broadcast(TMessage& Message, bool Post) override
    {
        (Post ? Posted : Sent).push_back(Message);
        return 1;
    }
    // Synchronous sends to the project manager and posts to the main form are dropped; only posts
    // to the project manager are kept, and the close-shortcut test reads them.
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    // Each list holds the messages in arrival order; tests clear a list before the case that reads
    // it.
    std::vector<TMessage> Sent;
    std::vector<TMessage> Posted;
    std::vector<TMessage> ToProjectManager;
};

// The text of the PDF file FileName, as pdftotext reads it.
QString PdfText(const QString& FileName)
{
    // Runs pdftotext with -layout and "-" as the output file, so the text comes back on standard
    // output; it waits at most 30 seconds.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), FileName, QStringLiteral("-")});
    // A timeout or a non-zero exit returns the "pdftotext failed: " text plus standard error, so a
    // following contains() assertion fails and prints the reason.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report tab in a shown host, for the item of a project with ID 42;
// its report folder is a temporary one, beside a folder it may not show.
class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout is <temp>/reports as the report folder and <temp>/private as a sibling that
        // the link test expects to be refused.
        ASSERT_TRUE(Folder.isValid());
        ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("reports")));
        ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("private")));
        // The router is installed before the form is created, so any message the form sends
        // reaches the recorder; TearDown uninstalls it.
        SetWindowMessageRouter(&Router);
        Settings.ProjectFolder = Folder.path();
        // The report folder setting is the folder the link test stays inside, and the PDF test
        // expects the save dialog to start there.
        Settings.Reportfolder = ReportFolder();
        Item.ID = 42;
        Item.ProjectName = QStringLiteral("Shop");
        Item.PrintName = QStringLiteral("Compare Shop");
        Host.resize(1000, 700);
        auto* layout = new QVBoxLayout(&Host);
        // The form is parented to Host, which deletes it; Form only borrows the pointer.
        Form = new TfPrint(&Host);
        layout->addWidget(Form);
        Form->SetSettings(&Settings);
        // Notes replace what the user would see, so tests can compare exact messages; the second
        // argument is ignored.
        Form->ShowNoteSink = [this](const QString& Text, int) { Notes << Text; };
        // Loads keeps every PageLoaded result in order; WaitLoaded compares its size with an
        // earlier snapshot to tell a new load from an old one.
        QObject::connect(Form, &TfPrint::PageLoaded, &Host, [this](bool Ok) { Loads << Ok; });
        Host.show();
    }

    void TearDown() override
    {
        // RunRequested is the flag the close test sets; clearing it here keeps a failed assertion
        // from carrying a command-line run into the next test.
        RunRequested = false;
        SetWindowMessageRouter(nullptr);
    }

    QString ReportFolder() const { return Folder.filePath(QStringLiteral("reports")); }

    // Writes Text as UTF-8, replacing any earlier content, and returns Path; a failed open is
    // reported, but the test goes on.
    QString WriteFile(const QString& Path, const QString& Text)
    {
        QFile file(Path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
        file.write(Text.toUtf8());
        return Path;
    }

    QString WriteReport(const QString& Name, const QString& Text)
    {
        return WriteFile(ReportFolder() + u'/' + Name, Text);
    }

    void Select()
    {
        // The message is delivered synchronously through sendEvent; the tests show that the
        // browser only exists after a selection, and that each selection loads the page again.
        TWindowMessageEvent selected(MakeMessage(WM_TAB_SELECTED, 1, 0));
        QCoreApplication::sendEvent(Form, &selected);
    }

    // The tab shows File once it is selected; false when it did not load.
    bool Show(const QString& File)
    {
        // Load only takes the item; the page is shown once the tab is selected.
        Item.FileToPrint = File;
        Form->Load(&Item);
        return SelectAndWait();
    }

    bool SelectAndWait()
    {
        // The size is taken before selecting, so a PageLoaded emitted during sendEvent still
        // counts as new.
        const qsizetype before = Loads.size();
        Select();
        return WaitLoaded(before);
    }

    // Waits for a load after the first Before ones; whether it succeeded.
    bool WaitLoaded(qsizetype Before)
    {
        // The first wait needs a new load result and a URL whose scheme is not about; the second
        // waits until no load is running. Success is the last recorded result, so a failed load
        // after an earlier success still gives false.
        WaitUntil([&] { return Loads.size() > Before && Form->Browser()->url().scheme() != QLatin1String("about"); });
        WaitUntil([&] { return !Form->Browser()->page()->isLoading(); });
        return Loads.size() > Before && Loads.last();
    }

    // Waits up to a minute: printing rasterises every page, slowly under
    // the sanitizers.
    static bool WaitLong(const std::function<bool()>& Done)
    {
        // Repeats WaitUntil, with its own timeout, up to six times and stops as soon as Done
        // holds; Done is checked once more for the result.
        for (int round = 0; round < 6 && !Done(); ++round) {
            WaitUntil(Done);
        }
        return Done();
    }

    // What Script answers in the page.
    QVariant RunScript(const QString& Script)
    {
        QVariant answer;
        bool done = false;
        // The answer arrives later in the event loop, so WaitUntil must process events until the
        // callback sets done; a script that never answers leaves answer as an invalid QVariant.
        Form->Browser()->page()->runJavaScript(Script, [&](const QVariant& Value) {
            answer = Value;
            done = true;
        });
        WaitUntil([&] { return done; });
        return answer;
    }

    // A report built by the report writers from the small MySQL project
    // whose table name is markup; false when it could not be built.
    bool BuildShopReport(bool DataCompare)
    {
        QString error;
        // ShopProject reports any setup problem through error, which must stay empty; its project
        // becomes the item's run project.
        Item.SetRunProject(report_test_project::ShopProject(DataCompare, error));
        EXPECT_EQ(error, QString());
        // The printer reads the report folder from Settings; if Load refuses the item, the method
        // returns false before any report is written.
        Printer = std::make_unique<TMySQLPrint>();
        Printer->SetSystemSettings(&Settings);
        if (!Printer->Load(&Item)) {
            return false;
        }
        // Success also requires the writer to have set Item.FileToPrint to the file it reports as
        // written.
        const bool built = DataCompare ? Printer->PrintDataCompare() : Printer->PrintSchemaCompare();
        EXPECT_TRUE(built) << Printer->ErrorMsg().toStdString();
        return built && Item.FileToPrint == Printer->PrintFileName();
    }

    QTemporaryDir Folder;
    TPrintRouter Router;
    TSystemSettings Settings;
    TProjectListItem Item;
    std::unique_ptr<TBasePrint> Printer;
    QWidget Host;
    TfPrint* Form = nullptr;
    QStringList Notes;
    QList<bool> Loads;
};

// --- the report and what a page may reach ---------------------------------------

TEST_F(PrintFormTest, DataCompareReportShowsTheHostileNameAsTextAndRunsOnlyTheTemplatesScripts)
{
    ASSERT_TRUE(BuildShopReport(true));
    Form->Load(&Item);
    // The caption is "Print " plus PrintName, here "Print Compare Shop".
    EXPECT_EQ(Form->ViewCaption(), QStringLiteral("Print ") + Item.PrintName);
    EXPECT_EQ(Form->Browser(), nullptr) << "no browser before the tab is selected";
    ASSERT_TRUE(SelectAndWait());
    EXPECT_EQ(Form->FileLabel()->text(), Item.FileToPrint);

    // Counts leaf elements whose trimmed text is exactly the hostile name; at least one means the
    // name reached the page as text rather than being parsed into elements.
    const QVariant leaves = RunScript(QStringLiteral(
        "Array.from(document.body.querySelectorAll('*')).filter(e => e.children.length == 0 && "
        "e.textContent.trim() == '%1').length").arg(report_test_project::HostileName));
    EXPECT_GE(leaves.toInt(), 1) << "the cell holding the name shows it as its text";
    // The page's script count must equal the number of "<script" occurrences in the DataCompareSum
    // template, so the report adds no script beyond the template's.
    const QString templateText = LoadReportTemplate(ReportFolder() + u'/', TReportTemplateKind::DataCompareSum);
    EXPECT_EQ(RunScript(QStringLiteral("document.scripts.length")).toInt(),
              templateText.count(QStringLiteral("<script"), Qt::CaseInsensitive));
    // No note was shown while building and showing the report.
    EXPECT_TRUE(Notes.isEmpty()) << Notes.join(u'|').toStdString();
}

TEST_F(PrintFormTest, LinksOutOfTheReportFolderAreRefusedAndNoRequestLeavesTheMachine)
{
    // A loopback HTTP server without TLS; its Requests list shows whether anything in the page
    // reached the network.
    THttpPeer peer(TPeerTls::None, QSslCertificate(), QSslKey());
    const QString outside = WriteFile(Folder.filePath(QStringLiteral("private/secret.html")),
                                      QStringLiteral("<html><body>secret</body></html>"));
    const QString peerAddress = QStringLiteral("http://") + peer.HostAndPort();
    // The report links to the web, to a file outside the folder by absolute URL and by a relative
    // "..", and pulls an image, a frame and a fetch from the loopback server.
    const QString report = WriteReport(
        QStringLiteral("links.html"),
        QStringLiteral("<html><body><a id='web' href='https://example.invalid/'>web</a>"
                       "<a id='file' href='%1'>file</a><a id='up' href='../private/secret.html'>up</a>"
                       "<img id='pic' src='%2/picture.png'><iframe src='%2/frame.html'></iframe>"
                       "<script>fetch('%2/fetch').catch(function () {});</script></body></html>")
            .arg(QUrl::fromLocalFile(outside).toString(), peerAddress));
    ASSERT_TRUE(Show(report));
    QList<QUrl> refused;
    QObject scope;
    // The handler is connected after the page has loaded, so only refusals caused by the clicks
    // are counted; scope disconnects it when the test ends.
    QObject::connect(Form->Page(), &TReportPage::NavigationRefused, &scope, [&](const QUrl& Url) { refused << Url; });

    for (const char* link : {"web", "file", "up"}) {
        RunScript(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(link)));
    }
    WaitUntil([&] { return refused.size() >= 3; });
    // One refusal per link; only the first two URLs are compared, and the third, from the relative
    // link, is only counted, while the browser must still show the report.
    ASSERT_EQ(refused.size(), 3);
    EXPECT_EQ(refused[0], QUrl(QStringLiteral("https://example.invalid/")));
    EXPECT_EQ(refused[1], QUrl::fromLocalFile(outside));
    EXPECT_EQ(Form->Browser()->url(), QUrl::fromLocalFile(report));
    // Whatever the page tries, the loopback server hears nothing.
    RunScript(QStringLiteral("var i = new Image(); i.src = '%1/late.png'; document.body.appendChild(i); 1")
                  .arg(peerAddress));
    // A 1.5-second event loop gives the late image and any earlier request time to reach the
    // server.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_TRUE(peer.Requests.isEmpty()) << peer.Requests.value(0).toStdString();
    // A naturalWidth of 0 means the picture from the server never loaded.
    EXPECT_EQ(RunScript(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 0);
}

TEST_F(PrintFormTest, AMissingReportFileShowsTheNotFoundPageWithItsNameEncoded)
{
    // The file name holds markup, an ampersand and quotes, so a page that did not encode it would
    // contain a b element.
    const QString missing = ReportFolder() + QStringLiteral("/<b>gone</b> & \"kept\".html");
    Item.FileToPrint = missing;
    Form->Load(&Item);
    Select();
    // The load result is not required to be true; the test waits for the not-found text instead.
    WaitUntil([&] { return !Loads.isEmpty() && !Form->Browser()->page()->isLoading(); });
    WaitUntil([&] { return RunScript(QStringLiteral("document.body ? document.body.textContent : ''")).toString()
                               .contains(QStringLiteral("was not found")); });
    // The body text must be exactly this sentence with the path as given, and there must be no b
    // element, so the name was encoded rather than parsed.
    EXPECT_EQ(RunScript(QStringLiteral("document.body.textContent")).toString(),
              QStringLiteral("Print File \"") + missing + QStringLiteral("\" was not found..."));
    EXPECT_EQ(RunScript(QStringLiteral("document.getElementsByTagName('b').length")).toInt(), 0);
    // For a missing file, the file label shows "None" instead of the path.
    EXPECT_EQ(Form->FileLabel()->text(), QStringLiteral("None"));
}

TEST(ReportErrorPagesTest, FileNameAndErrorAreEncoded)
{
    // Both the file name and the error text are encoded: < and > become &lt; and &gt;, and a
    // double quote becomes &quot;.
    const QString page = ReportLoadFailedPage(QStringLiteral("a<b>.html"), QStringLiteral("<img src=x onerror=1>"));
    EXPECT_TRUE(page.contains(QStringLiteral("Print File \"a&lt;b&gt;.html\" cannot be loaded<br><br>Error: "
                                             "&lt;img src=x onerror=1&gt;</body>")));
    EXPECT_TRUE(ReportNotFoundPage(QStringLiteral("x\"y")).contains(QStringLiteral("Print File \"x&quot;y\" was not")));
}

// --- Back, zoom and the selection -----------------------------------------------

TEST_F(PrintFormTest, BackIsEnabledOnADetailPageOnlyAndLeadsToTheIndex)
{
    // A detail page beside index.html: Back must be off on the index and on after loading the
    // detail.
    const QString detail =
        WriteReport(QStringLiteral("DCD_orders.html"), QStringLiteral("<html><body>detail</body></html>"));
    const QString index = WriteReport(QStringLiteral("index.html"), QStringLiteral("<html><body>i</body></html>"));
    ASSERT_TRUE(Show(index));
    EXPECT_FALSE(Form->BackButton()->isEnabled());
    const qsizetype before = Loads.size();
    Form->Browser()->load(QUrl::fromLocalFile(detail));
    ASSERT_TRUE(WaitLoaded(before));
    EXPECT_EQ(Form->Browser()->url(), QUrl::fromLocalFile(detail));
    EXPECT_TRUE(Form->BackButton()->isEnabled());
    const qsizetype shown = Loads.size();
    // bBackClick starts a new load; the wait needs a later load that ends on the index, after
    // which Back is off again.
    Form->bBackClick();
    WaitUntil([&] { return Loads.size() > shown && Form->Browser()->url() == QUrl::fromLocalFile(index); });
    EXPECT_EQ(Form->Browser()->url().toString(), QUrl::fromLocalFile(index).toString());
    EXPECT_FALSE(Form->BackButton()->isEnabled());
}

TEST(ReportZoomTest, EachPositionIsAZoomLevelOfTwentyPercentSteps)
{
    // Positions 1 to 9 map to exponents of 1.2 from -4 to 4: position 8 gives 1.2^2 = 1.44, and
    // position 1 gives 1.2^-4, about 0.482. Positions 0 and 10 fall outside and give 1.0.
    const struct {
        int Position;
        double Level;
    } cases[] = {{1, -4}, {2, -2}, {3, -1}, {4, -0.5}, {5, 0}, {6, 0.5}, {7, 1}, {8, 2}, {9, 4}, {0, 0}, {10, 0}};
    for (const auto& item : cases) {
        EXPECT_NEAR(ReportZoomFactor(item.Position), std::pow(1.2, item.Level), 1e-9) << item.Position;
    }
}

TEST_F(PrintFormTest, TheZoomBarZoomsAndSelectingTheTabAgainReloadsAtFullSize)
{
    const QString report = WriteReport(QStringLiteral("zoom.html"), QStringLiteral("<html><body>z</body></html>"));
    ASSERT_TRUE(Show(report));
    // The slider changes the browser's zoom at once, without waiting for a load.
    Form->ZoomBar()->setValue(8);
    EXPECT_NEAR(Form->Browser()->zoomFactor(), 1.44, 1e-6);
    Form->ZoomBar()->setValue(1);
    EXPECT_NEAR(Form->Browser()->zoomFactor(), std::pow(1.2, -4), 1e-6);
    // Marks the current document; after a reload, the fresh document lacks the attribute, and
    // getAttribute's null answers as a null QVariant.
    RunScript(QStringLiteral("document.body.setAttribute('data-seen', '1')"));
    ASSERT_TRUE(SelectAndWait());
    // Selecting the tab again resets the slider to ZoomStart and the zoom factor to 1.0.
    EXPECT_EQ(Form->ZoomBar()->value(), TfPrint::ZoomStart);
    EXPECT_NEAR(Form->Browser()->zoomFactor(), 1.0, 1e-6);
    EXPECT_TRUE(RunScript(QStringLiteral("document.body.getAttribute('data-seen')")).isNull())
        << "the page was loaded again";
}

// A long report laid out again at each resize: the loading bar showing and
// hiding must not resize the browser.
TEST_F(PrintFormTest, TheLoadingBarRunsWhileAPageLoadsWithoutResizingTheBrowser)
{
    const QString report = WriteReport(QStringLiteral("bar.html"), QStringLiteral("<html><body>b</body></html>"));
    ASSERT_TRUE(Show(report));
    const QSize idle = Form->Browser()->size();
    EXPECT_FALSE(Form->ProgressBar()->isVisible());
    bool barShown = false;
    QSize whileLoading;
    // At the start of the load, pending layout requests are flushed, so the bar's visibility and
    // the browser's size are read after the layout has reacted to the bar.
    QObject::connect(Form->Page(), &QWebEnginePage::loadingChanged, &Host, [&](const QWebEngineLoadingInfo& Info) {
        if (Info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            barShown = Form->ProgressBar()->isVisible();
            whileLoading = Form->Browser()->size();
        }
    });
    const qsizetype before = Loads.size();
    // Refresh reloads the report; WaitLoaded counts only results after the snapshot.
    Form->aRefreshPrintExecute();
    ASSERT_TRUE(WaitLoaded(before));
    EXPECT_TRUE(barShown);
    EXPECT_EQ(whileLoading, idle);
    // Flushes layout again after loading, so the hidden bar has had its effect before the size is
    // compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_FALSE(Form->ProgressBar()->isVisible());
    EXPECT_EQ(Form->Browser()->size(), idle);
}

// --- printing and PDF -----------------------------------------------------------

class PrintFormOutputTest : public PrintFormTest {
protected:
    // The schema compare report with its definitions collapsed, shown.
    void ShowCollapsedReport()
    {
        // Shows a schema compare report and fails unless some rows in #mainbody start hidden.
        ASSERT_TRUE(BuildShopReport(false));
        Form->Load(&Item);
        ASSERT_TRUE(SelectAndWait());
        ASSERT_GT(RunScript(CollapsedRows()).toInt(), 0) << "the report starts collapsed";
    }

    // Counts rows with an id inside #mainbody whose computed display is none; 0 means every
    // section is expanded.
    static QString CollapsedRows()
    {
        return QStringLiteral("Array.from(document.querySelectorAll('#mainbody tr[id]'))"
                              ".filter(r => getComputedStyle(r).display == 'none').length");
    }
};

TEST_F(PrintFormOutputTest, PrintingExpandsEverySectionFirst)
{
    // One collapsed row and the templates' expanding function, so that the
    // printer has one page to draw.
    const QString report = WriteReport(
        QStringLiteral("collapsed.html"),
        QStringLiteral("<html><head><script>function ProcessAll(DoExpand) { document.getElementById('r1')"
                       ".style.display = DoExpand ? 'table-row' : 'none'; }</script></head><body><h1>Title</h1>"
                       "<div id='mainbody'><table><tr id='r1' style='display:none'><td>hidden definition</td></tr>"
                       "</table></div></body></html>"));
    ASSERT_TRUE(Show(report));
    ASSERT_EQ(RunScript(CollapsedRows()).toInt(), 1);
    const QString output = Folder.filePath(QStringLiteral("printed.pdf"));
    // Replaces the print dialog: it sends the output to a PDF file and returns true, as if the
    // user had accepted.
    Form->AskPrinter = [&](QPrinter& Printer) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(output);
        return true;
    };
    QList<bool> printed;
    QObject scope;
    // Printed carries the outcome; WaitLong allows for slow rasterising.
    QObject::connect(Form, &TfPrint::Printed, &scope, [&](bool Ok) { printed << Ok; });
    Form->aPrintPrintExecute();
    ASSERT_TRUE(WaitLong([&] { return !printed.isEmpty(); }));
    EXPECT_TRUE(printed.first());
    // The sections stay expanded after printing.
    EXPECT_EQ(RunScript(CollapsedRows()).toInt(), 0);
    // The printer is given pictures of the pages, so only its file is checked.
    EXPECT_GT(QFileInfo(output).size(), 0);
}

TEST_F(PrintFormOutputTest, SavingAsPdfExpandsEverySectionAndKeepsTheTitleAndTheHostileNameAsText)
{
    ShowCollapsedReport();
    // The h1 text is read before saving and later compared with pdftotext's output after
    // simplified() has collapsed whitespace on both sides.
    const QString title = RunScript(QStringLiteral("document.querySelector('h1').textContent")).toString();
    ASSERT_FALSE(title.isEmpty());
    QString startFolder;
    const QString output = Folder.filePath(QStringLiteral("saved.pdf"));
    // Replaces the save dialog: it records the folder it is offered, which must clean to the
    // report folder, and returns the output path.
    Form->AskPdfFileName = [&](const QString& StartFolder) {
        startFolder = StartFolder;
        return output;
    };
    QList<bool> saved;
    QObject scope;
    QObject::connect(Form, &TfPrint::PdfSaved, &scope, [&](const QString&, bool Ok) { saved << Ok; });
    Form->bPDFClick();
    ASSERT_TRUE(WaitLong([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(QDir::cleanPath(startFolder), ReportFolder());
    EXPECT_TRUE(saved.first());
    // Exactly one note, the success message.
    EXPECT_EQ(Notes, QStringList{QStringLiteral("Your report has been saved as a PDF")});
    EXPECT_EQ(RunScript(CollapsedRows()).toInt(), 0);
    const QString text = PdfText(output);
    EXPECT_TRUE(text.simplified().contains(title.simplified())) << text.left(400).toStdString();
    // The hostile name must come through as text in the PDF.
    EXPECT_TRUE(text.contains(report_test_project::HostileName)) << text.left(400).toStdString();
}

TEST_F(PrintFormTest, APdfThatCannotBeWrittenSaysSo)
{
    const QString report = WriteReport(QStringLiteral("r.html"), QStringLiteral("<html><body>r</body></html>"));
    ASSERT_TRUE(Show(report));
    QList<bool> saved;
    QObject scope;
    QObject::connect(Form, &TfPrint::PdfSaved, &scope, [&](const QString&, bool Ok) { saved << Ok; });
    // The parent folders do not exist, so writing fails: PdfSaved carries false, and the failure
    // message is the only note.
    Form->SavePdf(Folder.filePath(QStringLiteral("no/such/folder/r.pdf")));
    ASSERT_TRUE(WaitLong([&] { return !saved.isEmpty(); }));
    EXPECT_FALSE(saved.first());
    EXPECT_EQ(Notes, QStringList{QStringLiteral("The PDF process failed and the report was not saved")});
}

// --- the file link, closing and Auto Delete --------------------------------------

TEST_F(PrintFormTest, TheFileLinkOpensTheFoldersOfFilesThatExist)
{
    const QString report = WriteReport(QStringLiteral("r.html"), QStringLiteral("<html><body>r</body></html>"));
    ASSERT_TRUE(Show(report));
    QStringList opened;
    // Replaces opening the file manager and records the path it is asked for.
    Form->OpenFolder = [&](const QString& File) { opened << File; };
    Form->lFileNameClick();
    EXPECT_EQ(opened, QStringList{report});
    // Once the file is gone, a click must not call OpenFolder and must show one note instead.
    QFile::remove(report);
    Form->lFileNameClick();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(Notes, QStringList{QStringLiteral("Could not locate the file.")});
}

TEST_F(PrintFormTest, ClosingDeletesTheFileWhenAutoDeleteIsPressedOutsideACommandLineRun)
{
    // Each case starts the item in the opposite Auto Delete state, so that one click on the button
    // sets it to AutoDelete, and the item must follow the button.
    const struct {
        const char* Name;
        bool AutoDelete;
        bool CommandLineRun;
        bool Deleted;
    } cases[] = {{"pressed", true, false, true},
                 {"released", false, false, false},
                 {"command line run", true, true, false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Name);
        Router.Sent.clear();
        Item.AutoDeletePrint = !item.AutoDelete;
        const QString report = WriteReport(QStringLiteral("close.html"), QStringLiteral("<html><body>c</body></html>"));
        // A fresh form for each case, parented to Host and deleted at the end of the iteration;
        // the fixture's Form is not used here.
        auto* form = new TfPrint(&Host);
        Item.FileToPrint = report;
        form->Load(&Item);
        EXPECT_EQ(form->AutoDeleteButton()->isChecked(), !item.AutoDelete);
        form->AutoDeleteButton()->click();
        EXPECT_EQ(Item.AutoDeletePrint, item.AutoDelete);
        form->show();
        TWindowMessageEvent selected(MakeMessage(WM_TAB_SELECTED, 1, 0));
        QCoreApplication::sendEvent(form, &selected);
        WaitUntil([&] { return form->Browser()->url() == QUrl::fromLocalFile(report) &&
                               !form->Browser()->page()->isLoading(); });
        // RunRequested is set only around TabCloseQuery to act as a command-line run; the query
        // must allow the close in every case.
        RunRequested = item.CommandLineRun;
        EXPECT_TRUE(form->TabCloseQuery());
        RunRequested = false;
        EXPECT_EQ(QFile::exists(report), !item.Deleted);
        // When the file is deleted, one WM_PRINT_FILE_CLOSED is sent with WParam 0 and the project
        // ID 42 in LParam; otherwise nothing is sent.
        if (item.Deleted) {
            ASSERT_EQ(Router.Sent.size(), 1u);
            EXPECT_EQ(Router.Sent[0].Msg, WM_PRINT_FILE_CLOSED);
            EXPECT_EQ(Router.Sent[0].WParam, 0);
            EXPECT_EQ(Router.Sent[0].LParam, 42);
        } else {
            EXPECT_TRUE(Router.Sent.empty());
        }
        // Closing also drops the tab's browser.
        EXPECT_EQ(form->Browser(), nullptr);
        delete form;
        // Runs pending deleteLater deletions, so objects queued by this case are gone before the
        // next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrintFormTest, ControlWAndControlF4AskTheProjectManagerToCloseTheTab)
{
    const QString report = WriteReport(QStringLiteral("r.html"), QStringLiteral("<html><body>r</body></html>"));
    ASSERT_TRUE(Show(report));
    // Keys are sent to the browser's focus proxy when it has one, otherwise to the browser itself.
    QWidget* target = Form->Browser()->focusProxy() ? Form->Browser()->focusProxy() : Form->Browser();
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Closes;
    } cases[] = {{Qt::Key_W, Qt::ControlModifier, true},
                 {Qt::Key_F4, Qt::ControlModifier, true},
                 {Qt::Key_W, Qt::NoModifier, false}};
    for (const auto& item : cases) {
        Router.ToProjectManager.clear();
        // A press and its release are both sent, as a real keystroke would.
        QKeyEvent press(QEvent::KeyPress, item.Key, item.Modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, item.Key, item.Modifiers);
        QCoreApplication::sendEvent(target, &release);
        if (item.Closes) {
            ASSERT_EQ(Router.ToProjectManager.size(), 1u) << item.Key;
            // Each close shortcut posts one WM_CLOSE_PROJECT_TABS to the project manager, with
            // WParam 3 and the project ID 42 in LParam; a plain W posts nothing.
            EXPECT_EQ(Router.ToProjectManager[0].Msg, WM_CLOSE_PROJECT_TABS);
            EXPECT_EQ(Router.ToProjectManager[0].WParam, 3);
            EXPECT_EQ(Router.ToProjectManager[0].LParam, 42);
        } else {
            EXPECT_TRUE(Router.ToProjectManager.empty()) << item.Key;
        }
    }
    QKeyEvent reset(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &reset);
}

// Renders the tab with a report to /tmp/print_form.png to look at.
TEST_F(PrintFormTest, DISABLED_RenderReport)
{
    // The DISABLED_ prefix makes gtest skip this test unless disabled tests are requested; it
    // waits one second of event processing before grabbing Host.
    ASSERT_TRUE(BuildShopReport(false));
    Form->Load(&Item);
    ASSERT_TRUE(SelectAndWait());
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_TRUE(Host.grab().save(QStringLiteral("/tmp/print_form.png")));
}

} // namespace print_form_test
