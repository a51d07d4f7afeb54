#include "core/text_routines.h"
#include "model/oracle/ora_column.h"

#include "core/class_name_match.h"
#include "model/oracle/ora_name_rules.h"
#include "sqltext/data_map_list.h"
#include "sqltext/default_brackets.h"

#include <QStringList>

#include <algorithm>

// How a column of another server becomes an Oracle column while a schema is
// converted for a cross-server comparison. The converter hands each source
// value through TransStr or TransInt in published order, so the data type
// and its map entry are settled before sizes, defaults and collations.

namespace {

// A MySQL size above this has no Oracle counterpart of that length.
constexpr int LargestMySqlSize = 32000;
// A map size of -2 keeps or derives the source's value.
constexpr int DerivedValue = -2;

bool InList(QLatin1StringView List, const QString& Item)
{
    return List.contains(QLatin1Char(',') + Item + QLatin1Char(','));
}

bool IsMySqlSource(const TPersistent* ObjClass)
{
    return ClassNameContains(ObjClass, QLatin1StringView("MySQL"));
}

// A collation is case-sensitive when one of its "_"-separated parts is
// "cs" (latin1_general_cs, Latin1_General_CS_AS); "cs" inside a word, as
// in ucs2_general_ci, does not count.
bool IsCaseSensitiveCollation(const QString& Collation)
{
    const QStringList parts = Collation.split(QLatin1Char('_'));
    return std::any_of(parts.cbegin(), parts.cend(),
                       [](const QString& Part) { return SameText(Part, QLatin1StringView("cs")); });
}

// The length of the longest element of a MySQL ENUM or SET declaration,
// quotes included, as in enum('a','bbbb') (6). Commas and parentheses
// inside quoted elements belong to the element.
int LongestListElement(const QString& Declaration)
{
    const qsizetype open = Declaration.indexOf(QLatin1Char('('));
    if (open < 0) {
        return 0;
    }
    int longest = 0;
    int current = 0;
    bool quoted = false;
    for (qsizetype i = open + 1; i < Declaration.size(); ++i) {
        const QChar ch = Declaration.at(i);
        if (!quoted && (ch == QLatin1Char(',') || ch == QLatin1Char(')'))) {
            longest = std::max(longest, current);
            current = 0;
            if (ch == QLatin1Char(')')) {
                break;
            }
            continue;
        }
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;   // a doubled quote inside an element toggles twice
        }
        ++current;
    }
    return std::max(longest, current);
}

// Whether a MySQL column type (the text before its parenthesis) is ENUM or
// SET.
bool IsEnumOrSet(const QString& DataType)
{
    const QString name = DataType.left(DataType.indexOf(QLatin1Char('('))).trimmed();
    return SameText(name, QLatin1StringView("enum")) || SameText(name, QLatin1StringView("set"));
}

} // namespace

const TDataItemMap* TOracleColumn::FindMapEntry(TDataMapList* FuncMapList, const QString& TypeName)
{
    TDataItemMap* entry = nullptr;
    if (FuncMapList && FuncMapList->MapSrc(TypeName, entry)) {
        return entry;
    }
    return nullptr;
}

QString TOracleColumn::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                TDataMapList* FuncMapList)
{
    const QString result = TColumn::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (IsSameClass(*this, ObjClass)) {
        return result;
    }
    if (IsMySqlSource(ObjClass)) {
        return TransMySqlStr(result, PropName, FuncMapList);
    }
    if (IsTSqlObject(ObjClass)) {
        return TransTSqlStr(result, PropName, ObjClass, FuncMapList);
    }
    return result;
}

QString TOracleColumn::TransMySqlStr(const QString& Value, const QString& PropName, TDataMapList* FuncMapList)
{
    if (PropName == QLatin1String("DataType")) {
        OrgDataType = Value;
        DataMapItem = FindMapEntry(FuncMapList, Value);
        DataType = DataMapItem ? DataMapItem->NewName.toLower() : Value.toLower();
        return DataType;
    }
    if (PropName == QLatin1String("DefaultValue") && !Value.isEmpty()) {
        return TransMySqlDefault(Value);
    }
    if (PropName == QLatin1String("Collation") && !Value.isEmpty()) {
        return TransCollation(Value);
    }
    if (PropName == QLatin1String("SizeType")) {
        return QStringLiteral("BYTE");
    }
    if (PropName == QLatin1String("IdentitySettings") && Identity) {
        return QStringLiteral("(1,1)");
    }
    return Value;
}

// MySQL defaults are bare values; Oracle scripts expect them in the
// parenthesised form SQL Server stores, as in ((0)) for a number.
QString TOracleColumn::TransMySqlDefault(const QString& Value) const
{
    const QString base = BaseType.toLower();
    QString result = Value;
    if (InList(QLatin1StringView(",nchar,nvarchar,ntext,"), base)) {
        result.prepend(QLatin1Char('N'));
    } else if (!InList(QLatin1StringView(",date,datetime,datetime2,datetimeoffset,smalldatetime,time,"), base)) {
        if (base == QLatin1String("timestamp") || SameText(Value, QLatin1StringView("CURRENT_TIMESTAMP"))) {
            result.clear();
        }
    } else if (Value == QLatin1String("'0000-00-00 00:00:00'") || Value == QLatin1String("'0000-00-00'")) {
        // MySQL's zero date has no Oracle counterpart; the day zero of the
        // other servers stands for it.
        result = QStringLiteral("'1899-12-30'");
    }
    if (InList(QLatin1StringView(",bigint,bit,decimal,int,smallint,tinyint,money,numeric,smallmoney,float,real,"),
               base)) {
        result = QLatin1Char('(') + result + QLatin1Char(')');
    }
    if (!result.isEmpty()) {
        result = QLatin1Char('(') + result + QLatin1Char(')');
    }
    return result;
}

QString TOracleColumn::TransTSqlStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                    TDataMapList* FuncMapList)
{
    if (PropName == QLatin1String("ColName")) {
        return OracleConvertedName(*this, Value);
    }
    if (PropName == QLatin1String("DataType")) {
        OrgDataType = Value;
        const auto* source = dynamic_cast<const TColumn*>(ObjClass);
        if (source && source->Computed) {
            HiddenColumn = true;
            Computed = true;
            ComputedValue = source->ComputedValue;
        }
        return Value;
    }
    if (PropName == QLatin1String("BaseType")) {
        const QString type = Value.isEmpty() ? OrgDataType : Value;
        DataMapItem = FindMapEntry(FuncMapList, type);
        DataType = DataMapItem ? DataMapItem->NewName.toUpper() : type.toUpper();
        if (DataMapItem
            && (SameText(DataType, QLatin1StringView("char")) || SameText(DataType, QLatin1StringView("varchar2")))) {
            SizeType = QStringLiteral("CHAR");
        }
        return DataType;
    }
    if (PropName == QLatin1String("UDTOwner") && !Value.isEmpty()) {
        return {};
    }
    if (PropName == QLatin1String("DefaultValue") && !Value.isEmpty()) {
        return TransTSqlDefault(Value);
    }
    if (PropName == QLatin1String("Collation") && !Value.isEmpty()) {
        return TransCollation(Value);
    }
    if (PropName == QLatin1String("IdentitySettings")) {
        Identity = false;
        return {};
    }
    return Value;
}

QString TOracleColumn::TransTSqlDefault(const QString& Value)
{
    // A default naming a bracketed object cannot be carried over.
    if (Value.contains(QLatin1Char('['))) {
        return {};
    }
    if (Value.contains(QLatin1String("utcdate"), Qt::CaseInsensitive)) {
        DataType = QStringLiteral("TIMESTAMP");
        BaseType = DataType;
        if (SameText(OrgDataType, QLatin1StringView("datetime")) || SameText(OrgDataType, QLatin1StringView("datetime2"))) {
            return QStringLiteral("SYS_EXTRACT_UTC(SYSTIMESTAMP)");
        }
        return Value;
    }
    return StripDefaultBrackets(Value, true);
}

QString TOracleColumn::TransCollation(const QString& Value)
{
    const bool unicode = Value.contains(QLatin1String("ucs2"), Qt::CaseInsensitive)
        || Value.contains(QLatin1String("utf8"), Qt::CaseInsensitive);
    if (unicode && InList(QLatin1StringView(",char,varchar,"), DataType.toLower())) {
        // Unicode text needs a national type of twice the byte length.
        DataType.prepend(QLatin1Char('n'));
        BaseType = DataType;
        SetRawSize(RawSize() * 2);
    }
    if (Value.contains(QLatin1String("_bin2"), Qt::CaseInsensitive)) {
        return QStringLiteral("Latin1_General_CS_AS");
    }
    return IsCaseSensitiveCollation(Value) ? QStringLiteral("Latin1_General_CS_AI")
                                           : QStringLiteral("Latin1_General_CI_AI");
}

int TOracleColumn::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    if (IsSameClass(*this, ObjClass)) {
        return Value;
    }
    if (IsMySqlSource(ObjClass)) {
        return PropName == QLatin1String("RawSize") ? TransMySqlRawSize(Value, ObjClass, FuncMapList) : Value;
    }
    if (ClassNameContains(ObjClass, QLatin1StringView("tsql"))) {
        return TransTSqlInt(Value, PropName, ObjClass);
    }
    return Value;
}

int TOracleColumn::TransMySqlRawSize(int Value, const TPersistent* ObjClass, TDataMapList* FuncMapList)
{
    int size = SizeConversion(Value, QStringLiteral("RawSize"), ObjClass, DataMapItem);
    if (IsEnumOrSet(OrgDataType)) {
        // Room for the longest element in national characters.
        size = 2 * LongestListElement(OrgDataType);
    } else if (!FuncMapList || !DataMapItem) {
        size = Value <= LargestMySqlSize ? Value : -1;
    }
    if (OrgDataType.contains(QLatin1String("bit("), Qt::CaseInsensitive)) {
        return Precision;
    }
    struct TDateSize {
        const char* BaseType;
        int Precision;
        int Scale;
        int Size;   // -1: the converted size
    };
    static constexpr TDateSize DateSizes[] = {
        {"datetime2", 27, 7, 8}, {"datetime", 23, 3, -1}, {"date", 10, 0, -1},
        {"time", 16, 7, -1},     {"timestamp", 0, 0, 8},
    };
    for (const TDateSize& date : DateSizes) {
        if (BaseType == QLatin1String(date.BaseType)) {
            Precision = date.Precision;
            Scale = date.Scale;
            return date.Size < 0 ? size : date.Size;
        }
    }
    return size;
}

int TOracleColumn::TransTSqlInt(int Value, const QString& PropName, const TPersistent* ObjClass)
{
    if (PropName == QLatin1String("Precision")) {
        return DataMapItem && DataMapItem->NewPrec != DerivedValue ? DataMapItem->NewPrec : Value;
    }
    if (PropName == QLatin1String("Scale")) {
        return DataMapItem && DataMapItem->NewScale != DerivedValue ? DataMapItem->NewScale : Value;
    }
    if (PropName != QLatin1String("RawSize")) {
        return Value;
    }
    if (SameText(DataType, QLatin1StringView("raw"))) {
        Raw = Value;
        if (DataMapItem && !DataMapItem->NewMaxSz.isEmpty()) {
            bool ok = false;
            const int mapped = DataMapItem->NewMaxSz.toInt(&ok);
            if (ok) {
                Raw = mapped;
            }
        }
    } else if (DataMapItem && SameText(DataMapItem->NewName, QLatin1StringView("timestamp"))) {
        SizeType = QStringLiteral("timestamp(6)");
    }
    return SizeConversion(Value, PropName, ObjClass, DataMapItem);
}

void TOracleColumn::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    if (!TableViewObject || !OriginalObject) {
        return;
    }
    BindTableView(TableViewObject);
    if (DefaultValue.isEmpty()) {
        return;
    }
    if (IsTSqlObject(OriginalObject)) {
        ConvertDefault(ctSqlSvr, ctOracle);
    } else if (IsMySqlSource(OriginalObject)) {
        ConvertDefault(ctMySQL, ctOracle);
    }
}
