/*
 * Tests the tab manager inside a real main window: finding, selecting, showing, closing and
 * killing tabs, handing the selection over when a tab closes, run-state tags, alerts, caption
 * shortening and button styling. The fixture wraps a TTabManager in a TTabManagerShell, gives it
 * to a TfMaster whose tab switch waits on a timer, and registers one generator that makes a hidden
 * TStubTabWindow captioned by NextCaption for every tab kind but help. Tests open tabs through
 * Open, select them through Show, which ticks the main window's timer by hand, and read the tab
 * bar, the stub windows' messages and a listener that hears broadcasts. A waiting worker factory
 * lets tests check that workers stop when a tab or the manager goes away.
 */
#include "app/tab_manager.h"

#include "app/master_form.h"
#include "app/project_manager_form.h"
#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "app/run/worker_factory.h"
#include "app/tab_captions.h"
#include "app/tab_item.h"
#include "app/tab_manager_shell.h"
#include "app/window_message_router.h"
#include "core/run_control.h"
#include "project/command_line_outcome.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/save_queue.h"
#include "project/server_connections.h"
#include "project/temp_home.h"
#include "project/window_messages.h"
#include "ui/controls/grad_button.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/panel_buttons.h"
#include "ui/controls/tab_bar_painter.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace tab_manager_test {
namespace {

// Runs short event loops of 5 ms each until Done holds or about 10 seconds pass; the last check of
// Done is returned, so a timeout shows up as a failed ASSERT or EXPECT.
bool PumpUntil(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Done();
}

// A tab window that accepts or refuses to close and records the numbered
// messages it receives.
class TStubTabWindow : public QWidget, public TTabWindow {
public:
    // Starts hidden only once the generator hides it; the manager shows it on selection.
    explicit TStubTabWindow(QWidget* Parent)
        : QWidget(Parent)
    {
    }

    // Counts every close query, so a test can tell whether the manager asked this window at all.
    bool TabCloseQuery() override
    {
        ++Queries;
        return !Refuse;
    }

    // Counts messages of one number among those received.
    int Count(quint32 Msg) const { return static_cast<int>(std::count(Received.begin(), Received.end(), Msg)); }

    bool Refuse = false;
    int Queries = 0;
    std::vector<quint32> Received;

protected:
    // Custom events from WM_FIRST_MESSAGE through WM_GROUP_SORT_CHANGED are noted and consumed;
    // every other event goes on to QWidget.
    bool event(QEvent* Event) override
    {
        if (Event->type() >= static_cast<QEvent::Type>(WM_FIRST_MESSAGE) &&
            Event->type() < static_cast<QEvent::Type>(WM_GROUP_SORT_CHANGED + 1)) {
            Received.push_back(static_cast<TWindowMessageEvent*>(Event)->Message.Msg);
            return true;
        }
        return QWidget::event(Event);
    }
};

// A window that hears the broadcasts, with their parameters.
class TListener : public QWidget {
public:
    std::vector<TMessage> Heard;

    // Keeps the order in which the messages were heard.
    std::vector<TMessage> Of(quint32 Msg) const
    {
        std::vector<TMessage> found;
        std::copy_if(Heard.begin(), Heard.end(), std::back_inserter(found),
                     [Msg](const TMessage& Message) { return Message.Msg == Msg; });
        return found;
    }

protected:
    // Takes the same message range as the stub window but keeps whole messages, so tests can check
    // WParam and LParam.
    bool event(QEvent* Event) override
    {
        if (Event->type() >= static_cast<QEvent::Type>(WM_FIRST_MESSAGE) &&
            Event->type() < static_cast<QEvent::Type>(WM_GROUP_SORT_CHANGED + 1)) {
            Heard.push_back(static_cast<TWindowMessageEvent*>(Event)->Message);
            return true;
        }
        return QWidget::event(Event);
    }
};

// Workers whose database list waits until they are told to stop.
class TWaitingFactory : public TWorkerFactory {
public:
    // Sets Started, blocks until the worker is told to stop, then sets Stopped; the flags are
    // atomic because the worker thread writes them while the test thread reads.
    int LoadDatabaseList(TLoadThread& Worker) override
    {
        Started = true;
        while (!Worker.Terminated()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Stopped = true;
        return 0;
    }

    std::atomic<bool> Started{false};
    std::atomic<bool> Stopped{false};
};

// A project that notes the thread it is freed on.
class TWatchedProject : public TSchemaCompareProject {
public:
    explicit TWatchedProject(std::shared_ptr<std::atomic<QThread*>> FreedOn)
        : FFreedOn(std::move(FreedOn))
    {
    }
    // Notes the thread the project is destroyed on; the shared pointer keeps the slot alive after
    // the project is gone.
    ~TWatchedProject() override { FFreedOn->store(QThread::currentThread()); }

private:
    std::shared_ptr<std::atomic<QThread*>> FFreedOn;
};

// The main window with the program's tab manager and its project manager
// tab; every other kind of tab gets a stub window named by its caption.
class TabManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Colour depth, notes and error reports of the main window go to lambdas that show
        // nothing, so no dialog blocks the tests.
        TfMaster::SetColorDepthReader([] { return 32; });
        TfMaster::SetNoteSink([](const QString&, int) {});
        TMasterErrorHandler::TSeams seams;
        seams.ShowError = [](const QString&) {};
        seams.PostReport = [](const QString&) { return true; };
        seams.Terminate = [] {};
        TfMaster::SetErrorSeams(seams);
        // The router is set before the manager exists, so its messages from start-up on go through
        // it.
        SetWindowMessageRouter(&FRouter);
        FSettings.ShowStartupNotice = false;
        // The manager makes its workers through the waiting factory, which tests later poll.
        Shell = std::make_unique<TTabManagerShell>(std::make_unique<TTabManager>(nullptr, Factory));
        Tabs().SetNoteSink([this](const QString& Text, int Ms) { Notes.emplace_back(Text, Ms); });
        // Help is left out: its window comes from HelpWindowMaker, which tests set or clear
        // themselves.
        for (const TTabType kind : {ttProjectEdit, ttProjectDup, ttSchemaCompare, ttSchemaView, ttDataCompare, ttScript, ttPrint,
                                    ttDataScript, ttSingleScript}) {
            Tabs().RegisterTabGenerator(kind, [this](TBaseTabManager& Manager, TTabItem& Item,
                                                     TProjectListItem* ProjectItem, const TProjectElements&, int) {
                // With BuildOutOfSight the generator asks the manager not to show the tab, which
                // then waits in the unseen list.
                if (BuildOutOfSight) {
                    Manager.CancelTabShow = true;
                }
                auto* window = new TStubTabWindow(Manager.BasePanel);
                window->hide();
                Item.Form = window;
                // The tab's report type copies the item's PrintType, or -1 without an item; the
                // print-tab lookups of TabFindTest depend on it.
                Item.ReportType = ProjectItem ? ProjectItem->PrintType : -1;
                Manager.SetCaption(NextCaption, NextCaption + QStringLiteral(" hint"), &Item);
            });
        }
        Master = std::make_unique<TfMaster>();
        Master->BaseConfig(&FSettings);
        Master->SetTabManager(Shell.get());
        Shell->SetSettings(&FSettings);
        Master->resize(900, 500);
        Master->show();
        // Waits until the project manager tab exists and the main window's tab switch timer has
        // stopped.
        ASSERT_TRUE(PumpUntil([this] { return Shell->ProjectManagerExists() && !Master->TabListTimer()->isActive(); }));
        // An empty project list opens a new project's editor at start-up;
        // the cases here start from the project manager alone.
        while (Bar()->count() > 1) {
            ASSERT_EQ(Tabs().TabItemAt(1)->TabType, ttProjectEdit);
            Tabs().TabClosed(Tabs().TabIDAt(1));
        }
        // Settles the selection, then clears what the listener heard, so tests count only their
        // own messages.
        RunTabSwitch();
        FListener.Heard.clear();
        FListener.setObjectName(QStringLiteral("fListener"));
        RegisterForm(&FListener);
    }

    void TearDown() override
    {
        // The main window goes first, before the shell it was given.
        Master.reset();
        Shell.reset();
        // The manager made the fixture's settings the process's.
        SetGlobalSystemSettings(nullptr);
        AppClosing = false;
        AppCloseRequested = false;
        ResetCmdRunOutcome();
        SetWindowMessageRouter(nullptr);
        TfMaster::SetColorDepthReader({});
        TfMaster::SetNoteSink({});
        TfMaster::SetErrorSeams({});
    }

    TTabManager& Tabs() const { return Shell->Manager(); }
    // The manager's tab bar, whose indexes shift when tabs close while TabIDs stay.
    TJvTabBarZarvoPainter* Bar() const { return Tabs().Master; }

    // A new tab of Kind for Item captioned Caption; its TabID (-1 when no
    // tab was added).
    int Open(TTabType Kind, TProjectListItem* Item, const QString& Caption)
    {
        // Read by the generator when it captions the new tab.
        NextCaption = Caption;
        TTabItem* made = nullptr;
        Tabs().NewTab(Kind, Item, TProjectElements{}, made, 0);
        // A tab that failed or was kept out of sight is not on the bar, so -1 is returned for
        // both.
        return made && !Tabs().TabFailed && !Tabs().CancelTabShow ? made->TabID : -1;
    }

    // The cast holds for tabs made by the fixture's generator; a help tab's window is not a stub.
    TStubTabWindow* Window(int TabID) const
    {
        const TTabItem* item = Tabs().GetTab(TabID);
        return item ? static_cast<TStubTabWindow*>(item->Form.data()) : nullptr;
    }

    // Bar index of a TabID; -1 when no tab has that ID.
    int IndexOf(int TabID) const
    {
        int index = -1;
        Tabs().FindTabItem(TabID, index);
        return index;
    }

    // Selects the tab and lets the main window's debounce switch to it.
    void Show(int TabID)
    {
        Tabs().SelectTab(TabID);
        RunTabSwitch();
    }

    void RunTabSwitch()
    {
        // Ticks the timer's handler directly, up to 100 times, instead of waiting for it to fire.
        for (int tick = 0; tick < 100 && Master->TabListTimer()->isActive(); ++tick) {
            Master->TabListTick();
        }
    }

    TTempHome FHome;
    TWidgetMessageRouter FRouter;
    TSystemSettings FSettings;
    // Made before SetUp so the manager can be given it.
    std::shared_ptr<TWaitingFactory> Factory = std::make_shared<TWaitingFactory>();
    std::unique_ptr<TTabManagerShell> Shell;
    std::unique_ptr<TfMaster> Master;
    TListener FListener;
    std::vector<std::pair<QString, int>> Notes;
    QString NextCaption;
    bool BuildOutOfSight = false;
};

// Which tab FindTab answers for one item and flag combination.
struct TFindCase {
    const char* Name;
    const char* Item;   // "report", "compare" or "none"
    TTabType Cmd;
    bool AnyType;
    bool AnyRunType;
    bool OtherRunType;
    // The report item's PrintType at lookup time; the report tab was made while it was 2.
    int PrintType;
    const char* Expected;   // the caption found, or "" for none
};

std::ostream& operator<<(std::ostream& Out, const TFindCase& Case)
{
    return Out << Case.Name;
}

class TabFindTest : public TabManagerTest, public ::testing::WithParamInterface<TFindCase> {};

TEST_P(TabFindTest, FindsTheFirstMatchingTabOfTheItem)
{
    const TFindCase& check = GetParam();
    TProjectListItem report;
    report.ID = 1;
    report.PrintType = 2;
    TProjectListItem compare;
    compare.ID = 2;
    Tabs().HelpWindowMaker = [](QWidget* Parent, TProjectListItem*, int) { return new QWidget(Parent); };
    // Bar order after these calls: project manager, Report, DataScript, Edit, Compare, Script,
    // Help; the first match is the left-most.
    Open(ttPrint, &report, QStringLiteral("Report"));
    for (const auto& [kind, caption] : std::vector<std::pair<TTabType, const char*>>{
             {ttDataScript, "DataScript"}, {ttProjectEdit, "Edit"}, {ttSchemaCompare, "Compare"},
             {ttScript, "Script"}}) {
        Open(kind, &compare, QString::fromLatin1(caption));
    }
    Open(ttHelp, nullptr, QString());
    // Changed after the tab was made, so the tab keeps report type 2 and only the item differs.
    report.PrintType = check.PrintType;
    TProjectListItem* item = QString::fromLatin1(check.Item) == QStringLiteral("report")    ? &report
                             : QString::fromLatin1(check.Item) == QStringLiteral("compare") ? &compare
                                                                                            : nullptr;
    const int found = Tabs().FindTab(item, check.Cmd, check.AnyType, check.AnyRunType, check.OtherRunType);
    const TTabItem* tab = Tabs().GetTab(found);
    EXPECT_EQ(tab ? tab->TabCaption : QString(), QString::fromLatin1(check.Expected));
}

// A report item whose PrintType 1 differs from the tab's 2 is missed when ttPrint is asked for,
// but found by either run-type flag.
INSTANTIATE_TEST_SUITE_P(
    Flags, TabFindTest,
    ::testing::Values(
        TFindCase{"ReportOfAnotherKindIsNotTheOneAskedFor", "report", ttPrint, false, false, false, 1, ""},
        TFindCase{"ReportOfItsOwnKind", "report", ttPrint, false, false, false, 2, "Report"},
        TFindCase{"ReportOfAnotherKindAsAnyRunTab", "report", ttNA, false, true, false, 1, "Report"},
        TFindCase{"ReportOfAnotherKindAsAnOutputTab", "report", ttNA, false, false, true, 1, "Report"},
        TFindCase{"AnyTypeSkipsTheDataScript", "compare", ttNA, true, false, false, 0, "Edit"},
        TFindCase{"AnyRunTypeSkipsTheEditor", "compare", ttNA, false, true, false, 0, "Compare"},
        TFindCase{"OtherRunTypeIsTheFirstOutputTab", "compare", ttNA, false, false, true, 0, "DataScript"},
        TFindCase{"AKindOfTheItem", "compare", ttScript, false, false, false, 0, "Script"},
        TFindCase{"AKindTheItemHasNot", "compare", ttSchemaView, false, false, false, 0, ""},
        TFindCase{"NoItemFindsNothing", "none", ttSchemaCompare, true, true, true, 0, ""},
        TFindCase{"HelpWithoutItem", "none", ttHelp, false, false, false, 0, "Help"},
        TFindCase{"HelpWhateverTheItem", "compare", ttHelp, false, false, false, 0, "Help"}),
    [](const ::testing::TestParamInfo<TFindCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TabManagerTest, AHiddenTabIsNotFound)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    // Hiding a tab on the bar is enough to make FindTab miss it.
    Bar()->setTabVisible(IndexOf(compare), false);
    EXPECT_EQ(Tabs().FindTab(&item, ttSchemaCompare), -1);
}

TEST_F(TabManagerTest, AKilledTabIsFoundUntilTheClearMessageClosesIt)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    Show(compare);
    // KillTab disables the tab and moves the selection to the project manager tab at index 0, but
    // the tab is still found.
    Tabs().KillTab(&item, ttSchemaCompare);
    EXPECT_FALSE(Bar()->isTabEnabled(IndexOf(compare)));
    EXPECT_EQ(Bar()->currentIndex(), 0);
    EXPECT_EQ(Tabs().FindTab(&item, ttSchemaCompare), compare);
    TMessage clear = MakeMessage(WM_CLEAR_ERROR_TAB, 0, 0);
    // Only after WM_CLEAR_ERROR_TAB reaches the forms is the killed tab closed and the kill list
    // emptied.
    PostToAllForms(clear);
    EXPECT_TRUE(PumpUntil([&] { return Tabs().FindTab(&item, ttSchemaCompare) < 0; }));
    EXPECT_EQ(Bar()->count(), 1);
    EXPECT_TRUE(Tabs().ActiveKillTabs.isEmpty());
}

TEST_F(TabManagerTest, SelectingTheSelectedTabRunsTheSwitchAgain)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    Show(compare);
    ASSERT_EQ(Window(compare)->Count(WM_TAB_SELECTED), 1);
    EXPECT_TRUE(Window(compare)->isVisible());
    // Showing the already selected tab sends WM_TAB_SELECTED to its window a second time.
    Show(compare);
    EXPECT_EQ(Window(compare)->Count(WM_TAB_SELECTED), 2);
    // There is no tab -1 to select.
    EXPECT_FALSE(Tabs().SelectTab(-1));
}

TEST_F(TabManagerTest, OnlyTheSelectedTabsWindowIsVisible)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    const int script = Open(ttScript, &item, QStringLiteral("Script"));
    Show(compare);
    Show(script);
    EXPECT_TRUE(Window(script)->isVisible());
    EXPECT_FALSE(Window(compare)->isVisible());
    // Tab windows live on the main window's base panel, where only the selected one is shown.
    EXPECT_EQ(Window(script)->parentWidget(), Master->BasePanel());
    Show(0);
    EXPECT_FALSE(Window(script)->isVisible());
}

TEST_F(TabManagerTest, ATabBuiltOutOfSightWaitsInTheUnseenListAndNotOnTheBar)
{
    TProjectListItem item;
    const int before = Bar()->count();
    BuildOutOfSight = true;
    TTabItem* made = nullptr;
    // The call returns 0 and hands back the made item even though no tab is added to the bar.
    EXPECT_EQ(Tabs().NewTab(ttDataScript, &item, TProjectElements{}, made, 0), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Bar()->count(), before);
    EXPECT_EQ(Tabs().FindInUnseen(&item, true), made);
    EXPECT_EQ(Tabs().FindInUnseen(&item, false), made);
    // An unseen tab is found by FindInUnseen with either flag but not by FindTab.
    EXPECT_EQ(Tabs().FindTab(&item, ttDataScript), -1);
    QPointer<QWidget> window = made->Form;
    Tabs().ClearUnseen();
    EXPECT_TRUE(Tabs().UnseenTabItems.empty());
    // ClearUnseen empties the list; the window is gone only once the event loop has run, so the
    // test pumps until its QPointer is null.
    EXPECT_TRUE(PumpUntil([&] { return window.isNull(); }));
}

TEST_F(TabManagerTest, ANewTabsWindowShowsOnlyOnceItsTabIsSelected)
{
    Tabs().HelpWindowMaker = [](QWidget* Parent, TProjectListItem*, int) { return new QWidget(Parent); };
    const int help = Open(ttHelp, nullptr, QString());
    ASSERT_GE(help, 0);
    QWidget* window = Tabs().GetTab(help)->Form;
    EXPECT_EQ(window->parentWidget(), Master->BasePanel());
    // Even after pending events run, the new window stays hidden until its tab is selected.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Bar()->tabText(IndexOf(help)), QStringLiteral("Help"));
    Show(help);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TabManagerTest, TheMainWindowLearnsWhatRunsOnATab)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    // RunningWork takes a bar index: empty when the item is idle, a comparison when Running, a
    // script once Scripting is set too; the project manager tab at 0 reports nothing.
    EXPECT_EQ(Shell->RunningWork(IndexOf(compare)), QString());
    item.Running = true;
    EXPECT_EQ(Shell->RunningWork(IndexOf(compare)), QStringLiteral("A comparison"));
    item.Scripting = true;
    EXPECT_EQ(Shell->RunningWork(IndexOf(compare)), QStringLiteral("A script"));
    EXPECT_EQ(Shell->RunningWork(0), QString());
}

TEST_F(TabManagerTest, AHelpTabWithoutTheBrowserShowsTheNoteAndAddsNoTab)
{
    // The browser cannot be made.
    Tabs().HelpWindowMaker = nullptr;
    // With no maker one note is shown and the tab reaches neither the bar nor the unseen list.
    const int before = Bar()->count();
    EXPECT_EQ(Open(ttHelp, nullptr, QString()), -1);
    EXPECT_EQ(Bar()->count(), before);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].first,
              QStringLiteral("Please ensure the Chrome DLLs are in the executable folder. Help cannot be displayed."));
    EXPECT_TRUE(Tabs().UnseenTabItems.empty());
}

TEST_F(TabManagerTest, ClosingAScriptTabThatStillRunsOnlySelectsIt)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    const int script = Open(ttScript, &item, QStringLiteral("Script"));
    Show(compare);
    item.Scripting = true;
    // While the item is scripting the close is refused: the script tab is selected and its window
    // is never asked.
    EXPECT_FALSE(Tabs().CloseTab(script));
    EXPECT_EQ(Bar()->currentIndex(), IndexOf(script));
    EXPECT_EQ(Window(script)->Queries, 0);
    item.Scripting = false;
    EXPECT_TRUE(Tabs().CloseTab(script));
    EXPECT_EQ(Tabs().GetTab(script), nullptr);
}

TEST_F(TabManagerTest, ARefusingWindowEndsCloseAllAtOnceAndStaysSelected)
{
    TProjectListItem item;
    const int edit = Open(ttProjectEdit, &item, QStringLiteral("Edit"));
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    const int report = Open(ttPrint, &item, QStringLiteral("Report"));
    Window(compare)->Refuse = true;
    Show(report);
    // CloseAll works along the bar: the editor closes, the compare window refuses, and the manager
    // stops there with compare selected, never asking the report window.
    EXPECT_FALSE(Tabs().CloseAll(&item));
    EXPECT_EQ(Tabs().GetTab(edit), nullptr);
    ASSERT_NE(Tabs().GetTab(compare), nullptr);
    EXPECT_EQ(Window(compare)->Queries, 1);
    EXPECT_EQ(Bar()->currentIndex(), IndexOf(compare));
    EXPECT_NE(Tabs().GetTab(report), nullptr);
    EXPECT_EQ(Window(report)->Queries, 0);
    Window(compare)->Refuse = false;
    EXPECT_TRUE(Tabs().CloseAll(&item));
    EXPECT_EQ(Bar()->count(), 1);
}

TEST_F(TabManagerTest, ClosingARunTabClosesItsOutputTabsAndUnseenTabs)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    const int script = Open(ttScript, &item, QStringLiteral("Script"));
    BuildOutOfSight = true;
    TTabItem* unseen = nullptr;
    Tabs().NewTab(ttDataScript, &item, TProjectElements{}, unseen, 0);
    BuildOutOfSight = false;
    ASSERT_NE(unseen, nullptr);
    Show(compare);
    // Closing the run tab also closes the item's script tab and its unseen data script tab,
    // leaving only the project manager tab.
    EXPECT_TRUE(Tabs().CloseTab(compare));
    EXPECT_EQ(Tabs().GetTab(script), nullptr);
    EXPECT_EQ(Tabs().FindInUnseen(&item, false), nullptr);
    EXPECT_EQ(Bar()->count(), 1);
}

TEST_F(TabManagerTest, TabIDsStayWhenTabsBeforeThemClose)
{
    TProjectListItem first;
    TProjectListItem second;
    const int one = Open(ttSchemaCompare, &first, QStringLiteral("One"));
    const int two = Open(ttSchemaCompare, &second, QStringLiteral("Two"));
    const int three = Open(ttSchemaView, &second, QStringLiteral("Three"));
    // The project manager tab has ID 0 at index 0.
    EXPECT_EQ(Tabs().TabIDAt(0), 0);
    const int threeAt = IndexOf(three);
    // Closing tab one moves three one place left on the bar, but TabIDs still find the same tabs
    // and captions.
    EXPECT_TRUE(Tabs().CloseTab(one));
    EXPECT_EQ(IndexOf(three), threeAt - 1);
    EXPECT_EQ(Tabs().GetTab(two)->TabCaption, QStringLiteral("Two"));
    EXPECT_EQ(Tabs().GetTab(three)->TabCaption, QStringLiteral("Three"));
    EXPECT_EQ(Bar()->tabText(IndexOf(three)), QStringLiteral("Three"));
    const int four = Open(ttSchemaView, &first, QStringLiteral("Four"));
    // A new tab does not take the ID of the closed one.
    EXPECT_NE(four, one);
}

TEST_F(TabManagerTest, ShortcutsOfAHiddenTabWindowDoNotFire)
{
    TProjectListItem item;
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    const int view = Open(ttSchemaView, &item, QStringLiteral("View"));
    std::map<int, int> fired;
    // The actions live in the windows' action lists, on no widget: only
    // the main window can answer their keys.
    for (const int tabID : {compare, view}) {
        // Each window gets its own Ctrl+R action counting its firings by TabID.
        auto* action = new QAction(new TActionList(Window(tabID)));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        QObject::connect(action, &QAction::triggered, [&fired, tabID] { ++fired[tabID]; });
    }
    QApplication::setActiveWindow(Master.get());
    // Sends Ctrl+R to the focused tab bar; only the action of the window shown at that moment
    // should fire.
    const auto pressCtrlR = [this] {
        Bar()->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
        QApplication::sendEvent(Bar(), &press);
    };
    Show(compare);
    pressCtrlR();
    Show(view);
    pressCtrlR();
    pressCtrlR();
    // Compare fired once before the switch, view twice after it, so the hidden window's action
    // never fired.
    EXPECT_EQ(fired[compare], 1);
    EXPECT_EQ(fired[view], 2);
    // Let Ctrl go, or Qt's record of held keys tells later tests it is
    // still down.
    QWidget idle;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(&idle, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(&idle, &release);
}

TEST_F(TabManagerTest, AClosingTabHandsOverToARelatedTab)
{
    TProjectListItem other;
    TProjectListItem item;
    const int view = Open(ttSchemaView, &other, QStringLiteral("View"));
    const int edit = Open(ttProjectEdit, &item, QStringLiteral("Edit"));
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    const int report = Open(ttPrint, &item, QStringLiteral("Report"));
    const int script = Open(ttScript, &item, QStringLiteral("Script"));
    // Shows the tab, closes it, and returns the TabID that is selected afterwards.
    const auto closeShown = [this](int TabID) {
        Show(TabID);
        EXPECT_TRUE(Tabs().CloseTab(TabID));
        return Tabs().TabIDAt(Bar()->currentIndex());
    };
    // An output tab hands over to the item's right-most tab that is
    // neither an editor nor a report; a run tab to one that shows no output.
    EXPECT_EQ(closeShown(script), compare);
    EXPECT_EQ(closeShown(report), compare);
    EXPECT_EQ(closeShown(compare), edit);
    // With no tab of its item left, the left neighbour of another item.
    EXPECT_EQ(closeShown(edit), view);
    // Last of all the project manager tab at index 0.
    EXPECT_EQ(closeShown(view), 0);
}

// Whether JumpTab selects an existing tab for the item's run.
struct TJumpCase {
    const char* Name;
    TTabType Kind;
    TRunStyle Style;
    TSyncOnComp SOC;
    bool Jumps;
};

std::ostream& operator<<(std::ostream& Out, const TJumpCase& Case)
{
    return Out << Case.Name;
}

class TabJumpTest : public TabManagerTest, public ::testing::WithParamInterface<TJumpCase> {};

TEST_P(TabJumpTest, SelectsAnExistingTabOnlyWhenTheRunAllowsIt)
{
    const TJumpCase& check = GetParam();
    TProjectListItem item;
    const int tab = Open(check.Kind, &item, QStringLiteral("Tab"));
    // Selects the project manager tab, so a jump shows as a change of selection.
    Show(0);
    item.RunStyle = check.Style;
    item.SOC = check.SOC;
    EXPECT_EQ(Tabs().JumpTab(&item, check.Kind), check.Jumps);
    EXPECT_EQ(Bar()->currentIndex() == IndexOf(tab), check.Jumps);
}

// Refreshed runs and duplicates are not jumped to, while an editor is whatever the run style; a
// script tab is jumped to for socNone or socHistoryRun but not for an on-completion save.
INSTANTIATE_TEST_SUITE_P(
    Runs, TabJumpTest,
    ::testing::Values(TJumpCase{"Compare", ttSchemaCompare, rsNormal, socNone, true},
                      TJumpCase{"RefreshedCompare", ttSchemaCompare, rsRefreshSchema, socNone, false},
                      TJumpCase{"RefreshedDataCompare", ttDataCompare, rsRefreshData, socNone, false},
                      TJumpCase{"Duplicate", ttProjectDup, rsNormal, socNone, false},
                      TJumpCase{"Editor", ttProjectEdit, rsRefreshSchema, socSave, true},
                      TJumpCase{"ScriptOfAPlainRun", ttScript, rsNormal, socNone, true},
                      TJumpCase{"ScriptOfAHistoryRun", ttDataScript, rsNormal, socHistoryRun, true},
                      TJumpCase{"ScriptOfAnOnCompletionStep", ttSingleScript, rsNormal, socSave, false}),
    [](const ::testing::TestParamInfo<TJumpCase>& Info) { return std::string(Info.param.Name); });

// The tag of a tab after ChangeTabState, and whether the tab was selected.
struct TStateCase {
    const char* Name;
    TTabType Kind;
    bool Active;
    bool AutoJump;
    // The tag set on the bar before ChangeTabState; ExpectedTag is the one read after.
    int StartTag;
    int ExpectedTag;
    bool Selected;
};

std::ostream& operator<<(std::ostream& Out, const TStateCase& Case)
{
    return Out << Case.Name;
}

class TabStateTest : public TabManagerTest, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(TabStateTest, TheTagShowsTheRunState)
{
    const TStateCase& check = GetParam();
    FSettings.AutoJumpToRun = check.AutoJump;
    TProjectListItem item;
    const int tab = Open(check.Kind, &item, QStringLiteral("Tab"));
    Bar()->SetTabTag(IndexOf(tab), check.StartTag);
    Show(0);
    Tabs().ChangeTabState(&item, check.Active, check.Kind);
    EXPECT_EQ(Bar()->TabTag(IndexOf(tab)), check.ExpectedTag);
    EXPECT_EQ(Bar()->currentIndex() == IndexOf(tab), check.Selected);
}

// Starting a run sets 20 on compare, view and data compare tabs and 21 on script tabs, ending
// resets to 0, and a starting tag of 1 is left alone; with AutoJumpToRun only a running view or
// data compare tab is selected here.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TabStateTest,
    ::testing::Values(TStateCase{"CompareRuns", ttSchemaCompare, true, false, 0, 20, false},
                      TStateCase{"CompareEnds", ttSchemaCompare, false, false, 20, 0, false},
                      TStateCase{"ScriptRuns", ttScript, true, false, 0, 21, false},
                      TStateCase{"DataScriptRuns", ttDataScript, true, false, 0, 21, false},
                      TStateCase{"SingleScriptEnds", ttSingleScript, false, false, 21, 0, false},
                      TStateCase{"FixedTabStaysFixed", ttSchemaCompare, true, true, 1, 1, false},
                      TStateCase{"RunningViewIsShownWithAutoJump", ttSchemaView, true, true, 0, 20, true},
                      TStateCase{"RunningDataCompareIsShownWithAutoJump", ttDataCompare, true, true, 0, 20, true},
                      TStateCase{"EndedCompareIsNotShown", ttSchemaCompare, false, true, 20, 0, false},
                      TStateCase{"RunningScriptIsNotShown", ttScript, true, true, 0, 21, false}),
    [](const ::testing::TestParamInfo<TStateCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TabManagerTest, ClosingARunTabEndsItsRun)
{
    TProjectListItem item;
    item.ID = 41;
    item.IsNew = false;
    item.Running = true;
    auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    item.SetRunProject(std::make_unique<TWatchedProject>(freedOn));
    TMySQLConnection connection;
    connection.SetServerName(QStringLiteral("db.example"));
    connection.SetUserName(QStringLiteral("reader"));
    // Starts a database list load for the item; the waiting factory keeps it going until it is
    // told to stop.
    ASSERT_TRUE(Tabs().ControlUnit->Command(taLoadDatabases, &item, {}, nullptr, &Tabs(), &connection));
    ASSERT_TRUE(PumpUntil([this] { return Factory->Started.load(); }));
    const int compare = Open(ttSchemaCompare, &item, QStringLiteral("Compare"));
    Show(compare);

    // Closing the tab stops the worker, frees the run project off the test thread, clears Running,
    // and broadcasts one WM_PROJECT_TAB_CLOSED with the tab type and item ID plus one
    // WM_PROJECT_STATUS.
    EXPECT_TRUE(Tabs().CloseTab(compare));

    EXPECT_TRUE(Factory->Stopped.load());
    EXPECT_EQ(item.RunProject(), nullptr);
    EXPECT_FALSE(item.Running);
    // The project is freed on another thread, so the test waits for the note of its thread.
    ASSERT_TRUE(PumpUntil([&] { return freedOn->load() != nullptr; }));
    EXPECT_NE(freedOn->load(), QThread::currentThread());
    const std::vector<TMessage> closed = FListener.Of(WM_PROJECT_TAB_CLOSED);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].WParam, int(ttSchemaCompare));
    EXPECT_EQ(closed[0].LParam, item.ID);
    EXPECT_EQ(FListener.Of(WM_PROJECT_STATUS).size(), 1u);
}

TEST_F(TabManagerTest, ClosingARunTabOfANewProjectDeletesItsItem)
{
    // Windows of earlier tests go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TProjectListItem item;
    std::vector<int> deleted;
    // Records the IDs handed to the deletion in place of deleting a list item.
    Tabs().DeleteNewProjectItem = [&deleted](int ProjectID) { deleted.push_back(ProjectID); };
    const int view = Open(ttSchemaView, &item, QStringLiteral("View"));
    EXPECT_TRUE(Tabs().CloseTab(view));
    // The tab's window, freed later, still refers to the item.
    EXPECT_TRUE(deleted.empty());
    // Once deferred deletions run, the new item's ID is reported once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(deleted, std::vector<int>{item.ID});
}

// An edit tab closing with its project waiting in the save queue or not.
struct TEditCloseCase {
    const char* Name;
    bool Queued;
};

std::ostream& operator<<(std::ostream& Out, const TEditCloseCase& Case)
{
    return Out << Case.Name;
}

class TabEditCloseTest : public TabManagerTest, public ::testing::WithParamInterface<TEditCloseCase> {};

TEST_P(TabEditCloseTest, TheEditProjectIsFreedOrLeftToItsQueuedSave)
{
    QTemporaryDir folder;
    TProjectListItem item;
    item.IsNew = false;
    auto project = std::make_unique<TSchemaViewProject>();
    // A schema view project set to save into the temporary folder, so any file a save writes can
    // be counted.
    project->SetSourceType(QStringLiteral("TSQLConnection"));
    project->SetProjectName(QStringLiteral("edited"));
    project->SetFilePath(folder.path());
    item.SetEditProject(std::move(project));
    ASSERT_NE(GlobalSaveList(), nullptr);
    if (GetParam().Queued) {
        // The queued case leaves a save of the edit project waiting in the global list.
        GlobalSaveList()->QueueProjectSave(item.EditProject(), 1, false);
    }
    int timerStarts = 0;
    Tabs().StartSaveTimer = [&timerStarts] { ++timerStarts; };
    const int edit = Open(ttProjectEdit, &item, QStringLiteral("Edit"));

    EXPECT_TRUE(Tabs().CloseTab(edit));

    // The item lets go of its edit project in both cases; with a queued save the save timer is
    // started once, the queue keeps the project, and SaveAll writes exactly one file, while
    // otherwise nothing is written.
    EXPECT_EQ(item.EditProject(), nullptr);
    EXPECT_EQ(timerStarts, GetParam().Queued ? 1 : 0);
    EXPECT_EQ(GlobalSaveList()->Count(), GetParam().Queued ? 1 : 0);
    EXPECT_EQ(GlobalSaveList()->SaveAll(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), GetParam().Queued ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Queue, TabEditCloseTest,
                         ::testing::Values(TEditCloseCase{"Queued", true}, TEditCloseCase{"NotQueued", false}),
                         [](const ::testing::TestParamInfo<TEditCloseCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST_F(TabManagerTest, AnEditorsChangeReachesItsTabThroughTheProjectManager)
{
    // The item comes from the project manager's own list, so the manager can find it by the ID in
    // the messages.
    TProjectListItem* item = Shell->ProjectManager()->ProjectList().Add();
    item->ProjectName = QStringLiteral("Stock");
    const int edit = Open(ttProjectEdit, item, QStringLiteral("Editing"));
    item->ProjectName = QStringLiteral("Stock Renamed");

    TMessage changed = MakeMessage(WM_EDIT_FORM_CHANGED, 1, item->ID);
    SendToProjectManager(changed);

    // The manager recaptions the tab from the project name with "Edit " in front, ignoring the
    // fixture's caption, and the tooltip says the project was never saved.
    EXPECT_EQ(Bar()->tabText(IndexOf(edit)), QStringLiteral("Edit Stock Renamed"));
    EXPECT_EQ(Bar()->tabToolTip(IndexOf(edit)), QStringLiteral("Project never saved"));

    // Saving the project renames its tab the same way.
    item->ProjectName = QStringLiteral("Stock Saved");
    TMessage saved = MakeMessage(WM_PROJECT_SAVED, 1, item->ID);
    SendToProjectManager(saved);
    EXPECT_EQ(Bar()->tabText(IndexOf(edit)), QStringLiteral("Edit Stock Saved"));
}

TEST_F(TabManagerTest, StartUpAlertsAppearAsOneNote)
{
    // The window's start may have left one of its own.
    Tabs().ResetAlerts();
    // With nothing added, showing start-up alerts makes no note.
    Tabs().ShowAlerts(atStartup);
    EXPECT_TRUE(Notes.empty());
    Tabs().AddAlert(QStringLiteral("Cannot load System Settings"), atStartup);
    Tabs().AddAlert(QStringLiteral("Second"), atLoadProject);
    // Alerts of both types go into one note shown for 15000 ms, joined by the two characters
    // backslash and n rather than a line break; the shell still lists them apart.
    Tabs().ShowAlerts(atStartup);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].first, QStringLiteral("Cannot load System Settings\\nSecond"));
    EXPECT_EQ(Notes[0].second, 15000);
    EXPECT_EQ(Shell->Alerts(), (QStringList{QStringLiteral("Cannot load System Settings"), QStringLiteral("Second")}));
    Tabs().ResetAlerts();
    EXPECT_TRUE(Shell->Alerts().isEmpty());
}

TEST_F(TabManagerTest, ALongCaptionIsShortenedOnTheBarAndRestored)
{
    TProjectListItem item;
    // Three short tabs give the bar an average for the long caption to exceed.
    for (const char* caption : {"A", "B", "C"}) {
        Open(ttSchemaView, &item, QString::fromLatin1(caption));
    }
    const QString longCaption = QStringLiteral("Compare of the sales database with the archived warehouse copy");
    const int wide = Open(ttSchemaCompare, &item, longCaption);
    // ResizeTabs shortens only the bar text; the tab keeps its full caption, and UpdateCaption
    // puts it back with the tooltip.
    Tabs().ResizeTabs();
    EXPECT_EQ(Bar()->tabText(IndexOf(wide)), ShortenedTabCaption(longCaption));
    EXPECT_EQ(Tabs().GetTab(wide)->TabCaption, longCaption);
    Tabs().UpdateCaption(wide);
    EXPECT_EQ(Bar()->tabText(IndexOf(wide)), longCaption);
    EXPECT_EQ(Bar()->tabToolTip(IndexOf(wide)), longCaption + QStringLiteral(" hint"));
}

TEST_F(TabManagerTest, TheRunControlLivesWithTheManager)
{
    // ControlUnitCommand is set while a manager exists.
    EXPECT_TRUE(static_cast<bool>(ControlUnitCommand));
    TProjectListItem item;
    item.ID = 5;
    TMySQLConnection connection;
    connection.SetServerName(QStringLiteral("db.example"));
    connection.SetUserName(QStringLiteral("reader"));
    ASSERT_TRUE(Tabs().ControlUnit->Command(taLoadDatabases, &item, {}, nullptr, &Tabs(), &connection));
    ASSERT_TRUE(PumpUntil([this] { return Factory->Started.load(); }));
    // Destroying the window and shell stops the running worker and clears ControlUnitCommand.
    Master.reset();
    Shell.reset();
    EXPECT_TRUE(Factory->Stopped.load());
    EXPECT_FALSE(static_cast<bool>(ControlUnitCommand));
}

// The arithmetic of the shortened captions.
struct TShortenCase {
    const char* Name;
    std::vector<int> Widths;
    int BarWidth;
    std::vector<int> Shortened;
};

std::ostream& operator<<(std::ostream& Out, const TShortenCase& Case)
{
    return Out << Case.Name;
}

class TabShortenTest : public ::testing::TestWithParam<TShortenCase> {};

TEST_P(TabShortenTest, OnlyTabsWellAboveTheAverageOfAFullBarAreShortened)
{
    EXPECT_EQ(TabsToShorten(GetParam().Widths, GetParam().BarWidth), GetParam().Shortened);
}

// A full bar of ten 100-wide tabs has no tab over 1.25 times its average; with 800 of 1000 used,
// the average is 160 and 400 exceeds 200, while 500 of 1000 shortens nothing however wide a tab
// is, and 750 of 1000 with average 150 shortens the 550 tab.
INSTANTIATE_TEST_SUITE_P(
    Widths, TabShortenTest,
    ::testing::Values(
        TShortenCase{"TenEqualTabsFillingTheBar", std::vector<int>(10, 100), 1000, {}},
        TShortenCase{"OneWideTabOnAFullBar", {100, 100, 100, 100, 400}, 1000, {4}},
        // Average 120: a tab of 150 is exactly 1.25 times it and stays.
        TShortenCase{"ExactlyTheLimitStays", {110, 110, 110, 120, 150}, 700, {}},
        TShortenCase{"ABarStillHalfEmpty", {100, 400}, 1000, {}},
        TShortenCase{"ThreeQuartersFull", {50, 50, 50, 50, 550}, 1000, {4}},
        TShortenCase{"NoTabs", {}, 1000, {}}),
    [](const ::testing::TestParamInfo<TShortenCase>& Info) { return std::string(Info.param.Name); });

TEST(TabShortenCaptionTest, KeepsTheFirstPartOfTheCaptionWithTwoDots)
{
    // 36 characters: 1.25 times 18 is 22, so 21 characters stay.
    EXPECT_EQ(ShortenedTabCaption(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")),
              QStringLiteral("ABCDEFGHIJKLMNOPQRSTU.."));
    // 7 characters: 1.25 times 3 is 3, so 2 stay.
    EXPECT_EQ(ShortenedTabCaption(QStringLiteral("Compare")), QStringLiteral("Co.."));
}

TEST(TabStandardiseButtonsTest, MainButtonsGetTheBarsSizesAndColours)
{
    TTabManager manager;
    TGradPanel panel;
    // The panel starts at 30 high; after StandardiseButtons it is 65 with a top margin of 4.
    panel.setFixedHeight(30);
    auto* layout = new QHBoxLayout(&panel);
    auto* gradient = new TGradButton(&panel);
    gradient->SetIsMainButton(true);
    gradient->SetTransparent(false);
    gradient->SetShowFrame(true);
    auto* dropping = new TZarvoPanelButton(&panel);
    dropping->SetIsMainButton(true);
    auto* plain = new TGradButton(&panel);
    plain->setFixedHeight(22);
    for (QWidget* button : std::initializer_list<QWidget*>{gradient, dropping, plain}) {
        layout->addWidget(button);
    }

    manager.StandardiseButtons(&panel);

    EXPECT_EQ(panel.height(), 65);
    EXPECT_EQ(layout->contentsMargins().top(), 4);
    // Both main buttons, the gradient and the panel button, get height 58, no frame and the same
    // hot and down colours; the plain button keeps its 22 height.
    for (TGradButton* main : {static_cast<TGradButton*>(gradient), static_cast<TGradButton*>(dropping)}) {
        EXPECT_EQ(main->height(), 58);
        EXPECT_FALSE(main->ShowFrame());
        EXPECT_EQ(main->ButtonHotColor()->StartColor(), QColor(0xFF, 0xFD, 0xEB));
        EXPECT_EQ(main->ButtonHotColor()->EndColor(), QColor(0xFF, 0xDA, 0x59));
        EXPECT_EQ(main->ButtonDownColor()->MidColorFrom(), QColor(0xFF, 0xE3, 0x91));
        EXPECT_EQ(main->ButtonDownColor()->MidPosition(), 50);
        EXPECT_EQ(main->ButtonDownColor()->Border(), QColor(0x99, 0xCE, 0xDB));
    }
    EXPECT_TRUE(gradient->Transparent());
    EXPECT_EQ(dropping->ButtonColor()->StartColor(), QColor(0, 0x80, 0));
    EXPECT_EQ(dropping->ButtonColor()->MidPosition(), 0);
    EXPECT_EQ(plain->height(), 22);
}

} // namespace
} // namespace tab_manager_test
