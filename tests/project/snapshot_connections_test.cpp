/*
 * Tests connections that read a schema from a file: snapshots, backups and script folders.
 * SetOwner gives a connection a file object (TFileSchema). Once that exists, display names come
 * from the file object's server and database, not from the connection's own fields. The tests also
 * cover Validate, Assign, replacing the owner, and handing over the loaded schema.
 */
#include "project/snapshot_connections.h"

#include "model/schema.h"
#include "project/file_schema.h"

#include <QObject>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace snapshot_connections_test {

namespace {

TEST(SnapshotConnectionTest, DisplayNameWithoutFileObject)
{
    TSnapshotConnection connection;
    // With neither a server nor a file object, the name asks the user to check the project.
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("No Snapshot:Check Project"));
    connection.SetServerName(QStringLiteral("MAIN server"));
    // The server name is shown in title case, so "MAIN server" becomes "Main Server".
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("Snapshot Main Server:"));
    connection.SetDatabase(QStringLiteral("Sales"));
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("Snapshot of Main Server:Sales"));
    EXPECT_EQ(connection.FmtDisplayName(), connection.DisplayName());
    connection.Filename = QStringLiteral("/snaps/sales.xml");
    // The short name is the snapshot's file name.
    EXPECT_EQ(connection.ShortDisplayName(), QStringLiteral("/snaps/sales.xml"));
}

TEST(SnapshotConnectionTest, DisplayNameFromTheFileObject)
{
    QObject owner;
    TSnapshotConnection connection;
    connection.SetServerName(QStringLiteral("srv"));
    // Setting an owner creates the file object, which then decides the display name.
    connection.SetOwner(&owner);
    ASSERT_NE(connection.FileSchema(), nullptr);
    // A file object without a server shows no details, even though the connection has one.
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("Snapshot: No Details"));
    connection.FileSchema()->ServerName = QStringLiteral("srv");
    // With a server but no database, the name reports the details as lost.
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("Snapshot of Srv:Lost Details"));
    connection.FileSchema()->DatabaseName = QStringLiteral("Sales");
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("Snapshot of Srv:Sales"));
    // The formatted name puts the database before the server.
    EXPECT_EQ(connection.FmtDisplayName(), QStringLiteral("Snapshot of Sales on Srv"));
}

TEST(SnapshotConnectionTest, BackupAndFolderDisplayNames)
{
    TBackupConnection backup;
    backup.SetServerName(QStringLiteral("srv"));
    EXPECT_EQ(backup.DisplayName(), QStringLiteral("Backup of:Srv"));
    TFoldersConnection folders;
    folders.SetServerName(QStringLiteral("srv"));
    EXPECT_EQ(folders.DisplayName(), QStringLiteral("Folder of:Srv"));
    EXPECT_EQ(folders.ShortDisplayName(), QStringLiteral("srv"));

    QObject owner;
    backup.SetOwner(&owner);
    folders.SetOwner(&owner);
    backup.FileSchema()->DatabaseName = QStringLiteral("Sales");
    folders.FileSchema()->DatabaseName = QStringLiteral("Sales");
    EXPECT_EQ(backup.DisplayName(), QStringLiteral("Backup of:Sales on Srv"));
    EXPECT_EQ(folders.DisplayName(), QStringLiteral("Folder of:Sales on Srv"));
    // A backup's formatted name uses the snapshot wording.
    EXPECT_EQ(backup.FmtDisplayName(), QStringLiteral("Snapshot of Sales on Srv"));
}

TEST(SnapshotConnectionTest, ValidationOfFileSources)
{
    QTemporaryDir dir;
    TSnapshotConnection snapshot;
    // Validate(false) needs only a file name, and Validate(true) also needs that file to exist.
    EXPECT_FALSE(snapshot.Validate(false));
    snapshot.Filename = dir.filePath(QStringLiteral("snap.xml"));
    EXPECT_TRUE(snapshot.Validate(false));
    EXPECT_FALSE(snapshot.Validate(true));
    QFile file(snapshot.Filename);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(snapshot.Validate(true));

    // A default backup connection passes the full check.
    EXPECT_TRUE(TBackupConnection().Validate(true));
    TFoldersConnection folders;
    folders.FolderName = QStringLiteral("  ");
    // A folder name of spaces counts as missing.
    EXPECT_FALSE(folders.Validate(false));
    folders.FolderName = QStringLiteral("/scripts");
    EXPECT_TRUE(folders.Validate(false));
    EXPECT_FALSE(folders.GetNeedsPassword());
}

TEST(SnapshotConnectionTest, FolderSourceCopiesItsFolderName)
{
    TFoldersConnection stored;
    stored.FolderName = QStringLiteral("/work/scripts");
    stored.Filename = QStringLiteral("/work/scripts/a.sql");
    TFoldersConnection working;
    working.Assign(&stored);
    EXPECT_EQ(working.FolderName, QStringLiteral("/work/scripts"));
    EXPECT_EQ(working.Filename, QStringLiteral("/work/scripts/a.sql"));
}

TEST(SnapshotConnectionTest, AnotherOwnerReplacesTheFileObject)
{
    QObject first;
    QObject second;
    TSnapshotConnection connection;
    // The first owner creates a file object that points back to this connection. Setting the same
    // owner again keeps that object.
    connection.SetOwner(&first);
    TFileSchema* made = connection.FileSchema();
    EXPECT_EQ(made->OwnerSnapshot(), &connection);
    connection.SetOwner(&first);
    EXPECT_EQ(connection.FileSchema(), made);
    connection.SetOwner(&second);
    // After a different owner is set, the file object reports that owner.
    EXPECT_EQ(connection.FileSchema()->Owner(), &second);
}

TEST(SnapshotConnectionTest, ReleaseSchemaHandsTheSchemaOver)
{
    QObject owner;
    TSnapshotConnection connection;
    // With no file object there is nothing to release.
    EXPECT_EQ(connection.ReleaseSchema(), nullptr);
    connection.SetOwner(&owner);
    auto* schema = new TSchema;
    connection.FileSchema()->SetSchema(schema);
    // Ownership passes to the caller, and the file object is left without a schema, so the schema
    // is freed only once.
    std::unique_ptr<TSchema> taken = connection.ReleaseSchema();
    EXPECT_EQ(taken.get(), schema);
    EXPECT_EQ(connection.FileSchema()->Schema(), nullptr);
}

TEST(SnapshotConnectionTest, AssignMakesAFileObjectAndTakesItsDatabase)
{
    QObject owner;
    TSnapshotConnection source;
    source.SetServerName(QStringLiteral("srv"));
    source.Filename = QStringLiteral("/snaps/a.xml");
    source.SetOwner(&owner);
    source.FileSchema()->DatabaseName = QStringLiteral("Sales");
    source.FRefreshFileSchema = true;

    TSnapshotConnection copy;
    // The copy gets its own file object with no owner. Its database is taken from the source's
    // file object, not from the source connection.
    copy.Assign(&source);
    ASSERT_NE(copy.FileSchema(), nullptr);
    EXPECT_EQ(copy.FileSchema()->Owner(), nullptr);
    EXPECT_EQ(copy.Filename, source.Filename);
    EXPECT_EQ(copy.Database(), QStringLiteral("Sales"));
    // The refresh flag is not copied.
    EXPECT_FALSE(copy.FRefreshFileSchema);
    EXPECT_EQ(copy.DisplayName(), QStringLiteral("Snapshot of Srv:Sales"));
}

} // namespace

}  // namespace snapshot_connections_test
