/*
 * Builds and runs the main window: a top bar of tabs and Options, Help and Feedback buttons over a
 * base panel that hosts each tab's window. Start-up runs as a chain of self-posted messages after
 * the first activation (startup, project manager, alerts), each step posting the next. Tab
 * selections are debounced by a timer before the tab manager switches the visible window. Closing
 * asks the work tabs in turn, last first. Errors pass through a TMasterErrorHandler whose seams,
 * like the note, question, depth and modifier hooks, live in function-local statics that may be
 * replaced before a window is built.
 */
#include "app/master_form.h"

#include "app/app_version.h"
#include "app/error_form.h"
#include "app/feedback_form.h"
#include "app/logging_data.h"
#include "app/release_notes_form.h"
#include "app/start_up_form.h"
#include "app/web/web_form_sender.h"
#include "app/web/web_forms.h"
#include "app/project_scanner.h"
#include "app/shell_tab_manager.h"
#include "app/sqlqrx_application.h"
#include "app/sys_settings_form.h"
#include "app/window_message_router.h"
#include "core/run_control.h"
#include "core/sqlqrx_error.h"
#include "core/trace_checkpoints.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/reg_details.h"
#include "project/save_queue.h"
#include "project/user_store.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/form_placement.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/tab_bar_painter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

const QString MasterProductName = QStringLiteral("SQL Zarvo");
constexpr int MasterAlertNoteMs = 15000;
constexpr int MasterLowResNoteMs = 13000;
// A primary screen depth of this many bits or fewer triggers the colour warning in CheckLowRes.
constexpr int MasterLowColorDepth = 23;
// Interval of the tab-selection debounce timer; each tick drops one pending selection.
constexpr int MasterTabListMs = 15;
constexpr int MasterTabBarHeight = 30;
constexpr int MasterTabTopMargin = 6;
// Handled in event() as a request to close all tabs.
constexpr quint32 MasterCloseAllTabsMessage = 12056;
// Upper bound on the steps in CloseAllTabs, so its loop always ends.
constexpr int MasterCloseAllLimit = 100;
constexpr int MasterErrorNoteMs = 10000;
constexpr int MasterFolderNoteMs = 10000;

// These statics exist before any window and are shared by all windows. An empty function means the
// window's own behaviour is used.
std::function<void(const QString&, int)>& MasterNoteSink()
{
    static std::function<void(const QString&, int)> sink;
    return sink;
}

std::function<bool(const QString&)>& MasterQuestionSink()
{
    static std::function<bool(const QString&)> sink;
    return sink;
}

// MakeErrorSeams copies this at construction, so a later change reaches an existing window's
// handler only through the PostReport that HandleErrors reads directly.
TMasterErrorHandler::TSeams& MasterErrorSeams()
{
    static TMasterErrorHandler::TSeams seams;
    return seams;
}

// Alt+0 .. Alt+9 as a tab position, -1 for any other key.
int MasterDigitKey(int Key)
{
    // For example, Qt::Key_3 gives 3.
    return Key >= Qt::Key_0 && Key <= Qt::Key_9 ? Key - Qt::Key_0 : -1;
}

std::function<int()>& MasterDepthReader()
{
    static std::function<int()> reader;
    return reader;
}

std::function<Qt::KeyboardModifiers()>& MasterModifierReader()
{
    static std::function<Qt::KeyboardModifiers()> reader;
    return reader;
}

int MasterColorDepth()
{
    if (MasterDepthReader()) {
        return MasterDepthReader()();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the depth is 0, which counts as low.
    return screen ? screen->depth() : 0;
}

Qt::KeyboardModifiers MasterModifiers()
{
    return MasterModifierReader() ? MasterModifierReader()() : QGuiApplication::queryKeyboardModifiers();
}

// A two-band gradient from Top to Bottom with its frame colour.
void MasterTabGroup(TGroupColor& Group, const QColor& Top, const QColor& Bottom, const QColor& Border)
{
    Group.SetStartColor(Top);
    Group.SetMidColorTo(Top);
    Group.SetMidColorFrom(Bottom);
    Group.SetEndColor(Bottom);
    Group.SetMidPosition(0);
    Group.SetBorder(Border);
}

// The close mark of the hot and the selected tab: a grey cross, 15 pixels
// square as the bar's close rectangle is.
QPixmap MasterCloseImage()
{
    // A transparent 15 by 15 pixmap with two antialiased strokes six pixels long, crossing at the
    // centre.
    QPixmap image(15, 15);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(96, 96, 96), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4.5, 4.5), QPointF(10.5, 10.5));
    painter.drawLine(QPointF(10.5, 4.5), QPointF(4.5, 10.5));
    return image;
}

// The main bar's colours: white to pale blue tabs, a white selected tab, a
// green tab while its project runs and an amber one while a script runs.
void MasterStyleTabBar(TJvTabBarZarvoPainter& Bar)
{
    const QColor border(186, 201, 219);
    // One TGroupColor is refilled for each tab state in turn.
    TGroupColor group;
    MasterTabGroup(group, Qt::white, QColor(223, 233, 245), border);
    Bar.SetTabColor(&group);
    MasterTabGroup(group, Qt::white, Qt::white, border);
    Bar.SetTabSelectColor(&group);
    MasterTabGroup(group, QColor(232, 247, 228), QColor(150, 214, 140), QColor(96, 170, 86));
    Bar.SetTabStateColor(&group);
    MasterTabGroup(group, QColor(255, 244, 222), QColor(247, 196, 108), QColor(214, 150, 40));
    Bar.SetTabState2Color(&group);
    Bar.SetMoveDividerColor(QColor(37, 142, 192));
    Bar.SetCloseImage(MasterCloseImage());
    // The tab manager gives the project manager's and help tabs images of this list.
    Bar.SetImages(ImgMgr().PNGList16());
}

// While a pseudo-modal window is up, the window behind its dimmer does not
// scroll; the pseudo-modal window itself, inside the dimmer, does. Qt
// already hands the wheel to the control under the pointer and an
// unanswered wheel to its parents.
bool MasterWheelBlocked(const QWidget* Target, const QWidget* Master)
{
    // Only this window is blocked, and only while a dimmed message is showing.
    if (Target->window() != Master || !IsDimMsgShowing(QString())) {
        return false;
    }
    // Walks up from the target; an ancestor that is a TfDimmer means the wheel is inside the
    // pseudo-modal window, so it passes.
    for (const QWidget* widget = Target; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const TfDimmer*>(widget)) {
            return false;
        }
    }
    return true;
}

void MasterToStderr(const QString& Text)
{
    // Appends a newline and flushes at once, so the lines come out in order even if the process
    // ends soon after.
    std::fputs((Text + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Object names that IsDialogOpen looks for. Preferences and About both use the first, so only one
// of the two can be open.
const QString MasterPreferencesDialog = QStringLiteral("startup");
const QString MasterOtherDialog = QStringLiteral("other");
constexpr int MasterUpdateNoteMs = 4000;

} // namespace

// Centres a window at 90 percent of each side of the work area. For example, a 1920 by 1040 area
// at (0,0) gives width 1728, height 936, left (1920-1728)/2 = 96 and top 52. The third and fourth
// fields carry width and height, as ApplyStoredPlacement passes them to setGeometry.
TWindowBounds DefaultWindowBounds(const QRect& WorkArea)
{
    const int width = static_cast<int>(WorkArea.width() * 0.9);
    const int height = static_cast<int>(WorkArea.height() * 0.9);
    return TWindowBounds{WorkArea.left() + (WorkArea.width() - width) / 2,
                         WorkArea.top() + (WorkArea.height() - height) / 2, width, height};
}

// The global save list points at this window's list before registration. The unhandled-error
// handler is installed last, once the layout, menu and feedback holder exist.
TfMaster::TfMaster(QWidget* Parent)
    : QMainWindow(Parent)
    , FSaveList(std::make_unique<TGlobalSaveList>())
    , FErrorHandler(MakeErrorSeams())
    , FWebReplies(std::make_unique<TMasterWebReplies>(MakeWebSeams()))
{
    setObjectName(QStringLiteral("fMaster"));
    setWindowTitle(MasterProductName);
    // Reset so that a new window starts as not closing.
    AppClosing = false;
    AppCloseRequested = false;
    SetGlobalSaveList(FSaveList.get());
    RegisterForm(this);
    FTabListTimer = new QTimer(this);
    FTabListTimer->setInterval(MasterTabListMs);
    // Each timeout runs TabListTick; the timer is started only when a selection is queued.
    connect(FTabListTimer, &QTimer::timeout, this, &TfMaster::TabListTick);
    BuildLayout();
    BuildAppOptions();
    // Never shown: it keeps the feedback entries and hosts their panel.
    FGeneral = new TfGeneral(this);
    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
    SetUnhandledErrorHandler([this](const std::exception& E) { HandleError(E); });
}

TfMaster::~TfMaster()
{
    // Set first so that a timer tick, selection or error raised during teardown is ignored. The
    // error hook is cleared before the window it calls into goes.
    FDestroying = true;
    FErrorHandler.SetClosing(true);
    SetUnhandledErrorHandler({});
    qApp->removeEventFilter(this);
    FTabListTimer->stop();
    ReleaseWorkTabWindows();
    // The queue is emptied before it goes: a project queued now is written.
    FSaveList->SaveAll();
    // Clears the global pointer only if no other list has replaced this one.
    if (GlobalSaveList() == FSaveList.get()) {
        SetGlobalSaveList(nullptr);
    }
}

// A work tab's window holds an item of the project manager's list, which
// goes with the project manager's window, the first of the base panel's
// children: the work tabs' windows go before it, the last tab first. A quiet
// run ends with its tabs still open.
void TfMaster::ReleaseWorkTabWindows()
{
    if (!FTabManager) {
        return;
    }
    // The loop stops above index 0, whose window is not deleted here.
    for (int index = FTabBar->count() - 1; index > 0; --index) {
        delete FTabManager->TabWindow(index);
    }
}

QTabBar* TfMaster::TabBar() const
{
    return FTabBar;
}

TMasterErrorHandler::TSeams TfMaster::MakeErrorSeams()
{
    // Starts from the stored seams and fills each empty one with the window's own behaviour.
    // ShowPlain falls back to the same function as ShowError, after ShowError itself has been
    // filled.
    TMasterErrorHandler::TSeams seams = MasterErrorSeams();
    if (!seams.ShowError) {
        seams.ShowError = [this](const QString& Text) { ShowErrorWindow(Text); };
    }
    if (!seams.PostReport) {
        seams.PostReport = [this](const QString& RedactedText) { return PostErrorReport(RedactedText, {}, false); };
    }
    if (!seams.ShowPlain) {
        seams.ShowPlain = seams.ShowError;
    }
    if (!seams.ShowNote) {
        seams.ShowNote = [this](const QString& Text) { ShowMasterNote(Text, MasterErrorNoteMs); };
    }
    if (!seams.WriteStderr) {
        seams.WriteStderr = [](const QString& Text) { MasterToStderr(Text); };
    }
    if (!seams.Terminate) {
        // Too many errors end the event loop with the errors-counted exit code.
        seams.Terminate = [] { QCoreApplication::exit(ecErrorsCounted); };
    }
    return seams;
}

TMasterWebReplies::TSeams TfMaster::MakeWebSeams()
{
    TMasterWebReplies::TSeams seams;
    seams.Now = [] { return QDateTime::currentDateTime(); };
    seams.ShowNote = [this](const QString& Text, int Milliseconds) { ShowMasterNote(Text, Milliseconds); };
    seams.SetFeedbackHint = [this](const QString& Text) { FFeedbackButton->setToolTip(Text); };
    seams.Post = [this](TWebActionType Kind, const QStringList& Lines, TWebProg Progress) {
        // Progress may arrive after the window has gone.
        TWebProg guarded;
        // An empty Progress stays empty, so the sender gets no callback at all.
        if (Progress) {
            guarded = [self = QPointer<TfMaster>(this), Progress](TWebAccess* Sender, qint64 Total, qint64 Current,
                                                                   bool& Cancel) {
                if (self) {
                    Progress(Sender, Total, Current, Cancel);
                }
            };
        }
        return PostWebForm(this, Kind, Lines, FSettings, guarded);
    };
    return seams;
}

// The report carries the logging data; it names no data of the user.
bool TfMaster::PostErrorReport(const QString& Text, const QString& Email, bool AllowContact)
{
    // Posts the text with the logging data appended. Text arrives already redacted from each
    // caller here: Present, ErrorDone and HandleErrors.
    return PostWebForm(this, watErrMsg,
                       ErrorReportFormLines(Text + LoggingDataText(), Email, AllowContact, AppVersionText()),
                       FSettings);
}

void TfMaster::SetErrorSeams(TMasterErrorHandler::TSeams Seams)
{
    // Takes effect for windows built afterwards; see MasterErrorSeams.
    MasterErrorSeams() = std::move(Seams);
}

void TfMaster::SetNoteSink(std::function<void(const QString&, int)> Sink)
{
    MasterNoteSink() = std::move(Sink);
}

void TfMaster::SetQuestionSink(std::function<bool(const QString&)> Sink)
{
    MasterQuestionSink() = std::move(Sink);
}

void TfMaster::ShowMasterNote(const QString& Text, int Milliseconds)
{
    // A replaced sink takes the note instead of the base panel.
    if (MasterNoteSink()) {
        MasterNoteSink()(Text, Milliseconds);
        return;
    }
    ShowNote(FBasePanel, Text, QImage(), Milliseconds);
}

bool TfMaster::AskMaster(const QString& Text)
{
    if (MasterQuestionSink()) {
        return MasterQuestionSink()(Text);
    }
    // Only a Yes answer gives true; any other result of the dialog counts as No.
    return ShowMsg(QStringLiteral("fMasterQuestion"), this, FBasePanel, MasterProductName, Text, bttYesNo) ==
           mrDlgYes;
}

void TfMaster::BuildLayout()
{
    // The central widget stacks the fixed top bar over the base panel, which takes all the
    // remaining height through stretch 1.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topBar = new QWidget(central);
    topBar->setObjectName(QStringLiteral("pTop"));
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(4, 2, 4, 2);
    FTabBar = new TJvTabBarZarvoPainter(topBar);
    FTabBar->setObjectName(QStringLiteral("tbMaster"));
    FTabBar->setDrawBase(false);
    FTabBar->SetCloseButton(true);
    MasterStyleTabBar(*FTabBar);
    // The painter sizes its tabs to the bar's height, so the bar has one.
    FTabBar->setFixedHeight(MasterTabBarHeight);
    FTabBar->SetTabTopMargin(MasterTabTopMargin);
    connect(FTabBar, &QTabBar::currentChanged, this, &TfMaster::TabSelected);
    connect(FTabBar, &QTabBar::tabCloseRequested, this, &TfMaster::CloseRequestedTab);
    // Moved tabs keep their place in the selection history.
    connect(FTabBar, &QTabBar::tabMoved, this, [this](int From, int To) { FTabHistory.TabMoved(From, To); });
    topLayout->addWidget(FTabBar);
    topLayout->addStretch();
    FOptionsButton = new QToolButton(topBar);
    FOptionsButton->setText(QStringLiteral("Options"));
    FHelpButton = new QToolButton(topBar);
    FHelpButton->setText(QStringLiteral("Help"));
    FOptionsButton->setObjectName(QStringLiteral("bOptions"));
    FOptionsButton->setToolTip(QStringLiteral("Options"));
    FHelpButton->setObjectName(QStringLiteral("bHelp"));
    FFeedbackButton = new QToolButton(topBar);
    FFeedbackButton->setObjectName(QStringLiteral("bFeedback"));
    FFeedbackButton->setText(QStringLiteral("Feedback"));
    FFeedbackButton->setToolTip(QStringLiteral("Provide us with feedback"));
    connect(FOptionsButton, &QToolButton::clicked, this, &TfMaster::OptionsClick);
    connect(FFeedbackButton, &QToolButton::clicked, this, &TfMaster::FeedbackClick);
    connect(FHelpButton, &QToolButton::clicked, this, &TfMaster::HelpClick);
    // Usable once the project manager is there.
    FOptionsButton->setEnabled(false);
    FHelpButton->setEnabled(false);
    topLayout->addWidget(FOptionsButton);
    topLayout->addWidget(FHelpButton);
    topLayout->addWidget(FFeedbackButton);
    layout->addWidget(topBar);

    FBasePanel = new QWidget(central);
    FBasePanel->setObjectName(QStringLiteral("pBasePanel"));
    auto* baseLayout = new QVBoxLayout(FBasePanel);
    // The label shows progress text in the base panel until StartProjectMgr hides it.
    FBaseLabel = new QLabel(FBasePanel);
    FBaseLabel->setAlignment(Qt::AlignCenter);
    baseLayout->addWidget(FBaseLabel);
    layout->addWidget(FBasePanel, 1);
    setCentralWidget(central);
    // Every window parented into the base panel becomes a message target.
    FBasePanel->installEventFilter(this);
}

void TfMaster::BuildAppOptions()
{
    FAppOptions = new QMenu(this);
    FAppOptions->setObjectName(QStringLiteral("pAppOptions"));
    FAppOptions->addAction(QStringLiteral("Preferences"), this, &TfMaster::ShowPreferences)
        ->setObjectName(QStringLiteral("Preferences1"));
    FAppOptions->addAction(QStringLiteral("Bulk Project Tools"), this, [this] { OpenProjectScanner(this); })
        ->setObjectName(QStringLiteral("BulkProjectLoad1"));
    FAppOptions->addSeparator();
    FAppOptions->addAction(QStringLiteral("Check for Updates"), this, &TfMaster::CheckForUpdatesClick)
        ->setObjectName(QStringLiteral("CheckforUpdates1"));
    FAppOptions->addSeparator();
    FAppOptions->addAction(QStringLiteral("Release Notes"), this, &TfMaster::ShowReleaseNotes)
        ->setObjectName(QStringLiteral("ReleaseNotes1"));
    FAppOptions->addAction(QStringLiteral("About"), this, &TfMaster::ShowAbout)->setObjectName(QStringLiteral("About1"));
    // Added to the window as well as to the menu. The window's actions are handed to the project
    // manager in StartProjectMgr.
    auto* move = new QAction(QStringLiteral("Move to Default Screen"), this);
    move->setObjectName(QStringLiteral("MoveToDefaultScreen1"));
    connect(move, &QAction::triggered, this, &TfMaster::MoveToDefaultScreen);
    addAction(move);
    FAppOptions->addSeparator();
    FAppOptions->addAction(move);
}

// The preferences window shows over the dimmed client area with the tab
// bar locked; tab switching waits until it closes.
void TfMaster::ShowPreferences()
{
    // Without settings there is nothing to edit, and a second request while the window is open is
    // ignored.
    if (!FSettings || IsDialogOpen(MasterPreferencesDialog)) {
        return;
    }
    auto* form = new TfSysSettings();
    form->setObjectName(MasterPreferencesDialog);
    form->SetSysSettings(FSettings);
    form->Load(FRegDetails.get(), FBasePanel->height());
    // The closed callback checks a QPointer, so a form that outlives the window does not call into
    // it.
    QPointer<TfMaster> self(this);
    form->OnClosed = [self, form](bool /*Saved*/) {
        if (self) {
            self->CloseOverBase(form);
        }
    };
    ShowOverBase(form);
}

void TfMaster::ShowOverBase(QWidget* Form)
{
    // While this is false, CycleTabs, OptionsClick, HelpClick and TabCloseQuery do nothing;
    // CloseOverBase sets it back.
    FTabSelActive = false;
    // The dimmer covers the base panel and the top bar that holds the tabs.
    ShowBlockMsg(FBasePanel, FTabBar->parentWidget(), Form);
}

void TfMaster::CloseOverBase(QWidget* Form)
{
    CloseDimMsg(FBasePanel, FTabBar->parentWidget(), Form);
    FTabSelActive = true;
}

void TfMaster::ShowAbout()
{
    if (IsDialogOpen(MasterPreferencesDialog)) {
        return;
    }
    auto* form = new TfStartUp();
    form->setObjectName(MasterPreferencesDialog);
    form->RegDetails = FRegDetails.get();
    form->lVersion->setText(QStringLiteral("Version %1").arg(AppVersionText()));
    QPointer<TfMaster> self(this);
    form->OnClosed = [self, form] {
        if (self) {
            self->CloseOverBase(form);
        }
    };
    ShowOverBase(form);
}

void TfMaster::ShowReleaseNotes()
{
    if (IsDialogOpen(MasterOtherDialog)) {
        return;
    }
    auto* form = new TfReleaseNotes();
    form->setObjectName(MasterOtherDialog);
    form->Load();
    QPointer<TfMaster> self(this);
    form->OnClosed = [self, form] {
        if (self) {
            self->CloseOverBase(form);
        }
    };
    ShowOverBase(form);
}

void TfMaster::ShowErrorWindow(const QString& Text)
{
    // One error window at a time; a later error is counted, not shown.
    if (IsDialogOpen(QStringLiteral("fError"))) {
        return;
    }
    auto* form = new TfError();
    form->RegDetails = FRegDetails.get();
    form->Load(Text);
    // ErrorDone posts the report if that is allowed, removes the dimmer and resumes tracing.
    form->OnErrDone = [this](TfError* Sender) { ErrorDone(Sender); };
    ShowOverBase(form);
}

void TfMaster::ErrorDone(TfError* Form)
{
    // Consent here also rules out a quiet run. A user who ticks the contact box sends the report
    // even without the global consent.
    const bool consent = FSettings && FSettings->SendErrorReports && !QuietMode.load();
    if (consent || Form->ContactMe()) {
        // Only the error text is redacted; the email and the contact choice go with it as given.
        PostErrorReport(RedactErrorText(Form->ErrorText()), Form->Email(), Form->ContactMe());
    }
    CloseOverBase(Form);
    SetTracingPaused(false);
}

void TfMaster::FeedbackClick()
{
    // grab() captures the whole window as it is now, before the panel drops over it.
    FGeneral->LoadFeedback(grab().toImage());
    FGeneral->DropDown(FFeedbackButton);
}

void TfMaster::CheckForUpdatesClick()
{
    // When a check cannot begin, the user is told to retry instead of seeing the contacting note.
    if (!FWebReplies->StartUpdateCheck(true)) {
        ShowMasterNote(QStringLiteral("Check for updates could not start. Try again in a moment."),
                       TMasterWebReplies::NoteMs);
        return;
    }
    ShowMasterNote(QStringLiteral("Contacting SQL Zarvo web server to collect the latest update information"),
                   MasterUpdateNoteMs);
}

void TfMaster::OptionsClick()
{
    if (FTabSelActive) {
        // The menu opens under the button's bottom centre. It is ignored while a dialog dims the
        // window.
        FAppOptions->popup(FOptionsButton->mapToGlobal(QPoint(FOptionsButton->width() / 2, FOptionsButton->height())));
    }
}

void TfMaster::HelpClick()
{
    if (FTabSelActive) {
        // Help opens as a tab: WM_OPEN_HELP_TAB asks the project manager for it.
        PostToProjectManager(MakeMessage(WM_OPEN_HELP_TAB, 0, 0));
    }
}

// Places the window on the monitor under the mouse pointer, centred.
void TfMaster::MoveToDefaultScreen()
{
    // centre is an in-out argument for PlaceFormOnMonitor; its value afterwards is not used here.
    bool centre = true;
    PlaceFormOnMonitor(*this, centre, GetCursorMonitor());
}

void TfMaster::SetColorDepthReader(std::function<int()> Reader)
{
    MasterDepthReader() = std::move(Reader);
}

void TfMaster::SetModifierReader(std::function<Qt::KeyboardModifiers()> Reader)
{
    MasterModifierReader() = std::move(Reader);
}

// Wires the settings into the web replies and the feedback holder, and loads the folder and
// registry details. Applies the stored secrets and takes the project folder from those details
// when one is set. Finally it resets the stored bounds to the default for the monitor nearest the
// window.
void TfMaster::BaseConfig(TSystemSettings* Settings)
{
    LogCheckpoint(cpBaseConfig);
    FSettings = Settings;
    FWebReplies->SetSettings(Settings);
    FGeneral->SetSettings(Settings);
    FRegDetails = std::make_unique<TRegDetails>();
    FRegDetails->GenericHandle = this;
    FRegDetails->SysSettings = Settings;
    if (!FRegDetails->LoadFolderDetails()) {
        // Without the user's special folders the secrets still apply.
        FRegDetails->LoadStdRegInfo();
    }
    ApplyStoredSecrets(FRegDetails->Secrets);
    // An empty folder keeps whatever the settings already hold.
    if (const QString folder = FRegDetails->ZarvoProjectFolder(); !folder.isEmpty()) {
        Settings->ProjectFolder = folder;
    }
    const TMonitorList monitors = Monitors();
    const int nearest = MonitorNearestRect(monitors, frameGeometry());
    // A negative result means no monitor was found, and the stored bounds stay unchanged.
    if (nearest >= 0) {
        Settings->MBounds = DefaultWindowBounds(monitors[static_cast<size_t>(nearest)].WorkArea);
    }
}

void TfMaster::SetTabManager(TShellTabManager* Manager)
{
    FTabManager = Manager;
    if (Manager) {
        Manager->SetTabBar(FTabBar);
        // The tab manager closes a tab through the same query and close steps as the tab bar's
        // close button.
        Manager->SetTabCloser([this](int Index) {
            if (!TabCloseQuery(Index)) {
                return false;
            }
            TabClosed(Index);
            return true;
        });
    }
}

// A stored edge beyond the monitor's own left or top edge is pulled back to
// it, so that the window never lands on the neighbouring monitor.
void TfMaster::ApplyStoredPlacement()
{
    // PlaceFormOnMonitor may clear centre. When the stored monitor index is out of range and
    // centring was cleared, the stored bounds are used as they are.
    bool centre = true;
    PlaceFormOnMonitor(*this, centre, FSettings->MonitorPlacement);
    if (FSettings->IsMaximised) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    setWindowState(Qt::WindowNoState);
    const TWindowBounds& bounds = FSettings->MBounds;
    // A width or height of zero or less means no bounds were stored, so the placement from
    // PlaceFormOnMonitor stands.
    if (bounds.Right <= 0 || bounds.Bottom <= 0) {
        return;
    }
    const TMonitorList monitors = Monitors();
    const int placement = FSettings->MonitorPlacement;
    if (placement >= 0 && placement < static_cast<int>(monitors.size())) {
        const QRect edge = monitors[static_cast<size_t>(placement)].Bounds;
        // For example, a stored left of -20 on a monitor starting at 0 becomes 0. Width and height
        // are not clamped.
        setGeometry(std::max(bounds.Left, edge.left()), std::max(bounds.Top, edge.top()), bounds.Right,
                    bounds.Bottom);
    } else if (!centre) {
        setGeometry(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    }
}

void TfMaster::PostToSelf(quint32 Msg)
{
    // Posted, not sent, so each start-up step runs from the event loop after the current one
    // returns.
    QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(Msg, 0, 0)));
}

bool TfMaster::event(QEvent* Event)
{
    // Custom window messages arrive as events whose type is the message number, and each is
    // consumed here.
    switch (static_cast<quint32>(Event->type())) {
    case WM_APP_STARTUP: SZStartUp(); return true;
    case WM_START_PROJECT_MANAGER: StartProjectMgr(); return true;
    case WM_SHOW_ALERTS: ShowAlerts(); return true;
    case WM_HANDLE_ERROR: HandleErrors(); return true;
    case WM_SAVE_SYSTEM_SETTINGS:
        SaveSystemSettings(static_cast<int>(static_cast<TWindowMessageEvent*>(Event)->Message.WParam));
        return true;
    case WM_TAB_APP_CHANGED: return true;
    case WM_CLEAR_ERROR_TAB:
        // The active kill is cleared only while the application is not closing.
        if (FTabManager && !AppClosing) {
            FTabManager->ClearActiveKill();
        }
        return true;
    case MasterCloseAllTabsMessage: CloseAllTabs(); return true;
    case WM_SEND_FEEDBACK:
        if (!AppClosing) {
            // The feedback panel posts this message, and every entry in the feedback holder's list
            // goes to the web replies.
            FWebReplies->SendFeedback(FGeneral->FeedbackList());
        }
        return true;
    case WM_WEB_RETURNED:
        // Only a text message event carries the reply; any other event of this type is swallowed.
        if (const auto* reply = dynamic_cast<const TTextMessageEvent*>(Event)) {
            FWebReplies->WebReturned(reply->Message.WParam, reply->Text);
        }
        return true;
    default: break;
    }
    // An activation also reaches the base class after FormActivate runs.
    if (Event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QMainWindow::event(Event);
}

bool TfMaster::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only widgets concern the window. The wake-ups that workers post to the
    // application are made on their threads and handed over inside Qt, so
    // they are not looked at here.
    if (!Watched->isWidgetType()) {
        return false;
    }
    if (Watched == FBasePanel && Event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(Event)->child();
        // The progress label is not a message target.
        if (child->isWidgetType() && child != FBaseLabel) {
            RegisterForm(static_cast<QWidget*>(child));
        }
        return false;
    }
    const QEvent::Type type = Event->type();
    if (type == QEvent::Wheel) {
        // Wheel events are swallowed only under a dimmer; see MasterWheelBlocked.
        return MasterWheelBlocked(static_cast<QWidget*>(Watched), this);
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) ||
        static_cast<QWidget*>(Watched)->window() != this) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*Event);
    if (type == QEvent::KeyPress) {
        return HandleKeyDown(key);
    }
    // Key releases are watched but never consumed.
    HandleKeyUp(key);
    return false;
}

bool TfMaster::HandleKeyDown(const QKeyEvent& Key)
{
    // Only Ctrl, Alt and Shift count. The keypad and meta bits are masked off, so Alt with the
    // keypad 3 still matches.
    const Qt::KeyboardModifiers mods = Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int key = Key.key();
    if (key == Qt::Key_Control) {
        // Ctrl on its own is noted and passed on; HandleKeyUp clears the flag.
        FCtrlDown = true;
        return false;
    }
    if (mods.testFlag(Qt::ControlModifier) && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        // Ctrl+Shift+Tab arrives as Key_Backtab. Either Backtab or Shift goes backward.
        CycleTabs(key == Qt::Key_Tab && !mods.testFlag(Qt::ShiftModifier));
        return true;
    }
    // Alt plus a digit selects that tab position, with Alt+0 the first tab. A digit past the last
    // tab is consumed without effect.
    if (mods == Qt::AltModifier && MasterDigitKey(key) >= 0) {
        if (MasterDigitKey(key) < FTabBar->count()) {
            FTabBar->setCurrentIndex(MasterDigitKey(key));
        }
        return true;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_W || key == Qt::Key_F4)) {
        // Tab 0 cannot be closed, so the key does nothing there but is still consumed.
        if (FTabBar->currentIndex() > 0) {
            CloseRequestedTab(FTabBar->currentIndex());
        }
        return true;
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F10: OptionsClick(); return true;
        case Qt::Key_F1: HelpClick(); return true;
        case Qt::Key_F11: FeedbackClick(); return true;
        // F4 on its own toggles the filter panel of the current tab's window.
        case Qt::Key_F4: SendToTabWindow(FTabBar->currentIndex(), WM_TOGGLE_FILTER_PANEL); return true;
        default: break;
        }
    }
    // Ctrl+D toggles the display panel only on a schema compare tab; on other tabs the key passes
    // to the focused control.
    if (mods == Qt::ControlModifier && key == Qt::Key_D && FTabManager &&
        FTabManager->IsSchemaCompareTab(FTabBar->currentIndex())) {
        SendToTabWindow(FTabBar->currentIndex(), WM_TOGGLE_DISPLAY_PANEL);
        return true;
    }
    return false;
}

// The history takes the selected tab when a Ctrl+Tab run ends, so a run
// walks an order that stays put until Ctrl is let go.
void TfMaster::HandleKeyUp(const QKeyEvent& Key)
{
    const int key = Key.key();
    // A run ends when Ctrl is released right after Tab or Backtab, or when Tab is released without
    // Ctrl.
    const bool runEnded = (key == Qt::Key_Control && (FLastKey == Qt::Key_Tab || FLastKey == Qt::Key_Backtab)) ||
                          ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                           !Key.modifiers().testFlag(Qt::ControlModifier));
    if (key == Qt::Key_Control) {
        FCtrlDown = false;
    }
    if (runEnded && !AppClosing && FTabBar->currentIndex() >= 0) {
        FTabHistory.Push(FTabBar->currentIndex());
    }
    // Records the last released key, so releasing Ctrl after some other key does not end a run.
    FLastKey = key;
}

void TfMaster::SendToTabWindow(int Index, quint32 Msg)
{
    // With no manager, a negative index or a tab without a window, nothing is sent.
    QWidget* window = FTabManager && Index >= 0 ? FTabManager->TabWindow(Index) : nullptr;
    if (!window) {
        return;
    }
    // Drop-down panels of the window close before it changes its layout.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    // Sent synchronously with the tab index as WParam, so the window has handled it when this
    // returns.
    TWindowMessageEvent event(MakeMessage(Msg, Index, 0));
    QCoreApplication::sendEvent(window, &event);
}

void TfMaster::CycleTabs(bool Forward)
{
    // Needs at least two tabs and a bar that is neither closing, locked nor dimmed.
    if (AppClosing || FTabListLocked || !FTabSelActive || FTabBar->count() < 2) {
        return;
    }
    const int current = FTabBar->currentIndex();
    int next = -1;
    if (FSettings && FSettings->TabHistoryAsLastFocus) {
        // In history order, forward asks the history for the entry after the current tab and
        // backward takes its previous entry. In plain order with 4 tabs, going back from index 0
        // gives (0+4-1)%4 = 3.
        next = Forward ? FTabHistory.Forward(current) : FTabHistory.Backward();
    } else {
        const int count = FTabBar->count();
        next = Forward ? (current + 1) % count : (current + count - 1) % count;
    }
    if (next < 0 || next >= FTabBar->count()) {
        return;
    }
    // The lock stops TabSelected from pushing each step into the history, so the walk order stays
    // fixed until HandleKeyUp pushes the final tab.
    FLockTabHistory = true;
    FTabBar->setCurrentIndex(next);
    FLockTabHistory = false;
}

void TfMaster::TabSelected(int Index)
{
    FTabSelecting = false;
    if (!FTabManager || Index < 0 || AppClosing) {
        return;
    }
    ++FActiveTabChanges;
    // A selection caused by a tab closing switches windows at once and skips the debounce.
    if (FForceTabChange) {
        FForceTabChange = false;
        TabSwitch();
        return;
    }
    // The lock keeps TabListTick and CycleTabs off while the list changes.
    FTabListLocked = true;
    // Each selection queues one entry, and the timer drains one per tick. Three quick selections
    // queue three entries, so the window switches on the fourth tick after the timer started.
    FInternalTabList.append(Index);
    if (!FTabListTimer->isActive()) {
        FTabListTimer->start();
    }
    if (!FLockTabHistory) {
        FTabHistory.Push(Index);
    }
    FTabListLocked = false;
}

// One tick of the debounce: a pending selection is dropped per tick, and
// once none is left the visible window changes, once, to the selected tab.
void TfMaster::TabListTick()
{
    if (FDestroying || AppClosing || FTabSelecting || FTabListLocked || !FTabManager) {
        return;
    }
    if (!FInternalTabList.isEmpty()) {
        FInternalTabList.removeFirst();
        return;
    }
    FTabListTimer->stop();
    TabSwitch();
}

void TfMaster::TabSwitch()
{
    if (FDestroying || AppClosing || !FTabManager) {
        return;
    }
    try {
        const int selected = FTabBar->currentIndex();
        // The label shows while the manager changes windows, and it is cleared on success and on
        // failure alike.
        FBaseLabel->setText(QStringLiteral("Preparing tab..."));
        // FLastSelTab is the tab that was shown, or -1 after that tab closed.
        FTabManager->UpdateTabDetail(FLastSelTab, selected);
        FLastSelTab = selected;
        SendToTabWindow(selected, WM_TAB_SELECTED);
        FBaseLabel->setText(QString());
    } catch (const std::exception&) {
        // A tab that fails to show keeps the previous window visible.
        FBaseLabel->setText(QString());
    }
}

void TfMaster::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // A platform without window activation (offscreen) still starts.
    QMetaObject::invokeMethod(this, &TfMaster::FormActivate, Qt::QueuedConnection);
}

void TfMaster::closeEvent(QCloseEvent* Event)
{
    // A refused close keeps the window open and skips FormClose.
    if (!CloseFormWork(Event)) {
        Event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(Event);
}

// Asks the tabs to close. A refusing tab keeps the window open, selected;
// a second request names the work that runs and closes only on Yes. A
// quiet run still closes, counting the work it cut off as an error.
bool TfMaster::CloseFormWork(QCloseEvent* /*Event*/)
{
    if (AppClosing) {
        return true;
    }
    // Pending web forms are cancelled before any tab is asked.
    CancelWebForms();
    if (FTabBar->count() > 0) {
        // Tab 0 is selected while the other tabs are asked.
        FTabBar->setCurrentIndex(0);
    }
    if (FSettings && FFirstActivation) {
        // Never on screen: the placement stays as stored, the rest is saved.
        FSettings->Save();
    } else if (FSettings) {
        SaveSystemSettings(0);
    }
    AppCloseRequested = true;
    FBaseLabel->setText(QStringLiteral("Closing Application..."));
    const int refusing = CloseAllTabs();
    // A result of -1 means no tab refused.
    if (refusing < 0) {
        return true;
    }
    if (QuietMode.load()) {
        // A quiet run cannot ask, so it closes and marks the outcome as having errors.
        CmdRunOutcome().ErrorsCounted = true;
        return true;
    }
    // Only a second close request asks. The first one selects the refusing tab and sets
    // FTriedShutDown.
    if (FTriedShutDown) {
        QString work = FTabManager ? FTabManager->RunningWork(refusing) : QString();
        if (work.isEmpty()) {
            // Falls back to a generic word when the tab names no running work.
            work = QStringLiteral("Work");
        }
        if (AskMaster(QStringLiteral("%1 is still running on the tab \"%2\". Closing now stops it and may leave the "
                                     "database in an unexpected state.\n\nClose SQL Zarvo anyway ?")
                          .arg(work, FTabBar->tabText(refusing)))) {
            return true;
        }
    }
    FTriedShutDown = true;
    // Clears the request flag, so tabs and errors behave as they did before the attempt.
    AppCloseRequested = false;
    FBaseLabel->setText(QString());
    FTabBar->setCurrentIndex(refusing);
    return false;
}

void TfMaster::FormClose()
{
    // From here on, ticks, selections, key-driven tab actions and errors are ignored.
    AppClosing = true;
    FErrorHandler.SetClosing(true);
    FTabListTimer->stop();
    FBaseLabel->setText(QStringLiteral("Closing Application..."));
    // What is left closes without asking: the user agreed, or the run ends.
    while (FTabBar->count() > 1) {
        // Tabs close without a query, last first, until only tab 0 is left.
        TabClosed(FTabBar->count() - 1);
    }
    DiscardErrorRecs();
}

int TfMaster::CloseAllTabs()
{
    // Closes from the last tab down to tab 1. Answers the first refusing index, or -1 once only
    // tab 0 is left or the step limit is reached.
    for (int step = 0; step < MasterCloseAllLimit && FTabBar->count() > 1; ++step) {
        const int last = FTabBar->count() - 1;
        // A hidden tab is closed without asking its window.
        if (FTabBar->isTabVisible(last)) {
            if (!TabCloseQuery(last)) {
                FTabBar->setCurrentIndex(last);
                return last;
            }
            TabClosed(last);
        } else {
            TabClosed(last);
        }
        // Events run between closes, so each tab's teardown can finish before the next tab is
        // asked.
        QCoreApplication::processEvents();
    }
    return -1;
}

bool TfMaster::CloseWorkTabs()
{
    // Unlike CloseAllTabs, this goes on past a refusing tab and answers whether any tab stayed
    // open.
    bool stayedOpen = false;
    for (int index = FTabBar->count() - 1; index >= 1; --index) {
        if (TabCloseQuery(index)) {
            TabClosed(index);
        } else {
            stayedOpen = true;
        }
        QCoreApplication::processEvents();
    }
    return stayedOpen;
}

bool TfMaster::TabCloseQuery(int Index)
{
    if (Index < 0 || Index >= FTabBar->count()) {
        return false;
    }
    // Tab 0 never closes, and no tab closes while a dialog dims the window.
    if (Index == 0 || !FTabSelActive) {
        return false;
    }
    try {
        // Hidden tabs, and every tab when there is no manager, may close at once; otherwise the
        // manager decides.
        const bool mayClose =
            !FTabBar->isTabVisible(Index) || !FTabManager || FTabManager->RequestCloseTab(Index);
        if (mayClose) {
            // The first tab agreed for closing is remembered. While FNoSelect is set, later tabs
            // do not replace it, until TabClosed removes that tab.
            if (!FNoSelect) {
                FFinalTabToDelete = Index;
                FNoSelect = true;
            }
            // Disabling the tab keeps the user from picking it between the query and its removal.
            FTabBar->setTabEnabled(Index, false);
            return true;
        }
        // The project manager is asked to bring the refusing tab forward, with -1 as WParam and
        // the index as LParam.
        TMessage jump = MakeMessage(WM_JUMP_TO_TAB, -1, Index);
        SendToProjectManager(jump);
        return false;
    } catch (const std::exception& error) {
        // An exception in the query is reported without being shown and counts as a refusal.
        ReportErrorSilent(QStringLiteral("On Tab Close"), &error, teReport);
        return false;
    }
}

void TfMaster::TabClosed(int Index)
{
    // FLastSelTab follows the removal. For example, with it at 4, closing tab 2 makes it 3, and
    // closing tab 4 makes it -1.
    if (Index == FLastSelTab) {
        FLastSelTab = -1;
    } else if (Index < FLastSelTab) {
        --FLastSelTab;
    }
    if (Index == FFinalTabToDelete) {
        FNoSelect = false;
        FFinalTabToDelete = -1;
    }
    // The selection change caused by the removal switches windows at once through TabSelected.
    FForceTabChange = true;
    FTabHistory.TabClosed(Index);
    try {
        if (FTabManager) {
            FTabManager->CloseTab(Index);
        } else {
            FTabBar->removeTab(Index);
        }
    } catch (const std::exception&) {
        // A tab that fails to release itself is gone from the bar anyway.
    }
    FForceTabChange = false;
}

void TfMaster::CloseRequestedTab(int Index)
{
    if (TabCloseQuery(Index)) {
        TabClosed(Index);
    }
}

void TfMaster::SaveSystemSettings(int Which)
{
    if (FFirstActivation || !FSettings) {
        return;
    }
    // Which 99 only saves the project manager's state and skips the window bounds.
    if (Which == 99) {
        if (FTabManager) {
            FTabManager->SaveProjectManagerState();
        }
        return;
    }
    StoreBounds();
    const TMonitorList monitors = Monitors();
    // The monitor nearest the window now is stored with the bounds.
    FSettings->MonitorPlacement = MonitorNearestRect(monitors, frameGeometry());
    FSettings->Save();
    // Only Which 1 or 2, with a project manager present, goes on to reload the project list.
    if (!FTabManager || !FTabManager->ProjectManagerExists() || (Which != 1 && Which != 2)) {
        return;
    }
    // The list is reloaded only when every work tab closed; otherwise the user is told to restart.
    if (CloseWorkTabs()) {
        ShowMasterNote(QStringLiteral("One or more tabs is still open and cannot be closed at the moment. The System "
                                      "Settings change has not been automatically refreshed. Restart SQL Zarvo."),
                       MasterFolderNoteMs);
        return;
    }
    FTabManager->ReloadProjectList();
    // Only Which 1 offers to point the projects at the new folder.
    if (Which == 1 && AskMaster(QStringLiteral("Update the project list to use your new project folder path ?"))) {
        FTabManager->RepointProjects();
    }
}

// The placement is stored only once the window has been on screen.
void TfMaster::StoreBounds()
{
    if (FFirstActivation) {
        return;
    }
    FSettings->IsMaximised = isMaximized();
    // normalGeometry holds the restored size of a maximised window. When it is invalid, the
    // current geometry is used.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    FSettings->MBounds = TWindowBounds{normal.left(), normal.top(), normal.width(), normal.height()};
}

void TfMaster::FormActivate()
{
    // Runs once. Clearing the flag posts the start-up and also lets StoreBounds and
    // SaveSystemSettings work from then on.
    if (!FFirstActivation) {
        return;
    }
    LogCheckpoint(cpFormActivate);
    FBaseLabel->setText(QStringLiteral("Preparing Project Manager..."));
    PostToSelf(WM_APP_STARTUP);
    FFirstActivation = false;
}

void TfMaster::SZStartUp()
{
    LogCheckpoint(cpSZStartUp);
    // A missing folder is created, or an alert is queued, before the project manager starts.
    EnsureProjectFolder();
    // Draws the progress text now, before the queued project manager start.
    repaint();
    PostToSelf(WM_START_PROJECT_MANAGER);
    // The questions are skipped when RunRequested is set.
    if (FSettings->ShowStartupNotice && !RunRequested.load()) {
        AskStartupQuestions();
    }
    // Applied after the questions, because they may have just changed AllowTabMove.
    FTabBar->setMovable(FSettings->AllowTabMove);
}

void TfMaster::EnsureProjectFolder()
{
    const QString folder = FSettings->ProjectFolder;
    // An empty folder is left alone, and so is one that already exists.
    if (folder.isEmpty() || QFileInfo(folder).isDir()) {
        return;
    }
    if (QDir().mkpath(folder)) {
        FTabManager->AddAlert(QStringLiteral("Configuration error detected. Created a new project files folder."),
                              atStartup);
    } else {
        FTabManager->AddAlert(QStringLiteral("The project files folder %1 cannot be created.").arg(folder),
                              atStartup);
    }
}

bool TfMaster::AskStartupQuestion(const QString& Text)
{
    return ShowMsg(QStringLiteral("fMasterStartupQuestion"), this, FBasePanel, MasterProductName, Text, bttYesNo) ==
           mrDlgYes;
}

void TfMaster::AskStartupQuestions()
{
    // States -1 and 0 ask both questions in turn, state 1 asks only the second, and 2 or more asks
    // none. Each answer moves the state on, so each question is asked once.
    if (FSettings->StartupMsgState == -1 || FSettings->StartupMsgState == 0) {
        FSettings->AutoJumpToRun = AskStartupQuestion(
            QStringLiteral("A new global option is available to auto switch to the new running project tab.\n"
                           "This feature can be configured in Global Options/Preferences.\n\n"
                           "Switch this feature on ?"));
        FSettings->StartupMsgState = 1;
    }
    if (FSettings->StartupMsgState == 1) {
        FSettings->AllowTabMove =
            AskStartupQuestion(QStringLiteral("An option is available to allow dragging tabs to a new position.\n"
                                              "This feature can be configured in Global Options/Preferences.\n\n"
                                              "Switch this feature on ?"));
        FSettings->StartupMsgState = 2;
    }
    FSettings->ShowStartupNotice = false;
}

void TfMaster::StartProjectMgr()
{
    // A second WM_START_PROJECT_MANAGER does nothing.
    if (FProjectMgrStarted) {
        return;
    }
    FProjectMgrStarted = true;
    LogCheckpoint(cpStartProjectMgr);
    FOptionsButton->setEnabled(true);
    FHelpButton->setEnabled(true);
    // The window's actions, including Move to Default Screen, go to the project manager.
    FTabManager->CreateProjectManager(FBasePanel, actions());
    if (FTabManager->ProjectManagerExists()) {
        // The progress label stays visible if the project manager could not be made.
        FBaseLabel->hide();
    }
    PostToSelf(WM_SHOW_ALERTS);
}

void TfMaster::ShowAlerts()
{
    LogCheckpoint(cpShowAlerts);
    // true: a low depth also shows the note.
    CheckLowRes(true);
    ShowStartupAlerts();
    setWindowTitle(QString(MasterProductName).replace(QStringLiteral("&&"), QStringLiteral("&")));
    if (!FTabManager->ProjectManagerExists()) {
        return;
    }
    if (RunRequested.load()) {
        // Shift held as the window starts keeps the projects from running.
        if (QuietMode.load() || !MasterModifiers().testFlag(Qt::ShiftModifier)) {
            // The run starts unless Shift is held, and always in a quiet run. A quiet run then
            // skips selecting a project.
            FTabManager->StartCommandLineRun();
        }
        if (QuietMode.load()) {
            return;
        }
    } else if (FTabManager->ProjectListEmpty()) {
        // An empty project list opens a new project instead.
        FTabManager->OpenNewProject();
    }
    FTabManager->SelectLastActiveProject();
}

void TfMaster::ShowStartupAlerts()
{
    const QStringList alerts = FTabManager->Alerts();
    if (alerts.isEmpty()) {
        return;
    }
    // A quiet run writes each alert to stderr instead of showing a note.
    if (QuietMode.load()) {
        for (const QString& alert : alerts) {
            MasterToStderr(alert);
        }
        return;
    }
    ShowNote(FBasePanel, alerts.join(QStringLiteral("\\n")), QImage(), MasterAlertNoteMs);
}

bool TfMaster::CheckLowRes(bool WithMessage)
{
    LogCheckpoint(cpCheckLowRes);
    try {
        // For example, a 16-bit screen warns once, and SetNoWarnColor then stops later warnings;
        // 24 bits or more never warn.
        if (MasterColorDepth() > MasterLowColorDepth || FSettings->NoWarnColor()) {
            return false;
        }
        FSettings->SetNoWarnColor(true);
        if (WithMessage) {
            ShowNote(FBasePanel,
                     QStringLiteral("The current display adapter color setting is not supported. SQL Zarvo will run "
                                    "however the graphics will not display as intended"),
                     QImage(), MasterLowResNoteMs);
        }
        return true;
    } catch (const std::exception&) {
        // An exception while reading the depth or the settings is treated as no warning.
        return false;
    }
}

void TfMaster::HandleError(const std::exception& E)
{
    // The application's own error type carries its message; any other exception gives what().
    const auto* own = dynamic_cast<const ESqlqrxError*>(&E);
    GenericError(own ? own->Message() : QString::fromUtf8(E.what()));
}

TMasterErrorHandler::TErrorOutcome TfMaster::GenericError(const QString& Message)
{
    if (FDestroying || AppClosing) {
        return TMasterErrorHandler::eoIgnored;
    }
    const bool consent = FSettings && FSettings->SendErrorReports;
    // A window not on screen has no one to show the error to.
    const bool quiet = QuietMode.load() || !isVisible();
    const TMasterErrorHandler::TErrorOutcome outcome = FErrorHandler.GenericError(Message, consent, quiet);
    // In a quiet run, any outcome other than eoIgnored marks the run as having errors, including
    // errors that are only counted.
    if (QuietMode.load() && outcome != TMasterErrorHandler::eoIgnored) {
        CmdRunOutcome().ErrorsCounted = true;
    }
    if (FSettings && (outcome == TMasterErrorHandler::eoShown || outcome == TMasterErrorHandler::eoPosted)) {
        // An error makes the next start check for updates.
        FSettings->NextCheck = DateTimeNow();
    }
    return outcome;
}

// Each queued report is handled in turn. A silent one leaves the machine
// only with the user's consent and outside a quiet run; otherwise it is
// dropped, as it was never meant to be shown.
void TfMaster::HandleErrors()
{
    // Drains the queue until TakeErrorRec gives nothing.
    while (const std::optional<TErrorRec> report = TakeErrorRec()) {
        if (report->Silent || report->Mode == teHidden) {
            const bool consent = FSettings && FSettings->SendErrorReports && !QuietMode.load();
            // A replaced PostReport seam takes the report instead of posting. It is read here
            // directly, so SetErrorSeams applies even after the window was built.
            if (consent && MasterErrorSeams().PostReport) {
                MasterErrorSeams().PostReport(RedactErrorText(report->EMsg));
            } else if (consent) {
                PostErrorReport(RedactErrorText(report->EMsg), {}, false);
            }
            continue;
        }
        // The exception message, when there is one, follows the report text after a blank line.
        const QString text = report->ExceptionMessage.isEmpty()
                                 ? report->EMsg
                                 : report->EMsg + QStringLiteral("\n\n") + report->ExceptionMessage;
        // Each shown report goes through the same throttle, so a burst of reports shows at most
        // one.
        GenericError(text);
    }
}
