#include "mysql_fixtures.h"

#include "model/class_registry.h"

namespace {

template <class TItem>
void Retarget(TBaseList* List)
{
    List->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TItem)));
}

} // namespace

TFixtureTSQLTable::TFixtureTSQLTable()
{
    Retarget<TFixtureTSQLColumn>(Columns());
}

TFixtureOracleTable::TFixtureOracleTable()
{
    Retarget<TFixtureOracleConstraint>(Constraints());
}

TFixtureTSQLSchema::TFixtureTSQLSchema()
{
    Retarget<TFixtureTSQLTable>(Tables());
}

TFixtureOracleSchema::TFixtureOracleSchema()
{
    Retarget<TFixtureOracleTable>(Tables());
}

void RegisterMySQLFixtureClasses()
{
    if (TClassRegistry::Find(QStringLiteral("TFixtureTSQLSchema"))) {
        return;
    }
    RegisterClass<TFixtureTSQLColumn>();
    RegisterClass<TFixtureTSQLTable>();
    RegisterClass<TFixtureOracleConstraint>();
    RegisterClass<TFixtureOracleTable>();
    RegisterClass<TFixtureOracleView>();
    RegisterClass<TFixtureTSQLSchema>();
    RegisterClass<TFixtureOracleSchema>();
}
