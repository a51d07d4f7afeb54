#include "model/core_classes.h"
#include "project/persist/fast_xml_classes.h"
#include "project/persist/fast_xml_writer.h"
#include "project/persist/load_xml.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

// Writes and reads a schema of 5,000 tables with 20 columns, two indexes and
// a foreign key each, as a snapshot is stored. Throughput is counted in bytes
// of the file; peak_MB is how far the process's peak memory rose above what
// it held before the run (the schema itself excluded), read from
// /proc/self/status after resetting the peak through /proc/self/clear_refs.
namespace {

constexpr int TableCount = 5000;
constexpr int ColumnCount = 20;

using TClock = std::chrono::steady_clock;

double StatusMB(const char* Field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(Field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stod(line.substr(key.size())) / 1024.0;
        }
    }
    return 0;
}

// Starts a new peak at the current resident size; false where the kernel
// does not allow it.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

class TPeakMeter {
public:
    TPeakMeter() : FPeakReset(ResetPeak()), FBase(StatusMB("VmRSS")) {}
    double RiseMB() const { return FPeakReset ? StatusMB("VmHWM") - FBase : -1; }

private:
    bool FPeakReset;
    double FBase;
};

TFxSchema& Schema()
{
    static const std::unique_ptr<TFxSchema> schema = [] {
        RegisterCoreClasses();
        RegisterFastXmlClasses();
        return MakeFxSchema(TableCount, ColumnCount);
    }();
    return *schema;
}

struct TSnapshotFile {
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("snapshot.xml"));
};

TSnapshotFile& SnapshotFile()
{
    static TSnapshotFile file = [] {
        TSnapshotFile made;
        TPFXML writer;
        if (!writer.SaveObjectToFile(QStringLiteral("Snapshot"), made.Path, &Schema())) {
            qFatal("%s", qPrintable(writer.LastError()));
        }
        return made;
    }();
    return file;
}

// The element count, so that the bare pass cannot be optimised away.
qint64 BareStreamReaderPass(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    QXmlStreamReader reader(&file);
    qint64 elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            ++elements;
        }
    }
    return elements;
}

double SecondsOf(TClock::duration Span)
{
    return std::chrono::duration<double>(Span).count();
}

void BM_FastXmlWriteSchema(benchmark::State& State)
{
    const TFxSchema& schema = Schema();
    TSnapshotFile target;
    TPeakMeter peak;
    TPFXML writer;
    for (auto _ : State) {
        if (!writer.SaveObjectToFile(QStringLiteral("Snapshot"), target.Path, &schema)) {
            State.SkipWithError(qPrintable(writer.LastError()));
            return;
        }
    }
    State.counters["peak_MB"] = peak.RiseMB();
    State.SetBytesProcessed(State.iterations() * QFileInfo(target.Path).size());
}
BENCHMARK(BM_FastXmlWriteSchema)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_FastXmlReadSchema(benchmark::State& State)
{
    const QString path = SnapshotFile().Path;
    double bare = 1e9;
    for (int i = 0; i < 3; ++i) {
        const TClock::time_point start = TClock::now();
        benchmark::DoNotOptimize(BareStreamReaderPass(path));
        bare = std::min(bare, SecondsOf(TClock::now() - start));
    }
    TPeakMeter peak;
    double read = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto loaded = std::make_unique<TFxSchema>();
        TPFXML reader;
        State.ResumeTiming();
        const TClock::time_point start = TClock::now();
        if (!reader.LoadObjectFromFile(QStringLiteral("Snapshot"), path, loaded.get())) {
            State.SkipWithError(qPrintable(reader.LastError()));
            return;
        }
        read += SecondsOf(TClock::now() - start);
        // The schema is freed outside the timing.
        State.PauseTiming();
        loaded.reset();
        State.ResumeTiming();
    }
    State.counters["peak_MB"] = peak.RiseMB();
    State.counters["ratio_to_bare"] = read / double(State.iterations()) / bare;
    State.SetBytesProcessed(State.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_FastXmlReadSchema)->Unit(benchmark::kMillisecond)->MinTime(3);

// The light element tree alone, without filling any object: the part of the
// read that the tokenizer and the tree records cost.
void BM_LightXmlTreeOfSchema(benchmark::State& State)
{
    const QString path = SnapshotFile().Path;
    for (auto _ : State) {
        TLoadXML loader;
        loader.LoadFromFile(path);
        if (!loader.LoadXML()) {
            State.SkipWithError("the file cannot be read");
            return;
        }
        loader.CleanUp();
    }
    State.SetBytesProcessed(State.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_LightXmlTreeOfSchema)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BareXmlStreamReaderPass(benchmark::State& State)
{
    const QString path = SnapshotFile().Path;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BareStreamReaderPass(path));
    }
    State.SetBytesProcessed(State.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_BareXmlStreamReaderPass)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
