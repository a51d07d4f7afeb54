#pragma once

#include "core/collection.h"

#include <functional>

class TBaseCollection;

// Compares the items at two positions of a collection: negative, zero or
// positive.
using TBaseCollectionSortCompare = std::function<int(const TBaseCollection& List, int Index1, int Index2)>;

// The collection class of the model and the settings: typed item access, a
// quicksort that moves items only through Exchange, and a hook that the XML
// reader calls after loading.
class TBaseCollection : public TCollection {
    Q_GADGET

public:
    TBaseCollection() = default;
    explicit TBaseCollection(const TClassInfo& ItemClass) : TCollection(ItemClass) {}

    TCollectionItem* GetItem(int Index) const { return Items(Index); }

    // Called once the reader has filled the collection; nothing here.
    virtual void Loaded();
    // Moves the item at Index1 to Index2, then the one that was at Index2 to
    // Index1; the items between keep their order.
    virtual void Exchange(int Index1, int Index2);

    // Quicksort over positions; with fewer than two items SCompare is never
    // called. A compare function that contradicts itself leaves the order
    // unspecified but never reaches outside the collection.
    void CustomSort(const TBaseCollectionSortCompare& SCompare, bool Ascending);

private:
    void QuickSort(const TBaseCollectionSortCompare& SCompare, bool Ascending, int L, int R);
};
