// The row compare view's table model over a table pair's result files
// written once by the result writer: the "All" page opened with its first
// 50 rows read at 1,000,000 rows against 10,000 (flat in row count), the
// "Different" page opened against a bare sequential read of every index
// entry, 50 rows at the end of the page against TDC_Data::GetRowByNumber
// alone, and the peak memory at the two sizes. Each time is the best of
// several runs (--runs N, 5 unless given).
#include "bench_goal.h"
#include "bench_peak.h"

#include "app/layer_registration.h"
#include "data/data_cmp_bench_files.h"
#include "datacompare/dc_data.h"
#include "datacompare/dc_index_records.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "ui/data/data_cmp_model.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using TDataCmpBenchClock = std::chrono::steady_clock;

// The All page is timed at both sizes, and their ratio should stay near 1.
constexpr qint64 DataCmpBenchLarge = 1000000;
constexpr qint64 DataCmpBenchSmall = 10000;
constexpr int DataCmpBenchRows = 50;
constexpr int DataCmpBenchPasses = 20;   // passes over the 50 rows, for a measurable time

// Holds one result, whose Filename points at the written row file, together with the number of
// rows written for it.
struct TDataCmpBenchPair {
    TDC_Result Result;
    qint64 Rows = 0;
};

// Reads every column of Count rows from First, Passes times; the summed text
// length keeps the reads from being optimised away.
qint64 DataCmpBenchReadRows(TDataCmpModel& Model, int First, int Count, int Passes)
{
    qint64 length = 0;
    for (int pass = 0; pass < Passes; ++pass) {
        for (int row = First; row < First + Count; ++row) {
            for (int column = 0; column < Model.columnCount(); ++column) {
                length += Model.data(Model.index(row, column)).toString().size();
            }
        }
    }
    return length;
}

// Calls Run Runs times and returns the shortest wall time in seconds. The returned lengths are
// summed, so the work is used and a total of zero prints a note.
double DataCmpBenchBest(int Runs, const std::function<qint64()>& Run)
{
    // Any real run is shorter than this, so the first run always sets best.
    double best = 1e30;
    qint64 keep = 0;
    for (int i = 0; i < Runs; ++i) {
        const auto start = TDataCmpBenchClock::now();
        keep += Run();
        best = std::min(best, std::chrono::duration<double>(TDataCmpBenchClock::now() - start).count());
    }
    if (keep == 0) {
        std::printf("(nothing read)\n");
    }
    return best;
}

// A model opened on page Page of the pair.
qint64 DataCmpBenchOpen(TDataCmpModel& Model, TDataCompareProject& Project, TDC_Result& Result, int Page)
{
    Model.Project = &Project;
    Model.CurrentResult = &Result;
    Model.CurPageIndex = Page;
    Model.Load();
    if (!Model.LoadError().isEmpty()) {
        throw std::runtime_error(Model.LoadError().toStdString());
    }
    return Model.rowCount();
}

// Opening the All page and reading its first 50 rows.
qint64 DataCmpBenchOpenAll(TDataCompareProject& Project, TDC_Result& Result)
{
    // The timing covers building the model, Load and one read of 50 rows.
    TDataCmpModel model;
    DataCmpBenchOpen(model, Project, Result, 0);
    return DataCmpBenchReadRows(model, 0, DataCmpBenchRows, 1);
}

// What the view does on one pair, for the peak memory: the All page with its
// first and last rows, then the Different page.
qint64 DataCmpBenchSession(TDataCompareProject& Project, TDC_Result& Result)
{
    TDataCmpModel model;
    DataCmpBenchOpen(model, Project, Result, 0);
    qint64 length = DataCmpBenchReadRows(model, 0, DataCmpBenchRows, 1);
    // Reads the page's final 50 rows, so the session touches both ends of the All page before
    // switching.
    length += DataCmpBenchReadRows(model, model.rowCount() - DataCmpBenchRows, DataCmpBenchRows, 1);
    // Switches the same model to page 1, the Different page, and adds its row count to the result.
    model.RefreshView(1);
    return length + model.rowCount();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Registration comes before any project or model is built.
    RegisterAllLayerClasses();
    const QStringList args = app.arguments();
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    // The flag is looked for after the program name, so runsAt > 0. For example, "--runs 3" gives
    // 3, and no flag gives 5. A value that toInt cannot parse gives 0, which std::max raises to 1.
    const int runs = std::max(1, runsAt > 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 5);
    try {
        QTemporaryDir dir;
        const std::unique_ptr<TDataCompareProject> project = DataCmpBenchProject();
        TDataCmpBenchPair small;
        TDataCmpBenchPair large;
        small.Rows = DataCmpBenchSmall;
        large.Rows = DataCmpBenchLarge;
        // Both result sets are written once, before any measurement, and every later step reads
        // them.
        small.Result.Filename = DataCmpBenchWrite(dir.path(), QStringLiteral("Small"), small.Rows);
        large.Result.Filename = DataCmpBenchWrite(dir.path(), QStringLiteral("Large"), large.Rows);

        // Peak memory first, before the timing runs have grown the heap.
        double peakSmall = 0;
        double peakLarge = 0;
        // In each run the meter measures the small session, is restarted, and then measures the
        // large one. The smallest rise of each size across the runs is kept.
        for (int i = 0; i < runs; ++i) {
            TBenchPeakMeter meter;
            DataCmpBenchSession(*project, small.Result);
            peakSmall = i == 0 ? meter.RiseMB() : std::min(peakSmall, meter.RiseMB());
            meter.Restart();
            DataCmpBenchSession(*project, large.Result);
            peakLarge = i == 0 ? meter.RiseMB() : std::min(peakLarge, meter.RiseMB());
        }

        const double openSmall = DataCmpBenchBest(runs, [&] { return DataCmpBenchOpenAll(*project, small.Result); });
        const double openLarge = DataCmpBenchBest(runs, [&] { return DataCmpBenchOpenAll(*project, large.Result); });

        qint64 diffRows = 0;
        // diffRows keeps the Different page's row count. It is printed and also sets the memory
        // limit below.
        const double openDiff = DataCmpBenchBest(runs, [&] {
            TDataCmpModel model;
            diffRows = DataCmpBenchOpen(model, *project, large.Result, 1);
            return diffRows;
        });
        // Baseline: opens the result files and calls GetIndex for each of TotalRows entries. An
        // entry counts only when it is read and the reader is not at EOF.
        const double bareIndex = DataCmpBenchBest(runs, [&] {
            TDC_Data data;
            if (!data.Open(large.Result.Filename, true)) {
                throw std::runtime_error("the result files do not open");
            }
            DataCompareIndex::TIndexData entry;
            qint64 read = 0;
            for (qint64 row = 0; row < data.TotalRows(); ++row) {
                read += data.GetIndex(row, &entry, false, false) && !data.IsEOF() ? 1 : 0;
            }
            return read;
        });

        // The model is opened once, outside the timing, so only the repeated reads of the last 50
        // rows are measured.
        TDataCmpModel endModel;
        DataCmpBenchOpen(endModel, *project, large.Result, 0);
        const int endFirst = endModel.rowCount() - DataCmpBenchRows;
        const double endRows = DataCmpBenchBest(runs, [&] {
            return DataCmpBenchReadRows(endModel, endFirst, DataCmpBenchRows, DataCmpBenchPasses);
        });
        TDC_Data reader;
        if (!reader.Open(large.Result.Filename, true)) {
            throw std::runtime_error("the result files do not open");
        }
        reader.IncNonDataCols = true;
        // Reads the same 50 rows for the same 20 passes straight from the reader, summing every
        // record text's length.
        const double bareRows = DataCmpBenchBest(runs, [&] {
            qint64 length = 0;
            for (int pass = 0; pass < DataCmpBenchPasses; ++pass) {
                for (int row = endFirst; row < endFirst + DataCmpBenchRows; ++row) {
                    reader.GetRowByNumber(row);
                    for (const TDCText& text : reader.DRecord) {
                        length += text.Text.size();
                    }
                }
            }
            return length;
        });

        std::printf("All page, open and first %d rows, %lld rows:     %9.3f ms\n", DataCmpBenchRows,
                    static_cast<long long>(small.Rows), openSmall * 1000);
        std::printf("All page, open and first %d rows, %lld rows:   %9.3f ms\n", DataCmpBenchRows,
                    static_cast<long long>(large.Rows), openLarge * 1000);
        std::printf("Different page open (%lld rows):              %9.3f ms\n", static_cast<long long>(diffRows),
                    openDiff * 1000);
        std::printf("bare GetIndex over %lld entries:            %9.3f ms\n",
                    static_cast<long long>(large.Rows), bareIndex * 1000);
        std::printf("last %d rows x %d, model:                     %9.3f ms\n", DataCmpBenchRows,
                    DataCmpBenchPasses, endRows * 1000);
        std::printf("last %d rows x %d, GetRowByNumber:            %9.3f ms\n", DataCmpBenchRows,
                    DataCmpBenchPasses, bareRows * 1000);
        std::printf("peak_MB %lld rows: %.2f, %lld rows: %.2f\n", static_cast<long long>(small.Rows), peakSmall,
                    static_cast<long long>(large.Rows), peakLarge);

        // Each ratio divides the first time by the second and is checked against the given limit.
        PrintRatioGoal("row compare view: All page and its first 50 rows at 1,000,000 rows within 1.2x of 10,000",
                       BenchRatio(openLarge, openSmall), 1.2);
        PrintRatioGoal("row compare view: Different page of 1,000,000 rows within 2x a bare read of every entry",
                       BenchRatio(openDiff, bareIndex), 2.0);
        PrintRatioGoal("row compare view: 50 rows at the end of the page within 1.5x GetRowByNumber",
                       BenchRatio(endRows, bareRows), 1.5);
        // The limit is the small peak plus 1 MB plus 8 bytes per Different row. For example,
        // 10,000 rows add 80,000 / 1,048,576, about 0.08 MB, giving peakSmall + 1.08 MB.
        const double allowedMB = peakSmall + 1.0 + 8.0 * static_cast<double>(diffRows) / (1024.0 * 1024.0);
        char figure[96];
        // The figure is cut to the 96-character buffer if it is longer.
        std::snprintf(figure, sizeof figure, "%.2f MB at 1,000,000 rows, limit %.2f MB", peakLarge, allowedMB);
        PrintGoal("row compare view: peak memory at 1,000,000 rows within 1 MB and 8 bytes a restricted row of "
                  "that at 10,000",
                  peakLarge >= 0 && peakLarge <= allowedMB, figure);
    } catch (const std::exception& error) {
        // Any exception, such as a writer, open or load failure, ends the benchmark with code 1
        // after its message.
        std::fprintf(stderr, "data_cmp_model_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
