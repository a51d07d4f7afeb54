// Schema comparison of two generated SQL Server 2019 schemas: tables of 20
// columns with a primary key, two indexes and a foreign key each, and one
// view with its definition for every ten tables; the target differs in
// about 5% of its objects. Measured at 1,000 and 5,000 tables (time and heap
// kept per table), against `mariadb-dump --no-data` of the same schema shape
// on the MariaDB test server that tools/bench starts. The same pair is also
// taken all the way to a synchronisation script: compare, plan with the SQL
// Server engine, write every statement through the SQL Server script
// manager, assemble and read the script text; and once more with a quarter
// of the tables differing, where the script is most of the work.
//
//   compare_bench [--tables N] [--runs N]
//   COMPARE_BENCH_SCRIPT=1 writes every script made to the standard error.

#include "bench_goal.h"
#include "bench_heap.h"
#include "compare/compare_engine.h"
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
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/persist/persist_classes.h"
#include "project/project.h"
#include "project/project_layer_classes.h"
#include "project/system_settings.h"
#include "script/script_layer_classes.h"
#include "script/script_steps.h"
#include "script/sqlserver/sql_planning.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int ColumnsPerTable = 20;
const QString Database = QStringLiteral("sqlqrx_compare_bench");

template <class T>
T* AddItem(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::runtime_error("unexpected item class in " + List->ListName.toStdString());
    }
    List->Add(std::move(made));
    return item;
}

void AddKeyColumn(TBaseList* Columns, const QString& Name, int Pos)
{
    auto* column = AddItem<TConstraintCol>(Columns);
    column->SetColName(Name);
    column->SetColPos(Pos);
}

// The key and the foreign key's column hold numbers, the others text.
bool IsNumberColumn(int Column)
{
    return Column == 0 || Column == 3;
}

QString TableName(int Table)
{
    return QStringLiteral("t%1").arg(Table, 5, 10, QLatin1Char('0'));
}

// One table or view of every DiffEvery of the target differs: a table with
// a column of another type and one column fewer, a view missing or a view
// of another definition.
bool Differs(int Index, bool Target, int DiffEvery)
{
    return Target && Index % DiffEvery == 7 % DiffEvery;
}

void FillTable(TBaseTable& Table, int Index, bool Target, int DiffEvery)
{
    const bool differs = Differs(Index, Target, DiffEvery);
    // A differing table of the target lacks the last column.
    const int columns = differs ? ColumnsPerTable - 1 : ColumnsPerTable;
    for (int c = 0; c < columns; ++c) {
        auto* column = AddItem<TColumn>(Table.Columns());
        // Bound to its table as a loader binds it.
        column->InTable = &Table;
        column->SetColName(QStringLiteral("c%1").arg(c));
        column->SetColPos(c + 1);
        const bool number = IsNumberColumn(c);
        column->DataType = number ? QStringLiteral("int") : QStringLiteral("varchar");
        if (c == 5 && differs) {
            column->DataType = QStringLiteral("nvarchar");
        }
        // The loaders read the base type beside the declared one, and the
        // size text follows the base type.
        column->BaseType = column->DataType;
        column->SetRawSize(number ? 4 : 50);
        column->Nullable = c != 0;
    }
    const auto addIndex = [&](const QString& Name, TIndexType Type, int Column) {
        auto* index = AddItem<TIndex>(Table.Indexes());
        index->SetIndexName(Name);
        index->IndexType = Type;
        index->InTableView = &Table;
        AddKeyColumn(index->Columns(), QStringLiteral("c%1").arg(Column), 1);
    };
    addIndex(QStringLiteral("pk_") + Table.Name(), itPrimary, 0);
    addIndex(QStringLiteral("ix1_") + Table.Name(), itIndex, 1);
    addIndex(QStringLiteral("ix2_") + Table.Name(), itIndex, 2);
    auto* key = AddItem<TForeignKey>(Table.ForeignKeys());
    key->KeyName = QStringLiteral("fk_") + Table.Name();
    key->RefTableName = TableName(Index > 0 ? Index - 1 : 0);
    key->RefTableOwner = QStringLiteral("dbo");
    AddKeyColumn(key->Columns(), QStringLiteral("c3"), 1);
    AddKeyColumn(key->References(), QStringLiteral("c0"), 1);
}

std::unique_ptr<TSchema> MakeSchema(int Tables, bool Target, int DiffEvery)
{
    std::unique_ptr<TPersistent> made = CreateInstance(u"TSQL2019Schema");
    auto* schema = dynamic_cast<TBaseSchema*>(made.get());
    if (!schema) {
        throw std::runtime_error("TSQL2019Schema is not registered");
    }
    made.release();
    std::unique_ptr<TSchema> owned(schema);
    for (int t = 0; t < Tables; ++t) {
        auto* table = AddItem<TBaseTable>(schema->Tables());
        table->SetName(TableName(t));
        table->SetOwner(QStringLiteral("dbo"));
        table->SetID(t + 100);
        FillTable(*table, t, Target, DiffEvery);
    }
    for (int v = 0; v < Tables / 10; ++v) {
        const bool differs = Differs(v, Target, DiffEvery);
        if (differs && v / DiffEvery % 2 == 0) {
            continue;
        }
        auto* view = AddItem<TGeneralDefinition>(schema->Views());
        const QString name = QStringLiteral("v%1").arg(v, 5, 10, QLatin1Char('0'));
        view->SetName(name);
        view->SetOwner(QStringLiteral("dbo"));
        view->SetDefinition(QStringLiteral("CREATE VIEW dbo.%1 AS\r\nSELECT c0, c1 FROM dbo.%2 WHERE c2 <> '%3'")
                                .arg(name, TableName(v), differs ? QStringLiteral("open") : QStringLiteral("closed")));
        view->SetHasExtDef(true);
    }
    return owned;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

struct TMeasure {
    qint64 Ms = 0;
    double BytesPerTable = 0;
};

// The best time of several runs, and the most heap any of them kept.
struct TBestMeasure : TMeasure {
    bool Taken = false;
    void Keep(const TMeasure& Run)
    {
        Ms = Taken ? std::min(Ms, Run.Ms) : Run.Ms;
        BytesPerTable = std::max(BytesPerTable, Run.BytesPerTable);
        Taken = true;
    }
};

// The share of differing objects of the plain runs: one in twenty.
constexpr int FewDiffer = 20;

// A comparison project over a generated pair of Tables tables, one in
// DiffEvery differing.
void SetUpPair(TSchemaCompareProject& Project, int Tables, int DiffEvery)
{
    Project.SetProjectType(ptSchemaCompare);
    Project.SetSourceType(QStringLiteral("TSQLConnection"));
    Project.SetTargetType(QStringLiteral("TSQLConnection"));
    Project.CreateOptions();
    Project.SetSourceSchema(MakeSchema(Tables, false, DiffEvery).release(), false);
    Project.SetTargetSchema(MakeSchema(Tables, true, DiffEvery).release(), false);
}

// One comparison of a generated pair of Tables tables: its time and the heap
// it kept per table.
TMeasure CompareOnce(int Tables)
{
    TSchemaCompareProject project;
    SetUpPair(project, Tables, FewDiffer);
    TCompareEngine engine(&project);
    const size_t before = HeapInUse();
    QElapsedTimer timer;
    timer.start();
    if (!engine.CompareSchemas()) {
        throw std::runtime_error("the comparison failed: " + engine.ErrorMsg().toStdString());
    }
    const qint64 ms = timer.elapsed();
    return {ms, double(HeapInUse() - std::min(before, HeapInUse())) / Tables};
}

// Every difference the comparison selected, offered to the script as the
// script tab offers it.
std::vector<std::unique_ptr<TResult>> StartList(const TSchemaCompareProject& Project)
{
    std::vector<std::unique_ptr<TResult>> rows;
    const TBaseList* groups = Project.CompareResults()->ResultGroups();
    for (int g = 0; g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && r < group->Results()->Count(); ++r) {
            TCompareResult* result = group->Result(r);
            const auto* object = dynamic_cast<const TBaseObject*>(result->Source() ? result->Source() : result->Target());
            if (!object || result->Status == osSame) {
                continue;
            }
            auto row = std::make_unique<TResult>();
            row->CResult = result;
            row->TypeImgID = object->ObjectType();
            row->Status = result->Status;
            row->Selected = result->Selected();
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// One comparison of a generated pair of Tables tables, one in DiffEvery
// differing, and its script text: the time and the heap kept per table.
TMeasure ScriptOnce(int Tables, int DiffEvery, qsizetype& Length)
{
    TSchemaCompareProject project;
    SetUpPair(project, Tables, DiffEvery);
    const size_t before = HeapInUse();
    QElapsedTimer timer;
    timer.start();
    TCompareEngine compare(&project);
    if (!compare.CompareSchemas()) {
        throw std::runtime_error("the comparison failed: " + compare.ErrorMsg().toStdString());
    }
    const std::vector<std::unique_ptr<TResult>> rows = StartList(project);
    std::vector<TResult*> start;
    for (const auto& row : rows) {
        start.push_back(row.get());
    }
    TSQLSvr_MakeScriptEngine engine;
    engine.SetProject(&project, false);
    engine.SetDependencyLists();
    engine.SetStartResultList(&start);
    engine.PreparePrimary();
    engine.GenerateScript();
    const QString text = engine.ScriptText();
    const qint64 ms = timer.elapsed();
    const double perTable = double(HeapInUse() - std::min(before, HeapInUse())) / Tables;
    if (rows.empty() || text.isEmpty()) {
        throw std::runtime_error("the generated pair gave no script");
    }
    Length = text.size();
    if (qEnvironmentVariableIsSet("COMPARE_BENCH_SCRIPT"))
        std::fprintf(stderr, "%s\n", qPrintable(text));
    return {ms, perTable};
}

QString Env(const char* Name)
{
    const QString value = qEnvironmentVariable(Name);
    if (value.isEmpty()) {
        throw std::runtime_error(std::string(Name) +
                                 " is not set: run the benchmark through tools/bench, which starts the MariaDB "
                                 "test server");
    }
    return value;
}

// The client programs read the account from an option file only its owner
// can read, never from the command line.
std::unique_ptr<QTemporaryFile> ClientOptions()
{
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open()) {
        throw std::runtime_error("cannot write the client option file");
    }
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(file.get());
    out << "[client]\n"
        << "user=" << Env("SQLQRX_MARIADB_USER") << "\n"
        << "password=" << Env("SQLQRX_MARIADB_PASSWORD") << "\n"
        << "host=" << Env("SQLQRX_MARIADB_HOST") << "\n"
        << "port=" << Env("SQLQRX_MARIADB_PORT") << "\n";
    out.flush();
    file->close();
    return file;
}

QByteArray RunClient(const QString& Program, const QStringList& Args, const QByteArray& Input)
{
    QProcess process;
    process.start(Program, Args);
    if (!process.waitForStarted()) {
        throw std::runtime_error("cannot start " + Program.toStdString());
    }
    process.write(Input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        throw std::runtime_error(Program.toStdString() + " failed: " + process.readAllStandardError().toStdString());
    }
    return process.readAllStandardOutput();
}

QByteArray SchemaScript(int Tables)
{
    QString sql;
    QTextStream out(&sql);
    out << "SET foreign_key_checks = 0;\n";
    out << "DROP DATABASE IF EXISTS " << Database << ";\nCREATE DATABASE " << Database << ";\nUSE " << Database
        << ";\n";
    for (int t = 0; t < Tables; ++t) {
        const QString name = TableName(t);
        out << "CREATE TABLE " << name << " (c0 INT NOT NULL";
        for (int c = 1; c < ColumnsPerTable; ++c) {
            out << ", c" << c << (IsNumberColumn(c) ? " INT" : " VARCHAR(50)");
        }
        out << ", PRIMARY KEY (c0), INDEX ix1_" << name << " (c1), INDEX ix2_" << name << " (c2)"
            << ", CONSTRAINT fk_" << name << " FOREIGN KEY (c3) REFERENCES " << TableName(t > 0 ? t - 1 : 0)
            << " (c0)) ENGINE=InnoDB;\n";
    }
    for (int v = 0; v < Tables / 10; ++v) {
        out << "CREATE VIEW v" << QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0')) << " AS SELECT c0, c1 FROM "
            << TableName(v) << ";\n";
    }
    out.flush();
    return sql.toUtf8();
}

qint64 MeasureDump(int Tables, int Runs)
{
    const std::unique_ptr<QTemporaryFile> options = ClientOptions();
    const QString defaults = QStringLiteral("--defaults-extra-file=") + options->fileName();
    // The foreign keys refer to tables made before them except for the
    // first, which refers to itself, so the script runs in one pass.
    RunClient(QStringLiteral("mariadb"), {defaults}, SchemaScript(Tables));
    qint64 best = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray dump =
            RunClient(QStringLiteral("mariadb-dump"), {defaults, QStringLiteral("--no-data"), Database}, {});
        const qint64 ms = timer.elapsed();
        if (dump.isEmpty()) {
            throw std::runtime_error("mariadb-dump wrote nothing");
        }
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

int RunAll(int Tables, int Runs)
{
    TSystemSettings settings;
    TSystemSettings* previous = GlobalSystemSettings();
    SetGlobalSystemSettings(&settings);
    const int small = std::max(1, Tables / 5);
    // Freed memory stays with the process, and an untimed run of the largest
    // kind grows the heap first: otherwise the first runs were timed on the
    // page faults of fresh memory that later ones reuse. The sizes take
    // turns, so that both meet the same states of the machine.
    const TBenchKeepFreedMemory keepFreedMemory;
    qsizetype warmUpLength = 0;
    ScriptOnce(Tables, 4, warmUpLength);
    TBestMeasure few;
    TBestMeasure many;
    for (int run = 0; run < Runs; ++run) {
        few.Keep(CompareOnce(small));
        many.Keep(CompareOnce(Tables));
    }
    std::printf("\nSchema comparison of two SQL Server 2019 schemas, best of %d runs\n", Runs);
    std::printf("%-40s %10s %16s\n", "", "ms", "heap bytes/table");
    std::printf("%-40s %10lld %16.0f\n", qPrintable(QStringLiteral("CompareSchemas, %1 tables").arg(small)),
                static_cast<long long>(few.Ms), few.BytesPerTable);
    std::printf("%-40s %10lld %16.0f\n", qPrintable(QStringLiteral("CompareSchemas, %1 tables").arg(Tables)),
                static_cast<long long>(many.Ms), many.BytesPerTable);
    qsizetype fewLength = 0;
    qsizetype manyLength = 0;
    qsizetype quarterLength = 0;
    TBestMeasure fewScripts;
    TBestMeasure manyScripts;
    TBestMeasure quarterScripts;
    for (int run = 0; run < Runs; ++run) {
        fewScripts.Keep(ScriptOnce(small, FewDiffer, fewLength));
        manyScripts.Keep(ScriptOnce(Tables, FewDiffer, manyLength));
        quarterScripts.Keep(ScriptOnce(Tables, 4, quarterLength));
    }
    SetGlobalSystemSettings(previous);
    std::printf("%-40s %10lld %16.0f %12lld characters\n",
                qPrintable(QStringLiteral("compare to script text, %1 tables").arg(small)),
                static_cast<long long>(fewScripts.Ms), fewScripts.BytesPerTable, static_cast<long long>(fewLength));
    std::printf("%-40s %10lld %16.0f %12lld characters\n",
                qPrintable(QStringLiteral("compare to script text, %1 tables").arg(Tables)),
                static_cast<long long>(manyScripts.Ms), manyScripts.BytesPerTable, static_cast<long long>(manyLength));
    std::printf("%-40s %10lld %16.0f %12lld characters\n",
                qPrintable(QStringLiteral("same, a quarter differing, %1 tables").arg(Tables)),
                static_cast<long long>(quarterScripts.Ms), quarterScripts.BytesPerTable,
                static_cast<long long>(quarterLength));
    std::fflush(stdout);
    const qint64 dump = MeasureDump(Tables, Runs);
    std::printf("%-40s %10lld\n", qPrintable(QStringLiteral("mariadb-dump --no-data, %1 tables").arg(Tables)),
                static_cast<long long>(dump));

    const auto perTables = [&](const char* What) { return QString::fromLatin1(What).arg(Tables).arg(small).toStdString(); };
    const double toDump = BenchRatio(double(many.Ms), double(dump));
    const double scaling = BenchRatio(double(many.Ms), double(std::max<qint64>(1, few.Ms)));
    const double memory = BenchRatio(many.BytesPerTable, few.BytesPerTable);
    PrintRatioGoal("compare within 0.25x of the dump", toDump, 0.25, 3);
    PrintRatioGoal(perTables("%1 tables at most 6x the time of %2"), scaling, 6.0);
    PrintRatioGoal(perTables("heap per table at %1 within 1.3x of %2"), memory, 1.3);
    const double scriptToDump = BenchRatio(double(manyScripts.Ms), double(dump));
    const double scriptScaling = BenchRatio(double(manyScripts.Ms), double(std::max<qint64>(1, fewScripts.Ms)));
    const double scriptMemory = BenchRatio(manyScripts.BytesPerTable, fewScripts.BytesPerTable);
    PrintRatioGoal("compare to script text within 0.5x of the dump", scriptToDump, 0.5, 3);
    PrintRatioGoal(perTables("script of %1 tables at most 6x the time of %2"), scriptScaling, 6.0);
    PrintRatioGoal(perTables("script heap per table at %1 within 1.3x of %2"), scriptMemory, 1.3);
    const double quarterToDump = BenchRatio(double(quarterScripts.Ms), double(dump));
    PrintRatioGoal("script with a quarter of the tables differing within 0.5x of the dump", quarterToDump, 0.5, 3);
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
        const int runs = runsAt > 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 3;
        return RunAll(std::max(10, tables), std::max(1, runs));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "compare_bench: %s\n", error.what());
        return 1;
    }
}
