/*
 * Runs one set of checks against each file-based connection frame, here the backup frame and the
 * folder frame, as a parameterised suite. Each case supplies factories for a frame and a matching
 * connection, plus an accessor that returns a reference to the field holding the path, so the
 * tests can set and read that path without knowing the concrete type. Each test binds a connection
 * with SetDSConnect before it edits, switches or copies.
 */
#include "ui/project/file_source_connect.h"

#include "project/snapshot_connections.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace file_source_connect_test {

// One kind of file source: its frame, a connection of its kind and the
// name the connection keeps.
struct FileSourceCase {
    // Label that PrintTo prints, so a failing run names its case.
    const char* Kind;
    std::function<std::unique_ptr<TfFileNameConnect>()> MakeFrame;
    std::function<std::unique_ptr<TSnapshotConnection>()> MakeConnection;
    // Returns a reference, so the tests assign through it to seed a connection's path and read it
    // back after the frame writes it.
    std::function<QString&(TSnapshotConnection&)> Name;
};

// gtest calls this to print a parameter; without it the case would be shown as raw bytes.
void PrintTo(const FileSourceCase& Case, std::ostream* Out)
{
    *Out << Case.Kind;
}

class FileSourceConnectTest : public ::testing::TestWithParam<FileSourceCase> {};

TEST_P(FileSourceConnectTest, StoresAndSwapsItsName)
{
    const FileSourceCase& kind = GetParam();
    std::unique_ptr<TSnapshotConnection> own = kind.MakeConnection();
    kind.Name(*own) = QStringLiteral("/data/first");
    std::unique_ptr<TfFileNameConnect> frame = kind.MakeFrame();
    // Binding puts the connection's path into the combo box.
    frame->SetDSConnect(own.get());
    EXPECT_EQ(frame->cbFilename->currentText(), QStringLiteral("/data/first"));

    frame->cbFilename->setEditText(QStringLiteral("/data/edited"));
    // UpdateConnect writes the edited text back into the bound connection.
    frame->UpdateConnect();
    EXPECT_EQ(kind.Name(*own), QStringLiteral("/data/edited"));
    EXPECT_TRUE(frame->ValidateDetails());

    std::unique_ptr<TSnapshotConnection> other = kind.MakeConnection();
    kind.Name(*other) = QStringLiteral("/data/second");
    frame->cbFilename->setEditText(QStringLiteral("/data/typed"));
    // Switching to another connection of the same kind exchanges the paths: the text typed in the
    // box (/data/typed) lands in other, the bound connection takes other's /data/second, and the
    // box then shows /data/second.
    frame->SwitchConnect(other.get());
    EXPECT_EQ(kind.Name(*own), QStringLiteral("/data/second"));
    EXPECT_EQ(kind.Name(*other), QStringLiteral("/data/typed"));
    EXPECT_EQ(frame->cbFilename->currentText(), QStringLiteral("/data/second"));

    std::unique_ptr<TSnapshotConnection> copy = kind.MakeConnection();
    // CopyConnect writes the bound connection's current path into the target connection.
    frame->CopyConnect(copy.get());
    EXPECT_EQ(kind.Name(*copy), QStringLiteral("/data/second"));
}

TEST_P(FileSourceConnectTest, ConnectionOfAnotherKindIsLeftAlone)
{
    const FileSourceCase& kind = GetParam();
    std::unique_ptr<TSnapshotConnection> own = kind.MakeConnection();
    kind.Name(*own) = QStringLiteral("/data/mine");
    std::unique_ptr<TfFileNameConnect> frame = kind.MakeFrame();
    frame->SetDSConnect(own.get());
    // A plain TSnapshotConnection is not of the frame's kind, so both switch and copy must leave
    // its filename and the bound path unchanged.
    TSnapshotConnection snapshot;
    snapshot.Filename = QStringLiteral("/snaps/s.xml");
    frame->SwitchConnect(&snapshot);
    frame->CopyConnect(&snapshot);
    EXPECT_EQ(snapshot.Filename, QStringLiteral("/snaps/s.xml"));
    EXPECT_EQ(kind.Name(*own), QStringLiteral("/data/mine"));
    // Text made only of spaces fails validation, while a real path passed earlier.
    frame->cbFilename->setEditText(QStringLiteral("  "));
    EXPECT_FALSE(frame->ValidateDetails());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileSourceConnectTest, ::testing::Values(
    FileSourceCase{"backup", [] { return std::make_unique<TfBackupConnect>(); },
                   [] { return std::make_unique<TBackupConnection>(); },
                   [](TSnapshotConnection& Connection) -> QString& { return Connection.Filename; }},
    FileSourceCase{"folder", [] { return std::make_unique<TfFolderConnect>(); },
                   [] { return std::make_unique<TFoldersConnection>(); },
                   [](TSnapshotConnection& Connection) -> QString& {
                       // The folder case keeps its path in FolderName, so the accessor downcasts;
                       // this holds because this case's MakeConnection always builds a
                       // TFoldersConnection.
                       return static_cast<TFoldersConnection&>(Connection).FolderName;
                   }}));

} // namespace file_source_connect_test
