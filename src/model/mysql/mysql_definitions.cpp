/*
 * Translation hooks that bring views, triggers, stored procedures, user functions and permissions
 * from SQL Server or Oracle into MySQL. Each TransStr first checks the source's class name. Oracle
 * names lose their double quotes and SQL Server owners are emptied. Definitions pass through
 * RewriteDefinition, which runs the target's map parser and adds the parser's alerts as conversion
 * warnings. Function kinds and permissions that MySQL cannot hold set AbortCopy, so the object is
 * left out of the copy.
 */
#include "model/mysql/mysql_definitions.h"

#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/conversion_alert.h"
#include "model/list_helpers.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "core/name_quoting.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

namespace {

bool Is(const QString& PropName, const char* Name)
{
    return PropName == QLatin1String(Name);
}

// Tested first in each hook, so an Oracle source never reaches the SQL Server rules.
bool FromOracle(const TPersistent* Source)
{
    return ClassNameContains(Source, QLatin1StringView("oracle"));
}

// Text rewritten from the dialect From into MySQL's by Target's mapper,
// with the names and owners of the conversion.
QString RewriteDefinition(const TBaseObject& Target, const QString& Text, TCvtType From,
                          const TDataMapList* FuncMapList, const TPersistent* Source)
{
    // Without a map list, the parser gets no name map and no owners.
    const TMapName* names = FuncMapList ? FuncMapList->MapNames() : nullptr;
    const QStringList owners = FuncMapList ? FuncMapList->SchemaList : QStringList();
    TMapParser* parser = Target.MapParser();
    const QString result = parser->CvtSrcToTgtDef(Text, From, ctMySQL, names, owners);
    // Named as the user knows the object: by the source's name.
    const auto* source = dynamic_cast<const TBaseObject*>(Source);
    AddConstructWarnings(FuncMapList, source ? source->DisplayName() : Target.DisplayName(),
                         parser->ConversionAlerts());
    return result;
}

// The common hook of MySQL triggers and routines; AppendGo ends a rewritten
// SQL Server text with a batch separator.
QString TransRoutineStr(TBaseDefinition& Target, const QString& Value, const QString& PropName,
                        const TPersistent* ObjClass, const TDataMapList* FuncMapList, bool AppendGo)
{
    if (FromOracle(ObjClass)) {
        if (Is(PropName, "Name") || Is(PropName, "Owner")) {
            return RemoveDoubleQuotes(Value);
        }
        if (Is(PropName, "Definition")) {
            // Also kept in MappedDef, not only returned.
            Target.MappedDef = RewriteDefinition(Target, Value, ctOracle, FuncMapList, ObjClass);
            return Target.MappedDef;
        }
        return Value;
    }
    // A null source, or a MySQL-to-MySQL copy, keeps every value.
    if (!ObjClass || ClassNameContains(ObjClass, QLatin1StringView("mysql"))) {
        return Value;
    }
    // SQL Server owners are emptied, so the MySQL object has no owner.
    if (Is(PropName, "Owner")) {
        return {};
    }
    if (Is(PropName, "Definition")) {
        QString result = RewriteDefinition(Target, Value, ctSqlSvr, FuncMapList, ObjClass);
        // GO is added only to a non-empty rewrite, so an empty result stays empty.
        if (AppendGo && !result.isEmpty()) {
            result += QStringLiteral("\r\nGO");
        }
        // MappedDef gets the same string that is returned, GO included.
        Target.MappedDef = result;
        return result;
    }
    return Value;
}

} // namespace

// Makes the view's child lists create MySQL permissions, indexes, columns and triggers.
TMySQLView::TMySQLView()
{
    SetItemClass<TMySQLPermission>(*Permissions());
    SetItemClass<TMySQLIndex>(*Indexes());
    SetItemClass<TMySQLColumn>(*Columns());
    SetItemClass<TMySQLTrigger>(*Triggers());
}

QString TMySQLView::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    // Unlike routines: Oracle column names also lose their quotes, Oracle text is wrapped in
    // CREATE VIEW first, and MappedDef is never set.
    if (FromOracle(ObjClass)) {
        if (Is(PropName, "ColName") || Is(PropName, "Name") || Is(PropName, "Owner")) {
            return RemoveDoubleQuotes(Value);
        }
        if (!Is(PropName, "Definition")) {
            return Value;
        }
        QString text = Value;
        // An Oracle view's text is its query alone.
        if (const auto* view = dynamic_cast<const TBaseView*>(ObjClass)) {
            // A view V1 with the query SELECT 1 becomes "CREATE VIEW `V1` AS", a line break and
            // then the query, so the parser sees a whole statement.
            text = QStringLiteral("CREATE VIEW %1 AS\r\n%2")
                       .arg(QuoteWith(RemoveDoubleQuotes(view->Name()), QLatin1Char('`')), Value);
        }
        return RewriteDefinition(*this, text, ctOracle, FuncMapList, ObjClass);
    }
    // Only a source whose class name holds "tsql" is converted further; MySQL and any other
    // sources keep their values.
    if (!ClassNameContains(ObjClass, QLatin1StringView("tsql"))) {
        return Value;
    }
    if (Is(PropName, "Owner")) {
        return {};
    }
    if (Is(PropName, "Definition")) {
        return RewriteDefinition(*this, Value, ctSqlSvr, FuncMapList, ObjClass);
    }
    return Value;
}

TMySQLTrigger::TMySQLTrigger()
{
    SetItemClass<TMySQLPermission>(*Permissions());
}

QString TMySQLTrigger::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                TDataMapList* FuncMapList)
{
    // true: a trigger's SQL Server rewrite ends with GO.
    return TransRoutineStr(*this, Value, PropName, ObjClass, FuncMapList, true);
}

TMySQLStoredProcedure::TMySQLStoredProcedure()
{
    SetItemClass<TMySQLPermission>(*Permissions());
}

QString TMySQLStoredProcedure::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                        TDataMapList* FuncMapList)
{
    return TransRoutineStr(*this, Value, PropName, ObjClass, FuncMapList, false);
}

TMySQLUserFunction::TMySQLUserFunction()
{
    SetItemClass<TMySQLPermission>(*Permissions());
}

QString TMySQLUserFunction::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                     TDataMapList* FuncMapList)
{
    return TransRoutineStr(*this, Value, PropName, ObjClass, FuncMapList, false);
}

int TMySQLUserFunction::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    // Any FunctionType above ftScalar, from a source whose class name holds "function", aborts the
    // copy. The warning uses the source's name, or this function's own name if the source is not a
    // TBaseObject.
    if (Is(PropName, "FunctionType") && Value > ftScalar &&
        ClassNameContains(ObjClass, QLatin1StringView("function"))) {
        AbortCopy = true;
        const auto* source = dynamic_cast<const TBaseObject*>(ObjClass);
        AddConversionWarning(FuncMapList,
                             QStringLiteral("Function %1 returns a table or is not written in SQL; MySQL has no such "
                                            "function and it is left out")
                                 .arg(source ? source->Name() : Name()));
    }
    return Value;
}

QString TMySQLPermission::TransStr(const QString& Value, const QString& /*PropName*/, const TPersistent* ObjClass,
                                   TDataMapList* /*FuncMapList*/)
{
    // AbortCopy alone keeps the permission out; the value is still returned. A call with no source
    // class changes nothing.
    if (ObjClass) {
        AbortCopy = true;
    }
    return Value;
}
