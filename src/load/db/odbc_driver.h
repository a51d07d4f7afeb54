#pragma once

#include <QString>
#include <QStringList>

// The DRIVER= value of an ODBC connection string for a driver that may or
// may not be registered with unixODBC: its registered name in braces when
// odbcinst.ini has a section of that name with a Driver entry, otherwise the
// path of the first of Libraries that exists, otherwise empty. OdbcInstIni
// defaults to odbcinst.ini in ODBCSYSINI, else in /etc.
QString OdbcDriverSetting(const QString& DriverName, const QStringList& Libraries,
    const QString& OdbcInstIni = QString());

// The names of the drivers registered in odbcinst.ini (sections with a
// Driver entry), in the file's order; OdbcInstIni defaults as above.
QStringList OdbcRegisteredDrivers(const QString& OdbcInstIni = QString());

// The same for FreeTDS, looked for in the folders where Debian installs it.
QString FreeTdsOdbcDriver();

// The folder of the system-wide odbc.ini and odbcinst.ini: ODBCSYSINI, else
// /etc.
QString DefaultOdbcSysIniFolder();
// The user's odbc.ini: ODBCINI, else ~/.odbc.ini.
QString DefaultUserOdbcIni();
