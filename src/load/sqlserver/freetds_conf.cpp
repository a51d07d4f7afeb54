/*
 * Works out what the freetds.conf section for an encrypted SQL Server connection should hold.
 * FreeTdsConfFilesFromEnvironment names the candidate files, and InOrder keeps the non-empty ones
 * in the order they are tried. FreeTdsServerSettings reads each file with ReadIniFile, merges
 * every [global] section it meets, and stops at the first file that has the server's own section.
 * FreeTdsTlsSection then adds host, encryption and certificate authority entries on top of those
 * settings. Because each merge overwrites keys already held, a server section wins over [global]
 * entries, and a later file's globals win over an earlier file's.
 */
#include "load/sqlserver/freetds_conf.h"

#include "load/sqlserver/ini_file.h"

#include <QDir>

namespace {

const QString FreeTdsCaFileKey = QStringLiteral("ca file");
// The certificate authority value that makes FreeTDS use the system's
// trust store.
const QString FreeTdsSystemTrust = QStringLiteral("system");

bool IsGlobalSection(const TIniSection& Section)
{
    // Compared case-insensitively, so "[Global]" and "[GLOBAL]" both count as the global section.
    return Section.Name.compare(QLatin1String("global"), Qt::CaseInsensitive) == 0;
}

// For a key in both, the value from From replaces the one in Into; keys found only in Into are
// kept.
void MergeEntries(QHash<QString, QString>& Into, const QHash<QString, QString>& From)
{
    for (auto It = From.cbegin(); It != From.cend(); ++It)
        Into.insert(It.key(), It.value());
}

// A server name as FreeTDS reads SERVER=: "host\instance" or "host,port";
// the "tcp:" prefix SQL Server's own clients allow is dropped.
void AddHostEntries(QHash<QString, QString>& Entries, QString Server)
{
    Server = Server.trimmed();
    if (Server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        Server = Server.mid(4);
    // The backslash is looked for first. For "h\i,1433" the host becomes "h" and the instance
    // becomes "i,1433", and no port is set.
    const qsizetype Backslash = Server.indexOf(u'\\');
    const qsizetype Comma = Server.indexOf(u',');
    if (Backslash >= 0) {
        Entries.insert(QStringLiteral("host"), Server.left(Backslash));
        Entries.insert(QStringLiteral("instance"), Server.mid(Backslash + 1));
        // Drops any port inherited from [global] entries, so the section names only the instance.
        Entries.remove(QStringLiteral("port"));
    } else if (Comma >= 0) {
        // For " srv , 1433" the host is "srv" and the port is "1433", because both parts are
        // trimmed.
        Entries.insert(QStringLiteral("host"), Server.left(Comma).trimmed());
        Entries.insert(QStringLiteral("port"), Server.mid(Comma + 1).trimmed());
        Entries.remove(QStringLiteral("instance"));
    } else {
        // A plain name keeps whatever instance or port the inherited entries already hold.
        Entries.insert(QStringLiteral("host"), Server);
    }
}

} // namespace

QStringList TFreeTdsConfFiles::InOrder() const
{
    QStringList Files;
    // Files are taken Named, then Home, then System. Named is empty when neither environment
    // variable is set, and it is then skipped.
    for (const QString& File : {Named, Home, System}) {
        if (!File.isEmpty())
            Files << File;
    }
    return Files;
}

TFreeTdsConfFiles FreeTdsConfFilesFromEnvironment()
{
    TFreeTdsConfFiles Files;
    Files.Named = qEnvironmentVariable("FREETDSCONF");
    // FREETDS is consulted only when FREETDSCONF is unset or empty.
    if (Files.Named.isEmpty() && !qEnvironmentVariable("FREETDS").isEmpty())
        Files.Named = qEnvironmentVariable("FREETDS") + QStringLiteral("/etc/freetds.conf");
    // Home and System are always filled in, whether or not the files exist; ReadIniFile gives no
    // sections for a missing file.
    Files.Home = QDir::homePath() + QStringLiteral("/.freetds.conf");
    Files.System = QStringLiteral("/etc/freetds/freetds.conf");
    return Files;
}

TFreeTdsServerSettings FreeTdsServerSettings(const QString& Server, const TFreeTdsConfFiles& Files)
{
    TFreeTdsServerSettings Settings;
    for (const QString& File : Files.InOrder()) {
        const std::vector<TIniSection> Sections = ReadIniFile(File);
        const TIniSection* ServerSection = nullptr;
        for (const TIniSection& Section : Sections) {
            if (IsGlobalSection(Section))
                MergeEntries(Settings.Entries, Section.Entries);
            else if (!ServerSection && Section.Name.compare(Server.trimmed(), Qt::CaseInsensitive) == 0)
                ServerSection = &Section;
        }
        // The break means files after the match are never read, so their [global] entries do not
        // apply. With no match anywhere, the globals of all files are merged.
        if (ServerSection) {
            MergeEntries(Settings.Entries, ServerSection->Entries);
            Settings.HasSection = true;
            break;
        }
    }
    return Settings;
}

TFreeTdsTlsSection FreeTdsTlsSection(
    const QString& Server, bool TrustServerCertificate, const TFreeTdsConfFiles& Files)
{
    const TFreeTdsServerSettings Settings = FreeTdsServerSettings(Server, Files);
    TFreeTdsTlsSection Section;
    Section.Entries = Settings.Entries;
    // A freetds.conf server keeps its own section's host settings; any other name is split into
    // host and instance or port.
    if (!Settings.HasSection)
        AddHostEntries(Section.Entries, Server);
    // Set after the user's entries, so it overrides any encryption value they gave.
    Section.Entries.insert(QStringLiteral("encryption"), QStringLiteral("require"));
    if (TrustServerCertificate) {
        // An empty value clears a file a [global] section set.
        Section.Entries.insert(FreeTdsCaFileKey, QString());
        // Returns with CaFile empty and without adding the hostname check entry.
        return Section;
    }
    // A ca file the user's settings gave is kept. A missing or empty value falls back to the
    // system trust store.
    Section.CaFile = Section.Entries.value(FreeTdsCaFileKey);
    if (Section.CaFile.isEmpty())
        Section.CaFile = FreeTdsSystemTrust;
    Section.Entries.insert(FreeTdsCaFileKey, Section.CaFile);
    Section.Entries.insert(QStringLiteral("check certificate hostname"), QStringLiteral("yes"));
    return Section;
}
