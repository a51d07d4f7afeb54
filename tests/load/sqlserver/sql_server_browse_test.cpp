/*
 * Checks how SQL Server server names are gathered. The tests cover parsing Browser answer
 * datagrams into instance entries, reading the server list from an ODBC browse answer, taking the
 * host out of a server name, and BrowseServerList. BrowseServerList asks hosts through a
 * replaceable transport and adds servers found in FreeTDS and ODBC configuration files.
 * ServerBrowseTest points a TServerBrowse at files in a temporary folder and replaces its
 * Transport with a lambda that records hosts, port and request and answers from a table. Two tests
 * instead use UdpBrowserTransport against a real loopback socket served on another thread.
 */
#include "load/sqlserver/sql_server_browse.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/replay_load.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace sql_server_browse_test {

namespace {

// A Browser answer: the answer byte, Stated (the data's length unless
// given) as two bytes, low first, and Data.
QByteArray Reply(const QByteArray& Data, int Stated = -1)
{
    // A Stated value that differs from the data's size lets cases claim a longer or shorter length
    // than they carry.
    const int Length = Stated < 0 ? static_cast<int>(Data.size()) : Stated;
    QByteArray Bytes;
    Bytes += char(0x05);
    // Low byte first: a length of 300 gives the bytes 0x2C, then 0x01.
    Bytes += char(Length & 0xFF);
    Bytes += char((Length >> 8) & 0xFF);
    return Bytes + Data;
}

QByteArray Record(const char* Server, const char* Instance)
{
    // The trailing ";;" ends the record. The entry later comes from the host passed to
    // BrowserEntries, not from ServerName.
    return QByteArray("ServerName;") + Server + ";InstanceName;" + Instance +
           ";IsClustered;No;Version;15.0.2000.5;tcp;1433;;";
}

struct ReplyCase {
    const char* Title;
    // Raw datagram bytes, including the header when the case has one.
    QByteArray Reply;
    // Expected entries for the host db1, in order.
    std::vector<const char*> Entries;
};

void PrintTo(const ReplyCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class BrowserReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(BrowserReplyTest, GivesTheEntriesTheReplyValidlyHolds)
{
    QStringList Expected;
    for (const char* Entry : GetParam().Entries)
        Expected << QString::fromUtf8(Entry);
    // Every case uses the host db1, so a named instance shows as db1\NAME.
    EXPECT_EQ(BrowserEntries(QStringLiteral("db1"), ParseBrowserReply(GetParam().Reply)), Expected);
}

const QByteArray Sales = Record("SHOPSRV", "SALES");
// The MSSQLSERVER instance is listed as the bare host.
const QByteArray Default = Record("SHOPSRV", "MSSQLSERVER");

// The truncation case keeps the 3 header bytes, all of Sales and 20 bytes of the second record, so
// only the whole first record survives. Instance names with a comma, a backslash, a control byte
// or 300 characters are all dropped.
INSTANTIATE_TEST_SUITE_P(
    Replies, BrowserReplyTest,
    ::testing::Values(
        ReplyCase{"one named instance", Reply(Sales), {"db1\\SALES"}},
        ReplyCase{"the default instance is the host alone", Reply(Default), {"db1"}},
        ReplyCase{"several instances in their order", Reply(Sales + Record("SHOPSRV", "HR") + Default),
                  {"db1\\SALES", "db1\\HR", "db1"}},
        ReplyCase{"keys in any letter case", Reply("servername;S;INSTANCENAME;HR;tcp;1433;;"), {"db1\\HR"}},
        ReplyCase{"a last record without its closing semicolon",
                  Reply("ServerName;S;InstanceName;HR;tcp;1433"), {"db1\\HR"}},
        ReplyCase{"no data", Reply(QByteArray()), {}},
        ReplyCase{"nothing at all", QByteArray(), {}},
        ReplyCase{"a header cut short", QByteArray("\x05\x10", 2), {}},
        ReplyCase{"another first byte", QByteArray(1, '\x04') + Reply(Sales).mid(1), {}},
        ReplyCase{"truncated inside the second record",
                  Reply(Sales + Record("SHOPSRV", "HR")).left(3 + Sales.size() + 20), {"db1\\SALES"}},
        ReplyCase{"stated longer than the datagram, records whole", Reply(Sales, Sales.size() + 40),
                  {"db1\\SALES"}},
        ReplyCase{"bytes past the stated length are ignored",
                  Reply(Sales, static_cast<int>(Sales.size())) + Record("EVIL", "HR"), {"db1\\SALES"}},
        ReplyCase{"a record whose fields do not pair up is left out",
                  Reply("ServerName;S;InstanceName;;" + Sales), {"db1\\SALES"}},
        ReplyCase{"a record without an instance name is left out", Reply("ServerName;S;tcp;1433;;" + Sales),
                  {"db1\\SALES"}},
        ReplyCase{"instance names that could leave a server list are left out",
                  Reply(Record("S", "A,B") + Record("S", "A\\B") + Record("S", "A\x01") +
                        Record("S", std::string(300, 'X').c_str()) + Sales),
                  {"db1\\SALES"}},
        ReplyCase{"binary noise", Reply(QByteArray("\x00\xff;;;\x00;", 7)), {}}));

TEST(BrowserReplyTest, AReplyOverAKilobyteKeepsEveryInstance)
{
    QByteArray Data;
    QStringList Expected;
    // 200 records make well over a kilobyte, which the ASSERT below confirms before parsing.
    for (int Index = 0; Index < 200; ++Index) {
        const QByteArray Name = "INSTANCE" + QByteArray::number(Index);
        Data += Record("SHOPSRV", Name.constData());
        Expected << QStringLiteral("db1\\") + QString::fromLatin1(Name);
    }
    ASSERT_GT(Data.size(), 1024);
    EXPECT_EQ(BrowserEntries(QStringLiteral("db1"), ParseBrowserReply(Reply(Data))), Expected);
}

TEST(BrowserReplyTest, TheLargestReplyIsRead)
{
    QByteArray Data;
    // Adds whole records while they still fit in 65535 bytes, the largest length two bytes can
    // state.
    while (Data.size() + Sales.size() <= 65535)
        Data += Sales;
    const auto Instances = ParseBrowserReply(Reply(Data));
    // Every whole record must come back as one instance.
    EXPECT_EQ(static_cast<qsizetype>(Instances.size()), Data.size() / Sales.size());
}

TEST(BrowserReplyTest, AnUnusableHostGivesNothing)
{
    // Even a valid reply yields no entries when the host itself contains a comma.
    EXPECT_EQ(BrowserEntries(QStringLiteral("a,b"), ParseBrowserReply(Reply(Sales))), QStringList());
}

struct TextCase {
    const char* In;
    const char* Out;
};

class ODBCBrowseAnswerTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ODBCBrowseAnswerTest, KeepsTheServerNamesAsWritten)
{
    // The server list is the text between the braces of the Server field; text without that field
    // gives an empty string.
    EXPECT_EQ(ODBCBrowseServers(QString::fromUtf8(GetParam().In)), QString::fromUtf8(GetParam().Out));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ODBCBrowseAnswerTest,
    ::testing::Values(TextCase{"SERVER:Server={SHOPSRV,db2\\SALES};UID:Login ID=?;PWD:Password=?;Trusted_Connection:"
                               "Use Integrated Security=?;*APP:AppName=?;*WSID:WorkStation ID=?;",
                               "SHOPSRV,db2\\SALES"},
                      TextCase{"SERVER:Server={SHOPSRV};", "SHOPSRV"},
                      TextCase{"", ""},
                      TextCase{"need ,more", ""}));

class BrowseHostTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BrowseHostTest, IsTheHostPartOfTheServerName)
{
    // The cases show the host losing an instance after a backslash, a port after a comma, a "tcp:"
    // prefix and surrounding blanks; "(local)" and "." become localhost.
    EXPECT_EQ(BrowseHostOf(QString::fromUtf8(GetParam().In)), QString::fromUtf8(GetParam().Out));
}

INSTANTIATE_TEST_SUITE_P(Names, BrowseHostTest,
                         ::testing::Values(TextCase{"db1", "db1"}, TextCase{"db1\\SALES", "db1"},
                                           TextCase{"db1,1433", "db1"}, TextCase{"tcp:db1,1433", "db1"},
                                           TextCase{" db1 \\SALES", "db1"}, TextCase{"(local)", "localhost"},
                                           TextCase{".\\SALES", "localhost"}, TextCase{"", ""}));

// A browse that reads only the files of a temporary folder.
class ServerBrowseTest : public ::testing::Test {
protected:
    ServerBrowseTest()
    {
        // All configuration paths point into the temporary folder. OdbcSysIni is the folder
        // itself, where the tests write odbc.ini and odbcinst.ini.
        Browse.FreeTdsConf = Dir.filePath(QStringLiteral("freetds.conf"));
        Browse.OdbcIni = Dir.filePath(QStringLiteral("user-odbc.ini"));
        Browse.OdbcSysIni = Dir.path();
        // Turned off so that only the transport and the files in the folder are consulted.
        Browse.ODBCBrowse = false;
        // Records every call and answers only the hosts listed in Answers; the last argument is
        // ignored.
        Browse.Transport = [this](const QStringList& Hosts, quint16 Port, const QByteArray& Request, int) {
            Asked << Hosts;
            AskedPort = Port;
            Requests << Request;
            std::vector<TBrowserAnswer> Result;
            for (const QString& Host : Hosts) {
                if (Answers.contains(Host))
                    Result.push_back({Host, Answers.value(Host)});
            }
            return Result;
        };
    }

    // On a failed open, ASSERT_TRUE ends only this helper, so the caller goes on without the file.
    void Write(const char* Name, const char* Text)
    {
        QFile File(Dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Text);
    }

    QTemporaryDir Dir;
    TServerBrowse Browse;
    // Accumulates the hosts of every transport call, in order.
    QStringList Asked;
    quint16 AskedPort = 0;
    QList<QByteArray> Requests;
    // Host to raw datagram; hosts missing here stay silent.
    QHash<QString, QByteArray> Answers;
};

TEST_F(ServerBrowseTest, AsksOnlyTheNamedHostsEachOnce)
{
    // "db1\\SALES" and "DB1,1433" both reduce to db1, which is asked once; "bad,\x01host" is asked
    // as "bad".
    Browse.Hosts = {QStringLiteral("db1\\SALES"), QStringLiteral("DB1,1433"), QStringLiteral("tcp:db2"),
                    QStringLiteral("bad,\x01host")};
    Browse.Port = 14340;
    Answers.insert(QStringLiteral("db1"), Reply(Sales + Default));
    // Only db1 answers, with SALES and the default instance, joined by a comma.
    EXPECT_EQ(BrowseServerList(Browse), QStringLiteral("db1\\SALES,db1"));
    EXPECT_EQ(Asked, (QStringList{QStringLiteral("db1"), QStringLiteral("db2"), QStringLiteral("bad")}));
    EXPECT_EQ(AskedPort, 14340);
    // One transport call for all hosts, carrying a single request byte of 0x03.
    EXPECT_EQ(Requests, QList<QByteArray>{QByteArray(1, '\x03')});
}

TEST_F(ServerBrowseTest, AsksTheLocalHostWhenNoneIsNamed)
{
    // Nothing answers, so the list stays empty after asking localhost.
    EXPECT_EQ(BrowseServerList(Browse), QString());
    EXPECT_EQ(Asked, QStringList{QStringLiteral("localhost")});
}

TEST_F(ServerBrowseTest, AddsTheFreeTdsServersAndDataSourcesOnce)
{
    // Only the [shop] section is expected to be listed; [global] and the section with a comma in
    // its name are not.
    Write("freetds.conf", "[global]\n\ttds version = 7.4\n# a comment\n[shop]\n\thost = db1\n\tport = 1433\n"
                          "[bad,name]\n\thost = db9\n");
    Write("odbcinst.ini", "[FreeTDS]\nDescription = TDS\nDriver = /usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n"
                          "[Other]\nDriver = /usr/lib/libother.so\n");
    // Only FreeTDS sources count, whether named by section or by driver path; Direct loses its
    // port and gives db3, while Elsewhere uses Other and adds nothing.
    Write("odbc.ini", "[Sales]\nDriver = FreeTDS\nServer = db2\nInstance = SALES\n"
                      "[Named]\nDriver = {FreeTDS}\nServername = SHOP\n"
                      "[Elsewhere]\nDriver = Other\nServer = db9\n"
                      "[Direct]\nDriver = /opt/lib/libtdsodbc.so\nServer = db3,1433\n");
    // The user file adds db4; Evil's instance "a,b" keeps it out of the list.
    Write("user-odbc.ini", "[Mine]\nDriver = FreeTDS\nServer = db4\n[Evil]\nDriver = FreeTDS\nServer = db5\n"
                           "Instance = a,b\n");
    Answers.insert(QStringLiteral("localhost"), Reply(Default));
    // The Browser answer comes first, then the file servers, each listed once.
    EXPECT_EQ(BrowseServerList(Browse), QStringLiteral("localhost,shop,db2\\SALES,db3,db4"));
}

TEST_F(ServerBrowseTest, WithoutAFreeTdsDriverTheDataSourcesAddNothing)
{
    // odbcinst.ini has no FreeTDS entry, so even sources that name FreeTDS are skipped.
    Write("odbcinst.ini", "[Other]\nDriver = /usr/lib/libother.so\n");
    Write("odbc.ini", "[Sales]\nDriver = FreeTDS\nServer = db2\n[Elsewhere]\nDriver = Other\nServer = db9\n");
    EXPECT_EQ(BrowseServerList(Browse), QString());
}

TEST_F(ServerBrowseTest, TheConnectionAsksItsServerAndTheSavedOnes)
{
    // An empty fixture set is enough, because the transport, not the database, is asked.
    ReplayDriverFactory Factory(std::make_shared<DbFixtureSet>());
    TSQLPhysicalConnect Connect(&Factory);
    TSQLConnection Info;
    Info.SetServerName(QStringLiteral("db1\\SALES"));
    Connect.SetConnection(&Info);
    // ServerBrowse() is assigned through, so the connection uses the test's transport and folder.
    Connect.ServerBrowse() = Browse;
    Connect.ServerBrowse().Hosts = {QStringLiteral("saved")};
    Answers.insert(QStringLiteral("saved"), Reply(Sales));
    EXPECT_EQ(Connect.GetServerList(), QStringLiteral("saved\\SALES"));
    // The connection's own host comes first, then the saved hosts; db1 has no answer and adds
    // nothing.
    EXPECT_EQ(Asked, (QStringList{QStringLiteral("db1"), QStringLiteral("saved")}));
}

// A UDP socket on 127.0.0.1 with a port of its own, closed with the test.
class LocalUdpSocket {
public:
    LocalUdpSocket()
    {
        FHandle = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The zeroed address leaves port 0, so bind lets the system choose a free port, which
        // getsockname then reads back.
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof(Address);
        if (FHandle < 0 || ::bind(FHandle, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
            ::getsockname(FHandle, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
            ADD_FAILURE() << "no local UDP socket";
        FPort = ntohs(Address.sin_port);
    }
    ~LocalUdpSocket()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    // Copies are forbidden because each copy would close the same handle.
    LocalUdpSocket(const LocalUdpSocket&) = delete;
    LocalUdpSocket& operator=(const LocalUdpSocket&) = delete;

    quint16 Port() const { return FPort; }

    // Waits for one request and answers it with Answer; the request read.
    QByteArray AnswerOne(const QByteArray& Answer)
    {
        pollfd Polled{FHandle, POLLIN, 0};
        // Waits up to ten seconds for a request; on timeout it returns an empty request and sends
        // nothing.
        if (::poll(&Polled, 1, 10000) != 1)
            return QByteArray();
        // Holds up to 64 bytes; a longer datagram would be cut.
        QByteArray Request(64, '\0');
        sockaddr_in From{};
        socklen_t Length = sizeof(From);
        const ssize_t Read = ::recvfrom(FHandle, Request.data(), static_cast<size_t>(Request.size()), 0,
                                        reinterpret_cast<sockaddr*>(&From), &Length);
        if (Read < 0)
            return QByteArray();
        ::sendto(FHandle, Answer.constData(), static_cast<size_t>(Answer.size()), 0,
                 reinterpret_cast<sockaddr*>(&From), Length);
        return Request.left(Read);
    }

private:
    int FHandle = -1;
    quint16 FPort = 0;
};

TEST_F(ServerBrowseTest, ALocalResponderAnswersTheRequestOverUdp)
{
    LocalUdpSocket Responder;
    QByteArray Request;
    // The answering thread writes Request, so it is read only after join.
    std::thread Answering([&] { Request = Responder.AnswerOne(Reply(Sales + Default)); });
    Browse.Transport = UdpBrowserTransport;
    Browse.Hosts = {QStringLiteral("127.0.0.1")};
    Browse.Port = Responder.Port();
    // Matches the responder's ten-second wait.
    Browse.WaitMs = 10000;
    const QString List = BrowseServerList(Browse);
    Answering.join();
    EXPECT_EQ(Request, QByteArray(1, '\x03'));
    EXPECT_EQ(List, QStringLiteral("127.0.0.1\\SALES,127.0.0.1"));
}

TEST_F(ServerBrowseTest, ASilentPortGivesAnEmptyList)
{
    // Bound but never read, so the request goes unanswered.
    LocalUdpSocket Silent;
    Browse.Transport = UdpBrowserTransport;
    Browse.Hosts = {QStringLiteral("127.0.0.1")};
    Browse.Port = Silent.Port();
    // A short wait keeps the silent case quick.
    Browse.WaitMs = 100;
    EXPECT_EQ(BrowseServerList(Browse), QString());
}

} // namespace

}  // namespace sql_server_browse_test
