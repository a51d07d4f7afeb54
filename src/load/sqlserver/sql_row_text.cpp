// The SQL Server connection's rows as texts for display: every value of a
// result, as QODBC over FreeTDS hands it out, becomes the text the grids and
// message lists show. The texts never follow the user's locale: "-" and ":"
// separate the parts of dates and times and "." is the decimal point. The
// data comparison does not read these texts; it reads typed values.

#include "load/sqlserver/sql_physical_connect.h"

#include "core/hex_routines.h"
#include "load/db/db_error.h"
#include "load/db/db_query.h"
#include "load/db/odbc_sql_types.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cstring>

namespace {

// The longest binary column that is not a large value (varbinary(max) and
// image are reported with a size of 0 or above this).
constexpr int LongestShortBinary = 8000;

// Money and smallmoney are reported as decimals of these sizes with four
// decimals.
constexpr int MoneyScale = 4;
constexpr int MoneySize = 19;
constexpr int SmallMoneySize = 10;

const QString NullText = QStringLiteral("(null)");

QString DateText(const QDate& Date)
{
    return QString::asprintf("%04d-%02d-%02d", Date.year(), Date.month(), Date.day());
}

QString TimeText(const QTime& Time)
{
    return QString::asprintf("%02d:%02d:%02d", Time.hour(), Time.minute(), Time.second());
}

QString DateTimeText(const QDate& Date, const QTime& Time)
{
    return DateText(Date) + u' ' + TimeText(Time) + QString::asprintf(":%03d", Time.msec());
}

// A date and time value of the date-and-time kind: SQL Server's zero day
// without its time.
QString ServerDateTimeText(const QDate& Date, const QTime& Time)
{
    if (Date == QDate(1900, 1, 1) && Time == QTime(0, 0))
        return QStringLiteral("1900-01-01 00:00:00");
    return DateTimeText(Date, Time);
}

// Reads a native-endian field of a driver structure.
template <typename T> T At(const QByteArray& Bytes, qsizetype Offset)
{
    T Value{};
    std::memcpy(&Value, Bytes.constData() + Offset, sizeof(T));
    return Value;
}

// The date and time a value holds, whichever form the driver gave it in: a
// Qt date or time, an ISO-like text, or the ODBC structure of the type as
// bytes (SQL_DATE_STRUCT, SQL_SS_TIME2_STRUCT, SQL_TIMESTAMP_STRUCT,
// SQL_SS_TIMESTAMPOFFSET_STRUCT). False when it holds none of them.
bool ReadDateTime(const QVariant& Value, QDate& Date, QTime& Time)
{
    switch (Value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime At = Value.toDateTime();
        Date = At.date();
        Time = At.time();
        return At.isValid();
    }
    case QMetaType::QDate:
        Date = Value.toDate();
        Time = QTime(0, 0);
        return Date.isValid();
    case QMetaType::QTime:
        Date = QDate();
        Time = Value.toTime();
        return Time.isValid();
    case QMetaType::QString: {
        // "2024-02-29 23:59:58.1234567 +01:00", "23:59:58.123", "2024-02-29"
        static const QRegularExpression Pattern(QStringLiteral(
            R"(^\s*(?:(\d{4})-(\d{2})-(\d{2}))?(?:[ T]?(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?)"));
        const QRegularExpressionMatch Match = Pattern.match(Value.toString());
        if (!Match.hasMatch() || (Match.captured(1).isEmpty() && Match.captured(4).isEmpty()))
            return false;
        Date = Match.captured(1).isEmpty()
            ? QDate()
            : QDate(Match.captured(1).toInt(), Match.captured(2).toInt(), Match.captured(3).toInt());
        const int Msec = Match.captured(7).isEmpty() ? 0 : (Match.captured(7) + QStringLiteral("00")).left(3).toInt();
        Time = Match.captured(4).isEmpty()
            ? QTime(0, 0)
            : QTime(Match.captured(4).toInt(), Match.captured(5).toInt(), Match.captured(6).toInt(), Msec);
        return (Match.captured(1).isEmpty() || Date.isValid()) && Time.isValid();
    }
    case QMetaType::QByteArray: {
        const QByteArray Bytes = Value.toByteArray();
        const auto Fraction = [](quint32 Nanoseconds) { return static_cast<int>(Nanoseconds / 1000000); };
        if (Bytes.size() == 6) {
            Date = QDate(At<qint16>(Bytes, 0), At<quint16>(Bytes, 2), At<quint16>(Bytes, 4));
            Time = QTime(0, 0);
            return Date.isValid();
        }
        if (Bytes.size() == 12) {
            Date = QDate();
            Time = QTime(At<quint16>(Bytes, 0), At<quint16>(Bytes, 2), At<quint16>(Bytes, 4),
                Fraction(At<quint32>(Bytes, 8)));
            return Time.isValid();
        }
        if (Bytes.size() == 16 || Bytes.size() == 20) {
            Date = QDate(At<qint16>(Bytes, 0), At<quint16>(Bytes, 2), At<quint16>(Bytes, 4));
            Time = QTime(At<quint16>(Bytes, 6), At<quint16>(Bytes, 8), At<quint16>(Bytes, 10),
                Fraction(At<quint32>(Bytes, 12)));
            return Date.isValid() && Time.isValid();
        }
        return false;
    }
    default:
        return false;
    }
}

// A plain decimal text, "-12.5" or ".5", split into its parts.
bool SplitDecimal(const QString& Text, QString& Sign, QString& Whole, QString& Fraction)
{
    static const QRegularExpression Pattern(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?\s*$)"));
    const QRegularExpressionMatch Match = Pattern.match(Text);
    if (!Match.hasMatch() || (Match.captured(2).isEmpty() && Match.captured(3).isEmpty()))
        return false;
    Sign = Match.captured(1) == u"-" ? QStringLiteral("-") : QString();
    Whole = Match.captured(2).isEmpty() ? QStringLiteral("0") : Match.captured(2);
    Fraction = Match.captured(3);
    return true;
}

// A decimal in fixed-point form with Scale decimals. The driver hands
// decimals out as text with all their digits, which are kept: a value is
// never rounded through a binary floating-point number on the way.
QString FixedText(const QVariant& Value, int Scale)
{
    Scale = std::max(Scale, 0);
    QString Sign, Whole, Fraction;
    if (Value.typeId() != QMetaType::Double && Value.typeId() != QMetaType::Float &&
        SplitDecimal(Value.toString(), Sign, Whole, Fraction)) {
        if (Fraction.size() < Scale)
            Fraction += QString(Scale - Fraction.size(), u'0');
        return Sign + Whole + (Fraction.isEmpty() ? QString() : u'.' + Fraction);
    }
    return QString::number(Value.toDouble(), 'f', Scale);
}

// Money as the currency text: its digits without trailing zeros in the
// fraction.
QString CurrencyText(const QVariant& Value)
{
    QString Sign, Whole, Fraction;
    if (Value.typeId() != QMetaType::Double && SplitDecimal(Value.toString(), Sign, Whole, Fraction)) {
        while (Fraction.endsWith(u'0'))
            Fraction.chop(1);
        if (Whole == u"0" && Fraction.isEmpty())
            Sign.clear();
        return Sign + Whole + (Fraction.isEmpty() ? QString() : u'.' + Fraction);
    }
    return QString::number(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// The shortest text that reads back as the same single-precision value.
QString SingleText(float Value)
{
    char Buffer[64];
    const std::to_chars_result Done = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return QString::fromLatin1(Buffer, Done.ptr - Buffer);
}

double NumberOf(const QVariant& Value, bool& Ok)
{
    if (Value.typeId() == QMetaType::QString)
        return Value.toString().trimmed().toDouble(&Ok);
    return Value.toDouble(&Ok);
}

QString HexCell(const QByteArray& Bytes, int MaxBlobSize)
{
    if (Bytes.isEmpty())
        return QString();
    const qsizetype Digits = Bytes.size() * 2;
    if (MaxBlobSize > 0 && Digits > MaxBlobSize) {
        // Only the bytes that show are turned into digits.
        const qsizetype Shown = (MaxBlobSize + 1) / 2;
        return QStringLiteral("0x") + BytesToHex(QByteArrayView(Bytes).first(Shown), Shown, false).left(MaxBlobSize) +
               QStringLiteral("..");
    }
    return QStringLiteral("0x") + BytesToHex(Bytes, Bytes.size(), false);
}

// A sql_variant by the kind of value it holds: Booleans as True or False,
// dates, times, numbers and texts as their texts, bytes in hexadecimal.
QString VariantText(const QVariant& Value)
{
    QDate Date;
    QTime Time;
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        ReadDateTime(Value, Date, Time);
        return DateTimeText(Date, Time);
    case QMetaType::QTime:
        return TimeText(Value.toTime());
    case QMetaType::QByteArray: {
        const QByteArray Bytes = Value.toByteArray();
        return Bytes.isEmpty() ? NullText : QStringLiteral("0x") + BytesToHex(Bytes, Bytes.size(), false);
    }
    default: {
        const QString Text = DbValueText(Value);
        return Text.isEmpty() ? NullText : Text;
    }
    }
}

bool IsTextKind(TFieldType Kind)
{
    switch (Kind) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftLargeint:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftOraClob:
        return true;
    default:
        return false;
    }
}

const QString TimeoutAdvice = QStringLiteral(
    "Cannot complete task possibly due to timeout or server failure with limited disk space.\r\n"
    "Try edit the project and set a higher Command Timeout. Code 80040E31h");
const QString OleDbTimeout = QStringLiteral("OLE DB error occurred. Code 80040E31h");
// The SQLSTATE of a statement's time-out in ODBC drivers (FreeTDS).
const QString OdbcTimeoutState = QStringLiteral("HYT00");

} // namespace

TFieldType TSQLPhysicalConnect::FieldKind(const DbColumn& Column) const
{
    switch (Column.SqlType) {
    case 0:
        // A driver that does not tell its types (the replay fixtures
        // written without them): the kind of the values it hands out.
        return TBasePhysicalConnect::FieldKind(Column);
    case SqlChar:
        return ftFixedChar;
    case SqlVarchar:
        return ftString;
    case SqlLongVarchar:
        return ftMemo;
    case SqlWChar:
        return ftFixedWideChar;
    case SqlWVarchar:
        return ftWideString;
    case SqlWLongVarchar:
    case SqlSsXml:
        return ftWideMemo;
    case SqlGuid:
        return ftGuid;
    case SqlTinyint:
        return ftByte;
    case SqlSmallint:
        return ftSmallint;
    case SqlInteger:
        return ftInteger;
    case SqlBigint:
        return ftLargeint;
    case SqlBit:
        return ftBoolean;
    case SqlReal:
        return ftSingle;
    case SqlFloat:
    case SqlDouble:
        return ftFloat;
    case SqlDecimal:
        if (Column.Precision == MoneyScale && (Column.Length == MoneySize || Column.Length == SmallMoneySize))
            return ftCurrency;
        return ftFMTBcd;
    case SqlNumeric:
        return ftFMTBcd;
    case SqlDate:
    case SqlTypeDate:
        return ftDate;
    case SqlTime:
    case SqlTypeTime:
    case SqlSsTime2:
        return ftTime;
    case SqlTimestamp:
    case SqlTypeTimestamp:
        return ftDateTime;
    case SqlSsTimestampOffset:
        return ftTimeStampOffset;
    case SqlBinary:
        return ftBytes;
    case SqlVarBinary:
        return Column.Length <= 0 || Column.Length > LongestShortBinary ? ftBlob : ftVarBytes;
    case SqlLongVarBinary:
    case SqlSsUdt:
        return ftBlob;
    case SqlSsVariant:
        return ftVariant;
    default:
        return ftUnknown;
    }
}

void TSQLPhysicalConnect::SetRow(const DbQuery* RS, int Status)
{
    if (!OnDataLoad)
        return;
    auto Row = std::make_unique<TRowData>();
    Row->Status = Status;
    if (RS && RS->FieldCount() > 0 && !FillRow(*Row, *RS))
        return;
    TDataStatus Answer = dsRow;
    OnDataLoad(this, Row.release(), 0, Answer);
}

bool TSQLPhysicalConnect::FillRow(TRowData& MyData, const DbQuery& RS)
{
    const int Count = RS.FieldCount();
    // The texts first, so that the row's block is made once at its size.
    std::vector<QString> Texts(static_cast<size_t>(Count));
    for (int ColN = 0; ColN < Count; ++ColN) {
        if (GetStopDataLoad()) {
            CancelledByUser();
            return false;
        }
        QString& Cell = Texts[static_cast<size_t>(ColN)];
        if (RS.Field(ColN).IsNull()) {
            Cell = NullText;
            continue;
        }
        const TFieldType Kind = FieldKind(RS.Column(ColN));
        switch (Kind) {
        case ftBytes:
        case ftVarBytes:
            AssignLargeBytes(Cell, RS, ColN);
            break;
        case ftBlob:
            AssignBlob(Cell, RS, ColN);
            break;
        default:
            Cell = ValueText(RS, ColN, Kind);
            break;
        }
    }
    MyData.ColData.Assign(Texts);
    return true;
}

QString TSQLPhysicalConnect::ValueText(const DbQuery& RS, int ColN, TFieldType Kind) const
{
    const DbField Field = RS.Field(ColN);
    const DbColumn& Column = RS.Column(ColN);
    if (IsTextKind(Kind))
        return Field.AsString();
    const QVariant Value = Field.Value();
    QDate Date;
    QTime Time;
    switch (Kind) {
    case ftSingle: {
        bool Ok = false;
        const double Number = NumberOf(Value, Ok);
        if (!Ok)
            return Field.AsString();
        // A float column has no scale: a fixed format with none would round
        // every value to a whole number.
        if (Column.Precision > 0)
            return QString::number(Number, 'f', Column.Precision);
        return SingleText(static_cast<float>(Number));
    }
    case ftFloat:
    case ftExtended: {
        bool Ok = false;
        const double Number = NumberOf(Value, Ok);
        if (!Ok)
            return Field.AsString();
        // float(53): the general format, with every digit needed to read the
        // same value back.
        return QString::number(Number, 'g', QLocale::FloatingPointShortest);
    }
    case ftBCD:
    case ftFMTBcd:
        return FixedText(Value, Column.Precision);
    case ftCurrency:
        return CurrencyText(Value);
    case ftDate:
        return ReadDateTime(Value, Date, Time) && Date.isValid() ? DateText(Date) : Field.AsString();
    case ftTime:
        return ReadDateTime(Value, Date, Time) ? TimeText(Time) : Field.AsString();
    case ftDateTime:
        return ReadDateTime(Value, Date, Time) && Date.isValid() ? ServerDateTimeText(Date, Time) : Field.AsString();
    case ftTimeStamp:
    case ftTimeStampOffset:
        return ReadDateTime(Value, Date, Time) && Date.isValid() ? DateTimeText(Date, Time) : Field.AsString();
    case ftBoolean:
        return Field.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case ftVariant:
        return VariantText(Value);
    default:
        return QStringLiteral("(Unknown data type)");
    }
}

void TSQLPhysicalConnect::AssignLargeBytes(QString& Cell, const DbQuery& RS, int ColN) const
{
    Cell = HexCell(RS.Field(ColN).AsBytes(), FMaxBlobSize);
}

void TSQLPhysicalConnect::AssignBlob(QString& Cell, const DbQuery& RS, int ColN) const
{
    if (!FReturnBlobsValues) {
        Cell = QStringLiteral("(blob)");
        return;
    }
    AssignLargeBytes(Cell, RS, ColN);
}

QString TSQLPhysicalConnect::CommandErrorText(const ESqlqrxError& E) const
{
    const auto* DbError = dynamic_cast<const EDbError*>(&E);
    if (E.Message().left(OleDbTimeout.size()).compare(OleDbTimeout, Qt::CaseInsensitive) == 0 ||
        (DbError && DbError->SqlState() == OdbcTimeoutState))
        return TimeoutAdvice;
    return E.Message();
}
