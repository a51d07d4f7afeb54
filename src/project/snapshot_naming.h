#pragma once

#include <QString>

class TCompleteItem;

// The name the save dialog proposes for a snapshot of a schema:
// "Snap_<server>_<database>", made fit to be a file name, since an instance
// name holds "\" and a database name may hold "/" or ":".
QString ProposedSnapshotName(const QString& ServerName, const QString& DatabaseName);

// The file an on-completion snapshot step writes: the step's expanded name,
// with ".xml" when it names no extension (a snapshot is an XML file).
// Empty when the step names no file.
QString OnCompletionSnapshotFileName(const TCompleteItem& Step);
