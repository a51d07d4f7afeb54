#pragma once

#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/sql_server_browse.h"
#include "sqltext/model_enums.h"

#include <QString>

#include <memory>

class DbConnection;
class DbDriverFactory;
class EDbError;
class TickClock;
class TSQLConnection;

// The connection to one SQL Server or Azure SQL database, through QODBC and
// FreeTDS: it connects, maps connection errors to readable texts, and
// answers what the loaders and windows need to know of the server (version
// and edition, the database's compatibility level, collation, state,
// FILESTREAM and change tracking, the default folders, the databases and
// schemas). What it reads once is kept until the next SetConnection.
class TSQLPhysicalConnect : public TBasePhysicalConnect {
public:
    // Factory and Clock default to the layer's own (tests pass the replay
    // driver and a manual clock).
    explicit TSQLPhysicalConnect(DbDriverFactory* Factory = nullptr, TickClock* Clock = nullptr,
        QObject* Parent = nullptr);
    ~TSQLPhysicalConnect() override;

    DbConnection& DB() const { return *FDB; }
    // The query every loader uses in turn.
    DbQuery& Q() const { return *FQ; }
    // The bound project connection as a SQL Server connection; nullptr when
    // none or another kind is bound.
    TSQLConnection* LocalConnectInfo() const;

    TSQLServerVersion ServerVersion() { return GetServerVersion(); }
    bool IsAzure() const { return FIsAzure; }
    TSQLServerVersion DBCompatLevel() { return GetDBCompatLevel(); }
    QString DatabaseCollation() { return GetDatabaseCollation(); }
    QString DefaultFilePath() { return GetDefaultFilePath(); }
    QString DefaultLogPath() { return GetDefaultLogPath(); }
    const QString& ActualEdition() const { return FActualEdition; }
    const QString& DatabaseList() const { return FDatabaseList; }
    bool ChangeTrackDB() const { return FChangeTrackDB; }
    const QString& FSDirectoryName() const { return FFSDirectoryName; }
    void SetFSDirectoryName(const QString& Value) { FFSDirectoryName = Value; }
    int NonTransAccess() const { return FNonTransAccess; }
    bool UseServerSideCursor() const { return FUseServerSideCursor; }
    void SetUseServerSideCursor(bool Value) { FUseServerSideCursor = Value; }
    int DatabaseState() const { return FDatabaseState; }
    int Retention_Period() const { return FRetention_Period; }
    const QString& Retention_Desc() const { return FRetention_Desc; }
    bool CT_Auto_Cleanup() const { return FCT_Auto_Cleanup; }

    bool GetIsSupported() override;
    QString GetDriverText() override;
    std::unique_ptr<DbQuery> CreateQuery() override;
    std::unique_ptr<DbCommand> CreateSQL() override;
    QString GetSchemaList() override;
    void SetConnection(TBaseConnection* Connect) override;
    // Connects; false with a readable ErrorMsg on any failure.
    bool OpenConnection(TBaseConnection* Connect) override;
    bool CloseConnection() override;
    QString ServerVerAsTxt(int SvrVer) const override;

    // The kind of a column from the ODBC type the driver reports.
    TFieldType FieldKind(const DbColumn& Column) const override;
    // The row event for the current row of RS, every value as its display
    // text; a stop while the row is read discards it.
    void SetRow(const DbQuery* RS, int Status) override;
    // Fills the cells of MyData from the current row of RS; false, with
    // "Cancelled by user", when a stop came.
    bool FillRow(TRowData& MyData, const DbQuery& RS);
    // Cell from the binary column ColN: "0x" and two upper-case
    // digits per byte, cut after MaxBlobSize digits with "..".
    void AssignLargeBytes(QString& Cell, const DbQuery& RS, int ColN) const;
    // As AssignLargeBytes, or "(blob)" when blob contents are not wanted.
    void AssignBlob(QString& Cell, const DbQuery& RS, int ColN) const;

    TSQLServerVersion GetServerVersion();
    TSQLServerVersion GetDBCompatLevel();
    QString GetDatabaseCollation();
    // Reads both default folders; the data folder, CR, the log folder, CR
    // and the collation ("AZURE" on Azure, empty before SQL Server 2005).
    QString DefaultPaths();
    QString GetDefaultFilePath();
    QString GetDefaultLogPath();
    // The names of the server's databases, each in double quotes, joined by
    // ","; empty with ErrorMsg set on a failure.
    QString GetDatabaseList();
    // The SQL Server instances the browse finds, comma-separated (see
    // BrowseServerList): the hosts asked are the bound connection's server
    // and those of ServerBrowse, the local host when there are none. Never
    // fails: what cannot be asked adds nothing.
    QString GetServerList();
    QString ServerList() { return GetServerList(); }
    // Where the browse looks: the saved servers' hosts, the port and wait of
    // the Browser request, the configuration files.
    TServerBrowse& ServerBrowse() { return FServerBrowse; }

    // ErrorMsg from a connect failure's text and SQLSTATE: a server that
    // cannot be reached gets the "not found" text naming it.
    void SetConnectError(const QString& Text, const QString& SqlState = QString());
    // One row per fetch on a slow connection.
    void ReConfigSlow(DbQuery& AQ) const;

protected:
    // The time-out of a command gets advice instead of the driver's text.
    QString CommandErrorText(const ESqlqrxError& E) const override;

private:
    QString ValueText(const DbQuery& RS, int ColN, TFieldType Kind) const;
    void ApplyConnectParams();
    bool TryOpen(QString& Failure, QString& SqlState, bool& ProtocolRefused);
    QString ReadDefaultFolder(const QString& ValueName, int FileId);
    void ReadCompatLevelRow(TSQLServerVersion Server);
    void ClearServerFacts();

    std::unique_ptr<DbConnection> FDB;
    std::unique_ptr<DbQuery> FQ;
    bool FIsAzure = false;
    TSQLServerVersion FServerVersion = svNA;
    QString FActualEdition;
    int FActualCompLevel = 0;
    bool FCompLevelCached = false;
    TSQLServerVersion FCompLevelVersion = svNA;
    QString FDatabaseList;
    QString FDatabaseCollation;
    QString FFSDirectoryName;
    int FNonTransAccess = 0;
    QString FDefaultFilePath;
    QString FDefaultLogPath;
    bool FUseServerSideCursor = false;
    bool FChangeTrackDB = false;
    int FDatabaseState = -1;
    QString FRetention_Desc;
    int FRetention_Period = 0;
    bool FCT_Auto_Cleanup = false;
    TServerBrowse FServerBrowse;
    // Why the bound settings cannot connect through FreeTDS; empty when
    // they can.
    QString FSetupError;
    // Set for this session after the server refused the newer protocol.
    bool FSql2000Protocol = false;
};
