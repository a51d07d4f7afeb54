#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// Building blocks of the generated ("random") script file names of
// version-5 project files.

// Moment formatted with a date-time pattern of version-5 files: y, m, d,
// h, n (minutes), s and z runs, m after h meaning minutes, text in single
// or double quotes taken literally, anything else as it is.
QString FormatV5DateTime(const QDateTime& Moment, QStringView Pattern);

// The folder for generated files: Dir when it is an existing folder inside
// OutputFolder (a relative Dir counts from OutputFolder), else OutputFolder
// itself; empty when OutputFolder is empty, so that a file cannot pick its
// own place. Ends with "/" unless empty.
QString V5ScriptFolder(const QString& Dir, const QString& OutputFolder);

// Candidate when no file of that name exists and this process has not
// handed it out before, else the first free Candidate with "_2", "_3", ...
// before its extension. Reserves the result for the life of the process,
// so that names made within the same second differ. Safe from any thread.
QString ClaimUniqueFileName(const QString& Candidate);
