#include "core/name_quoting.h"

#include "core/text_routines.h"

#include <algorithm>

QChar ClosingQuote(QChar Open)
{
    return Open == u'[' ? QChar(u']') : Open;
}

namespace {

// A closing quote is nearly always one character, found by the character
// searches: the general string search costs several times as much a name.
qsizetype CountOf(QStringView Text, QStringView Close)
{
    return Close.size() == 1 ? Text.count(Close.front()) : Text.count(Close);
}

qsizetype IndexOf(QStringView Text, QStringView Close, qsizetype From)
{
    return Close.size() == 1 ? Text.indexOf(Close.front(), From) : Text.indexOf(Close, From);
}

// Open, Text with every Close doubled, and Close, in one allocation: every
// name a script writes passes here.
QString Enclose(QStringView Text, QStringView Open, QStringView Close)
{
    // Written in place: appending part by part cost more than the copying.
    // The count may take overlapping closes, so the text is cut to what was
    // written.
    const qsizetype doubled = Close.isEmpty() ? 0 : CountOf(Text, Close) * Close.size();
    QString result(Open.size() + Text.size() + doubled + Close.size(), Qt::Uninitialized);
    QChar* out = result.data();
    const auto put = [&out](QStringView Part) { out = std::copy(Part.begin(), Part.end(), out); };
    put(Open);
    qsizetype from = 0;
    for (qsizetype at = Close.isEmpty() ? -1 : IndexOf(Text, Close, 0); at >= 0; at = IndexOf(Text, Close, from)) {
        const qsizetype past = at + Close.size();
        put(Text.sliced(from, past - from));
        put(Close);
        from = past;
    }
    put(Text.sliced(from));
    put(Close);
    result.truncate(out - result.constData());
    return result;
}

} // namespace

QString QuoteWith(QStringView Text, QChar Quote)
{
    const QChar close = ClosingQuote(Quote);
    return Enclose(Text, QStringView(&Quote, 1), QStringView(&close, 1));
}

QString EscapeDoubleQuotes(QStringView Text)
{
    return Text.toString().replace(u'"', QStringLiteral("\"\""));
}

QString RemoveDoubleQuotes(QStringView Text)
{
    return Text.toString().remove(u'"');
}

QString UnquoteName(QStringView Name, bool Lower)
{
    return LowerCaseIf(RemoveDoubleQuotes(Name), Lower);
}

bool IsQuotedName(QStringView Name)
{
    return !Name.isEmpty() && (Name[0] == u'"' || Name[0] == u'[' || Name[0] == u'`');
}

QString QuoteListItems(QStringView List, QStringView Quote)
{
    if (List.isEmpty()) {
        return QString();
    }
    const QString close = Quote.size() == 1 ? QString(ClosingQuote(Quote[0])) : Quote.toString();
    QString result;
    for (const QStringView item : List.split(u',')) {
        if (!result.isEmpty()) {
            result += u',';
        }
        result += Enclose(item, Quote, close);
    }
    return result;
}

bool HasNonNameChars(QStringView Name)
{
    for (const QChar c : Name) {
        const char16_t u = c.unicode();
        const bool nameChar = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || u == u'#' || u == u'$' || u == u'.' || u == u'@' || u == u'_';
        if (!nameChar) {
            return true;
        }
    }
    return false;
}

QString StripEnclosingChars(QStringView Text, QChar First, QChar Last)
{
    if (Text.size() <= 2) {
        return Text.toString();
    }
    if (Text.front() == First) {
        Text = Text.mid(1);
    }
    if (Text.back() == Last) {
        Text.chop(1);
    }
    return Text.toString();
}
