// The create script of a whole SQL Server 2019 schema written through the
// SQL Server script manager: 5,000 tables of 20 columns, each with a
// primary key, two indexes and a foreign key, and 2,000 views and 2,000
// procedures, one object at a time as the schema view and the make-script
// engine ask for them. Measured against the fast snapshot writer saving the
// same schema in the same run (goal: at most 2x), and against the same
// script of a tenth of the schema (goal: at most 12x, no quadratic text
// building). The objects share one list of queued steps, as in the run of
// the make-script engine; the same script with a fresh list per object, as
// the schema view asks for one object, is shown beside it. Times are the
// processor time of the thread writing (the wall clock would also count the
// waits for a processor on a busy machine), best of --runs runs (5 unless
// given); --tables sets the size. --script-only builds and
// scripts the given size alone, for a profiler's view of one size, and with
// --write <file> saves that script (UTF-8) to compare two builds' output.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_heap.h"
#include "compare/compare_layer_classes.h"
#include "core/class_registry.h"
#include "core/core_classes.h"
#include "load/load_layer_classes.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/model_classes.h"
#include "project/file_schema.h"
#include "project/options/options.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "project/system_settings.h"
#include "script/depender.h"
#include "script/script_layer_classes.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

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

void AddIndex(TBaseTable& Table, const QString& Name, TIndexType Type, bool Unique,
              std::initializer_list<QString> Columns)
{
    auto& index = AddItem<TIndex>(*Table.Indexes());
    index.SetIndexName(Name);
    index.IndexType = Type;
    index.IsUnique = Unique;
    index.IsClustered = Type == itPrimary;
    for (const QString& column : Columns) {
        AddItem<TConstraintCol>(*index.Columns()).SetColName(column);
    }
}

void AddTable(TBaseSchema& Schema, int Number, int Tables)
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
        if (c % 3 != 0) {
            column.SetRawSize(100);
        }
        column.Nullable = c != 0;
    }
    AddIndex(table, QStringLiteral("PK_") + name, itPrimary, true, {QStringLiteral("ID")});
    AddIndex(table, QStringLiteral("IX_%1_A").arg(name), itIndex, false, {QStringLiteral("COLUMN_1")});
    AddIndex(table, QStringLiteral("IX_%1_B").arg(name), itIndex, false,
             {QStringLiteral("COLUMN_2"), QStringLiteral("COLUMN_4")});
    auto& key = AddItem<TForeignKey>(*table.ForeignKeys());
    key.KeyName = QStringLiteral("FK_%1_PARENT").arg(name);
    key.RefTableID = 1000 + (Number * 7 + 1) % Tables;
    AddItem<TConstraintCol>(*key.Columns()).SetColName(QStringLiteral("COLUMN_3"));
    AddItem<TConstraintCol>(*key.References()).SetColName(QStringLiteral("ID"));
}

void AddModule(TBaseList& List, const char* Kind, const QString& Name, const QString& Body)
{
    auto& module = AddItem<TGeneralDefinition>(List);
    module.SetName(Name);
    module.SetOwner(QStringLiteral("dbo"));
    module.SetDefinition(QStringLiteral("CREATE %1 dbo.%2 AS\r\n").arg(QString::fromLatin1(Kind), Name) + Body);
    module.SetHasExtDef(true);
}

std::unique_ptr<TBaseSchema> MakeSchema(int Tables)
{
    std::unique_ptr<TPersistent> made = CreateInstance(u"TSQL2019Schema");
    std::unique_ptr<TBaseSchema> schema(dynamic_cast<TBaseSchema*>(made.get()));
    if (!schema) {
        throw std::logic_error("TSQL2019Schema is no schema class");
    }
    (void)made.release();
    schema->DatabaseName = QStringLiteral("Sales");
    for (int t = 0; t < Tables; ++t) {
        AddTable(*schema, t, Tables);
    }
    const int modules = Tables * 2 / 5;
    for (int m = 0; m < modules; ++m) {
        const QString table = QStringLiteral("ORDER_LINES_%1").arg(m);
        AddModule(*schema->Views(), "VIEW", QStringLiteral("V_ORDER_LINES_%1").arg(m),
                  QStringLiteral("SELECT ID, COLUMN_1 FROM dbo.%1 WHERE COLUMN_2 <> N'closed'").arg(table));
        AddModule(*schema->Procedures(), "PROCEDURE", QStringLiteral("P_ORDER_LINES_%1").arg(m),
                  QStringLiteral("SELECT COUNT(*) FROM dbo.%1").arg(table));
    }
    schema->SetFK(nullptr);
    return schema;
}

// Times are taken in nanoseconds of processor time, so that the ratios of
// the small size's few tens of milliseconds are not rounded; the table shows
// milliseconds.
long long Milliseconds(qint64 Nanoseconds)
{
    return static_cast<long long>(Nanoseconds / 1000000);
}

// The create script of every table, view and procedure, in one text; with
// FreshSteps the steps each object queues are dropped after it. Text, when
// given, receives the script.
qint64 WriteCreateScript(TBaseSchema& Schema, TOptions& Options, qsizetype& Length, bool FreshSteps,
                         QString* Text = nullptr)
{
    const qint64 start = BenchThreadNanoseconds();
    TDependentList dependents{QStringLiteral("Dependents")};
    TSQLScriptManager manager(&Schema, &Schema, false);
    manager.SetOptions(&Options);
    manager.SetDependentList(&dependents);
    manager.GenScriptMode = gsmDisplay;
    manager.BasicMode = true;
    manager.ShowExtended = true;
    manager.ShowProperties = true;
    manager.GenScriptAs = 2019;
    QString script;
    for (TBaseList* list : {Schema.Tables(), Schema.Views(), Schema.Procedures()}) {
        for (int i = 0; i < list->Count(); ++i) {
            manager.DescribeScriptAsCreate(list->ItemAs<TBasicObject>(i), true);
            script += manager.AllScriptsAsText();
            manager.ClearAllScripts();
            if (FreshSteps) {
                dependents.Clear();
            }
        }
    }
    Length = script.size();
    const qint64 elapsed = BenchThreadNanoseconds() - start;
    if (Text) {
        *Text = script;
    }
    return elapsed;
}

qint64 WriteSnapshot(TBaseSchema& Schema, const QString& Path)
{
    const qint64 start = BenchThreadNanoseconds();
    TFileSchema file;
    file.ServerName = QStringLiteral("db1");
    file.DatabaseName = QStringLiteral("Sales");
    file.SetSchema(&Schema);   // borrowed for the save
    const bool saved = file.Save(Path);
    (void)file.ReleaseSchema().release();
    if (!saved) {
        throw std::runtime_error("the snapshot could not be written");
    }
    return BenchThreadNanoseconds() - start;
}

// The shared-steps script of one schema size only, with nothing else in
// memory, for callgrind or perf.
int RunScriptOnly(int Tables, int Runs, const QString& WritePath)
{
    TSystemSettings settings;
    TSystemSettings* previous = GlobalSystemSettings();
    SetGlobalSystemSettings(&settings);
    TOptions options;
    options.SetOptionsType(otSSComp);
    std::unique_ptr<TBaseSchema> schema = MakeSchema(Tables);
    qint64 best = std::numeric_limits<qint64>::max();
    qsizetype length = 0;
    QString text;
    for (int run = 0; run < Runs; ++run) {
        best = std::min(best, WriteCreateScript(*schema, options, length, false, WritePath.isEmpty() ? nullptr : &text));
    }
    SetGlobalSystemSettings(previous);
    if (!WritePath.isEmpty()) {
        QFile file(WritePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
            throw std::runtime_error("the script could not be written to " + WritePath.toStdString());
        }
    }
    std::printf("script, %d tables: %.1f ms, %lld characters\n", Tables, double(best) / 1e6,
                static_cast<long long>(length));
    return 0;
}

int RunAll(int Tables, int Runs)
{
    TSystemSettings settings;
    TSystemSettings* previous = GlobalSystemSettings();
    SetGlobalSystemSettings(&settings);
    TOptions options;
    options.SetOptionsType(otSSComp);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snapshot.xml"));
    const int small = std::max(1, Tables / 10);
    std::unique_ptr<TBaseSchema> large = MakeSchema(Tables);
    std::unique_ptr<TBaseSchema> little = MakeSchema(small);
    // Every timed run of either size reuses memory the process holds, and the
    // untimed first run grows the heap to what the larger size takes: a size
    // that met fresh pages each run would be timed on its page faults.
    const TBenchKeepFreedMemory keepFreedMemory;
    qsizetype length = 0;
    qsizetype smallLength = 0;
    WriteCreateScript(*large, options, length, false);
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 bestSmall = best;
    qint64 bestSnapshot = best;
    qint64 bestFresh = best;
    qint64 bestFreshSmall = best;
    for (int run = 0; run < Runs; ++run) {
        best = std::min(best, WriteCreateScript(*large, options, length, false));
        bestSmall = std::min(bestSmall, WriteCreateScript(*little, options, smallLength, false));
        bestFresh = std::min(bestFresh, WriteCreateScript(*large, options, length, true));
        bestFreshSmall = std::min(bestFreshSmall, WriteCreateScript(*little, options, smallLength, true));
    }
    // The snapshot writer's runs come after: between the scripts' runs its
    // seconds of writing would change what the next script run finds in the
    // caches and the heap.
    for (int run = 0; run < Runs; ++run) {
        bestSnapshot = std::min(bestSnapshot, WriteSnapshot(*large, path));
    }
    SetGlobalSystemSettings(previous);

    const int modules = Tables * 2 / 5;
    std::printf("\nCreate script of a SQL Server 2019 schema through the script manager, best of %d runs\n", Runs);
    std::printf("%-56s %10s %14s\n", "", "cpu ms", "characters");
    std::printf("%-56s %10lld %14lld\n",
                qPrintable(QStringLiteral("script, %1 tables, %2 views and procedures").arg(small).arg(2 * small * 2 / 5)),
                Milliseconds(bestSmall), static_cast<long long>(smallLength));
    std::printf("%-56s %10lld %14lld\n",
                qPrintable(QStringLiteral("script, %1 tables, %2 views and procedures").arg(Tables).arg(2 * modules)),
                Milliseconds(best), static_cast<long long>(length));
    std::printf("%-56s %10lld\n", qPrintable(QStringLiteral("same, steps dropped per object, %1 tables").arg(small)),
                Milliseconds(bestFreshSmall));
    std::printf("%-56s %10lld\n", qPrintable(QStringLiteral("same, steps dropped per object, %1 tables").arg(Tables)),
                Milliseconds(bestFresh));
    std::printf("%-56s %10lld\n", qPrintable(QStringLiteral("fast snapshot writer, %1 tables").arg(Tables)),
                Milliseconds(bestSnapshot));
    const double toSnapshot = double(best) / double(std::max<qint64>(1, bestSnapshot));
    const double scaling = double(best) / double(std::max<qint64>(1, bestSmall));
    PrintRatioGoal("script within 2x of the snapshot writer", toSnapshot, 2.0);
    PrintRatioGoal(QStringLiteral("%1 tables at most 12x the time of %2").arg(Tables).arg(small).toStdString(), scaling,
                   12.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
    const QStringList args = app.arguments();
    try {
        const qsizetype tablesAt = args.indexOf(QStringLiteral("--tables"));
        const int tables = tablesAt > 0 && tablesAt + 1 < args.size() ? args[tablesAt + 1].toInt() : 5000;
        const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
        const int runs = runsAt > 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 5;
        if (args.contains(QStringLiteral("--script-only"))) {
            const qsizetype writeAt = args.indexOf(QStringLiteral("--write"));
            const QString writePath = writeAt > 0 && writeAt + 1 < args.size() ? args[writeAt + 1] : QString();
            return RunScriptOnly(std::max(10, tables), std::max(1, runs), writePath);
        }
        return RunAll(std::max(10, tables), std::max(1, runs));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sql_create_script_bench: %s\n", error.what());
        return 1;
    }
}
