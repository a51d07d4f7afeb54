/*
 * Sets up TUDT objects, keeps the numeric size and its text in step, and flags a conversion to
 * abort when UDTType is above utUserDefined and the source's UDT class cannot be carried over.
 */
#include "model/udt.h"

namespace {

bool IsUnconvertibleSource(const TPersistent& Source, const TPersistent& Target)
{
    const QString source = Source.ClassName();
    // A TSQL2008UDT source is always refused. A TSQLUDT source is refused only when the target has
    // another class name, so copying from TSQLUDT to TSQLUDT goes ahead.
    return source == QLatin1String("TSQL2008UDT")
        || (source == QLatin1String("TSQLUDT") && source != Target.ClassName());
}

} // namespace

TUDT::TUDT()
{
    SetObjectType(otUDT);
}

void TUDT::SetRawSize(int Value)
{
    FRawSize = Value;
    // For example, SetRawSize(50) makes Size() return "50".
    FSize = QString::number(Value);
}

QString TUDT::NoCompareList() const
{
    return TBaseDefinition::NoCompareList() + QStringLiteral(" Precision, Scale, RawSize, DefaultID, RuleID,");
}

int TUDT::Get_ObjectScriptPosition() const
{
    return 5;
}

int TUDT::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass, TDataMapList*)
{
    // The check runs only for the UDTType property. A null ObjClass never aborts, and the value is
    // returned unchanged either way.
    if (PropName == QLatin1String("UDTType") && Value > utUserDefined && ObjClass
        && IsUnconvertibleSource(*ObjClass, *this)) {
        AbortCopy = true;
    }
    return Value;
}

void TUDT::SetTableView(TPersistent*, TPersistent*) {}
