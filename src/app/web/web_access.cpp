/*
 * Drives one TThreadWeb from the main thread. A request method copies its inputs and this front's
 * Service and Proxy into the worker, then starts it. The worker's finished and progress signals
 * come back queued to WebCompleted and WebProgress. WebCompleted copies the worker's results into
 * this front and calls OnWebCompleted once.
 */
#include "app/web/web_access.h"

#include "app/web/thread_web.h"

TWebAccess::TWebAccess(QObject* Parent)
    : QObject(Parent)
    , Service(WebServiceDefaults())
    , THWeb(std::make_unique<TThreadWeb>())
{
    // Queued delivery makes WebCompleted run on this object's thread after the worker's run has
    // returned.
    connect(THWeb.get(), &QThread::finished, this, &TWebAccess::WebCompleted, Qt::QueuedConnection);
    connect(THWeb.get(), &TThreadWeb::WebProgress, this, &TWebAccess::WebProgress, Qt::QueuedConnection);
}

TWebAccess::~TWebAccess()
{
    // The worker never waits on this thread, so waiting for it cannot hang.
    THWeb->CancelProcess();
    THWeb->wait();
}

bool TWebAccess::Started() const
{
    return THWeb->isRunning();
}

bool TWebAccess::Finished() const
{
    return THWeb->isFinished();
}

bool TWebAccess::StartWorker(TWebActions Action)
{
    // A finished QThread could be started again, so a finished worker is refused too: each front
    // makes at most one request.
    if (THWeb->isRunning() || THWeb->isFinished()) {
        return false;
    }
    THWeb->WebAction = Action;
    THWeb->Service = Service;
    THWeb->Proxy = Proxy;
    THWeb->start();
    return true;
}

bool TWebAccess::DetectSQLZarvo()
{
    FReturnedPage.clear();
    FWaitingtoDetect = true;
    const bool started = StartWorker(waDetectZarvo);
    FWaitingtoDetect = false;
    return started;
}

bool TWebAccess::SendToClientSQLZarvo(const QStringList& WebData)
{
    FReturnedPage.clear();
    FWaitingonFeedback = true;
    FHasError = false;
    // Inputs are replaced only while the worker is idle, so a running request never sees them
    // change.
    if (!THWeb->isRunning() && !THWeb->isFinished()) {
        THWeb->SetWebData(WebData);
    }
    const bool started = StartWorker(waSendFeedback);
    FWaitingonFeedback = false;
    return started;
}

bool TWebAccess::SendEmail(const TEmail& Email, const TSystemSettings& SystemSettings)
{
    FReturnedPage.clear();
    FWaitingonFeedback = true;
    FHasError = false;
    if (!THWeb->isRunning() && !THWeb->isFinished()) {
        THWeb->SetEmail(Email);
        THWeb->SetSysSettings(SystemSettings);
    }
    const bool started = StartWorker(waSendEmail);
    FWaitingonFeedback = false;
    return started;
}

void TWebAccess::CancelRequest()
{
    THWeb->CancelProcess();
}

void TWebAccess::WebCompleted()
{
    // A second finished signal cannot call OnWebCompleted again.
    if (FCompleted) {
        return;
    }
    FCompleted = true;
    // Detection reports only DetectedZarvo; other actions report the page, or put the error text
    // in its place and set HasError.
    if (THWeb->WebAction == waDetectZarvo) {
        FDetectedZarvo = THWeb->DetectedZarvo();
    } else {
        FReturnedPage = THWeb->ReturnedPage();
        if (!THWeb->ErrorMsg().isEmpty()) {
            FHasError = true;
            FReturnedPage = THWeb->ErrorMsg();
        }
    }
    if (OnWebCompleted) {
        OnWebCompleted(this);
    }
}

void TWebAccess::WebProgress(qint64 Total, qint64 Current)
{
    // Progress still queued when completion arrives is dropped, so the handler hears none after
    // the answer.
    if (!OnWebProgress || FCompleted) {
        return;
    }
    bool cancel = false;
    OnWebProgress(this, Total, Current, cancel);
    if (cancel) {
        // The handler asks for a cancel through its out parameter; the worker then stops at its
        // next progress call.
        THWeb->CancelProcess();
    }
}
