#pragma once

#include <QString>
#include <QStringView>

// SQL string literals in the rules of each server dialect. Every routine
// reads the whole text; a NUL character is kept, and written as a character
// function call where the dialect has one in the routine's form, so no value
// is cut short in a script.

// Text with every "'" doubled; "NULL" (bare) for an empty Text when
// NullIfEmpty is set. No enclosing quotes.
QString EscapeSqlString(QStringView Text, bool NullIfEmpty);
// Text with every "'" doubled, enclosed in "'" when Enclose is set.
QString QuoteSqlString(QStringView Text, bool Enclose);
// As QuoteSqlString; a backslash directly before CR or LF is written as two
// backslashes and CR LF, since SQL Server reads backslash + line break in a
// literal as a line continuation. The line break itself follows.
QString QuoteSqlServerString(QStringView Text, bool Enclose);
// A literal whose lone CR, lone LF and NUL characters leave the quotes as
// CHAR(13), CHAR(10) and CHAR(0) (CHR with the "||" operator) joined with
// ConcatOperator; the literal parts after one carry an N prefix when NPrefix
// is set: 'a'+CHAR(10)+N'b'. Split tells whether that happened. CR LF pairs
// stay inside the literal.
QString QuoteSqlLiteralSplitLineBreaks(QStringView Text, bool Enclose, bool NPrefix,
                                       QStringView ConcatOperator, bool& Split);
// The Oracle form of a literal body whose quotes are already doubled: lone
// CR, lone LF and NUL become CHR() concatenations with ConcatOperator. With
// UseUnistr, a text holding a character above code 255 becomes UNISTR calls
// of at most 2000 characters each; the caller encloses the result in "'"
// unless it starts with "UNISTR(".
QString QuoteOracleLiteral(QStringView Text, QStringView ConcatOperator, bool UseUnistr);
// MySQL backslash escaping: NUL \0, backspace \b, tab \t, LF \n, CR \r,
// Ctrl-Z \Z, ' \' and \ \\. The double quote is not escaped.
QString EscapeMySqlString(QStringView Text);
QString QuoteMySqlString(QStringView Text);   // EscapeMySqlString in "'"
// Cuts the first Count characters of Text off into the result, taking more
// while the piece ends in a backslash, so that no escape pair is split. Text
// keeps the rest.
QString CutChunk(QString& Text, qsizetype Count);
