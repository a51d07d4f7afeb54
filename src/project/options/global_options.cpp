/*
 * Holds the per-run cache of default option sets in a function-local vector; Create fills it once,
 * and ItemOf returns null before Create has run or after Free.
 */
#include "project/options/global_options.h"

#include "project/options/options.h"

#include <memory>
#include <vector>

namespace {

constexpr int CachedTypes = 16;

std::vector<std::unique_ptr<TOptions>>& Cache()
{
    static std::vector<std::unique_ptr<TOptions>> cache;
    return cache;
}

} // namespace

void TGlobalOptions::Create()
{
    if (!Cache().empty()) {
        return;
    }
    for (int i = 0; i < CachedTypes; ++i) {
        auto options = std::make_unique<TOptions>();
        // Entry i gets type i + 1, which ItemOf undoes: otSSView (1) is entry 0, and any type
        // above 16 falls outside the cache.
        options->SetOptionsType(static_cast<TOptionsType>(i + 1));
        Cache().push_back(std::move(options));
    }
}

void TGlobalOptions::Free()
{
    Cache().clear();
}

int TGlobalOptions::Count()
{
    return static_cast<int>(Cache().size());
}

TOptions* TGlobalOptions::Items(int Index)
{
    return Index >= 0 && Index < Count() ? Cache()[static_cast<std::size_t>(Index)].get() : nullptr;
}

TOptions* TGlobalOptions::ItemOf(TOptionsType Type)
{
    return Items(static_cast<int>(Type) - 1);
}
