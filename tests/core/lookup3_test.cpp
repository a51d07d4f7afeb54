#include "core/lookup3.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

namespace lookup3_test {

struct Lookup3Case {
    QByteArray Key;
    std::uint32_t InitVal;
    std::uint32_t Hash;
};

void PrintTo(const Lookup3Case& Case, std::ostream* os)
{
    *os << '"' << Case.Key.toStdString() << "\" initval " << Case.InitVal;
}

class Lookup3Test : public ::testing::TestWithParam<Lookup3Case> {};

TEST_P(Lookup3Test, MatchesThePublishedReference)
{
    EXPECT_EQ(hashlittle(GetParam().Key, GetParam().InitVal), GetParam().Hash);
}

// The reference values that lookup3.c's own driver prints.
INSTANTIATE_TEST_SUITE_P(Reference, Lookup3Test, ::testing::Values(
    Lookup3Case{"", 0, 0xdeadbeef},
    Lookup3Case{"", 0xdeadbeef, 0xbd5b7dde},
    Lookup3Case{"", 0xbd5b7dde, 0x9c093ccd},
    Lookup3Case{"Four score and seven years ago", 0, 0x17770551},
    Lookup3Case{"Four score and seven years ago", 1, 0xcd628161}));

TEST(Lookup3, EveryTailLengthFeedsTheHash)
{
    // Lengths 1 to 25 cover each short tail and the block boundaries; a
    // dropped or misplaced tail byte would make two of these collide.
    const QByteArray text = "abcdefghijklmnopqrstuvwxy";
    QSet<std::uint32_t> seen;
    for (qsizetype length = 1; length <= text.size(); ++length) {
        QByteArray changed = text.left(length);
        const std::uint32_t plain = hashlittle(changed, 0);
        changed[length - 1] = 'Z';
        EXPECT_NE(hashlittle(changed, 0), plain) << "length " << length;
        seen.insert(plain);
    }
    EXPECT_EQ(seen.size(), text.size());
}

}  // namespace lookup3_test
