#include "model/oracle/ora_column.h"

#include "core/class_registry.h"
#include "core/locale_compare.h"
#include "core/format_invariant.h"

namespace {

// Precision and scale of a NUMBER that declares neither.
constexpr int NotGiven = -99;
// The precision of a FLOAT declared without one.
constexpr int DefaultFloatPrecision = 126;

bool InList(QLatin1StringView List, const QString& Item)
{
    return List.contains(QLatin1Char(',') + Item + QLatin1Char(','));
}

QString NumberSizeText(int Precision, int Scale)
{
    const bool hasPrecision = Precision != NotGiven;
    const bool hasScale = Scale != NotGiven;
    if (hasPrecision && hasScale) {
        return FormatInvariant(QStringLiteral("%d, %d"), Precision, Scale);
    }
    if (hasPrecision) {
        return QString::number(Precision);
    }
    return hasScale ? FormatInvariant(QStringLiteral("*, %d"), Scale) : QString();
}

// The sort key of a column: hidden columns sort by name, the others by
// position; another class counts as a column at position 0.
struct TColumnSortKey {
    bool Hidden = false;
    QString Name;
    int Position = 0;
};

TColumnSortKey SortKey(const TPersistent* Item)
{
    const auto* column = dynamic_cast<const TOracleColumn*>(Item);
    if (!column) {
        return {};
    }
    return {column->HiddenColumn, column->ColName(), column->HiddenColumn ? 0 : column->ColPos()};
}

} // namespace

TOracleColumn::~TOracleColumn() = default;

void TOracleColumn::SetLob(TOracleLob* Value)
{
    if (Value != FLob.get()) {
        FLob.reset(Value);
    }
}

void TOracleColumn::SetVArray(TOracleVArray* Value)
{
    if (Value != FVArray.get()) {
        FVArray.reset(Value);
    }
}

void TOracleColumn::SetRawSize(int Value)
{
    // A RAW keeps its declared length whatever size is stored.
    const bool declaredRaw = Raw != 0 && DataType.compare(QLatin1String("raw"), Qt::CaseInsensitive) == 0;
    TColumn::SetRawSize(declaredRaw ? Raw : Value);
    const QString size = SizeText(RawSize());
    SetSizeTexts(size, size);
}

QString TOracleColumn::SizeText(int Value) const
{
    const QString type = DataType.toLower();
    if (InList(QLatin1StringView(",char,nchar,nvarchar2,varchar,varchar2,"), type)) {
        return QString::number(Value);
    }
    if (type == QLatin1String("number")) {
        return NumberSizeText(Precision, Scale);
    }
    if (type == QLatin1String("float")) {
        return Precision == DefaultFloatPrecision ? QString() : QString::number(Precision);
    }
    if (InList(QLatin1StringView(",timestamp,timestamp with time zone,timestamp with local time zone,"), type)) {
        return QString::number(Scale);
    }
    if (type == QLatin1String("raw")) {
        return QString::number(Value);
    }
    return {};
}

bool TOracleColumn::ColIsDataScriptable() const
{
    return TColumn::ColIsDataScriptable() && ScopedName.isEmpty() && SubsValue.trimmed() != QLatin1String("N")
        && NestTable.isEmpty() && UDTOwner.isEmpty() && !HiddenColumn && !FVArray
        && DataType.compare(QLatin1String("BFILE"), Qt::CaseInsensitive) != 0;
}

int TOracleColumn::SortColumn(const TPersistent* Item1, const TPersistent* Item2)
{
    // Hidden columns go after the visible ones whichever item comes first,
    // so that the order is the same for every sort algorithm.
    const TColumnSortKey a = SortKey(Item1);
    const TColumnSortKey b = SortKey(Item2);
    if (a.Hidden != b.Hidden) {
        return a.Hidden ? 1 : -1;
    }
    if (a.Hidden) {
        return CompareTextLocale(a.Name, b.Name);
    }
    return (a.Position > b.Position) - (a.Position < b.Position);
}

void RegisterOracleColumnClasses()
{
    RegisterClass<TOracleColumn>();
}
