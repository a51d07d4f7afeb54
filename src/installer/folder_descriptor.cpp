/*
 * Wraps a POSIX descriptor that is closed when its owner goes and can only be moved, never copied.
 * It also provides the *at calls that classify or open a name inside an already open folder
 * without following a symbolic link.
 */
#include "installer/folder_descriptor.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileDescriptor::~TFileDescriptor()
{
    if (FFd >= 0) {
        ::close(FFd);
    }
}

// The moved-from object is left holding -1, so its destructor closes nothing.
TFileDescriptor::TFileDescriptor(TFileDescriptor&& Other) noexcept
    : FFd(std::exchange(Other.FFd, -1))
{
}

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& Other) noexcept
{
    // Without this check, a self-move would close the very descriptor it then keeps.
    if (this != &Other) {
        if (FFd >= 0) {
            ::close(FFd);
        }
        FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
}

TEntryKind EntryKindAt(int Folder, const QString& Name)
{
    struct stat info {};
    // With AT_SYMLINK_NOFOLLOW a link is reported as Other, not as what it points to. Any failure
    // other than ENOENT becomes Unreadable, with errno left for the caller.
    if (::fstatat(Folder, SystemName(Name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? TEntryKind::Missing : TEntryKind::Unreadable;
    }
    if (S_ISDIR(info.st_mode)) {
        return TEntryKind::Folder;
    }
    return S_ISREG(info.st_mode) ? TEntryKind::File : TEntryKind::Other;
}

TFileDescriptor OpenFolderAt(int Folder, const QString& Name)
{
    // O_NOFOLLOW makes a link fail and O_DIRECTORY makes a non-folder fail; the -1 result then
    // gives a closed descriptor.
    return TFileDescriptor(
        ::openat(Folder, SystemName(Name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QByteArray SystemName(const QString& Name)
{
    return QFile::encodeName(Name);
}

QString SystemErrorText(int Errno)
{
    return QString::fromLocal8Bit(std::strerror(Errno));
}
