/*
 * Pins TextHash, its single-byte form AnsiTextHash and the helpers that look a name's hash up in a
 * list of ints. A one-character text hashes to its own code, the listed texts must keep their
 * stored values and stay non-negative, and the lookups hash the name in single-byte form, so they
 * are case sensitive and every character outside the code page folds to the same byte.
 */
#include "core/text_hash.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace text_hash_test {

TEST(TextHash, OneCharacterHashesToItsCode)
{
    EXPECT_EQ(TextHash(u"A"), 65);
    EXPECT_EQ(TextHash(u"\u4e2d"), 0x4e2d);
    EXPECT_EQ(AnsiTextHash("\xE9"), 0xE9);
}

struct PinnedHashCase {
    QString Text;
    int Hash;
};

void PrintTo(const PinnedHashCase& Case, std::ostream* os)
{
    *os << Case.Text.toStdString();
}

class TextHashPinnedTest : public ::testing::TestWithParam<PinnedHashCase> {};

// Identifiers made from these hashes are stored in project files, so the
// values themselves must never change.
TEST_P(TextHashPinnedTest, GivesTheStoredValue)
{
    EXPECT_EQ(TextHash(GetParam().Text), GetParam().Hash);
    EXPECT_GE(TextHash(GetParam().Text), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, TextHashPinnedTest, ::testing::Values(
    PinnedHashCase{"", 0x03020100},
    PinnedHashCase{"ab", 1400936197},
    PinnedHashCase{"Send e-mail", 906510370},
    PinnedHashCase{QStringLiteral("Z\u00e4hler \u4e2d"), 1728820965}));

TEST(TextHash, SpreadsSimilarTexts)
{
    // Swapped, changed or repeated characters must each change the hash.
    EXPECT_NE(TextHash(u"ab"), TextHash(u"ba"));
    EXPECT_NE(TextHash(u"dbo.T1"), TextHash(u"dbo.T2"));
    EXPECT_NE(TextHash(u"aa"), TextHash(u"aaa"));
}

TEST(TextHash, NameLookupsUseTheSingleByteForm)
{
    const QList<int> list{TextHash(u"x"), AnsiTextHash("dboOrders"), AnsiTextHash("dbo?")};
    EXPECT_TRUE(NameHashInList(list, u"dboOrders"));
    EXPECT_EQ(IndexOfNameHash(list, u"dboOrders"), 1);
    // The lookup is case sensitive, so dboorders misses the entry made from dboOrders.
    EXPECT_FALSE(NameHashInList(list, u"dboorders"));
    EXPECT_EQ(IndexOfNameHash(list, u"nothing"), -1);
    // Characters outside the code page fold to "?", so these names meet.
    EXPECT_EQ(IndexOfNameHash(list, u"dbo\u4e2d"), 2);
    EXPECT_EQ(IndexOfNameHash(list, u"dbo\u0416"), 2);
}

}  // namespace text_hash_test
