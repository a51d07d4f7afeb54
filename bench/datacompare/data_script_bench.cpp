// The data script of a table whose rows are all to be inserted: 10,000 rows,
// then 1,000,000 rows in the same run. The script is streamed to its file
// row by row, so the peak resident memory while the larger script is
// written may exceed that of the smaller one by a few MiB at most; the run
// fails otherwise. Prints the MB/s written.
//
//   data_script_bench [--rows N]   (N defaults to 1,000,000)

#include "bench_goal.h"
#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "core/sql_literals.h"
#include "data_script_bench_project.h"
#include "datacompare/data_make_script_engine.h"
#include "datacompare/datacompare_layer_classes.h"
#include "datacompare/dc_result_writer.h"
#include "load/load_layer_classes.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/model_classes.h"
#include "project/dc_result.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "project/system_settings.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// The limit in MiB by which the large run's peak resident memory may exceed the small run's;
// main's exit code depends on it.
constexpr double AllowedGrowthMiB = 4.0;

// Resident memory in KiB, from the kernel's status of the process.
long ResidentKiB()
{
    // Only the process status file is read; if it cannot be opened, or has no VmRSS line, 0 is
    // returned, which never raises a sampled peak.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // A line such as "VmRSS:    12345 kB" loses its six-character label, is trimmed and
            // split on spaces, and its first piece "12345" is parsed; a piece that does not parse
            // gives 0.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

// Sets the bracket quoting, the null test and the statement terminator, and overrides value
// formatting, the insert head and the row-block end, so each row becomes an INSERT into
// [dbo].[Item] and each row block ends with a GO line.
class TBenchEngine : public TData_MakeScriptEngine {
public:
    TBenchEngine()
    {
        LeftBracket = QStringLiteral("[");
        RightBracket = QStringLiteral("]");
        IsNull_Stmt = QStringLiteral("IS NULL");
        LineTerm = QStringLiteral(";");
    }
    // Every value, whatever its column, becomes a quoted string literal; the other parameters are
    // ignored.
    QString FormatValue(const QString& Value, const TDCColumn&, bool, bool, int) override
    {
        return QuoteSqlString(Value, true);
    }
    QString InsertHead(TDC_Result* DR, TDCTable*) override
    {
        return QStringLiteral("INSERT INTO [dbo].[Item] (%1) VALUES(").arg(InsertColumnList(DR));
    }
    void EndRowBlock(int) override { FScript.Add(QStringLiteral("GO")); }
};

// The payload is little-endian whatever the host's byte order: 258 gives the bytes 0x02, 0x01,
// 0x00, 0x00.
TZarvoData Int32Value(qint32 Value)
{
    TZarvoData cell;
    cell.ValType = vkInt32;
    const char bytes[4] = {static_cast<char>(Value), static_cast<char>(Value >> 8), static_cast<char>(Value >> 16),
                           static_cast<char>(Value >> 24)};
    cell.SetPayload(bytes, 4);
    return cell;
}

TZarvoData TextValue(const QByteArray& Text)
{
    TZarvoData cell;
    cell.ValType = vkString;
    cell.SetPayload(Text.constData(), static_cast<qint32>(Text.size()));
    return cell;
}

// The time GenerateScript took, the size of the script file it wrote, and the peak resident KiB
// sampled around it.
struct TRun {
    double Seconds = 0;
    qint64 Bytes = 0;
    long PeakKiB = 0;
};

// Writes the result files of Rows rows only in the source, then the script;
// the peak resident memory is sampled while the script is written.
TRun ScriptRows(const QString& Folder, qint64 Rows)
{
    TDataScriptBenchProject bench;
    TAlertList alerts;
    auto result = std::make_unique<TDC_Result>();
    {
        // The writer lives only in this block, so it is closed and destroyed before the engine
        // reads the result files.
        TDCResultWriter writer(&alerts);
        result->Filename = writer.CreateFiles(Folder, QStringLiteral("Item"));
        for (qint64 r = 0; r < Rows; ++r) {
            // The three cells follow the project's columns id, name and amount: row 1234 gives
            // 1234, "name of row 1234" and 234.
            const TZarvoData cells[] = {Int32Value(static_cast<qint32>(r)),
                                        TextValue(QByteArray("name of row ") + QByteArray::number(r)),
                                        Int32Value(static_cast<qint32>(r % 1000))};
            if (!writer.StoreRow(cells, 1)) {
                throw std::runtime_error("a row could not be stored");
            }
            // InSource counts each stored row, so the result reports exactly Rows rows found only
            // in the source.
            ++result->InSource;
        }
        if (!writer.CompleteTable(0, result.get()) || !writer.Close()) {
            throw std::runtime_error("the result files could not be written");
        }
    }
    result->TgtName = QStringLiteral("Item");
    result->TgtOwner = QStringLiteral("dbo");
    result->Completed = true;
    // The result is marked complete and selected on its source side, then moved into the project's
    // results list, where the engine finds it.
    result->SetInSourceSel(true);
    bench.Results()->Add(std::move(result));

    TSystemSettings settings;
    settings.ProjectFolder = Folder;
    settings.Scriptfolder = Folder;
    TBenchEngine engine;
    engine.SysSettings = &settings;
    engine.SetProject(bench.Project(), false);

    // The peak starts at the current reading, so it is never below the level from before the
    // script; the sampler then keeps the maximum every 5 ms.
    std::atomic<bool> done{false};
    std::atomic<long> peak{ResidentKiB()};
    std::thread sampler([&] {
        while (!done) {
            // Only the sampler writes peak until the join, so a plain load and store is enough for
            // the maximum.
            peak = std::max(peak.load(), ResidentKiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QElapsedTimer timer;
    timer.start();
    engine.GenerateScript();
    TRun run;
    run.Seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // The time is taken before stopping the sampler, so the join is not counted in Seconds.
    done = true;
    sampler.join();
    // A last reading after the join catches a rise that fell between two samples.
    run.PeakKiB = std::max(peak.load(), ResidentKiB());
    run.Bytes = QFileInfo(engine.ScriptFileName).size();
    // A failure count or an empty file throws, so main reports the error and exits with 1.
    if (engine.FailureCount() != 0 || run.Bytes == 0) {
        throw std::runtime_error("the script was not written");
    }
    // Removing the script keeps the large run's folder free of the small run's output.
    QFile::remove(engine.ScriptFileName);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
    RegisterDataCompareLayerClasses();
    const QStringList Args = App.arguments();
    try {
        const qsizetype RowsAt = Args.indexOf(QStringLiteral("--rows"));
        // Rows is never below 20,000: index 0 is the program name and is skipped, a missing value
        // gives 1,000,000, and "--rows 5000" or a value that does not parse (0) gives 20,000.
        const qint64 Rows =
            std::max<qint64>(20000, RowsAt > 0 && RowsAt + 1 < Args.size() ? Args[RowsAt + 1].toLongLong() : 1000000);
        QTemporaryDir dir;
        if (!dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        // The small run goes first in the same process and is the baseline: peaks of 200,704 and
        // 204,800 KiB give a growth of 4.0 MiB, just within the goal.
        const TRun small = ScriptRows(dir.path(), 10000);
        const TRun large = ScriptRows(dir.path(), Rows);
        const double growth = static_cast<double>(large.PeakKiB - small.PeakKiB) / 1024.0;
        std::printf("data_script_bench: 10000 rows %.3f s; %lld rows %.3f s, %.1f MB at %.1f MB/s; peak memory "
                    "%.1f MiB and %.1f MiB, growth %.1f MiB (goal <= %.1f)\n",
                    small.Seconds, static_cast<long long>(Rows), large.Seconds, static_cast<double>(large.Bytes) / 1e6,
                    static_cast<double>(large.Bytes) / 1e6 / large.Seconds, static_cast<double>(small.PeakKiB) / 1024.0,
                    static_cast<double>(large.PeakKiB) / 1024.0, growth, AllowedGrowthMiB);
        char figure[32];
        std::snprintf(figure, sizeof figure, "+%.1f MiB", growth);
        PrintGoal("data script peak memory at " + std::to_string(Rows) + " rows at most " +
                      std::to_string(int(AllowedGrowthMiB)) + " MiB over 10000 rows",
                  growth <= AllowedGrowthMiB, figure);
        // A growth over the limit makes the exit code 1, as any thrown error does.
        return growth <= AllowedGrowthMiB ? 0 : 1;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "data_script_bench: %s\n", Error.what());
        return 1;
    }
}
