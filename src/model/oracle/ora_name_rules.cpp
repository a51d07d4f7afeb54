/*
 * Holds the naming helpers of conversion: shortening plus quoting, a comparison of two objects'
 * class names, and SQL Server detection by class name.
 */
#include "model/oracle/ora_name_rules.h"

#include "model/basic_object.h"
#include "core/class_name_match.h"
#include "model/oracle/ora_name_quoting.h"

QString OracleConvertedName(TBasicObject& Target, const QString& Name)
{
    return QuoteOracleName(Target.FixUpIdentifier(Name, OracleNameLength));
}

bool IsSameClass(const TPersistent& Target, const TPersistent* ObjClass)
{
    return ObjClass && ObjClass->ClassName() == Target.ClassName();
}

bool IsOtherClass(const TPersistent& Target, const TPersistent* ObjClass)
{
    return ObjClass && ObjClass->ClassName() != Target.ClassName();
}

bool IsTSqlObject(const TPersistent* ObjClass)
{
    // A class name holding both TSQL and MySQL counts as MySQL, not as SQL Server.
    return !ClassNameContains(ObjClass, QLatin1StringView("MySQL"))
        && ClassNameContains(ObjClass, QLatin1StringView("TSQL"));
}
