#pragma once

#include "project/project_enums.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class TBaseProject;

// Results of CreateProjectOfType and OpenProjectFile; the values are those
// of the project list's item states.
constexpr int ProjectOpened = 0;
constexpr int ProjectFileMissing = 1;
constexpr int ProjectLoadFailed = 2;
constexpr int ProjectTypeUnsupported = 4;

// A new empty project of Type in Project; ProjectTypeUnsupported (and no
// project) for the help builder and ptNone.
int CreateProjectOfType(QObject* Owner, TProjectType Type, std::unique_ptr<TBaseProject>& Project);

// The project of Type stored in FileName: a copy still waiting to be saved
// is preferred to the file; a name with blanks falls back to the same name
// with "_" for each blank. Project is made for every result but
// ProjectTypeUnsupported; ProcessError tells why a load failed.
int OpenProjectFile(QObject* Owner, const QString& FileName, TProjectType Type,
                    std::unique_ptr<TBaseProject>& Project);

// Fills Target from the project waiting to be saved to FullFileName, under
// the waiting queue's lock, and answers whether one waited.
using TQueuedProjectCopier = std::function<bool(const QString& FullFileName, TBaseProject& Target)>;
// Installed by the background save queue while it exists; an empty function
// (the default) finds nothing.
void SetQueuedProjectCopier(TQueuedProjectCopier Copier);
bool CopyQueuedProject(const QString& FullFileName, TBaseProject& Target);

// Text made fit to be a file name: without "<", ">", "|", the double quote,
// "*", "?", and, unless AllowPath, "/", "\" and ":"; without "." when
// RemoveDots. A kept path has "/" between its folders ("\" is read as one
// too), keeps a leading "/" and loses empty, "." and ".." steps, so it never
// climbs out of a folder. At most 254 characters.
QString CleanFileName(const QString& Text, bool AllowPath, bool RemoveDots);
