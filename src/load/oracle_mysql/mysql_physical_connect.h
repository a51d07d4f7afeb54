#pragma once

#include "load/db/db_driver_factory.h"
#include "load/db/mariadb_driver.h"
#include "load/sqlserver/base_physical_connect.h"
#include "model/mysql/mysql_enums.h"

#include <QString>

#include <memory>

class DbConnection;
class TickClock;
class TMySQLConnection;

// What the client library is asked for by a MySQL connection's settings: the
// session settings, the time-outs of the shared query and of the command
// object, and why it cannot connect at all (Refusal, empty when it can).
struct TMySQLClientSetup {
    MariaDbSettings Settings;
    int QueryTimeout = 0;
    int CommandTimeout = 0;
    QString Refusal;
};
TMySQLClientSetup MySQLClientSetup(const TMySQLConnection& Connect);

// The version class of a server from its short version text ("5.7.30",
// "10.4.12"): every MariaDB server counts as 5.7, servers before 5.0 and
// texts that say nothing keep Previous.
TMySQLVersion MySQLVersionOf(const QString& ShortVersion, bool IsMariaDB, TMySQLVersion Previous);
// Whether a server's full version text ("10.11.6-MariaDB-0+deb12u1") is a
// MariaDB server's.
bool IsMariaDBVersionText(const QString& FullVersion);

// The connection to one MySQL or MariaDB database through the MariaDB client
// library: it connects (with TLS whose server certificate and host name are
// checked when the connection asks for TLS), tells the server's version,
// answers the small questions of the connection setup (databases, character
// sets, TLS, the packet size) and runs statements. A statement on a closed
// connection connects again with the current settings, so callers may close
// it freely. One result streams at a time: the client library serves one
// unbuffered result per session, and a second open result is an error
// rather than a second session with other session state.
class TMySQLPhysicalConnect : public TBasePhysicalConnect {
public:
    // Factory and Clock default to the layer's own (tests pass the replay
    // driver and a manual clock).
    explicit TMySQLPhysicalConnect(DbDriverFactory* Factory = nullptr, TickClock* Clock = nullptr,
        QObject* Parent = nullptr);
    // Interrupts a statement whose rows are still streaming (KILL QUERY on
    // a second session) before the query is freed, so that freeing it does
    // not read the rest of a large result.
    ~TMySQLPhysicalConnect() override;

    DbConnection& DB() const { return *FDB; }
    // The query the loaders and the server questions use in turn.
    DbQuery& Q() const { return *FQ; }
    // The bound project connection as a MySQL connection; nullptr when none
    // or another kind is bound.
    TMySQLConnection* LocalConnectInfo() const;

    TMySQLVersion ServerVersion() { return GetServerVersion(); }
    TMySQLVersion GetServerVersion();
    bool IsMariaDB() const { return FIsMariaDB; }
    const QString& DatabaseList() const { return FDatabaseList; }
    // The server reported TLS as disabled (set by IsSSLDisabled).
    bool SSLDisabled() const { return FSSLDisabled; }

    bool GetIsSupported() override;
    std::unique_ptr<DbQuery> CreateQuery() override;
    std::unique_ptr<DbCommand> CreateSQL() override;
    // The bound database: a MySQL side has exactly one schema.
    QString GetSchemaList() override;
    void SetConnection(TBaseConnection* Connect) override;
    // Binds Connect and makes a fresh connection; false with ErrorMsg set.
    bool OpenConnection(TBaseConnection* Connect) override;
    bool CloseConnection() override;
    void ErrConnect(const EDbError& E, bool& Fail) override { MySQLConnError(E, Fail); }
    // Runs one statement and reports it as a row; a failed statement gives
    // an error row and false, so that the caller sees it and decides itself
    // whether to go on.
    bool ExecuteQuery(const QString& Query, int ScriptRowPos) override;
    QString IsNullCmd() const override { return QStringLiteral("IFNULL"); }
    // MySQL's escapes: quotes and backslashes.
    QString EscapeLiteral(QStringView Text) const override;
    // Reads max_allowed_packet (-1 when it cannot be read) and closes the
    // connection.
    void Set_MaxPacket() override;
    QString ServerVerAsTxt(int SvrVer) const override;

    // Whether the connection runs over TLS; stores the cipher and protocol
    // in the bound connection. Without TLS it asks IsSSLDisabled.
    bool IsSSLActive();
    // Whether the server has TLS switched off.
    bool IsSSLDisabled();
    // The database names joined by ","; INFORMATION_SCHEMA only when the
    // connection wants system databases. Closes the connection.
    QString GetDatabaseList();
    // Fills the connection's character-set and collation lists ("name -
    // description" joined by ";") and answers the character sets.
    QString GetCollationList();
    // The client's error: ErrorMsg is its message.
    void MySQLConnError(const EDbError& E, bool& Fail);

private:
    class GuardFactory;

    // The second column of the first row of a SHOW statement on FQ; empty
    // when none or NULL.
    QString ShowValue(const QString& Sql);
    void InterruptStreamingQuery();

    std::unique_ptr<GuardFactory> FGuard;
    DbDriverFactory* FFactory;
    TickClock* FClock;
    std::unique_ptr<DbConnection> FDB;
    std::unique_ptr<DbQuery> FQ;
    QString FDatabaseList;
    TMySQLVersion FServerVersion = svMyNA;
    bool FIsMariaDB = false;
    bool FSSLDisabled = false;
};
