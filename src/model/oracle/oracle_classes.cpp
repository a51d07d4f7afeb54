/*
 * Registers every Oracle model class group by calling each group's registration function in one
 * fixed sequence.
 */
#include "model/oracle/oracle_classes.h"

#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_code_classes.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_log_group.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_tablespace.h"

void RegisterOracleClasses()
{
    // Partition, LOB, log group, cluster and tablespace groups come first. Table and schema groups
    // are registered last, after the column, key, permission, principal and code groups.
    RegisterOraclePartitionClasses();
    RegisterOracleLobClasses();
    RegisterOracleLogGroupClasses();
    RegisterOracleClusterClasses();
    RegisterOracleTablespaceClasses();
    RegisterOracleColumnClasses();
    RegisterOracleKeyClasses();
    RegisterOraclePermissionClasses();
    RegisterOraclePrincipalClasses();
    RegisterOracleCodeClasses();
    RegisterOracleTableClasses();
    RegisterOracleSchemaClasses();
}
