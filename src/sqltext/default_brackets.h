#pragma once

#include <QString>

// Removes the parentheses that SQL Server puts around a stored default or
// check expression: "((0))" gives "(0)", or "0" with Flag set, which also
// strips the parentheses around each numeric literal inside ("((1)+(2))"
// gives "1+2"). Only a pair that encloses the whole text counts as outer,
// and a signed literal loses its parentheses only when it is the whole text,
// so "(a)+(b)" and "5-(-1)" keep their meaning. Texts of at most one
// character, texts that do not start with "(", and quoted text inside are
// left as they are. Never fails.
QString StripDefaultBrackets(const QString& Text, bool Flag);
