/*
 * Runs the two HTTPS requests of the web service synchronously on the calling thread, each through
 * one TCurlTransfer limited to https. One is a HEAD probe of the site and the other a form post to
 * its feedback page. A failed post's error is wrapped in a message naming the site.
 */
#include "app/web/web_http.h"

#include <QUrl>

#include <curl/curl.h>

namespace {

const char* const WebHttpProtocols = "https";

// Lines "Action=Feedback" and "Comment=a&b" give "Action=Feedback&Comment=a%26b"; a line with no
// "=" becomes a name with an empty value, e.g. "x=".
QByteArray WebHttpFormBody(const QStringList& WebData)
{
    QByteArray body;
    for (const QString& line : WebData) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (!body.isEmpty()) {
            body += '&';
        }
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

QString WebPostFailureText(const QString& WebSite, const QString& Failure)
{
    return QStringLiteral("Cannot connect to %1.\nPlease confirm you can reach our web site via a browser. If you use a "
                          "proxy for web access please configure the proxy in System Settings.\n%2")
        .arg(WebSite, Failure);
}

TWebTransferOutcome DetectSiteNow(const TWebServiceSettings& Service, const TWebProxy& Proxy,
                                  const std::atomic<bool>* Cancel)
{
    TCurlTransfer transfer(Service, WebHttpProtocols, Cancel, nullptr);
    transfer.UseProxy(Proxy);
    transfer.SetUrl(QStringLiteral("https://") + Service.WebSite);
    if (transfer.Valid()) {
        // NOBODY makes this a HEAD request, since only whether the server answers matters.
        curl_easy_setopt(transfer.Handle(), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(transfer.Handle(), CURLOPT_USERAGENT, "SQLQRX");
    }
    TWebTransferOutcome outcome = transfer.Perform();
    // A transfer that ended without any HTTP response does not count as reaching the site.
    outcome.Ok = outcome.Ok && outcome.ResponseCode > 0;
    return outcome;
}

TWebTransferOutcome PostFormNow(const QStringList& WebData, const TWebServiceSettings& Service,
                                const TWebProxy& Proxy, const std::atomic<bool>* Cancel,
                                TWebTransferProgress Progress)
{
    TCurlTransfer transfer(Service, WebHttpProtocols, Cancel, std::move(Progress));
    transfer.UseProxy(Proxy);
    transfer.SetUrl(QStringLiteral("https://%1/%2").arg(Service.WebSite, Service.FeedbackWebPage));
    const QByteArray body = WebHttpFormBody(WebData);
    if (transfer.Valid()) {
        curl_easy_setopt(transfer.Handle(), CURLOPT_USERAGENT, "SQLQRX");
        // Setting the size means libcurl does not measure the body by strlen. POSTFIELDS does not
        // copy the data, so body stays alive until after Perform.
        curl_easy_setopt(transfer.Handle(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(transfer.Handle(), CURLOPT_POSTFIELDS, body.constData());
    }
    TWebTransferOutcome outcome = transfer.Perform();
    // libcurl succeeds on any HTTP status, so 4xx and 5xx answers are turned into failures here.
    if (outcome.Ok && outcome.ResponseCode >= 400) {
        outcome.Ok = false;
        outcome.Error = QStringLiteral("The server answered with HTTP status %1.").arg(outcome.ResponseCode);
    }
    if (!outcome.Ok) {
        // Every failure, whether transport or status, gets the site-naming wrapper.
        outcome.Error = WebPostFailureText(Service.WebSite, outcome.Error);
    }
    return outcome;
}
