#include "compare/expression_parentheses.h"

#include <vector>

namespace {

bool IsQuoteOpen(QChar C)
{
    return C == u'\'' || C == u'"' || C == u'[' || C == u'`';
}

QChar QuoteClose(QChar Open)
{
    return Open == u'[' ? QChar(u']') : Open;
}

// The position just after the quoted text that starts at Pos (a doubled
// closing character stays inside); Text.size() when it never closes.
qsizetype SkipQuoted(QStringView Text, qsizetype Pos)
{
    const QChar close = QuoteClose(Text[Pos]);
    qsizetype i = Pos + 1;
    while (i < Text.size()) {
        if (Text[i] == close) {
            if (i + 1 < Text.size() && Text[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return Text.size();
}

// For every "(" outside quoted text the position of its ")"; empty when the
// parentheses or quotes do not balance.
bool MatchPairs(QStringView Text, std::vector<qsizetype>& CloseOf)
{
    CloseOf.assign(static_cast<size_t>(Text.size()), -1);
    std::vector<qsizetype> open;
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (IsQuoteOpen(c)) {
            const qsizetype next = SkipQuoted(Text, i);
            if (next >= Text.size() && (next - 1 <= i || Text[next - 1] != QuoteClose(c))) {
                return false;
            }
            i = next;
            continue;
        }
        if (c == u'(') {
            open.push_back(i);
        } else if (c == u')') {
            if (open.empty()) {
                return false;
            }
            CloseOf[static_cast<size_t>(open.back())] = i;
            open.pop_back();
        }
        ++i;
    }
    return open.empty();
}

bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'@' || C == u'#' || C == u'$' || C == u'.';
}

// One literal or one (possibly dotted, possibly quoted) name: no blank,
// operator, comma or parenthesis outside quoted text, and no leading sign.
bool IsSingleAtom(QStringView Text)
{
    if (Text.isEmpty()) {
        return false;
    }
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (IsQuoteOpen(c)) {
            i = SkipQuoted(Text, i);
            continue;
        }
        if (!IsNameChar(c)) {
            return false;
        }
        ++i;
    }
    return true;
}

// The character before Pos, blanks skipped, ends a name: the parentheses
// at Pos are then an argument list.
bool FollowsName(QStringView Text, qsizetype Pos)
{
    qsizetype i = Pos - 1;
    while (i >= 0 && Text[i].isSpace()) {
        --i;
    }
    if (i < 0) {
        return false;
    }
    const QChar c = Text[i];
    return IsNameChar(c) || c == u']' || c == u'"' || c == u'`';
}

QString StripOnePass(QStringView Text, bool& Changed)
{
    QString text = Text.trimmed().toString();
    std::vector<qsizetype> closeOf;
    // Pairs around the whole text.
    while (text.size() >= 2 && text.front() == u'(' && MatchPairs(text, closeOf) &&
           closeOf[0] == text.size() - 1) {
        text = QStringView(text).mid(1, text.size() - 2).trimmed().toString();
        Changed = true;
    }
    if (!MatchPairs(text, closeOf)) {
        return text;
    }
    QString result;
    result.reserve(text.size());
    std::vector<bool> skip(static_cast<size_t>(text.size()), false);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype close = closeOf[static_cast<size_t>(i)];
        if (close < 0 || FollowsName(text, i)) {
            continue;
        }
        if (IsSingleAtom(QStringView(text).mid(i + 1, close - i - 1).trimmed())) {
            skip[static_cast<size_t>(i)] = skip[static_cast<size_t>(close)] = true;
            Changed = true;
        }
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!skip[static_cast<size_t>(i)]) {
            result.append(text[i]);
        }
    }
    return result;
}

} // namespace

QString RemoveLineBreaks(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (c != u'\r' && c != u'\n') {
            result.append(c);
        }
    }
    return result;
}

QString RemoveRedundantParentheses(QStringView Text)
{
    std::vector<qsizetype> closeOf;
    if (!MatchPairs(Text, closeOf)) {
        return Text.toString();
    }
    QString text = Text.toString();
    bool changed = true;
    while (changed) {
        changed = false;
        text = StripOnePass(text, changed);
    }
    return text;
}
