/*
 * Turns command-line switches into silent installs and uninstalls run by a TMasterConfig engine.
 * Progress lines go to an output stream, and failures go to both the output and the error stream.
 * RunCommandLine walks the arguments, and for each switch it makes and starts a fresh engine
 * through StartCommandLineConfig before running RunInstall or RunUninstall on it. Before
 * installing, the engine's Console callback is pointed at the output stream so that its lines
 * reach the console. A failed step gives exit code 1 and a failed start-up gives 2; the first
 * non-zero code ends the run.
 */
#include "installer/command_line.h"

#include "installer/master_config.h"

#include <QTextStream>

#include <algorithm>

namespace {

// The last line written after every failed install or failed start-up.
const QString FailedToInstallLine = QStringLiteral("SQL QRX failed to install");

void WriteLine(QTextStream& Stream, const QString& Line)
{
    // Empty lines are dropped, so an engine's empty Alert or Error writes nothing. Each line is
    // flushed so it shows at once, before a long step runs.
    if (!Line.isEmpty()) {
        Stream << Line << '\n';
        Stream.flush();
    }
}

// A failure goes to the console and to the error stream.
void WriteFailure(QTextStream& Out, QTextStream& Err, const QString& Line)
{
    WriteLine(Out, Line);
    WriteLine(Err, Line);
}

enum class TSwitch { None, Install, Uninstall };

TSwitch SwitchOf(const QString& Arg)
{
    // Only two-character words starting with "/" or "-" count, so "/SU", "S" and "--S" are not
    // switches.
    if (Arg.size() != 2 || (Arg[0] != u'/' && Arg[0] != u'-')) {
        return TSwitch::None;
    }
    // The letter is upper-cased before comparing, so "-s" installs just as "/S" does.
    const QChar letter = Arg[1].toUpper();
    return letter == u'S' ? TSwitch::Install : letter == u'U' ? TSwitch::Uninstall : TSwitch::None;
}

int RunInstall(TMasterConfig& Engine, QTextStream& Out, QTextStream& Err)
{
    WriteLine(Out, Engine.Alert);
    // The lambda holds Out by reference, so Out must outlive every call the engine makes to
    // Console.
    Engine.Console = [&Out](const QString& Line) { WriteLine(Out, Line); };
    if (!Engine.SilentInstall()) {
        WriteFailure(Out, Err, FailedToInstallLine);
        return 1;
    }
    WriteLine(Out, QStringLiteral("SQL QRX installed"));
    return 0;
}

int RunUninstall(TMasterConfig& Engine, QTextStream& Out, QTextStream& Err)
{
    // For an uninstall, Alert carries the message either way: the failure text on failure, or the
    // closing notice on success.
    if (!Engine.FinishUninstall()) {
        WriteFailure(Out, Err, Engine.Alert);
        return 1;
    }
    WriteLine(Out, Engine.Alert);
    return 0;
}

} // namespace

bool HasCommandLineSwitch(const QStringList& Args)
{
    return std::any_of(Args.begin(), Args.end(), [](const QString& Arg) { return SwitchOf(Arg) != TSwitch::None; });
}

std::unique_ptr<TMasterConfig> StartCommandLineConfig(const TMasterConfigFactory& Make, const QString& LinkName,
                                                      const QString& LinkDesc, QTextStream& Out, QTextStream& Err)
{
    // Without a factory a default engine is made; a factory that returns null ends in the start-up
    // failure lines below.
    std::unique_ptr<TMasterConfig> engine = Make ? Make() : std::make_unique<TMasterConfig>();
    if (!engine) {
        WriteFailure(Out, Err, StartUpObjectsError);
        WriteFailure(Out, Err, FailedToInstallLine);
        return nullptr;
    }
    engine->LinkName = LinkName;
    engine->LinkDesc = LinkDesc;
    engine->StartUp();
    if (engine->Ready()) {
        return engine;
    }
    // Error, Alert and the fixed line are each skipped when empty, so only what the failed
    // start-up left is written.
    WriteFailure(Out, Err, engine->Error);
    WriteFailure(Out, Err, engine->Alert);
    WriteFailure(Out, Err, FailedToInstallLine);
    return nullptr;
}

TCommandLineResult RunCommandLine(const QStringList& Args, const QString& LinkName, const QString& LinkDesc,
                                  QTextStream& Out, QTextStream& Err, const TMasterConfigFactory& Make)
{
    TCommandLineResult result;
    for (const QString& arg : Args) {
        const TSwitch which = SwitchOf(arg);
        if (which == TSwitch::None) {
            continue;
        }
        result.Handled = true;
        if (which == TSwitch::Install) {
            WriteLine(Out, QStringLiteral("Starting SQL QRX install..."));
        }
        // Each switch gets its own freshly started engine, so "/S /U" installs with one engine and
        // then uninstalls with another.
        const std::unique_ptr<TMasterConfig> engine = StartCommandLineConfig(Make, LinkName, LinkDesc, Out, Err);
        if (!engine) {
            result.ExitCode = 2;
            return result;
        }
        result.ExitCode = which == TSwitch::Install ? RunInstall(*engine, Out, Err) : RunUninstall(*engine, Out, Err);
        // A failed step ends the run, and later switches are not tried.
        if (result.ExitCode != 0) {
            return result;
        }
    }
    return result;
}
