#pragma once

#include "core/persistent.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TClassInfo;

// The list that holds every collection of model objects: a schema's tables,
// a table's columns, an object's permissions. It names the class of the
// items it is meant to hold (readers and converters make new items from
// it) and can keep a name index, a map from exact text keys to items, for
// fast look-ups by name or ID in the big lists.
//
// An owning list frees an item when it is deleted, cleared or the list is
// freed; a list made with AOwnsObjects false only mirrors items owned
// elsewhere. Entries may be nullptr.
class TBaseList : public TPersistent {
    Q_GADGET

public:
    explicit TBaseList(const QString& AListName = {}, const TClassInfo* AStoreClass = nullptr,
                       bool AOwnsObjects = true);
    ~TBaseList() override;

    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Index faults throw std::out_of_range.
    TPersistent* Items(int Index) const;
    template <class T>
    T* ItemAs(int Index) const { return dynamic_cast<T*>(Items(Index)); }
    int IndexOf(const TPersistent* AObject) const;

    // Plain appends and inserts: the name index is not fed. Owning lists
    // take items by std::unique_ptr, mirror lists by pointer; the other form
    // throws std::logic_error.
    int Add(std::unique_ptr<TPersistent> AObject);
    int AddRef(TPersistent* AObject);
    void Insert(int Index, std::unique_ptr<TPersistent> AObject);
    // Removes an entry and, for an owning list, frees its object; every key
    // filed for that object leaves the index.
    void Delete(int Index);
    // Removes an entry of an owning list and hands its object back, unfiled.
    std::unique_ptr<TPersistent> Extract(int Index);
    void Clear();

    QString ListName;
    bool IsVisible = true;   // takes part in schema-wide walks

    const TClassInfo* StoreClass() const { return FStoreClass; }
    void ChangeStoreClass(const TClassInfo* NewClass) { FStoreClass = NewClass; }

    // The name index exists while this is true; switching it on does not
    // file the items already in the list.
    bool UseHashList() const { return FIndex.has_value(); }
    void SetUseHashList(bool Value);

    // Appends AObject and answers its position; with the index on, files it
    // under Value unless Value is filed already (the key keeps its object).
    int AddDict(const QString& Value, std::unique_ptr<TPersistent> AObject);
    int AddDictRef(const QString& Value, TPersistent* AObject);
    int AddByID(qint64 Value, std::unique_ptr<TPersistent> AObject);
    // As AddDict under the object's GetDictName, or a plain append when that
    // is empty or the object is no model object.
    int AddItem(std::unique_ptr<TPersistent> AObject);
    // Appends an empty entry, filed under a fresh GUID text with the index on.
    int AddNilDict();
    // Files AObject under Value without touching the list; answers 0.
    int UpdateDict(const QString& Value, TPersistent* AObject);
    // nullptr when the index is off or Value is not filed.
    TPersistent* GetDict(const QString& Value) const;
    TPersistent* GetByID(int Value) const;
    // Files the object of OldValue under NewValue instead; answers whether
    // it moved (not when OldValue is absent or NewValue taken).
    bool RenameDict(const QString& OldValue, const QString& NewValue);
    // Deletes the first entry holding the object filed under Value. A mirror
    // list frees that object too when FreeObj is set: the caller hands the
    // borrowed object over to be freed.
    void RemoveByDict(const QString& Value, bool FreeObj);

    // Appends copies of AList's items, all made from the class of its first
    // item and filled by Assign; nothing when that class is unknown to the
    // registry. The copies' own lists stay empty. Always true; a mirror
    // list cannot hold copies and throws std::logic_error.
    virtual bool Copy(const TBaseList* AList);
    virtual QString NoCompareList() const;

    // A new object of AType (nullptr when the class cannot be created).
    static std::unique_ptr<TPersistent> GetNewObject(const TClassInfo& AType);

    // Ascending compare functions over two items, and the sorts using them.
    static int SortID(const TPersistent* Item1, const TPersistent* Item2);
    static int SortName(const TPersistent* Item1, const TPersistent* Item2);
    static int SortNameOwner(const TPersistent* Item1, const TPersistent* Item2);
    static int SortOwnerName(const TPersistent* Item1, const TPersistent* Item2);
    void SortIDList();
    void SortNameList();
    void SortNameOwnerList();
    void SortOwnerNameList();
    // Stable sort of the entries by any such compare function; the name
    // index keeps its keys. A compare that throws leaves the order as it was.
    using TListSortCompare = std::function<int(const TPersistent* Item1, const TPersistent* Item2)>;
    void CustomSort(const TListSortCompare& Compare);

    // The model objects of the list whose Name equals AName with the letters
    // A to Z folded, in list order: the candidates of a look-up by name,
    // which the caller checks further (exact case, owner). Answered from a
    // look-up table that the list builds on first use and keeps up to date
    // as entries are appended; any other change of the entries, or a rename
    // of an object filed in it, has it built again on the next call. Safe to
    // call from several threads while nobody changes the list.
    std::vector<TPersistent*> NamedCandidates(QStringView AName) const;

    // Moves on with every change of the entries other than an append at the
    // end (insert, delete, extract, clear, sort): a look-up table kept over
    // the entries by another layer is still right while the stamp it saw is
    // current and the entries past those it filed were appended.
    quint64 ReshapeStamp() const { return FReshapeStamp; }

private:
    using TCompare = int (*)(const TPersistent*, const TPersistent*);

    // One entry: the item, and for an owning list its ownership. A mirror
    // list's entries hold plain borrowed pointers and never free anything.
    struct TEntry {
        TPersistent* Item = nullptr;
        std::unique_ptr<TPersistent> Owned;
    };

    void CheckIndex(int Index, int Limit) const;
    void RequireOwning(bool Owning) const;
    int Append(TEntry Entry);
    void File(const QString& Key, TPersistent* AObject);
    void Unfile(const TPersistent* AObject);
    TEntry TakeOut(int Index);
    void Sort(TCompare Compare);
    // Every change of the entries other than an append goes through here.
    void EntriesReshaped();

    bool FOwnsObjects;
    const TClassInfo* FStoreClass;
    std::vector<TEntry> FItems;
    std::optional<QHash<QString, TPersistent*>> FIndex;
    quint64 FReshapeStamp = 0;

    // The look-up table behind NamedCandidates: the entries [0, Filed) under
    // their folded names, valid while no filed object was renamed since
    // RenameStamp.
    struct TNameLookup {
        QHash<QString, std::vector<TPersistent*>> ByName;
        size_t Filed = 0;
        quint64 RenameStamp = 0;
    };
    mutable QMutex FNamesLock;
    mutable std::optional<TNameLookup> FNames;
};
