/*
 * Checks that a TSynonym begins with no reference text, a ReferenceID of 0 and Quoted false, and
 * that Assign copies both the reference text and its ID to another synonym.
 */
#include "model/synonym.h"

#include <gtest/gtest.h>

namespace synonym_test {

TEST(Synonym, StartsUnboundAndUnquoted)
{
    const TSynonym synonym;
    EXPECT_TRUE(synonym.Reference.isEmpty());
    EXPECT_EQ(synonym.ReferenceID, 0);
    // Unlike routines, a synonym keeps the base's setting.
    EXPECT_FALSE(synonym.Quoted);
}

TEST(Synonym, AssignCopiesTheReferenceText)
{
    TSynonym source;
    source.Reference = QStringLiteral("[srv].[db].[dbo].[Orders]");
    source.ReferenceID = 42;
    TSynonym target;
    target.Assign(&source);
    EXPECT_EQ(target.Reference, source.Reference);
    EXPECT_EQ(target.ReferenceID, 42);
}

}  // namespace synonym_test
