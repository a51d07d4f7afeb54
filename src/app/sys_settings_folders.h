#pragma once

#include <QString>

// The folder rules of the preferences window, without a widget: what a new
// project folder proposes for the other folders, whether a typed folder
// exists, and the check that creates missing folders before a save.

// The report, temp and script folders a project folder proposes, each with a
// trailing "/".
struct TSysProposedFolders {
    QString Report;
    QString Temp;
    QString Script;
};
TSysProposedFolders SysProposedFolders(const QString& ProjectFolder);

// Whether Text, trimmed and without its trailing delimiter, names an
// existing folder.
bool SysFolderExists(const QString& Text);

// Whether the project folder edit's text differs from the folder the
// window started with, ignoring letter case and a trailing delimiter.
bool SysProjectFolderChanged(const QString& Text, const QString& Original);

// The four folder texts as the edits hold them.
struct TSysFolderTexts {
    QString Project;
    QString Report;
    QString Temp;
    QString Script;
};

// The outcome of the folder check: Passed, or the note to show (empty when
// the project folder was left blank, which fails without a note).
struct TSysFolderCheck {
    bool Passed = false;
    QString Note;
};

// Creates every missing folder (with its parents) before a save. The project
// folder is left alone when it is the settings' current one and exists.
TSysFolderCheck CheckSysFolders(const TSysFolderTexts& Texts, const QString& CurrentProjectFolder);
