// Builds the self-extracting installer file from the configurator's
// executable and a staged install of the program's files:
//   sqlqrx-pack <staged install folder> <configurator executable> <output file>
// A build tool; it is not installed.
#include "installer/installer_file.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 4) {
        err << "Usage: sqlqrx-pack <staged install folder> <configurator executable> <output file>\n";
        return 2;
    }
    QString error;
    if (!WriteInstallerFile(args[2], args[1], args[3], error)) {
        err << "sqlqrx-pack: " << error << '\n';
        return 1;
    }
    return 0;
}
