/*
 * Builds the summary entries in order: the completion time, then either a no-error line or the
 * error count. Only when script error logging is off does it add the logging note and, for fewer
 * than ten errors, the messages under their title.
 */
#include "ui/data/deployment_summary.h"

#include "ui/data/script_messages.h"

namespace {

// Below this many errors the messages themselves go into the log.
constexpr int DeploymentSummaryListedErrors = 10;

} // namespace

QStringList DeploymentSummaryEntries(int Errors, int LogScriptErrors, const QString& When, const QStringList& RowTexts)
{
    QStringList Entries{QStringLiteral("Completed Deployment Script at ") + When};
    if (Errors <= 0) {
        Entries << QStringLiteral("No Errors occurred during deployment");
        return Entries;
    }
    // E.g. Errors 1 gives "1 Error occurred", 3 gives "3 Errors occurred".
    Entries << QStringLiteral("%1 Error%2 occurred during deployment")
                   .arg(Errors)
                   .arg(Errors == 1 ? QString() : QStringLiteral("s"));
    // Any nonzero option (text or HTML log) ends the summary at the count.
    if (LogScriptErrors != 0)
        return Entries;
    Entries << QStringLiteral("Logging Script Errors switched off (see project options/script)");
    if (Errors < DeploymentSummaryListedErrors) {
        Entries << QStringLiteral("Less than 10 errors and they are included the results below...");
        // The title and every row text form one entry, joined by CRLF.
        Entries << (QStringList{ScriptMessagesTitle()} + RowTexts).join(QStringLiteral("\r\n"));
    }
    return Entries;
}
