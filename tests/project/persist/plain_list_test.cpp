/*
 * Checks that TList keeps added ints in order, throws std::out_of_range one past the end, empties
 * on Clear and is registered, so the name List finds TList.
 */
#include "project/persist/plain_list.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace plain_list_test {

namespace {

TEST(PlainListTest, KeepsValuesInOrderAndIsRegistered)
{
    TList list;
    list.Add(7);
    list.Add(-1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), 7);
    EXPECT_EQ(list.Items(1), -1);
    EXPECT_THROW(list.Items(2), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(FindClassName("List"), "TList");
}

} // namespace

}  // namespace plain_list_test
