/*
 * Checks the free functions behind the project scanner one rule at a time, with no form involved.
 * The rules covered are scanning a folder for project files, matching and replacing text in one
 * field, choosing which connection field of a project matches first, the type and server filters,
 * checking a list entry's file on disk, and reading and adding a scanned project. Projects are
 * built in memory through MakeScanProject, or written under a temporary home through
 * WriteScanProject when a real file is needed. Each TTempHome gives its test its own folder, so
 * file cases in different tests do not see one another.
 */
#include "app/project_scan_rules.h"

#include "project/connection.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "app/project_scan_fixture.h"
#include "project/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace project_scan_rules_test {

namespace {

// Creates or truncates Path and writes one byte into it. A failed open ends only this helper,
// because ASSERT_TRUE returns from the void function and not from the calling test.
void TouchFile(const QString& Path)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The folder holds decoys beside the three project files: a sub folder whose own name ends in
// .rqx, a text file, a name with .rqx in the middle, and a project file one level down. The files
// are created in the order b, a, c, yet the names are expected back in the order a, b, c with
// their letter case kept.
TEST(ProjectScanRulesTest, FolderScanFindsProjectFilesInAnyCaseButNotInSubFolders)
{
    TTempHome home;
    const QString folder = home.Path() + QStringLiteral("scan/");
    QDir().mkpath(folder + QStringLiteral("deeper"));
    QDir().mkpath(folder + QStringLiteral("folder.rqx"));
    for (const char* name : {"b.RQX", "a.rqx", "c.Rqx", "notes.txt", "old.rqx.bak", "deeper/d.rqx"}) {
        TouchFile(folder + QString::fromLatin1(name));
    }
    EXPECT_EQ(ScanProjectFolder(folder), (QStringList{"a.rqx", "b.RQX", "c.Rqx"}));
    // A folder that does not exist and an empty path both give an empty list rather than a
    // failure.
    EXPECT_TRUE(ScanProjectFolder(folder + QStringLiteral("missing/")).isEmpty());
    EXPECT_TRUE(ScanProjectFolder(QString()).isEmpty());
}

// One field-level case: Text is searched for in Field under the two flags. Matches is the expected
// result of the match.
struct TFieldCase {
    const char* Field;
    const char* Text;
    bool WholeWords;
    bool CaseSensitive;
    bool Matches;
    const char* Replaced;   // the field after replacing the match with "new"
};

class ScanFieldTest : public ::testing::TestWithParam<TFieldCase> {};

// Checks that ScanFieldReplaced changes the very occurrence that ScanFieldMatches found. With the
// field 'srv-Srv' and the text 'Srv', a case-sensitive search replaces the second word, giving
// 'srv-new'. Ignoring case replaces the first word, giving 'new-Srv'.
TEST_P(ScanFieldTest, MatchAndReplacementFollowTheSameLetterCaseRule)
{
    const TFieldCase& c = GetParam();
    TScanSearch search;
    search.Text = QString::fromLatin1(c.Text);
    search.WholeWords = c.WholeWords;
    search.CaseSensitive = c.CaseSensitive;
    const QString field = QString::fromLatin1(c.Field);
    EXPECT_EQ(ScanFieldMatches(field, search), c.Matches);
    EXPECT_EQ(ScanFieldReplaced(field, search, QStringLiteral("new")), QString::fromLatin1(c.Replaced));
}

// Whole words, in these cases, means the whole field must equal the text. 'PROD' matches 'prod'
// when case is ignored, but 'prod-2' does not match. Without whole words, 'a-prod-b' has its
// middle part replaced. A field that does not match comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ScanFieldTest,
                         ::testing::Values(
                             // The occurrence matched under the case rule is the one replaced.
                             TFieldCase{"srv-Srv", "Srv", false, true, true, "srv-new"},
                             TFieldCase{"srv-Srv", "Srv", false, false, true, "new-Srv"},
                             TFieldCase{"srv-srv", "Srv", false, true, false, "srv-srv"},
                             TFieldCase{"PROD", "prod", true, false, true, "new"},
                             TFieldCase{"PROD", "prod", true, true, false, "PROD"},
                             TFieldCase{"prod-2", "prod", true, false, false, "prod-2"},
                             TFieldCase{"a-prod-b", "prod", false, false, true, "a-new-b"}));

// Name labels the generated test. SourceOnly and TargetOnly restrict which side's fields are
// searched, and Expected is the field that FindScanMatch must report.
struct TFindCase {
    const char* Name;
    TProjectType Type;
    const char* Text;
    bool SourceOnly;
    bool TargetOnly;
    TScanMatch Expected;
};

class ScanFindTest : public ::testing::TestWithParam<TFindCase> {};

// Every case uses the same project: servers alpha-src and alpha-tgt, databases sales and stock,
// users reader and writer. Both servers contain 'alpha', so the result shows which side is tried
// first.
TEST_P(ScanFindTest, TargetFieldsAreTestedBeforeSourceFields)
{
    const TFindCase& c = GetParam();
    const std::unique_ptr<TBaseProject> project = MakeScanProject(
        {QStringLiteral("P"), c.Type, QStringLiteral("alpha-src"), QStringLiteral("sales"),
         QStringLiteral("alpha-tgt"), QStringLiteral("stock"), QStringLiteral("reader"), QStringLiteral("writer")});
    TScanSearch search;
    search.Text = QString::fromLatin1(c.Text);
    search.SourceOnly = c.SourceOnly;
    search.TargetOnly = c.TargetOnly;
    EXPECT_EQ(FindScanMatch(*project, search), c.Expected);
}

// With no side flag the target server wins over the source server, and setting both flags finds
// nothing. 'READ' finds the source user 'reader', so matching ignores case by default, and 'stoc'
// finds part of the target database. A schema view has no target, so TargetOnly finds nothing on
// it, while a plain search falls back to its source server. The lambda turns each case's Name into
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanFindTest,
    ::testing::Values(TFindCase{"BothSides", ptSchemaCompare, "alpha", false, false, smTargetServer},
                      TFindCase{"SourceOnly", ptSchemaCompare, "alpha", true, false, smSourceServer},
                      TFindCase{"TargetOnly", ptSchemaCompare, "alpha", false, true, smTargetServer},
                      TFindCase{"BothOnlyFlags", ptSchemaCompare, "alpha", true, true, smNone},
                      TFindCase{"SourceUser", ptSchemaCompare, "READ", false, false, smSourceUser},
                      TFindCase{"TargetDatabase", ptDataCompare, "stoc", false, false, smTargetDatabase},
                      TFindCase{"SourceDatabase", ptSchemaCompare, "sales", false, true, smNone},
                      TFindCase{"ViewHasNoTarget", ptSchemaView, "alpha", false, true, smNone},
                      TFindCase{"ViewSource", ptSchemaView, "alpha", false, false, smSourceServer}),
    [](const ::testing::TestParamInfo<TFindCase>& Info) { return std::string(Info.param.Name); });

// Both servers contain 'alpha', so the reported match is the target server. Replacing it must
// leave the source server untouched and set FHasChanged.
TEST(ProjectScanRulesTest, ReplacingChangesOnlyTheMatchedFieldAndMarksTheProject)
{
    const std::unique_ptr<TBaseProject> project =
        MakeScanProject({QStringLiteral("P"), ptSchemaCompare, QStringLiteral("alpha-src"), QStringLiteral("db"),
                         QStringLiteral("alpha-tgt"), QStringLiteral("db")});
    TScanSearch search;
    search.Text = QStringLiteral("alpha");
    const TScanMatch match = FindScanMatch(*project, search);
    ASSERT_TRUE(ReplaceScanMatch(*project, match, search, QStringLiteral("beta")));
    auto& compare = dynamic_cast<TSchemaCompareProject&>(*project);
    EXPECT_EQ(compare.TargetConnection()->ServerName(), QStringLiteral("beta-tgt"));
    EXPECT_EQ(compare.SourceConnection()->ServerName(), QStringLiteral("alpha-src"));
    EXPECT_TRUE(project->FHasChanged);
    // A field that no longer matches is left alone.
    project->FHasChanged = false;
    // The target server now reads 'beta-tgt', so replacing there again returns false, and the
    // project must not be marked as changed.
    EXPECT_FALSE(ReplaceScanMatch(*project, smTargetServer, search, QStringLiteral("beta")));
    EXPECT_FALSE(project->FHasChanged);
}

// stfNone keeps any type, shown here with a snapshot project. Each other filter keeps only its own
// type.
TEST(ProjectScanRulesTest, TypeFilterKeepsTheChosenTypeOnly)
{
    const struct {
        TScanTypeFilter Filter;
        TProjectType Type;
        bool Keeps;
    } cases[] = {
        {stfNone, ptSnapshot, true},           {stfSchemaCompare, ptSchemaCompare, true},
        {stfSchemaCompare, ptDataCompare, false}, {stfDataCompare, ptDataCompare, true},
        {stfDataCompare, ptSchemaView, false},  {stfSchemaView, ptSchemaView, true},
        {stfSchemaView, ptSchemaCompare, false},
    };
    for (const auto& c : cases) {
        // The streamed values label a failing case with its filter and its type.
        EXPECT_EQ(ScanTypeFilterKeeps(c.Filter, c.Type), c.Keeps) << c.Filter << " " << c.Type;
    }
}

// The data compare project has servers Prod1 and dev1 and databases Sales and sales_copy. The
// schema view must be kept in every case.
TEST(ProjectScanRulesTest, ServerFilterRemovesOnlyCompareProjectsWithoutTheText)
{
    const std::unique_ptr<TBaseProject> compare =
        MakeScanProject({QStringLiteral("C"), ptDataCompare, QStringLiteral("Prod1"), QStringLiteral("Sales"),
                         QStringLiteral("dev1"), QStringLiteral("sales_copy")});
    const std::unique_ptr<TBaseProject> view =
        MakeScanProject({QStringLiteral("V"), ptSchemaView, QStringLiteral("other"), QStringLiteral("x")});
    const struct {
        const char* Server;
        const char* Database;
        bool CompareKept;
    } cases[] = {
        {"prod", "", true},   {"DEV", "", true},       {"qa", "", false},
        {"", "COPY", true},   {"", "stock", false},    {"prod", "stock", false},
        {"qa", "sales", false}, {"dev", "SALES", true},
    };
    // The text is found as part of either side's value, ignoring case, and an empty text does not
    // filter. When both texts are given, both must be found: 'prod' with 'stock' drops the
    // project, while 'dev' with 'SALES' keeps it.
    for (const auto& c : cases) {
        const QString server = QString::fromLatin1(c.Server);
        const QString database = QString::fromLatin1(c.Database);
        EXPECT_EQ(ScanServerFilterKeeps(*compare, server, database), c.CompareKept) << c.Server << "/" << c.Database;
        EXPECT_TRUE(ScanServerFilterKeeps(*view, server, database));
    }
}

// Here.rqx exists only in Elsewhere, so an entry naming it is present. Moved.rqx exists only in
// the project folder, so an entry pointing into Elsewhere is repaired to the project folder path.
// Gone.rqx exists nowhere, so its entry keeps its path whichever folder it names.
TEST(ProjectScanRulesTest, EntryFilesArePresentRepairedOrMissing)
{
    TTempHome home;
    const QString projectFolder = home.Path() + QStringLiteral("Projects/");
    const QString otherFolder = home.Path() + QStringLiteral("Elsewhere/");
    const QString present = WriteScanProject(otherFolder, QStringLiteral("Here.rqx"), {QStringLiteral("Here")});
    WriteScanProject(projectFolder, QStringLiteral("Moved.rqx"), {QStringLiteral("Moved")});
    TProjectList list;
    const struct {
        QString FileName;
        TScanEntryFile Expected;
        QString AfterwardsFileName;
    } cases[] = {
        {present, TScanEntryFile::Present, present},
        {otherFolder + QStringLiteral("Moved.rqx"), TScanEntryFile::Repaired, projectFolder + QStringLiteral("Moved.rqx")},
        {otherFolder + QStringLiteral("Gone.rqx"), TScanEntryFile::Missing, otherFolder + QStringLiteral("Gone.rqx")},
        {projectFolder + QStringLiteral("Gone.rqx"), TScanEntryFile::Missing, projectFolder + QStringLiteral("Gone.rqx")},
    };
    // Every case adds a fresh entry to the same list. RevertPathToStd must be set only on a
    // repair, and ScheduleForDelete only on a missing file.
    for (const auto& c : cases) {
        TProjectListItem& entry = *list.Add();
        entry.ProjectFilename = c.FileName;
        EXPECT_EQ(CheckScannedEntryFile(entry, projectFolder), c.Expected) << c.FileName.toStdString();
        EXPECT_EQ(entry.ProjectFilename, c.AfterwardsFileName);
        EXPECT_EQ(entry.RevertPathToStd, c.Expected == TScanEntryFile::Repaired);
        EXPECT_EQ(entry.ScheduleForDelete, c.Expected == TScanEntryFile::Missing);
    }
}

// A written data compare project reads back with its type. A missing file and a file holding a
// single byte both give nullptr.
TEST(ProjectScanRulesTest, ReadingAndAddingAScannedProject)
{
    TTempHome home;
    const QString path = WriteScanProject(home.Path(), QStringLiteral("Orders.rqx"),
                                          {QStringLiteral("Orders"), ptDataCompare, QStringLiteral("prod"),
                                           QStringLiteral("orders"), QStringLiteral("test"), QStringLiteral("orders")});
    const std::unique_ptr<TBaseProject> project = ReadScannedProject(path);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetProjectType(), ptDataCompare);
    EXPECT_EQ(ReadScannedProject(home.Path() + QStringLiteral("None.rqx")), nullptr);
    TouchFile(home.Path() + QStringLiteral("Broken.rqx"));
    EXPECT_EQ(ReadScannedProject(home.Path() + QStringLiteral("Broken.rqx")), nullptr);

    // Adding copies the name, type and file name into a new entry. The entry's Source and Target
    // texts must equal each connection's DisplayName.
    TProjectList list;
    ASSERT_TRUE(AddScannedProject(list, *project, path));
    ASSERT_EQ(list.Count(), 1);
    const TProjectListItem& entry = *list.GetItem(0);
    EXPECT_EQ(entry.ProjectName, QStringLiteral("Orders"));
    EXPECT_EQ(entry.ProjectType, ptDataCompare);
    EXPECT_EQ(entry.ProjectFilename, path);
    EXPECT_EQ(entry.Source, project->SourceConnection()->DisplayName());
    EXPECT_EQ(entry.Target, dynamic_cast<TSchemaCompareProject&>(*project).TargetConnection()->DisplayName());
    // A name already in the list, in any letter case, is not added again.
    project->SetProjectName(QStringLiteral("ORDERS"));
    EXPECT_FALSE(AddScannedProject(list, *project, path));
    EXPECT_EQ(list.Count(), 1);
}

} // namespace

} // namespace project_scan_rules_test
