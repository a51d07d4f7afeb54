#pragma once

#include "load/db/db_query.h"

#include <QString>
#include <QStringList>

#include <exception>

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
