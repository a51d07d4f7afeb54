// The detail page of a data compare report over a table pair's result files
// of 1,000,000 stored rows (five columns, 1 % differing) against a bare loop
// that reads the same rows with TDC_Data::GetRowByNumber and writes their
// texts, each encoded for HTML, to a file in the same encoding; and the
// peak memory while the page of 1,000,000 rows is written against that of
// 10,000. Each time is the best of several runs (--runs N, 3 unless given).
#include "bench_goal.h"
#include "bench_peak.h"

#include "app/layer_registration.h"
#include "data/data_cmp_bench_files.h"
#include "datacompare/dc_data.h"
#include "model/util/html_text.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/project_list_item.h"
#include "ui/data/data_compare_printer.h"
#include "ui/data/report_templates.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

using TDetailBenchClock = std::chrono::steady_clock;

// The large run's row count. The goal texts printed below name 1,000,000 rows, so they stop
// matching if this changes.
constexpr qint64 DetailBenchLarge = 1000000;
constexpr qint64 DetailBenchSmall = 10000;

// Calls Run Runs times and answers the shortest wall time, in seconds, on the steady clock. The
// sizes Run answers are summed only to tell whether anything was written: a total of zero prints a
// note rather than failing.
double DetailBenchBest(int Runs, const std::function<qint64()>& Run)
{
    // Starts above any real time, so the first run always sets the best. main passes at least 1
    // run, so 1e30 never comes back.
    double best = 1e30;
    qint64 keep = 0;
    for (int i = 0; i < Runs; ++i) {
        const auto start = TDetailBenchClock::now();
        keep += Run();
        // The span covers the call alone, so the note printed below is never timed.
        best = std::min(best, std::chrono::duration<double>(TDetailBenchClock::now() - start).count());
    }
    if (keep == 0) {
        std::printf("(nothing written)\n");
    }
    return best;
}

// Writes the detail page of Result into FileName through the shared printer and answers the page's
// size in bytes. SetDataDetails answers the file it wrote; any other name counts as a failure and
// is raised, which main turns into exit code 1.
qint64 DetailBenchPage(TDataComparePrinter& Printer, const TDC_Result& Result, const QString& FileName)
{
    if (Printer.SetDataDetails(Result, FileName) != FileName) {
        throw std::runtime_error("the page was not written");
    }
    return QFile(FileName).size();
}

// Every stored row's texts, each encoded, written row by row as UTF-16.
qint64 DetailBenchBareLoop(const TDC_Result& Result, const QString& FileName)
{
    // A fresh reader on every call, so each timed run includes opening the result files.
    TDC_Data data;
    if (!data.Open(Result.Filename, true)) {
        throw std::runtime_error("the result files do not open");
    }
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("the file does not open");
    }
    // UTF-16 little-endian takes two bytes per character, so a row of 40 characters writes 80
    // bytes.
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    QString row;
    // GetRowByNumber fills DRecord with the column texts of row number, counted from 0 to
    // TotalRows() - 1, and the inner loop reads them from there.
    for (qint64 number = 0; number < data.TotalRows(); ++number) {
        data.GetRowByNumber(number);
        for (const TDCText& text : data.DRecord) {
            row += EncodeHTMLText(text.Text);
        }
        // One write per row. The text is cleared afterwards, so only one row is held at a time.
        file.write(encoder.encode(row));
        row.clear();
    }
    file.close();
    // Sized after close, so bytes still buffered at the last write are counted.
    return file.size();
}

// Both sides name dbo.Item with mapped table index 0, so the small and large results differ only
// in the files DataCmpBenchWrite writes and answers.
void DetailBenchResult(TDC_Result& Result, const QString& Folder, const QString& Name, qint64 Rows)
{
    Result.SrcOwner = Result.TgtOwner = QStringLiteral("dbo");
    Result.SrcName = Result.TgtName = QStringLiteral("Item");
    Result.MappedTableIndex = 0;
    Result.Filename = DataCmpBenchWrite(Folder, Name, Rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterAllLayerClasses();
    const QStringList args = app.arguments();
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    // The flag must sit after the program name (index above 0) and be followed by a value. For
    // example, "--runs 5" gives 5, and a trailing "--runs" gives 3. A value that is not a number
    // gives 0, which max raises to 1.
    const int runs = std::max(1, runsAt > 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 3);
    try {
        // The folder and every file in it are removed when dir leaves scope, also when an
        // exception is thrown.
        QTemporaryDir dir;
        TDC_Result small;
        TDC_Result large;
        // Both result sets are written before any measurement, so generating them falls outside
        // every time and peak.
        DetailBenchResult(small, dir.path(), QStringLiteral("Small"), DetailBenchSmall);
        DetailBenchResult(large, dir.path(), QStringLiteral("Large"), DetailBenchLarge);
        TProjectListItem item;
        item.Source = QStringLiteral("srv:shop");
        item.Target = QStringLiteral("srv2:shop");
        item.SetRunProject(DataCmpBenchProject());
        // One printer serves every page. It holds item's address, and item is declared first, so
        // it outlives the printer.
        TDataComparePrinter printer(&item);
        printer.SetDetailsTemplate(LoadReportTemplate(dir.path() + u'/', TReportTemplateKind::DataCompareDetail));
        printer.SetMasterFilename(dir.filePath(QStringLiteral("index.html")));
        const QString page = dir.filePath(QStringLiteral("page.html"));
        const QString bare = dir.filePath(QStringLiteral("bare.txt"));

        // Peak memory first, before the timing runs have grown the heap.
        double peakSmall = 0;
        double peakLarge = 0;
        for (int i = 0; i < runs; ++i) {
            TBenchPeakMeter meter;
            DetailBenchPage(printer, small, page);
            // The first round takes its reading as it is, since a minimum against the starting 0
            // would stay at 0. Later rounds keep the smallest rise.
            peakSmall = i == 0 ? meter.RiseMB() : std::min(peakSmall, meter.RiseMB());
            // Restart lets the same meter measure the large page from a fresh baseline.
            meter.Restart();
            DetailBenchPage(printer, large, page);
            peakLarge = i == 0 ? meter.RiseMB() : std::min(peakLarge, meter.RiseMB());
        }

        qint64 pageBytes = 0;
        // Only the large page is timed; pageBytes keeps the size from the last run for the printed
        // line.
        const double pageTime = DetailBenchBest(runs, [&] { return pageBytes = DetailBenchPage(printer, large, page); });
        qint64 bareBytes = 0;
        const double bareTime = DetailBenchBest(runs, [&] { return bareBytes = DetailBenchBareLoop(large, bare); });

        std::printf("detail page of %lld rows:              %9.1f ms (%.1f MB)\n",
                    static_cast<long long>(DetailBenchLarge), pageTime * 1000, pageBytes / 1048576.0);
        std::printf("bare GetRowByNumber + encode + write:  %9.1f ms (%.1f MB)\n", bareTime * 1000,
                    bareBytes / 1048576.0);
        std::printf("peak_MB %lld rows: %.2f, %lld rows: %.2f\n", static_cast<long long>(DetailBenchSmall), peakSmall,
                    static_cast<long long>(DetailBenchLarge), peakLarge);

        PrintRatioGoal("data compare detail page of 1,000,000 rows within 2x a bare read, encode and write",
                       BenchRatio(pageTime, bareTime), 2.0);
        char figure[96];
        std::snprintf(figure, sizeof figure, "%.2f MB at 1,000,000 rows, %.2f MB at 10,000", peakLarge, peakSmall);
        // Holds when the large peak is not negative and at most 2 MB above the small one. For
        // example, 3.10 and 4.90 pass, while 3.10 and 5.20 fail.
        PrintGoal("data compare detail page: peak memory at 1,000,000 rows within 2 MB of that at 10,000",
                  peakLarge >= 0 && peakLarge <= peakSmall + 2.0, figure);
    } catch (const std::exception& error) {
        // Any exception from setup or a run ends here, with the message on stderr and exit code 1.
        std::fprintf(stderr, "data_compare_printer_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
