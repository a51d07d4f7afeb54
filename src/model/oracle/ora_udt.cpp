/*
 * Gives an Oracle user-defined type its Oracle rules. Its extended properties use the Oracle
 * class, extra names are kept out of comparison, and T-SQL names are cut to Oracle length. Each
 * time a raw size is set, SetRawSize recomputes the size text for the element type through
 * ElementSizeText.
 */
#include "model/oracle/ora_udt.h"

#include "model/oracle/ora_extended_property.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_name_rules.h"
#include "core/format_invariant.h"

namespace {

// The largest NUMBER precision, written for an element that gives only a
// scale.
constexpr int MaxNumberPrecision = 38;

} // namespace

TOracleUDT::TOracleUDT()
{
    UseOraName = true;
    SetItemClass<TOracleExtendedProperty>(*Properties(), true);
}

QString TOracleUDT::NoCompareList() const
{
    return TUDT::NoCompareList()
        + QStringLiteral(" SuperOwner, SuperName, ElementOwner, ElementName, Title, BodyTitle, ");
}

QString TOracleUDT::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    const QString result = TUDT::TransStr(Value, PropName, ObjClass, FuncMapList);
    return PropName == QLatin1String("Name") && IsTSqlObject(ObjClass) ? FixUpIdentifier(result, OracleNameLength)
                                                                       : result;
}

QString TOracleUDT::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleUDT>(AObject);
}

void TOracleUDT::SetRawSize(int Value)
{
    TUDT::SetRawSize(Value);
    SetSizeText(ElementSizeText(Value));
}

QString TOracleUDT::ElementSizeText(int Value) const
{
    // The commas around the name make the lookup match whole names only: ",CHAR," is not found
    // inside ",VARCHAR2,". Matching is case-sensitive, so "number" gets no size.
    const QString element = QLatin1Char(',') + ElementName + QLatin1Char(',');
    if (QStringLiteral(",CHAR,NCHAR,VARCHAR2,NVARCHAR2,UROWID,RAW,").contains(element)) {
        return QString::number(Value);
    }
    if (element == QLatin1String(",NUMBER,")) {
        // Any positive scale is written: NUMBER(5,1) must not lose its decimal.
        if (Precision >= 0) {
            // E.g. NUMBER(5,1) gives "5, 1" and NUMBER(5,0) gives "5". With no precision but a
            // scale of 2 it gives "38, 2", and with neither it gives an empty text.
            return Scale > 0 ? FormatInvariant(QStringLiteral("%d, %d"), Precision, Scale) : QString::number(Precision);
        }
        return Scale >= 0 ? FormatInvariant(QStringLiteral("%d, %d"), MaxNumberPrecision, Scale) : QString();
    }
    if (element == QLatin1String(",FLOAT,")) {
        return QString::number(Precision);
    }
    if (element == QLatin1String(",TIMESTAMP,")) {
        return QString::number(Scale);
    }
    return {};
}
