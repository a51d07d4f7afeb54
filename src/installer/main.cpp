// ZarvoConfig: installs the program's files for the current user from the
// payload it carries, and does each user's own part of an install (folders,
// first settings, menu entry).
#include "core/core_classes.h"
#include "core/install_layout.h"
#include "installer/command_line.h"
#include "installer/master_config.h"
#include "installer/wizard/main_form.h"
#include "installer/wizard/wizard_engine.h"
#include "installer/wizard/wizard_shell.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

// Help and version exit with 0 in main; the exit codes listed are those that main passes on from
// RunCommandLine.
void WriteHelp(QTextStream& Out)
{
    Out << "Usage: zarvoconfig [/S | /U] [--help] [--version]\n"
           "Installs and configures SQL QRX for the current user; without a switch it opens the wizard window.\n"
           "  /S         install silently (also -S, any case)\n"
           "  /U         uninstall: the program files and the menu entry; your data stays\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "Exit codes: 0 done, 1 a step failed, 2 the start-up failed.\n"
        << "Program files: " << InstallShareFolder() << '\n';
}

// The classes the settings file is read and written through.
void RegisterSettingsClasses()
{
    // Both the wizard and the command line call this before the engine loads or saves any
    // settings.
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
}

// Shared by the wizard and the command line, so both write the same menu entry.
const QString LinkName = QStringLiteral("sqlqrx.desktop");
const QString LinkDesc = QStringLiteral("SQL Server + Oracle + MySQL Compare and View tool");

// The window asks for a display; the switches and the help never do.
bool WantsWindow(int argc, char** argv)
{
    // Arguments are rebuilt from argv because no application object exists yet to provide them.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // With no arguments the window opens; any switch HasCommandLineSwitch recognises, "--version",
    // "--help" or "-h" keeps the program windowless.
    return !HasCommandLineSwitch(args) && !args.contains(QLatin1String("--version")) &&
           !args.contains(QLatin1String("--help")) && !args.contains(QLatin1String("-h"));
}

int RunWizard(int argc, char** argv)
{
    // QApplication is made only on this path because it needs a display.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvoconfig"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SQLQRX_VERSION));
    RegisterSettingsClasses();
    // Configured before ownership moves into TMasterConfigEngine; after the move, engine is empty.
    auto engine = std::make_unique<TMasterConfig>();
    engine->LinkName = LinkName;
    engine->LinkDesc = LinkDesc;
    // The window holds the engine and the shell; app.exec runs until the window closes.
    TfMain window(std::make_unique<TMasterConfigEngine>(std::move(engine)), std::make_unique<TDesktopWizardShell>());
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (WantsWindow(argc, argv)) {
        return RunWizard(argc, argv);
    }
    // The console path needs only QCoreApplication, so it runs without a display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvoconfig"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SQLQRX_VERSION));
    // Drops the program name.
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    // Version is checked before help, so with both switches only the version is printed.
    if (args.contains(QLatin1String("--version"))) {
        out << "zarvoconfig " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        WriteHelp(out);
        return 0;
    }
    // Registered only after the version and help exits, since those never touch the settings.
    RegisterSettingsClasses();
    QTextStream err(stderr);
    // The process's exit code is the one RunCommandLine's result carries.
    return RunCommandLine(args, LinkName, LinkDesc, out, err).ExitCode;
}
