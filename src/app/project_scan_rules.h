#pragma once

#include "project/project_enums.h"

#include <QString>
#include <QStringList>

#include <memory>

class TBaseConnection;
class TBaseProject;
class TProjectList;
class TProjectListItem;

// The rules of the project scanner that need no window: finding project
// files in a folder, narrowing them down, adding them to the project list,
// repairing list entries and the field search and replace over projects.

// The names (without folder) of the project files directly in Folder: every
// file whose extension is ".rqx" in any letter case, sorted by name.
// Sub-folders are not searched; a folder that does not exist gives none.
QStringList ScanProjectFolder(const QString& Folder);

// Folder with a trailing "/"; empty stays empty.
QString ScanFolderWithSlash(const QString& Folder);

// The project stored in FileName, of the class its project type names (so
// that compare and data compare projects show both connections); nullptr
// when the file is missing, unreadable or of no known type.
std::unique_ptr<TBaseProject> ReadScannedProject(const QString& FileName);

// The choices of the type filter, in the order the filter box lists them.
enum TScanTypeFilter : int { stfNone, stfSchemaCompare, stfDataCompare, stfSchemaView };

// Whether a project of Type stays in the discovered list under Filter.
bool ScanTypeFilterKeeps(TScanTypeFilter Filter, TProjectType Type);

// Whether Project stays in the discovered list under the server and
// database filter (each ignored when empty; "contains", any letter case).
// Only compare projects are ever removed.
bool ScanServerFilterKeeps(const TBaseProject& Project, const QString& Server, const QString& Database);

// The database a connection names: the service name for Oracle.
QString ScanDatabaseOf(const TBaseConnection& Connection);

// Adds Project, read from FileName, to List as a new entry. False (nothing
// added) when the list already has an entry of the project's name.
bool AddScannedProject(TProjectList& List, const TBaseProject& Project, const QString& FileName);

// What "Load all Projects" finds of an entry's project file.
enum class TScanEntryFile { Present, Repaired, Missing };

// Present when the entry's file exists. Otherwise, when the entry's folder
// is not ProjectFolder and a file of its name lies there, the entry is
// pointed at that file and marked reverted to the standard path (Repaired);
// else the entry is marked for deletion (Missing).
TScanEntryFile CheckScannedEntryFile(TProjectListItem& Entry, const QString& ProjectFolder);

// The connection fields the search tests; a match code names the side and
// the field.
enum TScanMatch : int {
    smNone = -1,
    smSourceServer = 1,
    smSourceUser = 2,
    smSourceDatabase = 3,
    smTargetServer = 4,
    smTargetUser = 5,
    smTargetDatabase = 6
};

struct TScanSearch {
    QString Text;
    bool TargetOnly = false;
    bool SourceOnly = false;
    bool CaseSensitive = false;
    bool WholeWords = false;
};

// Whether Field matches: equal with WholeWords, else containing the text;
// letter case ignored unless CaseSensitive.
bool ScanFieldMatches(const QString& Field, const TScanSearch& Search);

// Field with the matched text replaced: the whole field with WholeWords,
// else the first occurrence found under the same letter-case rule as the
// match, so that exactly the matched text changes. Field itself when it
// does not match.
QString ScanFieldReplaced(const QString& Field, const TScanSearch& Search, const QString& Replacement);

// The first matching field of Project: the target's server, user and
// database (compare projects, unless SourceOnly), then the source's
// (unless TargetOnly).
TScanMatch FindScanMatch(const TBaseProject& Project, const TScanSearch& Search);

// Replaces the field Match of Project through the connection's setter and
// marks the project changed; false when the field no longer matches.
bool ReplaceScanMatch(TBaseProject& Project, TScanMatch Match, const TScanSearch& Search,
                      const QString& Replacement);

// The texts of a project's row in the result list.
QString ScanResultSourceText(const TBaseProject& Project);
QString ScanResultTargetText(const TBaseProject& Project);
