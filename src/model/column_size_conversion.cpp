#include "core/text_routines.h"
#include "model/column.h"

#include "core/class_name_match.h"
#include "core/format_invariant.h"
#include "sqltext/data_map_list.h"

#include <limits>

// The size conversion of a column while a schema is converted into another
// dialect: the per-server columns' TransInt hand their Precision, Scale and
// RawSize here with the type-map entry their type matched.

namespace {

// -2 in a map entry means "derive the value from the source".
constexpr int DerivedValue = -2;
// The precision and scale Oracle reports for a NUMBER declared without them.
constexpr int OracleUnspecified = -99;
// Character-length sizes are counted in bytes of up to four per character.
constexpr qint64 BytesPerCharacter = 4;

const TColumn* SourceColumn(const TPersistent* ObjClass)
{
    return dynamic_cast<const TColumn*>(ObjClass);
}

bool IsOracleSource(const TPersistent* ObjClass)
{
    return ClassNameContains(ObjClass, QLatin1StringView("oracle"));
}

// An Oracle NUMBER without precision and scale, which becomes a float.
bool IsOracleFloatNumber(const TPersistent* ObjClass)
{
    const TColumn* source = SourceColumn(ObjClass);
    return IsOracleSource(ObjClass) && source && SameText(source->DataType, QLatin1StringView("number"))
        && source->Scale == OracleUnspecified;
}

// The map's size text as a number; 0 when it is no number.
int MapSize(const QString& Text)
{
    bool ok = false;
    const int value = Text.toInt(&ok);
    return ok ? value : 0;
}

bool IsNationalType(const QString& BaseType)
{
    return SameText(BaseType, QLatin1StringView("nchar")) || SameText(BaseType, QLatin1StringView("nvarchar"));
}

} // namespace

int TColumn::SizeConversion(int Value, const QString& PropName, const TPersistent* ObjClass,
                            const TDataItemMap* DataMapItem)
{
    if (!DataMapItem) {
        return Value;
    }
    if (PropName == QLatin1String("Precision")) {
        return ConvertPrecision(Value, ObjClass, *DataMapItem);
    }
    if (PropName == QLatin1String("Scale")) {
        return ConvertScale(Value, *DataMapItem);
    }
    if (PropName == QLatin1String("RawSize")) {
        return ConvertRawSize(Value, ObjClass, *DataMapItem);
    }
    return Value;
}

int TColumn::ConvertPrecision(int Value, const TPersistent* ObjClass, const TDataItemMap& Map)
{
    if (Map.NewPrec != DerivedValue) {
        return Map.NewPrec;
    }
    if (!IsOracleSource(ObjClass)) {
        return Value;
    }
    if (Value == OracleUnspecified && IsOracleFloatNumber(ObjClass)) {
        DataType = QStringLiteral("float");
        BaseType = DataType;
        return 53;
    }
    constexpr int MaxPrecision = 38;
    return Value > MaxPrecision || Value == OracleUnspecified ? MaxPrecision : Value;
}

int TColumn::ConvertScale(int Value, const TDataItemMap& Map) const
{
    if (Map.NewScale != DerivedValue) {
        return Map.NewScale;
    }
    if (!ClassNameContains(this, QLatin1StringView("oracle")) && Value < 0) {
        return 0;
    }
    if (ClassNameContains(this, QLatin1StringView("tsql")) && Precision < Value) {
        return Precision;
    }
    return Value;
}

int TColumn::ConvertRawSize(int Value, const TPersistent* ObjClass, const TDataItemMap& Map)
{
    // The source type's own maximum maps to another type without a size.
    if (Map.HasMaxSz && Map.MaxValue == Value && Map.MaxValue < 0 && !Map.NewMaxType.isEmpty()) {
        SetMaxType(Map.NewMaxType);
        SetRawSize(0);
        return 0;
    }
    if (Map.HasMaxSz && Map.MaxValue >= 0 && (Value > Map.MaxValue || Value == -1)) {
        return ApplyMaxType(Value, ObjClass, Map);
    }
    int result = 0;
    int compared = Value;
    if (!Map.WantSize && !Map.HasMaxSz && !Map.NewMaxSz.isEmpty()) {
        result = MapSize(Map.NewMaxSz);
    } else {
        compared = ScaleForCharacters(Value, ObjClass);
        if (Map.HasMaxSz && Map.MaxValue >= 0 && compared > Map.MaxValue) {
            return ApplyMaxType(Value, ObjClass, Map);
        }
        result = compared;
    }
    if (IsOracleFloatNumber(ObjClass)) {
        result = 8;
    }
    SetRawSize(result);
    AddSizeToMySqlType(result, compared, Map);
    return result;
}

int TColumn::ApplyMaxType(int Value, const TPersistent* ObjClass, const TDataItemMap& Map)
{
    if (!Map.NewMaxType.isEmpty()) {
        SetMaxType(Map.NewMaxType);
    }
    int size = 0;
    if (Map.WantSize) {
        if (Map.NewMaxSz == QLatin1String("-2")) {
            size = ScaleForCharacters(Value, ObjClass);
        } else if (Value != -1) {
            size = MapSize(Map.NewMaxSz);
        }
    }
    SetRawSize(size);
    return size;
}

int TColumn::ScaleForCharacters(int Value, const TPersistent* ObjClass) const
{
    // A negative size marks the type's maximum, which has no length to scale.
    if (!IsOracleSource(ObjClass) || Value < 0) {
        return Value;
    }
    const TColumn* source = SourceColumn(ObjClass);
    const bool national = IsNationalType(BaseType);
    if (!national && !(source && SameText(source->SizeType, QLatin1StringView("char")))) {
        return Value;
    }
    const qint64 bytes = qint64{Value} * BytesPerCharacter;
    constexpr qint64 NationalLimit = 4000;
    constexpr qint64 VarcharLimit = 8000;
    if ((national && bytes > NationalLimit) || (SameText(BaseType, QLatin1StringView("varchar")) && bytes > VarcharLimit)) {
        return -1;   // the type's maximum
    }
    // A size beyond any type's range can only mean the maximum.
    if (bytes > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(bytes);
}

void TColumn::SetMaxType(const QString& TypeName)
{
    DataType = TypeName;
    BaseType = TypeName;
    const bool characters = SameText(TypeName, QLatin1StringView("nvarchar2"))
        || SameText(TypeName, QLatin1StringView("varchar2"));
    SizeType = characters ? QStringLiteral("CHAR") : QString();
}

// MySQL writes the size into the declared type itself.
void TColumn::AddSizeToMySqlType(int Size, int Compared, const TDataItemMap& Map)
{
    if (!ClassNameContains(this, QLatin1StringView("mysql"))) {
        return;
    }
    if (!Map.WantSize && (Size == Compared || Map.NewMaxSz.isEmpty())) {
        return;
    }
    DataType = FSize.isEmpty() ? FormatInvariant(QStringLiteral("%s(%d)"), DataType, Size)
                               : FormatInvariant(QStringLiteral("%s(%s)"), DataType, FSize);
}
