// ZarvoConfig: installs the program's files for the current user from the
// payload it carries, and does each user's own part of an install (folders,
// first settings, menu entry).
#include "core/install_layout.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

void WriteHelp(QTextStream& Out)
{
    Out << "Usage: zarvoconfig [--help] [--version]\n"
           "Installs and configures SQL QRX for the current user.\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
        << "Program files: " << InstallShareFolder() << '\n';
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
    QTextStream(stderr) << "zarvoconfig: the install is not available in this build; see --help.\n";
    return 1;
}
