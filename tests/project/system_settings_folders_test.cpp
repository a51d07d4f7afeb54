/*
 * Checks how TSystemSettings picks an output folder for a file, how it keeps its configured
 * folders valid, and that project history round-trips through an XML file. OutputFolderTree builds
 * real folders in a temporary directory and points the settings at them. Every expected path can
 * then be written with "@" and expanded the same way as the inputs. CheckOutputFolderTest runs one
 * table of cases, each giving the current project folder, the file, a style and the expected
 * folder. The history tests use a fixture whose project folder is a fresh temporary directory.
 */
#include "project/system_settings.h"

#include "project/history_test_classes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace system_settings_folders_test {

namespace {

// A tree of folders in a temporary folder; "@" in a case stands for it.
class OutputFolderTree {
public:
    OutputFolderTree()
    {
        // Below "other" only Reports and sub exist, so cases there for any other kind fall back to
        // the project folder itself.
        for (const char* folder : {"proj", "proj/reports", "proj/scripts", "tmp", "other/Reports", "other/sub", "abs"}) {
            QDir().mkpath(FRoot.filePath(QLatin1String(folder)));
        }
        FSettings.ProjectFolder = Expand(QStringLiteral("@proj/"));
        // Reportfolder has no trailing slash while the others have one; the cases expect
        // "@proj/reports/", so the settings add it.
        FSettings.Reportfolder = Expand(QStringLiteral("@proj/reports"));
        FSettings.Scriptfolder = Expand(QStringLiteral("@proj/scripts/"));
        FSettings.Tempfolder = Expand(QStringLiteral("@tmp/"));
    }

    // Every "@" is replaced, including one padded with spaces: " @other " becomes " <root>/other
    // ", and the cases expect that padding trimmed.
    QString Expand(const QString& Text) const { return QString(Text).replace(u'@', FRoot.path() + u'/'); }

    QTemporaryDir FRoot;
    TSystemSettings FSettings;
};

struct OutputFolderCase {
    const char* CurProjectFolder;
    const char* FileName;
    int Style;
    const char* Expected;
};

// Lets gtest print a failing case by its inputs instead of raw bytes.
std::ostream& operator<<(std::ostream& Out, const OutputFolderCase& Case)
{
    return Out << "[" << Case.CurProjectFolder << "] " << Case.FileName << " style " << Case.Style;
}

class CheckOutputFolderTest : public ::testing::TestWithParam<OutputFolderCase> {
protected:
    // gtest builds a new fixture for each parameter, so every case gets a fresh tree.
    OutputFolderTree FTree;
};

TEST_P(CheckOutputFolderTest, FallsBackToFoldersThatExist)
{
    const OutputFolderCase& test = GetParam();
    const QString result = FTree.FSettings.CheckOutputFolder(FTree.Expand(QLatin1String(test.CurProjectFolder)),
                                                             FTree.Expand(QLatin1String(test.FileName)), test.Style);
    EXPECT_EQ(result, FTree.Expand(QLatin1String(test.Expected)));
}

// From the cases, style 0 takes the script folder, 1 the report folder, 2 the project folder and 3
// the temporary folder. A missing absolute folder gives the current project folder, not a folder
// of the kind, even for style 1. An empty current project folder means the configured
// ProjectFolder.
INSTANTIATE_TEST_SUITE_P(Cases, CheckOutputFolderTest, ::testing::Values(
    // Absolute names: their own folder when it exists, else the project's.
    OutputFolderCase{"", "/no/such/folder/x.sql", 0, "@proj/"},
    OutputFolderCase{" @other ", "/no/such/folder/x.sql", 1, "@other/"},
    OutputFolderCase{"@other/", " @abs/x.sql ", 0, "@abs/"},
    // A project in the default project folder uses the folder of the kind.
    OutputFolderCase{"@proj/", "x.sql", 0, "@proj/scripts/"},
    OutputFolderCase{"@proj", "x.sql", 1, "@proj/reports/"},
    OutputFolderCase{"", "x.sql", 2, "@proj/"},
    OutputFolderCase{"@proj/", "", 3, "@tmp/"},
    // A project elsewhere: its own sub-folder of the kind when that exists.
    OutputFolderCase{"@other/", "x.sql", 1, "@other/Reports/"},
    OutputFolderCase{"@other/", "x.sql", 0, "@other/"},
    OutputFolderCase{"@other/", "x.sql", 2, "@other/"},
    OutputFolderCase{"@other/", "x.sql", 3, "@other/"},
    // Relative names: below the project's folder when that folder exists.
    OutputFolderCase{"@other/", "sub/x.sql", 0, "@other/sub/"},
    OutputFolderCase{"@other/", "none/x.sql", 1, "@other/Reports/"},
    OutputFolderCase{"", "scripts/x.sql", 1, "@proj/scripts/"}));

// A configured folder of the kind that no longer exists gives ProjectFolder, not the missing path.
TEST(CheckOutputFolderFallbackTest, AMissingFolderOfTheKindGivesTheProjectFolder)
{
    OutputFolderTree tree;
    tree.FSettings.Reportfolder = tree.Expand(QStringLiteral("@gone/"));
    EXPECT_EQ(tree.FSettings.CheckOutputFolder(QString(), QStringLiteral("x.htm"), 1), tree.FSettings.ProjectFolder);
}

TEST(ValidateFolderTest, AnEmptyFolderTakesTheProjectFolderAndAMissingOneFails)
{
    OutputFolderTree tree;
    TSystemSettings& settings = tree.FSettings;
    // Validating an existing folder adds the trailing slash.
    EXPECT_TRUE(settings.ValidateReportFolder());
    EXPECT_EQ(settings.Reportfolder, tree.Expand(QStringLiteral("@proj/reports/")));

    settings.Scriptfolder.clear();
    EXPECT_TRUE(settings.ValidateScriptFolder());
    EXPECT_EQ(settings.Scriptfolder, settings.ProjectFolder);

    // A missing folder fails and is left as it was, not replaced by the project folder.
    settings.Reportfolder = tree.Expand(QStringLiteral("@gone"));
    EXPECT_FALSE(settings.ValidateReportFolder());
    EXPECT_EQ(settings.Reportfolder, tree.Expand(QStringLiteral("@gone")));

    // With both folders empty there is nothing to fall back to, so validation fails.
    settings.ProjectFolder.clear();
    settings.Scriptfolder.clear();
    EXPECT_FALSE(settings.ValidateScriptFolder());
}

class ProjectHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { FSettings.ProjectFolder = FDir.path() + u'/'; }

    // The history file lives directly in the project folder unless another file name is passed.
    QString HistoryFile() const { return FSettings.ProjectFolder + QStringLiteral("ZarvoProjectHistory.xml"); }

    QTemporaryDir FDir;
    TSystemSettings FSettings;
};

TEST_F(ProjectHistoryTest, SavedHistoryLoadsBackInPlaceOfTheItemsHeld)
{
    THistoryTestList saved;
    saved.Add(4, QStringLiteral("First"))->LastUsed = TDateTime{45000.25};
    saved.Add(9, QStringLiteral("Second"));
    ASSERT_TRUE(FSettings.SaveProjectHistory(&saved, QString()));

    QFile file(HistoryFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Whitespace between tags is removed, so the check below does not depend on how the writer
    // indents.
    const QString text =
        QString::fromUtf8(file.readAll()).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    EXPECT_TRUE(text.contains(R"(<History><HistoryItems><HistoryList><HistoryItem Class="HistoryTestItem">)"))
        << text.toStdString();

    THistoryTestList loaded;
    // This item is not in the file; the count of 2 below shows that loading replaces the list
    // rather than adding to it.
    loaded.Add(1, QStringLiteral("Old"));
    ASSERT_TRUE(FSettings.LoadProjectHistory(&loaded, QString()));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Item(0)->PID, 4);
    EXPECT_EQ(loaded.Item(0)->LastUsed, TDateTime{45000.25});
    EXPECT_EQ(loaded.Item(1)->HistoryName, QStringLiteral("Second"));
    // The list's own counter shows its after-load step ran exactly once.
    EXPECT_EQ(loaded.FLoadedCalls, 1);
}

TEST_F(ProjectHistoryTest, AnAlternateFileNameIsUsedInsteadOfTheProjectFolder)
{
    const QString alternate = FDir.filePath(QStringLiteral("elsewhere.xml"));
    THistoryTestList saved;
    saved.Add(2, QStringLiteral("Only"));
    ASSERT_TRUE(FSettings.SaveProjectHistory(&saved, alternate));
    // When an alternate name is given, the project folder's history file is never created.
    EXPECT_FALSE(QFile::exists(HistoryFile()));

    THistoryTestList loaded;
    ASSERT_TRUE(FSettings.LoadProjectHistory(&loaded, alternate));
    EXPECT_EQ(loaded.Count(), 1);
}

TEST_F(ProjectHistoryTest, AMissingOrBrokenFileLeavesTheItemsInPlace)
{
    THistoryTestList history;
    history.Add(1, QStringLiteral("Kept"));
    EXPECT_FALSE(FSettings.LoadProjectHistory(&history, QString()));
    // A null list fails as well.
    EXPECT_FALSE(FSettings.LoadProjectHistory(nullptr, QString()));
    EXPECT_EQ(history.Count(), 1);

    QFile file(HistoryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<History><HistoryItems>");
    file.close();
    // A truncated document throws instead of returning false, and the held item survives.
    EXPECT_ANY_THROW(FSettings.LoadProjectHistory(&history, QString()));
    EXPECT_EQ(history.Count(), 1);
}

} // namespace

}  // namespace system_settings_folders_test
