/*
 * Pins down the text rules of the options display with value-parameterized cases: turning a
 * property name into a caption, stepping an enumeration's display text to the next one, mapping
 * value names to display texts and back, and finding an option in a comma-separated link list.
 * Each suite pairs a case struct with a TEST_P body that converts the C strings to QString before
 * comparing.
 */
#include "ui/project/option_display_rules.h"

#include <gtest/gtest.h>

namespace option_display_rules_test {

struct TCaptionCase {
    const char* Name;
    const char* Caption;
};

class OptionCaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(OptionCaptionTest, SplitsThePropertyNameIntoWords)
{
    EXPECT_EQ(OptionCaption(QString::fromLatin1(GetParam().Name)), QString::fromLatin1(GetParam().Caption));
}

// A space goes before an upper-case letter that follows a lower-case one, but not inside a run of
// capitals ("DDLTriggers"). An underscore becomes a space, and a doubled one leaves one underscore
// before the space. A trailing underscore is dropped and a leading one kept. Names of one or two
// characters come back unchanged, even "aB".
INSTANTIATE_TEST_SUITE_P(
    Names, OptionCaptionTest,
    ::testing::Values(TCaptionCase{"ConnectionTimeout", "Connection Timeout"},
                      TCaptionCase{"DisableDDLTriggers", "Disable DDLTriggers"},
                      TCaptionCase{"AddTransactions_toScript", "Add Transactions to Script"},
                      TCaptionCase{"Email_TLS", "Email TLS"},
                      TCaptionCase{"IgnoreSTATISTICS__NORECOMPUTE", "Ignore STATISTICS_ NORECOMPUTE"},
                      TCaptionCase{"IgnoreDependentObjects_inOtherSchema", "Ignore Dependent Objects in Other Schema"},
                      TCaptionCase{"Keep_CR_or_LF", "Keep CR or LF"},
                      TCaptionCase{"", ""},
                      TCaptionCase{"x", "x"},
                      TCaptionCase{"_", "_"},
                      TCaptionCase{"ab", "ab"},
                      TCaptionCase{"aB", "aB"},
                      TCaptionCase{"Ab", "Ab"},
                      TCaptionCase{"A_", "A"},
                      TCaptionCase{"_a", "_a"}));

struct TStepCase {
    const char* Display;
    const char* Next;
};

class NextEnumDisplayTest : public ::testing::TestWithParam<TStepCase> {};

TEST_P(NextEnumDisplayTest, StepsToTheNextValueOrKeepsAnUnknownOne)
{
    EXPECT_EQ(NextEnumDisplay(QString::fromLatin1(GetParam().Display)), QString::fromLatin1(GetParam().Next));
}

// Each known set wraps around, e.g. None, Header Only, All, then None again. Any other text,
// lower-case "yes" and the empty string included, comes back unchanged, so matching is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(Values, NextEnumDisplayTest,
                         ::testing::Values(TStepCase{"Yes", "No"}, TStepCase{"No", "Yes"},
                                           TStepCase{"None", "Header Only"}, TStepCase{"Header Only", "All"},
                                           TStepCase{"All", "None"}, TStepCase{"Column Name", "Column Position"},
                                           TStepCase{"Column Position", "Column Name"},
                                           TStepCase{"hlItem", "hlItem"}, TStepCase{"yes", "yes"},
                                           TStepCase{"", ""}));

struct TEnumTextCase {
    const char* ValueName;
    const char* Display;
    int Ordinal;   // -1: the display text stands for no mapped value
};

class EnumDisplayTest : public ::testing::TestWithParam<TEnumTextCase> {};

TEST_P(EnumDisplayTest, MapsValueNamesAndDisplayTextsBothWays)
{
    const QString name = QString::fromLatin1(GetParam().ValueName);
    const QString display = QString::fromLatin1(GetParam().Display);
    // For a name with no mapping the display text is the name itself, and DisplayToEnum then finds
    // nothing.
    EXPECT_EQ(EnumToDisplay(name), display);
    const std::optional<TEnumDisplayValue> value = DisplayToEnum(display);
    if (GetParam().Ordinal < 0) {
        EXPECT_FALSE(value.has_value());
        return;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->ValueName, name);
    EXPECT_EQ(value->Ordinal, GetParam().Ordinal);
}

// Ordinals are positions within each enumeration: "True" shows as "Yes" with ordinal 1, and
// "False" as "No" with 0.
INSTANTIATE_TEST_SUITE_P(
    Values, EnumDisplayTest,
    ::testing::Values(TEnumTextCase{"scColumnPos", "Column Position", 0},
                      TEnumTextCase{"scColumnName", "Column Name", 1}, TEnumTextCase{"oiNone", "None", 0},
                      TEnumTextCase{"oiHeader", "Header Only", 1}, TEnumTextCase{"oiAll", "All", 2},
                      TEnumTextCase{"True", "Yes", 1}, TEnumTextCase{"False", "No", 0},
                      TEnumTextCase{"hlItem", "hlItem", -1}, TEnumTextCase{"true", "true", -1}));

struct TLinkCase {
    const char* Links;
    const char* Name;
    int Found;   // -1 not linked, 0 switched on with the option, 1 switched off with it
};

class OptionLinkTest : public ::testing::TestWithParam<TLinkCase> {};

TEST_P(OptionLinkTest, NamesOnlyWholeOptionNames)
{
    const std::optional<TOptionLink> link =
        FindOptionLink(ParseOptionLinks(QString::fromLatin1(GetParam().Links)), QString::fromLatin1(GetParam().Name));
    if (GetParam().Found < 0) {
        EXPECT_FALSE(link.has_value());
        return;
    }
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->Off, GetParam().Found == 1);
}

// Only whole names match, so "Triggers" is not found in "DisableTriggers" nor "A" in "AB", yet
// letter case is ignored. Spaces are trimmed, the last entry needs no trailing comma and empty
// entries never match. A name listed both with and without '!' resolves to the plain link.
INSTANTIATE_TEST_SUITE_P(
    Links, OptionLinkTest,
    ::testing::Values(TLinkCase{"DisableTriggers,", "DisableTriggers", 0},
                      TLinkCase{"DisableTriggers,", "Triggers", -1},
                      TLinkCase{"DisableTriggers!,", "Triggers", -1},
                      TLinkCase{"IgnoreAttributes!,", "IgnoreAttributes", 1},
                      TLinkCase{"ignoreattributes!,", "IgnoreAttributes", 1},
                      TLinkCase{"A!,B,", "B", 0}, TLinkCase{"A!,B,", "A", 1},
                      TLinkCase{"A!,A,", "A", 0}, TLinkCase{" A , B! ,", "B", 1},
                      TLinkCase{"IgnoreLogging,IgnoreStorage", "IgnoreStorage", 0},
                      TLinkCase{",,", "", -1}, TLinkCase{"", "A", -1}, TLinkCase{"AB,", "A", -1}));

} // namespace option_display_rules_test
