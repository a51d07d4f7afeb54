/*
 * Checks IsProgramRunning against real processes. The fixture copies the system sleep into
 * installed/bin and other/bin under a temporary root and starts only the installed copy. It
 * expects a match by that file's location rather than by its name. TearDown kills the sleeper so
 * that no process outlives the test.
 */
#include "installer/running_program.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace running_program_test {

// A copy of sleep installed as bin/sqlqrx, and another copy of the same
// name elsewhere that never runs.
class RunningProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        const QString sleep = QStandardPaths::findExecutable("sleep");
        ASSERT_FALSE(sleep.isEmpty());
        ASSERT_TRUE(QDir(Root.path()).mkpath("installed/bin") && QDir(Root.path()).mkpath("other/bin"));
        ASSERT_TRUE(QFile::copy(sleep, Installed()) && QFile::copy(sleep, Other()));
    }

    void TearDown() override
    {
        Sleeper.kill();
        Sleeper.waitForFinished(5000);
    }

    QString Installed() const { return Root.path() + "/installed/bin/sqlqrx"; }
    QString Other() const { return Root.path() + "/other/bin/sqlqrx"; }

    QTemporaryDir Root;
    QProcess Sleeper;
};

TEST_F(RunningProgramTest, FindsTheProcessOfThatFileOnly)
{
    EXPECT_FALSE(IsProgramRunning(Installed()));
    Sleeper.start(Installed(), {"30"});
    ASSERT_TRUE(Sleeper.waitForStarted(5000));
    EXPECT_TRUE(IsProgramRunning(Installed()));
    // A path through .. names the same file, so the lookup must compare normalised locations.
    EXPECT_TRUE(IsProgramRunning(Root.path() + "/installed/bin/../bin/sqlqrx"));
    EXPECT_FALSE(IsProgramRunning(Other())) << "a program of the same name elsewhere";

    // A file removed while it runs still runs.
    ASSERT_TRUE(QFile::remove(Installed()));
    EXPECT_TRUE(IsProgramRunning(Installed()));

    Sleeper.kill();
    ASSERT_TRUE(Sleeper.waitForFinished(5000));
    // Waiting for the exit first makes sure the process is gone before the check.
    EXPECT_FALSE(IsProgramRunning(Installed()));
}

TEST_F(RunningProgramTest, AnEmptyOrMissingPathIsNotRunning)
{
    EXPECT_FALSE(IsProgramRunning(QString()));
    // A folder that never existed, so nothing can run from it.
    EXPECT_FALSE(IsProgramRunning(Root.path() + "/missing/sqlqrx"));
}

} // namespace running_program_test
