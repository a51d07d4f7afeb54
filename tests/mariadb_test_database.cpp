/*
 * Creates and drops a private MariaDB database for each test suite on a server described by an
 * environment file, and hands out Qt SQL connections to it. FromEnvironment reads KEY=VALUE lines
 * from that file into a MariaDbServer and throws std::runtime_error naming the start command when
 * the file is missing or lacks host, port, user or password. The MariaDbTestDatabase constructor
 * opens a short-lived admin connection with no database selected, creates a uniquely named
 * database, removes that connection, then opens the named connection the destructor later uses to
 * drop the database. MariaDbSuite keeps one such database in static state for a gtest suite and
 * turns a construction failure into a failure of each test.
 */
#include "mariadb_test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <atomic>
#include <map>
#include <stdexcept>

namespace sqlqrx::test {

namespace {

// Process-wide counter behind both database names and connection names; each constructor draws
// from it twice, once through DatabaseName and once for its connection name.
std::atomic<int> NextConnection{0};

std::runtime_error Failure(const QString& Text)
{
    return std::runtime_error(Text.toStdString());
}

// Text for every failure that means the server is unreachable or undescribed; StartCommand is a
// parameter so the TLS path can name its own start command.
QString ServerAbsent(const QString& Why, const QString& StartCommand = MariaDbServer::StartCommand())
{
    return QStringLiteral("MariaDB test server: %1. Start it with `%2` (tools/test starts it itself).")
        .arg(Why, StartCommand);
}

// Lines with no '=' or with '=' first (an empty key) are skipped, and everything after the first
// '=' is kept, so a value may itself contain '='; a repeated key keeps its last value.
std::map<QString, QString> ReadEnvironmentFile(const QString& Path, const QString& StartCommand)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure(ServerAbsent(QStringLiteral("no environment file %1 (%2)").arg(Path, File.errorString()),
            StartCommand));
    std::map<QString, QString> Values;
    QTextStream In(&File);
    while (!In.atEnd()) {
        const QString Line = In.readLine();
        const qsizetype Equals = Line.indexOf(u'=');
        if (Equals > 0)
            Values[Line.left(Equals)] = Line.mid(Equals + 1);
    }
    return Values;
}

// Values is non-const because operator[] inserts empty entries, so an absent key reads as an empty
// string; Socket and the CA keys are optional here, and a port that fails toInt counts as
// incomplete.
MariaDbServer ServerOf(std::map<QString, QString>& Values, const QString& Path, const QString& StartCommand)
{
    MariaDbServer Server;
    Server.Host = Values[QStringLiteral("SQLQRX_MARIADB_HOST")];
    bool PortOk = false;
    Server.Port = Values[QStringLiteral("SQLQRX_MARIADB_PORT")].toInt(&PortOk);
    Server.Socket = Values[QStringLiteral("SQLQRX_MARIADB_SOCKET")];
    Server.User = Values[QStringLiteral("SQLQRX_MARIADB_USER")];
    Server.Password = Values[QStringLiteral("SQLQRX_MARIADB_PASSWORD")];
    Server.Ca = Values[QStringLiteral("SQLQRX_MARIADB_CA")];
    Server.OtherCa = Values[QStringLiteral("SQLQRX_MARIADB_OTHER_CA")];
    if (Server.Host.isEmpty() || !PortOk || Server.User.isEmpty() || Server.Password.isEmpty())
        throw Failure(ServerAbsent(QStringLiteral("the environment file %1 is incomplete").arg(Path), StartCommand));
    return Server;
}

// Letters, digits and underscores only, so that the name needs no care in
// SQL and stays within the server's 64 characters.
QString DatabaseName(const QString& Purpose)
{
    QString Clean;
    // Each run of other characters collapses to a single underscore, e.g. "A b-c" becomes "a_b_c"
    // and "MariaDbTestDatabaseTest" becomes "mariadbtestdatabasetest".
    for (const QChar Ch : Purpose.toLower()) {
        if ((Ch >= u'a' && Ch <= u'z') || (Ch >= u'0' && Ch <= u'9'))
            Clean += Ch;
        else if (!Clean.endsWith(u'_'))
            Clean += u'_';
        // Capping the cleaned part at 32 characters leaves room for the prefix, the pid and the
        // counter.
        if (Clean.size() >= 32)
            break;
    }
    // The pid keeps concurrent test processes apart, and the counter keeps databases of one
    // process apart.
    return QStringLiteral("sqlqrx_%1_%2_%3")
        .arg(Clean)
        .arg(QCoreApplication::applicationPid())
        .arg(NextConnection.fetch_add(1));
}

// An empty Database connects without selecting one, which the constructor needs before its
// database exists; the connect timeout is five seconds.
QSqlDatabase OpenConnection(const MariaDbServer& Server, const QString& ConnectionName, const QString& Database)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
        throw Failure(QStringLiteral("the Qt MySQL driver QMYSQL is missing: run `bash tools/install-deps`"));
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), ConnectionName);
    Db.setHostName(Server.Host);
    Db.setPort(Server.Port);
    Db.setUserName(Server.User);
    Db.setPassword(Server.Password);
    Db.setDatabaseName(Database);
    Db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    if (!Db.open()) {
        const QString Error = Db.lastError().text();
        // The handle is reset before removeDatabase because Qt expects no live copy of a
        // connection when its name is removed.
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(ConnectionName);
        throw Failure(ServerAbsent(QStringLiteral("cannot connect to %1:%2 (%3)")
                                       .arg(Server.Host)
                                       .arg(Server.Port)
                                       .arg(Error)));
    }
    return Db;
}

// On failure the exception carries both the statement and the driver's message.
void Run(const QSqlDatabase& Db, const QString& Sql)
{
    QSqlQuery Query(Db);
    if (!Query.exec(Sql))
        throw Failure(QStringLiteral("%1\nfailed: %2").arg(Sql, Query.lastError().text()));
}

} // namespace

// The environment variable wins; otherwise the path is the compile-time default.
QString MariaDbServer::EnvironmentFile()
{
    const QString FromEnv = qEnvironmentVariable("SQLQRX_MARIADB_ENV");
    if (!FromEnv.isEmpty())
        return FromEnv;
    return QStringLiteral(SQLQRX_DEFAULT_MARIADB_ENV);
}

QString MariaDbServer::StartCommand()
{
    return QStringLiteral("bash tools/mariadb-test-server start");
}

MariaDbServer MariaDbServer::FromEnvironment()
{
    const QString Path = EnvironmentFile();
    std::map<QString, QString> Values = ReadEnvironmentFile(Path, StartCommand());
    return ServerOf(Values, Path, StartCommand());
}

QString MariaDbServer::TlsEnvironmentFile()
{
    const QString FromEnv = qEnvironmentVariable("SQLQRX_MARIADB_TLS_ENV");
    if (!FromEnv.isEmpty())
        return FromEnv;
    return QStringLiteral(SQLQRX_DEFAULT_MARIADB_TLS_ENV);
}

// Same as FromEnvironment but with the TLS start command in every message, and it additionally
// requires both CA paths.
MariaDbServer MariaDbServer::TlsFromEnvironment()
{
    const QString Path = TlsEnvironmentFile();
    const QString Start = QStringLiteral("bash tools/mariadb-test-server start --tls");
    std::map<QString, QString> Values = ReadEnvironmentFile(Path, Start);
    MariaDbServer Server = ServerOf(Values, Path, Start);
    if (Server.Ca.isEmpty() || Server.OtherCa.isEmpty())
        throw Failure(ServerAbsent(QStringLiteral("the environment file %1 names no CA files").arg(Path), Start));
    return Server;
}

// FServer is initialised first, so a missing or incomplete environment file throws before any
// connection or database exists.
MariaDbTestDatabase::MariaDbTestDatabase(const QString& Purpose)
    : FServer(MariaDbServer::FromEnvironment())
    , FName(DatabaseName(Purpose))
    , FConnectionName(QStringLiteral("sqlqrx_mariadb_test_%1").arg(NextConnection.fetch_add(1)))
{
    // The admin name is derived from the unique connection name, so it cannot clash with another
    // suite's admin connection.
    const QString AdminName = FConnectionName + QStringLiteral("_create");
    {
        QSqlDatabase Admin = OpenConnection(FServer, AdminName, QString());
        // A failing CREATE closes and unregisters the admin connection before rethrowing, so no
        // connection name stays registered.
        try {
            Run(Admin, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                           .arg(FName));
        } catch (...) {
            Admin.close();
            Admin = QSqlDatabase();
            QSqlDatabase::removeDatabase(AdminName);
            throw;
        }
        Admin.close();
    }
    // Called after the inner scope has destroyed Admin, so no copy of the handle is alive.
    QSqlDatabase::removeDatabase(AdminName);
    // The returned handle is discarded; the connection stays registered under FConnectionName and
    // Database() looks it up again.
    OpenConnection(FServer, FConnectionName, FName);
}

// The database is dropped only over a still-open connection, and the DROP result is ignored, so
// the destructor never throws.
MariaDbTestDatabase::~MariaDbTestDatabase()
{
    {
        // False means the lookup does not reopen a closed connection.
        QSqlDatabase Db = QSqlDatabase::database(FConnectionName, false);
        if (Db.isOpen()) {
            QSqlQuery Query(Db);
            Query.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(FName));
            Query.finish();
        }
        Db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

QSqlDatabase MariaDbTestDatabase::Database() const
{
    return QSqlDatabase::database(FConnectionName, false);
}

QSqlDatabase MariaDbTestDatabase::OpenSession(const QString& ConnectionName) const
{
    return OpenConnection(FServer, ConnectionName, FName);
}

void MariaDbTestDatabase::Exec(const QString& Sql) const
{
    Run(Database(), Sql);
}

std::unique_ptr<MariaDbTestDatabase> MariaDbSuite::FDatabase;
QString MariaDbSuite::FError;

// Called by gtest once before the suite's first test; a construction failure is stored in FError
// rather than thrown, so each test can report it.
void MariaDbSuite::SetUpTestSuite()
{
    FError.clear();
    const ::testing::TestSuite* Suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    // The suite name becomes the database's purpose; "suite" is the fallback when no suite is
    // current.
    const QString Purpose = Suite ? QString::fromUtf8(Suite->name()) : QStringLiteral("suite");
    try {
        FDatabase = std::make_unique<MariaDbTestDatabase>(Purpose);
    } catch (const std::runtime_error& Error) {
        FError = QString::fromUtf8(Error.what());
    }
}

void MariaDbSuite::TearDownTestSuite()
{
    FDatabase.reset();
}

// A fatal failure here makes gtest skip the test body.
void MariaDbSuite::SetUp()
{
    if (!FDatabase)
        GTEST_FAIL() << FError.toStdString();
}

// Throwing lets a derived SetUp that keeps going after a failed base SetUp stop at its first
// database use.
MariaDbTestDatabase& MariaDbSuite::Db()
{
    if (!FDatabase)
        throw std::runtime_error(FError.toStdString());
    return *FDatabase;
}

} // namespace sqlqrx::test
