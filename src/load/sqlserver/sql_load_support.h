#pragma once

#include "load/db/db_query.h"
#include "sqltext/model_enums.h"

#include <QString>
#include <QStringList>

#include <exception>

class TBaseList;
class TBaseObject;
class TBaseTable;
class TColumn;

// Pieces the SQL Server loaders share inside the load library.

// Closes a query however the block that used it ends.
class TQueryCloser {
public:
    explicit TQueryCloser(DbQuery& Query)
        : FQuery(Query)
    {
    }
    ~TQueryCloser() { FQuery.Close(); }
    TQueryCloser(const TQueryCloser&) = delete;
    TQueryCloser& operator=(const TQueryCloser&) = delete;

private:
    DbQuery& FQuery;
};

// The message of a failure a loader reports instead of letting it out.
QString LoadFailureText(const std::exception& Error);

// Replaces the statement text of Query with Lines.
void SetLines(DbQuery& Query, const QStringList& Lines);

// The first object of List whose ID is ID; nullptr when none is, as for an
// object the object filter left out.
TBaseObject* FindByID(const TBaseList& List, int ID);

// The modification date of column Index into Object when the column is not
// NULL; a value that is no date leaves the object's own.
void ReadModifiedDate(const DbQuery& Query, int Index, TBaseObject& Object);

// Column Index of the current row as an integer; 0 for NULL.
int RowInt(const DbQuery& Query, int Index);

// The bracketed reference "[owner].[name]" a column bound to a default
// object holds, each part quoted so that any name stays one name in the
// scripts built from it; with an empty owner, what the column loader leaves
// for a default constraint whose text comes later.
QString DefaultReference(const QString& Owner, const QString& Name);

// The servers of 2008 and later, whose tables have the 2008 settings and
// whose databases can hold table types.
bool IsTableTypeServer(TSQLServerVersion Version);

// The first column of Table whose catalog column id is ColPos; nullptr for
// none.
TColumn* ColumnAtPos(const TBaseTable& Table, int ColPos);

// Whether Name is one of the database roles every database has, in any
// letter case; those are never loaded as roles.
bool IsFixedDatabaseRole(const QString& Name);
