#include "model/util/html_text.h"

QString EncodeHTMLText(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        case u'\'':
            result += QStringLiteral("&#39;");
            break;
        case 0:
            // A NUL ends no text here: a definition read from a server may hold
            // one, and what follows it still belongs on the page.
            break;
        default:
            result += c;
        }
    }
    return result;
}
