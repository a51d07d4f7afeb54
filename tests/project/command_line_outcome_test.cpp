/*
 * Checks how a command-line run's accumulated outcome becomes a process exit code, through a table
 * of fixed outcomes and through folding per-project completion records one after another. The
 * table fixes the precedence: counted errors give 10 and beat data errors at 20, which beat a
 * failed project at 3, then no projects run at 4, then differences at 1, otherwise 0. The sequence
 * tests show that recorded flags only accumulate, and that resetting the shared outcome returns it
 * to the no-projects state.
 */
#include "project/command_line_outcome.h"

#include "project/oncompletion.h"

#include <gtest/gtest.h>

#include <ostream>

namespace command_line_outcome_test {
namespace {

struct TOutcomeCase {
    const char* Name;
    TCmdRunOutcome Outcome;
    int ExitCode;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TOutcomeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Arguments follow the aggregate's field order: projects run, errors, data errors, failed,
// differences.
TCmdRunOutcome Ran(int Projects, bool Errors, bool DataErrors, bool Failed, bool Differences)
{
    return TCmdRunOutcome{Projects, Errors, DataErrors, Failed, Differences};
}

class CmdLineExitCodeTest : public ::testing::TestWithParam<TOutcomeCase> {};

TEST_P(CmdLineExitCodeTest, FromTheOutcome)
{
    EXPECT_EQ(CmdLineExitCode(GetParam().Outcome), GetParam().ExitCode);
}

const TOutcomeCase OutcomeCases[] = {
    {"AllRanNothingDiffered", Ran(2, false, false, false, false), 0},
    {"Differences", Ran(1, false, false, false, true), 1},
    {"FailedProject", Ran(1, false, false, true, true), 3},
    {"FailedBeforeAnyRan", Ran(0, false, false, true, false), 3},
    {"NothingFound", Ran(0, false, false, false, false), 4},
    {"ErrorsCounted", Ran(1, true, false, false, false), 10},
    {"ErrorsWinOverEverything", Ran(3, true, true, true, true), 10},
    {"DataErrors", Ran(1, false, true, false, false), 20},
    {"DataErrorsWinOverFailure", Ran(2, false, true, true, true), 20},
};

// Each case's Name becomes its test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, CmdLineExitCodeTest, ::testing::ValuesIn(OutcomeCases),
                         [](const ::testing::TestParamInfo<TOutcomeCase>& Info) { return std::string(Info.param.Name); });

TEST(CmdRunOutcomeTest, ProjectsAddUpInTheirOrder)
{
    TCmdRunOutcome outcome;
    outcome.ProjectsRun = 2;
    TOnCompletion differing;
    differing.FLastCompError = 4;
    // FLastCompError set to 4 marks differences, giving 1 while nothing worse has been recorded.
    RecordProjectOutcome(outcome, differing);
    EXPECT_EQ(CmdLineExitCode(outcome), 1);

    TOnCompletion failing;
    failing.FLastCompFail = true;
    RecordProjectOutcome(outcome, failing);
    EXPECT_EQ(CmdLineExitCode(outcome), 3);

    // A later clean project takes nothing back.
    RecordProjectOutcome(outcome, TOnCompletion());
    EXPECT_EQ(CmdLineExitCode(outcome), 3);

    TOnCompletion dataErrors;
    dataErrors.FLastDErrorCount = 1;
    RecordProjectOutcome(outcome, dataErrors);
    EXPECT_EQ(CmdLineExitCode(outcome), 20);

    TOnCompletion stepErrors;
    stepErrors.FLastErrorCount = 2;
    RecordProjectOutcome(outcome, stepErrors);
    EXPECT_EQ(CmdLineExitCode(outcome), 10);
}

TEST(CmdRunOutcomeTest, ResetForgetsTheRun)
{
    // CmdRunOutcome() returns one shared outcome that later calls read back, so these writes
    // persist until the reset.
    CmdRunOutcome().ProjectsRun = 1;
    CmdRunOutcome().ErrorsCounted = true;
    ResetCmdRunOutcome();
    EXPECT_EQ(CmdLineExitCode(CmdRunOutcome()), 4);
}

} // namespace
} // namespace command_line_outcome_test
