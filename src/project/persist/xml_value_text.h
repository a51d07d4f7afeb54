#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Texts of the settings documents as they go into element text and come back.
//
// Element text stays on one line so that the reader may drop the line breaks
// of hand-edited files: CR and LF are written as the literal texts "&#13;"
// and "&#10;" (a CR LF as "&#13;&#10;", the form older files hold), which the
// document escapes again. Characters an XML file cannot hold (control
// characters, lone surrogates, U+FFFE and U+FFFF) take the same "&#N;" form,
// and a literal "&" that would read as such a form is written "&#38;", so
// every text reads back exactly.
QString EscapeStoredText(QStringView Value);
// The inverse of EscapeStoredText. Any other "&#N;" text stays as it is.
QString UnescapeStoredText(QStringView Text);

// True when an XML 1.0 file can hold the UTF-16 unit Ch as it is (surrogates
// are judged by the caller, which sees the pair).
bool IsXmlStorableChar(char16_t Ch);

// Decimal numbers always with "." (up to 15 significant digits), so a file
// reads the same under every locale.
QString FormatXmlFloat(double Value);
// Accepts "." or "," as decimal separator, with blanks around; nothing when
// the text is not a number.
std::optional<double> ParseXmlFloat(QStringView Text);
