/*
 * Controls how SQL Server permission entries sort and compare, and how their values are translated
 * when they are copied from an object of another class. It also registers both permission classes.
 */
#include "model/sqlserver/sql_permission.h"

#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "core/format_invariant.h"

QString TSQLPermission::Get_SortValue() const
{
    // Builds a blank-separated sort key. For example, User "bob", ActionName "SELECT", ProtectType
    // 1 and Column "" give "bob SELECT 1  ", with two trailing blanks.
    return FormatInvariant(QStringLiteral("%s %s %d %s "), User, ActionName, ProtectType, Column);
}

QString TSQLPermission::NoCompareList() const
{
    return TPermission::NoCompareList() + QStringLiteral(" Action,");
}

QString TSQLPermission::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    // A source whose class name lacks "sql" sets AbortCopy. The value is still translated and
    // returned below.
    if (!ClassNameContains(ObjClass, QLatin1StringView("sql"))) {
        AbortCopy = true;
    }
    QString result = TPermission::TransStr(Value, PropName, ObjClass, FuncMapList);
    // An action name that is still empty after the base translation falls back to
    // ActionAsString().
    if (PropName == QLatin1String("ActionName") && result.isEmpty()) {
        result = ActionAsString();
    } else if (PropName == QLatin1String("OwnerClass") && ObjClass != this
               && dynamic_cast<const TSQL2005Permission*>(ObjClass)) {
        // Owner data from a different TSQL2005Permission object switches IncludeOwner off.
        IncludeOwner = false;
    }
    return result;
}

QString TSQL2005Permission::TransStr(const QString& Value, const QString&, const TPersistent*, TDataMapList*)
{
    return Value;
}

void RegisterSQLServerPermissionClasses()
{
    RegisterClass<TSQLPermission>();
    RegisterClass<TSQL2005Permission>();
}
