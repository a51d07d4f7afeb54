#include "core/xml_text.h"

#include <algorithm>
#include <array>

namespace {

struct TEntity {
    QStringView Text;
    QChar Char;
};

// Entities read back, longest match first where one is a prefix of another.
constexpr std::array<TEntity, 8> Entities = {{
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&apos;", u'\''},
    {u"&quot;", u'"'},
    {u"&#13;", u'\r'},
    {u"&#10;", u'\n'},
    {u"&#38;", u'&'},
}};

constexpr QStringView NulEntity = u"&#0;";
constexpr QStringView LegacyCR = u"#13;";
constexpr QStringView LegacyLF = u"#10;";

bool MatchesAt(QStringView Text, qsizetype Pos, QStringView What)
{
    return Text.mid(Pos, What.size()).compare(What, Qt::CaseInsensitive) == 0;
}

bool IsQuote(QChar Char)
{
    return Char == u'"' || Char == u'\'';
}

} // namespace

QString EscapeXmlText(QStringView Text)
{
    QString result;
    result.reserve(Text.size() + Text.size() / 8);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        switch (Text[i].unicode()) {
        case 0: result += NulEntity; break;
        case u'\n': result += QStringLiteral("&#10;"); break;
        case u'\r': result += QStringLiteral("&#13;"); break;
        case u'<': result += QStringLiteral("&lt;"); break;
        case u'>': result += QStringLiteral("&gt;"); break;
        case u'&':
            result += i + 1 < Text.size() && Text[i + 1] == u'#' ? QStringLiteral("&#38;") : QStringLiteral("&amp;");
            break;
        default: result += Text[i]; break;
        }
    }
    return result;
}

QString UnescapeXmlText(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        if (Text[i] != u'&') {
            result += Text[i++];
            continue;
        }
        if (MatchesAt(Text, i, NulEntity)) {
            result += QChar(0);
            i += NulEntity.size();
            continue;
        }
        const auto entity = std::find_if(Entities.begin(), Entities.end(),
                                         [&](const TEntity& e) { return MatchesAt(Text, i, e.Text); });
        if (entity == Entities.end()) {
            result += Text[i++];
            continue;
        }
        i += entity->Text.size();
        // Older files stored line breaks escaped twice: "&amp;#13;".
        if (entity == Entities.begin() && MatchesAt(Text, i, LegacyCR)) {
            result += u'\r';
            i += LegacyCR.size();
        } else if (entity == Entities.begin() && MatchesAt(Text, i, LegacyLF)) {
            result += u'\n';
            i += LegacyLF.size();
        } else {
            result += entity->Char;
        }
    }
    return result;
}

QStringList SplitAttributeText(QStringView Text)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : Text) {
        if (c == u' ' && !quoted) {
            parts.append(part);
            part.clear();
            continue;
        }
        if (IsQuote(c)) {
            quoted = !quoted;
        }
        part += c;
    }
    parts.append(part);
    return parts;
}

QString GetAttributeValue(QStringView Name, QStringView Text)
{
    for (const QString& part : SplitAttributeText(Text)) {
        const QStringList pieces = part.split(u'=');
        if (pieces.first().compare(Name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        QString value = pieces.size() > 1 ? pieces[1] : QString();
        if (value.size() >= 2 && IsQuote(value[0])) {
            value.remove(value[0]);
        }
        return value;
    }
    return Text.toString();
}
