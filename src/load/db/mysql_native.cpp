/*
 * Streams rows from the MariaDB client handle behind a Qt driver's handle(). The server's type of
 * each column is mapped to a Kind, which picks the QVariant type and the conversion of its cells.
 * Handle() pulls the MYSQL* out of QMYSQL or this layer's driver. MySqlNativeOpen builds a
 * MySqlNativeSource, whose constructor runs the text at once. Fetch then pulls one row at a time,
 * and Value, Text and Bytes read the current row's cells. A source holds the session's streamed
 * result until its end or its destruction, and only then can the next statement on that session
 * run.
 */
#include "load/db/mysql_native.h"

#include "load/db/db_error.h"
#include "load/db/db_raw_value.h"
#include "load/db/mariadb_driver.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#ifdef SQLQRX_HAVE_MARIADB
#include <mysql.h>
#endif

#ifdef SQLQRX_HAVE_MARIADB

namespace {

// Returns the MYSQL* only when the handle's type name is one of the two MYSQL names, since the
// cast of constData would be wrong for any other stored type.
MYSQL* Handle(const QSqlDriver* Driver)
{
    if (!Driver)
        return nullptr;
    const QVariant Value = Driver->handle();
    // The driver names the handle's type after the struct or its typedef.
    if (!Value.isValid()
        || (qstrcmp(Value.typeName(), "MYSQL*") != 0 && qstrcmp(Value.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL* const*>(Value.constData());
}

MYSQL* Handle(const QSqlDatabase& Session)
{
    // Only QMYSQL sessions and sessions of this layer's MariaDB driver are read natively; any
    // other driver gives null.
    if (Session.driverName() != QLatin1String("QMYSQL") && Session.driverName() != MariaDbDriverName())
        return nullptr;
    return Handle(Session.driver());
}

// One value per way a cell's text becomes a value; Describe picks it from the server's field type.
enum class Kind { Int, LongLong, ULongLong, Double, Decimal, Date, DateTime, Bytes, Bits, String };

// What the query's quick reads make of a kind's bytes: the same as Value.
DbRawForm RawFormOf(Kind K)
{
    switch (K) {
    case Kind::Int: return DbRawForm::Int32;
    case Kind::LongLong: return DbRawForm::Int64;
    case Kind::Date: return DbRawForm::Date;
    case Kind::DateTime: return DbRawForm::DateTime;
    // Kinds without a fixed-width quick reading get None; Decimal and String are among them.
    default: return DbRawForm::None;
    }
}

class MySqlNativeSource : public DbResultSource {
public:
    MySqlNativeSource(MYSQL* Mysql, const QString& Sql)
        : FMysql(Mysql)
    {
        const QByteArray Text = Sql.toUtf8();
        // Runs the text at construction and throws with the server's message on failure, so a
        // source exists only for a statement the server accepted.
        if (mysql_real_query(FMysql, Text.constData(), static_cast<unsigned long>(Text.size())) != 0)
            Raise(Sql);
        FSql = Sql;
        // Streams the rows: each Fetch pulls one from the server, rather than the whole result
        // being held in memory.
        FResult = mysql_use_result(FMysql);
        if (!FResult) {
            // A null result while the server announces columns means the result could not be read;
            // with no columns, the statement simply had no rows.
            if (mysql_field_count(FMysql) != 0)
                Raise(Sql);
            FAffected = static_cast<int>(mysql_affected_rows(FMysql));
            // For a text without rows, the later statements are run through now, so a failure in
            // any of them throws from the constructor.
            DrainFurtherResults();
            return;
        }
        const unsigned Count = mysql_num_fields(FResult);
        const MYSQL_FIELD* Fields = mysql_fetch_fields(FResult);
        for (unsigned I = 0; I < Count; ++I)
            Describe(Fields[I]);
    }

    ~MySqlNativeSource() override
    {
        // A result left before its end: freeing a streamed result reads
        // what is left of it, and the further results are let go unread, so
        // that the session is free for the next statement. Their failures
        // reach the reader only when it reads to the end.
        if (FResult)
            mysql_free_result(FResult);
        while (mysql_more_results(FMysql) && mysql_next_result(FMysql) == 0) {
            if (MYSQL_RES* More = mysql_use_result(FMysql))
                mysql_free_result(More);
        }
    }

    const std::vector<DbColumn>& Columns() const override { return FColumns; }

    bool Fetch() override
    {
        // Once the end is reached, FResult is null and every later call returns false.
        if (!FResult)
            return false;
        FRow = mysql_fetch_row(FResult);
        // A null row is either the end or a read error, and mysql_errno tells them apart.
        if (!FRow) {
            // The raw cells are set to nothing before the row memory is freed along with the
            // result.
            SetRawCells(nullptr, nullptr);
            if (mysql_errno(FMysql) != 0)
                Raise(QString());
            mysql_free_result(FResult);
            FResult = nullptr;
            // Later statements of the text are stepped to only after the first result is read to
            // its end, as a streamed session requires.
            DrainFurtherResults();
            return false;
        }
        // The lengths are needed because binary cells may hold NUL bytes and are not ended by one.
        FLengths = mysql_fetch_lengths(FResult);
        SetRawCells(FRow, FLengths);
        return true;
    }

    // A valid Index and a current row are preconditions; nothing here checks them.
    bool IsNull(int Index) const override { return FRow[Index] == nullptr; }

    QVariant Value(int Index) const override
    {
        const DbColumn& Column = FColumns[static_cast<size_t>(Index)];
        const char* Text = FRow[Index];
        if (!Text)
            return QVariant(Column.Type, nullptr);
        const unsigned long Length = FLengths[Index];
        switch (FKinds[static_cast<size_t>(Index)]) {
        case Kind::Int: return RawInt32(Text, static_cast<qsizetype>(Length));
        case Kind::LongLong: return RawInt64(Text, static_cast<qsizetype>(Length));
        case Kind::ULongLong: return QByteArray::fromRawData(Text, static_cast<qsizetype>(Length)).toULongLong();
        case Kind::Double: return QByteArray::fromRawData(Text, static_cast<qsizetype>(Length)).toDouble();
        case Kind::Date: return RawDate(Text, static_cast<qsizetype>(Length));
        case Kind::DateTime: return RawDateTime(Text, static_cast<qsizetype>(Length));
        case Kind::Bytes: return QByteArray(Text, static_cast<qsizetype>(Length));
        case Kind::Bits: {
            qulonglong Bits = 0;
            // BIT values arrive as big-endian bytes: 0x01 then 0x02 fold to 258.
            for (unsigned long I = 0; I < Length; ++I)
                Bits = (Bits << 8) | static_cast<unsigned char>(Text[I]);
            return Bits;
        }
        case Kind::Decimal:
        case Kind::String: return RawString(Text, static_cast<qsizetype>(Length));
        }
        return QVariant();
    }

    QString Text(int Index) const override
    {
        const char* Text = FRow[Index];
        if (!Text)
            return QString();
        const Kind K = FKinds[static_cast<size_t>(Index)];
        // Binary and bit columns are shown through DbValueText of their value; the other kinds
        // keep the text as the server sent it, so a decimal keeps all its digits.
        if (K == Kind::Bytes || K == Kind::Bits)
            return DbValueText(Value(Index));
        return RawString(Text, static_cast<qsizetype>(FLengths[Index]));
    }

    QByteArray Bytes(int Index) const override
    {
        const char* Text = FRow[Index];
        if (!Text)
            return QByteArray();
        return QByteArray(Text, static_cast<qsizetype>(FLengths[Index]));
    }

    int RowsAffected() const override { return FAffected; }

private:
    // Runs through the results of the statements after the first of a
    // multi-statement text: the server stops at the first that fails, and
    // that failure is raised, so that no statement of the text fails unseen.
    void DrainFurtherResults()
    {
        while (mysql_more_results(FMysql)) {
            // mysql_next_result gives 0 when another result follows, -1 when none does, and a
            // positive value on an error.
            if (mysql_next_result(FMysql) > 0)
                Raise(FSql);
            // Rows of later statements are freed unread; only the first statement's rows can be
            // read through this source.
            if (MYSQL_RES* More = mysql_use_result(FMysql)) {
                mysql_free_result(More);
            } else if (mysql_field_count(FMysql) != 0) {
                Raise(FSql);
            }
        }
    }

    [[noreturn]] void Raise(const QString& Sql) const
    {
        // Reads the handle's last error, so it must run before any other call on the handle can
        // replace it.
        throw EDbError(QString::fromUtf8(mysql_error(FMysql)), QString::fromLatin1(mysql_sqlstate(FMysql)),
            static_cast<int>(mysql_errno(FMysql)), Sql);
    }

    void Describe(const MYSQL_FIELD& Field)
    {
        const bool Unsigned = (Field.flags & UNSIGNED_FLAG) != 0;
        const bool Binary = Field.charsetnr == 63;
        Kind K = Kind::String;
        QMetaType Type = QMetaType::fromType<QString>();
        switch (Field.type) {
        // These smaller integer types fit an int even when unsigned.
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_YEAR:
            K = Kind::Int;
            break;
        case MYSQL_TYPE_LONG:
            // An unsigned 32-bit value can reach 4294967295, above int's 2147483647, so it moves
            // to a 64-bit integer.
            K = Unsigned ? Kind::LongLong : Kind::Int;
            break;
        case MYSQL_TYPE_LONGLONG:
            // An unsigned 64-bit value can exceed qlonglong, so it is read as qulonglong.
            K = Unsigned ? Kind::ULongLong : Kind::LongLong;
            break;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            K = Kind::Double;
            break;
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            K = Kind::Decimal;
            break;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            K = Kind::Date;
            break;
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            K = Kind::DateTime;
            break;
        case MYSQL_TYPE_BIT:
            K = Kind::Bits;
            break;
        case MYSQL_TYPE_GEOMETRY:
            K = Kind::Bytes;
            break;
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_VARCHAR:
            // These field types hold either text or binary data, and the charset number chooses
            // between the two.
            K = Binary ? Kind::Bytes : Kind::String;
            break;
        default:
            // TIME can pass 24 hours and go negative: it stays text, as do
            // the types not named here.
            K = Kind::String;
        }
        switch (K) {
        case Kind::Int: Type = QMetaType::fromType<int>(); break;
        case Kind::LongLong: Type = QMetaType::fromType<qlonglong>(); break;
        case Kind::ULongLong:
        case Kind::Bits: Type = QMetaType::fromType<qulonglong>(); break;
        case Kind::Double: Type = QMetaType::fromType<double>(); break;
        case Kind::Date: Type = QMetaType::fromType<QDate>(); break;
        case Kind::DateTime: Type = QMetaType::fromType<QDateTime>(); break;
        case Kind::Bytes: Type = QMetaType::fromType<QByteArray>(); break;
        case Kind::Decimal:
        case Kind::String: Type = QMetaType::fromType<QString>(); break;
        }
        DbColumn Column;
        Column.Name = QString::fromUtf8(Field.name, static_cast<qsizetype>(Field.name_length));
        Column.Type = Type;
        Column.Length = static_cast<int>(Field.length);
        Column.Precision = static_cast<int>(Field.decimals);
        Column.SqlType = static_cast<int>(Field.type);
        Column.Unsigned = Unsigned;
        Column.Binary = Binary;
        // Bytes and bits hold raw bytes; every other kind holds the server's text.
        Column.RawIsText = K != Kind::Bytes && K != Kind::Bits;
        Column.RawForm = RawFormOf(K);
        FColumns.push_back(Column);
        FKinds.push_back(K);
    }

    MYSQL* FMysql;
    QString FSql;
    MYSQL_RES* FResult = nullptr;
    MYSQL_ROW FRow = nullptr;
    unsigned long* FLengths = nullptr;
    int FAffected = -1;
    std::vector<DbColumn> FColumns;
    std::vector<Kind> FKinds;
};

} // namespace

bool MySqlNativeAvailable(const QSqlDatabase& Session)
{
    return Handle(Session) != nullptr;
}

// Needs a QMYSQL session or one of this layer's driver; anything else throws before Sql is run.
std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDatabase& Session, const QString& Sql)
{
    MYSQL* Mysql = Handle(Session);
    if (!Mysql)
        throw EDbError(QStringLiteral("The session is not a MariaDB session"), QString(), 0, Sql);
    return std::make_unique<MySqlNativeSource>(Mysql, Sql);
}

QString MySqlNativeSqlState(const QSqlDatabase& Session)
{
    MYSQL* Mysql = Handle(Session);
    return Mysql ? QString::fromLatin1(mysql_sqlstate(Mysql)) : QString();
}

// Skips the session overload's driver-name check and relies on the handle's type name alone;
// MariaDbResult calls it because it has only its driver.
std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDriver& Driver, const QString& Sql)
{
    MYSQL* Mysql = Handle(&Driver);
    if (!Mysql)
        throw EDbError(QStringLiteral("The session is not a MariaDB session"), QString(), 0, Sql);
    return std::make_unique<MySqlNativeSource>(Mysql, Sql);
}

qulonglong MySqlNativeThreadId(const QSqlDatabase& Session)
{
    MYSQL* Mysql = Handle(Session);
    // 0 when the session cannot be read natively.
    return Mysql ? static_cast<qulonglong>(mysql_thread_id(Mysql)) : 0;
}

#else

bool MySqlNativeAvailable(const QSqlDatabase&)
{
    return false;
}

std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDatabase&, const QString& Sql)
{
    // In a build without the client library, every open throws.
    throw EDbError(QStringLiteral("This build reads MariaDB through the Qt driver only"), QString(), 0, Sql);
}

QString MySqlNativeSqlState(const QSqlDatabase&)
{
    return QString();
}

std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDriver&, const QString& Sql)
{
    throw EDbError(QStringLiteral("This build reads MariaDB through the Qt driver only"), QString(), 0, Sql);
}

qulonglong MySqlNativeThreadId(const QSqlDatabase&)
{
    return 0;
}

#endif
