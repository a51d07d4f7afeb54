/*
 * Maps a connection type to the frame class that edits it and creates that frame under Parent. A
 * type the switch does not list gives nullptr, which the caller must check.
 */
#include "ui/project/connect_form_factory.h"

#include "ui/project/connect_form.h"
#include "ui/project/file_source_connect.h"
#include "ui/project/mysql_connect.h"
#include "ui/project/oracle_connect.h"
#include "ui/project/snapshot_connect.h"
#include "ui/project/sql_server_connect.h"

TfConnectForm* CreateConnectForm(TConnectType Type, QWidget* Parent)
{
    switch (Type) {
    case TConnectType::ctSnapshot:
        return new TfSnapshotConnect(Parent);
    case TConnectType::ctBackup:
        return new TfBackupConnect(Parent);
    case TConnectType::ctFolder:
        return new TfFolderConnect(Parent);
    case TConnectType::ctMySQL:
        return new TfMySQLConnect(Parent);
    case TConnectType::ctOracle:
        return new TfOracleConnect(Parent);
    case TConnectType::ctSQLServer:
        return new TfSQLServerConnect(Parent);
    }
    // Reached only for a value that is none of the listed enumerators.
    return nullptr;
}
