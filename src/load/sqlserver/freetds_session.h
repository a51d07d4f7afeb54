#pragma once

#include "load/sqlserver/freetds_conf.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

class QTemporaryDir;

// The process's own freetds.conf, which FREETDSCONF names once Install has
// run. It starts with the text of the user's named file (so that the user's
// [global] settings and servers read as before) and holds one section per
// distinct encrypted connection, which the connection names with
// SERVERNAME=. FreeTDS stops at the first file with the server's section,
// so what such a connection is verified against is exactly what its section
// says. The file lives in a private temporary folder and goes with the
// process.
class TFreeTdsSession {
public:
    TFreeTdsSession();
    ~TFreeTdsSession();
    TFreeTdsSession(const TFreeTdsSession&) = delete;
    TFreeTdsSession& operator=(const TFreeTdsSession&) = delete;

    // The one session of the program.
    static TFreeTdsSession& Instance();

    // Remembers the user's files and points FREETDSCONF at this session's
    // file. Start-up calls it before any thread runs, since changing the
    // environment races with threads that read it; later calls do nothing.
    // Throws ESqlqrxError when the file cannot be made.
    void Install();
    // The user's files as the environment named them before Install.
    TFreeTdsConfFiles UserFiles() const;
    // This session's file; empty before Install.
    QString FilePath() const;

    // The name of a section holding Entries, written on first use (installs
    // first when start-up did not). Throws ESqlqrxError when the file cannot
    // be written.
    QString SectionFor(const QHash<QString, QString>& Entries);

private:
    void InstallLocked();
    void WriteFileLocked() const;

    mutable std::mutex FLock;
    std::unique_ptr<QTemporaryDir> FFolder;
    QString FPath;
    TFreeTdsConfFiles FUserFiles;
    bool FInstalled = false;
    std::map<QString, QString> FSectionNames;   // section body -> name
    QString FSectionsText;
};
