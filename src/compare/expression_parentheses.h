#pragma once

#include <QString>
#include <QStringView>

// Default and computed expressions as servers store them carry parentheses
// that change nothing: SQL Server 2005 writes ((0)) where 2000 wrote (0).
// These routines remove only those, so that two texts of one expression
// compare equal while a change of precedence, (a+b)*c against a+b*c, stays a
// difference.

// The text without carriage returns and line feeds.
QString RemoveLineBreaks(QStringView Text);

// The text without its redundant pairs of parentheses: pairs that enclose
// the whole text, and pairs around a single literal or name that are not
// the argument list of a function ("(0)" in "[a]>(0)", not in "f(0)").
// Quoted strings and quoted names are left alone; a signed number keeps its
// parentheses unless they enclose the whole text ("5-(-1)"); unbalanced
// text comes back unchanged.
QString RemoveRedundantParentheses(QStringView Text);
