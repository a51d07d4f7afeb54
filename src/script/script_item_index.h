#pragma once

#include "script/depender.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class TBaseList;
class TBasicObject;

// The items of a working list filed by the objects they act on, so that a
// rule comparing one item with the others looks only at those that share
// an object with it, still in list order. Items leave it as they leave the
// list; their steps may change meanwhile.
//
// Each look-up is a sorted array of (key, place in the list) with a table
// of address buckets over it, made on the first look-up under its key, in
// time linear in the items: a map of lists would allocate a list per
// object, and the allocations, scattered over the heap, cost more than the
// look-ups on a large run. Each pass asks under two of the four keys, so
// the other two are never made.
class TItemIndex {
public:
    enum class TKey { Target, TargetParent, Source, SourceParent };

    explicit TItemIndex(const TBaseList& List);
    // Files only the items for which Files holds, for rules that never
    // match the others: a smaller index is made and searched faster. Files
    // must stay false for an item whatever its steps change to meanwhile.
    // The objects under the keys Asked are read from the items as they are
    // filed, for the pass that will ask under them: filing them on the
    // first look-up then reads no item again, where a big run's items no
    // longer fit in the cache.
    TItemIndex(const TBaseList& List, const std::function<bool(const TDependItem&)>& Files,
               std::initializer_list<TKey> Asked = {});

    void Forget(const TDependItem* Item);
    bool Holds(const TDependItem* Item) const;
    // The place Item was filed at, whether live or not; -1 when it was not
    // filed.
    int PlaceOf(const TDependItem* Item) const;
    // The number of items filed, live or not: places run below it.
    size_t Size() const { return FOrder.size(); }
    // The position in the list the index was made from of the item filed
    // at Place.
    size_t ListPlace(size_t Place) const { return static_cast<size_t>(FListPlaces[Place]); }
    // The first item of the list when the index was made that is still in
    // it and is not Skip; nullptr when there is none.
    TDependItem* FirstOther(const TDependItem* Skip) const;

    struct TLookup {
        TKey Key;
        const TBasicObject* Object;
    };
    // The live items, other than Skip, filed under any of the look-ups or
    // (when CreateName is given) whose created object has that display
    // name; in list order, each once.
    std::vector<TDependItem*> Find(const TDependItem* Skip, std::span<const TLookup> Lookups,
                                   const QString* CreateName = nullptr) const;
    std::vector<TDependItem*> Find(const TDependItem* Skip, std::initializer_list<TLookup> Lookups,
                                   const QString* CreateName = nullptr) const
    {
        return Find(Skip, std::span<const TLookup>(Lookups.begin(), Lookups.size()), CreateName);
    }

private:
    // An object or a name's hash, and the place of an item filed under it.
    using TFiledObject = std::pair<const TBasicObject*, int>;
    using TFiledName = std::pair<size_t, int>;

    // The place Item carries when it is this index's place of Item; else -1.
    int CarriedPlace(const TDependItem* Item) const;
    // The items' places sorted by their objects' addresses, and the first
    // entry of each bucket of addresses: a look-up goes straight to its
    // bucket, of about one entry, where a binary search over all entries
    // took a path of cache misses per look-up. The objects stay as they are
    // while the index lives.
    struct TObjectFiling {
        std::vector<TFiledObject> Entries;
        // Entries before this one are filed under no object; the others,
        // under one.
        size_t NullEnd = 0;
        size_t Objects = 0;
        std::uintptr_t Base = 0;
        int Shift = 0;
        std::vector<quint32> FirstInBucket;   // one past the last bucket too
        // The entries gathered in place order and not yet filed, and the
        // span of their objects' addresses.
        std::vector<TFiledObject> Gathered;
        std::uintptr_t Lowest = std::numeric_limits<std::uintptr_t>::max();
        std::uintptr_t Highest = 0;

        void Gather(const TBasicObject* Object, int Place);
        // Files the entries gathered.
        void FileGathered();
        template <class TObjectOf>
        void File(const std::vector<TDependItem*>& Order, TObjectOf&& ObjectOf);
        // The entries filed under Object, as [first, last).
        std::pair<size_t, size_t> RangeOf(const TBasicObject* Object) const;
        static std::uintptr_t AddressOf(const TBasicObject* Object)
        {
            return reinterpret_cast<std::uintptr_t>(Object);
        }
        size_t BucketOf(const TBasicObject* Object) const
        {
            return static_cast<size_t>((AddressOf(Object) - Base) >> Shift);
        }
    };
    // Filed on the first look-up under Key.
    const TObjectFiling& FiledBy(TKey Key) const;
    // Files the hashes of the created objects' names, on the first look-up
    // by name: making every item's name is the dearest part of the index,
    // and most indexes are never asked by name. The names themselves are
    // made again only for the items whose hash matches, so the index keeps
    // no text.
    void FileCreateNames() const;
    void TakePlaces(TKey Key, const TBasicObject* Object, int SkipPlace, std::vector<int>& Places) const;

    std::vector<TDependItem*> FOrder;
    std::vector<int> FListPlaces;   // by place
    std::vector<bool> FLive;   // by place
    // Indexes are numbered as they are made. While this one is the latest,
    // each of its items carries its place; once a later one has filed items
    // anew, the places are looked up in a table made on first need.
    const quint64 FGeneration;
    mutable std::optional<QHash<const TDependItem*, int>> FPlaces;
    // No item before this place is live; FirstOther starts here.
    mutable size_t FFirstLive = 0;
    mutable std::array<TObjectFiling, 4> FByObject;   // by TKey
    mutable std::array<bool, 4> FObjectsFiled{};      // by TKey
    std::array<bool, 4> FGathered{};                  // by TKey: asked for when the index was made
    mutable bool FCreateNamesFiled = false;
    mutable std::vector<TFiledName> FByCreateName;
    // The places a look-up gathers, kept between look-ups: the rules ask
    // once or more per item, and a new array each time was an allocation.
    mutable std::vector<int> FFoundPlaces;
};
