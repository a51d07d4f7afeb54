/*
 * Builds snapshot file names: the name proposed for a server and database, and the target file of
 * an on-completion step.
 */
#include "project/snapshot_naming.h"

#include "project/oncompletion.h"
#include "project/project_files.h"

QString ProposedSnapshotName(const QString& ServerName, const QString& DatabaseName)
{
    return CleanFileName(QStringLiteral("Snap_%1_%2").arg(ServerName, DatabaseName), false, false);
}

QString OnCompletionSnapshotFileName(const TCompleteItem& Step)
{
    // The unexpanded save name is only tested for emptiness; the full name is built separately.
    if (Step.GetSaveName(false).isEmpty()) {
        return {};
    }
    return Step.GetFullSaveName(QStringLiteral("xml"));
}
