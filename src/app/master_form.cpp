#include "app/master_form.h"

#include "app/shell_tab_manager.h"
#include "core/run_control.h"
#include "core/trace_checkpoints.h"
#include "project/command_line_state.h"
#include "project/reg_details.h"
#include "project/user_store.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/form_placement.h"
#include "ui/controls/msg_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const QString MasterProductName = QStringLiteral("SQL Zarvo");
constexpr int MasterAlertNoteMs = 15000;
constexpr int MasterLowResNoteMs = 13000;
constexpr int MasterLowColorDepth = 23;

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
    return screen ? screen->depth() : 0;
}

Qt::KeyboardModifiers MasterModifiers()
{
    return MasterModifierReader() ? MasterModifierReader()() : QGuiApplication::queryKeyboardModifiers();
}

void MasterToStderr(const QString& Text)
{
    std::fputs((Text + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

TWindowBounds DefaultWindowBounds(const QRect& WorkArea)
{
    const int width = static_cast<int>(WorkArea.width() * 0.9);
    const int height = static_cast<int>(WorkArea.height() * 0.9);
    return TWindowBounds{WorkArea.left() + (WorkArea.width() - width) / 2,
                         WorkArea.top() + (WorkArea.height() - height) / 2, width, height};
}

TfMaster::TfMaster(QWidget* Parent)
    : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("fMaster"));
    setWindowTitle(MasterProductName);
    BuildLayout();
}

TfMaster::~TfMaster() = default;

void TfMaster::BuildLayout()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topBar = new QWidget(central);
    topBar->setObjectName(QStringLiteral("pTop"));
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(4, 2, 4, 2);
    FTabBar = new QTabBar(topBar);
    FTabBar->setObjectName(QStringLiteral("MainTabs"));
    FTabBar->setDrawBase(false);
    topLayout->addWidget(FTabBar);
    topLayout->addStretch();
    FOptionsButton = new QToolButton(topBar);
    FOptionsButton->setText(QStringLiteral("Options"));
    FHelpButton = new QToolButton(topBar);
    FHelpButton->setText(QStringLiteral("Help"));
    // Usable once the project manager is there.
    FOptionsButton->setEnabled(false);
    FHelpButton->setEnabled(false);
    topLayout->addWidget(FOptionsButton);
    topLayout->addWidget(FHelpButton);
    layout->addWidget(topBar);

    FBasePanel = new QWidget(central);
    FBasePanel->setObjectName(QStringLiteral("BasePanel"));
    auto* baseLayout = new QVBoxLayout(FBasePanel);
    FBaseLabel = new QLabel(FBasePanel);
    FBaseLabel->setAlignment(Qt::AlignCenter);
    baseLayout->addWidget(FBaseLabel);
    layout->addWidget(FBasePanel, 1);
    setCentralWidget(central);
}

void TfMaster::SetColorDepthReader(std::function<int()> Reader)
{
    MasterDepthReader() = std::move(Reader);
}

void TfMaster::SetModifierReader(std::function<Qt::KeyboardModifiers()> Reader)
{
    MasterModifierReader() = std::move(Reader);
}

void TfMaster::BaseConfig(TSystemSettings* Settings)
{
    LogCheckpoint(cpBaseConfig);
    FSettings = Settings;
    FRegDetails = std::make_unique<TRegDetails>();
    FRegDetails->GenericHandle = this;
    FRegDetails->SysSettings = Settings;
    if (!FRegDetails->LoadFolderDetails()) {
        // Without the user's special folders the secrets still apply.
        FRegDetails->LoadStdRegInfo();
    }
    ApplyStoredSecrets(FRegDetails->Secrets);
    if (const QString folder = FRegDetails->ZarvoProjectFolder(); !folder.isEmpty()) {
        Settings->ProjectFolder = folder;
    }
    const TMonitorList monitors = Monitors();
    const int nearest = MonitorNearestRect(monitors, frameGeometry());
    if (nearest >= 0) {
        Settings->MBounds = DefaultWindowBounds(monitors[static_cast<size_t>(nearest)].WorkArea);
    }
}

void TfMaster::SetTabManager(TShellTabManager* Manager)
{
    FTabManager = Manager;
    if (Manager) {
        Manager->SetTabBar(FTabBar);
    }
}

void TfMaster::ApplyStoredPlacement()
{
    const TWindowBounds& bounds = FSettings->MBounds;
    if (bounds.Right > 0 && bounds.Bottom > 0) {
        setGeometry(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    }
    bool centre = false;
    PlaceFormOnMonitor(*this, centre, FSettings->MonitorPlacement);
    setWindowState(FSettings->IsMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TfMaster::PostToSelf(quint32 Msg)
{
    QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(Msg, 0, 0)));
}

bool TfMaster::event(QEvent* Event)
{
    switch (static_cast<quint32>(Event->type())) {
    case WM_APP_STARTUP: SZStartUp(); return true;
    case WM_START_PROJECT_MANAGER: StartProjectMgr(); return true;
    case WM_SHOW_ALERTS: ShowAlerts(); return true;
    case WM_HANDLE_ERROR: HandleErrors(); return true;
    default: break;
    }
    if (Event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QMainWindow::event(Event);
}

void TfMaster::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // A platform without window activation (offscreen) still starts.
    QMetaObject::invokeMethod(this, &TfMaster::FormActivate, Qt::QueuedConnection);
}

void TfMaster::closeEvent(QCloseEvent* Event)
{
    if (FSettings) {
        StoreBounds();
        FSettings->Save();
    }
    QMainWindow::closeEvent(Event);
}

// The placement is stored only once the window has been on screen.
void TfMaster::StoreBounds()
{
    if (FFirstActivation) {
        return;
    }
    FSettings->IsMaximised = isMaximized();
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    FSettings->MBounds = TWindowBounds{normal.left(), normal.top(), normal.width(), normal.height()};
}

void TfMaster::FormActivate()
{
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
    EnsureProjectFolder();
    repaint();
    PostToSelf(WM_START_PROJECT_MANAGER);
    if (FSettings->ShowStartupNotice && !RunRequested.load()) {
        AskStartupQuestions();
    }
    FTabBar->setMovable(FSettings->AllowTabMove);
}

void TfMaster::EnsureProjectFolder()
{
    const QString folder = FSettings->ProjectFolder;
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
    if (FProjectMgrStarted) {
        return;
    }
    FProjectMgrStarted = true;
    LogCheckpoint(cpStartProjectMgr);
    FOptionsButton->setEnabled(true);
    FHelpButton->setEnabled(true);
    FTabManager->CreateProjectManager(FBasePanel, actions());
    if (FTabManager->ProjectManagerExists()) {
        FBaseLabel->hide();
    }
    PostToSelf(WM_SHOW_ALERTS);
}

void TfMaster::ShowAlerts()
{
    LogCheckpoint(cpShowAlerts);
    CheckLowRes(true);
    ShowStartupAlerts();
    setWindowTitle(QString(MasterProductName).replace(QStringLiteral("&&"), QStringLiteral("&")));
    if (!FTabManager->ProjectManagerExists()) {
        return;
    }
    if (RunRequested.load()) {
        // Shift held as the window starts keeps the projects from running.
        if (QuietMode.load() || !MasterModifiers().testFlag(Qt::ShiftModifier)) {
            FTabManager->StartCommandLineRun();
        }
        if (QuietMode.load()) {
            return;
        }
    } else if (FTabManager->ProjectListEmpty()) {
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
        return false;
    }
}

// Until the error window exists, each queued report is a plain message
// (the standard error in a quiet run).
void TfMaster::HandleErrors()
{
    while (const std::optional<TErrorRec> report = TakeErrorRec()) {
        if (report->Silent || report->Mode == teHidden) {
            continue;
        }
        const QString text = report->ExceptionMessage.isEmpty()
                                 ? report->EMsg
                                 : report->EMsg + QStringLiteral("\n\n") + report->ExceptionMessage;
        if (QuietMode.load() || !isVisible()) {
            MasterToStderr(text);
        } else {
            ShowMsgOK(QStringLiteral("fMasterError"), this, FBasePanel, QStringLiteral("Error"), text);
        }
    }
}
