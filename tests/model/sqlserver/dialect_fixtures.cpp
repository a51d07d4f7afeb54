#include "dialect_fixtures.h"

#include "core/class_registry.h"
#include "model/fulltext_index.h"

void RegisterDialectFixtures()
{
    RegisterClass<TFixtureOracleIndex>();
    RegisterClass<TFixtureMySQLIndex>();
    RegisterClass<TFixtureOracleConstraint>();
    RegisterClass<TFixtureMySQLFullTextIndex>();
    RegisterClass<TFixtureOracleView>();
    RegisterClass<TFixtureMySQLView>();
    RegisterClass<TFixtureOracleProcedure>();
    RegisterClass<TFixtureMySQLProcedure>();
    RegisterClass<TFixtureMySQLTrigger>();
    RegisterClass<TFixtureOracleTable>();
    RegisterClass<TFixtureMySQLFileGroupTable>();
}
