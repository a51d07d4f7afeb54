/*
 * Converts stored text to and from an XML-safe form in which CR, LF, lone surrogates, characters
 * XML cannot hold and ambiguous ampersands become "&#N;" decimal references, and formats and
 * parses floats without locale. Escaping and unescaping share EscapeAt, so a form is decoded only
 * when it names a character the escaper itself would have written that way.
 */
#include "project/persist/xml_value_text.h"

#include <QLocale>

#include <utility>

namespace {

bool IsSurrogate(char16_t Ch)
{
    return Ch >= 0xD800 && Ch <= 0xDFFF;
}

bool IsHighSurrogate(char16_t Ch)
{
    return Ch >= 0xD800 && Ch <= 0xDBFF;
}

bool IsLowSurrogate(char16_t Ch)
{
    return Ch >= 0xDC00 && Ch <= 0xDFFF;
}

// The characters that EscapeStoredText writes in the "&#N;" form.
bool IsEscapedChar(char16_t Ch)
{
    return Ch == u'\r' || Ch == u'\n' || Ch == u'&' || IsSurrogate(Ch) || !IsXmlStorableChar(Ch);
}

// The character that an "&#N;" form at Pos stands for, with the form's length;
// nothing when the text there is no such form or names a character that is
// never escaped.
std::optional<std::pair<char16_t, qsizetype>> EscapeAt(QStringView Text, qsizetype Pos)
{
    constexpr int MaxDigits = 5;
    if (!Text.mid(Pos).startsWith(u"&#")) {
        return std::nullopt;
    }
    qsizetype i = Pos + 2;
    uint value = 0;
    // At most five ASCII digits, which is enough for 65535. For example "&#13;" reads 13 with
    // length 5, while "&#65;" is refused because A is never escaped.
    while (i < Text.size() && i - Pos - 2 < MaxDigits && Text[i].isDigit() && Text[i].unicode() < 128) {
        value = value * 10 + (Text[i].unicode() - u'0');
        ++i;
    }
    if (i == Pos + 2 || i >= Text.size() || Text[i] != u';' || value > 0xFFFF) {
        return std::nullopt;
    }
    const auto ch = static_cast<char16_t>(value);
    if (!IsEscapedChar(ch)) {
        return std::nullopt;
    }
    return std::make_pair(ch, i + 1 - Pos);
}

void AppendCharRef(QString& Out, char16_t Ch)
{
    Out += QStringLiteral("&#") + QString::number(Ch) + u';';
}

} // namespace

bool IsXmlStorableChar(char16_t Ch)
{
    // XML's character rule applied to single UTF-16 units; surrogate halves pass here and are
    // judged by the callers.
    return Ch == 0x9 || Ch == 0xA || Ch == 0xD || (Ch >= 0x20 && Ch <= 0xFFFD && Ch != 0xFFFE);
}

QString EscapeStoredText(QStringView Value)
{
    QString out;
    out.reserve(Value.size());
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const char16_t ch = Value[i].unicode();
        if (ch == u'&') {
            // A literal ampersand is escaped only when it begins a decodable form, so user text
            // "&#13;" is stored as "&#38;#13;" and comes back intact, while a lone "&" stays as it
            // is.
            out += EscapeAt(Value, i) ? QStringView(u"&#38;") : QStringView(u"&");
        } else if (IsHighSurrogate(ch) && i + 1 < Value.size() && IsLowSurrogate(Value[i + 1].unicode())) {
            out += Value.mid(i, 2);
            ++i;
        } else if (IsEscapedChar(ch)) {
            AppendCharRef(out, ch);
        } else {
            out += QChar(ch);
        }
    }
    return out;
}

QString UnescapeStoredText(QStringView Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'&') {
            if (const auto escape = EscapeAt(Text, i)) {
                out += QChar(escape->first);
                // Skips the rest of the form; the loop's own increment moves past its last
                // character.
                i += escape->second - 1;
                continue;
            }
        }
        out += Text[i];
    }
    return out;
}

QString FormatXmlFloat(double Value)
{
    // Fifteen significant digits in 'g' form, independent of the user's locale.
    return QString::number(Value, 'g', 15);
}

std::optional<double> ParseXmlFloat(QStringView Text)
{
    QString text = Text.trimmed().toString();
    // Commas become points so text written under a comma-decimal locale still parses: "1,5" reads
    // 1.5, while "1,234.5" becomes "1.234.5" and fails.
    text.replace(u',', u'.');
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
