#pragma once

#include "app/web/web_types.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class TEmail;
class TSystemSettings;

// Runs one web request off the main thread. The front fills it before
// start() and reads its results only after its finished signal; while it
// runs it only reports progress, queued, and reads its cancel flag.
class TThreadWeb : public QThread {
    Q_OBJECT

public:
    TThreadWeb();
    ~TThreadWeb() override;

    // Replaces WebData by a copy of the lines.
    void SetWebData(const QStringList& WD) { WebData = WD; }
    // Copies the mail server part of the settings.
    void SetSysSettings(const TSystemSettings& Settings);
    void SetEmail(const TEmail& Email);
    // Stops the request at its next progress call.
    void CancelProcess() { FCancel.store(true); }
    bool Started() const { return FStarted.load(); }

    TWebActions WebAction = waGetAPage;
    TWebServiceSettings Service;
    TWebProxy Proxy;
    QStringList WebData;

    // Results, valid after the thread finished.
    bool DetectedZarvo() const;
    QString ReturnedPage() const;
    QString ErrorMsg() const;

signals:
    void WebProgress(qint64 Total, qint64 Current);

protected:
    void run() override;

private:
    void Detect();
    void Post();
    void Mail();

    std::unique_ptr<TEmail> FEmail;
    std::unique_ptr<TMailServerSettings> FMailServer;
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FStarted{false};
    // Taken by the worker once its request has written everything, and by
    // every reader after the finished signal, so that the hand-over is one
    // the thread checker sees too (QThread's own is not instrumented).
    mutable std::mutex FResultLock;
    bool FDetectedZarvo = false;
    QString FReturnedPage;
    QString FErrorMsg;
};
