/*
 * Indexes a list's dependency items by place, so that lookups by related object, by create-source
 * name and by item pointer avoid scanning the list. The constructor gives each kept item a place
 * in FOrder, stamps that place into the item, and may gather objects for some keys in the same
 * pass. The per-key filings and the name table are built on first use from const methods. Forget
 * only marks a place dead in FLive, which every lookup checks, so places stay fixed for the life
 * of the index. A global generation counter tells PlaceOf whether a stamp can have been
 * overwritten by a newer index.
 */
#include "script/script_item_index.h"

#include "model/base_list.h"
#include "model/base_object.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>

namespace {

// Pointers order by their addresses as numbers, which orders any two of
// them as std::less does; a plain compare the sort can inline.
bool FiledObjectBefore(const std::pair<const TBasicObject*, int>& A, const std::pair<const TBasicObject*, int>& B)
{
    const auto addressA = reinterpret_cast<std::uintptr_t>(A.first);
    const auto addressB = reinterpret_cast<std::uintptr_t>(B.first);
    // Ties break on place, so a probe carrying place -1 sorts before every entry of its object.
    return addressA != addressB ? addressA < addressB : A.second < B.second;
}

// Sorts a bucket's entries by address; entries of one object keep their
// order. Buckets hold an entry or two, unless the addresses cluster.
void SortBucket(std::pair<const TBasicObject*, int>* First, std::pair<const TBasicObject*, int>* Last)
{
    using TEntry = std::pair<const TBasicObject*, int>;
    const auto before = [](const TEntry& A, const TEntry& B) {
        return reinterpret_cast<std::uintptr_t>(A.first) < reinterpret_cast<std::uintptr_t>(B.first);
    };
    // Large buckets come from clustered addresses and go to stable_sort. Smaller ones use
    // insertion sort, which moves an entry only past strictly greater addresses, so it is stable
    // too and keeps one object's entries in place order.
    if (Last - First > 32) {
        std::stable_sort(First, Last, before);
        return;
    }
    for (TEntry* at = First + 1; at < Last; ++at) {
        const TEntry entry = *at;
        TEntry* to = at;
        for (; to > First && before(entry, *(to - 1)); --to) {
            *to = *(to - 1);
        }
        *to = entry;
    }
}

// A key outside the four cases yields null, which files the item among the null entries.
const TBasicObject* ObjectUnder(const TDependItem& Item, TItemIndex::TKey Key)
{
    switch (Key) {
    case TItemIndex::TKey::Target:
        return Item.TgtDepend;
    case TItemIndex::TKey::TargetParent:
        return Item.TgtTable;
    case TItemIndex::TKey::Source:
        return Item.SrcDepend;
    case TItemIndex::TKey::SourceParent:
        return Item.SrcTable;
    }
    return nullptr;
}

// Each index takes the next value when built, so an index whose generation is still the latest
// knows that no later index has restamped any item.
std::atomic<quint64> LatestGeneration{0};

} // namespace

// Passes an empty predicate, so only null items and repeats are skipped.
TItemIndex::TItemIndex(const TBaseList& List) : TItemIndex(List, nullptr) {}

TItemIndex::TItemIndex(const TBaseList& List, const std::function<bool(const TDependItem&)>& Files,
                       std::initializer_list<TKey> Asked)
    : FGeneration(++LatestGeneration)
{
    FOrder.reserve(static_cast<size_t>(List.Count()));
    FListPlaces.reserve(static_cast<size_t>(List.Count()));
    for (const TKey key : Asked) {
        FByObject[static_cast<size_t>(key)].Gathered.reserve(static_cast<size_t>(List.Count()));
    }
    for (int i = 0; i < List.Count(); ++i) {
        auto* item = DependItemAt(List, i);
        // An item listed twice keeps its first place.
        if (!item || CarriedPlace(item) >= 0 || (Files && !Files(*item))) {
            continue;
        }
        const int place = static_cast<int>(FOrder.size());
        // The stamp lets CarriedPlace answer without a hash map as long as no other index
        // overwrites it.
        item->IndexPlace = place;
        FOrder.push_back(item);
        FListPlaces.push_back(i);
        // Keys asked for up front gather during this pass, which spares FiledBy a second walk over
        // the items.
        for (const TKey key : Asked) {
            FByObject[static_cast<size_t>(key)].Gather(ObjectUnder(*item, key), place);
        }
    }
    // Every kept item starts live, and Forget is what clears a place.
    FLive.assign(FOrder.size(), true);
    for (const TKey key : Asked) {
        FGathered[static_cast<size_t>(key)] = true;
    }
}

const TItemIndex::TObjectFiling& TItemIndex::FiledBy(TKey Key) const
{
    const auto key = static_cast<size_t>(Key);
    TObjectFiling& filing = FByObject[key];
    // The flag makes filing happen once per key, so later calls reuse the entries rather than
    // appending to them again.
    if (!FObjectsFiled[key]) {
        FObjectsFiled[key] = true;
        if (FGathered[key]) {
            filing.FileGathered();
        } else {
            filing.File(FOrder, [Key](const TDependItem& Item) { return ObjectUnder(Item, Key); });
        }
    }
    return filing;
}

void TItemIndex::TObjectFiling::Gather(const TBasicObject* Object, int Place)
{
    Gathered.emplace_back(Object, Place);
    if (Object) {
        // Only non-null objects widen the address span and count toward Objects, so FileGathered
        // can derive NullEnd as the total minus Objects.
        Lowest = std::min(Lowest, AddressOf(Object));
        Highest = std::max(Highest, AddressOf(Object));
        ++Objects;
    }
}

template <class TObjectOf>
void TItemIndex::TObjectFiling::File(const std::vector<TDependItem*>& Order, TObjectOf&& ObjectOf)
{
    // The objects in place order, read from the items once.
    Gathered.reserve(Order.size());
    for (size_t place = 0; place < Order.size(); ++place) {
        Gather(ObjectOf(*Order[place]), static_cast<int>(place));
    }
    FileGathered();
}

void TItemIndex::TObjectFiling::FileGathered()
{
    std::vector<TFiledObject> unsorted = std::move(Gathered);
    // A moved-from vector is valid but unspecified, so the reassignment leaves Gathered empty for
    // certain.
    Gathered = {};
    const std::uintptr_t lowest = Lowest;
    const std::uintptr_t highest = Highest;
    NullEnd = unsorted.size() - Objects;
    // With only null entries there are no buckets, and RangeOf tests Objects before it reads
    // FirstInBucket.
    if (Objects == 0) {
        Entries = std::move(unsorted);
        return;
    }
    // About one entry per bucket: the buckets are as wide as the span of
    // addresses divided by the number of entries, rounded to a power of
    // two. The entries are counted into their buckets in place order (the
    // null objects first), which files them sorted but for the order of
    // the few objects that share a bucket.
    Base = lowest;
    const std::uintptr_t span = highest - lowest;
    // If Shift starts at zero, a span of 1000 with 4 objects stops at shift 7 (1000 >> 7 = 7,
    // below 8). That gives 8 buckets of width 128.
    while ((span >> Shift) >= 2 * Objects) {
        ++Shift;
    }
    const size_t buckets = static_cast<size_t>(span >> Shift) + 1;
    FirstInBucket.assign(buckets + 1, 0);
    for (const TFiledObject& entry : unsorted) {
        if (entry.first) {
            ++FirstInBucket[BucketOf(entry.first) + 1];
        }
    }
    // After the prefix sum, slot b is where bucket b starts, behind all null entries. For example,
    // 2 nulls and counts {_,1,0,3} become {2,3,3,6}.
    FirstInBucket[0] = static_cast<quint32>(NullEnd);
    std::partial_sum(FirstInBucket.begin(), FirstInBucket.end(), FirstInBucket.begin());
    Entries.resize(unsorted.size());
    // One write cursor per bucket, starting at that bucket's first slot.
    std::vector<quint32> next(FirstInBucket.begin(), FirstInBucket.end() - 1);
    size_t nextNull = 0;
    for (const TFiledObject& entry : unsorted) {
        Entries[entry.first ? next[BucketOf(entry.first)]++ : nextNull++] = entry;
    }
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        // A bucket with one entry is already sorted.
        if (FirstInBucket[bucket + 1] - FirstInBucket[bucket] > 1) {
            SortBucket(Entries.data() + FirstInBucket[bucket], Entries.data() + FirstInBucket[bucket + 1]);
        }
    }
}

std::pair<size_t, size_t> TItemIndex::TObjectFiling::RangeOf(const TBasicObject* Object) const
{
    if (!Object) {
        return {0, NullEnd};
    }
    const std::uintptr_t address = AddressOf(Object);
    // An address below Base or past the last bucket was never filed, so the range is empty and
    // FirstInBucket is not indexed out of bounds.
    if (Objects == 0 || address < Base || ((address - Base) >> Shift) + 1 >= FirstInBucket.size()) {
        return {0, 0};
    }
    const size_t bucket = BucketOf(Object);
    const auto begin = Entries.begin() + FirstInBucket[bucket];
    const auto end = Entries.begin() + FirstInBucket[bucket + 1];
    // Within a bucket, entries are ordered by address and then by place, so this finds the
    // object's first entry.
    const auto first = std::lower_bound(begin, end, TFiledObject(Object, -1), FiledObjectBefore);
    auto last = first;
    // All entries of one object share a bucket, so at the latest the scan stops at that bucket's
    // end.
    while (last != Entries.end() && last->first == Object) {
        ++last;
    }
    return {static_cast<size_t>(first - Entries.begin()), static_cast<size_t>(last - Entries.begin())};
}

void TItemIndex::FileCreateNames() const
{
    if (FCreateNamesFiled) {
        return;
    }
    FCreateNamesFiled = true;
    FByCreateName.reserve(FOrder.size());
    for (size_t place = 0; place < FOrder.size(); ++place) {
        if (const TBasicObject* created = FOrder[place]->CreateSourceItem()) {
            // Only the hash is kept beside the place, and sorting makes equal hashes one run.
            FByCreateName.emplace_back(qHash(created->DisplayName()), static_cast<int>(place));
        }
    }
    std::sort(FByCreateName.begin(), FByCreateName.end());
}

int TItemIndex::CarriedPlace(const TDependItem* Item) const
{
    const int carried = Item->IndexPlace;
    // The stamp counts only if this index's slot at that place holds the item. A stamp left by
    // another index fails this check.
    const bool ours =
        carried >= 0 && static_cast<size_t>(carried) < FOrder.size() && FOrder[static_cast<size_t>(carried)] == Item;
    return ours ? carried : -1;
}

int TItemIndex::PlaceOf(const TDependItem* Item) const
{
    if (!Item) {
        return -1;
    }
    if (const int carried = CarriedPlace(Item); carried >= 0) {
        return carried;
    }
    // If no index has been built since this one, nothing could have overwritten the stamp, so a
    // failed stamp means the item isn't here.
    if (LatestGeneration.load() == FGeneration) {
        return -1;
    }
    // Otherwise a pointer-to-place map is built once and serves every later miss.
    if (!FPlaces) {
        FPlaces.emplace();
        FPlaces->reserve(static_cast<qsizetype>(FOrder.size()));
        for (size_t place = 0; place < FOrder.size(); ++place) {
            FPlaces->insert(FOrder[place], static_cast<int>(place));
        }
    }
    return FPlaces->value(Item, -1);
}

void TItemIndex::Forget(const TDependItem* Item)
{
    const int place = PlaceOf(Item);
    if (place >= 0) {
        FLive[static_cast<size_t>(place)] = false;
    }
}

bool TItemIndex::Holds(const TDependItem* Item) const
{
    const int place = PlaceOf(Item);
    return place >= 0 && FLive[static_cast<size_t>(place)];
}

TDependItem* TItemIndex::FirstOther(const TDependItem* Skip) const
{
    // Items never come back, so the places passed over stay dead.
    while (FFirstLive < FOrder.size() && !FLive[FFirstLive]) {
        ++FFirstLive;
    }
    for (size_t place = FFirstLive; place < FOrder.size(); ++place) {
        if (FLive[place] && FOrder[place] != Skip) {
            return FOrder[place];
        }
    }
    return nullptr;
}

void TItemIndex::TakePlaces(TKey Key, const TBasicObject* Object, int SkipPlace, std::vector<int>& Places) const
{
    const TObjectFiling& filing = FiledBy(Key);
    const auto [first, last] = filing.RangeOf(Object);
    for (size_t at = first; at < last; ++at) {
        const int place = filing.Entries[at].second;
        // The skipped item and forgotten items are left out.
        if (place != SkipPlace && FLive[static_cast<size_t>(place)]) {
            Places.push_back(place);
        }
    }
}

std::vector<TDependItem*> TItemIndex::Find(const TDependItem* Skip, std::span<const TLookup> Lookups,
                                           const QString* CreateName) const
{
    const int skipPlace = PlaceOf(Skip);
    // The member buffer keeps its capacity across calls, while the returned vector is always built
    // fresh.
    std::vector<int>& places = FFoundPlaces;
    places.clear();
    for (const TLookup& lookup : Lookups) {
        TakePlaces(lookup.Key, lookup.Object, skipPlace, places);
    }
    if (CreateName) {
        FileCreateNames();
        const size_t hash = qHash(*CreateName);
        for (auto at = std::lower_bound(FByCreateName.begin(), FByCreateName.end(), TFiledName(hash, -1));
             at != FByCreateName.end() && at->first == hash; ++at) {
            const auto place = static_cast<size_t>(at->second);
            if (at->second == skipPlace || !FLive[place]) {
                continue;
            }
            // The hash only narrows the search; the name decides.
            if (FOrder[place]->CreateSourceItem()->DisplayName() == *CreateName) {
                places.push_back(at->second);
            }
        }
    }
    // An item matched by several lookups, or by both object and name, appears once, and results
    // come out in place order.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::vector<TDependItem*> found;
    if (places.empty()) {
        return found;
    }
    found.reserve(places.size());
    for (const int place : places) {
        found.push_back(FOrder[static_cast<size_t>(place)]);
    }
    return found;
}
