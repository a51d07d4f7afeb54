/*
 * Tests the project editor form through the fixture's editor and list item: the tabs each project
 * type shows and marks, loading, renaming, saving, storing connections, switching tabs, run status
 * messages and closing. Most tests call LoadNew for a project type and change the editor's fields
 * or project. They then check the item, the project, the notes shown, the questions recorded in
 * FAsked (answered with FAnswer) and the messages recorded by FRouter. Cases that differ only in
 * data are table-driven, with parameter names giving readable test names. The last tests install
 * MakeEditPage and a recording run control, so real pages are checked against the editor's panels.
 */
#include "ui/project/edit_project.h"

#include "connect_test_support.h"
#include "edit_project_fixture.h"
#include "core/string_list.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/save_queue.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/edit_page_factory.h"
#include "ui/project/options_tree_model.h"
#include "ui/project/project_options.h"
#include "ui/project/map_and_filter.h"
#include "ui/project/map_rows_model.h"
#include "ui/project/mapping.h"
#include "ui/project/schema_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace edit_project_test {

using namespace connect_test_support;
using namespace edit_project_fixture;

// Gives the fixture its own suite name so the tests below share one prefix.
class EditProjectTest : public TEditProjectFixture {};

// --- Tabs per type -------------------------------------------------------

struct TTabCase {
    TProjectType Type;
    std::vector<TEditTabId> Tabs;
};

class EditProjectTabsTest : public EditProjectTest, public ::testing::WithParamInterface<TTabCase> {};

TEST_P(EditProjectTabsTest, ShowsTheTabsOfTheTypeAndLoadsTheirPages)
{
    // A new project of each type must show exactly that type's tabs, in order, and open on the
    // connection tab. Every other page must have been loaded once, with the item's project.
    LoadNew(GetParam().Type);
    EXPECT_EQ(FEditor->VisibleTabs(), GetParam().Tabs);
    EXPECT_EQ(FEditor->CurrentTab(), etConnection);
    ASSERT_NE(FItem->EditProject(), nullptr);
    EXPECT_EQ(FItem->EditProject()->GetProjectType(), GetParam().Type);
    for (const TEditTabId tab : GetParam().Tabs) {
        if (tab != etConnection) {
            ASSERT_NE(PageOf(tab), nullptr) << tab;
            EXPECT_EQ(PageOf(tab)->Project, FItem->EditProject());
            EXPECT_EQ(PageOf(tab)->Loads, 1);
        }
    }
    // Only a schema view has no target panel.
    EXPECT_EQ(FEditor->Target() != nullptr, GetParam().Type != ptSchemaView);
}

INSTANTIATE_TEST_SUITE_P(
    Types, EditProjectTabsTest,
    ::testing::Values(
        TTabCase{ptSchemaCompare, {etConnection, etMapAndFilter, etProjectOptions, etOnCompletion}},
        TTabCase{ptDataCompare, {etConnection, etTableSelection, etMapAndFilter, etProjectOptions, etOnCompletion}},
        TTabCase{ptSchemaView, {etConnection, etSchemaFilter, etProjectOptions, etOnCompletion}}));

TEST_F(EditProjectTest, TypeChangeRearrangesTheTabs)
{
    // Drives the type combo as a user would. A data compare puts table selection second, and a
    // schema view drops mapping, table selection and the target panel.
    LoadNew(ptSchemaCompare);
    FEditor->TypeCombo()->setCurrentIndex(FEditor->TypeCombo()->findData(int(ptDataCompare)));
    EXPECT_EQ(FEditor->ProjectType(), ptDataCompare);
    EXPECT_EQ(FEditor->VisibleTabs().at(1), etTableSelection);
    FEditor->TypeCombo()->setCurrentIndex(FEditor->TypeCombo()->findData(int(ptSchemaView)));
    const std::vector<TEditTabId> tabs = FEditor->VisibleTabs();
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), etMapAndFilter), 0);
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), etTableSelection), 0);
    EXPECT_EQ(FEditor->Target(), nullptr);
}

// --- Markers -------------------------------------------------------------

struct TMarkerCase {
    // Set applies one setting to the loaded project, and Marked lists the only tabs expected to
    // carry a marker afterwards.
    const char* Name;
    TProjectType Type;
    std::function<void(TBaseProject&)> Set;
    std::vector<TEditTabId> Marked;
};

class EditProjectMarkerTest : public EditProjectTest, public ::testing::WithParamInterface<TMarkerCase> {};

TEST_P(EditProjectMarkerTest, MarksTheTabsWithActiveSettings)
{
    LoadNew(GetParam().Type);
    // Changes the project directly, not through a page, so the markers can only pick up the change
    // when they are refreshed.
    GetParam().Set(*FEditor->Project());
    // Selecting a tab refreshes the markers.
    ASSERT_TRUE(FEditor->SelectTab(etProjectOptions));
    // Walks every tab id, including tabs the type does not show, so a stray marker anywhere fails
    // the case.
    for (int tab = 0; tab < etTabCount; ++tab) {
        const bool expected = std::count(GetParam().Marked.begin(), GetParam().Marked.end(), TEditTabId(tab)) > 0;
        EXPECT_EQ(FEditor->TabMarked(TEditTabId(tab)), expected) << GetParam().Name << " tab " << tab;
    }
}

// Each setting marks its own tab. An active map list on a schema view marks nothing, since that
// type has no mapping tab.
INSTANTIATE_TEST_SUITE_P(
    Settings, EditProjectMarkerTest,
    ::testing::Values(
        TMarkerCase{"nothing", ptSchemaCompare, [](TBaseProject&) {}, {}},
        TMarkerCase{"map list", ptSchemaCompare, [](TBaseProject& P) { P.MapList()->SetActive(true); },
                    {etMapAndFilter}},
        TMarkerCase{"object filter", ptDataCompare,
                    [](TBaseProject& P) { P.SetObjectLoadFilter(QStringLiteral("x")); }, {etMapAndFilter}},
        TMarkerCase{"column filter", ptSchemaCompare, [](TBaseProject& P) { P.ColumnLoadFilter = QStringLiteral("c"); },
                    {etMapAndFilter}},
        TMarkerCase{"on completion", ptSchemaView, [](TBaseProject& P) { P.OnCompletion()->Active = true; },
                    {etOnCompletion}},
        TMarkerCase{"schema filter", ptSchemaView,
                    [](TBaseProject& P) { static_cast<TSchemaViewProject&>(P).SchemaFilterActive = true; },
                    {etSchemaFilter}},
        TMarkerCase{"map list of a view", ptSchemaView, [](TBaseProject& P) { P.MapList()->SetActive(true); }, {}}),
    [](const ::testing::TestParamInfo<TMarkerCase>& Info) {
        // gtest accepts only letters, digits and underscores in parameter names, so spaces become
        // underscores.
        QString name = QString::fromLatin1(Info.param.Name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// --- Load ------------------------------------------------------------------

TEST_F(EditProjectTest, MissingFileGivesAlertAndNewProjectWithNote)
{
    // A stored, not new, entry whose file has gone. Load still succeeds, but it alerts, marks the
    // item psMissing and builds a new project of the requested type.
    FItem->IsNew = false;
    FItem->ProjectType = ptSchemaCompare;
    FItem->ProjectFilename = FFolder.filePath(QStringLiteral("Gone.rqx"));
    ASSERT_TRUE(FEditor->Load(FItem, ptSchemaCompare, true));
    EXPECT_EQ(FItem->AlertMsg, QStringLiteral("The project file %1 no longer exists").arg(FItem->ProjectFilename));
    EXPECT_EQ(FItem->ItemStatus, psMissing);
    ASSERT_NE(FItem->EditProject(), nullptr);
    EXPECT_EQ(FItem->EditProject()->GetProjectType(), ptSchemaCompare);
    // The note names the fixture item, Sales, and says a new project replaced it.
    EXPECT_TRUE(Notes().contains(QStringLiteral("The project Sales failed to load. A new project has been created.")));
}

TEST_F(EditProjectTest, ExistingFileIsLoaded)
{
    LoadNew(ptSchemaCompare);
    FEditor->NameEdit()->setText(QStringLiteral("Stored"));
    ASSERT_TRUE(FEditor->Save(false));
    // A second editor with its own test connection frames reads the project, rather than reusing
    // the fixture's editor.
    auto editor = std::make_unique<TfEditProject>(&FMainForm);
    editor->SetFrameFactory([](TConnectType Type, QWidget* Parent) -> TfConnectForm* {
        return new TTestServerConnect(TestServerClass(Type), Parent);
    });
    // The first save cleared IsNew, so Load must read the file instead of creating a project.
    ASSERT_FALSE(FItem->IsNew);
    // Detaches the item's current project, so the project checked afterwards comes from this Load.
    FItem->TakeEditProject();
    ASSERT_TRUE(editor->Load(FItem, ptSchemaCompare, true));
    ASSERT_NE(FItem->EditProject(), nullptr);
    EXPECT_EQ(FItem->EditProject()->ProjectName(), QStringLiteral("Stored"));
    EXPECT_EQ(editor->NameEdit()->text(), QStringLiteral("Stored"));
    EXPECT_EQ(FItem->EditProject()->SourceConnection()->ServerName(), QStringLiteral("srv1"));
}

struct TTypeChangeCase {
    const char* Name;
    bool Running;
    int Answer;
    bool Changed;
    bool Asked;
    bool Note;
};

class EditProjectTypeChangeTest : public EditProjectTest, public ::testing::WithParamInterface<TTypeChangeCase> {};

TEST_P(EditProjectTypeChangeTest, TypeChangeOfAnItemWithARunTab)
{
    LoadNew(ptSchemaCompare);
    // Gives the item a run project, so a type change must deal with the item's run tabs.
    FItem->SetRunProject(std::make_unique<TSchemaCompareProject>());
    FItem->Running = GetParam().Running;
    FAnswer = GetParam().Answer;
    FEditor->TypeCombo()->setCurrentIndex(FEditor->TypeCombo()->findData(int(ptDataCompare)));

    const TProjectType expected = GetParam().Changed ? ptDataCompare : ptSchemaCompare;
    EXPECT_EQ(FEditor->TypeCombo()->currentData().toInt(), int(expected));
    EXPECT_EQ(FEditor->ProjectType(), expected);
    EXPECT_EQ(FItem->EditProject()->GetProjectType(), expected);
    // The change must be confirmed through the single question "ChangeProj" whenever one is asked.
    EXPECT_EQ(FAsked == std::vector<QString>{QStringLiteral("ChangeProj")}, GetParam().Asked);
    EXPECT_EQ(Notes().contains(QStringLiteral(
                  "This project is currently running and all active tabs associated with ths project must be closed "
                  "before the project type can be changed. Try again when the project has finished running.")),
              GetParam().Note);
    // Closing the run tabs is the first message sent: WM_CLOSE_PROJECT_TABS with 1 and the item's
    // ID. It is sent only when the type really changes.
    const bool closeRequested = !FRouter.Sent.empty() && FRouter.Sent.front().Msg == WM_CLOSE_PROJECT_TABS &&
                                FRouter.Sent.front().WParam == 1 && FRouter.Sent.front().LParam == FItem->ID;
    EXPECT_EQ(closeRequested, GetParam().Changed);
}

// A running project gets the note and no question, and keeps its type. A cancelled question
// changes nothing. A confirmed one switches to data compare and asks for the tabs to close.
INSTANTIATE_TEST_SUITE_P(Cases, EditProjectTypeChangeTest,
                         ::testing::Values(TTypeChangeCase{"running", true, mrDlgOK, false, false, true},
                                           TTypeChangeCase{"cancelled", false, mrDlgCancel, false, true, false},
                                           TTypeChangeCase{"confirmed", false, mrDlgOK, true, true, false}),
                         [](const ::testing::TestParamInfo<TTypeChangeCase>& Info) { return Info.param.Name; });

// --- Name check --------------------------------------------------------------

struct TNameCase {
    const char* Name;
    QString Typed;
    // Field is the expected text left in the name field, and Stored is the name the project keeps.
    int TakenVariants;   // -1: the typed name is free
    bool Result;
    QString Field;
    QString Stored;
    QString Error;
};

class EditProjectNameTest : public EditProjectTest, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(EditProjectNameTest, ChecksTheName)
{
    LoadNew(ptSchemaCompare);
    const TNameCase& c = GetParam();
    if (c.TakenVariants >= 0) {
        // The clash differs from the typed name only in case, so the check treats names
        // case-insensitively.
        AddItemNamed(c.Typed.toUpper());
        // Also takes Typed_1 to Typed_N, so the adjusted name must skip past them; with N = 2,
        // "Stock" becomes "Stock_3".
        for (int number = 1; number <= c.TakenVariants; ++number) {
            AddItemNamed(QStringLiteral("%1_%2").arg(c.Typed).arg(number));
        }
    }
    FEditor->NameEdit()->setText(c.Typed);
    EXPECT_EQ(FEditor->CheckProjectName(), c.Result);
    EXPECT_EQ(FEditor->NameEdit()->text(), c.Field);
    EXPECT_EQ(FEditor->Project()->ProjectName(), c.Stored);
    EXPECT_EQ(FEditor->NameError(), c.Error);
}

// Blanks are refused and the field falls back to Sales. A free name is stored as typed. When
// Stock, Stock_1 and Stock_2 are taken, Stock_3 is chosen. With Stock_1 to Stock_20 all taken,
// nothing is stored and the field returns to Sales.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditProjectNameTest,
    ::testing::Values(
        TNameCase{"blanks", QStringLiteral("   "), -1, false, QStringLiteral("Sales"), QStringLiteral("Sales"),
                  QStringLiteral("The project name must contain some Alphanumeric characters")},
        TNameCase{"free", QStringLiteral("Orders"), -1, true, QStringLiteral("Orders"), QStringLiteral("Orders"), {}},
        TNameCase{"taken", QStringLiteral("Stock"), 2, false, QStringLiteral("Stock_3"), QStringLiteral("Stock_3"),
                  QStringLiteral("Duplicate names are not allowed - name was adjusted")},
        TNameCase{"all taken", QStringLiteral("Stock"), 20, false, QStringLiteral("Sales"), QStringLiteral("Sales"),
                  QStringLiteral("Duplicate names are not allowed - name not stored")}),
    [](const ::testing::TestParamInfo<TNameCase>& Info) {
        // The only case name with a space is mapped to a valid gtest name.
        return Info.param.Name == std::string("all taken") ? std::string("all_taken") : std::string(Info.param.Name);
    });

// --- Save --------------------------------------------------------------------

TEST_F(EditProjectTest, AutoSaveWithUnchangedNameQueuesTheProject)
{
    TGlobalSaveList queue;
    // Installs a local queue as the global save list, which is reset at the end so no later test
    // sees a pointer to this destroyed queue.
    SetGlobalSaveList(&queue);
    FSettings.AutoSaveProject = true;
    LoadNew(ptSchemaCompare);
    // The name was stored by the first save; the second only queues.
    FEditor->NameEdit()->setText(QStringLiteral("Queued"));
    ASSERT_TRUE(FEditor->Save(false));
    // Deleting the file makes it visible whether the second save writes or only queues.
    QFile::remove(FEditor->Project()->GetFullFileName());
    ASSERT_TRUE(FEditor->Save(false));
    // The unchanged name sends the project to the queue once. The file stays absent, and the item
    // still counts as saved.
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(FEditor->Project()->GetFullFileName()));
    EXPECT_TRUE(FItem->Saved());
    SetGlobalSaveList(nullptr);
}

TEST_F(EditProjectTest, ChangedNameIsWrittenAtOnceAndReadsBack)
{
    TGlobalSaveList queue;
    SetGlobalSaveList(&queue);
    FSettings.AutoSaveProject = true;
    LoadNew(ptDataCompare);
    FEditor->NameEdit()->setText(QStringLiteral("Written"));
    ASSERT_TRUE(FEditor->Save(false));
    // The first save of a new name bypasses the queue even with automatic saving on.
    EXPECT_EQ(queue.Count(), 0);
    SetGlobalSaveList(nullptr);
    EXPECT_EQ(FItem->ProjectName, QStringLiteral("Written"));
    EXPECT_EQ(FItem->ProjectFilename, FEditor->Project()->GetFullFileName());
    EXPECT_TRUE(FItem->Saved());
    // The item's Source column mirrors the display name of the project's source connection.
    EXPECT_EQ(FItem->Source, FEditor->Project()->SourceConnection()->DisplayName());

    // Reading the file back checks the type, both servers and the source database as written, not
    // only as held in memory.
    std::unique_ptr<TBaseProject> read;
    ASSERT_EQ(OpenProjectFile(nullptr, FItem->ProjectFilename, ptDataCompare, read), ProjectOpened);
    EXPECT_EQ(read->ProjectName(), QStringLiteral("Written"));
    EXPECT_EQ(read->GetProjectType(), ptDataCompare);
    EXPECT_EQ(read->SourceConnection()->ServerName(), QStringLiteral("srv1"));
    EXPECT_EQ(read->SourceConnection()->Database(), QStringLiteral("db1"));
    auto* target = dynamic_cast<TSchemaCompareProject*>(read.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->TargetConnection()->ServerName(), QStringLiteral("srv1"));
    // The editor tells the rest of the program about the save exactly once.
    EXPECT_EQ(FRouter.Count(WM_EDIT_FORM_CHANGED), 1);
}

TEST_F(EditProjectTest, FailedWriteShowsTheReasonAndLeavesTheItemUnsaved)
{
    const QString blocked = FFolder.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    QString folder = blocked + QLatin1Char('/');
    if (geteuid() == 0) {
        // Root writes into read-only folders: a folder under a file fails for everyone.
        QFile file(blocked + QStringLiteral("/plain"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        folder = blocked + QStringLiteral("/plain/");
    } else {
        // Leaves the owner only read and enter rights, so no file can be created in the folder.
        ASSERT_TRUE(QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    FSettings.ProjectFolder = folder;
    LoadNew(ptSchemaCompare);
    // Clears the saved flag first, so the flag staying false after the failed write means
    // something.
    FItem->SetSaved(false);
    EndNotes();
    EXPECT_FALSE(FEditor->Save(true));
    EXPECT_FALSE(FItem->Saved());
    EXPECT_FALSE(QFileInfo::exists(FEditor->Project()->GetFullFileName()));
    const QStringList notes = Notes();
    ASSERT_EQ(notes.size(), 1);
    // Only the start is compared, because the reason for the failure follows the path in the note.
    EXPECT_TRUE(notes.front().startsWith(
        QStringLiteral("The project could not be saved to %1").arg(FEditor->Project()->GetFullFileName())));
    // Gives write permission back, so the fixture can remove the folder afterwards.
    QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(EditProjectTest, SaveWithoutItemAnswersFalse)
{
    // With no item loaded there is nothing to save, and Save answers false.
    EXPECT_FALSE(FEditor->Save(false));
}

// --- SetConnection -------------------------------------------------------------

struct TFilterCase {
    const char* Name;
    bool Active;
    bool ApplyAsFilter;
    QString Source;
    QString Target;
};

class EditProjectFilterTest : public EditProjectTest, public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(EditProjectFilterTest, AlignsSchemaFiltersWithTheMapList)
{
    FItem->ProjectType = ptSchemaCompare;
    ASSERT_TRUE(FEditor->Load(FItem, ptSchemaCompare, true));
    // Both panels become Oracle connections, which the first SetConnection stores in the project.
    FEditor->Source()->SetConnectType(TConnectType::ctOracle);
    FEditor->Target()->SetConnectType(TConnectType::ctOracle);
    auto* project = static_cast<TSchemaCompareProject*>(FEditor->Project());
    FEditor->SetConnection(true);
    ASSERT_EQ(project->SourceConnection()->ConnectType(), TConnectType::ctOracle);
    // "OLD" is placed in both the project and the panels, so each case shows whether the include
    // lists were overwritten, cleared or kept.
    project->SourceConnection()->SetSchemaToInclude(QStringLiteral("OLD"));
    project->TargetConnection()->SetSchemaToInclude(QStringLiteral("OLD"));
    FEditor->Source()->DSConnect()->SetSchemaToInclude(QStringLiteral("OLD"));
    FEditor->Target()->DSConnect()->SetSchemaToInclude(QStringLiteral("OLD"));
    // Maps schema hr to hr_test. In the active filter case these come back upper-cased and quoted,
    // as 'HR' and 'HR_TEST'.
    TMapItem* item = project->MapList()->Add();
    item->ObjectType = mtSchema;
    item->SetSourceName(QStringLiteral("hr"));
    item->SetTargetName(QStringLiteral("hr_test"));
    project->MapList()->SetActive(GetParam().Active);
    project->MapList()->ApplyAsFilter = GetParam().ApplyAsFilter;

    FEditor->SetConnection(true);
    EXPECT_EQ(project->SourceConnection()->GetSchemaToInclude(), GetParam().Source);
    EXPECT_EQ(project->TargetConnection()->GetSchemaToInclude(), GetParam().Target);
    EXPECT_EQ(FEditor->Source()->DSConnect()->GetSchemaToInclude(), GetParam().Source);
    EXPECT_EQ(FEditor->Target()->DSConnect()->GetSchemaToInclude(), GetParam().Target);
    // An inactive map list is emptied when the connections are stored, while an active one keeps
    // its row.
    EXPECT_EQ(project->MapList()->Count(), GetParam().Active ? 1 : 0);
}

TEST_F(EditProjectTest, AMappedSchemaWhoseNameHoldsACommaIsIncludedWhole)
{
    FItem->ProjectType = ptSchemaCompare;
    ASSERT_TRUE(FEditor->Load(FItem, ptSchemaCompare, true));
    FEditor->Source()->SetConnectType(TConnectType::ctOracle);
    FEditor->Target()->SetConnectType(TConnectType::ctOracle);
    FEditor->SetConnection(true);
    auto* project = static_cast<TSchemaCompareProject*>(FEditor->Project());
    TMapItem* item = project->MapList()->Add();
    item->ObjectType = mtSchema;
    item->SetSourceName(QStringLiteral("sales,eu"));
    item->SetTargetName(QStringLiteral("o'brien"));
    project->MapList()->SetActive(true);
    project->MapList()->ApplyAsFilter = true;

    FEditor->SetConnection(true);
    EXPECT_EQ(project->SourceConnection()->SchemaToIncludeNames(), QStringList{QStringLiteral("SALES,EU")});
    EXPECT_EQ(project->TargetConnection()->SchemaToIncludeNames(), QStringList{QStringLiteral("O'BRIEN")});
    EXPECT_EQ(FEditor->Source()->DSConnect()->SchemaToIncludeNames(), QStringList{QStringLiteral("SALES,EU")});
}

// Only an active map list applied as a filter sets the include lists. Both other cases clear them,
// and "OLD" does not survive.
INSTANTIATE_TEST_SUITE_P(Cases, EditProjectFilterTest,
                         ::testing::Values(TFilterCase{"active_filter", true, true, QStringLiteral("'HR'"),
                                                       QStringLiteral("'HR_TEST'")},
                                           TFilterCase{"active_no_filter", true, false, {}, {}},
                                           TFilterCase{"inactive", false, true, {}, {}}),
                         [](const ::testing::TestParamInfo<TFilterCase>& Info) { return Info.param.Name; });

// --- Leaving tabs ----------------------------------------------------------------

struct TLeaveCase {
    const char* Name;
    TEditTabId To;
    bool Complete;
    bool Allowed;
};

class EditProjectLeaveTest : public EditProjectTest, public ::testing::WithParamInterface<TLeaveCase> {};

TEST_P(EditProjectLeaveTest, LeavingConnectionValidatesOnlyForMappingTabs)
{
    FItem->ProjectType = ptSchemaCompare;
    ASSERT_TRUE(FEditor->Load(FItem, ptSchemaCompare, true));
    // FillSide completes a panel's connection details. Without it both panels stay incomplete.
    if (GetParam().Complete) {
        FillSide(FEditor->Source());
        FillSide(FEditor->Target());
    }
    EndNotes();
    EXPECT_EQ(FEditor->SelectTab(GetParam().To), GetParam().Allowed);
    EXPECT_EQ(FEditor->CurrentTab(), GetParam().Allowed ? GetParam().To : etConnection);
    // A blocked move keeps the connection tab current and shows the one note asking to finish the
    // connection.
    EXPECT_EQ(Notes().contains(QStringLiteral("Please finalize the connection details first")), !GetParam().Allowed);
    if (GetParam().Allowed) {
        EXPECT_GE(PageOf(GetParam().To)->Shows, 1);
        EXPECT_GE(PageOf(GetParam().To)->Focuses, 1);
    }
}

// Only the mapping tab demands complete connections. The options and on completion tabs open even
// with incomplete panels.
INSTANTIATE_TEST_SUITE_P(Cases, EditProjectLeaveTest,
                         ::testing::Values(TLeaveCase{"map_incomplete", etMapAndFilter, false, false},
                                           TLeaveCase{"map_complete", etMapAndFilter, true, true},
                                           TLeaveCase{"options_incomplete", etProjectOptions, false, true},
                                           TLeaveCase{"oncompletion_incomplete", etOnCompletion, false, true}),
                         [](const ::testing::TestParamInfo<TLeaveCase>& Info) { return Info.param.Name; });

TEST_F(EditProjectTest, OnCompletionReminderOncePerEditor)
{
    LoadNew(ptSchemaView);
    // Adds an on completion entry while on completion itself stays inactive, which is the
    // situation the reminder is about.
    FEditor->Project()->OnCompletion()->Add();
    // The note shows the text's backslash and "n" as a line break.
    const QString reminder = QStringLiteral("Just a reminder that On Completion is not Active yet.");
    int shown = 0;
    // Leaves the on completion tab twice. A reminder is counted by its opening and closing text,
    // and only the first leave may show it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(FEditor->SelectTab(etOnCompletion));
        EndNotes();
        ASSERT_TRUE(FEditor->SelectTab(etProjectOptions));
        for (const QString& note : Notes()) {
            shown += note.startsWith(reminder) && note.endsWith(QStringLiteral("Check Make On Completion Active"));
        }
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(EditProjectTest, OptionsTabHoldsTheOptionsPageWhichFollowsAReplacedOptionSet)
{
    // Uses the program's real pages instead of the fixture's test pages.
    FEditor->SetPageFactory(MakeEditPage);
    LoadNew(ptSchemaCompare);
    ASSERT_TRUE(FEditor->SelectTab(etProjectOptions));
    auto* page = dynamic_cast<TfProjectOptions*>(FEditor->Page(etProjectOptions));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(FEditor->Project()->Options(), nullptr);
    EXPECT_EQ(page->Options(), FEditor->Project()->Options());
    EXPECT_FALSE(page->Model()->IsEmpty());
    // Storing the connections makes a new option set: the page drops the rows of the old one.
    FEditor->Project()->AdoptOptions(nullptr);
    FEditor->SetConnection(false);
    ASSERT_NE(FEditor->Project()->Options(), nullptr);
    EXPECT_EQ(page->Options(), FEditor->Project()->Options());
    // The page follows the new set but shows no rows until it is shown again.
    EXPECT_TRUE(page->Model()->IsEmpty());
    ASSERT_TRUE(FEditor->SelectTab(etConnection));
    ASSERT_TRUE(FEditor->SelectTab(etProjectOptions));
    // Showing the options tab again fills the rows from the new set.
    EXPECT_FALSE(page->Model()->IsEmpty());
}

// --- The status display (11033) ---------------------------------------------------

struct TStatusCase {
    const char* Name;
    int Code;
    TItemStatus Status;
    // Line and Note are empty when the status shows no error line or no note respectively.
    QString Line;   // the run error line, empty when hidden
    QString Note;   // the note shown, empty for none
};

class EditProjectStatusTest : public EditProjectTest, public ::testing::WithParamInterface<TStatusCase> {};

TEST_P(EditProjectStatusTest, ShowsTheRunStatus)
{
    LoadNew(ptDataCompare);
    // The alert text and WarnInEdit are set, so each case shows whether the editor uses or clears
    // them.
    FItem->ItemStatus = GetParam().Status;
    FItem->AlertMsg = QStringLiteral("Login failed");
    FItem->WarnInEdit = true;
    EndNotes();
    // The status code travels as the first parameter and the item's ID as the second, as a window
    // message sent straight to the editor.
    TWindowMessageEvent event(MakeMessage(WM_PROJECT_STATUS, GetParam().Code, FItem->ID));
    QCoreApplication::sendEvent(FEditor.get(), &event);
    EXPECT_EQ(FEditor->RunErrorShown(), !GetParam().Line.isEmpty());
    if (!GetParam().Line.isEmpty()) {
        EXPECT_EQ(FEditor->RunError(), GetParam().Line);
    }
    const QStringList notes = Notes();
    if (GetParam().Note.isEmpty()) {
        EXPECT_TRUE(notes.isEmpty()) << notes.join(u'|').toStdString();
    } else {
        EXPECT_EQ(notes, QStringList{GetParam().Note});
    }
    // Whenever a status with code 0 or below shows the error line, the editor also clears
    // WarnInEdit.
    if (GetParam().Code <= 0 && !GetParam().Line.isEmpty()) {
        EXPECT_FALSE(FItem->WarnInEdit);
    }
}

TEST_F(EditProjectTest, StatusOfAnotherItemIsIgnored)
{
    LoadNew(ptSchemaCompare);
    FItem->ItemStatus = psCntFailed;
    FItem->AlertMsg = QStringLiteral("Login failed");
    // An ID one past the item's belongs to another entry, so even a failed item shows no error
    // line.
    TWindowMessageEvent event(MakeMessage(WM_PROJECT_STATUS, 0, FItem->ID + 1));
    QCoreApplication::sendEvent(FEditor.get(), &event);
    EXPECT_FALSE(FEditor->RunErrorShown());
}

const QString kValidNote =
    QStringLiteral("Could not run this project\r\nLogin failed\r\nPlease ensure all of the data is valid");
const QString kPasswordNote =
    QStringLiteral("Could not run this project\r\nLogin failed\r\nTo use empty passwords check the Save option");

// Code 1 switches the project to manual mode and shows that line. Codes 10, 20 and 22 show the
// "ensure data is valid" note, and 11 and 21 the empty password note, each quoting the alert. Code
// 0 shows the alert as the line only for a failed or missing item.
INSTANTIATE_TEST_SUITE_P(
    Codes, EditProjectStatusTest,
    ::testing::Values(
        TStatusCase{"automatic", 1, psNone,
                    QStringLiteral("Project Settings in Automatic Mode - Switched project to Manual"), {}},
        TStatusCase{"code10", 10, psNone, {}, kValidNote}, TStatusCase{"code20", 20, psNone, {}, kValidNote},
        TStatusCase{"code22", 22, psNone, {}, kValidNote}, TStatusCase{"code11", 11, psNone, {}, kPasswordNote},
        TStatusCase{"code21", 21, psNone, {}, kPasswordNote},
        TStatusCase{"failed", 0, psCntFailed, QStringLiteral("Login failed"), {}},
        TStatusCase{"missing", 0, psMissing, QStringLiteral("Login failed"), {}},
        TStatusCase{"not_failed", 0, psLoadDone, {}, {}}),
    [](const ::testing::TestParamInfo<TStatusCase>& Info) { return Info.param.Name; });

// --- Closing -----------------------------------------------------------------------

struct TCloseCase {
    const char* Name;
    bool AutoSave;
    int Answer;
    bool Asked;
    bool Written;
};

class EditProjectCloseTest : public EditProjectTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(EditProjectCloseTest, ClosingAChangedProject)
{
    FSettings.AutoSaveProject = GetParam().AutoSave;
    LoadNew(ptSchemaCompare);
    FEditor->NameEdit()->setText(QStringLiteral("Closing"));
    FAnswer = GetParam().Answer;
    // Closing is allowed in every case. Only whether the editor asks and whether it writes
    // differs.
    EXPECT_TRUE(FEditor->TabCloseQuery());
    EXPECT_EQ(!FAsked.empty(), GetParam().Asked);
    EXPECT_EQ(QFileInfo::exists(FSettings.ProjectFolder + QStringLiteral("Closing.rqx")), GetParam().Written);
}

// Automatic saving writes without asking even though the recorded answer is No. Without it the
// user is asked, and only Yes writes the file.
INSTANTIATE_TEST_SUITE_P(Cases, EditProjectCloseTest,
                         ::testing::Values(TCloseCase{"auto_save", true, mrDlgNo, false, true},
                                           TCloseCase{"asked_yes", false, mrDlgYes, true, true},
                                           TCloseCase{"asked_no", false, mrDlgNo, true, false}),
                         [](const ::testing::TestParamInfo<TCloseCase>& Info) { return Info.param.Name; });

TEST_F(EditProjectTest, ClosingWithAutoSaveSwitchedOffWritesNothing)
{
    FSettings.AutoSaveProject = true;
    LoadNew(ptSchemaCompare);
    FEditor->NameEdit()->setText(QStringLiteral("Closing"));
    // Switching off automatic saving in the editor overrides the setting, so closing neither asks
    // nor writes.
    FEditor->SwitchOffAutoSave();
    EXPECT_TRUE(FEditor->TabCloseQuery());
    EXPECT_FALSE(QFileInfo::exists(FSettings.ProjectFolder + QStringLiteral("Closing.rqx")));
}

// --- The program's pages ----------------------------------------------

TEST_F(EditProjectTest, TheSchemaFilterPageFiltersTheSourcePanelsConnection)
{
    // Records the commands the pages send, so the test can answer them itself instead of a server
    // doing so.
    TRecordingRunControl run;
    FEditor->SetPageFactory(MakeEditPage);
    LoadNew(ptSchemaView);
    auto* page = dynamic_cast<TfSchemaFilter*>(FEditor->Page(etSchemaFilter));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(FEditor->SelectTab(etSchemaFilter));
    // Ticking the filter box asks for the schema list once, on the source panel's connection.
    page->FilterBox()->click();
    ASSERT_EQ(run.Commands.size(), 1u);
    EXPECT_EQ(run.Commands[0].Connection, FEditor->Source()->DSConnect());
    TStringList names;
    names.Add(QStringLiteral("dbo"));
    names.Add(QStringLiteral("SA"));
    // After the answer lists dbo and SA, the project's include list ends up holding SA alone once
    // it is stored.
    ASSERT_TRUE(run.AnswerLoad(0, &names, rsOK, QString()));

    // The editor stores the panel's connection, include list and all.
    FEditor->SetConnection(false);
    EXPECT_EQ(FItem->EditProject()->SourceConnection()->SchemaToIncludeNames(), QStringList{QStringLiteral("SA")});
}

TEST_F(EditProjectTest, CompareProjectsGetTheMappingEditorWithBothPanels)
{
    TRecordingRunControl run;
    FEditor->SetPageFactory(MakeEditPage);
    LoadNew(ptSchemaCompare);
    auto* container = dynamic_cast<TfMapAndFilter*>(FEditor->Page(etMapAndFilter));
    ASSERT_NE(container, nullptr);
    TfMapping* page = container->Mapping();
    ASSERT_TRUE(FEditor->SelectTab(etMapAndFilter));
    // Activating the mapping asks both panels for their lists, source first and target second, and
    // marks the project's map list active.
    page->ActiveBox()->click();
    ASSERT_EQ(run.Commands.size(), 2u);
    EXPECT_EQ(run.Commands[0].Connection, FEditor->Source()->DSConnect());
    EXPECT_EQ(run.Commands[1].Connection, FEditor->Target()->DSConnect());
    EXPECT_TRUE(FItem->EditProject()->MapList()->Active());
}

TEST_F(EditProjectTest, SavingShowsTheSavedMapWithoutAskingTheServersAgain)
{
    TRecordingRunControl run;
    FEditor->SetPageFactory(MakeEditPage);
    LoadNew(ptSchemaCompare);
    auto* container = dynamic_cast<TfMapAndFilter*>(FEditor->Page(etMapAndFilter));
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(FEditor->SelectTab(etMapAndFilter));
    container->Mapping()->ActiveBox()->click();
    ASSERT_EQ(run.Commands.size(), 2u);
    // Answers both pending loads with the same two schemas.
    for (size_t side = 0; side < 2; ++side) {
        TStringList names;
        names.Add(QStringLiteral("dbo"));
        names.Add(QStringLiteral("hr"));
        ASSERT_TRUE(run.AnswerLoad(side, &names, rsOK, QString()));
    }
    // A row put into the map by the editor, not by the page.
    TMapList* map = FItem->EditProject()->MapList();
    TMapItem* row = map->Add();
    row->SetSourceName(QStringLiteral("hr"));
    row->SetTargetName(QStringLiteral("hr"));

    ASSERT_TRUE(FEditor->Save(false));
    // After the save the page shows one row per entry in the project's map list, including the row
    // the page did not add.
    EXPECT_EQ(container->Mapping()->MapRows()->rowCount(), map->Count());
    // Showing the tab again keeps the saved rows and asks nothing more.
    ASSERT_TRUE(FEditor->SelectTab(etConnection));
    ASSERT_TRUE(FEditor->SelectTab(etMapAndFilter));
    // Showing the tab again sends no new load commands, and the rows stay in step with the map
    // list.
    EXPECT_EQ(run.Commands.size(), 2u);
    EXPECT_EQ(container->Mapping()->MapRows()->rowCount(), map->Count());
}

} // namespace edit_project_test
