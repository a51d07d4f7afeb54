#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "tab_run_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tab_manager_mariadb_test {
namespace {

using sqlqrx::test::MariaDbTestDatabase;

// A project run of the tab manager comparing two databases of the test
// server, on the run control's real workers with the real MySQL loader.
class TabRunMariaDbTest : public tab_run_fixture::TabRunTest {
protected:
    TabRunMariaDbTest()
        : TabRunTest(nullptr)
    {
    }

    static void SetUpTestSuite()
    {
        try {
            Source = std::make_unique<MariaDbTestDatabase>(QStringLiteral("TabRunSource"));
            Target = std::make_unique<MariaDbTestDatabase>(QStringLiteral("TabRunTarget"));
            for (MariaDbTestDatabase* side : {Source.get(), Target.get()}) {
                side->Exec(QStringLiteral("CREATE TABLE keep_me (id INT PRIMARY KEY)"));
                side->Exec(QStringLiteral("CREATE TABLE skip_me (id INT PRIMARY KEY)"));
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
        ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
        TabRunTest::SetUp();
    }

    static void PointAt(TBaseConnection& Connection, const MariaDbTestDatabase& Database)
    {
        Connection.SetServerName(Database.Server().Host);
        Connection.SetUserName(Database.Server().User);
        Connection.Password = Database.Server().Password;
        Connection.SetDatabase(Database.Name());
        Connection.ConnectionTimeOut = 10;
        if (auto* mysql = dynamic_cast<TMySQLConnection*>(&Connection)) {
            mysql->Port = Database.Server().Port;
        }
    }

    static QStringList TableNames(const TSchema* Schema)
    {
        QStringList names;
        const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
        for (int index = 0; schema && index < schema->Tables()->Count(); ++index) {
            names << schema->Tables()->ItemAs<TBaseObject>(index)->Name();
        }
        return names;
    }

    static std::unique_ptr<MariaDbTestDatabase> Source;
    static std::unique_ptr<MariaDbTestDatabase> Target;
    static QString Error;
};

std::unique_ptr<MariaDbTestDatabase> TabRunMariaDbTest::Source;
std::unique_ptr<MariaDbTestDatabase> TabRunMariaDbTest::Target;
QString TabRunMariaDbTest::Error;

TEST_F(TabRunMariaDbTest, EachSideLoadsItsSchemaWithTheProjectsFiltersAndItsOwnMapList)
{
    TProjectListItem& item = AddItem(QStringLiteral("Warehouse"));
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
    PointAt(*project->SourceConnection(), *Source);
    PointAt(*project->TargetConnection(), *Target);
    project->SetObjectLoadFilter(QStringLiteral("skip%"));
    WriteProject(item, *project);

    ASSERT_TRUE(Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{}));

    const auto& workers = Tabs->ControlUnit->LoadList();
    ASSERT_EQ(workers.size(), 2U) << item.AlertMsg.toStdString();
    const TBaseProject* runProject = item.RunProject();
    ASSERT_NE(runProject, nullptr);
    ASSERT_NE(runProject->MapList(), nullptr);
    for (const auto& worker : workers) {
        EXPECT_EQ(worker->Thread_Action(), taLoadSchema);
        EXPECT_EQ(worker->FObjFilter, QStringLiteral("skip%"));
        ASSERT_NE(worker->MapList(), nullptr);
        EXPECT_NE(worker->MapList(), runProject->MapList());
        EXPECT_EQ(worker->MapList()->Count(), runProject->MapList()->Count());
        EXPECT_EQ(worker->MapList()->Active(), !worker->IsTarget());
    }
    EXPECT_NE(workers[0]->IsTarget(), workers[1]->IsTarget());
    ASSERT_TRUE(WorkersDone());

    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(item.RunProject());
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(TableNames(compare->SourceSchema()), QStringList{QStringLiteral("keep_me")}) << item.AlertMsg.toStdString();
    EXPECT_EQ(TableNames(compare->TargetSchema()), QStringList{QStringLiteral("keep_me")}) << item.AlertMsg.toStdString();
    EXPECT_FALSE(item.UpdateMsg.isEmpty());
}

} // namespace
} // namespace tab_manager_mariadb_test
