/*
 * Bounds-checked reading and removal of TList values, plus TList registration.
 */
#include "project/persist/plain_list.h"

#include "core/class_registry.h"

#include <stdexcept>

qint32 TList::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    }
    return FItems[static_cast<size_t>(Index)];
}

void TList::Delete(int Index)
{
    // Called only for its bounds check, so a bad index throws before erase runs.
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

void RegisterPlainListClasses()
{
    RegisterClass<TList>();
}
