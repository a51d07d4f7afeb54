#include "datacompare/dc_engine.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/system_settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Rows made on the fly into reused cells: an int key, a text and a double;
// every hundredth row of the target differs in its text. AsServer, the
// engine takes it for a server's reader and reads it ahead on a thread of
// its own.
class TGeneratedReader : public TBaseDataReader {
public:
    TGeneratedReader(qint64 Rows, bool Target, bool AsServer = false)
        : FRows(Rows)
        , FTarget(Target)
        , FAsServer(AsServer)
    {
        FRecData.resize(3);
        FRecData[0].ValType = vkInt32;
        FRecData[1].ValType = vkExtString;
        FRecData[2].ValType = vkFloat;
        FRecData[2].NumForm[0] = 8;
        FRecData[2].NumForm[1] = 255;
    }

    bool ValidateConnection() override { return true; }
    bool ReadsFromServer() const override { return FAsServer; }
    bool Prepare(TDCTable* Table) override
    {
        TBaseDataReader::Prepare(Table);
        FRow = 0;
        return true;
    }
    bool Eof() const override { return FRow >= FRows; }
    qint64 FillRecData() override
    {
        const qint32 Key = qint32(FRow);
        FRecData[0].SetPayload(&Key, sizeof Key);
        const bool Differs = FTarget && FRow % 100 == 99;
        FRecData[1].SetPayload(Differs ? "another text" : "the same text", Differs ? 12 : 13);
        const double Value = double(FRow) / 3.0;
        FRecData[2].SetPayload(&Value, sizeof Value);
        return RowBlockLength(FRecData);
    }
    void Next() override { ++FRow; }
    void ClearData() override {}

private:
    qint64 FRows;
    bool FTarget;
    bool FAsServer;
    qint64 FRow = 0;
};

// Both streams read through the readers' interface, as the merge reads
// them: a walk with the generator's code built into its loop would read
// faster than any consumer of a reader can.
[[gnu::noipa]] qint64 WalkStreams(TBaseDataReader& Src, TBaseDataReader& Tgt)
{
    qint64 Bytes = 0;
    while (!Src.Eof() || !Tgt.Eof()) {
        Bytes += Src.FillRecData() + Tgt.FillRecData();
        Src.Next();
        Tgt.Next();
    }
    return Bytes;
}

double WalkBoth(qint64 Rows)
{
    TGeneratedReader Src(Rows, false);
    TGeneratedReader Tgt(Rows, true);
    TDCTable Table;
    Src.Prepare(&Table);
    Tgt.Prepare(&Table);
    const auto Start = Clock::now();
    const qint64 Bytes = WalkStreams(Src, Tgt);
    benchmark::DoNotOptimize(Bytes);
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

double Merge(qint64 Rows, const QString& Folder, bool AsServer)
{
    TSystemSettings Settings;
    Settings.Tempfolder = Folder;
    TOptions Options;
    Options.SetOptionsType(otSSDataComp);
    TDC_Tables Tables;
    TDCTable* Table = Tables.Add();
    Table->SrcTable = Table->TgtTable = QStringLiteral("Bench");
    Table->SetSelected(true);
    for (const char* Name : {"Id", "Name", "Value"}) {
        TDCColumn* Column = Table->MappedCols()->Add();
        Column->SrcCol = Column->TgtCol = QString::fromLatin1(Name);
        Column->Selected = true;
    }
    Table->MappedCols()->GetItem(0)->IndexPos = 1;
    TBaseDCEngine Engine;
    Engine.SetSrcReader(std::make_unique<TGeneratedReader>(Rows, false, AsServer));
    Engine.SetTgtReader(std::make_unique<TGeneratedReader>(Rows, true, AsServer));
    Engine.SetLoadOptions(&Options);
    Engine.SetSysSettings(&Settings);
    Engine.SetMappedTables(&Tables);
    const auto Start = Clock::now();
    Engine.Compare();
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

// Threads that keep every processor busy, and half as many again, while
// they live: a machine with more work than processors.
class TBusyMachine {
public:
    TBusyMachine()
    {
        const unsigned Count = std::max(1u, std::thread::hardware_concurrency()) * 3 / 2;
        for (unsigned I = 0; I < Count; ++I)
            FThreads.emplace_back([this] {
                while (!FStop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~TBusyMachine()
    {
        FStop = true;
        for (std::thread& Thread : FThreads)
            Thread.join();
    }
    TBusyMachine(const TBusyMachine&) = delete;
    TBusyMachine& operator=(const TBusyMachine&) = delete;

private:
    std::atomic<bool> FStop{false};
    std::vector<std::thread> FThreads;
};

// The merge of two streams with 1 % differences against walking both
// streams without comparing, in the same run: the goal is a ratio of at
// most 2, for the engine as it reads streams made in memory: on the merge's
// thread. The second argument (1) makes the engine take the streams for a
// server's, which it reads ahead on a thread each: what handing the rows
// between threads costs, which a server's waits hide. The third runs both
// on a busy machine (1), where the threads that read ahead must not turn a
// tenth of a second into seconds.
void BM_MergeAgainstWalk(benchmark::State& State)
{
    const qint64 Rows = State.range(0);
    std::optional<TBusyMachine> Busy;
    if (State.range(2) != 0)
        Busy.emplace();
    double Walk = 0;
    double Merged = 0;
    for (auto _ : State) {
        QTemporaryDir Dir;
        Walk += WalkBoth(Rows);
        const double Time = Merge(Rows, Dir.path(), State.range(1) != 0);
        Merged += Time;
        State.SetIterationTime(Time);
    }
    State.counters["walk_s"] = benchmark::Counter(Walk, benchmark::Counter::kAvgIterations);
    State.counters["ratio"] = Merged / Walk;
}
BENCHMARK(BM_MergeAgainstWalk)
    ->Args({1000000, 1, 0})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
