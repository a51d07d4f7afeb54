/*
 * Defines the SQL Server trigger classes. Their constructors choose the permission item class, and
 * translation first lets the generic trigger convert the text, then converts it from the source
 * dialect. A MySQL trigger's event sets the three firing flags, which TriggerTypeName joins into
 * the statement list a script writes.
 */
#include "model/sqlserver/sql_triggers.h"

#include "model/base_list.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/sqlserver/definition_conversion.h"
#include "model/list_helpers.h"

#include <QStringList>

TSQLTrigger::TSQLTrigger()
{
    SetItemClass(*Permissions(), u"TSQLPermission");
}

QString TSQLTrigger::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                              TDataMapList* FuncMapList)
{
    // The base translation runs first, and its output is converted as routine code with the same
    // property name and source class.
    return ConvertCodeFromDialect(*this, TSQLCodeKind::Routine,
                                  TTrigger::TransStr(Value, PropName, ObjClass, FuncMapList), PropName, ObjClass,
                                  FuncMapList);
}

void TSQLTrigger::TransUnkStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass)
{
    // Only a MySQL TriggerEvent reaches SetFiringEvent; every other value keeps just the base
    // handling.
    TTrigger::TransUnkStr(Value, PropName, ObjClass);
    if (PropName == QLatin1String("TriggerEvent") && ClassNameIs(ObjClass, u"TMySQLTrigger")) {
        SetFiringEvent(Value);
    }
}

void TSQLTrigger::SetFiringEvent(const QString& Event)
{
    // Each flag is set by its own comparison, so "Update" sets IsUpdate and clears the others, and
    // an unknown event clears all three.
    const QString event = Event.toLower();
    IsInsert = event == QLatin1String("insert");
    IsUpdate = event == QLatin1String("update");
    IsDelete = event == QLatin1String("delete");
    IsInsteadOf = false;
}

QString TSQLTrigger::ScriptClass() const
{
    return QStringLiteral("TSQLSvrTriggerScript");
}

QString TSQLTrigger::TriggerTypeName() const
{
    // With IsInsert and IsDelete set, this yields "INSERT, DELETE".
    QStringList statements;
    if (IsInsert) {
        statements << QStringLiteral("INSERT");
    }
    if (IsUpdate) {
        statements << QStringLiteral("UPDATE");
    }
    if (IsDelete) {
        statements << QStringLiteral("DELETE");
    }
    return statements.join(QStringLiteral(", "));
}

TSQL2005Trigger::TSQL2005Trigger()
{
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

void RegisterSQLServerTriggerClasses()
{
    RegisterClass<TSQLTrigger>();
    RegisterClass<TSQLAZTrigger>();
    RegisterClass<TSQL2005Trigger>();
    RegisterClass<TSQL2008Trigger>();
    RegisterClass<TSQL2014Trigger>();
}
