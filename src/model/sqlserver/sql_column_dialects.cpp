/*
 * Implements TSQLBaseColumn's TransStr and TransInt hooks for sources whose class name contains
 * Oracle or MySQL, after the base TColumn hooks have run. Each call handles the one property named
 * by PropName, and the calls share state on the column. DataType records OrgDataType. BaseType
 * then looks the type up in the map list and sets DataType and DataMapItem. Collation,
 * DefaultValue and the size properties read those results, so the type must be converted before
 * them. ENUM, SET and temporal types get sizes of their own.
 */
#include "model/sqlserver/sql_columns.h"

#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_name_match.h"
#include "model/conversion_alert.h"
#include "model/sqlserver/sql_type_text.h"
#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

// The conversion of a MySQL or Oracle column into a SQL Server column: the
// type through the conversion's type map, sizes through the map entry, the
// collation, identity and default in SQL Server's forms.

namespace {

using L = QLatin1StringView;

// The largest size a varchar or varbinary takes before it must become "max".
constexpr int MaxFixedBytes = 8000;
// Sizes above this come over from MySQL as "max" when the type is not mapped.
constexpr int MaxUnmappedMySQLSize = 32000;

// Callers check Source for null first; the two objects are compared by class name only.
bool SameClass(const TPersistent* Source, const TPersistent* Target)
{
    return Source->ClassName() == Target->ClassName();
}

// nullptr when the source is not a TColumn; each caller then falls back to this column's own data
// or skips the step.
const TColumn* SourceColumn(const TPersistent* ObjClass)
{
    return dynamic_cast<const TColumn*>(ObjClass);
}

bool IsNationalText(const QString& BaseType)
{
    return IsSQLType(BaseType, {L("nchar"), L("nvarchar"), L("ntext")});
}

bool IsNumeric(const QString& BaseType)
{
    return IsSQLType(BaseType, {L("bigint"), L("bit"), L("decimal"), L("int"), L("smallint"), L("tinyint"),
                                L("money"), L("numeric"), L("smallmoney"), L("float"), L("real")});
}

bool IsTemporal(const QString& BaseType)
{
    return IsSQLType(BaseType, {L("date"), L("datetime"), L("datetime2"), L("datetimeoffset"), L("smalldatetime"),
                                L("time")});
}

// A national type takes its string literals with the N prefix; other
// expressions (functions, numbers) would be broken by it.
QString NationalLiteral(const QString& Default)
{
    return Default.trimmed().startsWith(QLatin1Char('\'')) ? QLatin1Char('N') + Default : Default;
}

QString Parenthesized(const QString& Text)
{
    return QLatin1Char('(') + Text + QLatin1Char(')');
}

// Letter case marks a collation as case-sensitive only as its own name part
// ("latin1_general_cs"), never inside another one ("ucs2_general_ci").
bool IsCaseSensitiveCollation(const QString& Collation)
{
    const QStringList parts = Collation.split(QLatin1Char('_'));
    return std::any_of(parts.begin(), parts.end(), [](const QString& Part) {
        // The comparison ignores case, so a part written "CS" matches too.
        return Part.compare(L("cs"), Qt::CaseInsensitive) == 0;
    });
}

// Twice the bytes for two-byte characters; a size that no longer fits a
// fixed size becomes "max" so that no data is cut.
int DoubledSize(int RawSize)
{
    // Example: 100 gives 200 and 4000 gives 8000, while 4001 or a negative size gives -1, the same
    // value MySQLRawSize answers for unmapped sizes past its limit.
    if (RawSize < 0 || RawSize > MaxFixedBytes / 2) {
        return -1;
    }
    return RawSize * 2;
}

bool IsEnumOrSet(const QString& Type)
{
    return IsSQLType(TextBeforeParenthesis(Type), {L("enum"), L("set")});
}

// The length of the longest item of an ENUM or SET value list, quotes
// included; a comma inside a quoted item does not end it.
int LongestListItem(const QString& Type)
{
    const qsizetype open = Type.indexOf(QLatin1Char('('));
    const qsizetype close = Type.lastIndexOf(QLatin1Char(')'));
    // A type without a complete parenthesized list gives 0.
    if (open < 0 || close <= open) {
        return 0;
    }
    qsizetype longest = 0;
    QString item;
    bool quoted = false;
    // Example: for enum('a','bc') the items are 'a' and 'bc', with lengths 3 and 4 counting their
    // quotes, so the answer is 4.
    for (const QChar ch : QStringView(Type).mid(open + 1, close - open - 1)) {
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;   // a doubled quote toggles twice and stays inside
        } else if (ch == QLatin1Char(',') && !quoted) {
            longest = std::max(longest, item.trimmed().size());
            item.clear();
            // The separating comma is skipped, so it is never counted in the next item.
            continue;
        }
        item += ch;
    }
    // The last item has no comma after it, so it is measured here.
    return static_cast<int>(std::max(longest, item.trimmed().size()));
}

} // namespace

QString TSQLBaseColumn::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                 TDataMapList* FuncMapList)
{
    // The base conversion always runs first; when the source is null, of this same class, or of
    // neither dialect, its result is answered unchanged.
    const QString result = TColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (!ObjClass || SameClass(ObjClass, this)) {
        return result;
    }
    // The dialect is read from the source's class name, so a class whose name contains both words
    // is treated as Oracle.
    const bool oracle = ClassNameContains(ObjClass, L("Oracle"));
    if (!oracle && !ClassNameContains(ObjClass, L("MySQL"))) {
        return result;
    }
    // Only DataType, BaseType, Collation, IdentitySettings, DefaultValue and the Oracle name
    // properties are converted; empty collations and defaults, and every other property, keep the
    // base result.
    if (PropName == L("DataType")) {
        // The text is only recorded here, for OracleBaseType, MySQLBaseType and the MySQL sizes,
        // and the base result is still answered; DataType must therefore arrive before BaseType.
        OrgDataType = result;
    } else if (PropName == L("BaseType")) {
        return oracle ? OracleBaseType(ObjClass, FuncMapList) : MySQLBaseType(result, FuncMapList);
    } else if (PropName == L("Collation") && !result.isEmpty()) {
        return ConvertCollation(result);
    } else if (PropName == L("IdentitySettings")) {
        return IdentityText(result, ObjClass);
    } else if (PropName == L("DefaultValue") && !result.isEmpty()) {
        return oracle ? OracleDefault(result, ObjClass, FuncMapList) : MySQLDefault(result);
    } else if (oracle && (PropName == L("ColName") || PropName == L("Name") || PropName == L("Owner"))) {
        // All double quotes are removed, not only the outer ones, so "HR"."T" becomes HR.T.
        return QString(result).remove(QLatin1Char('"'));
    }
    return result;
}

QString TSQLBaseColumn::OracleBaseType(const TPersistent* ObjClass, TDataMapList* FuncMapList)
{
    QString type = OrgDataType;
    const TColumn* source = SourceColumn(ObjClass);
    // These tests read OrgDataType, so a type such as timestamp with time zone is looked up under
    // the map key specialwith, and interval types under specialinterval.
    if (type.contains(L("with"), Qt::CaseInsensitive)) {
        type = QStringLiteral("specialwith");
    } else if (type.contains(L("interval"), Qt::CaseInsensitive)) {
        type = QStringLiteral("specialinterval");
    } else if (source && (source->UDT || !source->UDTOwner.isEmpty())) {
        // A user-defined type becomes varchar2 with FForcedRawSize 8000, which OracleSize later
        // uses in place of the source's RawSize.
        AddConversionWarning(FuncMapList, FormatInvariant(QStringLiteral("UDT %s.%s converted to varchar(8000)"),
                                                          source->UDTOwner, OrgDataType));
        type = QStringLiteral("varchar2");
        FForcedRawSize = MaxFixedBytes;
    }
    TDataItemMap* entry = nullptr;
    // On a map hit, the entry is kept in DataMapItem for the size conversions, and its NewName is
    // answered in lower case.
    if (FuncMapList && FuncMapList->MapSrc(type, entry) && entry) {
        DataMapItem = entry;
        DataType = entry->NewName.toLower();
        return DataType;
    }
    // Clears DataMapItem, so no entry from an earlier conversion reaches the size conversions.
    DataMapItem = nullptr;
    DataType = type.toLower();
    // For TSQL2000Column and TSQL2005Column, an unmapped datetime2 becomes datetime; other column
    // classes keep it.
    if (DataType == L("datetime2") && (dynamic_cast<TSQL2000Column*>(this) || dynamic_cast<TSQL2005Column*>(this))) {
        DataType = QStringLiteral("datetime");
    }
    return DataType;
}

QString TSQLBaseColumn::MySQLBaseType(const QString& Value, TDataMapList* FuncMapList)
{
    TDataItemMap* entry = nullptr;
    if (FuncMapList && FuncMapList->MapSrc(Value, entry) && entry) {
        DataMapItem = entry;
        // Example: "national varchar(10)" whose map entry has NewName varchar gives nvarchar.
        const bool national = OrgDataType.contains(L("national"), Qt::CaseInsensitive);
        DataType = (national ? QStringLiteral("n") : QString()) + entry->NewName.toLower();
        return DataType;
    }
    DataMapItem = nullptr;
    DataType = Value.toLower();
    return DataType;
}

QString TSQLBaseColumn::ConvertCollation(const QString& Value)
{
    // Example: varchar(100) with a utf8 collation becomes nvarchar, in BaseType too, with RawSize
    // 200; above 4000 the size becomes -1. This reads DataType, so BaseType must have been
    // converted first.
    if ((Value.contains(L("ucs2"), Qt::CaseInsensitive) || Value.contains(L("utf8"), Qt::CaseInsensitive))
        && IsSQLType(DataType, {L("char"), L("varchar")})) {
        DataType = QLatin1Char('n') + DataType;
        BaseType = DataType;
        SetRawSize(DoubledSize(RawSize()));
    }
    // _bin2 is tested before the cs part, so utf8_bin2 gives Latin1_General_CS_AS, and every other
    // collation ends accent-insensitive.
    if (Value.contains(L("_bin2"), Qt::CaseInsensitive)) {
        return QStringLiteral("Latin1_General_CS_AS");
    }
    return IsCaseSensitiveCollation(Value) ? QStringLiteral("Latin1_General_CS_AI")
                                           : QStringLiteral("Latin1_General_CI_AI");
}

QString TSQLBaseColumn::IdentityText(const QString& Value, const TPersistent* ObjClass) const
{
    const TColumn* source = SourceColumn(ObjClass);
    // When the source is a TColumn, its Identity decides; an identity column gets "(1,1)" and any
    // other keeps Value.
    return (source ? source->Identity : Identity) ? QStringLiteral("(1,1)") : Value;
}

QString TSQLBaseColumn::OracleDefault(const QString& Value, const TPersistent* ObjClass,
                                      TDataMapList* FuncMapList) const
{
    QString text = Value;
    // These tests read BaseType as it stands, so they see the converted type only if BaseType was
    // set before DefaultValue.
    if (IsNationalText(BaseType)) {
        text = NationalLiteral(text);
    } else if (IsSQLType(BaseType, {L("timestamp")})) {
        text.clear();
    }
    const TColumn* source = SourceColumn(ObjClass);
    // The source's table is preferred; this column's own table is used only when a map list is
    // given, and without any table the text is not mapped.
    TBaseTable* table = source && source->InTable ? source->InTable : (FuncMapList ? InTable : nullptr);
    if (table && !text.isEmpty()) {
        // A default the mapper cannot read stays as it is rather than being
        // lost, and the alert says why.
        try {
            text = table->MapParser()->CvtForDefault(text, ctOracle, ctSqlSvr).trimmed();
        } catch (const std::runtime_error& e) {
            // The schema for the alert comes from this column's table, which need not be the table
            // used for mapping.
            AddConversionError(InTable ? InTable->ParentSchema : nullptr, FuncMapList,
                               QStringLiteral("The default %1 of the column %2 could not be converted from Oracle "
                                              "and is kept as it was: %3")
                                   .arg(text, ColName(), QString::fromUtf8(e.what())));
        }
    }
    if (text.isEmpty()) {
        return text;
    }
    // Example: a numeric default 0 becomes ((0)), and a text default 'x' becomes ('x').
    if (IsNumeric(BaseType)) {
        text = Parenthesized(text);
    }
    return Parenthesized(text);
}

QString TSQLBaseColumn::MySQLDefault(const QString& Value) const
{
    QString text = Value;
    if (IsNationalText(BaseType)) {
        text = NationalLiteral(text);
    } else if (IsTemporal(BaseType)) {
        // MySQL's zero date has no SQL Server form; the day zero of the
        // server's date arithmetic stands in for it.
        if (text == L("'0000-00-00 00:00:00'") || text == L("'0000-00-00'")) {
            text = QStringLiteral("'1899-12-30'");
        }
    } else if (IsSQLType(BaseType, {L("timestamp")})
               || text.compare(L("CURRENT_TIMESTAMP"), Qt::CaseInsensitive) == 0) {
        // The chain stops at the first matching test, so CURRENT_TIMESTAMP is dropped only on
        // types that are neither national nor temporal; on a datetime column it stays.
        text.clear();
    }
    if (text.isEmpty()) {
        return text;
    }
    if (IsNumeric(BaseType)) {
        text = Parenthesized(text);
    }
    return Parenthesized(text);
}

int TSQLBaseColumn::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    // Oracle and MySQL sizes start from the untranslated Value; the base result is answered only
    // for other sources.
    const int result = TColumn::TransInt(Value, PropName, ObjClass, FuncMapList);
    if (!ObjClass || SameClass(ObjClass, this)) {
        return result;
    }
    if (ClassNameContains(ObjClass, L("Oracle"))) {
        return OracleSize(Value, PropName, ObjClass);
    }
    if (ClassNameContains(ObjClass, L("MySQL"))) {
        return MySQLSize(Value, PropName, ObjClass, FuncMapList);
    }
    return result;
}

int TSQLBaseColumn::OracleSize(int Value, const QString& PropName, const TPersistent* ObjClass)
{
    // The forced size applies to RawSize only, and only once OracleBaseType has set it for a
    // user-defined type.
    const bool forced = PropName == L("RawSize") && FForcedRawSize.has_value();
    const int result = SizeConversion(forced ? *FForcedRawSize : Value, PropName, ObjClass, DataMapItem);
    // datetime2 keeps at most seven digits of fractions.
    constexpr int MaxFractionDigits = 7;
    // Example: a datetime2 Scale of 9 gives 7, while 6 stays 6.
    if (PropName == L("Scale") && IsSQLType(DataType, {L("datetime2")}) && result > MaxFractionDigits) {
        return MaxFractionDigits;
    }
    return result;
}

int TSQLBaseColumn::MySQLSize(int Value, const QString& PropName, const TPersistent* ObjClass,
                              const TDataMapList* FuncMapList)
{
    if (PropName != L("RawSize")) {
        return SizeConversion(Value, PropName, ObjClass, DataMapItem);
    }
    // The raw size is worked out first and may then be replaced for temporal types.
    return TemporalRawSize(MySQLRawSize(Value, ObjClass, FuncMapList));
}

int TSQLBaseColumn::MySQLRawSize(int Value, const TPersistent* ObjClass, const TDataMapList* FuncMapList)
{
    if (IsEnumOrSet(OrgDataType)) {
        // Two bytes per character of the longest item, so enum('a','bc') gives 8.
        return 2 * LongestListItem(OrgDataType);
    }
    if (!FuncMapList || !DataMapItem) {
        // Unmapped sizes up to the limit are kept, so 255 stays 255, while 40000 gives -1.
        return Value <= MaxUnmappedMySQLSize ? Value : -1;
    }
    return SizeConversion(Value, QStringLiteral("RawSize"), ObjClass, DataMapItem);
}

// The temporal types take SQL Server's fixed precision and scale.
int TSQLBaseColumn::TemporalRawSize(int Size)
{
    if (OrgDataType.contains(L("bit("), Qt::CaseInsensitive)) {
        // For a bit(n) type the answer is the column's Precision, which is left unchanged.
        return Precision;
    }
    const auto setPrecision = [this](int NewPrecision, int NewScale) {
        Precision = NewPrecision;
        Scale = NewScale;
    };
    if (IsSQLType(BaseType, {L("datetime2")})) {
        setPrecision(27, 7);
        // datetime2 and timestamp answer a raw size of 8 whatever Size was; datetime, date and
        // time only set precision and scale, and keep Size.
        return 8;
    }
    if (IsSQLType(BaseType, {L("datetime")})) {
        setPrecision(23, 3);
    } else if (IsSQLType(BaseType, {L("date")})) {
        setPrecision(10, 0);
    } else if (IsSQLType(BaseType, {L("time")})) {
        setPrecision(16, 7);
    } else if (IsSQLType(BaseType, {L("timestamp")})) {
        setPrecision(0, 0);
        return 8;
    }
    return Size;
}
