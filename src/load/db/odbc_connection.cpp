/*
 * Wraps one ODBC environment and one connection handle. The constructor allocates both with ODBC 3
 * behaviour, and the destructor frees the statement, disconnects and frees the handles in reverse
 * order. A session is opened by FullConnect with a data source name or by DriverConnect with a
 * connection string; BrowseConnect discovers servers. ExecDirect keeps one statement at a time in
 * querystmt, which Fetch and ColumnText then read. Error copies the connection's first diagnostic
 * into FLastError. The driver and data source listings walk the environment, and most of them
 * refill FStrList.
 */
#include "load/db/odbc_connection.h"

#include <QRegularExpression>

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

namespace {

// The connection handle's size of one driver answer; a browse answer that
// reports more is asked again with room for all of it.
constexpr SQLSMALLINT BrowseBuffer = 1024;
// Room for the completed connection string that DriverConnect gets back.
constexpr SQLSMALLINT ConnectBuffer = 512;
constexpr SQLSMALLINT NameBuffer = 256;
// Used for driver attribute lists, diagnostic messages and each chunk of a column's text.
constexpr SQLSMALLINT AttributeBuffer = 4096;

bool Succeeded(SQLRETURN Result)
{
    return Result == SQL_SUCCESS || Result == SQL_SUCCESS_WITH_INFO;
}

SQLCHAR* Text(QByteArray& Bytes)
{
    return reinterpret_cast<SQLCHAR*>(Bytes.data());
}

// The text a driver wrote into Buffer, Length bytes when it said so and
// they fit.
QString Answer(const QByteArray& Buffer, SQLSMALLINT Length)
{
    // A negative Length means the text is found by its NUL within the buffer; a reported length
    // past the buffer is cut to its size less the NUL, so 600 reported into 512 bytes keeps 511.
    const qsizetype Size = Length < 0 ? qstrnlen(Buffer.constData(), static_cast<size_t>(Buffer.size()))
                                      : std::min<qsizetype>(Length, Buffer.size() - 1);
    return QString::fromLocal8Bit(Buffer.constData(), Size);
}

} // namespace

void TODBCField::SetFieldName(const QString& Value)
{
    FFieldName = Value;
    FChanged = true;
}

void TODBCField::SetDisplayName(const QString& Value)
{
    FDisplayName = Value;
    FChanged = true;
}

TODBCField* TODBCFieldCollection::Add()
{
    // The collection owns each field; the returned pointer stays valid while the collection holds
    // it.
    FItems.push_back(std::make_unique<TODBCField>());
    return FItems.back().get();
}

bool TODBCFieldCollection::HasKey() const
{
    // False for an empty collection.
    return std::any_of(FItems.begin(), FItems.end(), [](const auto& Field) { return Field->Key; });
}

TODBCConnection::TODBCConnection(TODBCFieldCollection* afc)
    : afieldcollection(afc)
{
    SQLHENV Env = SQL_NULL_HENV;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env)))
        throw EODBCError(QStringLiteral("Cannot allocate ODBC handle"));
    henv = Env;
    // The ODBC version must be set on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC Dbc = SQL_NULL_HDBC;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, Env, &Dbc))) {
        // The destructor does not run after a constructor throws, so the environment is freed
        // here.
        SQLFreeHandle(SQL_HANDLE_ENV, Env);
        henv = nullptr;
        throw EODBCError(QStringLiteral("Cannot allocate ODBC connection"));
    }
    hdbc = Dbc;
}

TODBCConnection::~TODBCConnection()
{
    FreeSTMT();
    // A connection in the middle of a browse counts as connected: it is
    // ended first, or the handle could not be freed.
    SQLDisconnect(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
}

void TODBCConnection::SetConnectAttr(int Attribute, qint16 Value, QString& Result, int Mode)
{
    // The integer travels in the pointer argument, as ODBC takes integer attributes, and Mode is
    // the length argument, such as SQL_IS_UINTEGER. Result is written only on SQL_ERROR.
    const SQLRETURN Rc = SQLSetConnectAttr(hdbc, Attribute, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(Value)),
                                           static_cast<SQLINTEGER>(Mode));
    if (Rc == SQL_ERROR)
        Result = QStringLiteral("error");
}

void TODBCConnection::BrowseConnect(int, const QString& cstr, QString& Result)
{
    QByteArray In = cstr.toLocal8Bit();
    QByteArray Out(BrowseBuffer, '\0');
    SQLSMALLINT Length = 0;
    // Step reads Out by reference, so the retry writes into the grown buffer.
    const auto Step = [&] {
        return SQLBrowseConnect(hdbc, Text(In), SQL_NTS, Text(Out), static_cast<SQLSMALLINT>(Out.size()), &Length);
    };
    SQLRETURN Rc = Step();
    // Length counts the answer without its NUL, so a value at or past the buffer size means the
    // answer was cut: a report of 3000 bytes into 1024 grows the buffer to 3001.
    if ((Succeeded(Rc) || Rc == SQL_NEED_DATA) && Length >= Out.size()) {
        // The answer did not fit: the browse starts again with room for all
        // of it, so that no server is lost from a long list.
        SQLDisconnect(hdbc);
        Out = QByteArray(static_cast<qsizetype>(Length) + 1, '\0');
        Rc = Step();
    }
    // SQL_NEED_DATA still returns the driver's answer, the text of what it needs next.
    if (Succeeded(Rc) || Rc == SQL_NEED_DATA)
        Result = Answer(Out, Length);
    else
        Error();
}

QString TODBCConnection::BrowseSQLServers()
{
    constexpr int BrowseConnectAttr = 1241;   // the SQL Server driver's browse switch
    constexpr int BrowseCacheAttr = 1245;     // ... and its cache of what it found
    try {
        // Uses handles of its own for the browse; its destructor disconnects, and any allocation
        // failure yields an empty string.
        TODBCConnection Connection;
        QString Ignored;
        Connection.SetConnectAttr(BrowseConnectAttr, 1, Ignored, SQL_IS_UINTEGER);
        Connection.SetConnectAttr(BrowseCacheAttr, 1, Ignored, SQL_IS_UINTEGER);
        QString Result;
        Connection.BrowseConnect(0, QStringLiteral("Driver={SQL Server}"), Result);
        return Result;
    } catch (const EODBCError&) {
        return QString();
    }
}

int TODBCConnection::FullConnect(const QString& dsn)
{
    QByteArray Name = dsn.toLocal8Bit();
    // Sends only the data source name, with no user or password; the raw ODBC return code goes
    // back to the caller.
    const SQLRETURN Rc = SQLConnect(hdbc, Text(Name), SQL_NTS, nullptr, 0, nullptr, 0);
    if (Succeeded(Rc))
        FConnected = true;
    else
        Error();
    return Rc;
}

int TODBCConnection::DriverConnect(int, const QString& cstr, QString& Result)
{
    QByteArray In = cstr.toLocal8Bit();
    QByteArray Out(ConnectBuffer, '\0');
    SQLSMALLINT Length = 0;
    // NOPROMPT with no window means the driver never opens a dialog and fails instead when the
    // string lacks something.
    const SQLRETURN Rc = SQLDriverConnect(hdbc, nullptr, Text(In), SQL_NTS, Text(Out), ConnectBuffer, &Length,
                                          SQL_DRIVER_NOPROMPT);
    if (Succeeded(Rc)) {
        FConnected = true;
        Result = Answer(Out, Length);
    } else {
        Error();
    }
    return Rc;
}

void TODBCConnection::Disconnect()
{
    // The statement is freed first, so querystmt keeps no handle that the disconnect ends.
    FreeSTMT();
    SQLDisconnect(hdbc);
    FConnected = false;
}

std::vector<TODBCConnection::TDriverEntry> TODBCConnection::DriverList()
{
    std::vector<TDriverEntry> Result;
    QByteArray Name(NameBuffer, '\0');
    QByteArray Attributes(AttributeBuffer, '\0');
    SQLSMALLINT NameLength = 0;
    SQLSMALLINT AttributesLength = 0;
    // Asks for the first driver, then the next, until the answer is no longer a success, which
    // includes SQL_NO_DATA at the end.
    for (SQLUSMALLINT Direction = SQL_FETCH_FIRST;; Direction = SQL_FETCH_NEXT) {
        // Cleared each round so a shorter list keeps no bytes from the previous driver's.
        Attributes.fill('\0');
        const SQLRETURN Rc = SQLDrivers(henv, Direction, Text(Name), NameBuffer, &NameLength, Text(Attributes),
                                        AttributeBuffer, &AttributesLength);
        if (!Succeeded(Rc))
            break;
        TDriverEntry Entry;
        Entry.Name = Answer(Name, NameLength);
        // key=value texts, each ended by a NUL, the list by a second one.
        for (const QByteArray& Pair : Attributes.left(std::min<qsizetype>(AttributesLength, Attributes.size()))
                                          .split('\0')) {
            if (!Pair.isEmpty())
                Entry.Attributes << QString::fromLocal8Bit(Pair);
        }
        Result.push_back(Entry);
    }
    return Result;
}

QString TODBCConnection::AttributeValue(const TDriverEntry& Driver, const QString& Key)
{
    // Drivers write their file extensions as FileExtns, some as FileExtn.
    if (Key == QLatin1String("FileExtns")) {
        const QString Value = AttributeValue(Driver, QStringLiteral("FileExtn"));
        if (!Value.isEmpty())
            return Value;
    }
    // Keys compare without case and the first match wins: "FileExtns=*.mdb,*.accdb" gives
    // "*.mdb,*.accdb".
    for (const QString& Pair : Driver.Attributes) {
        const qsizetype Equals = Pair.indexOf(u'=');
        if (Equals > 0 && Pair.left(Equals).compare(Key, Qt::CaseInsensitive) == 0)
            return Pair.mid(Equals + 1);
    }
    return QString();
}

QStringList TODBCConnection::Drivers()
{
    // Each listing call refills FStrList and returns a copy of it.
    FStrList.clear();
    for (const TDriverEntry& Driver : DriverList())
        FStrList << Driver.Name;
    return FStrList;
}

QStringList TODBCConnection::DataSources()
{
    FStrList.clear();
    QByteArray Name(SQL_MAX_DSN_LENGTH + 1, '\0');
    QByteArray Description(NameBuffer, '\0');
    SQLSMALLINT NameLength = 0;
    SQLSMALLINT DescriptionLength = 0;
    for (SQLUSMALLINT Direction = SQL_FETCH_FIRST;; Direction = SQL_FETCH_NEXT) {
        const SQLRETURN Rc = SQLDataSources(henv, Direction, Text(Name), static_cast<SQLSMALLINT>(Name.size()),
                                            &NameLength, Text(Description), NameBuffer, &DescriptionLength);
        if (!Succeeded(Rc))
            break;
        FStrList << Answer(Name, NameLength);
    }
    return FStrList;
}

QString TODBCConnection::DataSourceFilter()
{
    QStringList Parts;
    for (const TDriverEntry& Driver : DriverList())
        Parts << Driver.Name + u'|' + AttributeValue(Driver, QStringLiteral("FileExtns")).replace(u',', u';');
    return Parts.join(u'|');
}

QStringList TODBCConnection::DataSourceFileExt(const QString& ext)
{
    FStrList.clear();
    for (const TDriverEntry& Driver : DriverList()) {
        // ext matches as a substring without case, so "mdb" also matches "*.mdbx".
        if (AttributeValue(Driver, QStringLiteral("FileExtns")).contains(ext, Qt::CaseInsensitive))
            FStrList << Driver.Name;
    }
    return FStrList;
}

int TODBCConnection::DataSourceFileUse(const QString& drv)
{
    // -1 when no driver has that name, or when its FileUsage is missing or not a number.
    for (const TDriverEntry& Driver : DriverList()) {
        if (Driver.Name.compare(drv, Qt::CaseInsensitive) != 0)
            continue;
        bool Ok = false;
        const int Usage = AttributeValue(Driver, QStringLiteral("FileUsage")).toInt(&Ok);
        return Ok ? Usage : -1;
    }
    return -1;
}

int TODBCConnection::ExecDirect(const QString& s)
{
    // One statement at a time: the previous one is freed first.
    FreeSTMT();
    SQLHSTMT Stmt = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &Stmt)))
        throw EODBCError(QStringLiteral("SQLExecDirect failed"));
    // Stored before executing, so a failed statement is still freed by the next FreeSTMT or by the
    // destructor.
    querystmt = Stmt;
    QByteArray Statement = s.toLocal8Bit();
    if (!Succeeded(SQLExecDirect(Stmt, Text(Statement), SQL_NTS))) {
        Error();
        throw EODBCError(QStringLiteral("SQLExecDirect failed"));
    }
    SQLSMALLINT Columns = 0;
    SQLNumResultCols(Stmt, &Columns);
    // 0 columns for a statement without a result set.
    return Columns;
}

bool TODBCConnection::Fetch()
{
    return querystmt && Succeeded(SQLFetch(static_cast<SQLHSTMT>(querystmt)));
}

QString TODBCConnection::ColumnText(int Index)
{
    if (!querystmt)
        return QString();
    QByteArray Result;
    QByteArray Chunk(AttributeBuffer, '\0');
    SQLLEN Length = 0;
    // Columns count from 1. Each call returns at most the chunk less its NUL, and
    // SQL_SUCCESS_WITH_INFO means more follows: a 10000-byte value comes in 4095, 4095 and 1810
    // bytes.
    for (;;) {
        const SQLRETURN Rc = SQLGetData(static_cast<SQLHSTMT>(querystmt), static_cast<SQLUSMALLINT>(Index), SQL_C_CHAR,
                                        Chunk.data(), Chunk.size(), &Length);
        // A NULL column gives an empty string, the same as an empty value.
        if (!Succeeded(Rc) || Length == SQL_NULL_DATA)
            break;
        // With SQL_NO_TOTAL the total is unknown, so the full chunk less its NUL is taken.
        const qsizetype Got = (Length == SQL_NO_TOTAL || Length >= Chunk.size()) ? Chunk.size() - 1 : Length;
        Result += Chunk.left(Got);
        if (Rc == SQL_SUCCESS)
            break;
    }
    return QString::fromLocal8Bit(Result);
}

void TODBCConnection::FreeSTMT()
{
    if (querystmt) {
        SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(querystmt));
        querystmt = nullptr;
    }
}

int TODBCConnection::GetInfoInt(int i)
{
    SQLUINTEGER Value = 0;
    // Only for info types whose answer is a 32-bit unsigned integer; the value is cast to int.
    if (!Succeeded(SQLGetInfo(hdbc, static_cast<SQLUSMALLINT>(i), &Value, sizeof(Value), nullptr)))
        throw EODBCError(QStringLiteral("GetInfo failed"));
    return static_cast<int>(Value);
}

QString TODBCConnection::GetInfoStr(int i)
{
    QByteArray Value(NameBuffer, '\0');
    SQLSMALLINT Length = 0;
    // Answers longer than 255 bytes are cut to fit the buffer.
    if (!Succeeded(SQLGetInfo(hdbc, static_cast<SQLUSMALLINT>(i), Value.data(), NameBuffer, &Length)))
        throw EODBCError(QStringLiteral("GetInfo failed"));
    return Answer(Value, Length);
}

QDate TODBCConnection::DateField(const QString& s)
{
    // Three numbers of up to 4, 2 and 4 digits, separated by '-', '/' or '.', where the separators
    // may differ; the middle number is always the month.
    static const QRegularExpression Pattern(
        QStringLiteral("^\\s*(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})\\s*$"));
    const QRegularExpressionMatch Match = Pattern.match(s);
    if (!Match.hasMatch())
        return QDate();
    const QString First = Match.captured(1);
    const int Middle = Match.captured(2).toInt();
    const QString Last = Match.captured(3);
    // A four-digit first part means year first; a four-digit last part means day first.
    if (First.size() == 4)
        return QDate(First.toInt(), Middle, Last.toInt());
    if (Last.size() == 4)
        return QDate(Last.toInt(), Middle, First.toInt());
    if (Last.size() == 2) {
        // Two-digit years as the century window of 1950 to 2049.
        const int Year = Last.toInt();
        return QDate(Year < 50 ? 2000 + Year : 1900 + Year, Middle, First.toInt());
    }
    // A last part of 1 or 3 digits gives an invalid date, as do numbers QDate rejects, such as
    // month 13.
    return QDate();
}

int TODBCConnection::Error()
{
    SQLCHAR State[6] = {};
    SQLINTEGER Native = 0;
    QByteArray Message(AttributeBuffer, '\0');
    SQLSMALLINT Length = 0;
    // Only the first diagnostic record is read; with none, 0 comes back and FLastError keeps its
    // earlier text.
    if (!Succeeded(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, 1, State, &Native, Text(Message), AttributeBuffer, &Length)))
        return 0;
    FLastError = Answer(Message, Length);
    return Native;
}
