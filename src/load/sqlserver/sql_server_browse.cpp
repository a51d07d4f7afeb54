/*
 * Gathers SQL Server names from an ODBC driver's browse, the SQL Server Browser service of the
 * named hosts over UDP, the sections of freetds.conf and the unixODBC data sources that use
 * FreeTDS, and joins them into one comma-separated list. BrowseServerList cleans the hosts with
 * BrowseHostOf, hands them to the Transport of its TServerBrowse, and turns each answer into
 * entries through ParseBrowserReply and BrowserEntries. The file readers build on ReadIniFile.
 * Names from the Browser and the files pass UsableName before they are kept. UdpBrowserTransport
 * holds each socket in a TSocket, so all of them close when it returns.
 */
#include "load/sqlserver/sql_server_browse.h"

#include "core/code_page.h"
#include "load/db/odbc_connection.h"
#include "load/db/odbc_driver.h"
#include "load/sqlserver/freetds_session.h"
#include "load/sqlserver/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>

namespace {

// The first byte of a Browser answer.
constexpr char BrowserResponse = 0x05;
// The request for every instance of a host.
constexpr char InstanceListRequest = 0x03;
// The Windows driver's browse answer starts with "SERVER:Server={".
constexpr int ODBCBrowsePrefix = 15;
// Longer names are not taken from outside.
constexpr int MaxNameLength = 255;
// At most this many hosts are asked, each on a socket of its own.
constexpr int MaxHosts = 64;

const QString DefaultInstance = QStringLiteral("MSSQLSERVER");

// A name from outside that can stand in a comma-separated server list and
// as a host or instance: not empty, bounded, without control characters,
// commas, semicolons, backslashes or braces.
bool UsableName(const QString& Name)
{
    // The bound keeps a name read from a reply or a file from growing the list without limit.
    if (Name.isEmpty() || Name.size() > MaxNameLength)
        return false;
    for (const QChar Char : Name) {
        // A comma would split the server list, a backslash would blur the host\instance split, and
        // semicolons and braces delimit ODBC connection strings; 0x7F (DEL) is refused along with
        // the controls below 0x20.
        if (Char.unicode() < 0x20 || Char.unicode() == 0x7F || Char == u',' || Char == u';' || Char == u'\\'
            || Char == u'{' || Char == u'}')
            return false;
    }
    return true;
}

// One record of a reply: "key;value;" pairs; false when its pairs do not
// pair up or it names no server or instance.
bool ReadRecord(const QString& Record, TBrowserInstance& Instance)
{
    const QStringList Parts = Record.split(u';');
    // A pair "key;value" needs an even count: "ServerName;A;InstanceName;B" gives four parts,
    // while a key left without its value gives an odd count and the record is refused.
    if (Parts.size() % 2 != 0)
        return false;
    for (qsizetype Index = 0; Index + 1 < Parts.size(); Index += 2) {
        // Keys other than these two are skipped; when a key comes twice, the later value wins.
        if (Parts[Index].compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
            Instance.ServerName = Parts[Index + 1];
        else if (Parts[Index].compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
            Instance.InstanceName = Parts[Index + 1];
    }
    return !Instance.ServerName.isEmpty() && !Instance.InstanceName.isEmpty();
}

bool IsFreeTdsLibrary(const QString& Path)
{
    // Only the file name is tested, so any directory and suffix match, such as ".so" or ".so.0".
    return QFileInfo(Path).fileName().startsWith(QLatin1String("libtdsodbc"));
}

// Closes a socket however the block that opened it ends.
class TSocket {
public:
    explicit TSocket(int Handle)
        : FHandle(Handle)
    {
    }
    ~TSocket()
    {
        // A failed ::socket returns -1, which is never closed.
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    // Moving lets std::vector<TSocket> grow; the source is set to -1 so that its destructor does
    // not close the handle that now belongs to the new object.
    TSocket(TSocket&& Other) noexcept
        : FHandle(Other.FHandle)
    {
        Other.FHandle = -1;
    }
    int Handle() const { return FHandle; }

private:
    int FHandle;
};

struct TAddrInfoFree {
    // Deleter for std::unique_ptr, so the address list from getaddrinfo is freed on every return.
    void operator()(addrinfo* Info) const { freeaddrinfo(Info); }
};

// Sockets connected to each resolved address of Host, the request sent on
// each; none when the name does not resolve.
std::vector<TSocket> SendRequest(const QString& Host, quint16 Port, const QByteArray& Request)
{
    std::vector<TSocket> Sockets;
    addrinfo Hints{};
    // AF_UNSPEC returns IPv4 and IPv6 addresses alike, and each gets a socket of its own.
    Hints.ai_family = AF_UNSPEC;
    Hints.ai_socktype = SOCK_DGRAM;
    addrinfo* Found = nullptr;
    // On failure Found is not owned yet, so there is nothing to free.
    if (getaddrinfo(Host.toUtf8().constData(), QByteArray::number(Port).constData(), &Hints, &Found) != 0)
        return Sockets;
    const std::unique_ptr<addrinfo, TAddrInfoFree> Owned(Found);
    for (const addrinfo* Each = Found; Each; Each = Each->ai_next) {
        // SOCK_CLOEXEC keeps the handle out of child processes.
        TSocket Socket(::socket(Each->ai_family, Each->ai_socktype | SOCK_CLOEXEC, Each->ai_protocol));
        // A skipped address still has its TSocket close the handle at the end of the loop body.
        if (Socket.Handle() < 0)
            continue;
        // Connected, the socket receives datagrams from this address only.
        if (::connect(Socket.Handle(), Each->ai_addr, Each->ai_addrlen) != 0)
            continue;
        // A partial send counts as a failure; MSG_NOSIGNAL keeps a send error from raising
        // SIGPIPE.
        if (::send(Socket.Handle(), Request.constData(), static_cast<size_t>(Request.size()), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(Request.size()))
            continue;
        Sockets.push_back(std::move(Socket));
    }
    return Sockets;
}

} // namespace

std::vector<TBrowserInstance> ParseBrowserReply(const QByteArray& Reply)
{
    std::vector<TBrowserInstance> Instances;
    // Fewer than 3 bytes cannot hold the type byte and the length.
    if (Reply.size() < 3 || Reply[0] != BrowserResponse)
        return Instances;
    // Little-endian 16-bit length in bytes 1 and 2: bytes 0x2A and 0x01 state 0x012A, that is 298.
    const int Stated = static_cast<unsigned char>(Reply[1]) | (static_cast<unsigned char>(Reply[2]) << 8);
    const bool Truncated = Reply.size() - 3 < Stated;
    // Only the smaller of the stated and the received lengths is decoded: a 100-byte reply stating
    // 298 gives 97 bytes and counts as truncated.
    const QString Data = AnsiToUnicode(QByteArrayView(Reply).sliced(3, std::min<qsizetype>(Stated, Reply.size() - 3)));
    // Each instance's record ends with ";;"; a truncated reply's last
    // record may be cut anywhere.
    QStringList Records = Data.split(QLatin1String(";;"));
    // split always returns at least one element. A whole reply ending in ";;" leaves an empty last
    // one; a truncated reply's last one is a partial record. Either way it is dropped.
    if (Truncated || Records.last().isEmpty())
        Records.removeLast();
    for (QString Record : Records) {
        // Without this, "ServerName;A;InstanceName;B;" splits into five parts and fails the
        // pairing in ReadRecord.
        if (Record.endsWith(u';'))
            Record.chop(1);
        TBrowserInstance Instance;
        if (ReadRecord(Record, Instance))
            Instances.push_back(Instance);
    }
    return Instances;
}

QStringList BrowserEntries(const QString& Host, const std::vector<TBrowserInstance>& Instances)
{
    QStringList Entries;
    // An unusable host gives no entries at all, whatever the reply holds.
    if (!UsableName(Host))
        return Entries;
    for (const TBrowserInstance& Instance : Instances) {
        if (!UsableName(Instance.InstanceName))
            continue;
        // The default instance is matched in any case: host "db1" with "mssqlserver" gives "db1",
        // and with "SQLEXPRESS" gives "db1\SQLEXPRESS".
        Entries << (Instance.InstanceName.compare(DefaultInstance, Qt::CaseInsensitive) == 0
                        ? Host
                        : Host + u'\\' + Instance.InstanceName);
    }
    return Entries;
}

QString ODBCBrowseServers(const QString& Answer)
{
    // The prefix is dropped by length and never compared; an answer of 15 characters or fewer
    // gives an empty string.
    QString Servers = Answer.mid(ODBCBrowsePrefix);
    // "SERVER:Server={a,b};UID:Login ID=?;" becomes "a,b}..." after mid and "a,b" here; without
    // "};" the rest is kept whole.
    const qsizetype End = Servers.indexOf(QLatin1String("};"));
    if (End >= 0)
        Servers.truncate(End);
    return Servers;
}

QString BrowseHostOf(const QString& ServerName)
{
    QString Host = ServerName.trimmed();
    if (Host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        Host.remove(0, 4);
    // Cuts at the first backslash or comma: "tcp:db1\INST,1433" becomes "db1".
    const qsizetype Cut = Host.indexOf(QRegularExpression(QStringLiteral("[\\\\,]")));
    if (Cut >= 0)
        Host.truncate(Cut);
    Host = Host.trimmed();
    // "(local)" matches in any case; an empty name stays empty.
    if (Host == QLatin1String(".") || Host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("localhost");
    return Host;
}

QStringList FreeTdsConfServers(const QString& Path)
{
    QStringList Servers;
    for (const TIniSection& Section : ReadIniFile(Path)) {
        // The "global" section holds settings and names no server.
        if (Section.Name.compare(QLatin1String("global"), Qt::CaseInsensitive) != 0 && UsableName(Section.Name))
            Servers << Section.Name;
    }
    return Servers;
}

QString DefaultFreeTdsConf()
{
    // The user's own files: this process points FREETDSCONF at a file of
    // its own for encrypted connections.
    for (const QString& Candidate : TFreeTdsSession::Instance().UserFiles().InOrder()) {
        // isFile refuses both missing paths and directories; the first candidate that passes wins.
        if (QFileInfo(Candidate).isFile())
            return Candidate;
    }
    return QString();
}

QStringList FreeTdsDataSourceServers(const QString& OdbcIni, const QString& OdbcInstIni)
{
    QSet<QString> FreeTdsDrivers;
    for (const TIniSection& Driver : ReadIniFile(OdbcInstIni)) {
        if (IsFreeTdsLibrary(Driver.Entries.value(QStringLiteral("driver"))))
            FreeTdsDrivers.insert(Driver.Name.toLower());
    }
    QStringList Servers;
    for (const TIniSection& Source : ReadIniFile(OdbcIni)) {
        QString Driver = Source.Entries.value(QStringLiteral("driver"));
        // A driver written as "{FreeTDS}" is looked up as "FreeTDS".
        if (Driver.startsWith(u'{') && Driver.endsWith(u'}'))
            Driver = Driver.mid(1, Driver.size() - 2);
        // A source qualifies by a library path of its own or by a driver name that odbcinst.ini
        // maps to the FreeTDS library.
        if (!IsFreeTdsLibrary(Driver) && !FreeTdsDrivers.contains(Driver.toLower()))
            continue;
        QString Server = Source.Entries.value(QStringLiteral("servername"));
        // A Servername entry wins; Server and Instance are read only without it.
        if (Server.isEmpty()) {
            Server = BrowseHostOf(Source.Entries.value(QStringLiteral("server")));
            const QString Instance = Source.Entries.value(QStringLiteral("instance"));
            if (!Server.isEmpty() && !Instance.isEmpty()) {
                // An unusable instance drops the whole source instead of keeping just its host.
                if (!UsableName(Instance))
                    continue;
                Server += u'\\' + Instance;
            }
        }
        const qsizetype Slash = Server.indexOf(u'\\');
        // Both halves are tested: "db1\INST" checks "db1" and "INST"; a second backslash fails the
        // instance half, and an empty Server fails the host half.
        if (UsableName(Slash < 0 ? Server : Server.left(Slash)) && (Slash < 0 || UsableName(Server.mid(Slash + 1))))
            Servers << Server;
    }
    return Servers;
}

std::vector<TBrowserAnswer> UdpBrowserTransport(const QStringList& Hosts, quint16 Port, const QByteArray& Request,
                                                int WaitMs)
{
    struct TPending {
        QString Host;
        std::vector<TSocket> Sockets;
    };
    std::vector<TPending> Pending;
    // Only the first MaxHosts hosts are asked; the rest are ignored.
    for (const QString& Host : Hosts.mid(0, MaxHosts)) {
        std::vector<TSocket> Sockets = SendRequest(Host, Port, Request);
        // A host that did not resolve, or on which no send succeeded, gives no answer entry.
        if (!Sockets.empty())
            Pending.push_back({Host, std::move(Sockets)});
    }
    std::vector<TBrowserAnswer> Answers;
    // Answered runs parallel to Pending; one answer from any address of a host ends the wait for
    // that host.
    std::vector<bool> Answered(Pending.size(), false);
    // Sized to the largest reply, so a full datagram is read whole.
    QByteArray Buffer(SqlBrowserMaxReply, Qt::Uninitialized);
    // One deadline covers every host, not each of them.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
    for (;;) {
        std::vector<pollfd> Polled;
        // Owner maps each poll slot to its Pending index. Both vectors are rebuilt every round, so
        // answered hosts drop out of the wait.
        std::vector<size_t> Owner;
        for (size_t Index = 0; Index < Pending.size(); ++Index) {
            if (Answered[Index])
                continue;
            for (const TSocket& Socket : Pending[Index].Sockets) {
                Polled.push_back({Socket.Handle(), POLLIN, 0});
                Owner.push_back(Index);
            }
        }
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
        // Ends once every host has answered or the time is spent; Left never exceeds WaitMs, so
        // the cast to int holds.
        if (Polled.empty() || Left <= 0)
            break;
        const int Ready = ::poll(Polled.data(), Polled.size(), static_cast<int>(Left));
        // On EINTR the loop goes round again with a newly computed timeout.
        if (Ready < 0 && errno != EINTR)
            break;
        // Ready 0 is a timeout; the next round then finds Left at or below zero and stops.
        if (Ready <= 0)
            continue;
        for (size_t Index = 0; Index < Polled.size(); ++Index) {
            // POLLERR is read as well, so a refused address is consumed; a second address of a
            // host already answered in this round is passed over.
            if (Answered[Owner[Index]] || (Polled[Index].revents & (POLLIN | POLLERR)) == 0)
                continue;
            // MSG_DONTWAIT keeps a readiness that has vanished from blocking the loop.
            const ssize_t Read = ::recv(Polled[Index].fd, Buffer.data(), static_cast<size_t>(Buffer.size()),
                                        MSG_DONTWAIT);
            // A refused port (an ICMP answer) reads as an error: that
            // address has nothing to say.
            if (Read <= 0)
                continue;
            Answered[Owner[Index]] = true;
            Answers.push_back({Pending[Owner[Index]].Host, Buffer.left(Read)});
        }
    }
    return Answers;
}

QString BrowseServerList(const TServerBrowse& Browse)
{
    QStringList Names;
    QSet<QString> Seen;
    // Names are trimmed and compared in lower case; the first spelling seen is the one kept, so
    // the order of the sources decides it.
    const auto Add = [&](const QStringList& Found) {
        for (const QString& Name : Found) {
            const QString Trimmed = Name.trimmed();
            if (!Trimmed.isEmpty() && !Seen.contains(Trimmed.toLower())) {
                Seen.insert(Trimmed.toLower());
                Names << Trimmed;
            }
        }
    };
    try {
        if (Browse.ODBCBrowse)
            Add(ODBCBrowseServers(TODBCConnection::BrowseSQLServers()).split(u',', Qt::SkipEmptyParts));
        QStringList Hosts;
        QSet<QString> HostSeen;
        // Hosts are cleaned, checked and deduplicated in lower case before anything is sent.
        for (const QString& Each : Browse.Hosts) {
            const QString Host = BrowseHostOf(Each);
            if (UsableName(Host) && !HostSeen.contains(Host.toLower())) {
                HostSeen.insert(Host.toLower());
                Hosts << Host;
            }
        }
        if (Hosts.isEmpty())
            Hosts << QStringLiteral("localhost");
        // A null Transport skips the Browser service entirely.
        if (Browse.Transport) {
            for (const TBrowserAnswer& Answer :
                 Browse.Transport(Hosts, Browse.Port, QByteArray(1, InstanceListRequest), Browse.WaitMs))
                Add(BrowserEntries(Answer.Host, ParseBrowserReply(Answer.Reply)));
        }
        Add(FreeTdsConfServers(Browse.FreeTdsConf.isEmpty() ? DefaultFreeTdsConf() : Browse.FreeTdsConf));
        const QString SysIni = Browse.OdbcSysIni.isEmpty() ? DefaultOdbcSysIniFolder() : Browse.OdbcSysIni;
        // The system odbcinst.ini resolves driver names for both the system and the user data
        // sources.
        const QString InstIni = SysIni + QStringLiteral("/odbcinst.ini");
        Add(FreeTdsDataSourceServers(SysIni + QStringLiteral("/odbc.ini"), InstIni));
        Add(FreeTdsDataSourceServers(Browse.OdbcIni.isEmpty() ? DefaultUserOdbcIni() : Browse.OdbcIni, InstIni));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The list is a convenience: what could not be asked adds nothing.
    }
    return Names.join(u',');
}
