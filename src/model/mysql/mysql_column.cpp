/*
 * Converts a column copied from SQL Server or Oracle into a MySQL column, one property at a time.
 * TransStr dispatches on the property name to helpers for the data type, base type, default and
 * collation, while TransInt decides nullability and sizes. The helpers share state in the column:
 * OrgDataType, DataType, Extra, DataMapItem, HasDefault and CharSetName. The default, Nullable and
 * size rules read what the DataType and BaseType translations stored, so those two must be
 * translated first. SetTableView and SetRawSize finish the column once it is bound and sized.
 */
#include "model/mysql/mysql_column.h"

#include "model/base_table.h"
#include "core/class_name_match.h"
#include "core/sql_literals.h"
#include "sqltext/data_map_list.h"
#include "sqltext/default_brackets.h"
#include "sqltext/map_parser.h"

#include <array>

namespace {

// The default collation of every MySQL character set; a set's name is the
// text before the first "_".
constexpr std::array<const char*, 40> DefaultCollations{
    "big5_chinese_ci",   "dec8_swedish_ci",    "cp850_general_ci",    "hp8_english_ci",
    "koi8r_general_ci",  "latin1_swedish_ci",  "latin2_general_ci",   "swe7_swedish_ci",
    "ascii_general_ci",  "ujis_japanese_ci",   "sjis_japanese_ci",    "hebrew_general_ci",
    "tis620_thai_ci",    "euckr_korean_ci",    "koi8u_general_ci",    "gb2312_chinese_ci",
    "greek_general_ci",  "cp1250_general_ci",  "gbk_chinese_ci",      "latin5_turkish_ci",
    "armscii8_general_ci", "utf8_general_ci",  "ucs2_general_ci",     "cp866_general_ci",
    "keybcs2_general_ci", "macce_general_ci",  "macroman_general_ci", "cp852_general_ci",
    "latin7_general_ci", "utf8mb4_general_ci", "cp1251_general_ci",   "utf16_general_ci",
    "utf16le_general_ci", "cp1256_general_ci", "cp1257_general_ci",   "utf32_general_ci",
    "binary",            "geostd8_general_ci", "cp932_japanese_ci",   "eucjpms_japanese_ci"};

// Each list starts and ends with a comma, so InTypeList can match whole names only.
const QLatin1StringView TextTypes(",char,varchar,tinytext,text,mediumtext,longtext,enum,set,");
const QLatin1StringView NumericTypes(
    ",tinyint,smallint,mediumint,int,integer,bigint,decimal,numeric,float,double,real,bit,bool,boolean,");
// Written into Extra whenever a converted column ends up as timestamp, whether through the type
// map or through its default.
const QLatin1StringView OnUpdateTimestamp("ON UPDATE CURRENT_TIMESTAMP");

// Wraps Type in commas: "int" is looked up as ",int,", so it is not found inside ",bigint,". An
// empty Type looks for ",,", which neither list holds.
bool InTypeList(QLatin1StringView List, const QString& Type)
{
    return List.contains(QLatin1Char(',') + Type + QLatin1Char(','));
}

// True only when the whole text parses as a double, such as "3.5" or "-1" but not "(1)" or "1+1".
// The parsed value itself is discarded.
bool IsNumericLiteral(const QString& Text)
{
    bool ok = false;
    Text.toDouble(&ok);
    return ok;
}

} // namespace

// Compares only the set part of each table entry. For example, "UTF8_bin" yields "utf8", spelled
// as in the table, and "binary", which has no "_", matches the entry "binary".
QString TMySQLColumn::CharSetOfCollationPrefix(const QString& AName)
{
    const QString prefix = AName.section(QLatin1Char('_'), 0, 0);
    for (const char* collation : DefaultCollations) {
        const QString charSet = QString::fromLatin1(collation).section(QLatin1Char('_'), 0, 0);
        if (charSet.compare(prefix, Qt::CaseInsensitive) == 0) {
            return charSet;
        }
    }
    return {};
}

// Extra is searched ignoring case, so an empty Extra or any other text gives VIRTUAL.
QString TMySQLColumn::GeneratedStorage() const
{
    const bool stored = Extra.contains(QLatin1StringView("STORED"), Qt::CaseInsensitive) ||
                        Extra.contains(QLatin1StringView("PERSISTENT"), Qt::CaseInsensitive);
    return stored ? QStringLiteral("STORED") : QStringLiteral("VIRTUAL");
}

// Translates one string property of a source column. Name-like properties lose their double
// quotes, and DataType and BaseType are converted even when empty. Every other property returns an
// empty value unchanged before any further rule runs.
QString TMySQLColumn::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                               TDataMapList* FuncMapList)
{
    // A null source, a source whose class name lacks "column", or a source that is already MySQL:
    // the value is kept as is.
    if (!ObjClass || !ClassNameContains(ObjClass, QLatin1StringView("column")) ||
        ClassNameContains(ObjClass, QLatin1StringView("mysql"))) {
        return Value;
    }
    if (PropName == QLatin1String("ColName") || PropName == QLatin1String("Name") ||
        PropName == QLatin1String("Owner")) {
        // Every double quote is removed, not just the outer ones; for example, "\"Order Id\""
        // becomes "Order Id".
        return QString(Value).remove(QLatin1Char('"'));
    }
    if (PropName == QLatin1String("DataType")) {
        return ConvertDataType(Value);
    }
    if (PropName == QLatin1String("BaseType")) {
        return ConvertBaseType(Value, FuncMapList);
    }
    // Empty values stop here, so an empty default never sets HasDefault and an empty collation
    // leaves CharSetName alone.
    if (Value.isEmpty()) {
        return Value;
    }
    if (PropName == QLatin1String("DefaultValue")) {
        return ConvertDefaultValue(Value);
    }
    // The expression is dropped and Computed is cleared, so the column is copied as a plain
    // column.
    if (PropName == QLatin1String("ComputedValue") && Computed) {
        Computed = false;
        return {};
    }
    if (PropName == QLatin1String("Collation")) {
        return ConvertCollation(Value);
    }
    // Any non-empty identity setting replaces Extra with auto_increment; the settings text itself
    // is returned unchanged.
    if (PropName == QLatin1String("IdentitySettings")) {
        Extra = QStringLiteral("auto_increment");
    }
    return Value;
}

// Types the map knows under a special name: timestamps with time zone and
// intervals.
QString TMySQLColumn::ConvertDataType(const QString& Value)
{
    // Kept for TransInt, which decides Nullable on the type as loaded, before any mapping.
    OrgDataType = Value;
    // Tested before "interval", so a type containing both words maps to specialwith.
    if (Value.contains(QLatin1String("with"), Qt::CaseInsensitive)) {
        return QStringLiteral("specialwith");
    }
    if (Value.contains(QLatin1String("interval"), Qt::CaseInsensitive)) {
        return QStringLiteral("specialinterval");
    }
    return Value;
}

// Maps the source base type through the conversion's type map; when that type is empty, it maps
// the DataType kept so far. The entry found is kept in DataMapItem for the size conversion in
// TransInt.
QString TMySQLColumn::ConvertBaseType(const QString& Value, TDataMapList* FuncMapList)
{
    // A user-defined type (UDTType not -1) with no base type has nothing to map and becomes
    // varchar(4000).
    if (UDTType != -1 && Value.isEmpty()) {
        DataType = QStringLiteral("varchar(4000)");
        return DataType;
    }
    TDataItemMap* entry = nullptr;
    if (FuncMapList && FuncMapList->MapSrc(Value.isEmpty() ? DataType : Value, entry)) {
        DataMapItem = entry;
        // Lower-cased, so the exact comparisons with the type lists and with "timestamp" in
        // ConvertDefaultValue match.
        DataType = entry->NewName.toLower();
        if (DataType.compare(QLatin1String("timestamp"), Qt::CaseInsensitive) == 0) {
            Extra = OnUpdateTimestamp;
        }
    } else {
        // Cleared, so that TransInt does not size the column by an entry from an earlier mapping.
        // An unmapped column keeps its DataType, or gets varchar if it had none.
        DataMapItem = nullptr;
        if (DataType.isEmpty()) {
            DataType = QStringLiteral("varchar");
        }
    }
    return DataType;
}

// The replacements look at the text as loaded, parentheses and all, so
// that newid() and the like are still recognisable.
QString TMySQLColumn::ConvertDefaultValue(const QString& Value)
{
    const QString lower = Value.toLower();
    QString result;
    // Tested before the timestamp rule, so even a timestamp column with a getdate() default ends
    // up with no default and no HasDefault.
    if (lower.contains(QLatin1String("getdate()"))) {
        result.clear();
    } else if (DataType == QLatin1String("timestamp")) {
        result = QStringLiteral("CURRENT_TIMESTAMP");
        Extra = OnUpdateTimestamp;
    } else if (lower.contains(QLatin1String("newid()")) || lower.contains(QLatin1String("newsequentialid()"))) {
        // Defaults that call a GUID generator become the literal 0.
        result = QStringLiteral("0");
    } else if (lower.contains(QLatin1String("hostname()")) || lower.contains(QLatin1String("host_name()"))) {
        result = QStringLiteral("'none'");
    } else {
        result = LiteralDefault(StripDefaultBrackets(Value, true));
    }
    // HasDefault is only ever set here, never cleared, so an earlier true stays.
    if (!result.isEmpty()) {
        HasDefault = true;
    }
    return result;
}

// Quoted literals stay (a national N'..' loses its N); text columns get
// numbers as they are and anything else quoted; numeric columns keep
// numeric literals; any other default (a function, an expression) has no
// MySQL form and is dropped.
QString TMySQLColumn::LiteralDefault(QString Text) const
{
    // N'abc' becomes 'abc'. A lone "N", or "N" followed by anything but a quote, is left alone.
    if (Text.size() > 1 && (Text[0] == QLatin1Char('N') || Text[0] == QLatin1Char('n')) &&
        Text[1] == QLatin1Char('\'')) {
        Text.remove(0, 1);
    }
    if (Text.startsWith(QLatin1Char('"')) || Text.startsWith(QLatin1Char('\''))) {
        return Text;
    }
    // The type lists hold bare names, so varchar(50) is looked up as varchar.
    const QString type = TypeListKey();
    if (!InTypeList(TextTypes, type)) {
        // On an int column, "42" stays and "abs(1)" is dropped. A type in neither list, such as
        // datetime, drops every unquoted default.
        return InTypeList(NumericTypes, type) && IsNumericLiteral(Text) ? Text : QString();
    }
    // On a text column a leading "-" or digit keeps the text unquoted, so "12abc" stays as it is;
    // "abc" is quoted by QuoteMySqlString.
    if (Text.startsWith(QLatin1Char('-')) || (!Text.isEmpty() && Text[0].isDigit())) {
        return Text;
    }
    return QuoteMySqlString(Text);
}

// Keeps a collation only when its prefix names a MySQL character set, which it records in
// CharSetName. Otherwise the collation becomes empty and CharSetName is left as it was.
QString TMySQLColumn::ConvertCollation(const QString& Value)
{
    // A name with no underscore has no set prefix and is dropped.
    if (!Value.contains(QLatin1Char('_'))) {
        return {};
    }
    const QString charSet = CharSetOfCollationPrefix(Value);
    if (charSet.isEmpty()) {
        return {};
    }
    CharSetName = charSet;
    // Only the last "_" segment is cut: "latin1_General_CI_AS" gives "latin1_General_CI", with
    // CharSetName latin1.
    return Value.left(Value.lastIndexOf(QLatin1Char('_')));
}

QString TMySQLColumn::TypeListKey() const
{
    return DataType.section(QLatin1Char('('), 0, 0).trimmed();
}

// Nullable is decided here; every other integer property goes to SizeConversion with the type-map
// entry that ConvertBaseType stored.
int TMySQLColumn::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                           TDataMapList* /*FuncMapList*/)
{
    // A converted timestamp column is never nullable in MySQL.
    if (PropName == QLatin1String("Nullable")) {
        // Uses OrgDataType, so DataType must have been translated first; any Nullable value other
        // than 1 passes through unchanged.
        return Value == 1 && OrgDataType == QLatin1String("timestamp") ? 0 : Value;
    }
    return SizeConversion(Value, PropName, ObjClass, DataMapItem);
}

void TMySQLColumn::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    if (!TableViewObject || !OriginalObject) {
        return;
    }
    // Only the binding of the common step: its conversion of the default is
    // into SQL Server's dialect, which is not where this column goes.
    BindTableView(TableViewObject);
    // A column whose InTable is false, or a column with no default, needs no default conversion.
    if (DefaultValue.isEmpty() || !InTable) {
        return;
    }
    TCvtType from;
    // The source dialect is taken from the original's class name, with Oracle tested first; any
    // other source leaves the default as it is.
    if (ClassNameContains(OriginalObject, QLatin1StringView("Oracle"))) {
        from = ctOracle;
    } else if (ClassNameContains(OriginalObject, QLatin1StringView("TSQL"))) {
        from = ctSqlSvr;
    } else {
        return;
    }
    ConvertDefault(from, ctMySQL);
}

// Rebuilds the size text from DataType after the base class has stored Value; each branch matches
// DataType as a whole name.
void TMySQLColumn::SetRawSize(int Value)
{
    TColumn::SetRawSize(Value);
    QString size = Size();
    const QString type = QLatin1Char(',') + DataType + QLatin1Char(',');
    if (QLatin1StringView(",binary,char,varbinary,varchar,").contains(type)) {
        // varchar with Value 50 gives "50".
        size = QString::number(Value);
    } else if (QLatin1StringView(",decimal,float,double,real,").contains(type)) {
        // decimal with Precision 10 and Scale 2 gives "10, 2". A negative Scale leaves just "10".
        // With neither set, the base class's Size() stays.
        if (Precision >= 0 && Scale >= 0) {
            size = QStringLiteral("%1, %2").arg(Precision).arg(Scale);
        } else if (Precision >= 0) {
            size = QString::number(Precision);
        }
    } else if (BaseType.contains(QLatin1String("int"))) {
        // int(11): the display width is the size MySQL shows. Size and
        // RawSize both hold it, so that a column read back from a snapshot
        // (where only RawSize is stored) has the size the loader gave it.
        const qsizetype open = DataType.indexOf(QLatin1Char('('));
        // Looks for the first ")" after "(": "int(11)" gives width 11, which replaces Value as
        // RawSize.
        const qsizetype close = open < 0 ? -1 : DataType.indexOf(QLatin1Char(')'), open);
        // With no "(", close is -1 and this is skipped. A non-number between the brackets leaves
        // the size the base class set.
        if (close > open) {
            bool ok = false;
            const int width = DataType.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
            if (ok) {
                SetRawSizeValue(width);
                size = QString::number(width);
            }
        }
    } else {
        // Other types, such as text or datetime, get no size text at all.
        size.clear();
    }
    SetSizeTexts(size, size);
}
