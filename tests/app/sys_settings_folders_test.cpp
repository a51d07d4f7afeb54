/*
 * Checks the folder rules of the system settings. SysProposedFolders proposes Reports, Temp and
 * Script folders under a project folder, each ending in a slash, whether or not the project path
 * had one. SysProjectFolderChanged ignores letter case, surrounding spaces and a trailing slash,
 * but treats empty text as a change. CheckSysFolders creates any missing folder along with its
 * parents. It fails either with a note naming the field it could not create or, for a blank
 * project, with no note.
 */
#include "app/sys_settings_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sys_settings_folders_test {

TEST(SysSettingsFoldersTest, AProjectFolderProposesItsReportsTempAndScriptFolders)
{
    // Both spellings, with and without the trailing slash, must give the same proposals.
    for (const QString& project : {QStringLiteral("/data/zarvo"), QStringLiteral("/data/zarvo/")}) {
        const TSysProposedFolders proposed = SysProposedFolders(project);
        EXPECT_EQ(proposed.Report, QStringLiteral("/data/zarvo/Reports/"));
        EXPECT_EQ(proposed.Temp, QStringLiteral("/data/zarvo/Temp/"));
        EXPECT_EQ(proposed.Script, QStringLiteral("/data/zarvo/Script/"));
    }
}

TEST(SysSettingsFoldersTest, OnlyAnotherFolderCountsAsAChangeNotItsLetterCaseOrDelimiter)
{
    const struct {
        const char* Typed;
        bool Changed;
    } cases[] = {{"/Data/Zarvo/", false}, {"/data/zarvo", false}, {" /data/zarvo/ ", false},
                 {"/data/zarvo2/", true}, {"", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(SysProjectFolderChanged(QString::fromLatin1(c.Typed), QStringLiteral("/data/zarvo/")), c.Changed)
            << c.Typed;
    }
}

class SysFolderCheckTest : public ::testing::Test {
protected:
    QString Under(const QString& Name) const { return FDir.path() + u'/' + Name; }

    TSysFolderTexts Texts()
    {
        // The temp folder sits three levels under a folder that does not exist yet, so it can only
        // be made along with its parents.
        return {Under(QStringLiteral("proj/")), Under(QStringLiteral("proj/Reports/")),
                Under(QStringLiteral("deep/tmp/data/")), Under(QStringLiteral("proj/Script/"))};
    }

    QTemporaryDir FDir;
};

TEST_F(SysFolderCheckTest, MissingFoldersAreCreatedWithTheirParents)
{
    const TSysFolderCheck check = CheckSysFolders(Texts(), QStringLiteral("/elsewhere/"));
    EXPECT_TRUE(check.Passed);
    EXPECT_TRUE(check.Note.isEmpty());
    for (const QString& folder : {QStringLiteral("proj"), QStringLiteral("proj/Reports"),
                                  QStringLiteral("deep/tmp/data"), QStringLiteral("proj/Script")}) {
        EXPECT_TRUE(QFileInfo(Under(folder)).isDir()) << folder.toStdString();
    }
}

TEST_F(SysFolderCheckTest, AFolderThatCannotBeMadeFailsWithItsNote)
{
    // A file where a folder would have to go makes creation fail.
    QFile blocker(Under(QStringLiteral("blocker")));
    // A plain file at this path makes blocker/sub impossible to create.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = Under(QStringLiteral("blocker/sub/"));
    const struct {
        int Which;   // 0 project, 1 report, 2 temp, 3 script
        const char* Start;
    } cases[] = {{0, "Your project path "}, {1, "Your reports path "}, {2, "Your Temp path "},
                 {3, "Your Script path "}};
    for (const auto& c : cases) {
        TSysFolderTexts texts = Texts();
        QString* fields[] = {&texts.Project, &texts.Report, &texts.Temp, &texts.Script};
        *fields[c.Which] = blocked;
        const TSysFolderCheck check = CheckSysFolders(texts, QString());
        EXPECT_FALSE(check.Passed) << c.Which;
        // The note is the field's opening words, the path as typed, then a fixed tail.
        EXPECT_EQ(check.Note, QString::fromLatin1(c.Start) + blocked +
                                  QStringLiteral(" cannot be created (and does not appear to exist). Save failed"));
    }
}

TEST_F(SysFolderCheckTest, EmptyFoldersFail)
{
    TSysFolderTexts noProject = Texts();
    // A project path of spaces only fails with no note at all.
    noProject.Project = QStringLiteral("  ");
    const TSysFolderCheck project = CheckSysFolders(noProject, QString());
    EXPECT_FALSE(project.Passed);
    EXPECT_TRUE(project.Note.isEmpty());

    TSysFolderTexts noReport = Texts();
    noReport.Report.clear();
    const TSysFolderCheck report = CheckSysFolders(noReport, QString());
    EXPECT_FALSE(report.Passed);
    // An empty report path still gives a note, with the empty path leaving two spaces in its
    // place.
    EXPECT_EQ(report.Note,
              QStringLiteral("Your reports path  cannot be created (and does not appear to exist). Save failed"));
}

} // namespace sys_settings_folders_test
