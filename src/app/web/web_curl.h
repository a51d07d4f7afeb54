#pragma once

#include "app/web/web_types.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

typedef void CURL;

// What one transfer ended with. Error is empty on success; it never holds a
// password.
struct TWebTransferOutcome {
    bool Ok = false;
    QString Error;
    long ResponseCode = 0;
    bool HeadersSeen = false;
    QByteArray Body;
};

using TWebTransferProgress = std::function<void(qint64 Total, qint64 Current)>;

// One libcurl transfer with the safe defaults of every request: TLS 1.2 or
// later, the peer's whole chain checked against the trusted authorities and
// its name against the host, only the protocols asked for, bounded waits.
// Cancel (optional) stops the transfer at its next progress call.
class TCurlTransfer {
public:
    TCurlTransfer(const TWebServiceSettings& Service, const char* Protocols, const std::atomic<bool>* Cancel,
                  TWebTransferProgress Progress);
    ~TCurlTransfer();
    TCurlTransfer(const TCurlTransfer&) = delete;
    TCurlTransfer& operator=(const TCurlTransfer&) = delete;

    CURL* Handle() const { return FCurl; }
    bool Valid() const { return FCurl != nullptr; }
    // Sends the request through the HTTP proxy when Proxy.UseProxy is set.
    void UseProxy(const TWebProxy& Proxy);
    void SetUrl(const QString& Url);
    TWebTransferOutcome Perform();

private:
    static size_t OnData(char* Data, size_t Size, size_t Count, void* Self);
    static size_t OnHeader(char* Data, size_t Size, size_t Count, void* Self);
    static int OnProgress(void* Self, long long Total, long long Now, long long UpTotal, long long UpNow);

    CURL* FCurl = nullptr;
    QByteArray FUrl;
    QByteArray FCAFile;
    QByteArray FProxy;
    QByteArray FProxyUser;
    QByteArray FProxyPassword;
    char FErrorBuffer[256] = {};
    const std::atomic<bool>* FCancel;
    TWebTransferProgress FProgress;
    long long FLastProgress = -1;
    TWebTransferOutcome FOutcome;
};

// The libcurl text of a failure: its own message, or the short text of the
// code when the message is empty.
QString CurlFailureText(int Code, const char* Buffer);
