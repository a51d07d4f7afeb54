/*
 * Decides how column data moves when a SQL Server table is rebuilt: whether an old and a new
 * column type can take each other's data, what constant fills a new NOT NULL column, and which
 * expression reads the old value into the new column. Type names are matched against comma-framed
 * family lists, and a column with a base type is judged by that base type. SetNotNullFill and
 * SetCopyExpression both write the source column's TargetName, and SetCopyExpression also sets its
 * NonScriptState. Warnings and fatal alerts go through the engine's Alert.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/sqlserver/sql_columns.h"

#include <QDateTime>

#include <array>

namespace {

// The type families of the data copy of a rebuilt table. A type belongs to
// a family when its name framed by commas occurs in the list.
enum class TTypeFamily {
    Integers,
    DateTime,
    Numerics,
    // Joins the integers, the numerics and bit; only ColTypesCompatible uses it, and only for
    // columns whose names are similar.
    AllNumerics,
    Binary,
    LargeText,
    Character,
    VarCharacter,
    // The Fill families only choose the constant that SetNotNullFill writes; none of them is
    // consulted when compatibility is judged.
    FillNumerics,
    FillDateTime,
    FillSpatial,
};

// Pairs a family with the comma-framed list of type names that belong to it.
struct TFamilyList {
    TTypeFamily Family;
    const char16_t* List;
};

// Each family has one entry here, because InFamily stops at the first entry of the family it is
// asked about.
constexpr std::array TypeFamilies{
    TFamilyList{TTypeFamily::Integers, u",tinyint,smallint,int,bigint,"},
    TFamilyList{TTypeFamily::DateTime, u",date,datetime,datetime2,datetimeoffset,smalldatetime,time,"},
    TFamilyList{TTypeFamily::Numerics, u",decimal,float,money,numeric,smallmoney,real,"},
    TFamilyList{TTypeFamily::AllNumerics,
                u",tinyint,smallint,int,bigint,,decimal,float,money,numeric,smallmoney,real,,bit,"},
    TFamilyList{TTypeFamily::Binary, u",binary,image,varbinary,"},
    TFamilyList{TTypeFamily::LargeText, u",text,ntext,"},
    TFamilyList{TTypeFamily::Character, u",char,varchar,nchar,nvarchar,"},
    TFamilyList{TTypeFamily::VarCharacter, u",varchar,nvarchar,"},
    TFamilyList{TTypeFamily::FillNumerics, u",bigint,bit,decimal,int,smallint,tinyint,money,numeric,smallmoney,float,real,"},
    TFamilyList{TTypeFamily::FillDateTime, u",date,datetime,datetime2,smalldatetime,time,"},
    TFamilyList{TTypeFamily::FillSpatial, u",geography,geometry,hierarchyid,"},
};

// The families in which two types of one family take each other's data.
constexpr std::array CopyFamilies{TTypeFamily::Integers, TTypeFamily::DateTime, TTypeFamily::Numerics,
                                  TTypeFamily::Binary,   TTypeFamily::LargeText, TTypeFamily::Character};

// The type is framed by commas before the search, so "int" matches ",int," in Integers but not the
// inside of ",bigint,". The empty check is needed because ",," occurs in AllNumerics. The match is
// case-sensitive, so "INT" belongs to no family.
bool InFamily(const QString& Type, TTypeFamily Family)
{
    if (Type.isEmpty()) {
        return false;
    }
    for (const TFamilyList& entry : TypeFamilies) {
        if (entry.Family == Family) {
            return QStringView(entry.List).contains(QString(QLatin1Char(',') + Type + QLatin1Char(',')));
        }
    }
    return false;
}

// The base type takes precedence when it is set, so a column built on a base type is compared by
// that base type and not by its own type name.
QString TypeName(const TColumn& Column)
{
    return Column.BaseType.isEmpty() ? Column.DataType : Column.BaseType;
}

// Treats a raw size of -1 on varchar or nvarchar as the unbounded length.
bool IsMaxVarChar(const TColumn& Column)
{
    return InFamily(TypeName(Column), TTypeFamily::VarCharacter) && Column.RawSize() == -1;
}

QString TableName(const TColumn& Column)
{
    // Gives an empty name for a column that has no owning table, so the alert texts can still be
    // formatted.
    return Column.InTable ? Column.InTable->DisplayName() : QString();
}

QString Bracketed(const QString& Name)
{
    return QuoteWith(Name, QLatin1Char('['));
}

// The generated-always kind of a column; only the loaders of 2016 and
// later (and of the second Azure class) set it, so it is 0 elsewhere.
int GeneratedAlwaysType(const TColumn& Column)
{
    const auto* column = dynamic_cast<const TSQL2008Column*>(&Column);
    return column ? column->GenAlwaysType : 0;
}

} // namespace

// Returns whether the old column's data can be copied into the new one, and computed columns never
// qualify. The checks run in this order: identical type names; any numeric or bit pair when the
// names are similar; any shared copy family; and last, a text-like pair where one side is
// unbounded. For example, a new nvarchar(max) and an old ntext share no family, but both are
// textual and the source is max, so they pass. A varchar(50) with text fails.
bool TSQLSvr_MakeScriptEngine::ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol)
{
    if (!SrcCol || !TgtCol || SrcCol->Computed || TgtCol->Computed) {
        return false;
    }
    const QString newType = TypeName(*SrcCol);
    const QString oldType = TypeName(*TgtCol);
    if (newType == oldType) {
        return true;
    }
    // With similar names, crossing between the integer, numeric and bit groups is allowed, for
    // example int to decimal.
    if (SimilarName(SrcCol->ColName(), TgtCol->ColName()) && InFamily(newType, TTypeFamily::AllNumerics) &&
        InFamily(oldType, TTypeFamily::AllNumerics)) {
        return true;
    }
    // Each copy family stands alone, so int to datetime finds no common family here.
    for (TTypeFamily family : CopyFamilies) {
        if (InFamily(newType, family) && InFamily(oldType, family)) {
            return true;
        }
    }
    // Large text and character types: one side must be unbounded.
    const bool newTextual = InFamily(newType, TTypeFamily::VarCharacter) || InFamily(newType, TTypeFamily::LargeText);
    const bool oldTextual = InFamily(oldType, TTypeFamily::Character) || InFamily(oldType, TTypeFamily::LargeText);
    if (!newTextual || !oldTextual) {
        return false;
    }
    return IsMaxVarChar(*SrcCol) || IsMaxVarChar(*TgtCol);
}

// Only TSQL2008Column instances can be refused, and any other column passes unchanged. Both checks
// run, so a column that is both a column set and FILESTREAM gets two warnings. The result is Keep
// itself, so a column already marked not kept returns false without a new alert.
bool TSQLSvr_MakeScriptEngine::CheckKeptColumn(TColumn* Col)
{
    const auto* column = dynamic_cast<const TSQL2008Column*>(Col);
    if (!column) {
        return true;
    }
    const auto refuse = [&](const QString& Kind) {
        Col->Keep = false;
        Alert(esWarning, QStringLiteral("Cannot transfer type"),
              FormatInvariant(QStringLiteral("Recreating %s, \"%s\" is of type %s and cannot be transferred."),
                              TableName(*Col), Col->ColName(), Kind));
    };
    if (column->IsColumnSet) {
        refuse(QStringLiteral("Column Set"));
    }
    if (column->IsFilestream) {
        refuse(QStringLiteral("Filestream"));
    }
    return Col->Keep;
}

// Stores in TargetName the constant that fills a NOT NULL column without old data, and returns
// whether that fill should be scripted. The families are tried in order: 0 for numerics and bit,
// the current local time as a quoted literal for date and time types, 0x0 for binary, '/' for
// hierarchyid, and newid() for uniqueidentifier. Any other type gets ''. geography and geometry
// get no constant and return false.
bool TSQLSvr_MakeScriptEngine::SetNotNullFill(TColumn* Col)
{
    if (!Col) {
        return false;
    }
    const QString type = TypeName(*Col);
    bool fill = true;
    if (InFamily(type, TTypeFamily::FillNumerics)) {
        Col->TargetName = QStringLiteral("0");
    } else if (InFamily(type, TTypeFamily::FillDateTime)) {
        // ISO 8601 with the "T" reads the same under every DATEFORMAT and
        // language of the connection.
        Col->TargetName = QLatin1Char('\'') +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                          QLatin1Char('\'');
    } else if (InFamily(type, TTypeFamily::Binary)) {
        Col->TargetName = QStringLiteral("0x0");
    } else if (InFamily(type, TTypeFamily::FillSpatial)) {
        if (type == QLatin1String("hierarchyid")) {
            Col->TargetName = QStringLiteral("'/'");
        } else {
            Col->TargetName.clear();
            fill = false;
        }
    } else if (type == QLatin1String("uniqueidentifier")) {
        Col->TargetName = QStringLiteral("newid()");
    } else {
        Col->TargetName = QStringLiteral("''");
    }
    // The period columns of a system-versioned table are the server's.
    const int generated = GeneratedAlwaysType(*Col);
    // A column with one of these two kinds keeps the constant written above, but the method
    // returns false for it.
    if (generated == 1 || generated == 2) {
        fill = false;
    }
    return fill;
}

// Writes into SrcCol->TargetName the expression that reads the old column in the data copy. The
// cases are tried in order: two xml columns whose collection differs; a column at state 99, which
// is left untouched; a narrowing numeric pair, which is cast and raises a fatal alert; and
// otherwise the bracketed old column name.
void TSQLSvr_MakeScriptEngine::SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol)
{
    if (!SrcCol || !TgtCol) {
        return;
    }
    const auto* newXml = dynamic_cast<const TSQLColumn*>(SrcCol);
    const auto* oldXml = dynamic_cast<const TSQLColumn*>(TgtCol);
    // Only applies when both sides are TSQLColumn xml columns and the collection name or owner
    // differs; any other xml pair falls through to the plain copy below.
    if (newXml && oldXml && TypeName(*newXml) == QLatin1String("xml") && TypeName(*oldXml) == QLatin1String("xml") &&
        (newXml->CollectionName != oldXml->CollectionName || newXml->CollectionOwner != oldXml->CollectionOwner)) {
        // For example, an old column Doc and a new collection dbo.Cfg give CAST([Doc] AS [xml]
        // (CONTENT [dbo].[Cfg])).
        if (!newXml->CollectionName.isEmpty() && !newXml->CollectionOwner.isEmpty()) {
            Alert(esWarning, QStringLiteral("Change of XML Schema Collection "),
                  FormatInvariant(QStringLiteral("Changing XML Schema Collection may cause loss of data or script "
                                                 "failure during data import for %s"),
                                  TableName(*SrcCol)));
            SrcCol->TargetName = QStringLiteral("CAST(%1 AS [xml] (CONTENT %2.%3))")
                                     .arg(Bracketed(TgtCol->ColName()), Bracketed(newXml->CollectionOwner),
                                          Bracketed(newXml->CollectionName));
            SrcCol->NonScriptState = 3;
        } else {
            // A new column without a full collection name and owner takes the old value as it is,
            // and no alert is raised.
            SrcCol->TargetName = Bracketed(TgtCol->ColName());
        }
        return;
    }
    // Left out of the copy by the column encryption planning.
    if (SrcCol->NonScriptState == 99) {
        return;
    }
    // Any state other than 99 is reset here before the expression is chosen.
    SrcCol->NonScriptState = 0;
    const QString newType = TypeName(*SrcCol);
    // The cast applies when either precision or scale shrinks. For example, an old decimal(10,4)
    // and a new decimal(8,2) give CAST([Amount] AS [decimal] (8,2)). A pure widening copies
    // plainly.
    if (!SrcCol->Computed && !TgtCol->Computed && InFamily(newType, TTypeFamily::Numerics) &&
        InFamily(TypeName(*TgtCol), TTypeFamily::Numerics) &&
        (SrcCol->Precision < TgtCol->Precision || SrcCol->Scale < TgtCol->Scale)) {
        // float and real take no precision and scale in the cast.
        if (newType == QLatin1String("float") || newType == QLatin1String("real")) {
            SrcCol->TargetName = QStringLiteral("CAST(%1 AS %2)").arg(Bracketed(TgtCol->ColName()), Bracketed(newType));
        } else {
            SrcCol->TargetName = QStringLiteral("CAST(%1 AS %2 (%3,%4))")
                                     .arg(Bracketed(TgtCol->ColName()), Bracketed(newType))
                                     .arg(SrcCol->Precision)
                                     .arg(SrcCol->Scale);
        }
        Alert(esFatal, QStringLiteral("Change of precision "),
              FormatInvariant(QStringLiteral("Recreating %s, \"%s\" has a change of precision and any data may be "
                                             "truncated, lost or the script may fail."),
                              TableName(*SrcCol), SrcCol->ColName()));
        return;
    }
    SrcCol->TargetName = Bracketed(TgtCol->ColName());
}

// Returns a list in the same comma-framed form as the family lists, so a caller can test ",name,"
// without partial matches.
QString TSQLSvr_MakeScriptEngine::RecreateDataTypes()
{
    return QStringLiteral(",text,ntext,image,,timestamp,");
}

// Compares the base types when both sides have one, and otherwise the data types when both sides
// have one. A base type is never set against a data type, and sides with nothing comparable give
// false. The comparison ignores case and folds numeric to decimal and real to float, so NUMERIC
// matches decimal and real matches float.
bool TSQLSvr_MakeScriptEngine::SameColumnType(const QString& SrcDataType, const QString& SrcBaseType,
                                              const QString& TgtDataType, const QString& TgtBaseType)
{
    const auto same = [](const QString& A, const QString& B) {
        if (A.compare(B, Qt::CaseInsensitive) == 0) {
            return true;
        }
        const auto canonical = [](QString Type) {
            Type = Type.toLower();
            if (Type == QLatin1String("numeric")) {
                return QStringLiteral("decimal");
            }
            if (Type == QLatin1String("real")) {
                return QStringLiteral("float");
            }
            return Type;
        };
        return canonical(A) == canonical(B);
    };
    if (!SrcBaseType.isEmpty() && !TgtBaseType.isEmpty()) {
        return same(SrcBaseType, TgtBaseType);
    }
    if (!SrcDataType.isEmpty() && !TgtDataType.isEmpty()) {
        return same(SrcDataType, TgtDataType);
    }
    return false;
}
