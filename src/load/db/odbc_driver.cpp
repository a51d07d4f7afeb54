#include "load/db/odbc_driver.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString DefaultOdbcInstIni()
{
    const QString Folder = qEnvironmentVariable("ODBCSYSINI");
    return (Folder.isEmpty() ? QStringLiteral("/etc") : Folder) + QStringLiteral("/odbcinst.ini");
}

bool Registered(const QString& DriverName, const QString& IniPath)
{
    QFile File(IniPath);
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream In(&File);
    bool InSection = false;
    while (!In.atEnd()) {
        const QString Line = In.readLine().trimmed();
        if (Line.startsWith(u'[') && Line.endsWith(u']')) {
            InSection = Line.mid(1, Line.size() - 2).trimmed().compare(DriverName, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype Equals = Line.indexOf(u'=');
        if (InSection && Equals > 0 && Line.left(Equals).trimmed().compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0
            && !Line.mid(Equals + 1).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString OdbcDriverSetting(const QString& DriverName, const QStringList& Libraries, const QString& OdbcInstIni)
{
    if (Registered(DriverName, OdbcInstIni.isEmpty() ? DefaultOdbcInstIni() : OdbcInstIni))
        return QStringLiteral("{%1}").arg(DriverName);
    for (const QString& Library : Libraries) {
        if (QFileInfo(Library).isFile())
            return Library;
    }
    return QString();
}

QString FreeTdsOdbcDriver()
{
    return OdbcDriverSetting(QStringLiteral("FreeTDS"),
        {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"),
            QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"), QStringLiteral("/usr/lib/odbc/libtdsodbc.so"),
            QStringLiteral("/usr/local/lib/libtdsodbc.so")});
}
