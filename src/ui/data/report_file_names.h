#pragma once

#include <QString>

#include <functional>

// Draws the numbers of report names; QRandomGenerator::system() unless a
// test gives its own.
using TReportNumberSource = std::function<quint32()>;

// The middle of a report's name: the code ("SC"), the project name ("NotDefined"
// when empty) and the suffix, each cleaned for a file name; the suffix's
// parts ("owner.name") are cleaned one by one, so that no part can name a
// folder.
QString ReportNameStem(const QString& Code, const QString& ProjectName, const QString& Suffix);

// Creates a new, empty report file Folder + Stem + "_" + a number of six
// places + ".html", drawing numbers until a name is free: an existing file
// is never opened. Answers the file name; throws ESqlqrxError when the file
// cannot be created or would lie outside Folder.
QString CreateNewReportFile(const QString& Folder, const QString& Stem, const TReportNumberSource& Numbers);

// Whether FileName lies directly in Folder (both resolved).
bool ReportFileInFolder(const QString& Folder, const QString& FileName);
