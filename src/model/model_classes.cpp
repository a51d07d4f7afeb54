/*
 * Registers every group of schema model classes: roots, tables and definitions first, as the SQL
 * Server, Oracle and MySQL groups after them rely on those.
 */
#include "model/model_classes.h"

#include "model/definition_classes.h"
#include "model/model_roots.h"
#include "model/mysql/mysql_classes.h"
#include "model/oracle/oracle_classes.h"
#include "model/sqlserver/sqlserver_classes.h"
#include "model/table_classes.h"

void RegisterModelClasses()
{
    RegisterModelRootClasses();
    RegisterTableClasses();
    RegisterDefinitionClasses();
    RegisterSQLServerClasses();
    RegisterOracleClasses();
    RegisterMySQLClasses();
}
