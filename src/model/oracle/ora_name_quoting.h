#pragma once

#include <QString>
#include <QStringView>

class TAlertList;

// The identifier as an Oracle script must write it: bare when it is a plain
// upper-case identifier (A to Z first, then A to Z, digits, "#", "$", "@",
// "_") that is no reserved word, else enclosed in double quotes. An empty
// name and a name already enclosed in double quotes (every inner quote
// doubled) come back unchanged, so the stored forms of the model may pass
// through again. A name holding "." is quoted, so that it never reads as a
// qualified name; any other double quote in it is doubled.
QString QuoteOracleName(QStringView Name);

// QuoteOracleName, and an alert in Alerts (when given) for a name that Oracle
// cannot hold: one with a double quote or a NUL character inside.
QString QuoteOracleName(QStringView Name, TAlertList* Alerts);

// True when Name is enclosed in double quotes with every inner double quote
// doubled, as QuoteOracleName writes a quoted name.
bool IsQuotedOracleName(QStringView Name);

// True when Oracle can hold Name as an identifier: it is not empty and has no
// double quote and no NUL character.
bool OracleCanHoldName(QStringView Name);
