/*
 * Normalises and checks the folder texts of the preferences window, and creates missing folders
 * before a save. SysFolderWithoutDelimiter trims a text and drops trailing "/" so that existence
 * checks and comparisons ignore them. CheckSysFolders handles the project folder first. It then
 * creates the report, temp and script folders in that order and stops at the first one that fails,
 * returning that folder's note.
 */
#include "app/sys_settings_folders.h"

#include "project/completion_file_name.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString SysFolderWithoutDelimiter(const QString& Text)
{
    QString folder = Text.trimmed();
    // The size check keeps a lone "/" so the root survives; " /data/x// " becomes "/data/x". Only
    // forward slashes are stripped.
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

// Creates Folder and its missing parents; an empty text fails.
bool SysMakeFolder(const QString& Folder)
{
    return !Folder.isEmpty() && QDir().mkpath(Folder) && QFileInfo(Folder).isDir();
}

} // namespace

TSysProposedFolders SysProposedFolders(const QString& ProjectFolder)
{
    const QString base = WithTrailingDelimiter(ProjectFolder.trimmed());
    return {base + QStringLiteral("Reports/"), base + QStringLiteral("Temp/"), base + QStringLiteral("Script/")};
}

bool SysFolderExists(const QString& Text)
{
    const QString folder = SysFolderWithoutDelimiter(Text);
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool SysProjectFolderChanged(const QString& Text, const QString& Original)
{
    return SysFolderWithoutDelimiter(Text).compare(SysFolderWithoutDelimiter(Original), Qt::CaseInsensitive) != 0;
}

TSysFolderCheck CheckSysFolders(const TSysFolderTexts& Texts, const QString& CurrentProjectFolder)
{
    const QString project = WithTrailingDelimiter(Texts.Project.trimmed());
    // The project text gets its delimiter before the comparison, so CurrentProjectFolder matches
    // only when it is in that same form. An unchanged folder that exists is not created again.
    const bool unchanged = project.compare(CurrentProjectFolder, Qt::CaseInsensitive) == 0 && SysFolderExists(project);
    if (!unchanged) {
        if (project.isEmpty()) {
            return {};
        }
        if (!SysMakeFolder(project)) {
            return {false, QStringLiteral("Your project path %1 cannot be created (and does not appear to exist). "
                                          "Save failed")
                               .arg(Texts.Project)};
        }
    }
    const struct {
        const QString& Text;
        const char* Kind;
    } others[] = {{Texts.Report, "reports"}, {Texts.Temp, "Temp"}, {Texts.Script, "Script"}};
    for (const auto& other : others) {
        // A blank report, temp or script text fails here too, because SysMakeFolder refuses an
        // empty path.
        if (!SysMakeFolder(SysFolderWithoutDelimiter(other.Text))) {
            return {false, QStringLiteral("Your %1 path %2 cannot be created (and does not appear to exist). Save failed")
                               .arg(QLatin1String(other.Kind), other.Text)};
        }
    }
    return {true, QString()};
}
