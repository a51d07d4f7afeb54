// The row compare view on the offscreen platform over result files written
// once by the result writer: its first screen (load, show, then the first
// paint of the grid handled) at 1,000,000 rows against 10,000 (flat in row
// count), and scrolling page by page from the top to the end of the
// "Different" page of 10,000 rows, each page painted, against reading the
// same rows' texts through the model alone. Each time is the best of several
// runs (--runs N, 5 unless given); the two first screens, a few milliseconds
// each, take turns over three times as many rounds, so that a busy spell of
// the machine falls on both sizes alike.
#include "bench_goal.h"

#include "app/layer_registration.h"
#include "data/data_cmp_bench_files.h"
#include "project/dc_result.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_cmp_grid.h"
#include "ui/data/data_cmp_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using TDataCmpViewBenchClock = std::chrono::steady_clock;

constexpr qint64 DataCmpViewBenchLarge = 1000000;
constexpr qint64 DataCmpViewBenchSmall = 10000;
constexpr int DataCmpViewBenchDiffPage = 1;
constexpr int DataCmpViewBenchWidth = 1200;
constexpr int DataCmpViewBenchHeight = 800;
constexpr int DataCmpViewBenchFirstScreenTurns = 3;

double DataCmpViewBenchBest(int Runs, const std::function<qint64()>& Run)
{
    double best = 1e30;
    qint64 keep = 0;
    for (int i = 0; i < Runs; ++i) {
        const auto start = TDataCmpViewBenchClock::now();
        keep += Run();
        best = std::min(best, std::chrono::duration<double>(TDataCmpViewBenchClock::now() - start).count());
    }
    if (keep == 0) {
        std::printf("(nothing read)\n");
    }
    return best;
}

void DataCmpViewBenchOpen(TfDataCmp& View, TDataCompareProject& Project, TDC_Result& Result, int Page)
{
    View.resize(DataCmpViewBenchWidth, DataCmpViewBenchHeight);
    View.SetProject(&Project);
    View.SetCurrentResult(&Result);
    View.SetCurPageIndex(Page);
    View.Load();
    if (!View.LoadError().isEmpty()) {
        throw std::runtime_error(View.LoadError().toStdString());
    }
}

// The best times of First and Second, run in turn Rounds times.
std::pair<double, double> DataCmpViewBenchBestInTurn(int Rounds, const std::function<qint64()>& First,
                                                     const std::function<qint64()>& Second)
{
    std::pair<double, double> best{1e30, 1e30};
    for (int i = 0; i < Rounds; ++i) {
        best.first = std::min(best.first, DataCmpViewBenchBest(1, First));
        best.second = std::min(best.second, DataCmpViewBenchBest(1, Second));
    }
    return best;
}

// Load, show and wait for the grid's first paint.
qint64 DataCmpViewBenchFirstScreen(TDataCompareProject& Project, TDC_Result& Result)
{
    TfDataCmp view;
    bool painted = false;
    QObject::connect(view.VET(), &TDataCmpGrid::Painted, [&painted] { painted = true; });
    DataCmpViewBenchOpen(view, Project, Result, 0);
    view.show();
    QElapsedTimer limit;
    limit.start();
    while (!painted && limit.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!painted) {
        throw std::runtime_error("the grid was never painted");
    }
    return view.Model()->rowCount();
}

// Page by page from the top to the end, each page painted at once.
qint64 DataCmpViewBenchScroll(TfDataCmp& View)
{
    QScrollBar* bar = View.VET()->verticalScrollBar();
    qint64 pages = 0;
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(std::min(value, bar->maximum()));
        View.VET()->viewport()->repaint();
        ++pages;
        if (value >= bar->maximum()) {
            break;
        }
    }
    return pages;
}

// The texts of every column of every row, as the grid asks for them.
qint64 DataCmpViewBenchModelRead(TDataCmpModel& Model)
{
    qint64 length = 0;
    for (int row = 0; row < Model.rowCount(); ++row) {
        for (int column = 0; column < Model.columnCount(); ++column) {
            length += Model.data(Model.index(row, column)).toString().size();
        }
    }
    return length;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    RegisterAllLayerClasses();
    const QStringList args = app.arguments();
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = std::max(1, runsAt > 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 5);
    try {
        QTemporaryDir dir;
        const std::unique_ptr<TDataCompareProject> project = DataCmpBenchProject();
        TDC_Result small;
        TDC_Result large;
        small.Filename = DataCmpBenchWrite(dir.path(), QStringLiteral("Small"), DataCmpViewBenchSmall);
        large.Filename = DataCmpBenchWrite(dir.path(), QStringLiteral("Large"), DataCmpViewBenchLarge);

        const auto [firstSmall, firstLarge] = DataCmpViewBenchBestInTurn(
            runs * DataCmpViewBenchFirstScreenTurns, [&] { return DataCmpViewBenchFirstScreen(*project, small); },
            [&] { return DataCmpViewBenchFirstScreen(*project, large); });

        TfDataCmp view;
        DataCmpViewBenchOpen(view, *project, large, DataCmpViewBenchDiffPage);
        view.show();
        QApplication::processEvents();
        const int diffRows = view.Model()->rowCount();
        qint64 pages = 0;
        const double scroll = DataCmpViewBenchBest(runs, [&] {
            pages = DataCmpViewBenchScroll(view);
            return pages;
        });
        const double modelRead = DataCmpViewBenchBest(runs, [&] { return DataCmpViewBenchModelRead(*view.Model()); });

        std::printf("first screen, %lld rows:                %9.3f ms\n", static_cast<long long>(DataCmpViewBenchSmall),
                    firstSmall * 1000);
        std::printf("first screen, %lld rows:              %9.3f ms\n", static_cast<long long>(DataCmpViewBenchLarge),
                    firstLarge * 1000);
        std::printf("scroll %lld pages over %d rows:          %9.3f ms\n", static_cast<long long>(pages), diffRows,
                    scroll * 1000);
        std::printf("model read of the same %d rows:         %9.3f ms\n", diffRows, modelRead * 1000);

        PrintRatioGoal("row compare view: first screen at 1,000,000 rows within 1.5x of 10,000",
                       BenchRatio(firstLarge, firstSmall), 1.5);
        PrintRatioGoal("row compare view: paging through a 10,000-row restricted page within 2x the model's read",
                       BenchRatio(scroll, modelRead), 2.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "data_cmp_view_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
