#pragma once

#include <QString>
#include <QStringList>

// Removes the install recorded in the application folder Folder: every
// file its "installed-files" lists, then the folders that leaves empty,
// then the record, then Folder itself when nothing else is left in it.
// Only regular files are removed and no symbolic link is followed; what
// cannot be removed is named in Failures and keeps the record, so that a
// later attempt knows the files still. True when everything listed is gone.
bool RemoveInstalledFiles(const QString& Folder, QStringList& Failures);
