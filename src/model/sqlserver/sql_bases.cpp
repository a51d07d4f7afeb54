#include "model/sqlserver/sql_bases.h"

#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_permission.h"

TSQLBaseObject::TSQLBaseObject()
    : FProperties(MakeItemList<TExtendedProperty>("Properties")),
      FPermissions(MakeItemList<TSQL2005Permission>("Permissions"))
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
