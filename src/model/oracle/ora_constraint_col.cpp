/*
 * A key column name that comes from another class is shortened and quoted by OracleConvertedName
 * after the base conversion.
 */
#include "model/oracle/ora_constraint_col.h"

#include "model/oracle/ora_name_rules.h"

QString TOracleConstraintCol::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                       TDataMapList* FuncMapList)
{
    const QString result = TConstraintCol::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (PropName == QLatin1String("ColName") && IsOtherClass(*this, ObjClass)) {
        return OracleConvertedName(*this, result);
    }
    return result;
}
