#include "script/script_item_index.h"

#include "model/base_list.h"
#include "model/base_object.h"

#include <algorithm>

TItemIndex::TItemIndex(const TBaseList& List)
{
    for (int i = 0; i < List.Count(); ++i) {
        auto* item = List.ItemAs<TDependItem>(i);
        if (!item || FStamp.contains(item)) {
            continue;
        }
        FStamp.insert(item, static_cast<int>(FOrder.size()));
        FOrder.push_back(item);
        FLive.insert(item);
        FTarget[item->TgtDepend].push_back(item);
        FTargetParent[item->TgtTable].push_back(item);
        FSource[item->SrcDepend].push_back(item);
        FSourceParent[item->SrcTable].push_back(item);
        if (const TBasicObject* created = item->CreateSourceItem()) {
            FCreateName[created->DisplayName()].push_back(item);
        }
    }
}

TDependItem* TItemIndex::FirstOther(const TDependItem* Skip) const
{
    for (TDependItem* item : FOrder) {
        if (item != Skip && FLive.contains(item)) {
            return item;
        }
    }
    return nullptr;
}

const QHash<const TBasicObject*, std::vector<TDependItem*>>& TItemIndex::Map(TKey Key) const
{
    switch (Key) {
    case TKey::Target:
        return FTarget;
    case TKey::TargetParent:
        return FTargetParent;
    case TKey::Source:
        return FSource;
    case TKey::SourceParent:
        break;
    }
    return FSourceParent;
}

std::vector<TDependItem*> TItemIndex::Find(const TDependItem* Skip, const std::vector<TLookup>& Lookups,
                                           const QString* CreateName) const
{
    std::vector<TDependItem*> found;
    auto take = [&](const std::vector<TDependItem*>& Items) {
        for (TDependItem* item : Items) {
            if (item != Skip && FLive.contains(item)) {
                found.push_back(item);
            }
        }
    };
    for (const TLookup& lookup : Lookups) {
        const auto& map = Map(lookup.Key);
        const auto bucket = map.constFind(lookup.Object);
        if (bucket != map.constEnd()) {
            take(bucket.value());
        }
    }
    if (CreateName) {
        const auto bucket = FCreateName.constFind(*CreateName);
        if (bucket != FCreateName.constEnd()) {
            take(bucket.value());
        }
    }
    std::sort(found.begin(), found.end(),
              [this](const TDependItem* A, const TDependItem* B) { return FStamp.value(A) < FStamp.value(B); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
