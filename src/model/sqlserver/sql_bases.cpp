#include "model/sqlserver/sql_bases.h"

#include "model/class_registry.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_permission.h"

TSQLBaseObject::TSQLBaseObject()
    : FProperties(std::make_unique<TBaseList>(QStringLiteral("Properties"),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty)))),
      FPermissions(std::make_unique<TBaseList>(QStringLiteral("Permissions"),
                                               &TClassRegistry::ClassOf(typeid(TSQL2005Permission))))
{
}

TSQLBaseObject::~TSQLBaseObject() = default;

TSQLDefinition::TSQLDefinition()
{
    UsePermissionClass<TSQLPermission>(*Permissions());
}

void RegisterSQLServerBaseClasses()
{
    RegisterClass<TSQLBaseObject>();
    RegisterClass<TSQLDefinition>();
}
