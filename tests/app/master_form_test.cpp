/*
 * Starts a real TfMaster over a stub tab manager and checks it through the tab bar, key events,
 * close requests and window messages. Before the window is built, static setters route its notes,
 * questions, error output and colour-depth reading to recording lambdas, and a message router is
 * installed. SetUp then pumps events until the project manager tab exists and the tab-list
 * debounce timer has stopped, and adds three work tabs backed by TStubTabWindow. TearDown undoes
 * every global the tests touch, so cases stay independent.
 */
#include "app/master_form.h"

#include "app/stub_tab_manager.h"
#include "app/sys_settings_form.h"
#include "app/window_message_router.h"
#include "core/run_control.h"
#include "project/command_line_outcome.h"
#include "project/project.h"
#include "project/save_queue.h"
#include "project/temp_home.h"
#include "project/window_messages.h"
#include "ui/controls/form_placement.h"
#include "ui/controls/msg_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace master_form_test {
namespace {

// A tab window that records the numbered messages it receives.
class TStubTabWindow : public QWidget {
public:
    // The object name is fTab plus the caption; the destruction-order test tells windows apart by
    // it.
    explicit TStubTabWindow(QWidget* Parent, const QString& Name)
        : QWidget(Parent)
    {
        setObjectName(Name);
    }

    std::vector<quint32> Received;
    // Runs after a message is recorded; the broadcast test uses it to delete another window
    // mid-broadcast.
    std::function<void()> OnMessage;

protected:
    // Takes every event whose type lies in the window-message range, WM_FIRST_MESSAGE through
    // WM_GROUP_SORT_CHANGED. It records the Msg, runs OnMessage and consumes the event; anything
    // else goes to QWidget.
    bool event(QEvent* Event) override
    {
        if (Event->type() >= static_cast<QEvent::Type>(WM_FIRST_MESSAGE) &&
            Event->type() < static_cast<QEvent::Type>(WM_GROUP_SORT_CHANGED + 1)) {
            Received.push_back(static_cast<TWindowMessageEvent*>(Event)->Message.Msg);
            if (OnMessage) {
                OnMessage();
            }
            return true;
        }
        return QWidget::event(Event);
    }
};

// The stub's project manager with work tabs of stub windows; a tab may
// refuse to close, run work or hold a schema compare.
class TStubTabs : public TStubTabManager {
public:
    // The window is pushed before its tab is added, so Windows[k-1] belongs to tab k. Tab 0, the
    // project manager's, has no entry.
    int AddTab(QWidget* BasePanel, const QString& Caption)
    {
        Windows.push_back(new TStubTabWindow(BasePanel, QStringLiteral("fTab") + Caption));
        return TabBarOf()->addTab(Caption);
    }

    // Counts every request; a tab whose caption is in Refusing refuses to close.
    bool RequestCloseTab(int Index) override
    {
        ++CloseRequests;
        return !Refusing.count(Caption(Index));
    }
    // Refusing tabs also report running work, whose text a repeated close request puts into its
    // question.
    QString RunningWork(int Index) const override
    {
        return Refusing.count(Caption(Index)) ? QStringLiteral("A deployment script") : QString();
    }
    // Drops the matching entry after the base close, so Windows stays aligned with tab indices;
    // index 0 has no entry to drop.
    void CloseTab(int Index) override
    {
        TStubTabManager::CloseTab(Index);
        if (Index >= 1 && Index - 1 < static_cast<int>(Windows.size())) {
            Windows.erase(Windows.begin() + (Index - 1));
        }
    }
    // Records only the destination of each switch the main window carries out.
    void UpdateTabDetail(int /*FromIndex*/, int ToIndex) override { Switches.push_back(ToIndex); }
    // Tab 0, or an index past the stub windows, falls through to the base manager.
    QWidget* TabWindow(int Index) const override
    {
        return Index >= 1 && Index - 1 < static_cast<int>(Windows.size()) ? Windows[Index - 1]
                                                                           : TStubTabManager::TabWindow(Index);
    }
    bool IsSchemaCompareTab(int Index) const override { return SchemaCompare.count(Caption(Index)) > 0; }
    void ReloadProjectList() override { ++Reloads; }

    QString Caption(int Index) const { return TabBarOf()->tabText(Index); }

    std::vector<TStubTabWindow*> Windows;
    std::set<QString> Refusing;
    std::set<QString> SchemaCompare;
    std::vector<int> Switches;
    int CloseRequests = 0;
    int Reloads = 0;
};

// Processes events in 20 ms slices until Done holds or 60 seconds pass. It returns Done's final
// value, so a timeout fails the calling assert.
bool PumpUntil(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return Done();
}

// Sent synchronously, so the handler has run when this returns.
void SendKey(QWidget* Target, QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers)
{
    QKeyEvent event(Type, Key, Modifiers);
    QApplication::sendEvent(Target, &event);
}

// A started main window with the project manager tab and the work tabs
// One, Two and Three; the tab switches of the start are forgotten.
class MasterFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Colour depth is fixed at 32 so the window does not depend on the test machine's display.
        TfMaster::SetColorDepthReader([] { return 32; });
        TfMaster::SetNoteSink([this](const QString& Text, int) { Notes.push_back(Text); });
        TfMaster::SetQuestionSink([this](const QString& Text) {
            Questions.push_back(Text);
            // Answer is read when the question is asked, so a test can change it between close
            // attempts.
            return Answer;
        });
        TMasterErrorHandler::TSeams seams;
        seams.ShowError = [this](const QString& Text) { ShownErrors.push_back(Text); };
        seams.PostReport = [this](const QString& Text) {
            PostedErrors.push_back(Text);
            return true;
        };
        seams.Terminate = [this] { ++Terminations; };
        TfMaster::SetErrorSeams(seams);
        SetWindowMessageRouter(&FRouter);
        FSettings.ShowStartupNotice = false;
        Master = std::make_unique<TfMaster>();
        Master->BaseConfig(&FSettings);
        Master->SetTabManager(&Tabs);
        Master->show();
        // Waits until the start's own tab selection has settled, so tests begin from a quiet
        // timer.
        ASSERT_TRUE(PumpUntil([this] { return Tabs.ProjectManagerExists() && !Master->TabListTimer()->isActive(); }));
        for (const char* caption : {"One", "Two", "Three"}) {
            Tabs.AddTab(Master->BasePanel(), QString::fromLatin1(caption));
        }
        // Forgets the switches made during start, so tests see only their own.
        Tabs.Switches.clear();
    }

    void TearDown() override
    {
        // Destroys the window before the globals it uses are reset below.
        Master.reset();
        // The key events sent here leave Qt's record of the held modifier
        // keys behind (Ctrl+Shift after a Ctrl+Shift+Tab), which later
        // tests read as keys still held: let them go.
        QWidget idle;
        SendKey(&idle, QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        SendKey(&idle, QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
        // Run-control flags and the command-run outcome are process-wide, and some tests set them.
        QuietMode = false;
        AppClosing = false;
        AppCloseRequested = false;
        ResetCmdRunOutcome();
        SetWindowMessageRouter(nullptr);
        TfMaster::SetColorDepthReader({});
        TfMaster::SetNoteSink({});
        TfMaster::SetQuestionSink({});
        TfMaster::SetErrorSeams({});
        SetMonitorProvider({});
    }

    QTabBar* Bar() const { return Master->TabBar(); }

    // Runs the debounce timer's ticks until it stops.
    void RunTabListTimer()
    {
        // Calls the tick directly instead of waiting for the timer; the cap of 100 ends the loop
        // if the timer never stops.
        for (int tick = 0; tick < 100 && Master->TabListTimer()->isActive(); ++tick) {
            Master->TabListTick();
        }
    }

    TTempHome FHome;
    TWidgetMessageRouter FRouter;
    TSystemSettings FSettings;
    TStubTabs Tabs;
    std::unique_ptr<TfMaster> Master;
    std::vector<QString> Notes;
    std::vector<QString> Questions;
    std::vector<QString> ShownErrors;
    std::vector<QString> PostedErrors;
    int Terminations = 0;
    bool Answer = false;
};

TEST_F(MasterFormTest, TenQuickSelectionsSwitchTheVisibleWindowOnceToTheLastTab)
{
    // All ten picks fall inside one debounce window. No switch happens until the timer runs, then
    // exactly one goes to the last pick, tab 2, whose window Windows[1] gets WM_TAB_SELECTED.
    const int picks[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 2};
    for (const int pick : picks) {
        Bar()->setCurrentIndex(pick);
    }
    EXPECT_TRUE(Tabs.Switches.empty());
    RunTabListTimer();
    EXPECT_EQ(Tabs.Switches, std::vector<int>{2});
    EXPECT_EQ(Tabs.Windows[1]->Received, std::vector<quint32>{WM_TAB_SELECTED});
}

TEST_F(MasterFormTest, CtrlTabWalksBackThroughTheHistoryWhichChangesOnlyWhenCtrlIsReleased)
{
    FSettings.TabHistoryAsLastFocus = true;
    for (const int pick : {1, 2, 3}) {
        Bar()->setCurrentIndex(pick);
    }
    // Selecting 1, 2 and 3 gives the history newest first: {3,2,1,0}.
    const QList<int> before = Master->TabHistory().Items();
    ASSERT_EQ(before, (QList<int>{3, 2, 1, 0}));
    SendKey(Bar(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    std::vector<int> walked;
    // While Ctrl is held, each Ctrl+Tab steps to the next older entry (2, then 1, then 0) and the
    // history stays as it was.
    for (int press = 0; press < 3; ++press) {
        SendKey(Bar(), QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        SendKey(Bar(), QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
        walked.push_back(Bar()->currentIndex());
        EXPECT_EQ(Master->TabHistory().Items(), before);
    }
    EXPECT_EQ(walked, (std::vector<int>{2, 1, 0}));
    // Releasing Ctrl moves the tab it reached, 0, to the front, giving {0,3,2,1}.
    SendKey(Bar(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(Master->TabHistory().Items(), (QList<int>{0, 3, 2, 1}));
}

TEST_F(MasterFormTest, CtrlTabWithoutHistoryTakesTheNeighbourAndWraps)
{
    // Without history, Ctrl+Tab from the last tab wraps to 0, and Ctrl+Shift+Backtab from 0 wraps
    // back to 3.
    FSettings.TabHistoryAsLastFocus = false;
    Bar()->setCurrentIndex(3);
    SendKey(Bar(), QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Bar()->currentIndex(), 0);
    SendKey(Bar(), QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Bar()->currentIndex(), 3);
}

// One key-table case: the start tab, the key with its modifiers, the resulting tab and tab count,
// and at most one panel toggle sent to one tab.
struct TKeyCase {
    const char* Name;
    int StartTab;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int ExpectedTab;
    int ExpectedTabCount;
    int MessagedTab;   // -1: no tab window gets a message
    quint32 Message;
};

std::ostream& operator<<(std::ostream& Out, const TKeyCase& Case)
{
    return Out << Case.Name;
}

class MasterKeyTest : public MasterFormTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(MasterKeyTest, TheKeyTableActsOnTheSelectedTab)
{
    const TKeyCase& check = GetParam();
    // Tab Two, index 2, is a schema compare, the only kind of tab where Ctrl+D acts.
    Tabs.SchemaCompare = {QStringLiteral("Two")};
    Bar()->setCurrentIndex(check.StartTab);
    RunTabListTimer();
    // Forgets the selection's own messages, so only what the key caused remains.
    for (TStubTabWindow* window : Tabs.Windows) {
        window->Received.clear();
    }
    SendKey(Bar(), QEvent::KeyPress, check.Key, check.Modifiers);
    EXPECT_EQ(Bar()->currentIndex(), check.ExpectedTab);
    EXPECT_EQ(Bar()->count(), check.ExpectedTabCount);
    for (int tab = 1; tab <= static_cast<int>(Tabs.Windows.size()); ++tab) {
        std::vector<quint32> toggles;
        for (const quint32 received : Tabs.Windows[static_cast<size_t>(tab - 1)]->Received) {
            // Only the two panel toggles are compared; other messages the key may cause are
            // ignored.
            if (received == WM_TOGGLE_FILTER_PANEL || received == WM_TOGGLE_DISPLAY_PANEL) {
                toggles.push_back(received);
            }
        }
        const std::vector<quint32> expected =
            tab == check.MessagedTab ? std::vector<quint32>{check.Message} : std::vector<quint32>{};
        EXPECT_EQ(toggles, expected) << "tab " << tab;
    }
}

// Alt+digit selects that index, so Alt+2 gives tab 2, the third; Alt+5 is out of range with four
// tabs. Ctrl+F4 on tab 3 closes it, leaving 3 tabs with tab 2 selected, while Ctrl+W on tab 0
// leaves the project manager alone.
const TKeyCase KeyCases[] = {
    {"AltTwoSelectsTheThirdTab", 0, Qt::Key_2, Qt::AltModifier, 2, 4, -1, 0},
    {"AltFiveWithFourTabsDoesNothing", 1, Qt::Key_5, Qt::AltModifier, 1, 4, -1, 0},
    {"CtrlWOnTheProjectManagerDoesNothing", 0, Qt::Key_W, Qt::ControlModifier, 0, 4, -1, 0},
    {"CtrlF4ClosesAWorkTab", 3, Qt::Key_F4, Qt::ControlModifier, 2, 3, -1, 0},
    {"F4TogglesTheFilterPanel", 1, Qt::Key_F4, Qt::NoModifier, 1, 4, 1, WM_TOGGLE_FILTER_PANEL},
    {"CtrlDOnASchemaCompareTab", 2, Qt::Key_D, Qt::ControlModifier, 2, 4, 2, WM_TOGGLE_DISPLAY_PANEL},
    {"CtrlDElsewhereDoesNothing", 1, Qt::Key_D, Qt::ControlModifier, 1, 4, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, MasterKeyTest, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<TKeyCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MasterFormTest, ClosingWithARefusingTabKeepsTheWindowOpenOnThatTab)
{
    // Closing stops at the first refusal, counting back from the last tab: Three closes and Two
    // refuses. The window stays open on Two, with One and the project manager behind it, the
    // closing flags stay unset, and no question is asked the first time.
    Tabs.Refusing = {QStringLiteral("Two")};
    EXPECT_FALSE(Master->close());
    EXPECT_TRUE(Master->isVisible());
    EXPECT_EQ(Bar()->currentIndex(), 2);
    EXPECT_EQ(Bar()->count(), 3);   // Three closed, Two refused
    EXPECT_FALSE(AppClosing.load());
    EXPECT_FALSE(AppCloseRequested.load());
    EXPECT_TRUE(Questions.empty());

    // The second request names the work; No keeps it running.
    EXPECT_FALSE(Master->close());
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_TRUE(Questions[0].contains(QStringLiteral("A deployment script")));
    EXPECT_TRUE(Master->isVisible());

    // Yes closes over the refusal: the window hides, AppClosing is set, and only the project
    // manager tab remains.
    Answer = true;
    EXPECT_TRUE(Master->close());
    EXPECT_FALSE(Master->isVisible());
    EXPECT_TRUE(AppClosing.load());
    EXPECT_EQ(Bar()->count(), 1);
}

TEST_F(MasterFormTest, ClosingWithoutRefusalClosesEveryWorkTabAtOnce)
{
    // Three work tabs give three close requests and no question.
    EXPECT_TRUE(Master->close());
    EXPECT_EQ(Bar()->count(), 1);
    EXPECT_EQ(Tabs.CloseRequests, 3);
    EXPECT_TRUE(Questions.empty());
}

TEST_F(MasterFormTest, AQuietRunClosesOverARefusingTabAndCountsTheStoppedWork)
{
    // In a quiet run no question is asked, the refusing tab is closed anyway, and the stopped work
    // sets ErrorsCounted.
    QuietMode = true;
    Tabs.Refusing = {QStringLiteral("One")};
    EXPECT_TRUE(Master->close());
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(CmdRunOutcome().ErrorsCounted);
}

// A quiet run ends with its tabs open: their windows, which hold items of
// the project manager's list, go before the project manager's window.
TEST_F(MasterFormTest, AWindowEndingWithOpenTabsFreesTheirWindowsBeforeTheProjectManagers)
{
    // Each destroyed window appends its name, captured when the connection is made.
    QStringList gone;
    const auto record = [&gone](QObject* Window) {
        QObject::connect(Window, &QObject::destroyed, [&gone, name = Window->objectName()] { gone << name; });
    };
    QWidget* projectManager = Tabs.TabWindow(0);
    ASSERT_NE(projectManager, nullptr);
    projectManager->setObjectName(QStringLiteral("fProjectManager"));
    record(projectManager);
    for (TStubTabWindow* window : Tabs.Windows) {
        record(window);
    }
    Master.reset();
    // Work windows go in reverse tab order, and the project manager's window goes last.
    EXPECT_EQ(gone, QStringList({QStringLiteral("fTabThree"), QStringLiteral("fTabTwo"), QStringLiteral("fTabOne"),
                                 QStringLiteral("fProjectManager")}));
}

struct TFolderCase {
    const char* Name;
    // Which is the first parameter of the WM_SAVE_SYSTEM_SETTINGS message built below.
    int Which;
    bool Refuse;
    bool Answer;
    int ExpectedReloads;
    size_t ExpectedNotes;
    size_t ExpectedQuestions;
};

std::ostream& operator<<(std::ostream& Out, const TFolderCase& Case)
{
    return Out << Case.Name;
}

class MasterFolderChangeTest : public MasterFormTest, public ::testing::WithParamInterface<TFolderCase> {};

TEST_P(MasterFolderChangeTest, AChangedProjectFolderReloadsTheListOnlyWhenEveryTabClosed)
{
    const TFolderCase& check = GetParam();
    if (check.Refuse) {
        Tabs.Refusing = {QStringLiteral("One")};
    }
    Answer = check.Answer;
    TWindowMessageEvent save(MakeMessage(WM_SAVE_SYSTEM_SETTINGS, check.Which, 0));
    QCoreApplication::sendEvent(Master.get(), &save);
    EXPECT_EQ(Tabs.Reloads, check.ExpectedReloads);
    EXPECT_EQ(Notes.size(), check.ExpectedNotes);
    EXPECT_EQ(Questions.size(), check.ExpectedQuestions);
    if (check.ExpectedNotes > 0) {
        EXPECT_TRUE(Notes[0].contains(QStringLiteral("Restart SQL Zarvo")));
        EXPECT_EQ(Bar()->count(), 2);
    }
}

// Which 1 closes the tabs and asks before repointing, 2 closes without asking, and 0 is a plain
// save. A refusing One stops the reload and gives one restart note instead; Three and Two are
// closed, leaving two tabs.
const TFolderCase FolderCases[] = {
    {"RefusingTabShowsTheRestartNote", 1, true, true, 0, 1, 0},
    {"AllClosedAsksBeforeRepointing", 1, false, true, 1, 0, 1},
    {"WithoutTheQuestion", 2, false, false, 1, 0, 0},
    {"PlainSaveLeavesTheTabs", 0, false, false, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, MasterFolderChangeTest, ::testing::ValuesIn(FolderCases),
                         [](const ::testing::TestParamInfo<TFolderCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MasterFormTest, QueuedErrorsCloserThanTheIntervalShowOneAndNothingIsPostedWithoutConsent)
{
    // Both errors come at the same instant, so the first is shown and the second only counted.
    // With reports off nothing is posted.
    FSettings.SendErrorReports = false;
    ReportErrorText(QStringLiteral("first failure"), QString(), teReport);
    ReportErrorText(QStringLiteral("second failure"), QString(), teReport);
    // Queued errors are handled through the event loop, so the test pumps until the queue is
    // empty.
    ASSERT_TRUE(PumpUntil([] { return PendingErrorRecCount() == 0; }));
    EXPECT_EQ(ShownErrors, std::vector<QString>{QStringLiteral("first failure")});
    EXPECT_TRUE(PostedErrors.empty());
    EXPECT_EQ(Master->ErrorHandler().TotalErrorCount(), 2);
}

TEST_F(MasterFormTest, InAQuietRunAnErrorReachesStderrAndTheOutcomeAndNothingIsShown)
{
    QuietMode = true;
    FSettings.SendErrorReports = true;
    // The fixture's seams leave WriteStderr unset, and the test looks for the text on the
    // process's real stderr.
    testing::internal::CaptureStderr();
    Master->GenericError(QStringLiteral("quiet failure"));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("quiet failure"), std::string::npos);
    EXPECT_TRUE(CmdRunOutcome().ErrorsCounted);
    EXPECT_TRUE(ShownErrors.empty());
    EXPECT_TRUE(PostedErrors.empty());
}

TEST_F(MasterFormTest, PreferencesOpenOverTheClientAreaAndPauseTabSwitchingUntilClosed)
{
    // The action is found by object name in the AppOptions menu.
    QAction* preferences = Master->AppOptions()->findChild<QAction*>(QStringLiteral("Preferences1"));
    ASSERT_NE(preferences, nullptr);
    Bar()->setCurrentIndex(1);
    RunTabListTimer();
    preferences->trigger();
    // QPointer nulls itself when the form is deleted, which the later isNull check relies on.
    QPointer<TfSysSettings> form = Master->BasePanel()->findChild<TfSysSettings*>();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->SysSettings(), &FSettings);

    // A second trigger must not open a second form.
    preferences->trigger();
    EXPECT_EQ(Master->BasePanel()->findChildren<TfSysSettings*>().size(), 1) << "one window at a time";
    SendKey(Bar(), QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Bar()->currentIndex(), 1) << "no tab switching while it is open";

    form->bCloseClick();
    // Runs pending deleteLater deletions now instead of waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the window deletes itself";
    SendKey(Bar(), QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(Bar()->currentIndex(), 1);
}

TEST_F(MasterFormTest, TheWheelScrollsNothingBehindAPseudoModalWindow)
{
    // The bar sits in tab One's window, behind any dialog.
    auto* bar = new QScrollBar(Qt::Vertical, Tabs.Windows[0]);
    bar->setRange(0, 100);
    const auto wheel = [bar] {
        QWheelEvent event(QPointF(2, 2), QPointF(bar->mapToGlobal(QPoint(2, 2))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
        return bar->value();
    };
    // A wheel notch down moves the bar first, which shows wheel events reach it with no dialog
    // open.
    EXPECT_GT(wheel(), 0);
    const int before = bar->value();
    QWidget dialog;
    dialog.resize(120, 60);
    auto* inside = new QScrollBar(Qt::Vertical, &dialog);
    inside->setRange(0, 100);
    int behind = -1;
    int inDialog = -1;
    // ShowDimMsg blocks until its dialog ends, so the checks run from a zero-delay timer inside
    // it; setting ModalResult then lets ShowDimMsg return.
    QTimer::singleShot(0, [&] {
        behind = wheel();
        QWheelEvent event(QPointF(2, 2), QPointF(inside->mapToGlobal(QPoint(2, 2))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(inside, &event);
        inDialog = inside->value();
        dialog.setProperty("ModalResult", 1);
    });
    ShowDimMsg(QStringLiteral("WheelDialog"), Master.get(), nullptr, &dialog);
    // Behind the dialog the bar did not move, the dialog's own bar did, and after the dialog
    // closes the wheel works again.
    EXPECT_EQ(behind, before);
    EXPECT_GT(inDialog, 0);
    EXPECT_GT(wheel(), before);
}

TEST_F(MasterFormTest, AWindowInTheBasePanelGetsBroadcastsAndTheProjectManagerItsMessages)
{
    // A window named fProjectManager in the base panel gets both the broadcast and the direct
    // send, while tab One's window gets only the broadcast.
    auto* manager = new TStubTabWindow(Master->BasePanel(), QStringLiteral("fProjectManager"));
    TMessage message = MakeMessage(WM_LIST_SETTINGS_CHANGED, 0, 0);
    BroadcastMessage(message, false);
    EXPECT_EQ(Tabs.Windows[0]->Received, std::vector<quint32>{WM_LIST_SETTINGS_CHANGED});
    TMessage direct = MakeMessage(WM_REFRESH_REQUEST, 0, 0);
    SendToProjectManager(direct);
    EXPECT_EQ(manager->Received, (std::vector<quint32>{WM_LIST_SETTINGS_CHANGED, WM_REFRESH_REQUEST}));
}

TEST_F(MasterFormTest, AFormDestroyedDuringABroadcastIsSkipped)
{
    TStubTabWindow* first = Tabs.Windows[0];
    TStubTabWindow* doomed = Tabs.Windows[1];
    // When the first window receives the broadcast, it deletes the second. The broadcast must skip
    // the deleted window and reach tab Three's window, now Windows[1], exactly once.
    first->OnMessage = [this, doomed] {
        Tabs.Windows.erase(Tabs.Windows.begin() + 1);
        delete doomed;
    };
    TMessage message = MakeMessage(WM_LIST_SETTINGS_CHANGED, 0, 0);
    BroadcastMessage(message, false);
    EXPECT_EQ(first->Received.size(), 1u);
    EXPECT_EQ(Tabs.Windows[1]->Received.size(), 1u);
}

TEST(MasterSaveQueueTest, TheQueueLivesWithTheWindowAndAQueuedProjectIsWrittenAtTheEnd)
{
    const TTempHome home;
    QTemporaryDir folder;
    // The global save list exists only while a TfMaster lives. A project queued in that time is
    // written to its folder as its name plus .rqx when the window goes.
    EXPECT_EQ(GlobalSaveList(), nullptr);
    auto project = std::make_unique<TSchemaViewProject>();
    project->SetSourceType(QStringLiteral("TSQLConnection"));
    project->SetProjectName(QStringLiteral("kept"));
    project->SetFilePath(folder.path());
    {
        TfMaster master;
        ASSERT_NE(GlobalSaveList(), nullptr);
        GlobalSaveList()->QueueProjectSave(project.get(), 1, false);
    }
    EXPECT_EQ(GlobalSaveList(), nullptr);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.rqx")});
}

struct TPlacementCase {
    const char* Name;
    int Monitor;
    TWindowBounds Stored;
    QPoint ExpectedTopLeft;
};

std::ostream& operator<<(std::ostream& Out, const TPlacementCase& Case)
{
    return Out << Case.Name;
}

class MasterPlacementTest : public ::testing::TestWithParam<TPlacementCase> {
protected:
    void TearDown() override { SetMonitorProvider({}); }
};

TEST_P(MasterPlacementTest, AStoredEdgeBeyondItsMonitorStaysOnThatMonitor)
{
    const TTempHome home;
    // The left monitor spans x from -1920 to 0 and the right one from 0 to 1920; each work area is
    // 40 pixels shorter than its monitor.
    SetMonitorProvider([] {
        return TMonitorList{TMonitorInfo{QRect(-1920, 0, 1920, 1080), QRect(-1920, 0, 1920, 1040)},
                            TMonitorInfo{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};
    });
    TfMaster master;
    TSystemSettings settings;
    master.BaseConfig(&settings);
    settings.IsMaximised = false;
    settings.MonitorPlacement = GetParam().Monitor;
    // Stored's Right and Bottom are read as width and height, as the size check below shows.
    settings.MBounds = GetParam().Stored;
    master.ApplyStoredPlacement();
    EXPECT_EQ(master.geometry().topLeft(), GetParam().ExpectedTopLeft);
    EXPECT_EQ(master.geometry().size(), QSize(GetParam().Stored.Right, GetParam().Stored.Bottom));
}

// An origin left of or above its monitor is moved onto that monitor: (-2500,-40) becomes
// (-1920,0). An origin inside stays where it is. On the right monitor, x -300 becomes 0 while y 50
// stays.
const TPlacementCase PlacementCases[] = {
    {"LeftOfTheLeftMonitor", 0, TWindowBounds{-2500, -40, 800, 600}, QPoint(-1920, 0)},
    {"InsideTheLeftMonitor", 0, TWindowBounds{-1500, 100, 800, 600}, QPoint(-1500, 100)},
    {"LeftOfTheRightMonitor", 1, TWindowBounds{-300, 50, 800, 600}, QPoint(0, 50)},
};

INSTANTIATE_TEST_SUITE_P(Cases, MasterPlacementTest, ::testing::ValuesIn(PlacementCases),
                         [](const ::testing::TestParamInfo<TPlacementCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace master_form_test
