/*
 * Checks help links, default values and help texts that the compare option classes set when their
 * defaults or factory values load. The Oracle attribute switches are tied together through linked
 * help, and the cross-server classes carry only some help entries.
 */
#include "project/options/compare_options.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace compare_options_test {

namespace {

TEST(CompareOptions, OracleAttributeOptionsAreLinked)
{
    // IgnoreAttributes links its four narrower switches. Each of those links back as
    // "IgnoreAttributes!,", and unrelated switches have no links.
    TOraCompareOptions oracle;
    oracle.LoadDefaults();
    EXPECT_EQ(oracle.GetHelpLinkedData(u"IgnoreAttributes"),
              "IgnoreLogging,IgnorePhysicalAttributes,IgnoreTablespaces,IgnoreStorage,");
    for (const char16_t* name : {u"IgnoreLogging", u"IgnoreStorage", u"IgnorePhysicalAttributes",
                                 u"IgnoreTablespaces"}) {
        EXPECT_EQ(oracle.GetHelpLinkedData(name), "IgnoreAttributes!,");
    }
    EXPECT_TRUE(oracle.GetHelpLinkedData(u"IgnoreSequenceValue").isEmpty());
    TSQLSvrCompareOptions sqlServer;
    sqlServer.LoadDefaults();
    // The SQL Server class carries no Oracle link entries.
    EXPECT_TRUE(sqlServer.GetHelpLinkedData(u"IgnoreLogging").isEmpty());
}

// Formatting is part of the defaults, not of the factory values, so that
// stored defaults keep their choice.
TEST(CompareOptions, OracleToMySQLFormatsDefinitionsByDefault)
{
    TOraMySQLCompareOptions options;
    options.SetFactoryDefaults();
    EXPECT_FALSE(options.FormatDefinitions);
    options.LoadDefaults();
    EXPECT_TRUE(options.FormatDefinitions);
}

TEST(CompareOptions, HelpOfTheCrossServerClasses)
{
    // Oracle to SQL Server explains why triggers are left out and has no help for
    // IgnoreExtendedProperties; MySQL to Oracle has none for AllowPermissionsIfUserPresent.
    TOraSSCompareOptions oraSS;
    oraSS.LoadDefaults();
    EXPECT_EQ(oraSS.GetHelpData(u"IgnoreTriggers"),
              "Triggers may not script correctly due to conversion issues and will not be compared or scripted");
    EXPECT_TRUE(oraSS.GetHelpData(u"IgnoreExtendedProperties").isEmpty());
    TMySQLOraCompareOptions mySQLOra;
    mySQLOra.LoadDefaults();
    EXPECT_TRUE(mySQLOra.GetHelpData(u"AllowPermissionsIfUserPresent").isEmpty());
}

TEST(CompareOptions, ScriptsCarryTheOwnerInTheirHeaderByDefault)
{
    TOraCompareOptions options;
    options.OwnerInScripts = oiAll;
    options.IgnoreSystemNames = false;
    // SetFactoryDefaults overwrites values set beforehand, putting the owner only in the script
    // header and ignoring system names.
    options.SetFactoryDefaults();
    EXPECT_EQ(options.OwnerInScripts, oiHeader);
    EXPECT_TRUE(options.IgnoreSystemNames);
}

} // namespace

}  // namespace compare_options_test
