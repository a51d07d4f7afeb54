#pragma once

#include "load/db/db_connection.h"
#include "load/db/db_result.h"
#include "core/string_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

class DbQuery;

// One value of the current row of a query. Typed reads of NULL give the
// type's empty value (0, false, empty text, invalid date); IsNull tells NULL
// from an empty text. A value that does not convert raises EDbError naming
// the field.
class DbField {
public:
    DbField(const DbQuery& Query, int Index)
        : FQuery(&Query)
        , FIndex(Index)
    {
    }

    int Index() const { return FIndex; }
    const QString& FieldName() const;
    QMetaType DataType() const;

    bool IsNull() const;
    QVariant Value() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QTime AsTime() const;
    // AsString is the value as the server's text where the driver keeps it:
    // a decimal with all its digits, a MariaDB date-time with all its
    // fraction digits; otherwise dates are ISO texts with milliseconds and
    // bytes hexadecimal digits. Date-times are the server's wall clock, held
    // as UTC so that no daylight-saving gap moves them.
    QByteArray AsBytes() const;
    // The value's bytes as the server sent them, without a copy, valid while
    // the query stays on this row; false where the driver keeps none (and
    // for NULL), so that the caller reads the value as above.
    bool RawText(QByteArrayView& View) const;

private:
    [[noreturn]] void ConversionFailed(const char* What) const;

    const DbQuery* FQuery;
    int FIndex;
};

// A query returning rows: the stand-in of the client library's query object.
// The text is built line by line in SQL() (each line ends with CR LF, which
// the replay fixtures are keyed by); Open runs it and stands on the first row,
// Next moves on, Eof tells the end. Forward only and read only.
class DbQuery {
public:
    explicit DbQuery(DbConnection& Connection);
    ~DbQuery();
    DbQuery(const DbQuery&) = delete;
    DbQuery& operator=(const DbQuery&) = delete;

    TStringList& SQL() { return FSQL; }
    const TStringList& SQL() const { return FSQL; }
    DbConnection* Connection() const { return FConnection; }

    // Stored for the drivers that take them; seconds, 0 for none.
    void SetCommandTimeout(int Seconds) { FCommandTimeout = Seconds; }
    int CommandTimeout() const { return FCommandTimeout; }
    // Rows per round trip asked of the driver.
    void SetFetchRows(int Rows) { FFetchRows = Rows; }
    int FetchRows() const { return FFetchRows; }

    // Runs the text; throws EDbError with the driver's message, SQLSTATE,
    // native code and the text. A statement without rows opens empty.
    void Open();
    void Close();
    bool Active() const { return FResult != nullptr; }
    bool Eof() const { return FEof; }
    void Next();

    // The server's id of the session that streams the query's open result
    // (what MySQL's KILL takes); 0 when no result is streaming or the
    // session is not a MariaDB one.
    qulonglong SessionThreadId() const;

    int FieldCount() const { return FFieldCount; }
    // Raises EDbError for a field that is not there (none when not open).
    DbField Field(int Index) const
    {
        Column(Index);
        return DbField(*this, Index);
    }
    DbField Fields(int Index) const { return Field(Index); }
    // Case-insensitive; raises EDbError naming a field that is not there.
    DbField FieldByName(const QString& Name) const;
    const DbColumn& Column(int Index) const
    {
        // One unsigned compare for every field read: a closed query has no
        // fields.
        if (static_cast<unsigned>(Index) >= static_cast<unsigned>(FFieldCount)) [[unlikely]]
            NoSuchColumn(Index);
        return FColumns[Index];
    }
    int FieldIndex(const QString& Name) const;
    // Every field of the current row as the server sent it (see
    // DbField::RawText), Views resized to FieldCount, a null view (isNull())
    // for NULL; false where the driver keeps no such bytes, so that the
    // caller reads the fields one by one. Raises EDbError at the end of the
    // rows, like a field.
    bool RawRow(std::vector<QByteArrayView>& Views) const;

private:
    friend class DbField;
    friend class DbConnection;

    // The open result standing on a row, for a read of the field Index.
    const DbResultSource& RowSource(int Index) const
    {
        Column(Index);
        if (FEof) [[unlikely]]
            NoCurrentRow();
        return *FResult;
    }
    [[noreturn]] void NoSuchColumn(int Index) const;
    [[noreturn]] static void NoCurrentRow();
    void SetResult(std::unique_ptr<DbResultSource> Source);
    void ReleaseSession();
    void Detached() { Close(); FConnection = nullptr; }

    DbConnection* FConnection;
    TStringList FSQL;
    int FCommandTimeout = 0;
    int FFetchRows = 25;
    DbConnection::Session* FSession = nullptr;
    std::unique_ptr<DbResultSource> FResult;
    // The open result's columns, taken once at Open (a source's columns are
    // fixed for its life): every field read checks its index against them,
    // and asking the source each time was a virtual call or four a field.
    const DbColumn* FColumns = nullptr;
    int FFieldCount = 0;
    bool FEof = true;
};

// A statement without rows: the stand-in of the client library's command
// object.
class DbCommand {
public:
    explicit DbCommand(DbConnection& Connection)
        : FConnection(&Connection)
    {
    }

    TStringList& SQL() { return FSQL; }
    DbConnection* Connection() const { return FConnection; }
    void SetCommandTimeout(int Seconds) { FCommandTimeout = Seconds; }
    int CommandTimeout() const { return FCommandTimeout; }

    // Runs the text; returns the rows changed (-1 when the driver does not
    // tell). Throws EDbError.
    int Execute();

private:
    DbConnection* FConnection;
    TStringList FSQL;
    int FCommandTimeout = 0;
};
