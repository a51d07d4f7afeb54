// ZarvoConfig: installs the program's files for the current user from the
// payload it carries, and does each user's own part of an install (folders,
// first settings, menu entry).
#include "core/core_classes.h"
#include "core/install_layout.h"
#include "installer/command_line.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

void WriteHelp(QTextStream& Out)
{
    Out << "Usage: zarvoconfig [/S | /U] [--help] [--version]\n"
           "Installs and configures SQL QRX for the current user.\n"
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
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvoconfig"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SQLQRX_VERSION));
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    if (args.contains(QLatin1String("--version"))) {
        out << "zarvoconfig " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        WriteHelp(out);
        return 0;
    }
    RegisterSettingsClasses();
    QTextStream err(stderr);
    const TCommandLineResult result = RunCommandLine(
        args, QStringLiteral("sqlqrx.desktop"), QStringLiteral("SQL Server + Oracle + MySQL Compare and View tool"),
        out, err);
    if (result.Handled) {
        return result.ExitCode;
    }
    // The wizard window is not part of this build yet.
    err << "zarvoconfig: the configuration wizard is not available in this build; "
           "use /S to install or /U to uninstall (see --help).\n";
    return 1;
}
