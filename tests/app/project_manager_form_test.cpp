/*
 * Tests of TfProjectManager as a whole form: loading and showing the list, searching, group
 * expansion, tree bounds, command-line runs and their outcome codes, window messages that name a
 * project, run history, closing and saving. A recording tab manager stands in for the real one and
 * logs commands, on-completion steps and tab state changes. A registered listener window collects
 * on-completion done messages. SetUp and TearDown both reset the command-line state, the run
 * outcome and the auto-run items, and switch CLI run mode, because these are process-wide and
 * would otherwise carry from one test into the next.
 */
#include "app/project_manager_form.h"

#include "app/base_tab_manager.h"
#include "app/project_item_form.h"
#include "app/project_tree_model.h"
#include "app/tab_manager_shell.h"
#include "ui/controls/tab_bar_painter.h"
#include "app/window_message_router.h"
#include "core/run_control.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/connection.h"
#include "project/history_list.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/save_queue.h"
#include "project/server_list.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/window_messages.h"
#include "project/xml_project_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace project_manager_form_test {

namespace {

// Spins short 5 ms event loops until Done holds or a minute has passed, so queued events and
// timers get to run. It returns Done's final value, so a timeout shows up as false.
bool PumpProjectManagerUntil(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 60000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Done();
}

// Records what the project manager asks of the tab manager.
class TRecordingTabManager : public TBaseTabManager {
public:
    struct TCall {
        TTabType Cmd;
        TProjectListItem* Item;
    };

    bool Command(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject*, const TProjectElements&) override
    {
        Commands.push_back({Cmd, ProjectItem});
        // Returns Accept, so a test can make the tab manager refuse every command.
        return Accept;
    }
    void PerformOnComplete(TProjectListItem* ProjectItem, TCompleteItem* Next, int) override
    {
        // On-completion steps are only recorded, never performed.
        Steps.push_back({ProjectItem, Next});
    }
    void ChangeTabState(TProjectListItem* ProjectItem, bool Active, TTabType TabType) override
    {
        States.push_back({ProjectItem, Active, TabType});
    }

    bool Accept = true;
    std::vector<TCall> Commands;
    std::vector<std::pair<TProjectListItem*, TCompleteItem*>> Steps;
    struct TState {
        TProjectListItem* Item;
        bool Active;
        TTabType Tab;
    };
    std::vector<TState> States;
};

// A window that counts the on-completion ends it is told of.
class TDoneListener : public QWidget {
public:
    bool event(QEvent* Event) override
    {
        // Only the on-completion done message is taken. Its LParam carries the project ID, which
        // goes into DoneIDs.
        if (static_cast<quint32>(Event->type()) == WM_ON_COMPLETION_DONE) {
            DoneIDs.push_back(static_cast<int>(static_cast<TWindowMessageEvent*>(Event)->Message.LParam));
            return true;
        }
        return QWidget::event(Event);
    }
    std::vector<int> DoneIDs;
};

struct ListProject {
    const char* Name;
    TProjectType Type;
    const char* Source;
    const char* Target;
    int GroupID;
};

class ProjectManagerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings.ProjectFolder = Home.Path();
        SetGlobalSystemSettings(&Settings);
        SetWindowMessageRouter(&Router);
        ResetCmdLineState();
        ResetCmdRunOutcome();
        ClearAutoRunItems();
        // CLI run mode is on for every test here; TearDown turns it off.
        SetCLIRun(true);
        Listener.setObjectName(QStringLiteral("fListener"));
        // The listener is named and registered before any test runs, so done messages sent during
        // a run have a window to arrive at.
        RegisterForm(&Listener);
    }

    void TearDown() override
    {
        // The form goes first, before the globals it reads are reset.
        Form.reset();
        ResetCmdLineState();
        ResetCmdRunOutcome();
        ClearAutoRunItems();
        SetCLIRun(false);
        RunRequested = false;
        QuietMode = false;
        SetWindowMessageRouter(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    QString ListFile() const { return Home.Path() + QStringLiteral("SZSS_ProjectList.xml"); }

    // Three groups, a remembered server, and projects of each type.
    void WriteListFile(bool GroupsOn)
    {
        TProjectList list;
        TProjectGroups groups;
        TServerList servers;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            groups.Add()->GroupName = QString::fromLatin1(name);
        }
        // One remembered server, which the first test counts after loading.
        servers.Add();
        const ListProject projects[] = {
            {"Sales Sync", ptSchemaCompare, "prod:sales", "dev:sales", 1},
            {"Stock View", ptSchemaView, "prod:stock", "", 1},
            {"Orders Data", ptDataCompare, "prod:orders", "test:orders", 2},
            {"Audit Compare", ptSchemaCompare, "qa:audit", "prod:audit", 3},
        };
        for (const ListProject& spec : projects) {
            TProjectListItem* item = list.Add();
            item->ProjectName = QString::fromLatin1(spec.Name);
            item->ProjectType = spec.Type;
            item->Source = QString::fromLatin1(spec.Source);
            item->Target = QString::fromLatin1(spec.Target);
            item->ProjectGroupID = spec.GroupID;
            // Project files are named but not written. Tests that need to load a project save one
            // first.
            item->ProjectFilename = Home.Path() + item->ProjectName + QStringLiteral(".rqx");
        }
        list.ProjectSettings()->SetGroupsOn(GroupsOn);
        list.ProjectSettings()->SortValue = 2;
        TXMLProjectList file;
        file.SetFilename(ListFile());
        ASSERT_TRUE(file.Save(&list, &groups, &servers));
    }

    void OpenForm()
    {
        Form = std::make_unique<TfProjectManager>(&Tabs);
        // EndQuietRun is hooked before loading, so each end of a quiet run is counted. Calling
        // OpenForm again replaces the form and reloads the list from disk.
        Form->EndQuietRun = [this] { ++QuietEnds; };
        Form->LoadList(ListFile());
        Form->resize(700, 400);
    }

    QStringList VisibleNames() const
    {
        QStringList names;
        const TProjectTreeModel& model = Form->TreeModel();
        for (const QModelIndex& row : model.ProjectRows()) {
            // Only project rows are walked, and rows the tree hides are skipped, which is how the
            // search box filters.
            if (!Form->Tree()->isRowHidden(row.row(), row.parent())) {
                names << model.ItemAt(row)->ProjectName;
            }
        }
        return names;
    }

    TTempHome Home;
    TSystemSettings Settings;
    TWidgetMessageRouter Router;
    TRecordingTabManager Tabs;
    TDoneListener Listener;
    std::unique_ptr<TfProjectManager> Form;
    int QuietEnds = 0;
};

TEST_F(ProjectManagerFormTest, ListsTheProjectsByGroupAndFlat)
{
    WriteListFile(true);
    OpenForm();
    EXPECT_EQ(Form->objectName(), QStringLiteral("fProjectManager"));
    ASSERT_TRUE(Form->DisplayWithGroups());
    const TProjectTreeModel& model = Form->TreeModel();
    // With groups on, the top level holds the three groups. Alpha has two projects and Gamma has
    // one.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);
    EXPECT_EQ(model.rowCount(model.index(2, 0)), 1);
    EXPECT_EQ(Form->ServerList().Count(), 1);

    // Both the stored setting and the display are switched. The model then holds four flat rows.
    Form->ProjectList().ProjectSettings()->SetGroupsOn(false);
    Form->SetDisplayWithGroups(false);
    EXPECT_FALSE(Form->DisplayWithGroups());
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(VisibleNames(), (QStringList{"Audit Compare", "Orders Data", "Sales Sync", "Stock View"}));
}

TEST_F(ProjectManagerFormTest, TheFirstTabIsTheProjectManagerOfTheSettingsList)
{
    WriteListFile(true);
    QWidget basePanel;
    TJvTabBarZarvoPainter bar;
    TTabManagerShell shell;
    shell.SetSettings(&Settings);
    shell.SetTabBar(&bar);
    // The shell creates the project manager on the base panel and loads the list from the
    // settings' project folder.
    shell.CreateProjectManager(&basePanel, {});
    TfProjectManager* form = shell.ProjectManager();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ProjectList().Count(), 4);
    EXPECT_FALSE(shell.ProjectListEmpty());

    // A closing tab that left a project to the save queue starts the saver's timer.
    ASSERT_TRUE(shell.Manager().StartSaveTimer);
    shell.Manager().StartSaveTimer();
    EXPECT_TRUE(form->SaveTimer.isActive());
}

TEST_F(ProjectManagerFormTest, SearchBoxHidesRowsAndSetsTheHeader)
{
    WriteListFile(true);
    OpenForm();
    EXPECT_EQ(Form->HeaderCaption(), QStringLiteral("Project Details"));

    // "/t prod" is expected to leave only Audit Compare, the one project whose target contains
    // prod. The header then counts the rows shown.
    Form->findChild<QLineEdit*>(QStringLiteral("bFind"))->setText(QStringLiteral("/t prod"));
    EXPECT_EQ(VisibleNames(), (QStringList{"Audit Compare"}));
    EXPECT_EQ(Form->HeaderCaption(), QStringLiteral("Details  (1 shown out of 4)"));

    // "sales(" leaves all four rows shown and puts the header back to its plain caption.
    Form->findChild<QLineEdit*>(QStringLiteral("bFind"))->setText(QStringLiteral("sales("));
    EXPECT_EQ(VisibleNames().size(), 4);
    EXPECT_EQ(Form->HeaderCaption(), QStringLiteral("Project Details"));
}

TEST_F(ProjectManagerFormTest, GroupExpansionSurvivesARebuildAndASave)
{
    WriteListFile(true);
    OpenForm();
    const QModelIndex beta = Form->TreeModel().index(1, 0);
    // Collapsing in the tree is written back to the group's Expanded flag.
    Form->Tree()->collapse(beta);
    EXPECT_FALSE(Form->TreeModel().GroupAt(beta)->Expanded);

    // A rebuild keeps Beta collapsed and Alpha expanded.
    Form->RebuildTree(false);
    EXPECT_FALSE(Form->Tree()->isExpanded(Form->TreeModel().index(1, 0)));
    EXPECT_TRUE(Form->Tree()->isExpanded(Form->TreeModel().index(0, 0)));
    ASSERT_TRUE(Form->SaveProjectStuff(false, false));

    // After saving and reopening, Beta is still collapsed while Gamma is expanded.
    OpenForm();
    EXPECT_FALSE(Form->Tree()->isExpanded(Form->TreeModel().index(1, 0)));
    EXPECT_TRUE(Form->Tree()->isExpanded(Form->TreeModel().index(2, 0)));
}

// The rows are told of new tree bounds once per change, not for every event
// of the tree.
TEST_F(ProjectManagerFormTest, TheTreesNewBoundsAreRememberedAndAnnouncedOnce)
{
    WriteListFile(true);
    OpenForm();
    EXPECT_TRUE(Form->LastBoundsRect.isEmpty());
    std::vector<QRect> announced;
    QObject::connect(Form.get(), &TfProjectManager::TreeBoundsChanged,
                     [&announced](const QRect& Bounds) { announced.push_back(Bounds); });
    Form->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(announced.empty());
    // After the first show, the remembered bounds equal the tree's geometry.
    EXPECT_EQ(Form->LastBoundsRect, Form->Tree()->geometry());

    announced.clear();
    Form->resize(900, 500);
    QCoreApplication::processEvents();
    ASSERT_EQ(announced.size(), 1U);
    EXPECT_EQ(announced.front(), Form->Tree()->geometry());
    EXPECT_EQ(Form->LastBoundsRect.width(), Form->Tree()->width());

    announced.clear();
    // The same size again plus a repaint changes no bounds, so nothing is announced.
    Form->resize(900, 500);
    Form->Tree()->update();
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.empty());
}

TEST_F(ProjectManagerFormTest, WithoutAListFileOneDefaultGroupAndANewProject)
{
    // No list file was written, so loading gives only the default group and no projects.
    OpenForm();
    ASSERT_EQ(Form->ProjectGroups().Count(), 1);
    const TProjectGroup* group = Form->ProjectGroups().GetItem(0);
    EXPECT_EQ(group->GroupID, 0);
    EXPECT_EQ(group->GroupName, QStringLiteral("(Default)"));
    EXPECT_EQ(group->Description, QStringLiteral("Default project group"));
    EXPECT_TRUE(group->Active);

    // NewProject adds to the list and sends one edit command.
    Form->NewProject();
    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Cmd, ttProjectEdit);
    EXPECT_EQ(Form->ProjectList().Count(), 1);
}

TEST_F(ProjectManagerFormTest, EmptyListFileNameIsRefused)
{
    Form = std::make_unique<TfProjectManager>(&Tabs);
    // LoadList throws runtime_error for an empty file name.
    EXPECT_THROW(Form->LoadList(QString()), std::runtime_error);
}

TEST_F(ProjectManagerFormTest, CommandLineRunsNamedProjectsAndNamesTheUnmatched)
{
    WriteListFile(false);
    OpenForm();
    RunRequested = true;
    // Names match regardless of case, so "ORDERS data" runs Orders Data. "Nowhere" matches nothing
    // and is reported on stderr, while the matched name is not. QuietMode is off, so no quiet end
    // is counted.
    CmdLineState().CmdProjects = {QStringLiteral("ORDERS data"), QStringLiteral("Nowhere")};
    testing::internal::CaptureStderr();
    Form->GoCmdLine();
    const std::string errors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Cmd, ttDataCompare);
    EXPECT_EQ(Tabs.Commands[0].Item->ProjectName, QStringLiteral("Orders Data"));
    EXPECT_TRUE(Tabs.Commands[0].Item->DoDefaultLog);
    EXPECT_TRUE(IsAutoRunItem(Tabs.Commands[0].Item));
    EXPECT_NE(errors.find("Nowhere"), std::string::npos);
    EXPECT_EQ(errors.find("ORDERS"), std::string::npos);
    EXPECT_EQ(QuietEnds, 0);
}

TEST_F(ProjectManagerFormTest, QuietRunWithNothingToRunEndsWithNothingToRun)
{
    WriteListFile(false);
    OpenForm();
    RunRequested = true;
    QuietMode = true;
    // Neither the name nor the file path matches, so no command is sent, both are reported, and
    // the quiet run ends once with ecNothingToRun.
    CmdLineState().CmdProjects = {QStringLiteral("Missing One"), QStringLiteral("gone.rqx")};
    testing::internal::CaptureStderr();
    Form->GoCmdLine();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecNothingToRun);
    EXPECT_NE(errors.find("Missing One"), std::string::npos);
    EXPECT_NE(errors.find("gone.rqx"), std::string::npos);
    EXPECT_TRUE(Tabs.Commands.empty());
}

TEST_F(ProjectManagerFormTest, ProjectFileIsImportedWithTheCommandLineConnection)
{
    WriteListFile(false);
    OpenForm();
    QDir(Home.Path()).mkdir(QStringLiteral("Sub"));
    const QString path = Home.Path() + QStringLiteral("Sub/Night Build.rqx");
    {
        // A real project file is saved in a subfolder, so the command line can load it by path.
        std::unique_ptr<TBaseProject> project;
        ASSERT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, project), ProjectOpened);
        project->SetProjectName(QStringLiteral("Night Build"));
        project->SetSourceType(QStringLiteral("TSQLConnection"));
        dynamic_cast<TSchemaCompareProject&>(*project).SetTargetType(QStringLiteral("TSQLConnection"));
        project->SetFullFileName(path);
        ASSERT_TRUE(project->SaveProject());
    }
    RunRequested = true;
    // The command line's server, password and database are expected to replace the imported
    // project's connection values.
    CLIData().SrcServer = QStringLiteral("cli-src");
    CLIData().SrcPass = QStringLiteral("secret");
    CLIData().TgtServer = QStringLiteral("cli-tgt");
    CLIData().TgtDB = QStringLiteral("tgtdb");
    // A path as written, relative to the working folder.
    CmdLineState().CmdProjects = {QStringLiteral("Sales Sync"), QStringLiteral("Sub/Night Build.rqx")};
    const QString oldCurrent = QDir::currentPath();
    // The relative path resolves only from the home folder, so the working folder is switched and
    // then restored.
    QDir::setCurrent(Home.Path());
    testing::internal::CaptureStderr();
    Form->GoCmdLine();
    const std::string errors = testing::internal::GetCapturedStderr();
    QDir::setCurrent(oldCurrent);

    ASSERT_EQ(Tabs.Commands.size(), 2U) << errors;
    EXPECT_EQ(Tabs.Commands[0].Item->ProjectName, QStringLiteral("Sales Sync"));
    TProjectListItem* imported = Tabs.Commands[1].Item;
    EXPECT_EQ(imported->ProjectName, QStringLiteral("Night Build"));
    // The imported project is marked temporary.
    EXPECT_TRUE(imported->IsTemporary);
    ASSERT_NE(imported->RunProject(), nullptr);
    ASSERT_NE(imported->RunProject()->SourceConnection(), nullptr);
    EXPECT_EQ(imported->RunProject()->SourceConnection()->ServerName(), QStringLiteral("cli-src"));
    EXPECT_EQ(imported->RunProject()->SourceConnection()->Password, QStringLiteral("secret"));
    auto* compare = dynamic_cast<TSchemaCompareProject*>(imported->RunProject());
    ASSERT_NE(compare, nullptr);
    ASSERT_NE(compare->TargetConnection(), nullptr);
    EXPECT_EQ(compare->TargetConnection()->Database(), QStringLiteral("tgtdb"));
    // The list's own project keeps its connection.
    EXPECT_EQ(Form->ProjectList().FindByName(QStringLiteral("Sales Sync"))->Source, QStringLiteral("prod:sales"));
    // Both the listed project and the imported one count as run.
    EXPECT_EQ(CmdRunOutcome().ProjectsRun, 2);
}

TEST_F(ProjectManagerFormTest, AProjectNamedAndGivenByPathRunsTwice)
{
    WriteListFile(false);
    OpenForm();
    TProjectListItem* sales = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"));
    {
        std::unique_ptr<TBaseProject> project;
        ASSERT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, project), ProjectOpened);
        project->SetProjectName(sales->ProjectName);
        project->SetSourceType(QStringLiteral("TSQLConnection"));
        dynamic_cast<TSchemaCompareProject&>(*project).SetTargetType(QStringLiteral("TSQLConnection"));
        project->SetFullFileName(sales->ProjectFilename);
        ASSERT_TRUE(project->SaveProject());
    }
    RunRequested = true;
    QuietMode = true;
    // Given by name and by its file path, the same project resolves to the same item. That item is
    // sent twice and held twice in CommandLineRunIDs.
    CmdLineState().CmdProjects = {QStringLiteral("Sales Sync"), sales->ProjectFilename};
    Form->GoCmdLine();
    ASSERT_EQ(Tabs.Commands.size(), 2U);
    EXPECT_EQ(Tabs.Commands[0].Item, sales);
    EXPECT_EQ(Tabs.Commands[1].Item, sales);
    EXPECT_EQ(Form->CommandLineRunIDs().count(sales->ID), 2U);

    // The first run's end leaves the second running.
    TMessage next = MakeMessage(WM_NEXT_ON_COMPLETION, ttSchemaCompare, sales->ID);
    // Each end removes one entry. Only when the last one goes does the item stop being an auto-run
    // item and the quiet run end.
    SendToProjectManager(next);
    EXPECT_EQ(Form->CommandLineRunIDs().count(sales->ID), 1U);
    EXPECT_TRUE(IsAutoRunItem(sales));
    EXPECT_EQ(QuietEnds, 0);
    SendToProjectManager(next);
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_FALSE(IsAutoRunItem(sales));
}

TEST_F(ProjectManagerFormTest, AnUnreadableProjectFileFailsTheQuietRun)
{
    WriteListFile(false);
    OpenForm();
    // A project saved without its connection kinds cannot be loaded.
    const QString path = Home.Path() + QStringLiteral("Odd.rqx");
    {
        std::unique_ptr<TBaseProject> project;
        ASSERT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, project), ProjectOpened);
        project->SetProjectName(QStringLiteral("Odd"));
        project->SetFullFileName(path);
        ASSERT_TRUE(project->SaveProject());
    }
    RunRequested = true;
    QuietMode = true;
    // The file exists but cannot be loaded, so no command is sent and the quiet run ends as
    // failed.
    CmdLineState().CmdProjects = {path};
    testing::internal::CaptureStderr();
    Form->GoCmdLine();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecProjectFailed) << errors;
    EXPECT_TRUE(Tabs.Commands.empty());
}

TEST_F(ProjectManagerFormTest, FailingCommandLineItemLeavesTheRunWithAFailure)
{
    WriteListFile(false);
    OpenForm();
    RunRequested = true;
    QuietMode = true;
    CmdLineState().CmdProjects = {QStringLiteral("Sales Sync"), QStringLiteral("Audit Compare")};
    Form->GoCmdLine();
    ASSERT_EQ(Form->CommandLineRunIDs().size(), 2U);
    TProjectListItem* sales = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"));
    TProjectListItem* audit = Form->ProjectList().FindByName(QStringLiteral("Audit Compare"));

    // A failed connection status ends that item's part of the run. The whole run does not end
    // while Audit Compare is still pending.
    sales->ItemStatus = psCntFailed;
    TMessage status = MakeMessage(WM_PROJECT_STATUS, 0, sales->ID);
    SendToProjectManager(status);
    EXPECT_EQ(Form->CommandLineRunIDs().size(), 1U);
    EXPECT_FALSE(IsAutoRunItem(sales));
    EXPECT_EQ(QuietEnds, 0);

    // The run-failed message for the last pending item empties the list and ends the quiet run
    // with ecProjectFailed.
    TMessage failed = MakeMessage(WM_RUN_FAILED, 0, audit->ID);
    SendToProjectManager(failed);
    EXPECT_TRUE(Form->CommandLineRunIDs().empty());
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecProjectFailed);
}

TEST_F(ProjectManagerFormTest, RefusedCommandLineRunsFailOnceEveryItemStarted)
{
    WriteListFile(false);
    OpenForm();
    // With every command refused, both items are still tried, none stays pending, and the run ends
    // once as failed.
    Tabs.Accept = false;
    RunRequested = true;
    QuietMode = true;
    CmdLineState().CmdProjects = {QStringLiteral("sales sync"), QStringLiteral("audit compare")};
    Form->GoCmdLine();
    EXPECT_EQ(Tabs.Commands.size(), 2U);
    EXPECT_TRUE(Form->CommandLineRunIDs().empty());
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecProjectFailed);
}

TEST_F(ProjectManagerFormTest, MessagesNamingAProjectReachTheTabManager)
{
    WriteListFile(false);
    OpenForm();
    TProjectListItem* orders = Form->ProjectList().FindByName(QStringLiteral("Orders Data"));
    TMessage run = MakeMessage(WM_RUN_PROJECT, 0, orders->ID);
    SendToProjectManager(run);
    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Cmd, ttDataCompare);
    // A run message also makes the project the last active one.
    EXPECT_EQ(Form->ProjectList().ProjectSettings()->LastActive, orders->ID);

    TMessage script = MakeMessage(WM_OPEN_SCRIPT_TAB, -1, orders->ID);
    SendToProjectManager(script);
    ASSERT_EQ(Tabs.Commands.size(), 2U);
    EXPECT_EQ(Tabs.Commands[1].Cmd, ttSingleScript);
    // With -1 as the first parameter, the project's SOC is expected to stay socNone.
    EXPECT_EQ(orders->SOC, socNone);

    TMessage edit = MakeMessage(WM_EDIT_PROJECT, 0, orders->ID);
    SendToProjectManager(edit);
    ASSERT_EQ(Tabs.Commands.size(), 3U);
    EXPECT_EQ(Tabs.Commands[2].Cmd, ttProjectEdit);

    orders->IsTemporary = true;
    // Once the item is temporary, the edit message sends no command.
    SendToProjectManager(edit);
    EXPECT_EQ(Tabs.Commands.size(), 3U);

    TMessage unknown = MakeMessage(WM_RUN_PROJECT, 0, 999);
    // An ID that is not in the list is ignored.
    SendToProjectManager(unknown);
    EXPECT_EQ(Tabs.Commands.size(), 3U);
}

// A run asked for by message (the project's editor) of a project that still
// needs a password asks on that project's row, and the typed password runs
// that project, never the row that happened to have the focus.
TEST_F(ProjectManagerFormTest, AMissingPasswordIsAskedOnTheRowOfTheProjectToRun)
{
    WriteListFile(false);
    OpenForm();
    TProjectListItem* sales = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"));
    TProjectListItem* orders = Form->ProjectList().FindByName(QStringLiteral("Orders Data"));
    orders->SetAskSrcPassword(true);
    Form->FocusNode(sales);

    TMessage run = MakeMessage(WM_RUN_PROJECT, 0, orders->ID);
    SendToProjectManager(run);
    // Instead of a command, the missing password moves the focus to Orders' row and marks it
    // psNeedPass.
    EXPECT_TRUE(Tabs.Commands.empty());
    EXPECT_EQ(orders->ItemStatus, psNeedPass);
    EXPECT_NE(sales->ItemStatus, psNeedPass);
    EXPECT_EQ(Form->TreeModel().ItemAt(Form->Tree()->currentIndex()), orders);

    orders->SourcePassword = QStringLiteral("typed");
    // Ending the password edit with true runs Orders, the project that asked, not the row that had
    // the focus before.
    emit Form->ItemPainter()->PasswordEditEnded(true);
    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Item, orders);
}

// A row the search hides cannot take a password: the run goes ahead and
// reports the missing password itself, and the visible focused row is left
// alone.
TEST_F(ProjectManagerFormTest, AProjectWhoseRowIsHiddenRunsWithoutAskingOnAnotherRow)
{
    WriteListFile(false);
    OpenForm();
    // The filter hides Orders' row. Only Audit Compare stays shown, and it is given the focus.
    Form->findChild<QLineEdit*>(QStringLiteral("bFind"))->setText(QStringLiteral("/t prod"));
    TProjectListItem* audit = Form->ProjectList().FindByName(QStringLiteral("Audit Compare"));
    TProjectListItem* orders = Form->ProjectList().FindByName(QStringLiteral("Orders Data"));
    orders->SetAskSrcPassword(true);
    Form->FocusNode(audit);

    TMessage run = MakeMessage(WM_RUN_PROJECT, 0, orders->ID);
    SendToProjectManager(run);
    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Item, orders);
    EXPECT_NE(audit->ItemStatus, psNeedPass);
}

TEST_F(ProjectManagerFormTest, ScriptMessagesOpenTheirTabsAndShowTheRunState)
{
    WriteListFile(false);
    OpenForm();
    TProjectListItem* orders = Form->ProjectList().FindByName(QStringLiteral("Orders Data"));
    TProjectListItem* sales = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"));

    TMessage newDb = MakeMessage(WM_OPEN_NEW_DB_TAB, 0, sales->ID);
    SendToProjectManager(newDb);
    // Only the low byte of the first parameter is the choice.
    TMessage dataScript = MakeMessage(WM_OPEN_DATA_SCRIPT_TAB, 0x100 | socSave, orders->ID);
    SendToProjectManager(dataScript);
    ASSERT_EQ(Tabs.Commands.size(), 2U);
    EXPECT_EQ(Tabs.Commands[0].Cmd, ttNewDB);
    EXPECT_EQ(Tabs.Commands[0].Item, sales);
    EXPECT_EQ(Tabs.Commands[1].Cmd, ttDataScript);
    EXPECT_EQ(orders->SOC, socSave);

    // A data compare project's tab follows its data script run, others their script run.
    orders->DataScripting = true;
    orders->Scripting = false;
    sales->Scripting = true;
    // One state message per project. The tab type each gets depends on the project's type and
    // flags, as the comment above states.
    for (TProjectListItem* item : {orders, sales}) {
        TMessage state = MakeMessage(WM_SCRIPT_STATE_CHANGED, 0, item->ID);
        SendToProjectManager(state);
    }
    ASSERT_EQ(Tabs.States.size(), 2U);
    EXPECT_EQ(Tabs.States[0].Item, orders);
    EXPECT_TRUE(Tabs.States[0].Active);
    EXPECT_EQ(Tabs.States[0].Tab, ttDataScript);
    EXPECT_EQ(Tabs.States[1].Item, sales);
    EXPECT_TRUE(Tabs.States[1].Active);
    EXPECT_EQ(Tabs.States[1].Tab, ttScript);
}

TEST_F(ProjectManagerFormTest, RunsAreRecordedInTheHistoryWhichIsKeptWithTheList)
{
    WriteListFile(false);
    OpenForm();
    TProjectListItem* orders = Form->ProjectList().FindByName(QStringLiteral("Orders Data"));
    const int ordersID = orders->ID;
    TMessage run = MakeMessage(WM_RUN_PROJECT, 0, ordersID);
    SendToProjectManager(run);
    // Two runs give one history entry with a frequency of 2.
    SendToProjectManager(run);
    ASSERT_EQ(Form->HistoryList().Count(), 1);
    THistoryItem* entry = Form->HistoryList().FindByID(ordersID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->HistoryName, QStringLiteral("Orders Data"));
    EXPECT_EQ(entry->ProjectType, static_cast<int>(ptDataCompare));
    EXPECT_EQ(entry->ProjectDesc, orders->SourceAndTarget());
    EXPECT_EQ(entry->Frequency, 2);
    EXPECT_GT(entry->LastUsed.Value, 0);

    // A run from the history counts, but leaves the entry as it was.
    entry->LastUsed = TDateTime{1000.0};
    Form->RunProject(QModelIndex(), orders, false, true);
    // Frequency rises to 3, while LastUsed keeps the value set just before the call.
    EXPECT_EQ(entry->Frequency, 3);
    EXPECT_EQ(entry->LastUsed.Value, 1000.0);

    // An entry whose project left the list is dropped when the history is read.
    Form->HistoryList().Add()->PID = 999;
    ASSERT_TRUE(Form->SaveProjectStuff(false, true));
    OpenForm();
    ASSERT_EQ(Form->HistoryList().Count(), 1);
    EXPECT_EQ(Form->HistoryList().FindByID(ordersID)->Frequency, 3);
}

TEST_F(ProjectManagerFormTest, WhileClosingWithSeveralTabsASavedProjectLeavesTheListToTheCloseQuery)
{
    WriteListFile(false);
    OpenForm();
    TJvTabBarZarvoPainter bar;
    bar.addTab(QStringLiteral("Projects"));
    bar.addTab(QStringLiteral("Sales Sync"));
    Tabs.SetMaster(&bar);
    const int id = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"))->ID;
    // Removing the list file lets the test see whether the save message writes it again.
    ASSERT_TRUE(QFile::remove(ListFile()));

    // Straight to the window: the router itself stops messages while closing.
    const auto sendSaved = [&] {
        TWindowMessageEvent saved(MakeMessage(WM_PROJECT_SAVED, 0, id));
        QCoreApplication::sendEvent(Form.get(), &saved);
    };
    AppClosing.store(true);
    // While the app is closing with two tabs open, a saved project does not write the list. Once
    // the second tab is removed, the same message does.
    sendSaved();
    const bool writtenWithTwoTabs = QFileInfo::exists(ListFile());
    bar.removeTab(1);
    sendSaved();
    AppClosing.store(false);
    Tabs.SetMaster(nullptr);

    EXPECT_FALSE(writtenWithTwoTabs);
    EXPECT_TRUE(QFileInfo::exists(ListFile()));
}

class ProjectManagerOnCompletionTest : public ProjectManagerFormTest {
protected:
    // Runs "Sales Sync" from the command line with a run project whose
    // on-completion list holds Steps actions.
    TProjectListItem* StartWithSteps(int Steps)
    {
        WriteListFile(false);
        OpenForm();
        RunRequested = true;
        QuietMode = true;
        CmdLineState().CmdProjects = {QStringLiteral("Sales Sync")};
        Form->GoCmdLine();
        TProjectListItem* item = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"));
        std::unique_ptr<TBaseProject> project;
        CreateProjectOfType(nullptr, ptSchemaCompare, project);
        // On-completion is active only when there are steps. Each step uses action ID 1.
        project->OnCompletion()->Active = Steps > 0;
        for (int s = 0; s < Steps; ++s) {
            project->OnCompletion()->Add()->ActionID = 1;
        }
        // The run project is attached after GoCmdLine, so the following next-on-completion
        // messages find these steps.
        item->SetRunProject(std::move(project));
        return item;
    }

    void Next(int ID)
    {
        TMessage next = MakeMessage(WM_NEXT_ON_COMPLETION, ttSchemaCompare, ID);
        SendToProjectManager(next);
    }
};

TEST_F(ProjectManagerOnCompletionTest, StepsGoToTheTabManagerThenTheRunEnds)
{
    TProjectListItem* item = StartWithSteps(1);
    // The first message hands the one step to the tab manager. The second finds no step left and
    // ends the run as ecAllRan.
    Next(item->ID);
    ASSERT_EQ(Tabs.Steps.size(), 1U);
    EXPECT_EQ(Tabs.Steps[0].first, item);
    EXPECT_EQ(QuietEnds, 0);

    Next(item->ID);
    EXPECT_EQ(Tabs.Steps.size(), 1U);
    EXPECT_TRUE(Form->CommandLineRunIDs().empty());
    EXPECT_FALSE(IsAutoRunItem(item));
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecAllRan);
    // The done message reaches the listener later through the event loop, so the test waits for
    // it.
    ASSERT_TRUE(PumpProjectManagerUntil([this] { return !Listener.DoneIDs.empty(); }));
    EXPECT_EQ(Listener.DoneIDs[0], item->ID);
}

TEST_F(ProjectManagerOnCompletionTest, QuietRunWaitsForAMailStillBeingSent)
{
    TProjectListItem* item = StartWithSteps(0);
    item->Emailing = true;
    // Emailing clears after 50 ms, and the quiet end waits for it inside the same Next call.
    QTimer::singleShot(50, [item] { item->Emailing = false; });
    Next(item->ID);
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_FALSE(item->Emailing);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecAllRan);
}

TEST_F(ProjectManagerOnCompletionTest, QuietRunThatNeverBecomesIdleEndsWithAnError)
{
    TProjectListItem* item = StartWithSteps(0);
    item->Emailing = true;
    // With a 20 ms idle wait and Emailing never cleared, the run ends with ecErrorsCounted.
    Form->IdleWaitMSecs = 20;
    testing::internal::CaptureStderr();
    Next(item->ID);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(QuietEnds, 1);
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), ecErrorsCounted);
}

TEST_F(ProjectManagerOnCompletionTest, MinusOneWithAnEmptyRunListEndsTheRun)
{
    WriteListFile(false);
    OpenForm();
    RunRequested = true;
    QuietMode = true;
    // One project counted as run and no pending items: ID -1 ends the quiet run.
    ++CmdRunOutcome().ProjectsRun;
    Next(-1);
    EXPECT_EQ(QuietEnds, 1);
}

TEST_F(ProjectManagerFormTest, SecondSaveTickWhileSavingStartsNoSecondSaver)
{
    WriteListFile(false);
    OpenForm();
    TGlobalSaveList queue;
    SetGlobalSaveList(&queue);
    // The first tick starts a saver on an empty queue. The second tick, while that saver runs,
    // keeps it running without starting another.
    Form->SaveTimerStep();
    EXPECT_TRUE(Form->SaverRunning());
    Form->SaveTimerStep();
    EXPECT_TRUE(Form->SaverRunning());
    EXPECT_TRUE(PumpProjectManagerUntil([this] { return !Form->SaverRunning(); }));
    // Once the saver has finished, CloseQuery allows the close.
    EXPECT_TRUE(Form->CloseQuery());
    Form.reset();
    SetGlobalSaveList(nullptr);
}

TEST_F(ProjectManagerFormTest, ProjectLogListsEveryRow)
{
    WriteListFile(true);
    OpenForm();
    const QString logName = Form->WriteProjectLog();
    ASSERT_FALSE(logName.isEmpty());
    // The log goes into the home folder under a PLog name, with one line per project giving ID,
    // name, file and group, as checked for Sales Sync.
    EXPECT_TRUE(logName.startsWith(Home.Path() + QStringLiteral("PLog")));
    QFile log(logName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    const TProjectListItem* sales = Form->ProjectList().FindByName(QStringLiteral("Sales Sync"));
    EXPECT_TRUE(lines.contains(QStringLiteral("%1) Name: Sales Sync, Filename: %2, Group ID: 1")
                                   .arg(sales->ID)
                                   .arg(sales->ProjectFilename)));
}

} // namespace

} // namespace project_manager_form_test
