#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The sql_mode that every MySQL session of the program works under, and the
// SQL that derives a mode from the one a session has. The program's
// literals use backslash escapes and its copies keep a key of 0, so every
// session takes NO_BACKSLASH_ESCAPES out and puts NO_AUTO_VALUE_ON_ZERO in;
// everything else, the strict flags above all, stays as the server set it.
// Scripts only ever add to a mode in this way, never replace it.

// An expression of the mode ModeExpression (such as @@SESSION.sql_mode)
// with each flag of Added set and each flag of Removed cleared; the other
// flags are kept in their order. The flags are the server's upper-case names.
QString MySqlModeExpression(QStringView ModeExpression, const QStringList& Added, const QStringList& Removed);

// The statement that puts a session, as the server opened it, under the
// program's mode.
QString MySqlSessionModeStatement();
