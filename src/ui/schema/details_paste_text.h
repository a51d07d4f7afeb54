#pragma once

#include <QString>

// A pasted fragment that starts and ends with a quote: a string constant
// copied out of program source, such as 'select *'#$D#$A'from t'.
bool IsQuotedConstant(const QString& Fragment);

// The text a quoted string constant holds: doubled quotes become one,
// '#$D#$A' and '#$D#$A become LineBreak, '#9' and '#9 two blanks, and the
// opening and closing quotes go. Any other fragment comes back unchanged,
// so SQL holding 'O''Brien' is never rewritten.
QString UnquotePastedText(const QString& Fragment, const QString& LineBreak);
