#include "mariadb_test_database.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_connections.h"
#include "project/file_schema.h"
#include "model/base_schema.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "project/server_list.h"
#include "project/system_settings.h"
#include "project/xml_project_list.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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
        // A sanitizer stopping the program ends it with 1 unless told
        // otherwise, which would pass for "differences found".
        for (const QString& options : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS")}) {
            const QString held = FEnvironment.value(options);
            FEnvironment.insert(options, (held.isEmpty() ? QString() : held + u':') + QStringLiteral("exitcode=86"));
        }
    }

    // A project file of the example job in the home folder: the template's
    // "@NAME@" placeholders filled from Values.
    QString WriteExampleProject(const QString& Template, const QMap<QString, QString>& Values, const QString& Name)
    {
        QFile source(QStringLiteral(SQLQRX_EXAMPLES "/sync/") + Template);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << Template.toStdString();
        QString text = QString::fromUtf8(source.readAll());
        for (auto value = Values.cbegin(); value != Values.cend(); ++value) {
            text.replace(u'@' + value.key() + u'@', value.value());
        }
        EXPECT_FALSE(text.contains(u'@')) << "a placeholder is left in " << Template.toStdString();
        const QString fileName = FHome.path() + u'/' + Name;
        QFile project(fileName);
        EXPECT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(text.toUtf8());
        return fileName;
    }

    // A file only its owner may read, holding Password.
    QString WritePasswordFile(const QString& Password)
    {
        const QString fileName = FHome.path() + QStringLiteral("/password");
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(Password.toUtf8() + '\n');
        return fileName;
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
    const QString projectFile = WriteExampleProject(
        QStringLiteral("check.rqx.in"),
        {{QStringLiteral("HOST"), QStringLiteral("127.0.0.1")}, {QStringLiteral("PORT"), QStringLiteral("1")},
         {QStringLiteral("USER"), QStringLiteral("nobody")}, {QStringLiteral("SOURCE_DB"), QStringLiteral("a")},
         {QStringLiteral("TARGET_DB"), QStringLiteral("b")}, {QStringLiteral("OUTPUT"), FHome.path()}},
        QStringLiteral("closed-port.rqx"));
    const QString passwordFile = WritePasswordFile(QStringLiteral("secret"));
    // The refused run's project is freed on a worker that the quick end of
    // the quiet run leaves behind; the leak checker would turn that into the
    // exit code.
    FEnvironment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    EXPECT_EQ(Run({QStringLiteral("--source-password-file=") + passwordFile, QStringLiteral("/Q"), projectFile}), 3)
        << FErr.toStdString();
    EXPECT_FALSE(FErr.contains(QStringLiteral("Source Password missing"))) << FErr.toStdString();
    EXPECT_TRUE(FErr.contains(QStringLiteral("Target Password missing"))) << FErr.toStdString();
}

// A run whose connection is refused closes its tabs, which discards the
// item imported for the command line; the failure still reaches the exit
// code and the error output, and nothing touches the discarded item.
TEST_F(ProgramRunTest, ARefusedConnectionFailsTheImportedProject)
{
    const QString projectFile = WriteExampleProject(
        QStringLiteral("check.rqx.in"),
        {{QStringLiteral("HOST"), QStringLiteral("127.0.0.1")}, {QStringLiteral("PORT"), QStringLiteral("1")},
         {QStringLiteral("USER"), QStringLiteral("nobody")}, {QStringLiteral("SOURCE_DB"), QStringLiteral("a")},
         {QStringLiteral("TARGET_DB"), QStringLiteral("b")}, {QStringLiteral("OUTPUT"), FHome.path()}},
        QStringLiteral("refused.rqx"));
    const QString passwordFile = WritePasswordFile(QStringLiteral("secret"));
    FEnvironment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    EXPECT_EQ(Run({QStringLiteral("--source-password-file=") + passwordFile,
                   QStringLiteral("--target-password-file=") + passwordFile, QStringLiteral("/Q"), projectFile}),
              3)
        << FErr.toStdString();
    EXPECT_TRUE(FErr.contains(QStringLiteral("Can't connect"))) << FErr.toStdString();
    EXPECT_FALSE(FErr.contains(QStringLiteral("runtime error"))) << FErr.toStdString();
}

// The program on two databases of the test server made from the example's
// SQL files. Each row runs it once, on what the rows before left.
struct TServerRunCase {
    const char* Name;
    const char* Template;        // of examples/sync
    const char* FailingScript;   // an on-completion script step added, or null
    bool FailingMail;            // an on-completion mail step added, to a server that refuses it
    int ExitCode;
    const char* Written;         // a file of the output folder the run writes, or null
    const char* Log;             // the run log in the output folder
    const char* Logged;          // a line of it
};

const TServerRunCase kServerRuns[] = {
    {"DifferingDatabasesSaveAndDeployTheScript", "sync.rqx.in", nullptr, false, 1, "sync.sql", "sync-log.txt",
     "No Errors occurred during deployment"},
    {"TheDeployedDatabasesCompareEqual", "check.rqx.in", nullptr, false, 0, nullptr, "check-log.txt", " 0 Different"},
    {"AFailingScriptStepCountsAsAnError", "check.rqx.in", "INSERT INTO no_such_table VALUES (1)", false, 10, nullptr,
     "check-log.txt", "Executing script failed"},
    {"AFailedMailCountsAsAnError", "check.rqx.in", nullptr, true, 10, nullptr, "check-log.txt",
     "Sending Email to: ops@example.org"},
};

class ProgramServerRunTest : public ProgramRunTest {
protected:
    // A database of the test server filled from an example SQL file.
    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> ExampleDatabase(const QString& Purpose,
                                                                              const QString& SqlFile)
    {
        auto database = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(Purpose);
        QFile file(QStringLiteral(SQLQRX_EXAMPLES "/sync/") + SqlFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << SqlFile.toStdString();
        static const QRegularExpression statementEnd(QStringLiteral(";\\s*(?:\\n|$)"));
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(statementEnd, Qt::SkipEmptyParts)) {
            database->Exec(statement);
        }
        return database;
    }

    // Adds a script step to the project file that runs Script on the
    // target, unchecked, as the last step.
    static void AddScriptStep(const QString& ProjectFile, const QString& Script)
    {
        std::unique_ptr<TBaseProject> project;
        ASSERT_EQ(OpenProjectFile(nullptr, ProjectFile, ptSchemaCompare, project), ProjectOpened);
        TCompleteItem* step = project->OnCompletion()->Add();
        step->ActionID = TCompleteItem::ExecScriptAction;
        step->ExecScript = Script;
        step->ExecScriptState = 1;
        step->ExecScriptWait = 30;
        project->SetFullFileName(ProjectFile);
        ASSERT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();
    }

    // Adds a mail step to the project file and points the program's mail
    // settings at a port of this machine where nothing listens.
    void AddFailingMailStep(const QString& ProjectFile)
    {
        std::unique_ptr<TBaseProject> project;
        ASSERT_EQ(OpenProjectFile(nullptr, ProjectFile, ptSchemaCompare, project), ProjectOpened);
        TCompleteItem* step = project->OnCompletion()->Add();
        step->ActionID = 6;
        step->EmailTo = QStringLiteral("ops@example.org");
        step->Subject = QStringLiteral("Nightly check");
        project->SetFullFileName(ProjectFile);
        ASSERT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();

        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        const QString folder = FHome.path() + QStringLiteral("/Documents/SQL QRX/");
        ASSERT_TRUE(QDir().mkpath(folder));
        TSystemSettings settings;
        settings.ProjectFolder = folder;
        settings.Email_Host = QStringLiteral("127.0.0.1");
        settings.Email_Port = closedPort;
        settings.Email_User = QStringLiteral("mailer");
        settings.Email_Sender = QStringLiteral("runs@example.org");
        settings.SetMainForm(nullptr);
        ASSERT_TRUE(settings.Save()) << settings.InternalErrors().toStdString();
    }

    QString OutputText(const QString& Name) const
    {
        QFile file(FHome.path() + QStringLiteral("/out/") + Name);
        if (!file.open(QIODevice::ReadOnly)) {
            return QString();
        }
        // The program writes its logs and scripts in UTF-16.
        QStringDecoder decode(QStringDecoder::Utf16);
        return decode(file.readAll());
    }
};

TEST_F(ProgramServerRunTest, ExitCodesFollowTheDatabasesAndTheSteps)
{
    const auto source = ExampleDatabase(QStringLiteral("ProgramRunSource"), QStringLiteral("source.sql"));
    const auto target = ExampleDatabase(QStringLiteral("ProgramRunTarget"), QStringLiteral("target.sql"));
    const sqlqrx::test::MariaDbServer& server = source->Server();
    ASSERT_TRUE(QDir().mkpath(FHome.path() + QStringLiteral("/out")));
    const QStringList passwords{QStringLiteral("--source-password-file=") + WritePasswordFile(server.Password),
                                QStringLiteral("--target-password-file=") + FHome.path() + QStringLiteral("/password")};
    for (const TServerRunCase& run : kServerRuns) {
        SCOPED_TRACE(run.Name);
        const QString projectFile = WriteExampleProject(
            QString::fromUtf8(run.Template),
            {{QStringLiteral("HOST"), server.Host}, {QStringLiteral("PORT"), QString::number(server.Port)},
             {QStringLiteral("USER"), server.User}, {QStringLiteral("SOURCE_DB"), source->Name()},
             {QStringLiteral("TARGET_DB"), target->Name()}, {QStringLiteral("OUTPUT"), FHome.path() + QStringLiteral("/out")}},
            QString::fromUtf8(run.Name) + QStringLiteral(".rqx"));
        if (run.FailingScript) {
            AddScriptStep(projectFile, QString::fromUtf8(run.FailingScript));
        }
        if (run.FailingMail) {
            AddFailingMailStep(projectFile);
        }
        EXPECT_EQ(Run(passwords + QStringList{QStringLiteral("/Q"), projectFile}), run.ExitCode) << FErr.toStdString();
        if (run.Written) {
            EXPECT_FALSE(OutputText(QString::fromUtf8(run.Written)).trimmed().isEmpty()) << run.Written;
        }
        const QString log = OutputText(QString::fromUtf8(run.Log));
        EXPECT_TRUE(log.contains(QString::fromUtf8(run.Logged))) << log.toStdString();
    }
    // The deployment changed the target's tables and kept their rows.
    QSqlQuery count(target->Database());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM customer")));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 4);
}

// A schema view project of a test server database whose one on-completion
// step saves the view as a snapshot.
TEST_F(ProgramServerRunTest, AQuietViewRunSavesTheViewSnapshotStep)
{
    auto database = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("ProgramRunView"));
    database->Exec(QStringLiteral("CREATE TABLE stock (id INT PRIMARY KEY, note VARCHAR(20))"));
    database->Exec(QStringLiteral("CREATE VIEW stock_ids AS SELECT id FROM stock"));
    const sqlqrx::test::MariaDbServer& server = database->Server();
    ASSERT_TRUE(QDir().mkpath(FHome.path() + QStringLiteral("/out")));
    TSchemaViewProject project;
    project.SetProjectName(QStringLiteral("Stock View"));
    project.SetProjectType(ptSchemaView);
    project.SetSourceType(QStringLiteral("TMySQLConnection"));
    project.CreateOptions();
    auto& source = dynamic_cast<TMySQLConnection&>(*project.SourceConnection());
    source.SetServerName(server.Host);
    source.Port = server.Port;
    source.SetUserName(server.User);
    source.SetDatabase(database->Name());
    TOnCompletion& list = *project.OnCompletion();
    list.Active = true;
    TCompleteItem* step = list.Add();
    step->ActionID = 10;
    step->ItemName = FHome.path() + QStringLiteral("/out/stock");
    const QString projectFile = FHome.path() + QStringLiteral("/view.rqx");
    project.SetFullFileName(projectFile);
    ASSERT_TRUE(project.SaveProject()) << project.ProcessError().toStdString();

    EXPECT_EQ(Run({QStringLiteral("--source-password-file=") + WritePasswordFile(server.Password), QStringLiteral("/Q"),
                   projectFile}),
              0)
        << FErr.toStdString();
    TFileSchema read;
    ASSERT_TRUE(read.Load(FHome.path() + QStringLiteral("/out/stock.xml"))) << read.FErrorMsg.toStdString();
    EXPECT_EQ(read.DatabaseName, database->Name());
    auto* schema = dynamic_cast<TBaseSchema*>(read.Schema());
    ASSERT_NE(schema, nullptr);
    ASSERT_EQ(schema->Tables()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TBaseObject*>(schema->Tables()->Items(0))->Name(), QStringLiteral("stock"));
    EXPECT_EQ(schema->Views()->Count(), 1);
}

} // namespace

} // namespace program_run_test
