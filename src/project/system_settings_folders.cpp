// Output folders and the project history file of the system settings.

#include "project/system_settings.h"

#include "core/base_collection.h"
#include "project/completion_file_name.h"
#include "project/persist/base_xml.h"

#include <QFileInfo>

namespace {

// The history file's bare name; HistoryFileName returns it without a folder.
const QString ProjectHistoryFile = QStringLiteral("ZarvoProjectHistory.xml");

// An empty path never counts as a folder.
bool IsFolder(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

// The folder part of a file name, ending with "/".
QString FolderPart(const QString& FileName)
{
    // "a/b/c.sql" gives "a/b/"; a name without "/" gives empty, because lastIndexOf returns -1 and
    // left(0) is empty.
    return FileName.left(FileName.lastIndexOf(u'/') + 1);
}

// ProjectOutput and unknown kinds give empty, so ProjectFolderOutput tests the base folder itself.
QString ProjectSubFolder(int Style)
{
    switch (Style) {
    case TSystemSettings::ScriptOutput: return QStringLiteral("Script/");
    case TSystemSettings::ReportOutput: return QStringLiteral("Reports/");
    case TSystemSettings::TempOutput: return QStringLiteral("Temp/");
    default: return QString();
    }
}

} // namespace

// The trimmed name decides the order of tries: an absolute name uses its own folder if it exists.
// A relative name with a folder part tries that part under the base. Otherwise the default project
// folder maps to the configured folder of its kind, and any other project folder to its kind's
// subfolder. For example, with project "/p/x/" and "out/a.sql" as a script, it tries "/p/x/out/",
// then "/p/x/Script/", then "/p/x/".
QString TSystemSettings::CheckOutputFolder(const QString& CurProjectFolder, const QString& AFileName, int Style) const
{
    const QString fileName = AFileName.trimmed();
    const QString baseFolder = BaseOutputFolder(CurProjectFolder);
    if (fileName.startsWith(u'/')) {
        const QString folder = FolderPart(fileName);
        return IsFolder(folder) ? folder : baseFolder;
    }
    if (fileName.contains(u'/')) {
        const QString folder = baseFolder + FolderPart(fileName);
        if (IsFolder(folder)) {
            return folder;
        }
    }
    // A plain text comparison; both sides end with "/".
    if (baseFolder == WithTrailingDelimiter(ProjectFolder)) {
        return DefaultFolderOutput(Style);
    }
    return ProjectFolderOutput(baseFolder, Style);
}

// The project's own folder; a project without one lives in the default
// project folder.
QString TSystemSettings::BaseOutputFolder(const QString& CurProjectFolder) const
{
    const QString current = CurProjectFolder.trimmed();
    // A folder of blanks alone counts as none.
    return WithTrailingDelimiter(current.isEmpty() ? ProjectFolder : current);
}

QString TSystemSettings::DefaultFolderOutput(int Style) const
{
    QString folder;
    switch (Style) {
    case ReportOutput: folder = Reportfolder; break;
    case ProjectOutput: folder = ProjectFolder; break;
    case TempOutput: folder = Tempfolder; break;
    // ScriptOutput and unknown kinds both use Scriptfolder.
    default: folder = Scriptfolder; break;
    }
    // The fallback to ProjectFolder is not itself checked for existence.
    return WithTrailingDelimiter(IsFolder(folder) ? folder : ProjectFolder);
}

QString TSystemSettings::ProjectFolderOutput(const QString& BaseFolder, int Style) const
{
    const QString folder = BaseFolder + ProjectSubFolder(Style);
    return IsFolder(folder) ? folder : BaseFolder;
}

bool TSystemSettings::ValidateFolder(QString& Folder, const QString& Fallback)
{
    // Folder keeps the fallback even when the function then returns false.
    if (Folder.isEmpty()) {
        Folder = Fallback;
    }
    if (!IsFolder(Folder)) {
        return false;
    }
    // The trailing "/" is added only when the folder exists.
    Folder = WithTrailingDelimiter(Folder);
    return true;
}

bool TSystemSettings::ValidateReportFolder()
{
    return ValidateFolder(Reportfolder, ProjectFolder);
}

bool TSystemSettings::ValidateScriptFolder()
{
    return ValidateFolder(Scriptfolder, ProjectFolder);
}

QString TSystemSettings::HistoryFileName() const
{
    return ProjectHistoryFile;
}

namespace {

QString HistoryFile(const QString& ProjectFolder, const QString& AlternateFileName)
{
    // An alternate name is used as the whole path, unchanged.
    return AlternateFileName.isEmpty() ? WithTrailingDelimiter(ProjectFolder) + ProjectHistoryFile : AlternateFileName;
}

} // namespace

bool TSystemSettings::LoadProjectHistory(TBaseCollection* History, const QString& AlternateFileName)
{
    const QString fileName = HistoryFile(ProjectFolder, AlternateFileName);
    if (!History || !QFileInfo(fileName).isFile()) {
        return false;
    }
    TBaseXML document;
    document.SetFilename(fileName);
    // Loads before clearing, so a file that cannot be loaded leaves History's items in place.
    if (!document.LoadFile(fileName)) {
        return false;
    }
    History->Clear();
    return document.CollectionItemLoad(QStringLiteral("HistoryItems"), QStringLiteral("HistoryItem"), History);
}

bool TSystemSettings::SaveProjectHistory(const TBaseCollection* History, const QString& AlternateFileName)
{
    TBaseXML document;
    QDomElement root = document.NewDocument(QStringLiteral("History"));
    // The root "History" holds a "HistoryItems" element, which is the name LoadProjectHistory
    // reads.
    const QDomElement items = root.appendChild(document.IX().createElement(QStringLiteral("HistoryItems"))).toElement();
    if (!document.CollectionItemSave(QStringLiteral("HistoryList"), QStringLiteral("HistoryItem"), History, items)) {
        return false;
    }
    // Failures of SaveToFile are not caught here and reach the caller.
    document.SaveToFile(HistoryFile(ProjectFolder, AlternateFileName));
    return true;
}
