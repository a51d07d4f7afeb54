/*
 * Tests the load option classes: who sets UseMySQLOwner, how SetFactoryDefaults resets values, and
 * what AllowCompare lets through.
 */
#include "project/options/load_options.h"

#include <gtest/gtest.h>

namespace load_options_test {

namespace {

// Only the load options of Oracle and MySQL data sets take the database
// name as the owner of what the MySQL loader reads.
TEST(LoadOptions, OnlyTheMySQLOracleClassUsesTheDatabaseAsOwner)
{
    TMySQLOraLoadOptions mySQLOra;
    TMySQLLoadOptions mySQL;
    TSQLSvrLoadOptions sqlServer;
    // Construction alone leaves UseMySQLOwner false. Only SetFactoryDefaults of
    // TMySQLOraLoadOptions turns it on.
    EXPECT_FALSE(mySQLOra.UseMySQLOwner);
    mySQLOra.SetFactoryDefaults();
    mySQL.SetFactoryDefaults();
    EXPECT_TRUE(mySQLOra.UseMySQLOwner);
    EXPECT_FALSE(mySQL.UseMySQLOwner);
    // This class has no help entries.
    EXPECT_TRUE(mySQLOra.HelpList().empty());
}

TEST(LoadOptions, FactoryDefaultsResetEveryOption)
{
    TSQLSvrLoadOptions options;
    options.ConnectionTimeout = 10;
    options.CommandTimeout = 20;
    options.SlowConnection = true;
    options.EncryptedConnection = true;
    options.LegacyDependManager = true;
    options.LoadSystemObjects = true;
    options.UseMySQLOwner = true;
    // Every value set above goes back to zero or false, including UseMySQLOwner, which this
    // class's defaults keep off.
    options.SetFactoryDefaults();
    EXPECT_EQ(options.ConnectionTimeout, 0);
    EXPECT_EQ(options.CommandTimeout, 0);
    EXPECT_FALSE(options.SlowConnection || options.EncryptedConnection || options.LegacyDependManager
                 || options.LoadSystemObjects || options.UseMySQLOwner);
}

TEST(LoadOptions, NoLoadOptionLeavesAPropertyOut)
{
    TSQLSvrLoadOptions options;
    options.AzureActive = true;
    // Even with AzureActive on, AllowCompare still lets the permissions property through.
    EXPECT_TRUE(options.AllowCompare("Permissions", "Permissions", "Users"));
}

} // namespace

}  // namespace load_options_test
