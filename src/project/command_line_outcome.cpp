/*
 * Keeps one process-wide record of how the command-line projects ended, folds each finished
 * project's on-completion counts into it, and derives the exit code from it.
 */
#include "project/command_line_outcome.h"

#include "project/oncompletion.h"

int CmdLineExitCode(const TCmdRunOutcome& Outcome)
{
    // The checks run in priority order: a run with counted errors and differences exits with
    // ecErrorsCounted (10), not ecDifferences (1).
    if (Outcome.ErrorsCounted) {
        return ecErrorsCounted;
    }
    if (Outcome.DataErrors) {
        return ecDataErrors;
    }
    if (Outcome.ProjectFailed) {
        return ecProjectFailed;
    }
    if (Outcome.ProjectsRun == 0) {
        return ecNothingToRun;
    }
    return Outcome.DifferencesFound ? ecDifferences : ecAllRan;
}

TCmdRunOutcome& CmdRunOutcome()
{
    static TCmdRunOutcome outcome;
    return outcome;
}

void ResetCmdRunOutcome()
{
    CmdRunOutcome() = TCmdRunOutcome();
}

void RecordProjectOutcome(TCmdRunOutcome& Outcome, const TOnCompletion& OnCompletion)
{
    // Each flag is or-ed in, so once a project sets it, it stays set for the rest of the run.
    Outcome.ErrorsCounted = Outcome.ErrorsCounted || OnCompletion.FLastErrorCount > 0;
    Outcome.DataErrors = Outcome.DataErrors || OnCompletion.FLastDErrorCount > 0;
    Outcome.ProjectFailed = Outcome.ProjectFailed || OnCompletion.FLastCompFail;
    Outcome.DifferencesFound = Outcome.DifferencesFound || OnCompletion.FLastCompError > 0;
}
