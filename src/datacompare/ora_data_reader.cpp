#include "datacompare/ora_data_reader.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_cell_fill.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "load/db/odbc_sql_types.h"
#include "load/oracle/ora_physical_connect.h"
#include "project/connection.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

const QString DNumPrefix = QStringLiteral("__DNum__");
const QString OnlyComparePrefix = QStringLiteral("_ZarvoC_");
// Oracle before 12.2 takes identifiers of at most 30 characters.
constexpr int MaxAliasLength = 30;

// The base types read as text through TO_CHAR, so that every digit of a
// NUMBER survives whatever the client would make of it.
const QString NumberTypes = QStringLiteral(",number,numeric,decimal,");
const QString SpatialTypes = QStringLiteral(",geography,geometry,");
// The character types whose keys are ordered by their binary sort key, and
// those of them already in the national character set.
const QString TextKeyTypes = QStringLiteral(",char,varchar,varchar2,nchar,nvarchar2,nvarchar,");
const QString NationalTypes = QStringLiteral(",nchar,nvarchar2,nvarchar,");
// Dates and timestamps are read as text with the sign of the year (a date
// before Christ and the same year after it would print alike without it)
// and every fraction digit a timestamp can hold (the client's date-time
// keeps milliseconds), in the form the data script reads back. SYYYY puts a
// blank before a year after Christ: LTRIM takes it off.
const QString DateMask = QStringLiteral("SYYYY-MM-DD HH24:MI:SS");
const QString TimestampMask = DateMask + QStringLiteral(".FF9");
constexpr quint8 TimestampDigits = 9;
// A character key is ordered in chunks of this many characters: a chunk
// in the national character set (up to 6 bytes a character in UTF8) stays
// within the 2000 bytes of a binary sort key, which is cut there.
constexpr int KeyChunkChars = 333;

// One row per field type of the two Oracle clients: ODBC's SQL data type
// (QODBC over an Oracle ODBC driver) and OCI's external type (QOCI); 0
// where the row has no code of that client. Texts, dates and times are
// kept as UTF-16 text, exact numbers as text compared by value.
struct TOraKindRow {
    int Odbc;
    int Oci;
    quint8 Kind;
    quint8 NumForm0;
    bool Fixed;
};

constexpr std::array OraKinds{
    TOraKindRow{SqlChar, 96, vkString, 0, true},
    TOraKindRow{SqlWChar, 0, vkWideString, 0, true},
    TOraKindRow{SqlVarchar, 1, vkExtString, 0, false},
    TOraKindRow{0, 9, vkExtString, 0, false},
    TOraKindRow{SqlWVarchar, 0, vkExtWideString, 0, false},
    TOraKindRow{SqlLongVarchar, 112, vkMemo, 0, false},
    TOraKindRow{0, 8, vkMemo, 0, false},
    TOraKindRow{SqlWLongVarchar, 0, vkWideMemo, 0, false},
    TOraKindRow{SqlDecimal, 2, vkExtString, 1, false},
    TOraKindRow{SqlNumeric, 6, vkExtString, 1, false},
    TOraKindRow{SqlInteger, 3, vkInt32, 0, false},
    TOraKindRow{SqlSmallint, 0, vkInt16, 0, false},
    TOraKindRow{SqlBigint, 0, vkInt64, 0, false},
    TOraKindRow{SqlReal, 100, vkFloat, 0, false},
    TOraKindRow{SqlFloat, 4, vkFloat, 0, false},
    TOraKindRow{SqlDouble, 101, vkFloat, 0, false},
    TOraKindRow{0, 21, vkFloat, 0, false},
    TOraKindRow{0, 22, vkFloat, 0, false},
    TOraKindRow{SqlTypeDate, 0, vkDate, 0, false},
    TOraKindRow{SqlDate, 0, vkDate, 0, false},
    TOraKindRow{SqlTypeTimestamp, 12, vkDateTime, 0, false},
    TOraKindRow{SqlTimestamp, 187, vkDateTime, 0, false},
    TOraKindRow{0, 188, vkDateTime, 0, false},
    TOraKindRow{0, 232, vkDateTime, 0, false},
    TOraKindRow{SqlBinary, 23, vkExtVarBytes, 0, false},
    TOraKindRow{SqlVarBinary, 0, vkExtVarBytes, 0, false},
    TOraKindRow{SqlLongVarBinary, 113, vkBlob, 0, false},
    TOraKindRow{0, 24, vkBlob, 0, false},
};

struct TSide {
    QString Col;
    QString Cvt;
    QString BaseType;
    QString DataType;
    bool OnlyCompare;
};

TSide SideOf(const TDCColumn& Column, bool Target)
{
    if (Target)
        return {Column.TgtCol.trimmed(), Column.TgtCvt.trimmed(), Column.TgtBaseType.trimmed().toLower(),
            Column.GetTgtType().trimmed().toLower(), Column.TgtOC};
    return {Column.SrcCol.trimmed(), Column.SrcCvt.trimmed(), Column.SrcBaseType.trimmed().toLower(),
        Column.GetSrcType().trimmed().toLower(), Column.SrcOC};
}

QString Quoted(const QString& Name)
{
    return QuoteWith(Name, u'"');
}

// A column name as the dictionary holds it: a name written in double quotes
// loses them (doubled quotes inside become one); quotes inside a name stay.
QString BareName(const QString& Name)
{
    if (Name.size() >= 2 && Name.front() == u'"' && Name.back() == u'"')
        return Name.mid(1, Name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return Name;
}

QString TypeNameOnly(const QString& DataType)
{
    const qsizetype Paren = DataType.indexOf(u'(');
    return (Paren >= 0 ? DataType.left(Paren) : DataType).trimmed();
}

// The alias of a number read as text: within the identifier limit, the
// prefix always whole.
QString NumberAlias(const QString& Name)
{
    return (DNumPrefix + Name).left(MaxAliasLength);
}

// A trailing "AS alias" of an expression (the alias bare or double-quoted):
// where it starts, or -1; Alias gets the alias as the server names it.
qsizetype TrailingAlias(const QString& Expr, QString& Alias)
{
    static const QRegularExpression Pattern(QStringLiteral(R"(\s+as\s+("(?:[^"]|"")+"|[\p{L}_][\p{L}\p{N}_$#]*)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch Match = Pattern.match(Expr);
    if (!Match.hasMatch())
        return -1;
    const QString Token = Match.captured(1);
    if (Token.startsWith(u'"'))
        Alias = Token.mid(1, Token.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else
        Alias = Token.toUpper();
    return Match.capturedStart(0);
}

bool IsConversion(const TSide& Side)
{
    return !Side.Cvt.isEmpty() && Side.Cvt != Side.Col && Side.Cvt != Quoted(Side.Col)
           && Side.Cvt != u'"' + Side.Col + u'"';
}

// A type as "timestamp(6) with time zone" or "timestamp": lower case,
// without its precision, single blanks.
QString TypeKey(const QString& Type)
{
    static const QRegularExpression Lengths(QStringLiteral("\\([^)]*\\)"));
    QString Key = Type.toLower();
    Key.remove(Lengths);
    return Key.simplified();
}

// How the select reads a column that is neither converted nor a number.
enum class TRead { Plain, Date, Timestamp, TimestampZone, TimestampLocal, Interval };

TRead ReadOf(const TSide& Side)
{
    const QString Base = TypeKey(Side.BaseType.isEmpty() ? Side.DataType : Side.BaseType);
    if (Base == u"date")
        return TRead::Date;
    if (Base.startsWith(QStringLiteral("interval")))
        return TRead::Interval;
    if (!Base.startsWith(QStringLiteral("timestamp")))
        return TRead::Plain;
    // The base type may be "timestamp" alone: the zone is in the type.
    const QString Type = TypeKey(Side.DataType) + u' ' + Base;
    if (Type.contains(QStringLiteral("with local time zone")))
        return TRead::TimestampLocal;
    return Type.contains(QStringLiteral("with time zone")) ? TRead::TimestampZone : TRead::Timestamp;
}

// The select-list text of a date, timestamp or interval column: a zone of
// its own is kept as an offset, a local one is read in the session's zone;
// an interval as the server prints it, with every fraction digit of its
// type.
QString ReadText(TRead Read, const QString& Name)
{
    switch (Read) {
    case TRead::Date:
        return QStringLiteral("LTRIM(TO_CHAR(%1, '%2'))").arg(Name, DateMask);
    case TRead::Timestamp:
    case TRead::TimestampLocal:
        return QStringLiteral("LTRIM(TO_CHAR(%1, '%2'))").arg(Name, TimestampMask);
    case TRead::TimestampZone:
        return QStringLiteral("LTRIM(TO_CHAR(%1, '%2 TZH:TZM'))").arg(Name, TimestampMask);
    case TRead::Interval:
        return QStringLiteral("TO_CHAR(%1)").arg(Name);
    case TRead::Plain:
        break;
    }
    return Name;
}

// The declared length of a character type ("varchar2(4000 byte)" gives
// 4000); 0 when the type names none.
int DeclaredLength(const QString& DataType)
{
    static const QRegularExpression Length(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch Match = Length.match(DataType);
    return Match.hasMatch() ? Match.captured(1).toInt() : 0;
}

bool IsNumberRead(const TSide& Side)
{
    return NumberTypes.contains(u',' + Side.BaseType + u',')
           || (Side.BaseType.isEmpty() && SpatialTypes.contains(u',' + TypeNameOnly(Side.DataType) + u','));
}

// A text the client handed out as bytes (a character column read through
// a driver that gives no character set): UTF-8, the client's character set.
QString TextOf(const DbField& Field)
{
    const QVariant Value = Field.Value();
    if (Value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(Value.toByteArray());
    return Field.AsString();
}

// The kind of a column no row of the table names: by the values the driver
// hands out.
quint8 KindOfValues(const DbColumn& Column)
{
    switch (Column.Type.id()) {
    case QMetaType::QByteArray:
        return vkBlob;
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
    case QMetaType::QDateTime:
        return vkDateTime;
    default:
        return vkExtString;
    }
}

} // namespace

TOracleDataReader::TOracleDataReader()
{
    FAsSrcLoadType = 2;
    FAsTgtLoadType = 20;
}

TOracleDataReader::~TOracleDataReader() = default;

TOraclePhysicalConnect* TOracleDataReader::OraConnect() const
{
    return dynamic_cast<TOraclePhysicalConnect*>(FPhysConnect);
}

QString TOracleDataReader::QualifiedName(const QString& Owner, const QString& Name) const
{
    if (Owner.isEmpty())
        return Quoted(Name);
    return Quoted(Owner) + u'.' + Quoted(Name);
}

bool TOracleDataReader::IgnoreKeyCase() const
{
    const TBaseDataCompareOptions* Options = FLoadOptions ? FLoadOptions->GetDataCompareOptions() : nullptr;
    return Options != nullptr && Options->IgnoreKeyCase;
}

QString TOracleDataReader::ColumnExpression(TDCColumn& Column) const
{
    if (!Column.Active())
        return {};
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Bare = BareName(Side.Col);
    const QString Name = Quoted(Bare);
    QString Expr;
    if (IsConversion(Side)) {
        // The result names the column after the conversion: the user's
        // alias, else the column's name.
        QString Alias;
        const qsizetype AliasAt = TrailingAlias(Side.Cvt, Alias);
        if (Side.OnlyCompare)
            Expr = AliasAt >= 0 ? Side.Cvt.left(AliasAt).trimmed() : Side.Cvt;
        else
            Expr = AliasAt >= 0 ? Side.Cvt : Side.Cvt + QStringLiteral(" AS ") + Name;
    } else if (IsNumberRead(Side)) {
        Expr = QStringLiteral("TO_CHAR(%1)").arg(Name);
        if (!Side.OnlyCompare) {
            Expr += QStringLiteral(" AS ") + Quoted(NumberAlias(Bare));
            (FIsTgt ? Column.TgtCvt : Column.SrcCvt) = Expr;
        }
    } else if (const TRead Read = ReadOf(Side); Read != TRead::Plain) {
        Expr = ReadText(Read, Name);
        if (!Side.OnlyCompare)
            Expr += QStringLiteral(" AS ") + Name;
    } else {
        Expr = Name;
    }
    if (Side.OnlyCompare)
        Expr += QStringLiteral(" as ") + Quoted(OnlyComparePrefix + Bare) + QStringLiteral(", ") + Name;
    return Expr;
}

QString TOracleDataReader::ResultName(const TDCColumn& Column) const
{
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Bare = BareName(Side.Col);
    if (!Side.OnlyCompare && IsConversion(Side)) {
        QString Alias;
        if (TrailingAlias(Side.Cvt, Alias) >= 0)
            return Alias;
    }
    if (!Side.OnlyCompare && IsNumberRead(Side))
        return NumberAlias(Bare);
    return Bare;
}

QStringList TOracleDataReader::DateTimeResultNames(bool Timestamps) const
{
    QStringList Names;
    if (FTableItem == nullptr)
        return Names;
    TDC_Columns* Columns = FTableItem->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        const TDCColumn& Column = *Columns->GetItem(I);
        const TSide Side = SideOf(Column, FIsTgt);
        if (!Column.Active() || IsConversion(Side) || IsNumberRead(Side))
            continue;
        const TRead Read = ReadOf(Side);
        if (Timestamps ? Read != TRead::Timestamp && Read != TRead::TimestampZone && Read != TRead::TimestampLocal
                       : Read != TRead::Date)
            continue;
        const QString Bare = BareName(Side.Col);
        Names << (Side.OnlyCompare ? OnlyComparePrefix + Bare : Bare);
    }
    return Names;
}

QString TOracleDataReader::KeyOrderItem(const TDCColumn& Column) const
{
    // The engine orders NULL before every value; Oracle puts it last.
    const QString NullsFirst = QStringLiteral(" NULLS FIRST");
    const auto Binary = [](const QString& Item) { return QStringLiteral("NLSSORT(%1, 'NLS_SORT=BINARY')").arg(Item); };
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Name = Quoted(BareName(Side.Col));
    const QString Type = Side.BaseType.isEmpty() ? TypeNameOnly(Side.DataType) : Side.BaseType;
    if (!IsConversion(Side) && !IsNumberRead(Side)) {
        switch (ReadOf(Side)) {
        case TRead::TimestampZone:
            // By the instant, as the engine compares them; the same instant
            // in two zones by the zone's text, as the engine does too.
            return QStringLiteral("SYS_EXTRACT_UTC(%1)").arg(Name) + NullsFirst + u','
                   + Binary(QStringLiteral("TO_CHAR(%1, 'TZH:TZM')").arg(Name)) + NullsFirst;
        case TRead::TimestampLocal:
            // Compared by the wall time read in the session's zone, which
            // goes back an hour where summer time ends: ordered by it.
            return QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(Name) + NullsFirst;
        case TRead::Interval:
            // Compared as the text read, so ordered by that text.
            return Binary(ReadText(TRead::Interval, Name)) + NullsFirst;
        default:
            break;
        }
    }
    if (!TextKeyTypes.contains(u',' + Type + u','))
        return Name + NullsFirst;
    // The binary sort key orders by the bytes of the stored characters,
    // whatever NLS_SORT the session has. The engine compares texts by UTF-16
    // code unit, which is the byte order of the national character set
    // (AL16UTF16, and UTF8 that encodes surrogates one by one); the database
    // character set (AL32UTF8 orders by code point, a single-byte set by its
    // own codes) is converted first, or a character above U+FFFF and one
    // from U+E000 would come in the other order than the merge expects.
    // The conversion holds at most 2000 characters and the sort key at most
    // 2000 bytes, so a longer column is ordered chunk by chunk: chunks cut
    // at the same characters order two texts as the whole texts do, a chunk
    // past a text's end (NULL) first.
    const bool National = NationalTypes.contains(u',' + Type + u',');
    const int Length = DeclaredLength(Side.DataType);
    const int Chunks = Length > KeyChunkChars ? (Length + KeyChunkChars - 1) / KeyChunkChars : 1;
    QStringList Items;
    for (int Chunk = 0; Chunk < Chunks; ++Chunk) {
        QString Item = Chunks == 1 ? Name
                                   : QStringLiteral("SUBSTR(%1, %2, %3)")
                                         .arg(Name, QString::number(Chunk * KeyChunkChars + 1),
                                             QString::number(KeyChunkChars));
        if (!National)
            Item = QStringLiteral("TO_NCHAR(%1)").arg(Item);
        if (IgnoreKeyCase())
            Item = QStringLiteral("LOWER(%1)").arg(Item);
        Items << Binary(Item) + NullsFirst;
    }
    return Items.join(u',');
}

QString TOracleDataReader::BuildSelect(bool TopOne)
{
    if (FTableItem == nullptr)
        return {};
    QStringList Parts;
    std::vector<TDCColumn*> Keys;
    TDC_Columns* Columns = FTableItem->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        TDCColumn* Column = Columns->GetItem(I);
        const QString Expr = ColumnExpression(*Column);
        if (!Expr.isEmpty())
            Parts << Expr;
        if (Column->IndexPos > 0)
            Keys.push_back(Column);
    }
    std::stable_sort(Keys.begin(), Keys.end(),
        [](const TDCColumn* A, const TDCColumn* B) { return A->IndexPos < B->IndexPos; });
    QString Select = QStringLiteral("SELECT ") + Parts.join(u',');
    Select += QStringLiteral(" FROM ") + QualifiedName(SideOwner(), SideTableName()) + u' ';
    const QString Filter = (FIsTgt ? FTableItem->TgtFilter : FTableItem->SrcFilter).trimmed();
    if (TopOne) {
        Select += QStringLiteral(" WHERE rownum = 1");
        if (!Filter.isEmpty())
            Select += QStringLiteral(" AND (") + Filter + u')';
    } else if (!Filter.isEmpty()) {
        Select += QStringLiteral("WHERE ") + Filter;
    }
    QStringList Order;
    for (const TDCColumn* Key : Keys)
        Order << KeyOrderItem(*Key);
    if (!Order.isEmpty())
        Select += QStringLiteral(" ORDER BY ") + Order.join(u',');
    return Select;
}

bool TOracleDataReader::ValidateConnection()
{
    const bool Valid = TBaseDataReader::ValidateConnection();
    if (TOraclePhysicalConnect* Connect = OraConnect()) {
        FDB = &Connect->DB();
        FQ = &Connect->Q();
    }
    return Valid;
}

bool TOracleDataReader::Open()
{
    const QString Name = FConnection != nullptr ? FConnection->DisplayName() : QString();
    if (FQ == nullptr) {
        ErrorResponse(FormatInvariant(QStringLiteral("Cannot open query to %s|%s"), {Name, QStringLiteral("Not connected")}),
            esBad, CurrentTableRow);
        return false;
    }
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(FCurQuery);
    FTrimFixed = FHasMySQL || RightTrimColumns();
    try {
        FQ->Open();
        return true;
    } catch (const ESqlqrxError& E) {
        if (FPhysConnect != nullptr)
            FPhysConnect->SetErrorMsg(E.Message());
        ErrorResponse(FormatInvariant(QStringLiteral("Cannot open query to %s|%s"), {Name, E.Message()}), esBad,
            CurrentTableRow);
        return false;
    }
}

void TOracleDataReader::Close()
{
    if (FQ != nullptr)
        FQ->Close();
}

bool TOracleDataReader::Prepare(TDCTable* TableItem)
{
    TBaseDataReader::Prepare(TableItem);
    FErrorState = esNone;
    FPrepared = false;
    if (TableItem == nullptr)
        return false;
    // A table that cannot be read is reported and skipped; the run goes on
    // with the next one.
    const auto Failed = [this](const QString& Detail) {
        QueryFailed(Detail);
        FErrorState = esNone;
        return false;
    };
    FCurQuery = BuildSelect(true);
    if (!Open())
        return Failed(QString());
    if (!CheckColumns(TableItem)) {
        FQ->Close();
        return Failed(QString());
    }
    EstimateRowCount(TableItem);
    FCurQuery = BuildSelect(false);
    if (!Open())
        return Failed(FPhysConnect != nullptr ? FPhysConnect->ErrorMsg() : FLastErrorMgr);
    PrepareColumns();
    FPrepared = true;
    return true;
}

bool TOracleDataReader::EstimateRowCount(TDCTable* TableItem)
{
    TBaseDataReader::EstimateRowCount(TableItem);
    if (FQ == nullptr)
        return false;
    bool Found = false;
    try {
        FQ->Close();
        FQ->SQL().Clear();
        // The table's own statistics: an index counts only the rows it
        // holds, and a table without index has none.
        const QString Owner = SideOwner().isEmpty() ? QStringLiteral("SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')")
                                                    : QuoteSqlString(SideOwner(), true);
        FQ->SQL().Add(QStringLiteral("SELECT NUM_ROWS FROM sys.all_tables WHERE OWNER = %1 AND TABLE_NAME = %2")
                          .arg(Owner, QuoteSqlString(SideTableName(), true)));
        FQ->Open();
        if (!FQ->Eof() && !FQ->Field(0).IsNull()) {
            FCurTotalRows = FQ->Field(0).AsLargeInt();
            Found = true;
        }
    } catch (const ESqlqrxError&) {
        // No estimate (no right to read the dictionary): progress counts rows.
        Found = false;
    }
    FQ->Close();
    FTotalRowsAvail = Found;
    return Found;
}

bool TOracleDataReader::CheckColumns(TDCTable* TableItem)
{
    if (TableItem == nullptr)
        return false;
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    if (Count == 0) {
        AddConvertError(FIsTgt ? QStringLiteral("The Target Table field count is zero")
                               : QStringLiteral("The Source Table field count is zero"));
        return false;
    }
    QStringList Names;
    for (int I = 0; I < Count; ++I)
        Names << FQ->Column(I).Name;
    TDC_Columns* Columns = TableItem->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        TDCColumn* Column = Columns->GetItem(I);
        if (Column->FIgnoreCompare)
            continue;
        const TSide Side = SideOf(*Column, FIsTgt);
        // The mapped columns are shared by both sides' readers: a column is
        // written only when its state changes.
        if (Names.contains(ResultName(*Column), Qt::CaseSensitive)) {
            if (Column->FLost)
                Column->FLost = false;
        } else if (!Side.OnlyCompare) {
            if (!Column->FLost)
                Column->FLost = true;
            if (!Side.Cvt.contains(Side.Col))
                AddConvertError(FormatInvariant(FIsTgt ? QStringLiteral("Target Column %s not found")
                                                       : QStringLiteral("Source Column %s not found"),
                    {Side.Col}));
        }
    }
    return true;
}

TOracleDataReader::TCellPlan TOracleDataReader::PlanOf(const DbColumn& Column, bool Oci)
{
    TCellPlan Plan;
    const auto Found = std::find_if(OraKinds.begin(), OraKinds.end(), [&](const TOraKindRow& Row) {
        const int Code = Oci ? Row.Oci : Row.Odbc;
        return Code != 0 && Code == Column.SqlType;
    });
    if (Found != OraKinds.end()) {
        Plan.Kind = Found->Kind;
        Plan.NumForm[0] = Found->NumForm0;
        Plan.Fixed = Found->Fixed;
    } else {
        Plan.Kind = KindOfValues(Column);
    }
    if (Plan.Kind == vkExtString && Column.Name.contains(DNumPrefix))
        Plan.NumForm[0] = 1;
    if (Plan.Kind == vkFloat)
        Plan.NumForm[1] = 255;
    if (Plan.Kind == vkDateTime)
        Plan.NumForm[0] = static_cast<quint8>(std::clamp(Column.Precision, 0, 9));
    return Plan;
}

void TOracleDataReader::PrepareColumns()
{
    ClearData();
    FPlans.clear();
    FErrorState = esNone;
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    const bool Oci = FDB != nullptr && FDB->DriverName() == u"QOCI";
    const QStringList Timestamps = DateTimeResultNames(true);
    const QStringList Dates = DateTimeResultNames(false);
    FRecData.resize(static_cast<size_t>(Count));
    FPlans.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) {
        TCellPlan Plan = PlanOf(FQ->Column(I), Oci);
        const bool Timestamp = Timestamps.contains(FQ->Column(I).Name, Qt::CaseSensitive);
        if (Timestamp || Dates.contains(FQ->Column(I).Name, Qt::CaseSensitive)) {
            // Read as text by the select; a date-time of the engine's
            // Oracle mode, compared by the moment and scripted as the text.
            Plan.Kind = vkDateTime;
            Plan.NumForm[0] = Timestamp ? TimestampDigits : 0;
            Plan.NumForm[1] = 0;
            Plan.Fixed = false;
        }
        TZarvoData& Cell = FRecData[static_cast<size_t>(I)];
        Cell.ValType = Plan.Kind;
        Cell.Status = 0;
        Cell.ActualSz = 0;
        Cell.NumForm[0] = Plan.NumForm[0];
        Cell.NumForm[1] = Plan.NumForm[1];
        FPlans.push_back(Plan);
    }
}

void TOracleDataReader::FillCell(TZarvoData& Cell, const TCellPlan& Plan, const DbField& Field)
{
    switch (Plan.Kind) {
    case vkString:
    case vkExtString:
    case vkWideString:
    case vkExtWideString:
    case vkMemo:
    case vkWideMemo: {
        // An empty text is stored as read: the comparison alone matches it
        // to NULL when asked to, and a script writes it as it is.
        const QString Text = TextOf(Field);
        SetUtf16(Cell, Plan.Fixed && FTrimFixed ? TrimRight(Text) : Text);
        break;
    }
    case vkDate:
    case vkDateTime:
        SetUtf16(Cell, Field.AsString());
        break;
    case vkInt16:
        SetNumber<qint16>(Cell, static_cast<qint16>(Field.AsLargeInt()));
        break;
    case vkInt32:
        SetNumber<qint32>(Cell, static_cast<qint32>(Field.AsLargeInt()));
        break;
    case vkInt64:
        SetNumber<qint64>(Cell, Field.AsLargeInt());
        break;
    case vkFloat:
        SetNumber<double>(Cell, Field.AsFloat());
        break;
    case vkExtVarBytes:
    case vkBlob: {
        const QByteArray Bytes = Field.AsBytes();
        Cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
        break;
    }
    default:
        Cell.Status = 0;
        Cell.ActualSz = 0;
        break;
    }
}

void TOracleDataReader::FillRecCell(int Index, TZarvoData& Cell, const DbField& Field)
{
    FillCell(Cell, FPlans[static_cast<size_t>(Index)], Field);
}

void TOracleDataReader::EndReader()
{
    TBaseDataReader::EndReader();
    if (FDB != nullptr)
        FDB->Close();
}

bool TOracleDataReader::KnownStrTypes(int Value) const
{
    switch (Value) {
    case vkString:
    case vkExtString:
    case vkWideString:
    case vkExtWideString:
    case vkFixedWideChar:
    case vkDateTime:
    case vkMemo:
    case vkWideMemo:
    case vkVariant:
    case vkGuid:
    case vkOraText118:
    case vkOraText119:
    case vkOraText120:
    case vkOraText121:
        return true;
    default:
        return false;
    }
}
