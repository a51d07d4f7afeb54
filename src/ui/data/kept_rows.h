#pragma once

#include "model/data_rows.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// The rows a data set keeps, in place, in chunks that double from a few rows
// up to a fixed size: a row stays where it is as others are added (its
// address is handed out), and a select of a million rows costs a few hundred
// allocations instead of one or more a row, while a message or two costs
// little room.
class TKeptRows {
public:
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }

    TRowData& push_back(TRowData&& Row)
    {
        const auto [Chunk, Offset] = Place(FSize);
        if (Chunk == FChunks.size())
            FChunks.push_back(std::make_unique<TRowData[]>(ChunkRows(Chunk)));
        TRowData& Kept = FChunks[Chunk][Offset];
        Kept = std::move(Row);
        ++FSize;
        return Kept;
    }

    // Throws std::out_of_range for an index beyond the rows.
    const TRowData& at(size_t Index) const
    {
        if (Index >= FSize)
            throw std::out_of_range("no such kept row");
        const auto [Chunk, Offset] = Place(Index);
        return FChunks[Chunk][Offset];
    }

    void clear()
    {
        FChunks.clear();
        FSize = 0;
    }

private:
    static constexpr size_t FirstChunkRows = 16;
    static constexpr size_t LastChunkRows = 4096;
    // The chunks that double: 16, 32, ... 4096 rows; every one after holds
    // LastChunkRows.
    static constexpr size_t DoublingChunks = std::bit_width(LastChunkRows / FirstChunkRows);
    static constexpr size_t DoublingRows = FirstChunkRows * ((size_t(1) << DoublingChunks) - 1);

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

    std::vector<std::unique_ptr<TRowData[]>> FChunks;
    size_t FSize = 0;
};
