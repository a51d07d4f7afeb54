/*
 * Converts an Oracle datetime format model to a MySQL format string by walking it left to right.
 * Separators are copied, double-quoted text is copied with % doubled, and every other position
 * must start an element from the table, or the conversion stops and names the word found there.
 * UnquoteSqlLiteral strips one single-quoted literal, reading each doubled quote as one.
 */
#include "sqltext/oracle_date_format.h"

#include <array>

namespace {

struct TFormatElement {
    const char* Oracle;
    const char* MySql;
    // When set, the element converts only for TOraFormatUse::Parse; Write rejects it.
    bool ParseOnly;
};

// Longest first where one element starts another (MONTH before MON, HH24 before HH).
constexpr std::array Elements = {
    TFormatElement{"YYYY", "%Y", false}, TFormatElement{"MONTH", "%M", true}, TFormatElement{"MON", "%b", true},
    TFormatElement{"MM", "%m", false},   TFormatElement{"MI", "%i", false},   TFormatElement{"DDD", "%j", false},
    TFormatElement{"DD", "%d", false},   TFormatElement{"DAY", "%W", true},   TFormatElement{"DY", "%a", true},
    TFormatElement{"HH24", "%H", false}, TFormatElement{"HH12", "%h", false}, TFormatElement{"HH", "%h", false},
    TFormatElement{"SS", "%s", false},   TFormatElement{"AM", "%p", true},    TFormatElement{"PM", "%p", true},
};

bool IsSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u',' || c == u'.' || c == u';' || c == u':' || c == u' ';
}

// Returns the first table entry matching at Pos, so table order decides overlaps: "HH24" matches
// HH24 before HH.
const TFormatElement* ElementAt(QStringView Format, qsizetype Pos)
{
    for (const TFormatElement& element : Elements) {
        const QLatin1StringView name(element.Oracle);
        if (Format.mid(Pos).startsWith(name, Qt::CaseInsensitive)) {
            return &element;
        }
    }
    return nullptr;
}

// The run of letters or digits at Pos, for naming an element that has no equivalent.
QString WordAt(QStringView Format, qsizetype Pos)
{
    qsizetype end = Pos;
    while (end < Format.size() && Format[end].isLetterOrNumber()) {
        ++end;
    }
    // At least one character, so a lone symbol such as '#' is still named in Unconvertible.
    return Format.mid(Pos, std::max<qsizetype>(end - Pos, 1)).toString();
}

} // namespace

bool OracleDateFormatToMySql(QStringView Format, TOraFormatUse Use, QString& MySqlFormat, QString& Unconvertible)
{
    MySqlFormat.clear();
    Unconvertible.clear();
    qsizetype pos = 0;
    while (pos < Format.size()) {
        const QChar c = Format[pos];
        if (IsSeparator(c)) {
            MySqlFormat += c;
            ++pos;
            continue;
        }
        if (c == u'"') {
            // Quoted text is written as it stands.
            const qsizetype close = Format.indexOf(u'"', pos + 1);
            if (close < 0) {
                Unconvertible = Format.mid(pos).toString();
                return false;
            }
            // Doubled so MySQL reads a literal percent: "a%b" becomes a%%b.
            MySqlFormat += Format.mid(pos + 1, close - pos - 1).toString().replace(u'%', QStringLiteral("%%"));
            pos = close + 1;
            continue;
        }
        const TFormatElement* element = ElementAt(Format, pos);
        if (element == nullptr || (element->ParseOnly && Use == TOraFormatUse::Write)) {
            Unconvertible = WordAt(Format, pos);
            return false;
        }
        MySqlFormat += QLatin1StringView(element->MySql);
        pos += qsizetype(qstrlen(element->Oracle));
    }
    // An empty or separator-free result answers false with Unconvertible left empty.
    return !MySqlFormat.isEmpty();
}

bool UnquoteSqlLiteral(QStringView Literal, QString& Text)
{
    Text.clear();
    if (Literal.size() < 2 || Literal.front() != u'\'' || Literal.back() != u'\'') {
        return false;
    }
    for (qsizetype i = 1; i + 1 < Literal.size(); ++i) {
        if (Literal[i] == u'\'') {
            // Inside the literal a quote comes only doubled.
            if (i + 2 >= Literal.size() || Literal[i + 1] != u'\'') {
                return false;
            }
            ++i;
        }
        Text += Literal[i];
    }
    return true;
}
