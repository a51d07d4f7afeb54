#include "datacompare/mysql_data_reader.h"

#include "core/civil_date.h"
#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_cell_fill.h"
#include "core/string_list.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "load/db/db_raw_value.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "project/connection.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QDate>
#include <QDateTime>
#include <QtEndian>

#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The field types of the MySQL client protocol, as the access layer reports
// them for a column.
enum TMySqlFieldType {
    MYSQL_TYPE_DECIMAL = 0,
    MYSQL_TYPE_TINY = 1,
    MYSQL_TYPE_SHORT = 2,
    MYSQL_TYPE_LONG = 3,
    MYSQL_TYPE_FLOAT = 4,
    MYSQL_TYPE_DOUBLE = 5,
    MYSQL_TYPE_TIMESTAMP = 7,
    MYSQL_TYPE_LONGLONG = 8,
    MYSQL_TYPE_INT24 = 9,
    MYSQL_TYPE_DATE = 10,
    MYSQL_TYPE_TIME = 11,
    MYSQL_TYPE_DATETIME = 12,
    MYSQL_TYPE_YEAR = 13,
    MYSQL_TYPE_NEWDATE = 14,
    MYSQL_TYPE_BIT = 16,
    MYSQL_TYPE_TIMESTAMP2 = 17,
    MYSQL_TYPE_DATETIME2 = 18,
    MYSQL_TYPE_TIME2 = 19,
    MYSQL_TYPE_NEWDECIMAL = 246,
    MYSQL_TYPE_TINY_BLOB = 249,
    MYSQL_TYPE_MEDIUM_BLOB = 250,
    MYSQL_TYPE_LONG_BLOB = 251,
    MYSQL_TYPE_BLOB = 252,
    MYSQL_TYPE_STRING = 254,
    MYSQL_TYPE_GEOMETRY = 255,
};

const QString OnlyComparePrefix = QStringLiteral("_ZarvoC_");
constexpr qint64 MSecsPerDay = 86400000;
// 0100-01-01 00:00:00 and 1899-12-30 00:00:00 in the day-number convention
// of the result files: the first stands for "no date" in MySQL data taken
// from SQL Server and Oracle, whose own "no date" is the second.
constexpr qint64 MySqlNoDate = 3124224000000;
constexpr qint64 ZeroDate = 59926521600000;

// The character types whose keys are ordered by UTF-16 code unit.
const QString TextKeyTypes =
    QStringLiteral(",char,varchar,tinytext,text,mediumtext,longtext,enum,set,json,nchar,nvarchar,");

QString BackQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

struct TSide {
    QString Col;
    QString Cvt;
    QString BaseType;
    bool OnlyCompare;
};

TSide SideOf(const TDCColumn& Column, bool Target)
{
    if (Target)
        return {Column.TgtCol.trimmed(), Column.TgtCvt.trimmed(), Column.TgtBaseType.trimmed().toLower(), Column.TgtOC};
    return {Column.SrcCol.trimmed(), Column.SrcCvt.trimmed(), Column.SrcBaseType.trimmed().toLower(), Column.SrcOC};
}

QString TypeNameOf(const TDCColumn& Column, bool Target)
{
    QString Type = (Target ? Column.GetTgtType() : Column.GetSrcType()).trimmed().toLower();
    const qsizetype Paren = Type.indexOf(u'(');
    return (Paren >= 0 ? Type.left(Paren) : Type).trimmed();
}

// A CR before every LF that has none, for a text going to a server whose
// line breaks are CR LF.
QString WithCrLf(const QString& Text)
{
    QString Result;
    Result.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == u'\n' && (I == 0 || Text[I - 1] != u'\r'))
            Result += u'\r';
        Result += Text[I];
    }
    return Result;
}

// The bytes of Raw without trailing blanks (a blank byte is never part of
// a longer UTF-8 character).
QByteArrayView TrimRight(QByteArrayView Raw)
{
    qsizetype End = Raw.size();
    while (End > 0 && Raw[End - 1] == ' ')
        --End;
    return Raw.first(End);
}

// Widens ASCII bytes into UTF-16 little-endian code units at Out, as far
// as the bytes are ASCII; the count of bytes widened (all of them for an
// ASCII text). Sixteen at a time where the processor has SSE2.
qsizetype WidenAscii(const char* Bytes, qsizetype Size, char* Out)
{
    qsizetype I = 0;
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    for (; I + 16 <= Size; I += 16) {
        const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + I));
        if (_mm_movemask_epi8(Chunk) != 0)
            return I;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 2 * I), _mm_unpacklo_epi8(Chunk, Zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 2 * I + 16), _mm_unpackhi_epi8(Chunk, Zero));
    }
#endif
    for (; I < Size; ++I) {
        const char Byte = Bytes[I];
        if (static_cast<unsigned char>(Byte) >= 0x80)
            return I;
        Out[2 * I] = Byte;
        Out[2 * I + 1] = 0;
    }
    return I;
}

// A UTF-8 text as the UTF-16 cell the engine compares; ASCII, the usual
// text, is widened in place in one pass, which gives way to a full
// conversion when a byte turns out to start a longer character.
void SetUtf8Text(TZarvoData& Cell, QByteArrayView Raw)
{
    const qint32 Size = static_cast<qint32>(Raw.size() * 2);
    Cell.Reserve(Size);
    char* Out = Cell.Value();
    if (WidenAscii(Raw.data(), Raw.size(), Out) < Raw.size()) {
        SetUtf16(Cell, QString::fromUtf8(Raw));
        return;
    }
    Out[Size] = 0;
    Out[Size + 1] = 0;
    Cell.Status = 0;
    Cell.ActualSz = Size;
}

// A whole decimal integer text; false when the text is anything else or
// out of T's range. The server's usual text (up to 18 digits after a minus
// sign a signed type may have) is counted in one loop; any other is left to
// from_chars, which reads it to the same value or refuses it.
template <typename T>
bool SetParsed(TZarvoData& Cell, QByteArrayView Raw)
{
    qint64 Quick = 0;
    if ((std::is_signed_v<T> || Raw.empty() || Raw.front() != '-')
        && db_raw_value_detail::QuickInteger<qint64, 18>(Raw.data(), Raw.size(), Quick)
        && Quick >= qint64(std::numeric_limits<T>::min())
        && (sizeof(T) == sizeof(qint64) || Quick <= qint64(std::numeric_limits<T>::max()))) {
        SetNumber<T>(Cell, static_cast<T>(Quick));
        return true;
    }
    T Value{};
    const char* End = Raw.data() + Raw.size();
    const auto [Ptr, Error] = std::from_chars(Raw.data(), End, Value);
    if (Error != std::errc() || Ptr != End)
        return false;
    SetNumber<T>(Cell, Value);
    return true;
}

bool Digits(QByteArrayView Raw, qsizetype From, qsizetype Count, int& Value)
{
    Value = 0;
    for (qsizetype I = From; I < From + Count; ++I) {
        const char Ch = Raw[I];
        if (Ch < '0' || Ch > '9')
            return false;
        Value = Value * 10 + (Ch - '0');
    }
    return true;
}

constexpr qint64 FirstCivilDay = CivilDays(1, 1, 1);

// "yyyy-mm-dd" of a real calendar day as its day number; an invalid date
// (a zero date) is left to the field, which names it in its error. The
// memo keeps the last day read.
bool ParseRawDate(QByteArrayView Raw, TMySQLDataReader::TDayMemo& Memo, qint64& Days)
{
    constexpr size_t DateSize = sizeof Memo.Text;
    if (Memo.Known && Raw.size() >= qsizetype(DateSize) && std::memcmp(Raw.data(), Memo.Text, DateSize) == 0) {
        Days = Memo.Days;
        return true;
    }
    int Year = 0;
    int Month = 0;
    int Day = 0;
    if (Raw.size() < 10 || Raw[4] != '-' || Raw[7] != '-' || !Digits(Raw, 0, 4, Year) || !Digits(Raw, 5, 2, Month)
        || !Digits(Raw, 8, 2, Day))
        return false;
    if (!IsCivilDate(Year, Month, Day))
        return false;
    Days = CivilDays(Year, Month, Day) - FirstCivilDay + 1;
    std::memcpy(Memo.Text, Raw.data(), DateSize);
    Memo.Days = Days;
    Memo.Known = true;
    return true;
}

// "hh:mm:ss" of a time of day as its seconds; false for any other text.
// The eight bytes are looked at at once: the colons in their places, six
// digits around them.
bool TimeOfDaySeconds(const char* Text, int& Seconds)
{
    quint64 Word = 0;
    std::memcpy(&Word, Text, sizeof Word);
    Word = qFromLittleEndian(Word);
    constexpr quint64 ColonMask = 0x0000FF0000FF0000ull;
    constexpr quint64 Colons = 0x00003A00003A0000ull;
    const quint64 DigitBytes = Word & ~ColonMask;
    // Each digit byte is 0x30-0x39: its high half 3, and still 3 after
    // adding 6 (which carries into no other byte once the first test
    // holds).
    constexpr quint64 Threes = 0x3030003030003030ull;
    constexpr quint64 Sixes = 0x0606000606000606ull;
    constexpr quint64 HighHalves = 0xF0F000F0F000F0F0ull;
    if ((Word & ColonMask) != Colons || (DigitBytes & HighHalves) != Threes
        || ((DigitBytes + Sixes) & HighHalves) != Threes)
        return false;
    const auto Digit = [Word](int Byte) { return int((Word >> (8 * Byte)) & 0x0F); };
    const int Hour = Digit(0) * 10 + Digit(1);
    const int Minute = Digit(3) * 10 + Digit(4);
    const int Second = Digit(6) * 10 + Digit(7);
    if (Hour > 23 || Minute > 59 || Second > 59)
        return false;
    Seconds = (Hour * 60 + Minute) * 60 + Second;
    return true;
}

// "yyyy-mm-dd hh:mm:ss" in milliseconds of the result files' day numbers.
bool ParseRawDateTime(QByteArrayView Raw, TMySQLDataReader::TDayMemo& Memo, qint64& MSecs)
{
    qint64 Days = 0;
    int Seconds = 0;
    if (Raw.size() != 19 || Raw[10] != ' ' || !ParseRawDate(Raw, Memo, Days)
        || !TimeOfDaySeconds(Raw.data() + 11, Seconds))
        return false;
    MSecs = Days * MSecsPerDay + Seconds * qint64(1000);
    return true;
}

// The column fills, one per way a column's bytes become its cell (the
// day memo is used by the date kinds only).
using TDayMemo = TMySQLDataReader::TDayMemo;

bool FillText(TZarvoData& Cell, TDayMemo&, QByteArrayView Raw)
{
    SetUtf8Text(Cell, Raw);
    return true;
}

bool FillTrimmedText(TZarvoData& Cell, TDayMemo&, QByteArrayView Raw)
{
    SetUtf8Text(Cell, TrimRight(Raw));
    return true;
}

// Exact texts (ASCII digits) and binary values: the bytes as sent.
bool FillBytes(TZarvoData& Cell, TDayMemo&, QByteArrayView Raw)
{
    Cell.SetPayload(Raw.data(), static_cast<qint32>(Raw.size()));
    return true;
}

template <typename T>
bool FillInteger(TZarvoData& Cell, TDayMemo&, QByteArrayView Raw)
{
    return SetParsed<T>(Cell, Raw);
}

bool FillDate(TZarvoData& Cell, TDayMemo& Day, QByteArrayView Raw)
{
    qint64 Days = 0;
    if (Raw.size() != 10 || !ParseRawDate(Raw, Day, Days))
        return false;
    SetNumber<qint32>(Cell, static_cast<qint32>(Days));
    return true;
}

// OtherServer: the rows go to SQL Server or Oracle, whose "no date" stands
// for MySQL's.
template <bool OtherServer>
bool FillDateTime(TZarvoData& Cell, TDayMemo& Day, QByteArrayView Raw)
{
    qint64 MSecs = 0;
    if (!ParseRawDateTime(Raw, Day, MSecs))
        return false;
    if (OtherServer && MSecs == MySqlNoDate)
        MSecs = ZeroDate;
    SetNumber<double>(Cell, static_cast<double>(MSecs));
    return true;
}

bool LeaveToField(TZarvoData&, TDayMemo&, QByteArrayView)
{
    return false;
}

} // namespace

TMySQLDataReader::TMySQLDataReader()
{
    FLeftBracket = u'`';
    FRightBracket = u'`';
    FAsSrcLoadType = 1;
    FAsTgtLoadType = 10;
}

TMySQLDataReader::~TMySQLDataReader() = default;

TMySQLPhysicalConnect* TMySQLDataReader::MySqlConnect() const
{
    return dynamic_cast<TMySQLPhysicalConnect*>(FPhysConnect);
}

QString TMySQLDataReader::QualifiedName(const QString& Owner, const QString& Name) const
{
    if (Owner.isEmpty())
        return BackQuoted(Name);
    return BackQuoted(Owner) + u'.' + BackQuoted(Name);
}

bool TMySQLDataReader::IgnoreKeyCase() const
{
    const TBaseDataCompareOptions* Options = FLoadOptions ? FLoadOptions->GetDataCompareOptions() : nullptr;
    return Options != nullptr && Options->IgnoreKeyCase;
}

QString TMySQLDataReader::ColumnExpression(const TDCColumn& Column) const
{
    if (!Column.Active())
        return {};
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Expr = Side.Cvt.isEmpty() ? BackQuoted(Side.Col) : Side.Cvt;
    if (Expr.isEmpty() || !Side.OnlyCompare)
        return Expr;
    return Expr + QStringLiteral(" as ") + BackQuoted(OnlyComparePrefix + Side.Col) + QStringLiteral(", ") +
           BackQuoted(Side.Col);
}

QString TMySQLDataReader::KeyOrderItem(const TDCColumn& Column) const
{
    const TSide Side = SideOf(Column, FIsTgt);
    const QString Quoted = BackQuoted(Side.Col);
    const QString Type = Side.BaseType.isEmpty() ? TypeNameOf(Column, FIsTgt) : Side.BaseType;
    if (!TextKeyTypes.contains(u',' + Type + u','))
        return Quoted;
    // The bytes of the UTF-16 form sort as the engine compares texts (by
    // UTF-16 code unit: a character above U+FFFF before one from U+E000,
    // which UTF-8 bytes would put the other way round), with no padding of
    // trailing blanks and whatever the column's collation or character set.
    QString Text = QStringLiteral("CONVERT(%1 USING utf16)").arg(Quoted);
    if (IgnoreKeyCase())
        Text = QStringLiteral("LOWER(%1)").arg(Text);
    return QStringLiteral("CAST(%1 AS BINARY)").arg(Text);
}

QString TMySQLDataReader::BuildSelect(bool TopOne)
{
    if (FTableItem == nullptr)
        return {};
    QStringList Parts;
    std::vector<const TDCColumn*> Keys;
    TDC_Columns* Columns = FTableItem->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        const TDCColumn* Column = Columns->GetItem(I);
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
    if (!Filter.isEmpty())
        Select += QStringLiteral(" WHERE ") + Filter;
    QStringList Order;
    for (const TDCColumn* Key : Keys)
        Order << KeyOrderItem(*Key);
    if (!Order.isEmpty())
        Select += QStringLiteral(" ORDER BY ") + Order.join(u',');
    if (TopOne)
        Select += QStringLiteral(" LIMIT 1 ");
    return Select;
}

bool TMySQLDataReader::ValidateConnection()
{
    const bool Valid = TBaseDataReader::ValidateConnection();
    if (TMySQLPhysicalConnect* Connect = MySqlConnect()) {
        FDB = &Connect->DB();
        FQ = &Connect->Q();
    }
    return Valid;
}

bool TMySQLDataReader::Open()
{
    const QString Name = FConnection != nullptr ? FConnection->DisplayName() : QString();
    if (FQ == nullptr) {
        FLastErrorMgr = FormatInvariant(QStringLiteral("Cannot open query to %s|%s"), {Name, QStringLiteral("Not connected")});
        return false;
    }
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(FCurQuery);
    FTrim = RightTrimColumns();
    try {
        FQ->Open();
        return true;
    } catch (const ESqlqrxError& E) {
        FLastErrorMgr = FormatInvariant(QStringLiteral("Cannot open query to %s|%s"), {Name, E.Message()});
        try {
            FQ->Close();
        } catch (const ESqlqrxError&) {
            // The query is given up either way; its error is the one above.
        }
        return false;
    }
}

void TMySQLDataReader::Close()
{
    if (FQ != nullptr)
        FQ->Close();
}

bool TMySQLDataReader::Prepare(TDCTable* TableItem)
{
    TBaseDataReader::Prepare(TableItem);
    FErrorState = esNone;
    FPrepared = false;
    if (TableItem == nullptr)
        return false;
    FCurQuery = BuildSelect(true);
    if (!Open()) {
        QueryFailed(QStringLiteral("\r\n") + FLastErrorMgr);
        return false;
    }
    const bool Columns = CheckColumns(TableItem);
    FQ->Close();
    if (!Columns) {
        QueryFailed(QString());
        return false;
    }
    // The estimate first: the rows stream, and the session serves one
    // result at a time.
    EstimateRowCount(TableItem);
    FCurQuery = BuildSelect(false);
    if (!Open()) {
        QueryFailed(QStringLiteral("\r\n") + FLastErrorMgr);
        return false;
    }
    PrepareColumns();
    FPrepared = true;
    return true;
}

bool TMySQLDataReader::EstimateRowCount(TDCTable* TableItem)
{
    TBaseDataReader::EstimateRowCount(TableItem);
    if (FQ == nullptr)
        return false;
    bool Found = false;
    try {
        FQ->Close();
        FQ->SQL().Clear();
        FQ->SQL().Add(QStringLiteral("select TABLE_ROWS from INFORMATION_SCHEMA.TABLES where TABLE_SCHEMA = %1 and "
                                     "TABLE_NAME = %2")
                          .arg(QuoteMySqlString(SideOwner()), QuoteMySqlString(SideTableName())));
        FQ->Open();
        if (!FQ->Eof() && !FQ->Field(0).IsNull()) {
            FCurTotalRows = FQ->Field(0).AsLargeInt();
            Found = true;
        }
        FQ->Close();
    } catch (const ESqlqrxError&) {
        // No estimate: the progress counts rows.
        Found = false;
    }
    FTotalRowsAvail = Found;
    return Found;
}

bool TMySQLDataReader::CheckColumns(TDCTable* TableItem)
{
    if (TableItem == nullptr)
        return false;
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    if (Count == 0) {
        AddConvertError(FIsTgt ? QStringLiteral("The Target Table field count is zero")
                               : QStringLiteral("The Source Table field count is zero"));
        return false;
    }
    return true;
}

TMySQLDataReader::TCellPlan TMySQLDataReader::PlanOf(const DbColumn& Column)
{
    TCellPlan Plan;
    const int Type = Column.SqlType;
    // Character set binary; a driver that tells no character set hands
    // binary values out as bytes.
    const bool Binary = Column.Binary || Column.Type.id() == QMetaType::QByteArray;
    switch (Type) {
    case MYSQL_TYPE_TINY:
        Plan.Kind = Column.Unsigned ? vkUInt8 : vkInt8;
        break;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR:
        Plan.Kind = Column.Unsigned ? vkUInt16 : vkInt16;
        break;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
        Plan.Kind = Column.Unsigned ? vkUInt32 : vkInt32;
        break;
    case MYSQL_TYPE_LONGLONG:
        Plan.Kind = Column.Unsigned ? vkUInt64 : vkInt64;
        break;
    case MYSQL_TYPE_BIT:
        Plan.Kind = vkUInt64;
        Plan.Bits = true;
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        // Every digit of the value, compared and scripted exactly.
        Plan.Kind = vkFloat;
        Plan.NumForm[0] = 0;
        Plan.NumForm[1] = 255;
        Plan.Single = Type == MYSQL_TYPE_FLOAT;
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // Exact text, compared by value.
        Plan.Kind = vkExtString;
        Plan.NumForm[0] = 1;
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        Plan.Kind = vkDate;
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP2:
        // Milliseconds would compare two microsecond values as equal and
        // script them cut short: fractions stay exact text.
        Plan.Kind = Column.Precision > 0 ? vkExtString : vkDateTime;
        break;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
        // TIME passes 24 hours and goes negative.
        Plan.Kind = vkExtString;
        break;
    case MYSQL_TYPE_GEOMETRY:
        Plan.Kind = vkExtVarBytes;
        break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        Plan.Kind = Binary ? vkExtVarBytes : vkWideMemo;
        break;
    case MYSQL_TYPE_STRING:
        Plan.Kind = Binary ? vkExtVarBytes : vkWideString;
        break;
    default:
        // VARCHAR, ENUM, SET, JSON and whatever a newer server adds: text.
        Plan.Kind = Binary ? vkExtVarBytes : vkExtWideString;
        break;
    }
    return Plan;
}

void TMySQLDataReader::PrepareColumns()
{
    ClearData();
    FPlans.clear();
    FErrorState = esNone;
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    FRecData.resize(static_cast<size_t>(Count));
    FPlans.reserve(static_cast<size_t>(Count));
    // Each table starts with no day known.
    FRawColumns.assign(static_cast<size_t>(Count), TRawColumn());
    const bool OtherServer = FConvertTo == cvtSQLSvr || FConvertTo == cvtOracle;
    for (int I = 0; I < Count; ++I) {
        const TCellPlan Plan = PlanOf(FQ->Column(I));
        FRawColumns[static_cast<size_t>(I)].Fill = RawFillOf(Plan, FTrim, OtherServer);
        TZarvoData& Cell = FRecData[static_cast<size_t>(I)];
        Cell.ValType = Plan.Kind;
        Cell.Status = 0;
        Cell.ActualSz = 0;
        Cell.NumForm[0] = Plan.NumForm[0];
        Cell.NumForm[1] = Plan.NumForm[1];
        FPlans.push_back(Plan);
    }
}

void TMySQLDataReader::FillCell(TZarvoData& Cell, const TCellPlan& Plan, const DbField& Field)
{
    const bool OtherServer = FConvertTo == cvtSQLSvr || FConvertTo == cvtOracle;
    switch (Plan.Kind) {
    case vkWideString:
    case vkExtWideString: {
        const QString Text = Field.AsString();
        SetUtf16(Cell, FTrim ? TrimRight(Text) : Text);
        break;
    }
    case vkWideMemo: {
        // Only text gets the CR before LF: binary objects stay as they are.
        const QString Text = Field.AsString();
        SetUtf16(Cell, OtherServer ? WithCrLf(Text) : Text);
        break;
    }
    case vkExtString: {
        const QByteArray Bytes = Field.AsString().toUtf8();
        Cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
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
    case vkUInt16:
        SetNumber<quint16>(Cell, static_cast<quint16>(Field.AsLargeInt()));
        break;
    case vkInt32:
        SetNumber<qint32>(Cell, static_cast<qint32>(Field.AsLargeInt()));
        break;
    case vkUInt32:
        SetNumber<quint32>(Cell, static_cast<quint32>(Field.AsLargeInt()));
        break;
    case vkInt64:
        SetNumber<qint64>(Cell, Field.AsLargeInt());
        break;
    case vkUInt64:
        SetNumber<quint64>(Cell, Field.Value().toULongLong());
        break;
    case vkFloat:
        if (Plan.Single)
            SetNumber<float>(Cell, static_cast<float>(Field.AsFloat()));
        else
            SetNumber<double>(Cell, Field.AsFloat());
        break;
    case vkDate: {
        const QDate Date = Field.AsDate();
        if (!Date.isValid())
            throw ESqlqrxError(QStringLiteral("the date %1 is no date of the calendar").arg(Field.AsString()));
        SetNumber<qint32>(Cell, static_cast<qint32>(DayNumber(Date)));
        break;
    }
    case vkDateTime: {
        const QDateTime Stamp = Field.AsDateTime();
        if (!Stamp.isValid())
            throw ESqlqrxError(QStringLiteral("the date-time %1 is no date of the calendar").arg(Field.AsString()));
        qint64 MSecs = DayNumber(Stamp.date()) * MSecsPerDay + Stamp.time().msecsSinceStartOfDay();
        if (OtherServer && MSecs == MySqlNoDate)
            MSecs = ZeroDate;
        SetNumber<double>(Cell, static_cast<double>(MSecs));
        break;
    }
    case vkExtVarBytes: {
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

TMySQLDataReader::TRawFill TMySQLDataReader::RawFillOf(const TCellPlan& Plan, bool Trim, bool OtherServer)
{
    switch (Plan.Kind) {
    case vkWideString:
    case vkExtWideString: return Trim ? FillTrimmedText : FillText;
    // Only text objects going to another server get the CR before LF,
    // which the field's reading adds.
    case vkWideMemo: return OtherServer ? LeaveToField : FillText;
    case vkExtString:
    case vkExtVarBytes: return FillBytes;
    case vkInt8: return FillInteger<qint8>;
    case vkUInt8: return FillInteger<quint8>;
    case vkInt16: return FillInteger<qint16>;
    case vkUInt16: return FillInteger<quint16>;
    case vkInt32: return FillInteger<qint32>;
    case vkUInt32: return FillInteger<quint32>;
    case vkInt64: return FillInteger<qint64>;
    // BIT sends its bytes, not digits.
    case vkUInt64: return Plan.Bits ? LeaveToField : FillInteger<quint64>;
    case vkDate: return FillDate;
    case vkDateTime: return OtherServer ? FillDateTime<true> : FillDateTime<false>;
    default: return LeaveToField;
    }
}

int TMySQLDataReader::FillRecCellsRaw(const QByteArrayView* Row, int Index, int Count)
{
    TZarvoData* const Cells = FRecData.data();
    TRawColumn* const Columns = FRawColumns.data();
    for (; Index < Count; ++Index) {
        TRawColumn& Column = Columns[Index];
        if (Row[Index].isNull())
            Cells[Index].SetNull();
        else if (!Column.Fill(Cells[Index], Column.Day, Row[Index]))
            break;
    }
    return Index;
}

void TMySQLDataReader::FillRecCell(int Index, TZarvoData& Cell, const DbField& Field)
{
    TRawColumn& Column = FRawColumns[static_cast<size_t>(Index)];
    QByteArrayView Raw;
    if (Field.RawText(Raw) && Column.Fill(Cell, Column.Day, Raw))
        return;
    FillCell(Cell, FPlans[static_cast<size_t>(Index)], Field);
}

void TMySQLDataReader::EndReader()
{
    TBaseDataReader::EndReader();
    if (FDB != nullptr)
        FDB->Close();
}

bool TMySQLDataReader::KnownStrTypes(int Value) const
{
    return (Value >= vkString && Value <= vkExtWideString) || (Value >= vkBlob && Value <= vkVariant) ||
           Value == vkGuid;
}
