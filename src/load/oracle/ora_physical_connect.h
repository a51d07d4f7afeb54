#pragma once

#include "load/oracle/ora_connect_string.h"
#include "load/sqlserver/base_physical_connect.h"
#include "sqltext/model_enums.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class DbConnection;
class DbDriverFactory;
class TickClock;
class TOracleConnection;

// One value description of a user query's row as the Oracle client reports
// it: the field it reads (0-based), its kind, and for an object (ADT) or
// collection the number of its attribute fields, which follow it.
struct TOraFieldDef {
    int FieldNo = 0;
    TFieldType Kind = ftUnknown;
    int ChildCount = 0;
};

// The connection to one Oracle database: the client connection with one
// shared catalog query that every loader step closes, refills and opens,
// the server version, the dictionary privileges of the logged-on user, the
// schema list, and the rows of user queries as text cells. The client
// connection reconnects by itself when a statement finds it closed: the
// schema list and the privilege check close it, and the loaders rely on the
// next query opening it again with the current settings.
class TOraclePhysicalConnect : public TBasePhysicalConnect {
public:
    // Factory and Clock default to the layer's own, Client to the Oracle
    // client found on the machine (tests pass the replay driver, a manual
    // clock and a client of their own).
    explicit TOraclePhysicalConnect(DbDriverFactory* Factory = nullptr, TickClock* Clock = nullptr,
        const TOracleClientLibrary* Client = nullptr, QObject* Parent = nullptr);
    ~TOraclePhysicalConnect() override;

    DbConnection& DB() const { return *FDB; }
    // The shared catalog query.
    DbQuery& Q() const { return *FQ; }
    // The bound project connection as an Oracle connection; nullptr when
    // none or another kind is bound.
    TOracleConnection* LocalConnectInfo() const;

    TOracleVersion ServerVersion() { return GetServerVersion(); }
    bool PermissionsChecked() const { return FPermissionsChecked; }
    bool SelectAnyTable() const { return FSelectAnyTable; }
    bool SelectAnyDictionary() const { return FSelectAnyDictionary; }
    bool CreateAnyTrigger() const { return FCreateAnyTrigger; }
    bool ExecuteAnyProcedure() const { return FExecuteAnyProcedure; }
    bool ExecuteAnyType() const { return FExecuteAnyType; }
    bool SelectAnySequence() const { return FSelectAnySequence; }
    bool DBARole() const { return FDBARole; }
    bool SelectCatalogRole() const { return FSelectCatalogRole; }
    bool CreateSession() const { return FCreateSession; }

    // Whether an Oracle client (QOCI or a registered Oracle ODBC driver) is
    // there to connect through.
    bool ClientInstalled() { return Client().Installed(); }
    // The logon the bound settings gave (user, mode, server text).
    const TOraLogon& Logon() const { return FLogon; }
    // The driver's connect text with the password masked, for display.
    QString ConnectDescription() const;

    bool GetIsSupported() override;
    QString GetDriverText() override;
    // A read-only, forward-only query on the client connection that the
    // caller owns; several may be open at the same time.
    std::unique_ptr<DbQuery> CreateQuery() override;
    std::unique_ptr<DbCommand> CreateSQL() override;
    // The schema (user) names of the database, upper case and separated by
    // ",", without the system schemas of the connection's filter; the
    // connection is closed afterwards. Empty on a failure.
    QString GetSchemaList() override;
    // Binds the connection's settings; the connection is closed and the
    // cached version text forgotten.
    void SetConnection(TBaseConnection* Connect) override;
    // Connects; false with a readable ErrorMsg, never holding the password.
    bool OpenConnection(TBaseConnection* Connect) override;
    bool CloseConnection() override;
    // Reads the privileges and roles once per object; the connection is
    // closed afterwards. False when a query failed (the flags read so far
    // stay set).
    bool CheckUserPermissions() override;
    TFieldType FieldKind(const DbColumn& Column) const override;
    // The row event for the current row of RS: one cell per value
    // description.
    void SetRow(const DbQuery* RS, int Status) override;
    QString IsNullCmd() const override { return QStringLiteral("NVL"); }
    QString IsNullTxt() const override { return QStringLiteral("'$'"); }
    QString ServerVerAsTxt(int SvrVer) const override;

    TOracleVersion GetServerVersion();
    // The version class of a version text.
    static TOracleVersion VersionOfText(const QString& Text);
    // Binds Connect and connects; true when that worked (also when there is
    // no client connection).
    bool IPTest(TBaseConnection* Connect);
    // Connects again with the bound settings; true when connected to a
    // supported server.
    bool ReOpen();

    // The value descriptions of RS: one per column, an object or collection
    // taking the columns named after it ("ADDR.CITY" after "ADDR") as its
    // attributes.
    std::vector<TOraFieldDef> FieldDefsOf(const DbQuery& RS) const;
    // The row event for the current row of RS (nullptr: no query) read
    // through Defs.
    void SetRowOf(const DbQuery* RS, const std::vector<TOraFieldDef>& Defs, int Status);

private:
    QString ValueText(const DbQuery& RS, int Index) const;
    QString CellText(const DbQuery& RS, const TOraFieldDef& Def) const;
    void ReadPrivileges();
    void ReadRoles();
    const TOracleClientLibrary& Client();

    std::unique_ptr<DbConnection> FDB;
    std::unique_ptr<DbQuery> FQ;
    std::optional<TOracleClientLibrary> FClient;
    TOraLogon FLogon;
    // Why the bound settings cannot connect; empty when they can.
    QString FSetupError;
    bool FPermissionsChecked = false;
    bool FSelectAnyTable = false;
    bool FSelectAnyDictionary = false;
    bool FCreateAnyTrigger = false;
    bool FExecuteAnyProcedure = false;
    bool FExecuteAnyType = false;
    bool FSelectAnySequence = false;
    bool FDBARole = false;
    bool FSelectCatalogRole = false;
    QString FActualServerVersion;
    bool FCreateSession = false;
};
