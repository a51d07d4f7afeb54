// A select of 200,000 rows of five columns run through the query and script
// runner (TResultRows) on a worker of the run control, which keeps every row
// on the main thread, against the MySQL connection delivering the same rows
// to a receiver that only counts them. Goal: the runner takes at most twice
// the time; the memory of the kept rows is reported per row. Runs on the
// MariaDB test server that tools/bench starts.

#include "app/layer_registration.h"
#include "app/run/control_unit.h"
#include "bench_goal.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/data/result_rows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

const QString ResultRowsBenchDatabase = QStringLiteral("sqlqrx_result_rows_bench");
constexpr int ResultRowsBenchRows = 200000;
// The two sides alternate for this many rounds and each keeps its best
// time, so that neither alone meets a busy moment of the machine: a side
// takes 0.1 to 0.4 s, and on two shared cores the server, the reader and the
// main thread are placed differently from one round to the next.
constexpr int ResultRowsBenchRounds = 9;

QString Env(const char* Name)
{
    const QString Value = qEnvironmentVariable(Name);
    if (Value.isEmpty())
        throw std::runtime_error(std::string(Name)
            + " is not set: run the benchmark through tools/bench, which starts the MariaDB test server");
    return Value;
}

std::unique_ptr<TMySQLConnection> Settings(const QString& Database)
{
    auto Made = std::make_unique<TMySQLConnection>();
    Made->SetServerName(Env("SQLQRX_MARIADB_HOST"));
    Made->Port = Env("SQLQRX_MARIADB_PORT").toInt();
    Made->SetUserName(Env("SQLQRX_MARIADB_USER"));
    Made->Password = Env("SQLQRX_MARIADB_PASSWORD");
    Made->SetDatabase(Database);
    Made->SavePassword = true;
    Made->FMaxRecords = -1;
    return Made;
}

void MakeTable()
{
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench_setup"));
    Db.setHostName(Env("SQLQRX_MARIADB_HOST"));
    Db.setPort(Env("SQLQRX_MARIADB_PORT").toInt());
    Db.setUserName(Env("SQLQRX_MARIADB_USER"));
    Db.setPassword(Env("SQLQRX_MARIADB_PASSWORD"));
    if (!Db.open())
        throw std::runtime_error("cannot reach the server: " + Db.lastError().text().toStdString());
    QSqlQuery Query(Db);
    for (const QString& Sql :
        {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(ResultRowsBenchDatabase),
            QStringLiteral("CREATE DATABASE %1").arg(ResultRowsBenchDatabase),
            QStringLiteral("USE %1").arg(ResultRowsBenchDatabase),
            QStringLiteral("CREATE TABLE %1.r (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), "
                           "made DATETIME, note VARCHAR(60))")
                .arg(ResultRowsBenchDatabase),
            QStringLiteral("INSERT INTO %1.r SELECT seq, CONCAT('name ', seq), seq / 7, "
                           "'2024-01-01' + INTERVAL seq SECOND, CONCAT('a note of row ', seq) FROM seq_1_to_%2")
                .arg(ResultRowsBenchDatabase)
                .arg(ResultRowsBenchRows)}) {
        if (!Query.exec(Sql))
            throw std::runtime_error(Sql.toStdString() + ": " + Query.lastError().text().toStdString());
    }
}

const QString ResultRowsBenchSelect = QStringLiteral("SELECT id, name, amount, made, note FROM r ORDER BY id");

// The connection alone, its rows counted and dropped.
double CountOnly()
{
    const auto Connection = Settings(ResultRowsBenchDatabase);
    TMySQLPhysicalConnect Connect;
    Connect.SetConnection(Connection.get());
    int Rows = 0;
    Connect.OnDataLoad = [&Rows](QObject*, PRowData Data, int, TDataStatus&) {
        std::unique_ptr<TRowData> Owned(Data);
        ++Rows;
    };
    Connect.OnDataHeader = [](QObject*, PHeaderData Header, TDataStatus&) { std::unique_ptr<TRowHeader> Owned(Header); };
    QElapsedTimer Clock;
    Clock.start();
    (void)Connect.ProcessScriptBlock(ResultRowsBenchSelect);
    const double Ms = double(Clock.nsecsElapsed()) / 1e6;
    if (Rows != ResultRowsBenchRows)
        throw std::runtime_error("the connection delivered " + std::to_string(Rows) + " rows");
    return Ms;
}

// The bytes a kept row holds: the record (kept in place) and the block of
// its texts.
double BytesPerRow(const TResultRows& Rows)
{
    double Bytes = 0;
    int Data = 0;
    for (int Index = 0; Index < Rows.RowCount(); ++Index) {
        const TRowData* Row = Rows.Row(Index);
        if (Row->Status != dsRow)
            continue;
        ++Data;
        Bytes += double(sizeof(TRowData) + Row->ColData.AllocatedBytes());
    }
    return Data == 0 ? 0 : Bytes / Data;
}

// The runner on the run control's worker; the time to its end notice.
double ThroughRunner(double& PerRow)
{
    const auto Connection = Settings(ResultRowsBenchDatabase);
    TControlUnit Control;
    TProjectListItem Item;
    Item.ID = 1;
    Item.SetAskSrcPassword(false);
    Item.TmpConnect = Connection.get();
    TResultRows Rows(&Item, nullptr);
    Rows.SetMaxRows(-1);
    // The main thread waits in an event loop as the program's does: a loop
    // of processEvents calls would spin and take the processor the worker
    // needs.
    QEventLoop Waiting;
    bool Done = false;
    const auto Finish = [&Done, &Waiting](TResultRows*) {
        Done = true;
        Waiting.quit();
    };
    Rows.OnDone = Finish;
    Rows.OnStopped = Finish;
    QElapsedTimer Clock;
    Clock.start();
    Rows.ExecQuery(ResultRowsBenchSelect, true);
    if (!Done)
        Waiting.exec();
    const double Ms = double(Clock.nsecsElapsed()) / 1e6;
    // The rows and the closing line.
    if (Rows.RowCount() != ResultRowsBenchRows + 1)
        throw std::runtime_error("the runner kept " + std::to_string(Rows.RowCount()) + " rows");
    PerRow = BytesPerRow(Rows);
    return Ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    RegisterAllLayerClasses();
    try {
        MakeTable();
        double BestCount = std::numeric_limits<double>::max();
        double BestRunner = std::numeric_limits<double>::max();
        double PerRow = 0;
        for (int Round = 0; Round < ResultRowsBenchRounds; ++Round) {
            const double Count = CountOnly();
            const double Runner = ThroughRunner(PerRow);
            std::printf("round %d: connection %.0f ms, runner %.0f ms (%.2fx)\n", Round + 1, Count, Runner,
                        BenchRatio(Runner, Count));
            BestCount = std::min(BestCount, Count);
            BestRunner = std::min(BestRunner, Runner);
        }
        std::printf("connection counting rows: best %.0f ms\nrunner keeping rows: best %.0f ms\n", BestCount,
                    BestRunner);
        std::printf("kept rows: %.0f bytes a row\n", PerRow);
        PrintRatioGoal("runner over connection, 200,000 rows (<= 2x)", BenchRatio(BestRunner, BestCount), 2.0);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "result_rows_bench: %s\n", E.what());
        return 1;
    }
    return 0;
}
