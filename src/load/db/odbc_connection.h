#pragma once

#include "core/sqlqrx_error.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A failure of the ODBC driver manager: a handle it could not allocate or a
// statement it refused.
class EODBCError : public ESqlqrxError {
public:
    using ESqlqrxError::ESqlqrxError;
};

// One column of a table read through ODBC, as a field list shows it.
class TODBCField {
public:
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& Value);
    // Set by a change of either name.
    bool Changed() const { return FChanged; }

    int Size = 0;
    int DatatypeIdx = 0;
    bool Key = false;
    int ColIndex = 0;

private:
    QString FFieldName;
    QString FDisplayName;
    bool FChanged = false;
};

// The fields of one table, owned.
class TODBCFieldCollection {
public:
    TODBCField* Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TODBCField* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    void Clear() { FItems.clear(); }
    // Whether any field is marked as key.
    bool HasKey() const;

private:
    std::vector<std::unique_ptr<TODBCField>> FItems;
};

// A small wrapper of the unixODBC driver manager through its ANSI entry
// points: one environment and one connection handle, freed with the object.
// The system uses it for the server browse of an ODBC driver; the general
// operations are thin calls for the tools that read ODBC data sources.
class TODBCConnection {
public:
    // Allocates the handles; throws EODBCError "Cannot allocate ODBC handle"
    // or "Cannot allocate ODBC connection". afc, when given, is filled by
    // Fields (not owned).
    explicit TODBCConnection(TODBCFieldCollection* afc = nullptr);
    ~TODBCConnection();
    TODBCConnection(const TODBCConnection&) = delete;
    TODBCConnection& operator=(const TODBCConnection&) = delete;

    // Sets a connection attribute to an integer Value (passed by value, as
    // ODBC takes integer attributes); Result is "error" when the driver
    // manager refuses it and stays as it was otherwise. Mode is the
    // attribute's length kind (SQL_IS_UINTEGER and the like).
    void SetConnectAttr(int Attribute, qint16 Value, QString& Result, int Mode);
    // One browse step with the connection text cstr: Result is the driver's
    // answer, however long; unchanged when the step fails. wnd is unused.
    void BrowseConnect(int wnd, const QString& cstr, QString& Result);
    // The answer of the browse of the "SQL Server" driver for servers, as
    // the server list asks it; empty when there is no such driver or it
    // fails.
    static QString BrowseSQLServers();

    // Connects to a data source without user and password; the ODBC result.
    int FullConnect(const QString& dsn);
    // Connects with a connection text, without prompting; Result is the
    // completed connection text. The ODBC result.
    int DriverConnect(int wnd, const QString& cstr, QString& Result);
    void Disconnect();

    // The installed drivers and data sources, by name.
    QStringList Drivers();
    QStringList DataSources();
    // A file-dialog filter: each driver's name, "|" and its file extensions
    // with "," turned into ";", joined with "|".
    QString DataSourceFilter();
    // The drivers whose file extensions hold ext, letter case ignored.
    QStringList DataSourceFileExt(const QString& ext);
    // The driver's FileUsage attribute; -1 when it has none.
    int DataSourceFileUse(const QString& drv);

    // Runs s on the query statement; throws EODBCError "SQLExecDirect
    // failed". Answers the number of result columns.
    int ExecDirect(const QString& s);
    // The next row of the query statement; false after the last.
    bool Fetch();
    // Column Index (from 1) of the current row as text.
    QString ColumnText(int Index);
    void FreeSTMT();

    // SQLGetInfo values; throw EODBCError "GetInfo failed".
    int GetInfoInt(int i);
    QString GetInfoStr(int i);

    // A date from year-month-day, day-month-year (four-digit year) or
    // day-month-year (two-digit year) text, with "-", "/" or "." between;
    // an invalid date for anything else.
    static QDate DateField(const QString& s);
    void SetConnectOptions(const QString& s) { FConnectOptions = s; }
    const QString& ConnectOptions() const { return FConnectOptions; }
    // The native error code of the connection's last diagnostic record; 0
    // without one. Its text goes to LastError.
    int Error();
    const QString& LastError() const { return FLastError; }

    // The result list of the list-returning operations.
    const QStringList& strlist() const { return FStrList; }

private:
    struct TDriverEntry {
        QString Name;
        QStringList Attributes;   // key=value texts
    };
    // Every installed driver with its attributes.
    std::vector<TDriverEntry> DriverList();
    static QString AttributeValue(const TDriverEntry& Driver, const QString& Key);

    void* henv = nullptr;
    void* hdbc = nullptr;
    void* querystmt = nullptr;
    bool FConnected = false;
    QStringList FStrList;
    [[maybe_unused]] TODBCFieldCollection* afieldcollection = nullptr;
    QString FConnectOptions;
    QString FLastError;
};
