#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Escaping of element text for the light XML writer and reader.

// LF "&#10;", CR "&#13;", "&" "&amp;", "<" "&lt;", ">" "&gt;", NUL "&#0;";
// quotes are copied. An "&" followed by "#" is written "&#38;" so that no
// value can look like the doubly escaped line breaks of older files.
QString EscapeXmlText(QStringView Text);

// Reverses EscapeXmlText exactly, and also reads "&apos;", "&quot;" and the
// doubly escaped line breaks "&amp;#13;" and "&amp;#10;" of older files.
// Entity names are matched in any letter case; anything else is copied.
QString UnescapeXmlText(QStringView Text);

// The parts of an attribute text split at each blank outside quotes; a
// single or double quote opens a quoted stretch and the next quote of
// either kind closes it. Consecutive blanks give empty parts.
QStringList SplitAttributeText(QStringView Text);

// The value of the pair Name (any letter case) among the parts of
// SplitAttributeText: the text between its first and second "=", with its
// enclosing quote character removed wherever it occurs. The whole Text when
// no part has that name.
QString GetAttributeValue(QStringView Name, QStringView Text);
