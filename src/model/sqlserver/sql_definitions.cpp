/*
 * Gives each SQL Server definition object its object type, the item class of its permission list
 * and the name of the script class that writes it. The catalog also narrows the inherited list of
 * properties left out of comparison.
 */
#include "model/sqlserver/sql_definitions.h"

#include "core/class_registry.h"
#include "model/sqlserver/sql_permission.h"

TSQLDefault::TSQLDefault()
{
    SetObjectType(otDefault);
}

QString TSQLDefault::ScriptClass() const
{
    return QStringLiteral("TSQLSvrDefaultScript");
}

TSQLRule::TSQLRule()
{
    SetObjectType(otRule);
}

QString TSQLRule::ScriptClass() const
{
    return QStringLiteral("TSQLSvrRuleScript");
}

TSQLSynonym::TSQLSynonym()
{
    // Unlike the other classes here, a synonym's permissions use the 2005 permission class.
    SetItemClass<TSQL2005Permission>(*Permissions());
}

QString TSQLSynonym::ScriptClass() const
{
    return QStringLiteral("TSQLSvrSynonymScript");
}

TXMLSchemaCollection::TXMLSchemaCollection()
{
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TXMLSchemaCollection::ScriptClass() const
{
    return QStringLiteral("TSQLSvrXMLSchemaCollectionScript");
}

TDiagram::TDiagram()
{
    SetObjectType(otDiagram);
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TDiagram::ScriptClass() const
{
    return QStringLiteral("TSQLSvrDiagramScript");
}

TSQLCatalog::TSQLCatalog()
{
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TSQLCatalog::NoCompareList() const
{
    // The list is written as space, name, comma, so removing " Principal," takes out that one name
    // and leaves the rest of the inherited list.
    return TCatalog::NoCompareList().remove(QStringLiteral(" Principal,"));
}

QString TSQLDatabaseProperties::ScriptClass() const
{
    return QStringLiteral("TSQLSvrDBScript");
}

void RegisterSQLServerDefinitionClasses()
{
    RegisterClass<TSQLDefault>();
    RegisterClass<TSQLRule>();
    RegisterClass<TSQLSynonym>();
    RegisterClass<TXMLSchemaCollection>();
    RegisterClass<TDiagram>();
    RegisterClass<TSQLCatalog>();
    RegisterClass<TSQLDatabaseProperties>();
}
