#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/xml_project_list.h"

#include <QDir>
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

} // namespace

} // namespace program_run_test
