#pragma once

#include <QtGlobal>

#include <optional>

// The records of a ".zex" index file: a 192-byte header at offset 0, then one
// 56-byte entry per stored row, entry N at 192 + 56 x N. Both are converted
// field by field to and from little-endian bytes; no struct is ever laid over
// file bytes. The object model has a result-set column header of the same
// name, hence the namespace.
namespace DataCompareIndex {

// Entry statuses.
inline constexpr qint8 StatusIdentical = 0;
inline constexpr qint8 StatusInSource = 1;
inline constexpr qint8 StatusInTarget = 2;
inline constexpr qint8 StatusDiffSource = 3;
inline constexpr qint8 StatusDiffTarget = 4;

// Table state codes of Info[0].
inline constexpr quint8 InfoIncomplete = 99;
inline constexpr quint8 InfoHasDifferences = 1;
inline constexpr quint8 InfoWideNoDifferences = 2;

// The chains that link the entries of one kind: Miss (status 1), Add
// (status 2), Diff (statuses 3 and 4). Also the index of FirstDiff.
enum TDCChain { chainMiss = 0, chainAdd = 1, chainDiff = 2 };
// The chain of a status, nothing for identical rows and unknown codes.
std::optional<TDCChain> ChainOfStatus(int Status);

// Positions of the difference bitmap.
inline constexpr int DiffBitmapPositions = 1024;

struct TDataHeader {
    static constexpr int Size = 192;

    quint8 LoadType = 0;
    qint64 TotalRows[5] = {0, 0, 0, 0, 0};
    // First entry of each chain, -1 for none; the four bytes read unsigned
    // name every entry a table can have (see FirstEntry).
    qint32 FirstDiff[3] = {-1, -1, -1};
    quint8 Info[129] = {};

    // A fresh header: no rows, no chains, the table not complete.
    static TDataHeader Incomplete();

    // The first entry of a chain, nothing when the chain is empty.
    std::optional<quint32> FirstEntry(TDCChain Chain) const;
    // Sets the bitmap bit of value position Position; positions from 1024 on
    // are not recorded.
    void SetDiffBit(int Position);
    bool DiffBit(int Position) const;

    void Serialise(char* Out) const;
    static TDataHeader Parse(const char* In);
};

struct TIndexData {
    static constexpr int Size = 56;

    quint32 ID = 0;
    qint64 Start = 0;
    qint8 Status = 0;
    quint32 EndOfRec = 0;
    qint8 Side = 0;
    bool Selected = false;
    quint32 Next_Diff = 0;
    quint32 Next_Miss = 0;
    quint32 Next_Add = 0;
    quint32 Prev_Diff = 0;
    quint32 Prev_Miss = 0;
    quint32 Prev_Add = 0;
    qint8 ManualSelect = 0;   // 0 unchanged, 1 deselected, 2 selected by the user

    // The row block's length: EndOfRec holds only the low 32 bits of the
    // block's end, so blocks stay below 4 GiB in a file of any size.
    quint32 BlockLength() const { return EndOfRec - static_cast<quint32>(Start); }

    quint32& NextOf(TDCChain Chain);
    quint32& PrevOf(TDCChain Chain);
    quint32 NextOf(TDCChain Chain) const;
    quint32 PrevOf(TDCChain Chain) const;

    void Serialise(char* Out) const;
    static TIndexData Parse(const char* In);

    friend bool operator==(const TIndexData&, const TIndexData&) = default;
};

// The byte offset of entry Number in the index file.
inline constexpr qint64 EntryOffset(quint64 Number)
{
    return TDataHeader::Size + static_cast<qint64>(Number) * TIndexData::Size;
}

} // namespace DataCompareIndex
