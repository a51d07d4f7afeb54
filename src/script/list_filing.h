#pragma once

#include "model/base_list.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <vector>

// The items of a list filed under keys taken from fields that never change
// once an item is listed, kept up with the list: entries appended are filed
// on the next catch-up, and any other change of the entries (which moves the
// list's reshape stamp) has them all filed anew, unless it was a delete the
// filing was told of. TKeysOf()(Item, File) calls File with every key Item
// is filed under.
template <class TItem, class TKey, class TKeysOf>
class TListFiling {
public:
    using TItems = std::vector<const TItem*>;

    // Brings the filing up to the entries of List as they are now.
    void CatchUp(const TBaseList& List)
    {
        if (!Current(List)) {
            FFiled.clear();
            FCount = 0;
            FStamp = List.ReshapeStamp();
            FBuilt = true;
        }
        for (; FCount < List.Count(); ++FCount) {
            if (const auto* item = List.template ItemAs<TItem>(FCount)) {
                TKeysOf()(*item, [&](const TKey& Key) { FFiled[Key].push_back(item); });
            }
        }
    }

    // The items filed under Key, in no set order; nullptr when none.
    const TItems* Find(const TKey& Key) const
    {
        const auto bucket = FFiled.constFind(Key);
        return bucket == FFiled.constEnd() ? nullptr : &bucket.value();
    }

    // Keeps the filing through the delete of the entry at Index of List:
    // Delete removes it from List, and a filing that was current is so
    // again afterwards without filing anew. A filing not yet built or
    // already behind is left to catch up on its next use.
    template <class TDelete>
    void FollowDelete(const TBaseList& List, int Index, TDelete&& Delete)
    {
        const bool follow = Current(List);
        if (follow) {
            CatchUp(List);
            if (const auto* item = List.template ItemAs<TItem>(Index)) {
                TKeysOf()(*item, [&](const TKey& Key) { Unfile(Key, item); });
            }
        }
        Delete();
        if (follow) {
            FCount = List.Count();
            FStamp = List.ReshapeStamp();
        }
    }

private:
    // Built for List's entries with nothing but appends since.
    bool Current(const TBaseList& List) const
    {
        return FBuilt && FStamp == List.ReshapeStamp() && FCount <= List.Count();
    }

    void Unfile(const TKey& Key, const TItem* Item)
    {
        const auto bucket = FFiled.find(Key);
        if (bucket == FFiled.end()) {
            return;
        }
        TItems& items = bucket.value();
        const auto at = std::find(items.begin(), items.end(), Item);
        if (at != items.end()) {
            items.erase(at);
        }
        if (items.empty()) {
            FFiled.erase(bucket);
        }
    }

    QHash<TKey, TItems> FFiled;
    int FCount = 0;
    quint64 FStamp = 0;
    bool FBuilt = false;
};
