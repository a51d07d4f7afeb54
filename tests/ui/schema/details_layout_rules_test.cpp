/*
 * Checks how the details layout's stored option strings translate. T/F letters map to find/replace
 * option bits and back, and to five search checkboxes and back. A string of digits gives the tab
 * order. Reading tolerates short or odd strings, counting a missing letter or any letter but T as
 * off, while writing always gives a fixed number of letters.
 */
#include "ui/schema/details_layout_rules.h"

#include <gtest/gtest.h>

namespace details_layout_rules_test {

// Stored letters and the five flags expected from them, in letter order: match case, whole word,
// up, regex, prompt.
struct ReplaceCase {
    QByteArray Stored;
    bool MatchCase;
    bool WholeWord;
    bool Up;
    bool RegEx;
    bool Prompt;
};

class ReplaceOptionsTest : public ::testing::TestWithParam<ReplaceCase> {};

// Each flag is read through FindOptionBit; the last check requires that no bit outside these five
// is set.
TEST_P(ReplaceOptionsTest, LettersGiveTheReplaceOptions)
{
    const ReplaceCase& c = GetParam();
    const TDFindOptions options = ReplaceOptionsFromText(c.Stored);
    EXPECT_EQ((options & FindOptionBit(frMatchCase)) != 0, c.MatchCase);
    EXPECT_EQ((options & FindOptionBit(frWholeWord)) != 0, c.WholeWord);
    EXPECT_EQ((options & FindOptionBit(frUp)) != 0, c.Up);
    EXPECT_EQ((options & FindOptionBit(frRegEx)) != 0, c.RegEx);
    EXPECT_EQ((options & FindOptionBit(frPrompt)) != 0, c.Prompt);
    // Nothing else sneaks in from a stored text.
    const TDFindOptions known = FindOptionBit(frMatchCase) | FindOptionBit(frWholeWord) | FindOptionBit(frUp) |
                                FindOptionBit(frRegEx) | FindOptionBit(frPrompt);
    EXPECT_EQ(options & ~known, 0);
}

// "x" in first place counts as unset, and "" and "FT" show that missing letters read as unset.
INSTANTIATE_TEST_SUITE_P(Stored, ReplaceOptionsTest,
                         ::testing::Values(ReplaceCase{"TFTFT", true, false, true, false, true},
                                           ReplaceCase{"", false, false, false, false, false},
                                           ReplaceCase{"FT", false, true, false, false, false},
                                           ReplaceCase{"xTTTT", false, true, true, true, true}));

// Four letters come from the options and the fifth is always T. frReplaceAll leaves no trace, and
// a stored F prompt comes back as T.
TEST(ReplaceOptionsTextTest, WritesFourLettersAndAlwaysThePrompt)
{
    EXPECT_EQ(ReplaceOptionsText(0), QByteArray("FFFFT"));
    EXPECT_EQ(ReplaceOptionsText(FindOptionBit(frMatchCase) | FindOptionBit(frUp) | FindOptionBit(frReplaceAll)),
              QByteArray("TFTFT"));
    EXPECT_EQ(ReplaceOptionsText(ReplaceOptionsFromText("FTFTF")), QByteArray("FTFTT"));
}

// "TFT" fills the first three checks and leaves the rest false, and writing always gives five
// letters.
TEST(SearchOptionsTest, ReadsMissingLettersAsUncheckedAndWritesFive)
{
    const TDetailsSearchChecks checks = SearchOptionsFromText("TFT");
    EXPECT_EQ(checks, (TDetailsSearchChecks{true, false, true, false, false}));
    EXPECT_EQ(SearchOptionsText(checks), QByteArray("TFTFF"));
    EXPECT_EQ(SearchOptionsText(SearchOptionsFromText("FFFFT")), QByteArray("FFFFT"));
}

// The digit at position p gives the tab identifier there, and positions past the text's end return
// p itself. TabOrderText writes one digit per entry in order.
TEST(TabOrderTest, PositionsFollowTheStoredDigits)
{
    // "1023": identifier 0 at position 1, identifier 1 first.
    EXPECT_EQ(TabAtPosition("1023", 0), 1);
    EXPECT_EQ(TabAtPosition("1023", 1), 0);
    EXPECT_EQ(TabAtPosition("1023", 2), 2);
    // Positions the text does not hold keep their own identifier.
    EXPECT_EQ(TabAtPosition("1023", 6), 6);
    EXPECT_EQ(TabOrderText({1, 0, 2, 3, 4, 5, 6, 7}), QByteArray("10234567"));
}

} // namespace details_layout_rules_test
