/*
 * Works out, for each column of a SQL Server result, how a field becomes a value cell: its kind,
 * two format bytes and the buffer room it starts with. SqlServerCellPlan first treats a
 * hierarchyid type name as fixed bytes. Otherwise it looks the column's ODBC SQL type up in
 * OdbcKinds, and falls back to the Qt value type through KindOfValues when the type is not listed.
 * A length of 0 or above a row's Above switches varying types to their large kind, and decimals
 * with money's size and scale become currency before the kind picks the buffer and format bytes.
 * VariantCodeOf is separate: it maps a driver value type alone to a variant code.
 */
#include "datacompare/sql_value_kinds.h"

#include "load/db/db_result.h"
#include "load/db/odbc_sql_types.h"

#include <algorithm>
#include <array>

namespace {

// A value whose length is 0 or above Above is a large value of LongKind
// (varchar(max), nvarchar(max), varbinary(max)).
struct TOdbcKindRow {
    int SqlType;
    quint8 Kind;
    quint8 LongKind;
    // Only read when LongKind is nonzero: for SqlVarchar a Length of 8000 stays vkExtString, while
    // 8001 or 0 gives vkMemo.
    int Above;
};

// One row per ODBC SQL type the SQL Server client reports. Exact numerics
// are read as text with all their digits (money is told apart below);
// tinyint is unsigned on SQL Server.
constexpr std::array OdbcKinds{
    TOdbcKindRow{SqlChar, vkString, 0, 0},
    TOdbcKindRow{SqlVarchar, vkExtString, vkMemo, 8000},
    TOdbcKindRow{SqlLongVarchar, vkMemo, 0, 0},
    TOdbcKindRow{SqlWChar, vkWideString, 0, 0},
    TOdbcKindRow{SqlWVarchar, vkExtWideString, vkWideMemo, 4000},
    TOdbcKindRow{SqlWLongVarchar, vkWideMemo, 0, 0},
    TOdbcKindRow{SqlTinyint, vkUInt8, 0, 0},
    TOdbcKindRow{SqlSmallint, vkInt16, 0, 0},
    TOdbcKindRow{SqlInteger, vkInt32, 0, 0},
    TOdbcKindRow{SqlBigint, vkInt64, 0, 0},
    TOdbcKindRow{SqlReal, vkFloat, 0, 0},
    TOdbcKindRow{SqlFloat, vkFloat, 0, 0},
    TOdbcKindRow{SqlDouble, vkFloat, 0, 0},
    TOdbcKindRow{SqlDecimal, vkExtString, 0, 0},
    TOdbcKindRow{SqlNumeric, vkExtString, 0, 0},
    TOdbcKindRow{SqlTypeDate, vkDate, 0, 0},
    TOdbcKindRow{SqlDate, vkDate, 0, 0},
    TOdbcKindRow{SqlTypeTime, vkTime, 0, 0},
    TOdbcKindRow{SqlTime, vkTime, 0, 0},
    TOdbcKindRow{SqlSsTime2, vkTime, 0, 0},
    TOdbcKindRow{SqlTypeTimestamp, vkDateTime, 0, 0},
    TOdbcKindRow{SqlTimestamp, vkDateTime, 0, 0},
    TOdbcKindRow{SqlSsTimestampOffset, vkExtString, 0, 0},
    TOdbcKindRow{SqlBit, vkBoolean, 0, 0},
    TOdbcKindRow{SqlBinary, vkVarBytes, 0, 0},
    TOdbcKindRow{SqlVarBinary, vkExtVarBytes, vkBlob, 8000},
    TOdbcKindRow{SqlLongVarBinary, vkBlob, 0, 0},
    TOdbcKindRow{SqlSsUdt, vkBlob, 0, 0},
    TOdbcKindRow{SqlSsVariant, vkVariant, 0, 0},
    TOdbcKindRow{SqlGuid, vkGuid, 0, 0},
    TOdbcKindRow{SqlSsXml, vkXML, 0, 0},
};

// Money and smallmoney come as decimals of these sizes with four decimals.
constexpr int MoneyScale = 4;
// Only Length and Precision are compared, so any decimal or numeric column reported with a Length
// of 19 or 10 and a Precision of 4 becomes vkCurrency.
constexpr int MoneySize = 19;
constexpr int SmallMoneySize = 10;

// The room a buffer starts with; longer values grow it when they come.
constexpr qint32 LargestStartBuffer = 65536;

// The kind of a column whose driver tells no SQL type: by the values it
// hands out.
quint8 KindOfValues(const DbColumn& Column)
{
    // A string longer than 4000 characters is wide memo, but a string of Length 0 stays
    // vkExtWideString; a byte array of Length 0 or above 8000 is a blob. Unlisted value types,
    // QString-like ones included, are read as wide text.
    switch (Column.Type.id()) {
    case QMetaType::QString:
        return Column.Length > 4000 ? vkWideMemo : vkExtWideString;
    case QMetaType::QByteArray:
        return Column.Length <= 0 || Column.Length > 8000 ? vkBlob : vkExtVarBytes;
    case QMetaType::Bool:
        return vkBoolean;
    case QMetaType::UChar:
        return vkUInt8;
    case QMetaType::Short:
        return vkInt16;
    case QMetaType::Int:
        return vkInt32;
    case QMetaType::LongLong:
        return vkInt64;
    case QMetaType::Float:
    case QMetaType::Double:
        return vkFloat;
    case QMetaType::QDate:
        return vkDate;
    case QMetaType::QTime:
        return vkTime;
    case QMetaType::QDateTime:
        return vkDateTime;
    case QMetaType::QUuid:
        return vkGuid;
    default:
        return vkExtWideString;
    }
}

// Linear search that returns the first row with the type, or nullptr for a type not in the table,
// which sends the caller to KindOfValues.
const TOdbcKindRow* OdbcKindRow(int SqlType)
{
    const auto Found = std::find_if(OdbcKinds.begin(), OdbcKinds.end(),
        [SqlType](const TOdbcKindRow& Row) { return Row.SqlType == SqlType; });
    return Found == OdbcKinds.end() ? nullptr : &*Found;
}

qint32 StartBuffer(qint64 Wanted)
{
    // Negative wanted sizes give 0 and large ones are capped: 3 * 8000 = 24000 stays, while 3 *
    // 40000 = 120000 becomes 65536.
    return static_cast<qint32>(std::clamp<qint64>(Wanted, 0, LargestStartBuffer));
}

} // namespace

TSqlCellPlan SqlServerCellPlan(const DbColumn& Column, QStringView TypeName, bool CastToText)
{
    TSqlCellPlan Plan;
    // Checked before the ODBC type, so a hierarchyid never reaches the table and is read as fixed
    // bytes of the column's length.
    if (TypeName.compare(u"hierarchyid", Qt::CaseInsensitive) == 0) {
        Plan.Kind = vkBytes;
        Plan.BufferSize = StartBuffer(Column.Length);
        return Plan;
    }
    const TOdbcKindRow* Row = OdbcKindRow(Column.SqlType);
    if (Row == nullptr) {
        Plan.Kind = KindOfValues(Column);
    } else {
        Plan.Kind = Row->Kind;
        // Example: SqlWVarchar with Length 4000 stays vkExtWideString, and 4001 or 0 becomes
        // vkWideMemo.
        if (Row->LongKind != 0 && (Column.Length <= 0 || Column.Length > Row->Above))
            Plan.Kind = Row->LongKind;
    }
    const bool Exact = Column.SqlType == SqlDecimal || Column.SqlType == SqlNumeric;
    // Runs after the table lookup and overrides the vkExtString that decimals and numerics get
    // there.
    if (Exact && Column.Precision == MoneyScale && (Column.Length == MoneySize || Column.Length == SmallMoneySize))
        Plan.Kind = vkCurrency;

    switch (Plan.Kind) {
    case vkString:
    case vkExtString:
    case vkGuid:
        // UTF-8 bytes: up to three for each character of the column.
        Plan.BufferSize = StartBuffer(3 * qint64(std::max(Column.Length, 40)));
        // The first format byte is 1 only for vkExtString fields that are decimals, numerics,
        // datetimeoffset values or casts to text; a CastToText field of another kind keeps 0.
        if (Plan.Kind == vkExtString && (CastToText || Exact || Column.SqlType == SqlSsTimestampOffset))
            Plan.NumForm[0] = 1;
        break;
    case vkWideString:
    case vkExtWideString:
        // Two bytes per character: nvarchar(100) starts with 200. A negative length starts with 0.
        Plan.BufferSize = StartBuffer(2 * qint64(std::max(Column.Length, 0)));
        break;
    case vkFloat:
        // Single comes from either the ODBC type or a float value type. The width, 4 or 8, is both
        // the buffer size and the first format byte.
        Plan.Single = Column.SqlType == SqlReal || Column.Type.id() == QMetaType::Float;
        Plan.BufferSize = Plan.Single ? 4 : 8;
        Plan.NumForm[0] = static_cast<quint8>(Plan.BufferSize);
        Plan.NumForm[1] = 255;
        break;
    case vkCurrency:
        Plan.BufferSize = 8;
        // The format bytes carry the column's Length (19 or 10) and its Precision (4).
        Plan.NumForm[0] = static_cast<quint8>(Column.Length);
        Plan.NumForm[1] = static_cast<quint8>(Column.Precision);
        break;
    case vkDateTime:
        Plan.BufferSize = 8;
        break;
    case vkVarBytes:
    case vkExtVarBytes:
        Plan.BufferSize = StartBuffer(Column.Length);
        break;
    default: {
        // Any other kind takes the fixed width that ValueKindInfo gives, or 0 when it returns
        // null.
        const TValueKindInfo* Info = ValueKindInfo(Plan.Kind);
        Plan.BufferSize = Info != nullptr ? Info->Width : 0;
        break;
    }
    }
    return Plan;
}

TVariantCode VariantCodeOf(QMetaType Type)
{
    // Several types share a code: Int and Long give vcInteger, Char and SChar give vcShortint, and
    // dates, times and date-times all give vcDate. QString and QUuid fall to vcString.
    switch (Type.id()) {
    case QMetaType::Short:
        return vcSmallint;
    case QMetaType::Int:
    case QMetaType::Long:
        return vcInteger;
    case QMetaType::Float:
        return vcSingle;
    case QMetaType::Double:
        return vcDouble;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return vcDate;
    case QMetaType::QByteArray:
        return vcBytes;
    case QMetaType::Bool:
        return vcBoolean;
    case QMetaType::SChar:
    case QMetaType::Char:
        return vcShortint;
    case QMetaType::UChar:
        return vcByte;
    case QMetaType::UShort:
        return vcWord;
    case QMetaType::UInt:
    case QMetaType::ULong:
        return vcLongWord;
    case QMetaType::LongLong:
        return vcInt64;
    case QMetaType::ULongLong:
        return vcUInt64;
    default:
        return vcString;
    }
}
