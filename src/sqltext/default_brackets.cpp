/*
 * Removes the parentheses around a stored default text: the outer pair when it encloses the whole
 * text, and, with the flag set, the pair around each numeric literal. ClosingBracket and
 * StripNumberBrackets both step over quoted text with SkipQuoted, so parentheses and digits inside
 * strings are never changed. StripNumberBrackets first tries a signed literal that fills the whole
 * text, then copies the text and replaces each unsigned bracketed literal where it stands.
 */
#include "sqltext/default_brackets.h"

#include <QRegularExpression>

namespace {

constexpr QChar Quote = QLatin1Char('\'');

// Index just past the quoted text that starts at From (a doubled quote
// inside simply closes and reopens it), or the text's end when unclosed.
qsizetype SkipQuoted(const QString& Text, qsizetype From)
{
    const qsizetype close = Text.indexOf(Quote, From + 1);
    return close < 0 ? Text.size() : close + 1;
}

// Index of the ")" that closes the "(" at 0; -1 when it is never closed.
qsizetype ClosingBracket(const QString& Text)
{
    // depth counts open parentheses outside quotes; for "(1)+(2)" it drops to 0 at index 2, so the
    // pair at 0 is not outer.
    int depth = 0;
    for (qsizetype i = 0; i < Text.size();) {
        const QChar ch = Text[i];
        if (ch == Quote) {
            i = SkipQuoted(Text, i);
            continue;
        }
        if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')') && --depth == 0) {
            return i;
        }
        ++i;
    }
    return -1;
}

const QRegularExpression& BracketedNumber()
{
    // An unsigned literal in parentheses, such as "(1.5e3)" or "(.5)"; "(-1)" never matches,
    // because its sign sits inside the parentheses.
    static const QRegularExpression pattern(QStringLiteral(R"(\(((?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)\))"));
    return pattern;
}

const QRegularExpression& WholeSignedNumber()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\(([-+](?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)\)$)"));
    return pattern;
}

QString StripNumberBrackets(const QString& Text)
{
    if (const QRegularExpressionMatch whole = WholeSignedNumber().match(Text); whole.hasMatch()) {
        return whole.captured(1);
    }
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size();) {
        if (Text[i] == Quote) {
            const qsizetype end = SkipQuoted(Text, i);
            result += QStringView(Text).mid(i, end - i);
            i = end;
            continue;
        }
        if (Text[i] == QLatin1Char('(')) {
            const QRegularExpressionMatch number =
                BracketedNumber().match(Text, i, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (number.hasMatch()) {
                result += number.captured(1);
                i = number.capturedEnd(0);
                continue;
            }
        }
        result += Text[i];
        ++i;
    }
    return result;
}

} // namespace

QString StripDefaultBrackets(const QString& Text, bool Flag)
{
    if (Text.size() <= 1 || !Text.startsWith(QLatin1Char('('))) {
        return Text;
    }
    QString result = Text;
    // Only a "(" at 0 that closes on the last character is stripped: "((1)+(2))" loses its outer
    // pair, "(a)+(b)" does not.
    if (ClosingBracket(Text) == Text.size() - 1) {
        result = Text.mid(1, Text.size() - 2);
    }
    return Flag ? StripNumberBrackets(result) : result;
}
