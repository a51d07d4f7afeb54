/*
 * Holds small helpers for string lists, collections, int arrays, bits and streams.
 * QuickSortCollection checks the range, then SortRange runs a Hoare-style quicksort. It swaps
 * contents by assignment through a spare item that stays in the collection while its call runs. It
 * recurses on the left part and loops on the right.
 */
#include "core/list_routines.h"

#include "core/collection.h"
#include "core/string_list.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The spare item a sort swaps contents through: a member of the collection
// while the sort runs, removed however the sort ends.
class TSwapItem {
public:
    explicit TSwapItem(TCollection& Collection) : FCollection(Collection), FItem(Collection.Add()) {}
    // Deletes by the spare's current index, so it works wherever the item ends up, and it runs
    // even when Compare throws.
    ~TSwapItem() { FCollection.Delete(FItem->Index()); }
    TSwapItem(const TSwapItem&) = delete;
    TSwapItem& operator=(const TSwapItem&) = delete;

    TCollectionItem* operator->() const { return FItem; }
    TCollectionItem* Get() const { return FItem; }

private:
    TCollection& FCollection;
    TCollectionItem* FItem;
};

void SwapContents(TCollection& Collection, int I, int J, const TSwapItem& Spare)
{
    TCollectionItem* const first = Collection.Items(I);
    TCollectionItem* const second = Collection.Items(J);
    // A three-way assignment, as with a temporary variable. The item objects themselves stay at
    // their indexes.
    Spare->Assign(first);
    first->Assign(second);
    second->Assign(Spare.Get());
}

void SortRange(TCollection& Collection, int Low, int High, const TCollectionCompare& Compare)
{
    // Each SortRange call, recursive ones included, holds its own spare for as long as it runs.
    const TSwapItem spare(Collection);
    while (Low < High) {
        int i = Low;
        int j = High;
        // The sum is taken unsigned so that two large indexes cannot overflow int. For example,
        // Low 2 and High 7 give pivot 4.
        int pivot = static_cast<int>((static_cast<unsigned>(Low) + static_cast<unsigned>(High)) / 2);
        do {
            // The bounds only matter for a comparison that contradicts itself.
            while (i < High && Compare(Collection, i, pivot) < 0) {
                ++i;
            }
            while (j > Low && Compare(Collection, j, pivot) > 0) {
                --j;
            }
            if (i <= j) {
                if (i != j) {
                    SwapContents(Collection, i, j, spare);
                }
                // The pivot's contents moved with the swap.
                if (pivot == i) {
                    pivot = j;
                } else if (pivot == j) {
                    pivot = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        if (Low < j) {
            SortRange(Collection, Low, j, Compare);
        }
        // The right part is sorted by the next pass of the loop rather than by recursion.
        Low = i;
    }
}

} // namespace

void InsertStringsAtTop(TStringList& Target, const TStringList& Source)
{
    // Inserting at 0 from the last line backwards keeps Source's order. Source a,b put over x
    // gives a,b,x.
    for (int i = Source.Count() - 1; i >= 0; --i) {
        Target.InsertObject(0, Source[i], Source.Objects(i));
    }
}

void QuickSortCollection(TCollection& Collection, int Low, int High, const TCollectionCompare& Compare)
{
    // An empty or one-item range returns before the range check, so (0, -1) on an empty collection
    // is accepted.
    if (Low >= High) {
        return;
    }
    if (Low < 0 || High >= Collection.Count()) {
        throw std::out_of_range("Collection sort range " + std::to_string(Low) + ".." + std::to_string(High)
                                + " outside 0.." + std::to_string(Collection.Count() - 1));
    }
    SortRange(Collection, Low, High, Compare);
}

bool IntInArray(int Value, std::span<const int> Values)
{
    return std::find(Values.begin(), Values.end(), Value) != Values.end();
}

void DeleteIntArrayItem(std::vector<int>& Values, int Index)
{
    if (Index >= 0 && static_cast<size_t>(Index) < Values.size()) {
        Values.erase(Values.begin() + Index);
    }
}

bool BitIsSet(int Value, int Bit)
{
    // Bit & 31 keeps the shift within 0..31, so Bit 33 tests bit 1. The unsigned cast lets bit 31
    // of a negative Value read as set.
    return (static_cast<unsigned>(Value) >> (Bit & 31)) & 1u;
}

QVariant StreamToByteArray(QIODevice& Stream)
{
    // A sequential device cannot seek, so it is read from its current position.
    if (!Stream.isSequential()) {
        Stream.seek(0);
    }
    return QVariant(Stream.readAll());
}
