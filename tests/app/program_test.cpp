/*
 * Runs the built program as a separate process and checks its exit codes, its standard output and
 * its error output for help, unknown switches, quiet runs, a refused window and password handling.
 * Each test gets a new temporary home, and HOME and both XDG folders point into it. The display
 * variables are removed, so no test sees the caller's display unless it adds one. Run starts the
 * process, feeds it the given input and waits for it to end, then leaves the output in FOut and
 * FErr for the test to check.
 */
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace program_test {
namespace {

// The program as a user starts it: in a home of its own, without a display
// unless a test gives one.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An invalid temporary folder stops the test here, because every path below is built from
        // FHome.
        ASSERT_TRUE(FHome.isValid());
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert(QStringLiteral("HOME"), FHome.path());
        FEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/.config"));
        FEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path() + QStringLiteral("/.local/share"));
        // Removing all three display variables makes every test start as on a machine without a
        // display.
        FEnvironment.remove(QStringLiteral("DISPLAY"));
        FEnvironment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        FEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }

    // Input is written and the write channel is then closed, so a program that reads its standard
    // input sees end of input instead of waiting. A run that passes the two minute limit is killed
    // and counted as a failure, and its output is still collected.
    int Run(const QStringList& Arguments, const QByteArray& Input = QByteArray())
    {
        QProcess process;
        process.setProcessEnvironment(FEnvironment);
        // SQLQRX_PROGRAM must expand to a string literal, because QStringLiteral needs one.
        process.start(QStringLiteral(SQLQRX_PROGRAM), Arguments);
        EXPECT_TRUE(process.waitForStarted(30000));
        process.write(Input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end";
        }
        FOut = QString::fromLocal8Bit(process.readAllStandardOutput());
        FErr = QString::fromLocal8Bit(process.readAllStandardError());
        // A crash gives a non-normal exit status, and the error output is printed with the
        // failure.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << FErr.toStdString();
        return process.exitCode();
    }

    // The file is closed when `file` goes out of scope, so its contents are on disk before the
    // program reads them.
    QString WriteFile(const QString& Name, const QByteArray& Contents)
    {
        const QString path = FHome.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Contents);
        return path;
    }

    QTemporaryDir FHome;
    QProcessEnvironment FEnvironment;
    QString FOut;
    QString FErr;
};

TEST_F(ProgramTest, HelpPrintsTheUsage)
{
    EXPECT_EQ(Run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(FOut.startsWith(QStringLiteral("Usage: sqlqrx"))) << FOut.toStdString();
    EXPECT_TRUE(FOut.contains(QStringLiteral("Exit codes:")));
    EXPECT_TRUE(FErr.isEmpty()) << FErr.toStdString();
}

TEST_F(ProgramTest, AnUnknownSwitchIsAUsageError)
{
    EXPECT_EQ(Run({QStringLiteral("-X")}), 2);
    EXPECT_TRUE(FErr.contains(QStringLiteral("Unknown switch: -X"))) << FErr.toStdString();
    EXPECT_TRUE(FErr.contains(QStringLiteral("Usage: sqlqrx")));
    EXPECT_TRUE(FOut.isEmpty());
}

TEST_F(ProgramTest, AQuietRunWithoutADisplayStartsOffscreenAndEnds)
{
    // The expected code 4 and the lookup message show that the quiet run got past start-up, even
    // though SetUp removed every display variable.
    EXPECT_EQ(Run({QStringLiteral("/Q"), QStringLiteral("Nightly Sync")}), 4);
    EXPECT_TRUE(FErr.contains(QStringLiteral("Project not found: Nightly Sync"))) << FErr.toStdString();
}

TEST_F(ProgramTest, AWindowWithoutADisplayIsRefused)
{
    // With no arguments and no display the program is expected to stop with the usage code 2.
    EXPECT_EQ(Run({}), 2);
    EXPECT_TRUE(FErr.contains(QStringLiteral("no display"))) << FErr.toStdString();
}

TEST_F(ProgramTest, PasswordsFromFilesAndTheInputAreNeverEchoed)
{
    const QString file = WriteFile(QStringLiteral("source.pw"), "FilePass#1\n");
    // The "-" target file is paired with the piped input, so one password comes from a file and
    // one from standard input.
    EXPECT_EQ(Run({QStringLiteral("--source-password-file=") + file, QStringLiteral("--target-password-file=-"),
                   QStringLiteral("/Q"), QStringLiteral("/A")},
                  "StdinPass#2\n"),
              4);
    // Both passwords contain "Pass#", so each of these checks covers both of them.
    EXPECT_FALSE(FErr.contains(QStringLiteral("Pass#"))) << FErr.toStdString();
    EXPECT_FALSE(FOut.contains(QStringLiteral("Pass#"))) << FOut.toStdString();
    // Passwords from files or from the input give no warning, unlike the /SP switch in the next
    // test.
    EXPECT_FALSE(FErr.contains(QStringLiteral("warning"))) << FErr.toStdString();
}

TEST_F(ProgramTest, APasswordSwitchWarns)
{
    EXPECT_EQ(Run({QStringLiteral("/SP:Typed#3"), QStringLiteral("/Q"), QStringLiteral("/A")}), 4);
    EXPECT_TRUE(FErr.contains(QStringLiteral("warning: /SP"))) << FErr.toStdString();
    EXPECT_FALSE(FErr.contains(QStringLiteral("Typed#3"))) << FErr.toStdString();
}

TEST_F(ProgramTest, AnUnreadablePasswordFileIsAUsageError)
{
    EXPECT_EQ(Run({QStringLiteral("--source-password-file=") + FHome.filePath(QStringLiteral("none")),
                   QStringLiteral("/Q"), QStringLiteral("/A")}),
              2);
    EXPECT_TRUE(FErr.contains(QStringLiteral("Cannot read the password file"))) << FErr.toStdString();
}

} // namespace
} // namespace program_test
