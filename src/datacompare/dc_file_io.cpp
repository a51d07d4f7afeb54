/*
 * Wraps POSIX descriptor calls for the result files. TUniqueFd owns one descriptor and closes it
 * on destruction or move-assignment. WriteAll, PWriteAll and PReadUpTo loop over write, pwrite and
 * pread until the buffer is done, retrying EINTR and advancing pointer, count and offset after
 * each partial transfer. ErrorText turns an errno into text for alerts.
 */
#include "datacompare/dc_file_io.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& Other) noexcept
{
    if (this != &Other) {
        // Closing first keeps the old descriptor from leaking; Release leaves Other at -1, so its
        // destructor closes nothing.
        Close();
        FFd = Other.Release();
    }
    return *this;
}

TUniqueFd::~TUniqueFd()
{
    Close();
}

int TUniqueFd::Release()
{
    const int fd = FFd;
    FFd = -1;
    return fd;
}

bool TUniqueFd::Close()
{
    if (FFd < 0) {
        return true;
    }
    // The descriptor is gone after close() whatever it answers, EINTR included.
    const int result = ::close(FFd);
    FFd = -1;
    return result == 0;
}

bool WriteAll(int Fd, const char* Data, std::size_t Size)
{
    while (Size > 0) {
        const ssize_t written = ::write(Fd, Data, Size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A zero-byte write would otherwise loop forever; EIO gives the caller an errno to report.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        Data += written;
        Size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PWriteAll(int Fd, const char* Data, std::size_t Size, off_t Offset)
{
    while (Size > 0) {
        const ssize_t written = ::pwrite(Fd, Data, Size, Offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        Data += written;
        Size -= static_cast<std::size_t>(written);
        Offset += written;
    }
    return true;
}

qint64 PReadUpTo(int Fd, char* Data, std::size_t Size, off_t Offset)
{
    qint64 total = 0;
    while (Size > 0) {
        const ssize_t got = ::pread(Fd, Data, Size, Offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // End of file: the count so far is returned, so 30 bytes asked at offset 100 of a 120-byte
        // file give 20.
        if (got == 0) {
            break;
        }
        Data += got;
        Size -= static_cast<std::size_t>(got);
        Offset += got;
        total += got;
    }
    return total;
}

QString ErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}
