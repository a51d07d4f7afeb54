#pragma once

#include "load/db/db_driver_factory.h"

#include <QString>

class TOracleConnection;

// How an Oracle connection's settings reach a server here: through Qt's own
// Oracle driver (QOCI) where the installed Qt has it, otherwise through the
// user's Oracle ODBC driver registered with unixODBC (QODBC). Nothing
// Oracle is needed to build the program.

// The Oracle client the program can use.
struct TOracleClientLibrary {
    bool Oci = false;      // Qt's QOCI driver is installed
    QString OdbcDriver;    // the DRIVER= value of a registered Oracle ODBC driver; empty when none
    bool Installed() const { return Oci || !OdbcDriver.isEmpty(); }
};

// Looks for QOCI and for the first driver of odbcinst.ini (OdbcInstIni, by
// default the one unixODBC reads) whose name holds "Oracle".
TOracleClientLibrary FindOracleClientLibrary(const QString& OdbcInstIni = QString());

// The logon a connection's settings give: the user, the logon mode and the
// server text of the client connection ("host:port:SID",
// "host:port/service", or the network alias), and the parts the server text
// is made of, from which the driver's own connect text is built.
struct TOraLogon {
    QString UserName;
    QString Password;
    QString ConnectMode = QStringLiteral("cmNormal");   // "cmNormal", "cmSysOper" or "cmSysDBA"
    QString Server;
    bool Direct = true;      // no client library needed for the server text
    bool UsesAlias = false;  // Server is a network alias
    QString Host;
    int Port = 0;
    QString ServiceName;
    bool AsSID = false;
};

// The logon of Connect. Operating-system logon has no user and password and
// the normal mode; Role 0, 1 and 2 give the normal, SYSOPER and SYSDBA
// modes, any other keeps PreviousMode. A network alias is used only when a
// client is installed (ClientInstalled).
TOraLogon OracleLogon(const TOracleConnection& Connect, bool ClientInstalled,
    const QString& PreviousMode = QStringLiteral("cmNormal"));

// The connect identifier the Oracle client takes for the logon: Easy Connect
// text "host:port/service" for a service, a full connect descriptor for a
// SID, the alias as given. Throws ESqlqrxError when the host, service or SID
// is missing or holds characters that could add parts to the identifier.
QString OracleConnectIdentifier(const TOraLogon& Logon);

// The access layer's settings for the logon through Client. Throws
// ESqlqrxError, without the password, when no client is installed, when the
// identifier cannot be built, or when the ODBC driver would have to pass a
// logon mode it cannot (SYSOPER, SYSDBA).
DbConnectParams OracleConnectParams(const TOraLogon& Logon, const TOracleClientLibrary& Client);

// Text with the password (when not empty) and every PWD= value of a connect
// string replaced by asterisks, and the secret literals of statements
// masked; for every text of a driver that may quote its connect string.
QString MaskOracleSecrets(const QString& Text, const QString& Password);
