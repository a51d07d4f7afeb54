#pragma once

#include <QString>
#include <QStringList>

class TBaseSchema;

// The completion names of a schema: the display names of its tables and
// then of its views.
QStringList SchemaCompletionNames(const TBaseSchema& Schema);

// The name being typed at the end of LineBeforeCaret, read with the SQL
// tokenizer: the run of identifiers, quoted identifiers and dots that ends
// there ("dbo.Cu", "[Sales Data].Or"); empty after a blank.
QString GetPrevToken(const QString& LineBeforeCaret);

// For each name beginning with Word and a dot (ignoring case and the
// quotes of Word's parts), the rest of the name after them.
QStringList MemberCompletionList(const QStringList& Names, const QString& Word);

// The entries of Entries that begin with Typed, ignoring case.
QStringList EntriesStartingWith(const QStringList& Entries, const QString& Typed);
