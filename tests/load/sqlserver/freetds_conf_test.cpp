#include "load/sqlserver/freetds_conf.h"

#include "load/db/odbc_driver.h"
#include "load/sqlserver/freetds_session.h"
#include "load/sqlserver/ini_file.h"
#include "load/sqlserver/sql_connect_string.h"
#include "project/server_connections.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <thread>

namespace freetds_conf_test {

namespace {

using Entries = std::map<QString, QString>;

// Up to three freetds.conf files in a folder of their own, standing for
// the user's named file, ~/.freetds.conf and the system's.
class ConfLayout {
public:
    ConfLayout() { EXPECT_TRUE(Folder.isValid()); }

    TFreeTdsConfFiles Files(const char* Named, const char* Home, const char* System) const
    {
        TFreeTdsConfFiles Result;
        Result.Named = Write("named.conf", Named);
        Result.Home = Write("home.conf", Home);
        Result.System = Write("system.conf", System);
        return Result;
    }

    // The file's path; a missing file when Text is null.
    QString Write(const char* Name, const char* Text) const
    {
        const QString Path = Folder.filePath(QString::fromLatin1(Name));
        if (!Text)
            return Path;
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Text);
        return Path;
    }

    QTemporaryDir Folder;
};

Entries Sorted(const QHash<QString, QString>& Hash)
{
    return Entries(Hash.keyValueBegin(), Hash.keyValueEnd());
}

// ---- the section of an encrypted connection, per layout of the user's files ----

struct LayoutCase {
    const char* Name;
    const char* Named;
    const char* Home;
    const char* System;
    const char* Server;
    bool Trust;
    QString CaFile;      // what the connection is verified against
    Entries Expected;    // entries the section must hold (others may be there)
};

class FreeTdsTlsSectionTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FreeTdsTlsSectionTest, HoldsWhatTheConnectionIsVerifiedAgainst)
{
    const LayoutCase& Case = GetParam();
    ConfLayout Layout;
    const TFreeTdsTlsSection Section =
        FreeTdsTlsSection(QString::fromUtf8(Case.Server), Case.Trust, Layout.Files(Case.Named, Case.Home, Case.System));
    EXPECT_EQ(Section.CaFile, Case.CaFile);
    const Entries Got = Sorted(Section.Entries);
    EXPECT_EQ(Got.at(QStringLiteral("encryption")), QStringLiteral("require"));
    // The check and the connection name one file: the one in the section.
    EXPECT_EQ(Got.at(QStringLiteral("ca file")), Case.CaFile);
    for (const auto& [Key, Value] : Case.Expected) {
        ASSERT_TRUE(Got.count(Key)) << Key.toStdString();
        EXPECT_EQ(Got.at(Key), Value) << Key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FreeTdsTlsSectionTest,
    ::testing::Values(
        // FreeTDS stops at the home file, which has the server: the system
        // file's certificate authority is never read.
        LayoutCase{"UserFileWithTheServerAndNoCaFile", nullptr, "[shop]\nhost = db7\nport = 1500\n",
            "[global]\nca file = /etc/ssl/system-ca.pem\n", "shop", false, QStringLiteral("system"),
            Entries{{QStringLiteral("host"), QStringLiteral("db7")}, {QStringLiteral("port"), QStringLiteral("1500")}}},
        LayoutCase{"CaFileOfTheServerSection", "[global]\nca file = /g.pem\n[shop]\nhost = db7\nCA  File = /s.pem\n",
            nullptr, nullptr, "SHOP", false, QStringLiteral("/s.pem"), Entries{}},
        // No file has the server: every [global] applies, the last one wins.
        LayoutCase{"GlobalsOfEveryTriedFile", "[global]\nca file = /named.pem\n", "[other]\nhost = x\n",
            "[global]\nca file = /system.pem\n\ttds version = auto\n", "db1\\SALES", false,
            QStringLiteral("/system.pem"),
            Entries{{QStringLiteral("host"), QStringLiteral("db1")}, {QStringLiteral("instance"), QStringLiteral("SALES")},
                {QStringLiteral("tds version"), QStringLiteral("auto")}}},
        LayoutCase{"NamedFileWithTheServer", "[shop]\nhost = db9\nca file = /named.pem\n",
            "[shop]\nhost = wrong\nca file = /home.pem\n", nullptr, "shop", false, QStringLiteral("/named.pem"),
            Entries{{QStringLiteral("host"), QStringLiteral("db9")}}},
        LayoutCase{"NoConfigurationAtAll", nullptr, nullptr, nullptr, "tcp:db1,1433", false, QStringLiteral("system"),
            Entries{{QStringLiteral("host"), QStringLiteral("db1")}, {QStringLiteral("port"), QStringLiteral("1433")},
                {QStringLiteral("check certificate hostname"), QStringLiteral("yes")}}},
        // A trusted certificate is not verified, whatever a [global] says.
        LayoutCase{"TrustedServerClearsTheCaFile", "[global]\nca file = /g.pem\n", nullptr, nullptr, "db1", true,
            QString(), Entries{{QStringLiteral("host"), QStringLiteral("db1")}}},
        // An instance replaces a port from [global]: FreeTDS refuses both.
        LayoutCase{"InstanceReplacesAGlobalPort", "[global]\nport = 1500\n", nullptr, nullptr, "db1\\A", false,
            QStringLiteral("system"), Entries{{QStringLiteral("instance"), QStringLiteral("A")}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& Info) { return std::string(Info.param.Name); });

TEST(FreeTdsTlsSectionTest, AnInstanceLeavesNoPortBehind)
{
    ConfLayout Layout;
    const TFreeTdsTlsSection Section =
        FreeTdsTlsSection(QStringLiteral("db1\\A"), false, Layout.Files("[global]\nport = 1500\n", nullptr, nullptr));
    EXPECT_FALSE(Section.Entries.contains(QStringLiteral("port")));
}

TEST(FreeTdsConfFilesTest, FreeTdsNamesAFolderWhoseEtcHoldsTheFile)
{
    const QByteArray PreviousConf = qgetenv("FREETDSCONF");
    const QByteArray PreviousRoot = qgetenv("FREETDS");
    qunsetenv("FREETDSCONF");
    qputenv("FREETDS", "/opt/tds");
    const TFreeTdsConfFiles ByRoot = FreeTdsConfFilesFromEnvironment();
    qputenv("FREETDSCONF", "/x/my.conf");
    const TFreeTdsConfFiles ByName = FreeTdsConfFilesFromEnvironment();
    PreviousConf.isNull() ? qunsetenv("FREETDSCONF") : qputenv("FREETDSCONF", PreviousConf);
    PreviousRoot.isNull() ? qunsetenv("FREETDS") : qputenv("FREETDS", PreviousRoot);
    EXPECT_EQ(ByRoot.Named, QStringLiteral("/opt/tds/etc/freetds.conf"));
    EXPECT_EQ(ByName.Named, QStringLiteral("/x/my.conf"));
    EXPECT_EQ(ByName.InOrder().last(), QStringLiteral("/etc/freetds/freetds.conf"));
}

// ---- the session's file ----

// Installs a session of its own for one test and gives FREETDSCONF back
// afterwards.
class FreeTdsSessionTest : public ::testing::Test {
protected:
    FreeTdsSessionTest()
        : Previous(qgetenv("FREETDSCONF"))
    {
        UserFile = Layout.Write("user.conf", "[global]\n\ttds version = 7.4\n[shop]\nhost = db7\n");
        qputenv("FREETDSCONF", UserFile.toLocal8Bit());
    }
    ~FreeTdsSessionTest() override
    {
        Previous.isNull() ? qunsetenv("FREETDSCONF") : qputenv("FREETDSCONF", Previous);
    }

    QByteArray Previous;
    ConfLayout Layout;
    QString UserFile;
};

TEST_F(FreeTdsSessionTest, KeepsTheUserFileAndAddsOneSectionPerDistinctConnection)
{
    TFreeTdsSession Session;
    Session.Install();
    EXPECT_EQ(qEnvironmentVariable("FREETDSCONF"), Session.FilePath());
    EXPECT_EQ(Session.UserFiles().Named, UserFile);

    const QHash<QString, QString> First{{QStringLiteral("host"), QStringLiteral("db1")},
        {QStringLiteral("ca file"), QStringLiteral("system")}};
    const QHash<QString, QString> Second{{QStringLiteral("host"), QStringLiteral("db2")}};
    const QString FirstName = Session.SectionFor(First);
    EXPECT_EQ(Session.SectionFor(First), FirstName);
    const QString SecondName = Session.SectionFor(Second);
    EXPECT_NE(SecondName, FirstName);

    std::map<QString, Entries> Sections;
    for (const TIniSection& Section : ReadIniFile(Session.FilePath()))
        Sections[Section.Name] = Sorted(Section.Entries);
    EXPECT_EQ(Sections.at(QStringLiteral("shop")).at(QStringLiteral("host")), QStringLiteral("db7"));
    EXPECT_EQ(Sections.at(QStringLiteral("global")).at(QStringLiteral("tds version")), QStringLiteral("7.4"));
    EXPECT_EQ(Sections.at(FirstName), Sorted(First));
    EXPECT_EQ(Sections.at(SecondName), Sorted(Second));
}

// ---- what FreeTDS itself does with the section ----

// Answers one TDS pre-login as a server that requires encryption and then
// hangs up, so that FreeTDS goes as far as setting up TLS: loading the
// certificate authority file it was given.
class PreLoginServer {
public:
    PreLoginServer()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof(Address);
        if (::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 && ::listen(FSocket, 1) == 0
            && ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
            FPort = ntohs(Address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~PreLoginServer()
    {
        FThread.join();
        ::close(FSocket);
    }
    int Port() const { return FPort; }

private:
    static bool Readable(int Socket)
    {
        pollfd Poll{Socket, POLLIN, 0};
        return ::poll(&Poll, 1, 10000) == 1;
    }

    void Serve() const
    {
        if (!Readable(FSocket))
            return;
        const int Client = ::accept(FSocket, nullptr, nullptr);
        if (Client < 0)
            return;
        char Buffer[4096];
        if (Readable(Client) && ::recv(Client, Buffer, sizeof(Buffer), 0) > 0) {
            // A pre-login reply: VERSION, ENCRYPTION = required, terminator.
            static const unsigned char Reply[] = {0x04, 0x01, 0x00, 0x1A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0B,
                0x00, 0x06, 0x01, 0x00, 0x11, 0x00, 0x01, 0xFF, 0x0F, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x03};
            ::send(Client, Reply, sizeof(Reply), MSG_NOSIGNAL);
            if (Readable(Client))
                ::recv(Client, Buffer, sizeof(Buffer), 0);
        }
        ::close(Client);
    }

    int FSocket = -1;
    int FPort = 0;
    std::thread FThread;
};

struct FreeTdsRunCase {
    const char* Name;
    const char* UserConf;   // %1 is the server's port
    bool UseSection;        // the server named by the user's [fake] section
    bool Trust;
    bool CaFileMissing;     // FreeTDS must fail to load the file the check names
};

class FreeTdsRunTest : public FreeTdsSessionTest, public ::testing::WithParamInterface<FreeTdsRunCase> {};

TEST_P(FreeTdsRunTest, FreeTdsLoadsTheCaFileTheCheckNames)
{
    const FreeTdsRunCase& Case = GetParam();
    const QString Driver = FreeTdsOdbcDriver();
    ASSERT_FALSE(Driver.isEmpty()) << "the FreeTDS ODBC driver is installed with the database access layer";
    PreLoginServer Server;
    ASSERT_GT(Server.Port(), 0);
    const QString Missing = Layout.Folder.filePath(QStringLiteral("missing-ca.pem"));
    const QString Conf = QString::fromUtf8(Case.UserConf).replace(QStringLiteral("%1"), QString::number(Server.Port()))
                             .replace(QStringLiteral("MISSING"), Missing);
    qputenv("FREETDSCONF", Layout.Write("user.conf", Conf.toUtf8().constData()).toLocal8Bit());
    TFreeTdsSession Session;
    Session.Install();

    TSQLConnection Connect;
    Connect.SetServerName(Case.UseSection ? QStringLiteral("fake") : QStringLiteral("127.0.0.1,%1").arg(Server.Port()));
    Connect.SetUserName(QStringLiteral("sa"));
    Connect.Password = QStringLiteral("pw");
    Connect.SetAuthType(TSQLConnection::SQLServerAuth);
    Connect.Encrypt = true;
    Connect.TrustServerCertificate = Case.Trust;
    Connect.ConnectionTimeOut = 10;
    const TFreeTdsTlsSection Section = FreeTdsTlsSection(Connect.ServerName(), Case.Trust, Session.UserFiles());
    EXPECT_EQ(Section.CaFile == Missing, Case.CaFileMissing) << Section.CaFile.toStdString();
    TSQLConnectSettings Settings;
    Settings.Driver = Driver;
    Settings.CaFile = Section.CaFile;
    Settings.ServerSection = Session.SectionFor(Section.Entries);
    // FreeTDS keeps the first log file of the process open, so every run
    // logs to that one and each reads what its connection added.
    static const QTemporaryDir LogFolder;
    const QString Dump = LogFolder.filePath(QStringLiteral("tds.log"));
    const qint64 LoggedBefore = QFileInfo(Dump).size();
    const QString Text = OdbcConnectString(SqlServerConnectAttributes(Connect, Settings)) + QStringLiteral("DumpFile=")
        + OdbcBraced(Dump) + u';';
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("freetds_conf_test"));
        Db.setDatabaseName(Text);
        EXPECT_FALSE(Db.open());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("freetds_conf_test"));

    QFile Log(Dump);
    ASSERT_TRUE(Log.open(QIODevice::ReadOnly)) << "FreeTDS wrote no log";
    // A log FreeTDS opened anew starts over.
    if (Log.size() > LoggedBefore)
        Log.seek(LoggedBefore);
    const QByteArray Logged = Log.readAll();
    ASSERT_TRUE(Logged.contains("tls.c")) << "FreeTDS did not reach TLS";
    EXPECT_EQ(Logged.contains("loading CA file failed"), Case.CaFileMissing);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FreeTdsRunTest,
    ::testing::Values(
        // No file has the server: the [global] file is the one checked and used.
        FreeTdsRunCase{"GlobalCaFile", "[global]\nca file = MISSING\n", false, false, true},
        // The server's section names the system store over a missing [global] file.
        FreeTdsRunCase{"SectionCaFileOverGlobal",
            "[global]\nca file = MISSING\n[fake]\nhost = 127.0.0.1\nport = %1\nca file = system\n", true, false, false},
        // A section without a file of its own: the [global] of its file holds.
        FreeTdsRunCase{"SectionWithoutCaFile", "[global]\nca file = MISSING\n[fake]\nhost = 127.0.0.1\nport = %1\n",
            true, false, true},
        // A trusted server: no file is loaded even though [global] names one.
        FreeTdsRunCase{"TrustedServer", "[global]\nca file = MISSING\n", false, true, false}),
    [](const ::testing::TestParamInfo<FreeTdsRunCase>& Info) { return std::string(Info.param.Name); });

} // namespace

} // namespace freetds_conf_test
