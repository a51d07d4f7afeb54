/*
 * Carries out one web action on its own thread. run() picks Detect, Post or Mail from WebAction,
 * and each of these calls a synchronous transfer function with the shared cancel flag. The outcome
 * goes into the result fields, and the transfer's progress is emitted as WebProgress. The worker's
 * last step and every result getter take FResultLock, so a reader that locks after the finished
 * signal sees every result written.
 */
#include "app/web/thread_web.h"

#include "app/web/web_http.h"
#include "app/web/web_mail.h"
#include "core/code_page.h"
#include "project/server_system_settings.h"

#include <stdexcept>

TThreadWeb::TThreadWeb() = default;

TThreadWeb::~TThreadWeb()
{
    // Cancelling first makes a running transfer stop at its next progress call, so wait() returns
    // soon instead of lasting until the request times out.
    CancelProcess();
    wait();
    // Locking once more orders the destruction after the worker's final release of the lock.
    const std::lock_guard<std::mutex> ended(FResultLock);
}

bool TThreadWeb::DetectedZarvo() const
{
    const std::lock_guard<std::mutex> ended(FResultLock);
    return FDetectedZarvo;
}

QString TThreadWeb::ReturnedPage() const
{
    const std::lock_guard<std::mutex> ended(FResultLock);
    return FReturnedPage;
}

QString TThreadWeb::ErrorMsg() const
{
    const std::lock_guard<std::mutex> ended(FResultLock);
    return FErrorMsg;
}

void TThreadWeb::SetSysSettings(const TSystemSettings& Settings)
{
    FMailServer = std::make_unique<TMailServerSettings>(MailServerSettingsFrom(Settings));
}

void TThreadWeb::SetEmail(const TEmail& Email)
{
    FEmail = std::make_unique<TEmail>();
    FEmail->Assign(&Email);
    FEmail->ProjectItemID = Email.ProjectItemID;
}

void TThreadWeb::run()
{
    FStarted.store(true);
    try {
        switch (WebAction) {
        case waDetectZarvo: Detect(); break;
        case waSendFeedback: Post(); break;
        case waSendEmail: Mail(); break;
        // waGetAPage does nothing, so every result keeps its default.
        case waGetAPage: break;
        }
    } catch (const std::runtime_error& error) {
        // Only std::runtime_error is caught; its text becomes the reported error and the page is
        // left as it was.
        FErrorMsg = QString::fromUtf8(error.what());
    }
    // Released after every write of the request.
    { const std::lock_guard<std::mutex> ended(FResultLock); }
    FStarted.store(false);
}

void TThreadWeb::Detect()
{
    // Ok from DetectSiteNow already requires a response code, not just a finished transfer.
    FDetectedZarvo = DetectSiteNow(Service, Proxy, &FCancel).Ok;
}

void TThreadWeb::Post()
{
    const TWebTransferOutcome outcome = PostFormNow(WebData, Service, Proxy, &FCancel, [this](qint64 Total, qint64 Now) {
        emit WebProgress(Total, Now);
    });
    // The raw body bytes pass through AnsiToUnicode to become the page.
    FReturnedPage = AnsiToUnicode(outcome.Body);
    // An empty error means success; the front treats any non-empty error as a failure.
    FErrorMsg = outcome.Ok ? QString() : outcome.Error;
}

void TThreadWeb::Mail()
{
    if (!FEmail || !FMailServer) {
        // Unless both SetEmail and SetSysSettings ran before start, nothing is sent and the
        // configuration message becomes the error.
        FErrorMsg = WebMailNotConfiguredText;
        return;
    }
    const TWebTransferOutcome outcome = SendMailNow(*FEmail, *FMailServer, Service, &FCancel,
                                                    [this](qint64 Total, qint64 Now) { emit WebProgress(Total, Now); });
    // The page is the mail's ProjectItemID as decimal text, whether or not the send succeeded.
    FReturnedPage = QString::number(FEmail->ProjectItemID);
    FErrorMsg = outcome.Ok ? QString() : outcome.Error;
    // The mail and its server's password leave memory with the request.
    FMailServer->Password.fill(QLatin1Char('\0'));
    FEmail.reset();
    FMailServer.reset();
}
