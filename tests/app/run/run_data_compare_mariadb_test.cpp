/*
 * Runs a data comparison of two MariaDB databases through TControlUnit on its loader worker and
 * checks that the generated script synchronises the target. Compare issues taDataRunProject and
 * hands the results, table map and target data schema the receiver took over to the project.
 * WriteScript then selects every difference and issues taGenDataScript, so it needs a prior
 * Compare. RunScript runs that file on the target with taLoadData. One target database is shared
 * by the suite, and SetUp rebuilds the item table on both sides for each test.
 */
#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "mariadb_mysql_load.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "run_test_support.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace run_data_compare_mariadb_test {

using run_test::TRecordingReceiver;
using run_test::WaitForWorker;

// A data comparison of two databases on the test server, run by the run
// control on its workers from the comparison to the script that
// synchronises the target.
class RunDataCompareMariaDbTest : public sqlqrx::test::MariaDbSuite {
protected:
    // The target is made once per suite; if its constructor throws, FTarget stays null and SetUp's
    // ASSERT_NE fails each test.
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        try {
            FTarget = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("RunDataCompareTarget"));
        } catch (const std::runtime_error&) {
            // SetUp reports the missing server.
        }
    }

    static void TearDownTestSuite()
    {
        // The target goes before the base suite's teardown runs.
        FTarget.reset();
        MariaDbSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        MariaDbSuite::SetUp();
        ASSERT_NE(FTarget, nullptr);
        // A row only in the source (1), one only in the target (4) and one
        // changed (3); the quote and the backslash travel through the script.
        for (const auto* Side : {&Db(), FTarget.get()}) {
            // Dropping and recreating per test keeps one test's synchronised rows out of the next.
            Side->Exec(QStringLiteral("DROP TABLE IF EXISTS item"));
            Side->Exec(QStringLiteral("CREATE TABLE item (id INT PRIMARY KEY, name VARCHAR(20))"));
        }
        // The C++ literal passes two backslashes and a doubled quote to the server.
        Db().Exec(QStringLiteral("INSERT INTO item VALUES (1, 'one'), (2, 'two'), (3, 'it''s \\\\ three')"));
        FTarget->Exec(QStringLiteral("INSERT INTO item VALUES (2, 'two'), (3, 'old'), (4, 'four')"));

        ASSERT_TRUE(Temp.isValid());
        // All three folders point at the temporary directory, so the script file lands there and
        // goes with it.
        Settings.Tempfolder = Temp.path();
        Settings.Scriptfolder = Temp.path();
        Settings.ProjectFolder = Temp.path();
        // Settings is registered globally here and cleared in TearDown before the fixture that
        // owns it is destroyed.
        SetGlobalSystemSettings(&Settings);
        Project.SetSourceType(QStringLiteral("TMySQLConnection"));
        Project.SetTargetType(QStringLiteral("TMySQLConnection"));
        sqlqrx::test::PointAtMariaDb(*static_cast<TMySQLConnection*>(Project.SourceConnection()), Db().Server(), Db().Name());
        sqlqrx::test::PointAtMariaDb(*static_cast<TMySQLConnection*>(Project.TargetConnection()), Db().Server(), FTarget->Name());
        Project.CreateOptions();
        // The test expects only the item table to be mapped.
        Project.Options()->DataMapOptions()->IncludeViews = false;
        Item.ID = 21;
    }

    void TearDown() override { SetGlobalSystemSettings(nullptr); }


    // Runs the comparison and gives the project what the receiver got, as
    // the data compare tab does; the status of the hand-back.
    QString Compare()
    {
        // Both are cleared so CallsOf and Taken hold only this run.
        Receiver.Calls.clear();
        Receiver.Taken.clear();
        EXPECT_TRUE(Control.Command(taDataRunProject, &Item,
            {MakeEventRec(etiLoadProjectData, QStringLiteral("OnProjectData"))}, nullptr, &Receiver, &Project));
        EXPECT_TRUE(WaitForWorker(Control.LoaderThread()));
        const auto Calls = Receiver.CallsOf(QStringLiteral("OnProjectData"));
        // Anything but one hand-back returns a text that fails the caller's check for "ok".
        if (Calls.size() != 1u)
            return QStringLiteral("no hand-back");
        // Each object is released from Taken before a new unique_ptr gives it to the project, so
        // it is owned once; the first matching cast wins and other types stay in Taken.
        for (std::unique_ptr<TPersistent>& Taken : Receiver.Taken) {
            if (auto* Results = dynamic_cast<TBaseList*>(Taken.get())) {
                (void)Taken.release();
                Project.SetDataCompareResults(std::unique_ptr<TBaseList>(Results));
            } else if (auto* Tables = dynamic_cast<TDC_Tables*>(Taken.get())) {
                (void)Taken.release();
                Project.SetMap(std::unique_ptr<TDC_Tables>(Tables));
            } else if (auto* Schema = dynamic_cast<TBaseSchema*>(Taken.get())) {
                (void)Taken.release();
                Project.SetTargetDataSchema(std::unique_ptr<TBaseSchema>(Schema));
            }
        }
        // Args[5] holds the run status and Args[6] the text returned when it is not rsOK.
        return Calls.front().Args[5] == QString::number(rsOK) ? QStringLiteral("ok") : Calls.front().Args[6];
    }

    // The counts of the item table: only in source, only in target, different.
    std::vector<qint64> Counts() const
    {
        const TBaseList* Results = Project.DataCompareResults();
        // An empty vector when there is not exactly one result makes the count check fail visibly.
        if (!Results || Results->Count() != 1)
            return {};
        const auto* Result = dynamic_cast<const TDC_Result*>(Results->Items(0));
        return {Result->InSource, Result->InTarget, Result->Different};
    }

    // Writes the script of every difference; its file name.
    QString WriteScript()
    {
        // Selecting rows only in source, only in target and different for every result makes the
        // script cover all three.
        TBaseList* Results = Project.DataCompareResults();
        for (int I = 0; Results && I < Results->Count(); ++I) {
            auto* Result = dynamic_cast<TDC_Result*>(Results->Items(I));
            Result->SetInSourceSel(true);
            Result->SetInTargetSel(true);
            Result->SetDiffSel(true);
        }
        Receiver.Calls.clear();
        EXPECT_TRUE(Control.Command(taGenDataScript, &Item,
            {MakeEventRec(etiGenDataScript, QStringLiteral("OnLoadComplete"))}, nullptr, &Receiver, &Project));
        EXPECT_TRUE(WaitForWorker(Control.LoaderThread()));
        const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
        if (Calls.size() != 1u)
            return {};
        // Args[3] is the status and Args[4] the file name, or the message when the status is not
        // rsOK.
        EXPECT_EQ(Calls.front().Args[3], QString::number(rsOK)) << Calls.front().Args[4].toStdString();
        return Calls.front().Args[4];
    }

    // Runs the script file on the target through a query worker; the
    // texts of its error rows.
    QStringList RunScript(const QString& Filename)
    {
        // A separate connection to the target; esaRunQryFile with FQueryFileName makes the worker
        // run the file.
        TMySQLConnection Target;
        sqlqrx::test::PointAtMariaDb(Target, *FTarget);
        Target.FExecScriptAction = esaRunQryFile;
        Target.FQueryFileName = Filename;
        Receiver.Calls.clear();
        // A reported error is answered with dsPleaseStop instead of going on.
        Receiver.AnswerData = [](TDataStatus& Status) {
            if (Status == dsError)
                Status = dsPleaseStop;
        };
        EXPECT_TRUE(Control.Command(taLoadData, &Item, {MakeEventRec(etiLoadData, QStringLiteral("OnData"))}, nullptr,
            &Receiver, &Target));
        EXPECT_TRUE(WaitForWorker(Control.LoaderThread()));
        QStringList Errors;
        for (const auto& Call : Receiver.CallsOf(QStringLiteral("OnData"))) {
            // Args[2] holds the data status and Args[1] its text.
            if (Call.Args[2] == QString::number(dsError))
                Errors << Call.Args[1];
        }
        return Errors;
    }

    // Each row becomes "id|name" in id order, e.g. "2|two", so both databases compare as lists.
    static QStringList Rows(const QSqlDatabase& Database)
    {
        QSqlQuery Query(Database);
        EXPECT_TRUE(Query.exec(QStringLiteral("SELECT id, name FROM item ORDER BY id")));
        QStringList Found;
        while (Query.next())
            Found << Query.value(0).toString() + u'|' + Query.value(1).toString();
        return Found;
    }

    // Static inline, so every test of the suite uses the one target.
    static inline std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FTarget;
    QTemporaryDir Temp;
    TSystemSettings Settings;
    TDataCompareProject Project;
    TProjectListItem Item;
    TRecordingReceiver Receiver;
    // Declared last, so it is destroyed first, before the receiver, item, project and settings its
    // commands used.
    TControlUnit Control;
};

TEST_F(RunDataCompareMariaDbTest, TheScriptOfAComparisonMakesASecondComparisonEqual)
{
    ASSERT_EQ(Compare(), QStringLiteral("ok"));
    // Rows 1, 4 and 3 give one only in source, one only in target and one different.
    EXPECT_EQ(Counts(), (std::vector<qint64>{1, 1, 1}));
    ASSERT_NE(Project.MappedTables(), nullptr);
    EXPECT_EQ(Project.MappedTables()->Count(), 1);

    const QString Script = WriteScript();
    ASSERT_FALSE(Script.isEmpty());
    EXPECT_EQ(RunScript(Script), QStringList());
    EXPECT_EQ(Rows(FTarget->Database()), Rows(Database()));

    ASSERT_EQ(Compare(), QStringLiteral("ok"));
    // After the script both sides hold the same rows, so every count is zero.
    EXPECT_EQ(Counts(), (std::vector<qint64>{0, 0, 0}));
}

TEST_F(RunDataCompareMariaDbTest, ARefusedTargetEndsTheRunWithTheServersText)
{
    // A wrong target password makes the target connection refuse the run.
    static_cast<TMySQLConnection*>(Project.TargetConnection())->Password = QStringLiteral("not-the-password-4711");
    const QString Outcome = Compare();
    EXPECT_NE(Outcome, QStringLiteral("ok"));
    EXPECT_FALSE(Outcome.isEmpty());
    // The returned text must not carry the password back.
    EXPECT_FALSE(Outcome.contains(QStringLiteral("4711")));
    EXPECT_EQ(Project.DataCompareResults(), nullptr);
}

} // namespace run_data_compare_mariadb_test
