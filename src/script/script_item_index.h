#pragma once

#include "script/depender.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class TBaseList;
class TBasicObject;

// The items of a working list filed by the objects they act on, so that a
// rule comparing one item with the others looks only at those that share
// an object with it, still in list order. Items leave it as they leave the
// list; their steps may change meanwhile.
//
// Each look-up is a sorted array of (key, place in the list), made on the
// first look-up under its key: a map of lists would allocate a list per
// object, and the allocations, scattered over the heap, cost more than the
// look-ups on a large run. Each pass asks under two of the four keys, so
// the other two are never made.
class TItemIndex {
public:
    explicit TItemIndex(const TBaseList& List);

    void Forget(const TDependItem* Item);
    bool Holds(const TDependItem* Item) const;
    // The first item of the list when the index was made that is still in
    // it and is not Skip; nullptr when there is none.
    TDependItem* FirstOther(const TDependItem* Skip) const;

    enum class TKey { Target, TargetParent, Source, SourceParent };
    struct TLookup {
        TKey Key;
        const TBasicObject* Object;
    };
    // The live items, other than Skip, filed under any of the look-ups or
    // (when CreateName is given) whose created object has that display
    // name; in list order, each once.
    std::vector<TDependItem*> Find(const TDependItem* Skip, const std::vector<TLookup>& Lookups,
                                   const QString* CreateName = nullptr) const;

private:
    // An object or a name's hash, and the place of an item filed under it.
    using TFiledObject = std::pair<const TBasicObject*, int>;
    using TFiledName = std::pair<size_t, int>;

    int PlaceOf(const TDependItem* Item) const;
    // The place Item carries when it is this index's place of Item; else -1.
    int CarriedPlace(const TDependItem* Item) const;
    // The items' places sorted by their object under Key, filed on the
    // first look-up under it. The objects stay as they are while the index
    // lives.
    const std::vector<TFiledObject>& FiledBy(TKey Key) const;
    // Files the hashes of the created objects' names, on the first look-up
    // by name: making every item's name is the dearest part of the index,
    // and most indexes are never asked by name. The names themselves are
    // made again only for the items whose hash matches, so the index keeps
    // no text.
    void FileCreateNames() const;
    void TakePlaces(const std::vector<TFiledObject>& Filed, const TBasicObject* Object, int SkipPlace,
                    std::vector<int>& Places) const;

    std::vector<TDependItem*> FOrder;
    std::vector<bool> FLive;   // by place
    // Indexes are numbered as they are made. While this one is the latest,
    // each of its items carries its place; once a later one has filed items
    // anew, the places are looked up in a table made on first need.
    const quint64 FGeneration;
    mutable std::optional<QHash<const TDependItem*, int>> FPlaces;
    // No item before this place is live; FirstOther starts here.
    mutable size_t FFirstLive = 0;
    mutable std::array<std::vector<TFiledObject>, 4> FByObject;   // by TKey
    mutable std::array<bool, 4> FObjectsFiled{};                  // by TKey
    mutable bool FCreateNamesFiled = false;
    mutable std::vector<TFiledName> FByCreateName;
};
