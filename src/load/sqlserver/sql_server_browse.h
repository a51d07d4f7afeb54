#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The SQL Server instances one can connect to, without the browse of the
// Windows ODBC driver: the SQL Server Browser service of the hosts the user
// named, the servers of freetds.conf and the unixODBC data sources that use
// the FreeTDS driver. Everything read here comes from outside: the parsers
// keep what is valid, bound what they read, and never throw.

// The UDP port the Browser service answers on.
constexpr quint16 SqlBrowserPort = 1434;
// The largest answer the Browser service sends: its header and 65535 bytes.
constexpr int SqlBrowserMaxReply = 3 + 65535;

// One instance a Browser reply names.
struct TBrowserInstance {
    QString ServerName;
    QString InstanceName;
};

// The instances of a Browser reply (the answer to the instance-list
// request): the records it validly holds. A reply that is no answer gives
// none; a truncated one the records it holds in full; bytes past its
// stated length are ignored.
std::vector<TBrowserInstance> ParseBrowserReply(const QByteArray& Reply);

// The entries of Host's instances: Host for the default instance,
// Host\Instance for a named one. The host is the name the user gave, which
// this machine can resolve, rather than the server's own NetBIOS name.
// Instances whose names could not stand in a server list are left out.
QStringList BrowserEntries(const QString& Host, const std::vector<TBrowserInstance>& Instances);

// The server names of the answer of an ODBC browse connection: the answer
// without its first 15 characters ("SERVER:Server={") and without
// everything from the first "};" on. Empty for an empty answer.
QString ODBCBrowseServers(const QString& Answer);

// The host part of a server name as the user writes it: without a
// "tcp:" prefix, an instance name and a port; "(local)" and "." are the
// local host.
QString BrowseHostOf(const QString& ServerName);

// The servers of a freetds.conf (its sections other than "global"); none
// when it cannot be read.
QStringList FreeTdsConfServers(const QString& Path);
// The user's freetds.conf: the one FREETDSCONF (or $FREETDS/etc) named at
// start-up, ~/.freetds.conf or /etc/freetds/freetds.conf, the first that
// exists; empty for none.
QString DefaultFreeTdsConf();

// The servers of the data sources of OdbcIni whose driver is FreeTDS (a
// path to its library, or a driver name that OdbcInstIni registers with
// that library): the Servername entry (a freetds.conf server), else the
// Server entry with the Instance entry when given.
QStringList FreeTdsDataSourceServers(const QString& OdbcIni, const QString& OdbcInstIni);

// One answer of a Browser request: who answered, and what.
struct TBrowserAnswer {
    QString Host;
    QByteArray Reply;
};

// Sends Request to Port of each of Hosts and collects the first answer of
// each, waiting at most WaitMs in all.
using TBrowserTransport =
    std::function<std::vector<TBrowserAnswer>(const QStringList& Hosts, quint16 Port, const QByteArray& Request,
                                              int WaitMs)>;

// The transport over UDP: each host's resolved addresses are asked on
// sockets connected to them, so that only their answers are read; no
// broadcast. Every socket is closed before it returns.
std::vector<TBrowserAnswer> UdpBrowserTransport(const QStringList& Hosts, quint16 Port, const QByteArray& Request,
                                                int WaitMs);

// Where the server list is looked for.
struct TServerBrowse {
    // The hosts whose Browser service is asked; none: the local host.
    QStringList Hosts;
    quint16 Port = SqlBrowserPort;
    int WaitMs = 1000;
    // Files read; empty: the ones FreeTDS and unixODBC read.
    QString FreeTdsConf;
    QString OdbcIni;
    QString OdbcSysIni;
    // Whether an ODBC driver's browse is asked as well.
    bool ODBCBrowse = true;
    TBrowserTransport Transport = UdpBrowserTransport;
};

// The comma-separated server list of Browse, each name once (letter case
// ignored): the ODBC browse, the Browser answers, freetds.conf, the data
// sources. Nothing fails: what cannot be read adds nothing.
QString BrowseServerList(const TServerBrowse& Browse);
