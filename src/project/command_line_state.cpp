/*
 * Holds the single command-line state and resets it, with the connection values, flags and started
 * objects, to a start without arguments.
 */
#include "project/command_line_state.h"

#include "core/run_control.h"
#include "project/window_messages.h"

namespace {

void WipeCmdLineText(QString& Text)
{
    // The characters are overwritten with zeros before the text is emptied, so the password is not
    // only dropped.
    Text.fill(QChar(0));
    Text.clear();
}

} // namespace

TCmdLineState& CmdLineState()
{
    static TCmdLineState state;
    return state;
}

void ResetCmdLineState()
{
    CmdLineState() = TCmdLineState();
    ClearCmdLinePasswords();
    CLIData() = TCLI_Data();
    RunRequested = false;
    QuietMode = false;
    ClearAutoRunItems();
}

void ClearCmdLinePasswords()
{
    WipeCmdLineText(CLIData().SrcPass);
    WipeCmdLineText(CLIData().TgtPass);
}
