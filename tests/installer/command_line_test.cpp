/*
 * Tests RunCommandLine on a master config fixture. The cases cover which argument lists count as
 * the install switch, the exit codes 0, 1 for a failed step and 2 for a start-up with no engine,
 * and the text sent to each stream. A final case runs an uninstall after an install, which keeps
 * the project data. Run gathers the output and error streams into the Out and Err strings, and by
 * default builds the engine from the fixture.
 */
#include "installer/command_line.h"

#include "core/qstring_printer.h"
#include "installer/master_config_fixture.h"
#include "installer/payload_stage_fixture.h"
#include "project/system_folders.h"

#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

namespace command_line_test {

class CommandLineTest : public TMasterConfigFixture {
protected:
    // The streams flush into Out and Err when they are destroyed at return, and the strings keep
    // growing across calls until a test clears them.
    TCommandLineResult Run(const QStringList& Args, const TMasterConfigFactory& Make)
    {
        QTextStream out(&Out);
        QTextStream err(&Err);
        return RunCommandLine(Args, "sqlqrx.desktop", "SQL Server + Oracle + MySQL Compare and View tool", out, err,
                              Make);
    }
    TCommandLineResult Run(const QStringList& Args)
    {
        // The default factory is the fixture's MakeEngine; a test passes its own to make start-up
        // fail.
        return Run(Args, [this] { return MakeEngine(); });
    }

    QString Out;
    QString Err;
};

// Handled is whether the command line claims the arguments, and Installed is whether the program
// file exists afterwards.
struct SwitchCase {
    const char* Name;
    QStringList Args;
    bool Handled;
    bool Installed;
};

class CommandLineSwitchTest : public CommandLineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CommandLineSwitchTest, InstallsOnlyForTheInstallSwitch)
{
    const SwitchCase& c = GetParam();
    // zarvoconfig opens its window exactly when the command line handles nothing.
    EXPECT_EQ(HasCommandLineSwitch(c.Args), c.Handled);
    const TCommandLineResult result = Run(c.Args);
    EXPECT_EQ(result.Handled, c.Handled);
    EXPECT_EQ(result.ExitCode, 0) << Out.toStdString();
    EXPECT_EQ(QFileInfo::exists(App() + "bin/sqlqrx"), c.Installed);
    if (c.Installed) {
        EXPECT_TRUE(Out.startsWith("Starting SQL QRX install...\n")) << Out.toStdString();
        EXPECT_TRUE(Out.endsWith("Process done!\nSQL QRX installed\n")) << Out.toStdString();
    }
    EXPECT_EQ(Err, "");
}

// The switch is matched as /S, /s or -S; unknown words around it are ignored, while /X, /SS and an
// empty list are not handled.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineSwitchTest,
    ::testing::Values(SwitchCase{"Slash", {"/S"}, true, true}, SwitchCase{"LowerCase", {"/s"}, true, true},
                      SwitchCase{"Dash", {"-S"}, true, true},
                      SwitchCase{"UnknownWordIgnored", {"--quiet", "/S", "later"}, true, true},
                      SwitchCase{"NoSwitch", {"hello", "/X", "/SS"}, false, false},
                      SwitchCase{"Nothing", {}, false, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CommandLineTest, AFailedStepExitsOne)
{
    ASSERT_TRUE(WriteWholeFile(Scratch.path() + "/taken", "a file"));
    // A plain file's path is registered as a folder, so creating that folder fails and the run
    // exits with 1.
    ASSERT_TRUE(SaveRegisteredFolders(TRegisteredFolders{{}, Scratch.path() + "/taken"}));
    const TCommandLineResult result = Run({"/S"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(Out.contains("Failed creating " + Scratch.path() + "/taken/\n")) << Out.toStdString();
    EXPECT_TRUE(Out.endsWith("SQL QRX failed to install\n")) << Out.toStdString();
    EXPECT_EQ(Err, "SQL QRX failed to install\n");
}

TEST_F(CommandLineTest, AFailedStartUpExitsTwoAndStops)
{
    // An empty engine makes start-up fail: the run still counts as handled, exits with 2, and the
    // /U is never reached.
    const TCommandLineResult result = Run({"/S", "/U"}, [] { return std::unique_ptr<TMasterConfig>(); });
    EXPECT_TRUE(result.Handled);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(Out, "Starting SQL QRX install...\n" + StartUpObjectsError + "\nSQL QRX failed to install\n");
    EXPECT_EQ(Err, StartUpObjectsError + "\nSQL QRX failed to install\n");
}

TEST_F(CommandLineTest, UninstallAfterInstallKeepsTheDataAndNamesIt)
{
    // Install and uninstall run in a single call, so the uninstall removes what that same run put
    // in place.
    const TCommandLineResult result = Run({"/S", "-u"});
    EXPECT_EQ(result.ExitCode, 0) << Out.toStdString() << Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(App()));
    EXPECT_TRUE(Out.contains("SQL QRX has been uninstalled\n")) << Out.toStdString();
    EXPECT_TRUE(Out.contains(Project())) << Out.toStdString();
    // The project folder and its settings file survive the uninstall.
    EXPECT_TRUE(QFileInfo::exists(Project() + "SystemSettings.xml"));

    // Only Out is cleared, which is enough because Err stayed empty after the first run; a second
    // /U with nothing installed exits with 1 and says nothing was removed.
    Out.clear();
    EXPECT_EQ(Run({"/U"}).ExitCode, 1);
    EXPECT_TRUE(Err.contains("nothing was removed")) << Err.toStdString();
}

} // namespace command_line_test
