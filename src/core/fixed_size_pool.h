#pragma once

#include <cstddef>
#include <mutex>

// Memory for many small objects of one size, carved from blocks of their
// own: objects made one after another lie side by side, where the general
// heap scatters them among whatever else is made meanwhile, so that a walk
// over them touches a few pages instead of one page per object. A block
// goes back to the heap as soon as its last slot is freed. Safe to use from
// several threads.
class TFixedSizePool {
public:
    // Slots of SlotBytes, rounded up to the alignment of any object.
    explicit TFixedSizePool(std::size_t SlotBytes);
    ~TFixedSizePool();
    TFixedSizePool(const TFixedSizePool&) = delete;
    TFixedSizePool& operator=(const TFixedSizePool&) = delete;

    std::size_t SlotBytes() const { return FSlotBytes; }
    // Throws std::bad_alloc when no block can be had.
    void* Allocate();
    // Slot must come from Allocate of this pool.
    void Free(void* Slot) noexcept;
    // The blocks held now.
    std::size_t BlockCount() const;

private:
    struct TBlock;

    TBlock* NewBlock();
    void Unlink(TBlock* Block) noexcept;
    TBlock* BlockOf(void* Slot) const noexcept;

    const std::size_t FSlotBytes;
    const std::size_t FSlotsPerBlock;
    mutable std::mutex FLock;
    // Blocks with a free slot, the one to fill first in front.
    TBlock* FOpen = nullptr;
    std::size_t FBlocks = 0;
};
