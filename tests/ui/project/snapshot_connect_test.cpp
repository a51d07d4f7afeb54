/*
 * Tests the snapshot connection frame. The fixture points global system settings at a temporary
 * project folder, writes MySQL snapshot files through the file schema saver, and builds a frame
 * beside a working snapshot connection. Bind hands the connection to the frame and links its
 * panels before anything is picked. Pick swaps the file dialog for a lambda and runs locate, while
 * PickListed selects a combo entry and loads it. Tests cover shown details, pruning of missing or
 * damaged files from the known list, re-pick against reload, swapping files with another
 * connection, validation, where the locate dialog starts, and a stored snapshot opened from the
 * data source panel.
 */
#include "ui/project/snapshot_connect.h"

#include "core/class_registry.h"
#include "core/date_time.h"
#include "model/base_schema.h"
#include "project/file_schema.h"
#include "project/project.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "connect_test_support.h"
#include "project/window_messages.h"
#include "ui/project/data_source.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace snapshot_connect_test {

// Snapshot files written through the file object into a temporary project
// folder, and a snapshot frame over a working connection.
class SnapshotConnectTest : public ::testing::Test {
protected:
    SnapshotConnectTest()
    {
        FSettings.SetMainForm(&FMainForm);
        // The trailing slash makes ProjectFolder a folder prefix. The start test compares against
        // it directly for its "/" cases.
        FSettings.ProjectFolder = FDir.path() + QLatin1Char('/');
        // Registered globally for the frame's use, so the destructor must unregister it before
        // FSettings is destroyed.
        SetGlobalSystemSettings(&FSettings);
        FMainForm.resize(900, 600);
        FConnection.SetOwner(&FMainForm);
        FFrame = std::make_unique<TfSnapshotConnect>(&FMainForm);
    }
    ~SnapshotConnectTest() override
    {
        // The frame goes first, then each note still on show is ended. Posted deferred deletions
        // are then run, so widgets scheduled with deleteLater are gone before the global settings
        // are cleared.
        FFrame.reset();
        for (TClearPanel* note : ShownNotes()) {
            note->EndDisplay();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    // Writes a snapshot of a MySQL database taken on Server.
    QString WriteSnapshot(const QString& Name, const QString& Server, const QString& Database = QStringLiteral("Sales"))
    {
        std::unique_ptr<TPersistent> made = CreateInstance(QStringLiteral("TMySQLSchema"));
        auto* schema = dynamic_cast<TBaseSchema*>(made.get());
        EXPECT_NE(schema, nullptr);
        schema->ServerName = Server;
        schema->DatabaseName = Database;
        TFileSchema saver;
        saver.ServerName = Server;
        saver.DatabaseName = Database;
        saver.LoadType = ltMySQL;
        saver.IsFiltered = true;
        saver.ServerVersion = QStringLiteral("10.11.6-MariaDB");
        saver.Created = DateTimeFrom(Taken());
        // release() ends the unique_ptr's hold before the schema is handed to the saver.
        saver.SetSchema(dynamic_cast<TSchema*>(made.release()));
        const QString path = FDir.filePath(Name);
        // On failure, the saver's error message is printed with the assertion.
        EXPECT_TRUE(saver.Save(path)) << saver.FErrorMsg.toStdString();
        return path;
    }

    // A fixed moment, so the created label can be rebuilt with the same locale formatting in the
    // test.
    static QDateTime Taken() { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); }

    void Bind()
    {
        FFrame->SetDSConnect(&FConnection);
        FFrame->LinkDropDownPanels();
    }

    void Pick(const QString& File)
    {
        // The lambda ignores the start folder and always returns File, so no dialog opens.
        FFrame->ChooseFile = [File](QWidget*, const QString&) { return File; };
        FFrame->LocateSnapshot();
    }

    void PickListed(const QString& File)
    {
        const int index = FFrame->cbSnapshot->findText(File);
        ASSERT_GE(index, 0) << File.toStdString();
        FFrame->cbSnapshot->setCurrentIndex(index);
        // Called directly after setting the index, so the load does not depend on a combo signal.
        FFrame->ChooseListed(index);
    }

    QStringList Listed() const
    {
        QStringList files;
        for (int i = 0; i < FFrame->cbSnapshot->count(); ++i) {
            files << FFrame->cbSnapshot->itemText(i);
        }
        return files;
    }

    static QStringList NoteTexts()
    {
        QStringList texts;
        for (const TClearPanel* note : ShownNotes()) {
            texts << note->Msg();
        }
        return texts;
    }

    bool ShowsNothingLoaded() const
    {
        // isVisibleTo measures against the frame, so the check works without the window ever being
        // shown.
        return FFrame->lNone->isVisibleTo(FFrame.get()) && !FFrame->lSnapServer->isVisibleTo(FFrame.get());
    }

    QTemporaryDir FDir;
    QWidget FMainForm;
    TSystemSettings FSettings;
    TSnapshotConnection FConnection;
    std::unique_ptr<TfSnapshotConnect> FFrame;
};

TEST_F(SnapshotConnectTest, PickingAFileShowsWhatItHolds)
{
    const QString file = WriteSnapshot(QStringLiteral("sales.xml"), QStringLiteral("db1"));
    Bind();
    EXPECT_TRUE(ShowsNothingLoaded());
    connect_test_support::TMessageRecorder messages;
    Pick(file);
    // One pick sends exactly one details-changed message.
    EXPECT_EQ(messages.Count(WM_CONNECT_DETAILS_CHANGED), 1);

    EXPECT_EQ(FFrame->lDBType->text(), QStringLiteral("Database Type: 10.11.6-MariaDB"));
    EXPECT_EQ(FFrame->lSnapServer->text(), QStringLiteral("Server: db1"));
    EXPECT_EQ(FFrame->lSnapDB->text(), QStringLiteral("Database: Sales"));
    const QLocale locale;
    // The created label joins the short date and the long time in the current locale.
    EXPECT_EQ(FFrame->lSnapCreated->text(), QStringLiteral("Created: ")
        + locale.toString(Taken().date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(Taken().time(), QLocale::LongFormat));
    EXPECT_EQ(FFrame->lIsfiltered->text(), QStringLiteral("Schema was filtered"));
    EXPECT_FALSE(ShowsNothingLoaded());
    EXPECT_EQ(FFrame->pSnapSource->title(), QStringLiteral("Snapshot Details"));
    EXPECT_EQ(FConnection.Filename, file);
    EXPECT_EQ(FConnection.ServerName(), QStringLiteral("db1"));
    EXPECT_NE(FConnection.FileSchema()->Schema(), nullptr);
    // The file joins the known snapshots once.
    Pick(file);
    // The known list is '|'-joined, so one entry equals the path itself; a second pick of the same
    // file adds nothing.
    EXPECT_EQ(FSettings.SnapshotList(), file);
}

TEST_F(SnapshotConnectTest, ListLeavesOutDeletedFiles)
{
    const QString kept = WriteSnapshot(QStringLiteral("kept.xml"), QStringLiteral("db1"));
    const QString deleted = WriteSnapshot(QStringLiteral("deleted.xml"), QStringLiteral("db2"));
    const QString other = WriteSnapshot(QStringLiteral("other.xml"), QStringLiteral("db3"));
    ASSERT_TRUE(QFile::remove(deleted));
    // An empty entry from "||" and the deleted file are both dropped; the two existing files keep
    // their order.
    FSettings.SetSnapshotList(kept + QStringLiteral("||") + deleted + QLatin1Char('|') + other);
    Bind();
    EXPECT_EQ(Listed(), (QStringList{kept, other}));
}

TEST_F(SnapshotConnectTest, DamagedFileShowsItsErrorLeavesTheListAndResets)
{
    const QString good = WriteSnapshot(QStringLiteral("good.xml"), QStringLiteral("db1"));
    const QString damaged = FDir.filePath(QStringLiteral("damaged.xml"));
    ASSERT_TRUE(QFile::copy(good, damaged));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the copy to half its size leaves a file that cannot be read back.
    file.resize(file.size() / 2);
    file.close();
    FSettings.SetSnapshotList(good + QLatin1Char('|') + damaged);
    Bind();
    PickListed(good);
    ASSERT_FALSE(ShowsNothingLoaded());

    PickListed(damaged);
    // A failed read shows one note with the error, removes the file from the known list and resets
    // the frame.
    ASSERT_EQ(NoteTexts().size(), 1);
    EXPECT_FALSE(NoteTexts().front().isEmpty());
    EXPECT_EQ(Listed(), QStringList{good});
    EXPECT_TRUE(ShowsNothingLoaded());
    EXPECT_TRUE(FConnection.Filename.isEmpty());
    EXPECT_TRUE(FConnection.ServerName().isEmpty());
    EXPECT_TRUE(FFrame->cbSnapshot->currentText().isEmpty());
    // Nothing of the earlier file stands for the side.
    EXPECT_EQ(FConnection.FileSchema()->Schema(), nullptr);
    EXPECT_FALSE(FConnection.FileSchema()->FIsLoaded);
}

TEST_F(SnapshotConnectTest, PickingTheLoadedFileAgainReadsNothingRefreshDoes)
{
    const QString file = WriteSnapshot(QStringLiteral("sales.xml"), QStringLiteral("db1"));
    FSettings.SetSnapshotList(file);
    Bind();
    PickListed(file);
    ASSERT_EQ(FFrame->lSnapServer->text(), QStringLiteral("Server: db1"));
    // The same path is rewritten with a different server, to tell a re-read apart from cached
    // details.
    ASSERT_TRUE(QFile::remove(file));
    WriteSnapshot(QStringLiteral("sales.xml"), QStringLiteral("db9"));

    // Picking the file already loaded reads nothing, so the old server still shows.
    PickListed(file);
    EXPECT_EQ(FFrame->lSnapServer->text(), QStringLiteral("Server: db1"));
    // Reload reads the file again and updates both the label and the connection.
    FFrame->ReloadSnapshot();
    EXPECT_EQ(FFrame->lSnapServer->text(), QStringLiteral("Server: db9"));
    EXPECT_EQ(FConnection.ServerName(), QStringLiteral("db9"));

    // Refresh with no file name resets.
    FFrame->cbSnapshot->setEditText(QString());
    FFrame->ReloadSnapshot();
    EXPECT_TRUE(ShowsNothingLoaded());
    EXPECT_TRUE(FConnection.Filename.isEmpty());
}

TEST_F(SnapshotConnectTest, SwapExchangesTheFilesAndShowsTheNewDetails)
{
    const QString mine = WriteSnapshot(QStringLiteral("mine.xml"), QStringLiteral("db1"), QStringLiteral("Sales"));
    const QString theirs = WriteSnapshot(QStringLiteral("theirs.xml"), QStringLiteral("db2"), QStringLiteral("Stock"));
    Bind();
    Pick(mine);
    QObject otherOwner;
    TSnapshotConnection other;
    // A second connection with its own owner, already loaded from its file, stands for the other
    // side.
    other.SetOwner(&otherOwner);
    other.Filename = theirs;
    ASSERT_TRUE(other.FileSchema()->Load(theirs));

    // The swap exchanges file names between the two connections and makes the frame show the new
    // file's details.
    FFrame->SwitchConnect(&other);
    EXPECT_EQ(FFrame->cbSnapshot->currentText(), theirs);
    EXPECT_EQ(FConnection.Filename, theirs);
    EXPECT_EQ(other.Filename, mine);
    EXPECT_EQ(FFrame->lSnapServer->text(), QStringLiteral("Server: db2"));
    EXPECT_EQ(FFrame->lSnapDB->text(), QStringLiteral("Database: Stock"));
    EXPECT_EQ(FConnection.FileSchema()->DatabaseName, QStringLiteral("Stock"));
    // The other side reads its new file when its frame shows it.
    EXPECT_FALSE(other.FileSchema()->FIsLoaded);
}

TEST_F(SnapshotConnectTest, ValidationNeedsAnExistingFile)
{
    Bind();
    // No file name fails validation.
    EXPECT_FALSE(FFrame->ValidateDetails());
    const QString missing = FDir.filePath(QStringLiteral("missing.xml"));
    FFrame->cbSnapshot->setEditText(missing);
    EXPECT_FALSE(FFrame->ValidateDetails());
    EXPECT_EQ(FFrame->ConnectError(), QStringLiteral("Snapshot file %1 does not exist.").arg(missing));
    // Although the file is missing, the typed name is still written to the connection.
    EXPECT_EQ(FConnection.Filename, missing);
    const QString file = WriteSnapshot(QStringLiteral("here.xml"), QStringLiteral("db1"));
    FFrame->cbSnapshot->setEditText(file);
    EXPECT_TRUE(FFrame->ValidateDetails());
}

// One starting text for locate, with the expected dialog start and which note, if any, appears.
struct StartCase {
    const char* Text;          // relative to the temporary folder; "" for none
    const char* ExpectedFile;  // relative to it; "/" the project folder itself
    // True when the folder is gone but the file name exists in the project folder.
    bool FolderNote;
    // True when no existing file can be found, so only a folder is offered.
    bool FileNote;
};

class SnapshotStartTest : public SnapshotConnectTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SnapshotStartTest, LocateStartsWhereTheFileCanBeFound)
{
    WriteSnapshot(QStringLiteral("at_home.xml"), QStringLiteral("db1"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("old")));
    WriteSnapshot(QStringLiteral("old/kept.xml"), QStringLiteral("db1"));
    // An empty Text stands for no file name at all.
    const QString text = *GetParam().Text ? FDir.filePath(QString::fromLatin1(GetParam().Text)) : QString();
    const QString expected = QString::fromLatin1(GetParam().ExpectedFile) == QStringLiteral("/")
        ? FSettings.ProjectFolder
        : FDir.filePath(QString::fromLatin1(GetParam().ExpectedFile));

    // Traced from the cases: no text gives the project folder; an existing file gives itself; a
    // gone folder with the name found at home gives that file with the folder note; a gone folder
    // and name give the project folder with the file note; an existing folder with a missing file
    // gives that folder with the file note.
    const TSnapshotStart start = SnapshotStartFile(text, FSettings.ProjectFolder);
    // cleanPath removes the trailing slash, so folder results compare equal.
    EXPECT_EQ(QDir::cleanPath(start.File), QDir::cleanPath(expected));
    const QString folderNote =
        QStringLiteral("Your original folder no longer exist. Using the default folder with file name");
    const QString fileNote = QStringLiteral("Your original folder and file no longer exist. Using the default folder");
    EXPECT_EQ(start.Note, GetParam().FolderNote ? folderNote : GetParam().FileNote ? fileNote : QString());

    // The locate button opens the dialog there and shows the note.
    Bind();
    FFrame->cbSnapshot->setEditText(text);
    QString opened;
    FFrame->ChooseFile = [&opened](QWidget*, const QString& Start) {
        opened = Start;
        return QString();
    };
    FFrame->LocateSnapshot();
    EXPECT_EQ(opened, start.File);
    EXPECT_EQ(NoteTexts(), start.Note.isEmpty() ? QStringList() : QStringList{start.Note});
    // The dialog lambda returns an empty name, so nothing is picked.
    EXPECT_TRUE(FConnection.Filename.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, SnapshotStartTest, ::testing::Values(
    StartCase{"", "/", false, false},
    StartCase{"old/kept.xml", "old/kept.xml", false, false},
    StartCase{"gone/at_home.xml", "at_home.xml", true, false},
    StartCase{"gone/nowhere.xml", "/", false, true},
    StartCase{"old/lost.xml", "old", false, true}));

TEST_F(SnapshotConnectTest, PanelOpensAStoredSnapshotWithItsDetails)
{
    const QString file = WriteSnapshot(QStringLiteral("stored.xml"), QStringLiteral("db4"));
    TSchemaCompareProject project;
    TSnapshotConnection stored;
    stored.Filename = file;
    TfDataSource panel(&FMainForm);
    panel.SetProject(&project);
    panel.SetOriginalConnect(&stored);
    // Loads the panel as the target side with the snapshot type, so the stored connection's file
    // should open in the active frame.
    panel.Load(dsmTarget, TConnectType::ctSnapshot);

    auto* frame = dynamic_cast<TfSnapshotConnect*>(panel.ActiveConnectForm());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->cbSnapshot->currentText(), file);
    EXPECT_EQ(frame->lSnapServer->text(), QStringLiteral("Server: db4"));
    auto* working = dynamic_cast<TSnapshotConnection*>(panel.DSConnect());
    ASSERT_NE(working, nullptr);
    // The panel's working connection already holds the loaded schema, not just the file name.
    EXPECT_NE(working->FileSchema()->Schema(), nullptr);
    EXPECT_EQ(frame->MinDisplayHeight(), 200);
}

} // namespace snapshot_connect_test
