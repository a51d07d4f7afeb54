#include "script/script_item_index.h"

#include "model/base_list.h"
#include "model/base_object.h"

#include <algorithm>
#include <functional>

namespace {

// Pointers compare by std::less, which orders any two of them.
bool FiledObjectBefore(const std::pair<const TBasicObject*, int>& A, const std::pair<const TBasicObject*, int>& B)
{
    if (A.first != B.first) {
        return std::less<const TBasicObject*>()(A.first, B.first);
    }
    return A.second < B.second;
}

} // namespace

TItemIndex::TItemIndex(const TBaseList& List)
{
    const auto count = static_cast<size_t>(List.Count());
    FOrder.reserve(count);
    FPlace.reserve(static_cast<qsizetype>(count));
    for (std::vector<TFiledObject>& filed : FByObject) {
        filed.reserve(count);
    }
    for (int i = 0; i < List.Count(); ++i) {
        auto* item = DependItemAt(List, i);
        if (!item || FPlace.contains(item)) {
            continue;
        }
        const int place = static_cast<int>(FOrder.size());
        FPlace.insert(item, place);
        FOrder.push_back(item);
        FByObject[static_cast<size_t>(TKey::Target)].emplace_back(item->TgtDepend, place);
        FByObject[static_cast<size_t>(TKey::TargetParent)].emplace_back(item->TgtTable, place);
        FByObject[static_cast<size_t>(TKey::Source)].emplace_back(item->SrcDepend, place);
        FByObject[static_cast<size_t>(TKey::SourceParent)].emplace_back(item->SrcTable, place);
    }
    FLive.assign(FOrder.size(), true);
    for (std::vector<TFiledObject>& filed : FByObject) {
        std::sort(filed.begin(), filed.end(), FiledObjectBefore);
    }
}

void TItemIndex::FileCreateNames() const
{
    if (FCreateNamesFiled) {
        return;
    }
    FCreateNamesFiled = true;
    FCreateNames.reserve(FOrder.size());
    FByCreateName.reserve(FOrder.size());
    for (size_t place = 0; place < FOrder.size(); ++place) {
        const TBasicObject* created = FOrder[place]->CreateSourceItem();
        FCreateNames.push_back(created ? created->DisplayName() : QString());
        if (created) {
            FByCreateName.emplace_back(qHash(FCreateNames.back()), static_cast<int>(place));
        }
    }
    std::sort(FByCreateName.begin(), FByCreateName.end());
}

int TItemIndex::PlaceOf(const TDependItem* Item) const
{
    return FPlace.value(Item, -1);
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

void TItemIndex::TakePlaces(const std::vector<TFiledObject>& Filed, const TBasicObject* Object, int SkipPlace,
                            std::vector<int>& Places) const
{
    for (auto at = std::lower_bound(Filed.begin(), Filed.end(), TFiledObject(Object, -1), FiledObjectBefore);
         at != Filed.end() && at->first == Object; ++at) {
        if (at->second != SkipPlace && FLive[static_cast<size_t>(at->second)]) {
            Places.push_back(at->second);
        }
    }
}

std::vector<TDependItem*> TItemIndex::Find(const TDependItem* Skip, const std::vector<TLookup>& Lookups,
                                           const QString* CreateName) const
{
    const int skipPlace = PlaceOf(Skip);
    std::vector<int> places;
    for (const TLookup& lookup : Lookups) {
        TakePlaces(FByObject[static_cast<size_t>(lookup.Key)], lookup.Object, skipPlace, places);
    }
    if (CreateName) {
        FileCreateNames();
        const size_t hash = qHash(*CreateName);
        for (auto at = std::lower_bound(FByCreateName.begin(), FByCreateName.end(), TFiledName(hash, -1));
             at != FByCreateName.end() && at->first == hash; ++at) {
            const auto place = static_cast<size_t>(at->second);
            if (at->second != skipPlace && FLive[place] && FCreateNames[place] == *CreateName) {
                places.push_back(at->second);
            }
        }
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::vector<TDependItem*> found;
    found.reserve(places.size());
    for (const int place : places) {
        found.push_back(FOrder[static_cast<size_t>(place)]);
    }
    return found;
}
