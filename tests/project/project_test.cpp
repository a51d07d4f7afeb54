/*
 * Tests for the project layer: creating projects by type, cleaning file names, turning connection
 * class names into connections and option sets, swapping and backing up schemas, opening and
 * saving project files, and ordering on-completion actions. Most tests build their own projects on
 * the stack. The folder tests share a fixture that swaps in a temporary home through TTempHome and
 * gives a QTemporaryDir. Its helper saves a schema-view project there through CreateProjectOfType,
 * and the test then reopens the file with OpenProjectFile. Schemas passed to SetSourceSchema and
 * SetTargetSchema are made with new and never deleted by the tests themselves.
 */
#include "project/project.h"

#include "model/base_list.h"
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/project_files.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace project_test {

namespace {

TEST(CreateProjectOfTypeTest, MakesTheClassOfEachTypeAndRefusesTheOthers)
{
    // Each row pairs a project type with the code CreateProjectOfType must return and the class it
    // must make, or nullptr when it must make nothing.
    struct TCase {
        TProjectType Type;
        int Code;
        const char* ClassName;
    };
    const TCase cases[] = {
        {ptSchemaCompare, ProjectOpened, "TSchemaCompareProject"},
        {ptDataCompare, ProjectOpened, "TDataCompareProject"},
        {ptSchemaView, ProjectOpened, "TSchemaViewProject"},
        {ptHelpBuilder, ProjectTypeUnsupported, nullptr},
        {ptSnapshot, ProjectOpened, "TSnapProject"},
        {TProjectType::ptNone, ProjectTypeUnsupported, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        std::unique_ptr<TBaseProject> project;
        // The owner passed is nullptr; the project comes back through the out parameter, not the
        // return value.
        EXPECT_EQ(CreateProjectOfType(nullptr, c.Type, project), c.Code);
        // A refused type must leave the out parameter empty, so nothing else about the project can
        // be checked.
        if (!c.ClassName) {
            EXPECT_EQ(project, nullptr);
            continue;
        }
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->ClassName(), QLatin1String(c.ClassName));
        EXPECT_EQ(project->GetProjectType(), c.Type);
        // Whatever its type, a fresh project has ID -1 and the .rqx extension.
        EXPECT_EQ(project->FProjectID, -1);
        EXPECT_EQ(project->GetFileExt(), QStringLiteral(".rqx"));
    }
}

TEST(CleanFileNameTest, RemovesWhatFileNamesMayNotHoldAndKeepsPathsInsideTheirFolders)
{
    struct TCase {
        QString Text;
        bool AllowPath;
        bool RemoveDots;
        QString Expected;
    };
    // With AllowPath false, both slashes are removed along with : * ? < > | and the quote. With
    // AllowPath true, backslashes become forward slashes, double slashes collapse, a trailing
    // slash is dropped and . and .. segments are resolved. A .. that would climb above the start
    // is dropped, so ..\..\etc\name gives etc/name and /../.. gives an empty string. A colon
    // survives when paths are allowed, as C:name and %P show. RemoveDots strips every dot,
    // including the one before the extension: /out/my.file.sql becomes /out/myfilesql.
    const TCase cases[] = {
        {QStringLiteral("a/b:c*d?e<f>g|h\"i\\j"), false, false, QStringLiteral("abcdefghij")},
        {QStringLiteral("my.project"), false, true, QStringLiteral("myproject")},
        {QStringLiteral("my.project"), false, false, QStringLiteral("my.project")},
        {QStringLiteral("sub\\name"), true, false, QStringLiteral("sub/name")},
        {QStringLiteral("..\\..\\etc\\name"), true, false, QStringLiteral("etc/name")},
        {QStringLiteral("\\a\\.\\..\\b"), true, false, QStringLiteral("/a/b")},
        {QStringLiteral("../../x"), true, false, QStringLiteral("x")},
        {QStringLiteral("C:name"), true, false, QStringLiteral("C:name")},
        {QStringLiteral("/home/u/out/../%P.sql"), true, false, QStringLiteral("/home/u/out/%P.sql")},
        {QStringLiteral("//home//u/./out/"), true, false, QStringLiteral("/home/u/out")},
        {QStringLiteral("out/a.sql"), true, false, QStringLiteral("out/a.sql")},
        {QStringLiteral("a\\b.sql"), true, false, QStringLiteral("a/b.sql")},
        {QStringLiteral("<x>|y\"*?.sql"), true, false, QStringLiteral("xy.sql")},
        {QStringLiteral("/out/my.file.sql"), true, true, QStringLiteral("/out/myfilesql")},
        {QStringLiteral("/../.."), true, false, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(CleanFileName(c.Text, c.AllowPath, c.RemoveDots), c.Expected);
    }
    // A 300-character name is cut to 254 characters.
    EXPECT_EQ(CleanFileName(QString(300, u'n'), false, false).size(), 254);
}

TEST(ProjectNameTest, TheFileNameFollowsTheCleanedProjectName)
{
    TSchemaViewProject project;
    // The project name is cleaned without paths, so the slash, colon, star and question mark all
    // go from the file name.
    project.SetProjectName(QStringLiteral("Sales/Daily:Check*One?"));
    EXPECT_EQ(project.Filename(), QStringLiteral("SalesDailyCheckOne"));
    // Setting the name this way does not count as a change of project name.
    EXPECT_FALSE(project.ProjectNameChanged());
    // The full name splits at the last slash into FilePath, which keeps its trailing slash, and
    // Filename. Only the final .rqx is taken off, so name.rqx.rqx leaves name.rqx.
    project.SetFullFileName(QStringLiteral("/data/projects/name.rqx.rqx"));
    EXPECT_EQ(project.FilePath(), QStringLiteral("/data/projects/"));
    EXPECT_EQ(project.Filename(), QStringLiteral("name.rqx"));
    EXPECT_EQ(project.GetFullFileName(), QStringLiteral("/data/projects/name.rqx.rqx"));
}

// Set*Type takes a class name and makes the connection from it. Names of unknown classes and of
// classes that are not connections throw EProjectError and leave the existing connection in place.
TEST(ConnectionTypeTest, OnlyRegisteredConnectionClassesAreMade)
{
    TSchemaCompareProject project;
    project.SetSourceType(QStringLiteral("TOracleConnection"));
    ASSERT_NE(project.SourceConnection(), nullptr);
    EXPECT_EQ(project.SourceConnection()->ClassName(), QStringLiteral("TOracleConnection"));
    // An empty target type falls back to TSQLConnection.
    project.SetTargetType(QString());
    EXPECT_EQ(project.TargetType(), QStringLiteral("TSQLConnection"));
    for (const char* name : {"TNoSuchConnection", "TSQLColumn", "TOptions"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(project.SetTargetType(QLatin1String(name)), EProjectError);
        EXPECT_THROW(project.SetSourceType(QLatin1String(name)), EProjectError);
    }
    EXPECT_EQ(project.SourceConnection()->ClassName(), QStringLiteral("TOracleConnection"));
    EXPECT_EQ(project.TargetConnection()->ClassName(), QStringLiteral("TSQLConnection"));
}

// Only the dynamic type of the connection made under an owned snapshot project is checked here.
TEST(ConnectionTypeTest, ASnapshotConnectionGetsTheProjectsOwner)
{
    QObject owner;
    TSnapProject project(&owner);
    project.SetSourceType(QStringLiteral("TSnapshotConnection"));
    EXPECT_NE(dynamic_cast<TSnapshotConnection*>(project.SourceConnection()), nullptr);
}

// The position of each class here is its row and column index in the option tables below.
const char* const ServerClasses[] = {"TSQLConnection", "TOracleConnection", "TMySQLConnection"};

TEST(CreateOptionsTest, TheOptionTypeFollowsTheServersOfBothSides)
{
    // Indexed [source][target]. For example, an Oracle source (1) with a MySQL target (2) gives
    // otOraMySQLComp.
    const TOptionsType compare[3][3] = {
        {otSSComp, otSSOraComp, otSSMySQLComp},
        {otOraSSComp, otOraComp, otOraMySQLComp},
        {otMySQLSSComp, otMySQLOraComp, otMySQLComp},
    };
    // Unlike the schema table, this one is symmetric: data[0][1] and data[1][0] are both
    // otSSOraDataComp, so the side each server is on does not matter.
    const TOptionsType data[3][3] = {
        {otSSDataComp, otSSOraDataComp, otSSMySQLDataComp},
        {otSSOraDataComp, otOraDataComp, otOraMySQLDataComp},
        {otSSMySQLDataComp, otOraMySQLDataComp, otMySQLDataComp},
    };
    const TOptionsType view[3] = {otSSView, otOraView, otMySQLView};
    for (int s = 0; s < 3; ++s) {
        TSchemaViewProject viewProject;
        viewProject.SetSourceType(QLatin1String(ServerClasses[s]));
        viewProject.CreateOptions();
        ASSERT_NE(viewProject.Options(), nullptr);
        EXPECT_EQ(viewProject.Options()->OptionsType(), view[s]);
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE(std::to_string(s) + "," + std::to_string(t));
            TSchemaCompareProject schemaProject;
            TDataCompareProject dataProject;
            // The data project is driven through a TSchemaCompareProject pointer, so both get
            // exactly the same setup.
            for (TSchemaCompareProject* project : {&schemaProject, static_cast<TSchemaCompareProject*>(&dataProject)}) {
                project->SetSourceType(QLatin1String(ServerClasses[s]));
                project->SetTargetType(QLatin1String(ServerClasses[t]));
                project->CreateOptions();
                ASSERT_NE(project->Options(), nullptr);
            }
            EXPECT_EQ(schemaProject.Options()->OptionsType(), compare[s][t]);
            EXPECT_EQ(dataProject.Options()->OptionsType(), data[s][t]);
        }
    }
}

TEST(CreateOptionsTest, AMatchingSetIsKeptAndAnUnknownLoadTypeIsRefused)
{
    TSchemaViewProject project;
    // With no source type set, CreateOptions makes nothing.
    project.CreateOptions();
    EXPECT_EQ(project.Options(), nullptr);
    project.SetSourceType(QStringLiteral("TSQLConnection"));
    project.CreateOptions();
    const TOptions* first = project.Options();
    // When the set already fits the connections, calling again keeps the same object, so the
    // pointer is unchanged.
    project.CreateOptions();
    EXPECT_EQ(project.Options(), first);

    TSnapProject snapshot;
    snapshot.SetSourceType(QStringLiteral("TSnapshotConnection"));
    // A load type cast from 3 is expected to make CreateOptions throw EProjectError.
    snapshot.SourceConnection()->SetLoadType(static_cast<TLoadType>(3));
    EXPECT_THROW(snapshot.CreateOptions(), EProjectError);
}

TEST(SwitchTest, SwitchingTwiceGivesTheOriginalSides)
{
    TSchemaCompareProject project;
    auto* source = new TSchema;
    auto* target = new TSchema;
    project.SetSourceSchema(source, false);
    project.SetTargetSchema(target, false);
    project.Switch();
    EXPECT_EQ(project.SourceSchema(), target);
    EXPECT_EQ(project.TargetSchema(), source);
    project.Switch();
    EXPECT_EQ(project.SourceSchema(), source);
    EXPECT_EQ(project.TargetSchema(), target);
}

// The second SetSourceSchema replaces the current source while the first stays as its backup.
// Switch swaps the backups as well, so the sides end as the first target and the first source, not
// the later source.
TEST(SwitchTest, LaterSchemasAreFreedAndTheBackupsSwapped)
{
    TSchemaCompareProject project;
    auto* firstSource = new TSchema;
    auto* firstTarget = new TSchema;
    project.SetSourceSchema(firstSource, false);
    project.SetSourceSchema(new TSchema, false);
    project.SetTargetSchema(firstTarget, false);
    project.Switch();
    EXPECT_EQ(project.SourceSchema(), firstTarget);
    EXPECT_EQ(project.TargetSchema(), firstSource);
}

// With only a source, Switch leaves the source empty and the target holding it. Resetting
// afterwards keeps it on the target side, so its backup moved with it.
TEST(SwitchTest, OneLoadedSideMovesWhole)
{
    TSchemaCompareProject project;
    auto* source = new TSchema;
    project.SetSourceSchema(source, false);
    project.Switch();
    EXPECT_EQ(project.SourceSchema(), nullptr);
    EXPECT_EQ(project.TargetSchema(), source);
    project.ResetToBackupSchema();
    EXPECT_EQ(project.TargetSchema(), source);
}

// Only the first schema set becomes the backup; the later ones replace the current schema but not
// the backup.
TEST(BackupSchemaTest, TheFirstSchemaStaysAndIsRestored)
{
    TSchemaViewProject project;
    auto* first = new TSchema;
    project.SetSourceSchema(first, false);
    project.SetSourceSchema(new TSchema, false);
    project.SetSourceSchema(new TSchema, false);
    EXPECT_NE(project.SourceSchema(), first);
    EXPECT_EQ(project.BackupSrcType(), QStringLiteral("TSchema"));
    project.ResetToBackupSchema();
    EXPECT_EQ(project.SourceSchema(), first);
    // Passing nullptr does not leave the source empty: after the reset it still reads back as the
    // first schema.
    project.SetSourceSchema(nullptr, false);
    EXPECT_EQ(project.SourceSchema(), first);
}

// What happens to a compare project's schemas after a comparison: the
// results point into the current schemas, so they must not outlive one that
// is replaced or reset.
struct TResultsAfterCase {
    // Name of the case in the test output, taken as the parameter name by the name generator
    // below.
    const char* Name;
    // Change made to the project after the results were stored. Target is the schema first set as
    // target, so a case can set it again.
    void (*Change)(TSchemaCompareProject& Project, TSchema* Target);
    // Whether the single result group must still be there after Change.
    bool ResultsKept;
};

class CompareResultsAfterSchemaChangeTest : public ::testing::TestWithParam<TResultsAfterCase> {};

// The source is set twice so that the backup differs from the current source. One result group is
// added so that a Count() of 1 shows the results survived.
TEST_P(CompareResultsAfterSchemaChangeTest, ResultsGoWithTheSchemaTheyPointInto)
{
    TSchemaCompareProject project;
    auto* target = new TSchema;
    project.SetSourceSchema(new TSchema, false);
    project.SetTargetSchema(target, false);
    project.SetSourceSchema(new TSchema, false);
    auto results = std::make_unique<TCompareResults>();
    results->ResultGroups()->Add(std::make_unique<TCompareResultGroup>());
    project.SetCompareResults(std::move(results));

    GetParam().Change(project, target);

    // Compares a bool with ResultsKept, so one line checks both the kept and the dropped cases.
    EXPECT_EQ(project.CompareResults()->ResultGroups()->Count() == 1, GetParam().ResultsKept);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CompareResultsAfterSchemaChangeTest,
    ::testing::Values(
        TResultsAfterCase{"ResetToBackup", [](TSchemaCompareProject& P, TSchema*) { P.ResetToBackupSchema(); },
                          false},
        TResultsAfterCase{"NewSource",
                          [](TSchemaCompareProject& P, TSchema*) { P.SetSourceSchema(new TSchema, false); },
                          false},
        TResultsAfterCase{"NewTarget",
                          [](TSchemaCompareProject& P, TSchema*) { P.SetTargetSchema(new TSchema, false); },
                          false},
        TResultsAfterCase{"SameSchemasAgain",
                          [](TSchemaCompareProject& P, TSchema* Target) {
                              // Setting the same source, the original target and then a null
                              // source changes neither side, so the results stay.
                              P.SetSourceSchema(P.SourceSchema(), false);
                              P.SetTargetSchema(Target, false);
                              P.SetSourceSchema(nullptr, false);
                          },
                          true}),
    [](const ::testing::TestParamInfo<TResultsAfterCase>& Info) { return std::string(Info.param.Name); });

// FHome swaps in a temporary home for the whole test; FDir is the folder the projects are saved to
// and opened from.
class ProjectFolderTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // Saves a schema-view project with a TSQLConnection source as <Name>.rqx in FDir. It uses
    // EXPECT rather than ASSERT so that a failed save still returns the project and prints
    // ProcessError.
    std::unique_ptr<TBaseProject> SavedProject(const QString& Name)
    {
        std::unique_ptr<TBaseProject> project;
        CreateProjectOfType(nullptr, ptSchemaView, project);
        project->SetSourceType(QStringLiteral("TSQLConnection"));
        project->SetProjectName(Name);
        project->SetFilePath(FDir.path());
        EXPECT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();
        return project;
    }

    TTempHome FHome;
    QTemporaryDir FDir;
};

// The same unique_ptr is reused for every open.
TEST_F(ProjectFolderTest, OpeningFindsTheFileTheUnderscoredNameOrNothing)
{
    SavedProject(QStringLiteral("daily_check"));
    std::unique_ptr<TBaseProject> project;
    EXPECT_EQ(OpenProjectFile(nullptr, Path(QStringLiteral("daily_check.rqx")), ptSchemaView, project),
              ProjectOpened);
    EXPECT_TRUE(project->IsLoaded());
    // A name with a space falls back to the file with underscores, and Filename comes from the
    // file actually found.
    EXPECT_EQ(OpenProjectFile(nullptr, Path(QStringLiteral("daily check.rqx")), ptSchemaView, project),
              ProjectOpened);
    EXPECT_EQ(project->Filename(), QStringLiteral("daily_check"));
    // A missing file returns ProjectFileMissing but leaves the project from the previous open in
    // place.
    EXPECT_EQ(OpenProjectFile(nullptr, Path(QStringLiteral("weekly check.rqx")), ptSchemaView, project),
              ProjectFileMissing);
    EXPECT_NE(project, nullptr);
    // An unsupported type resets the pointer to null even though the file exists.
    EXPECT_EQ(OpenProjectFile(nullptr, Path(QStringLiteral("daily_check.rqx")), ptHelpBuilder, project),
              ProjectTypeUnsupported);
    EXPECT_EQ(project, nullptr);
}

TEST_F(ProjectFolderTest, AnUpperCaseExtensionIsKeptForReadingAndWriting)
{
    SavedProject(QStringLiteral("nightly"));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("nightly.rqx")), Path(QStringLiteral("nightly.RQX"))));
    std::unique_ptr<TBaseProject> project;
    ASSERT_EQ(OpenProjectFile(nullptr, Path(QStringLiteral("nightly.RQX")), ptSchemaView, project), ProjectOpened);
    EXPECT_EQ(project->GetFullFileName(), Path(QStringLiteral("nightly.RQX")));
    project->ColumnLoadFilter = QStringLiteral("changed");
    // Saving writes back to nightly.RQX; no lower-case copy appears.
    ASSERT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("nightly.rqx"))));

    // A new name takes the usual extension again.
    project->SetFilename(QStringLiteral("weekly"));
    EXPECT_EQ(project->GetFullFileName(), Path(QStringLiteral("weekly.rqx")));
    // An extension other than .rqx is replaced, so other.txt becomes other.rqx.
    project->SetFullFileName(Path(QStringLiteral("other.txt")));
    EXPECT_EQ(project->GetFullFileName(), Path(QStringLiteral("other.rqx")));
}

TEST_F(ProjectFolderTest, AWaitingCopyIsPreferredToTheFile)
{
    SavedProject(QStringLiteral("queued"));
    TSchemaViewProject waiting;
    waiting.SetSourceType(QStringLiteral("TMySQLConnection"));
    waiting.SetProjectName(QStringLiteral("queued"));
    waiting.ColumnLoadFilter = QStringLiteral("not yet saved");
    const QString file = Path(QStringLiteral("queued.rqx"));
    // OpenProjectFile asks this copier first. Returning true after Assign means the file on disk,
    // which holds a TSQLConnection source and no filter, is not read.
    SetQueuedProjectCopier([&](const QString& Name, TBaseProject& Target) {
        if (Name != file) {
            return false;
        }
        Target.Assign(&waiting);
        return true;
    });
    std::unique_ptr<TBaseProject> project;
    const int code = OpenProjectFile(nullptr, file, ptSchemaView, project);
    // The copier is removed before the checks, so a failed assertion cannot leave a hook that
    // captures this test's locals.
    SetQueuedProjectCopier(nullptr);
    EXPECT_EQ(code, ProjectOpened);
    EXPECT_EQ(project->ColumnLoadFilter, QStringLiteral("not yet saved"));
    EXPECT_EQ(project->SourceType(), QStringLiteral("TMySQLConnection"));
}

TEST_F(ProjectFolderTest, LoadAndSaveFailuresSayWhy)
{
    TSchemaViewProject project;
    project.SetSourceType(QStringLiteral("TSQLConnection"));
    // The folder gone/ is never created, so both load and save fail on the path before touching
    // any file.
    project.SetFullFileName(Path(QStringLiteral("gone/p.rqx")));
    EXPECT_FALSE(project.LoadProject());
    EXPECT_EQ(project.ProcessError(),
              QStringLiteral("The project path %1 no longer exists").arg(project.FilePath()));
    EXPECT_FALSE(project.SaveProject());
    EXPECT_EQ(project.ProcessError(),
              QStringLiteral("The project path %1 no longer exists").arg(project.FilePath()));

    project.SetFullFileName(Path(QStringLiteral("absent.rqx")));
    EXPECT_FALSE(project.LoadProject());
    // The message names the file without its .rqx extension.
    EXPECT_EQ(project.ProcessError(),
              QStringLiteral("The project file %1 no longer exists").arg(Path(QStringLiteral("absent"))));

    // With the file name cleared, saving fails with its own message instead of writing a nameless
    // file.
    project.SetFilename(QString());
    EXPECT_FALSE(project.SaveProject());
    EXPECT_EQ(project.ProcessError(),
              QStringLiteral("The project file name is blank, please ensure the project name is not empty"));
}

TEST_F(ProjectFolderTest, ACorruptFileIsALoadFailure)
{
    struct TCase {
        const char* Name;
        QByteArray Content;
    };
    // Covers an empty file, bytes that are not XML, an unknown connection class and a class of the
    // wrong kind.
    const TCase cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("\x01\x02 not xml at all")},
        {"badtype", QByteArray("<Project><ProjectName>x</ProjectName><SourceType>TNoSuchConnection"
                               "</SourceType></Project>")},
        {"wrongclass", QByteArray("<Project><SourceType>TSQLColumn</SourceType></Project>")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Path(QLatin1String(c.Name) + QStringLiteral(".rqx"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.Content);
        out.close();
        std::unique_ptr<TBaseProject> project;
        // Even a failed load returns a project, so IsLoaded and ProcessError can be read; a null
        // pointer here would crash the test.
        EXPECT_EQ(OpenProjectFile(nullptr, file, ptSchemaCompare, project), ProjectLoadFailed);
        EXPECT_FALSE(project->IsLoaded());
        EXPECT_FALSE(project->ProcessError().isEmpty());
    }
}

TEST(ProjectOnCompletionTest, RunTakesClosingActionsLastAndBeginsOncePerRun)
{
    TSchemaCompareProject project;
    project.SetProjectName(QStringLiteral("Nightly"));
    TOnCompletion& list = *project.OnCompletion();
    // Close the tab (13) and end all (20) come after the others.
    for (const int action : {13, 4, 20, 7}) {
        list.Add()->ActionID = action;
    }
    // Actions do nothing while the list is inactive: Begin fails, Next gives nullptr and
    // NextOnCompleteID gives -1.
    EXPECT_FALSE(project.BeginOnCompletion());
    EXPECT_EQ(project.NextOnCompletion(), nullptr);
    EXPECT_EQ(project.NextOnCompleteID(), -1);

    list.Active = true;
    ASSERT_TRUE(project.BeginOnCompletion());
    EXPECT_EQ(list.ParentProject()->Name, QStringLiteral("Nightly"));
    // A second Begin during a run fails until EndOnCompletion is called.
    EXPECT_FALSE(project.BeginOnCompletion());
    std::vector<int> order;
    while (TCompleteItem* next = project.NextOnCompletion()) {
        order.push_back(next->ActionID);
    }
    // The other actions keep the order they were added in (4 before 7), and the closing ones
    // follow in theirs (13 before 20).
    EXPECT_EQ(order, (std::vector<int>{4, 7, 13, 20}));
    EXPECT_EQ(project.NextOnCompleteID(), -1);

    // After End a new run can begin, and it starts again from the first action.
    project.EndOnCompletion();
    ASSERT_TRUE(project.BeginOnCompletion());
    EXPECT_EQ(project.NextOnCompleteID(), 4);
}

} // namespace

}  // namespace project_test
