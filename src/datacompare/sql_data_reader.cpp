/*
 * Reads one side of a table pair from SQL Server: builds the select list, ordering and filter from
 * the table's mapped columns, opens a one-row probe, checks the returned field names against the
 * columns and estimates the row count, then opens the full select and turns each fetched field
 * into a cell through a per-column plan. ValidateConnection must run first to bind FDB and FQ, and
 * Prepare fixes the order of the remaining steps. The mapped columns are shared with the other
 * side's reader, and ColumnExpression may write a CAST it chooses back into the side's conversion
 * text, which a later BuildSelect reuses unchanged.
 */
#include "datacompare/sql_data_reader.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_cell_fill.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>
#include <QtEndian>

#include <algorithm>

namespace {

// Alias prefix of a column the reader casts to text; it is removed again when result field names
// are matched back to columns, and its presence in a field name is passed on to SqlServerCellPlan.
const QString DNumPrefix = QStringLiteral("__DNum__");
// Alias prefix of the converted value of an only-compare column, selected beside the raw column;
// FieldTypeName strips it to find the column.
const QString OnlyComparePrefix = QStringLiteral("_ZarvoC_");
// Orders by code point: _BIN compares the UTF-16 bytes after the first
// character, which puts surrogates and some letters out of code-point order.
const QString BinaryCollation = QStringLiteral(" COLLATE Latin1_General_BIN2");
// Joins a day number and a time of day into one vkDateTime value.
constexpr qint64 MSecsPerDay = 86400000;

// The base types selected as text so that every digit and fraction
// survives.
const QString TextCastTypes = QStringLiteral(",numeric,decimal,datetime2,datetimeoffset,time,");
// Chosen by declared type name, and only when the side has no base type; selected as varchar(120).
const QString SpatialTypes = QStringLiteral(",geography,geometry,hierarchyid,");

// One side's view of a mapped column, every text trimmed and both types lower-cased so that they
// match the comma-delimited type lists.
struct TSide {
    QString Col;
    QString Cvt;
    QString BaseType;
    QString DataType;
    bool OnlyCompare;
};

// Target picks the Tgt members, otherwise the Src ones.
TSide SideOf(const TDCColumn& Column, bool Target)
{
    if (Target)
        return {Column.TgtCol.trimmed(), Column.TgtCvt.trimmed(), Column.TgtBaseType.trimmed().toLower(),
            Column.GetTgtType().trimmed().toLower(), Column.TgtOC};
    return {Column.SrcCol.trimmed(), Column.SrcCvt.trimmed(), Column.SrcBaseType.trimmed().toLower(),
        Column.GetSrcType().trimmed().toLower(), Column.SrcOC};
}

// Quotes with brackets; the header states that closing brackets inside are doubled.
QString Bracketed(const QString& Name)
{
    return QuoteWith(Name, u'[');
}

// A bracket- or double-quote-delimited token is accepted without checking its inside; any other
// token must start with a letter, _, @ or # and continue with letters, digits, _, @, # or $.
bool IsIdentifierToken(QStringView Token)
{
    static const QRegularExpression Word(QStringLiteral(R"(^[\p{L}_@#][\p{L}\p{N}_@#$]*$)"));
    if (Token.size() >= 2 && Token.front() == u'[' && Token.back() == u']')
        return true;
    if (Token.size() >= 2 && Token.front() == u'"' && Token.back() == u'"')
        return true;
    return Word.match(Token).hasMatch();
}

// An alias as the server reads it: brackets or double quotes taken off,
// their doubled closing character made single.
QString UnquotedAlias(QStringView Token)
{
    // For example "[a]]b]" gives "a]b" and "\"x\"\"y\"" gives x"y.
    if (Token.size() >= 2 && (Token.front() == u'[' || Token.front() == u'"')) {
        const QString Close = Token.front() == u'[' ? QStringLiteral("]") : QStringLiteral("\"");
        return Token.mid(1, Token.size() - 2).toString().replace(Close + Close, Close);
    }
    return Token.toString();
}

// Where a trailing "AS alias" at the expression's top level starts (outside
// parentheses, brackets and quotes), or -1; Alias is the alias unquoted.
qsizetype TrailingAlias(const QString& Expr, QString& Alias)
{
    // Splits the expression into tokens at whitespace found at depth 0, so "CAST(x AS int) AS
    // [Total]" yields three tokens and returns 15 (where "AS" begins) with Alias "Total"; the "AS"
    // inside the parentheses never becomes a token.
    struct TToken {
        qsizetype Start;
        qsizetype End;
    };
    std::vector<TToken> Tokens;
    int Depth = 0;
    qsizetype Start = -1;
    for (qsizetype I = 0; I < Expr.size(); ++I) {
        const QChar Ch = Expr[I];
        if (Depth == 0 && Ch.isSpace()) {
            if (Start >= 0)
                Tokens.push_back({Start, I});
            Start = -1;
            continue;
        }
        if (Start < 0)
            Start = I;
        // A quoted run is skipped whole so that its spaces do not split a token; a doubled closing
        // character stays inside it, and the loop stops on the real closing character, which the
        // for step then passes. An unclosed run ends at the text's end.
        if (Ch == u'[' || Ch == u'\'' || Ch == u'"') {
            const QChar Close = Ch == u'[' ? QChar(u']') : Ch;
            ++I;
            while (I < Expr.size()) {
                if (Expr[I] == Close) {
                    if (I + 1 < Expr.size() && Expr[I + 1] == Close) {
                        I += 2;
                        continue;
                    }
                    break;
                }
                ++I;
            }
        } else if (Ch == u'(') {
            ++Depth;
        } else if (Ch == u')') {
            // Kept at zero or above, so a stray ")" cannot hold later top-level spaces unsplit.
            Depth = std::max(0, Depth - 1);
        }
    }
    if (Start >= 0)
        Tokens.push_back({Start, Expr.size()});
    // At least three tokens: "x AS" or "AS y" alone carry no expression before the alias.
    if (Tokens.size() < 3)
        return -1;
    const TToken& As = Tokens[Tokens.size() - 2];
    const TToken& Name = Tokens.back();
    if (QStringView(Expr).mid(As.Start, As.End - As.Start).compare(u"as", Qt::CaseInsensitive) != 0)
        return -1;
    const QStringView Token = QStringView(Expr).mid(Name.Start, Name.End - Name.Start);
    if (!IsIdentifierToken(Token))
        return -1;
    Alias = UnquotedAlias(Token);
    return As.Start;
}

// The length of a character type's text ("varchar(50)" gives 50), 0 when
// it has none or is max.
int CharLength(const QString& DataType)
{
    // Only a single number in parentheses matches: "decimal(10,2)" and "varchar(max)" give 0.
    static const QRegularExpression Length(QStringLiteral(R"(\(\s*(\d+)\s*\))"));
    const QRegularExpressionMatch Match = Length.match(DataType);
    return Match.hasMatch() ? Match.captured(1).toInt() : 0;
}

QString TypeNameOnly(const QString& DataType)
{
    // For example "nvarchar(max)" gives "nvarchar".
    const qsizetype Paren = DataType.indexOf(u'(');
    return (Paren >= 0 ? DataType.left(Paren) : DataType).trimmed();
}

// The bytes of a text kept as 8-bit payload: UTF-8, the client's character
// set; bytes the driver handed out as such are kept.
QByteArray TextBytes(const DbField& Field, bool Trim)
{
    // Bytes the driver returned are kept as they are; a UUID becomes upper-case text without
    // braces; anything else is taken as text, trimmed on the right if asked, and encoded as UTF-8.
    const QVariant Value = Field.Value();
    if (Value.typeId() == QMetaType::QByteArray)
        return Value.toByteArray();
    if (Value.typeId() == QMetaType::QUuid)
        return Value.toUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    const QString Text = Field.AsString();
    return (Trim ? TrimRight(Text) : Text).toUtf8();
}

// A variant value's text, locale-free; one-byte integers as numbers, not
// as characters.
QString VariantText(const QVariant& Value, TVariantCode Code)
{
    // Signed codes go through toLongLong and unsigned ones through toULongLong, so a large UInt64
    // keeps its value; all other codes use DbValueText.
    switch (Code) {
    case vcShortint:
    case vcSmallint:
    case vcInteger:
    case vcInt64:
        return QString::number(Value.toLongLong());
    case vcByte:
    case vcWord:
    case vcLongWord:
    case vcUInt64:
        return QString::number(Value.toULongLong());
    default:
        return DbValueText(Value);
    }
}

} // namespace

// Brackets are this server's identifier quotes for the base reader.
TSQLSvrDataReader::TSQLSvrDataReader()
{
    FLeftBracket = u'[';
    FRightBracket = u']';
    FAsSrcLoadType = 0;
    FAsTgtLoadType = 0;
}

TSQLSvrDataReader::~TSQLSvrDataReader() = default;

TSQLPhysicalConnect* TSQLSvrDataReader::SqlConnect() const
{
    // The cast yields nullptr when the physical connection is not a SQL Server one, and every
    // caller checks for that.
    return dynamic_cast<TSQLPhysicalConnect*>(FPhysConnect);
}

QString TSQLSvrDataReader::QualifiedName(const QString& Owner, const QString& Name) const
{
    // Without an owner only the bracketed name is returned, e.g. "[Orders]" rather than
    // "[dbo].[Orders]".
    if (Owner.isEmpty())
        return Bracketed(Name);
    return Bracketed(Owner) + u'.' + Bracketed(Name);
}

bool TSQLSvrDataReader::IgnoreKeyCase() const
{
    // False when no load options or no data compare options are set.
    const TBaseDataCompareOptions* Options = FLoadOptions ? FLoadOptions->GetDataCompareOptions() : nullptr;
    return Options != nullptr && Options->IgnoreKeyCase;
}

QString TSQLSvrDataReader::ColumnExpression(TDCColumn& Column) const
{
    // An inactive column is still selected when it is a key (IndexPos above 0), because the ORDER
    // BY and the merge need it.
    if (!Column.Active() && Column.IndexPos <= 0)
        return {};
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Quoted = Bracketed(Side.Col);
    // A conversion counts only when it is more than the column's name, bare, in plain brackets or
    // quoted by Bracketed.
    const bool Converted = !Side.Cvt.isEmpty() && Side.Cvt != Side.Col && Side.Cvt != u'[' + Side.Col + u']'
                           && Side.Cvt != Quoted;
    if (Converted) {
        // A conversion always carries the column's name, so that the
        // column is found in the result: a user's own alias gives way.
        QString Alias;
        const qsizetype AliasAt = TrailingAlias(Side.Cvt, Alias);
        const QString Bare = AliasAt >= 0 ? Side.Cvt.left(AliasAt).trimmed() : Side.Cvt;
        // Column "Amt" with conversion "Amt*100" gives "Amt*100 as [_ZarvoC_Amt], [Amt]": the
        // converted value under the prefixed alias and the raw column as well.
        if (Side.OnlyCompare)
            return Bare + QStringLiteral(" as ") + Bracketed(OnlyComparePrefix + Side.Col) + QStringLiteral(", ")
                   + Quoted;
        // An alias equal to the column name, with or without the prefix, keeps the text as
        // written; this is how a CAST stored by an earlier call comes back unchanged when Prepare
        // builds the select a second time.
        if (AliasAt >= 0 && QString(Alias).remove(DNumPrefix) == Side.Col)
            return Side.Cvt;
        return Bare + QStringLiteral(" AS ") + Quoted;
    }
    // SQL keywords ignore case, so only the generated text differs between the sides.
    const QString As = FIsTgt ? QStringLiteral("as") : QStringLiteral("AS");
    QString Cast;
    // Numeric, decimal, datetime2, datetimeoffset and time become varchar(40) so that no digit or
    // fraction is lost in the driver.
    if (TextCastTypes.contains(u',' + Side.BaseType + u','))
        Cast = QStringLiteral("CAST(%1 %2 varchar(40))").arg(Quoted, As);
    else if (Side.BaseType.isEmpty() && SpatialTypes.contains(u',' + TypeNameOnly(Side.DataType) + u','))
        Cast = QStringLiteral("CAST(%1 %2 varchar(120))").arg(Quoted, As);
    if (Cast.isEmpty())
        return Quoted;
    // Column "Price" of type numeric gives "CAST([Price] AS varchar(40)) as [__DNum__Price]",
    // stored as the side's conversion so that later calls and other users of the column see it.
    Cast += QStringLiteral(" as ") + Bracketed(DNumPrefix + Side.Col);
    (FIsTgt ? Column.TgtCvt : Column.SrcCvt) = Cast;
    return Cast;
}

QString TSQLSvrDataReader::KeyOrderItem(const TDCColumn& Column) const
{
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Quoted = Bracketed(Side.Col);
    // The base type wins over the declared type; a key that is not of a character type is ordered
    // as it is, with no collation.
    const QString Type = Side.BaseType.isEmpty() ? TypeNameOnly(Side.DataType) : Side.BaseType;
    QString Item;
    if (Type == u"nchar" || Type == u"nvarchar") {
        Item = Quoted;
    } else if (Type == u"char" || Type == u"varchar") {
        // Widened to Unicode so that the binary order is by code point and
        // not by the bytes of the column's code page.
        const int Length = CharLength(Side.DataType);
        // varchar(50) becomes nvarchar(50); a length above 4000, the largest nvarchar(n), or no
        // length gives nvarchar(max).
        const QString Width = Length > 0 && Length <= 4000 ? QString::number(Length) : QStringLiteral("max");
        Item = QStringLiteral("CAST(%1 AS nvarchar(%2))").arg(Quoted, Width);
    } else {
        return Quoted;
    }
    if (IgnoreKeyCase())
        Item = QStringLiteral("LOWER(%1)").arg(Item);
    return Item + BinaryCollation;
}

// Without a table item the select is empty. Columns come from the mapped list in order; keys are
// sorted stably by IndexPos, so keys with equal positions keep their mapping order.
QString TSQLSvrDataReader::BuildSelect(bool TopOne)
{
    if (FTableItem == nullptr)
        return {};
    QString Select = QStringLiteral("SELECT ");
    if (TopOne)
        Select += QStringLiteral("TOP 1 ");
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
    Select += Parts.join(u',');
    // NOLOCK reads without taking shared locks, so the rows read may include uncommitted changes.
    Select += QStringLiteral(" FROM ") + QualifiedName(SideOwner(), SideTableName()) + QStringLiteral(" WITH (NOLOCK)");
    // The side's filter is appended as written.
    const QString Filter = (FIsTgt ? FTableItem->TgtFilter : FTableItem->SrcFilter).trimmed();
    if (!Filter.isEmpty())
        Select += QStringLiteral(" WHERE ") + Filter;
    QStringList Order;
    for (const TDCColumn* Key : Keys)
        Order << KeyOrderItem(*Key);
    if (!Order.isEmpty())
        Select += QStringLiteral(" ORDER BY ") + Order.join(u',');
    return Select;
}

bool TSQLSvrDataReader::ValidateConnection()
{
    // The base result is returned in every case; FDB and FQ are rebound only when the connection
    // is a SQL Server one.
    const bool Valid = TBaseDataReader::ValidateConnection();
    TSQLPhysicalConnect* Connect = SqlConnect();
    if (Connect != nullptr) {
        FDB = &Connect->DB();
        FQ = &Connect->Q();
    }
    return Valid;
}

bool TSQLSvrDataReader::Prepare(TDCTable* TableItem)
{
    TBaseDataReader::Prepare(TableItem);
    FErrorState = esNone;
    FPrepared = false;
    if (TableItem == nullptr)
        return false;
    // The probe reads one row only; CheckColumns relies on its field names, and EstimateRowCount
    // closes FQ and reuses it, so the full select must be opened after both.
    FCurQuery = BuildSelect(true);
    if (!Open()) {
        // An empty message here because Open has already reported the failure.
        QueryFailed(QString());
        return false;
    }
    CheckColumns(TableItem);
    EstimateRowCount(TableItem);
    // Built again: columns found missing leave the select list now.
    FCurQuery = BuildSelect(false);
    if (!Open()) {
        // Whatever the probe found, a table whose rows cannot be read fails:
        // a reader standing at its end would make every row of the other
        // side look missing here.
        QueryFailed(FPhysConnect != nullptr ? FPhysConnect->ErrorMsg() : FLastErrorMgr);
        return false;
    }
    PrepareColumns();
    FPrepared = true;
    return true;
}

bool TSQLSvrDataReader::Open()
{
    const QString Name = FConnection != nullptr ? FConnection->DisplayName() : QString();
    // Without a query object nothing can run: the failure is reported as bad and false is
    // returned.
    if (FQ == nullptr) {
        ErrorResponse(FormatInvariant(QStringLiteral("Cannot open query to %s|%s"), {Name, QStringLiteral("Not connected")}),
            esBad, CurrentTableRow);
        return false;
    }
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(FCurQuery);
    // Fixed-width text is trimmed when the connection has MySQL or right-trimming is set;
    // variable-width text only with right-trimming.
    FTrimFixed = FHasMySQL || RightTrimColumns();
    FTrimVariable = RightTrimColumns();
    try {
        FQ->Open();
        return true;
    } catch (const ESqlqrxError& E) {
        // The driver's message is kept on the connection so that Prepare can report it if the full
        // select fails.
        if (FPhysConnect != nullptr)
            FPhysConnect->SetErrorMsg(E.Message());
        ErrorResponse(FormatInvariant(QStringLiteral("Cannot open query to %s|%s"), {Name, E.Message()}), esBad,
            CurrentTableRow);
        return false;
    }
}

void TSQLSvrDataReader::Close()
{
    if (FQ != nullptr)
        FQ->Close();
}

bool TSQLSvrDataReader::EstimateRowCount(TDCTable* TableItem)
{
    TBaseDataReader::EstimateRowCount(TableItem);
    if (FQ == nullptr)
        return false;
    bool Found = false;
    try {
        FQ->Close();
        FQ->SQL().Clear();
        // sysindexes keeps one row per table with indid 0 (heap) or 1 (clustered index), so this
        // reads the table's stored row count; the name is passed as an N-prefixed string of the
        // bracketed name.
        FQ->SQL().Add(QStringLiteral("select rows from sysindexes where id=OBJECT_ID(N%1) and indid < 2")
                          .arg(QuoteSqlServerString(QualifiedName(SideOwner(), SideTableName()), true)));
        FQ->Open();
        if (!FQ->Eof() && !FQ->Field(0).IsNull()) {
            FCurTotalRows = FQ->Field(0).AsLargeInt();
            Found = true;
        }
    } catch (const ESqlqrxError&) {
        // No estimate (no right to read the catalog): progress counts rows.
        Found = false;
    }
    // Closed after a success and after a failure alike, so FQ stays free for the next Open.
    FQ->Close();
    FTotalRowsAvail = Found;
    return Found;
}

bool TSQLSvrDataReader::CheckColumns(TDCTable* TableItem)
{
    if (TableItem == nullptr)
        return false;
    const TSQLPhysicalConnect* Connect = SqlConnect();
    // A missing primary key on an Azure target is only noted; checking goes on.
    if (FIsTgt && Connect != nullptr && Connect->IsAzure() && !TableItem->FTgtHasPK)
        AddConvertError(FormatInvariant(QStringLiteral("The %s.%s does not have Clustered Index. Azure Tables must have a "
                                                       "clustered index (Primary Key) created prior to inserting data."),
            {TableItem->TgtOwner, TableItem->TgtTable}));
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    if (Count == 0) {
        AddConvertError(FIsTgt ? QStringLiteral("The Target Table field count is zero")
                               : QStringLiteral("The Source Table field count is zero"));
        return false;
    }
    QStringList Names;
    // Field names lose the cast prefix so that "__DNum__Price" matches column "Price"; names are
    // compared case-sensitively.
    for (int I = 0; I < Count; ++I)
        Names << QString(FQ->Column(I).Name).remove(DNumPrefix);
    TDC_Columns* Columns = TableItem->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        TDCColumn* Column = Columns->GetItem(I);
        if (Column->FIgnoreCompare)
            continue;
        const TSide Side = SideOf(*Column, FIsTgt);
        // The mapped columns are shared by both sides' readers: a column is
        // written only when its state changes.
        if (Names.contains(Side.Col, Qt::CaseSensitive)) {
            if (Column->FLost)
                Column->FLost = false;
        } else if (!Side.OnlyCompare) {
            if (!Column->FLost)
                Column->FLost = true;
            // No error is added when the conversion text contains the column's name, though the
            // column is still marked lost.
            if (!Side.Cvt.contains(Side.Col))
                AddConvertError(FormatInvariant(FIsTgt ? QStringLiteral("Target Column %s not found")
                                                       : QStringLiteral("Source Column %s not found"),
                    {Side.Col}));
        }
    }
    return true;
}

QString TSQLSvrDataReader::FieldTypeName(const QString& FieldName) const
{
    if (FTableItem == nullptr)
        return {};
    // "__DNum__Price" and "_ZarvoC_Price" both lead to the column "Price"; an unmatched name gives
    // an empty type.
    QString Name = QString(FieldName).remove(DNumPrefix);
    if (Name.startsWith(OnlyComparePrefix))
        Name.remove(0, OnlyComparePrefix.size());
    TDC_Columns* Columns = FTableItem->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        const TSide Side = SideOf(*Columns->GetItem(I), FIsTgt);
        if (Side.Col == Name)
            return TypeNameOnly(Side.DataType);
    }
    return {};
}

void TSQLSvrDataReader::PrepareColumns()
{
    ClearData();
    FPlans.clear();
    FErrorState = esNone;
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    // One cell and one plan per result field, at the same index; FillRecCell relies on that match.
    FRecData.resize(static_cast<size_t>(Count));
    FPlans.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) {
        const DbColumn& Column = FQ->Column(I);
        const TSqlCellPlan Plan =
            SqlServerCellPlan(Column, FieldTypeName(Column.Name), Column.Name.contains(DNumPrefix));
        TZarvoData& Cell = FRecData[static_cast<size_t>(I)];
        Cell.ValType = Plan.Kind;
        Cell.Status = 0;
        Cell.ActualSz = 0;
        Cell.NumForm[0] = Plan.NumForm[0];
        Cell.NumForm[1] = Plan.NumForm[1];
        Cell.Reserve(Plan.BufferSize);
        FPlans.push_back(Plan);
    }
}

void TSQLSvrDataReader::FillCell(TZarvoData& Cell, const TSqlCellPlan& Plan, const DbField& Field)
{
    switch (Plan.Kind) {
    case vkString:
    case vkExtString:
    case vkGuid:
    case vkMemo: {
        // Fixed-width kinds use FTrimFixed, the variable-width kinds FTrimVariable; GUID and memo
        // text is never trimmed.
        const bool Trim = Plan.Kind == vkString ? FTrimFixed : Plan.Kind == vkExtString && FTrimVariable;
        const QByteArray Bytes = TextBytes(Field, Trim);
        Cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
        break;
    }
    case vkWideString:
    case vkExtWideString:
    case vkWideMemo:
    case vkXML: {
        // Same trimming rule for the UTF-16 kinds; wide memo and XML are never trimmed.
        const bool Trim = Plan.Kind == vkWideString ? FTrimFixed : Plan.Kind == vkExtWideString && FTrimVariable;
        const QString Text = Field.AsString();
        SetUtf16(Cell, Trim ? TrimRight(Text) : Text);
        break;
    }
    case vkInt8:
        SetNumber<qint8>(Cell, static_cast<qint8>(Field.AsLargeInt()));
        break;
    case vkUInt8:
        SetNumber<quint8>(Cell, static_cast<quint8>(Field.AsLargeInt()));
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
        if (Plan.Single)
            SetNumber<float>(Cell, static_cast<float>(Field.AsFloat()));
        else
            SetNumber<double>(Cell, Field.AsFloat());
        break;
    case vkCurrency:
        SetNumber<double>(Cell, Field.AsFloat());
        break;
    case vkDate:
        SetNumber<qint32>(Cell, static_cast<qint32>(DayNumber(Field.AsDate())));
        break;
    case vkTime:
        SetNumber<qint32>(Cell, Field.AsTime().msecsSinceStartOfDay());
        break;
    case vkDateTime: {
        const QDateTime Stamp = Field.AsDateTime();
        // Day 2 at 00:00:01.500 gives 2 * 86400000 + 1500 = 172801500 milliseconds, stored as a
        // double.
        const qint64 MSecs = DayNumber(Stamp.date()) * MSecsPerDay + Stamp.time().msecsSinceStartOfDay();
        SetNumber<double>(Cell, static_cast<double>(MSecs));
        break;
    }
    case vkBoolean:
        SetNumber<quint8>(Cell, Field.AsBoolean() ? 1 : 0);
        break;
    case vkBytes:
    case vkVarBytes:
    case vkExtVarBytes:
    case vkBlob: {
        const QByteArray Bytes = Field.AsBytes();
        Cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
        break;
    }
    case vkVariant: {
        const QVariant Value = Field.Value();
        const TVariantCode Code = VariantCodeOf(Value.metaType());
        // For a variant, the first number form holds the value's variant code so that the text or
        // bytes can be read back by kind.
        Cell.NumForm[0] = Code;
        Cell.NumForm[1] = 0;
        if (Code == vcBytes) {
            const QByteArray Bytes = Value.toByteArray();
            Cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
        } else {
            SetUtf16(Cell, VariantText(Value, Code));
        }
        break;
    }
    default:
        // A kind without a case leaves the cell empty.
        Cell.Status = 0;
        Cell.ActualSz = 0;
        break;
    }
}

void TSQLSvrDataReader::FillRecCell(int Index, TZarvoData& Cell, const DbField& Field)
{
    // Index must be a field position counted by PrepareColumns.
    FillCell(Cell, FPlans[static_cast<size_t>(Index)], Field);
}

void TSQLSvrDataReader::EndReader()
{
    TBaseDataReader::EndReader();
    // The database connection is closed after the base reader ends.
    if (FDB != nullptr)
        FDB->Close();
}

bool TSQLSvrDataReader::KnownStrTypes(int Value) const
{
    // Relies on the order of the kind values: two ranges, vkString to vkExtWideString and vkMemo
    // to vkVariant, plus vkGuid.
    return (Value >= vkString && Value <= vkExtWideString) || (Value >= vkMemo && Value <= vkVariant)
           || Value == vkGuid;
}
