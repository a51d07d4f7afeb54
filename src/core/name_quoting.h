#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Quoting and unquoting of object names. Every routine that encloses a name
// doubles the closing delimiter inside it, so a name read from a database can
// never end the quoted name early and change the meaning of generated SQL.

// The delimiter that closes a name opened with Open: "]" for "[", else Open.
QChar ClosingQuote(QChar Open);

// Open + Text with every closing delimiter doubled + the closing delimiter:
// QuoteWith("a\"b", '"') gives "a""b", QuoteWith("a]b", '[') gives [a]]b].
QString QuoteWith(QStringView Text, QChar Quote);

QString EscapeDoubleQuotes(QStringView Text);
QString RemoveDoubleQuotes(QStringView Text);
// RemoveDoubleQuotes, then A to Z lower-cased when Lower is set.
QString UnquoteName(QStringView Name, bool Lower);
// True when Name starts with a double quote, "[" or a back quote.
bool IsQuotedName(QStringView Name);

// Every item of a comma-separated list enclosed like QuoteWith: the list
// a,b with the quote ' gives 'a','b'. Blanks are kept; an empty list gives
// an empty result. A Quote of more than one character is used as given on
// both sides.
QString QuoteListItems(QStringView List, QStringView Quote);

// True when Name holds a character outside "#", "$", ".", "@", "_", digits
// and the letters A to Z and a to z; such names need quoting in Oracle.
bool HasNonNameChars(QStringView Name);

// For a text of more than 2 characters: drops a first character equal to
// First, then a last character equal to Last.
QString StripEnclosingChars(QStringView Text, QChar First, QChar Last);
