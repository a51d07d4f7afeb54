/*
 * Checks the script-step tables: which planning phase each step falls in, how a step's name is
 * written, the ordinals of the step enum, and the set of string lists. PhaseOf and DescList are
 * tested against each other. Each step from tdDisableTrigger to tdAlterDBChangeTrack, apart from
 * the two package alters, must sit in exactly one phase entry.
 */
#include "script/script_steps.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace script_steps_test {

namespace {

struct PhaseCase {
    TDescription Step;
    int Phase;
};

class PhaseOfTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseOfTest, FindsTheFirstPhaseHoldingTheStep)
{
    EXPECT_EQ(PhaseOf(GetParam().Step), GetParam().Phase);
}

// Each case gives the phase index PhaseOf should find; -1 is expected where no phase entry holds
// the step.
INSTANTIATE_TEST_SUITE_P(Steps, PhaseOfTest, ::testing::Values(
    PhaseCase{tdStopDDLTrigger, 0},
    PhaseCase{tdStartDDLTrigger, 68},
    PhaseCase{tdCreateObject, 46},
    PhaseCase{tdDropObject, 31},
    PhaseCase{tdDropRefFK, 16},
    PhaseCase{tdCreateRefFK, 49},
    PhaseCase{tdDropCEK, 53},
    // Late drops are create steps and stand near the end.
    PhaseCase{tdDropConstraintLater, 62},
    PhaseCase{tdDropUser, 67},
    PhaseCase{tdAlterDBChangeTrack, 3},
    // No step, description kinds and the two package alters have no phase.
    PhaseCase{tdNone, -1},
    PhaseCase{tdTable, -1},
    PhaseCase{tdTrigger, -1},
    PhaseCase{tdSelectColumn, -1},
    PhaseCase{tdRefreshObjMod, -1},
    PhaseCase{tdAlterPackage, -1},
    PhaseCase{tdAlterPackBody, -1}));

TEST(PhaseTableTest, EveryPlanningStepHasExactlyOnePhaseAndTheLastEntryIsEmpty)
{
    // The loop walks the whole ordinal range rather than a listed set of steps, so a step added
    // inside the range without a phase entry fails here.
    for (int step = tdDisableTrigger; step <= tdAlterDBChangeTrack; ++step) {
        const auto description = static_cast<TDescription>(step);
        if (description == tdAlterPackage || description == tdAlterPackBody) {
            continue;
        }
        int holders = 0;
        // Counts the phase entries whose bit for this step is set; both zero and two fail, with
        // the step's key as the message.
        for (int entry = 0; entry < DescListCount; ++entry) {
            holders += DescList(entry).test(step) ? 1 : 0;
        }
        EXPECT_EQ(holders, 1) << DescriptionKey(description).toStdString();
    }
    EXPECT_TRUE(DescList(DescListCount - 1).none());
    // Entry 18 must be empty, as must the last one.
    EXPECT_TRUE(DescList(18).none());
}

struct NameCase {
    TDescription Step;
    const char* Text;
};

class DescriptionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DescriptionNameTest, GivesTheNameOrTheOrdinal)
{
    EXPECT_EQ(GetDescriptionName(GetParam().Step), QString::fromLatin1(GetParam().Text));
}

// Some steps come back as their key text and others as their ordinal in decimal, e.g. tdCreateView
// as "114" and tdAlterDBChangeTrack as "166"; the cases pin which steps fall in each group.
INSTANTIATE_TEST_SUITE_P(Steps, DescriptionNameTest, ::testing::Values(
    NameCase{tdDropPK, "tdDropPk"},
    NameCase{tdDisableTrigger, "11"},
    NameCase{tdNone, "tdNone"},
    NameCase{tdTrigger, "tdTrigger"},
    NameCase{tdStopDDLTrigger, "tdStopDDLTrigger"},
    NameCase{tdCreateView, "114"},
    NameCase{tdCreateExtProp, "tdCreateExtProp"},
    NameCase{tdStartDDLTrigger, "tdStartDDLTrigger"},
    NameCase{tdAlterDBChangeTrack, "166"},
    NameCase{tdRefreshObjMod, "169"}));

TEST(DescriptionTest, OrdinalsAreDenseFromZero)
{
    // Pins three ordinals so that the ordinal strings expected above stay tied to the enum order.
    EXPECT_EQ(static_cast<int>(tdNone), 0);
    EXPECT_EQ(static_cast<int>(tdDropTable), 56);
    EXPECT_EQ(static_cast<int>(tdRefreshObjMod), 169);
    EXPECT_EQ(DescriptionKey(tdAlterPackage), QStringLiteral("tdAlterPackage"));
}

TEST(ToStringListsTest, HoldsOnlyTheListsIncluded)
{
    // The set is built from an initializer list: Contains answers true only for the members given,
    // and a default-built set is empty.
    TToStringLists lists{ttPre, ttTranPost};
    EXPECT_TRUE(lists.Contains(ttPre));
    EXPECT_TRUE(lists.Contains(ttTranPost));
    EXPECT_FALSE(lists.Contains(ttStd));
    EXPECT_TRUE(TToStringLists{}.IsEmpty());
}

} // namespace

}  // namespace script_steps_test
