#pragma once

#include <limits>

// The favourites of the project groups and of the project list: an item's
// Favourite is 0 when it is none, else its place among the favourites
// (1 first). TList gives Count() and GetItem(int), whose items have a
// Favourite field.

// Favourites sort first: an item that is none counts as the last number.
inline int FavouriteRank(int Favourite)
{
    return Favourite == 0 ? std::numeric_limits<int>::max() : Favourite;
}

// Makes the item at Index the last favourite.
template <class TList>
void MakeFavouriteAt(TList& List, int Index)
{
    if (Index < 0 || Index >= List.Count()) {
        return;
    }
    int favourites = 0;
    for (int i = 0; i < List.Count(); ++i) {
        favourites += List.GetItem(i)->Favourite > 0 ? 1 : 0;
    }
    List.GetItem(Index)->Favourite = favourites + 1;
}

// Takes the item at Index out of the favourites; those after it move up.
template <class TList>
void ClearFavouriteAt(TList& List, int Index)
{
    if (Index < 0 || Index >= List.Count()) {
        return;
    }
    auto* cleared = List.GetItem(Index);
    for (int i = 0; i < List.Count(); ++i) {
        if (List.GetItem(i)->Favourite > cleared->Favourite) {
            --List.GetItem(i)->Favourite;
        }
    }
    cleared->Favourite = 0;
}
