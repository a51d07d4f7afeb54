#pragma once

#include <QString>
#include <QStringList>

// The texts that stand in for the code of encrypted objects, shared by the
// loaders of every SQL Server version.

// The whole definition of an encrypted view, procedure, function or
// trigger. It is no code: objects carrying it are flagged Encrypted, and
// nothing may deploy them.
QString EncryptedObjectPlaceholder();

// A CREATE VIEW ... WITH ENCRYPTION selecting NULL for each column, so that
// objects depending on an encrypted view can still be scripted. ViewName is
// used as given (already quoted); every column name is quoted.
QString EncryptedViewText(const QString& ViewName, const QStringList& ColumnNames);
