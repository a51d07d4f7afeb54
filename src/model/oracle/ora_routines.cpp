/*
 * Defines Oracle packages, package bodies, procedures, functions and triggers. Each constructor
 * turns on UseOraName, and the routines and triggers also set TOracleExtendedProperty as the item
 * class of Properties. The TransStr overrides first let a base class translate a value and then
 * adjust names, owners or definitions according to the database class of the source object. SQL
 * Server sources are detected with IsTSqlObject and MySQL sources with IsMySqlObject.
 */
#include "model/oracle/ora_routines.h"

#include "model/base_list.h"
#include "core/class_name_match.h"
#include "model/oracle/ora_definition_rules.h"
#include "model/oracle/ora_extended_property.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_name_rules.h"

namespace {

bool IsMySqlObject(const TPersistent* ObjClass)
{
    // Matches on the object's class name containing "mysql", not on its type.
    return ClassNameContains(ObjClass, QLatin1StringView("mysql"));
}

bool IsNameOrOwner(const QString& PropName)
{
    return PropName == QLatin1String("Name") || PropName == QLatin1String("Owner");
}

} // namespace

TOraclePackage::TOraclePackage()
{
    // Packages and bodies get distinct object types, otPackage and otPackageBody.
    SetObjectType(otPackage);
    UseOraName = true;
}

QString TOraclePackage::NoCompareList() const
{
    // Adds Title to the list kept by TGeneralDefinition.
    return TGeneralDefinition::NoCompareList() + QStringLiteral(" Title,");
}

QString TOraclePackage::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOraclePackage>(AObject);
}

TOraclePackageBody::TOraclePackageBody()
{
    SetObjectType(otPackageBody);
    UseOraName = true;
}

QString TOraclePackageBody::NoCompareList() const
{
    return TGeneralDefinition::NoCompareList() + QStringLiteral(" Title, ");
}

QString TOraclePackageBody::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOraclePackageBody>(AObject);
}

int TOraclePackageBody::OraID() const
{
    // The "PackageBody_" prefix and the upper-casing feed OraHash a different string than the
    // package's quoted name alone; for a quoted name X, the hash input is "PACKAGEBODY_X".
    return OraHash((QStringLiteral("PackageBody_") + OraQuotedName()).toUpper());
}

TOracleStoredProcedure::TOracleStoredProcedure()
{
    UseOraName = true;
    // The second argument is true here, unlike the false used for permission lists elsewhere.
    SetItemClass<TOracleExtendedProperty>(*Properties(), true);
}

QString TOracleStoredProcedure::NoCompareList() const
{
    return TStoredProcedure::NoCompareList() + QStringLiteral(" Title,");
}

QString TOracleStoredProcedure::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                         TDataMapList* FuncMapList)
{
    // The translation starts from TBasicObject's result, and every branch below works on that
    // text.
    const QString result = TBasicObject::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (IsTSqlObject(ObjClass)) {
        if (PropName == QLatin1String("Name")) {
            // A SQL Server name is cut to fit OracleNameLength by FixUpIdentifier; a SQL Server
            // owner passes through unchanged.
            return FixUpIdentifier(result, OracleNameLength);
        }
        if (PropName == QLatin1String("Definition")) {
            // The definition is passed to ConvertDefinitionToOracle with ctSqlSvr as its source
            // dialect, together with the caller's function map.
            return ConvertDefinitionToOracle(*this, result, ctSqlSvr, FuncMapList);
        }
    } else if (IsMySqlObject(ObjClass)) {
        // The target schema gives the procedure its owner.
        if (PropName == QLatin1String("Owner")) {
            // An empty owner is returned for any MySQL value, so the procedure takes no owner from
            // the source.
            return {};
        }
        if (PropName == QLatin1String("Definition")) {
            return ConvertDefinitionToOracle(*this, result, ctMySQL, FuncMapList);
        }
    }
    // Sources that are neither SQL Server nor MySQL, and other properties, keep the base
    // translation.
    return result;
}

QString TOracleStoredProcedure::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleStoredProcedure>(AObject);
}

TOracleUserFunction::TOracleUserFunction()
{
    UseOraName = true;
    SetItemClass<TOracleExtendedProperty>(*Properties(), true);
}

QString TOracleUserFunction::NoCompareList() const
{
    return TUserFunction::NoCompareList() + QStringLiteral(" Title, Valid, ");
}

QString TOracleUserFunction::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                      TDataMapList* FuncMapList)
{
    const QString result = TUserFunction::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only SQL Server sources are adjusted here; MySQL functions keep the base result.
    if (!IsTSqlObject(ObjClass)) {
        return result;
    }
    if (IsNameOrOwner(PropName)) {
        // Unlike procedures, a function's owner is shortened to OracleNameLength as well as its
        // name.
        return FixUpIdentifier(result, OracleNameLength);
    }
    if (PropName == QLatin1String("Definition")) {
        return ConvertDefinitionToOracle(*this, result, ctSqlSvr, FuncMapList);
    }
    return result;
}

QString TOracleUserFunction::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleUserFunction>(AObject);
}

TOracleTrigger::TOracleTrigger()
{
    UseOraName = true;
    SetItemClass<TOracleExtendedProperty>(*Properties(), true);
}

QString TOracleTrigger::NoCompareList() const
{
    return TTrigger::NoCompareList() + QStringLiteral(" TrigDef, TrigBody, Valid, ");
}

QString TOracleTrigger::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    const QString result = TTrigger::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only the name of a SQL Server trigger is shortened; its definition is not converted.
    return PropName == QLatin1String("Name") && IsTSqlObject(ObjClass) ? FixUpIdentifier(result, OracleNameLength)
                                                                       : result;
}

QString TOracleTrigger::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleTrigger>(AObject);
}
