/*
 * Checks that RunStatusAdvice maps a run status code to the advice shown for it. An incomplete
 * source or target gets CheckDetails, a missing password on either side gets CheckPassword, and
 * every other code gets None. That includes a changed status, an unreadable project, a missing
 * source connection and a bare integer outside these cases. Each code is its own parameterised
 * case, so a failure names the code.
 */
#include "project/run_status_codes.h"

#include <gtest/gtest.h>

namespace run_status_codes_test {
namespace {

struct TAdviceCase {
    int Code;
    TRunStatusAdvice Advice;
};

class RunStatusAdviceTest : public ::testing::TestWithParam<TAdviceCase> {};

// Each side's failure gets the advice that fits it: the details of an
// incomplete connection, the password option of a missing password.
TEST_P(RunStatusAdviceTest, EachSidesFailureGetsItsOwnAdvice)
{
    EXPECT_EQ(RunStatusAdvice(GetParam().Code), GetParam().Advice);
}

INSTANTIATE_TEST_SUITE_P(Codes, RunStatusAdviceTest,
                         ::testing::Values(TAdviceCase{rscSourceIncomplete, TRunStatusAdvice::CheckDetails},
                                           TAdviceCase{rscTargetIncomplete, TRunStatusAdvice::CheckDetails},
                                           TAdviceCase{rscSourcePasswordMissing, TRunStatusAdvice::CheckPassword},
                                           TAdviceCase{rscTargetPasswordMissing, TRunStatusAdvice::CheckPassword},
                                           TAdviceCase{rscStatusChanged, TRunStatusAdvice::None},
                                           TAdviceCase{rscProjectUnreadable, TRunStatusAdvice::None},
                                           TAdviceCase{rscNoSourceConnection, TRunStatusAdvice::None},
                                           TAdviceCase{22, TRunStatusAdvice::None}));

} // namespace
} // namespace run_status_codes_test
