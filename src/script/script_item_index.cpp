#include "script/script_item_index.h"

#include "model/base_list.h"
#include "model/base_object.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

namespace {

// Pointers order by their addresses as numbers, which orders any two of
// them as std::less does; a plain compare the sort can inline.
bool FiledObjectBefore(const std::pair<const TBasicObject*, int>& A, const std::pair<const TBasicObject*, int>& B)
{
    const auto addressA = reinterpret_cast<std::uintptr_t>(A.first);
    const auto addressB = reinterpret_cast<std::uintptr_t>(B.first);
    return addressA != addressB ? addressA < addressB : A.second < B.second;
}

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

std::atomic<quint64> LatestGeneration{0};

} // namespace

TItemIndex::TItemIndex(const TBaseList& List) : FGeneration(++LatestGeneration)
{
    FOrder.reserve(static_cast<size_t>(List.Count()));
    for (int i = 0; i < List.Count(); ++i) {
        auto* item = DependItemAt(List, i);
        // An item listed twice keeps its first place.
        if (!item || CarriedPlace(item) >= 0) {
            continue;
        }
        item->IndexPlace = static_cast<int>(FOrder.size());
        FOrder.push_back(item);
    }
    FLive.assign(FOrder.size(), true);
}

const std::vector<TItemIndex::TFiledObject>& TItemIndex::FiledBy(TKey Key) const
{
    const auto key = static_cast<size_t>(Key);
    std::vector<TFiledObject>& filed = FByObject[key];
    if (!FObjectsFiled[key]) {
        FObjectsFiled[key] = true;
        filed.reserve(FOrder.size());
        for (size_t place = 0; place < FOrder.size(); ++place) {
            filed.emplace_back(ObjectUnder(*FOrder[place], Key), static_cast<int>(place));
        }
        std::sort(filed.begin(), filed.end(), FiledObjectBefore);
    }
    return filed;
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
            FByCreateName.emplace_back(qHash(created->DisplayName()), static_cast<int>(place));
        }
    }
    std::sort(FByCreateName.begin(), FByCreateName.end());
}

int TItemIndex::CarriedPlace(const TDependItem* Item) const
{
    const int carried = Item->IndexPlace;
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
    if (LatestGeneration.load() == FGeneration) {
        return -1;
    }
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
        TakePlaces(FiledBy(lookup.Key), lookup.Object, skipPlace, places);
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
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::vector<TDependItem*> found;
    found.reserve(places.size());
    for (const int place : places) {
        found.push_back(FOrder[static_cast<size_t>(place)]);
    }
    return found;
}
