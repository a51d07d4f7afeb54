#pragma once

#include "load/sqlserver/load.h"
#include "model/mysql/mysql_enums.h"

#include <QString>

#include <functional>

class DbConnection;
class DbQuery;
class TMySQLConnection;
class TMySQLPhysicalConnect;
class TMySQLSchema;
class TMySQLTable;

// A column default as the model keeps it, whatever form the server gave:
// a literal single-quoted with its quotes doubled, an expression
// (CURRENT_TIMESTAMP, current_timestamp(), b'1', a number) bare, and no
// default for NULL. QuotedByServer: the server returns literals quoted and
// the word NULL for a NULL default (MariaDB 10.2.7 and later); otherwise it
// returns the raw text (MySQL). GeneratedByServer: MySQL 8 marked the
// default as an expression (DEFAULT_GENERATED).
struct TMySQLDefault {
    bool HasDefault = false;
    QString Value;
};
TMySQLDefault MySQLColumnDefault(const QString& BaseType, const QString& Raw, bool RawIsNull, bool QuotedByServer,
    bool GeneratedByServer);
// EXTRA without MySQL 8's DEFAULT_GENERATED marker, which is no DDL.
QString MySQLColumnExtra(const QString& Extra);
// Whether a server of this version text returns column defaults quoted
// (MariaDB 10.2.7 and later).
bool MySQLServerQuotesDefaults(const QString& ShortVersion, bool IsMariaDB);
// Whether the server's INFORMATION_SCHEMA.COLUMNS has GENERATION_EXPRESSION
// (MySQL 5.7.6 and MariaDB 10.2.5 on).
bool MySQLServerHasGenerationExpressions(const QString& ShortVersion, bool IsMariaDB);

// Reads one MySQL or MariaDB database (the connection's Database) from
// INFORMATION_SCHEMA and SHOW statements into a TMySQLSchema. Every query
// runs on the connection's one query, one result at a time; objects are
// found again through name look-ups, never by walking lists in an order the
// server's collation chose.
class TMySQLLoad : public TLoad {
public:
    // The definition filler the script manager provides: called once with
    // the loaded schema, the load options and the map list.
    using TDefinitionFiller = std::function<bool(TSchema* Schema, TOptions* LoadOptions, TMapList* MapList)>;

    explicit TMySQLLoad(TBasePhysicalConnect* APhysicalConnect);
    ~TMySQLLoad() override;

    TMySQLPhysicalConnect* MySQLConnect() const { return FConnect; }
    TMySQLConnection* ConnectInfo() const { return FConnectInfo; }
    DbConnection& DB() const;
    DbQuery& Q() const;
    TMySQLVersion ServerVersion() const;
    int GID() const { return FGID; }

    bool OpenConnection(TBaseConnection* Connect) override;
    bool CloseConnection() override;
    bool LoadSchema() override;
    bool LoadDataSchema() override;
    bool FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList) override;
    // lower_case_table_names, read once; 0 when it cannot be read. Closes
    // the connection.
    int LowercaseNames();
    bool SortSchema();

    // A filler for this load only (tests); without one the default filler
    // runs.
    void SetDefinitionFiller(TDefinitionFiller Filler) { FFiller = std::move(Filler); }
    // The filler every load uses: the script layer installs the MySQL
    // script manager's at start-up; until then definitions stay as loaded.
    static void SetDefaultDefinitionFiller(TDefinitionFiller Filler);

    bool LoadTables();
    bool LoadColumns();
    bool LoadViews();
    bool LoadProcedures();
    bool LoadFunctions();
    bool LoadTriggers();
    bool LoadIndexes();
    bool LoadForeignKeys();
    // Notes on the loaded tables the parts the model does not hold, one
    // query each: their CHECK constraints and whether they are partitioned.
    bool LoadCheckNotes();
    bool LoadPartitionNotes();

protected:
    bool GetIsSupported() const override;

private:
    struct RoutineKind;

    TMySQLSchema& MySQLSchema() const;
    void EnsureSchema();
    void ReadDatabaseDefaults();
    void ReadEngines();
    bool LoadRoutines(const RoutineKind& Kind);
    // The SHOW CREATE text of a view or routine (column Column), empty when
    // the server gives none.
    QString ShowCreate(const QString& Statement, int Column);
    QString DatabaseName() const;
    QString DatabaseLiteral() const;
    QString Owner() const;
    // The loaded table of that exact name; nullptr when none.
    TMySQLTable* TableNamed(const QString& Name) const;
    // An alert for each table with parts the model does not hold, naming
    // them.
    void AlertUnheldParts();
    void MapSchema();

    TMySQLPhysicalConnect* FConnect = nullptr;
    TMySQLConnection* FConnectInfo = nullptr;
    int FGID = 0;
    int FLowerCaseResult = -1;
    TDefinitionFiller FFiller;
};
