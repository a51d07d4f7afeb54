#pragma once

#include "model/data_rows.h"
#include "ui/data/kept_row_slabs.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// The rows a data set keeps, in place, in chunks that double from a few rows
// up to a fixed size: a row stays where it is as others are added (its
// address is handed out), and a select of a million rows costs a few hundred
// allocations instead of one or more a row, while a message or two costs
// little room. Each row's texts are packed into the keeper's slabs
// (TKeptRowSlabs) and the row's own block freed, so that the thread that
// made it makes the next row in the same memory.
class TKeptRows {
public:
    TKeptRows() = default;
    TKeptRows(const TKeptRows&) = delete;
    TKeptRows& operator=(const TKeptRows&) = delete;
    ~TKeptRows() { clear(); }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }

    // The row kept; it is read through the reference but must not be moved
    // out of the keeper, which owns the memory of its texts.
    TRowData& push_back(TRowData&& Row)
    {
        TRowData* Slot = NextSlot();
        const size_t Packed = PackableBytes(Row);
        if (Packed > 0)
            Row.ColData.PackInto(FSlabs.Take(Packed));
        TRowData* Kept = new (Slot) TRowData(std::move(Row));
        SlotTaken();
        return *Kept;
    }

    // Keeps a copy of a row another thread made and frees, its texts packed
    // into the slabs, and leaves Row as it is: a block freed here would go
    // back to the other thread's heap, and the two threads would contend
    // for it at every row. A row too large to pack is moved in.
    TRowData& KeepCopy(TRowData& Row)
    {
        TRowData* Slot = NextSlot();
        const size_t Packed = PackableBytes(Row);
        TRowData* Kept = nullptr;
        if (Packed > 0) {
            void* Memory = FSlabs.Take(Packed);
            Kept = new (Slot) TRowData{TColTexts(), Row.Status, Row.RowNum};
            // The copy's own block is this thread's, freed here at once.
            Kept->ColData = Row.ColData;
            Kept->ColData.PackInto(Memory);
        } else {
            Kept = new (Slot) TRowData(std::move(Row));
        }
        SlotTaken();
        return *Kept;
    }

    // Throws std::out_of_range for an index beyond the rows.
    const TRowData& at(size_t Index) const
    {
        if (Index >= FSize)
            throw std::out_of_range("no such kept row");
        const auto [Chunk, Offset] = Place(Index);
        return FChunks[Chunk][Offset];
    }

    // Calls Visit(Row, Index) for every row from First on, in order.
    template <class TVisit>
    void ForEachFrom(size_t First, TVisit&& Visit) const
    {
        size_t Index = First;
        while (Index < FSize) {
            const auto [Chunk, Offset] = Place(Index);
            const TRowData* Rows = FChunks[Chunk];
            const size_t End = std::min(ChunkRows(Chunk), Offset + (FSize - Index));
            for (size_t Slot = Offset; Slot < End; ++Slot, ++Index)
                Visit(Rows[Slot], Index);
        }
    }

    void clear()
    {
        for (size_t Index = 0; Index < FSize; ++Index) {
            const auto [Chunk, Offset] = Place(Index);
            FChunks[Chunk][Offset].~TRowData();
        }
        for (size_t Chunk = 0; Chunk < FChunks.size(); ++Chunk)
            std::allocator<TRowData>().deallocate(FChunks[Chunk], ChunkRows(Chunk));
        FChunks.clear();
        FSize = 0;
        FNextSlot = nullptr;
        FChunkEnd = nullptr;
        // The rows that read the slabs are gone.
        FSlabs.clear();
    }

    // The bytes of the slabs the rows' texts are packed into.
    size_t SlabBytes() const { return FSlabs.SlabBytes(); }

private:
    static constexpr size_t FirstChunkRows = 16;
    static constexpr size_t LastChunkRows = 4096;
    // The chunks that double: 16, 32, ... 4096 rows; every one after holds
    // LastChunkRows.
    static constexpr size_t DoublingChunks = std::bit_width(LastChunkRows / FirstChunkRows);
    static constexpr size_t DoublingRows = FirstChunkRows * ((size_t(1) << DoublingChunks) - 1);

    // The slot of the next row, in a chunk made when it is the first.
    TRowData* NextSlot()
    {
        if (FNextSlot == FChunkEnd)
            AddChunk();
        return FNextSlot;
    }

    // Apart from NextSlot, which every row calls inline: a new chunk is
    // made once in thousands of rows.
    void AddChunk()
    {
        const size_t Rows = ChunkRows(FChunks.size());
        // Room first, so that a chunk is never made without its place.
        if (FChunks.size() == FChunks.capacity())
            FChunks.reserve(2 * FChunks.size() + 8);
        FChunks.push_back(std::allocator<TRowData>().allocate(Rows));
        FNextSlot = FChunks.back();
        FChunkEnd = FNextSlot + Rows;
    }

    // The row is made in the slot NextSlot gave.
    void SlotTaken()
    {
        ++FNextSlot;
        ++FSize;
    }

    // The bytes of Row's packed texts, or 0 when they stay in its own block.
    static size_t PackableBytes(const TRowData& Row)
    {
        const size_t Packed = Row.ColData.PackedBytes();
        return Packed <= TKeptRowSlabs::LargestPacked ? Packed : 0;
    }

    static size_t ChunkRows(size_t Chunk)
    {
        return Chunk < DoublingChunks ? FirstChunkRows << Chunk : LastChunkRows;
    }

    // The chunk of a row's index and its place in it.
    static std::pair<size_t, size_t> Place(size_t Index)
    {
        if (Index >= DoublingRows) {
            const size_t Beyond = Index - DoublingRows;
            return {DoublingChunks + Beyond / LastChunkRows, Beyond % LastChunkRows};
        }
        const size_t Chunk = std::bit_width(Index / FirstChunkRows + 1) - 1;
        return {Chunk, Index - FirstChunkRows * ((size_t(1) << Chunk) - 1)};
    }

    TKeptRowSlabs FSlabs;
    // Raw room for the rows; the first FSize are made.
    std::vector<TRowData*> FChunks;
    size_t FSize = 0;
    // The next row's slot and the end of its chunk (equal when the last
    // chunk is full or there is none), so that keeping a row seeks no place.
    TRowData* FNextSlot = nullptr;
    TRowData* FChunkEnd = nullptr;
};
