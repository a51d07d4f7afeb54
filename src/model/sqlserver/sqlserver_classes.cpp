/*
 * Registers every group of SQL Server model classes with the class registry by calling each
 * group's own registration function once, in a fixed sequence. The sequence runs from the shared
 * groups (permissions, base objects, columns, principals, security) through storage, indexes,
 * constraints, full-text and triggers to views, routines, tables, UDTs, replication and schemas.
 */
#include "model/sqlserver/sqlserver_classes.h"

#include "model/sqlserver/replication.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/table_partition.h"

void RegisterSQLServerClasses()
{
    // Permissions are registered first, well before views, whose TSQLView constructor names
    // TSQLPermission as the item class of its Permissions list.
    RegisterSQLServerPermissionClasses();
    RegisterSQLServerBaseClasses();
    RegisterSQLServerColumnClasses();
    RegisterSQLServerPrincipalClasses();
    RegisterSQLServerSecurityClasses();
    RegisterSQLServerDefinitionClasses();
    RegisterSQLServerSequenceClasses();
    RegisterSQLServerBrokerClasses();
    RegisterSQLServerStorageClasses();
    RegisterSQLServerPartitionClasses();
    RegisterSQLServerIndexClasses();
    RegisterSQLServerConstraintClasses();
    RegisterSQLServerFullTextClasses();
    RegisterSQLServerTriggerClasses();
    RegisterSQLServerViewClasses();
    RegisterSQLServerRoutineClasses();
    RegisterSQLServerTableClasses();
    RegisterSQLServerUDTClasses();
    RegisterSQLServerReplicationClasses();
    RegisterSQLServerSchemaClasses();
}
