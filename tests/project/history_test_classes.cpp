/*
 * Implements the small history list that the history file tests load and save, so they exercise
 * the collection machinery without the real project history.
 */
#include "project/history_test_classes.h"

#include "core/class_registry.h"

// Registering the item class before the base is built lets the base create THistoryTestItem
// objects. The list's own class is registered so that it can be found by name as well.
THistoryTestList::THistoryTestList() : TBaseCollection(RegisterClass<THistoryTestItem>())
{
    RegisterClass<THistoryTestList>();
}

THistoryTestItem* THistoryTestList::Add(int PID, const QString& Name)
{
    // The cast holds because the base creates items of the class it was given in the constructor.
    auto* item = static_cast<THistoryTestItem*>(TBaseCollection::Add());
    item->PID = PID;
    item->HistoryName = Name;
    return item;
}

THistoryTestItem* THistoryTestList::Item(int Index) const
{
    return static_cast<THistoryTestItem*>(Items(Index));
}
