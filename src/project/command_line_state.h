#pragma once

#include <QStringList>

// What the command line asked for beyond the connection values (CLIData in
// window_messages.h) and the run and quiet flags (RunRequested and
// QuietMode in core/run_control.h). Written only by the program's start;
// read on the main thread by the start-up chain, the project runs and the
// on-completion steps.
struct TCmdLineState {
    bool CmdRunAll = false;      // run the checked projects
    bool CmdAsHistory = false;   // run as history
    int CmdMonitor = -1;         // the monitor to start on; -1 the stored one
    // Project names and project files as they were written: a file name
    // keeps its letter case, and a name is matched without regard to case.
    QStringList CmdProjects;
};

TCmdLineState& CmdLineState();

// The state of a start without arguments: run and quiet flags cleared, no
// monitor, no projects, no connection values, no started objects.
void ResetCmdLineState();

// Overwrites and empties the passwords given on the command line. Called
// as the command-line run ends, so that they serve that run only.
void ClearCmdLinePasswords();
