#include "mysql_fixtures.h"

#include "core/class_registry.h"

namespace {

template <class TItem>
void Retarget(TBaseList* List)
{
    List->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TItem)));
}

} // namespace

TMySrcTSQLTable::TMySrcTSQLTable()
{
    Retarget<TMySrcTSQLColumn>(Columns());
}

TMySrcOracleTable::TMySrcOracleTable()
{
    Retarget<TMySrcOracleConstraint>(Constraints());
}

TMySrcTSQLSchema::TMySrcTSQLSchema()
{
    Retarget<TMySrcTSQLTable>(Tables());
}

TMySrcOracleSchema::TMySrcOracleSchema()
{
    Retarget<TMySrcOracleTable>(Tables());
}

void RegisterMySQLFixtureClasses()
{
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
