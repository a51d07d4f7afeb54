#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "model/base_table.h"
#include "model/column.h"
#include "script/script_manager.h"

#include <QLatin1StringView>

// The copy of a rebuilt MySQL table's rows, column by column: which old
// columns can feed which new ones, the expression that reads an old column,
// and the value of a new NOT NULL column that has no old one. In strict
// mode the server refuses a value out of range, too long or not among an
// ENUM's values, so such a copy fails loudly; what it would change quietly
// (digits rounded away, a date's time dropped, blanks or padding) is
// announced with an alert before the script runs.

namespace {

// The type families whose members take each other's values.
const QLatin1StringView IntegerTypes(",tinyint,smallint,int,integer,mediumint,bit,bigint,");
const QLatin1StringView DateTypes(",datetime,date,time,timestamp,year,");
const QLatin1StringView BinaryTypes(",binary,blob,varbinary,tinyblob,mediumblob,longblob,");
const QLatin1StringView TextTypes(",char,varchar,tinytext,text,mediumtext,longtext,enum,set,");
// Geometries have no value that stands for nothing: a fill would invent
// shapes.
const QLatin1StringView SpatialTypes(",geometry,point,linestring,polygon,multipoint,multilinestring,multipolygon,"
                                     "geometrycollection,");
const QLatin1StringView DecimalTypes(",decimal,dec,float,numeric,num,fixed,double,double precision,");
// Members of the decimal family that keep exact digits, and those that do not.
const QLatin1StringView FixedPointTypes(",decimal,dec,numeric,num,fixed,");
const QLatin1StringView FloatingTypes(",float,double,double precision,");
// Integers with more digits than a FLOAT keeps exactly.
const QLatin1StringView WideIntegerTypes(",mediumint,int,integer,bigint,");

QString TypeKey(const QString& BaseType)
{
    return BaseType.trimmed().toLower();
}

bool In(QLatin1StringView List, const QString& Type)
{
    return List.contains(QString(u',' + TypeKey(Type) + u','));
}

bool Known(int Value)
{
    return Value >= 0;
}

// Date and time changes that keep every value (new type, old type); the
// server refuses what the new type's range cannot hold.
bool SafeDateChange(const QString& New, const QString& Old)
{
    static const QStringList safe = {QStringLiteral("datetime<date"), QStringLiteral("timestamp<date"),
                                     QStringLiteral("datetime<timestamp"), QStringLiteral("timestamp<datetime")};
    return safe.contains(New + u'<' + Old);
}

enum class TCopyRisk { None, Precision, Type };

// What a copy from Old into New may change without the server refusing it.
TCopyRisk CopyRisk(const TColumn& New, const TColumn& Old)
{
    const QString newType = TypeKey(New.BaseType);
    const QString oldType = TypeKey(Old.BaseType);
    if (In(DecimalTypes, newType) && In(DecimalTypes, oldType) && MySQLCopy::NarrowsDecimal(New, Old)) {
        return TCopyRisk::Precision;
    }
    // An integer keeps no fraction; a FLOAT about 7 digits, a DOUBLE about
    // 15, and neither the exact value of a decimal.
    if (In(IntegerTypes, newType) && In(DecimalTypes, oldType)) {
        return TCopyRisk::Precision;
    }
    const bool toFloat = newType == QLatin1String("float");
    if (In(FloatingTypes, newType) &&
        (In(FixedPointTypes, oldType) || oldType == QLatin1String("bigint") ||
         (toFloat && (In(WideIntegerTypes, oldType) || In(FloatingTypes, oldType)) && oldType != newType))) {
        return TCopyRisk::Precision;
    }
    if (In(FixedPointTypes, newType) && In(FloatingTypes, oldType)) {
        return TCopyRisk::Precision;
    }
    if (newType == oldType) {
        return TCopyRisk::None;
    }
    if (In(DateTypes, newType) && In(DateTypes, oldType)) {
        return SafeDateChange(newType, oldType) ? TCopyRisk::None : TCopyRisk::Type;
    }
    // BINARY pads a shorter value with zero bytes, CHAR drops trailing
    // blanks.
    if (newType == QLatin1String("binary") || newType == QLatin1String("char")) {
        return TCopyRisk::Type;
    }
    return TCopyRisk::None;
}

QString TableName(const TColumn& Column)
{
    return Column.InTable ? Column.InTable->DisplayName() : QString();
}

} // namespace

namespace MySQLCopy {

bool TypesCompatible(const QString& NewType, const QString& OldType)
{
    if (NewType == OldType) {
        return true;
    }
    for (const QLatin1StringView family : {IntegerTypes, DateTypes, BinaryTypes, TextTypes}) {
        if (In(family, NewType) && In(family, OldType)) {
            return true;
        }
    }
    // Whole numbers and decimals take each other's values in both
    // directions; a narrowing copy is announced, not refused.
    if (In(DecimalTypes, NewType) && In(DecimalTypes, OldType)) {
        return true;
    }
    return (In(IntegerTypes, NewType) && In(DecimalTypes, OldType)) ||
           (In(DecimalTypes, NewType) && In(IntegerTypes, OldType));
}

QString NotNullFill(const QString& BaseType, const QDateTime& Now)
{
    const QString type = TypeKey(BaseType);
    if (In(IntegerTypes, type) || In(DecimalTypes, type)) {
        return QStringLiteral("0");
    }
    // Each date and time type gets a literal of its own form: strict mode
    // refuses a date and time for YEAR.
    if (type == QLatin1String("date")) {
        return Now.toString(QStringLiteral("''yyyy-MM-dd''"));
    }
    if (type == QLatin1String("time")) {
        return Now.toString(QStringLiteral("''HH:mm:ss''"));
    }
    if (type == QLatin1String("year")) {
        return Now.toString(QStringLiteral("yyyy"));
    }
    if (In(DateTypes, type)) {
        return Now.toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss''"));
    }
    if (In(BinaryTypes, type)) {
        return QStringLiteral("0x0");
    }
    if (type == QLatin1String("enum") || type == QLatin1String("set") || In(SpatialTypes, type)) {
        return {};
    }
    return QStringLiteral("''");
}

bool NarrowsDecimal(const TColumn& New, const TColumn& Old)
{
    return (Known(New.Precision) && Known(Old.Precision) && New.Precision < Old.Precision) ||
           (Known(New.Scale) && Known(Old.Scale) && New.Scale < Old.Scale);
}

QString CopyExpression(const TColumn& New, const TColumn& Old)
{
    QString expression = QuoteWith(Old.ColName(), u'`');
    // The server names its own types: a quoted type name is refused.
    if (In(FixedPointTypes, New.BaseType) && In(DecimalTypes, Old.BaseType) && NarrowsDecimal(New, Old) &&
        New.Precision > 0 && Known(New.Scale)) {
        expression = FormatInvariant(QStringLiteral("CAST(%s AS DECIMAL(%d,%d))"), expression, New.Precision,
                                     New.Scale);
    }
    // A NULL copied into a column that became NOT NULL takes the column's
    // default; the server would put its own empty value there unseen.
    if (!New.Nullable && Old.Nullable && !New.DefaultValue.isEmpty()) {
        expression = FormatInvariant(QStringLiteral("COALESCE(%s, %s)"), expression, New.DefaultValue);
    }
    return expression;
}

} // namespace MySQLCopy

bool TMySQL_MakeScriptEngine::ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol)
{
    return SrcCol && TgtCol && MySQLCopy::TypesCompatible(SrcCol->BaseType, TgtCol->BaseType);
}

bool TMySQL_MakeScriptEngine::CheckKeptColumn(TColumn* Col)
{
    Q_UNUSED(Col);
    return true;
}

bool TMySQL_MakeScriptEngine::SetNotNullFill(TColumn* Col)
{
    if (!Col) {
        return false;
    }
    Col->TargetName = MySQLCopy::NotNullFill(Col->BaseType, QDateTime::currentDateTime());
    if (Col->TargetName.isEmpty() && Collector()) {
        Collector()->AddAlert(esBad, QStringLiteral("No fill value"),
                              FormatInvariant(QStringLiteral("Recreating %s, \"%s\" is NOT NULL without a default and "
                                                             "no value of type %s can fill it for the rows already "
                                                             "there: the copy will fail, and the table is then kept "
                                                             "as it was."),
                                              TableName(*Col), Col->ColName(), Col->BaseType),
                              -1, QString(), false);
    }
    return !Col->TargetName.isEmpty();
}

void TMySQL_MakeScriptEngine::SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol)
{
    if (!SrcCol || !TgtCol) {
        return;
    }
    SrcCol->TargetName = MySQLCopy::CopyExpression(*SrcCol, *TgtCol);
    SrcCol->NonScriptState = 0;
    if (!Collector()) {
        return;
    }
    switch (CopyRisk(*SrcCol, *TgtCol)) {
    case TCopyRisk::Precision:
        Collector()->AddAlert(esFatal, QStringLiteral("Change of precision "),
                              FormatInvariant(QStringLiteral("Recreating %s, \"%s\" has a change of precision and any "
                                                             "data may be truncated, lost or the script may fail."),
                                              TableName(*SrcCol), SrcCol->ColName()),
                              -1, QString(), false);
        break;
    case TCopyRisk::Type:
        Collector()->AddAlert(esFatal, QStringLiteral("Change of type"),
                              FormatInvariant(QStringLiteral("Recreating %s, \"%s\" changes from %s to %s and its "
                                                             "values may be truncated, changed or the script may "
                                                             "fail."),
                                              TableName(*SrcCol), SrcCol->ColName(), TgtCol->BaseType,
                                              SrcCol->BaseType),
                              -1, QString(), false);
        break;
    case TCopyRisk::None:
        break;
    }
}

QString TMySQL_MakeScriptEngine::RecreateDataTypes()
{
    return {};
}
