// A table of 1,000,000 rows of five columns read into the details pane's data
// browser through a worker of the run control and shown offscreen, against a
// bare QSqlQuery read of the same rows into a QSqlQueryModel behind a
// QTableView. Goals: the browser takes at most twice the time, holds at most
// 1.5 times the memory a row, and paints its first rows before the read ends.
// The two reads alternate for a few rounds (--runs N, 3 unless given), so that
// neither side alone meets a busy moment of the machine or the first touch of
// its memory: each time is the side's best, each memory figure the side's
// highest rise, and the first paint must come before the end in every round.
// Runs on the MariaDB test server that tools/bench starts.

#include "app/layer_registration.h"
#include "app/run/control_unit.h"
#include "bench_goal.h"
#include "bench_peak.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/details_data_browser.h"
#include "ui/schema/details_data_model.h"
#include "ui/schema/schema_details.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

const QString DataBrowserBenchDatabase = QStringLiteral("sqlqrx_data_browser_bench");
constexpr int DataBrowserBenchRows = 1000000;
const QString DataBrowserBenchSelect = QStringLiteral("SELECT id, name, amount, made, note FROM r");

QString Env(const char* Name)
{
    const QString Value = qEnvironmentVariable(Name);
    if (Value.isEmpty())
        throw std::runtime_error(std::string(Name)
            + " is not set: run the benchmark through tools/bench, which starts the MariaDB test server");
    return Value;
}

QSqlDatabase OpenBare(const QString& Name)
{
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Name);
    Db.setHostName(Env("SQLQRX_MARIADB_HOST"));
    Db.setPort(Env("SQLQRX_MARIADB_PORT").toInt());
    Db.setUserName(Env("SQLQRX_MARIADB_USER"));
    Db.setPassword(Env("SQLQRX_MARIADB_PASSWORD"));
    if (!Db.open())
        throw std::runtime_error("cannot reach the server: " + Db.lastError().text().toStdString());
    return Db;
}

void MakeTable()
{
    QSqlQuery Query(OpenBare(QStringLiteral("bench_setup")));
    for (const QString& Sql :
        {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(DataBrowserBenchDatabase),
            QStringLiteral("CREATE DATABASE %1").arg(DataBrowserBenchDatabase),
            QStringLiteral("CREATE TABLE %1.r (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), "
                           "made DATETIME, note VARCHAR(60))")
                .arg(DataBrowserBenchDatabase),
            QStringLiteral("INSERT INTO %1.r SELECT seq, CONCAT('name ', seq), seq / 7, "
                           "'2024-01-01' + INTERVAL seq SECOND, CONCAT('a note of row ', seq) FROM %1.seq_1_to_%2")
                .arg(DataBrowserBenchDatabase)
                .arg(DataBrowserBenchRows)}) {
        if (!Query.exec(Sql))
            throw std::runtime_error(Sql.toStdString() + ": " + Query.lastError().text().toStdString());
    }
}

struct TRead {
    double Ms = 0;
    double PeakMB = 0;
    double FirstPaintMs = -1;
};

// A side's figures over its rounds: the best time, the highest memory rise,
// and whether every round painted its first rows before its read ended.
struct TReads {
    double BestMs = 0;
    double HighestPeakMB = 0;
    double FirstPaintMs = -1;
    bool PaintedEarlyEachTime = true;
    int Rounds = 0;

    void Keep(const TRead& Read)
    {
        if (Rounds == 0 || Read.Ms < BestMs) {
            BestMs = Read.Ms;
            FirstPaintMs = Read.FirstPaintMs;
        }
        HighestPeakMB = std::max(HighestPeakMB, Read.PeakMB);
        PaintedEarlyEachTime = PaintedEarlyEachTime && Read.FirstPaintMs >= 0 && Read.FirstPaintMs < Read.Ms;
        ++Rounds;
    }
};

int RunsAsked(const QStringList& Args)
{
    const qsizetype At = Args.indexOf(QStringLiteral("--runs"));
    const int Runs = At >= 0 && At + 1 < Args.size() ? Args[At + 1].toInt() : 3;
    return std::max(Runs, 1);
}

// The bare read: every row fetched into the model behind a shown grid.
TRead BareRead()
{
    TRead Result;
    {
        QSqlDatabase Db = OpenBare(QStringLiteral("bench_bare"));
        Db.exec(QStringLiteral("USE %1").arg(DataBrowserBenchDatabase));
        TBenchPeakMeter Peak;
        QElapsedTimer Clock;
        Clock.start();
        QSqlQueryModel Model;
        QTableView View;
        View.setModel(&Model);
        View.resize(900, 500);
        View.show();
        Model.setQuery(QSqlQuery(DataBrowserBenchSelect, Db));
        while (Model.canFetchMore())
            Model.fetchMore();
        QCoreApplication::processEvents();
        Result.Ms = double(Clock.nsecsElapsed()) / 1e6;
        Result.PeakMB = Peak.RiseMB();
        if (Model.rowCount() != DataBrowserBenchRows)
            throw std::runtime_error("the bare model holds " + std::to_string(Model.rowCount()) + " rows");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_bare"));
    return Result;
}

// The browser of a query pane with the row limiter off, on the worker.
TRead BrowserRead()
{
    TRead Result;
    TMySQLConnection Connection;
    Connection.SetServerName(Env("SQLQRX_MARIADB_HOST"));
    Connection.Port = Env("SQLQRX_MARIADB_PORT").toInt();
    Connection.SetUserName(Env("SQLQRX_MARIADB_USER"));
    Connection.Password = Env("SQLQRX_MARIADB_PASSWORD");
    Connection.SetDatabase(DataBrowserBenchDatabase);
    Connection.SavePassword = true;
    TControlUnit Control;
    TProjectListItem Item;
    Item.ID = 1;
    Item.SetAskSrcPassword(false);
    Item.TmpConnect = &Connection;
    TBenchPeakMeter Peak;
    TfSchemaDetails Pane;
    Pane.CurPMItem = &Item;
    Pane.resize(900, 600);
    Pane.show();
    Pane.SetQuery(DataBrowserBenchSelect, false);
    Pane.bApplyLimit->setChecked(true);
    TDetailsDataBrowser& Browser = *Pane.DataBrowser();
    QElapsedTimer Clock;
    // The first rows the grid shows are painted at once.
    QObject::connect(Browser.Model(), &QAbstractItemModel::rowsInserted, &Pane, [&] {
        if (Result.FirstPaintMs < 0) {
            Pane.vtData->viewport()->repaint();
            Result.FirstPaintMs = double(Clock.nsecsElapsed()) / 1e6;
        }
    });
    // The main thread waits in an event loop as the program's does.
    QEventLoop Waiting;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, &Waiting, [&] {
        if (!Pane.AnyActiveDataRows())
            Waiting.quit();
    });
    Clock.start();
    Pane.RunQuery();
    Poll.start(5);
    Waiting.exec();
    QCoreApplication::processEvents();
    Result.Ms = double(Clock.nsecsElapsed()) / 1e6;
    Result.PeakMB = Peak.RiseMB();
    if (Browser.Model()->rowCount() != DataBrowserBenchRows)
        throw std::runtime_error("the browser shows " + std::to_string(Browser.Model()->rowCount()) + " rows");
    return Result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    RegisterAllLayerClasses();
    try {
        MakeTable();
        const int Runs = RunsAsked(App.arguments());
        TReads Bare;
        TReads Browser;
        for (int Round = 0; Round < Runs; ++Round) {
            const TRead BareRound = BareRead();
            const TRead BrowserRound = BrowserRead();
            std::printf("round %d: bare %.0f ms, browser %.0f ms (%.2fx)\n", Round + 1, BareRound.Ms,
                        BrowserRound.Ms, BenchRatio(BrowserRound.Ms, BareRound.Ms));
            Bare.Keep(BareRound);
            Browser.Keep(BrowserRound);
        }
        std::printf("bare QSqlQueryModel: best %.0f ms of %d, peak_MB %.1f (%.1f bytes a row)\n", Bare.BestMs, Runs,
                    Bare.HighestPeakMB, Bare.HighestPeakMB * 1048576.0 / DataBrowserBenchRows);
        std::printf("data browser: best %.0f ms of %d, peak_MB %.1f (%.1f bytes a row), first rows painted at %.0f ms\n",
                    Browser.BestMs, Runs, Browser.HighestPeakMB,
                    Browser.HighestPeakMB * 1048576.0 / DataBrowserBenchRows, Browser.FirstPaintMs);
        PrintRatioGoal("data browser over bare model, 1,000,000 rows (<= 2x)", BenchRatio(Browser.BestMs, Bare.BestMs),
                       2.0);
        PrintRatioGoal("data browser memory a row over bare model's (<= 1.5x)",
                       BenchRatio(Browser.HighestPeakMB, Bare.HighestPeakMB), 1.5);
        char Figure[64];
        std::snprintf(Figure, sizeof Figure, "%.0f ms of %.0f ms", Browser.FirstPaintMs, Browser.BestMs);
        PrintGoal("data browser paints its first rows before the read ends, every round",
                  Browser.PaintedEarlyEachTime, Figure);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "details_data_browser_bench: %s\n", E.what());
        return 1;
    }
    return 0;
}
