/*
 * Adds an Oracle-only rewrite of key column names on top of TBaseColumn::TransStr.
 */
#include "model/constraint_col.h"

#include "core/class_name_match.h"
#include "core/name_quoting.h"

QString TConstraintCol::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    const QString result = TBaseColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Other properties, and sources whose class name lacks "ora", keep the base result.
    if (PropName != QLatin1String("ColName") || !ClassNameContains(ObjClass, QLatin1StringView("ora"))) {
        return result;
    }
    const auto* source = dynamic_cast<const TConstraintCol*>(ObjClass);
    if (Value.isEmpty() && source && !source->Expression.isEmpty()) {
        // An expression holding "(" is a function call, which has no column name, so the name
        // stays empty.
        if (source->Expression.contains(QLatin1Char('('))) {
            return {};
        }
        return RemoveDoubleQuotes(source->Expression);
    }
    return RemoveDoubleQuotes(Value);
}
