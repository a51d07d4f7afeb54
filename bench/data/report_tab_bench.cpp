// The report tab, from ShowReport to the page loaded, for the schema compare
// report of report_bench (two generated MySQL schemas of 10,000 tables),
// against a bare QWebEngineView loading the same file. Both browsers are
// made and shown before the clock starts, the bare one as large as the
// tab's browser; each run takes the best of its loads, the two alternating
// and taking turns at going first. Runs on a display (tools/xvfb-test).
//
//   report_tab_bench [--tables N] [--runs N]

#include "bench_goal.h"
#include "data/report_bench_project.h"
#include "project/system_settings.h"
#include "ui/web/print_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int ReportTabBenchLoadLimitMs = 600000;

int ReportTabBenchArgument(const QStringList& Args, const QString& Name, int Default)
{
    const qsizetype at = Args.indexOf(Name);
    return at >= 0 && at + 1 < Args.size() ? Args[at + 1].toInt() : Default;
}

// Milliseconds from Start until Loaded fires on Sender; raises when the
// page does not load.
template <class Sender, class Signal, class Start>
double ReportTabBenchTime(Sender* Source, Signal Loaded, Start&& Begin)
{
    QEventLoop wait;
    bool ok = false;
    const QMetaObject::Connection done = QObject::connect(Source, Loaded, &wait, [&](bool Ok) {
        ok = Ok;
        wait.quit();
    });
    QTimer::singleShot(ReportTabBenchLoadLimitMs, &wait, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    Begin();
    wait.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(done);
    if (!ok) {
        throw std::runtime_error("the report did not load");
    }
    return ms;
}

// Shows about:blank in View, so that the next load starts from nothing.
void ReportTabBenchBlank(QWebEngineView* View)
{
    ReportTabBenchTime(View, &QWebEngineView::loadFinished, [View] { View->load(QUrl(QStringLiteral("about:blank"))); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReportBenchRegisterClasses();
    const int tables = ReportTabBenchArgument(app.arguments(), QStringLiteral("--tables"), 10000);
    const int runs = std::max(1, ReportTabBenchArgument(app.arguments(), QStringLiteral("--runs"), 3));
    try {
        QTemporaryDir folder;
        TSystemSettings settings;
        settings.ProjectFolder = folder.path();
        settings.Reportfolder = folder.path();
        TReportBenchRun run;
        ReportBenchCompare(run, tables);
        const QString report = ReportBenchWriteReport(run, settings);
        run.Item.FileToPrint = report;
        run.Item.AutoDeletePrint = false;

        TfPrint tab;
        tab.SetSettings(&settings);
        tab.ShowNoteSink = [](const QString&, int) {};
        tab.resize(1000, 700);
        tab.show();
        tab.Load(&run.Item);
        if (!tab.SetupChrome()) {
            throw std::runtime_error("the report tab's browser could not be made");
        }
        // The bare browser shows as much of the page as the tab's browser
        // below its bar.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWebEngineView bare;
        bare.resize(tab.Browser()->size());
        bare.show();

        double bareMs = 1e12;
        double tabMs = 1e12;
        const auto loadBare = [&] {
            ReportTabBenchBlank(&bare);
            bareMs = std::min(bareMs, ReportTabBenchTime(&bare, &QWebEngineView::loadFinished,
                                                         [&] { bare.load(QUrl::fromLocalFile(report)); }));
        };
        const auto loadTab = [&] {
            ReportTabBenchBlank(tab.Browser());
            tabMs = std::min(tabMs, ReportTabBenchTime(&tab, &TfPrint::PageLoaded, [&] { tab.ShowReport(); }));
        };
        // The two take turns at going first, so that neither always loads
        // while the other's browser still holds nothing.
        for (int i = 0; i < runs; ++i) {
            if (i % 2 == 0) {
                loadBare();
                loadTab();
            } else {
                loadTab();
                loadBare();
            }
        }
        std::printf("%d tables: report tab %.0f ms, bare browser %.0f ms (browsers of %dx%d)\n", tables, tabMs, bareMs,
                    bare.width(), bare.height());
        PrintRatioGoal("report tab from ShowReport to the page loaded against a bare browser, at most 1.2x",
                       BenchRatio(tabMs, bareMs), 1.2);
        tab.TabCloseQuery();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report_tab_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
