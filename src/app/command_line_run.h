#pragma once

#include <functional>

// Ends the command-line run: its passwords are wiped, and a quiet run ends
// the program with the exit code of the run's outcome
// (project/command_line_outcome.h).
void FinishCommandLineRun();

// How a quiet run ends the program: the application's exit by default; an
// empty function brings it back. Tests that run the start-up in-process
// record the code instead.
void SetProgramExit(std::function<void(int ExitCode)> Exit);
