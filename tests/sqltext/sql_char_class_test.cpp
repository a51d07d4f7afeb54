#include "sqltext/sql_char_class.h"

#include <gtest/gtest.h>

namespace sql_char_class_test {

namespace {

// The Latin-1 table is written by hand; it must agree with the Unicode
// categories that answer for every other character.
TEST(SqlCharClass, Latin1TableAgreesWithUnicodeCategories)
{
    for (char16_t c = 0; c < 256; ++c) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(IsLetterOrDigit(c), QChar::isLetter(c) || QChar::isDigit(c));
        EXPECT_EQ(IsNumberChar(c), QChar::isNumber(c));
        EXPECT_EQ(IsWhiteSpaceChar(c), QChar::isSpace(c));
        const bool extra = c == u'#' || c == u'$' || c == u'@' || c == u'_';
        EXPECT_EQ(IsIdentChar(c), IsLetterOrDigit(c) || extra);
    }
}

TEST(SqlCharClass, AboveLatin1FollowsUnicode)
{
    EXPECT_TRUE(IsIdentChar(u'\u0416'));
    EXPECT_TRUE(IsIdentChar(u'\u0663')) << "Arabic-Indic digit three";
    EXPECT_FALSE(IsIdentChar(u'\u2028'));
    EXPECT_TRUE(IsWhiteSpaceChar(u'\u2028'));
    EXPECT_TRUE(IsWhiteSpaceChar(u'\u3000'));
    EXPECT_TRUE(IsNumberChar(u'\u2167')) << "Roman numeral eight";
    EXPECT_FALSE(IsHexDigit(u'\uFF21')) << "only ASCII hexadecimal digits";
}

} // namespace

}  // namespace sql_char_class_test
