/*
 * TSQLBaseObject creates its owned Properties and Permissions lists, named by their list kinds;
 * TSQLDefinition makes TSQLPermission the item class of its inherited Permissions list; both are
 * registered.
 */
#include "model/sqlserver/sql_bases.h"

#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_permission.h"
#include "model/list_kind.h"

TSQLBaseObject::TSQLBaseObject()
    : FProperties(MakeList<TExtendedProperty>(ListKindName(lkProperties))),
      FPermissions(MakeList<TSQL2005Permission>(ListKindName(lkPermissions)))
{
}

TSQLBaseObject::~TSQLBaseObject() = default;

TSQLDefinition::TSQLDefinition()
{
    SetItemClass<TSQLPermission>(*Permissions());
}

void RegisterSQLServerBaseClasses()
{
    RegisterClass<TSQLBaseObject>();
    RegisterClass<TSQLDefinition>();
}
