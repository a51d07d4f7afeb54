/*
 * Tests where the documents and default data folders lie under the home folder, and how registered
 * folders are saved and loaded. TTempHome gives each test a temporary home. Folders are loaded
 * with a trailing separator, and a blank folder loads as empty. Without an explicit store, the
 * user's own record in the configuration folder is used.
 */
#include "project/system_folders.h"

#include "project/temp_home.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace system_folders_test {

namespace {

TEST(SystemFoldersTest, TheDefaultDataFolderLiesInTheDocumentsFolder)
{
    TTempHome home;
    EXPECT_EQ(DocumentsFolder(), home.Path() + QStringLiteral("Documents/"));
    // The default data folder is a fixed subfolder of the documents folder.
    EXPECT_EQ(DefaultDataFolder(), home.Path() + QStringLiteral("Documents/SQL Zarvo 6 Data/"));
}

TEST(SystemFoldersTest, RegisteredFoldersRoundTripWithTrailingSeparators)
{
    QTemporaryDir dir;
    const QString storeFile = dir.filePath(QStringLiteral("store.ini"));
    {
        QSettings store(storeFile, QSettings::IniFormat);
        EXPECT_TRUE(SaveRegisteredFolders(store, TRegisteredFolders{QStringLiteral("/opt/app"), QStringLiteral("  ")}));
    }
    QSettings store(storeFile, QSettings::IniFormat);
    const TRegisteredFolders folders = LoadRegisteredFolders(store);
    // A trailing separator is added on load, and the folder of spaces comes back empty.
    EXPECT_EQ(folders.AppLocation, QStringLiteral("/opt/app/"));
    EXPECT_TRUE(folders.ProjectFolder.isEmpty());
}

TEST(SystemFoldersTest, TheUsersOwnRecordLivesInTheConfigurationFolder)
{
    {
        TTempHome home;
        const QString config = home.Path() + QStringLiteral(".config");
        // The user-scope settings path is pointed into the temporary home, so the user's real
        // record is not touched.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        EXPECT_TRUE(LoadRegisteredFolders().ProjectFolder.isEmpty());
        ASSERT_TRUE(SaveRegisteredFolders(TRegisteredFolders{QStringLiteral("/opt/app/"), QStringLiteral("/data/p")}));
        EXPECT_EQ(LoadRegisteredFolders().ProjectFolder, QStringLiteral("/data/p/"));
        // The record is written as this file under the redirected configuration folder.
        EXPECT_TRUE(QFile::exists(config + QStringLiteral("/SQL Zarvo V6/SZ_QRX.conf")));
    }
    // After the temporary home is gone, the path is reset to the standard configuration folder so
    // later tests use the usual location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace

}  // namespace system_folders_test
