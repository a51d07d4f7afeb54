/*
 * Makes snapshot, backup and folder sources act as connections. The snapshot connection owns a
 * file object (TFileSchema). Assign creates it without an owner, and SetOwner creates it again
 * whenever the owner changes. The display names combine the connection's ServerName in proper case
 * with a database name taken either from the file object or from the stored Database property. The
 * backup and folder classes reuse ProperServerName and FileDatabaseName, and each has its own rule
 * for Validate.
 */
#include "project/snapshot_connections.h"

#include "model/schema.h"
#include "core/text_routines.h"
#include "project/file_schema.h"

#include <QFileInfo>

TSnapshotConnection::TSnapshotConnection() = default;

TSnapshotConnection::~TSnapshotConnection() = default;

void TSnapshotConnection::Assign(const TPersistent* Source)
{
    // The base settings are always copied. Self-assignment and sources that are not snapshots stop
    // after that.
    TBaseConnection::Assign(Source);
    const auto* source = dynamic_cast<const TSnapshotConnection*>(Source);
    if (!source || source == this) {
        return;
    }
    Filename = source->Filename;
    if (!FFileSchema) {
        FFileSchema = std::make_unique<TFileSchema>(nullptr, this);
    }
    // The database is taken from the source's file object, not from its stored Database. Without a
    // file object, FDatabase keeps its current value.
    if (source->FFileSchema) {
        FDatabase = source->FFileSchema->DatabaseName;
    }
    FRefreshFileSchema = false;
}

QString TSnapshotConnection::ProperServerName() const
{
    return ProperCase(ServerName());
}

QString TSnapshotConnection::FileDatabaseName() const
{
    return FFileSchema ? FFileSchema->DatabaseName : QString();
}

QString TSnapshotConnection::DisplayName() const
{
    const QString server = ProperServerName();
    // The file object's names are used only when no database is stored. Without a stored database,
    // the text reports no details, lost details (a server but no database), or the file's
    // database.
    if (FFileSchema && FDatabase.isEmpty()) {
        if (FFileSchema->ServerName.isEmpty()) {
            return QStringLiteral("Snapshot: No Details");
        }
        if (FFileSchema->DatabaseName.isEmpty()) {
            return QStringLiteral("Snapshot of %1:Lost Details").arg(server);
        }
        return QStringLiteral("Snapshot of %1:%2").arg(server, FFileSchema->DatabaseName);
    }
    // With no file object, or with a stored database, the connection's own server and FDatabase
    // are used.
    if (ServerName().isEmpty()) {
        return QStringLiteral("No Snapshot:Check Project");
    }
    if (FDatabase.isEmpty()) {
        return QStringLiteral("Snapshot %1:").arg(server);
    }
    return QStringLiteral("Snapshot of %1:%2").arg(server, FDatabase);
}

QString TSnapshotConnection::FmtDisplayName() const
{
    const QString database = FileDatabaseName();
    if (database.isEmpty()) {
        return DisplayName();
    }
    // Puts the database first, then the server. It falls back to DisplayName when there is no file
    // object or the file names no database.
    return QStringLiteral("Snapshot of %1 on %2").arg(database, ProperServerName());
}

bool TSnapshotConnection::Validate(bool Full) const
{
    const QString fileName = Filename.trimmed();
    // A name made only of blanks fails. With Full, the path must also be an existing regular file;
    // a directory does not pass.
    return !fileName.isEmpty() && (!Full || QFileInfo(fileName).isFile());
}

void TSnapshotConnection::SetOwner(QObject* Owner)
{
    // FOwner is a QPointer and becomes null when its owner is destroyed. A later call with a live
    // owner then differs from it, and the file object is rebuilt for that owner. The same owner
    // keeps the current object.
    if (Owner != FOwner) {
        FFileSchema.reset();
    }
    FOwner = Owner;
    if (!FFileSchema) {
        FFileSchema = std::make_unique<TFileSchema>(Owner, this);
    }
}

std::unique_ptr<TSchema> TSnapshotConnection::ReleaseSchema()
{
    // Gives nullptr when there is no file object.
    return FFileSchema ? FFileSchema->ReleaseSchema() : nullptr;
}

QString TBackupConnection::DisplayName() const
{
    const QString server = ProperServerName();
    // The database is shown only when a file object exists.
    if (FileSchema()) {
        return QStringLiteral("Backup of:%1 on %2").arg(FileDatabaseName(), server);
    }
    return QStringLiteral("Backup of:%1").arg(server);
}

bool TBackupConnection::Validate(bool Full) const
{
    Q_UNUSED(Full);
    return true;
}

void TFoldersConnection::Assign(const TPersistent* Source)
{
    TSnapshotConnection::Assign(Source);
    if (const auto* source = dynamic_cast<const TFoldersConnection*>(Source)) {
        FolderName = source->FolderName;
    }
}

QString TFoldersConnection::DisplayName() const
{
    const QString server = ProperServerName();
    if (FileSchema()) {
        return QStringLiteral("Folder of:%1 on %2").arg(FileDatabaseName(), server);
    }
    return QStringLiteral("Folder of:%1").arg(server);
}

bool TFoldersConnection::Validate(bool Full) const
{
    Q_UNUSED(Full);
    // Full is ignored; only a folder name that is not blank is required.
    return !FolderName.trimmed().isEmpty();
}
