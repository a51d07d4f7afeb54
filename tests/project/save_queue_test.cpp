/*
 * Tests the queue of pending project saves in TGlobalSaveList. Saves are counted once per project
 * ID, and SaveAll writes them and empties the list. OpenProjectFile is served the queued copy
 * until it is released. Failed saves stay queued and leave an error record. A queued project can
 * be handed over to be freed after saving, and TProjectSaver saves on another thread with the
 * settings captured at queueing. The fixture installs FList as the global save list in SetUp and
 * removes it in TearDown. Error records are cleared at both ends, so a record from one test cannot
 * satisfy another.
 */
#include "project/save_queue.h"

#include "project/project.h"
#include "project/project_files.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace save_queue_test {

namespace {

class SaveQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiscardErrorRecs();
        SetGlobalSaveList(&FList);
    }
    void TearDown() override
    {
        // The global pointer is cleared before FList, a member, is destroyed after TearDown.
        SetGlobalSaveList(nullptr);
        DiscardErrorRecs();
    }

    // Builds an unsaved schema-view project whose file will be <Name>.rqx in Folder.
    std::unique_ptr<TBaseProject> Project(const QString& Name, const QString& Folder)
    {
        auto project = std::make_unique<TSchemaViewProject>();
        project->SetSourceType(QStringLiteral("TSQLConnection"));
        project->SetProjectName(Name);
        project->SetFilePath(Folder);
        return project;
    }

    TTempHome FHome;
    QTemporaryDir FDir;
    TGlobalSaveList FList;
};

TEST_F(SaveQueueTest, AProjectIsQueuedOnceAndTheEntryWithoutProjectWritesNothing)
{
    std::unique_ptr<TBaseProject> project = Project(QStringLiteral("one"), FDir.path());
    FList.QueueProjectSave(project.get(), 1, false);
    FList.QueueProjectSave(project.get(), 1, false);
    FList.QueueProjectSave(nullptr, 1, false);
    FList.QueueProjectSave(project.get(), 7, false);
    // Queueing the same project again, even with a different second argument, keeps one entry for
    // it.
    EXPECT_EQ(FList.QueuedSaveCount(project.get()), 1);
    FList.QueueProjectSave(nullptr, 2, false);
    EXPECT_EQ(FList.Count(), 2);
    // SaveAll returns the number of failures. Here it writes only one.rqx, and a second run on the
    // emptied list also reports 0.
    EXPECT_EQ(FList.SaveAll(), 0);
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("one.rqx")});
    EXPECT_EQ(FList.SaveAll(), 0);
}

TEST_F(SaveQueueTest, OpeningTakesTheQueuedVersionUntilItIsReleased)
{
    std::unique_ptr<TBaseProject> project = Project(QStringLiteral("two"), FDir.path());
    ASSERT_TRUE(project->SaveProject());
    project->ColumnLoadFilter = QStringLiteral("newer");
    // The queue keeps the project as it was at this call, so the change made below is not part of
    // it.
    FList.QueueProjectSave(project.get(), 1, false);
    project->ColumnLoadFilter = QStringLiteral("changed after queueing");

    std::unique_ptr<TBaseProject> opened;
    ASSERT_EQ(OpenProjectFile(nullptr, project->GetFullFileName(), ptSchemaView, opened), ProjectOpened);
    // Opening the file gives the queued copy, not the older file on disk.
    EXPECT_EQ(opened->ColumnLoadFilter, QStringLiteral("newer"));
    EXPECT_TRUE(FList.FindQueuedProject(project->GetFullFileName()));
    EXPECT_FALSE(FList.FindQueuedProject(project->GetFullFileName() + QStringLiteral(".other")));

    EXPECT_TRUE(FList.ReleaseQueuedProject(project->GetFullFileName()));
    // Releasing succeeds only once.
    EXPECT_FALSE(FList.ReleaseQueuedProject(project->GetFullFileName()));
    EXPECT_FALSE(FList.FindQueuedProject(project->GetFullFileName()));
    ASSERT_EQ(OpenProjectFile(nullptr, project->GetFullFileName(), ptSchemaView, opened), ProjectOpened);
    // Once released, opening reads the disk file again, which was saved with an empty filter.
    EXPECT_TRUE(opened->ColumnLoadFilter.isEmpty());

    // Releasing stops the copy being served but keeps it queued, so SaveAll still writes the
    // "newer" version.
    EXPECT_EQ(FList.SaveAll(), 0);
    ASSERT_EQ(OpenProjectFile(nullptr, project->GetFullFileName(), ptSchemaView, opened), ProjectOpened);
    EXPECT_EQ(opened->ColumnLoadFilter, QStringLiteral("newer"));
}

TEST_F(SaveQueueTest, AFailedSaveStaysQueuedIsReportedAndSucceedsLater)
{
    const QString folder = FDir.filePath(QStringLiteral("later"));
    std::unique_ptr<TBaseProject> project = Project(QStringLiteral("three"), folder);
    FList.QueueProjectSave(project.get(), 3, false);
    // The folder does not exist yet, so the save fails. SaveAll counts one failure, and the entry
    // stays queued.
    EXPECT_EQ(FList.SaveAll(), 1);
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_TRUE(FList.Errors().at(0).contains(QStringLiteral("no longer exists")));
    // The failure also leaves an error record naming the file.
    const std::optional<TErrorRec> report = TakeErrorRec();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->EMsg.contains(QStringLiteral("three.rqx")));

    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(FList.SaveAll(), 0);
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_TRUE(QFileInfo::exists(project->GetFullFileName()));
}

TEST_F(SaveQueueTest, AHandedOverProjectIsSavedOnTheSaveThreadAndFreed)
{
    std::unique_ptr<TBaseProject> project = Project(QStringLiteral("four"), FDir.path());
    const QString file = project->GetFullFileName();
    std::unique_ptr<TBaseProject> stranger = Project(QStringLiteral("five"), FDir.path());
    // A project that was never queued is refused, and the caller keeps it.
    EXPECT_FALSE(FList.FreeProjectAfterSave(stranger));
    EXPECT_NE(stranger, nullptr);
    FList.QueueProjectSave(project.get(), 1, true);
    // Queued with the last argument true, the project is taken over and the caller's pointer
    // becomes null.
    ASSERT_TRUE(FList.FreeProjectAfterSave(project));
    EXPECT_EQ(project, nullptr);

    int finished = 0;
    TProjectSaver saver;
    saver.FOnFinished = [&finished] { ++finished; };
    saver.SaveAll();
    saver.Wait();
    // Events are processed before the checks, so a finish notice posted back to this thread has
    // arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(finished, 1);
}

TEST_F(SaveQueueTest, AProjectIsKnownByItsIDNotByTheAddressItOccupied)
{
    // A project freed after queueing leaves its address to the next one.
    std::optional<TSchemaViewProject> slot;
    // std::optional rebuilds the second project in the same storage, so it gets the first one's
    // address.
    slot.emplace();
    slot->SetSourceType(QStringLiteral("TSQLConnection"));
    slot->SetProjectName(QStringLiteral("first"));
    slot->SetFilePath(FDir.path());
    slot->FProjectID = 1;
    FList.QueueProjectSave(&*slot, 1, false);
    slot.reset();
    slot.emplace();
    slot->SetSourceType(QStringLiteral("TSQLConnection"));
    slot->SetProjectName(QStringLiteral("second"));
    slot->SetFilePath(FDir.path());
    slot->FProjectID = 2;
    FList.QueueProjectSave(&*slot, 1, false);
    // The two projects share an address but not an ID, so the second counts once and both entries
    // stay.
    EXPECT_EQ(FList.QueuedSaveCount(&*slot), 1);

    // A copy of a queued project is that project.
    TSchemaViewProject copy;
    copy.Assign(&*slot);
    // Assign copies the ID, so the copy is counted as the queued project.
    EXPECT_EQ(FList.QueuedSaveCount(&copy), 1);

    EXPECT_EQ(FList.Count(), 2);
    EXPECT_EQ(FList.SaveAll(), 0);
    // Sorted by name so the comparison does not depend on the order of the directory listing.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("first.rqx"), QStringLiteral("second.rqx")}));
}

TEST_F(SaveQueueTest, TheSaveRunTakesTheSettingsHandedOverAtQueueingNotTheLiveOnes)
{
    auto settings = std::make_unique<TSystemSettings>();
    settings->FormatProjectXML = true;
    SetGlobalSystemSettings(settings.get());
    std::unique_ptr<TBaseProject> project = Project(QStringLiteral("formatted"), FDir.path());
    FList.QueueProjectSave(project.get(), 1, false);
    // The settings go away (the main window closes) before the run.
    SetGlobalSystemSettings(nullptr);
    settings.reset();

    TProjectSaver saver;
    saver.SaveAll();
    // Wait returns only once the save thread is done, so the file is complete when it is read.
    saver.Wait();
    QFile file(project->GetFullFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // More than three newlines means the XML was written formatted, as the settings given at
    // queueing asked.
    EXPECT_GT(file.readAll().count('\n'), 3);
}

} // namespace

}  // namespace save_queue_test
