#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The memory that kept rows' texts are packed into, one slab after another:
// a select's rows, made one allocation each on the reading thread, would
// otherwise stay scattered over that thread's heap, which grows a page at a
// time as they arrive (a call into the system and a fresh page each few
// dozen rows). Packed into slabs, the row's own block goes back to the
// reader for the next row at once. Slabs double from a small one, so that a
// message or two costs little room, up to a full size; full slabs given
// back are kept, to a limit, for the next rows the program keeps, so that a
// result read again touches no fresh memory.
class TKeptRowSlabs {
public:
    // The most bytes a row packs into a slab; a larger row keeps its own.
    static constexpr size_t LargestPacked = 4096;
    static constexpr size_t FirstSlabBytes = 16 * 1024;
    static constexpr size_t FullSlabBytes = 1024 * 1024;
    // Full slabs kept for reuse once given back, across the program.
    static constexpr size_t SlabsKeptFree = 32;

    TKeptRowSlabs() = default;
    TKeptRowSlabs(const TKeptRowSlabs&) = delete;
    TKeptRowSlabs& operator=(const TKeptRowSlabs&) = delete;
    TKeptRowSlabs(TKeptRowSlabs&& Other) noexcept;
    TKeptRowSlabs& operator=(TKeptRowSlabs&& Other) noexcept;
    ~TKeptRowSlabs();

    // Room for Bytes (at most LargestPacked), aligned for 32-bit words,
    // valid until clear; inline, as it is taken for every row kept.
    void* Take(size_t Bytes)
    {
        // A row's block is made of 32-bit words and bytes.
        constexpr size_t Alignment = alignof(std::uint32_t);
        const size_t Needed = (Bytes + Alignment - 1) & ~(Alignment - 1);
        if (FSlabs.empty() || FUsed + Needed > FSlabs.back().Bytes)
            AddSlab();
        void* Taken = FSlabs.back().Memory + FUsed;
        FUsed += Needed;
        return Taken;
    }
    // Gives back every slab; what was taken must no longer be read.
    void clear();
    // The bytes of the slabs held.
    size_t SlabBytes() const;

private:
    struct TSlab {
        std::byte* Memory = nullptr;
        size_t Bytes = 0;
    };
    void AddSlab();

    std::vector<TSlab> FSlabs;
    size_t FUsed = 0;   // of the last slab
};
