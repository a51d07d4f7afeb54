#pragma once

#include "core/text_routines.h"

#include <QString>
#include <QStringView>

// How the SQL Server script classes put names and values into T-SQL. Every
// template of those classes takes its names through SqlSvrBracketed (or the
// script's own bracket choice, which falls back to it) and its values
// through SqlSvrLiteral; no template encloses a value by hand.

// [Name] with every "]" doubled, so the name cannot close its brackets.
QString SqlSvrBracketed(QStringView Name);

// N'Text' with every "'" doubled and a backslash before a line break kept as
// data. Always a Unicode literal: a name outside the database's code page
// would otherwise be changed on its way to the server.
QString SqlSvrLiteral(QStringView Text);

// A name SQL Server reads without brackets: ASCII letters, digits and "_",
// "@", "#", "$" after a first letter or "_", and no reserved word. Anything
// else (blanks, quotes, brackets, dots, a leading digit, letters outside
// ASCII) must be bracketed whatever the script options say.
bool IsRegularSqlSvrName(QStringView Name);

// The words that never stand bare as a name: the server's reserved words
// and the batch separator GO. Compared without regard to case.
bool IsSqlSvrReservedWord(QStringView Word);

// Whether Line is a batch separator as the client tools read one: "GO",
// blanks around it, optionally a repeat count, ";" and a "--" comment.
bool IsBatchSeparatorRow(QStringView Line);

// Whether a line of Text that begins after a line break inside it is a
// batch separator. The client tools split a script at such a line whatever
// quotes or brackets it stands in, so a name or value holding one cannot be
// written safely. The text before the first line break always follows
// other text of its statement and is never a line of its own.
bool HasBatchSeparatorRow(QStringView Text);

// Collations are names of ASCII letters, digits and "_"; a collation stands
// bare in a statement, so anything else must not be written.
bool IsSqlSvrCollationName(QStringView Value);

// Catalog text that stands inside a comment as it stands in the catalog,
// except that it can neither open nor close a block comment nor start a
// line of its own: line breaks become blanks, "*/" and "/*" get a blank
// between their characters.
QString CommentSafe(const QString& Value);
