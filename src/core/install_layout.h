#pragma once

#include <QString>

// Where an installed program finds its files: bin/ holds the programs and
// share/sqlqrx/ everything they read, so a copy of the whole tree runs from
// any prefix (/usr for the package, the user's own folder for the .run file).
// Nothing here knows a build or install path.

// The share folder that belongs to the programs in BinFolder, with a trailing
// "/": BinFolder + "/../share/sqlqrx/", cleaned.
QString InstallShareFolderOf(const QString& BinFolder);

// The share folder of the running program (its applicationDirPath); needs a
// QCoreApplication.
QString InstallShareFolder();

// The marker files in the share folder; only their presence matters.
// "packaged": the Debian package owns the program files, so the configurator
// writes only the per-user part. "update-reports": the first settings ask the
// program to refresh its report templates.
extern const QString InstallPackagedMarker;
extern const QString InstallUpdateReportsMarker;

// True when ShareFolder holds the marker file Marker.
bool InstallHasMarker(const QString& ShareFolder, const QString& Marker);
