#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_peak.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/definition.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "project/file_schema.h"
#include "project/persist/load_xml.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

// Writes and reads snapshots of a SQL Server 2019 schema as a loader makes
// it: 5,000 tables of 20 columns, each with a primary key, two indexes and a
// foreign key, and 500 views, through the snapshot file object and the fast
// object XML writer and reader. The read is measured against a bare
// QXmlStreamReader pass over the same file in the same run, the best of six
// samples of each (ratio_to_bare; the goal is at most 3). The write keeps no tree, so the
// rise of the process's peak memory while writing (peak_MB, read from
// /proc/self/status after resetting the peak through /proc/self/clear_refs)
// must not grow with the schema: compare the sizes of BM_SnapshotWrite.
// Memory that earlier benchmarks freed is handed back to the system first, so
// that the figure is this benchmark's own.
namespace {

constexpr int TableCount = 5000;
constexpr int ViewCount = 500;
constexpr int ColumnCount = 20;

// A new item of the class List holds, appended as a loader appends it.
template <class T>
T& AddItem(TBaseList& List)
{
    std::unique_ptr<TPersistent> made = TBaseList::GetNewObject(*List.StoreClass());
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("unexpected item class in " + List.ListName.toStdString());
    }
    List.AddItem(std::move(made));
    return *item;
}

void AddKeyColumn(TBaseList& Columns, const QString& Name)
{
    AddItem<TConstraintCol>(Columns).SetColName(Name);
}

void AddIndex(TBaseTable& Table, const QString& Name, TIndexType Type, bool Unique,
              std::initializer_list<QString> Columns)
{
    auto& index = AddItem<TIndex>(*Table.Indexes());
    index.SetIndexName(Name);
    index.IndexType = Type;
    index.IsUnique = Unique;
    for (const QString& column : Columns) {
        AddKeyColumn(*index.Columns(), column);
    }
}

void AddTable(TBaseSchema& Schema, int Number)
{
    auto& table = AddItem<TBaseTable>(*Schema.Tables());
    const QString name = QStringLiteral("ORDER_LINES_%1").arg(Number);
    table.SetID(1000 + Number);
    table.SetName(name);
    table.SetOwner(QStringLiteral("dbo"));
    for (int c = 0; c < ColumnCount; ++c) {
        auto& column = AddItem<TColumn>(*table.Columns());
        column.SetColName(c == 0 ? QStringLiteral("ID") : QStringLiteral("COLUMN_%1").arg(c));
        column.SetColPos(c + 1);
        column.DataType = c % 3 == 0 ? QStringLiteral("int") : QStringLiteral("nvarchar");
        column.Nullable = c != 0;
    }
    AddIndex(table, QStringLiteral("PK_") + name, itPrimary, true, {QStringLiteral("ID")});
    AddIndex(table, QStringLiteral("IX_%1_A").arg(name), itIndex, false, {QStringLiteral("COLUMN_1")});
    AddIndex(table, QStringLiteral("IX_%1_B").arg(name), itIndex, false,
             {QStringLiteral("COLUMN_2"), QStringLiteral("COLUMN_3")});
    auto& key = AddItem<TForeignKey>(*table.ForeignKeys());
    key.KeyName = QStringLiteral("FK_%1_PARENT").arg(name);
    key.RefTableID = 1000 + (Number * 7 + 1) % TableCount;
    AddKeyColumn(*key.Columns(), QStringLiteral("COLUMN_4"));
    AddKeyColumn(*key.References(), QStringLiteral("ID"));
}

std::unique_ptr<TBaseSchema> MakeSchema(int Tables, int Views)
{
    std::unique_ptr<TPersistent> made = CreateInstance(u"TSQL2019Schema");
    std::unique_ptr<TBaseSchema> schema(dynamic_cast<TBaseSchema*>(made.get()));
    if (!schema) {
        throw std::logic_error("TSQL2019Schema is no schema class");
    }
    (void)made.release();
    for (int t = 0; t < Tables; ++t) {
        AddTable(*schema, t);
    }
    for (int v = 0; v < Views; ++v) {
        auto& view = AddItem<TBaseDefinition>(*schema->Views());
        view.SetName(QStringLiteral("V_ORDER_LINES_%1").arg(v));
        view.SetOwner(QStringLiteral("dbo"));
        view.SetDefinition(QStringLiteral("CREATE VIEW dbo.V_ORDER_LINES_%1 AS\r\nSELECT ID, COLUMN_1 FROM "
                                          "dbo.ORDER_LINES_%1 WHERE COLUMN_2 <> N'closed'")
                               .arg(v));
    }
    schema->SetFK(nullptr);
    return schema;
}

const TBaseSchema& Schema(int Tables)
{
    static std::map<int, std::unique_ptr<TBaseSchema>> schemas;
    std::unique_ptr<TBaseSchema>& schema = schemas[Tables];
    if (!schema) {
        schema = MakeSchema(Tables, ViewCount * Tables / TableCount);
    }
    return *schema;
}

bool SaveSnapshot(const TBaseSchema& Schema, const QString& Path)
{
    TFileSchema file;
    file.ServerName = QStringLiteral("db1");
    file.DatabaseName = QStringLiteral("Sales");
    file.SetSchema(const_cast<TBaseSchema*>(&Schema));   // borrowed for the save
    const bool saved = file.Save(Path);
    (void)file.ReleaseSchema().release();
    return saved;
}

struct TSnapshotFile {
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("snapshot.xml"));
};

TSnapshotFile& SnapshotFile()
{
    static TSnapshotFile file = [] {
        TSnapshotFile made;
        if (!SaveSnapshot(Schema(TableCount), made.Path)) {
            qFatal("the snapshot could not be written");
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

void BM_SnapshotWrite(benchmark::State& State)
{
    const TBaseSchema& schema = Schema(int(State.range(0)));
    TSnapshotFile target;
    TBenchPeakMeter peak;
    for (auto _ : State) {
        if (!SaveSnapshot(schema, target.Path)) {
            State.SkipWithError("the snapshot could not be written");
            return;
        }
    }
    State.counters["peak_MB"] = peak.RiseMB();
    State.counters["file_MB"] = double(QFileInfo(target.Path).size()) / (1024.0 * 1024.0);
    State.SetBytesProcessed(State.iterations() * QFileInfo(target.Path).size());
}
BENCHMARK(BM_SnapshotWrite)->Arg(TableCount / 5)->Arg(TableCount)->Unit(benchmark::kMillisecond)->MinTime(3);

// The read and the bare pass alternate in every iteration, so that both see
// the same state of the machine; each is sampled several times, in the
// thread's processor time, and the ratio is of their best samples, the ones
// least disturbed by other work.
void BM_SnapshotRead(benchmark::State& State)
{
    const QString path = SnapshotFile().Path;
    double bare = 0;
    double read = 0;
    for (auto _ : State) {
        double start = BenchThreadSeconds();
        benchmark::DoNotOptimize(BareStreamReaderPass(path));
        const double bareSample = BenchThreadSeconds() - start;

        auto loaded = std::make_unique<TFileSchema>();
        start = BenchThreadSeconds();
        if (!loaded->Load(path)) {
            State.SkipWithError(qPrintable(loaded->FErrorMsg));
            return;
        }
        const double readSample = BenchThreadSeconds() - start;
        bare = bare > 0 ? std::min(bare, bareSample) : bareSample;
        read = read > 0 ? std::min(read, readSample) : readSample;
        // Freeing the schema is no part of reading it.
        State.PauseTiming();
        loaded.reset();
        State.ResumeTiming();
    }
    State.counters["read_ms"] = read * 1000;
    State.counters["bare_ms"] = bare * 1000;
    State.counters["ratio_to_bare"] = read / bare;
    State.SetBytesProcessed(State.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_SnapshotRead)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCH_GOAL("BM_SnapshotRead", "", "ratio_to_bare", true, 3.0, "snapshot read within 3x a bare QXmlStreamReader pass");

// The light element tree alone, without filling any object: the part of the
// read that the tokenizer and the tree records cost.
void BM_LightXmlTreeOfSnapshot(benchmark::State& State)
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
BENCHMARK(BM_LightXmlTreeOfSnapshot)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
