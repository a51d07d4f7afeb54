/*
 * Ends a command-line run: passwords are cleared, and a quiet requested run exits with its
 * outcome's code through an installable exit hook.
 */
#include "app/command_line_run.h"

#include "core/run_control.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/window_messages.h"

#include <QCoreApplication>

namespace {

std::function<void(int)>& InstalledProgramExit()
{
    static std::function<void(int)> exit;
    return exit;
}

} // namespace

void SetProgramExit(std::function<void(int ExitCode)> Exit)
{
    InstalledProgramExit() = std::move(Exit);
}

void FinishCommandLineRun()
{
    ClearCmdLinePasswords();
    SetCLIRun(false);
    // Unless the run was quiet and requested, the program keeps running.
    if (!QuietMode.load() || !RunRequested.load()) {
        return;
    }
    const int exitCode = CmdLineExitCode(CmdRunOutcome());
    if (InstalledProgramExit()) {
        InstalledProgramExit()(exitCode);
    } else {
        QCoreApplication::exit(exitCode);
    }
}
