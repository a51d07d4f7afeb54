/*
 * Keeps the remembered servers as a collection with one entry per server and database pair, for
 * the connection pages' drop-down lists. Entries count as the same server when their names match
 * in any letter case (SameServer); AddDB, Favourite and ClearFavourite use this to act on all
 * entries of one server. CopyItem moves the shared fields between entries, and Exchange swaps them
 * through a temporary item. TUnsavedPasswordsHold blanks unsaved passwords while the list is
 * written and puts them back by index, so entries must not be inserted, deleted or reordered while
 * a hold exists.
 */
#include "project/server_list.h"

#include "core/class_registry.h"

#include <algorithm>

void TServerListItem::CopyItem(const TServerListItem& Source)
{
    ServerClass = Source.ServerClass;
    DatabaseName = Source.DatabaseName;
    Password = Source.Password;
    UserName = Source.UserName;
    ServerName = Source.ServerName;
    Favourite = Source.Favourite;
}

TServerList::TServerList() : TCollection(RegisterClass<TServerListItem>()) {}

TServerListItem* TServerList::Add()
{
    return static_cast<TServerListItem*>(TCollection::Add());
}

TServerListItem* TServerList::Insert(int Index)
{
    return static_cast<TServerListItem*>(TCollection::Insert(Index));
}

TServerListItem* TServerList::GetItem(int Index) const
{
    return static_cast<TServerListItem*>(Items(Index));
}

void TServerList::DeleteItem(const TServerListItem* Item)
{
    const int index = TCollection::IndexOf(Item);
    if (index >= 0) {
        Delete(index);
    }
}

int TServerList::IndexOf(const QString& ServerName, TServerClass ServerClass, bool IgnoreCase) const
{
    const Qt::CaseSensitivity sensitivity = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < Count(); ++i) {
        const TServerListItem* item = GetItem(i);
        if (item->ServerClass == ServerClass && item->ServerName.compare(ServerName, sensitivity) == 0) {
            return i;
        }
    }
    return -1;
}

// ServerClass is not compared here, so Favourite and ClearFavourite also reach entries of another
// class that have the same name.
bool TServerList::SameServer(const TServerListItem& A, const TServerListItem& B) const
{
    return A.ServerName.compare(B.ServerName, Qt::CaseInsensitive) == 0;
}

TServerListItem* TServerList::AddDB(int Index, const QString& DBText)
{
    if (Index < 0 || Index >= Count()) {
        return nullptr;
    }
    TServerListItem* current = GetItem(Index);
    // An entry for this server and class that already holds DBText, in any letter case, is
    // returned and nothing is added.
    for (int i = 0; i < Count(); ++i) {
        TServerListItem* item = GetItem(i);
        if (SameServer(*item, *current) && item->ServerClass == current->ServerClass
            && item->DatabaseName.compare(DBText, Qt::CaseInsensitive) == 0) {
            return item;
        }
    }
    if (current->DatabaseName.isEmpty()) {
        current->DatabaseName = DBText;
        return current;
    }
    // Example: entry 0 is server A with database HR, and AddDB(0, "Sales") is called. The new
    // entry goes in at 0, so the old one moves to 1 and is copied from there; the result is
    // A/Sales at 0 and A/HR at 1. Port and SavePassword keep their defaults, because CopyItem
    // skips them.
    TServerListItem* added = Insert(Index);
    added->CopyItem(*GetItem(Index + 1));
    added->DatabaseName = DBText;
    return added;
}

void TServerList::Import(const QString& CommaServerList, TServerClass AsServerClass)
{
    // Empty parts and names that are blank once trimmed are skipped. A name repeated in the list
    // is added only once, because the first copy is then found by IndexOf.
    for (const QString& name : CommaServerList.split(u',', Qt::SkipEmptyParts)) {
        const QString serverName = name.trimmed();
        if (!serverName.isEmpty() && IndexOf(serverName, AsServerClass, true) < 0) {
            TServerListItem* item = Add();
            item->ServerName = serverName;
            item->ServerClass = AsServerClass;
        }
    }
}

void TServerList::Favourite(int Index)
{
    if (Index < 0 || Index >= Count()) {
        return;
    }
    const TServerListItem* chosen = GetItem(Index);
    // The number is taken once, before the loop. Example: favourites 0, 2 and 0 give 3 to every
    // entry of the chosen server.
    const int number = GetNextFavourite();
    for (int i = 0; i < Count(); ++i) {
        if (SameServer(*GetItem(i), *chosen)) {
            GetItem(i)->Favourite = number;
        }
    }
}

void TServerList::ClearFavourite(const TServerListItem* Value)
{
    if (!Value) {
        return;
    }
    const QString serverName = Value->ServerName;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ServerName.compare(serverName, Qt::CaseInsensitive) == 0) {
            GetItem(i)->Favourite = 0;
        }
    }
}

void TServerList::Exchange(TServerListItem* Source, TServerListItem* Target)
{
    if (!Source || !Target) {
        return;
    }
    // The temporary item only carries the copied fields, so Port and SavePassword stay with their
    // entries.
    TServerListItem held;
    held.CopyItem(*Source);
    Source->CopyItem(*Target);
    Target->CopyItem(held);
}

int TServerList::GetNextFavourite() const
{
    if (Count() == 0) {
        return 0;
    }
    // Starting from the first entry rather than 0 also handles negative values; favourites all 0
    // give 1.
    int highest = GetItem(0)->Favourite;
    for (int i = 1; i < Count(); ++i) {
        highest = std::max(highest, GetItem(i)->Favourite);
    }
    return highest + 1;
}

TServerList::TUnsavedPasswordsHold::TUnsavedPasswordsHold(TServerList* List) : FList(List)
{
    // Only non-empty passwords of entries with SavePassword off are held. The destructor writes
    // them back at the same indexes.
    for (int i = 0; FList && i < FList->Count(); ++i) {
        TServerListItem* item = FList->GetItem(i);
        if (!item->SavePassword && !item->Password.isEmpty()) {
            FHeld.emplace_back(i, item->Password);
            item->Password.clear();
        }
    }
}

TServerList::TUnsavedPasswordsHold::~TUnsavedPasswordsHold()
{
    for (const auto& [index, password] : FHeld) {
        FList->GetItem(index)->Password = password;
    }
}

void RegisterServerListClasses()
{
    RegisterClass<TServerListItem>();
    RegisterClass<TServerList>();
}
