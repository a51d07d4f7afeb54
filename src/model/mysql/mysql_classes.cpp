/*
 * Registers each MySQL model class with the class registry, so that files and lists can create
 * them by name. Column, key, index, permission and definition classes go in before TMySQLTable and
 * TMySQLSchema. The whole group relies on the generic table and definition registrations having
 * run before it.
 */
#include "model/mysql/mysql_classes.h"

#include "core/class_registry.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"

void RegisterMySQLClasses()
{
    // Item classes first: the table and schema constructors look them up.
    RegisterClass<TMySQLFullTextColumn>();
    RegisterClass<TMySQLFullTextIndex>();
    RegisterClass<TMySQLColumn>();
    RegisterClass<TMySQLConstraintCol>();
    RegisterClass<TMySQLConstraint>();
    RegisterClass<TMySQLIndex>();
    RegisterClass<TMySQLForeignKey>();
    RegisterClass<TMySQLPermission>();
    RegisterClass<TMySQLTrigger>();
    RegisterClass<TMySQLView>();
    RegisterClass<TMySQLStoredProcedure>();
    RegisterClass<TMySQLUserFunction>();
    RegisterClass<TMySQLUser>();
    RegisterClass<TMySQLEngines>();
    RegisterClass<TMySQLTablePartition>();
    RegisterClass<TMySQLTable>();
    RegisterClass<TMySQLSchema>();
}
