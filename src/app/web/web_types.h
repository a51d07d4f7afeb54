#pragma once

#include "core/persistent.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class TWebAccess;

// The worker's request kinds.
enum TWebActions {
    waDetectZarvo = 0,   // HEAD request to the web site
    waGetAPage = 1,      // makes no request
    waSendFeedback = 2,  // form post
    waSendEmail = 3,     // SMTP
};

// What the owner asked for; the reply message carries the value.
enum TWebActionType {
    watErrMsg = 0,
    watVerCheck = 8,
    watFeedback = 9,
    watProgressFeedback = 10,
    watSendEmail = 11,
};

// Progress of a request: bytes in all and so far; setting Cancel stops it.
using TWebProg = std::function<void(TWebAccess* Sender, qint64 Total, qint64 Current, bool& Cancel)>;

// One feedback entry, filled by the feedback window.
class TFeedbackData : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(QString Email MEMBER Email)
    Q_PROPERTY(bool AllowContact MEMBER AllowContact)
    Q_PROPERTY(bool SendImage MEMBER SendImage)
    Q_PROPERTY(QByteArray ScreenCap MEMBER ScreenCap)
    Q_PROPERTY(int FeedBackType MEMBER FeedBackType)
    Q_PROPERTY(bool Sent MEMBER Sent)

public:
    QString Comment;
    QString Email;
    bool AllowContact = false;
    bool SendImage = false;
    QByteArray ScreenCap;   // the screen capture as lower-case hexadecimal digits
    int FeedBackType = 0;   // 0 none chosen, 1 thoughts, 2 improvement, 3 bug report, 4 previous version
    bool Sent = false;
};

// Where requests go and how far they trust: settings of our own, each with
// a default that the program may change at start-up.
struct TWebServiceSettings {
    QString WebSite = QStringLiteral("www.sqlqrx.com");
    QString FeedbackWebPage = QStringLiteral("webservice/feedback");
    // A file of extra certificate authorities to trust instead of the
    // system store; empty uses the system store.
    QString CAFile;
    long ConnectTimeoutSeconds = 30;
    long RequestTimeoutSeconds = 300;
};

// The HTTP proxy of the web requests. AuthType: 0 none, 1 basic, 2 digest,
// 3 NTLM.
struct TWebProxy {
    bool UseProxy = false;
    QString Server;
    int Port = 0;
    QString User;
    QString Password;   // never logged or shown
    int AuthType = 0;
};

// The mail server, copied from the system settings for one mail.
// TLS: 0 none, 1 implicit, 2 required, 3 explicit (STARTTLS, required too).
struct TMailServerSettings {
    QString Host;
    int Port = 0;
    QString User;
    QString Password;   // never logged or shown
    int TLS = 0;
    QString Sender;
};

// The defaults every new web front starts with; main thread only.
TWebServiceSettings WebServiceDefaults();
void SetWebServiceDefaults(const TWebServiceSettings& Settings);
