#include "model/class_name_match.h"

#include "model/column.h"
#include "model/index.h"

#include <gtest/gtest.h>

TEST(ClassNameMatch, FindsAWordInTheClassNameInAnyCase)
{
    const TColumn column;
    const TIndex index;
    EXPECT_TRUE(ClassNameContains(&column, QLatin1StringView("COLUMN")));
    EXPECT_TRUE(ClassNameContains(&index, QLatin1StringView("tindex")));
    EXPECT_FALSE(ClassNameContains(&index, QLatin1StringView("ora")));
    EXPECT_FALSE(ClassNameContains(nullptr, QLatin1StringView("T")));
}
