/*
 * Tests TFixedSizePool, which hands out fixed-size slots through Allocate and takes them back
 * through Free. The cases check that slots are distinct, aligned and stable, and that SlotBytes
 * rounds the asked size up to alignof(std::max_align_t). BlockCount must fall back to one kept
 * block once every slot is freed, in any order and from several threads. When AddressSanitizer is
 * on, the pool must also poison freed and unused slots. AllocateMany builds the lists of slots
 * that each test frees.
 */
#include "core/fixed_size_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature.
#define FIXED_SIZE_POOL_TEST_POISONS 1
#endif
#endif
#if !defined(FIXED_SIZE_POOL_TEST_POISONS) && defined(__SANITIZE_ADDRESS__)
// GCC instead defines __SANITIZE_ADDRESS__.
#define FIXED_SIZE_POOL_TEST_POISONS 1
#endif
#ifdef FIXED_SIZE_POOL_TEST_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace fixed_size_pool_test {

namespace {

// Enough handedOut of 64 bytes to fill several blocks.
constexpr int ManySlots = 5000;

// Pointers are returned in the order Allocate gave them, which the free-order tests depend on.
std::vector<void*> AllocateMany(TFixedSizePool& Pool, int Count)
{
    std::vector<void*> handedOut;
    for (int i = 0; i < Count; ++i) {
        handedOut.push_back(Pool.Allocate());
    }
    return handedOut;
}

} // namespace

// Every slot is its own, aligned for any object, and keeps what is written
// to it while the others are written.
TEST(FixedSizePoolTest, HandsOutSeparateAlignedSlotsThatKeepTheirContents)
{
    // Sizes below, near and above the alignment, so even a one-byte size must come back as a whole
    // aligned slot.
    for (const std::size_t asked : {std::size_t{1}, std::size_t{24}, std::size_t{64}, std::size_t{200}}) {
        SCOPED_TRACE("handedOut of " + std::to_string(asked) + " bytes");
        TFixedSizePool pool(asked);
        EXPECT_GE(pool.SlotBytes(), asked);
        EXPECT_EQ(pool.SlotBytes() % alignof(std::max_align_t), 0U);
        std::vector<void*> handedOut = AllocateMany(pool, ManySlots);
        // A set with as many members as the vector proves that no slot was handed out twice.
        EXPECT_EQ(std::set<void*>(handedOut.begin(), handedOut.end()).size(), handedOut.size());
        for (std::size_t i = 0; i < handedOut.size(); ++i) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handedOut[i]) % alignof(std::max_align_t), 0U);
            // The fill byte is i % 251, so neighbouring slots differ; for example slots 1 and 252
            // both get byte 1. Only the asked bytes are written, not the whole SlotBytes.
            std::memset(handedOut[i], static_cast<int>(i % 251), asked);
        }
        for (std::size_t i = 0; i < handedOut.size(); ++i) {
            const auto* bytes = static_cast<const unsigned char*>(handedOut[i]);
            // ASSERT ends the check at the first overwritten slot instead of reporting thousands.
            ASSERT_TRUE(std::all_of(bytes, bytes + asked, [i](unsigned char b) { return b == i % 251; }))
                << "slot " << i;
        }
        for (void* slot : handedOut) {
            pool.Free(slot);
        }
    }
}

// Whatever the order of the frees, the blocks go back to the heap as they
// empty, but for one kept for the next object.
TEST(FixedSizePoolTest, GivesEmptiedBlocksBackInAnyOrderOfFrees)
{
    using TOrder = std::function<std::vector<void*>(const std::vector<void*>&)>;
    // Frees in allocation order, in reverse, and every even index followed by every odd one; in
    // the third order no block empties until the second pass.
    const std::vector<std::pair<const char*, TOrder>> orders{
        {"as made", [](const std::vector<void*>& HandedOut) { return HandedOut; }},
        {"last first", [](const std::vector<void*>& HandedOut) { return std::vector<void*>(HandedOut.rbegin(), HandedOut.rend()); }},
        {"every other, then the rest",
         [](const std::vector<void*>& HandedOut) {
             std::vector<void*> ordered;
             for (std::size_t start : {0, 1}) {
                 for (std::size_t i = start; i < HandedOut.size(); i += 2) {
                     ordered.push_back(HandedOut[i]);
                 }
             }
             return ordered;
         }},
    };
    for (const auto& [name, order] : orders) {
        SCOPED_TRACE(name);
        TFixedSizePool pool(64);
        const std::vector<void*> handedOut = AllocateMany(pool, ManySlots);
        // More than two blocks are needed so that giving blocks back is actually exercised.
        EXPECT_GT(pool.BlockCount(), 2U);
        for (void* slot : order(handedOut)) {
            pool.Free(slot);
        }
        // Every block but one goes back to the heap.
        EXPECT_EQ(pool.BlockCount(), 1U);
        // The kept block serves again.
        void* again = pool.Allocate();
        // The next allocation reuses the kept block instead of fetching another.
        EXPECT_EQ(pool.BlockCount(), 1U);
        pool.Free(again);
    }
}

// A freed slot is used again before a fresh block is fetched, and an object
// made and freed over and over keeps to one block.
TEST(FixedSizePoolTest, FillsFreedRoomBeforeFetchingBlocks)
{
    TFixedSizePool pool(64);
    std::vector<void*> handedOut = AllocateMany(pool, ManySlots);
    const std::size_t blocks = pool.BlockCount();
    void* freed = handedOut[ManySlots / 2];
    pool.Free(freed);
    // The freed slot is handed out next, ahead of any unused room, and no block is added.
    EXPECT_EQ(pool.Allocate(), freed);
    EXPECT_EQ(pool.BlockCount(), blocks);
    for (void* slot : handedOut) {
        pool.Free(slot);
    }
    for (int round = 0; round < 100; ++round) {
        // Repeated allocate and free of one object must not grow the pool.
        pool.Free(pool.Allocate());
    }
    EXPECT_EQ(pool.BlockCount(), 1U);
}

TEST(FixedSizePoolTest, ServesSeveralThreadsAtOnce)
{
    TFixedSizePool pool(48);
    std::vector<std::thread> threads;
    // Each thread writes only its own kept[t], so the vectors need no lock.
    std::vector<std::vector<void*>> kept(4);
    for (std::size_t t = 0; t < kept.size(); ++t) {
        threads.emplace_back([&pool, &kept, t] {
            for (int round = 0; round < 3; ++round) {
                std::vector<void*> handedOut = AllocateMany(pool, 2000);
                for (void* slot : handedOut) {
                    // Each thread fills its slots with its own index, so a slot given to two
                    // threads would show another thread's byte.
                    std::memset(slot, static_cast<int>(t), 48);
                }
                // Freeing the even slots while other threads allocate mixes frees and allocations
                // on shared blocks.
                for (std::size_t i = 0; i < handedOut.size(); i += 2) {
                    pool.Free(handedOut[i]);
                }
                for (std::size_t i = 1; i < handedOut.size(); i += 2) {
                    kept[t].push_back(handedOut[i]);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<void*> all;
    for (std::size_t t = 0; t < kept.size(); ++t) {
        for (void* slot : kept[t]) {
            all.insert(slot);
            const auto* bytes = static_cast<const unsigned char*>(slot);
            ASSERT_TRUE(std::all_of(bytes, bytes + 48, [t](unsigned char b) { return b == t; }));
        }
    }
    // The total is 4 threads times 3 rounds times 1000 odd-indexed slots, which is 12000 distinct
    // pointers.
    EXPECT_EQ(all.size(), kept.size() * 3 * 1000);
    for (void* slot : all) {
        pool.Free(slot);
    }
    // After the threads are done, freeing everything still leaves exactly one block.
    EXPECT_EQ(pool.BlockCount(), 1U);
}

#ifdef FIXED_SIZE_POOL_TEST_POISONS
// A use after free of a pooled object is still caught by the sanitizer.
TEST(FixedSizePoolTest, PoisonsFreedAndUnusedSlots)
{
    TFixedSizePool pool(64);
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    EXPECT_FALSE(__asan_address_is_poisoned(first));
    // The address one slot past second lies in room not yet handed out, which must be poisoned.
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(second) + pool.SlotBytes()));
    pool.Free(first);
    // After Free the slot is poisoned, while the still-live second slot stays usable.
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_FALSE(__asan_address_is_poisoned(second));
    pool.Free(second);
}
#endif

} // namespace fixed_size_pool_test
