#pragma once

#include <QtGlobal>

#include <stdexcept>

// Raised when a stream's source cannot be opened or read.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// The read side of a byte stream: what the tokenizer and the file readers
// need of a source, whether it is text in memory or a file.
class TStream {
public:
    TStream() = default;
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Reads up to Count bytes into Buffer; returns how many were read
    // (0 at the end).
    virtual qint64 Read(void* Buffer, qint64 Count) = 0;
    // Moves the position and returns the new one. A target before the start
    // leaves the position where it was.
    virtual qint64 Seek(qint64 Offset, TSeekOrigin Origin) = 0;
    // The size of the whole stream in bytes.
    virtual qint64 GetSize() const = 0;
    // The characters from the read position to the end where the stream
    // holds them, a U+0000 after them, so that a reader can take them in
    // place instead of reading a copy; nullptr when it holds none so.
    virtual const char16_t* TextInPlace(qsizetype& /*Chars*/) const { return nullptr; }

    qint64 Size() const { return GetSize(); }
    qint64 Position() { return Seek(0, TSeekOrigin::soCurrent); }
};
