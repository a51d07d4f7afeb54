#include "ora_object_fixtures.h"

#include "model/class_registry.h"

void RegisterOraObjectFixtures()
{
    RegisterClass<TFixtureTSQLColumn>();
    RegisterClass<TFixtureMySQLColumn>();
    RegisterClass<TFixtureTSQLConstraintCol>();
    RegisterClass<TFixtureTSQLConstraint>();
    RegisterClass<TFixtureTSQLIndex>();
    RegisterClass<TFixtureMySQLIndex>();
    RegisterClass<TFixtureTSQLForeignKey>();
}
