/*
 * Checks which table option classes keep default names and file groups after LoadDefaults or
 * SetFactoryDefaults, which help texts each class answers, and that SetFactoryDefaults resets
 * fields changed by hand. Each test builds the option objects on the stack and reads their public
 * fields directly. Any view flag is set before the defaults are loaded.
 */
#include "project/options/table_options.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace table_options_test {

namespace {

// Default names are ignored except in the SQL Server table options of a
// view set.
TEST(TableOptions, DefaultNamesAreKeptInViewSets)
{
    TSQLSvrTableViewOptions view;
    // The view flag is set before LoadDefaults because the expectations below read the defaults
    // that loading chose.
    view.IsViewOptions = true;
    view.LoadDefaults();
    TSQLSvrTableOptions compare;
    compare.LoadDefaults();
    TSSOraTableOptions crossServer;
    crossServer.IsViewOptions = true;
    // This class is flagged as well but reset with SetFactoryDefaults rather than LoadDefaults;
    // both routes are expected to leave IgnoreDefaultNames false when the flag is set.
    crossServer.SetFactoryDefaults();
    EXPECT_FALSE(view.IgnoreDefaultNames);
    EXPECT_TRUE(compare.IgnoreDefaultNames);
    EXPECT_FALSE(crossServer.IgnoreDefaultNames);
    EXPECT_EQ(view.GetHelpData(u"IgnoreDefaultNames"), "Ignore the default name when displaying details.");
}

TEST(TableOptions, FileGroupsIgnoredByDefaultExceptInMySQLClasses)
{
    TSQLSvrTableOptions sqlServer;
    TOraTableViewOptions oracleView;
    TMySQLOraTableOptions mySQLOracle;
    TMySQLTableOptions mySQL;
    TOraMySQLTableOptions oracleMySQL;
    // All five are reset through the base pointer, so SetFactoryDefaults is reached by way of
    // TBaseTableOptions; only mySQL and oracleMySQL are expected to keep file groups.
    for (TBaseTableOptions* options :
         {static_cast<TBaseTableOptions*>(&sqlServer), static_cast<TBaseTableOptions*>(&oracleView),
          static_cast<TBaseTableOptions*>(&mySQLOracle), static_cast<TBaseTableOptions*>(&mySQL),
          static_cast<TBaseTableOptions*>(&oracleMySQL)}) {
        options->SetFactoryDefaults();
    }
    EXPECT_TRUE(sqlServer.IgnoreFileGroups);
    EXPECT_TRUE(oracleView.IgnoreFileGroups);
    EXPECT_TRUE(mySQLOracle.IgnoreFileGroups);
    EXPECT_FALSE(mySQL.IgnoreFileGroups);
    EXPECT_FALSE(oracleMySQL.IgnoreFileGroups);
}

TEST(TableOptions, HelpOnlyForTheOptionsAClassExplains)
{
    TSSMySQLTableOptions ssMySQL;
    ssMySQL.LoadDefaults();
    EXPECT_EQ(ssMySQL.GetHelpData(u"IgnoreEngine"), "Ignore compare and script of the Engine value on a table.");
    TOraTableOptions oracle;
    oracle.LoadDefaults();
    // An empty help text means the class does not explain that name, even IgnoreDefaultNames,
    // which the SQL Server view class does explain.
    EXPECT_TRUE(oracle.GetHelpData(u"IgnoreDataCompression").isEmpty());
    EXPECT_TRUE(oracle.GetHelpData(u"IgnoreDefaultNames").isEmpty());
}

TEST(TableOptions, FactoryDefaultsUndoChanges)
{
    TSSMySQLTableOptions options;
    // Each of the three fields is moved off the value SetFactoryDefaults is expected to restore.
    options.SortColumnsBy = scColumnName;
    options.IgnoreForeignKeys = true;
    options.IgnoreEngine = false;
    options.SetFactoryDefaults();
    EXPECT_EQ(options.SortColumnsBy, scColumnPos);
    EXPECT_FALSE(options.IgnoreForeignKeys);
    EXPECT_TRUE(options.IgnoreEngine);
}

} // namespace

}  // namespace table_options_test
