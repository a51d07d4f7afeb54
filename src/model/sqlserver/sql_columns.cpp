/*
 * Holds the level-dependent comparison lists, size texts and data-scriptability tests of the SQL
 * Server column classes, and registers those classes. Most overrides extend their parent's result.
 */
#include "model/sqlserver/sql_columns.h"

#include "core/class_registry.h"
#include "model/sqlserver/sql_type_text.h"

namespace {

bool IsTimestamp(const QString& Type)
{
    return IsSQLType(Type, {QLatin1StringView("timestamp")});
}

} // namespace

QString TSQLBaseColumn::NoCompareList() const
{
    // Entries are appended as space-prefixed, comma-terminated names, the form every list here
    // follows.
    return TColumn::NoCompareList() + QStringLiteral(" AnsiPadded,");
}

void TSQLBaseColumn::SetRawSize(int Value)
{
    TColumn::SetRawSize(Value);
    const QString size = SizeText(Value);
    // The user type's own definition carries the size.
    SetSizeTexts(UDTType != -1 ? QString() : size, size);
}

QString TSQLBaseColumn::SizeText(int Value) const
{
    return SQLServerSizeText(BaseType, Value, Precision, Scale, TTimeSize::FromRawSize);
}

QString TSQL2000Column::NoCompareList() const
{
    return TSQLBaseColumn::NoCompareList()
        + QStringLiteral(" CollectionName, CollectionOwner, IsXMLDocument, Persisted, UDTOwner,");
}

QString TSQL2000Column::SizeText(int Value) const
{
    // These levels have no "max" sizes; the largest fixed size stands in.
    using L = QLatin1StringView;
    // E.g. varchar with RawSize -1 gives 8000, and nvarchar with RawSize -1 gives 4000.
    if (Value == -1 && IsSQLType(BaseType, {L("varbinary"), L("varchar")})) {
        return QStringLiteral("8000");
    }
    if (Value == -1 && IsSQLType(BaseType, {L("nvarchar"), L("nvarbinary")})) {
        return QStringLiteral("4000");
    }
    return SQLServerSizeText(BaseType, Value, Precision, Scale, TTimeSize::FromScale);
}

QString TSQLColumn::SizeText(int Value) const
{
    return SQLServerSizeText(BaseType, Value, Precision, Scale, TTimeSize::FromScale);
}

bool TSQLColumn::ColIsDataScriptable() const
{
    return TSQLBaseColumn::ColIsDataScriptable() && !Computed;
}

bool TSQLColumn::FixUpSnapshot()
{
    if (Computed) {
        // SetRawSize also rebuilds the size texts, so they become those of RawSize 0.
        SetRawSize(0);
    }
    return true;
}

QString TSQL2005Column::NoCompareList() const
{
    QString result = TSQLColumn::NoCompareList() + QStringLiteral(" DefaultNameIsSys,");
    using L = QLatin1StringView;
    // Precision and Scale are compared only for types that declare them, so for int or varchar
    // they never count as a difference.
    if (!IsSQLType(BaseType, {L("decimal"), L("numeric"), L("datetime2"), L("datetimeoffset"), L("time")})) {
        result += QStringLiteral(" Precision, Scale,");
    }
    return result;
}

bool TSQL2005Column::ColIsDataScriptable() const
{
    // Timestamp is tested on both DataType and BaseType.
    return TSQLColumn::ColIsDataScriptable() && !IsTimestamp(DataType) && !IsTimestamp(BaseType);
}

bool TSQL2008Column::ColIsDataScriptable() const
{
    return TSQL2005Column::ColIsDataScriptable() && !IsColumnSet && !IsTimestamp(BaseType);
}

bool TSQL2016Column::ColIsDataScriptable() const
{
    return TSQL2008Column::ColIsDataScriptable() && GenAlwaysType == 0;
}

void RegisterSQLServerColumnClasses()
{
    // Parents precede their subclasses in this order.
    RegisterClass<TSQLBaseColumn>();
    RegisterClass<TSQL2000Column>();
    RegisterClass<TSQLColumn>();
    RegisterClass<TSQLParamColumn>();
    RegisterClass<TSQL2005Column>();
    RegisterClass<TSQL2008Column>();
    RegisterClass<TSQL2016Column>();
    RegisterClass<TSQL2017Column>();
    RegisterClass<TSQLAzureColumn>();
    RegisterClass<TSQLAzure12Column>();
}
