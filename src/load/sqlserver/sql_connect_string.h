#pragma once

#include "project/connection_enums.h"

#include <QString>

#include <vector>

class TSQLConnection;

// The ODBC connection string of a SQL Server connection through FreeTDS.
// Every value that comes from the connection (server, database, user,
// password, driver path) is enclosed in braces with "}" doubled, so that a
// ";" or "}" in it cannot end the value and add attributes; the program's own
// fixed values stay bare (FreeTDS refuses a braced client charset).

struct TOdbcAttribute {
    QString Name;
    QString Value;   // as written into the string, braces included
};

// What the environment adds to a connection's own settings.
struct TSQLConnectSettings {
    QString Driver;                  // the DRIVER= value (FreeTdsOdbcDriver)
    QString CaFile;                  // what the server is verified against; empty when none is set
    QString ServerSection;           // the freetds.conf section an encrypted connection goes through
    bool Sql2000Protocol = false;    // this session speaks the SQL Server 2000 protocol
};

// "{" + Value with every "}" doubled + "}".
QString OdbcBraced(const QString& Value);

// The attributes for Connect; throws ESqlqrxError with the reason for a
// choice FreeTDS cannot serve (the Active Directory modes, Windows
// authentication with a user name without its domain, or a certificate that
// is to be verified while FreeTDS has no certificate authority file). With a
// server section the server is named by SERVERNAME=, so that FreeTDS takes
// the section's TLS settings.
std::vector<TOdbcAttribute> SqlServerConnectAttributes(const TSQLConnection& Connect,
    const TSQLConnectSettings& Settings);
QString OdbcConnectString(const std::vector<TOdbcAttribute>& Attributes);

// The TDS protocol version a driver type asks for; empty lets FreeTDS
// negotiate.
QString TdsProtocolVersion(TADODriverType Type);
// The TDS protocol of SQL Server 2000, for the retry after a refusal.
QString Sql2000TdsProtocolVersion();
// Seconds a connect may take: the connection's own time-out, else 180.
int SqlServerLoginTimeout(const TSQLConnection& Connect);
