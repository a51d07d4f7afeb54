/*
 * Finds the folders the application uses and stores them. The default data folder lies under the
 * user's documents folder, or under the home folder when documents has no location. Two folder
 * paths are read from and written to a settings store, given by the caller or opened as the user
 * store.
 */
#include "project/system_folders.h"

#include "project/completion_file_name.h"
#include "project/user_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString DataFolderName = QStringLiteral("SQL Zarvo 6 Data");
const QString AppLocationKey = QStringLiteral("App Location");
const QString ProjectFolderKey = QStringLiteral("Project Folder");

QString FolderValue(const QSettings& Store, const QString& Key)
{
    // Values made only of blanks count as unset and give an empty string; any other value gets a
    // trailing delimiter.
    const QString value = Store.value(Key).toString().trimmed();
    return value.isEmpty() ? QString() : WithTrailingDelimiter(value);
}

} // namespace

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : WithTrailingDelimiter(documents);
}

QString DefaultDataFolder()
{
    QString base = DocumentsFolder();
    if (base.isEmpty()) {
        base = WithTrailingDelimiter(QDir::homePath());
    }
    return base + DataFolderName + u'/';
}

TRegisteredFolders LoadRegisteredFolders(QSettings& Store)
{
    // The third field is true when either key exists, even if its value is blank. This tells a
    // store that was written with empty values apart from one never written.
    return TRegisteredFolders{FolderValue(Store, AppLocationKey), FolderValue(Store, ProjectFolderKey),
                              Store.contains(AppLocationKey) || Store.contains(ProjectFolderKey)};
}

bool SaveRegisteredFolders(QSettings& Store, const TRegisteredFolders& Folders)
{
    Store.setValue(AppLocationKey, Folders.AppLocation);
    Store.setValue(ProjectFolderKey, Folders.ProjectFolder);
    // The result is whatever SyncOwnerOnly reports after the values are set.
    return SyncOwnerOnly(Store);
}

TRegisteredFolders LoadRegisteredFolders()
{
    return LoadRegisteredFolders(*OpenUserStore());
}

bool SaveRegisteredFolders(const TRegisteredFolders& Folders)
{
    return SaveRegisteredFolders(*OpenUserStore(), Folders);
}
