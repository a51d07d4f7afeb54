/*
 * Turns an extended property of another server into an Oracle comment during conversion. TransStr
 * rewrites the owner fields when the property name arrives and blanks the name. SetTableView marks
 * properties on constraints and indexes so they are not copied.
 */
#include "model/oracle/ora_extended_property.h"

#include "core/text_routines.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_name_rules.h"

QString TOracleExtendedProperty::TransStr(const QString& Value, const QString& APropName,
                                          const TPersistent* ObjClass, TDataMapList* FuncMapList)
{
    const QString result = TExtendedProperty::TransStr(Value, APropName, ObjClass, FuncMapList);
    // Values of the same class, and every other property, keep the base conversion.
    if (!IsOtherClass(*this, ObjClass) || !SameText(APropName, QLatin1StringView("propname"))) {
        return result;
    }
    // The owner fields come before the name in published order, so they
    // are in place here.
    if (SameText(OwnerType(), QLatin1StringView("column"))) {
        // For a column, both owner fields stay where they are and are quoted for Oracle.
        SetOwnerName(QuoteOracleName(OwnerName()));
        SetParent(QuoteOracleName(Parent()));
    } else {
        // For any other owner, the owner's name and type move into the parent fields and the owner
        // name is emptied.
        SetParent(QuoteOracleName(OwnerName()));
        SetOwnerName(QString());
        SetParentType(OwnerType());
    }
    // An empty name is returned because an Oracle comment carries no property name.
    return {};
}

void TOracleExtendedProperty::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TExtendedProperty::SetTableView(TableViewObject, OriginalObject);
    if (IsOtherClass(*this, OriginalObject)
        && (SameText(OwnerType(), QLatin1StringView("constraint")) || SameText(OwnerType(), QLatin1StringView("index")))) {
        // AbortCopy is set only after the base binding has run.
        AbortCopy = true;
    }
}
