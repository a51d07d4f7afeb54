// Data comparison of two MariaDB databases holding a table of integer key,
// varchar(50), decimal(12,2), datetime and varbinary(32), the target
// differing in 1 % of the rows (updated, deleted and inserted), against the
// reference of one ordered read of one side through the MariaDB client
// (mysql_use_result, every field touched), and against pt-table-sync
// --print on the same pair when it is installed. Each measurement runs in a
// process of its own so that each reports its own peak memory; the
// comparison's peak is taken at 100,000 and at 1,000,000 rows. Run by
// tools/bench on the private MariaDB test server; the server comes from the
// SQLQRX_MARIADB_* variables of its environment file.
//
//   mysql_data_compare_bench [--rows N] [--runs N]   (6 runs unless given)
//   mysql_data_compare_bench --run reference|reader|compare|compare-serial|compare-threads|compare-all --rows N
//
// compare runs as the program does; the server is on this machine, so the
// engine reads both sides on the merging thread. compare-serial forces that
// (the engine's ParallelRead off) and compare-threads forces a reading
// thread per side (ThreadsForLocalServers): set side by side, they show
// what the reading threads and their hand-over cost or save, and the goal
// is that the default is no slower than the quicker of the two.

#include "bench_goal.h"
#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "datacompare/datacompare_layer_classes.h"
#include "datacompare/dc_engine.h"
#include "datacompare/mysql_data_reader.h"
#include "load/db/db_query.h"
#include "load/load_layer_classes.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "model/alert_list.h"
#include "model/model_classes.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <mysql.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

QString Env(const char* Name)
{
    const QString Value = qEnvironmentVariable(Name);
    if (Value.isEmpty())
        throw std::runtime_error(std::string(Name)
            + " is not set: run the benchmark through tools/bench, which starts the MariaDB test server");
    return Value;
}

QString SourceDb(int Rows)
{
    return QStringLiteral("sqlqrx_dcb_src_%1").arg(Rows);
}

QString TargetDb(int Rows)
{
    return QStringLiteral("sqlqrx_dcb_tgt_%1").arg(Rows);
}

DbConnectParams Params(const QString& Database)
{
    DbConnectParams P;
    P.DriverName = QStringLiteral("QMYSQL");
    P.HostName = Env("SQLQRX_MARIADB_HOST");
    P.Port = Env("SQLQRX_MARIADB_PORT").toInt();
    P.UserName = Env("SQLQRX_MARIADB_USER");
    P.Password = Env("SQLQRX_MARIADB_PASSWORD");
    P.DatabaseName = Database;
    return P;
}

long PeakKilobytes()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

// Both databases of Rows rows, made once and kept between runs.
void Fill(int Rows)
{
    DbConnection Admin(Params(QString()));
    DbCommand Command(Admin);
    const auto Run = [&](const QString& Sql) {
        Command.SQL().Clear();
        Command.SQL().Add(Sql);
        Command.Execute();
    };
    const QString Src = SourceDb(Rows);
    const QString Tgt = TargetDb(Rows);
    DbQuery Count(Admin);
    Count.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '%1' AND "
                                   "table_name = 'bench_rows'")
                        .arg(Tgt));
    Count.Open();
    const bool Made = Count.Field(0).AsInteger() > 0;
    Count.Close();
    if (Made)
        return;
    std::printf("filling two databases of %d rows...\n", Rows);
    std::fflush(stdout);
    for (const QString& Db : {Src, Tgt}) {
        Run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Db));
        Run(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Db));
        Run(QStringLiteral("CREATE TABLE %1.bench_rows (id INT PRIMARY KEY, name VARCHAR(50), amount DECIMAL(12,2), "
                           "stamp DATETIME, digest VARBINARY(32))")
                .arg(Db));
        Run(QStringLiteral("INSERT INTO %1.bench_rows SELECT seq, CONCAT('name ', seq, REPEAT('x', seq % 30)), "
                           "(seq * 7919 % 100000000) / 100, '2020-01-01' + INTERVAL seq SECOND, "
                           "UNHEX(SHA2(seq, 256)) FROM %1.seq_1_to_%2")
                .arg(Db)
                .arg(Rows));
    }
    // 1 % of the rows differ: a third updated, a third deleted, a third new.
    Run(QStringLiteral("UPDATE %1.bench_rows SET name = CONCAT(name, '!') WHERE id % 300 = 1").arg(Tgt));
    Run(QStringLiteral("DELETE FROM %1.bench_rows WHERE id % 300 = 2").arg(Tgt));
    // seq_1_to_0 counts down (1, 0), so a table of fewer than 300 rows gets
    // no new rows rather than two that collide with existing keys.
    if (Rows / 300 > 0)
        Run(QStringLiteral("INSERT INTO %1.bench_rows SELECT %2 + seq, 'new', 1, '2021-01-01', 0x00 FROM %1.seq_1_to_%3")
                .arg(Tgt)
                .arg(Rows)
                .arg(Rows / 300));
}

// One ordered read of the source through the MariaDB client, every field
// touched; the reference the comparison is measured against.
qint64 ReadReference(int Rows)
{
    const DbConnectParams P = Params(SourceDb(Rows));
    MYSQL* Mysql = mysql_init(nullptr);
    mysql_options(Mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(Mysql, P.HostName.toUtf8().constData(), P.UserName.toUtf8().constData(),
            P.Password.toUtf8().constData(), P.DatabaseName.toUtf8().constData(), static_cast<unsigned>(P.Port),
            nullptr, 0))
        throw std::runtime_error(mysql_error(Mysql));
    const QByteArray Sql("SELECT id, name, amount, stamp, digest FROM bench_rows ORDER BY id");
    if (mysql_real_query(Mysql, Sql.constData(), static_cast<unsigned long>(Sql.size())) != 0)
        throw std::runtime_error(mysql_error(Mysql));
    MYSQL_RES* Result = mysql_use_result(Mysql);
    qint64 Check = 0;
    while (MYSQL_ROW Row = mysql_fetch_row(Result)) {
        const unsigned long* Lengths = mysql_fetch_lengths(Result);
        Check += std::strtoll(Row[0], nullptr, 10);
        Check += QString::fromUtf8(Row[1], static_cast<qsizetype>(Lengths[1])).size();
        Check += QString::fromUtf8(Row[2], static_cast<qsizetype>(Lengths[2])).size();
        Check += static_cast<qint64>(Lengths[3]) + static_cast<qint64>(Lengths[4]);
    }
    mysql_free_result(Result);
    mysql_close(Mysql);
    return Check;
}

// The mapped pair of bench_rows, keyed by id.
TDCTable* BenchTable(TDC_Tables& Tables, int Rows)
{
    TDCTable* Table = Tables.Add();
    Table->SrcOwner = SourceDb(Rows);
    Table->TgtOwner = TargetDb(Rows);
    Table->SrcTable = Table->TgtTable = QStringLiteral("bench_rows");
    Table->SetSelected(true);
    const std::pair<const char*, const char*> Columns[] = {
        {"id", "int"}, {"name", "varchar"}, {"amount", "decimal"}, {"stamp", "datetime"}, {"digest", "varbinary"}};
    for (const auto& [Name, Type] : Columns) {
        TDCColumn* Column = Table->MappedCols()->Add();
        Column->SrcCol = Column->TgtCol = QString::fromLatin1(Name);
        Column->SrcBaseType = Column->TgtBaseType = QString::fromLatin1(Type);
        Column->Selected = true;
    }
    Table->MappedCols()->GetItem(0)->IndexPos = 1;
    return Table;
}

std::unique_ptr<TMySQLConnection> Connection(const QString& Database)
{
    const DbConnectParams P = Params(Database);
    auto Settings = std::make_unique<TMySQLConnection>();
    Settings->SetServerName(P.HostName);
    Settings->Port = P.Port;
    Settings->SetUserName(P.UserName);
    Settings->Password = P.Password;
    Settings->SetDatabase(Database);
    return Settings;
}

// One side through the row reader alone, every row filled into its cells:
// what the reader adds to the reference, apart from the merge.
qint64 ReadThroughReader(int Rows)
{
    TOptions Options;
    Options.SetOptionsType(otMySQLDataComp);
    TDC_Tables Tables;
    TDCTable* Table = BenchTable(Tables, Rows);
    const auto Info = Connection(SourceDb(Rows));
    TMySQLPhysicalConnect Connect;
    TAlertList Alerts;
    TMySQLDataReader Reader;
    Reader.SetPhysConnect(&Connect);
    Reader.SetConnection(Info.get());
    Reader.SetLoadOptions(&Options);
    Reader.SetDataAlerts(&Alerts);
    if (!Reader.ValidateConnection() || !Reader.Prepare(Table))
        throw std::runtime_error("the reader failed: " + Reader.LastErrorMgr().toStdString());
    qint64 Check = 0;
    while (!Reader.Eof()) {
        Check += Reader.FillRecData();
        Reader.Next();
    }
    if (Reader.ErrorState() == esFatal || Reader.ReadFailed())
        throw std::runtime_error("the reader failed: " + Reader.LastErrorMgr().toStdString());
    Reader.Close();
    Reader.EndReader();
    return Check;
}

// The comparison of the pair through the engine, both sides streamed in
// parallel, the rows of every status but identical stored (identical too
// with StoreIdentical) and both result files written; the rows counted.
enum class TReadMode { Default, Serial, Threads };

qint64 Compare(int Rows, bool StoreIdentical, TReadMode Mode = TReadMode::Default)
{
    QTemporaryDir Temp;
    TSystemSettings Settings;
    Settings.Tempfolder = Temp.path();
    TOptions Options;
    Options.SetOptionsType(otMySQLDataComp);
    TDC_Tables Tables;
    BenchTable(Tables, Rows);
    const auto SrcInfo = Connection(SourceDb(Rows));
    const auto TgtInfo = Connection(TargetDb(Rows));
    TMySQLPhysicalConnect SrcConnect;
    TMySQLPhysicalConnect TgtConnect;
    auto Source = std::make_unique<TMySQLDataReader>();
    Source->SetPhysConnect(&SrcConnect);
    Source->SetConnection(SrcInfo.get());
    auto Target = std::make_unique<TMySQLDataReader>();
    Target->SetIsTgt(true);
    Target->SetPhysConnect(&TgtConnect);
    Target->SetConnection(TgtInfo.get());
    TBaseDCEngine Engine;
    Engine.StoreIdenticalData = StoreIdentical;
    Engine.ParallelRead = Mode != TReadMode::Serial;
    Engine.ThreadsForLocalServers = Mode == TReadMode::Threads;
    // SQLQRX_DC_READ_AHEAD tries another ring size (rows each side reads
    // ahead) while tuning.
    if (const int ReadAhead = qEnvironmentVariableIntValue("SQLQRX_DC_READ_AHEAD"); ReadAhead > 0)
        Engine.ReadAhead = ReadAhead;
    Engine.SetSrcReader(std::move(Source));
    Engine.SetTgtReader(std::move(Target));
    Engine.SetLoadOptions(&Options);
    Engine.SetSysSettings(&Settings);
    Engine.SetMappedTables(&Tables);
    if (!Engine.Compare())
        throw std::runtime_error("the comparison failed: " + Engine.FatalErrorMsg().toStdString());
    if (Engine.DataAlerts()->Count() > 0)
        throw std::runtime_error("the comparison reported: " + Engine.DataAlerts()->Items(0)->Msg.toStdString());
    const TDC_Result& Result = *Engine.DataResults().at(0);
    if (!Result.Completed)
        throw std::runtime_error("the comparison did not complete");
    return Result.Identical * 1000003 + Result.Different * 1009 + Result.InSource * 31 + Result.InTarget;
}

int RunOne(const QString& Name, int Rows)
{
    QElapsedTimer Timer;
    Timer.start();
    qint64 Check = 0;
    if (Name == QLatin1String("reference"))
        Check = ReadReference(Rows);
    else if (Name == QLatin1String("reader"))
        Check = ReadThroughReader(Rows);
    else if (Name == QLatin1String("compare"))
        Check = Compare(Rows, false);
    else if (Name == QLatin1String("compare-serial"))
        Check = Compare(Rows, false, TReadMode::Serial);
    else if (Name == QLatin1String("compare-threads"))
        Check = Compare(Rows, false, TReadMode::Threads);
    else if (Name == QLatin1String("compare-all"))
        Check = Compare(Rows, true);
    else
        throw std::runtime_error("unknown run " + Name.toStdString());
    std::printf("%lld %ld %lld\n", static_cast<long long>(Timer.elapsed()), PeakKilobytes(),
        static_cast<long long>(Check));
    return 0;
}

struct Measure {
    qint64 Ms = 0;
    qint64 PeakKb = 0;
    qint64 Check = 0;
    bool Any = false;
    std::vector<qint64> AllMs;

    // The best time of several runs: the one least disturbed by other work.
    void Keep(const Measure& Run)
    {
        Ms = Any ? std::min(Ms, Run.Ms) : Run.Ms;
        PeakKb = std::max(PeakKb, Run.PeakKb);
        Check = Run.Check;
        Any = true;
        AllMs.push_back(Run.Ms);
    }
    // The middle time of the runs (the mean of the middle two of an even
    // count).
    double MedianMs() const
    {
        if (AllMs.empty())
            return 0;
        std::vector<qint64> Sorted = AllMs;
        std::sort(Sorted.begin(), Sorted.end());
        const std::size_t Middle = Sorted.size() / 2;
        if (Sorted.size() % 2 != 0)
            return double(Sorted[Middle]);
        return (double(Sorted[Middle - 1]) + double(Sorted[Middle])) / 2;
    }
};

Measure RunChild(const QString& Name, int Rows)
{
    QProcess Child;
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--run"), Name, QStringLiteral("--rows"), QString::number(Rows)});
    if (!Child.waitForFinished(-1) || Child.exitCode() != 0)
        throw std::runtime_error("the " + Name.toStdString() + " run failed");
    const QStringList Parts = QString::fromLatin1(Child.readAllStandardOutput()).trimmed().split(u' ');
    if (Parts.size() < 3)
        throw std::runtime_error("the " + Name.toStdString() + " run gave no result");
    Measure Run;
    Run.Ms = Parts[0].toLongLong();
    Run.PeakKb = Parts[1].toLongLong();
    Run.Check = Parts[2].toLongLong();
    Run.Any = true;
    return Run;
}

// pt-table-sync --print on the same pair; -1 when it is not installed.
qint64 PeerTool(int Rows)
{
    const QString Tool = QStandardPaths::findExecutable(QStringLiteral("pt-table-sync"));
    if (Tool.isEmpty())
        return -1;
    const DbConnectParams P = Params(QString());
    const QString Dsn = QStringLiteral("h=%1,P=%2,u=%3,t=bench_rows").arg(P.HostName).arg(P.Port).arg(P.UserName);
    QProcess Child;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the tool through its environment, never its
    // command line.
    Environment.insert(QStringLiteral("MYSQL_PWD"), P.Password);
    Child.setProcessEnvironment(Environment);
    Child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer Timer;
    Timer.start();
    Child.start(Tool, {QStringLiteral("--print"), Dsn + QStringLiteral(",D=") + SourceDb(Rows),
                          QStringLiteral("D=") + TargetDb(Rows)});
    if (!Child.waitForFinished(-1) || Child.exitCode() > 2)
        throw std::runtime_error("pt-table-sync failed: " + Child.readAllStandardError().toStdString());
    return Timer.elapsed();
}

int RunAll(int Rows, int Rounds)
{
    const int Small = std::max(1, Rows / 10);
    Fill(Rows);
    Fill(Small);
    // One read first so that every run finds the tables in the buffer pool.
    RunChild(QStringLiteral("reference"), Rows);
    Measure Reference, Reader, Comparison, Serial, Threads, WithIdentical, SmallComparison;
    for (int Round = 0; Round < Rounds; ++Round) {
        Reference.Keep(RunChild(QStringLiteral("reference"), Rows));
        Reader.Keep(RunChild(QStringLiteral("reader"), Rows));
        // The three modes take turns at going first: a mode that always ran
        // right after the single-stream reads met the server in another
        // state than the others.
        const std::array<std::pair<QString, Measure*>, 3> Modes{{{QStringLiteral("compare"), &Comparison},
            {QStringLiteral("compare-serial"), &Serial}, {QStringLiteral("compare-threads"), &Threads}}};
        for (std::size_t Turn = 0; Turn < Modes.size(); ++Turn) {
            const auto& [Name, Kept] = Modes[(Turn + static_cast<std::size_t>(Round)) % Modes.size()];
            Kept->Keep(RunChild(Name, Rows));
        }
        WithIdentical.Keep(RunChild(QStringLiteral("compare-all"), Rows));
        SmallComparison.Keep(RunChild(QStringLiteral("compare"), Small));
    }
    const qint64 Peer = PeerTool(Rows);
    const auto Ratio = [](qint64 A, qint64 B) { return BenchRatio(double(A), double(B)); };
    std::printf("\nData comparison of two tables of %d rows (1 %% differing), best of %d runs, each in its own "
                "process\n",
        Rows, Rounds);
    std::printf("%-44s %9s %9s %13s\n", "run", "wall ms", "x ref", "peak RSS MiB");
    const auto Line = [&](const char* Name, const Measure& M) {
        std::printf("%-44s %9lld %9.2f %13.1f\n", Name, static_cast<long long>(M.Ms), Ratio(M.Ms, Reference.Ms),
            double(M.PeakKb) / 1024.0);
    };
    Line("reference: ordered read of one side", Reference);
    Line("one side through the row reader", Reader);
    Line("comparison (identical rows not stored)", Comparison);
    Line("comparison (identical rows stored)", WithIdentical);
    Line("comparison, both sides read on one thread", Serial);
    Line("comparison, a reading thread per side", Threads);
    std::printf("%-44s %13.1f\n", QStringLiteral("comparison peak at %1 rows").arg(Small).toLatin1().constData(),
        double(SmallComparison.PeakKb) / 1024.0);
    if (Peer >= 0)
        std::printf("%-44s %9lld\n", "pt-table-sync --print", static_cast<long long>(Peer));
    else
        std::printf("pt-table-sync: skipped (not on the PATH; Debian package percona-toolkit)\n");
    if (Comparison.Check != WithIdentical.Check || Comparison.Check != Serial.Check || Comparison.Check != Threads.Check)
        std::printf("the two comparisons counted different rows\n");
    const double Wall = Ratio(Comparison.Ms, Reference.Ms);
    PrintRatioGoal("comparison within 1.5x the reference", Wall, 1.5);
    // The default reads one of the other two ways (here, with the server on
    // this machine, on one thread), so the best runs of the three differ by
    // when each met a fast spell of the machine rather than by how it reads:
    // their medians over the rounds, in which they took turns at going
    // first, are compared; the default may exceed the quicker way by the
    // few percent these still move.
    std::printf("%-44s %9.0f %9.0f %9.0f\n", "median ms: default, one thread, one per side", Comparison.MedianMs(),
        Serial.MedianMs(), Threads.MedianMs());
    const double ToQuicker = BenchRatio(Comparison.MedianMs(), std::min(Serial.MedianMs(), Threads.MedianMs()));
    PrintRatioGoal("comparison within 1.1x the quicker of one reading thread and one per side (medians)", ToQuicker,
        1.1);
    if (Peer >= 0) {
        const double Faster = Ratio(Peer, Comparison.Ms);
        PrintGoal("at least 10x faster than pt-table-sync", Faster >= 10, QString::asprintf("%.1fx", Faster).toStdString());
    }
    const double Growth = double(Comparison.PeakKb - SmallComparison.PeakKb) / 1024.0;
    PrintGoal(QStringLiteral("peak memory at %1 rows at most a few MiB over %2 rows").arg(Rows).arg(Small).toStdString(),
        Growth <= 8, QString::asprintf("+%.1f MiB", Growth).toStdString());
    return 0;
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
        const int Rows = RowsAt > 0 && RowsAt + 1 < Args.size() ? Args[RowsAt + 1].toInt() : 1000000;
        const qsizetype RunAt = Args.indexOf(QStringLiteral("--run"));
        if (RunAt > 0 && RunAt + 1 < Args.size())
            return RunOne(Args[RunAt + 1], Rows);
        const qsizetype RoundsAt = Args.indexOf(QStringLiteral("--runs"));
        // Six rounds: each of the three comparisons goes first twice.
        const int Rounds = RoundsAt > 0 && RoundsAt + 1 < Args.size() ? Args[RoundsAt + 1].toInt() : 6;
        return RunAll(Rows, std::max(1, Rounds));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "mysql_data_compare_bench: %s\n", Error.what());
        return 1;
    }
}
