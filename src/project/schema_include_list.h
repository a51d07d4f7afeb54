#pragma once

#include <QString>
#include <QStringList>

class TBaseConnection;

// The schemas a connection loads, as names: writing a list so that it reads
// back whole, and the one test of whether a schema is on it.

// Stores Names as the connection's schemas to include so that
// SchemaToIncludeNames gives them back: a name holding "," or "'" (or edge
// blanks) is enclosed in "'" with its quotes doubled, any other stays plain.
void SetSchemaToIncludeNames(TBaseConnection& Connection, const QStringList& Names);

// Whether Name is one of the connection's SchemaToIncludeNames, compared
// whole and without regard to case ("R" is not "HR"); false for an empty
// list.
bool SchemaIsIncluded(const TBaseConnection& Connection, const QString& Name);
