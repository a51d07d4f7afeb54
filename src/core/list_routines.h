#pragma once

#include <QVariant>

#include <functional>
#include <span>
#include <vector>

class QIODevice;
class TCollection;
class TStringList;

// Inserts all lines of Source at the top of Target in their order; Source
// is unchanged. Target must not be sorted.
void InsertStringsAtTop(TStringList& Target, const TStringList& Source);

// Sorts the items Low to High of Collection in place by Compare(Collection,
// Index1, Index2). Items keep their identity: only their published contents
// move, by assignment through a temporary item.
using TCollectionCompare = std::function<int(const TCollection&, int, int)>;
void QuickSortCollection(TCollection& Collection, int Low, int High, const TCollectionCompare& Compare);

bool IntInArray(int Value, std::span<const int> Values);
// Removes the element at Index; an index outside the array changes nothing.
void DeleteIntArrayItem(std::vector<int>& Values, int Index);
// True when bit Bit (its low five bits) of Value is set.
bool BitIsSet(int Value, int Bit);

// The whole content of Stream, read from its start, as a byte array
// variant; the stream is left at its end.
QVariant StreamToByteArray(QIODevice& Stream);
