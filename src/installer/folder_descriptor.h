#pragma once

#include <QByteArray>
#include <QString>

// File descriptors of folders and the calls relative to them with which the
// installer writes into the application folder: every step is taken from
// an open folder and never follows a symbolic link, so a link planted in the
// folder cannot send a write elsewhere.

// An open descriptor, closed when it goes.
class TFileDescriptor {
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int Fd)
        : FFd(Fd)
    {
    }
    ~TFileDescriptor();
    TFileDescriptor(TFileDescriptor&& Other) noexcept;
    TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }

private:
    int FFd = -1;
};

// What a name in a folder is, its link not followed.
enum class TEntryKind { Missing, Folder, File, Other, Unreadable };

TEntryKind EntryKindAt(int Folder, const QString& Name);

// The folder Name in Folder; not open (errno set) when Name is missing, a
// symbolic link or no folder.
TFileDescriptor OpenFolderAt(int Folder, const QString& Name);

// The file name bytes the system takes for Name.
QByteArray SystemName(const QString& Name);

// The system's text for the error number Errno.
QString SystemErrorText(int Errno);
