#include "ui/data/kept_row_slabs.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {

// Full slabs given back, shared by every keeper of rows: rows are kept on
// the main thread, but nothing ties a keeper to it.
class TFreeFullSlabs {
public:
    std::byte* Take()
    {
        {
            const std::lock_guard Lock(FLock);
            if (!FFree.empty()) {
                std::byte* Slab = FFree.back();
                FFree.pop_back();
                return Slab;
            }
        }
        // Populated at once: one call maps and fills the slab instead of a
        // page fault per page as rows reach it.
        void* Mapped = mmap(nullptr, TKeptRowSlabs::FullSlabBytes, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (Mapped == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<std::byte*>(Mapped);
    }

    void GiveBack(std::byte* Slab)
    {
        {
            const std::lock_guard Lock(FLock);
            if (FFree.size() < TKeptRowSlabs::SlabsKeptFree) {
                FFree.push_back(Slab);
                return;
            }
        }
        munmap(Slab, TKeptRowSlabs::FullSlabBytes);
    }

private:
    std::mutex FLock;
    std::vector<std::byte*> FFree;
};

TFreeFullSlabs& FreeFullSlabs()
{
    // Never destroyed: rows kept by objects that outlive main give their
    // slabs back late.
    static auto* Slabs = new TFreeFullSlabs;
    return *Slabs;
}

} // namespace

TKeptRowSlabs::TKeptRowSlabs(TKeptRowSlabs&& Other) noexcept
    : FSlabs(std::exchange(Other.FSlabs, {}))
    , FUsed(std::exchange(Other.FUsed, 0))
{
}

TKeptRowSlabs& TKeptRowSlabs::operator=(TKeptRowSlabs&& Other) noexcept
{
    if (this != &Other) {
        clear();
        FSlabs = std::exchange(Other.FSlabs, {});
        FUsed = std::exchange(Other.FUsed, 0);
    }
    return *this;
}

TKeptRowSlabs::~TKeptRowSlabs()
{
    clear();
}

void TKeptRowSlabs::AddSlab()
{
    const size_t Bytes = FSlabs.empty() ? FirstSlabBytes : std::min(FSlabs.back().Bytes * 2, FullSlabBytes);
    // Room first, so that a slab is never made without its place.
    if (FSlabs.size() == FSlabs.capacity())
        FSlabs.reserve(2 * FSlabs.size() + 8);
    std::byte* Memory = Bytes == FullSlabBytes ? FreeFullSlabs().Take() : new std::byte[Bytes];
    FSlabs.push_back({Memory, Bytes});
    FUsed = 0;
}

void TKeptRowSlabs::clear()
{
    for (const TSlab& Slab : FSlabs) {
        if (Slab.Bytes == FullSlabBytes)
            FreeFullSlabs().GiveBack(Slab.Memory);
        else
            delete[] Slab.Memory;
    }
    FSlabs.clear();
    FUsed = 0;
}

size_t TKeptRowSlabs::SlabBytes() const
{
    size_t Bytes = 0;
    for (const TSlab& Slab : FSlabs)
        Bytes += Slab.Bytes;
    return Bytes;
}
