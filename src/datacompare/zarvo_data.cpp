/*
 * Implements the kind lookup for stored value cells, the cell's buffer ownership and its 8-byte
 * head on disk. A cell keeps its payload either in its inline room or in a heap buffer of exactly
 * the reserved bytes, two spare zero bytes included. Copies, moves and TradeValue keep FData and
 * FRoom in step, so that only a heap buffer is ever freed. ReadRowCells walks a row block head by
 * head and reuses the previous row's cells, and RowBlockLength measures the same layout.
 */
#include "datacompare/zarvo_data.h"

#include "core/sqlqrx_error.h"

#include <QtEndian>

#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

using R = TPayloadRule;

// One row per kind the result files know, in code order.
constexpr std::array KindTable{
    TValueKindInfo{vkString, R::AnsiText, 0, true},
    TValueKindInfo{vkExtString, R::AnsiText, 0, true},
    TValueKindInfo{vkWideString, R::Utf16Text, 0, true},
    TValueKindInfo{vkExtWideString, R::Utf16Text, 0, true},
    TValueKindInfo{vkFixedChar, R::AnsiText, 0, false},
    TValueKindInfo{vkFixedWideChar, R::Utf16Text, 0, false},
    TValueKindInfo{vkInt8, R::SignedInt, 1, false},
    TValueKindInfo{vkInt16, R::SignedInt, 2, false},
    TValueKindInfo{vkInt32, R::SignedInt, 4, false},
    TValueKindInfo{vkInt64, R::SignedInt, 8, false},
    TValueKindInfo{vkUInt8, R::UnsignedInt, 1, false},
    TValueKindInfo{vkUInt16, R::UnsignedInt, 2, false},
    TValueKindInfo{vkUInt32, R::UnsignedInt, 4, false},
    TValueKindInfo{vkUInt64, R::UnsignedInt, 8, false},
    TValueKindInfo{vkFloat, R::FloatOrSingle, 0, false},
    TValueKindInfo{vkNumber, R::Double, 8, false},
    TValueKindInfo{vkCurrency, R::Double, 8, false},
    TValueKindInfo{vkDate, R::DayNumber, 4, false},
    TValueKindInfo{vkTime, R::MilliSeconds, 4, false},
    TValueKindInfo{vkDateTime, R::DateTimeMsecs, 0, false},
    TValueKindInfo{vkBoolean, R::Boolean, 1, false},
    TValueKindInfo{vkBytes, R::RawBytes, 0, false},
    TValueKindInfo{vkVarBytes, R::RawBytes, 0, false},
    TValueKindInfo{vkExtVarBytes, R::RawBytes, 0, false},
    TValueKindInfo{vkBlob, R::LargeObject, 0, false},
    TValueKindInfo{vkMemo, R::AnsiText, 0, true},
    TValueKindInfo{vkWideMemo, R::Utf16Text, 0, true},
    TValueKindInfo{vkVariant, R::Variant, 0, true},
    TValueKindInfo{vkGuid, R::AnsiText, 0, true},
    TValueKindInfo{vkXML, R::Utf16Text, 0, true},
    TValueKindInfo{vkOraText, R::Utf16Text, 0, true},
    TValueKindInfo{vkOraString, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraNString, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraRawLob, R::RawBytes, 0, false},
    TValueKindInfo{vkOraClob, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraNClob, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraText106, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraText107, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraTimeStamp109, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraTimeStamp110, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraTimeStamp111, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraInterval112, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraInterval113, R::Utf16Text, 0, false},
    TValueKindInfo{vkOraFloat114, R::Double, 8, false},
    TValueKindInfo{vkOraFloat116, R::Double, 8, false},
    TValueKindInfo{vkOraFloat117, R::Double, 8, false},
    TValueKindInfo{vkOraText118, R::Utf16Text, 0, true},
    TValueKindInfo{vkOraText119, R::Utf16Text, 0, true},
    TValueKindInfo{vkOraText120, R::Utf16Text, 0, true},
    TValueKindInfo{vkOraText121, R::Utf16Text, 0, true},
    TValueKindInfo{vkOraText122, R::Utf16Text, 0, false},
};

// Codes must rise strictly, which rules out duplicates and keeps ValueKinds in code order.
constexpr bool InCodeOrder()
{
    for (std::size_t i = 1; i < KindTable.size(); ++i) {
        if (KindTable[i - 1].Kind >= KindTable[i].Kind) {
            return false;
        }
    }
    return true;
}
static_assert(InCodeOrder(), "the kind table is listed by code");

// The place in KindTable of each code, NoKind for a code no reader writes:
// the value comparisons look kinds up per cell.
constexpr quint8 NoKind = 0xFF;
// Every place must stay below the NoKind marker, so no real place reads as NoKind.
static_assert(KindTable.size() < NoKind);

// Every one of the 256 codes starts as NoKind, then each row writes its place at its code:
// vkCurrency (18) gets place 16.
constexpr std::array<quint8, 256> KindPlaces()
{
    std::array<quint8, 256> Places{};
    Places.fill(NoKind);
    for (std::size_t i = 0; i < KindTable.size(); ++i) {
        Places[KindTable[i].Kind] = static_cast<quint8>(i);
    }
    return Places;
}
constexpr std::array<quint8, 256> KindPlace = KindPlaces();

} // namespace

// Any quint8 indexes the array directly, so an unlisted code such as 17 costs one load and yields
// nullptr.
const TValueKindInfo* ValueKindInfo(quint8 Code)
{
    const quint8 Place = KindPlace[Code];
    return Place == NoKind ? nullptr : &KindTable[Place];
}

std::span<const TValueKindInfo> ValueKinds()
{
    return KindTable;
}

TZarvoData::TZarvoData(const TZarvoData& Other)
    : TZarvoHead(Other)
{
    // A cell never reserved stays inline; otherwise Grow(FRoom - 2) gives exactly Other's FRoom,
    // and the copy takes the spare bytes too.
    if (Other.FRoom > 0) {
        Grow(Other.FRoom - 2);
        std::memcpy(FData, Other.FData, static_cast<std::size_t>(Other.FRoom));
    }
}

TZarvoData::TZarvoData(TZarvoData&& Other) noexcept
    : TZarvoHead(Other)
    , FRoom(Other.FRoom)
{
    // A heap buffer changes owner and Other becomes an empty inline cell, so only one destructor
    // frees it; Other's head fields stay as they were.
    if (Other.OnHeap()) {
        FData = Other.FData;
        Other.FData = Other.FInline;
        Other.FRoom = 0;
    } else {
        std::memcpy(FInline, Other.FInline, static_cast<std::size_t>(FRoom));
    }
}

TZarvoData& TZarvoData::operator=(const TZarvoData& Other)
{
    if (this != &Other) {
        // The copy happens first, so a failing allocation leaves this cell unchanged.
        TZarvoData Copy(Other);
        *this = std::move(Copy);
    }
    return *this;
}

TZarvoData& TZarvoData::operator=(TZarvoData&& Other) noexcept
{
    if (this == &Other)
        return *this;
    // The else branch then points FData back at FInline, since it may still hold the freed
    // pointer.
    if (OnHeap())
        delete[] FData;
    static_cast<TZarvoHead&>(*this) = Other;
    FRoom = Other.FRoom;
    if (Other.OnHeap()) {
        FData = Other.FData;
        Other.FData = Other.FInline;
        Other.FRoom = 0;
    } else {
        FData = FInline;
        std::memcpy(FInline, Other.FInline, static_cast<std::size_t>(FRoom));
    }
    return *this;
}

TZarvoData::~TZarvoData()
{
    if (OnHeap())
        delete[] FData;
}

void TZarvoData::Grow(qint32 Size)
{
    // Negative sizes, and sizes whose two spare bytes would overflow qint32, are refused; Reserve
    // passes them on to this check.
    if (Size < 0 || Size > std::numeric_limits<qint32>::max() - 2) {
        throw std::invalid_argument("payload size out of range");
    }
    const qint32 Wanted = Size + 2;
    if (Wanted <= FRoom) {
        return;
    }
    // Size 26 wants 28 bytes and stays inline; Size 30 wants 32 and moves to a heap buffer,
    // carrying the old FRoom bytes over.
    if (Wanted > InlineRoom) {
        // Exactly the room asked for, as a buffer that only ever grows to the
        // longest value of its column.
        char* Buffer = new char[static_cast<std::size_t>(Wanted)];
        std::memcpy(Buffer, FData, static_cast<std::size_t>(FRoom));
        if (OnHeap())
            delete[] FData;
        FData = Buffer;
    }
    // Only the added bytes are zeroed, so the kept payload survives and the new tail, spare bytes
    // included, reads as zero.
    std::memset(FData + FRoom, 0, static_cast<std::size_t>(Wanted - FRoom));
    FRoom = Wanted;
}

void TZarvoData::TradeValue(TZarvoData& From)
{
    // std::swap moves whole cells, so From would take this cell's kind and number form; saving
    // them first lets From keep its own while it takes this cell's old buffer, status and length.
    const quint8 Kind = From.ValType;
    const quint8 Form[2] = {From.NumForm[0], From.NumForm[1]};
    std::swap(*this, From);
    From.ValType = Kind;
    From.NumForm[0] = Form[0];
    From.NumForm[1] = Form[1];
}

void TZarvoData::WriteHead(char* Out) const
{
    // Offsets: 0 kind, 1 status, 2 to 5 length, 6 and 7 number form; ReadHead reads the same ones.
    Out[0] = static_cast<char>(ValType);
    Out[1] = static_cast<char>(Status);
    qToLittleEndian<qint32>(ActualSz, Out + 2);
    Out[6] = static_cast<char>(NumForm[0]);
    Out[7] = static_cast<char>(NumForm[1]);
}

void TZarvoData::ReadHead(const char* In)
{
    ValType = static_cast<quint8>(In[0]);
    Status = static_cast<quint8>(In[1]);
    ActualSz = qFromLittleEndian<qint32>(In + 2);
    NumForm[0] = static_cast<quint8>(In[6]);
    NumForm[1] = static_cast<quint8>(In[7]);
}

// A 4-byte value cell and a NULL cell give 8 + 4 + 8 = 20.
qint64 RowBlockLength(std::span<const TZarvoData> Cells)
{
    qint64 length = 0;
    for (const TZarvoData& cell : Cells) {
        length += cell.CellLength();
    }
    return length;
}

void ReadRowCells(std::span<const char> Block, std::vector<TZarvoData>& Cells, const QString& FileName)
{
    // An empty block yields no cells, and the final resize drops the extra cells of a longer
    // previous row.
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < Block.size()) {
        if (Block.size() - pos < TZarvoData::HeadSize) {
            throw ESqlqrxError(QStringLiteral("The data compare file %1 is damaged: a value is cut short").arg(FileName));
        }
        // Growth may move the cells; the noexcept move keeps each heap buffer owned once, and the
        // reference below is taken after it.
        if (Cells.size() <= count) {
            Cells.emplace_back();
        }
        TZarvoData& cell = Cells[count++];
        cell.ReadHead(Block.data() + pos);
        pos += TZarvoData::HeadSize;
        // This is 0 for a NULL cell or a length below 1, so such a cell uses only its head.
        const auto size = static_cast<std::size_t>(cell.PayloadSize());
        // Comparing the remaining bytes avoids an overflowing pos + size.
        if (Block.size() - pos < size) {
            throw ESqlqrxError(QStringLiteral("The data compare file %1 is damaged: a value is cut short").arg(FileName));
        }
        // SetPayload clears Status and rewrites ActualSz with size, so the read status is put
        // back, while a negative length ends up as 0.
        const quint8 status = cell.Status;
        cell.SetPayload(Block.data() + pos, static_cast<qint32>(size));
        cell.Status = status;
        pos += size;
    }
    Cells.resize(count);
}
