/*
 * Converts the index file's header and entries to and from fixed little-endian byte layouts, and
 * maps entry statuses to the three chains that link entries of one kind. Put and Get move one
 * integer at a byte offset, so Serialise and Parse name each field's offset explicitly. Serialise
 * zeroes the whole record first, so the gaps between fields are written as zeros. The header's
 * Info array holds the table state in byte 0 and a difference bitmap in the bytes after it.
 */
#include "datacompare/dc_index_records.h"

#include <QtEndian>

#include <cstring>

namespace DataCompareIndex {

namespace {

template <typename T>
void Put(char* Out, int Offset, T Value)
{
    qToLittleEndian<T>(Value, Out + Offset);
}

template <typename T>
T Get(const char* In, int Offset)
{
    return qFromLittleEndian<T>(In + Offset);
}

} // namespace

std::optional<TDCChain> ChainOfStatus(int Status)
{
    switch (Status) {
    case StatusInSource:
        return chainMiss;
    case StatusInTarget:
        return chainAdd;
    case StatusDiffSource:
    case StatusDiffTarget:
        return chainDiff;
    default:
        return std::nullopt;
    }
}

TDataHeader TDataHeader::Incomplete()
{
    TDataHeader header;
    header.Info[0] = InfoIncomplete;
    return header;
}

std::optional<quint32> TDataHeader::FirstEntry(TDCChain Chain) const
{
    // Read back unsigned, the stored -1 is 0xFFFFFFFF, the one value meaning an empty chain; any
    // other number is an entry, even one above the signed range.
    const auto first = static_cast<quint32>(FirstDiff[Chain]);
    if (first == 0xFFFFFFFFu) {
        return std::nullopt;
    }
    return first;
}

void TDataHeader::SetDiffBit(int Position)
{
    if (Position >= 0 && Position < DiffBitmapPositions) {
        // Byte 0 of Info is the table state, so the bitmap starts at Info[1]: position 10 sets bit
        // 2 of Info[2], and 1024 positions fill Info[1] to Info[128].
        Info[Position / 8 + 1] |= static_cast<quint8>(1u << (Position % 8));
    }
}

bool TDataHeader::DiffBit(int Position) const
{
    return Position >= 0 && Position < DiffBitmapPositions && (Info[Position / 8 + 1] >> (Position % 8)) & 1u;
}

void TDataHeader::Serialise(char* Out) const
{
    std::memset(Out, 0, Size);
    Out[0] = static_cast<char>(LoadType);
    for (int i = 0; i < 5; ++i) {
        Put<qint64>(Out, 8 + 8 * i, TotalRows[i]);
    }
    for (int i = 0; i < 3; ++i) {
        Put<qint32>(Out, 48 + 4 * i, FirstDiff[i]);
    }
    // Info fills bytes 60 to 188; bytes 189 to 191 stay zero.
    std::memcpy(Out + 60, Info, sizeof Info);
}

TDataHeader TDataHeader::Parse(const char* In)
{
    TDataHeader header;
    header.LoadType = static_cast<quint8>(In[0]);
    for (int i = 0; i < 5; ++i) {
        header.TotalRows[i] = Get<qint64>(In, 8 + 8 * i);
    }
    for (int i = 0; i < 3; ++i) {
        header.FirstDiff[i] = Get<qint32>(In, 48 + 4 * i);
    }
    std::memcpy(header.Info, In + 60, sizeof header.Info);
    return header;
}

quint32& TIndexData::NextOf(TDCChain Chain)
{
    return Chain == chainMiss ? Next_Miss : Chain == chainAdd ? Next_Add : Next_Diff;
}

quint32& TIndexData::PrevOf(TDCChain Chain)
{
    return Chain == chainMiss ? Prev_Miss : Chain == chainAdd ? Prev_Add : Prev_Diff;
}

quint32 TIndexData::NextOf(TDCChain Chain) const
{
    // The const forms reuse the reference forms and only read through them.
    return const_cast<TIndexData*>(this)->NextOf(Chain);
}

quint32 TIndexData::PrevOf(TDCChain Chain) const
{
    return const_cast<TIndexData*>(this)->PrevOf(Chain);
}

void TIndexData::Serialise(char* Out) const
{
    std::memset(Out, 0, Size);
    Put<quint32>(Out, 0, ID);
    Put<qint64>(Out, 8, Start);
    // Status, Side, Selected and ManualSelect take one byte each; the bytes between them and the
    // 4-byte fields stay zero from the memset.
    Out[16] = static_cast<char>(Status);
    Put<quint32>(Out, 20, EndOfRec);
    Out[24] = static_cast<char>(Side);
    Out[25] = Selected ? 1 : 0;
    Put<quint32>(Out, 28, Next_Diff);
    Put<quint32>(Out, 32, Next_Miss);
    Put<quint32>(Out, 36, Next_Add);
    Put<quint32>(Out, 40, Prev_Diff);
    Put<quint32>(Out, 44, Prev_Miss);
    Put<quint32>(Out, 48, Prev_Add);
    Out[52] = static_cast<char>(ManualSelect);
}

TIndexData TIndexData::Parse(const char* In)
{
    TIndexData entry;
    entry.ID = Get<quint32>(In, 0);
    entry.Start = Get<qint64>(In, 8);
    entry.Status = static_cast<qint8>(In[16]);
    entry.EndOfRec = Get<quint32>(In, 20);
    entry.Side = static_cast<qint8>(In[24]);
    entry.Selected = In[25] != 0;
    entry.Next_Diff = Get<quint32>(In, 28);
    entry.Next_Miss = Get<quint32>(In, 32);
    entry.Next_Add = Get<quint32>(In, 36);
    entry.Prev_Diff = Get<quint32>(In, 40);
    entry.Prev_Miss = Get<quint32>(In, 44);
    entry.Prev_Add = Get<quint32>(In, 48);
    entry.ManualSelect = static_cast<qint8>(In[52]);
    return entry;
}

} // namespace DataCompareIndex
