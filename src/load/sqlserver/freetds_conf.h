#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// FreeTDS takes a connection's TLS settings (above all the certificate
// authority file it verifies the server against) only from a freetds.conf
// section, never from the ODBC connection string. An encrypted connection is
// therefore made through a section written for it (TFreeTdsSession), and
// these functions say what that section holds.

// The freetds.conf files FreeTDS tries, in its order: the named one
// (FREETDSCONF, else $FREETDS/etc/freetds.conf), ~/.freetds.conf and the
// system's. FreeTDS applies each tried file's [global] section and stops at
// the first file that has a section for the server.
struct TFreeTdsConfFiles {
    QString Named;
    QString Home;
    QString System;

    QStringList InOrder() const;
};

// The files as the process environment names them now.
TFreeTdsConfFiles FreeTdsConfFilesFromEnvironment();

// What FreeTDS would apply for a server name from the user's files: the
// tried files' [global] entries, then the server's own section (keys as
// ReadIniFile gives them).
struct TFreeTdsServerSettings {
    QHash<QString, QString> Entries;
    bool HasSection = false;   // the name is a freetds.conf server
};
TFreeTdsServerSettings FreeTdsServerSettings(const QString& Server, const TFreeTdsConfFiles& Files);

// The section an encrypted connection to Server goes through: the user's
// settings for it, the host with its instance or port when the name is no
// freetds.conf server, "encryption = require", and the certificate
// authority file: none when the server's certificate is trusted, else the
// one the user's files set for it, else the system's trust store.
struct TFreeTdsTlsSection {
    QHash<QString, QString> Entries;
    QString CaFile;   // what the server is verified against; empty when trusted
};
TFreeTdsTlsSection FreeTdsTlsSection(
    const QString& Server, bool TrustServerCertificate, const TFreeTdsConfFiles& Files);
