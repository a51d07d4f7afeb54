/*
 * Tests the list helpers: sorting a range of collection items with a caller's compare callback,
 * putting one string list's entries at the top of another, searching and deleting in integer
 * arrays, testing one bit of an int, and reading a whole stream into a variant. The fixture fills
 * a collection with items whose single Key is what the sort moves. It reads the keys back in order
 * and counts every call of its comparison, so tests can check order, item identity, item count and
 * whether the sort compared at all.
 */
#include "core/list_routines.h"

#include "core/class_registry.h"
#include "core/collection.h"
#include "core/qstring_printer.h"
#include "core/string_list.h"

#include <QBuffer>
#include <QList>

#include <gtest/gtest.h>

#include <vector>

namespace list_routines_test {

namespace {

// An item with one published value, enough to see contents move.
class TSortItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int Key READ Key WRITE SetKey)

public:
    int Key() const { return FKey; }
    void SetKey(int Value) { FKey = Value; }

private:
    int FKey = 0;
};

class QuickSortCollectionTest : public ::testing::Test {
protected:
    // The collection is built from what RegisterClass<TSortItem> returns, and the static casts in
    // Fill, Keys and ByKey rely on every added item being a TSortItem.
    QuickSortCollectionTest() : FCollection(RegisterClass<TSortItem>()) {}

    void Fill(const std::vector<int>& Keys)
    {
        for (const int key : Keys) {
            static_cast<TSortItem*>(FCollection.Add())->SetKey(key);
        }
    }

    std::vector<int> Keys() const
    {
        std::vector<int> keys;
        for (int i = 0; i < FCollection.Count(); ++i) {
            keys.push_back(static_cast<TSortItem*>(FCollection.Items(i))->Key());
        }
        return keys;
    }

    TCollectionCompare ByKey()
    {
        return [this](const TCollection& Collection, int I, int J) {
            ++FComparisons;
            const int a = static_cast<TSortItem*>(Collection.Items(I))->Key();
            const int b = static_cast<TSortItem*>(Collection.Items(J))->Key();
            return (a > b) - (a < b);
        };
    }

    TCollection FCollection;
    int FComparisons = 0;
};

} // namespace

// With keys 2 and 1, item 0 must still be the same object afterwards while its key becomes 1, so
// the sort swaps contents, not pointers; a count still at 2 shows any spare item used for the swap
// is gone.
TEST_F(QuickSortCollectionTest, SwapsTwoItemsContentsAndLeavesNoSpare)
{
    Fill({2, 1});
    TCollectionItem* const first = FCollection.Items(0);
    QuickSortCollection(FCollection, 0, 1, ByKey());
    EXPECT_EQ(Keys(), std::vector<int>({1, 2}));
    EXPECT_EQ(FCollection.Count(), 2);
    EXPECT_EQ(FCollection.Items(0), first);
}

TEST_F(QuickSortCollectionTest, SortsManyItemsWithDuplicates)
{
    Fill({5, 3, 9, 1, 3, 7, 0, 8, 2, 6, 4, 3});
    QuickSortCollection(FCollection, 0, FCollection.Count() - 1, ByKey());
    EXPECT_EQ(Keys(), std::vector<int>({0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(FCollection.Count(), 12);
}

// Only positions 1 to 3 are sorted: 3, 2, 1 become 1, 2, 3, while 9 and 0 outside the range stay
// where they were.
TEST_F(QuickSortCollectionTest, SortsOnlyTheGivenRange)
{
    Fill({9, 3, 2, 1, 0});
    QuickSortCollection(FCollection, 1, 3, ByKey());
    EXPECT_EQ(Keys(), std::vector<int>({9, 1, 2, 3, 0}));
}

// A one-item range makes no comparison. An upper bound of 3 on a one-item collection throws
// std::out_of_range and leaves the count at 1.
TEST_F(QuickSortCollectionTest, EmptyRangeComparesNothingAndBadRangeRaises)
{
    Fill({1});
    QuickSortCollection(FCollection, 0, 0, ByKey());
    EXPECT_EQ(FComparisons, 0);
    EXPECT_THROW(QuickSortCollection(FCollection, 0, 3, ByKey()), std::out_of_range);
    EXPECT_EQ(FCollection.Count(), 1);
}

// The callback throws on its first call; a count still at 3 afterwards shows that any spare item
// is removed while the exception unwinds.
TEST_F(QuickSortCollectionTest, SpareItemGoesEvenWhenTheComparisonThrows)
{
    Fill({3, 2, 1});
    const TCollectionCompare failing = [](const TCollection&, int, int) -> int { throw std::runtime_error("x"); };
    EXPECT_THROW(QuickSortCollection(FCollection, 0, 2, failing), std::runtime_error);
    EXPECT_EQ(FCollection.Count(), 3);
}

// The source's entries go in front of the target's in source order, the object tied to "b" comes
// along, and the source keeps both its entries.
TEST(ListRoutines, InsertsStringsAtTopInTheirOrder)
{
    TStringList target;
    target.Add("c");
    TStringList source;
    source.Add("a");
    source.AddObject("b", &target);
    InsertStringsAtTop(target, source);
    EXPECT_EQ(target.ToStringList(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(target.Objects(1), &target);
    EXPECT_EQ(source.Count(), 2);
}

// IntInArray accepts both std::vector and QList. DeleteIntArrayItem takes an index: deleting index
// 2 and then 0 from 1, 2, 3 leaves 2, and index 5, past the end, changes nothing.
TEST(ListRoutines, IntegerArrays)
{
    const std::vector<int> values{3, 5, 7};
    EXPECT_TRUE(IntInArray(5, values));
    EXPECT_FALSE(IntInArray(4, values));
    EXPECT_TRUE(IntInArray(7, QList<int>{7}));

    std::vector<int> ring{1, 2, 3};
    DeleteIntArrayItem(ring, 2);
    EXPECT_EQ(ring, std::vector<int>({1, 2}));
    DeleteIntArrayItem(ring, 0);
    EXPECT_EQ(ring, std::vector<int>({2}));
    DeleteIntArrayItem(ring, 5);
    EXPECT_EQ(ring, std::vector<int>({2}));
}

// Only the low five bits of the index count, so 34 & 31 = 2 and bit 34 of 0b100 reads as set. Bit
// 31 is the sign bit of the smallest int, written as -2147483647 - 1 because 2147483648 does not
// fit an int.
TEST(ListRoutines, BitIsSetUsesTheLowFiveBits)
{
    EXPECT_TRUE(BitIsSet(0b100, 2));
    EXPECT_FALSE(BitIsSet(0b100, 1));
    EXPECT_TRUE(BitIsSet(-2147483647 - 1, 31));
    EXPECT_TRUE(BitIsSet(0b100, 34));
}

TEST(ListRoutines, StreamToByteArrayReadsFromTheStart)
{
    // The explicit length of 7 keeps the leading NUL byte in the data.
    QByteArray data("\x00\x01\xFFtext", 7);
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(4);
    // The buffer stands at byte 4, yet all 7 bytes come back, so the routine reads from the start
    // and leaves the buffer at its end.
    const QVariant value = StreamToByteArray(buffer);
    EXPECT_EQ(value.toByteArray(), data);
    EXPECT_TRUE(buffer.atEnd());
}

}  // namespace list_routines_test

#include "list_routines_test.moc"
