/*
 * Implements the sorting side of TBaseCollection. CustomSort passes the whole index range to a
 * recursive quicksort. The quicksort compares items by position through the caller's function and
 * reorders them only by calling Exchange, which a descendant may override. Loaded is an empty
 * hook.
 */
#include "core/base_collection.h"

void TBaseCollection::Loaded() {}

void TBaseCollection::Exchange(int Index1, int Index2)
{
    // The item at Index2 is fetched first because moving the Index1 item shifts the items between.
    // For example, Exchange(0,2) on A B C moves A to 2, giving B C A, and then C (fetched earlier)
    // goes to 0, giving C B A.
    TCollectionItem* second = Items(Index2);
    Items(Index1)->SetIndex(Index2);
    second->SetIndex(Index1);
}

void TBaseCollection::CustomSort(const TBaseCollectionSortCompare& SCompare, bool Ascending)
{
    if (Count() > 1) {
        QuickSort(SCompare, Ascending, 0, Count() - 1);
    }
}

void TBaseCollection::QuickSort(const TBaseCollectionSortCompare& SCompare, bool Ascending, int L, int R)
{
    // "before" and "after" in the requested direction.
    const auto before = [&](int A, int B) {
        const int order = SCompare(*this, A, B);
        return Ascending ? order < 0 : order > 0;
    };
    const auto after = [&](int A, int B) {
        const int order = SCompare(*this, A, B);
        return Ascending ? order > 0 : order < 0;
    };
    int i = L;
    do {
        i = L;
        int j = R;
        // The pivot is kept as a position rather than a value, so each comparison reads the item
        // that is currently at p.
        int p = (L + R) / 2;
        do {
            // The i < R and j > L bounds keep both scans inside the range even when the compare
            // function is inconsistent.
            while (i < R && before(i, p)) {
                ++i;
            }
            while (j > L && after(j, p)) {
                --j;
            }
            if (i <= j) {
                if (i != j) {
                    Exchange(i, j);
                }
                // The pivot index follows the pivot item.
                if (p == i) {
                    p = j;
                } else if (p == j) {
                    p = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // Only the left part recurses; the right part is handled by moving L and looping, so just
        // one side adds stack depth.
        if (L < j) {
            QuickSort(SCompare, Ascending, L, j);
        }
        L = i;
    } while (i < R);
}
