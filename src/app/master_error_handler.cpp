/*
 * Throttles the main window's errors through a table of seams and strips identifying text from
 * reports. GenericError counts each error that arrives before closing. Once the count passes
 * MaxErrors it ends the run through Terminate. It drops errors that come within
 * ShowIntervalSeconds of the last one presented and hands the rest to Present. Present either
 * writes the error to stderr or shows it, and with consent it first tries to post a redacted copy.
 */
#include "app/master_error_handler.h"

#include "core/run_control.h"
#include "project/window_messages.h"

#include <QRegularExpression>

#include <utility>

namespace {

const QString MasterErrorRemoved = QStringLiteral("<removed>");

} // namespace

TMasterErrorHandler::TMasterErrorHandler(TSeams Seams)
    : FSeams(std::move(Seams))
{
}

TMasterErrorHandler::TErrorOutcome TMasterErrorHandler::GenericError(const QString& Message, bool Consent, bool Quiet)
{
    // Once closing, nothing is counted; a terminated handler sets this itself, so the errors that
    // follow are ignored.
    if (FClosing) {
        return eoIgnored;
    }
    ++FTotalErrorCount;
    if (FTotalErrorCount > MaxErrors) {
        FClosing = true;
        if (FSeams.Terminate) {
            FSeams.Terminate();
        }
        return eoTerminated;
    }
    const QDateTime now = FSeams.Now ? FSeams.Now() : QDateTime::currentDateTimeUtc();
    // The interval runs from the last presented error, not the last counted one, because
    // FLastErrorTime moves only below.
    if (FLastErrorTime.isValid() && FLastErrorTime.secsTo(now) < ShowIntervalSeconds) {
        return eoCounted;
    }
    FLastErrorTime = now;
    return Present(Message, Consent, Quiet);
}

TMasterErrorHandler::TErrorOutcome TMasterErrorHandler::Present(const QString& Message, bool Consent, bool Quiet)
{
    if (Quiet) {
        if (FSeams.WriteStderr) {
            FSeams.WriteStderr(Message);
        }
        return eoQuiet;
    }
    // The trace ring keeps what led up to this error while the report is made.
    SetTracingPaused(true);
    const QString lowered = Message.toLower();
    if (lowered.contains(QLatin1String("out of system resources")) ||
        lowered.contains(QLatin1String("out of resources"))) {
        if (FSeams.ShowPlain) {
            FSeams.ShowPlain(QStringLiteral("Too many tabs open. Try closing one or more tabs."));
        }
    }
    if (lowered.contains(QLatin1String("clipboard")) && FSeams.ShowNote) {
        FSeams.ShowNote(Message);
    }
    TErrorOutcome outcome = eoShown;
    // A report that cannot be posted falls back to showing the error to the user.
    if (Consent && FSeams.PostReport && FSeams.PostReport(RedactErrorText(Message))) {
        outcome = eoPosted;
    } else if (FSeams.ShowError) {
        FSeams.ShowError(Message);
    }
    SetTracingPaused(false);
    return outcome;
}

QString RedactErrorText(const QString& Message)
{
    QString text = Message;
    const TCLI_Data& cli = CLIData();
    // Command-line names go first and are matched case-insensitively, so a name in plain unquoted
    // text is caught too.
    for (const QString& name : {cli.SrcServer, cli.TgtServer, cli.SrcDB, cli.TgtDB, cli.SrcUser, cli.TgtUser}) {
        if (!name.isEmpty()) {
            text.replace(name, MasterErrorRemoved, Qt::CaseInsensitive);
        }
    }
    // Removes single-quoted, double-quoted, bracketed and backquoted spans on one line; for
    // example, Login failed for 'dbuser' becomes Login failed for <removed>.
    static const QRegularExpression quoted(QStringLiteral(R"('[^'\n]*'|"[^"\n]*"|\[[^\]\n]*\]|`[^`\n]*`)"));
    // A path starts with a drive letter and backslash, a double backslash, or a slash with an
    // optional tilde before it. It must not follow a word character or dot, and it runs to the
    // next space or quote.
    static const QRegularExpression path(QStringLiteral(R"((?<![\w.])(?:[A-Za-z]:\\|\\\\|~?/)[^\s'"]+)"));
    text.replace(quoted, MasterErrorRemoved);
    text.replace(path, MasterErrorRemoved);
    return text;
}
