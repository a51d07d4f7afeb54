#include "bench_goal.h"
#include "bench_peak.h"
#include "sqltext/buffered_lex.h"
#include "sqltext/mem_file_stream.h"
#include "sqltext/script_exec.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

namespace {

// The shape of a data synchronisation script: one INSERT per row, a GO
// after every few hundred rows in SQL Server, a ";" after each in MySQL.
QByteArray InsertLine(TLoadType Lang, int Row)
{
    const QByteArray n = QByteArray::number(Row);
    if (Lang == ltMySQL) {
        return "INSERT INTO `orders` (`id`, `customer`, `amount`, `created`, `note`) VALUES (" + n +
               ", 'Customer " + n + "', " + n + ".25, '2024-01-01 10:00:00', 'it\\'s row " + n + "');\r\n";
    }
    QByteArray line = "INSERT INTO [dbo].[Orders] ([OrderID], [Customer], [Amount], [Created], [Note]) VALUES (" + n +
                      ", N'Customer " + n + "', " + n + ".25, '2024-01-01T10:00:00', N'it''s row " + n + "')\r\n";
    if (Row % 500 == 499) {
        line += "GO\r\n";
    }
    return line;
}

// Written in pieces, so that making the file holds no copy of it.
QString ScriptFile(TLoadType Lang, int MegaBytes)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, QString> files;
    const auto key = std::make_pair(int(Lang), MegaBytes);
    if (const auto found = files.find(key); found != files.end()) {
        return found->second;
    }
    const QString path = dir.filePath(QStringLiteral("script_%1_%2.sql").arg(int(Lang)).arg(MegaBytes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write("\xEF\xBB\xBF");
    const qint64 target = qint64(MegaBytes) * 1024 * 1024;
    QByteArray chunk;
    for (int row = 0; file.size() + chunk.size() < target; ++row) {
        chunk += InsertLine(Lang, row);
        if (chunk.size() > 1 << 20) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(Lang == ltMySQL ? chunk : chunk + "GO\r\n");
    files.emplace(key, path);
    return path;
}

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double LexPass(const QString& Path, TLoadType Lang)
{
    const auto start = std::chrono::steady_clock::now();
    TMemFileStream stream(Path);
    TBufferredLex lex(&stream);
    lex.Initialize();
    lex.SetLanguage(Lang);
    qint64 tokens = 0;
    while (lex.NextToken() != LexToken::EndOfText) {
        ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    return Seconds(start);
}

// The rise of the peak memory during the split, started anew before it:
// the split must not grow with the script.
double SplitPass(const QString& Path, TLoadType Lang, qint64& Batches, double& PeakMegaBytes)
{
    const TBenchPeakMeter peak;
    const auto start = std::chrono::steady_clock::now();
    TScriptExec2 exec;
    exec.SetLang(Lang);
    exec.OnRunScript = [&](TScriptExec2*, const QString& Script, bool, bool&, int, QString&) {
        benchmark::DoNotOptimize(Script.size());
        ++Batches;
    };
    exec.LoadFromFile(Path);
    exec.ProcessScript();
    exec.Finish();
    const double seconds = Seconds(start);
    PeakMegaBytes = std::max(PeakMegaBytes, peak.RiseMB());
    return seconds;
}

// Splitting against a bare pass of the lexer over the same file, both in
// each iteration; the goal is a ratio of at most 3, with the same peak
// memory for a small and a large script.
void BM_SplitInsertScript(benchmark::State& State)
{
    const auto lang = TLoadType(State.range(0));
    const int megaBytes = int(State.range(1));
    const QString path = ScriptFile(lang, megaBytes);
    double lexTotal = 0;
    double splitTotal = 0;
    double peak = 0;
    qint64 batches = 0;
    for (auto _ : State) {
        lexTotal += LexPass(path, lang);
        const double split = SplitPass(path, lang, batches, peak);
        splitTotal += split;
        State.SetIterationTime(split);
    }
    State.SetBytesProcessed(State.iterations() * qint64(megaBytes) * 1024 * 1024);
    State.counters["lex_s"] = lexTotal / double(State.iterations());
    State.counters["ratio"] = splitTotal / lexTotal;
    State.counters["batches"] = double(batches) / double(State.iterations());
    State.counters["peak_MB"] = peak;
}
BENCHMARK(BM_SplitInsertScript)
    ->ArgNames({"lang", "MB"})
    ->Args({int(ltSQLServer), 5})
    ->Args({int(ltSQLServer), 50})
    ->Args({int(ltMySQL), 5})
    ->Args({int(ltMySQL), 50})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_SplitInsertScript", "", "ratio", true, 3.0, "script split within 3x a bare lexer pass");
BENCH_GOAL("BM_SplitInsertScript", "", "peak_MB", true, 8.0, "script split peak memory at most 8 MiB, whatever the size");

} // namespace
