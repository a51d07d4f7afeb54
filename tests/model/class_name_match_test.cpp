/*
 * Checks three helpers that compare an object's class name with a given text. All three ignore
 * letter case and all give false for a null object: a part-of-name test, a whole-name test, and a
 * walk up the registered ancestors.
 */
#include "core/class_name_match.h"

#include "model/column.h"
#include "model/index.h"

#include <gtest/gtest.h>

namespace class_name_match_test {

// "COLUMN" and "tindex" are found inside the class names in any case; "ora" is not part of TIndex.
TEST(ClassNameMatch, FindsAWordInTheClassNameInAnyCase)
{
    const TColumn column;
    const TIndex index;
    EXPECT_TRUE(ClassNameContains(&column, QLatin1StringView("COLUMN")));
    EXPECT_TRUE(ClassNameContains(&index, QLatin1StringView("tindex")));
    EXPECT_FALSE(ClassNameContains(&index, QLatin1StringView("ora")));
    EXPECT_FALSE(ClassNameContains(nullptr, QLatin1StringView("T")));
}

// A prefix such as "TInde" does not count, because the whole name must match.
TEST(ClassNameMatch, ComparesTheWholeClassNameIgnoringCase)
{
    const TIndex index;
    EXPECT_TRUE(ClassNameIs(&index, u"TIndex"));
    EXPECT_TRUE(ClassNameIs(&index, u"tINDEX"));
    EXPECT_FALSE(ClassNameIs(&index, u"TInde"));
    EXPECT_FALSE(ClassNameIs(nullptr, u"TIndex"));
}

// The class counts as its own ancestor. An unrelated registered class and an unknown name both
// give false.
TEST(ClassNameMatch, FindsARegisteredAncestorByName)
{
    const TIndex index;
    EXPECT_TRUE(InheritsFromClassNamed(&index, u"TIndex"));
    EXPECT_TRUE(InheritsFromClassNamed(&index, u"TConstraintObject"));
    EXPECT_TRUE(InheritsFromClassNamed(&index, u"tbasicobject"));
    EXPECT_FALSE(InheritsFromClassNamed(&index, u"TColumn"));
    EXPECT_FALSE(InheritsFromClassNamed(&index, u"TNoSuchClass"));
    EXPECT_FALSE(InheritsFromClassNamed(nullptr, u"TIndex"));
}

}  // namespace class_name_match_test
