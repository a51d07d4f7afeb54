/*
 * Decides what to put after DRIVER= in an ODBC connection string. It reads unixODBC's odbcinst.ini
 * as plain text, and a section counts as a registered driver only when it has a non-empty Driver
 * entry. If the driver is not registered, it falls back to the first existing library file. The
 * ini folder and the user's odbc.ini come from environment variables, with fixed defaults.
 */
#include "load/db/odbc_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString DefaultOdbcInstIni()
{
    return DefaultOdbcSysIniFolder() + QStringLiteral("/odbcinst.ini");
}

// The sections of odbcinst.ini that name a driver library, in file order.
QStringList RegisteredSections(const QString& IniPath)
{
    QStringList Sections;
    QFile File(IniPath);
    // An unreadable or missing file yields no sections, so OdbcDriverSetting falls through to the
    // library paths.
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text))
        return Sections;
    QTextStream In(&File);
    QString Section;
    while (!In.atEnd()) {
        const QString Line = In.readLine().trimmed();
        if (Line.startsWith(u'[') && Line.endsWith(u']')) {
            Section = Line.mid(1, Line.size() - 2).trimmed();
            continue;
        }
        const qsizetype Equals = Line.indexOf(u'=');
        // The key is matched case-insensitively and must have text after "="; "[FreeTDS]" followed
        // by "driver = /x.so" adds FreeTDS, while "Driver=" adds nothing. A repeated section name
        // is added once.
        if (!Section.isEmpty() && Equals > 0
            && Line.left(Equals).trimmed().compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0
            && !Line.mid(Equals + 1).trimmed().isEmpty() && !Sections.contains(Section))
            Sections.append(Section);
    }
    return Sections;
}

} // namespace

QString DefaultOdbcSysIniFolder()
{
    const QString Folder = qEnvironmentVariable("ODBCSYSINI");
    return Folder.isEmpty() ? QStringLiteral("/etc") : Folder;
}

QString DefaultUserOdbcIni()
{
    const QString File = qEnvironmentVariable("ODBCINI");
    return File.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : File;
}

QString OdbcDriverSetting(const QString& DriverName, const QStringList& Libraries, const QString& OdbcInstIni)
{
    // A registered name is matched in any case but returned as asked: "freetds" registered yields
    // "{FreeTDS}".
    if (OdbcRegisteredDrivers(OdbcInstIni).contains(DriverName, Qt::CaseInsensitive))
        return QStringLiteral("{%1}").arg(DriverName);
    for (const QString& Library : Libraries) {
        if (QFileInfo(Library).isFile())
            return Library;
    }
    return QString();
}

QStringList OdbcRegisteredDrivers(const QString& OdbcInstIni)
{
    return RegisteredSections(OdbcInstIni.isEmpty() ? DefaultOdbcInstIni() : OdbcInstIni);
}

QString FreeTdsOdbcDriver()
{
    return OdbcDriverSetting(QStringLiteral("FreeTDS"),
        {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"),
            QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"), QStringLiteral("/usr/lib/odbc/libtdsodbc.so"),
            QStringLiteral("/usr/local/lib/libtdsodbc.so")});
}
