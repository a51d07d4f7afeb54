#pragma once

class TOnCompletion;

// How the projects of a command-line run ended, gathered as each ends, and
// the process's exit code made from it.
struct TCmdRunOutcome {
    int ProjectsRun = 0;             // projects found and started
    bool ErrorsCounted = false;      // deployment, script or on-completion step failures
    bool DataErrors = false;         // errors of a data comparison or its script
    bool ProjectFailed = false;      // a project failed to load, validate or compare
    bool DifferencesFound = false;   // a comparison found differences
};

// The exit codes of the program.
enum TCmdExitCode : int {
    ecAllRan = 0,            // every project ran and nothing differed
    ecDifferences = 1,
    ecBadCommandLine = 2,
    ecProjectFailed = 3,
    ecNothingToRun = 4,
    ecErrorsCounted = 10,
    ecDataErrors = 20,
};

// Counted errors win over data errors, data errors over a failed project,
// a failed project over finding nothing to run, and that over differences.
int CmdLineExitCode(const TCmdRunOutcome& Outcome);

// The outcome of this program's command-line run. Main thread only.
TCmdRunOutcome& CmdRunOutcome();
void ResetCmdRunOutcome();

// Adds what one finished project's on-completion list counted: its errors,
// data errors, failed comparison and differences.
void RecordProjectOutcome(TCmdRunOutcome& Outcome, const TOnCompletion& OnCompletion);
