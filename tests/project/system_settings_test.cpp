/*
 * Tests TSystemSettings as a whole: its defaults, its XML settings file, copying, warning flags,
 * snapshot lists and the global instance. File tests go through SystemSettingsFileTest, whose
 * TTempHome moves the home folder into a temporary directory before the settings object is built,
 * so the default folders and the file land there. ChangeEverything moves every stored value off
 * its default. ExpectSameStoredProperties then walks the class's property list, so a round trip or
 * Assign that drops any stored property fails. Load and Save fail unless SetMainForm has been
 * called, as one test checks, so the fixture calls it with nullptr.
 */
#include "project/system_settings.h"

#include "core/class_registry.h"
#include "project/system_folders.h"
#include "project/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace system_settings_test {

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    // A file that cannot be opened reads as empty, so a missing file simply fails the later
    // contains checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Content)
{
    QFile file(Path);
    // ASSERT needs a void function; Truncate drops any longer earlier content so only the new text
    // is left.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Content);
}

// Every stored property of two objects of one class, nested objects included.
void ExpectSameStoredProperties(const TPersistent& Expected, const TPersistent& Actual)
{
    for (const TPropInfo& prop : Expected.ClassType().Properties()) {
        // Properties the class does not store are skipped, since the file and Assign are expected
        // to keep only stored ones.
        if (!prop.IsStored(&Expected)) {
            continue;
        }
        if (prop.Kind() == TPropKind::Class) {
            // Nested objects such as the per-server settings are compared property by property,
            // not by pointer.
            ExpectSameStoredProperties(*prop.GetObject(&Expected), *prop.GetObject(&Actual));
        } else {
            EXPECT_EQ(prop.GetValue(&Expected), prop.GetValue(&Actual)) << prop.Name().toStdString();
        }
    }
}

// Settings whose every stored value differs from its default.
void ChangeEverything(TSystemSettings& Settings)
{
    Settings.ProjectListFilename = QStringLiteral("List.xml");
    Settings.Reportfolder = QStringLiteral("/r/");
    Settings.Scriptfolder = QStringLiteral("/s/");
    Settings.Tempfolder = QStringLiteral("/t/");
    Settings.Saveformat = 3;
    Settings.SavePassWithServer = false;
    Settings.TabDisplay = tnsProject;
    Settings.NextCheck = TDateTime{45000.5};
    // The line break checks that CR LF survives being written to the file and read back.
    Settings.HTTP_Proxy = QStringLiteral("proxy\r\nhost");
    Settings.HTTP_Port = 8080;
    // Distinctive passwords let the saved file be searched for them in plain text.
    Settings.HTTP_Password = QStringLiteral("proxy-secret");
    Settings.Email_password = QStringLiteral("mail-secret");
    Settings.Email_TLS = 2;
    Settings.SetNoWarnColor(true);
    Settings.SQLServerSettings()->DriverType = adtMSOLEDB;
    Settings.SQLServerSettings()->LoadSystemDatabases = true;
    Settings.MySQLSettings()->UseExternalDLL = true;
    Settings.OracleSettings()->SystemSchemaFilter = QStringLiteral("SYS");
    Settings.SetSnapshotList(QStringLiteral("/a.xml|/b.xml"));
    Settings.AutoCheckDM = false;
    // MBounds is not a stored property; it travels as the StBounds element and is checked on its
    // own.
    Settings.MBounds = TWindowBounds{5, 6, 700, 800};
    Settings.ResetVersion = 7;
    Settings.StartupMsgState = 2;
    Settings.ShowStartupNotice = false;
    Settings.KeepSwitchState = true;
}

class SystemSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default project folder does not exist under a fresh home, and Save does not create
        // it.
        ASSERT_TRUE(QDir().mkpath(FSettings.ProjectFolder));
        FSettings.SetMainForm(nullptr);
    }

    QString SettingsFile() const { return FSettings.ProjectFolder + QStringLiteral("SystemSettings.xml"); }

    // Declared before FSettings, so the temporary home is in force when the settings compute their
    // default folders, and it is restored only after the settings are destroyed.
    TTempHome FHome;
    TSystemSettings FSettings;
};

TEST_F(SystemSettingsFileTest, DataFoldersStartUnderTheDocumentsOfTheHomeFolder)
{
    const QString dataFolder = DocumentsFolder() + QStringLiteral("SQL Zarvo 6 Data/");
    // Guards that the test is not looking at the real home folder.
    EXPECT_TRUE(dataFolder.startsWith(FHome.Path()));
    for (const QString& folder : {FSettings.ProjectFolder, FSettings.Reportfolder, FSettings.Scriptfolder,
                                  FSettings.Tempfolder, FSettings.LogFolder}) {
        EXPECT_EQ(folder, dataFolder);
    }
}

TEST_F(SystemSettingsFileTest, RoundTripKeepsEveryStoredSettingAndNoPasswordInPlain)
{
    ChangeEverything(FSettings);
    ASSERT_TRUE(FSettings.Save()) << FSettings.InternalErrors().toStdString();

    const QByteArray text = ReadAll(SettingsFile());
    EXPECT_TRUE(text.contains("<SystemSettings>"));
    EXPECT_TRUE(text.contains(R"(<SQLServerSettings Class="SQLServerSystemSettings">)"));
    // The four bounds numbers are written in order, separated by commas.
    EXPECT_TRUE(text.contains("<StBounds>5,6,700,800</StBounds>"));
    EXPECT_FALSE(text.contains("proxy-secret"));
    EXPECT_FALSE(text.contains("mail-secret"));

    TSystemSettings loaded;
    loaded.SetMainForm(nullptr);
    // A second object reads the file, so nothing can come from the writer's memory.
    ASSERT_TRUE(loaded.Load()) << loaded.InternalErrors().toStdString();
    EXPECT_TRUE(loaded.InternalErrors().isEmpty());
    ExpectSameStoredProperties(FSettings, loaded);
    EXPECT_EQ(loaded.MBounds, (TWindowBounds{5, 6, 700, 800}));
}

// The owner's, group's and others' bits of a file; Qt adds the current
// user's as a copy of one of them.
QFileDevice::Permissions ModeBitsOf(const QString& File)
{
    return QFile::permissions(File) &
           ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST_F(SystemSettingsFileTest, TheFileIsReadableByItsOwnerOnlyEvenWhenItWasNot)
{
    ASSERT_TRUE(FSettings.Save()) << FSettings.InternalErrors().toStdString();
    // The first save creates the file readable and writable by its owner only.
    EXPECT_EQ(ModeBitsOf(SettingsFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::setPermissions(SettingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Saving again narrows a file that was widened to group and others.
    ASSERT_TRUE(FSettings.Save()) << FSettings.InternalErrors().toStdString();
    EXPECT_EQ(ModeBitsOf(SettingsFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SystemSettingsFileTest, TheFolderTheFileWasFoundInStaysTheProjectFolder)
{
    ASSERT_TRUE(FSettings.Save());
    const QString moved = FHome.Path() + QStringLiteral("moved/");
    ASSERT_TRUE(QDir().mkpath(moved));
    ASSERT_TRUE(QFile::copy(SettingsFile(), moved + QStringLiteral("SystemSettings.xml")));

    TSystemSettings loaded;
    // The copied file still names the original folder; after loading, the folder it was found in
    // wins.
    loaded.ProjectFolder = moved;
    loaded.SetMainForm(nullptr);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.ProjectFolder, moved);
}

struct StartupNoticeCase {
    bool ShowStartupNotice;
    int StartupMsgState;
    bool LoadedShow;
    int LoadedState;
};

class StartupNoticeTest : public SystemSettingsFileTest, public ::testing::WithParamInterface<StartupNoticeCase> {};

TEST_P(StartupNoticeTest, AnUndecidedHiddenNoticeIsShownOnceMore)
{
    FSettings.ShowStartupNotice = GetParam().ShowStartupNotice;
    FSettings.StartupMsgState = GetParam().StartupMsgState;
    ASSERT_TRUE(FSettings.Save());
    ASSERT_TRUE(FSettings.Load());
    // Only a hidden notice with state -1 changes: it is shown again and its state becomes 1. State
    // 2, or a notice already shown, loads as it was saved.
    EXPECT_EQ(FSettings.ShowStartupNotice, GetParam().LoadedShow);
    EXPECT_EQ(FSettings.StartupMsgState, GetParam().LoadedState);
}

INSTANTIATE_TEST_SUITE_P(States, StartupNoticeTest, ::testing::Values(
    StartupNoticeCase{false, -1, true, 1},
    StartupNoticeCase{false, 2, false, 2},
    StartupNoticeCase{true, -1, true, -1}));

struct BoundsCase {
    QByteArray StoredBounds;   // empty: no element
    bool Maximised;
    TWindowBounds Bounds;
};

class StoredBoundsTest : public SystemSettingsFileTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(StoredBoundsTest, BoundsAreReadFromTheirText)
{
    // Preset bounds show which texts leave MBounds alone.
    FSettings.MBounds = TWindowBounds{1, 2, 3, 4};
    WriteAll(SettingsFile(), "<SystemSettings><StBounds>" + GetParam().StoredBounds + "</StBounds></SystemSettings>");
    ASSERT_TRUE(FSettings.Load());
    EXPECT_EQ(FSettings.IsMaximised, GetParam().Maximised);
    EXPECT_EQ(FSettings.MBounds, GetParam().Bounds);
}

// Empty text gives maximised with the bounds kept. Two numbers give 0 for the rest, and a fifth
// number is ignored. A non-number reads nothing: the bounds are kept and the window is not
// maximised.
INSTANTIATE_TEST_SUITE_P(Texts, StoredBoundsTest, ::testing::Values(
    BoundsCase{"", true, TWindowBounds{1, 2, 3, 4}},
    BoundsCase{"10,20", false, TWindowBounds{10, 20, 0, 0}},
    BoundsCase{"10,20,30,40,50", false, TWindowBounds{10, 20, 30, 40}},
    BoundsCase{"10,x,30,40", false, TWindowBounds{1, 2, 3, 4}}));

TEST_F(SystemSettingsFileTest, AMissingFileOrDocumentLoadsNothingAndReportsNothing)
{
    // No file is not an error: Load fails quietly and ResetVersion keeps the 1982 a fresh object
    // holds.
    EXPECT_FALSE(FSettings.Load());
    EXPECT_TRUE(FSettings.InternalErrors().isEmpty());
    EXPECT_EQ(FSettings.ResetVersion, 1982);

    ASSERT_TRUE(FSettings.Save());
    TSystemSettings withoutWindow;
    // The file exists now, yet an object on which SetMainForm was never called fails both Load and
    // Save.
    EXPECT_FALSE(withoutWindow.Load());
    EXPECT_FALSE(withoutWindow.Save());
}

TEST_F(SystemSettingsFileTest, AnUnreadableFileFailsWithItsReasonAndKeepsTheFolder)
{
    const struct {
        QByteArray Content;
        const char* Reason;
    } cases[] = {
        {"<SystemSettings><ResetVersion>5</ResetVersion>", "does not parse"},
        {"<Other><ResetVersion>5</ResetVersion></Other>", "not a settings file"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Reason);
        WriteAll(SettingsFile(), test.Content);
        const QString folder = FSettings.ProjectFolder;
        // Load fails with a message naming the file and leaves ProjectFolder as it was. None of
        // the file's values is applied, so ResetVersion is not 5.
        EXPECT_FALSE(FSettings.Load());
        EXPECT_TRUE(FSettings.InternalErrors().startsWith(QStringLiteral("Cannot load ") + SettingsFile()))
            << FSettings.InternalErrors().toStdString();
        EXPECT_EQ(FSettings.ProjectFolder, folder);
        EXPECT_EQ(FSettings.ResetVersion, 1982);
    }
}

TEST_F(SystemSettingsFileTest, SaveFailsWhenNoFileCanBeWritten)
{
    // A folder at the file's path makes opening it for writing fail, and Save reports why.
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));   // a folder where the file belongs
    EXPECT_FALSE(FSettings.Save());
    EXPECT_FALSE(FSettings.InternalErrors().isEmpty());

    FSettings.ProjectFolder = FHome.Path() + QStringLiteral("absent/");
    EXPECT_FALSE(FSettings.Save());
    // Save does not create a missing project folder.
    EXPECT_FALSE(QDir(FSettings.ProjectFolder).exists());
}

TEST(SystemSettingsTest, AssignCopiesStoredSettingsWithTheirNestedObjects)
{
    TSystemSettings source;
    ChangeEverything(source);
    TSystemSettings copy;
    copy.Assign(&source);
    ExpectSameStoredProperties(source, copy);
    // MBounds stays at its default because Assign copies only stored properties.
    EXPECT_EQ(copy.MBounds, TWindowBounds{});   // held in memory only
}

TEST(SystemSettingsTest, PerServerDefaults)
{
    const TSystemSettings settings;
    EXPECT_EQ(settings.SQLServerSettings()->DriverType, adtUnknown);
    EXPECT_FALSE(settings.MySQLSettings()->EmbeddedMySQL);
    EXPECT_EQ(settings.OracleSettings()->SystemSchemaFilter,
              QStringLiteral("ANONYMOUS, CTXSYS, DBSNMP, DIP, DMSYS, EXFSYS,MDDATA,MDSYS,MGMT_VIEW,ODM,ODM_MTR,OLAPSYS,"
                             "ORDPLUGINS,ORDSYS,OUTLN,PUBLIC,QS,QS_ADM,QS_CB,QS_CBADM,QS_CS,QS_ES,QS_OS,QS_WS,RMAN,SCOTT,"
                             "SI_INFORMTN_SCHEMA,SYS,SYSMAN,SYSTEM,WKPROXY,WKSYS,WK_TEST,WMSYS,XDB"));
}

TEST(SystemSettingsTest, WarningFlagsAreCharactersOfTheWarningsText)
{
    TSystemSettings settings;
    settings.SetNoWarnColor(true);
    // Flag N is character N-1 of Warnings; setting flag 11 on an empty text pads it with spaces to
    // 11 characters.
    EXPECT_EQ(settings.Warnings, QByteArray("          Y"));
    EXPECT_TRUE(settings.GetWarningFlag(11));
    EXPECT_FALSE(settings.GetWarningFlag(12));
    // Flags past the end, and flag 0, read as unset.
    EXPECT_FALSE(settings.GetWarningFlag(0));

    settings.SetHideStructureCompleted(true);
    settings.SetHideDataWarning(true);
    // HideStructureCompleted is flag 1 and HideDataWarning flag 5, giving Y at characters 0, 4 and
    // 10.
    EXPECT_EQ(settings.Warnings, QByteArray("Y   Y     Y"));
    EXPECT_TRUE(settings.HideStructureCompleted());
    EXPECT_FALSE(settings.HideStructureWarning());
    settings.SetHideDataWarning(false);
    // Clearing a flag writes a space and keeps the length.
    EXPECT_EQ(settings.Warnings, QByteArray("Y         Y"));
    // A negative index changes nothing.
    settings.SetWarningFlag(-1, true);
    EXPECT_EQ(settings.Warnings.size(), 11);
}

TEST(SystemSettingsTest, ResetWarningsKeepsTheLengthAndShowsTheNoticeAgain)
{
    TSystemSettings settings;
    settings.Warnings = "YY Y";
    settings.ShowStartupNotice = false;
    settings.StartupMsgState = 2;
    settings.ResetWarnings();
    // Every character becomes a space, but the length of 4 stays.
    EXPECT_EQ(settings.Warnings, QByteArray("    "));
    EXPECT_TRUE(settings.ShowStartupNotice);
    EXPECT_EQ(settings.StartupMsgState, -1);
}

TEST(SystemSettingsTest, SnapshotListReadsOlderCommaListsWithBars)
{
    TSystemSettings settings;
    settings.SetSnapshotList(QStringLiteral("/a.xml,/b.xml"));
    // A list without any bar is read as comma separated and kept with bars.
    EXPECT_EQ(settings.SnapshotList(), QStringLiteral("/a.xml|/b.xml"));
    // Once a bar is present, commas are part of the names.
    settings.SetSnapshotList(QStringLiteral("/a,1.xml|/b.xml"));
    EXPECT_EQ(settings.SnapshotList(), QStringLiteral("/a,1.xml|/b.xml"));
}

TEST(SystemSettingsTest, AddSnapshotFileComparesWholeNames)
{
    TSystemSettings settings;
    settings.AddSnapshotFile(QStringLiteral("/data/snap.xml"));
    EXPECT_EQ(settings.SnapshotList(), QStringLiteral("/data/snap.xml"));
    // Adding the same name again does nothing. A bare "snap.xml" counts as a different name, and
    // an empty name is ignored.
    settings.AddSnapshotFile(QStringLiteral("/data/snap.xml"));
    settings.AddSnapshotFile(QStringLiteral("snap.xml"));
    settings.AddSnapshotFile(QString());
    EXPECT_EQ(settings.SnapshotList(), QStringLiteral("/data/snap.xml|snap.xml"));
}

TEST(SystemSettingsTest, GlobalSystemSettingsIsTheObjectPublished)
{
    TSystemSettings settings;
    SetGlobalSystemSettings(&settings);
    EXPECT_EQ(GlobalSystemSettings(), &settings);
    // The test clears the published pointer before the local object goes out of scope.
    SetGlobalSystemSettings(nullptr);
    EXPECT_EQ(GlobalSystemSettings(), nullptr);
}

} // namespace

}  // namespace system_settings_test
