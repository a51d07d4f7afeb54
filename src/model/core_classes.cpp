/*
 * Registers every reflected class group once at start-up by calling each module's register
 * function in turn. The model's collections, roots, tables and definitions come first, then the
 * SQL Server, Oracle and MySQL classes and string lists. Next come the SQL text helpers: poplists,
 * name maps, definition conversion and dependency extraction. The project's compare results,
 * completion actions, options, persistence, settings, connections, lists, groups, layouts, history
 * and projects follow last.
 */
#include "model/core_classes.h"

#include "model/collection.h"
#include "model/definition_classes.h"
#include "model/model_roots.h"
#include "model/mysql/mysql_classes.h"
#include "model/oracle/oracle_classes.h"
#include "model/sqlserver/sqlserver_classes.h"
#include "model/table_classes.h"
#include "model/util/string_list.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/filter_list.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/options/option_classes.h"
#include "project/persist/plain_list.h"
#include "project/history_list.h"
#include "project/layouts.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/project.h"
#include "project/system_settings.h"
#include "sqltext/def_convert.h"
#include "sqltext/dependency_extract_base.h"
#include "sqltext/map_name.h"
#include "sqltext/poplist_mgr.h"

void RegisterCoreClasses()
{
    // This function keeps no flag of its own, so a repeated call reaches every register function
    // again.
    RegisterCollectionClasses();
    RegisterModelRootClasses();
    RegisterTableClasses();
    RegisterDefinitionClasses();
    RegisterSQLServerClasses();
    RegisterOracleClasses();
    RegisterMySQLClasses();
    RegisterStringListClasses();
    RegisterPoplistMgrClasses();
    RegisterMapNameClasses();
    RegisterDefConvertClasses();
    RegisterDependencyExtractClasses();
    RegisterCompareResultClasses();
    RegisterOnCompletionClasses();
    RegisterOptionClasses();
    RegisterPlainListClasses();
    RegisterSystemSettingsClasses();
    RegisterConnectionClasses();
    RegisterMapListClasses();
    RegisterFilterListClasses();
    RegisterProjectGroupClasses();
    RegisterServerListClasses();
    RegisterLayoutClasses();
    RegisterHistoryListClasses();
    RegisterProjectListClasses();
    RegisterProjectClasses();
}
