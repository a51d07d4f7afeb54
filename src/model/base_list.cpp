/*
 * Implements an ordered list that either owns its items through unique_ptr entries or only mirrors
 * borrowed pointers, with an optional text-keyed index and a name look-up built on first use.
 * Appends go through Append and keep the name look-up valid. Every other change of the entries
 * first calls EntriesReshaped, which moves the reshape stamp on and drops that look-up. Removal
 * goes through TakeOut, which also unfiles the object's keys, and an owned object is freed when
 * the returned entry is destroyed. NamedCandidates files appended entries incrementally under a
 * mutex.
 */
#include "model/base_list.h"

#include "model/base_object.h"
#include "core/class_registry.h"
#include "core/locale_compare.h"
#include "core/property_assign.h"
#include "core/text_routines.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Answers nullptr both for a null item and for an item that is no TBaseObject, and the compare
// functions below treat the two cases alike.
const TBaseObject* AsBaseObject(const TPersistent* Item)
{
    return dynamic_cast<const TBaseObject*>(Item);
}

} // namespace

TBaseList::TBaseList(const QString& AListName, const TClassInfo* AStoreClass, bool AOwnsObjects)
    : ListName(AListName), FOwnsObjects(AOwnsObjects), FStoreClass(AStoreClass)
{
}

TBaseList::~TBaseList()
{
    Clear();
}

void TBaseList::CheckIndex(int Index, int Limit) const
{
    // Limit is exclusive: with Count 3, index 3 fails with range 0..2. Insert passes Count()+1, so
    // there index 3 appends at the end.
    if (Index < 0 || Index >= Limit) {
        throw std::out_of_range("list index " + std::to_string(Index) + " out of range 0.."
                                + std::to_string(Limit - 1) + " in " + ListName.toStdString());
    }
}

void TBaseList::RequireOwning(bool Owning) const
{
    if (FOwnsObjects != Owning) {
        throw std::logic_error(std::string(FOwnsObjects ? "the owning list " : "the mirror list ")
                               + ListName.toStdString() + " was handed an item the wrong way");
    }
}

TPersistent* TBaseList::Items(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[static_cast<size_t>(Index)].Item;
}

int TBaseList::IndexOf(const TPersistent* AObject) const
{
    const auto found =
        std::find_if(FItems.begin(), FItems.end(), [&](const TEntry& Entry) { return Entry.Item == AObject; });
    // Compares pointers only, so the first entry holding AObject is found; nullptr finds the first
    // empty entry.
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

int TBaseList::Append(TEntry Entry)
{
    // No EntriesReshaped here, because NamedCandidates files only the entries past its Filed
    // count, and an append at the end lands exactly there.
    FItems.push_back(std::move(Entry));
    return Count() - 1;
}

int TBaseList::Add(std::unique_ptr<TPersistent> AObject)
{
    RequireOwning(true);
    // The raw pointer is read before the unique_ptr moves into the entry, which leaves AObject
    // empty.
    TPersistent* item = AObject.get();
    return Append(TEntry{item, std::move(AObject)});
}

int TBaseList::AddRef(TPersistent* AObject)
{
    RequireOwning(false);
    return Append(TEntry{AObject, nullptr});
}

void TBaseList::Insert(int Index, std::unique_ptr<TPersistent> AObject)
{
    RequireOwning(true);
    CheckIndex(Index, Count() + 1);
    // An insert shifts the later entries, so the Filed count of the name look-up no longer marks
    // the unfiled tail.
    EntriesReshaped();
    TPersistent* item = AObject.get();
    FItems.insert(FItems.begin() + Index, TEntry{item, std::move(AObject)});
}

TBaseList::TEntry TBaseList::TakeOut(int Index)
{
    CheckIndex(Index, Count());
    EntriesReshaped();
    // The entry keeps the ownership after it leaves the vector; whether an owned object survives
    // depends on what the caller does with the returned entry.
    TEntry entry = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    // Removes every key filed for this object, not only one.
    Unfile(entry.Item);
    return entry;
}

void TBaseList::Delete(int Index)
{
    // The returned entry is discarded at once, which frees the object of an owning list; a mirror
    // entry owns nothing.
    TakeOut(Index);
}

std::unique_ptr<TPersistent> TBaseList::Extract(int Index)
{
    RequireOwning(true);
    // Owned is moved out before the entry dies, so the object survives and the caller takes it.
    return TakeOut(Index).Owned;
}

void TBaseList::Clear()
{
    // One pass over the index for the whole list rather than one per entry;
    // keys of objects that are not in the list stay, as with Delete.
    if (FIndex) {
        // Collecting the pointers first costs one pass over the index for the whole list instead
        // of one scan per entry.
        QSet<const TPersistent*> items;
        for (const TEntry& entry : FItems) {
            items.insert(entry.Item);
        }
        FIndex->removeIf([&items](const auto& entry) { return items.contains(entry.value()); });
    }
    EntriesReshaped();
    // The entries leave the list before an owned object is freed, so that a
    // destructor looking at the list finds it empty.
    std::vector<TEntry> entries = std::move(FItems);
    // A moved-from vector is only valid, not guaranteed empty, so it is cleared explicitly; the
    // local vector frees the owned objects when it goes out of scope.
    FItems.clear();
}

void TBaseList::SetUseHashList(bool Value)
{
    // The index starts empty whenever it is switched on; keys from an earlier period are gone.
    if (Value == UseHashList()) {
        return;
    }
    if (Value) {
        FIndex.emplace();
    } else {
        FIndex.reset();
    }
}

void TBaseList::File(const QString& Key, TPersistent* AObject)
{
    // The first object filed under a key keeps it, so filing again under that key does nothing.
    if (FIndex && !FIndex->contains(Key)) {
        FIndex->insert(Key, AObject);
    }
}

void TBaseList::Unfile(const TPersistent* AObject)
{
    if (FIndex) {
        // The index has no reverse map, so the whole index is scanned for keys of this object.
        FIndex->removeIf([AObject](const auto& entry) { return entry.value() == AObject; });
    }
}

int TBaseList::AddDict(const QString& Value, std::unique_ptr<TPersistent> AObject)
{
    // Read before Add consumes AObject; when Add throws for a mirror list, nothing gets filed.
    TPersistent* object = AObject.get();
    const int index = Add(std::move(AObject));
    File(Value, object);
    return index;
}

int TBaseList::AddDictRef(const QString& Value, TPersistent* AObject)
{
    const int index = AddRef(AObject);
    File(Value, AObject);
    return index;
}

int TBaseList::AddByID(qint64 Value, std::unique_ptr<TPersistent> AObject)
{
    // The key is the decimal text of the number, so GetByID(42) finds the object filed by
    // AddByID(42).
    return AddDict(QString::number(Value), std::move(AObject));
}

int TBaseList::AddItem(std::unique_ptr<TPersistent> AObject)
{
    const auto* model = dynamic_cast<const TBasicObject*>(AObject.get());
    const QString key = model ? model->GetDictName(model) : QString();
    return key.isEmpty() ? Add(std::move(AObject)) : AddDict(key, std::move(AObject));
}

int TBaseList::AddNilDict()
{
    const int index = Append(TEntry{});
    // The random key gives the empty entry a key of its own. Taking out any empty entry unfiles
    // nullptr, which removes every such key.
    File(QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), nullptr);
    return index;
}

int TBaseList::UpdateDict(const QString& Value, TPersistent* AObject)
{
    // Because File never overwrites, this adds only an absent key; an existing key keeps its old
    // object.
    File(Value, AObject);
    return 0;
}

TPersistent* TBaseList::GetDict(const QString& Value) const
{
    // An absent key answers nullptr without being inserted, and so does a key filed by AddNilDict.
    return FIndex ? FIndex->value(Value, nullptr) : nullptr;
}

TPersistent* TBaseList::GetByID(int Value) const
{
    return GetDict(QString::number(Value));
}

bool TBaseList::RenameDict(const QString& OldValue, const QString& NewValue)
{
    // Renaming a key to itself passes this check; the key is reinserted and the call answers true.
    if (!FIndex || !FIndex->contains(OldValue) || (OldValue != NewValue && FIndex->contains(NewValue))) {
        return false;
    }
    TPersistent* object = FIndex->take(OldValue);
    FIndex->insert(NewValue, object);
    return true;
}

void TBaseList::RemoveByDict(const QString& Value, bool FreeObj)
{
    if (!FIndex || !FIndex->contains(Value)) {
        return;
    }
    // The key leaves the index before the list is searched, so it is gone even when its object is
    // not in the list, as with one filed by UpdateDict.
    TPersistent* object = FIndex->take(Value);
    const int index = IndexOf(object);
    if (index < 0) {
        return;
    }
    TEntry entry = TakeOut(index);
    if (!FOwnsObjects && FreeObj) {
        // A mirror entry has no Owned pointer, so ownership is taken here just so the object is
        // freed at the end of this scope.
        std::unique_ptr<TPersistent> handedOver(entry.Item);
    }
}

bool TBaseList::Copy(const TBaseList* AList)
{
    RequireOwning(true);
    if (!AList || AList->FItems.empty() || !AList->FItems.front().Item) {
        return true;
    }
    const TPersistent& first = *AList->FItems.front().Item;
    // Only the dynamic type of the first item counts, and every copy is made from that class.
    const TClassInfo* cls = TClassRegistry::Find(typeid(first));
    if (!cls || !cls->CanCreate()) {
        return true;
    }
    for (const TEntry& entry : AList->FItems) {
        const TPersistent* source = entry.Item;
        std::unique_ptr<TPersistent> copy = cls->CreateInstance();
        // Model objects copy through their own Assign; other items get their published properties
        // copied.
        if (auto* model = dynamic_cast<TBasicObject*>(copy.get())) {
            model->Assign(source);
        } else if (source) {
            AssignPublishedProperties(*source, *copy);
        }
        Add(std::move(copy));
    }
    return true;
}

QString TBaseList::NoCompareList() const
{
    return {};
}

std::unique_ptr<TPersistent> TBaseList::GetNewObject(const TClassInfo& AType)
{
    return AType.CreateInstance();
}

int TBaseList::SortID(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    // Items that are no TBaseObject, and nullptr, sort as ID 0.
    const int id1 = a ? a->ID() : 0;
    const int id2 = b ? b->ID() : 0;
    // A three-way test rather than a subtraction, which could overflow for IDs of opposite sign
    // that lie far apart.
    return id1 < id2 ? -1 : (id1 > id2 ? 1 : 0);
}

int TBaseList::SortName(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    return a && b ? CompareTextLocale(a->SortName(), b->SortName()) : 0;
}

int TBaseList::SortNameOwner(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    if (!a || !b) {
        return 0;
    }
    // The space joins the two parts: name A with owner X compares as "A X" against "A Y", so
    // objects of the same name come in owner order.
    return CompareTextLocale(a->SortName() + QLatin1Char(' ') + a->SortOWner(),
                       b->SortName() + QLatin1Char(' ') + b->SortOWner());
}

int TBaseList::SortOwnerName(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    if (!a || !b) {
        return 0;
    }
    return CompareTextLocale(a->SortOWner() + QLatin1Char(' ') + a->SortName(),
                       b->SortOWner() + QLatin1Char(' ') + b->SortName());
}

void TBaseList::Sort(TCompare Compare)
{
    EntriesReshaped();
    CustomSort(Compare);
}

void TBaseList::SortIDList()
{
    Sort(&SortID);
}

void TBaseList::SortNameList()
{
    Sort(&SortName);
}

void TBaseList::SortNameOwnerList()
{
    Sort(&SortNameOwner);
}

void TBaseList::SortOwnerNameList()
{
    Sort(&SortOwnerName);
}

void TBaseList::CustomSort(const TListSortCompare& Compare)
{
    // Marked before sorting, so even a sort that throws leaves the stamp moved and the look-up
    // dropped; that costs only a rebuild.
    EntriesReshaped();
    // The order is worked out on positions and applied only once the sort
    // has succeeded: a compare that throws midway leaves every entry in place.
    std::vector<size_t> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Only a negative result counts as less. Equal items keep their earlier order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t A, size_t B) { return Compare(FItems[A].Item, FItems[B].Item) < 0; });
    std::vector<TEntry> sorted;
    sorted.reserve(FItems.size());
    for (const size_t i : order) {
        sorted.push_back(std::move(FItems[i]));
    }
    FItems = std::move(sorted);
}

void TBaseList::EntriesReshaped()
{
    // The stamp is not under the lock. FNames is under the lock because the const NamedCandidates
    // rebuilds it from several threads.
    ++FReshapeStamp;
    const QMutexLocker lock(&FNamesLock);
    FNames.reset();
}

std::vector<TPersistent*> TBaseList::NamedCandidates(QStringView AName) const
{
    const QMutexLocker lock(&FNamesLock);
    // Read the stamp before filing: a rename while filing then shows on the
    // next call.
    const quint64 stamp = TBaseObject::FiledRenameStamp();
    // A rename of any filed object in any list moves the global stamp, so a table built before
    // that rename is rebuilt from scratch.
    if (FNames && FNames->RenameStamp != stamp) {
        FNames.reset();
    }
    if (!FNames) {
        // Built from a value: clang decides while the list class is still
        // incomplete that the nested record has no default constructor.
        FNames.emplace(TNameLookup{});
        FNames->RenameStamp = stamp;
    }
    // Resumes at Filed: after two appends to a list of five with Filed 3, only entries 3 and 4 are
    // filed. Non-model entries are counted and skipped.
    for (; FNames->Filed < FItems.size(); ++FNames->Filed) {
        auto* object = dynamic_cast<TBaseObject*>(FItems[FNames->Filed].Item);
        if (object) {
            // From now on, a SetName on this object that changes the name moves the rename stamp.
            object->MarkFiledByName();
            FNames->ByName[LowerCaseIf(object->Name(), true)].push_back(object);
        }
    }
    // The vector is copied out while the lock is held; an unknown name gives an empty vector.
    return FNames->ByName.value(LowerCaseIf(AName, true));
}
