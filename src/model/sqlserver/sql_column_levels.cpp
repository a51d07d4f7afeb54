/*
 * Carries a column's string and integer properties from a column of another class into this SQL
 * Server level. Each TransStr or TransInt override first takes its parent's result. It then
 * returns that result when there is no source or the source has the same class. Otherwise it
 * lowers types the target lacks, clears features the target lacks, or warns. DataType must be
 * translated before BaseType, Collation and the sizes, because DowngradeTypeProperty records
 * OrgDataType from it and those later steps compare that record with DataType.
 */
#include "model/sqlserver/sql_columns.h"

#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_name_match.h"
#include "model/conversion_alert.h"
#include "model/sqlserver/sql_type_text.h"
#include "core/format_invariant.h"
#include "core/text_routines.h"

// The conversion of a column between SQL Server levels: types a lower level
// lacks become the nearest type it has, with a size to match.

namespace {

using L = QLatin1StringView;

// False for a null Source; Target is dereferenced without a check, so callers pass this. Exact
// class names are compared, so a subclass counts as a different class.
bool SameClass(const TPersistent* Source, const TPersistent* Target)
{
    return Source && Source->ClassName() == Target->ClassName();
}

template <class T>
bool Is(const TPersistent* Object)
{
    // True for T and every subclass: Is<TSQL2008Column> also holds for 2016, 2017 and Azure V12
    // columns.
    return dynamic_cast<const T*>(Object) != nullptr;
}

bool IsMySQLOrOracle(const TPersistent* Object)
{
    // Matched by substring of the class name, so any class whose name contains either word counts.
    return ClassNameContains(Object, L("MySQL")) || ClassNameContains(Object, L("Oracle"));
}

bool IsJsonLevel(const TPersistent* Object)
{
    // TSQL2017Column also passes, through its TSQL2016Column base.
    return Is<TSQL2016Column>(Object) || Is<TSQLAzure12Column>(Object);
}

bool UsesJsonFunction(const QString& Value)
{
    // A case-insensitive substring test, so a name inside a string literal or a longer identifier
    // also matches.
    return Value.contains(L("json_value"), Qt::CaseInsensitive) || Value.contains(L("json_query"), Qt::CaseInsensitive)
        || Value.contains(L("json_modify"), Qt::CaseInsensitive);
}

void WarnJsonFunction(const TPersistent* ObjClass, const TDataMapList* FuncMapList)
{
    const auto* source = dynamic_cast<const TColumn*>(ObjClass);
    const QString name = source ? source->ColName() : QString();
    // The table's display name is added only when the source column has a table; a source that is
    // not a column gives an empty name.
    const QString text = source && source->InTable
        ? FormatInvariant(QStringLiteral("Column %s in %s contains a target unsupported json_ function"), name,
                          source->InTable->DisplayName())
        : FormatInvariant(QStringLiteral("Column %s contains a target unsupported json_ function"), name);
    AddConversionWarning(FuncMapList, text);
}

} // namespace

QString TSQLBaseColumn::DowngradeDataType(const QString& Value, int AClasstype) const
{
    // Tests run on a lowercase copy, but an unmatched type is returned with its own case and size
    // suffix. A matched type loses its suffix, e.g. datetime2(7) becomes datetime and geography
    // becomes varchar.
    const QString type = Value.toLower();
    // datetime and smalldatetime match none of these tests and stay as they are.
    if (type.contains(L("datetimeoffset")) || type.contains(L("datetime2")) || type.contains(L("time("))
        || type == L("time") || type.contains(L("date(")) || type == L("date")) {
        return QStringLiteral("datetime");
    }
    if (type.contains(L("geography")) || type.contains(L("geometry")) || type.contains(L("hierarchyid"))) {
        return QStringLiteral("varchar");
    }
    // xml becomes ntext only for a 2000 target (AClasstype 1); a 2005 target keeps it.
    if (AClasstype == 1 && type.contains(L("xml"))) {
        return QStringLiteral("ntext");
    }
    return Value;
}

int TSQLBaseColumn::DowngradeSize(int Value, const QString& PropName, int) const
{
    // OrgDataType is the type recorded by DowngradeTypeProperty; when it still equals DataType,
    // the type was not replaced and the size passes through.
    if (OrgDataType == DataType) {
        return Value;
    }
    const QString original = OrgDataType.toLower();
    // A substring test, so datetime2, datetimeoffset, date and time all count, e.g. a datetime2(7)
    // column gets Precision 23 and Scale 3.
    const bool temporal = original.contains(L("date")) || original.contains(L("time"));
    if (PropName == L("Precision") && temporal) {
        return 23;   // datetime's
    }
    if (PropName == L("Scale") && temporal) {
        return 3;
    }
    if (PropName != L("RawSize")) {
        return Value;
    }
    // The spatial and hierarchy types became varchar, which gets 50 here.
    if (IsSQLType(original, {L("geography"), L("geometry"), L("hierarchyid")})) {
        return 50;
    }
    // Only the bare date and time types get 8; datetime2 and datetimeoffset keep Value.
    if (original == L("date") || original == L("time")) {
        return 8;
    }
    return Value;
}

QString TSQLBaseColumn::CollationForDowngrade(const QString& Value, const TPersistent* ObjClass) const
{
    // Only a column whose type was replaced and is now varchar takes another collation; ntext
    // lowered from xml keeps Value.
    if (OrgDataType == DataType || !IsSQLType(DataType, {L("varchar")})) {
        return Value;
    }
    const auto* source = dynamic_cast<const TColumn*>(ObjClass);
    // Without a table and schema to read the database collation from, the value is kept.
    if (!source || !source->InTable || !source->InTable->ParentSchema) {
        return Value;
    }
    return source->InTable->ParentSchema->DatabaseCollation;
}

std::optional<QString> TSQLBaseColumn::DowngradeTypeProperty(const QString& Value, const QString& PropName,
                                                             int AClasstype)
{
    // Only DataType records the original type, and BaseType is lowered from its own Value, so
    // DataType must be translated first.
    if (PropName == L("DataType")) {
        OrgDataType = Value;
    }
    if (PropName == L("DataType") || PropName == L("BaseType")) {
        return DowngradeDataType(Value, AClasstype);
    }
    return std::nullopt;
}

QString TSQLColumn::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    QString result = TSQLBaseColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    // The base conversion from MySQL or Oracle runs first; the rest applies only between different
    // classes.
    if (!ObjClass || SameClass(ObjClass, this)) {
        return result;
    }
    // lowered holds when the source is 2008 or later and this column is a TSQLColumn,
    // TSQLParamColumn or TSQL2005Column, the classes here that are neither 2008-based nor Azure.
    const bool lowered = Is<TSQL2008Column>(ObjClass) && !Is<TSQL2008Column>(this) && !Is<TSQLAzureColumn>(this);
    if (lowered && PropName == L("DataType")) {
        // The dereference holds because DowngradeTypeProperty always returns a value for DataType;
        // this call also records OrgDataType.
        return *DowngradeTypeProperty(Value, PropName, 2);
    }
    if (lowered && PropName == L("BaseType")) {
        // The text before any parenthesis, e.g. datetime2 from datetime2(7); if that type was
        // replaced, BaseType follows the already lowered DataType.
        const QString original = TextBeforeParenthesis(OrgDataType);
        const bool replaced = IsSQLType(original, {L("date"), L("time"), L("datetime2"), L("datetimeoffset"),
                                                   L("geography"), L("geometry"), L("hierarchyid")});
        return replaced ? DataType : result;
    }
    if (lowered && PropName == L("Collation")) {
        return CollationForDowngrade(result, ObjClass);
    }
    // From any class whose name contains Oracle, the user-type owner is emptied, whether or not
    // the type was lowered.
    if (PropName == L("UDTOwner") && ClassNameContains(ObjClass, L("Oracle"))) {
        return {};
    }
    return result;
}

QString TSQL2005Column::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    const QString result = TSQLColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Acts only from a 2008-or-later source into a column outside that family.
    if (!ObjClass || SameClass(ObjClass, this) || !Is<TSQL2008Column>(ObjClass) || Is<TSQL2008Column>(this)) {
        return result;
    }
    // Other properties keep the parent's result. For BaseType this returns DowngradeDataType of
    // the raw Value in place of TSQLColumn's choice, e.g. geography becomes varchar.
    return DowngradeTypeProperty(Value, PropName, 2).value_or(result);
}

int TSQL2005Column::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    const int result = TSQLColumn::TransInt(Value, PropName, ObjClass, FuncMapList);
    // Only another class derived from TSQLColumn has its sizes lowered; a null source fails that
    // test.
    if (SameClass(ObjClass, this) || !Is<TSQLColumn>(ObjClass)) {
        return result;
    }
    // Returns Value unless the DataType pass replaced the type, i.e. OrgDataType differs from
    // DataType.
    return DowngradeSize(Value, PropName, 1);
}

QString TSQL2000Column::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    const QString result = TSQLBaseColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only sources derived from TSQLColumn whose class name contains neither MySQL nor Oracle are
    // lowered.
    if (!ObjClass || SameClass(ObjClass, this) || !Is<TSQLColumn>(ObjClass) || IsMySQLOrOracle(ObjClass)) {
        return result;
    }
    if (PropName == L("Collation")) {
        return CollationForDowngrade(result, ObjClass);
    }
    // Level 1 also turns xml into ntext.
    return DowngradeTypeProperty(Value, PropName, 1).value_or(result);
}

int TSQL2000Column::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    const int result = TSQLBaseColumn::TransInt(Value, PropName, ObjClass, FuncMapList);
    if (SameClass(ObjClass, this) || !Is<TSQLColumn>(ObjClass)) {
        return result;
    }
    return DowngradeSize(Value, PropName, 1);
}

QString TSQL2008Column::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    // For this class and its subclasses the two parent steps leave the type alone, since this
    // class is 2008-based.
    QString result = TSQL2005Column::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (!ObjClass || SameClass(ObjClass, this)) {
        return result;
    }
    // The exact class name is compared, so this applies only to TMySQLColumn itself and only when
    // a map list is given; the JSON check is skipped for it.
    if (ObjClass->ClassName() == L("TMySQLColumn") && FuncMapList) {
        // MySQL keeps fractions of seconds that datetime would round away.
        if (PropName == L("BaseType") && result == L("datetime")) {
            // DataType is set as well, so the column's two type properties agree.
            DataType = QStringLiteral("datetime2");
            result = DataType;
        }
        return result;
    }
    const bool jsonDropped = IsJsonLevel(ObjClass) && !IsJsonLevel(this);
    // Tests the incoming Value and only warns; the expression is not rewritten here.
    if (jsonDropped && (PropName == L("DefaultValue") || PropName == L("ComputedValue")) && UsesJsonFunction(Value)) {
        WarnJsonFunction(ObjClass, FuncMapList);
    }
    return result;
}

QString TSQLAzureColumn::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                  TDataMapList* FuncMapList)
{
    QString result = TSQLColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only DefaultValue from another class derived from TSQLColumn is rewritten; a null source
    // fails the Is test.
    if (SameClass(ObjClass, this) || !Is<TSQLColumn>(ObjClass) || PropName != L("DefaultValue")) {
        return result;
    }
    const QString oldFunction = QStringLiteral("newsequentialid()");
    // Only the first occurrence is replaced, found case-insensitively, e.g. (NEWSEQUENTIALID())
    // becomes (newid()).
    const qsizetype at = result.indexOf(oldFunction, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        result.replace(at, oldFunction.size(), QStringLiteral("newid()"));
    }
    return result;
}

QString TSQLAzure12Column::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                    TDataMapList* FuncMapList)
{
    const QString result = TSQL2008Column::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (SameClass(ObjClass, this) || !Is<TSQLColumn>(ObjClass) || PropName != L("DefaultValue")) {
        return result;
    }
    // A default bound from a default object: such objects do not exist here.
    if (result.startsWith(QLatin1Char('['))) {
        // The default's name and owner are cleared too, so no reference to the bound object
        // remains.
        SetDefaultName({});
        SetDefaultOwner({});
        return {};
    }
    return result;
}

int TSQLAzure12Column::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                                TDataMapList* FuncMapList)
{
    const int result = TSQL2008Column::TransInt(Value, PropName, ObjClass, FuncMapList);
    // From any other non-null class, not only SQL Server ones, these three flags become 0, e.g. a
    // sparse 2008 column arrives as non-sparse.
    if (ObjClass && !SameClass(ObjClass, this)
        && (PropName == L("IsSparse") || PropName == L("IsFilestream") || PropName == L("IsColumnSet"))) {
        return 0;
    }
    return result;
}
