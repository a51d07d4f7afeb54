#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The main window's handling of errors: at most one is shown or reported
// every 15 seconds, the rest are only counted, and the 101st ends the
// program. An error leaves the program as a report only when the user has
// agreed to send reports and the run is not quiet, with the names in it
// taken out; otherwise the user sees it. A quiet run writes it to the
// standard error and counts it as an error of the run.
class TMasterErrorHandler {
public:
    enum TErrorOutcome { eoIgnored, eoCounted, eoShown, eoPosted, eoQuiet, eoTerminated };

    // Where the handler reads the time, shows, posts, writes and ends; each
    // has the program's own behaviour until replaced.
    struct TSeams {
        std::function<QDateTime()> Now;
        std::function<void(const QString& Text)> ShowError;
        std::function<void(const QString& Text)> ShowPlain;
        std::function<void(const QString& Text)> ShowNote;
        // Hands a report on; false when it could not be sent.
        std::function<bool(const QString& RedactedText)> PostReport;
        std::function<void(const QString& Text)> WriteStderr;
        std::function<void()> Terminate;
    };

    static constexpr int ShowIntervalSeconds = 15;
    static constexpr int MaxErrors = 100;

    explicit TMasterErrorHandler(TSeams Seams);

    // Handles one error; Consent says whether the user agreed to send error
    // reports, Quiet whether the run shows nothing.
    TErrorOutcome GenericError(const QString& Message, bool Consent, bool Quiet);
    // Stops all handling once the window closes.
    void SetClosing(bool Value) { FClosing = Value; }

    int TotalErrorCount() const { return FTotalErrorCount; }
    // When the next start should check for updates: set at each error shown.
    QDateTime LastErrorTime() const { return FLastErrorTime; }

private:
    TErrorOutcome Present(const QString& Message, bool Consent, bool Quiet);

    TSeams FSeams;
    int FTotalErrorCount = 0;
    QDateTime FLastErrorTime;
    bool FClosing = false;
};

// Message with what names a server, database, user or file taken out:
// quoted names, bracketed names, paths and the connection values the
// command line gave.
QString RedactErrorText(const QString& Message);
