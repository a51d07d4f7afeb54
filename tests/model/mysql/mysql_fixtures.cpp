/*
 * The constructors set the fixture tables' column or constraint lists and the fixture schemas'
 * table lists to hold the matching fixture classes. RegisterMySQLFixtureClasses then adds all
 * seven classes to the registry.
 */
#include "mysql_fixtures.h"

#include "model/list_helpers.h"

TMySrcTSQLTable::TMySrcTSQLTable()
{
    SetItemClass<TMySrcTSQLColumn>(*Columns());
}

TMySrcOracleTable::TMySrcOracleTable()
{
    SetItemClass<TMySrcOracleConstraint>(*Constraints());
}

TMySrcTSQLSchema::TMySrcTSQLSchema()
{
    SetItemClass<TMySrcTSQLTable>(*Tables());
}

TMySrcOracleSchema::TMySrcOracleSchema()
{
    SetItemClass<TMySrcOracleTable>(*Tables());
}

void RegisterMySQLFixtureClasses()
{
    // TMySrcTSQLSchema is registered near the end, so finding it is taken to mean an earlier call
    // already ran, and a repeat call returns at once.
    if (TClassRegistry::Find(QStringLiteral("TMySrcTSQLSchema"))) {
        return;
    }
    RegisterClass<TMySrcTSQLColumn>();
    RegisterClass<TMySrcTSQLTable>();
    RegisterClass<TMySrcOracleConstraint>();
    RegisterClass<TMySrcOracleTable>();
    RegisterClass<TMySrcOracleView>();
    RegisterClass<TMySrcTSQLSchema>();
    RegisterClass<TMySrcOracleSchema>();
}
