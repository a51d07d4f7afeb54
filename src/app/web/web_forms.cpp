/*
 * Builds the "name=value" form lines of the feedback, error report and update check requests, and
 * copies the proxy settings into a TWebProxy. PostFormNow splits each line at its first "=" and
 * percent-encodes both sides, so a value may hold any characters, "=" included.
 */
#include "app/web/web_forms.h"

#include "project/system_settings.h"

namespace {

QString WebFormLine(const QString& Name, const QString& Value)
{
    // A name must not contain "=", because the line is split at its first one.
    return Name + QLatin1Char('=') + Value;
}

QString WebFormFlag(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList FeedbackFormLines(const TFeedbackData& Feedback, const QString& Version)
{
    QStringList lines{WebFormLine(QStringLiteral("Action"), QStringLiteral("Feedback")),
                      WebFormLine(QStringLiteral("Version"), Version),
                      WebFormLine(QStringLiteral("Type"), QString::number(Feedback.FeedBackType)),
                      WebFormLine(QStringLiteral("Comment"), Feedback.Comment),
                      WebFormLine(QStringLiteral("Contact"), WebFormFlag(Feedback.AllowContact))};
    // Contact is always sent; the address goes only when contact is allowed.
    if (Feedback.AllowContact) {
        lines << WebFormLine(QStringLiteral("Email"), Feedback.Email);
    }
    // The capture is sent only when asked for and not empty; its bytes are read as Latin-1, one
    // character per byte.
    if (Feedback.SendImage && !Feedback.ScreenCap.isEmpty()) {
        lines << WebFormLine(QStringLiteral("ScreenCap"), QString::fromLatin1(Feedback.ScreenCap));
    }
    return lines;
}

QStringList ErrorReportFormLines(const QString& Text, const QString& Email, bool AllowContact,
                                 const QString& Version)
{
    QStringList lines{WebFormLine(QStringLiteral("Action"), QStringLiteral("ErrorReport")),
                      WebFormLine(QStringLiteral("Version"), Version),
                      WebFormLine(QStringLiteral("Error"), Text),
                      WebFormLine(QStringLiteral("Contact"), WebFormFlag(AllowContact && !Email.isEmpty()))};
    if (AllowContact && !Email.isEmpty()) {
        lines << WebFormLine(QStringLiteral("Email"), Email);
    }
    return lines;
}

QStringList UpdateCheckFormLines(const QString& Version)
{
    return {WebFormLine(QStringLiteral("Action"), QStringLiteral("UpdateCheck")),
            WebFormLine(QStringLiteral("Version"), Version)};
}

TWebProxy WebProxyFrom(const TSystemSettings& Settings)
{
    TWebProxy proxy;
    // A blank server turns the proxy off even when the setting is active.
    proxy.UseProxy = Settings.HTTP_Proxy_Active && !Settings.HTTP_Proxy.trimmed().isEmpty();
    proxy.Server = Settings.HTTP_Proxy.trimmed();
    proxy.Port = Settings.HTTP_Port;
    proxy.User = Settings.HTTP_User;
    proxy.Password = Settings.HTTP_Password;
    proxy.AuthType = Settings.HTTP_Proxy_Type;
    return proxy;
}
