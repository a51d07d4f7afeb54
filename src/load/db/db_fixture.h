#pragma once

#include "load/db/db_result.h"

#include <QString>
#include <QVariant>

#include <map>
#include <vector>

// A recorded answer of a server to one statement, keyed by the statement's
// exact text: the columns with the types the real driver reported and the
// rows, or the rows a command changed, or the error it raised.
struct DbFixtureStatement {
    QString Sql;
    bool HasRows = false;
    std::vector<DbColumn> Columns;
    std::vector<std::vector<QVariant>> Rows;  // a NULL is a null QVariant of the column's type
    int RowsAffected = -1;
    bool Fails = false;
    QString ErrorText;
    QString SqlState;
    int NativeCode = 0;
    // Rows are read up to this one (from 0), whose fetch fails with
    // FetchError: a connection lost in the middle of a result. -1: none.
    int FailingRow = -1;
    QString FetchError;
    QString Origin;  // file and line, for messages
};

// The fixture files of the replay driver. A file holds statements one after
// the other:
//
//   # a comment
//   statement
//   sql: SELECT name, id          one line of the text, CR LF follows it
//   sql: FROM t
//   sql+ last part                a last part that no CR LF follows
//   sqlx: a\rb                    a line holding a bare CR or LF, escaped
//   column: "name" QString 50 0   name, Qt type, length, precision
//   column: "id" int -1 -1
//   column: "at" QByteArray 34 7 -155   and the driver's type code, when given
//   row: "abc" "1"                each value quoted, or NULL
//   row: NULL "2"
//   end
//
// A statement without rows has "affected: N" instead of columns and rows; a
// failing one "error: SQLSTATE NATIVE "message"". A result whose reading
// fails after some rows has "fetch-error: ROW "message"", ROW counting from
// 0. Inside quotes, \\ \" \r
// \n \t stand for themselves; dates are ISO texts, bytes hexadecimal digits.
class DbFixtureSet {
public:
    // Reads a file or every *.fixture file of a folder; throws EDbError
    // naming the file and line of a malformed entry.
    void LoadFile(const QString& Path);
    void LoadFolder(const QString& Path);
    void Parse(const QString& Text, const QString& Origin);
    // A later statement of the same text replaces the earlier one.
    void Add(DbFixtureStatement Statement);

    const DbFixtureStatement* Find(const QString& Sql) const;
    // Why Sql has no fixture: its text, and where the nearest fixture's text
    // first differs from it.
    QString MissingMessage(const QString& Sql) const;
    int Count() const { return static_cast<int>(FStatements.size()); }

    static QString Format(const DbFixtureStatement& Statement);
    // Appends one statement to a fixture file (record mode); throws EDbError
    // when the file cannot be written.
    static void Append(const QString& Path, const DbFixtureStatement& Statement);

private:
    std::map<QString, DbFixtureStatement> FStatements;
};

// The fixture text of a value of a column and back.
QString DbFixtureValueText(const QVariant& Value);
QVariant DbFixtureValue(const QString& Text, QMetaType Type);
