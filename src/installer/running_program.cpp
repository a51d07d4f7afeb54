/*
 * Tells whether any process runs a given executable by walking the numeric folders of /proc. Each
 * process is matched first by the device and inode that stat reports through its exe link, which
 * holds across renames. Failing that, it is matched by the link's text, which still names the old
 * path after the file was removed or replaced.
 */
#include "installer/running_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray DeletedSuffix = " (deleted)";

// The path the process's executable link gives, without the mark of a
// file since removed or replaced.
QByteArray ExecutablePathOf(const QByteArray& ProcessFolder)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink((ProcessFolder + "/exe").constData(), target, sizeof target);
    if (length <= 0) {
        return QByteArray();
    }
    QByteArray path(target, static_cast<qsizetype>(length));
    // Linux appends this mark to the exe link of a process whose file was unlinked, so stripping
    // it lets the old path compare equal.
    if (path.endsWith(DeletedSuffix)) {
        path.chop(DeletedSuffix.size());
    }
    return path;
}

// File is the executable's status, nullptr when it is gone.
bool RunsFile(const QByteArray& ProcessFolder, const struct stat* File, const QByteArray& FilePath)
{
    struct stat running {};
    // stat follows the exe link to the running file; when it fails, as without permission, only
    // the path comparison remains.
    if (File != nullptr && ::stat((ProcessFolder + "/exe").constData(), &running) == 0 &&
        running.st_dev == File->st_dev && running.st_ino == File->st_ino) {
        return true;
    }
    return ExecutablePathOf(ProcessFolder) == FilePath;
}

bool IsProcessFolder(const QString& Name)
{
    bool isNumber = false;
    Name.toLongLong(&isNumber);
    return isNumber;
}

} // namespace

bool IsProgramRunning(const QString& ExecFilename)
{
    const QString absolute = QFileInfo(ExecFilename).absoluteFilePath();
    const QString canonical = QFileInfo(ExecFilename).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the absolute path stands in
    // then.
    const QByteArray path = QFile::encodeName(canonical.isEmpty() ? absolute : canonical);
    if (ExecFilename.isEmpty()) {
        return false;
    }
    struct stat file {};
    // With the file gone there is no inode to compare, and only processes whose link names this
    // path count.
    const struct stat* existing = ::stat(path.constData(), &file) == 0 ? &file : nullptr;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (IsProcessFolder(name) && RunsFile("/proc/" + QFile::encodeName(name), existing, path)) {
            return true;
        }
    }
    return false;
}
