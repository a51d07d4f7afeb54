#pragma once

#include "project/window_messages.h"

#include <QString>
#include <QStringList>

class QTextStream;

// One command line as read, before anything is applied.
//
// A word is a switch only in an exact form: "/", "-" or "--", then a
// switch name as written below (letter case counts), and for a switch with
// a value ":" or "=" directly after the name, the value being the rest of
// the word. The long switches ("help", the password files) take "--" only.
// Every other word is a project name or a project file, so that a path such
// as "/home/u/Models/A.rqx" is never taken for a switch; "--" makes every
// word after it a project. A word that begins with "-" and is no switch is
// a usage error.
struct TCommandLine {
    // The connection values; the passwords as written (a value that begins
    // with "!" is a stored password, decoded when applied).
    TCLI_Data Connection;
    bool RunRequested = false;   // "/A" or any project
    bool RunAll = false;         // "/A"
    bool Quiet = false;          // "/Q"
    bool AsHistory = false;      // "/R"
    int Monitor = -1;            // "/M:n"; -1 also for a value that is no number
    // Projects as written, without double quotes.
    QStringList Projects;
    // "--source-password-file" and "--target-password-file"; "-" names
    // the standard input.
    QString SrcPasswordFile;
    QString TgtPasswordFile;
    bool HelpRequested = false;
    // Why the line cannot be used; empty for a good line.
    QString Error;
    // Told to the user on the standard error, never containing a password.
    QStringList Warnings;

    bool QuietRun() const { return Quiet && RunRequested; }
};

// Reads the arguments after the program's name.
TCommandLine ParseCommandLine(const QStringList& Arguments);

// Fills the passwords named by the password-file switches from the first
// line of each file ("-": from Input). False, with Line.Error set, when a
// file cannot be read.
bool ReadCommandLinePasswords(TCommandLine& Line, QTextStream& Input);

// Makes Line the program's command-line state (command_line_state.h,
// CLIData, RunRequested and QuietMode): stored passwords are decoded with
// the secrets in force, and the quiet flag is set only for a run that was
// requested, since "/Q" alone starts as usual.
void ApplyCommandLine(const TCommandLine& Line);

// The text "--help" prints.
QString CommandLineUsage();
