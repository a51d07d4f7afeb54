#pragma once

// A fresh private database on the checkout's MariaDB test server
// (tools/mariadb-test-server), for the suites that run SQL for real.
//
// Each suite gets a database of its own, created when the suite starts and
// dropped when it ends, so that suites run in parallel without meeting. When
// the server is not running, every test of the suite fails with the command
// that starts it; nothing is skipped silently.
//
//   class MySqlRoundTripTest : public sqlqrx::test::MariaDbSuite {};
//   TEST_F(MySqlRoundTripTest, ReadsBackUnicode) {
//       Exec("CREATE TABLE t (a VARCHAR(10))");
//       QSqlQuery query(Database());
//       ...
//   }
//
// Link the target sqlqrx_mariadb_test.

#include <QSqlDatabase>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace sqlqrx::test {

// Where and as whom to reach the test server, as its environment file says.
struct MariaDbServer {
    QString Host;
    int Port = 0;
    QString Socket;
    QString User;
    QString Password;
    // The TLS server only: the CA that signed its certificate, and one that
    // did not.
    QString Ca;
    QString OtherCa;

    // SQLQRX_MARIADB_ENV when set, otherwise build/mariadb-test-server.env
    // in the checkout the tests were built from.
    static QString EnvironmentFile();
    // The command a developer types to start the server.
    static QString StartCommand();
    // Throws std::runtime_error naming the start command when the file is
    // missing or incomplete.
    static MariaDbServer FromEnvironment();
    // The same for the TLS server that `run` starts beside the plain one:
    // SQLQRX_MARIADB_TLS_ENV, otherwise build/mariadb-test-server-tls.env.
    static QString TlsEnvironmentFile();
    static MariaDbServer TlsFromEnvironment();
};

// One private database, created on construction and dropped on destruction,
// with an open QMYSQL connection to it for the constructing thread.
class MariaDbTestDatabase {
public:
    // Purpose becomes part of the database name (the suite name, say).
    // Throws std::runtime_error with the driver's message and the start
    // command when the server cannot be reached.
    explicit MariaDbTestDatabase(const QString& Purpose);
    ~MariaDbTestDatabase();
    MariaDbTestDatabase(const MariaDbTestDatabase&) = delete;
    MariaDbTestDatabase& operator=(const MariaDbTestDatabase&) = delete;

    const MariaDbServer& Server() const { return FServer; }
    // The database's name on the server.
    const QString& Name() const { return FName; }
    // The connection opened by the constructor.
    QSqlDatabase Database() const;
    // A new connection to the same database under ConnectionName, for
    // another thread or a second session; the caller closes it and calls
    // QSqlDatabase::removeDatabase. Throws when it does not open.
    QSqlDatabase OpenSession(const QString& ConnectionName) const;
    // Runs a statement on Database(); throws with the statement and the
    // driver's message when it fails.
    void Exec(const QString& Sql) const;

private:
    MariaDbServer FServer;
    QString FName;
    QString FConnectionName;
};

// A test fixture whose suite shares one MariaDbTestDatabase named after the
// suite.
class MariaDbSuite : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    // Fails the test with the reason when the suite has no database.
    void SetUp() override;

    // The suite's database; throws the reason when the suite has none, so
    // that a derived SetUp going on after a failed SetUp stops there.
    static MariaDbTestDatabase& Db();
    static QSqlDatabase Database() { return Db().Database(); }
    static void Exec(const QString& Sql) { Db().Exec(Sql); }

private:
    static std::unique_ptr<MariaDbTestDatabase> FDatabase;
    static QString FError;
};

} // namespace sqlqrx::test
