/*
 * Converts extended properties read from another server's catalog into this model and orders them
 * for lists. TransStr first applies the base conversion and then the Oracle-specific step.
 * TransOracleStr depends on the order in which properties are published, so Parent and OwnerType
 * must already be set when PropName arrives.
 */
#include "model/extended_property.h"

#include "core/class_name_match.h"
#include "core/locale_compare.h"
#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/text_routines.h"

namespace {

// A source counts as Oracle when its class name contains "ora".
bool IsOracleObject(const TPersistent* ObjClass)
{
    return ClassNameContains(ObjClass, QLatin1String("ora"));
}

// Comments carry line breaks in the server's own form; descriptions use CR LF.
QString CleanOracleValue(const QString& Value)
{
    return NormalizeLineBreaks(RemoveDoubleQuotes(Value));
}

// Sort key of owner name, type description, owner type and property name, separated by single
// spaces.
QString SortText(const TExtendedProperty& Item)
{
    return FormatInvariant(QStringLiteral("%s %s %s %s"), Item.OwnerName(), Item.TypeDesc(), Item.OwnerType(),
                           Item.PropName());
}

} // namespace

TExtendedProperty::TExtendedProperty()
    : FPropValue(QString()), FPropValueDT(QStringLiteral("nvarchar"))
{
}

QString TExtendedProperty::DisplayName() const
{
    return FPropName;
}

// Unlike SortText, this leaves out TypeDesc.
QString TExtendedProperty::Get_SortValue() const
{
    return FormatInvariant(QStringLiteral("%s %s %s"), FOwnerName, FOwnerType, FPropName);
}

QString TExtendedProperty::NoCompareList() const
{
    return TBasicObject::NoCompareList() + QStringLiteral(" TypeDesc, ");
}

int TExtendedProperty::Get_ObjectScriptPosition() const
{
    return 98;
}

QString TExtendedProperty::TransStr(const QString& Value, const QString& APropName, const TPersistent* ObjClass,
                                    TDataMapList* FuncMapList)
{
    const QString result = TBasicObject::TransStr(Value, APropName, ObjClass, FuncMapList);
    return IsOracleObject(ObjClass) ? TransOracleStr(result, APropName) : result;
}

QString TExtendedProperty::TransOracleStr(const QString& Value, const QString& APropName)
{
    // The incoming name is discarded: every Oracle comment becomes "MS_Description", whatever the
    // source name was.
    if (SameText(APropName, QLatin1String("PropName"))) {
        // Published order puts the parent and owner before the name, so they
        // are in place here. A table comment names the table as its owner.
        if (!SameText(FOwnerType, QLatin1String("Column"))) {
            // For a table comment, the parent becomes the owner, and Parent and ParentType are
            // emptied so the property sits on the object itself.
            FOwnerName = FParent;
            FParent.clear();
            FParentType.clear();
        }
        return QStringLiteral("MS_Description");
    }
    if (SameText(APropName, QLatin1String("PropValue"))) {
        return CleanOracleValue(Value);
    }
    // Every other text property only loses its double quotes.
    return RemoveDoubleQuotes(Value);
}

QVariant TExtendedProperty::TransVariant(const QVariant& Value, const QString& APropName,
                                         const TPersistent* ObjClass, TDataMapList*)
{
    // Only PropValue of an Oracle source is cleaned; every other value passes through unchanged.
    if (IsOracleObject(ObjClass) && SameText(APropName, QLatin1String("PropValue"))) {
        return QVariant(CleanOracleValue(Value.toString()));
    }
    return Value;
}

void TExtendedProperty::SetTableView(TPersistent*, TPersistent*) {}

int TExtendedProperty::SortProperty(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TExtendedProperty*>(Item1);
    const auto* b = dynamic_cast<const TExtendedProperty*>(Item2);
    // Ties in SortText, and pairs that are not both extended properties, give 0.
    return a && b ? CompareTextLocale(SortText(*a), SortText(*b)) : 0;
}
