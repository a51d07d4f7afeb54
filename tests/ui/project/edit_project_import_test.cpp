/*
 * Tests how the project editor copies a saved project list entry and imports project files,
 * including version-five files, using the fixture's settings, list, main form, folder, editor and
 * item. Each test first saves or writes a file and builds a list entry the way the tab manager
 * would. It then hands that entry to an editor and checks the entry, the editor's fields and what
 * reached disk, reading saved files back with OpenProjectFile. The failure cases are table-driven.
 * Each row writes a bad or missing file and names the single note the import must show, and every
 * failure must leave no .rqx file in the project folder.
 */
#include "ui/project/edit_project.h"

#include "connect_test_support.h"
#include "edit_project_fixture.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace edit_project_import_test {

using namespace connect_test_support;
using namespace edit_project_fixture;

// Adds helpers that build the state a copy or import starts from: a saved old project, a second
// editor and a list entry prepared as a copy.
class EditProjectImportTest : public TEditProjectFixture {
protected:
    // Saves the fixture's item as the project Name of a complete schema
    // compare, in Folder (the project folder when empty).
    void SaveOldProject(const QString& Name, const QString& Folder = QString())
    {
        // An empty Folder keeps the fixture's project folder. Otherwise Folder is created and
        // serves as the project folder for this one save.
        if (!Folder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(Folder));
            // The trailing slash matters because the settings' folder is joined to file names by
            // plain concatenation, as the close tests below do with "Closing.rqx".
            FSettings.ProjectFolder = Folder + QLatin1Char('/');
        }
        LoadNew(ptSchemaCompare);
        FEditor->NameEdit()->setText(Name);
        // The save must really write the file, which the next check confirms, so that later copies
        // and imports have an old file to find.
        ASSERT_TRUE(FEditor->Save(true));
        ASSERT_TRUE(QFileInfo::exists(FItem->ProjectFilename));
        // Restores the fixture folder, so copies and imports made afterwards aim at it and not at
        // Folder.
        FSettings.ProjectFolder = FFolder.path() + QLatin1Char('/');
    }
    // A second editor, as the tab manager makes one for a copy or an import.
    std::unique_ptr<TfEditProject> NewEditor()
    {
        // Parented to the fixture's main form. The frame factory supplies test frames of the
        // matching server class for each connection type, so no real connection panel is built.
        auto editor = std::make_unique<TfEditProject>(&FMainForm);
        editor->SetFrameFactory([](TConnectType Type, QWidget* Parent) -> TfConnectForm* {
            return new TEditTestFrame(TestServerClass(Type), Parent);
        });
        return editor;
    }
    // The list entry the tab manager makes for a copy of FItem.
    TProjectListItem* CopyEntry()
    {
        // Mirrors the tab manager: the copy starts with all of FItem's details under an untitled
        // name and is flagged with IsDup as a duplicate.
        TProjectListItem* copy = FList.Add();
        copy->Assign(FItem);
        copy->SetUntitledName();
        copy->IsDup = true;
        return copy;
    }
};

// --- DuplicateProject ------------------------------------------------------------

TEST_F(EditProjectImportTest, TheCopyTakesAFreeCopyNameAndTheOldDetails)
{
    // Copies the same saved project twice to show the copy name moving on: the first copy takes
    // Sales_Copy, and once that file exists the second takes Sales_Copy2.
    SaveOldProject(QStringLiteral("Sales"));
    const QString copyFile = FFolder.filePath(QStringLiteral("Sales_Copy.rqx"));
    for (const QString& expected : {QStringLiteral("Sales_Copy"), QStringLiteral("Sales_Copy2")}) {
        TProjectListItem* copy = CopyEntry();
        std::unique_ptr<TfEditProject> editor = NewEditor();
        // DuplicateProject must give the entry an edit project shared with the editor. The new
        // name must appear in the entry, the project and the name field, and the project's ID must
        // match the entry's.
        editor->DuplicateProject(FItem, copy);
        ASSERT_NE(copy->EditProject(), nullptr);
        EXPECT_EQ(editor->Project(), copy->EditProject());
        EXPECT_EQ(copy->ProjectName, expected);
        EXPECT_EQ(copy->EditProject()->ProjectName(), expected);
        EXPECT_EQ(editor->NameEdit()->text(), expected);
        EXPECT_EQ(copy->EditProject()->FProjectID, copy->ID);
        EXPECT_TRUE(copy->IsNew);
        // The server name of the saved project carries over into the copy's source connection.
        EXPECT_EQ(copy->EditProject()->SourceConnection()->ServerName(), QStringLiteral("srv1"));
        // The tab manager saves the copy; the old project stays as it was.
        ASSERT_TRUE(editor->Save(true));
        EXPECT_TRUE(QFileInfo::exists(FFolder.filePath(expected + QStringLiteral(".rqx"))));
        EXPECT_EQ(copy->ProjectFilename, FFolder.filePath(expected + QStringLiteral(".rqx")));
    }
    // The first copy's file is still there after the second copy is saved.
    EXPECT_TRUE(QFileInfo::exists(copyFile));
    std::unique_ptr<TBaseProject> old;
    // Reading the old file back shows that neither copy renamed or rewrote it.
    ASSERT_EQ(OpenProjectFile(nullptr, FItem->ProjectFilename, ptSchemaCompare, old), ProjectOpened);
    EXPECT_EQ(old->ProjectName(), QStringLiteral("Sales"));
}

// One row per path rule. Revert sets RevertPathToStd on the old entry, and InProjectFolder says
// whether the copy is then expected in the project folder or beside the old file.
struct TRevertCase {
    const char* Name;
    bool Revert;
    bool InProjectFolder;
};

class EditProjectDuplicateFolderTest : public EditProjectImportTest,
                                       public ::testing::WithParamInterface<TRevertCase> {};

TEST_P(EditProjectDuplicateFolderTest, TheCopyMovesToTheProjectFolderWhenThePathWasReverted)
{
    const QString elsewhere = FFolder.filePath(QStringLiteral("elsewhere"));
    // The old project is saved outside the project folder, so the two expected folders differ.
    SaveOldProject(QStringLiteral("Stock"), elsewhere);
    FItem->RevertPathToStd = GetParam().Revert;
    TProjectListItem* copy = CopyEntry();
    std::unique_ptr<TfEditProject> editor = NewEditor();
    editor->DuplicateProject(FItem, copy);
    const QString folder = GetParam().InProjectFolder ? FFolder.path() : elsewhere;
    // The copy's file name is settled by DuplicateProject itself, before any save.
    EXPECT_EQ(copy->ProjectFilename, QDir(folder).filePath(QStringLiteral("Stock_Copy.rqx")));
    ASSERT_TRUE(editor->Save(true));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Stock_Copy.rqx"))));
}

// Only two combinations run: a reverted path lands the copy in the project folder, and a kept path
// lands it in "elsewhere".
INSTANTIATE_TEST_SUITE_P(Paths, EditProjectDuplicateFolderTest,
                         ::testing::Values(TRevertCase{"reverted", true, true}, TRevertCase{"kept", false, false}),
                         [](const ::testing::TestParamInfo<TRevertCase>& Info) { return Info.param.Name; });

TEST_F(EditProjectImportTest, AnUnreadableOldFileGivesTheBasicDetailsOnly)
{
    SaveOldProject(QStringLiteral("Broken"));
    QFile file(FItem->ProjectFilename);
    // Overwrites the saved project with text that is not a whole project, so the copy cannot read
    // the old details.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<not a project");
    file.close();
    TProjectListItem* copy = CopyEntry();
    // Taken before duplicating, because the copy must keep this untitled name rather than derive a
    // copy name from the unreadable file.
    const QString untitled = copy->ProjectName;
    std::unique_ptr<TfEditProject> editor = NewEditor();
    editor->DuplicateProject(FItem, copy);
    EXPECT_EQ(copy->AlertMsg, QStringLiteral("Cannot load the project, duplicated the basic details only"));
    // Any status other than psNone counts, as long as the entry is flagged.
    EXPECT_NE(copy->ItemStatus, psNone);
    ASSERT_NE(copy->EditProject(), nullptr);
    EXPECT_EQ(copy->EditProject()->ProjectName(), untitled);
    // Accepts either no source connection or one with an empty server name: no details from the
    // broken file may appear in the copy.
    EXPECT_TRUE(copy->EditProject()->SourceConnection() == nullptr ||
                copy->EditProject()->SourceConnection()->ServerName().isEmpty());
    // The copy never writes over the file it could not read.
    ASSERT_TRUE(editor->Save(true));
    // The copy's file name differs from the broken file's, so saving the copy did not write over
    // it.
    EXPECT_NE(copy->ProjectFilename, FItem->ProjectFilename);
}

// --- ImportProject -------------------------------------------------------------------

TEST_F(EditProjectImportTest, AVersionFiveProjectIsConvertedSavedAndLoaded)
{
    // Gives the editor an empty groups list before importing. The imported entry is then expected
    // in group 0.
    TProjectGroups groups;
    FEditor->SetProjectElements(&groups, nullptr);
    TProjectListItem* item = FList.Add();
    item->ProjectFilename = QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/v5_import/Orders.szp");
    item->ProjectType = ptSchemaCompare;
    // Marks the entry so ImportProject reads it as a version-five file from the test fixtures.
    item->IsV5Import = true;
    ASSERT_TRUE(FEditor->ImportProject(item));

    // After the import, the entry, the editor's current item, the editor's project and the name
    // field all agree on Orders.
    EXPECT_EQ(item->ProjectName, QStringLiteral("Orders"));
    EXPECT_EQ(FEditor->CurPMItem(), item);
    EXPECT_EQ(FEditor->Project(), item->EditProject());
    EXPECT_EQ(FEditor->NameEdit()->text(), QStringLiteral("Orders"));
    // Both panels show the servers read from the version-five file, so the target side is
    // converted as well as the source.
    EXPECT_EQ(FEditor->Source()->DSConnect()->ServerName(), QStringLiteral("orders-live"));
    EXPECT_EQ(FEditor->Target()->DSConnect()->ServerName(), QStringLiteral("orders-test"));
    EXPECT_EQ(item->ItemStatus, psNone);
    EXPECT_EQ(item->ProjectGroupID, 0);
    EXPECT_TRUE(item->Saved());
    // The converted project is saved at once into the project folder with the .rqx extension, and
    // the entry's file name switches from the .szp path to it.
    const QString saved = FFolder.filePath(QStringLiteral("Orders.rqx"));
    EXPECT_EQ(item->ProjectFilename, saved);

    // Reading the saved file back checks that both connections' databases were written, not only
    // shown in the panels.
    std::unique_ptr<TBaseProject> read;
    ASSERT_EQ(OpenProjectFile(nullptr, saved, ptSchemaCompare, read), ProjectOpened);
    EXPECT_EQ(read->ProjectName(), QStringLiteral("Orders"));
    EXPECT_EQ(read->SourceConnection()->Database(), QStringLiteral("Orders"));
    auto* compare = dynamic_cast<TSchemaCompareProject*>(read.get());
    ASSERT_NE(compare, nullptr);
    ASSERT_NE(compare->TargetConnection(), nullptr);
    EXPECT_EQ(compare->TargetConnection()->Database(), QStringLiteral("OrdersTest"));
}

TEST_F(EditProjectImportTest, AVersionFiveImportNeverWritesOverAnExistingProject)
{
    // An Orders project already exists, so the import must choose Orders_Copy and leave the old
    // file byte for byte as it was.
    SaveOldProject(QStringLiteral("Orders"));
    // Yields an empty array if the file cannot be opened, so the comparison at the end fails
    // instead of passing by accident.
    const QByteArray before = [this] {
        QFile file(FItem->ProjectFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TProjectListItem* item = FList.Add();
    item->ProjectFilename = QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/v5_import/Orders.szp");
    item->ProjectType = ptSchemaCompare;
    item->IsV5Import = true;
    // A second editor, as the tab manager would create for an import while the fixture's editor
    // holds the old project.
    std::unique_ptr<TfEditProject> editor = NewEditor();
    ASSERT_TRUE(editor->ImportProject(item));
    EXPECT_EQ(item->ProjectName, QStringLiteral("Orders_Copy"));
    QFile file(FItem->ProjectFilename);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// One failing import: V5 chooses the version-five path, Type is the project type handed to the
// import, and the note is compared exactly.
struct TImportFailCase {
    const char* Name;
    bool V5;
    TProjectType Type;
    std::function<QString(const QString& Folder)> Write;   // writes the file, answers its name
    QString Note;   // "%1" stands for the file name
};

class EditProjectImportFailTest : public EditProjectImportTest,
                                  public ::testing::WithParamInterface<TImportFailCase> {};

TEST_P(EditProjectImportFailTest, AFailedImportLeavesNothing)
{
    // Source files go into a subfolder, so any .rqx found directly in the project folder
    // afterwards can only have come from the import.
    const QString source = FFolder.filePath(QStringLiteral("incoming"));
    ASSERT_TRUE(QDir().mkpath(source));
    TProjectListItem* item = FList.Add();
    item->ProjectName = QStringLiteral("Incoming");
    item->ProjectFilename = GetParam().Write(source);
    item->ProjectType = GetParam().Type;
    item->IsV5Import = GetParam().V5;
    // Starts the note collection anew, so Notes below holds only what the import showed.
    EndNotes();
    EXPECT_FALSE(FEditor->ImportProject(item));
    const QString& note = GetParam().Note;
    // A note holding %1 is filled with the file path first; for example kImportError becomes
    // "...during the import of <folder>/incoming/Bad.rqx. This file..." for the corrupt file.
    EXPECT_EQ(Notes(), QStringList{note.contains(QStringLiteral("%1")) ? note.arg(item->ProjectFilename) : note});
    // A failed import must leave the entry without an edit project and must not make it the
    // editor's current item.
    EXPECT_EQ(item->EditProject(), nullptr);
    EXPECT_NE(FEditor->CurPMItem(), item);
    EXPECT_TRUE(QDir(FFolder.path()).entryList({QStringLiteral("*.rqx")}, QDir::Files).isEmpty());
}

// Writes Text to Path and returns Path, so a case can create its file and name it in one
// expression. A failed open is reported through EXPECT_TRUE, but the path is still returned.
QString EditImportWriteFile(const QString& Path, const QByteArray& Text)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text);
    return Path;
}

// A schema compare project file with a source and no target: a saved
// project whose target elements were cut out.
QString EditImportWithoutTarget(const QString& Folder)
{
    // Builds and saves a real schema compare project first, so that after the target is cut out
    // the rest of the file is well formed.
    TSchemaCompareProject project;
    project.SetProjectName(QStringLiteral("NoTarget"));
    project.SetSourceType(QStringLiteral("TSQLConnection"));
    project.SourceConnection()->SetServerName(QStringLiteral("srv1"));
    project.SetTargetType(QStringLiteral("TSQLConnection"));
    project.SetFilePath(Folder);
    EXPECT_TRUE(project.SaveProject());
    QFile file(project.GetFullFileName());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Removes every TargetType element together with its text.
    text.remove(QRegularExpression(QStringLiteral("<TargetType>[^<]*</TargetType>")));
    // DotMatchesEverythingOption lets the match span line breaks, and the greedy .* runs to the
    // last closing tag, so all target connection markup goes in one removal.
    text.remove(QRegularExpression(QStringLiteral("<TargetConnection\\b.*</TargetConnection>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    // Confirms the cut worked, so the case tests a missing target rather than a pattern that
    // failed to match.
    EXPECT_FALSE(text.contains(QStringLiteral("<TargetConnection")));
    // Writes the shortened text over the same file the project saved.
    return EditImportWriteFile(project.GetFullFileName(), text.toUtf8());
}

// Shared by the three cases that are not version five and compared exactly, with %1 replaced by
// the file path.
const QString kImportError =
    QStringLiteral("An error occured during the import of %1. This file may be corrupt or is not supported.");

INSTANTIATE_TEST_SUITE_P(
    Files, EditProjectImportFailTest,
    ::testing::Values(
        TImportFailCase{"compare_without_target", false, ptSchemaCompare, EditImportWithoutTarget, kImportError},
        TImportFailCase{"corrupt_file", false, ptSchemaCompare,
                        [](const QString& Folder) {
                            // Truncated XML under an .rqx name, which exercises the
                            // current-version reader.
                            return EditImportWriteFile(Folder + QStringLiteral("/Bad.rqx"), "<Project><oops");
                        },
                        kImportError},
        TImportFailCase{"missing_file", false, ptDataCompare,
                        [](const QString& Folder) { return Folder + QStringLiteral("/Gone.rqx"); }, kImportError},
        TImportFailCase{"v5_unreadable", true, ptSchemaCompare,
                        [](const QString& Folder) {
                            // The same truncated text under an .szp name takes the version-five
                            // path, which has its own note.
                            return EditImportWriteFile(Folder + QStringLiteral("/Bad.szp"), "<Project><oops");
                        },
                        QStringLiteral("Cannot load %1 - is this a valid SQL Zarvo project?")},
        TImportFailCase{"v5_without_connections", true, ptSchemaCompare,
                        [](const QString& Folder) {
                            // Well-formed XML with no connections reads, but yields the general
                            // "could not be imported" note.
                            return EditImportWriteFile(Folder + QStringLiteral("/Empty.szp"),
                                                       "<?xml version=\"1.0\"?>\n<Project></Project>");
                        },
                        QStringLiteral("The selected project could not be imported.")}),
    [](const ::testing::TestParamInfo<TImportFailCase>& Info) { return Info.param.Name; });

}  // namespace edit_project_import_test
