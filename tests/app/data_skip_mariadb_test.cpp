/*
 * Runs a data comparison between two MariaDB test databases through the tab manager, pauses it
 * with the project item's skip request, and checks what the project manager's skip dialog does to
 * the result. The suite setup makes the same three tables on both sides and fills only the source,
 * so each compared table should report two rows found only in the source. Each test builds a
 * project with DataProject and starts it with Tabs->Command. It then pumps events in
 * PauseWithTables until a dialog lists tables, answers that dialog, waits for the workers and
 * reads the per-table counts through InSourceCounts. A setup failure is kept in Error, and every
 * test's SetUp turns it into a failed assertion.
 */
#include "app/data_skip_dialog.h"

#include "app/project_manager_form.h"
#include "app/tab_manager.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/server_connections.h"
#include "project/dc_result.h"
#include "project/options/options.h"
#include "project/project_files.h"
#include "tab_run_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace data_skip_mariadb_test {
namespace {

using sqlqrx::test::MariaDbTestDatabase;

// A data comparison on the test server paused by the row's "Skip": the
// project manager's dialog answers, and the engine leaves out exactly the
// table the user switched off, whatever its name holds.
class DataSkipMariaDbTest : public tab_run_fixture::TabRunTest {
protected:
    // gtest builds a new fixture for each test, so each test hands the base fixture its own
    // TWorkerFactory.
    DataSkipMariaDbTest()
        : TabRunTest(std::make_shared<TWorkerFactory>())
    {
    }

    // Runs once per suite, so both tests share one Source and one Target. The names are backquoted
    // because the middle one holds a comma, a space and a colon.
    static void SetUpTestSuite()
    {
        try {
            Source = std::make_unique<MariaDbTestDatabase>(QStringLiteral("SkipSource"));
            Target = std::make_unique<MariaDbTestDatabase>(QStringLiteral("SkipTarget"));
            // Both sides get the same three tables so that the comparison maps each table; only
            // the source receives rows.
            for (MariaDbTestDatabase* side : {Source.get(), Target.get()}) {
                for (const char* table : {"`_first`", "`a, b:c`", "`zz_after`"}) {
                    side->Exec(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(QString::fromLatin1(table)));
                }
            }
            for (const char* table : {"`_first`", "`a, b:c`", "`zz_after`"}) {
                // Two rows per source table against an empty target: a compared table reports
                // InSource 2, and a skipped one reports 0 or no result.
                Source->Exec(QStringLiteral("INSERT INTO %1 VALUES (1), (2)").arg(QString::fromLatin1(table)));
            }
        } catch (const std::runtime_error& error) {
            Error = QString::fromUtf8(error.what());
        }
    }

    static void TearDownTestSuite()
    {
        Target.reset();
        Source.reset();
    }

    void SetUp() override
    {
        // Checked before the base setup, so a broken database stops the test before any tab or
        // window is made.
        ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
        TabRunTest::SetUp();
        // Temporary and script files go into the fixture's home folder.
        Settings.Tempfolder = Home.Path();
        Settings.Scriptfolder = Home.Path();
        // The manager takes the tab manager and the window from the base fixture; it is what
        // PumpUntilDialog asks for the skip dialog.
        Manager = std::make_unique<TfProjectManager>(Tabs.get(), &Window);
        Window.show();
    }

    void TearDown() override
    {
        TabRunTest::TearDown();
        Manager.reset();
    }

    // Copies host, user, password and database name into the connection, and keeps the password
    // with the project. The port is set only on a TMySQLConnection; other connection types keep
    // their own.
    static void PointAt(TBaseConnection& Connection, const MariaDbTestDatabase& Database)
    {
        Connection.SetServerName(Database.Server().Host);
        Connection.SetUserName(Database.Server().User);
        Connection.Password = Database.Server().Password;
        Connection.SetDatabase(Database.Name());
        Connection.ConnectionTimeOut = 10;
        Connection.SavePassword = true;
        if (auto* mysql = dynamic_cast<TMySQLConnection*>(&Connection)) {
            mysql->Port = Database.Server().Port;
        }
    }

    TProjectListItem& DataProject()
    {
        // Adds the list item first, so that the project takes its name from it and is written for
        // it.
        TProjectListItem& item = AddItem(QStringLiteral("Skipping"), ptDataCompare);
        std::unique_ptr<TBaseProject> made;
        EXPECT_EQ(CreateProjectOfType(nullptr, ptDataCompare, made), ProjectOpened);
        auto* project = dynamic_cast<TDataCompareProject*>(made.get());
        project->SetProjectName(item.ProjectName);
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        PointAt(*project->SourceConnection(), *Source);
        PointAt(*project->TargetConnection(), *Target);
        // The options must exist before DataMapOptions is reached on the next line.
        project->CreateOptions();
        // Views are left out of the mapping; the tests expect exactly three dialog rows, one per
        // table.
        project->Options()->DataMapOptions()->IncludeViews = false;
        WriteProject(item, *project);
        return item;
    }

    // The rows only in the source, by table, of the finished comparison.
    static std::map<QString, qint64> InSourceCounts(const TProjectListItem& Item)
    {
        std::map<QString, qint64> counts;
        // With no run project or no result list the loop never runs and the map comes back empty,
        // so each lookup in the tests falls back to -1.
        const auto* run = dynamic_cast<const TDataCompareProject*>(Item.RunProject());
        for (int index = 0; run && run->DataCompareResults() && index < run->DataCompareResults()->Count();
             ++index) {
            const auto* result = dynamic_cast<const TDC_Result*>(run->DataCompareResults()->Items(index));
            // Keyed by source name; a repeated name keeps the last result.
            counts[result->SrcName] = result->InSource;
        }
        return counts;
    }

    // Runs a nested event loop in 5 ms slices, so queued worker messages and timers are delivered
    // while the test waits. It stops as soon as the manager has a skip dialog or after 60 seconds,
    // and returns whether a dialog exists.
    bool PumpUntilDialog()
    {
        QElapsedTimer clock;
        clock.start();
        while (!Manager->SkipDialog() && clock.elapsed() < 60000) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return Manager->SkipDialog() != nullptr;
    }

    // The first pause that offers tables: a pause asked for while the
    // tables are still being mapped offers none and is asked again.
    TfDataSkip* PauseWithTables(TProjectListItem& Item)
    {
        // At most 20 pauses. An empty dialog is answered with OK after SkipRequested is set again,
        // so the worker pauses at its next progress message.
        for (int pause = 0; pause < 20 && PumpUntilDialog(); ++pause) {
            TfDataSkip* dialog = Manager->SkipDialog();
            if (dialog->RowCount() > 0) {
                return dialog;
            }
            Item.SkipRequested = true;
            dialog->OKButton()->click();
            // Deferred deletions are delivered at once, before polling for the next dialog.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return nullptr;
    }

    // Made anew for each test in SetUp and dropped after the base teardown.
    std::unique_ptr<TfProjectManager> Manager;
    // Shared by the whole suite; created in SetUpTestSuite and reset in TearDownTestSuite.
    static std::unique_ptr<MariaDbTestDatabase> Source;
    static std::unique_ptr<MariaDbTestDatabase> Target;
    // Stays empty unless the suite setup threw.
    static QString Error;
};

std::unique_ptr<MariaDbTestDatabase> DataSkipMariaDbTest::Source;
std::unique_ptr<MariaDbTestDatabase> DataSkipMariaDbTest::Target;
QString DataSkipMariaDbTest::Error;

TEST_F(DataSkipMariaDbTest, ATableWithACommaAndAColonInItsNameIsSkippedAlone)
{
    TProjectListItem& item = DataProject();
    // The row's "Skip" before the first progress message.
    item.SkipRequested = true;
    // The alert message is printed if the comparison tab cannot be started.
    ASSERT_TRUE(Tabs->Command(ttDataCompare, &item, nullptr, TProjectElements{})) << item.AlertMsg.toStdString();
    TfDataSkip* dialog = PauseWithTables(item);
    ASSERT_NE(dialog, nullptr);
    int row = -1;
    // Matches the bare name or a name ending in ".a, b:c", in case the dialog shows a prefix. The
    // last match wins, and the value stays -1 when no row matches.
    for (int index = 0; index < dialog->RowCount(); ++index) {
        const QString text = dialog->RowText(index);
        if (text == QStringLiteral("a, b:c") || text.endsWith(QStringLiteral(".a, b:c"))) {
            row = index;
        }
    }
    // One row per table, so the name with the comma and colon was not split into several rows.
    EXPECT_EQ(dialog->RowCount(), 3);
    EXPECT_GE(row, 0);
    // The worker waits for the answer, also when the table was not found.
    dialog->ToggleRow(row);
    dialog->OKButton()->click();
    ASSERT_TRUE(WorkersDone());

    // The alert message shows why a run did not reach psDataCompareDone.
    EXPECT_EQ(item.DataItemStatus, psDataCompareDone) << item.AlertMsg.toStdString();
    const std::map<QString, qint64> counts = InSourceCounts(item);
    // -1 marks a table with no result, which keeps it apart from both 2 and 0.
    EXPECT_EQ(counts.count(QStringLiteral("_first")) ? counts.at(QStringLiteral("_first")) : -1, 2);
    EXPECT_EQ(counts.count(QStringLiteral("zz_after")) ? counts.at(QStringLiteral("zz_after")) : -1, 2);
    const auto skipped = counts.find(QStringLiteral("a, b:c"));
    // Either form passes for the skipped table: no result at all, or a result with no source rows.
    EXPECT_TRUE(skipped == counts.end() || skipped->second == 0);
}

// All three rows are switched off and then the dialog is cancelled; every table must still report
// its 2 source-only rows, so a cancel drops the toggles.
TEST_F(DataSkipMariaDbTest, CancelComparesEveryTable)
{
    TProjectListItem& item = DataProject();
    item.SkipRequested = true;
    ASSERT_TRUE(Tabs->Command(ttDataCompare, &item, nullptr, TProjectElements{})) << item.AlertMsg.toStdString();
    TfDataSkip* dialog = PauseWithTables(item);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->RowCount(), 3);
    for (int index = 0; index < dialog->RowCount(); ++index) {
        dialog->ToggleRow(index);
    }
    dialog->CancelButton()->click();
    ASSERT_TRUE(WorkersDone());
    const std::map<QString, qint64> counts = InSourceCounts(item);
    for (const char* table : {"_first", "a, b:c", "zz_after"}) {
        const QString name = QString::fromLatin1(table);
        // The table name is printed with a failure, so a failing table can be identified.
        EXPECT_EQ(counts.count(name) ? counts.at(name) : -1, 2) << table;
    }
}

} // namespace
} // namespace data_skip_mariadb_test
