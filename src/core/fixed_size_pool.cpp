#include "core/fixed_size_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// Under AddressSanitizer a freed or never used slot is poisoned, so a use
// after free of a pooled object is still reported.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQLQRX_POOL_POISONS 1
#endif
#endif
#if !defined(SQLQRX_POOL_POISONS) && defined(__SANITIZE_ADDRESS__)
#define SQLQRX_POOL_POISONS 1
#endif
#ifdef SQLQRX_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Blocks are aligned to their size, so that the block of a slot is found
// from the slot's address alone.
constexpr std::size_t BlockBytes = std::size_t{64} * 1024;
// The block's own record comes first, on a cache line of its own.
constexpr std::size_t HeaderBytes = 64;

std::size_t RoundedUp(std::size_t Bytes, std::size_t Step)
{
    return (Bytes + Step - 1) / Step * Step;
}

void Poison([[maybe_unused]] void* Memory, [[maybe_unused]] std::size_t Bytes)
{
#ifdef SQLQRX_POOL_POISONS
    ASAN_POISON_MEMORY_REGION(Memory, Bytes);
#endif
}

void Unpoison([[maybe_unused]] void* Memory, [[maybe_unused]] std::size_t Bytes)
{
#ifdef SQLQRX_POOL_POISONS
    ASAN_UNPOISON_MEMORY_REGION(Memory, Bytes);
#endif
}

} // namespace

struct TFixedSizePool::TBlock {
    // A freed slot holds the next freed slot of its block.
    void* FreeSlots = nullptr;
    // Slots from this one on were never handed out.
    std::size_t Untouched = 0;
    std::size_t Used = 0;
    TBlock* Prev = nullptr;
    TBlock* Next = nullptr;

    char* Slot(std::size_t Index, std::size_t SlotBytes)
    {
        return reinterpret_cast<char*>(this) + HeaderBytes + Index * SlotBytes;
    }
};

TFixedSizePool::TFixedSizePool(std::size_t SlotBytes)
    : FSlotBytes(RoundedUp(SlotBytes == 0 ? 1 : SlotBytes, alignof(std::max_align_t))),
      FSlotsPerBlock(FSlotBytes <= BlockBytes - HeaderBytes ? (BlockBytes - HeaderBytes) / FSlotBytes : 0)
{
    static_assert(sizeof(TBlock) <= HeaderBytes);
    if (FSlotsPerBlock == 0) {
        throw std::bad_alloc();
    }
}

TFixedSizePool::~TFixedSizePool()
{
    // Blocks with live slots belong to their objects' owners; only those
    // with room are known here.
    while (FOpen) {
        TBlock* block = FOpen;
        Unlink(block);
        Unpoison(block, BlockBytes);
        block->~TBlock();
        std::free(block);
    }
}

TFixedSizePool::TBlock* TFixedSizePool::NewBlock()
{
    void* memory = std::aligned_alloc(BlockBytes, BlockBytes);
    if (!memory) {
        throw std::bad_alloc();
    }
    auto* block = new (memory) TBlock;
    Poison(block->Slot(0, FSlotBytes), FSlotsPerBlock * FSlotBytes);
    block->Next = FOpen;
    if (FOpen) {
        FOpen->Prev = block;
    }
    FOpen = block;
    ++FBlocks;
    return block;
}

void TFixedSizePool::Unlink(TBlock* Block) noexcept
{
    if (Block->Prev) {
        Block->Prev->Next = Block->Next;
    } else {
        FOpen = Block->Next;
    }
    if (Block->Next) {
        Block->Next->Prev = Block->Prev;
    }
    Block->Prev = nullptr;
    Block->Next = nullptr;
}

TFixedSizePool::TBlock* TFixedSizePool::BlockOf(void* Slot) const noexcept
{
    return reinterpret_cast<TBlock*>(reinterpret_cast<std::uintptr_t>(Slot) & ~(BlockBytes - 1));
}

void* TFixedSizePool::Allocate()
{
    const std::lock_guard<std::mutex> hold(FLock);
    TBlock* block = FOpen ? FOpen : NewBlock();
    char* slot = nullptr;
    if (block->FreeSlots) {
        slot = static_cast<char*>(block->FreeSlots);
        Unpoison(slot, FSlotBytes);
        block->FreeSlots = *reinterpret_cast<void**>(slot);
    } else {
        slot = block->Slot(block->Untouched++, FSlotBytes);
        Unpoison(slot, FSlotBytes);
    }
    ++block->Used;
    if (!block->FreeSlots && block->Untouched == FSlotsPerBlock) {
        Unlink(block);
    }
    return slot;
}

void TFixedSizePool::Free(void* Slot) noexcept
{
    if (!Slot) {
        return;
    }
    const std::lock_guard<std::mutex> hold(FLock);
    TBlock* block = BlockOf(Slot);
    const bool wasFull = !block->FreeSlots && block->Untouched == FSlotsPerBlock;
    *static_cast<void**>(Slot) = block->FreeSlots;
    block->FreeSlots = Slot;
    Poison(Slot, FSlotBytes);
    --block->Used;
    if (wasFull) {
        // Freed room is filled before fresh blocks are touched.
        block->Next = FOpen;
        if (FOpen) {
            FOpen->Prev = block;
        }
        FOpen = block;
    }
    // One empty block stays, so that an object made and freed over and
    // over does not fetch a block each time.
    if (block->Used == 0 && (FOpen != block || block->Next)) {
        Unlink(block);
        Unpoison(block, BlockBytes);
        block->~TBlock();
        std::free(block);
        --FBlocks;
    }
}

std::size_t TFixedSizePool::BlockCount() const
{
    const std::lock_guard<std::mutex> hold(FLock);
    return FBlocks;
}
