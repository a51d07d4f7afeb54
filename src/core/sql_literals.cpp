/*
 * Builds SQL string literals from Unicode text for several servers. Plain and SQL Server literals
 * double their quotes, and MySQL literals use backslash escapes. The split forms move a lone CR, a
 * lone LF and NUL out of the quotes as CHR or CHAR calls, joined by the caller's concatenation
 * operator. Oracle text with characters above 0xFF can instead become UNISTR escapes, spread over
 * calls of bounded length. CutChunk cuts a prefix off a text without letting it end on a
 * backslash.
 */
#include "core/sql_literals.h"

#include "core/format_invariant.h"

#include <algorithm>

namespace {

// Upper bound on the escape text per UNISTR call.
constexpr qsizetype MaxUnistrChunk = 2000;

bool IsLoneCR(QStringView Text, qsizetype I)
{
    // A CR followed by LF is an ordinary line break and stays quoted; only a CR with no LF after
    // it, including one at the end, leaves.
    return Text[I] == u'\r' && (I + 1 >= Text.size() || Text[I + 1] != u'\n');
}

bool IsLoneLF(QStringView Text, qsizetype I)
{
    // An LF preceded by CR belongs to a CRLF pair and stays quoted.
    return Text[I] == u'\n' && (I == 0 || Text[I - 1] != u'\r');
}

bool IsLiteralLineBreak(QChar Char)
{
    return Char == u'\r' || Char == u'\n';
}

// The character code for a character that leaves the quotes, or -1.
int SplitCode(QStringView Text, qsizetype I)
{
    if (IsLoneCR(Text, I)) {
        return 13;
    }
    if (IsLoneLF(Text, I)) {
        return 10;
    }
    // NUL leaves the quotes with code 0; every other character gives -1.
    return Text[I].isNull() ? 0 : -1;
}

QString WithQuotes(const QString& Body, bool Enclose)
{
    return Enclose ? u'\'' + Body + u'\'' : Body;
}

QString UnistrEscape(QChar Char)
{
    // Each character becomes a backslash and four lowercase hex digits, 5 characters in all, which
    // is what the reserve above assumes; 0xE9 gives \00e9.
    return FormatInvariant("\\%.4x", static_cast<int>(Char.unicode()));
}

// The UNISTR escape text of a body whose quotes are doubled: a doubled quote
// stands for one quote character.
QString UnistrEscapes(QStringView Text)
{
    QString escapes;
    escapes.reserve(Text.size() * 5);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        escapes += UnistrEscape(Text[i]);
        // The first quote of a pair is escaped and the second skipped, so a doubled quote yields a
        // single \0027.
        if (Text[i] == u'\'' && i + 1 < Text.size() && Text[i + 1] == u'\'') {
            ++i;
        }
    }
    return escapes;
}

// UNISTR calls over escapes, none longer than Oracle allows for a literal.
// A full piece is cut before its last backslash so no escape is split.
QString UnistrCalls(QString Escapes)
{
    if (Escapes.size() <= MaxUnistrChunk) {
        return QStringLiteral("UNISTR('") + Escapes + QStringLiteral("')");
    }
    QString result;
    while (true) {
        // Each pass takes MaxUnistrChunk characters and pushes everything from the last backslash
        // back onto Escapes. With 2000 escape characters, the backslash at 1995 sends 5 back, so
        // the call holds 399 whole escapes.
        QString chunk = Escapes.left(MaxUnistrChunk);
        Escapes.remove(0, MaxUnistrChunk);
        const qsizetype lastEscape = chunk.lastIndexOf(u'\\');
        if (lastEscape > 0) {
            Escapes.prepend(chunk.mid(lastEscape));
            chunk.truncate(lastEscape);
        }
        if (!result.isEmpty()) {
            result += QStringLiteral("||");
        }
        // Once less than a full piece remains, the current chunk and the rest are written as two
        // joined calls and returned.
        if (Escapes.size() < MaxUnistrChunk) {
            return result + FormatInvariant("UNISTR('%s') || UNISTR('%s')", chunk, Escapes);
        }
        result += FormatInvariant("UNISTR('%s')", chunk);
    }
}

} // namespace

QString EscapeSqlString(QStringView Text, bool NullIfEmpty)
{
    if (Text.isEmpty() && NullIfEmpty) {
        return QStringLiteral("NULL");
    }
    // Only quotes are doubled: O'Neil becomes O''Neil.
    return Text.toString().replace(u'\'', QStringLiteral("''"));
}

QString QuoteSqlString(QStringView Text, bool Enclose)
{
    return WithQuotes(EscapeSqlString(Text, false), Enclose);
}

QString QuoteSqlServerString(QStringView Text, bool Enclose)
{
    QString body;
    body.reserve(Text.size() + 2);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\'') {
            body += QStringLiteral("''");
        } else if (c == u'\\' && i + 1 < Text.size() && IsLiteralLineBreak(Text[i + 1])) {
            body += QStringLiteral("\\\\\r\n");
        } else {
            body += c;
        }
    }
    return WithQuotes(body, Enclose);
}

QString QuoteSqlLiteralSplitLineBreaks(QStringView Text, bool Enclose, bool NPrefix,
                                       QStringView ConcatOperator, bool& Split)
{
    Split = false;
    if (Text.isEmpty()) {
        return Enclose ? QStringLiteral("''") : QString();
    }
    // The operator "||" selects CHR, and any other operator selects CHAR.
    const QString function = ConcatOperator == u"||" ? QStringLiteral("CHR") : QStringLiteral("CHAR");
    const QString prefix = NPrefix ? QStringLiteral("N") : QString();
    QString body;
    body.reserve(Text.size() + 2);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        const int code = SplitCode(Text, i);
        if (c == u'\'') {
            body += QStringLiteral("''");
        } else if (c == u'\\' && i + 1 < Text.size() && IsLiteralLineBreak(Text[i + 1])) {
            body += QStringLiteral("\\\\\r\n");
        } else if (code >= 0) {
            // The literal is closed, the code is joined with ConcatOperator on both sides, and a
            // new literal is opened after the optional N. A lone LF with "+" and NPrefix turns 'a'
            // LF 'b' into 'a'+CHAR(10)+N'b'.
            body += FormatInvariant("'%s%s(%d)%s%s'", ConcatOperator, function, code, ConcatOperator, prefix);
            // Split tells the caller that the result now contains concatenations.
            Split = true;
        } else {
            body += c;
        }
    }
    return WithQuotes(body, Enclose);
}

QString QuoteOracleLiteral(QStringView Text, QStringView ConcatOperator, bool UseUnistr)
{
    QString result;
    result.reserve(Text.size());
    bool wide = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const int code = SplitCode(Text, i);
        if (code >= 0) {
            result += FormatInvariant("'%sCHR(%d)%s'", ConcatOperator, code, ConcatOperator);
        } else {
            result += Text[i];
            wide = wide || Text[i].unicode() > 0xFF;
        }
    }
    // The CHR form is returned unless UNISTR was asked for and a character is above 0xFF. The
    // UNISTR form is built afresh from the unchanged Text.
    if (!UseUnistr || !wide) {
        return result;
    }
    return UnistrCalls(UnistrEscapes(Text));
}

QString EscapeMySqlString(QStringView Text)
{
    QString result;
    result.reserve(Text.size() + 2);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        // NUL, backspace, tab, LF, CR, Ctrl-Z, quote and backslash get backslash escapes; every
        // other character is copied.
        case 0: result += QStringLiteral("\\0"); break;
        case 8: result += QStringLiteral("\\b"); break;
        case 9: result += QStringLiteral("\\t"); break;
        case 10: result += QStringLiteral("\\n"); break;
        case 13: result += QStringLiteral("\\r"); break;
        case 26: result += QStringLiteral("\\Z"); break;
        case u'\'': result += QStringLiteral("\\'"); break;
        case u'\\': result += QStringLiteral("\\\\"); break;
        default: result += c; break;
        }
    }
    return result;
}

QString QuoteMySqlString(QStringView Text)
{
    return u'\'' + EscapeMySqlString(Text) + u'\'';
}

QString CutChunk(QString& Text, qsizetype Count)
{
    // Count is clamped to the range 0 to Text.size().
    qsizetype length = std::clamp<qsizetype>(Count, 0, Text.size());
    // The cut grows while it ends on a backslash, until it reaches the end of Text. With Count 3,
    // "ab\c" is taken whole.
    while (length > 0 && length < Text.size() && Text[length - 1] == u'\\') {
        ++length;
    }
    const QString chunk = Text.left(length);
    Text.remove(0, length);
    return chunk;
}
