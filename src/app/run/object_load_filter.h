#pragma once

#include <QRegularExpression>
#include <QString>

class TSchema;

// The object load filter applied in memory to a schema read from a file,
// so that a snapshot keeps the same objects a live load of the same database
// keeps (a live load hands the filter to the server as NOT LIKE clauses).
//
// The text is split by the live connections' own parser: commas and blanks
// outside double quotes separate entries. "{kind}" skips a whole kind,
// "<kind>pattern" limits a LIKE pattern to one kind, any other entry is a
// LIKE pattern for every kind.

// The LIKE pattern as an expression over the whole name: "%" any run, "_"
// one character, everything else literal; letter case ignored.
QRegularExpression LikeToRegEx(const QString& Pattern);

// Empties the lists of skipped kinds and removes the named objects whose
// name matches a pattern that applies to their kind. Kinds the schema has
// no list for are skipped.
void ApplyObjectFilter(TSchema& Schema, const QString& FilterText);
