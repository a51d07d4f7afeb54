/*
 * Implements the owning item list behind TCollection. Items are made from a checked item class and
 * kept as unique_ptr in a vector. Each item records its owner, so it can find and change its own
 * position through the collection. Assign on an item copies published properties, while Assign on
 * a collection rebuilds its items from the source's.
 */
#include "core/collection.h"

#include "core/base_collection.h"
#include "core/class_registry.h"
#include "core/property_assign.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const TClassInfo& CheckedItemClass(const TClassInfo& ItemClass)
{
    // ClassOf throws unless TCollectionItem is registered, so RegisterCollectionClasses must have
    // run before any collection is built.
    const TClassInfo& base = TClassRegistry::ClassOf(typeid(TCollectionItem));
    if (!ItemClass.InheritsFrom(base) || !ItemClass.CanCreate()) {
        throw std::logic_error("a collection cannot make items of class " + ItemClass.Name().toStdString());
    }
    return ItemClass;
}

} // namespace

int TCollectionItem::Index() const
{
    // Searches the owner's list linearly, so finding an index costs time proportional to the item
    // count.
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int Value)
{
    if (FCollection) {
        // Goes through Move, so the items between shift by one rather than trading places.
        FCollection->Move(Index(), Value);
    }
}

void TCollectionItem::Assign(const TPersistent* Source)
{
    if (const auto* item = dynamic_cast<const TCollectionItem*>(Source)) {
        AssignPublishedProperties(*item, *this);
    }
}

TCollection::TCollection() : TCollection(TClassRegistry::ClassOf(typeid(TCollectionItem))) {}

TCollection::TCollection(const TClassInfo& ItemClass) : FItemClass(&CheckedItemClass(ItemClass)) {}

TCollection::~TCollection() = default;

void TCollection::CheckIndex(int Index, int Limit) const
{
    if (Index < 0 || Index >= Limit) {
        throw std::out_of_range("collection index " + std::to_string(Index) + " out of range 0.."
                                + std::to_string(Limit - 1));
    }
}

TCollectionItem* TCollection::Items(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[static_cast<size_t>(Index)].get();
}

int TCollection::IndexOf(const TCollectionItem* Item) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == Item; });
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

TCollectionItem* TCollection::Add()
{
    return Insert(Count());
}

TCollectionItem* TCollection::Insert(int Index)
{
    // The limit is Count()+1 because inserting at Count appends.
    CheckIndex(Index, Count() + 1);
    std::unique_ptr<TPersistent> made = FItemClass->CreateInstance();
    // The static_cast holds because the constructor checked that the item class descends from
    // TCollectionItem and can be created.
    std::unique_ptr<TCollectionItem> item(static_cast<TCollectionItem*>(made.release()));
    item->FCollection = this;
    return FItems.insert(FItems.begin() + Index, std::move(item))->get();
}

void TCollection::Delete(int Index)
{
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

void TCollection::Clear()
{
    FItems.clear();
}

void TCollection::Move(int CurIndex, int NewIndex)
{
    CheckIndex(CurIndex, Count());
    CheckIndex(NewIndex, Count());
    const auto from = FItems.begin() + CurIndex;
    const auto to = FItems.begin() + NewIndex;
    if (CurIndex < NewIndex) {
        // With A B C D, Move(1,3) rotates [1,4) so that C leads, giving A C D B. Move(3,1) rotates
        // [1,4) so that D leads, giving A D B C.
        std::rotate(from, from + 1, to + 1);
    } else if (NewIndex < CurIndex) {
        std::rotate(to, from, from + 1);
    }
}

void TCollection::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TCollection*>(Source);
    // Self-assignment must stop here, because Clear would destroy the items about to be copied.
    if (!source || source == this) {
        return;
    }
    Clear();
    for (const auto& item : source->FItems) {
        // Copies are made from this collection's item class, not the source's, and each copy fills
        // itself through its own virtual Assign.
        Add()->Assign(item.get());
    }
}

void RegisterCollectionClasses()
{
    // Register faults when a parent has no entry, so TCollection has to come before
    // TBaseCollection.
    RegisterClass<TCollectionItem>();
    RegisterClass<TCollection>();
    RegisterClass<TBaseCollection>();
}
