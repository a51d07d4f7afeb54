/*
 * Tests that removing an installed folder deletes only what the install listed. The fixture
 * unpacks a three-file installer into app, beside a canary folder, and each test then calls
 * RemoveInstalledFiles on app and checks what remains. A full removal leaves no app folder and
 * leaves the canary alone. A file of the user's own survives together with its folder.
 * Parameterised cases swap a listed file or folder for a link to the canary and expect a refusal
 * that names the entry, with the record and the link both kept. A folder that does not exist gives
 * exactly one failure, naming it.
 */
#include "installer/installed_files_removal.h"

#include "core/qstring_printer.h"
#include "installer/payload_builder.h"
#include "installer/payload_extract.h"
#include "installer/payload_stage_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace installed_files_removal_test {

// An install of three files in two folders, and a canary folder beside it.
class InstalledFilesRemovalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path helper builds on Root.path(), so the temporary folder must exist before
        // anything else is made.
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("canary"));
        ASSERT_TRUE(WriteWholeFile(Path("canary/keep.txt"), "the canary"));
        TPayloadBuilder payload;
        payload.AddFile("bin/sqlqrx", "program", 0755)
            .AddFile("share/sqlqrx/notes.txt", "notes")
            .AddFile("share/sqlqrx/reports/a.xml", "<a/>");
        // UnzipToFolder fills alert with its reason on failure, and the assertion prints it.
        QString alert;
        ASSERT_TRUE(payload.WriteInstaller(Path("sqlqrx.run")));
        ASSERT_TRUE(QDir(Root.path()).mkpath("app"));
        // Nothing else in the fixture writes to app, so the installed-files record that
        // RemoveInstalledFiles reads is produced by this unpacking.
        ASSERT_TRUE(UnzipToFolder(Path("sqlqrx.run"), App(), alert)) << alert.toStdString();
    }

    QString Path(const QString& Name) const { return QDir(Root.path()).filePath(Name); }
    QString App() const { return Path("app"); }
    QString AppFile(const QString& Name) const { return QDir(App()).filePath(Name); }

    QTemporaryDir Root;
};

TEST_F(InstalledFilesRemovalTest, RemovesTheFilesTheirFoldersTheRecordAndTheEmptyFolder)
{
    QStringList failures;
    EXPECT_TRUE(RemoveInstalledFiles(App(), failures)) << failures.join('\n').toStdString();
    // A true result must also come with no failures, so a success that still reports messages is
    // caught.
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(App()));
    // The canary sits beside app, so its survival shows that removal stayed inside app.
    EXPECT_TRUE(QFileInfo::exists(Path("canary/keep.txt")));
}

TEST_F(InstalledFilesRemovalTest, KeepsTheUsersOwnFilesAndTheirFolders)
{
    // mine.txt is not in the payload, so it is unlisted and must stay, and share/sqlqrx must stay
    // too because it is not empty.
    ASSERT_TRUE(WriteWholeFile(AppFile("share/sqlqrx/mine.txt"), "the user's"));
    QStringList failures;
    EXPECT_TRUE(RemoveInstalledFiles(App(), failures)) << failures.join('\n').toStdString();
    EXPECT_EQ(ReadWholeFile(AppFile("share/sqlqrx/mine.txt")), "the user's");
    // bin held only the listed program, so it empties and goes; reports likewise held only a.xml.
    EXPECT_FALSE(QFileInfo::exists(AppFile("bin")));
    EXPECT_FALSE(QFileInfo::exists(AppFile("share/sqlqrx/reports")));
    EXPECT_FALSE(QFileInfo::exists(AppFile("installed-files")));
}

// A listed file or folder that became a link to the canary: the link is
// not followed, what it stands for is named, and the record stays.
struct PlantedCase {
    const char* Name;
    const char* Planted; // replaced by a link to the canary folder
    const char* Failure;
};

void PrintTo(const PlantedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PlantedLinkRemovalTest : public InstalledFilesRemovalTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLinkRemovalTest, IsNotFollowedAndIsNamed)
{
    const QString planted = AppFile(GetParam().Planted);
    // A listed folder is removed with its contents first, because QFile::link does not replace an
    // existing path.
    ASSERT_TRUE(QFileInfo(planted).isDir() ? QDir(planted).removeRecursively() : QFile::remove(planted));
    ASSERT_TRUE(QFile::link(Path("canary"), planted));
    QStringList failures;
    // One entry was left, so the call reports false even though the other entries are still
    // removed.
    EXPECT_FALSE(RemoveInstalledFiles(App(), failures));
    EXPECT_TRUE(failures.join('\n').contains(QLatin1String(GetParam().Failure))) << failures.join('\n').toStdString();
    EXPECT_EQ(ReadWholeFile(Path("canary/keep.txt")), "the canary");
    // The link itself stays in place: it is neither followed nor deleted.
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    // The record is kept whenever any listed entry was left behind.
    EXPECT_TRUE(QFileInfo::exists(AppFile("installed-files")));
    EXPECT_FALSE(QFileInfo::exists(AppFile("bin/sqlqrx"))) << "the other files still go";
}

// A file turned into a link is named by itself as no longer a file, while a folder turned into a
// link is reported through the listed file inside it, a.xml, because a folder on its way is a
// link.
INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkRemovalTest,
    ::testing::Values(
        PlantedCase{"FileBecameALink", "share/sqlqrx/notes.txt", "share/sqlqrx/notes.txt was left: it is no longer a file"},
        PlantedCase{"FolderBecameALink", "share/sqlqrx/reports",
                    "share/sqlqrx/reports/a.xml was left: a folder on its way is a link or a file"}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.Name); });

TEST(InstalledFilesRemoval, AFolderThatIsGoneIsNamed)
{
    QStringList failures;
    // No fixture here, and this path never exists.
    EXPECT_FALSE(RemoveInstalledFiles("/nonexistent/sqlqrx", failures));
    // Exactly one failure: removal stops at opening the folder rather than reporting every entry.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("/nonexistent/sqlqrx cannot be opened")) << failures[0].toStdString();
}

} // namespace installed_files_removal_test
