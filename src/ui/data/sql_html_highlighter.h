#pragma once

#include "sqltext/lang_type.h"

#include <QString>
#include <QStringView>

// One line of SQL as HTML for a report: each token's text encoded, and
// keywords, strings, numbers, comments, variables and quoted names wrapped
// in spans of the report pages' "sql1-" classes. Names and symbols stay
// plain text. No text of the line is lost; a NUL becomes U+FFFD.
QString SqlLineToHtml(QStringView Line, TLangType Language = TLangType::ltSQLSvr);
// The same appended to Html, which a caller keeps for many lines.
void AppendSqlLineHtml(QString& Html, const QString& Line, TLangType Language);
