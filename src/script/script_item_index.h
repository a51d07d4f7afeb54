#pragma once

#include "script/depender.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class TBaseList;
class TBasicObject;

// The items of a working list filed by the objects they act on, so that a
// rule comparing one item with the others looks only at those that share
// an object with it, still in list order. Items leave it as they leave the
// list; their steps may change meanwhile.
class TItemIndex {
public:
    explicit TItemIndex(const TBaseList& List);

    void Forget(const TDependItem* Item) { FLive.remove(Item); }
    bool Holds(const TDependItem* Item) const { return FLive.contains(Item); }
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
    const QHash<const TBasicObject*, std::vector<TDependItem*>>& Map(TKey Key) const;

    std::vector<TDependItem*> FOrder;
    QHash<const TDependItem*, int> FStamp;
    QSet<const TDependItem*> FLive;
    QHash<const TBasicObject*, std::vector<TDependItem*>> FTarget;
    QHash<const TBasicObject*, std::vector<TDependItem*>> FTargetParent;
    QHash<const TBasicObject*, std::vector<TDependItem*>> FSource;
    QHash<const TBasicObject*, std::vector<TDependItem*>> FSourceParent;
    QHash<QString, std::vector<TDependItem*>> FCreateName;
};
