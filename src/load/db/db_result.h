#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <vector>

// A column of a result as the driver describes it.
struct DbColumn {
    QString Name;
    QMetaType Type;      // the type of the values the driver hands out
    int Length = -1;
    int Precision = -1;
    // The driver's own code of the column's type where it tells one (for
    // QODBC the ODBC SQL data type, for QMYSQL MySQL's field type), as Qt's
    // field reports it. Its meaning depends on the driver.
    int SqlType = 0;
    // MariaDB's client only: an UNSIGNED integer, and a binary value (the
    // character set of the field is "binary").
    bool Unsigned = false;
    bool Binary = false;
    // The value's raw bytes (DbField::RawText) are its text, in UTF-8: not
    // so for binary values and bit fields, whose text is made from them.
    bool RawIsText = false;
};

// One open result, read forward only. A query reads its rows through one of
// these: the Qt driver's result, the MariaDB client's streamed rows, or rows
// held in memory while they are recorded.
class DbResultSource {
public:
    virtual ~DbResultSource() = default;
    // Fixed once the source is made: a query keeps a pointer into them.
    virtual const std::vector<DbColumn>& Columns() const = 0;
    // Moves to the next row (the first on the first call); false after the
    // last. Throws EDbError when reading fails.
    virtual bool Fetch() = 0;
    virtual bool IsNull(int Index) const = 0;
    // The value as the column's type (a null QVariant of that type for NULL).
    virtual QVariant Value(int Index) const = 0;
    // The value of an integer or date-time column without a QVariant between:
    // the same number or date-time that Value holds. False where the driver
    // has no such quick way, for another kind of column and for NULL; then
    // Value tells the value.
    virtual bool LargeInt(int /*Index*/, qint64& /*Out*/) const { return false; }
    virtual bool DateTimeValue(int /*Index*/, QDateTime& /*Out*/) const { return false; }
    // The value as text with all the precision the server gave: decimals and
    // date-times with every fraction digit where the driver keeps the text.
    virtual QString Text(int Index) const;
    virtual QByteArray Bytes(int Index) const;
    // The value's bytes as the server sent them (the text of the client
    // protocol; raw bytes for binary values), without a copy and valid until
    // the next Fetch. False where the driver keeps no such bytes, and for
    // NULL: then Value, Text and Bytes tell the value.
    virtual bool RawText(int /*Index*/, QByteArrayView& /*View*/) const { return false; }
    // RawText of every column of the row at once, into Views[0..Count), a
    // null view (isNull()) for NULL and an empty one for an empty value:
    // one call per row where a reader takes all of them. False where the
    // driver keeps no such bytes.
    virtual bool RawRow(QByteArrayView* /*Views*/, int /*Count*/) const { return false; }
    // Ends the result on the server (the session is free again); the
    // columns stay known.
    virtual void Finish() {}
    // Rows changed by a statement without rows, -1 when unknown.
    virtual int RowsAffected() const { return -1; }
};

// The text form of a value of the layer's types: ISO dates with
// milliseconds, the shortest exact form of a double, hexadecimal digits of
// bytes.
QString DbValueText(const QVariant& Value);
