/*
 * Starts the program. SqlqrxMain parses the arguments, reads any passwords, and answers help or a
 * bad line on the console. It then picks a display platform and installs the FreeTDS session
 * before the application object is built. Next it sets up layer classes, the message router and
 * the mail sender, and lets TApplicationStart create the settings, the option cache and the main
 * window before the message loop runs. TApplicationStart::Start needs the application object to
 * exist. Its destructor clears the globals that Start set, and the router and mail sender are
 * uninstalled only after that.
 */
#include "app/application_start.h"

#include "app/command_line.h"
#include "app/layer_registration.h"
#include "app/master_form.h"
#include "app/sqlqrx_application.h"
#include "app/tab_manager_shell.h"
#include "app/web/web_mail_sender.h"
#include "app/window_message_router.h"
#include "core/run_control.h"
#include "core/sqlqrx_error.h"
#include "load/sqlserver/freetds_session.h"
#include "model/sqlserver/sql_principals.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/options/global_options.h"
#include "project/reg_details.h"
#include "project/system_settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Shown at startup only when a settings file exists on disk but cannot be loaded.
const QString AppStartSettingsAlert = QStringLiteral("Cannot load System Settings");

bool AppStartHasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

// A null TabManager falls back to TTabManagerShell, so FTabManager is never null after
// construction.
TApplicationStart::TApplicationStart(std::unique_ptr<TShellTabManager> TabManager)
    : FTabManager(std::move(TabManager))
{
    if (!FTabManager) {
        FTabManager = std::make_unique<TTabManagerShell>();
    }
}

// Frees the main window first, then clears the global settings pointer, frees the option cache and
// clears the command-line passwords.
TApplicationStart::~TApplicationStart()
{
    FMaster.reset();
    SetGlobalSystemSettings(nullptr);
    TGlobalOptions::Free();
    ClearCmdLinePasswords();
}

// The settings object and option cache exist before the main window and tab manager take the
// settings, and the command line is applied before the settings file is loaded.
void TApplicationStart::Start(const TCommandLine& Line)
{
    FMaster = std::make_unique<TfMaster>();
    FSettings = std::make_unique<TSystemSettings>();
    TGlobalOptions::Create();
    FMaster->BaseConfig(FSettings.get());
    FTabManager->SetSettings(FSettings.get());

    ResetCmdRunOutcome();
    ApplyCommandLine(Line);

    FSettings->SetMainForm(FMaster.get());
    // A failed load with no settings file on disk raises no alert; only a file that exists but
    // cannot be read does.
    if (!FSettings->Load() && QFileInfo::exists(FSettings->ProjectFolder + FSettings->SystemSettingsFilename)) {
        FTabManager->AddAlert(AppStartSettingsAlert, atStartup);
    }
    SetGeneratedLoginPassword(FSettings->GeneratedLoginPassword);
    // A negative CmdMonitor means no monitor was given, so the stored placement is kept.
    if (CmdLineState().CmdMonitor >= 0) {
        FSettings->MonitorPlacement = CmdLineState().CmdMonitor;
    }
    FMaster->ApplyStoredPlacement();
    FMaster->SetTabManager(FTabManager.get());

    if (QuietMode.load()) {
        // Never shown, so never activated: the start-up chain begins here.
        QCoreApplication::postEvent(FMaster.get(), new TWindowMessageEvent(MakeMessage(WM_APP_STARTUP, 0, 0)));
    } else {
        FMaster->show();
    }
}

bool PrepareDisplayPlatform(bool QuietRun, QTextStream& Err)
{
    // An explicit QT_QPA_PLATFORM or any X11 or Wayland display leaves the platform choice to Qt.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || AppStartHasDisplay()) {
        return true;
    }
    if (QuietRun) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    Err << "sqlqrx: there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
           "Run the projects quietly with /Q, or set QT_QPA_PLATFORM.\n";
    Err.flush();
    return false;
}

// Answers ecBadCommandLine for a parse error or a missing display, ecAllRan for help, and
// otherwise the message loop's exit code.
int SqlqrxMain(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);

    TCommandLine line = ParseCommandLine(arguments);
    // Passwords are read from stdin only for a valid line that asks for no help, so help and
    // errors never wait for input.
    if (line.Error.isEmpty() && !line.HelpRequested) {
        ReadCommandLinePasswords(line, in);
    }
    if (!line.Error.isEmpty()) {
        err << "sqlqrx: " << line.Error << "\n\n" << CommandLineUsage();
        return ecBadCommandLine;
    }
    if (line.HelpRequested) {
        out << CommandLineUsage();
        return ecAllRan;
    }
    for (const QString& warning : std::as_const(line.Warnings)) {
        err << "sqlqrx: warning: " << warning << '\n';
    }
    err.flush();
    // Must run before TSqlqrxApplication is constructed, since the platform variable it may set is
    // read then.
    if (!PrepareDisplayPlatform(line.QuietRun(), err)) {
        return ecBadCommandLine;
    }

    try {
        // Before any thread starts, since it changes the environment.
        TFreeTdsSession::Instance().Install();
    } catch (const ESqlqrxError& error) {
        err << "sqlqrx: warning: " << error.Message() << '\n';
        err.flush();
    }
    // The help browser's engine shares its GL contexts with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TSqlqrxApplication app(argc, argv);
    RegisterAllLayerClasses();
    TWidgetMessageRouter router;
    SetWindowMessageRouter(&router);
    InstallWebMailSender();
    int exitCode = 0;
    {
        // Scoped so that the start object frees the main window and globals before the router and
        // mail sender are uninstalled.
        TApplicationStart start;
        start.Start(line);
        exitCode = QApplication::exec();
    }
    InstallMailSender(nullptr);
    SetWindowMessageRouter(nullptr);
    return exitCode;
}
