/*
 * Tests how projects, groups and servers are saved to and loaded from the XML list file, and when
 * deleting a list entry also removes its file. ProjectListFileTest builds one kept project, one
 * temporary entry, one group and two servers. It saves them through TXMLProjectList, reloads each
 * section with a fresh reader, and checks both the file text and what stays in memory.
 * ProjectListDeleteTest installs system settings with a project folder and AllowDelete, deletes
 * single-entry lists, and checks which files remain. Those settings must be installed before any
 * delete and cleared once the test ends.
 */
#include "project/xml_project_list.h"

#include "project/filter_list.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/system_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace project_list_file_test {

namespace {

// Returns an empty array when the file cannot be opened, so each contains() check on a missing
// file is false instead of erroring.
QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProjectListFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        FileName = Dir.filePath(QStringLiteral("SZSS_ProjectList.xml"));
        Xml.SetFilename(FileName);

        // The name holds angle brackets to show such characters survive the XML file. FilterList
        // is marked Persist and comes back after reloading, while DataFilterList does not.
        TProjectListItem* kept = List.Add();
        kept->ProjectName = QStringLiteral("Nightly <sync>");
        kept->ProjectFilename = Dir.filePath(QStringLiteral("nightly.rqx"));
        kept->ProjectGroupID = 2;
        kept->ProjectType = ptDataCompare;
        kept->SourceType = TConnectType::ctSnapshot;
        kept->LastRun = TDateTime{45123.5};
        kept->Favourite = 1;
        kept->SetAskTgtPassword(false);
        kept->ScriptDisplayCfg = "12Y Y";
        kept->FilterList()->Persist = true;
        kept->FilterList()->Add()->Value = QStringLiteral("Kept%");
        kept->DataFilterList()->Add()->Value = QStringLiteral("NotKept");
        // A temporary entry, which saving must drop from both the file and the in-memory list.
        List.Add()->IsTemporary = true;
        List.ProjectSettings()->TextFilter = QStringLiteral("night");
        List.ProjectSettings()->LastActive = 0;

        TProjectGroup* group = Groups.Add();
        group->GroupID = 2;
        group->GroupName = QStringLiteral("Reports");
        group->Favourite = 1;

        // The first server keeps its password through SavePassword. The second only has a typed
        // password, which must never reach the file.
        TServerListItem* kept_server = Servers.Add();
        kept_server->ServerName = QStringLiteral("db1");
        kept_server->UserName = QStringLiteral("sa");
        kept_server->Password = QStringLiteral("KeptSecret1");
        kept_server->SavePassword = true;
        kept_server->Port = 1433;
        TServerListItem* typed = Servers.Add();
        typed->ServerName = QStringLiteral("db2");
        typed->Password = QStringLiteral("TypedSecret2");
    }

    QTemporaryDir Dir;
    QString FileName;
    TXMLProjectList Xml;
    TProjectList List;
    TProjectGroups Groups;
    TServerList Servers;
};

TEST_F(ProjectListFileTest, RoundTripDropsTemporaryEntriesAndUnkeptFilters)
{
    // Saving also removes temporary entries from List itself, so only the kept project remains
    // afterwards.
    ASSERT_TRUE(Xml.Save(&List, &Groups, &Servers));
    ASSERT_EQ(List.Count(), 1);
    // Filters left out of the file stay in memory.
    EXPECT_EQ(List.GetItem(0)->DataFilterList()->Count(), 1);
    // The typed password is left out of the file but stays on the in-memory server.
    EXPECT_EQ(Servers.GetItem(1)->Password, QStringLiteral("TypedSecret2"));

    const QByteArray text = ReadAll(FileName);
    EXPECT_TRUE(text.contains("<ProjectManager>"));
    // Sections come in a fixed order: project list, settings, groups, servers.
    EXPECT_LT(text.indexOf("<ProjectList"), text.indexOf("<ProjectSettings"));
    EXPECT_LT(text.indexOf("<ProjectSettings"), text.indexOf("<ProjectGroups"));
    EXPECT_LT(text.indexOf("<ProjectGroups"), text.indexOf("<ServerList"));
    EXPECT_TRUE(text.contains("Class=\"ProjectListItem\""));
    // Neither password appears as plain text. The kept one still reloads below, so it is stored in
    // some other form.
    EXPECT_FALSE(text.contains("KeptSecret1"));
    EXPECT_FALSE(text.contains("TypedSecret2"));
    EXPECT_FALSE(text.contains("NotKept"));

    TXMLProjectList reader;
    reader.SetFilename(FileName);
    TProjectGroups groups;
    TServerList servers;
    TProjectList list;
    ASSERT_TRUE(reader.LoadGroups(&groups));
    ASSERT_TRUE(reader.LoadServers(&servers));
    ASSERT_TRUE(reader.LoadList(&list));

    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.GetItem(0)->GroupName, QStringLiteral("Reports"));
    EXPECT_EQ(groups.GetItem(0)->Favourite, 1);
    ASSERT_EQ(servers.Count(), 2);
    EXPECT_EQ(servers.GetItem(0)->Password, QStringLiteral("KeptSecret1"));
    EXPECT_EQ(servers.GetItem(0)->Port, 1433);
    EXPECT_TRUE(servers.GetItem(0)->SavePassword);
    // The server saved without SavePassword comes back with an empty password.
    EXPECT_TRUE(servers.GetItem(1)->Password.isEmpty());

    ASSERT_EQ(list.Count(), 1);
    const TProjectListItem* item = list.GetItem(0);
    EXPECT_EQ(item->ProjectName, QStringLiteral("Nightly <sync>"));
    EXPECT_EQ(item->ProjectGroupID, 2);
    EXPECT_EQ(item->ProjectType, ptDataCompare);
    EXPECT_EQ(item->SourceType, TConnectType::ctSnapshot);
    EXPECT_DOUBLE_EQ(item->LastRun.Value, 45123.5);
    EXPECT_EQ(item->ScriptDisplayCfg, QByteArray("12Y Y"));
    EXPECT_FALSE(item->GetAskTgtPassword());
    EXPECT_EQ(item->Favourite, 1);
    ASSERT_EQ(item->FilterList()->Count(), 1);
    EXPECT_EQ(item->FilterList()->GetItem(0)->Value, QStringLiteral("Kept%"));
    EXPECT_TRUE(item->FilterList()->Persist);
    // DataFilterList was not written, so the reloaded entry has none.
    EXPECT_EQ(item->DataFilterList()->Count(), 0);
    EXPECT_EQ(list.ProjectSettings()->TextFilter, QStringLiteral("night"));
    EXPECT_EQ(list.ProjectSettings()->LastActive, 0);
    // After LoadList the reader holds a backup copy of what it loaded, one entry here.
    EXPECT_EQ(reader.BackupList().Count(), 1);
}

TEST_F(ProjectListFileTest, WithoutListTheLastSavedCopyIsWritten)
{
    // This save records the list. The Unsaved entry added next never reaches the file.
    ASSERT_TRUE(Xml.Save(&List, nullptr, nullptr));
    List.Add()->ProjectName = QStringLiteral("Unsaved");
    // With a null list, the writer rewrites the list section from its last saved copy. Null groups
    // leave the groups section out entirely.
    ASSERT_TRUE(Xml.Save(nullptr, nullptr, &Servers));
    EXPECT_FALSE(ReadAll(FileName).contains("<ProjectGroups"));

    TXMLProjectList reader;
    reader.SetFilename(FileName);
    TProjectList list;
    // LoadList appends to what the list already holds, so the file's entry lands at index 1.
    list.Add()->ProjectName = QStringLiteral("Already here");
    ASSERT_TRUE(reader.LoadList(&list));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(1)->ProjectName, QStringLiteral("Nightly <sync>"));
    TProjectGroups groups;
    // A file with no groups section makes LoadGroups fail and leaves groups empty.
    EXPECT_FALSE(reader.LoadGroups(&groups));
    EXPECT_EQ(groups.Count(), 0);
}

TEST_F(ProjectListFileTest, NothingIsWrittenWithoutAFolderAndAMissingFileLoadsNothing)
{
    // Saving into a folder that does not exist fails, and the folder is not created.
    Xml.SetFilename(Dir.filePath(QStringLiteral("missing/list.xml")));
    EXPECT_FALSE(Xml.Save(&List, &Groups, &Servers));
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("missing/list.xml"))));

    TXMLProjectList reader;
    // FileName was never written in this test, so loading it fails and adds no entries.
    reader.SetFilename(FileName);
    TProjectList list;
    EXPECT_FALSE(reader.LoadList(&list));
    EXPECT_EQ(list.Count(), 0);
}

// Deleting entries with AllowDelete on must never reach beyond the project
// folder's project files, whatever the list file says.
class ProjectListDeleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        QDir(Root.path()).mkpath(QStringLiteral("projects/sub"));
        QDir(Root.path()).mkpath(QStringLiteral("elsewhere"));
        Settings.ProjectFolder = Root.filePath(QStringLiteral("projects/"));
        Settings.AllowDelete = true;
        // Installed globally so Delete sees the project folder and AllowDelete. TearDown clears it
        // before Settings is destroyed with the fixture.
        SetGlobalSystemSettings(&Settings);
    }
    void TearDown() override { SetGlobalSystemSettings(nullptr); }

    // Creates an empty file under Root and returns its full path.
    QString Make(const QString& Relative)
    {
        const QString path = Root.filePath(Relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Builds a one-entry list for Path, deletes that entry and returns true only if the file is
    // gone. The entry itself must be removed either way.
    bool DeleteEntryFor(const QString& Path, bool Temporary = false)
    {
        TProjectList list;
        TProjectListItem* item = list.Add();
        item->ProjectFilename = Path;
        item->IsTemporary = Temporary;
        list.Delete(0);
        EXPECT_EQ(list.Count(), 0);
        return !QFile::exists(Path);
    }

    QTemporaryDir Root;
    TSystemSettings Settings;
};

TEST_F(ProjectListDeleteTest, DeletesOnlyProjectFilesInsideTheProjectFolder)
{
    EXPECT_TRUE(DeleteEntryFor(Make(QStringLiteral("projects/a.rqx"))));
    EXPECT_TRUE(DeleteEntryFor(Make(QStringLiteral("projects/sub/b.rqx"))));
    // Each of these files is kept: a file outside the folder, a file without the project
    // extension, the list file itself, a path that climbs out through "..", and a temporary entry.
    EXPECT_FALSE(DeleteEntryFor(Make(QStringLiteral("elsewhere/c.rqx"))));
    EXPECT_FALSE(DeleteEntryFor(Make(QStringLiteral("projects/notes.txt"))));
    EXPECT_FALSE(DeleteEntryFor(Make(QStringLiteral("projects/SZSS_ProjectList.xml"))));
    const QString outside = Make(QStringLiteral("elsewhere/e.rqx"));
    EXPECT_FALSE(DeleteEntryFor(Root.filePath(QStringLiteral("projects/../elsewhere/e.rqx"))));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(DeleteEntryFor(Make(QStringLiteral("projects/temp.rqx")), true));
}

TEST_F(ProjectListDeleteTest, RemovingAnEntryNeverDeletesItsFile)
{
    const QString path = Make(QStringLiteral("projects/imported.rqx"));
    TProjectList list;
    list.Add()->ProjectFilename = path;
    // RemoveEntry drops only the entry, and the out-of-range index 5 changes nothing.
    list.RemoveEntry(0);
    list.RemoveEntry(5);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ProjectListDeleteTest, LinksOutOfTheFolderAreNotFollowed)
{
    const QString target = Make(QStringLiteral("elsewhere/target.rqx"));
    const QString link = Root.filePath(QStringLiteral("projects/link.rqx"));
    // A symlink inside the project folder pointing outside is not deleted, and neither is its
    // target.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(DeleteEntryFor(link));
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(ProjectListDeleteTest, NothingIsDeletedWithoutAllowDelete)
{
    // The same kind of file the first delete test removes stays put once AllowDelete is off.
    Settings.AllowDelete = false;
    EXPECT_FALSE(DeleteEntryFor(Make(QStringLiteral("projects/a.rqx"))));
}

} // namespace

}  // namespace project_list_file_test
