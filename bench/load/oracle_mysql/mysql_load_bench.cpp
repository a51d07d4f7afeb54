// The MySQL catalog load of a generated database of 5,000 tables (8 to 12
// columns of mixed types, a primary key, two secondary indexes, a foreign key
// on every second table) and 500 views, against `mariadb-dump --no-data` of
// the same database to /dev/null, on the MariaDB test server that tools/bench
// starts. The database is made once; each side runs once warm before it is
// timed. The load fills every definition through the MySQL script manager,
// as a comparison's load does. Goal: the load at least 10 times as fast as
// the dump.
//
//   mysql_load_bench [--tables N] [Google Benchmark options]

#include "bench_goal.h"
#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "load/load_layer_classes.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/model_classes.h"
#include "project/options/options.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "project/server_connections.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

const QString Database = QStringLiteral("sqlqrx_mysql_load_bench");
int TableCount = 5000;
// The best time of each side, in milliseconds.
double BestLoadMs = std::numeric_limits<double>::max();
double BestDumpMs = std::numeric_limits<double>::max();

QString Env(const char* Name)
{
    const QString Value = qEnvironmentVariable(Name);
    if (Value.isEmpty())
        throw std::runtime_error(std::string(Name)
            + " is not set: run the benchmark through tools/bench, which starts the MariaDB test server");
    return Value;
}

// The client programs read the account from an option file only its owner
// can read, never from the command line.
std::unique_ptr<QTemporaryFile> ClientOptions()
{
    auto File = std::make_unique<QTemporaryFile>();
    if (!File->open())
        throw std::runtime_error("cannot write the client option file");
    File->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream Out(File.get());
    Out << "[client]\n"
        << "user=" << Env("SQLQRX_MARIADB_USER") << "\n"
        << "password=" << Env("SQLQRX_MARIADB_PASSWORD") << "\n"
        << "host=" << Env("SQLQRX_MARIADB_HOST") << "\n"
        << "port=" << Env("SQLQRX_MARIADB_PORT") << "\n";
    Out.flush();
    File->close();
    return File;
}

void RunClient(const QString& Program, const QStringList& Args, const QByteArray& Input, bool DiscardOutput)
{
    QProcess Process;
    if (DiscardOutput)
        Process.setStandardOutputFile(QProcess::nullDevice());
    Process.start(Program, Args);
    if (!Process.waitForStarted())
        throw std::runtime_error("cannot start " + Program.toStdString());
    Process.write(Input);
    Process.closeWriteChannel();
    if (!Process.waitForFinished(-1) || Process.exitCode() != 0)
        throw std::runtime_error(Program.toStdString() + " failed: " + Process.readAllStandardError().toStdString());
}

QString TableName(int Index)
{
    return QStringLiteral("t%1").arg(Index, 5, 10, QLatin1Char('0'));
}

// 8 to 12 columns of mixed types; c0 the key, c1 and c2 indexed, c3 the
// foreign key of every second table to the table before it.
QByteArray DatabaseScript()
{
    static const char* const Types[] = {"INT", "VARCHAR(50) DEFAULT 'n/a'", "DECIMAL(12,2) DEFAULT 0",
        "DATETIME DEFAULT CURRENT_TIMESTAMP", "TEXT", "BIGINT UNSIGNED", "CHAR(10)", "DOUBLE"};
    QString Sql;
    QTextStream Out(&Sql);
    Out << "SET foreign_key_checks = 0;\n";
    Out << "DROP DATABASE IF EXISTS " << Database << ";\nCREATE DATABASE " << Database << ";\nUSE " << Database
        << ";\n";
    for (int T = 0; T < TableCount; ++T) {
        const QString Name = TableName(T);
        const int Columns = 8 + T % 5;
        Out << "CREATE TABLE " << Name << " (c0 INT NOT NULL AUTO_INCREMENT, c1 INT, c2 VARCHAR(40), c3 INT";
        for (int C = 4; C < Columns; ++C)
            Out << ", c" << C << ' ' << Types[(T + C) % 8];
        Out << ", PRIMARY KEY (c0), INDEX ix1_" << Name << " (c1), INDEX ix2_" << Name << " (c2, c1)";
        if (T % 2 == 1)
            Out << ", CONSTRAINT fk_" << Name << " FOREIGN KEY (c3) REFERENCES " << TableName(T - 1) << " (c0)";
        Out << ") ENGINE=InnoDB;\n";
    }
    for (int V = 0; V < TableCount / 10; ++V)
        Out << "CREATE VIEW v" << QStringLiteral("%1").arg(V, 5, 10, QLatin1Char('0')) << " AS SELECT c0, c1, c2 FROM "
            << TableName(V * 10) << " WHERE c1 > " << V << ";\n";
    Out.flush();
    return Sql.toUtf8();
}

void MakeDatabase()
{
    const std::unique_ptr<QTemporaryFile> Options = ClientOptions();
    RunClient(QStringLiteral("mariadb"), {QStringLiteral("--defaults-extra-file=") + Options->fileName()},
        DatabaseScript(), true);
}

// One whole load; throws when it fails.
void LoadOnce()
{
    TMySQLConnection Settings;
    Settings.SetServerName(Env("SQLQRX_MARIADB_HOST"));
    Settings.Port = Env("SQLQRX_MARIADB_PORT").toInt();
    Settings.SetUserName(Env("SQLQRX_MARIADB_USER"));
    Settings.Password = Env("SQLQRX_MARIADB_PASSWORD");
    Settings.SetDatabase(Database);
    TOptions Options;
    Options.SetOptionsType(otMySQLComp);
    TMySQLPhysicalConnect Connect;
    Connect.SetConnection(&Settings);
    TMySQLLoad Load(&Connect);
    Load.SetLoadOptions(&Options);
    if (!Load.LoadSchema()) {
        std::string Why;
        for (int I = 0; I < Load.SchemaAlerts()->Count(); ++I)
            Why += Load.SchemaAlerts()->Items(I)->Msg.toStdString() + "\n";
        throw std::runtime_error("the load failed:\n" + Why);
    }
    const auto* Loaded = dynamic_cast<const TBaseSchema*>(Load.Schema());
    if (!Loaded || Loaded->Tables()->Count() != TableCount)
        throw std::runtime_error("the load did not find every table");
}

void DumpOnce()
{
    const std::unique_ptr<QTemporaryFile> Options = ClientOptions();
    RunClient(QStringLiteral("mariadb-dump"),
        {QStringLiteral("--defaults-extra-file=") + Options->fileName(), QStringLiteral("--no-data"), Database}, {},
        true);
}

void Timed(benchmark::State& State, void (*Step)(), double& Best)
{
    try {
        Step();   // warm
        for (auto _ : State) {
            QElapsedTimer Timer;
            Timer.start();
            Step();
            const double Ms = static_cast<double>(Timer.nsecsElapsed()) / 1e6;
            Best = std::min(Best, Ms);
            State.SetIterationTime(Ms / 1000.0);
        }
    } catch (const std::exception& Error) {
        State.SkipWithError(Error.what());
    }
}

void BM_MySQLLoadSchema(benchmark::State& State)
{
    Timed(State, &LoadOnce, BestLoadMs);
}

void BM_MariaDbDumpNoData(benchmark::State& State)
{
    Timed(State, &DumpOnce, BestDumpMs);
}

BENCHMARK(BM_MySQLLoadSchema)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MariaDbDumpNoData)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
    for (int I = 1; I + 1 < argc; ++I) {
        if (QByteArray(argv[I]) == "--tables")
            TableCount = std::max(10, QByteArray(argv[I + 1]).toInt());
    }
    benchmark::Initialize(&argc, argv);
    try {
        std::printf("Making the database of %d tables and %d views...\n", TableCount, TableCount / 10);
        std::fflush(stdout);
        MakeDatabase();
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "mysql_load_bench: %s\n", Error.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (BestLoadMs < std::numeric_limits<double>::max() && BestDumpMs < std::numeric_limits<double>::max()) {
        const double Ratio = BestDumpMs / std::max(BestLoadMs, 0.001);
        std::printf("LoadSchema %.0f ms, mariadb-dump --no-data %.0f ms: the load is %.1fx as fast\n", BestLoadMs,
            BestDumpMs, Ratio);
        char Figure[32];
        std::snprintf(Figure, sizeof Figure, "%.1fx", Ratio);
        PrintGoal("MySQL catalog load at least 10x as fast as mariadb-dump --no-data", Ratio >= 10.0, Figure);
    }
    return 0;
}
