#pragma once

#include "core/persistent.h"

#include <memory>
#include <vector>

class TClassInfo;
class TCollection;

// One item of a TCollection. The collection makes its items from its item
// class, owns them and tells each item where it stands.
class TCollectionItem : public TPersistent {
    Q_GADGET

public:
    TCollectionItem() = default;

    // The owning collection; nullptr for an item that was never added.
    TCollection* Collection() const { return FCollection; }
    // Position in the owning collection, -1 outside one.
    int Index() const;
    // Moves the item to Value within its collection.
    void SetIndex(int Value);

    // Copies Source's simple published properties (see
    // AssignPublishedProperties) when Source is a collection item too;
    // anything else leaves this item unchanged.
    virtual void Assign(const TPersistent* Source);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
};

// An owning, ordered collection of items of one item class. Readers and
// copiers add items through Add, which makes them from that class.
class TCollection : public TPersistent {
    Q_GADGET

public:
    // Items of class TCollectionItem.
    TCollection();
    // Throws std::logic_error unless ItemClass is a creatable descendant of
    // TCollectionItem.
    explicit TCollection(const TClassInfo& ItemClass);
    ~TCollection() override;

    const TClassInfo& ItemClass() const { return *FItemClass; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Index faults throw std::out_of_range.
    TCollectionItem* Items(int Index) const;
    int IndexOf(const TCollectionItem* Item) const;

    // A new item with its class's defaults at the end, or at Index.
    TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    // Moves one item; the items between keep their order.
    void Move(int CurIndex, int NewIndex);

    // Replaces the items by copies of Source's, made from this collection's
    // item class and filled with each item's Assign. A source that is not a
    // collection leaves this one unchanged.
    virtual void Assign(const TPersistent* Source);

private:
    void CheckIndex(int Index, int Limit) const;

    const TClassInfo* FItemClass;
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

// Registers TCollectionItem, TCollection and TBaseCollection.
void RegisterCollectionClasses();
