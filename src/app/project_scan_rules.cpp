/*
 * Holds the scanner rules that need no window. Each `.rqx` file in a folder is read into a project
 * object of the class its text names, then kept or dropped by project type or by server and
 * database. Kept projects are added to a project list, and list entries whose file is gone are
 * repaired or marked for deletion. The search walks a project's connection fields in a fixed
 * order: target server, user, database, then source. A hit is a TScanMatch: the side's first code
 * plus a field index 0–2, the same index ScanRulesField and ScanRulesSetField read and write.
 * ReplaceScanMatch turns that code back into a side and field, tests the field again and writes
 * through the connection's setter.
 */
#include "app/project_scan_rules.h"

#include "core/date_time.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Serves both as the QDir name filter and as the suffix that ScanProjectFolder tests again.
const QString ScanRulesProjectExt = QStringLiteral(".rqx");

// The project type named in a project file's text; none when unreadable.
std::optional<TProjectType> ScanRulesFileType(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    // The encoding is taken from the data's leading bytes when they name one; any other file is
    // decoded as UTF-8.
    QStringDecoder decoder(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
    TTagScanner scanner(decoder.decode(data));
    const std::optional<QString> typeText = scanner.FindTagValue(QStringLiteral("ProjectType"));
    if (!typeText) {
        return std::nullopt;
    }
    bool isNumber = false;
    const int type = typeText->trimmed().toInt(&isNumber);
    // Only whole numbers from ptSchemaCompare up to, but not including, ptNone pass; text like
    // "2x" fails toInt and out-of-range numbers are refused, so the cast below stays inside that
    // range.
    if (!isNumber || type < ptSchemaCompare || type >= static_cast<int>(TProjectType::ptNone)) {
        return std::nullopt;
    }
    return static_cast<TProjectType>(type);
}

TBaseConnection* ScanRulesTarget(const TBaseProject& Project)
{
    // Only TSchemaCompareProject and classes derived from it have a target; any other project
    // gives nullptr, which every caller treats as having no target side.
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(&Project);
    return compare ? compare->TargetConnection() : nullptr;
}

// Used by the filters only: always a case-insensitive substring test, independent of the options
// in TScanSearch.
bool ScanRulesContains(const QString& Field, const QString& Text)
{
    return Field.contains(Text, Qt::CaseInsensitive);
}

// Field 0 server, 1 user, 2 database.
QString ScanRulesField(const TBaseConnection& Connection, int Field)
{
    switch (Field) {
    case 0: return Connection.ServerName();
    case 1: return Connection.UserName();
    // Any index other than 0 or 1 falls through to the database, so index 2 of ScanRulesFirstMatch
    // reads it.
    default: return ScanDatabaseOf(Connection);
    }
}

void ScanRulesSetField(TBaseConnection& Connection, int Field, const QString& Value)
{
    if (Field == 0) {
        Connection.SetServerName(Value);
    } else if (Field == 1) {
        Connection.SetUserName(Value);
    } else if (auto* oracle = dynamic_cast<TOracleConnection*>(&Connection)) {
        oracle->SetServiceName(Value);
    } else {
        Connection.SetDatabase(Value);
    }
}

// Snapshot, backup and folder sides are files rather than servers; the result texts show them as
// ignored and give them no type text.
bool ScanRulesIsFileSide(const TBaseConnection& Connection)
{
    const TConnectType type = Connection.ConnectType();
    return type == TConnectType::ctSnapshot || type == TConnectType::ctBackup || type == TConnectType::ctFolder;
}

QString ScanRulesTypeText(const TBaseConnection& Connection)
{
    return ScanRulesIsFileSide(Connection) ? QString() : Connection.ConnectTypeAsStr();
}

// Tests server, user, database in that order and returns the first hit; e.g. with FirstCode
// smTargetServer (4) and a match only on the database (index 2), the result is 4+2 = 6,
// smTargetDatabase.
TScanMatch ScanRulesFirstMatch(const TBaseConnection& Connection, TScanMatch FirstCode, const TScanSearch& Search)
{
    for (int field = 0; field < 3; ++field) {
        if (ScanFieldMatches(ScanRulesField(Connection, field), Search)) {
            return static_cast<TScanMatch>(FirstCode + field);
        }
    }
    return smNone;
}

} // namespace

QStringList ScanProjectFolder(const QString& Folder)
{
    // An empty or non-folder path gives an empty list rather than listing the working directory.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) {
        return {};
    }
    // Name filters of QDir ignore letter case unless told otherwise.
    const QFileInfoList entries = QDir(Folder).entryInfoList({u'*' + ScanRulesProjectExt},
                                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList names;
    for (const QFileInfo& entry : entries) {
        // Keeps only names that really end in the extension, ignoring letter case, so "a.RQX" and
        // "b.rqx" both pass.
        if (entry.fileName().endsWith(ScanRulesProjectExt, Qt::CaseInsensitive)) {
            names.append(entry.fileName());
        }
    }
    return names;
}

// Only '/' counts as a trailing separator; e.g. "C:/proj" becomes "C:/proj/", while "C:/proj/" and
// "" come back unchanged.
QString ScanFolderWithSlash(const QString& Folder)
{
    if (Folder.isEmpty() || Folder.endsWith(u'/')) {
        return Folder;
    }
    return Folder + u'/';
}

std::unique_ptr<TBaseProject> ReadScannedProject(const QString& FileName)
{
    // Checked first so a folder or a missing path never reaches the reader.
    if (!QFileInfo(FileName).isFile()) {
        return nullptr;
    }
    // The type is read from the file's text first because OpenProjectFile needs it to build the
    // matching project class.
    const std::optional<TProjectType> type = ScanRulesFileType(FileName);
    if (!type) {
        return nullptr;
    }
    std::unique_ptr<TBaseProject> project;
    try {
        // Any result other than ProjectOpened counts as unreadable, and the caller gets nullptr.
        if (OpenProjectFile(nullptr, FileName, *type, project) != ProjectOpened) {
            return nullptr;
        }
    } catch (const std::exception&) {
        // A damaged file is skipped like an unreadable one.
        return nullptr;
    }
    return project;
}

// stfNone keeps every type; each other filter keeps exactly one project type.
bool ScanTypeFilterKeeps(TScanTypeFilter Filter, TProjectType Type)
{
    switch (Filter) {
    case stfSchemaCompare: return Type == ptSchemaCompare;
    case stfDataCompare: return Type == ptDataCompare;
    case stfSchemaView: return Type == ptSchemaView;
    case stfNone: break;
    }
    return true;
}

QString ScanDatabaseOf(const TBaseConnection& Connection)
{
    if (const auto* oracle = dynamic_cast<const TOracleConnection*>(&Connection)) {
        return oracle->ServiceName();
    }
    return Connection.Database();
}

// Non-compare projects and projects missing either side are always kept. Otherwise each non-empty
// filter must match on at least one side. E.g. Server "prod" keeps a project whose source server
// is "PRODSQL" even when its target is "devsql". Database must then likewise appear in either
// side's database.
bool ScanServerFilterKeeps(const TBaseProject& Project, const QString& Server, const QString& Database)
{
    const TBaseConnection* source = Project.SourceConnection();
    const TBaseConnection* target = ScanRulesTarget(Project);
    if (!Project.GetIsCompareProject() || !source || !target) {
        return true;
    }
    if (!Server.isEmpty() && !ScanRulesContains(source->ServerName(), Server) &&
        !ScanRulesContains(target->ServerName(), Server)) {
        return false;
    }
    return Database.isEmpty() || ScanRulesContains(ScanDatabaseOf(*source), Database) ||
           ScanRulesContains(ScanDatabaseOf(*target), Database);
}

bool AddScannedProject(TProjectList& List, const TBaseProject& Project, const QString& FileName)
{
    // Names, not file paths, decide duplicates: a second file holding a project of an existing
    // name is refused and nothing is added.
    if (List.FindByName(Project.ProjectName())) {
        return false;
    }
    TProjectListItem* entry = List.Add();
    entry->ProjectName = Project.ProjectName();
    entry->ProjectType = Project.GetProjectType();
    entry->ProjectFilename = FileName;
    // Source fields are filled only when the project has a source; otherwise they keep the new
    // entry's defaults.
    if (const TBaseConnection* source = Project.SourceConnection()) {
        entry->SetAskSrcPassword(source->GetNeedsPassword());
        entry->SourcePassword = source->Password;
        entry->Source = source->DisplayName();
        entry->SourceType = source->ConnectType();
    }
    // The entry's save time is the moment of import, not the file's date.
    entry->SetLastSaved(DateTimeNow());
    // Guarded so a project without an on-completion object counts as having none.
    entry->HasOnCompletion = Project.OnCompletion() && Project.OnCompletion()->Active;
    if (const TBaseConnection* target = ScanRulesTarget(Project)) {
        entry->Target = target->DisplayName();
        entry->TargetType = target->ConnectType();
        entry->TargetPassword = target->Password;
        entry->SetAskTgtPassword(target->GetNeedsPassword());
    }
    return true;
}

TScanEntryFile CheckScannedEntryFile(TProjectListItem& Entry, const QString& ProjectFolder)
{
    // An existing file leaves the entry untouched.
    if (QFileInfo(Entry.ProjectFilename).isFile()) {
        return TScanEntryFile::Present;
    }
    const QString standardFolder = ScanFolderWithSlash(ProjectFolder);
    // The path is moved only when it differs from the standard folder and ChangeProjectPath
    // accepts it; an entry already in that folder whose file is gone is scheduled for deletion.
    if (Entry.ProjectPath() != standardFolder && Entry.ChangeProjectPath(standardFolder)) {
        Entry.RevertPathToStd = true;
        return TScanEntryFile::Repaired;
    }
    Entry.ScheduleForDelete = true;
    return TScanEntryFile::Missing;
}

bool ScanFieldMatches(const QString& Field, const TScanSearch& Search)
{
    const Qt::CaseSensitivity rule = Search.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (Search.WholeWords) {
        // WholeWords compares the entire field, not words inside it: "Prod" matches "prod" when
        // case is ignored, but never "Prod DB".
        return Field.compare(Search.Text, rule) == 0;
    }
    return Field.contains(Search.Text, rule);
}

QString ScanFieldReplaced(const QString& Field, const TScanSearch& Search, const QString& Replacement)
{
    if (!ScanFieldMatches(Field, Search)) {
        return Field;
    }
    if (Search.WholeWords) {
        return Replacement;
    }
    // Uses the same case rule as the match, so indexOf finds the text that matched; e.g. Field
    // "Prod-DB", Text "db", Replacement "QA", case ignored: at = 5, result "Prod-QA". Only the
    // first occurrence changes.
    const Qt::CaseSensitivity rule = Search.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype at = Field.indexOf(Search.Text, 0, rule);
    QString replaced = Field;
    return replaced.replace(at, Search.Text.size(), Replacement);
}

TScanMatch FindScanMatch(const TBaseProject& Project, const TScanSearch& Search)
{
    TScanMatch match = smNone;
    // Target fields are tried before source fields, so a project matching on both reports the
    // target; with both SourceOnly and TargetOnly set the result is smNone.
    if (!Search.SourceOnly) {
        if (const TBaseConnection* target = ScanRulesTarget(Project)) {
            match = ScanRulesFirstMatch(*target, smTargetServer, Search);
        }
    }
    if (match == smNone && !Search.TargetOnly && Project.SourceConnection()) {
        match = ScanRulesFirstMatch(*Project.SourceConnection(), smSourceServer, Search);
    }
    return match;
}

bool ReplaceScanMatch(TBaseProject& Project, TScanMatch Match, const TScanSearch& Search, const QString& Replacement)
{
    if (Match == smNone) {
        return false;
    }
    // Codes 4–6 are the target side; subtracting the side's first code gives the field index, e.g.
    // smSourceDatabase (3) − smSourceServer (1) = 2, the database.
    const bool onTarget = Match >= smTargetServer;
    TBaseConnection* connection = onTarget ? ScanRulesTarget(Project) : Project.SourceConnection();
    const int field = Match - (onTarget ? smTargetServer : smSourceServer);
    // The field is tested again; a match that no longer holds changes nothing and returns false.
    if (!connection || !ScanFieldMatches(ScanRulesField(*connection, field), Search)) {
        return false;
    }
    ScanRulesSetField(*connection, field, ScanFieldReplaced(ScanRulesField(*connection, field), Search, Replacement));
    // Set only after the write, so a refused replace leaves the changed flag as it was.
    Project.FHasChanged = true;
    return true;
}

QString ScanResultSourceText(const TBaseProject& Project)
{
    QString text = Project.ProjectTypeText() + QStringLiteral(": ") + Project.ProjectName() + QStringLiteral("\r\n");
    const TBaseConnection* source = Project.SourceConnection();
    if (!source) {
        return text;
    }
    // A file-side source shows a notice in place of server details.
    if (ScanRulesIsFileSide(*source)) {
        return text + QStringLiteral("Snapshots are ignored");
    }
    const QString pattern = Project.GetIsCompareProject() ? QStringLiteral("Server:%1 (%2)\r\nUser: %3\r\nDatabase:%4")
                                                          : QStringLiteral("Server:%1 (%2)\r\nUser: %3\r\nDatabase: %4");
    return text + pattern.arg(source->ServerName(), ScanRulesTypeText(*source), source->UserName(),
                              ScanDatabaseOf(*source));
}

QString ScanResultTargetText(const TBaseProject& Project)
{
    const TBaseConnection* source = Project.SourceConnection();
    // When the source is a file side the target column stays empty, since the source text already
    // says snapshots are ignored.
    if (source && ScanRulesIsFileSide(*source)) {
        return QString();
    }
    const TBaseConnection* target = ScanRulesTarget(Project);
    // Non-compare projects and compare projects without a target show a fixed notice instead of
    // connection details.
    if (!Project.GetIsCompareProject() || !target) {
        return QStringLiteral("\r\nNo Target Applicable");
    }
    if (ScanRulesIsFileSide(*target)) {
        return QStringLiteral("Snapshots are ignored");
    }
    return QStringLiteral("\r\nServer:%1 (%2)\r\nUser: %3\r\nDatabase: %4")
        .arg(target->ServerName(), ScanRulesTypeText(*target), target->UserName(), ScanDatabaseOf(*target));
}
