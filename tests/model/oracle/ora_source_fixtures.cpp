/*
 * Registers both source-table fixture classes with the class registry.
 */
#include "model/oracle/ora_source_fixtures.h"

#include "core/class_registry.h"

void RegisterOraSourceFixtures()
{
    RegisterClass<TSourceTSQLTable>();
    RegisterClass<TSourceMySQLTable>();
}
