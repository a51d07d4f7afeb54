/*
 * Tests TMasterConfig through the fixture's engine: its start-up stages, SetFolder's checks and
 * messages, default folders taken from the record or the home layout, the report refresh marker,
 * the browser runtime warning, a silent install, uninstall, and a packaged install. Most tests
 * start an engine on the fixture's installer and share folder, then check the captured console
 * Lines and the files written under the temporary home. The uninstall tests install through one
 * engine and uninstall with a fresh one, so the second engine must find the install from what the
 * first left on disk.
 */
#include "installer/master_config.h"

#include "core/install_layout.h"
#include "core/qstring_printer.h"
#include "installer/app_link.h"
#include "installer/installed_files.h"
#include "installer/master_config_fixture.h"
#include "installer/payload_stage_fixture.h"
#include "project/reg_details.h"
#include "project/system_folders.h"
#include "project/system_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace master_config_test {

using MasterConfigTest = TMasterConfigFixture;

TEST_F(MasterConfigTest, StageCodesRunFromCreatedToReady)
{
    // A default-constructed engine is at StageCreated and not Ready until StartUp runs.
    TMasterConfig created;
    EXPECT_EQ(created.DontProceed, TMasterConfig::StageCreated);
    EXPECT_FALSE(created.Ready());
    const auto engine = Engine();
    EXPECT_EQ(engine->DontProceed, TMasterConfig::StageReady);
    EXPECT_TRUE(engine->Ready());
    EXPECT_EQ(engine->Error, "");
    EXPECT_EQ(engine->APP_PROGNAME, "sqlqrx");
    // With no recorded folders, the app folder is .local/opt/sqlqrx/ under the temporary home,
    // ending in a slash.
    EXPECT_EQ(engine->AppFolder(), App());
    EXPECT_EQ(engine->ExecFilename, App() + "bin/sqlqrx");
    EXPECT_EQ(engine->SystemSettings()->ProjectFolder, Project());
    // Each listed stage code is checked only against StageStopped, not against the other stages.
    for (int stage : {TMasterConfig::StageCreated, TMasterConfig::StageStartUp, TMasterConfig::StageFolderStore,
                      TMasterConfig::StageSettings, TMasterConfig::StageMainForm, TMasterConfig::StageFolderDetails,
                      TMasterConfig::StageLoadSettings}) {
        EXPECT_LE(stage, TMasterConfig::StageStopped) << stage;
    }
}

struct SetFolderCase {
    const char* Name;
    // "@" in Value, Alert and Recorded is replaced with the scratch path before use.
    QString Value;       // "@" stands for the scratch folder
    QString FolderName;
    bool Result;
    QString Alert;
    // Expected with a trailing slash, since SetFolder records folders that way.
    QString Recorded;    // the settings' project or report folder after success
};

class SetFolderTest : public MasterConfigTest, public ::testing::WithParamInterface<SetFolderCase> {};

TEST_P(SetFolderTest, CreatesAndRecordsOrSaysWhy)
{
    const SetFolderCase& c = GetParam();
    // "a file" gives the UnderAFile and IsAFile cases a plain file to collide with.
    ASSERT_TRUE(WriteWholeFile(Scratch.path() + "/a file", "x"));
    const auto engine = Engine();
    QString value = c.Value;
    value.replace("@", Scratch.path());
    QString alert = c.Alert;
    alert.replace("@", Scratch.path());
    // FolderName picks the setting to change and is quoted in the alert text.
    EXPECT_EQ(engine->SetFolder(value, c.FolderName), c.Result);
    EXPECT_EQ(engine->Alert, alert);
    if (c.Result) {
        QString recorded = c.Recorded;
        recorded.replace("@", Scratch.path());
        EXPECT_TRUE(QFileInfo(recorded).isDir());
        const TSystemSettings& settings = *engine->SystemSettings();
        // Only "Report Folder" targets Reportfolder; any other name is checked against
        // ProjectFolder.
        EXPECT_EQ(c.FolderName == "Report Folder" ? settings.Reportfolder : settings.ProjectFolder, recorded);
    }
}

// "  @/my projects/deep  " is trimmed, created two levels deep and recorded as "@/my
// projects/deep/" with a slash added. Blank or all-space values are refused with the value quoted
// untrimmed. A path at a file, or under one, cannot be created.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetFolderTest,
    ::testing::Values(
        SetFolderCase{"Blank", "", "Project Folder", false, "\"\" is an invalid folder name", ""},
        SetFolderCase{"OnlyBlanks", "   ", "Project Folder", false, "\"   \" is an invalid folder name", ""},
        SetFolderCase{"UnderAFile", "@/a file/projects", "Project Folder", false,
                      "Cannot create the Project Folder \"@/a file/projects\"", ""},
        SetFolderCase{"IsAFile", "@/a file", "Report Folder", false, "Cannot create the Report Folder \"@/a file\"",
                      ""},
        SetFolderCase{"BlanksAroundNoSlash", "  @/my projects/deep  ", "Project Folder", true,
                      "Project folder created", "@/my projects/deep/"},
        SetFolderCase{"Report", "@/reports/", "Report Folder", true, "Report folder created", "@/reports/"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(MasterConfigTest, DefaultFoldersComeBackFromTheRecordOrTheDefaults)
{
    const auto engine = Engine();
    ASSERT_TRUE(engine->SetFolder(Scratch.path() + "/elsewhere", "Project Folder"));
    // With nothing recorded, SetDefaultFolders drops the earlier SetFolder choice and goes back to
    // the home defaults.
    engine->SetDefaultFolders();
    EXPECT_EQ(engine->SystemSettings()->ProjectFolder, Project());
    EXPECT_EQ(engine->AppFolder(), App());

    // Once folders are recorded they win over the home defaults, and the report folder becomes
    // Reports/ under the recorded project folder.
    ASSERT_TRUE(SaveRegisteredFolders(TRegisteredFolders{Scratch.path() + "/app/", Scratch.path() + "/projects/"}));
    engine->SetDefaultFolders();
    EXPECT_EQ(engine->AppFolder(), Scratch.path() + "/app/");
    EXPECT_EQ(engine->SystemSettings()->ProjectFolder, Scratch.path() + "/projects/");
    EXPECT_EQ(engine->SystemSettings()->Reportfolder, Scratch.path() + "/projects/Reports/");
}

TEST_F(MasterConfigTest, TheReportRefreshFlagFollowsTheMarker)
{
    for (const bool marker : {false, true}) {
        WriteInstaller(marker);
        const auto engine = Engine();
        // The app folder goes through SetFolder first, and the program is then extracted into it.
        ASSERT_TRUE(engine->SetFolder(engine->AppFolder(), "App Folder"));
        ASSERT_TRUE(engine->ExtractProgramFile(engine->AppFolder())) << (engine->Alert).toStdString();
        // ResetReports is true only when the payload carries the marker; each pass rewrites the
        // installer and makes a new engine.
        EXPECT_EQ(engine->SystemSettings()->ResetReports(), marker) << marker;
    }
}

TEST_F(MasterConfigTest, AMissingBrowserRuntimeIsAWarningOnly)
{
    const auto engine = Engine();
    // The library is changed after start-up, so only the runtime check during extraction sees it
    // missing.
    engine->BrowserRuntimeLibrary = "libno-such-runtime.so.0";
    ASSERT_TRUE(engine->SetFolder(engine->AppFolder(), "App Folder"));
    EXPECT_TRUE(engine->ExtractProgramFile(engine->AppFolder())) << (engine->Alert).toStdString();
    // Extraction still succeeds: the Warning names the package to install and Alert stays empty.
    EXPECT_TRUE(engine->Warning.contains("libqt6webenginecore6")) << (engine->Warning).toStdString();
    EXPECT_EQ(engine->Alert, "");
}

TEST_F(MasterConfigTest, SilentInstallWritesTheProgramTheFoldersTheSettingsAndTheMenuEntry)
{
    const auto engine = Engine();
    // The password is set before installing, so the test can show it is kept out of the settings
    // file and the console yet still read back.
    engine->SystemSettings()->HTTP_Password = "pr0xy secret";
    ASSERT_TRUE(engine->SilentInstall()) << (Lines.join('\n')).toStdString();
    const QString project = Project();
    // The exact console lines, in order; an extra line or a reworded one fails the test.
    EXPECT_EQ(Lines, QStringList({"Checking App folder " + App() + "...", "Extracting App to " + App(),
                                  "Checking other folders...", "Saving settings...", "Process done!"}));
    EXPECT_TRUE(QFileInfo(App() + "bin/sqlqrx").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(App() + InstalledFilesName));
    for (const QString& folder : {project, project + "Reports/", project + "Script/"}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << (folder).toStdString();
    }
    const QString settingsFile = project + "SystemSettings.xml";
    // 0x0077 covers every group and other permission bit in QFileDevice's flags, so the settings
    // file must be accessible to its owner only.
    EXPECT_EQ(QFile::permissions(settingsFile) & 0x0077, QFileDevice::Permissions());
    // The password must not appear in the settings file as plain text.
    EXPECT_FALSE(ReadWholeFile(settingsFile).contains("pr0xy secret"));
    EXPECT_EQ(LoadRegisteredFolders().AppLocation, App());
    EXPECT_EQ(LoadRegisteredFolders().ProjectFolder, project);
    const QByteArray entry = ReadWholeFile(AppLinkFileName());
    // The desktop entry's Exec line must be exactly the escaped program path, standing on a line
    // of its own.
    EXPECT_TRUE(entry.contains("\nExec=" + DesktopExecValue(App() + "bin/sqlqrx").toUtf8() + "\n")) << entry.constData();

    // The password comes back through the settings file.
    TSystemSettings reread;
    // A fresh settings object, pointed only at the project folder, so the password can come back
    // only from the file.
    reread.SetMainForm(nullptr);
    reread.ProjectFolder = project;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.HTTP_Password, "pr0xy secret");
    EXPECT_FALSE(Lines.join('\n').contains("pr0xy secret"));
}

TEST_F(MasterConfigTest, AProjectFolderThatIsAFileFailsTheInstall)
{
    ASSERT_TRUE(WriteWholeFile(Scratch.path() + "/taken", "a file"));
    // The recorded project folder is a plain file; the app location is left empty, so the default
    // app folder applies.
    ASSERT_TRUE(SaveRegisteredFolders(TRegisteredFolders{{}, Scratch.path() + "/taken"}));
    const auto engine = Engine();
    EXPECT_FALSE(engine->SilentInstall());
    // The last console line names the folder with a trailing slash added.
    EXPECT_EQ(Lines.last(), "Failed creating " + Scratch.path() + "/taken/") << (Lines.join('\n')).toStdString();
}

TEST_F(MasterConfigTest, UninstallRemovesTheProgramAndTheEntryAndNamesTheKeptData)
{
    ASSERT_TRUE(Engine()->SilentInstall()) << (Lines.join('\n')).toStdString();
    // A user file in the project folder, which uninstall must keep.
    ASSERT_TRUE(WriteWholeFile(Project() + "mine.xml", "<project/>"));
    const auto engine = Engine();
    EXPECT_TRUE(engine->FinishUninstall()) << (engine->Alert).toStdString();
    EXPECT_TRUE(engine->Alert.startsWith("SQL QRX has been uninstalled\n")) << (engine->Alert).toStdString();
    EXPECT_TRUE(engine->Alert.contains(Project())) << (engine->Alert).toStdString();
    EXPECT_FALSE(QFileInfo::exists(App()));
    EXPECT_FALSE(QFileInfo::exists(AppLinkFileName()));
    EXPECT_TRUE(QFileInfo::exists(Project() + "mine.xml"));
    // The settings file stays too; uninstall removes only the program and the menu entry.
    EXPECT_TRUE(QFileInfo::exists(Project() + "SystemSettings.xml"));

    // A second call on the same engine finds nothing installed and fails, saying so.
    EXPECT_FALSE(engine->FinishUninstall());
    EXPECT_TRUE(engine->Alert.contains("nothing was removed")) << (engine->Alert).toStdString();
}

TEST_F(MasterConfigTest, UninstallIsRefusedWhileTheProgramRuns)
{
    ASSERT_TRUE(Engine()->SilentInstall()) << (Lines.join('\n')).toStdString();
    const QString program = App() + "bin/sqlqrx";
    ASSERT_TRUE(QFile::remove(program));
    // The installed program is replaced by a copy of sleep, so a process runs from the installed
    // path for 30 seconds.
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), program));
    QProcess running;
    running.start(program, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    const auto engine = Engine();
    // The refusal leaves both the program and the menu entry in place.
    EXPECT_FALSE(engine->FinishUninstall());
    EXPECT_TRUE(engine->Alert.contains("is running")) << (engine->Alert).toStdString();
    EXPECT_TRUE(QFileInfo::exists(program));
    EXPECT_TRUE(QFileInfo::exists(AppLinkFileName()));
    // The process is killed and reaped before the fixture's temporary folders are removed.
    running.kill();
    running.waitForFinished();
}

TEST_F(MasterConfigTest, APackageInstallWritesOnlyTheUsersPartAndIsNotUninstalled)
{
    const QString prefix = Scratch.path() + "/prefix/";
    // The packaged marker goes in the share folder, with a runnable program in prefix/bin, where
    // prefix is the folder that share/sqlqrx/ lies in.
    ASSERT_TRUE(WriteWholeFile(Share() + InstallPackagedMarker, ""));
    ASSERT_TRUE(QDir().mkpath(prefix + "bin"));
    ASSERT_TRUE(WriteWholeFile(prefix + "bin/sqlqrx", "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(prefix + "bin/sqlqrx", QFile::permissions(prefix + "bin/sqlqrx") |
                                                               QFileDevice::ExeOwner));
    const auto engine = Engine();
    // The app folder is taken from the share folder's location, two levels up:
    // prefix/share/sqlqrx/ gives prefix/.
    EXPECT_EQ(engine->AppFolder(), prefix);
    ASSERT_TRUE(engine->SilentInstall()) << (Lines.join('\n')).toStdString();
    // No installed-files record and no menu entry are written, yet the user's settings are.
    EXPECT_FALSE(QFileInfo::exists(prefix + InstalledFilesName));
    EXPECT_FALSE(QFileInfo::exists(AppLinkFileName()));
    EXPECT_TRUE(QFileInfo::exists(Project() + "SystemSettings.xml"));
    // Uninstall is refused with a message naming the package tool, and the program stays.
    EXPECT_FALSE(engine->FinishUninstall());
    EXPECT_EQ(engine->Alert, "SQL QRX is installed by the Debian package: remove it with apt");
    EXPECT_TRUE(QFileInfo::exists(prefix + "bin/sqlqrx"));
}

} // namespace master_config_test
