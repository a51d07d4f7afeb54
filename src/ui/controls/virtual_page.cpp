/*
 * Works out how a script file is encoded and cuts its pages into rows. ReadTextHeader reads the
 * size and byte-order mark once, and its Encoding is what a TVPage's Load is given. Load reads a
 * byte chunk from StartPos and views it as code units through VPageUnits. NextRow and BreakEnd cut
 * those units into row spans while recording the kinds of break they meet. Each row span is
 * decoded by DecodeRow, and VPageStyleOf turns the breaks seen into the page's LineBreakStyle.
 */
#include "ui/controls/virtual_page.h"

#include "core/code_page.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

namespace {

// The break kinds met anywhere in one page's chunk, filled by BreakEnd across every row.
struct VPageBreaksSeen {
    bool Cr = false;
    bool Lf = false;
    bool Ls = false;
};

// A row of the chunk in code units: its text ends at ContentEnd, the next
// row starts at Next.
struct VPageRowSpan {
    qsizetype Start = 0;
    qsizetype ContentEnd = 0;
    qsizetype Next = 0;
};

bool VPageIsUtf16(TTextEncoding Encoding)
{
    return Encoding == TTextEncoding::teUtf16LE || Encoding == TTextEncoding::teUtf16BE;
}

// The chunk seen as code units: bytes, or UTF-16 units in the file's order.
class VPageUnits {
public:
    // An odd trailing byte of a UTF-16 chunk is not counted: 7 bytes give 3 units.
    VPageUnits(const QByteArray& Bytes, TTextEncoding Encoding)
        : FData(reinterpret_cast<const uchar*>(Bytes.constData()))
        , FWide(VPageIsUtf16(Encoding))
        , FLittle(Encoding == TTextEncoding::teUtf16LE)
        , FCount(FWide ? Bytes.size() / 2 : Bytes.size())
    {
    }

    qsizetype Count() const { return FCount; }
    int UnitBytes() const { return FWide ? 2 : 1; }
    bool Wide() const { return FWide; }

    // In UTF-16 the bytes 0x0A 0x00 give 0x000A when little-endian, and 0x00 0x0A give the same
    // unit when big-endian.
    char16_t At(qsizetype Index) const
    {
        if (!FWide)
            return FData[Index];
        const uchar first = FData[2 * Index];
        const uchar second = FData[2 * Index + 1];
        return FLittle ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
    }

    // U+2028 is one unit in UTF-16 and three bytes in UTF-8.
    int LineSeparatorAt(qsizetype Index) const
    {
        if (FWide)
            return At(Index) == 0x2028 ? 1 : 0;
        // All three bytes must lie inside the chunk, so a separator cut by the chunk's end counts
        // as no break.
        if (Index + 2 < FCount && FData[Index] == 0xE2 && FData[Index + 1] == 0x80
            && FData[Index + 2] == 0xA8)
            return 3;
        return 0;
    }

    // The end of the row text at or after Pos and the start of the row after it.
    VPageRowSpan NextRow(qsizetype Pos, VPageBreaksSeen& Seen) const
    {
        for (qsizetype i = Pos; i < FCount; ++i) {
            const char16_t unit = At(i);
            // A quick filter: above 0x0D only 0xE2 (the UTF-8 lead byte of U+2028) or 0x2028
            // itself can start a break. Other low units, such as tab, are rejected by the full
            // check below.
            if (unit > 0x0D && unit != 0xE2 && unit != 0x2028)
                continue;
            const bool plainBreak = unit == 0x0A || unit == 0x0D || unit == 0;
            if (!plainBreak && LineSeparatorAt(i) == 0)
                continue;
            // ContentEnd leaves out the break, and Next steps past it.
            return {Pos, i, BreakEnd(i, Seen)};
        }
        // A row with no break runs to the chunk's end, with ContentEnd equal to Next; Load reads
        // that as a row that may continue.
        return {Pos, FCount, FCount};
    }

private:
    // A NUL is a break of its own; otherwise one U+2028, then one CR, then
    // one LF make one break.
    qsizetype BreakEnd(qsizetype Index, VPageBreaksSeen& Seen) const
    {
        // A NUL uses one unit and sets no flag in Seen.
        if (At(Index) == 0)
            return Index + 1;
        if (const int separator = LineSeparatorAt(Index)) {
            Seen.Ls = true;
            Index += separator;
        }
        // CR is taken before LF, so "\r\n" is one break but "a\n\rb" gives three rows: "a", an
        // empty row ended by the CR, and "b".
        if (Index < FCount && At(Index) == 0x0D) {
            Seen.Cr = true;
            ++Index;
        }
        if (Index < FCount && At(Index) == 0x0A) {
            Seen.Lf = true;
            ++Index;
        }
        return Index;
    }

    const uchar* FData;
    bool FWide;
    bool FLittle;
    qsizetype FCount;
};

// Where a row longer than the chunk is split: never inside a UTF-8 sequence
// or between the halves of a surrogate pair.
qsizetype VPageSafeCut(const VPageUnits& Units, qsizetype Start)
{
    qsizetype cut = Units.Count();
    if (Units.Wide()) {
        // Moves back over a trailing high surrogate, but only while the row keeps at least one
        // unit.
        if (cut - 1 > Start && QChar::isHighSurrogate(Units.At(cut - 1)))
            --cut;
        return cut;
    }
    // The byte after the chunk is unknown: cut before the chunk's last
    // character, at a byte that starts one.
    --cut;
    // Example: a chunk ending 0x41 0xE2 0x80 starts with cut on 0x80. A continuation byte, so cut
    // moves to 0xE2 and stops, and the row ends before the 0xE2.
    for (int back = 0; back < 3 && cut - 1 > Start && (Units.At(cut) & 0xC0) == 0x80; ++back)
        --cut;
    return cut;
}

// Any U+2028 wins; CR and LF together, or no break at all, count as Dos.
TLineBreakStyle VPageStyleOf(const VPageBreaksSeen& Seen)
{
    if (Seen.Ls)
        return TLineBreakStyle::sffUnicode;
    if (Seen.Cr && !Seen.Lf)
        return TLineBreakStyle::sffMac;
    if (Seen.Lf && !Seen.Cr)
        return TLineBreakStyle::sffUnix;
    return TLineBreakStyle::sffDos;
}

bool VPageIsAscii(QByteArrayView Bytes)
{
    for (const char c : Bytes)
        if (static_cast<uchar>(c) >= 0x80)
            return false;
    return true;
}

// Whether the first page's bytes are UTF-8; a sequence cut by the page's
// end does not count against it.
bool VPageIsUtf8(QFile& File, qint64 PageSize)
{
    // Reads again from the file's start, past the four mark bytes read by ReadTextHeader.
    File.seek(0);
    const QByteArray bytes = File.read(PageSize);
    qsizetype end = bytes.size();
    // Only a full page can have been cut. Example: a page ending 0xE2 0x80 drops the 0x80 in the
    // loop and the 0xE2 after it. A page ending in ASCII loses that last byte, which does not
    // change the result.
    if (end == PageSize) {
        // Drop the last character, which the page's end may have cut.
        while (end > 0 && (static_cast<uchar>(bytes[end - 1]) & 0xC0) == 0x80
               && bytes.size() - end < 3)
            --end;
        if (end > 0)
            --end;
    }
    // The decoder is stateless, so an unfinished or bad sequence shows in hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes).first(end));
    return !text.isNull() && !utf8.hasError();
}

} // namespace

TTextHeader ReadTextHeader(const QString& Filename, qint64 PageSize)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EVirtualStringList(
            QStringLiteral("Cannot open the file \"%1\": %2").arg(Filename, file.errorString()));
    TTextHeader header;
    header.FileSize = file.size();
    // Minus one leaves the longest line unknown until pages are counted.
    header.LongestLine = -1;
    // An empty file is teAscii with EstNumRows left at zero.
    if (header.FileSize == 0) {
        header.Encoding = TTextEncoding::teAscii;
        return header;
    }
    // Assumes about 80 bytes a row: a page of 0x20000 bytes estimates 1638 rows.
    header.EstNumRows = static_cast<quint32>(qMax<qint64>(1, PageSize / 80));
    const QByteArray mark = file.read(4);
    if (mark.startsWith("\xEF\xBB\xBF"))
        header.Encoding = TTextEncoding::teUtf8;
    else if (mark.startsWith("\xFF\xFE"))
        header.Encoding = TTextEncoding::teUtf16LE;
    else if (mark.startsWith("\xFE\xFF"))
        header.Encoding = TTextEncoding::teUtf16BE;
    else
        header.Encoding = VPageIsUtf8(file, PageSize) ? TTextEncoding::teUtf8Plain
                                                      : TTextEncoding::teAnsi;
    return header;
}

// The mark's length in bytes, which the first page skips when it starts at zero.
int PreambleLength(TTextEncoding Encoding)
{
    switch (Encoding) {
    case TTextEncoding::teUtf8:
        return 3;
    case TTextEncoding::teUtf16LE:
    case TTextEncoding::teUtf16BE:
        return 2;
    case TTextEncoding::teAscii:
    case TTextEncoding::teAnsi:
    case TTextEncoding::teUtf8Plain:
        break;
    }
    return 0;
}

QString DecodeRow(QByteArrayView Bytes, TTextEncoding Encoding)
{
    switch (Encoding) {
    case TTextEncoding::teUtf8:
        return QString::fromUtf8(Bytes);
    case TTextEncoding::teUtf16LE:
    case TTextEncoding::teUtf16BE: {
        QStringDecoder decoder(Encoding == TTextEncoding::teUtf16LE ? QStringDecoder::Utf16LE
                                                                    : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        return decoder.decode(Bytes);
    }
    case TTextEncoding::teAnsi:
        return AnsiToUnicode(Bytes);
    case TTextEncoding::teAscii:
    case TTextEncoding::teUtf8Plain:
        break;
    }
    // teAscii and teUtf8Plain are decided row by row: pure ASCII goes through Latin-1, else UTF-8,
    // and a row that fails UTF-8 goes to AnsiToUnicode without changing other rows.
    if (VPageIsAscii(Bytes))
        return QString::fromLatin1(Bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(Bytes);
    return utf8.hasError() ? AnsiToUnicode(Bytes) : text;
}

QString LineBreakOf(TLineBreakStyle Style)
{
    switch (Style) {
    case TLineBreakStyle::sffUnix:
        return QStringLiteral("\n");
    case TLineBreakStyle::sffMac:
        return QStringLiteral("\r");
    case TLineBreakStyle::sffUnicode:
        return QString(QChar(0x2028));
    case TLineBreakStyle::sffDos:
        break;
    }
    return QStringLiteral("\r\n");
}

void TVPage::Load(qint64 PageSize, std::vector<QString>* Rows)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EVirtualStringList(
            QStringLiteral("Cannot open the file \"%1\": %2").arg(Filename, file.errorString()));
    const qint64 fileSize = file.size();
    // EndPos starts at zero, so a new page is a first load until its first Load fixes EndPos.
    const bool firstLoad = EndPos <= StartPos;
    qint64 length = EndPos - StartPos;
    if (firstLoad) {
        // qMin keeps the skipped mark inside a file shorter than the mark.
        if (StartPos == 0)
            StartPos = qMin<qint64>(PreambleLength(Encoding), fileSize);
        const bool multiByte = Encoding == TTextEncoding::teUtf8 || VPageIsUtf16(Encoding);
        // A file smaller than the page is read whole. Multi-byte encodings read twice the bytes of
        // a page.
        length = fileSize < PageSize ? fileSize : PageSize * (multiByte ? 2 : 1);
    }
    if (!file.seek(StartPos))
        throw EVirtualStringList(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(Filename, file.errorString()));
    const QByteArray bytes = file.read(length);
    // An empty read is an error only when bytes were wanted from inside the file.
    if (bytes.isEmpty() && length > 0 && StartPos < fileSize)
        throw EVirtualStringList(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(Filename, file.errorString()));
    // Only the first load sets Eof; later loads keep it.
    if (firstLoad)
        Eof = StartPos + bytes.size() >= fileSize;

    const VPageUnits units(bytes, Encoding);
    VPageBreaksSeen seen;
    quint32 rows = 0;
    LongestLine = 0;
    // The counting mode measures rows in code units and the storing mode in decoded characters. So
    // "é" in UTF-8 counts 2 when counted and 1 when stored.
    const auto emitRow = [&](const VPageRowSpan& Row) {
        ++rows;
        if (DiscardContents || Rows == nullptr) {
            LongestLine = qMax<int>(LongestLine, int(Row.ContentEnd - Row.Start));
            return;
        }
        const int unitBytes = units.UnitBytes();
        QString text = DecodeRow(QByteArrayView(bytes).sliced(Row.Start * unitBytes,
                                                              (Row.ContentEnd - Row.Start) * unitBytes),
                                 Encoding);
        LongestLine = qMax<int>(LongestLine, int(text.size()));
        Rows->push_back(std::move(text));
    };

    // The pending row lags one behind the loop, so the row that touches the chunk's end is known
    // once the loop stops.
    VPageRowSpan pending;
    bool hasPending = false;
    for (qsizetype pos = 0; pos < units.Count();) {
        const VPageRowSpan row = units.NextRow(pos, seen);
        if (hasPending)
            emitRow(pending);
        pending = row;
        hasPending = true;
        pos = row.Next;
    }

    qsizetype consumed = units.Count();
    if (hasPending) {
        // The row that touches the end of a chunk short of the file's end may
        // go on in the next chunk: the next page reads it again from its start.
        if (!firstLoad || Eof) {
            emitRow(pending);
            EndsWithBreak = pending.ContentEnd < pending.Next;
        } else if (rows > 0) {
            consumed = pending.Start;
        } else if (pending.ContentEnd < pending.Next) {
            emitRow(pending);
        } else {
            // A single row with no break fills the whole chunk; emitting its first part keeps
            // EndPos past StartPos, so pages always advance.
            consumed = VPageSafeCut(units, pending.Start);
            emitRow({pending.Start, consumed, consumed});
        }
    }
    if (firstLoad)
        EndPos = StartPos + consumed * units.UnitBytes();
    // Counts every emitted row, also in counting mode, where none are stored.
    LastRow = rows;
    LineBreakStyle = VPageStyleOf(seen);
}
