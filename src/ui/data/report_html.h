#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

// A placeholder's name with its braces ("{%TITLE%}") and the HTML that
// replaces it.
using TReportValues = QList<std::pair<QString, QString>>;

// The template with every occurrence of each placeholder of Values replaced
// in one pass, so that a replacement is never searched again, and cut at
// every occurrence of the placeholder Body (which the caller writes between
// the parts): one part more than Body occurs. Other placeholders stay.
QStringList FillReportTemplate(QStringView Template, const TReportValues& Values, const QString& Body,
                               Qt::CaseSensitivity Case);
// The same without a body: the filled page as one text.
QString FillReportTemplate(QStringView Template, const TReportValues& Values, Qt::CaseSensitivity Case);

// Text for an element id or a script argument: ASCII letters, digits and
// "_" kept, every other character as "_", so that it can leave neither its
// attribute nor the script's string.
QString ReportElementId(QStringView Text);
// A file of the report folder as an href value: its name alone,
// percent-encoded.
QString ReportHref(const QString& FileName);
// Encoded text, or "&nbsp;" for an empty one, so that a cell keeps its
// height.
QString ReportCellText(QStringView Text);
// The time a report page was generated as the page shows it.
QString ReportTimeText(const QDateTime& Time);
