/*
 * Checks file-name pattern expansion and the name helpers around it. SampleValues builds one set
 * of pattern values with a frozen clock. A table of pattern strings is expanded against those
 * values, and the expected results pin down each placeholder, the folder joins and how stray
 * percent signs are treated. A second table drives SetProjectPatternValues from project
 * descriptions and checks the project, source and target texts it writes. Separate tests cover the
 * folder and extension predicates and the length and dot rules of CleanInsertedName.
 */
#include "project/completion_file_name.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace completion_file_name_test {

namespace {

const QDateTime FixedMoment(QDate(2026, 3, 7), QTime(9, 5, 4, 7));

// Builds the values every expansion case uses. Without a project, the name, source and target
// texts stay default, and the cases with WithProject false expect %p, %a and %b to be left exactly
// as typed.
TFileNamePatternValues SampleValues(bool WithProject)
{
    TFileNamePatternValues values;
    if (WithProject) {
        values.ProjectName = QStringLiteral("Sales");
        values.SourceText = QStringLiteral("SRC_db");
        values.TargetText = QStringLiteral("TGT_db");
    }
    values.ProjectFolder = QStringLiteral("/out/proj/");
    // The report folder alone lacks a trailing slash, yet %r%p must give /out/rep/Sales, so
    // expansion adds the delimiter when it is missing.
    values.ReportFolder = QStringLiteral("/out/rep");
    values.ScriptFolder = QStringLiteral("/out/scr/");
    values.DocumentsFolder = QStringLiteral("/home/u/Documents/");
    values.RandomNum = QStringLiteral("42");
    values.Moment = FixedMoment;
    return values;
}

} // namespace

struct ExpandCase {
    QString Pattern;
    bool WithProject;
    QString Expanded;
};

// Shows each generated case by its pattern in test output.
void PrintTo(const ExpandCase& Case, std::ostream* os)
{
    PrintTo(Case.Pattern, os);
}

class ExpandFileNamePatternTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandFileNamePatternTest, ReplacesEveryPatternOnceWithAFixedClock)
{
    EXPECT_EQ(ExpandFileNamePattern(GetParam().Pattern, SampleValues(GetParam().WithProject)), GetParam().Expanded);
}

// Upper- and lower-case letters select the same value, and a backslash after a folder is read as a
// delimiter. One slash after a folder already ending in one is not doubled, but a double slash
// keeps one extra. Unknown letters, a trailing % and %% stay literal. %%d giving %07 shows the
// first percent kept as text while the second starts a placeholder.
INSTANTIATE_TEST_SUITE_P(Patterns, ExpandFileNamePatternTest, ::testing::Values(
    ExpandCase{"%p_%a_%b.sql", true, "Sales_SRC_db_TGT_db.sql"},
    ExpandCase{"%P_%A_%B_%p", true, "Sales_SRC_db_TGT_db_Sales"},
    ExpandCase{"%p_%a_%b.sql", false, "%p_%a_%b.sql"},
    ExpandCase{"%F\\%P", true, "/out/proj/Sales"},
    ExpandCase{"%f/%p", true, "/out/proj/Sales"},
    ExpandCase{"%f%p", true, "/out/proj/Sales"},
    ExpandCase{"%f//%p", true, "/out/proj//Sales"},
    ExpandCase{"%r%p", true, "/out/rep/Sales"},
    ExpandCase{"%T\\Run_%1.log", false, "/out/scr/Run_42.log"},
    ExpandCase{"%o", false, "/home/u/Documents/"},
    ExpandCase{"%y-%m-%d %h.%n.%s.%z", false, "2026-03-07 09.05.04.007"},
    ExpandCase{"%Y%M%D%H%N%S%Z", false, "20260307090504007"},
    ExpandCase{"%d%d", false, "0707"},
    ExpandCase{"100%", false, "100%"},
    ExpandCase{"%x%%q%", false, "%x%%q%"},
    ExpandCase{"%%d", false, "%07"},
    ExpandCase{"", true, ""}));

// The inserted name and script folder hold placeholder-like text, and the expected result shows
// they come through untouched, so substituted text is never scanned again.
TEST(ExpandFileNamePattern, NeverExpandsTextItInserted)
{
    TFileNamePatternValues values = SampleValues(true);
    values.ProjectName = QStringLiteral("Evil%f%d");
    values.ScriptFolder = QStringLiteral("/home/%dave/");
    EXPECT_EQ(ExpandFileNamePattern(QStringLiteral("%t%p.sql"), values), QStringLiteral("/home/%dave/Evil%f%d.sql"));
}

// With an empty script folder, %t/ must vanish together with its slash, giving Sales.sql rather
// than /Sales.sql.
TEST(ExpandFileNamePattern, EmptyFolderNeverLeadsToTheRoot)
{
    TFileNamePatternValues values = SampleValues(true);
    values.ScriptFolder.clear();
    EXPECT_EQ(ExpandFileNamePattern(QStringLiteral("%t/%p.sql"), values), QStringLiteral("Sales.sql"));
}

// A project description and the %p, %a and %b texts it gives; an empty
// expectation in A or B stands for a pattern left in place.
struct ProjectTextCase {
    const char* Name;
    TCompletionProject Project;
    // The NoSourceBlankTarget case shows that, when set, a target text that would otherwise stay
    // unset becomes an empty string.
    bool Blank;
    // When true, characters such as < > | * are removed from the inserted texts; when false they
    // are kept.
    bool Strip;
    QString P;
    std::optional<QString> A;
    std::optional<QString> B;
};

void PrintTo(const ProjectTextCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ProjectPatternValuesTest : public ::testing::TestWithParam<ProjectTextCase> {};

TEST_P(ProjectPatternValuesTest, GivesCleanProjectAndServerTexts)
{
    TFileNamePatternValues values;
    SetProjectPatternValues(GetParam().Project, GetParam().Blank, GetParam().Strip, values);
    EXPECT_EQ(values.ProjectName, GetParam().P);
    EXPECT_EQ(values.SourceText, GetParam().A);
    EXPECT_EQ(values.TargetText, GetParam().B);
}

namespace {

TCompletionProject MakeProject(const QString& FileName, bool SchemaCompare,
                               std::optional<TCompletionServerDB> SourceSchema,
                               std::optional<TCompletionServerDB> SourceConnection,
                               std::optional<TCompletionServerDB> TargetSchema)
{
    TCompletionProject project;
    project.FileName = FileName;
    project.IsSchemaCompare = SchemaCompare;
    project.SourceSchema = std::move(SourceSchema);
    project.SourceConnection = std::move(SourceConnection);
    project.TargetSchema = std::move(TargetSchema);
    return project;
}

// An instance name with a backslash and a database name with a dot. The expected SRVINST_db1 shows
// both characters dropped and server and database joined by an underscore.
const TCompletionServerDB Inst{"SRV\\INST", "db.1"};

} // namespace

// The project text is the file name without folder or .szc. The source comes from the source
// schema, else the source connection, else NoServer_NoDB. The target reuses the source unless a
// schema compare has its own target schema; with no source at all it stays unset unless Blank. An
// empty file name gives Unknown.
INSTANTIATE_TEST_SUITE_P(Projects, ProjectPatternValuesTest, ::testing::Values(
    ProjectTextCase{"SourceSchemaServesBothSides", MakeProject("Sales", false, Inst, {}, {}), false, true,
                    "Sales", "SRVINST_db1", "SRVINST_db1"},
    ProjectTextCase{"SchemaCompareTarget", MakeProject("/p/Sales.szc", true, Inst, {}, TCompletionServerDB{"T:1", "x.y"}),
                    false, true, "Sales", "SRVINST_db1", "T1_xy"},
    ProjectTextCase{"SourceConnectionWithoutSchema",
                    MakeProject("Sales.szc", false, {}, TCompletionServerDB{"host", "db"}, {}), false, true, "Sales",
                    "host_db", "host_db"},
    ProjectTextCase{"SourceSchemaWithoutNames", MakeProject("Sales", false, TCompletionServerDB{}, {}, {}), false, true,
                    "Sales", "NoServer_NoDB", "NoServer_NoDB"},
    ProjectTextCase{"NoSourceLeavesTargetPattern", MakeProject("Sales", false, {}, {}, {}), false, true, "Sales",
                    "NoServer_NoDB", std::nullopt},
    ProjectTextCase{"NoSourceBlankTarget", MakeProject("Sales", false, {}, {}, {}), true, true, "Sales",
                    "NoServer_NoDB", ""},
    ProjectTextCase{"EmptyFileNameIsUnknown", MakeProject("", false, {}, {}, {}), false, true, "Unknown",
                    "NoServer_NoDB", std::nullopt},
    ProjectTextCase{"StripRemovesForbiddenCharacters", MakeProject("a<b>c|d*.szc", false, {}, {}, {}), false, true,
                    "abcd", "NoServer_NoDB", std::nullopt},
    ProjectTextCase{"NoStripKeepsThem", MakeProject("a<b>c|d*.szc", false, {}, {}, {}), false, false, "a<b>c|d*",
                    "NoServer_NoDB", std::nullopt},
    ProjectTextCase{"PathStepsRemoved",
                    MakeProject("/p/....x%f.szc", true, TCompletionServerDB{"../../etc", "x/.."},
                                {}, TCompletionServerDB{"..\\..", "/"}),
                    false, false, ".x%f", "etc_x", "_"}));

// A leading dot alone, as in .profile, is no extension, and neither is a dot in a folder name. An
// empty folder stays empty instead of gaining a delimiter.
TEST(CompletionFileName, FolderAndExtensionTests)
{
    EXPECT_TRUE(HasFolderPart(QStringLiteral("a/b")));
    EXPECT_TRUE(HasFolderPart(QStringLiteral("a\\b")));
    EXPECT_FALSE(HasFolderPart(QStringLiteral("ab.txt")));
    EXPECT_TRUE(HasExtension(QStringLiteral("/x.d/ab.txt")));
    EXPECT_FALSE(HasExtension(QStringLiteral("/x.d/ab")));
    EXPECT_FALSE(HasExtension(QStringLiteral(".profile")));
    EXPECT_EQ(FileNamePart(QStringLiteral("C:\\a\\b.sql")), QStringLiteral("b.sql"));
    EXPECT_EQ(WithTrailingDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(WithTrailingDelimiter(QString()), QString());
}

// Names are cut to 254 characters and runs of dots shrink to one; with the second argument true,
// the dots go entirely.
TEST(CompletionFileName, CleanInsertedNameCutsTo254Characters)
{
    EXPECT_EQ(CleanInsertedName(QString(300, u'n'), false).size(), 254);
    EXPECT_EQ(CleanInsertedName(QStringLiteral("a.b..c"), false), QStringLiteral("a.b.c"));
    EXPECT_EQ(CleanInsertedName(QStringLiteral("a.b..c"), true), QStringLiteral("abc"));
}

}  // namespace completion_file_name_test
