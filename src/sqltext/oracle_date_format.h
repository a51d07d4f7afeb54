#pragma once

#include <QString>
#include <QStringView>

// Oracle datetime format models as MySQL format strings. Only the elements
// that read and write the same text on both sides are carried over: a
// two-digit year (YY, RR) picks its century by other rules, FM and FX change
// padding and matching, and month or day names are written in other case
// and padding, so those make the conversion fail instead of changing the
// meaning silently.

enum class TOraFormatUse {
    Parse, // TO_DATE: names are read case-insensitively on both sides.
    Write, // TO_CHAR: numbers only.
};

// Converts Format (the text inside the quotes). Answers false with the
// first element that has no equivalent in Unconvertible.
bool OracleDateFormatToMySql(QStringView Format, TOraFormatUse Use, QString& MySqlFormat, QString& Unconvertible);

// The text of a single-quoted SQL literal ('' read as '), or false when
// Literal is not one whole literal.
bool UnquoteSqlLiteral(QStringView Literal, QString& Text);
