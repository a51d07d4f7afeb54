/*
 * Checks how SvrSyncDirectionFor labels and colours the two sides of a sync script, and which
 * connection types SvrSyncCanExecuteOn accepts. A parameterized table covers the four combinations
 * of the switch and data-script flags. A separate test compares colours across a plain and a
 * switched item.
 */
#include "ui/data/svr_sync_direction.h"

#include <gtest/gtest.h>

namespace svr_sync_direction_test {

namespace {

// One row of the direction table, with the expected label texts kept byte for byte, including the
// double space before TARGET and SOURCE.
struct DirectionCase {
    const char* Name;
    bool SwitchActive;
    bool DataScript;
    const char* ServerText;
    const char* DatabaseText;
    bool ChangesSource;
};

// Lets gtest print a failing case by its Name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& Out, const DirectionCase& Case)
{
    return Out << Case.Name;
}

class SvrSyncDirectionLabels : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(SvrSyncDirectionLabels, NameTheSideTheScriptChanges)
{
    const DirectionCase& Case = GetParam();
    // The expected label texts embed these two fixed server names, so changing either one means
    // changing every row.
    const TSvrSyncDirection Direction =
        SvrSyncDirectionFor(Case.SwitchActive, Case.DataScript, QStringLiteral("srv1.shop"), QStringLiteral("srv2.shop"));
    EXPECT_EQ(Direction.ServerText, QString::fromUtf8(Case.ServerText));
    EXPECT_EQ(Direction.DatabaseText, QString::fromUtf8(Case.DatabaseText));
    EXPECT_EQ(Direction.ChangesSource, Case.ChangesSource);
    // Whatever the flags are, the two sides must never share a colour.
    EXPECT_NE(Direction.ServerColour, Direction.DatabaseColour);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SvrSyncDirectionLabels,
    ::testing::Values(
        DirectionCase{"Schema", false, false, "Using srv1.shop : SOURCE", "To Update srv2.shop :  TARGET", false},
        DirectionCase{"SchemaSwitched", true, false, "Using srv2.shop : TARGET", "To Update srv1.shop :  SOURCE",
                      true},
        DirectionCase{"Data", false, true, "Using srv1.shop : SOURCE", "To Update srv2.shop :  TARGET", false},
        // The data script's worker writes it against the target even for a
        // switched item, so the labels must not claim the source is updated.
        DirectionCase{"DataSwitched", true, true, "Using srv1.shop : SOURCE", "To Update srv2.shop :  TARGET",
                      false}),
    [](const ::testing::TestParamInfo<DirectionCase>& Info) { return std::string(Info.param.Name); });

// When switched, the server label shows the target, so its colour must match the plain item's
// database (target) colour.
TEST(SvrSyncDirection, TheUpdatedSideKeepsItsColourWhenSwitched)
{
    const TSvrSyncDirection Plain = SvrSyncDirectionFor(false, false, QStringLiteral("a"), QStringLiteral("b"));
    const TSvrSyncDirection Switched = SvrSyncDirectionFor(true, false, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(Plain.DatabaseColour, Switched.ServerColour);  // the target is blue either way
    EXPECT_NE(Plain.ServerColour, Switched.DatabaseColour);  // a changed source is drawn as a warning
}

// Only live database connections may run a script; snapshot, backup and folder sources are
// rejected.
TEST(SvrSyncDirection, ExecuteOnlyOnLiveServers)
{
    EXPECT_TRUE(SvrSyncCanExecuteOn(TConnectType::ctSQLServer));
    EXPECT_TRUE(SvrSyncCanExecuteOn(TConnectType::ctOracle));
    EXPECT_TRUE(SvrSyncCanExecuteOn(TConnectType::ctMySQL));
    EXPECT_FALSE(SvrSyncCanExecuteOn(TConnectType::ctSnapshot));
    EXPECT_FALSE(SvrSyncCanExecuteOn(TConnectType::ctBackup));
    EXPECT_FALSE(SvrSyncCanExecuteOn(TConnectType::ctFolder));
}

}  // namespace

}  // namespace svr_sync_direction_test
