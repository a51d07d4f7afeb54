/*
 * Registers every reflected class of the script layer with the class registry in one call: the
 * dependency items and sorter, the base and per-dialect script objects and the script managers.
 * Once the classes are registered, it installs the load script managers and the conversion script
 * managers, so the classes come first and the managers that use them come after.
 */
#include "script/script_layer_classes.h"

#include "core/class_registry.h"
#include "script/base_script.h"
#include "script/conversion_script_manager_adapter.h"
#include "script/depend_sorter.h"
#include "script/depender.h"
#include "script/dialect_manager.h"
#include "script/load_script_manager.h"
#include "script/oracle_mysql/dialect_def_convert.h"
#include "script/oracle_mysql/mysql_object_scripts.h"
#include "script/oracle_mysql/ora_load_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/oracle_mysql/ora_object_scripts.h"
#include "script/oracle_mysql/ora_script.h"
#include "script/oracle_mysql/ora_table_script.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_script.h"

void RegisterScriptLayerClasses()
{
    RegisterClass<TDependItem>();
    RegisterClass<TDependReference>();
    RegisterClass<TChangeItem>();
    RegisterClass<TInsertColumn>();
    RegisterClass<TDepender>();
    RegisterClass<TDependSorter>();
    RegisterClass<TBaseScript>();
    // The Oracle, MySQL and dialect-conversion groups register their classes through their own
    // helpers rather than one at a time here.
    RegisterOracleScriptClasses();
    RegisterMySQLScriptClasses();
    RegisterDialectDefConvertClasses();
    RegisterClass<TSQLSvrScript>();
    RegisterClass<TScriptManager>();
    RegisterClass<TDialectScriptManager>();
    RegisterClass<TSQLScriptManager>();
    RegisterClass<TOracleScriptManager>();
    RegisterClass<TMySQLScriptManager>();
    RegisterSqlSvrScriptClasses();
    // The loaders below fill definitions through the SQL Server manager.
    InstallLoadScriptManager();
    InstallOracleLoadScriptManager();
    // The compare engine scripts the definitions of a converted source
    // schema through the manager of its new dialect.
    InstallConversionScriptManagers();
}
