/*
 * Keeps the project manager's groups as a collection. A new group gets an ID above every existing
 * one and a display position at the end, and loading renumbers those positions. Sorting orders
 * groups by favourite rank and name, with the position as the last tie-break. Lookups by name or
 * ID return the first match, and the menu entries are built only when the menu shown does not
 * already match the groups.
 */
#include "project/project_groups.h"

#include "core/class_registry.h"
#include "project/favourites.h"

#include <algorithm>

namespace {

int Sign(int Value)
{
    // Reduces any comparison result to -1, 0 or 1, so negating it for a descending sort stays
    // exact whatever magnitude compare returned.
    return (Value > 0) - (Value < 0);
}

} // namespace

TProjectGroups::TProjectGroups() : TBaseCollection(RegisterClass<TProjectGroup>()) {}

TProjectGroup* TProjectGroups::Add()
{
    // Starting at 0 means IDs below 1 are ignored: groups with IDs 2 and 5 give the new one 6, and
    // an empty collection gives 1. The scan runs before the add, so the new item's own value takes
    // no part.
    int highest = 0;
    for (int i = 0; i < Count(); ++i) {
        highest = std::max(highest, GetItem(i)->GroupID);
    }
    auto* group = static_cast<TProjectGroup*>(TBaseCollection::Add());
    group->GroupID = highest + 1;
    // Count() already includes the new group, so this is its index.
    group->DisplayPosition = Count() - 1;
    return group;
}

TProjectGroup* TProjectGroups::GetItem(int Index) const
{
    return static_cast<TProjectGroup*>(Items(Index));
}

void TProjectGroups::Loaded()
{
    TBaseCollection::Loaded();
    for (int i = 0; i < Count(); ++i) {
        // DisplayPosition is held in memory only, so after a load it is rebuilt from the order the
        // groups were read in.
        GetItem(i)->DisplayPosition = i;
    }
}

int TProjectGroups::IndexOf(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        // Always ignores letter case; CaseSensitive does not affect this lookup.
        if (GetItem(i)->GroupName.compare(Name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int TProjectGroups::IDPosInList(int Value) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->GroupID == Value) {
            return i;
        }
    }
    return -1;
}

void TProjectGroups::ListSet(QStringList* List, std::vector<int>* IDs) const
{
    if (!List) {
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        List->append(GetItem(i)->GroupName);
        if (IDs) {
            IDs->push_back(GetItem(i)->GroupID);
        }
    }
}

std::vector<TGroupMenuEntry> TProjectGroups::MenuEntries(int CurrentCount, const QString& FirstCaption,
                                                         int ActiveID) const
{
    std::vector<TGroupMenuEntry> entries;
    // Example: a menu of 3 items whose first caption is the first group's name, with 3 groups
    // present, counts as already filled and gets no entries. A menu of 0 items always gets them.
    // Each entry's image index is the group ID.
    if (Count() == 0 || (CurrentCount > 0 && CurrentCount == Count() && FirstCaption == GetItem(0)->GroupName)) {
        return entries;
    }
    for (int i = 0; i < Count(); ++i) {
        const TProjectGroup* group = GetItem(i);
        entries.push_back({group->GroupName, group->GroupID, group->GroupID == ActiveID});
    }
    return entries;
}

void TProjectGroups::MakeFavourite(int Index)
{
    MakeFavouriteAt(*this, Index);
}

void TProjectGroups::ClearFavourite(int Index)
{
    ClearFavouriteAt(*this, Index);
}

int TProjectGroups::CompareNames(const TProjectGroup& A, const TProjectGroup& B, bool Ascending) const
{
    // Equal names fall back to DisplayPosition, so they still get a fixed order.
    int order = Sign(A.GroupName.compare(B.GroupName, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive));
    if (order == 0) {
        order = Sign(A.DisplayPosition - B.DisplayPosition);
    }
    return Ascending ? order : -order;
}

int TProjectGroups::CompareFavouriteName(const TProjectGroup& A, const TProjectGroup& B, bool Ascending) const
{
    const int rankA = FavouriteRank(A.Favourite);
    const int rankB = FavouriteRank(B.Favourite);
    if (rankA != rankB) {
        // Favourite rank decides first, and the direction reverses it as well as the names.
        const int order = rankA < rankB ? -1 : 1;
        return Ascending ? order : -order;
    }
    return CompareNames(A, B, Ascending);
}

void TProjectGroups::Sort(TGroupSortStyle SortStyle, bool Ascending)
{
    // The comparers apply the direction themselves, so the sort runs ascending.
    CustomSort(
        [this, SortStyle, Ascending](const TBaseCollection&, int Index1, int Index2) {
            const TProjectGroup& a = *GetItem(Index1);
            const TProjectGroup& b = *GetItem(Index2);
            return SortStyle == gssFavName ? CompareFavouriteName(a, b, Ascending) : CompareNames(a, b, Ascending);
        },
        true);
}

int TProjectGroups::ActiveCount() const
{
    int active = 0;
    for (int i = 0; i < Count(); ++i) {
        active += GetItem(i)->Active ? 1 : 0;
    }
    return active;
}

void RegisterProjectGroupClasses()
{
    RegisterClass<TProjectGroup>();
    RegisterClass<TProjectGroups>();
}
