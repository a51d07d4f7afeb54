/*
 * Tests Exchange, CustomSort and Loaded of TBaseCollection, using TValueItem, a gadget that holds
 * one int. The item class is registered once per suite, so that each fixture can build its list
 * from the registry's class. The fixture fills the list from a vector and reads the values back in
 * index order. Counting gives a comparer that subtracts two item values and counts its own calls.
 * Tests therefore check both the resulting order and that small lists are sorted without any
 * comparison.
 */
#include "core/base_collection.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace base_collection_test {

namespace {

class TValueItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int Value MEMBER FValue)
public:
    int FValue = 0;
};

class BaseCollectionTest : public ::testing::Test {
protected:
    // Runs once before the first fixture is built, so ClassOf in the constructor finds TValueItem.
    static void SetUpTestSuite() { RegisterClass<TValueItem>(); }

    BaseCollectionTest() : FList(TClassRegistry::ClassOf(typeid(TValueItem))) {}

    void Fill(const std::vector<int>& Values)
    {
        for (const int value : Values) {
            // Add makes an item of the list's item class, which is what lets the cast to
            // TValueItem hold.
            static_cast<TValueItem*>(FList.Add())->FValue = value;
        }
    }

    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (int i = 0; i < FList.Count(); ++i) {
            values.push_back(Value(FList, i));
        }
        return values;
    }

    static int Value(const TBaseCollection& List, int Index)
    {
        return static_cast<const TValueItem*>(List.GetItem(Index))->FValue;
    }

    // Compares by value and counts the calls.
    TBaseCollectionSortCompare Counting()
    {
        // The comparer gets the list and two indexes, and the sign of its result gives the order.
        // It captures this, so every call it counts goes to the fixture that made it.
        return [this](const TBaseCollection& List, int A, int B) {
            ++FCalls;
            return Value(List, A) - Value(List, B);
        };
    }

    TBaseCollection FList;
    int FCalls = 0;
};

} // namespace

TEST_F(BaseCollectionTest, ExchangeSwapsTwoItemsAndKeepsTheOthers)
{
    Fill({1, 2, 3, 4, 5});
    FList.Exchange(1, 3);
    EXPECT_EQ(Values(), std::vector<int>({1, 4, 3, 2, 5}));
    FList.Exchange(4, 0);
    EXPECT_EQ(Values(), std::vector<int>({5, 4, 3, 2, 1}));
    FList.Exchange(2, 2);
    EXPECT_EQ(Values(), std::vector<int>({5, 4, 3, 2, 1}));
}

// Neither the empty list nor the one-item list reaches the comparer, in either direction, so
// FCalls stays 0.
TEST_F(BaseCollectionTest, CustomSortOnEmptyAndOneItemMakesNoComparison)
{
    FList.CustomSort(Counting(), true);
    Fill({7});
    FList.CustomSort(Counting(), false);
    EXPECT_EQ(FCalls, 0);
    EXPECT_EQ(Values(), std::vector<int>({7}));
}

struct CustomSortCase {
    std::vector<int> Input;
    bool Ascending;
    std::vector<int> Expected;
};

void PrintTo(const CustomSortCase& Case, std::ostream* os)
{
    *os << Case.Input.size() << " items " << (Case.Ascending ? "ascending" : "descending");
}

// Joins the fixture with the parameters, so each case starts with a fresh list and a call count of
// zero.
class CustomSortTest : public BaseCollectionTest, public ::testing::WithParamInterface<CustomSortCase> {};

TEST_P(CustomSortTest, SortsInTheRequestedDirection)
{
    Fill(GetParam().Input);
    FList.CustomSort(Counting(), GetParam().Ascending);
    EXPECT_EQ(Values(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, CustomSortTest, ::testing::Values(
    CustomSortCase{{2, 1}, true, {1, 2}},
    CustomSortCase{{5, 3, 9, 1, 7, 3, 8}, true, {1, 3, 3, 5, 7, 8, 9}},
    CustomSortCase{{5, 3, 9, 1, 7, 3, 8}, false, {9, 8, 7, 5, 3, 3, 1}},
    CustomSortCase{{1, 2, 3, 4, 5, 6}, false, {6, 5, 4, 3, 2, 1}},
    CustomSortCase{{4, 4, 4, 4}, false, {4, 4, 4, 4}}));

// 7919 shares no factor with 1000, so (i * 7919) % 1000 takes each value from 0 to 999 exactly
// once. For example, i = 1 gives 919 and i = 2 gives 838.
TEST_F(BaseCollectionTest, SortsAThousandShuffledItems)
{
    std::vector<int> input;
    for (int i = 0; i < 1000; ++i) {
        input.push_back((i * 7919) % 1000);
    }
    Fill(input);
    FList.CustomSort(Counting(), true);
    std::sort(input.begin(), input.end());
    EXPECT_EQ(Values(), input);
}

// A comparer that always answers less, or always greater, must not lose or repeat items. Only the
// sorted multiset is checked, because the order it leaves is arbitrary.
TEST_F(BaseCollectionTest, ASelfContradictingCompareStaysInsideTheCollection)
{
    Fill({3, 1, 2, 5, 4});
    FList.CustomSort([](const TBaseCollection&, int, int) { return -1; }, true);
    FList.CustomSort([](const TBaseCollection&, int, int) { return 1; }, false);
    std::vector<int> values = Values();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, std::vector<int>({1, 2, 3, 4, 5}));
}

// Loaded leaves the single item in place, and a default TBaseCollection takes TCollectionItem as
// its item class. The collection class is also found in the registry by name.
TEST_F(BaseCollectionTest, IsRegisteredAndLoadedDoesNothing)
{
    Fill({1});
    FList.Loaded();
    EXPECT_EQ(FList.Count(), 1);
    EXPECT_EQ(TBaseCollection().ItemClass().Name(), "TCollectionItem");
    EXPECT_NE(TClassRegistry::Find(u"TBaseCollection"), nullptr);
}

}  // namespace base_collection_test

#include "base_collection_test.moc"
