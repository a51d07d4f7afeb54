/*
 * Holds the recent-project entries as a typed collection, with lookups by ID or name and a sort by
 * last use. Each lookup scans from the front, returns the first match, and returns nullptr when
 * there is none.
 */
#include "project/history_list.h"

#include "core/class_registry.h"

THistoryList::THistoryList() : TBaseCollection(RegisterClass<THistoryItem>()) {}

THistoryItem* THistoryList::Add()
{
    return static_cast<THistoryItem*>(TBaseCollection::Add());
}

THistoryItem* THistoryList::GetItem(int Index) const
{
    return static_cast<THistoryItem*>(Items(Index));
}

THistoryItem* THistoryList::FindByID(int Value) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->PID == Value) {
            return GetItem(i);
        }
    }
    return nullptr;
}

THistoryItem* THistoryList::FindByName(const QString& Value) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->HistoryName.compare(Value, Qt::CaseInsensitive) == 0) {
            return GetItem(i);
        }
    }
    return nullptr;
}

void THistoryList::Sort(bool Ascending)
{
    // The current time is read once, so every never-used item gets the same key and compares equal
    // to the others.
    const double now = DateTimeNow().Value;
    const auto used = [now](const THistoryItem* Item) {
        return Item->LastUsed.Value == 0 ? now : Item->LastUsed.Value;
    };
    CustomSort(
        [this, used](const TBaseCollection&, int Index1, int Index2) {
            const double a = used(GetItem(Index1));
            const double b = used(GetItem(Index2));
            // Gives CustomSort a three-way result; for example, 2.5 against 3.0 gives -1.
            // Ascending chooses the direction.
            return a < b ? -1 : (a > b ? 1 : 0);
        },
        Ascending);
}

void RegisterHistoryListClasses()
{
    // Both classes must be registered before the history file can be read back by class.
    RegisterClass<THistoryItem>();
    RegisterClass<THistoryList>();
}
