#include "app/web/loopback_peers.h"

#include "project/window_messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace web_test_peers {

namespace {

// Through posix_spawn rather than QProcess, whose way of starting a child
// ThreadSanitizer cannot follow. The output goes to openssl.log beside.
bool RunOpenSsl(const QString& Folder, const QStringList& Arguments, QString& Error)
{
    // argv points into the QByteArrays held in words, so words must outlive the spawn. The list
    // ends with a null pointer, as exec expects.
    std::vector<QByteArray> words{QByteArrayLiteral("openssl")};
    for (const QString& argument : Arguments) {
        words.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The child runs in Folder, so relative file names in Arguments resolve there. Its standard
    // output is appended to openssl.log, and standard error is joined to it.
    const QByteArray folder = Folder.toLocal8Bit();
    const QByteArray log = folder + "/openssl.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    // posix_spawnp searches PATH for openssl and passes on this process's environment.
    const int started = posix_spawnp(&child, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A failed start, a failed wait, an abnormal end or a nonzero exit status all count as
    // failure. Error then gets the arguments and the log's whole content; since every run appends
    // to that log, it may include output from earlier runs.
    if (started != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile output(QString::fromLocal8Bit(log));
        output.open(QIODevice::ReadOnly);
        Error = QStringLiteral("openssl %1 failed: %2").arg(Arguments.join(u' '), QString::fromLocal8Bit(output.readAll()));
        return false;
    }
    return true;
}

QByteArray ReadPem(const QString& File)
{
    QFile file(File);
    // An unreadable file gives an empty array, which later yields a null certificate or key.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key and a certificate the test CA signs for SubjectAltName.
bool MakeSignedCert(const QString& Folder, const QString& Name, const QString& AltNames, QString& Error)
{
    // The extension file names the subject alt names and marks the certificate as not a CA.
    QFile ext(Folder + QStringLiteral("/%1.ext").arg(Name));
    if (!ext.open(QIODevice::WriteOnly)) {
        Error = QStringLiteral("cannot write %1").arg(ext.fileName());
        return false;
    }
    ext.write(QStringLiteral("subjectAltName=%1\nbasicConstraints=CA:FALSE\n").arg(AltNames).toLatin1());
    ext.close();
    // First makes a fresh key and signing request with CN set to Name. The CA then signs that
    // request for two days with the extensions. The second step runs only if the first succeeded.
    return RunOpenSsl(Folder,
                      {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + Name, "-keyout", Name + "-key.pem",
                       "-out", Name + ".csr"},
                      Error)
        && RunOpenSsl(Folder,
                      {"x509", "-req", "-in", Name + ".csr", "-CA", "ca.pem", "-CAkey", "ca-key.pem", "-CAcreateserial",
                       "-days", "2", "-extfile", Name + ".ext", "-out", Name + "-cert.pem"},
                      Error);
}

TTestCertificates MakeTestCertificates(const QString& Folder)
{
    TTestCertificates made;
    const bool ok =
        RunOpenSsl(Folder,
                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=sqlqrx web test CA",
                    "-keyout", "ca-key.pem", "-out", "ca.pem"},
                   made.Error)
        && MakeSignedCert(Folder, "server", "IP:127.0.0.1,DNS:localhost", made.Error)
        && MakeSignedCert(Folder, "other", "DNS:elsewhere.invalid", made.Error)
        && RunOpenSsl(Folder,
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", "self-key.pem", "-out",
                       "self-cert.pem"},
                      made.Error);
    if (!ok) {
        return made;
    }
    made.CAFile = Folder + QStringLiteral("/ca.pem");
    const auto cert = [&](const char* Name) { return QSslCertificate(ReadPem(Folder + "/" + Name)); };
    const auto key = [&](const char* Name) { return QSslKey(ReadPem(Folder + "/" + Name), QSsl::Rsa); };
    made.ServerCert = cert("server-cert.pem");
    made.ServerKey = key("server-key.pem");
    made.OtherHostCert = cert("other-cert.pem");
    made.OtherHostKey = key("other-key.pem");
    made.SelfSignedCert = cert("self-cert.pem");
    made.SelfSignedKey = key("self-key.pem");
    // The read check covers the server certificate, the server key and the self-signed key.
    if (made.ServerCert.isNull() || made.ServerKey.isNull() || made.SelfSignedKey.isNull()) {
        made.Error = QStringLiteral("the test certificates could not be read");
    }
    return made;
}

} // namespace

const TTestCertificates& TestCertificates()
{
    // Function-local statics make the folder and the certificates once, on first call. The folder
    // is constructed first, so it exists while the certificates are made and is destroyed after
    // them. A failure is kept as well and returned on every later call.
    static QTemporaryDir folder;
    static const TTestCertificates made = MakeTestCertificates(folder.path());
    return made;
}

bool WaitUntil(const std::function<bool()>& Done)
{
    // Processes events in slices of up to 20 ms until Done holds or 10 s pass.
    QDeadlineTimer deadline(10000);
    while (!Done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Whatever else is queued (a second completion, say) arrives too.
    QCoreApplication::processEvents();
    return Done();
}

bool TMailDoneCatcher::event(QEvent* Event)
{
    // Other events go to QObject. WM_EMAIL_DONE events are treated as TTextMessageEvent, and their
    // WParam outcome and text are appended in arrival order.
    if (static_cast<quint32>(Event->type()) != WM_EMAIL_DONE) {
        return QObject::event(Event);
    }
    const auto* message = static_cast<TTextMessageEvent*>(Event);
    Outcomes.append(message->Message.WParam);
    Texts.append(message->Text);
    return true;
}

quint16 RefusingPort()
{
    // Takes a free port by listening, then closes it at once, so a connection to that port is
    // expected to be refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TLoopbackServer::TLoopbackServer(TPeerTls Tls, QSslCertificate Cert, QSslKey Key)
    : FTls(Tls)
    , FCert(std::move(Cert))
    , FKey(std::move(Key))
{
    listen(QHostAddress::LocalHost);
}

void TLoopbackServer::incomingConnection(qintptr Handle)
{
    // The socket is a child of the server, so it lives until the server goes away. Peers are never
    // asked for certificates.
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(Handle);
    socket->setLocalCertificate(FCert);
    socket->setPrivateKey(FKey);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Serve is pure virtual, so each subclass decides whether and when encryption starts.
    Serve(socket);
}

void TLoopbackServer::StartEncryption(QSslSocket* Socket)
{
    Socket->startServerEncryption();
}

THttpPeer::THttpPeer(TPeerTls Tls, QSslCertificate Cert, QSslKey Key)
    : TLoopbackServer(Tls, std::move(Cert), std::move(Key))
{
}

void THttpPeer::Serve(QSslSocket* Socket)
{
    // Each connection gets its own buffer, shared with the lambda, so partial reads pile up across
    // readyRead signals.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(Socket, &QSslSocket::readyRead, Socket, [this, Socket, buffer] {
        buffer->append(Socket->readAll());
        // A request is complete only once the header end is found and the body holds
        // Content-Length bytes. For example, with the header ending at index 100 and
        // Content-Length 20, at least 124 bytes are needed. With no such header the length is 0.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        qsizetype length = 0;
        for (const QByteArray& line : buffer->left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // 15 is the length of "content-length:". The header name is matched without regard
                // to case.
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        if (buffer->size() < end + 4 + length) {
            return;
        }
        // The whole request, headers and body, is recorded before the answer is written.
        Requests.append(*buffer);
        // A HEAD answer keeps the Content-Length of Reply but sends no body.
        const bool head = buffer->startsWith("HEAD ");
        buffer->clear();
        if (Respond) {
            Socket->write(Respond(Requests.last()));
        } else {
            Socket->write("HTTP/1.1 " + Status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                          + QByteArray::number(Reply.size()) + "\r\nConnection: close\r\n\r\n" + (head ? QByteArray() : Reply));
        }
        // Each connection serves one request and is then closed.
        Socket->disconnectFromHost();
    });
    // In None and StartTls modes the HTTP peer stays plain, because it has no upgrade step.
    if (FTls == TPeerTls::Implicit) {
        StartEncryption(Socket);
    }
}

TSmtpPeer::TSmtpPeer(TPeerTls Tls, QSslCertificate Cert, QSslKey Key)
    : TLoopbackServer(Tls, std::move(Cert), std::move(Key))
{
}

void TSmtpPeer::Greet(QSslSocket* Socket)
{
    Socket->write("220 loopback ESMTP\r\n");
}

void TSmtpPeer::Serve(QSslSocket* Socket)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(Socket, &QSslSocket::readyRead, Socket, [this, Socket, buffer] {
        buffer->append(Socket->readAll());
        qsizetype end = 0;
        // Lines end at CRLF. Each complete line is removed from the buffer and handled in order,
        // and a trailing partial line waits for the next read.
        while ((end = buffer->indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer->left(end);
            buffer->remove(0, end + 2);
            OnLine(Socket, line);
        }
    });
    // With Implicit TLS the greeting waits until the handshake has finished. Otherwise it goes out
    // at once on the plain socket.
    if (FTls == TPeerTls::Implicit) {
        QObject::connect(Socket, &QSslSocket::encrypted, Socket, [this, Socket] { Greet(Socket); });
        StartEncryption(Socket);
    } else {
        Greet(Socket);
    }
}

void TSmtpPeer::OnLine(QSslSocket* Socket, const QByteArray& Line)
{
    // In DATA mode, lines are collected until a lone dot ends the message. A leading doubled dot
    // is reduced to one, so "..abc" is stored as ".abc".
    if (FInData) {
        if (Line == ".") {
            FInData = false;
            MessageDone = true;
            Socket->write("250 queued\r\n");
        } else {
            Message += (Line.startsWith("..") ? Line.mid(1) : Line) + "\r\n";
        }
        return;
    }
    // The line after a bare AUTH PLAIN carries the base64 credentials. The socket's encryption
    // state at that moment is recorded with them.
    if (FInAuth) {
        FInAuth = false;
        AuthData = QByteArray::fromBase64(Line);
        AuthEncrypted = Socket->isEncrypted();
        Socket->write("235 2.7.0 accepted\r\n");
        return;
    }
    // Only command lines are recorded; DATA content and the AUTH answer line are not.
    Commands << QString::fromUtf8(Line);
    // The verb is the upper-cased text before the first space, or the whole line when it has no
    // space.
    const QByteArray verb = Line.left(Line.indexOf(' ') < 0 ? Line.size() : Line.indexOf(' ')).toUpper();
    if (verb == "EHLO") {
        // STARTTLS is offered only in StartTls mode and before encryption, so a second EHLO after
        // the upgrade leaves it out.
        const bool offerTls = FTls == TPeerTls::StartTls && !Socket->isEncrypted();
        Socket->write(QByteArray("250-loopback\r\n") + (offerTls ? "250-STARTTLS\r\n" : "")
                      + "250-AUTH PLAIN\r\n250 SIZE 10000000\r\n");
    } else if (verb == "STARTTLS" && FTls == TPeerTls::StartTls && !Socket->isEncrypted()) {
        Socket->write("220 go ahead\r\n");
        // The reply is flushed before the handshake starts, so the client reads it as plain text.
        Socket->flush();
        StartEncryption(Socket);
    } else if (Line.toUpper() == "AUTH PLAIN") {
        FInAuth = true;
        Socket->write("334 \r\n");
    } else if (verb == "AUTH") {
        // Credentials given on the same line: the first 11 characters, "AUTH PLAIN ", are skipped
        // and the rest is decoded.
        AuthData = QByteArray::fromBase64(Line.mid(11));
        AuthEncrypted = Socket->isEncrypted();
        Socket->write("235 2.7.0 accepted\r\n");
    } else if (verb == "MAIL" || verb == "RCPT") {
        Socket->write("250 ok\r\n");
    } else if (verb == "DATA") {
        FInData = true;
        Socket->write("354 go on\r\n");
    } else if (verb == "QUIT") {
        Socket->write("221 bye\r\n");
        Socket->disconnectFromHost();
    } else {
        // Any verb not handled above gets 502.
        Socket->write("502 not implemented\r\n");
    }
}

} // namespace web_test_peers
