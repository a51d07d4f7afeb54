/*
 * Formats text from a format string and typed arguments without consulting the process locale.
 * TFormatArg records each argument's kind and value. TFormatter scans the format once, copying
 * literal text and parsing each directive into a TDirective, which ConvertArgument hands to the
 * integer, floating-point or text converter. Those converters throw EFormatError when the kind
 * does not fit, and blank padding to the width comes last. FormatInvariantNew turns that error
 * into a null result.
 */
#include "core/format_invariant.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

// Maps the variant's type id onto a kind: unsigned int goes to Int64 so values above INT_MAX stay
// positive, the 64-bit unsigned types to UInt64, float and double to Float, strings and single
// characters to Text.
TFormatArg::TFormatArg(const QVariant& Value) : FKind(TKind::Unsupported)
{
    switch (Value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
        FKind = TKind::Int32;
        FInt = Value.toInt();
        break;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        FKind = TKind::Int64;
        FInt = Value.toLongLong();
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        FKind = TKind::UInt64;
        FUInt = Value.toULongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        FKind = TKind::Float;
        FFloat = Value.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QChar:
        FKind = TKind::Text;
        FText = Value.toString();
        break;
    default:
        // TDateTime gets its type id at run time, so it cannot be a case label; it is kept as its
        // day count. Other types stay Unsupported, which FloatOf and TextOf refuse.
        if (Value.metaType() == QMetaType::fromType<TDateTime>()) {
            FKind = TKind::Float;
            FFloat = Value.value<TDateTime>().Value;
        }
        break;
    }
}

namespace {

// Widths and precisions beyond this are taken as a broken format rather
// than a request for megabytes of padding.
constexpr int MaxWidth = 4096;
// f, n and m default to two decimals; e and g default to fifteen significant digits.
constexpr int DefaultFixedDecimals = 2;
constexpr int DefaultSignificantDigits = 15;

// Width and Precision stay -1 when the directive gives none.
struct TDirective {
    bool LeftAlign = false;
    int Width = -1;
    int Precision = -1;
    QChar Type;
    QStringView Text;   // the whole directive, for error messages
};

[[noreturn]] void ThrowInvalid(QStringView Directive)
{
    throw EFormatError(QStringLiteral("Format '%1' invalid or incompatible with argument")
                           .arg(Directive).toStdString());
}

// to_chars writes lower-case hex letters; toUpper gives x its upper case, so 255 in base 16
// becomes FF. 64 characters hold any 64-bit value in base 10 or 16.
QString DigitsOf(quint64 Value, int Base)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value, Base);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data()).toUpper();
}

QString PadLeft(const QString& Text, int Length, QChar Fill)
{
    return Text.size() >= Length ? Text : QString(Length - Text.size(), Fill) + Text;
}

// Fixed notation with Decimals digits after ".", rounded correctly from the
// exact binary value.
QString FixedText(double Value, int Decimals)
{
    // The largest double has 309 integer digits, so 330 characters cover the sign, those digits
    // and the point before the requested decimals.
    std::string buffer(330 + static_cast<size_t>(Decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value,
                                      std::chars_format::fixed, Decimals);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // A value that rounds to zero carries no sign.
    const bool allZero = std::none_of(text.cbegin(), text.cend(),
                                      [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (text.startsWith(u'-') && allZero) {
        text.remove(0, 1);
    }
    return text;
}

QString InsertThousands(const QString& Fixed)
{
    const qsizetype start = Fixed.startsWith(u'-') ? 1 : 0;
    qsizetype end = Fixed.indexOf(u'.');
    if (end < 0) {
        end = Fixed.size();
    }
    QString result = Fixed;
    // Commas go in from the right, so earlier positions stay valid, and never before the first
    // digit: "-1234567.50" gets commas at 5 then 2, giving "-1,234,567.50".
    for (qsizetype pos = end - 3; pos > start; pos -= 3) {
        result.insert(pos, u',');
    }
    return result;
}

QString NonFiniteText(double Value)
{
    if (std::isnan(Value)) {
        return QStringLiteral("NAN");
    }
    return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Scientific notation with Digits significant digits and an exponent of at
// least ExponentDigits digits: 1.23450000000000E+003.
QString ScientificText(double Value, int Digits, int ExponentDigits, bool StripZeros)
{
    // Precision Digits - 1 after the point yields Digits significant digits; 1234.5 with 15 digits
    // comes back as "1.23450000000000e+03", split at "e" into mantissa and exponent 3.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value,
                                      std::chars_format::scientific, std::max(Digits - 1, 0));
    const QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    if (StripZeros && mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0')) {
            mantissa.chop(1);
        }
        if (mantissa.endsWith(u'.')) {
            mantissa.chop(1);
        }
    }
    // The stripped form used by GeneralText omits "+", as in "1.5E-6"; the unstripped form always
    // carries a sign.
    const QString sign = exponent < 0 ? QStringLiteral("-") : (StripZeros ? QString() : QStringLiteral("+"));
    return mantissa + u'E' + sign + PadLeft(QString::number(std::abs(exponent)), ExponentDigits, u'0');
}

// Fixed notation when the value has at most Digits integer digits and is not
// tiny, else scientific; trailing zeros dropped either way.
QString GeneralText(double Value, int Digits)
{
    if (Value == 0) {
        return QStringLiteral("0");
    }
    // The exponent is read from the rounded scientific text, so a carry counts: 999999.7 with six
    // digits rounds to 1.00000e+06, exponent 6 is not below 6, and the result is "1E6" rather than
    // a seven-digit fixed text. Exponents below -5 also go scientific.
    const QString scientific = ScientificText(Value, Digits, 1, true);
    const int exponent = scientific.mid(scientific.indexOf(u'E') + 1).toInt();
    if (exponent >= Digits || exponent < -5) {
        return scientific;
    }
    // Digits - 1 - exponent decimals keep Digits significant digits: 1234.5 with 15 digits has
    // exponent 3, gets 11 decimals, and strips to "1234.5".
    QString fixed = FixedText(Value, std::max(Digits - 1 - exponent, 0));
    if (fixed.contains(u'.')) {
        while (fixed.endsWith(u'0')) {
            fixed.chop(1);
        }
        if (fixed.endsWith(u'.')) {
            fixed.chop(1);
        }
    }
    return fixed;
}

// Rejects Float and Text arguments. For d the magnitude is formatted and the minus added after
// zero padding, so %.5d of -42 gives "-00042".
QString IntegerText(const TDirective& Directive, const TFormatArg& Arg)
{
    if (!Arg.IsInteger()) {
        ThrowInvalid(Directive.Text);
    }
    const QChar type = Directive.Type;
    const bool negative = Arg.Kind() != TFormatArg::TKind::UInt64 && Arg.Int() < 0;
    QString digits;
    if (type == u'd') {
        const quint64 magnitude = Arg.Kind() == TFormatArg::TKind::UInt64
            ? Arg.UInt() : (negative ? 0 - static_cast<quint64>(Arg.Int()) : static_cast<quint64>(Arg.Int()));
        digits = DigitsOf(magnitude, 10);
    } else {
        // u and x show a negative value in two's complement of its own width.
        quint64 bits = Arg.Kind() == TFormatArg::TKind::UInt64 ? Arg.UInt() : static_cast<quint64>(Arg.Int());
        // An Int32 of -1 gives FFFFFFFF under x, an Int64 of -1 sixteen Fs.
        if (Arg.Kind() == TFormatArg::TKind::Int32) {
            bits &= 0xFFFFFFFFu;
        }
        digits = DigitsOf(bits, type == u'x' ? 16 : 10);
    }
    digits = PadLeft(digits, Directive.Precision, u'0');
    return type == u'd' && negative ? u'-' + digits : digits;
}

// Integer kinds are widened to double, which rounds those beyond 2^53; Text and Unsupported throw.
double FloatOf(const TDirective& Directive, const TFormatArg& Arg)
{
    switch (Arg.Kind()) {
    case TFormatArg::TKind::Float:
        return Arg.Float();
    case TFormatArg::TKind::UInt64:
        return static_cast<double>(Arg.UInt());
    case TFormatArg::TKind::Int32:
    case TFormatArg::TKind::Int64:
        return static_cast<double>(Arg.Int());
    default:
        ThrowInvalid(Directive.Text);
    }
}

// The absolute value is formatted so the minus goes before "$": -1234.5 gives "-$1,234.50". The
// minus shows only if the signed text keeps it, so -0.001 gives "$0.00".
QString MoneyText(double Value, int Decimals)
{
    const QString amount = InsertThousands(FixedText(std::abs(Value), Decimals));
    const bool negative = Value < 0 && FixedText(Value, Decimals).startsWith(u'-');
    return negative ? QStringLiteral("-$") + amount : u'$' + amount;
}

QString FloatText(const TDirective& Directive, const TFormatArg& Arg)
{
    const double value = FloatOf(Directive, Arg);
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const int precision = Directive.Precision;
    switch (Directive.Type.unicode()) {
    case u'f':
        return FixedText(value, precision < 0 ? DefaultFixedDecimals : precision);
    case u'n':
        return InsertThousands(FixedText(value, precision < 0 ? DefaultFixedDecimals : precision));
    case u'm':
        return MoneyText(value, precision < 0 ? DefaultFixedDecimals : precision);
    case u'e':
        // e keeps trailing zeros and a signed exponent of at least three digits: 1234.5 with %.3e
        // gives "1.23E+003". Precisions for e and g are clamped to 1 through 18.
        return ScientificText(value, std::clamp(precision < 0 ? DefaultSignificantDigits : precision, 1, 18), 3, false);
    default:
        return GeneralText(value, std::clamp(precision < 0 ? DefaultSignificantDigits : precision, 1, 18));
    }
}

QString TextOf(const TDirective& Directive, const TFormatArg& Arg)
{
    if (Arg.Kind() != TFormatArg::TKind::Text) {
        ThrowInvalid(Directive.Text);
    }
    // A precision cuts the text: %.3s of "abcdef" gives "abc".
    return Directive.Precision >= 0 ? Arg.Text().left(Directive.Precision) : Arg.Text();
}

QString ConvertArgument(const TDirective& Directive, const TFormatArg& Arg)
{
    // Type is already lower-case, so %D works as %d; an unknown letter throws.
    switch (Directive.Type.unicode()) {
    case u'd':
    case u'u':
    case u'x':
        return IntegerText(Directive, Arg);
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm':
        return FloatText(Directive, Arg);
    case u's':
        return TextOf(Directive, Arg);
    default:
        ThrowInvalid(Directive.Text);
    }
}

// Walks one format text, handing out arguments in order or by index.
class TFormatter {
public:
    TFormatter(const QString& Format, std::span<const TFormatArg> Args)
        : FFormat(Format), FArgs(Args) {}

    // Literal text between directives is copied unchanged; "%%" yields one "%", and a lone "%" at
    // the end throws inside Directive.
    QString Run()
    {
        QString result;
        result.reserve(FFormat.size());
        while (FPos < FFormat.size()) {
            const qsizetype percent = FFormat.indexOf(u'%', FPos);
            if (percent < 0) {
                result += QStringView(FFormat).mid(FPos);
                break;
            }
            result += QStringView(FFormat).mid(FPos, percent - FPos);
            FPos = percent + 1;
            if (FPos < FFormat.size() && FFormat[FPos] == u'%') {
                result += u'%';
                ++FPos;
                continue;
            }
            result += Directive(percent);
        }
        return result;
    }

private:
    // Parses index, "-", width, "." and precision, then the type, in that fixed order, so "*"
    // arguments are taken before the value argument. "%-8.3f" of 3.14159 gives "3.142" and three
    // blanks. A "." with no digits means precision 0.
    QString Directive(qsizetype Start)
    {
        TDirective directive;
        ReadIndex();
        if (Peek() == u'-') {
            directive.LeftAlign = true;
            ++FPos;
        }
        directive.Width = ReadCount(Start);
        if (Peek() == u'.') {
            ++FPos;
            directive.Precision = std::max(ReadCount(Start), 0);
        }
        if (FPos >= FFormat.size()) {
            ThrowInvalid(QStringView(FFormat).mid(Start));
        }
        directive.Type = FFormat[FPos].toLower();
        ++FPos;
        directive.Text = QStringView(FFormat).mid(Start, FPos - Start);
        const QString text = ConvertArgument(directive, NextArg(directive.Text));
        if (text.size() >= directive.Width) {
            return text;
        }
        const QString fill(directive.Width - text.size(), u' ');
        return directive.LeftAlign ? text + fill : fill + text;
    }

    QChar Peek() const { return FPos < FFormat.size() ? FFormat[FPos] : QChar(); }

    std::optional<int> ReadNumber()
    {
        const qsizetype start = FPos;
        // isDigit accepts digits of other scripts, so the range check keeps to ASCII digits.
        while (Peek().isDigit() && Peek().unicode() < 128) {
            ++FPos;
        }
        if (FPos == start) {
            return std::nullopt;
        }
        bool ok = false;
        const int value = QStringView(FFormat).mid(start, FPos - start).toInt(&ok);
        // A number too large for int becomes MaxWidth + 1, which Checked rejects.
        return ok ? value : MaxWidth + 1;
    }

    // "%1:s" moves the running argument index; later plain directives go on
    // from there.
    void ReadIndex()
    {
        // Digits not followed by ":" were a width, so the position is restored. The index is
        // zero-based: "%0:s" names the first argument.
        const qsizetype save = FPos;
        const std::optional<int> index = ReadNumber();
        if (index && Peek() == u':') {
            ++FPos;
            FNextArg = static_cast<size_t>(*index);
        } else {
            FPos = save;
        }
    }

    int ReadCount(qsizetype Start)
    {
        if (Peek() == u'*') {
            ++FPos;
            const int value = CountFromArg(QStringView(FFormat).mid(Start, FPos - Start));
            return Checked(value, Start);
        }
        const std::optional<int> value = ReadNumber();
        return value ? Checked(*value, Start) : -1;
    }

    int Checked(int Value, qsizetype Start) const
    {
        if (Value > MaxWidth) {
            ThrowInvalid(QStringView(FFormat).mid(Start, FPos - Start));
        }
        return Value;
    }

    int CountFromArg(QStringView Text)
    {
        const TFormatArg& arg = NextArg(Text);
        if (arg.Kind() != TFormatArg::TKind::Int32 && arg.Kind() != TFormatArg::TKind::Int64) {
            ThrowInvalid(Text);
        }
        // Only signed integer kinds are accepted; a negative count becomes -1, meaning no width or
        // precision 0, and one above MaxWidth becomes MaxWidth + 1 so Checked throws.
        return static_cast<int>(std::clamp<qint64>(arg.Int(), -1, MaxWidth + 1));
    }

    const TFormatArg& NextArg(QStringView Text)
    {
        if (FNextArg >= FArgs.size()) {
            throw EFormatError(QStringLiteral("No argument for format '%1'").arg(Text).toStdString());
        }
        return FArgs[FNextArg++];
    }

    const QString& FFormat;
    std::span<const TFormatArg> FArgs;
    qsizetype FPos = 0;
    size_t FNextArg = 0;
};

} // namespace

QString FormatInvariant(const QString& Format, std::span<const TFormatArg> Args)
{
    return TFormatter(Format, Args).Run();
}

// Only EFormatError is caught; other exceptions, such as std::bad_alloc, still propagate.
std::unique_ptr<QString> FormatInvariantNew(const QString& Format, std::span<const TFormatArg> Args)
{
    try {
        return std::make_unique<QString>(FormatInvariant(Format, Args));
    } catch (const EFormatError&) {
        return nullptr;
    }
}

QString TakeFormattedString(std::unique_ptr<QString> Block)
{
    return Block ? std::move(*Block) : QString();
}
