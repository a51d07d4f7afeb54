#pragma once

#include <QString>

// True when a process runs the executable ExecFilename: a process whose
// executable is that file (the same device and inode), or was the file at
// that path before it was replaced or removed. Not a name match: another
// program of the same name elsewhere does not count. Anything that cannot
// be read counts as not running.
bool IsProgramRunning(const QString& ExecFilename);
