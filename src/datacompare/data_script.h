#pragma once

#include "core/persistent.h"
#include "project/window_messages.h"

#include <QString>

class TBaseProject;
class TSystemSettings;

// Writes the synchronisation script of a data compare project with the
// engine of its target's dialect, for the worker of the run control.
//
// A script whose generation failed anywhere (a row, a table, the file) is
// still written, so that the user can read its failure comments, but the
// run counts as failed: ErrorMsg says so and nothing executes the script
// unattended.
class TDataScript : public TPersistent {
    Q_GADGET

public:
    TDataScript();
    ~TDataScript() override;

    // Chooses the engine by the target connection's type and writes the
    // script. A target without a data script (a snapshot, a backup, a
    // folder) gets no engine and no file. Exceptions of the generation
    // pass to the caller.
    void Load();

    QString ErrorMsg;
    bool Completed = false;
    TSystemSettings* SysSettings = nullptr;   // not owned
    QString ScriptFilename;                   // empty when no file was written
    TLoadMessageEvent OnProcess;
    TBaseProject* Project = nullptr;          // not owned
};

// Whether the script file Filename names a generation failure (a line that
// starts "-- Script Generation Failure" or "-- Generating script process
// failed due to"): such a script must not run. A file that cannot be read
// counts as failed too.
bool DataScriptFileNamesFailures(const QString& Filename);
