/*
 * Keeps one process-wide freetds.conf in a private temporary folder and points FREETDSCONF at it.
 * Install, or the first SectionFor call, records the user's files before the variable is changed,
 * then creates the folder and writes the file. SectionFor turns a set of entries into a named
 * section; because bodies are sorted, equal sets share one name. Each new section makes
 * WriteFileLocked rewrite the whole file: the user's named file first, then every section added so
 * far. Every public member takes FLock.
 */
#include "load/sqlserver/freetds_session.h"

#include "core/sqlqrx_error.h"
#include "load/sqlserver/ini_file.h"

#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The body of a section: its entries one a line, sorted so that equal
// entries give equal text.
QString FreeTdsSectionBody(const QHash<QString, QString>& Entries)
{
    // Sorting removes QHash's unpredictable iteration order, so FSectionNames can recognise an
    // identical body.
    QStringList Keys = Entries.keys();
    std::sort(Keys.begin(), Keys.end());
    QString Body;
    for (const QString& Key : std::as_const(Keys))
        Body += QStringLiteral("\t%1 = %2\n").arg(Key, Entries.value(Key));
    return Body;
}

} // namespace

TFreeTdsSession::TFreeTdsSession() = default;
TFreeTdsSession::~TFreeTdsSession() = default;

TFreeTdsSession& TFreeTdsSession::Instance()
{
    // Built on the first call, with initialisation that is thread-safe under C++ rules.
    static TFreeTdsSession Session;
    return Session;
}

void TFreeTdsSession::Install()
{
    std::lock_guard<std::mutex> Guard(FLock);
    InstallLocked();
}

void TFreeTdsSession::InstallLocked()
{
    // Later calls return before touching the environment, so FUserFiles keeps the files named
    // before the redirect.
    if (FInstalled)
        return;
    auto Folder = std::make_unique<QTemporaryDir>();
    if (!Folder->isValid()) {
        throw ESqlqrxError(QStringLiteral("The FreeTDS configuration of this session cannot be made: %1")
                               .arg(Folder->errorString()));
    }
    // This must come before the qputenv below; read afterwards, Named would be this session's own
    // file.
    FUserFiles = FreeTdsConfFilesFromEnvironment();
    FFolder = std::move(Folder);
    FPath = FFolder->filePath(QStringLiteral("freetds.conf"));
    // If the write throws, FInstalled stays false and FREETDSCONF is untouched, so a later call
    // tries again.
    WriteFileLocked();
    qputenv("FREETDSCONF", FPath.toLocal8Bit());
    FInstalled = true;
}

TFreeTdsConfFiles TFreeTdsSession::UserFiles() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    // Before Install, the environment is read afresh on each call.
    return FInstalled ? FUserFiles : FreeTdsConfFilesFromEnvironment();
}

QString TFreeTdsSession::FilePath() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FPath;
}

QString TFreeTdsSession::SectionFor(const QHash<QString, QString>& Entries)
{
    std::lock_guard<std::mutex> Guard(FLock);
    InstallLocked();
    const QString Body = FreeTdsSectionBody(Entries);
    // A body already written returns its existing name without rewriting the file.
    if (const auto Found = FSectionNames.find(Body); Found != FSectionNames.end())
        return Found->second;
    // Names count up from 1, so the first distinct body is "sqlqrx-tls-1" and the second
    // "sqlqrx-tls-2". The map only grows after a successful write, so a failed write does not skip
    // a number.
    const QString Name = QStringLiteral("sqlqrx-tls-%1").arg(FSectionNames.size() + 1);
    const QString Previous = FSectionsText;
    FSectionsText += QStringLiteral("\n[%1]\n%2").arg(Name, Body);
    try {
        WriteFileLocked();
    } catch (...) {
        // With both the text and the map left without the section, the next call for the same
        // entries tries again.
        FSectionsText = Previous;
        throw;
    }
    FSectionNames.emplace(Body, Name);
    return Name;
}

void TFreeTdsSession::WriteFileLocked() const
{
    // The user's named file first, read again each time so that its edits
    // reach later connections; QSaveFile replaces the file whole, so a
    // connection reading it meanwhile sees the old or the new one.
    QString Text = ReadSmallConfigFile(FUserFiles.Named);
    Text += QStringLiteral("\n# Encrypted connections of this session\n") + FSectionsText;
    QSaveFile File(FPath);
    if (!File.open(QIODevice::WriteOnly) || File.write(Text.toUtf8()) < 0 || !File.commit()) {
        throw ESqlqrxError(
            QStringLiteral("The FreeTDS configuration of this session (%1) cannot be written: %2")
                .arg(FPath, File.errorString()));
    }
}
