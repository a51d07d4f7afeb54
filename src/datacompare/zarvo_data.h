#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

// One value cell of a stored row: an 8-byte head (kind, status bits, payload
// length, two number-format bytes) followed by the payload. A reader keeps
// one cell per column and reuses its buffer from row to row.

// The value kinds of the result files: the data type codes of the database
// client, kept as the files store them whatever client reads the rows.
enum TValueKind : quint8 {
    vkString = 1,
    vkExtString = 2,
    vkWideString = 3,
    vkExtWideString = 4,
    vkFixedChar = 5,
    vkFixedWideChar = 6,
    vkInt8 = 7,
    vkInt16 = 8,
    vkInt32 = 9,
    vkInt64 = 10,
    vkUInt8 = 11,
    vkUInt16 = 12,
    vkUInt32 = 13,
    vkUInt64 = 14,
    vkFloat = 15,
    vkNumber = 16,
    vkCurrency = 18,
    vkDate = 21,
    vkTime = 22,
    vkDateTime = 23,
    vkBoolean = 26,
    vkBytes = 27,
    vkVarBytes = 28,
    vkExtVarBytes = 29,
    vkBlob = 30,
    vkMemo = 31,
    vkWideMemo = 32,
    vkVariant = 33,
    vkGuid = 38,
    vkXML = 40,
    vkOraText = 100,
    vkOraString = 101,
    vkOraNString = 102,
    vkOraRawLob = 103,
    vkOraClob = 104,
    vkOraNClob = 105,
    vkOraText106 = 106,
    vkOraText107 = 107,
    vkOraTimeStamp109 = 109,
    vkOraTimeStamp110 = 110,
    vkOraTimeStamp111 = 111,
    vkOraInterval112 = 112,
    vkOraInterval113 = 113,
    vkOraFloat114 = 114,
    vkOraFloat116 = 116,
    vkOraFloat117 = 117,
    vkOraText118 = 118,
    vkOraText119 = 119,
    vkOraText120 = 120,
    vkOraText121 = 121,
    vkOraText122 = 122,
};

// How a kind's payload is laid out.
enum class TPayloadRule : quint8 {
    AnsiText,        // 8-bit characters (UTF-16LE for the Oracle reader)
    Utf16Text,       // UTF-16LE
    SignedInt,       // two's complement of Width bytes
    UnsignedInt,     // binary of Width bytes
    Double,          // 8-byte IEEE double
    FloatOrSingle,   // a double, or a 4-byte single when NumForm is (not 255, 255)
    DayNumber,       // 4-byte day number, 0001-01-01 being day 1
    MilliSeconds,    // 4-byte milliseconds since midnight
    DateTimeMsecs,   // a double of day number x 86400000 + milliseconds; Oracle: UTF-16LE text
    Boolean,         // 1 byte, 0 false
    RawBytes,        // the bytes as they are
    LargeObject,     // raw bytes; MySQL text objects UTF-8 when NumForm[0] is 1
    Variant,         // UTF-16LE text, raw bytes when NumForm[0] is 9
};

struct TValueKindInfo {
    TValueKind Kind;
    TPayloadRule Rule;
    quint8 Width;    // the payload's size for fixed-size rules, else 0
    bool IsText;     // quoted in CSV exports, given the text NULL style
};

// The entry of a kind code, or nullptr for a code no reader writes.
const TValueKindInfo* ValueKindInfo(quint8 Code);
// Every known kind, in code order.
std::span<const TValueKindInfo> ValueKinds();

// Bits of a cell's Status.
inline constexpr quint8 ZarvoNullBit = 1;
inline constexpr quint8 ZarvoDiffersBit = 2;

// A cell's head fields, in 8 bytes: two cells whose heads are the same
// hold values of one kind, number form, state and length.
struct TZarvoHead {
    quint8 ValType = 0;
    quint8 Status = 0;
    quint8 NumForm[2] = {0, 0};
    qint32 ActualSz = 0;
};
static_assert(sizeof(TZarvoHead) == 8);

struct TZarvoData : TZarvoHead {
    static constexpr int HeadSize = 8;

    TZarvoData() = default;
    TZarvoData(const TZarvoData& Other);
    TZarvoData(TZarvoData&& Other) noexcept;
    TZarvoData& operator=(const TZarvoData& Other);
    TZarvoData& operator=(TZarvoData&& Other) noexcept;
    ~TZarvoData();

    bool IsNull() const { return (Status & ZarvoNullBit) != 0; }
    bool Differs() const { return (Status & ZarvoDiffersBit) != 0; }
    // The bytes that follow the head: none for NULL and for a length of 0
    // or less.
    qint32 PayloadSize() const { return IsNull() || ActualSz <= 0 ? 0 : ActualSz; }
    // Head and payload, as the cell takes room in a row block.
    qint64 CellLength() const { return HeadSize + PayloadSize(); }

    // The payload buffer, which holds Sz() bytes and two spare zero bytes
    // (room for a terminator).
    char* Value() { return FData; }
    const char* Value() const { return FData; }
    qint32 Sz() const { return FRoom == 0 ? 0 : FRoom - 2; }
    // Makes room for Size payload bytes, keeping a larger buffer; the new
    // bytes are zero.
    void Reserve(qint32 Size)
    {
        if (Size < 0 || Size > FRoom - 2)
            Grow(Size);
    }
    // NULL: status bit set, no payload.
    void SetNull()
    {
        Status = ZarvoNullBit;
        ActualSz = 0;
    }
    // A value of Size bytes copied into the buffer; Status 0.
    void SetPayload(const void* Data, qint32 Size)
    {
        Reserve(Size);
        if (Size > 0)
            std::memcpy(FData, Data, static_cast<std::size_t>(Size));
        // The spare bytes after the value stay a terminator for text readers.
        FData[Size] = 0;
        FData[Size + 1] = 0;
        Status = 0;
        ActualSz = Size;
    }

    // Makes this cell hold From's head and value, for a buffer that keeps
    // its cells from row to row. A short value is copied; a long one
    // trades places with this cell's (the two cells swap, and From keeps
    // its kind and number form), so that it is not copied again.
    void TakeValue(TZarvoData& From)
    {
        if (!OnHeap() && !From.OnHeap()) {
            // The whole inline room at once: the value and its spare bytes.
            CopyHead(From);
            FRoom = From.FRoom;
            std::memcpy(FInline, From.FInline, sizeof FInline);
            return;
        }
        if (From.PayloadSize() > TradeAbove) {
            TradeValue(From);
            return;
        }
        SetPayload(From.FData, From.PayloadSize());
        CopyHead(From);
    }

    // The 8 head bytes at Out, little-endian, ActualSz unaligned at offset 2.
    void WriteHead(char* Out) const;
    // The head fields from 8 bytes at In; the buffer is left alone.
    void ReadHead(const char* In);

private:
    // A payload this short (with its two spare bytes) lies in the cell
    // itself, so that a row of numbers, dates and short texts is one block
    // of memory: the merge on another thread than the reader's then fetches
    // a row's cells without a fetch per value.
    static constexpr int InlineRoom = 28;

    // Values longer than this are traded rather than copied by TakeValue.
    static constexpr qint32 TradeAbove = 256;

    // The head fields one by one, each read as it was written: a reader
    // sets a row's state and length just before the row is copied, and a
    // read of the whole head at once would wait for those writes to reach
    // the cache instead of taking them as they are.
    void CopyHead(const TZarvoHead& From)
    {
        ValType = From.ValType;
        Status = From.Status;
        NumForm[0] = From.NumForm[0];
        NumForm[1] = From.NumForm[1];
        ActualSz = From.ActualSz;
    }
    void Grow(qint32 Size);
    void TradeValue(TZarvoData& From);
    bool OnHeap() const { return FData != FInline; }

    // FInline, or a buffer of FRoom bytes of the cell's own.
    char* FData = FInline;
    // The bytes reserved, spare bytes included; 0 before the first Reserve.
    qint32 FRoom = 0;
    char FInline[InlineRoom];
};

// The bytes of a row block: each cell's head and payload, in order.
qint64 RowBlockLength(std::span<const TZarvoData> Cells);

// The cells of a row block read from FileName, one per cell of the block,
// reusing the buffers of the cells already in Cells. A cell that runs past
// the block's end throws ESqlqrxError naming the file; a length below 0
// reads as 0, a value without payload.
void ReadRowCells(std::span<const char> Block, std::vector<TZarvoData>& Cells, const QString& FileName);
