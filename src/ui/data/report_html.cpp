/*
 * Fills report HTML templates and prepares text that goes into them. FillReportTemplate walks the
 * template once from each "{%" marker: it cuts the output at Body, replaces a known placeholder,
 * or copies the marker through unchanged. ReportPlaceholderAt picks the first entry of the list
 * that matches. The remaining helpers turn names into ids, file names into hrefs, text into cell
 * content, and times into the shown format.
 */
#include "ui/data/report_html.h"

#include "model/util/html_text.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The value list's entry whose name starts Template at Pos; -1 when none.
qsizetype ReportPlaceholderAt(QStringView Template, qsizetype Pos, const TReportValues& Values,
                              Qt::CaseSensitivity Case)
{
    // The first matching entry wins, so list order decides when two names could both match at the
    // same position.
    for (qsizetype i = 0; i < Values.size(); ++i) {
        if (Template.mid(Pos).startsWith(Values[i].first, Case)) {
            return i;
        }
    }
    return -1;
}

} // namespace

QStringList FillReportTemplate(QStringView Template, const TReportValues& Values, const QString& Body,
                               Qt::CaseSensitivity Case)
{
    QStringList parts;
    QString current;
    current.reserve(Template.size());
    qsizetype pos = 0;
    while (pos < Template.size()) {
        // Matching is tried only at "{%", so a Values name that does not start with "{%" is never
        // replaced.
        const qsizetype open = Template.indexOf(u"{%", pos);
        if (open < 0) {
            current += Template.mid(pos);
            break;
        }
        current += Template.mid(pos, open - pos);
        // Body is tested before Values, so it is cut even if Values lists the same name.
        if (!Body.isEmpty() && Template.mid(open).startsWith(Body, Case)) {
            parts.append(current);
            current.clear();
            pos = open + Body.size();
            // Example: "a{%B%}c" with Body "{%B%}" gives the parts "a" and "c".
            continue;
        }
        const qsizetype value = ReportPlaceholderAt(Template, open, Values, Case);
        if (value >= 0) {
            current += Values[value].second;
            pos = open + Values[value].first.size();
        } else {
            // An unknown placeholder keeps only its "{%" here; the rest of it is copied as plain
            // text on the next round.
            current += u"{%";
            pos = open + 2;
        }
    }
    // The last part is always appended, so an empty template gives one empty part.
    parts.append(current);
    return parts;
}

QString FillReportTemplate(QStringView Template, const TReportValues& Values, Qt::CaseSensitivity Case)
{
    // An empty Body disables cutting, so the list holds exactly one part.
    return FillReportTemplate(Template, Values, QString(), Case).join(QString());
}

QString ReportElementId(QStringView Text)
{
    QString id;
    id.reserve(Text.size());
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        // Only ASCII is kept: "dbo.Émp" becomes "dbo__mp", and two names that differ only in such
        // characters give the same id.
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        id += plain ? c : QChar(u'_');
    }
    return id;
}

QString ReportHref(const QString& FileName)
{
    // The folder is dropped, so the link is relative to the report page; percent-encoding yields
    // only ASCII, which fromLatin1 takes over exactly.
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(FileName).fileName()));
}

QString ReportCellText(QStringView Text)
{
    return Text.isEmpty() ? QStringLiteral("&nbsp;") : EncodeHTMLText(Text);
}

QString ReportTimeText(const QDateTime& Time)
{
    return Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
