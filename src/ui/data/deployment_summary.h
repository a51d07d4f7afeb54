#pragma once

#include <QString>
#include <QStringList>

// The deployment summary a script display writes into the project's
// completion log when a run ends, as the entries to write in order (an entry
// may span lines).
//
// Errors is the run's error total, LogScriptErrors the project's script
// option (0 off, 1 text log, 2 HTML log), When the end time as text and
// RowTexts the shown texts of every message row. With logging off and fewer
// than 10 errors the messages follow; with 10 or more only the count and the
// note that logging is off: no deployment log was written to point to.
QStringList DeploymentSummaryEntries(int Errors, int LogScriptErrors, const QString& When, const QStringList& RowTexts);
