#include "model/base_list.h"

#include "model/base_object.h"
#include "model/class_registry.h"
#include "model/property_assign.h"

#include <QCollator>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const TBaseObject* AsBaseObject(const TPersistent* Item)
{
    return dynamic_cast<const TBaseObject*>(Item);
}

// Case-insensitive and locale-aware, as names sort in the windows.
int CompareText(const QString& A, const QString& B)
{
    thread_local const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(A, B);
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
    return FItems[static_cast<size_t>(Index)].get();
}

int TBaseList::IndexOf(const TPersistent* AObject) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == AObject; });
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

int TBaseList::Append(std::unique_ptr<TPersistent> AObject)
{
    FItems.push_back(std::move(AObject));
    return Count() - 1;
}

int TBaseList::Add(std::unique_ptr<TPersistent> AObject)
{
    RequireOwning(true);
    return Append(std::move(AObject));
}

int TBaseList::AddRef(TPersistent* AObject)
{
    RequireOwning(false);
    return Append(std::unique_ptr<TPersistent>(AObject));
}

void TBaseList::Insert(int Index, std::unique_ptr<TPersistent> AObject)
{
    RequireOwning(true);
    CheckIndex(Index, Count() + 1);
    FItems.insert(FItems.begin() + Index, std::move(AObject));
}

std::unique_ptr<TPersistent> TBaseList::TakeOut(int Index)
{
    CheckIndex(Index, Count());
    std::unique_ptr<TPersistent> item = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    Unfile(item.get());
    return item;
}

void TBaseList::Discard(std::unique_ptr<TPersistent> Item) const
{
    if (!FOwnsObjects) {
        (void)Item.release();
    }
}

void TBaseList::Delete(int Index)
{
    Discard(TakeOut(Index));
}

std::unique_ptr<TPersistent> TBaseList::Extract(int Index)
{
    RequireOwning(true);
    return TakeOut(Index);
}

void TBaseList::Clear()
{
    // One pass over the index for the whole list rather than one per entry;
    // keys of objects that are not in the list stay, as with Delete.
    if (FIndex) {
        QSet<const TPersistent*> items;
        for (const auto& item : FItems) {
            items.insert(item.get());
        }
        FIndex->removeIf([&items](const auto& entry) { return items.contains(entry.value()); });
    }
    std::vector<std::unique_ptr<TPersistent>> items = std::move(FItems);
    FItems.clear();
    for (auto& item : items) {
        Discard(std::move(item));
    }
}

void TBaseList::SetUseHashList(bool Value)
{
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
    if (FIndex && !FIndex->contains(Key)) {
        FIndex->insert(Key, AObject);
    }
}

void TBaseList::Unfile(const TPersistent* AObject)
{
    if (FIndex) {
        FIndex->removeIf([AObject](const auto& entry) { return entry.value() == AObject; });
    }
}

int TBaseList::AddDict(const QString& Value, std::unique_ptr<TPersistent> AObject)
{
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
    const int index = Append(nullptr);
    File(QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), nullptr);
    return index;
}

int TBaseList::UpdateDict(const QString& Value, TPersistent* AObject)
{
    File(Value, AObject);
    return 0;
}

TPersistent* TBaseList::GetDict(const QString& Value) const
{
    return FIndex ? FIndex->value(Value, nullptr) : nullptr;
}

TPersistent* TBaseList::GetByID(int Value) const
{
    return GetDict(QString::number(Value));
}

bool TBaseList::RenameDict(const QString& OldValue, const QString& NewValue)
{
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
    TPersistent* object = FIndex->take(Value);
    const int index = IndexOf(object);
    if (index < 0) {
        return;
    }
    std::unique_ptr<TPersistent> item = TakeOut(index);
    if (!FOwnsObjects && !FreeObj) {
        (void)item.release();
    }
}

bool TBaseList::Copy(const TBaseList* AList)
{
    RequireOwning(true);
    if (!AList || AList->FItems.empty() || !AList->FItems.front()) {
        return true;
    }
    const TPersistent& first = *AList->FItems.front();
    const TClassInfo* cls = TClassRegistry::Find(typeid(first));
    if (!cls || !cls->CanCreate()) {
        return true;
    }
    for (const auto& source : AList->FItems) {
        std::unique_ptr<TPersistent> copy = cls->CreateInstance();
        if (auto* model = dynamic_cast<TBasicObject*>(copy.get())) {
            model->Assign(source.get());
        } else if (source) {
            AssignPublishedProperties(*source, *copy);
        }
        Append(std::move(copy));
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
    const int id1 = a ? a->ID() : 0;
    const int id2 = b ? b->ID() : 0;
    return id1 < id2 ? -1 : (id1 > id2 ? 1 : 0);
}

int TBaseList::SortName(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    return a && b ? CompareText(a->SortName(), b->SortName()) : 0;
}

int TBaseList::SortNameOwner(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    if (!a || !b) {
        return 0;
    }
    return CompareText(a->SortName() + QLatin1Char(' ') + a->SortOWner(),
                       b->SortName() + QLatin1Char(' ') + b->SortOWner());
}

int TBaseList::SortOwnerName(const TPersistent* Item1, const TPersistent* Item2)
{
    const TBaseObject* a = AsBaseObject(Item1);
    const TBaseObject* b = AsBaseObject(Item2);
    if (!a || !b) {
        return 0;
    }
    return CompareText(a->SortOWner() + QLatin1Char(' ') + a->SortName(),
                       b->SortOWner() + QLatin1Char(' ') + b->SortName());
}

void TBaseList::Sort(TCompare Compare)
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [Compare](const auto& a, const auto& b) { return Compare(a.get(), b.get()) < 0; });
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
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&Compare](const auto& a, const auto& b) { return Compare(a.get(), b.get()) < 0; });
}
