/*
 * Keeps at most one log file open for the process, guarded by a mutex. OpenLogFile opens or reuses
 * it, and WriteLogLine appends one UTF-16LE line and can close the file afterwards. The two query
 * functions report its state. New or emptied files start with a byte order mark and, unless
 * NoHeader is set, a three-line header with the creation time.
 */
#include "core/completion_log.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStringEncoder>

#include <memory>

namespace {

QMutex LogLock;
std::unique_ptr<QFile> Log;   // the open log, nullptr when closed

// UTF-16LE byte order mark; each use passes length 2, so the terminating NUL is not written.
constexpr char ByteOrderMark[] = "\xFF\xFE";

QString AbsoluteName(const QString& FileName)
{
    return QFileInfo(FileName).absoluteFilePath();
}

bool WriteBytes(QFile& File, const QByteArray& Bytes)
{
    // The flush after each write hands every line to the operating system before the call returns.
    return File.write(Bytes) == Bytes.size() && File.flush();
}

bool WriteLine(QFile& File, const QString& Line)
{
    QStringEncoder toUtf16LE(QStringEncoder::Utf16LE);
    // Lines end in CRLF and are encoded as UTF-16LE to match the byte order mark.
    const QByteArray bytes = toUtf16LE(Line + QStringLiteral("\r\n"));
    return !toUtf16LE.hasError() && WriteBytes(File, bytes);
}

bool WriteHeader(QFile& File)
{
    const QString created = QLocale::system().toString(QDateTime::currentDateTime(),
                                                        QStringLiteral("MMM-dd-yyyy HH:mm:ss"));
    return WriteLine(File, QStringLiteral("SQL Zarvo Log File")) && WriteLine(File, QString(18, u'-'))
           && WriteLine(File, QStringLiteral("Log Created : %1").arg(created));
}

// An appended file continues at its end; an empty one still gets the mark.
bool OpenForAppend(QFile& File)
{
    // ReadWrite opens without truncating, and the seek places writes after the existing content.
    if (!File.open(QIODevice::ReadWrite) || !File.seek(File.size())) {
        return false;
    }
    // An existing empty file gets the two mark bytes, while a non-empty one is appended to as it
    // is.
    return File.size() > 0 || WriteBytes(File, QByteArray(ByteOrderMark, 2));
}

bool OpenReplacing(QFile& File)
{
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && WriteBytes(File, QByteArray(ByteOrderMark, 2));
}

std::unique_ptr<QFile> OpenNew(const QString& FileName, bool Append, bool NoHeader)
{
    auto file = std::make_unique<QFile>(FileName);
    // Append applies only to a file that exists; otherwise the file is created or truncated.
    const bool opened = Append && file->exists() ? OpenForAppend(*file) : OpenReplacing(*file);
    if (!opened || (!NoHeader && !WriteHeader(*file))) {
        return nullptr;   // closes the file
    }
    return file;
}

} // namespace

bool OpenLogFile(const QString& FileName, bool Append, bool NoHeader)
{
    if (FileName.isEmpty()) {
        return false;
    }
    const QMutexLocker lock(&LogLock);
    // Asking again for the current file, by any spelling of its path, keeps the open handle and
    // writes no new header.
    if (Log && AbsoluteName(Log->fileName()) == AbsoluteName(FileName)) {
        return true;
    }
    std::unique_ptr<QFile> file = OpenNew(FileName, Append, NoHeader);
    // When the new file fails to open, the earlier log stays open and false is returned.
    if (!file) {
        return false;
    }
    // Lines of the new log never land in a log opened earlier.
    Log = std::move(file);
    return true;
}

bool WriteLogLine(const QString& Line, bool Close)
{
    const QMutexLocker lock(&LogLock);
    if (!Log) {
        return false;
    }
    const bool written = WriteLine(*Log, Line);
    if (Close) {
        // Close drops the log even when the write failed.
        Log.reset();
    }
    return written;
}

bool LogFileIsOpen()
{
    const QMutexLocker lock(&LogLock);
    return Log != nullptr;
}

QString OpenLogFileName()
{
    const QMutexLocker lock(&LogLock);
    return Log ? Log->fileName() : QString();
}
