#pragma once

#include <QString>

class QWidget;
class TRegDetails;

// The logging data that error reports and the "Copy Logging Data" command
// carry: the three checkpoint dumps, each on a line of its own after its
// name. Names no data, server or file of the user.
QString LoggingDataText();

// Puts Lead on the clipboard, followed by the logging data when the folder
// and registry object is there (RegDetails may be nullptr). Answers the text
// put there.
QString CopyWithLoggingData(const QString& Lead, const TRegDetails* RegDetails);
