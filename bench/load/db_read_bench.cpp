// Whole-table read: a million rows (integer key, varchar(50), decimal(12,2),
// datetime, varbinary(32)) read in key order through the access layer,
// through a bare forward-only QSqlQuery loop and through the MariaDB client
// library, each in a process of its own so that each reports its own peak
// memory. Run by tools/bench on the private MariaDB test server; the server
// comes from the SQLQRX_MARIADB_* variables of its environment file.
//
//   db_read_bench [--rows N] [--runs N]   fills the table if needed, runs all three
//   db_read_bench --reader layer|qsql|client

#include "bench_goal.h"
#include "load/db/db_query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <mysql.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const QString Table = QStringLiteral("bench_rows");
// All three readers send this same text, so each sees the same rows in key order and their check
// sums can be compared.
const QString Select = QStringLiteral("SELECT id, name, amount, stamp, digest FROM bench_rows ORDER BY id");

// Throws when the variable is unset or empty; main catches the exception, prints its text and
// returns 1.
QString Env(const char* Name)
{
    const QString Value = qEnvironmentVariable(Name);
    if (Value.isEmpty())
        throw std::runtime_error(std::string(Name)
            + " is not set: run the benchmark through tools/bench, which starts the MariaDB test server");
    return Value;
}

// An empty Database connects without choosing a database, as Fill needs before the benchmark
// database exists. A port that is not a number becomes 0 through toInt.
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

// Peak resident size of this process alone, which Linux reports in kilobytes; since each reader
// runs in a child of its own, the figure covers one reader and its startup.
long PeakKilobytes()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

// Processor time of this process (user and system), which a busy machine
// disturbs less than the wall clock.
qint64 CpuMilliseconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    // Drops the microseconds below a whole millisecond: 2 s and 345678 µs give 2345.
    const auto Ms = [](const timeval& T) { return qint64(T.tv_sec) * 1000 + T.tv_usec / 1000; };
    return Ms(Usage.ru_utime) + Ms(Usage.ru_stime);
}

// What every reader does with a row, so that no value goes unread.
struct Sink {
    // Sum of all keys; with Chars, Bytes and Seconds it forms the check value RunReader prints, so
    // a reader that read a value differently shows up as a different total.
    qint64 Keys = 0;
    qint64 Chars = 0;
    qint64 Bytes = 0;
    qint64 Seconds = 0;
    qint64 Rows = 0;

    void Add(qint64 Key, const QString& Name, const QString& Amount, const QDateTime& Stamp, const QByteArray& Digest)
    {
        Keys += Key;
        Chars += Name.size() + Amount.size();
        // Only the seconds of each time are summed, not the date or the hour.
        Seconds += Stamp.time().second();
        Bytes += Digest.size();
        ++Rows;
    }
};

// Reuses the table when it already holds exactly Rows rows; otherwise it drops it and fills it
// anew, so changing --rows refills on the next run.
void Fill(int Rows)
{
    DbConnection Admin(Params(QString()));
    DbCommand Command(Admin);
    const auto Run = [&](const QString& Sql) {
        Command.SQL().Clear();
        Command.SQL().Add(Sql);
        Command.Execute();
    };
    Run(QStringLiteral("CREATE DATABASE IF NOT EXISTS sqlqrx_bench"));
    Run(QStringLiteral("USE sqlqrx_bench"));
    DbQuery Count(Admin);
    Count.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'sqlqrx_bench' "
                                   "AND table_name = 'bench_rows'"));
    Count.Open();
    // The first count tells whether the table exists at all; only then can its own rows be
    // counted.
    if (Count.Field(0).AsInteger() > 0) {
        Count.SQL().Clear();
        Count.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM sqlqrx_bench.bench_rows"));
        Count.Open();
        if (Count.Field(0).AsInteger() == Rows)
            return;
        // The count's result is closed before the DROP runs on the same connection.
        Count.Close();
        Run(QStringLiteral("DROP TABLE sqlqrx_bench.bench_rows"));
    }
    Count.Close();
    std::printf("filling %d rows...\n", Rows);
    std::fflush(stdout);
    Run(QStringLiteral("CREATE TABLE sqlqrx_bench.bench_rows (id INT PRIMARY KEY, name VARCHAR(50), "
                       "amount DECIMAL(12,2), stamp DATETIME, digest VARBINARY(32))"));
    // seq_1_to_N is the sequence table of MariaDB's Sequence engine, giving ids 1 to Rows. For seq
    // 1: name "name 1x", amount 7919 / 100 = 79.19, and a digest of 32 bytes from SHA-256.
    Run(QStringLiteral("INSERT INTO sqlqrx_bench.bench_rows SELECT seq, CONCAT('name ', seq, REPEAT('x', seq % 30)), "
                       "(seq * 7919 % 100000000) / 100, '2020-01-01' + INTERVAL seq SECOND, UNHEX(SHA2(seq, 256)) "
                       "FROM seq_1_to_%1")
            .arg(Rows));
}

Sink ReadLayer()
{
    DbConnection Connection(Params(QStringLiteral("sqlqrx_bench")));
    DbQuery Query(Connection);
    Query.SQL().Add(Select);
    Query.Open();
    Sink Out;
    // Eof becomes true after Next passes the last row; the field positions follow the column order
    // of Select.
    while (!Query.Eof()) {
        Out.Add(Query.Field(0).AsLargeInt(), Query.Field(1).AsString(), Query.Field(2).AsString(),
            Query.Field(3).AsDateTime(), Query.Field(4).AsBytes());
        Query.Next();
    }
    return Out;
}

Sink ReadQSqlQuery()
{
    const DbConnectParams P = Params(QStringLiteral("sqlqrx_bench"));
    Sink Out;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bare"));
        Db.setHostName(P.HostName);
        Db.setPort(P.Port);
        Db.setUserName(P.UserName);
        Db.setPassword(P.Password);
        Db.setDatabaseName(P.DatabaseName);
        if (!Db.open())
            throw std::runtime_error(Db.lastError().text().toStdString());
        QSqlQuery Query(Db);
        // Forward-only keeps QSqlQuery from holding rows it has already passed; HighPrecision
        // returns the decimal as text instead of a double, matching the other readers.
        Query.setForwardOnly(true);
        Query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!Query.exec(Select))
            throw std::runtime_error(Query.lastError().text().toStdString());
        while (Query.next()) {
            Out.Add(Query.value(0).toLongLong(), Query.value(1).toString(), Query.value(2).toString(),
                Query.value(3).toDateTime(), Query.value(4).toByteArray());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return Out;
}

QDateTime ClientDateTime(const char* Text)
{
    // Reads digits at fixed places of the text "YYYY-MM-DD HH:MM:SS": year at 0 for 4, month at 5,
    // day at 8, hour at 11, minute at 14, second at 17. It does no checking.
    const auto N = [Text](int At, int Count) {
        int V = 0;
        for (int I = 0; I < Count; ++I)
            V = V * 10 + (Text[At + I] - '0');
        return V;
    };
    return QDateTime(QDate(N(0, 4), N(5, 2), N(8, 2)), QTime(N(11, 2), N(14, 2), N(17, 2)), Qt::UTC);
}

Sink ReadClient()
{
    const DbConnectParams P = Params(QStringLiteral("sqlqrx_bench"));
    MYSQL* Mysql = mysql_init(nullptr);
    mysql_options(Mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(Mysql, P.HostName.toUtf8().constData(), P.UserName.toUtf8().constData(),
            P.Password.toUtf8().constData(), P.DatabaseName.toUtf8().constData(), static_cast<unsigned>(P.Port),
            nullptr, 0))
        throw std::runtime_error(mysql_error(Mysql));
    const QByteArray Sql = Select.toUtf8();
    if (mysql_real_query(Mysql, Sql.constData(), static_cast<unsigned long>(Sql.size())) != 0)
        throw std::runtime_error(mysql_error(Mysql));
    // use_result streams rows from the server one at a time instead of storing the whole result in
    // the client first, which keeps this reader's peak memory low.
    MYSQL_RES* Result = mysql_use_result(Mysql);
    Sink Out;
    while (MYSQL_ROW Row = mysql_fetch_row(Result)) {
        // The lengths are needed because the varbinary digest may hold zero bytes, so its end
        // cannot be found by scanning.
        const unsigned long* Lengths = mysql_fetch_lengths(Result);
        const auto Text = [&](int I) { return QString::fromUtf8(Row[I], static_cast<qsizetype>(Lengths[I])); };
        Out.Add(std::strtoll(Row[0], nullptr, 10), Text(1), Text(2), ClientDateTime(Row[3]),
            QByteArray(Row[4], static_cast<qsizetype>(Lengths[4])));
    }
    mysql_free_result(Result);
    mysql_close(Mysql);
    return Out;
}

int RunReader(const QString& Name)
{
    QElapsedTimer Timer;
    Timer.start();
    const qint64 CpuStart = CpuMilliseconds();
    Sink Out;
    if (Name == QLatin1String("layer"))
        Out = ReadLayer();
    else if (Name == QLatin1String("qsql"))
        Out = ReadQSqlQuery();
    else if (Name == QLatin1String("client"))
        Out = ReadClient();
    else
        throw std::runtime_error("unknown reader " + Name.toStdString());
    const qint64 Ms = Timer.elapsed();
    const qint64 Cpu = CpuMilliseconds() - CpuStart;
    // One line "wall cpu peakKB rows check" separated by spaces; RunChild splits it in this order
    // into the fields of Measure.
    std::printf("%lld %lld %ld %lld %lld\n", static_cast<long long>(Ms), static_cast<long long>(Cpu), PeakKilobytes(),
        static_cast<long long>(Out.Rows), static_cast<long long>(Out.Keys + Out.Chars + Out.Bytes + Out.Seconds));
    return 0;
}

struct Measure {
    qint64 Ms = 0;
    qint64 CpuMs = 0;
    qint64 PeakKb = 0;
    qint64 Rows = 0;
    qint64 Check = 0;

    // The best of several runs: the one least disturbed by other work.
    void Keep(const Measure& Run)
    {
        // Rows is 0 only before the first Keep, so the first run's times are always taken; later
        // runs replace them only when faster.
        if (Rows == 0 || Run.Ms < Ms)
            Ms = Run.Ms;
        if (Rows == 0 || Run.CpuMs < CpuMs)
            CpuMs = Run.CpuMs;
        // Peak memory keeps the largest run, not the best, while Rows and Check come from the last
        // run.
        PeakKb = std::max(PeakKb, Run.PeakKb);
        Rows = Run.Rows;
        Check = Run.Check;
    }
};

Measure RunChild(const QString& Reader)
{
    QProcess Child;
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same program in reader mode, so each reader gets a fresh process and its own peak
    // memory. Errors from the child go to this process's stderr.
    Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reader"), Reader});
    if (!Child.waitForFinished(-1) || Child.exitCode() != 0)
        throw std::runtime_error("the " + Reader.toStdString() + " reader failed");
    const QStringList Parts = QString::fromLatin1(Child.readAllStandardOutput()).split(u' ');
    if (Parts.size() < 5)
        throw std::runtime_error("the " + Reader.toStdString() + " reader gave no result");
    return Measure{Parts[0].toLongLong(), Parts[1].toLongLong(), Parts[2].toLongLong(), Parts[3].toLongLong(),
        Parts[4].trimmed().toLongLong()};
}

int RunAll(int Rows, int Rounds)
{
    Fill(Rows);
    // One read first so that every reader finds the table in the buffer pool.
    RunChild(QStringLiteral("client"));
    Measure Client, Layer, Bare;
    // Each round runs all three readers one after another, so the best of each is taken across the
    // same stretch of time.
    for (int Round = 0; Round < Rounds; ++Round) {
        Client.Keep(RunChild(QStringLiteral("client")));
        Layer.Keep(RunChild(QStringLiteral("layer")));
        Bare.Keep(RunChild(QStringLiteral("qsql")));
    }
    std::printf("\nWhole-table read of %lld rows, best of %d runs, each in its own process\n",
        static_cast<long long>(Client.Rows), Rounds);
    std::printf("%-28s %9s %9s %9s %9s %13s\n", "reader", "wall ms", "x client", "cpu ms", "x client", "peak RSS MiB");
    const auto Ratio = [](qint64 A, qint64 B) { return BenchRatio(double(A), double(B)); };
    const auto Line = [&](const char* Name, const Measure& M) {
        std::printf("%-28s %9lld %9.2f %9lld %9.2f %13.1f\n", Name, static_cast<long long>(M.Ms), Ratio(M.Ms, Client.Ms),
            static_cast<long long>(M.CpuMs), Ratio(M.CpuMs, Client.CpuMs), double(M.PeakKb) / 1024.0);
    };
    Line("MariaDB client (use_result)", Client);
    Line("access layer", Layer);
    Line("bare QSqlQuery (QMYSQL)", Bare);
    // A mismatch is only reported; it does not change the exit code.
    if (Layer.Check != Client.Check || Bare.Check != Client.Check)
        std::printf("the readers saw different values: client %lld, layer %lld, bare %lld\n",
            static_cast<long long>(Client.Check), static_cast<long long>(Layer.Check),
            static_cast<long long>(Bare.Check));
    const double Wall = Ratio(Layer.Ms, Client.Ms);
    char Figure[64];
    std::snprintf(Figure, sizeof Figure, "%.2fx wall, %.2fx cpu", Wall, Ratio(Layer.CpuMs, Client.CpuMs));
    // The wall goal goes through PrintGoal so that its figure also shows the processor-time ratio.
    PrintGoal("access layer at most 1.5x the client", Wall <= 1.5, Figure);
    // The wall clock hides the layer's own work behind the server's.
    PrintRatioGoal("access layer's processor time at most 1.3x the client's", Ratio(Layer.CpuMs, Client.CpuMs), 1.3);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    try {
        const qsizetype Reader = Args.indexOf(QStringLiteral("--reader"));
        // Index 0 is the program name, so a real option is found only above 0. It must also be
        // followed by a value, or the call falls through to the full run.
        if (Reader > 0 && Reader + 1 < Args.size())
            return RunReader(Args[Reader + 1]);
        const qsizetype RowsAt = Args.indexOf(QStringLiteral("--rows"));
        // Without --rows the table holds a million rows; without --runs there are three rounds,
        // and RunAll is given at least one.
        const int Rows = RowsAt > 0 && RowsAt + 1 < Args.size() ? Args[RowsAt + 1].toInt() : 1000000;
        const qsizetype RoundsAt = Args.indexOf(QStringLiteral("--runs"));
        const int Rounds = RoundsAt > 0 && RoundsAt + 1 < Args.size() ? Args[RoundsAt + 1].toInt() : 3;
        return RunAll(Rows, std::max(1, Rounds));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "db_read_bench: %s\n", Error.what());
        return 1;
    }
}
