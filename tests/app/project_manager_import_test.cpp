/*
 * Exercises the project manager form's import, export and history commands against files written
 * into the fixture's home folder. Each test starts from a list that holds only the schema compare
 * project "Sales" and an open form, then writes current or version-5 project files, calls a form
 * command, and checks the tabs it asked for, the questions and notes shown and the names left in
 * the list. Current projects are built by the project classes themselves, while version-5 files
 * are hand-made XML padded to an exact length.
 */
#include "project_manager_commands_fixture.h"

#include "app/project_drop_panels.h"
#include "project/history_list.h"
#include "project/project.h"
#include "project/project_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace project_manager_import_test {

using project_manager_commands_fixture::ProjectManagerCommandsTest;
using project_manager_commands_fixture::TQuestionAnswerer;

class ProjectManagerImportTest : public ProjectManagerCommandsTest {
protected:
    void SetUp() override
    {
        ProjectManagerCommandsTest::SetUp();
        // Every test can rely on "Sales" being the one listed project, so each check of
        // ListedNames compares against it.
        WriteList({{"Sales", ptSchemaCompare, "prod:sales", "dev:sales", 1, false}});
        OpenForm();
    }

    QString WriteFile(const QString& Name, const QString& Text) const
    {
        // Name may hold a subfolder such as "old/One.szp", but that folder has to exist already,
        // since the open is only checked with EXPECT_TRUE and the test carries on with the
        // returned path.
        const QString path = Home.Path() + Name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text.toUtf8());
        return path;
    }

    // A current project file that the project classes read back.
    QString WriteProject(const QString& Name) const
    {
        std::unique_ptr<TBaseProject> project;
        // Going through the same project classes the form loads with keeps the written file in the
        // current format.
        EXPECT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, project), ProjectOpened);
        project->SetProjectName(Name);
        project->SetSourceType(QStringLiteral("TSQLConnection"));
        // The cast only holds because the project was created as ptSchemaCompare, the type that
        // has a target side.
        dynamic_cast<TSchemaCompareProject&>(*project).SetTargetType(QStringLiteral("TSQLConnection"));
        const QString path = Home.Path() + Name + QStringLiteral(".rqx");
        project->SetFullFileName(path);
        EXPECT_TRUE(project->SaveProject());
        return path;
    }

    // A version-5 project of exactly Length characters, with a Data element
    // when HasData.
    static QString V5Project(int Length, bool HasData)
    {
        QString text = QStringLiteral("<SQLZarvo><Version>5.1</Version>");
        if (HasData) {
            text += QStringLiteral("<Data>1</Data>");
        }
        const QString tail = QStringLiteral("</SQLZarvo>");
        // The 11 subtracted is the length of "<Pad>" (5) plus "</Pad>" (6), and tail is another
        // 11. Without Data the head is 32 characters, so Length 120 gives 120-32-11-11 = 66
        // padding characters and 32+5+66+6+11 = 120 in total. With Data the head is 46, so the
        // shortest possible Length is 54 without Data and 68 with it.
        text += QStringLiteral("<Pad>") + QString(Length - text.size() - tail.size() - 11, u'x') +
                QStringLiteral("</Pad>") + tail;
        return text;
    }
};

TEST_F(ProjectManagerImportTest, ACurrentProjectIsHandedToTheEditorAndABadOneChangesNothing)
{
    const QString good = WriteProject(QStringLiteral("Night Build"));
    // 150 characters with no XML at all, so the length is no reason to refuse it and the message
    // about the Project Name line is what remains.
    const QString bad = WriteFile(QStringLiteral("Broken.rqx"), QString(150, u'x'));

    // One good, one unreadable and one absent file in a single call: the good one still reaches
    // the editor, and each of the others leaves its own note.
    Form->ImportFiles({good, bad, Home.Path() + QStringLiteral("Missing.rqx")});

    EXPECT_EQ(Tabs.NamesOf(ttProjectImport), QStringList{"Night Build"});
    EXPECT_EQ(ListedNames(), (QStringList{"Night Build", "Sales"}));
    EXPECT_TRUE(NoteShown(QStringLiteral("Cannot locate the import file")));
    EXPECT_TRUE(NoteShown(QStringLiteral("Cannot find the Project Name line - is this a valid SQL Zarvo project?")));
}

TEST_F(ProjectManagerImportTest, AListedFileOpensItsEntryInsteadOfAnotherImport)
{
    const QString file = WriteProject(QStringLiteral("Night Build"));
    ASSERT_TRUE(Form->ImportProject(file));
    // On the second import the file is already listed, so the form opens that entry for editing
    // rather than adding a second import tab or list entry.
    ASSERT_TRUE(Form->ImportProject(file));
    EXPECT_EQ(Tabs.NamesOf(ttProjectImport), QStringList{"Night Build"});
    EXPECT_EQ(Tabs.NamesOf(ttProjectEdit), QStringList{"Night Build"});
    EXPECT_EQ(ListedNames(), (QStringList{"Night Build", "Sales"}));
}

TEST_F(ProjectManagerImportTest, AnExtensionInCapitalsIsSkipped)
{
    const QString good = WriteProject(QStringLiteral("Night Build"));
    const QString capitals = Home.Path() + QStringLiteral("Night Build.RQX");
    // Renaming keeps the content a valid project, so only the upper-case extension can be why it
    // is ignored.
    ASSERT_TRUE(QFile::rename(good, capitals));
    const QString v5 = WriteFile(QStringLiteral("Old.SZP"), V5Project(120, false));
    TQuestionAnswerer answerer;

    // Neither file leads to a tab, a question or a list change, so the extension check is
    // case-sensitive for both .rqx and .szp.
    Form->ImportFiles({capitals, v5});

    EXPECT_TRUE(Tabs.Commands.empty());
    EXPECT_TRUE(answerer.Asked.isEmpty());
    EXPECT_EQ(ListedNames(), QStringList{"Sales"});
}

struct V5LengthCase {
    const char* Name;
    int Length;
    bool Imported;
};

// Takes the import fixture's setup and adds a length parameter, so every case starts from the same
// list.
class ProjectManagerV5LengthTest : public ProjectManagerImportTest,
                                   public ::testing::WithParamInterface<V5LengthCase> {};

TEST_P(ProjectManagerV5LengthTest, AVersion5FileShorterThan100CharactersIsRefused)
{
    const V5LengthCase& c = GetParam();
    const QString text = V5Project(c.Length, false);
    // Guards the padding arithmetic in V5Project, since a wrong length would make the boundary
    // check meaningless.
    ASSERT_EQ(text.size(), c.Length);
    const QString file = WriteFile(QStringLiteral("Old.szp"), text);
    TQuestionAnswerer answerer;

    // Passing ptNone leaves the project type to be settled by asking, which is why an accepted
    // file asks exactly one question here.
    EXPECT_EQ(Form->ImportV5Project(file, TProjectType::ptNone), c.Imported);

    EXPECT_EQ(NoteShown(QStringLiteral("The project file does not appear to be valid or is corrupt. The length of the "
                                       "file is less than expected")),
              !c.Imported);
    EXPECT_EQ(answerer.Asked.size(), c.Imported ? 1 : 0);
    ASSERT_EQ(Tabs.Commands.size(), c.Imported ? 1U : 0U);
    if (c.Imported) {
        const TProjectListItem* item = Tabs.Commands[0].Item;
        EXPECT_EQ(Tabs.Commands[0].Cmd, ttProjectImport);
        EXPECT_TRUE(item->IsV5Import);
        EXPECT_EQ(item->ProjectType, ptSchemaCompare);
        EXPECT_EQ(item->ProjectFilename, file);
        // An accepted import also makes the new item the list's last active entry.
        EXPECT_EQ(Form->ProjectList().ProjectSettings()->LastActive, item->ID);
    }
}

// 99 and 100 characters sit on either side of the limit: 99 is refused with the corruption note
// and 100 is imported.
INSTANTIATE_TEST_SUITE_P(Lengths, ProjectManagerV5LengthTest,
                         ::testing::Values(V5LengthCase{"NinetyNine", 99, false}, V5LengthCase{"Hundred", 100, true}),
                         [](const ::testing::TestParamInfo<V5LengthCase>& Info) { return std::string(Info.param.Name); });

struct V5TypeCase {
    const char* Name;
    std::vector<int> Answers;
    bool Imported;
    TProjectType Type;
};

class ProjectManagerV5TypeTest : public ProjectManagerImportTest, public ::testing::WithParamInterface<V5TypeCase> {};

// A project that compared data asks which kind the new one is.
TEST_P(ProjectManagerV5TypeTest, AnOldDataProjectBecomesTheChosenKind)
{
    const V5TypeCase& c = GetParam();
    // 160 characters keeps the file above the length limit, so only the answers decide the
    // outcome.
    const QString file = WriteFile(QStringLiteral("Old.szp"), V5Project(160, true));
    TQuestionAnswerer answerer;
    answerer.Answers.assign(c.Answers.begin(), c.Answers.end());

    EXPECT_EQ(Form->ImportV5Project(file, TProjectType::ptNone), c.Imported);

    // One question is asked per scripted answer, so in the Data case a No to the first question
    // leads to a second one.
    EXPECT_EQ(answerer.Asked.size(), c.Answers.size());
    ASSERT_EQ(Tabs.Commands.size(), c.Imported ? 1U : 0U);
    if (c.Imported) {
        EXPECT_EQ(Tabs.Commands[0].Item->ProjectType, c.Type);
    } else {
        EXPECT_EQ(ListedNames(), QStringList{"Sales"});
    }
}

// Yes to the first question gives a schema compare project, No then Yes gives data compare, and
// two Noes import nothing and leave the list as it was.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProjectManagerV5TypeTest,
    ::testing::Values(V5TypeCase{"Schema", {mrDlgYes}, true, ptSchemaCompare},
                      V5TypeCase{"Data", {mrDlgNo, mrDlgYes}, true, ptDataCompare},
                      V5TypeCase{"Neither", {mrDlgNo, mrDlgNo}, false, TProjectType::ptNone}),
    [](const ::testing::TestParamInfo<V5TypeCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ProjectManagerImportTest, AVersion5ListWithoutProjectFilesImportsNothingAndAsksNothing)
{
    // The Note padding puts the list well over 100 characters, so the outcome depends only on
    // there being no ProjectFilename element.
    const QString list = WriteFile(QStringLiteral("Projects.xml"),
                                   QStringLiteral("<ProjectManager><Projectlist><Note>") + QString(120, u'n') +
                                       QStringLiteral("</Note></Projectlist></ProjectManager>"));
    TQuestionAnswerer answerer;

    EXPECT_FALSE(Form->ImportV5ProjectList(list));

    EXPECT_TRUE(answerer.Asked.isEmpty());
    EXPECT_TRUE(Tabs.Commands.empty());
    EXPECT_EQ(ListedNames(), QStringList{"Sales"});
}

TEST_F(ProjectManagerImportTest, AVersion5ListImportsEachConfirmedProjectFromItsFolder)
{
    QDir(Home.Path()).mkdir(QStringLiteral("old"));
    const QString first = WriteFile(QStringLiteral("old/One.szp"), V5Project(120, true));
    const QString second = WriteFile(QStringLiteral("old/Two.szp"), V5Project(120, true));
    // The list names the projects without a folder, and the checks expect the full path under
    // "old", so names are resolved against the list file's own folder. Lines end in CRLF.
    const QString list = WriteFile(
        QStringLiteral("old/Projects.xml"),
        QStringLiteral("<ProjectManager><Projectlist>\r\n<ProjectFilename>One.szp</ProjectFilename>\r\n"
                       "<ProjectFilename>Two.szp</ProjectFilename>\r\n</Projectlist></ProjectManager>"));
    TQuestionAnswerer answerer;
    // Data compare projects, confirmed each: the first is skipped.
    answerer.Answers = {mrDlgNo, mrDlgYes, mrDlgYes, mrDlgNo, mrDlgYes};

    // The call returns false even though one project is imported, so its result does not report
    // whether anything was imported.
    EXPECT_FALSE(Form->ImportV5ProjectList(list));

    ASSERT_EQ(answerer.Asked.size(), 5);
    EXPECT_TRUE(answerer.Asked[0].startsWith(QStringLiteral("Discovered 2 projects in your project list")));
    // The fourth question carries the first file's full path, and the scripted answer at that
    // position is No, which is why only the second file ends up imported.
    EXPECT_EQ(answerer.Asked[3], QStringLiteral("Import Project File %1 ?").arg(first));
    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Item->ProjectFilename, second);
    EXPECT_EQ(Tabs.Commands[0].Item->ProjectType, ptDataCompare);
}

TEST_F(ProjectManagerImportTest, AFileThatIsNoVersion5ListIsRefused)
{
    // The content is long enough and contains Projectlist but has a Settings root rather than
    // ProjectManager, and that is enough to refuse it.
    const QString list = WriteFile(QStringLiteral("Other.xml"),
                                   QStringLiteral("<Settings><Projectlist>") + QString(120, u'n') +
                                       QStringLiteral("</Projectlist></Settings>"));
    Form->ImportFiles({list});
    EXPECT_TRUE(NoteShown(QStringLiteral("This does not appear to be a SQL Zarvo Version 5 Project List")));
    EXPECT_TRUE(Tabs.Commands.empty());
}

TEST_F(ProjectManagerImportTest, ExportWritesACopyThatLoadsAndLeavesTheListAlone)
{
    const QString source = WriteProject(QStringLiteral("Sales"));
    // Points the listed item at a real saved file, since the fixture's own file for "Sales" cannot
    // be loaded, as the next test shows.
    Item("Sales")->ProjectFilename = source;
    Focus("Sales");
    QDir(Home.Path()).mkdir(QStringLiteral("out"));
    const QString copy = Home.Path() + QStringLiteral("out/Sales Copy.rqx");

    ASSERT_TRUE(Form->ExportProject(copy));

    std::unique_ptr<TBaseProject> loaded;
    // The copy opens through the normal project loader and keeps its project name, while the
    // listed item keeps pointing at the source.
    ASSERT_EQ(OpenProjectFile(nullptr, copy, ptSchemaCompare, loaded), ProjectOpened);
    EXPECT_EQ(loaded->ProjectName(), QStringLiteral("Sales"));
    EXPECT_EQ(ListedNames(), QStringList{"Sales"});
    EXPECT_EQ(Item("Sales")->ProjectFilename, source);
    EXPECT_TRUE(NoteShown(QStringLiteral("Project exported to %1").arg(copy)));
}

TEST_F(ProjectManagerImportTest, ExportOfAnUnreadableProjectSaysSo)
{
    Focus("Sales");
    const QString copy = Home.Path() + QStringLiteral("Copy.rqx");
    // With the source unloadable nothing is written to the target path.
    EXPECT_FALSE(Form->ExportProject(copy));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(NoteShown(QStringLiteral("Failed to load the existing project %1").arg(FileOf("Sales"))));

    // With no current index in the tree the form has no project to export and says so instead.
    Form->Tree()->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(Form->ExportProject(copy));
    EXPECT_TRUE(NoteShown(QStringLiteral("No selected project or the details are unavailable")));
}

TEST_F(ProjectManagerImportTest, AHistoryRunRunsTheProjectAndCountsIt)
{
    TProjectListItem* sales = Item("Sales");
    // Password prompts are turned off, so the run goes straight to the schema compare tab.
    sales->SetAskSrcPassword(false);
    sales->SetAskTgtPassword(false);
    Form->AddHistory(*sales);
    THistoryItem* entry = Form->HistoryList().FindByID(sales->ID);
    ASSERT_NE(entry, nullptr);
    const int before = entry->Frequency;

    Form->RunHistory(sales->ID, true);

    EXPECT_EQ(Tabs.NamesOf(ttSchemaCompare), QStringList{"Sales"});
    // A run counts once in the history entry's Frequency and marks the item as run from history.
    EXPECT_EQ(entry->Frequency, before + 1);
    EXPECT_TRUE(sales->AsHistory);
    // An ID that matches no entry adds no command, so the count stays at the single earlier run.
    Form->RunHistory(4711, false);
    EXPECT_EQ(Tabs.Commands.size(), 1U);
}

TEST_F(ProjectManagerImportTest, TheHistoryPanelListsRunsAndDropsEntriesOfMissingProjects)
{
    TProjectListItem* sales = Item("Sales");
    Form->AddHistory(*sales);
    // AddHistory alone does not count a run, because two updates later the tooltip reads "Run 2
    // times".
    Form->UpdateHistoryFreq(*sales);
    Form->UpdateHistoryFreq(*sales);
    // This entry's PID matches no listed project. It is still saved, so the panel shows two rows
    // before reloading.
    Form->HistoryList().Add()->PID = 4711;
    TfProjectDropPanels* panels = Form->DropPanels();
    const QString saved = Home.Path() + QStringLiteral("history.xml");
    panels->ShowHistory(&Form->HistoryList());
    ASSERT_TRUE(panels->SaveHistoryTo(saved));
    EXPECT_EQ(panels->vHistory->model()->rowCount(), 2);

    Form->HistoryList().Clear();
    ASSERT_TRUE(panels->LoadHistoryFrom(saved));
    // On load the entry for the missing project is dropped, leaving only the "Sales" row. Column 1
    // holds its name and column 2 a tooltip with the run count.
    ASSERT_EQ(panels->vHistory->model()->rowCount(), 1);
    EXPECT_EQ(panels->vHistory->model()->index(0, 1).data().toString(), QStringLiteral("Sales"));
    EXPECT_EQ(panels->vHistory->model()->index(0, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("Run 2 times"));
}

} // namespace project_manager_import_test
