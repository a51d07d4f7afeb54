#pragma once

#include "app/web/web_types.h"

#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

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
    bool DetectedZarvo() const { return FDetectedZarvo; }
    const QString& ReturnedPage() const { return FReturnedPage; }
    const QString& ErrorMsg() const { return FErrorMsg; }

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
    bool FDetectedZarvo = false;
    QString FReturnedPage;
    QString FErrorMsg;
};
