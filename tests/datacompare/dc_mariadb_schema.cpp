/*
 * Loads a live MariaDB database as a data schema through the MySQL catalog loader, for the data
 * compare tests. The function fills connection settings and MySQL compare options, then runs the
 * loader's data-schema load. It either hands back the loaded schema as a TBaseSchema or returns
 * nullptr with a message in Error.
 */
#include "datacompare/dc_mariadb_schema.h"

#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QStringList>

namespace sqlqrx::test {

std::unique_ptr<TBaseSchema> LoadMariaDbDataSchema(const MariaDbServer& Server, const QString& Database,
                                                   QString& Error)
{
    TMySQLConnection Settings;
    Settings.SetServerName(Server.Host);
    Settings.Port = Server.Port;
    Settings.SetUserName(Server.User);
    Settings.Password = Server.Password;
    Settings.SetDatabase(Database);
    Settings.ConnectionTimeOut = 10;
    TOptions Options;
    Options.SetOptionsType(otMySQLComp);
    Options.LoadOptions()->UseMySQLOwner = true;
    // Settings, Options and Connect are locals whose addresses go to Connect and Load. They are
    // declared before Load, so they outlive it.
    TMySQLPhysicalConnect Connect;
    Connect.SetConnection(&Settings);
    TMySQLLoad Load(&Connect);
    Load.SetLoadOptions(&Options);
    if (!Load.LoadDataSchema()) {
        QStringList Alerts;
        for (int I = 0; I < Load.SchemaAlerts()->Count(); ++I)
            Alerts.append(Load.SchemaAlerts()->Items(I)->Msg);
        // Every loader alert is joined, one per line, after the database name.
        Error = QStringLiteral("loading %1 failed: %2").arg(Database, Alerts.join(u'\n'));
        return nullptr;
    }
    std::unique_ptr<TSchema> Schema = Load.TakeSchema();
    auto* Data = dynamic_cast<TBaseSchema*>(Schema.get());
    // On this failure, Schema still owns the object and deletes it on return.
    if (!Data) {
        Error = QStringLiteral("loading %1 gave no data schema").arg(Database);
        return nullptr;
    }
    // Ownership moves from the TSchema pointer to the returned TBaseSchema pointer. release()
    // comes only after the cast succeeded, so the object is never deleted twice.
    Schema.release();
    return std::unique_ptr<TBaseSchema>(Data);
}

} // namespace sqlqrx::test
