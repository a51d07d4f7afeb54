/*
 * Sends one email over SMTP with libcurl. The server settings are checked and the URL and TLS mode
 * chosen. Then the envelope recipients, headers and MIME body with attachments are built into curl
 * lists held by a TWebMailParts and handed to one TCurlTransfer. Header values pass through
 * WebMailOneLine so no input can add header lines. Attachments are split from one string and only
 * existing files are attached.
 */
#include "app/web/web_mail.h"

#include "project/server_system_settings.h"
#include "project/system_settings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <curl/curl.h>

const QString WebMailNotConfiguredText =
    QStringLiteral("Please configure the email settings in System Settings before using the send email function.");

namespace {

// curl lists and mime trees freed with the mail.
struct TWebMailParts {
    // The envelope recipients given to CURLOPT_MAIL_RCPT.
    curl_slist* Recipients = nullptr;
    curl_slist* Headers = nullptr;
    // Not freed by the destructor: curl_mime_headers takes ownership of it, and it goes with the
    // mime tree.
    curl_slist* InlineHeaders = nullptr;
    curl_mime* Mime = nullptr;
    // These are freed when SendMailNow returns, after Perform, since libcurl reads the lists
    // during the transfer.
    ~TWebMailParts()
    {
        curl_slist_free_all(Recipients);
        curl_slist_free_all(Headers);
        curl_mime_free(Mime);
    }
};

// A header value on one line: a line break in a subject or address would
// start a header of its own.
QString WebMailOneLine(const QString& Text)
{
    QString line = Text;
    // "Hi\r\nBcc: x" becomes "Hi  Bcc: x", still one line.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

// "Name <a@b>" and "a@b" both give "<a@b>", the form the SMTP envelope takes.
QByteArray WebMailEnvelopeAddress(const QString& Address)
{
    const QString line = WebMailOneLine(Address);
    // The last bracket pair wins: "A <b> <c@d>" gives "<c@d>". Without brackets, the whole trimmed
    // line is wrapped.
    const qsizetype open = line.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = line.lastIndexOf(QLatin1Char('>'));
    const QString bare = open >= 0 && close > open ? line.mid(open + 1, close - open - 1).trimmed() : line;
    return QByteArrayLiteral("<") + bare.toUtf8() + QByteArrayLiteral(">");
}

QStringList WebMailAddresses(const QString& List)
{
    QStringList addresses;
    // Both ";" and "," separate entries; empty ones, as in "a@b;;c@d", are dropped.
    for (const QString& entry : QString(List).replace(QLatin1Char(';'), QLatin1Char(',')).split(QLatin1Char(','))) {
        const QString address = WebMailOneLine(entry);
        if (!address.isEmpty()) {
            addresses << address;
        }
    }
    return addresses;
}

// Non-ASCII header text as an RFC 2047 encoded word.
QByteArray WebMailHeaderText(const QString& Text)
{
    const QString line = WebMailOneLine(Text);
    bool plain = true;
    for (const QChar c : line) {
        // Only printable ASCII passes as it is; one tab or "é" makes the whole value encoded.
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    }
    // "Café" becomes "=?UTF-8?B?", then the base64 of its UTF-8 bytes, then "?=".
    return plain ? line.toLatin1() : "=?UTF-8?B?" + line.toUtf8().toBase64() + "?=";
}

void WebMailAddHeader(curl_slist*& List, const QByteArray& Header)
{
    // curl_slist_append copies the string, so the temporary Header may be freed afterwards.
    List = curl_slist_append(List, Header.constData());
}

// The URL of the server and the TLS policy of the mode; empty on a mode
// that is not known.
QByteArray WebMailServerUrl(const TMailServerSettings& Server, long& UseSsl)
{
    const QString host = Server.Host.trimmed();
    const QString hostPart = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    // A zero or negative port leaves the scheme's default port.
    const QString port = Server.Port > 0 ? QStringLiteral(":%1").arg(Server.Port) : QString();
    switch (Server.TLS) {
    // TLS 0 means no encryption, 1 means implicit TLS through smtps, and 2 and 3 require STARTTLS.
    case 0:
        UseSsl = static_cast<long>(CURLUSESSL_NONE);
        return QStringLiteral("smtp://%1%2").arg(hostPart, port).toUtf8();
    case 1:
        UseSsl = static_cast<long>(CURLUSESSL_ALL);
        return QStringLiteral("smtps://%1%2").arg(hostPart, port).toUtf8();
    case 2:
    case 3:
        // Both ask for STARTTLS; a server that refuses it gets no login.
        UseSsl = static_cast<long>(CURLUSESSL_ALL);
        return QStringLiteral("smtp://%1%2").arg(hostPart, port).toUtf8();
    default:
        return QByteArray();
    }
}

bool WebMailHostIsValid(const QString& Host)
{
    // Only letters, digits, ".", "_", ":" and "-" pass, which keeps "/", "@" and spaces out of the
    // URL built from the host.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    return hostPattern.match(Host.trimmed()).hasMatch();
}

void WebMailAddTextPart(curl_mime* Mime, const QByteArray& Body, const char* Type)
{
    curl_mimepart* part = curl_mime_addpart(Mime);
    // curl_mime_data copies the bytes, so Body may be freed before the transfer.
    curl_mime_data(part, Body.constData(), static_cast<size_t>(Body.size()));
    curl_mime_type(part, Type);
    curl_mime_encoder(part, "quoted-printable");
}

// The body (plain text, and HTML too when asked) followed by the files.
void WebMailBuildMime(CURL* Curl, TWebMailParts& Parts, const TEmail& Email, const QStringList& Files)
{
    Parts.Mime = curl_mime_init(Curl);
    const QByteArray body = Email.Body.toUtf8();
    // An HTML mail sends the same text as both the plain and the HTML alternative inside one
    // multipart/alternative part.
    if (Email.UseHTML) {
        curl_mime* alternative = curl_mime_init(Curl);
        WebMailAddTextPart(alternative, body, "text/plain; charset=utf-8");
        WebMailAddTextPart(alternative, body, "text/html; charset=utf-8");
        curl_mimepart* part = curl_mime_addpart(Parts.Mime);
        // The alternative tree now belongs to the part and is freed with Parts.Mime.
        curl_mime_subparts(part, alternative);
        curl_mime_type(part, "multipart/alternative");
        WebMailAddHeader(Parts.InlineHeaders, "Content-Disposition: inline");
        curl_mime_headers(part, Parts.InlineHeaders, 1);
    } else {
        WebMailAddTextPart(Parts.Mime, body, "text/plain; charset=utf-8");
    }
    for (const QString& file : Files) {
        curl_mimepart* part = curl_mime_addpart(Parts.Mime);
        // Only the file's name is stored; the file is read during the transfer, so it must still
        // exist then.
        curl_mime_filedata(part, file.toLocal8Bit().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
}

void WebMailBuildEnvelope(TWebMailParts& Parts, const TEmail& Email, const TMailServerSettings& Server)
{
    const QStringList to = WebMailAddresses(Email.ToList);
    const QStringList cc = WebMailAddresses(Email.CCList);
    // Bcc addresses go only into the envelope and never into a header, so other recipients do not
    // see them.
    for (const QStringList& list : {to, cc, WebMailAddresses(Email.BCCList)}) {
        for (const QString& address : list) {
            WebMailAddHeader(Parts.Recipients, WebMailEnvelopeAddress(address));
        }
    }
    // The From header shows the sender as written; the envelope uses only its bracketed address.
    WebMailAddHeader(Parts.Headers, "From: " + WebMailOneLine(Server.Sender).toUtf8());
    if (!to.isEmpty()) {
        WebMailAddHeader(Parts.Headers, "To: " + to.join(QStringLiteral(", ")).toUtf8());
    }
    if (!cc.isEmpty()) {
        WebMailAddHeader(Parts.Headers, "Cc: " + cc.join(QStringLiteral(", ")).toUtf8());
    }
    WebMailAddHeader(Parts.Headers, "Subject: " + WebMailHeaderText(Email.Subject));
    // The C locale keeps day and month names in English; the time is UTC, marked "+0000".
    WebMailAddHeader(Parts.Headers,
                     "Date: " + QLocale::c()
                                    .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                                    .toLatin1()
                         + " +0000");
    WebMailAddHeader(Parts.Headers, "X-Mailer: SQLQRX Mailer");
}

QString WebMailCheck(const TMailServerSettings& Server)
{
    // Host, user and sender are all required; an empty password passes.
    if (Server.Host.trimmed().isEmpty() || Server.User.trimmed().isEmpty() || Server.Sender.trimmed().isEmpty()) {
        return WebMailNotConfiguredText;
    }
    if (!WebMailHostIsValid(Server.Host)) {
        return QStringLiteral("The mail server name \"%1\" is not valid.").arg(WebMailOneLine(Server.Host));
    }
    return QString();
}

} // namespace

TMailServerSettings MailServerSettingsFrom(const TSystemSettings& Settings)
{
    TMailServerSettings server;
    server.Host = Settings.Email_Host;
    server.Port = Settings.Email_Port;
    server.User = Settings.Email_User;
    server.Password = Settings.Email_password;
    server.TLS = Settings.Email_TLS;
    server.Sender = Settings.Email_Sender;
    return server;
}

QStringList MailAttachmentFiles(const QString& Attachments)
{
    // "," and ";" split outside double quotes; a doubled quote inside
    // quotes stands for one.
    QStringList entries(QString{});
    bool quoted = false;
    for (qsizetype i = 0; i < Attachments.size(); ++i) {
        const QChar c = Attachments[i];
        // "\"a,b.txt\";c.txt" gives "a,b.txt" and "c.txt"; inside quotes, "\"\"" adds one quote
        // character.
        if (c == u'"' && quoted && i + 1 < Attachments.size() && Attachments[i + 1] == u'"') {
            entries.last() += c;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u',' || c == u';')) {
            entries << QString();
        } else {
            entries.last() += c;
        }
    }
    QStringList files;
    for (const QString& entry : std::as_const(entries)) {
        const QString file = entry.trimmed();
        // Names that are not existing regular files are dropped without a message.
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            files << file;
        }
    }
    return files;
}

TWebTransferOutcome SendMailNow(const TEmail& Email, const TMailServerSettings& Server,
                                const TWebServiceSettings& Service, const std::atomic<bool>* Cancel,
                                TWebTransferProgress Progress)
{
    TWebTransferOutcome outcome;
    outcome.Error = WebMailCheck(Server);
    long useSsl = 0;
    const QByteArray url = WebMailServerUrl(Server, useSsl);
    // The check's message comes first; an unknown TLS value is reported only when the settings are
    // otherwise complete.
    if (outcome.Error.isEmpty() && url.isEmpty()) {
        outcome.Error = QStringLiteral("The email TLS setting %1 is not known; the email was not sent.").arg(Server.TLS);
    }
    if (!outcome.Error.isEmpty()) {
        return outcome;
    }
    TCurlTransfer transfer(Service, "smtp,smtps", Cancel, std::move(Progress));
    if (!transfer.Valid()) {
        // Perform on a transfer without a handle returns the could-not-start outcome.
        return transfer.Perform();
    }
    CURL* curl = transfer.Handle();
    transfer.SetUrl(QString::fromUtf8(url));
    curl_easy_setopt(curl, CURLOPT_USE_SSL, useSsl);
    // Local copies are passed to libcurl so the password copy can be zeroed after the transfer.
    QByteArray user = Server.User.toUtf8();
    QByteArray password = Server.Password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    const QByteArray from = WebMailEnvelopeAddress(Server.Sender);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());

    TWebMailParts parts;
    WebMailBuildEnvelope(parts, Email, Server);
    WebMailBuildMime(curl, parts, Email, MailAttachmentFiles(Email.Attachments));
    // With a MIME post, libcurl sends the CURLOPT_HTTPHEADER list as the mail's headers.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, parts.Recipients);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, parts.Headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, parts.Mime);
    outcome = transfer.Perform();
    // Only the local UTF-8 copy is cleared; Server.Password is left unchanged.
    password.fill('\0');
    return outcome;
}
