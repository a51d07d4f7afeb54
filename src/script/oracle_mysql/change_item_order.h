#pragma once

#include "model/base_column.h"
#include "model/base_list.h"
#include "script/depender.h"

#include <algorithm>

// The order and grouping of the column changes of an alter list, shared by
// the Oracle and MySQL managers.

// The table a change of the alter list belongs to: the target's for a
// drop, else the source's.
inline TBaseTable* ChangeGroupTable(const TChangeItem& Item)
{
    return Item.Action == 3 ? Item.TgtTable : Item.SrcTable;
}

// Larger action first (drops, alterations, additions); additions and
// alterations of one action by the source column's position. Other ties
// compare equal and keep their order under the list's stable sort.
inline int CompareColumnChanges(const TPersistent* A, const TPersistent* B)
{
    const auto* a = dynamic_cast<const TChangeItem*>(A);
    const auto* b = dynamic_cast<const TChangeItem*>(B);
    if (!a || !b) {
        return 0;
    }
    if (a->Action != b->Action) {
        return a->Action > b->Action ? -1 : 1;
    }
    const auto* sa = dynamic_cast<const TBaseColumn*>(a->SrcItem);
    const auto* sb = dynamic_cast<const TBaseColumn*>(b->SrcItem);
    if ((a->Action == 1 || a->Action == 2) && sa && sb && sa->ColPos() != sb->ColPos()) {
        return sa->ColPos() < sb->ColPos() ? -1 : 1;
    }
    return 0;
}

// Whether the changes already stand in their script order, so that a
// stable sort would leave the list as it is and can be skipped: after the
// first table it usually does. An addition or alteration without a source
// column compares equal to every change of its action, so neighbours in
// order prove nothing about such a list and it counts as unsorted. From
// skips a front already known to be in order: only the changes from there
// on are checked, the first of them against the one before it.
inline bool ColumnChangesInOrder(const TBaseList& Alter, int From = 0)
{
    for (int i = std::max(From, 0); i < Alter.Count(); ++i) {
        const auto* item = dynamic_cast<const TChangeItem*>(Alter.Items(i));
        if (!item ||
            ((item->Action == 1 || item->Action == 2) && !dynamic_cast<const TBaseColumn*>(item->SrcItem))) {
            return false;
        }
        if (i > 0 && CompareColumnChanges(Alter.Items(i - 1), item) > 0) {
            return false;
        }
    }
    return true;
}
