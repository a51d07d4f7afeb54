#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTextStream;
class TMasterConfig;

// What the command line did: whether a switch was handled (no wizard then)
// and the exit code: 0, 1 after a failed step, 2 after a failed start-up.
struct TCommandLineResult {
    bool Handled = false;
    int ExitCode = 0;
};

// Makes an engine that has not started up; nullptr when it cannot be made.
using TMasterConfigFactory = std::function<std::unique_ptr<TMasterConfig>()>;

// Creates an engine through Make with LinkName and LinkDesc and starts it
// up. Null after a failed start-up, whose lines are written to Out and Err.
std::unique_ptr<TMasterConfig> StartCommandLineConfig(const TMasterConfigFactory& Make, const QString& LinkName,
                                                      const QString& LinkDesc, QTextStream& Out, QTextStream& Err);

// Args (without the program's name) hold "/S" or "/U" (RunCommandLine's
// switches): no window is wanted.
bool HasCommandLineSwitch(const QStringList& Args);

// Runs the switches of Args (without the program's name) in order: "/S"
// installs silently, "/U" uninstalls ("-S", "-U", any case); other words are
// ignored. Console lines go to Out, failures also to Err; it stops at the
// first switch that fails.
TCommandLineResult RunCommandLine(const QStringList& Args, const QString& LinkName, const QString& LinkDesc,
                                  QTextStream& Out, QTextStream& Err, const TMasterConfigFactory& Make = {});
