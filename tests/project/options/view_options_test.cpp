/*
 * Checks the view option classes: their defaults through the shared parameterised
 * OptionDefaultsTest, the help and option-list lookups of the SQL Server class, and that a
 * TOptions switched to any of the three view types has display options without the view flag and
 * with 1000 records to load.
 */
#include "project/options/view_options.h"

#include "core/qstring_printer.h"
#include "project/options/option_test_support.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

namespace view_options_test {

namespace {


// Each case names a class by its string, and OptionDefaultsCaseName turns the case into the test's
// name.
INSTANTIATE_TEST_SUITE_P(ViewOptions, OptionDefaultsTest, ::testing::Values(
    TOptionDefaultsCase{"TSQLSvrViewOptions"},
    TOptionDefaultsCase{"TMySQLViewOptions"},
    TOptionDefaultsCase{"TOraViewOptions"}),
    OptionDefaultsCaseName);

TEST(ViewOptions, HelpTextsSpeakOfScriptsAndData)
{
    TSQLSvrViewOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetHelpData(u"AddComments"),
              "Insert information comments between object script groups in the scripts.");
    EXPECT_EQ(options.GetHelpData(u"RecordsToLoad"),
              "The default number of records to load and display when viewing data.");
    EXPECT_TRUE(options.GetHelpData(u"AddGO").isEmpty());
    EXPECT_TRUE(options.GetOptionsList("IndentSpaces").isEmpty());
}

// A view set tells its load options that they belong to one, never its
// display options.
TEST(ViewOptions, ViewSetsKeepTheirDisplayOptionsUnmarked)
{
    for (TOptionsType type : {otSSView, otOraView, otMySQLView}) {
        TOptions options;
        options.SetOptionsType(type);
        // A failing ASSERT returns from the whole test, not just from this pass of the loop, so
        // the dereferences below are not reached with null.
        ASSERT_NE(options.DisplayOptions(), nullptr);
        EXPECT_FALSE(options.DisplayOptions()->IsViewOptions);
        EXPECT_EQ(options.DisplayOptions()->RecordsToLoad, 1000);
    }
}

} // namespace

}  // namespace view_options_test
