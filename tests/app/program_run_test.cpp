#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/xml_project_list.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace program_run_test {

namespace {

// The program run from the command line on a project list of its own.
class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        FEnvironment = QProcessEnvironment::systemEnvironment();
        FEnvironment.insert(QStringLiteral("HOME"), FHome.path());
        FEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/.config"));
        FEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.path() + QStringLiteral("/.local/share"));
        FEnvironment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), FHome.path() + QStringLiteral("/Documents"));
        FEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // A list whose one project's file is missing, in the folder the program
    // uses for its projects.
    void WriteListWithBrokenProject()
    {
        const QString folder = FHome.path() + QStringLiteral("/Documents/SQL QRX/");
        ASSERT_TRUE(QDir().mkpath(folder));
        TProjectList list;
        TProjectGroups groups;
        TServerList servers;
        groups.Add()->GroupName = QStringLiteral("Nightly");
        TProjectListItem* item = list.Add();
        item->ProjectName = QStringLiteral("Broken Sync");
        item->ProjectGroupID = 1;
        item->ProjectFilename = folder + QStringLiteral("Broken Sync.rqx");
        TXMLProjectList file;
        file.SetFilename(folder + QStringLiteral("SZSS_ProjectList.xml"));
        ASSERT_TRUE(file.Save(&list, &groups, &servers));
    }

    int Run(const QStringList& Arguments)
    {
        QProcess process;
        process.setProcessEnvironment(FEnvironment);
        process.start(QStringLiteral(SQLQRX_PROGRAM), Arguments);
        EXPECT_TRUE(process.waitForStarted(30000));
        process.closeWriteChannel();
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end";
        }
        FErr = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    }

    QTemporaryDir FHome;
    QProcessEnvironment FEnvironment;
    QString FErr;
};

TEST_F(ProgramRunTest, AQuietRunWhoseOnlyProjectFailsEndsWithAFailure)
{
    WriteListWithBrokenProject();
    EXPECT_EQ(Run({QStringLiteral("/Q"), QStringLiteral("broken sync")}), 3) << FErr.toStdString();
    EXPECT_FALSE(FErr.contains(QStringLiteral("Project not found"))) << FErr.toStdString();
}

struct TQuietCase {
    const char* Name;
    const char* Project;   // "@HOME@" is the private home folder
    int ExitCode;
    const char* Said;      // on stderr
};

class ProgramQuietRunTest : public ProgramRunTest, public ::testing::WithParamInterface<TQuietCase> {};

TEST_P(ProgramQuietRunTest, EndsWithItsExitCodeAndSaysWhy)
{
    WriteListWithBrokenProject();
    QFile garbage(FHome.path() + QStringLiteral("/garbage.rqx"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("<Project><ProjectType>not a number");
    garbage.close();
    const QString project = QString::fromUtf8(GetParam().Project).replace(QStringLiteral("@HOME@"), FHome.path());
    EXPECT_EQ(Run({QStringLiteral("/Q"), project}), GetParam().ExitCode) << FErr.toStdString();
    EXPECT_TRUE(FErr.contains(QString::fromUtf8(GetParam().Said))) << FErr.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramQuietRunTest,
    ::testing::Values(TQuietCase{"NoProjectOfThatName", "no such project", 4, "no such project"},
                      TQuietCase{"ProjectFileMissing", "broken sync", 3, "The project Broken Sync failed"},
                      TQuietCase{"ProjectFileUnreadable", "@HOME@/garbage.rqx", 3, "garbage"}),
    [](const ::testing::TestParamInfo<TQuietCase>& Info) { return std::string(Info.param.Name); });

// The command line's password reaches the run of a project file that saves
// none: given for the source only, the run passes the source's check and
// stops at the target's.
TEST_F(ProgramRunTest, TheCommandLinesPasswordsReachTheRun)
{
    QFile source(QStringLiteral(SQLQRX_EXAMPLES "/sync/check.rqx.in"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QStringLiteral("@HOST@"), QStringLiteral("127.0.0.1"))
        .replace(QStringLiteral("@PORT@"), QStringLiteral("1"))
        .replace(QStringLiteral("@USER@"), QStringLiteral("nobody"))
        .replace(QStringLiteral("@SOURCE_DB@"), QStringLiteral("a"))
        .replace(QStringLiteral("@TARGET_DB@"), QStringLiteral("b"))
        .replace(QStringLiteral("@OUTPUT@"), FHome.path());
    const QString projectFile = FHome.path() + QStringLiteral("/closed-port.rqx");
    QFile project(projectFile);
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(text.toUtf8());
    project.close();
    const QString passwordFile = FHome.path() + QStringLiteral("/password");
    QFile password(passwordFile);
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("secret\n");
    password.close();
    password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The refused run's project is freed on a worker that the quick end of
    // the quiet run leaves behind; the leak checker would turn that into the
    // exit code.
    FEnvironment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    EXPECT_EQ(Run({QStringLiteral("--source-password-file=") + passwordFile, QStringLiteral("/Q"), projectFile}), 3)
        << FErr.toStdString();
    EXPECT_FALSE(FErr.contains(QStringLiteral("Source Password missing"))) << FErr.toStdString();
    EXPECT_TRUE(FErr.contains(QStringLiteral("Target Password missing"))) << FErr.toStdString();
}

} // namespace

} // namespace program_run_test
