/*
 * Checks the shared option base: splitting comma lists, default state and source/target levels,
 * help entry lookup, rewording of help for view objects, and what copying, clearing, reloading
 * defaults and Assign keep. Help entries are added with AddHelpData and read back by name, with
 * HelpData() and HelpList() exposing the stored entries directly. Each test builds its own
 * objects, so no state crosses between tests.
 */
#include "project/options/base_options.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "project/options/load_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace base_options_test {

namespace {

// One call to GetOptionsValue: the index asked for, the comma-separated list, and the entry text
// it must answer.
struct TOptionsValueCase {
    int Value;
    QString OList;
    QString Expected;
};

// Names a case in the test output by index and list only; a failing comparison already prints the
// expected and actual text.
void PrintTo(const TOptionsValueCase& Case, std::ostream* os)
{
    *os << Case.Value << " of ";
    ::PrintTo(Case.OList, os);
}

class GetOptionsValueTest : public ::testing::TestWithParam<TOptionsValueCase> {};

TEST_P(GetOptionsValueTest, AnswersTheEntryWithItsBlanks)
{
    // Entries keep the blank that follows each comma: entry 1 of "None, As Text, As Html" is " As
    // Text". Indices below 0 or past the last entry answer "". Empty entries still count, so in
    // "a,,c" entry 1 is "" and entry 2 is "c".
    EXPECT_EQ(TBaseOptions::GetOptionsValue(GetParam().Value, GetParam().OList), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, GetOptionsValueTest, ::testing::Values(
    TOptionsValueCase{0, "None, As Text, As Html", "None"},
    TOptionsValueCase{1, "None, As Text, As Html", " As Text"},
    TOptionsValueCase{2, "None, As Text, As Html", " As Html"},
    TOptionsValueCase{3, "None, As Text, As Html", ""},
    TOptionsValueCase{-1, "None, As Text, As Html", ""},
    TOptionsValueCase{0, "", ""},
    TOptionsValueCase{1, "a,,c", ""},
    TOptionsValueCase{2, "a,,c", "c"}));

TEST(BaseOptions, StartsWithoutLevelsOrHelp)
{
    // A fresh object has both original levels at -1, no help entries, and empty answers from the
    // option list lookups.
    TBaseOptions options;
    EXPECT_EQ(options.SourceOriginalLevel(), -1);
    EXPECT_EQ(options.TargetOriginalLevel(), -1);
    EXPECT_FALSE(options.IsViewOptions);
    EXPECT_FALSE(options.AzureActive);
    EXPECT_FALSE(options.Azure12Active);
    EXPECT_EQ(options.StopOnErrors, 0);
    EXPECT_EQ(options.HelpData(), nullptr);
    EXPECT_TRUE(options.GetOptionsList("LogScriptErrors").isEmpty());
    EXPECT_TRUE(options.GetOptionsValueByName(0, "LogScriptErrors").isEmpty());
    // With every switch off, the base object compares a plain property.
    EXPECT_TRUE(options.AllowCompare("Collation", "Collation", "Tables"));
    options.SetSourceOriginalLevel(2000);
    options.SetTargetOriginalLevel(2005);
    EXPECT_EQ(options.SourceOriginalLevel(), 2000);
    EXPECT_EQ(options.TargetOriginalLevel(), 2005);
}

// HelpData() points at the entry added last, while GetHelpData and GetHelpLinkedData answer from
// the first entry with the name. For example, "IgnoreX" gives "first" and its linked text
// "IgnoreY,". The name lookup is case-sensitive, so "ignorex" finds nothing.
TEST(BaseOptions, LooksUpTheFirstEntryOfAName)
{
    TBaseOptions options;
    options.AddHelpData(hlInfo, "Group", "");
    options.AddHelpData(hlItem, "IgnoreX", "first", "IgnoreY,");
    options.AddHelpData(hlItem, "IgnoreX", "second", "");
    ASSERT_NE(options.HelpData(), nullptr);
    EXPECT_EQ(options.HelpData()->HelpValue, "second");
    EXPECT_EQ(options.GetHelpData(u"IgnoreX"), "first");
    EXPECT_EQ(options.GetHelpLinkedData(u"IgnoreX"), "IgnoreY,");
    EXPECT_TRUE(options.GetHelpData(u"ignorex").isEmpty());
    EXPECT_TRUE(options.GetHelpData(u"Missing").isEmpty());
    EXPECT_TRUE(options.GetHelpLinkedData(u"Missing").isEmpty());
}

struct TRewordCase {
    QString Text;
    QString ViewText;
};

void PrintTo(const TRewordCase& Case, std::ostream* os)
{
    ::PrintTo(Case.Text, os);
}

class HelpRewordTest : public ::testing::TestWithParam<TRewordCase> {};

// On a view object, "when comparing and scripting" becomes "when displaying details" even in title
// case, and so does the first "during compare"; a second "during compare" stays. Text without
// either phrase is unchanged, and a compare object keeps every text as given.
TEST_P(HelpRewordTest, ViewSetsSpeakOfDisplaying)
{
    TBaseOptions compare;
    TBaseOptions view;
    view.IsViewOptions = true;
    compare.AddHelpData(hlItem, "IgnoreX", GetParam().Text);
    view.AddHelpData(hlItem, "IgnoreX", GetParam().Text);
    EXPECT_EQ(compare.GetHelpData(u"IgnoreX"), GetParam().Text);
    EXPECT_EQ(view.GetHelpData(u"IgnoreX"), GetParam().ViewText);
}

INSTANTIATE_TEST_SUITE_P(Texts, HelpRewordTest, ::testing::Values(
    TRewordCase{"Ignore the Collation property when comparing and scripting.",
                "Ignore the Collation property when displaying details."},
    TRewordCase{"Ignore the default name during compare.", "Ignore the default name when displaying details."},
    TRewordCase{"Ignore X When Comparing And Scripting, then Y during compare and during compare.",
                "Ignore X When displaying details, then Y when displaying details and during compare."},
    TRewordCase{"Use the legacy dependency analysis process.", "Use the legacy dependency analysis process."}));

// CopyHelpData appends rather than replaces. Copying the two source entries and then the object
// onto itself gives 2 + 2 = 4 entries. The linked text does not travel with the copy.
// ClearHelpData empties the list and resets HelpData() to null.
TEST(BaseOptions, CopiesAndClearsHelp)
{
    TBaseOptions source;
    source.AddHelpData(hlInfo, "Group", "");
    source.AddHelpData(hlItem, "IgnoreX", "text", "IgnoreY,");
    TBaseOptions target;
    target.IsViewOptions = true;
    target.CopyHelpData(source);
    target.CopyHelpData(target);
    ASSERT_EQ(target.HelpList().size(), 4U);
    EXPECT_EQ(target.HelpList()[1].HelpLevel, hlItem);
    EXPECT_EQ(target.GetHelpData(u"IgnoreX"), "text");
    EXPECT_TRUE(target.GetHelpLinkedData(u"IgnoreX").isEmpty());
    target.ClearHelpData();
    EXPECT_TRUE(target.HelpList().empty());
    EXPECT_EQ(target.HelpData(), nullptr);
}

// Each LoadDefaults appends its help entries again, so the list doubles, while option values such
// as ConnectionTimeout go back to their defaults.
TEST(BaseOptions, LoadingDefaultsTwiceRepeatsHelpButNotAnswers)
{
    TSQLSvrLoadOptions options;
    options.LoadDefaults();
    const std::size_t once = options.HelpList().size();
    options.ConnectionTimeout = 30;
    options.LoadDefaults();
    EXPECT_EQ(options.HelpList().size(), 2 * once);
    EXPECT_EQ(options.ConnectionTimeout, 0);
    EXPECT_EQ(options.GetHelpData(u"LegacyDependManager"), "Use the legacy dependency analysis process.");
}

// Assign carries ConnectionTimeout and LoadSystemObjects across, but not UseMySQLOwner,
// AzureActive or any help entries.
TEST(BaseOptions, AssignCopiesPublishedOptionsOnly)
{
    TSQLSvrLoadOptions source;
    source.ConnectionTimeout = 15;
    source.LoadSystemObjects = true;
    source.UseMySQLOwner = true;
    source.AzureActive = true;
    source.AddHelpData(hlItem, "IgnoreX", "text");
    TSQLSvrLoadOptions target;
    target.Assign(&source);
    EXPECT_EQ(target.ConnectionTimeout, 15);
    EXPECT_TRUE(target.LoadSystemObjects);
    EXPECT_FALSE(target.UseMySQLOwner);
    EXPECT_FALSE(target.AzureActive);
    EXPECT_TRUE(target.HelpList().empty());
}

} // namespace

}  // namespace base_options_test
