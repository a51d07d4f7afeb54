#pragma once

#include <QString>

// The plain-text log a project run writes while it works: one program-wide
// log file, open or closed, in UTF-16 little-endian with CR LF line ends. A
// file the log creates starts with the byte-order mark; a file it appends to
// is taken to be in the same encoding. Neither routine raises: failures of
// the file system come back as false, and callers then skip their lines.
// The log belongs to the main thread, which alone writes it.

// Opens the log. A new file (or one not appended to) replaces any file of
// that name; with Append an existing file is continued at its end. Unless
// NoHeader, the three header lines follow ("SQL Zarvo Log File", a dashed
// line, "Log Created : " and the local time), also in an appended file.
// Asking again for the open file keeps it open and answers true; asking for
// another file closes the open one first. False for an empty FileName or
// when opening or writing fails, with the file then closed.
bool OpenLogFile(const QString& FileName, bool Append, bool NoHeader);

// Writes Line and CR LF to the open log, closing it afterwards when Close is
// set. False when no log is open or writing fails.
bool WriteLogLine(const QString& Line, bool Close);

// Whether a log is open, and its file name (empty when none).
bool LogFileIsOpen();
QString OpenLogFileName();
