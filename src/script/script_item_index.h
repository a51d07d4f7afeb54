#pragma once

#include "script/depender.h"

#include <QHash>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class TBaseList;
class TBasicObject;

// The items of a working list filed by the objects they act on, so that a
// rule comparing one item with the others looks only at those that share
// an object with it, still in list order. Items leave it as they leave the
// list; their steps may change meanwhile.
//
// Each look-up is a sorted array of (key, place in the list) made at once:
// a map of lists would allocate a list per object, and the allocations,
// scattered over the heap, cost more than the look-ups on a large run.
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
    // Files the names of the created objects, on the first look-up by name:
    // making every item's name is the dearest part of the index, and most
    // indexes are never asked by name. The objects and their names stay as
    // they are while the index lives.
    void FileCreateNames() const;
    void TakePlaces(const std::vector<TFiledObject>& Filed, const TBasicObject* Object, int SkipPlace,
                    std::vector<int>& Places) const;

    std::vector<TDependItem*> FOrder;
    std::vector<bool> FLive;   // by place
    QHash<const TDependItem*, int> FPlace;
    // No item before this place is live; FirstOther starts here.
    mutable size_t FFirstLive = 0;
    std::array<std::vector<TFiledObject>, 4> FByObject;   // by TKey
    mutable bool FCreateNamesFiled = false;
    mutable std::vector<TFiledName> FByCreateName;
    mutable std::vector<QString> FCreateNames;   // by place; empty for items without a created object
};
