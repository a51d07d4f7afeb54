#pragma once

// The MySQL connection and schema load of the program, pointed at a database
// of the MariaDB test server (mariadb_test_database.h).

#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/schema.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace sqlqrx::test {

// Connection reaches Database on Server, giving up after ten seconds.
inline void PointAtMariaDb(TMySQLConnection& Connection, const MariaDbServer& Server, const QString& Database)
{
    Connection.SetServerName(Server.Host);
    Connection.Port = Server.Port;
    Connection.SetUserName(Server.User);
    Connection.Password = Server.Password;
    Connection.SetDatabase(Database);
    Connection.ConnectionTimeOut = 10;
}

inline void PointAtMariaDb(TMySQLConnection& Connection, const MariaDbTestDatabase& Database)
{
    PointAtMariaDb(Connection, Database.Server(), Database.Name());
}

// The schema the MySQL loader reads over Connection; a failed load fails the
// test with the loader's message.
inline std::unique_ptr<TSchema> LoadMariaDbSchema(TMySQLConnection& Connection, TOptions& Options)
{
    TMySQLPhysicalConnect connect;
    connect.SetConnection(&Connection);
    TMySQLLoad load(&connect);
    load.SetLoadOptions(&Options);
    EXPECT_TRUE(load.LoadSchema()) << load.ErrorMsg().toStdString();
    return load.TakeSchema();
}

} // namespace sqlqrx::test
