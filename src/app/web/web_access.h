#pragma once

#include "app/web/web_types.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TEmail;
class TSystemSettings;
class TThreadWeb;

// The front of one web request, on the main thread: it copies the request
// into its worker, starts it and tells OnWebCompleted exactly once, when the
// worker has finished, with the request's real outcome. A worker runs once:
// each request needs a fresh front. Freeing the front cancels a running
// request and waits for the worker to stop.
class TWebAccess : public QObject {
    Q_OBJECT

public:
    explicit TWebAccess(QObject* Parent = nullptr);
    ~TWebAccess() override;

    // Each answers false, making no request, when this front's worker has
    // already been started.
    bool DetectSQLZarvo();
    bool SendToClientSQLZarvo(const QStringList& WebData);
    bool SendEmail(const TEmail& Email, const TSystemSettings& SystemSettings);
    void CancelRequest();
    bool GetPage() { return false; }

    bool Started() const;
    bool Finished() const;
    const QString& ReturnedPage() const { return FReturnedPage; }
    bool DetectedZarvo() const { return FDetectedZarvo; }
    bool HasError() const { return FHasError; }
    bool WaitingtoDetect() const { return FWaitingtoDetect; }
    bool WaitingonFeedback() const { return FWaitingonFeedback; }

    QString URL;
    bool UseSSL = true;
    // The web service and the trust of its requests; WebSite and
    // FeedbackWebPage are set by the owner before a request.
    TWebServiceSettings Service;
    // The HTTP proxy; its password is never logged or shown.
    TWebProxy Proxy;
    TWebActionType ActionType = watErrMsg;
    std::function<void(TWebAccess* Sender)> OnWebCompleted;
    TWebProg OnWebProgress;

private slots:
    void WebCompleted();
    void WebProgress(qint64 Total, qint64 Current);

private:
    bool StartWorker(TWebActions Action);

    std::unique_ptr<TThreadWeb> THWeb;
    QString FReturnedPage;
    bool FDetectedZarvo = false;
    bool FHasError = false;
    bool FWaitingtoDetect = false;
    bool FWaitingonFeedback = false;
    bool FCompleted = false;
};
