#pragma once

#include <QString>

#include <cstddef>
#include <sys/types.h>

// Whole-buffer reads and writes on POSIX descriptors for the result files.
// Each routine retries interrupted and partial transfers; the writers stop at
// the first failure and leave errno set.

// Owns an open descriptor; closing reports a failure instead of hiding it.
class TUniqueFd {
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int Fd) : FFd(Fd) {}
    TUniqueFd(TUniqueFd&& Other) noexcept : FFd(Other.Release()) {}
    TUniqueFd& operator=(TUniqueFd&& Other) noexcept;
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    ~TUniqueFd();

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    int Release();
    // Closes the descriptor; false (errno set) when close failed.
    bool Close();

private:
    int FFd = -1;
};

// All Size bytes at the descriptor's position; false on any failure.
bool WriteAll(int Fd, const char* Data, std::size_t Size);
// All Size bytes at Offset; false on any failure.
bool PWriteAll(int Fd, const char* Data, std::size_t Size, off_t Offset);
// Up to Size bytes from Offset, fewer only at the end of the file; -1 on a
// read error.
qint64 PReadUpTo(int Fd, char* Data, std::size_t Size, off_t Offset);

// The system's text of an error number.
QString ErrorText(int Error);
