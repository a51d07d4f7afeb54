/*
 * Registers the fixture column, key and property classes, then the dialect fixtures, with the
 * class registry.
 */
#include "ora_object_fixtures.h"

#include "core/class_registry.h"
#include "model/sqlserver/dialect_fixtures.h"

void RegisterOraObjectFixtures()
{
    RegisterClass<TFixtureMySQLColumn>();
    RegisterClass<TFixtureTSQLConstraintCol>();
    RegisterClass<TFixtureTSQLForeignKey>();
    RegisterClass<TFixtureTSQLExtendedProperty>();
    RegisterDialectFixtures();
}
