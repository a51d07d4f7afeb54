/*
 * Tests show TMapName keeping source-target pairs in the order they were added. FindSource returns
 * the first pair whose source matches ignoring case, or nullptr, and Assign copies the pairs into
 * another list.
 */
#include "sqltext/map_name.h"

#include <gtest/gtest.h>

namespace map_name_test {

TEST(MapName, FindsTheFirstPairOfASourceNameIgnoringCase)
{
    TMapName names;
    names.Add(QStringLiteral("Sales"), QStringLiteral("first"));
    names.Add(QStringLiteral("sales"), QStringLiteral("second"));
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.GetItem(1)->TgtName, "second");
    // Both pairs match "SALES", but the first, whose target is "first", is returned.
    const TMapNameItem* found = names.FindSource(QStringLiteral("SALES"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->TgtName, "first");
    EXPECT_EQ(names.FindSource(QStringLiteral("hr")), nullptr);
}

TEST(MapName, CopiesItsPairsByReflection)
{
    TMapName names;
    names.Add(QStringLiteral("a"), QStringLiteral("b"));
    TMapName copy;
    copy.Assign(&names);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->SrcName, "a");
    EXPECT_EQ(copy.GetItem(0)->TgtName, "b");
}

}  // namespace map_name_test
