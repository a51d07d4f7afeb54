#include "project/options/data_script_options.h"

#include "core/qstring_printer.h"
#include "project/options/option_test_support.h"

#include <gtest/gtest.h>

namespace data_script_options_test {

namespace {




INSTANTIATE_TEST_SUITE_P(DataScriptOptions, OptionDefaultsTest, ::testing::Values(
    TOptionDefaultsCase{"TSQLSvrDataScriptOptions"},
    TOptionDefaultsCase{"TMySQLDataScriptOptions"},
    TOptionDefaultsCase{"TOraDataScriptOptions"}),
    OptionDefaultsCaseName);

// The script entries come first, so the data texts of the options both
// families explain are stored but never answered.
TEST(DataScriptOptions, AnswersTheScriptHelpWhereBothExplainAnOption)
{
    TSQLSvrDataScriptOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetHelpData(u"AddComments"),
              "Insert information comments between object script groups in the scripts.");
    EXPECT_TRUE(options.GetHelpData(u"Comments").endsWith("%applydatabase% = Target DB, "));
    EXPECT_EQ(options.GetHelpData(u"AddUseDatabase_toScript"),
              "Add USE <database> to the start of the synchronization script.");
    EXPECT_EQ(options.GetHelpData(u"DisableDataDDLTriggers"),
              "Before applying data updates disable any Database Triggers and enable when finished.");
    EXPECT_EQ(options.GetOptionsValueByName(1, "TransactionIsolation"), "READ UNCOMMITTED");
    EXPECT_EQ(options.GetOptionsValueByName(1, "LogScriptErrors"), " As Text");
}

TEST(DataScriptOptions, OracleScriptsRunWithoutTransactionsOrAutoDeleteHelp)
{
    TOraDataScriptOptions options;
    options.AddTransactions_toScript = true;
    options.LoadDefaults();
    EXPECT_FALSE(options.AddTransactions_toScript);
    EXPECT_TRUE(options.Default_AutoDelete);
    EXPECT_TRUE(options.GetHelpData(u"Default_AutoDelete").isEmpty());
}

// Oracle's rollback mode is an option a project can switch on and keep:
// published (so stored and copied) and explained, like the other servers'.
TEST(DataScriptOptions, OracleTransactionsCanBeSwitchedOnAndAreStored)
{
    TOraDataScriptOptions options;
    options.LoadDefaults();
    options.AddTransactions_toScript = true;
    EXPECT_TRUE(PublishedValues(options).contains(QStringLiteral("AddTransactions_toScript=1")));
    TOraDataScriptOptions copy;
    copy.Assign(&options);
    EXPECT_TRUE(copy.AddTransactions_toScript);
    EXPECT_TRUE(options.GetHelpData(u"AddTransactions_toScript").contains(QStringLiteral("Oracle")));
}

} // namespace

}  // namespace data_script_options_test
