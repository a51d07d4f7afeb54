/*
 * Calls the four registration routines of the SQL text layer one after another, always in this
 * order.
 */
#include "sqltext/sqltext_classes.h"

#include "sqltext/def_convert.h"
#include "sqltext/dependency_extract_base.h"
#include "sqltext/map_name.h"
#include "sqltext/poplist_mgr.h"

void RegisterSQLTextClasses()
{
    RegisterPoplistMgrClasses();
    RegisterMapNameClasses();
    RegisterDefConvertClasses();
    RegisterDependencyExtractClasses();
}
