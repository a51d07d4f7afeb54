#include "model/col_texts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

// The block's head; the cells' end offsets (CellCapacity of them) and the
// texts (TextCapacity UTF-16 units) follow it in the same allocation.
struct TColTexts::TBlock {
    quint32 Count;
    quint32 CellCapacity;
    quint32 TextCapacity;
    quint32 TextLength;

    quint32* Ends() { return reinterpret_cast<quint32*>(this + 1); }
    const quint32* Ends() const { return reinterpret_cast<const quint32*>(this + 1); }
    char16_t* Text() { return reinterpret_cast<char16_t*>(Ends() + CellCapacity); }
    const char16_t* Text() const { return reinterpret_cast<const char16_t*>(Ends() + CellCapacity); }
};

namespace {

size_t ColTextsBlockBytes(size_t Cells, size_t Chars)
{
    static_assert(alignof(quint32) >= alignof(char16_t));
    return sizeof(quint32) * 4 + Cells * sizeof(quint32) + Chars * sizeof(char16_t);
}

// Offsets are 32 bits: a row's texts beyond that are refused, not cut.
quint32 ColTextsCheckedSize(size_t Value)
{
    if (Value > 0xFFFFFFFFu)
        throw std::length_error("row text too long");
    return static_cast<quint32>(Value);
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

TColTexts::TColTexts(TColTexts&& Other) noexcept
    : FBlock(std::exchange(Other.FBlock, nullptr))
{
}

TColTexts& TColTexts::operator=(const TColTexts& Other)
{
    if (this == &Other)
        return *this;
    clear();
    if (!Other.FBlock || Other.FBlock->Count == 0)
        return *this;
    Reallocate(Other.FBlock->Count, Other.FBlock->TextLength);
    FBlock->Count = Other.FBlock->Count;
    FBlock->TextLength = Other.FBlock->TextLength;
    std::memcpy(FBlock->Ends(), Other.FBlock->Ends(), sizeof(quint32) * Other.FBlock->Count);
    std::memcpy(FBlock->Text(), Other.FBlock->Text(), sizeof(char16_t) * Other.FBlock->TextLength);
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
    qsizetype Chars = 0;
    for (const TColData& Cell : Cells)
        Chars += Cell.Text.size();
    Reserve(Cells.size(), Chars);
    for (const TColData& Cell : Cells)
        Append(Cell.Text);
    return *this;
}

TColTexts::~TColTexts()
{
    clear();
}

size_t TColTexts::size() const
{
    return FBlock ? FBlock->Count : 0;
}

QStringView TColTexts::View(size_t Index) const
{
    const quint32 Start = Index == 0 ? 0 : FBlock->Ends()[Index - 1];
    return QStringView(FBlock->Text() + Start, qsizetype(FBlock->Ends()[Index] - Start));
}

void TColTexts::Append(QStringView Text)
{
    const size_t Count = size();
    const size_t Length = FBlock ? FBlock->TextLength : 0;
    const size_t NewLength = ColTextsCheckedSize(Length + size_t(Text.size()));
    if (!FBlock || Count == FBlock->CellCapacity || NewLength > FBlock->TextCapacity) {
        // A cell of this very row would move with the block: copy it first.
        if (FBlock && Text.utf16() >= FBlock->Text() && Text.utf16() < FBlock->Text() + FBlock->TextLength) {
            const QString Kept = Text.toString();
            Append(Kept);
            return;
        }
        const size_t CellCapacity = FBlock ? FBlock->CellCapacity : 0;
        const size_t TextCapacity = FBlock ? FBlock->TextCapacity : 0;
        Reallocate(Count < CellCapacity ? CellCapacity : std::max<size_t>(4, CellCapacity * 2),
                   NewLength <= TextCapacity ? TextCapacity : std::max(NewLength, TextCapacity * 2));
    }
    if (!Text.isEmpty())
        std::memcpy(FBlock->Text() + Length, Text.utf16(), sizeof(char16_t) * size_t(Text.size()));
    FBlock->Ends()[Count] = static_cast<quint32>(NewLength);
    FBlock->Count = static_cast<quint32>(Count + 1);
    FBlock->TextLength = static_cast<quint32>(NewLength);
}

void TColTexts::Assign(std::span<const QString> Texts)
{
    clear();
    size_t Chars = 0;
    for (const QString& Text : Texts)
        Chars += size_t(Text.size());
    Reserve(Texts.size(), qsizetype(Chars));
    for (const QString& Text : Texts)
        Append(Text);
}

void TColTexts::Reserve(size_t Cells, qsizetype Chars)
{
    const size_t WantedChars = ColTextsCheckedSize(size_t(std::max<qsizetype>(Chars, 0)));
    const size_t CellCapacity = FBlock ? FBlock->CellCapacity : 0;
    const size_t TextCapacity = FBlock ? FBlock->TextCapacity : 0;
    if (Cells <= CellCapacity && WantedChars <= TextCapacity)
        return;
    Reallocate(std::max(Cells, CellCapacity), std::max(WantedChars, TextCapacity));
}

void TColTexts::clear()
{
    ::operator delete(FBlock);
    FBlock = nullptr;
}

size_t TColTexts::AllocatedBytes() const
{
    return FBlock ? ColTextsBlockBytes(FBlock->CellCapacity, FBlock->TextCapacity) : 0;
}

void TColTexts::Reallocate(size_t Cells, size_t Chars)
{
    auto* Made = static_cast<TBlock*>(::operator new(ColTextsBlockBytes(Cells, Chars)));
    Made->CellCapacity = ColTextsCheckedSize(Cells);
    Made->TextCapacity = ColTextsCheckedSize(Chars);
    Made->Count = FBlock ? FBlock->Count : 0;
    Made->TextLength = FBlock ? FBlock->TextLength : 0;
    if (FBlock) {
        std::memcpy(Made->Ends(), FBlock->Ends(), sizeof(quint32) * FBlock->Count);
        std::memcpy(Made->Text(), FBlock->Text(), sizeof(char16_t) * FBlock->TextLength);
    }
    ::operator delete(FBlock);
    FBlock = Made;
}
