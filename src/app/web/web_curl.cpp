/*
 * Wraps one libcurl easy handle. The constructor applies the TLS, protocol, timeout and callback
 * options from the service settings, UseProxy and SetUrl add the options of one request, and
 * Perform runs the transfer and returns its outcome. The static callbacks get this object through
 * their data pointers; they append the body, note headers, report progress and check the cancel
 * flag. Strings passed to the handle are kept in member byte arrays for as long as the object
 * lives.
 */
#include "app/web/web_curl.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void WebCurlGlobalInit()
{
    static std::once_flag once;
    // call_once runs the global setup once for the whole process, whichever thread constructs the
    // first transfer.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Maps the settings' proxy auth number to a libcurl mask: 1 basic, 2 digest, 3 NTLM, and anything
// else none, which UseProxy takes as sending no credentials.
long WebCurlProxyAuth(int AuthType)
{
    switch (AuthType) {
    case 1: return static_cast<long>(CURLAUTH_BASIC);
    case 2: return static_cast<long>(CURLAUTH_DIGEST);
    case 3: return static_cast<long>(CURLAUTH_NTLM);
    default: return static_cast<long>(CURLAUTH_NONE);
    }
}

} // namespace

QString CurlFailureText(int Code, const char* Buffer)
{
    // A buffer holding only spaces counts as empty and falls back to libcurl's own text for the
    // code.
    const QString own = QString::fromUtf8(Buffer).trimmed();
    return own.isEmpty() ? QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(Code))) : own;
}

TCurlTransfer::TCurlTransfer(const TWebServiceSettings& Service, const char* Protocols,
                             const std::atomic<bool>* Cancel, TWebTransferProgress Progress)
    : FCAFile(Service.CAFile.toLocal8Bit())
    , FCancel(Cancel)
    , FProgress(std::move(Progress))
{
    WebCurlGlobalInit();
    FCurl = curl_easy_init();
    // Without a handle every later call skips libcurl, and Perform reports that the library could
    // not start.
    if (!FCurl) {
        return;
    }
    // NOSIGNAL keeps libcurl from using signals, which a transfer running on a worker thread
    // needs.
    curl_easy_setopt(FCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FCurl, CURLOPT_ERRORBUFFER, FErrorBuffer);
    curl_easy_setopt(FCurl, CURLOPT_PROTOCOLS_STR, Protocols);
    // Redirects are limited to the same protocols, so a redirect cannot change to another scheme.
    curl_easy_setopt(FCurl, CURLOPT_REDIR_PROTOCOLS_STR, Protocols);
    // TLS 1.2 is the minimum; VERIFYHOST 2 requires the certificate's name to match the host.
    curl_easy_setopt(FCurl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(FCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(FCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no CAFile set, libcurl's default trust store is used.
    if (!FCAFile.isEmpty()) {
        curl_easy_setopt(FCurl, CURLOPT_CAINFO, FCAFile.constData());
    }
    // Both values are seconds; CURLOPT_TIMEOUT bounds the whole transfer, not just the connect.
    curl_easy_setopt(FCurl, CURLOPT_CONNECTTIMEOUT, Service.ConnectTimeoutSeconds);
    curl_easy_setopt(FCurl, CURLOPT_TIMEOUT, Service.RequestTimeoutSeconds);
    curl_easy_setopt(FCurl, CURLOPT_WRITEFUNCTION, &TCurlTransfer::OnData);
    curl_easy_setopt(FCurl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(FCurl, CURLOPT_HEADERFUNCTION, &TCurlTransfer::OnHeader);
    curl_easy_setopt(FCurl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(FCurl, CURLOPT_XFERINFOFUNCTION, &TCurlTransfer::OnProgress);
    curl_easy_setopt(FCurl, CURLOPT_XFERINFODATA, this);
    // libcurl makes no progress calls by default, and without them the cancel flag would never be
    // checked.
    curl_easy_setopt(FCurl, CURLOPT_NOPROGRESS, 0L);
}

TCurlTransfer::~TCurlTransfer()
{
    if (FCurl) {
        curl_easy_cleanup(FCurl);
    }
    // The copied proxy password is zeroed before its buffer is freed.
    FProxyPassword.fill('\0');
}

void TCurlTransfer::UseProxy(const TWebProxy& Proxy)
{
    if (!FCurl || !Proxy.UseProxy || Proxy.Server.trimmed().isEmpty()) {
        return;
    }
    // The proxy's credentials go in their own options, never in its address,
    // so that no error text can carry them.
    FProxy = QStringLiteral("http://%1").arg(Proxy.Server.trimmed()).toUtf8();
    curl_easy_setopt(FCurl, CURLOPT_PROXY, FProxy.constData());
    // A zero or negative port leaves libcurl's default proxy port.
    if (Proxy.Port > 0) {
        curl_easy_setopt(FCurl, CURLOPT_PROXYPORT, static_cast<long>(Proxy.Port));
    }
    const long auth = WebCurlProxyAuth(Proxy.AuthType);
    if (auth != static_cast<long>(CURLAUTH_NONE)) {
        FProxyUser = Proxy.User.toUtf8();
        FProxyPassword = Proxy.Password.toUtf8();
        curl_easy_setopt(FCurl, CURLOPT_PROXYAUTH, auth);
        curl_easy_setopt(FCurl, CURLOPT_PROXYUSERNAME, FProxyUser.constData());
        curl_easy_setopt(FCurl, CURLOPT_PROXYPASSWORD, FProxyPassword.constData());
    }
}

void TCurlTransfer::SetUrl(const QString& Url)
{
    FUrl = Url.toUtf8();
    if (FCurl) {
        curl_easy_setopt(FCurl, CURLOPT_URL, FUrl.constData());
    }
}

TWebTransferOutcome TCurlTransfer::Perform()
{
    // The reset stops a second Perform from appending to the previous body or keeping its error.
    FOutcome = TWebTransferOutcome();
    if (!FCurl) {
        FOutcome.Error = QStringLiteral("The web library could not be started.");
        return FOutcome;
    }
    // Clearing the buffer keeps an earlier run's message out of this outcome.
    FErrorBuffer[0] = '\0';
    const CURLcode code = curl_easy_perform(FCurl);
    // The code is read even on failure and stays 0 when no response arrived.
    curl_easy_getinfo(FCurl, CURLINFO_RESPONSE_CODE, &FOutcome.ResponseCode);
    FOutcome.Ok = code == CURLE_OK;
    if (!FOutcome.Ok) {
        FOutcome.Error = CurlFailureText(code, FErrorBuffer);
    }
    return FOutcome;
}

size_t TCurlTransfer::OnData(char* Data, size_t Size, size_t Count, void* Self)
{
    auto* self = static_cast<TCurlTransfer*>(Self);
    self->FOutcome.Body.append(Data, static_cast<qsizetype>(Size * Count));
    // Returning any count other than Size * Count makes libcurl abort the transfer with a write
    // error.
    return Size * Count;
}

size_t TCurlTransfer::OnHeader(char* /*Data*/, size_t Size, size_t Count, void* Self)
{
    static_cast<TCurlTransfer*>(Self)->FOutcome.HeadersSeen = true;
    return Size * Count;
}

int TCurlTransfer::OnProgress(void* Self, long long Total, long long Now, long long UpTotal, long long UpNow)
{
    auto* self = static_cast<TCurlTransfer*>(Self);
    // A nonzero return aborts the transfer, and Perform then reports libcurl's aborted-by-callback
    // failure.
    if (self->FCancel && self->FCancel->load()) {
        return 1;
    }
    // libcurl calls many times a second; only a change is reported.
    if (self->FProgress && (Total > 0 || UpTotal > 0) && Now + UpNow != self->FLastProgress) {
        self->FLastProgress = Now + UpNow;
        self->FProgress(Total + UpTotal, Now + UpNow);
    }
    return 0;
}
