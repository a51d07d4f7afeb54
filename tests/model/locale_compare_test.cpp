/*
 * Checks that CompareTextLocale ignores case: apple sorts before Banana, although 'a' has a higher
 * code than 'B'.
 */
#include "model/locale_compare.h"

#include <gtest/gtest.h>

TEST(LocaleCompare, IgnoresLetterCase)
{
    EXPECT_EQ(CompareTextLocale(QStringLiteral("Orders"), QStringLiteral("oRDERS")), 0);
    EXPECT_LT(CompareTextLocale(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    EXPECT_GT(CompareTextLocale(QStringLiteral("b"), QStringLiteral("A")), 0);
}
