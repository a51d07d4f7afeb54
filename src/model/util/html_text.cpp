#include "model/util/html_text.h"

QString EncodeHTMLText(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    AppendHTMLText(result, Text);
    return result;
}

void AppendHTMLText(QString& Html, QStringView Text)
{
    const QChar* run = Text.data();
    const QChar* const end = run + Text.size();
    for (const QChar* at = run; at != end; ++at) {
        QStringView entity;
        switch (at->unicode()) {
        case u'&': entity = u"&amp;"; break;
        case u'<': entity = u"&lt;"; break;
        case u'>': entity = u"&gt;"; break;
        case u'"': entity = u"&quot;"; break;
        case u'\'': entity = u"&#39;"; break;
        // A NUL ends no text here: a definition read from a server may hold
        // one, and what follows it still belongs on the page.
        case 0: break;
        default: continue;
        }
        Html.append(QStringView(run, at));
        Html.append(entity);
        run = at + 1;
    }
    Html.append(QStringView(run, end));
}
