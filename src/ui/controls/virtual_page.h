#pragma once

#include "core/sqlqrx_error.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <vector>

// One page of a script file shown through the virtual line store: a stretch
// of whole rows that starts and ends at row starts. Plain QtCore, so that the
// counting thread can load pages without touching any widget.

// Raised by the virtual line store and its pages; the text names the file.
class EVirtualStringList : public ESqlqrxError {
public:
    using ESqlqrxError::ESqlqrxError;
};

// A file without a byte-order mark is teUtf8Plain when its first chunk is
// UTF-8 (a row that is not is still read as Windows-1252), else teAnsi,
// Windows-1252 throughout.
enum class TTextEncoding : quint8 { teAscii, teAnsi, teUtf8Plain, teUtf8, teUtf16LE, teUtf16BE };

enum class TLineBreakStyle : quint8 { sffDos, sffUnix, sffMac, sffUnicode };

struct TTextHeader {
    TTextEncoding Encoding = TTextEncoding::teAnsi;
    quint32 EstNumRows = 0;
    int LongestLine = -1;
    qint64 FileSize = 0;
};

// The default page size, and the one for word wrap, whose rows cost more.
// The store holds four pages as text (the window, the pages on either side
// and the cache page), so the page is kept small against the file: 128 KiB
// keeps a script of 100 MB showing in a few megabytes, and the counting
// thread still reads the file in large enough pieces.
inline constexpr qint64 kVirtualPageSize = 0x20000;
inline constexpr qint64 kVirtualWrapPageSize = 0x8000;
// A first page sized to the screen: bytes read per row wanted (rows of
// scripts are mostly shorter), and the least it reads.
inline constexpr qint64 kVirtualFirstPageRowBytes = 256;
inline constexpr qint64 kVirtualFirstPageMinSize = 0x1000;

// Opens the file read-only and reads its size and byte-order mark (without
// one, whether its first page is UTF-8); raises
// EVirtualStringList with the file name and the reason when it cannot.
TTextHeader ReadTextHeader(const QString& Filename, qint64 PageSize);

int PreambleLength(TTextEncoding Encoding);

// The text of one row's bytes in the page's encoding.
QString DecodeRow(QByteArrayView Bytes, TTextEncoding Encoding);

// The line break that joins the rows of a file of that style.
QString LineBreakOf(TLineBreakStyle Style);

struct TVPage {
    QString Filename;
    qint64 StartPos = 0;
    // Where the next page starts; fixed by the first load.
    qint64 EndPos = 0;
    quint32 StartRow = 0;
    // The number of complete rows of the page.
    quint32 LastRow = 0;
    TTextEncoding Encoding = TTextEncoding::teAnsi;
    // Count rows only, store none (the counting thread's pages).
    bool DiscardContents = false;
    // The page reaches the end of the file.
    bool Eof = true;
    // The page's last row ends with a line break (only meaningful at Eof).
    bool EndsWithBreak = false;
    int LongestLine = 0;
    TLineBreakStyle LineBreakStyle = TLineBreakStyle::sffDos;

    // Reads the page's bytes and cuts them into rows, appended to Rows unless
    // DiscardContents. The first load reads a chunk from StartPos and ends
    // the page before its last, possibly unfinished, row; a row longer than
    // the chunk is split there so that every page advances. Later loads read
    // exactly the bytes the first one fixed. Raises EVirtualStringList when
    // the file cannot be read.
    void Load(qint64 PageSize, std::vector<QString>* Rows);
};
