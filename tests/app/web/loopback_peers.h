#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QSslSocket;
class QTcpSocket;

namespace web_test_peers {

// Certificates made with openssl when first asked for, in a folder that
// lives as long as the test process: a test CA, a server certificate it
// signed for 127.0.0.1 and localhost, one it signed for another host, and a
// self-signed one for 127.0.0.1.
struct TTestCertificates {
    QString CAFile;
    QSslCertificate ServerCert;
    QSslKey ServerKey;
    QSslCertificate OtherHostCert;
    QSslKey OtherHostKey;
    QSslCertificate SelfSignedCert;
    QSslKey SelfSignedKey;
    QString Error;   // empty when openssl made them all
};
const TTestCertificates& TestCertificates();

// Runs the event loop until Done answers true or a few seconds passed;
// answers Done's last answer.
bool WaitUntil(const std::function<bool()>& Done);

enum class TPeerTls { None, Implicit, StartTls };

// A loopback server whose connections are QSslSockets: encrypted at once
// (Implicit), on the peer's request (StartTls) or never.
class TLoopbackServer : public QTcpServer {
public:
    TLoopbackServer(TPeerTls Tls, QSslCertificate Cert, QSslKey Key);
    quint16 Port() const { return serverPort(); }
    QString HostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

protected:
    void incomingConnection(qintptr Handle) override;
    virtual void Serve(QSslSocket* Socket) = 0;
    void StartEncryption(QSslSocket* Socket);

    TPeerTls FTls;

private:
    QSslCertificate FCert;
    QSslKey FKey;
};

// An HTTP server (HTTPS unless Tls is None) that records each request whole
// and answers 200 with Reply, or a proxy that answers every request with
// Status and closes.
class THttpPeer : public TLoopbackServer {
public:
    THttpPeer(TPeerTls Tls, QSslCertificate Cert, QSslKey Key);
    QList<QByteArray> Requests;
    QByteArray Reply = "thank you";
    QByteArray Status = "200 OK";
    // When set, makes the whole answer (status line, headers and body) to
    // each request instead.
    std::function<QByteArray(const QByteArray& Request)> Respond;

protected:
    void Serve(QSslSocket* Socket) override;
};

// An SMTP server that offers STARTTLS (StartTls), speaks TLS from the start
// (Implicit) or neither, takes AUTH PLAIN and records the conversation.
class TSmtpPeer : public TLoopbackServer {
public:
    TSmtpPeer(TPeerTls Tls, QSslCertificate Cert, QSslKey Key);
    QStringList Commands;    // every command line, as received
    QByteArray AuthData;     // the AUTH PLAIN answer, decoded
    bool AuthEncrypted = false;
    QByteArray Message;      // the DATA, without the final dot
    bool MessageDone = false;

protected:
    void Serve(QSslSocket* Socket) override;

private:
    void Greet(QSslSocket* Socket);
    void OnLine(QSslSocket* Socket, const QByteArray& Line);
    bool FInData = false;
    bool FInAuth = false;
};

// Keeps the WM_EMAIL_DONE answers to the mails it asked for.
class TMailDoneCatcher : public QObject {
public:
    bool event(QEvent* Event) override;
    QList<qintptr> Outcomes;
    QStringList Texts;
};

// A port on 127.0.0.1 where nothing listens.
quint16 RefusingPort();

} // namespace web_test_peers
