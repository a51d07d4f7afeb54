/*
 * Turns a stored cell's payload into the single locale-free text that comparisons, views, exports
 * and scripts share. RenderValue looks up the cell's kind, picks a payload rule (Oracle's reader
 * has its own overrides), and hands the bytes to a helper for that rule. Helpers read fixed-width
 * numbers through a zero-filled copy and build dates from day numbers counted from 0001-01-01.
 * Floats go through std::to_chars, with the exponent rewritten into an upper-case, unpadded form.
 * A value that cannot be shown becomes the shared conversion-error text, not an empty one.
 */
#include "datacompare/dc_value_render.h"

#include "core/code_page.h"
#include "core/hex_routines.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const QString ConversionError = QStringLiteral("** Conversion Error **");
constexpr qint64 MSecsPerDay = 86400000;

// The first Width bytes of the payload as a little-endian integer; missing
// bytes count as 0, so a short payload never reads past its buffer.
template <typename T>
T PayloadAs(const TZarvoData& Cell)
{
    // Zero-filled first, so a payload shorter than T still fills the low bytes. For example, a
    // 2-byte payload read as qint32 keeps its upper two bytes at 0. The caller must pass a
    // positive ActualSz: RenderValue returns early otherwise.
    unsigned char bytes[sizeof(T)] = {};
    std::memcpy(bytes, Cell.Value(), std::min<std::size_t>(sizeof(T), static_cast<std::size_t>(Cell.ActualSz)));
    T value{};
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

QString Utf16Text(const TZarvoData& Cell)
{
    // An odd trailing byte is dropped. Each unit is built low byte first, so the bytes 0x41 0x00
    // give "A" on any host.
    const qsizetype units = Cell.ActualSz / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const auto low = static_cast<unsigned char>(Cell.Value()[2 * i]);
        const auto high = static_cast<unsigned char>(Cell.Value()[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

QString AnsiText(const TZarvoData& Cell)
{
    return AnsiToUnicode(QByteArrayView(Cell.Value(), Cell.ActualSz));
}

QString HexText(const TZarvoData& Cell, const TRenderStyle& Style)
{
    if (!Style.HexBinary) {
        return {};
    }
    const QByteArrayView bytes(Cell.Value(), Cell.ActualSz);
    return QStringLiteral("0x") + BytesToHex(bytes, bytes.size(), false);
}

QString Padded(qint64 Value, int Width)
{
    // Zeros are added on the left and nothing is cut off: Padded(7, 2) is "07", and Padded(123, 2)
    // stays "123".
    return QString::number(Value).rightJustified(Width, u'0');
}

// Day number 1 is 0001-01-01.
QString DateText(qint64 DayNumber)
{
    // Julian day of day number 1. Adding DayNumber - 1 gives, for example, day 2 as 0001-01-02.
    // The year cap keeps the year within the four digits of Padded(..., 4).
    static const qint64 firstDay = QDate(1, 1, 1).toJulianDay();
    const QDate date = QDate::fromJulianDay(firstDay + DayNumber - 1);
    if (DayNumber < 1 || !date.isValid() || date.year() > 9999) {
        return ConversionError;
    }
    return Padded(date.year(), 4) + u'-' + Padded(date.month(), 2) + u'-' + Padded(date.day(), 2);
}

QString TimeText(qint64 MSecs)
{
    if (MSecs < 0 || MSecs >= MSecsPerDay) {
        return ConversionError;
    }
    // Example: 3723004 ms gives 3723004/3600000 = 1, 3723004/60000 % 60 = 2, 3723004/1000 % 60 = 3
    // and 3723004 % 1000 = 4, so "01:02:03.004".
    return Padded(MSecs / 3600000, 2) + u':' + Padded(MSecs / 60000 % 60, 2) + u':' + Padded(MSecs / 1000 % 60, 2) +
           u'.' + Padded(MSecs % 1000, 3);
}

QString DateTimeText(double Stamp)
{
    // The stamp is milliseconds counted from day number 0. The upper bound keeps llround within
    // qint64. Anything past year 9999 is still rejected by DateText.
    if (!std::isfinite(Stamp) || Stamp < 0 || Stamp > 1e15) {
        return ConversionError;
    }
    const auto msecs = static_cast<qint64>(std::llround(Stamp));
    // Day number = msecs / MSecsPerDay. A stamp below one day gives day 0, which DateText rejects.
    // A stamp of 90000000 gives day 1 at 3600000 ms, which is "0001-01-01 01:00:00.000".
    const QString date = DateText(msecs / MSecsPerDay);
    return date == ConversionError ? date : date + u' ' + TimeText(msecs % MSecsPerDay);
}

QString FixedText(double Value, int Decimals)
{
    // 400 characters hold the fixed form of any finite double with a few decimals. Otherwise
    // to_chars reports an error and the error text is returned.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, Decimals);
    return result.ec == std::errc() ? QString::fromLatin1(buffer, result.ptr - buffer) : ConversionError;
}

QString FloatText(const TZarvoData& Cell, bool Exact)
{
    const quint8 kind = Cell.ValType;
    // A 4-byte vkFloat with NumForm[1] at 255 and NumForm[0] not at 255 is read as a single. Every
    // other float-like cell is read as an 8-byte double.
    const bool single = kind == vkFloat && Cell.NumForm[1] == 255 && Cell.NumForm[0] != 255 && Cell.ActualSz == 4;
    const double value = single ? static_cast<double>(PayloadAs<float>(Cell)) : PayloadAs<double>(Cell);
    // Currency never takes the exact path and always keeps 4 decimals. A single goes through
    // to_chars for float, so its shortest text is float-length: 0.1f gives "0.1".
    if (Exact && kind != vkCurrency) {
        if (single) {
            char buffer[64];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, PayloadAs<float>(Cell));
            return QString::fromLatin1(buffer, result.ptr - buffer);
        }
        return ScriptFloatText(value);
    }
    // This check comes before the currency test, so a currency cell with NumForm[0] at 255 shows
    // 15 significant digits, not fixed decimals.
    if (Cell.NumForm[0] == 255) {
        return FormatGeneralFloat(value, 15);
    }
    if (kind == vkCurrency) {
        return FixedText(value, 4);
    }
    if (Cell.NumForm[1] == 255) {
        // 9 digits for a single and 17 for a double are enough to read back the same value.
        return FormatGeneralFloat(value, single ? 9 : 17);
    }
    // NumForm[0] is the digit count and NumForm[1], capped at 4, the minimum number of exponent
    // digits.
    return FormatGeneralFloat(value, Cell.NumForm[0], std::min<int>(Cell.NumForm[1], 4));
}

QString MySQLObjectText(const TZarvoData& Cell, const TRenderStyle& Style)
{
    if (Cell.NumForm[0] == 1) {
        return QString::fromUtf8(Cell.Value(), Cell.ActualSz);
    }
    // A zero byte means the object is shown as hex, even when the caller's style asks for no hex.
    // The server mode and bool style are kept.
    if (std::memchr(Cell.Value(), 0, static_cast<std::size_t>(Cell.ActualSz)) != nullptr) {
        return HexText(Cell, TRenderStyle{Style.ServerMode, true, Style.BoolAsWords});
    }
    return AnsiText(Cell);
}

// The Oracle reader keeps its texts, dates and times as UTF-16 text, and
// reads kind 103 as 8-bit text.
TPayloadRule OracleRule(quint8 Kind, TPayloadRule Rule)
{
    switch (Kind) {
    case vkString:
    case vkExtString:
    case vkFixedChar:
    case vkDate:
    case vkTime:
    case vkDateTime:
    case vkMemo:
    case vkGuid:
        return TPayloadRule::Utf16Text;
    case vkOraRawLob:
        return TPayloadRule::AnsiText;
    default:
        return Rule;
    }
}

} // namespace

QString RenderValue(const TZarvoData& Cell, const TRenderStyle& Style)
{
    // A NULL cell or an empty payload both give an empty text, so the two cannot be told apart
    // here.
    if (Cell.IsNull() || Cell.ActualSz <= 0) {
        return {};
    }
    const TValueKindInfo* info = ValueKindInfo(Cell.ValType);
    if (info == nullptr) {
        return {};
    }
    const TPayloadRule rule = Style.ServerMode == ServerModeOracle ? OracleRule(Cell.ValType, info->Rule) : info->Rule;
    switch (rule) {
    case TPayloadRule::AnsiText:
        // The SQL Server connection's client character set is UTF-8.
        if (Style.ServerMode == ServerModeSQLServer) {
            return QString::fromUtf8(Cell.Value(), Cell.ActualSz);
        }
        return AnsiText(Cell);
    case TPayloadRule::Utf16Text:
        return Utf16Text(Cell);
    case TPayloadRule::SignedInt:
        // Widths other than 1, 2 and 4 are read as 8 bytes.
        switch (info->Width) {
        case 1:
            return QString::number(PayloadAs<qint8>(Cell));
        case 2:
            return QString::number(PayloadAs<qint16>(Cell));
        case 4:
            return QString::number(PayloadAs<qint32>(Cell));
        default:
            return QString::number(PayloadAs<qint64>(Cell));
        }
    case TPayloadRule::UnsignedInt:
        switch (info->Width) {
        case 1:
            return QString::number(PayloadAs<quint8>(Cell));
        case 2:
            return QString::number(PayloadAs<quint16>(Cell));
        case 4:
            return QString::number(PayloadAs<quint32>(Cell));
        default:
            return QString::number(PayloadAs<quint64>(Cell));
        }
    case TPayloadRule::Double:
    case TPayloadRule::FloatOrSingle:
        return FloatText(Cell, Style.ExactFloats);
    case TPayloadRule::DayNumber:
        return DateText(PayloadAs<qint32>(Cell));
    case TPayloadRule::MilliSeconds:
        return TimeText(PayloadAs<qint32>(Cell));
    case TPayloadRule::DateTimeMsecs:
        return DateTimeText(PayloadAs<double>(Cell));
    case TPayloadRule::Boolean: {
        const bool value = PayloadAs<quint8>(Cell) != 0;
        if (Style.BoolAsWords) {
            return value ? QStringLiteral("True") : QStringLiteral("False");
        }
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    case TPayloadRule::LargeObject:
        if (Style.ServerMode == ServerModeMySQL) {
            return MySQLObjectText(Cell, Style);
        }
        return HexText(Cell, Style);
    case TPayloadRule::RawBytes:
        return HexText(Cell, Style);
    case TPayloadRule::Variant:
        // A variant whose NumForm[0] is 9 holds bytes; any other variant holds UTF-16 text.
        return Cell.NumForm[0] == 9 ? HexText(Cell, Style) : Utf16Text(Cell);
    }
    // Reached only for a rule value outside the enumerators above.
    return {};
}

QString ScriptFloatText(double Value)
{
    char buffer[64];
    // No precision is given, so the output is the shortest text that round-trips, for example
    // "0.1" for 0.1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString FormatGeneralFloat(double Value, int Precision, int ExpDigits)
{
    char buffer[64];
    // A Precision of 0 or less gives the shortest general form; larger values are capped at 17
    // significant digits.
    const auto result = Precision <= 0
                            ? std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general)
                            : std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general,
                                            std::min(Precision, 17));
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // "1e+20" becomes "1E20", "1.25e-07" "1.25E-7".
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        const QString sign = text.at(e + 1) == u'-' ? QStringLiteral("-") : QString();
        QString digits = text.mid(e + 2);
        // At least one digit is kept: "1e+00" gives "1E0". A positive exponent loses its "+".
        while (digits.size() > 1 && digits.startsWith(u'0')) {
            digits.remove(0, 1);
        }
        // The digits are padded only up to ExpDigits: with 2, "1.25e-07" becomes "1.25E-07", while
        // with 0 it becomes "1.25E-7".
        text = text.left(e) + u'E' + sign + digits.rightJustified(ExpDigits, u'0');
    } else if (text == u"inf" || text == u"-inf" || text == u"nan" || text == u"-nan") {
        text = text.toUpper();
    }
    return text;
}

bool HasControlChars(QStringView Text, bool ControlOnly)
{
    // Stops at the first match; an empty text gives false.
    for (const QChar c : Text) {
        const char16_t code = c.unicode();
        if (ControlOnly) {
            if (code <= 8 || code == 11 || code == 12 || (code >= 14 && code <= 24)) {
                return true;
            }
        } else if (code < 25 || (code >= 128 && code <= 254)) {
            return true;
        }
    }
    return false;
}
