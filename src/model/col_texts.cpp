/*
 * Stores a row's cell texts in one allocation, grown by reallocating. Every append goes through
 * MakeRoom, which may widen the block from one byte a character to UTF-16, then a copy of the
 * characters, then EndCell, which records where the cell ends. Reading slices a cell between its
 * end offset and the previous cell's. PackInto moves a row into caller memory marked borrowed,
 * which FreeBlock never frees and the next append leaves behind.
 */
#include "model/col_texts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <stdexcept>
#include <utility>

// The block's head; the cells' end offsets (CellCapacity of them) and the
// texts (TextCapacity characters, a byte each in Latin-1, two when Wide)
// follow it in the same allocation.
struct TColTexts::TBlock {
    quint32 Count;
    quint32 CellCapacity : 30;
    quint32 Wide : 1;
    // The memory is someone else's (PackInto): never freed by the row.
    quint32 Borrowed : 1;
    quint32 TextCapacity;
    quint32 TextLength;

    quint32* Ends() { return reinterpret_cast<quint32*>(this + 1); }
    const quint32* Ends() const { return reinterpret_cast<const quint32*>(this + 1); }
    char* Bytes() { return reinterpret_cast<char*>(Ends() + CellCapacity); }
    const char* Bytes() const { return reinterpret_cast<const char*>(Ends() + CellCapacity); }
    char16_t* Units() { return reinterpret_cast<char16_t*>(Bytes()); }
    const char16_t* Units() const { return reinterpret_cast<const char16_t*>(Bytes()); }
    size_t CharSize() const { return Wide ? sizeof(char16_t) : 1; }
};

namespace {

// A head of four 32-bit words, one end offset per cell, then the characters; e.g. 3 cells with 10
// Latin-1 characters in all take 16 + 12 + 10 = 38 bytes.
size_t ColTextsBlockBytes(size_t Cells, size_t Chars, bool Wide)
{
    static_assert(alignof(quint32) >= alignof(char16_t));
    return sizeof(quint32) * 4 + Cells * sizeof(quint32) + Chars * (Wide ? sizeof(char16_t) : 1);
}

// Offsets are 32 bits: a row's texts beyond that are refused, not cut.
quint32 ColTextsCheckedSize(size_t Value)
{
    if (Value > 0xFFFFFFFFu)
        throw std::length_error("row text too long");
    return static_cast<quint32>(Value);
}

// Cell counts keep two bits of their word for the block's width and owner.
quint32 ColTextsCheckedCells(size_t Value)
{
    if (Value > 0x3FFFFFFFu)
        throw std::length_error("row has too many cells");
    return static_cast<quint32>(Value);
}

bool FitsLatin1(QStringView Text)
{
    // The OR of every unit stays below 0x100 only if each unit does; e.g. "é" (0xE9) fits, "€"
    // (0x20AC) does not.
    char16_t Bits = 0;
    for (const QChar Unit : Text)
        Bits |= Unit.unicode();
    return Bits < 0x100;
}

bool IsAscii(const char* Text, size_t Count)
{
    unsigned char Bits = 0;
    for (size_t Index = 0; Index < Count; ++Index)
        Bits |= static_cast<unsigned char>(Text[Index]);
    return Bits < 0x80;
}

void WidenInto(char16_t* Out, const char* In, size_t Count)
{
    for (size_t Index = 0; Index < Count; ++Index)
        Out[Index] = static_cast<unsigned char>(In[Index]);
}

void NarrowInto(char* Out, const char16_t* In, size_t Count)
{
    // Exact only for units below 0x100, which the caller checks with FitsLatin1 first.
    for (size_t Index = 0; Index < Count; ++Index)
        Out[Index] = static_cast<char>(In[Index]);
}

} // namespace

TColTexts::TColTexts(std::initializer_list<TColData> Cells)
{
    *this = Cells;
}

TColTexts::TColTexts(const TColTexts& Other)
{
    *this = Other;
}

TColTexts& TColTexts::operator=(const TColTexts& Other)
{
    // Self-assignment would clear the very block it is about to copy.
    if (this == &Other)
        return *this;
    clear();
    if (!Other.FBlock || Other.FBlock->Count == 0)
        return *this;
    // Reallocate on the cleared row makes an owned block of exactly Other's cells and texts, in
    // Other's width, so a copy of a packed, borrowed row owns its block.
    Reallocate(Other.FBlock->Count, Other.FBlock->TextLength, Other.FBlock->Wide);
    FBlock->Count = Other.FBlock->Count;
    FBlock->TextLength = Other.FBlock->TextLength;
    std::memcpy(FBlock->Ends(), Other.FBlock->Ends(), sizeof(quint32) * Other.FBlock->Count);
    std::memcpy(FBlock->Bytes(), Other.FBlock->Bytes(), Other.FBlock->CharSize() * Other.FBlock->TextLength);
    return *this;
}

TColTexts& TColTexts::operator=(TColTexts&& Other) noexcept
{
    if (this != &Other) {
        clear();
        FBlock = std::exchange(Other.FBlock, nullptr);
    }
    return *this;
}

TColTexts& TColTexts::operator=(std::initializer_list<TColData> Cells)
{
    clear();
    // Totals are reserved first so the appends below allocate at most once more, when a text
    // forces UTF-16.
    qsizetype Chars = 0;
    for (const TColData& Cell : Cells)
        Chars += Cell.Text.size();
    Reserve(Cells.size(), Chars);
    for (const TColData& Cell : Cells)
        Append(Cell.Text);
    return *this;
}

size_t TColTexts::size() const
{
    return FBlock ? FBlock->Count : 0;
}

QAnyStringView TColTexts::View(size_t Index) const
{
    // A cell spans from the previous cell's end to its own; e.g. ends 2, 2, 5 make cell 1 empty
    // and cell 2 the characters 2 to 4.
    const quint32 Start = Index == 0 ? 0 : FBlock->Ends()[Index - 1];
    const auto Length = qsizetype(FBlock->Ends()[Index] - Start);
    if (FBlock->Wide)
        return QStringView(FBlock->Units() + Start, Length);
    return QLatin1StringView(FBlock->Bytes() + Start, Length);
}

void TColTexts::Append(QAnyStringView Text)
{
    // A cell of this very row would move with the block: copy it first.
    if (FBlock && Text.data() >= static_cast<const void*>(FBlock->Bytes())
        && Text.data() < static_cast<const void*>(FBlock->Bytes() + FBlock->CharSize() * FBlock->TextLength)) {
        // The copy must outlive the reallocation that AppendUtf16 may do.
        const QString Kept = Text.toString();
        AppendUtf16(Kept);
        return;
    }
    Text.visit([this](auto View) {
        using TView = decltype(View);
        if constexpr (std::is_same_v<TView, QLatin1StringView>) {
            AppendLatin1(View);
        } else if constexpr (std::is_same_v<TView, QStringView>) {
            AppendUtf16(View);
        } else {
            // UTF-8: plain ASCII is Latin-1 as it is.
            const auto* Bytes = reinterpret_cast<const char*>(View.data());
            // A byte of 0x80 or more means multibyte UTF-8, decoded to UTF-16, which AppendUtf16
            // may still narrow to Latin-1.
            if (IsAscii(Bytes, size_t(View.size())))
                AppendLatin1(QLatin1StringView(Bytes, View.size()));
            else
                AppendUtf16(QString::fromUtf8(Bytes, View.size()));
        }
    });
}

void TColTexts::AppendLatin1(QLatin1StringView Text)
{
    const auto Chars = size_t(Text.size());
    // A Latin-1 text never widens the block; it is widened only to fit a block that is already
    // UTF-16.
    const bool Wide = FBlock && FBlock->Wide;
    MakeRoom(Chars, Wide);
    if (Wide)
        WidenInto(FBlock->Units() + FBlock->TextLength, Text.data(), Chars);
    else if (Chars > 0)
        std::memcpy(FBlock->Bytes() + FBlock->TextLength, Text.data(), Chars);
    EndCell(Chars);
}

void TColTexts::AppendUtf16(QStringView Text)
{
    const auto Chars = size_t(Text.size());
    // The first text beyond Latin-1 widens the whole block, which then stays UTF-16 for later
    // cells.
    const bool Wide = (FBlock && FBlock->Wide) || !FitsLatin1(Text);
    MakeRoom(Chars, Wide);
    if (!Wide)
        NarrowInto(FBlock->Bytes() + FBlock->TextLength, Text.utf16(), Chars);
    else if (Chars > 0)
        std::memcpy(FBlock->Units() + FBlock->TextLength, Text.utf16(), sizeof(char16_t) * Chars);
    EndCell(Chars);
}

void TColTexts::MakeRoom(size_t Chars, bool Wide)
{
    const size_t Count = size();
    const size_t Length = FBlock ? FBlock->TextLength : 0;
    // Checked before any allocation, so a total past 32 bits throws and leaves the row unchanged.
    const size_t NewLength = ColTextsCheckedSize(Length + Chars);
    const size_t CellCapacity = FBlock ? FBlock->CellCapacity : 0;
    const size_t TextCapacity = FBlock ? FBlock->TextCapacity : 0;
    const bool Widens = FBlock && Wide && !FBlock->Wide;
    // Widening forces a new block even when room remains, since each character then needs two
    // bytes.
    if (FBlock && !Widens && Count < CellCapacity && NewLength <= TextCapacity)
        return;
    // Cells double from at least 4 and text grows to at least twice its room; e.g. an empty row
    // given "abc" gets 4 cells and 3 characters, then "de" needs 5 and gets 6.
    Reallocate(Count < CellCapacity ? CellCapacity : std::max<size_t>(4, CellCapacity * 2),
               NewLength <= TextCapacity ? TextCapacity : std::max(NewLength, TextCapacity * 2), Wide);
}

void TColTexts::EndCell(size_t Chars)
{
    // MakeRoom must run first so that Count is below CellCapacity here.
    const quint32 NewLength = FBlock->TextLength + static_cast<quint32>(Chars);
    FBlock->Ends()[FBlock->Count] = NewLength;
    FBlock->Count = FBlock->Count + 1;
    FBlock->TextLength = NewLength;
}

void TColTexts::Assign(std::span<const QString> Texts)
{
    clear();
    size_t Chars = 0;
    for (const QString& Text : Texts)
        Chars += size_t(Text.size());
    // The row is empty and narrow after clear, so a text beyond Latin-1 widens it once, at these
    // same capacities.
    Reserve(Texts.size(), qsizetype(Chars));
    for (const QString& Text : Texts)
        AppendUtf16(Text);
}

void TColTexts::Reserve(size_t Cells, qsizetype Chars)
{
    // A negative Chars counts as zero; Reserve never shrinks and keeps the block's width.
    const size_t WantedChars = ColTextsCheckedSize(size_t(std::max<qsizetype>(Chars, 0)));
    const size_t CellCapacity = FBlock ? FBlock->CellCapacity : 0;
    const size_t TextCapacity = FBlock ? FBlock->TextCapacity : 0;
    if (Cells <= CellCapacity && WantedChars <= TextCapacity)
        return;
    Reallocate(std::max(Cells, CellCapacity), std::max(WantedChars, TextCapacity), FBlock && FBlock->Wide);
}

void TColTexts::Squeeze()
{
    if (!FBlock)
        return;
    if (FBlock->Count == 0) {
        clear();
        return;
    }
    if (FBlock->CellCapacity != FBlock->Count || FBlock->TextCapacity != FBlock->TextLength)
        Reallocate(FBlock->Count, FBlock->TextLength, FBlock->Wide);
}

void TColTexts::clear()
{
    FreeBlock();
    FBlock = nullptr;
}

void TColTexts::FreeBlock()
{
    // A borrowed block belongs to whoever gave PackInto its memory.
    if (FBlock && !FBlock->Borrowed)
        ::operator delete(FBlock);
}

size_t TColTexts::AllocatedBytes() const
{
    return FBlock ? ColTextsBlockBytes(FBlock->CellCapacity, FBlock->TextCapacity, FBlock->Wide) : 0;
}

size_t TColTexts::PackedBytes() const
{
    return size() == 0 ? 0 : ColTextsBlockBytes(FBlock->Count, FBlock->TextLength, FBlock->Wide);
}

void TColTexts::PackInto(void* Memory)
{
    if (size() == 0) {
        clear();
        return;
    }
    auto* Packed = static_cast<TBlock*>(Memory);
    if (FBlock->CellCapacity == FBlock->Count && FBlock->TextCapacity == FBlock->TextLength) {
        // A block of exactly its cells and texts (as a row made in one go
        // has) is laid out as the packed one: one copy.
        std::memcpy(Memory, FBlock, PackedBytes());
        Packed->Borrowed = 1;
    } else {
        Packed->Count = FBlock->Count;
        Packed->CellCapacity = FBlock->Count;
        Packed->Wide = FBlock->Wide;
        Packed->Borrowed = 1;
        Packed->TextCapacity = FBlock->TextLength;
        Packed->TextLength = FBlock->TextLength;
        std::memcpy(Packed->Ends(), FBlock->Ends(), sizeof(quint32) * FBlock->Count);
        std::memcpy(Packed->Bytes(), FBlock->Bytes(), FBlock->CharSize() * FBlock->TextLength);
    }
    // Frees the row's own old block; one that was already borrowed is just dropped.
    FreeBlock();
    FBlock = Packed;
}

void TColTexts::Reallocate(size_t Cells, size_t Chars, bool Wide)
{
    // A packed block has no spare room, so any append to a packed row ends here and leaves the
    // borrowed memory behind.
    auto* Made = static_cast<TBlock*>(::operator new(ColTextsBlockBytes(Cells, Chars, Wide)));
    Made->CellCapacity = ColTextsCheckedCells(Cells);
    Made->Wide = Wide ? 1 : 0;
    // The new block is owned even when the old one was borrowed.
    Made->Borrowed = 0;
    Made->TextCapacity = ColTextsCheckedSize(Chars);
    Made->Count = FBlock ? FBlock->Count : 0;
    Made->TextLength = FBlock ? FBlock->TextLength : 0;
    if (FBlock) {
        std::memcpy(Made->Ends(), FBlock->Ends(), sizeof(quint32) * FBlock->Count);
        // A change of width here only ever widens, so the old Latin-1 bytes are widened into
        // UTF-16.
        if (FBlock->Wide == Made->Wide)
            std::memcpy(Made->Bytes(), FBlock->Bytes(), FBlock->CharSize() * FBlock->TextLength);
        else
            WidenInto(Made->Units(), FBlock->Bytes(), FBlock->TextLength);
    }
    FreeBlock();
    FBlock = Made;
}
