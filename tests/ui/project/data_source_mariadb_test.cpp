#include "ui/project/data_source.h"

#include "app/run/control_unit.h"
#include "connect_test_support.h"
#include "core/string_list.h"
#include "mariadb_test_database.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace data_source_mariadb_test {

using namespace connect_test_support;

class DataSourceMariaDbTest : public sqlqrx::test::MariaDbSuite {};

TEST_F(DataSourceMariaDbTest, MySQLPanelListsTheServersDatabases)
{
    TControlUnit runControl;
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->ID = 5;
    TSchemaCompareProject project;
    TServerList servers;
    TfDataSource panel;
    panel.SetFrameFactory([](TConnectType Type, QWidget* Parent) -> TfConnectForm* {
        return new TTestServerConnect(TestServerClass(Type), Parent);
    });
    panel.SetProject(&project);
    panel.SetProjectListItem(item);
    panel.SetServerList(&servers);
    panel.Load(dsmSource, TConnectType::ctMySQL);

    auto* mysql = dynamic_cast<TMySQLConnection*>(panel.DSConnect());
    ASSERT_NE(mysql, nullptr);
    mysql->Port = Db().Server().Port;
    mysql->Password = Db().Server().Password;
    mysql->ConnectionTimeOut = 10;
    auto* frame = static_cast<TTestServerConnect*>(panel.ActiveConnectForm());
    frame->cbServer->setText(Db().Server().Host);
    frame->eUser->setText(Db().Server().User);
    frame->RequestDatabaseList();
    ASSERT_TRUE(frame->WaitingForDB());

    // The worker hands the list to the frame through the main thread's loop.
    const QDeadlineTimer deadline(60000);
    while (frame->WaitingForDB() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_FALSE(frame->WaitingForDB());
    EXPECT_TRUE(frame->DatabaseList()->IndexOf(Db().Name()) >= 0) << frame->LastDatabaseList().toStdString();
    EXPECT_GE(servers.IndexOf(Db().Server().Host, scMySQL, true), 0);
}

} // namespace data_source_mariadb_test
