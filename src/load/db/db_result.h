#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <vector>

// What a field's quick reads make of its raw bytes (DbResultSource::RawCells):
// an integer as QByteArray::toInt or toLongLong reads it, or a MariaDB date
// or date-time text; None leaves the value to the source.
enum class DbRawForm : unsigned char { None, Int32, Int64, Date, DateTime };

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
    // How AsLargeInt and AsDateTime read the raw bytes, for a source that
    // keeps its row's cells (DbResultSource::RawCells).
    DbRawForm RawForm = DbRawForm::None;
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
    // The value as text with all the precision the server gave: decimals and
    // date-times with every fraction digit where the driver keeps the text.
    virtual QString Text(int Index) const;
    virtual QByteArray Bytes(int Index) const;
    // Ends the result on the server (the session is free again); the
    // columns stay known.
    virtual void Finish() {}
    // Rows changed by a statement without rows, -1 when unknown.
    virtual int RowsAffected() const { return -1; }

    // The current row's cells as the server sent them, where the source
    // keeps them side by side (the MariaDB client's row): Texts[I] is null
    // for NULL, else the value's Lengths[I] bytes, which are what Bytes
    // gives, and for a RawIsText column the UTF-8 of what Text gives; the
    // column's RawForm says what they are as a number or a date-time.
    // Null where the source keeps no such row, and after the last row. A
    // query reads its fields through them without a call into the source.
    const char* const* RawTexts() const { return FRawTexts; }
    const unsigned long* RawLengths() const { return FRawLengths; }

protected:
    // Set by Fetch: the row just read, or none.
    void SetRawCells(const char* const* Texts, const unsigned long* Lengths)
    {
        FRawTexts = Texts;
        FRawLengths = Lengths;
    }

private:
    const char* const* FRawTexts = nullptr;
    const unsigned long* FRawLengths = nullptr;
};

// The text form of a value of the layer's types: ISO dates with
// milliseconds, the shortest exact form of a double, hexadecimal digits of
// bytes.
QString DbValueText(const QVariant& Value);
