#include "model/util/html_text.h"

QString EncodeHTMLText(QStringView Text)
{
    const qsizetype nul = Text.indexOf(QChar(0));
    const QStringView text = nul >= 0 ? Text.left(nul) : Text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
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
        default:
            result += c;
        }
    }
    return result;
}
