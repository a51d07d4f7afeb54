#include "bench_goal.h"
#include "bench_peak.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_result_writer.h"
#include "model/alert_list.h"
#include "project/dc_result.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Five cells as a reader fills them: two integers, two texts, a double.
std::vector<TZarvoData> SampleRow()
{
    std::vector<TZarvoData> cells(5);
    const qint32 key = 12345;
    const qint64 big = 1234567890123;
    const double real = 3.25;
    cells[0].ValType = vkInt32;
    cells[0].SetPayload(&key, sizeof key);
    cells[1].ValType = vkString;
    cells[1].SetPayload("some text!", 10);
    cells[2].ValType = vkInt64;
    cells[2].SetPayload(&big, sizeof big);
    cells[3].ValType = vkFloat;
    cells[3].SetPayload(&real, sizeof real);
    cells[4].ValType = vkString;
    cells[4].SetPayload("a longer text value..", 20);
    return cells;
}

// Every hundredth row belongs to a chain, the kinds taking turns; the rest
// are identical rows.
int StatusOfRow(qint64 Row)
{
    if (Row % 100 != 99) {
        return DataCompareIndex::StatusIdentical;
    }
    return static_cast<int>((Row / 100) % 3) + 1;
}

double StoreWithWriter(const QString& Folder, qint64 Rows, const std::vector<TZarvoData>& Cells)
{
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    const auto start = Clock::now();
    writer.CreateFiles(Folder, QStringLiteral("Bench"));
    for (qint64 row = 0; row < Rows; ++row) {
        const int status = StatusOfRow(row);
        writer.StoreRow(Cells, status);
        if (status == DataCompareIndex::StatusDiffSource) {
            writer.StoreRow(Cells, DataCompareIndex::StatusDiffTarget);
        }
    }
    TDC_Result result;
    writer.CompleteTable(0, &result);
    writer.Close();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same bytes (blocks to one file, entries to another) through stdio's
// buffered sequential streams.
double StoreAsStreams(const QString& Folder, qint64 Rows, const std::vector<TZarvoData>& Cells)
{
    const auto start = Clock::now();
    std::FILE* rows = std::fopen(QFile::encodeName(Folder + QStringLiteral("/plain.Tmp")).constData(), "wb");
    std::FILE* index = std::fopen(QFile::encodeName(Folder + QStringLiteral("/plain.zex")).constData(), "wb");
    char header[DataCompareIndex::TDataHeader::Size] = {};
    std::fwrite(header, 1, sizeof header, index);
    std::vector<char> block(static_cast<std::size_t>(RowBlockLength(Cells)));
    char entry[DataCompareIndex::TIndexData::Size] = {};
    for (qint64 row = 0; row < Rows; ++row) {
        const int entries = StatusOfRow(row) == DataCompareIndex::StatusDiffSource ? 2 : 1;
        for (int i = 0; i < entries; ++i) {
            std::fwrite(block.data(), 1, block.size(), rows);
            std::fwrite(entry, 1, sizeof entry, index);
        }
    }
    std::fclose(rows);
    std::fclose(index);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Storing rows against writing the same bytes as plain streams, in the same
// run: the goal is a ratio of at most 1.25, and a peak memory that does not
// grow with the row count (peak_MB: the highest rise of the peak while the
// writer stores, started anew before each store).
void BM_ResultWriterAgainstStream(benchmark::State& State)
{
    const qint64 rows = State.range(0);
    const std::vector<TZarvoData> cells = SampleRow();
    double writer = 0;
    double stream = 0;
    double peakMB = 0;
    for (auto _ : State) {
        QTemporaryDir dir;
        stream += StoreAsStreams(dir.path(), rows, cells);
        const TBenchPeakMeter peak;
        const double time = StoreWithWriter(dir.path(), rows, cells);
        peakMB = std::max(peakMB, peak.RiseMB());
        writer += time;
        State.SetIterationTime(time);
    }
    State.counters["stream_s"] = benchmark::Counter(stream, benchmark::Counter::kAvgIterations);
    State.counters["ratio"] = writer / stream;
    State.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_ResultWriterAgainstStream)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_ResultWriterAgainstStream", "", "ratio", true, 1.25, "result writer within 1.25x plain streams");
BENCH_GOAL("BM_ResultWriterAgainstStream", "", "peak_MB", true, 8.0,
           "result writer peak memory at most 8 MiB, whatever the row count");

} // namespace
