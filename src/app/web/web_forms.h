#pragma once

#include "app/web/web_types.h"

#include <QString>
#include <QStringList>

// The form lines ("name=value" each) of the requests the program posts to
// its web service. Each carries the request's name as "Action" and the
// program's version.
QStringList FeedbackFormLines(const TFeedbackData& Feedback, const QString& Version);
// An error report: the text, with the address only when the reporter may be
// contacted.
QStringList ErrorReportFormLines(const QString& Text, const QString& Email, bool AllowContact,
                                 const QString& Version);
QStringList UpdateCheckFormLines(const QString& Version);

// The HTTP proxy of the system settings' proxy page, for a web front.
class TSystemSettings;
TWebProxy WebProxyFrom(const TSystemSettings& Settings);
