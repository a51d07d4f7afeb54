/*
 * Orders and matches single cell values from a data comparison's source and target readers, each
 * cell a TZarvoData with a value kind, a payload and two NumForm bytes. MakeValueCompareSettings
 * gathers, once, the options and per-kind text flags that the compare functions read. Key columns
 * go through CompareAnyKeys, which puts nulls first and then tries number, float, date, GUID,
 * binary and text ordering in turn, returning a sign. Ordinary fields go through
 * CompareFieldValues, which tells equal (0) from different (1) once nulls are settled. Text is
 * walked as UTF-16 code units, so the two sides may differ in encoding and server mode.
 */
#include "datacompare/dc_value_compare.h"

#include "core/guid_text.h"
#include "core/text_routines.h"
#include "datacompare/dc_value_render.h"
#include "datacompare/ora_date_text.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// 24 hours × 60 minutes × 60 seconds × 1000 ms.
constexpr double MSecsPerDay = 86400000.0;

bool IsIntegerKind(quint8 Kind)
{
    // Relies on the kinds from vkInt8 to vkUInt64 being contiguous; booleans count as integers, 0
    // or 1.
    return (Kind >= vkInt8 && Kind <= vkUInt64) || Kind == vkBoolean;
}

bool IsFloatKind(quint8 Kind)
{
    return Kind == vkFloat || Kind == vkNumber || Kind == vkCurrency || Kind == vkOraFloat114
           || Kind == vkOraFloat116 || Kind == vkOraFloat117;
}

bool IsDateKind(quint8 Kind)
{
    return Kind == vkDate || Kind == vkTime || Kind == vkDateTime;
}

bool IsBinaryKind(quint8 Kind)
{
    return Kind == vkBytes || Kind == vkVarBytes || Kind == vkExtVarBytes || Kind == vkBlob || Kind == vkOraRawLob;
}

// A number written as text by the reader (a decimal selected as text).
bool IsExactText(const TZarvoData& Cell)
{
    // Only an vkExtString whose first NumForm byte is 1 qualifies; other strings stay text.
    return Cell.ValType == vkExtString && Cell.NumForm[0] == 1;
}

bool IsNumber(const TZarvoData& Cell)
{
    return IsIntegerKind(Cell.ValType) || IsExactText(Cell);
}

const unsigned char* Bytes(const TZarvoData& Cell)
{
    return reinterpret_cast<const unsigned char*>(Cell.Value());
}

template <typename T>
T Le(const TZarvoData& Cell)
{
    // The usual full-width cell reads in place; a short one is zero-filled.
    if (Cell.PayloadSize() >= qint32(sizeof(T)))
        return qFromLittleEndian<T>(Cell.Value());
    // A short payload keeps its low bytes and gets zero upper bytes, so sign is not extended: the
    // 2-byte payload FF FF read as qint32 gives 65535, not -1.
    unsigned char Buffer[sizeof(T)] = {};
    std::memcpy(Buffer, Cell.Value(), std::min<std::size_t>(sizeof(T), std::size_t(Cell.PayloadSize())));
    return qFromLittleEndian<T>(Buffer);
}

// An integer cell's value as sign and magnitude, so that every signed and
// unsigned width compares in one way.
struct TWhole {
    bool Negative = false;
    quint64 Magnitude = 0;
};

TWhole WholeOf(const TZarvoData& Cell)
{
    qint64 Signed = 0;
    switch (Cell.ValType) {
    case vkInt8: Signed = Le<qint8>(Cell); break;
    case vkInt16: Signed = Le<qint16>(Cell); break;
    case vkInt32: Signed = Le<qint32>(Cell); break;
    case vkInt64: Signed = Le<qint64>(Cell); break;
    case vkUInt8: return {false, Le<quint8>(Cell)};
    case vkUInt16: return {false, Le<quint16>(Cell)};
    case vkUInt32: return {false, Le<quint32>(Cell)};
    case vkUInt64: return {false, Le<quint64>(Cell)};
    case vkBoolean: return {false, Le<quint8>(Cell) != 0 ? 1u : 0u};
    default: break;
    }
    // Subtracting in unsigned arithmetic gives the magnitude of INT64_MIN (9223372036854775808)
    // without signed overflow.
    if (Signed < 0)
        return {true, quint64(0) - quint64(Signed)};
    return {false, quint64(Signed)};
}

int Sign(qint64 Value)
{
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

template <typename T>
int Order(T A, T B)
{
    return A < B ? -1 : B < A ? 1 : 0;
}

int CompareWhole(const TWhole& A, const TWhole& B)
{
    // Any negative is below any non-negative; among negatives the larger magnitude is the smaller
    // value, hence the flip.
    if (A.Negative != B.Negative)
        return A.Negative ? -1 : 1;
    const int Magnitudes = Order(A.Magnitude, B.Magnitude);
    return A.Negative ? -Magnitudes : Magnitudes;
}

// The decimal digits of a number cell, as ASCII in Buffer: an integer's
// digits, or the text of a number written as text (8-bit or UTF-16).
// Empty when the cell holds no plain decimal number.
std::string_view DecimalText(const TZarvoData& Cell, int Mode, char (&Buffer)[96])
{
    if (IsIntegerKind(Cell.ValType)) {
        const TWhole Whole = WholeOf(Cell);
        char* Out = Buffer;
        if (Whole.Negative)
            *Out++ = '-';
        // At most 20 digits plus a sign, well inside the 96-byte buffer.
        const auto Done = std::to_chars(Out, Buffer + sizeof Buffer, Whole.Magnitude);
        return {Buffer, std::size_t(Done.ptr - Buffer)};
    }
    // In Oracle mode the text is UTF-16, two payload bytes per character; otherwise one byte per
    // character.
    const bool Wide = Mode == ServerModeOracle;
    const int Units = Wide ? Cell.PayloadSize() / 2 : Cell.PayloadSize();
    // Text longer than the buffer, or empty, gives an empty view, which ParseDecimal rejects.
    if (Units <= 0 || Units > int(sizeof Buffer))
        return {};
    for (int I = 0; I < Units; ++I) {
        const unsigned Unit = Wide ? qFromLittleEndian<quint16>(Cell.Value() + 2 * I) : Bytes(Cell)[I];
        // Any non-ASCII unit means the cell is not a plain decimal; the empty result makes the
        // caller fall back to other comparisons.
        if (Unit > 127)
            return {};
        Buffer[I] = char(Unit);
    }
    return {Buffer, std::size_t(Units)};
}

// A plain decimal number: sign, whole digits without leading zeros and
// fraction digits without trailing zeros.
struct TDecimal {
    bool Negative = false;
    std::string_view Whole;
    std::string_view Fraction;
};

bool ParseDecimal(std::string_view Text, TDecimal& Out)
{
    // Only spaces are trimmed; exponents, thousands separators or other characters make the parse
    // fail. Example: " -012.50 " gives Negative, Whole "12", Fraction "5".
    while (!Text.empty() && Text.front() == ' ')
        Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ')
        Text.remove_suffix(1);
    if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
        Out.Negative = Text.front() == '-';
        Text.remove_prefix(1);
    }
    const std::size_t Point = Text.find('.');
    std::string_view Whole = Text.substr(0, Point);
    std::string_view Fraction = Point == std::string_view::npos ? std::string_view() : Text.substr(Point + 1);
    // Rejects "", "-" and "." alone, but "5." and ".5" parse.
    if (Whole.empty() && Fraction.empty())
        return false;
    for (const char Ch : Whole)
        if (Ch < '0' || Ch > '9')
            return false;
    for (const char Ch : Fraction)
        if (Ch < '0' || Ch > '9')
            return false;
    // Stripping leading whole zeros and trailing fraction zeros lets CompareMagnitude use length
    // and plain character order.
    while (!Whole.empty() && Whole.front() == '0')
        Whole.remove_prefix(1);
    while (!Fraction.empty() && Fraction.back() == '0')
        Fraction.remove_suffix(1);
    Out.Whole = Whole;
    Out.Fraction = Fraction;
    if (Whole.empty() && Fraction.empty())
        Out.Negative = false;   // -0 is 0
    return true;
}

int CompareMagnitude(const TDecimal& A, const TDecimal& B)
{
    // With no leading zeros, a longer whole part is a larger number: "9" against "10" is 1 digit
    // against 2, so -1.
    if (A.Whole.size() != B.Whole.size())
        return A.Whole.size() < B.Whole.size() ? -1 : 1;
    if (const int Whole = A.Whole.compare(B.Whole); Whole != 0)
        return Sign(Whole);
    // Fractions compare character by character without padding: "5" against "25" gives 1, since
    // 0.5 > 0.25.
    return Sign(A.Fraction.compare(B.Fraction));
}

// The order of two number cells by value; false when one is no plain
// decimal number.
bool CompareNumbers(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings, int& Result)
{
    // Two integer cells compare exactly as sign and magnitude, with no conversion to double.
    if (IsIntegerKind(Src.ValType) && IsIntegerKind(Tgt.ValType)) {
        Result = CompareWhole(WholeOf(Src), WholeOf(Tgt));
        return true;
    }
    // Each side needs its own buffer because the parsed views point into it until the comparison
    // ends.
    char SrcBuffer[96];
    char TgtBuffer[96];
    TDecimal A;
    TDecimal B;
    if (!ParseDecimal(DecimalText(Src, Settings.SrcServerMode, SrcBuffer), A)
        || !ParseDecimal(DecimalText(Tgt, Settings.TgtServerMode, TgtBuffer), B))
        return false;
    // Both zero values were made non-negative by ParseDecimal, so -0 and 0 fall through as equal.
    if (A.Negative != B.Negative) {
        Result = A.Negative ? -1 : 1;
        return true;
    }
    const int Magnitudes = CompareMagnitude(A, B);
    Result = A.Negative ? -Magnitudes : Magnitudes;
    return true;
}

double DoubleOf(const TZarvoData& Cell)
{
    if (IsIntegerKind(Cell.ValType)) {
        const TWhole Whole = WholeOf(Cell);
        return Whole.Negative ? -double(Whole.Magnitude) : double(Whole.Magnitude);
    }
    // A 4-byte vkFloat is single precision; every other float kind is read as an 8-byte double.
    if (Cell.ValType == vkFloat && Cell.PayloadSize() == 4)
        return double(Le<float>(Cell));
    return Le<double>(Cell);
}

double MSecsOf(const TZarvoData& Cell)
{
    switch (Cell.ValType) {
    // vkDate is read as a day count and vkTime as milliseconds, so both land on the same scale as
    // the 8-byte double of vkDateTime.
    case vkDate: return double(Le<qint32>(Cell)) * MSecsPerDay;
    case vkTime: return double(Le<qint32>(Cell));
    default: return Le<double>(Cell);
    }
}

int CompareBytes(const TZarvoData& Src, const TZarvoData& Tgt)
{
    const int Common = std::min(Src.PayloadSize(), Tgt.PayloadSize());
    // memcmp orders bytes as unsigned; when the common prefix is equal the shorter payload comes
    // first, e.g. {01 02} against {01 02 00} gives -1.
    if (Common > 0)
        if (const int Bytes = std::memcmp(Src.Value(), Tgt.Value(), std::size_t(Common)); Bytes != 0)
            return Sign(Bytes);
    return Order(Src.PayloadSize(), Tgt.PayloadSize());
}

// The UTF-16 code units of a cell's text, read from its payload without a
// copy where the payload is UTF-16 or UTF-8, else from its rendered text.
class TCodeUnits {
public:
    TCodeUnits(const TZarvoData& Cell, int Mode)
    {
        const TValueKindInfo* Info = ValueKindInfo(Cell.ValType);
        // Variant payloads are always UTF-16; in Oracle mode so is any kind that is not numeric,
        // binary or boolean; SQL Server ANSI text is decoded as UTF-8.
        if (Utf16Payload(Cell.ValType, Info, Mode)) {
            FForm = TForm::Utf16;
            FData = Bytes(Cell);
            FSize = Cell.PayloadSize() / 2;
        } else if (Utf8Payload(Info, Mode)) {
            FForm = TForm::Utf8;
            FData = Bytes(Cell);
            FSize = Cell.PayloadSize();
        } else {
            FForm = TForm::Rendered;
            // Other kinds are compared through their rendered text, held in FRendered for the
            // object's lifetime.
            FRendered = RenderValue(Cell, TRenderStyle{Mode, true, false});
            FSize = FRendered.size();
        }
    }

    // The next code unit; false at the end.
    bool Next(char16_t& Unit)
    {
        // FPending holds the low surrogate of a code point above U+FFFF, returned on the call
        // after its high surrogate.
        if (FPending != 0) {
            Unit = FPending;
            FPending = 0;
            return true;
        }
        if (FPos >= FSize)
            return false;
        switch (FForm) {
        case TForm::Utf16:
            Unit = qFromLittleEndian<quint16>(FData + 2 * FPos++);
            return true;
        case TForm::Rendered:
            Unit = FRendered.at(FPos++).unicode();
            return true;
        case TForm::Utf8:
            break;
        }
        const char32_t Point = NextUtf8();
        // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D giving 0xD83D, and 0xF600
        // & 0x3FF is 0x200 giving 0xDE00.
        if (Point > 0xFFFF) {
            Unit = char16_t(0xD800 + ((Point - 0x10000) >> 10));
            FPending = char16_t(0xDC00 + ((Point - 0x10000) & 0x3FF));
        } else {
            Unit = char16_t(Point);
        }
        return true;
    }

private:
    enum class TForm { Utf16, Utf8, Rendered };

    static bool Utf16Payload(quint8 Kind, const TValueKindInfo* Info, int Mode)
    {
        if (Kind == vkVariant)
            return true;
        if (Mode == ServerModeOracle && !IsIntegerKind(Kind) && !IsFloatKind(Kind) && !IsBinaryKind(Kind)
            && Kind != vkBoolean)
            return true;
        return Info != nullptr && Info->Rule == TPayloadRule::Utf16Text;
    }

    static bool Utf8Payload(const TValueKindInfo* Info, int Mode)
    {
        return Mode == ServerModeSQLServer && Info != nullptr && Info->Rule == TPayloadRule::AnsiText;
    }

    // Malformed bytes read as U+FFFD, one per byte.
    char32_t NextUtf8()
    {
        const unsigned char Lead = FData[FPos++];
        if (Lead < 0x80)
            return Lead;
        int More = Lead >= 0xF0 && Lead <= 0xF4 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC2 && Lead < 0xE0 ? 1 : -1;
        // A truncated sequence at the end of the payload gives U+FFFD and consumes only the lead
        // byte, so the following bytes are decoded afresh.
        if (More < 0 || FPos + More > FSize)
            return 0xFFFD;
        // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte,
        // 0x07 for four-byte sequences.
        char32_t Point = Lead & (0x3F >> More);
        for (int I = 0; I < More; ++I) {
            const unsigned char Next = FData[FPos + I];
            if ((Next & 0xC0) != 0x80)
                return 0xFFFD;
            Point = (Point << 6) | (Next & 0x3F);
        }
        // Two-byte overlongs are already excluded by requiring a lead of at least 0xC2; surrogate
        // code points are rejected as well.
        const bool Overlong = (More == 2 && Point < 0x800) || (More == 3 && (Point < 0x10000 || Point > 0x10FFFF));
        if (Overlong || (Point >= 0xD800 && Point < 0xE000))
            return 0xFFFD;
        // Continuation bytes are consumed only after the whole sequence checks out.
        FPos += More;
        return Point;
    }

    TForm FForm = TForm::Utf16;
    const unsigned char* FData = nullptr;
    qsizetype FSize = 0;
    qsizetype FPos = 0;
    char16_t FPending = 0;
    QString FRendered;
};

char16_t Lowered(char16_t Unit)
{
    // ASCII lowers only A to Z; the Unicode tables are for the rest.
    if (Unit < 0x80)
        return Unit >= u'A' && Unit <= u'Z' ? char16_t(Unit + (u'a' - u'A')) : Unit;
    return QChar(Unit).toLower().unicode();
}

int CompareCellTexts(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings,
    bool CaseSensitive)
{
    TCodeUnits A(Src, Settings.SrcServerMode);
    TCodeUnits B(Tgt, Settings.TgtServerMode);
    for (;;) {
        char16_t X = 0;
        char16_t Y = 0;
        const bool MoreA = A.Next(X);
        const bool MoreB = B.Next(Y);
        // When one text ends first, the shorter one is smaller; two that end together are equal.
        if (!MoreA || !MoreB)
            return MoreA ? 1 : MoreB ? -1 : 0;
        if (!CaseSensitive) {
            X = Lowered(X);
            Y = Lowered(Y);
        }
        if (X != Y)
            return X < Y ? -1 : 1;
    }
}

QString CellText(const TZarvoData& Cell, int Mode)
{
    QString Text;
    TCodeUnits Units(Cell, Mode);
    char16_t Unit = 0;
    while (Units.Next(Unit))
        Text += QChar(Unit);
    return Text;
}

int CompareGuids(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings)
{
    // GUIDs are compared through their text on both sides, so differing payload encodings still
    // match.
    return Sign(CompareGuidText(CellText(Src, Settings.SrcServerMode), CellText(Tgt, Settings.TgtServerMode)));
}

} // namespace

TValueCompareSettings MakeValueCompareSettings(const TBaseDataReader& Src, const TBaseDataReader& Tgt)
{
    TValueCompareSettings Settings;
    // Case and null options come from the source reader's options only; without them the defaults
    // of TValueCompareSettings stay.
    const TOptions* Options = Src.LoadOptions();
    if (const TBaseDataCompareOptions* Compare = Options ? Options->GetDataCompareOptions() : nullptr) {
        Settings.IgnoreCase = Compare->IgnoreCase;
        Settings.IgnoreKeyCase = Compare->IgnoreKeyCase;
        Settings.MatchNullToString = Compare->MatchNull_toString;
        Settings.ConvertToCRLF = Compare->ConvertToCRLF;
    }
    Settings.SrcConvertTo = Src.ConvertTo();
    Settings.TgtConvertTo = Tgt.ConvertTo();
    // Each reader's KnownStrTypes result is copied for all 256 kind codes so later compares index
    // it by ValType directly.
    for (int Kind = 0; Kind < 256; ++Kind) {
        Settings.SrcTextKinds[std::size_t(Kind)] = Src.KnownStrTypes(Kind);
        Settings.TgtTextKinds[std::size_t(Kind)] = Tgt.KnownStrTypes(Kind);
    }
    return Settings;
}

int CompareNulls(const TZarvoData& Src, const TZarvoData& Tgt)
{
    if (Src.IsNull() && Tgt.IsNull())
        return 5;
    if (Src.IsNull())
        return -1;
    if (Tgt.IsNull())
        return 1;
    return 0;
}

bool SameFloatBytes(const unsigned char* P, const unsigned char* Q, int Len)
{
    if (Len <= 0)
        return true;
    // Bytes from index 2 upward must match exactly; only the first two bytes get any slack.
    for (int I = 2; I < Len; ++I)
        if (P[I] != Q[I])
            return false;
    const int Low = int(P[0]) - int(Q[0]);
    if (Len == 8) {
        // For 8-byte payloads, first bytes that sum to 255 count as equal; otherwise the second
        // bytes must match and the first may differ by up to 9, e.g. 0x10 against 0x15.
        if (int(P[0]) + int(Q[0]) == 255)
            return true;
        if (P[1] != Q[1])
            return false;
        return std::abs(Low) <= 9;
    }
    if (Len > 1 && P[1] != Q[1])
        return false;
    // For other lengths the first bytes may also differ by up to 9, or the source's may be zero.
    return P[0] == Q[0] || P[0] == 0 || std::abs(Low) <= 9;
}

int CompareKeyValues(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings)
{
    const quint8 S = Src.ValType;
    const quint8 T = Tgt.ValType;
    // Number cells compare exactly first; a cell that is not a plain decimal falls through to the
    // kind tests below.
    if (IsNumber(Src) && IsNumber(Tgt)) {
        int Result = 0;
        if (CompareNumbers(Src, Tgt, Settings, Result))
            return Result;
    }
    if (IsFloatKind(S) && (IsFloatKind(T) || IsIntegerKind(T))) {
        // Two floats of the same kind and size that pass SameFloatBytes are equal before any
        // rounding through double.
        if (S == T && Src.PayloadSize() == Tgt.PayloadSize()
            && SameFloatBytes(Bytes(Src), Bytes(Tgt), Src.PayloadSize()))
            return 0;
        return Order(DoubleOf(Src), DoubleOf(Tgt));
    }
    if (IsIntegerKind(S) && IsFloatKind(T))
        return Order(DoubleOf(Src), DoubleOf(Tgt));
    const bool Oracle = Settings.SrcServerMode == ServerModeOracle || Settings.TgtServerMode == ServerModeOracle;
    if (IsDateKind(S) && IsDateKind(T) && !Oracle)
        return Order(MSecsOf(Src), MSecsOf(Tgt));
    // If CompareOraDateTexts cannot read both texts, the cells fall through to the GUID, binary
    // and text tests.
    if (IsDateKind(S) && IsDateKind(T)) {
        // Oracle holds its dates as text: by the moment, not by the text.
        int Result = 0;
        if (CompareOraDateTexts(CellText(Src, Settings.SrcServerMode), CellText(Tgt, Settings.TgtServerMode), Result))
            return Result;
    }
    if (S == vkGuid || T == vkGuid)
        return CompareGuids(Src, Tgt, Settings);
    if (IsBinaryKind(S) && IsBinaryKind(T))
        return CompareBytes(Src, Tgt);
    // The fallback orders by UTF-16 code units, lowering case only when key case is ignored.
    return CompareCellTexts(Src, Tgt, Settings, !Settings.IgnoreKeyCase);
}

int CompareAnyKeys(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings)
{
    const int Nulls = CompareNulls(Src, Tgt);
    // Two null keys are equal; one null key sorts before any value.
    if (Nulls == 5)
        return 0;
    if (Nulls != 0)
        return Nulls;
    return CompareKeyValues(Src, Tgt, Settings);
}

int CompareFieldValues(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings)
{
    const quint8 S = Src.ValType;
    const quint8 T = Tgt.ValType;
    // With MatchNullToString, a null integer counts as 0, so null against 0 is equal; the answer
    // is only 0 or 1.
    if (Settings.MatchNullToString && IsIntegerKind(S) && (Src.IsNull() || Tgt.IsNull())
        && (Tgt.IsNull() || IsIntegerKind(T))) {
        // NULL counts as 0.
        const TWhole A = Src.IsNull() ? TWhole() : WholeOf(Src);
        const TWhole B = Tgt.IsNull() ? TWhole() : WholeOf(Tgt);
        return CompareWhole(A, B) == 0 ? 0 : 1;
    }
    // When both are null this passes on CompareNulls' 5 rather than 0.
    if (const int Nulls = CompareNulls(Src, Tgt); Nulls != 0)
        return Nulls;
    // The same bytes of the same kind are the same value: most rows of a
    // comparison end here.
    if (S == T && Src.NumForm[0] == Tgt.NumForm[0] && Src.NumForm[1] == Tgt.NumForm[1]
        && Src.PayloadSize() == Tgt.PayloadSize()
        && std::memcmp(Src.Value(), Tgt.Value(), size_t(Src.PayloadSize())) == 0)
        return 0;
    // A SQL Server float read against MySQL or Oracle text is formatted at 15 significant digits
    // and must equal the target text exactly.
    if (Settings.SrcConvertTo == cvtSQLSvr
        && (Settings.TgtConvertTo == cvtMySQL || Settings.TgtConvertTo == cvtOracle)
        && (S == vkFloat || S == vkNumber) && Settings.TgtTextKinds[T]) {
        return FormatGeneralFloat(DoubleOf(Src), 15) == CellText(Tgt, Settings.TgtServerMode) ? 0 : 1;
    }
    if ((S == vkFloat || S == vkNumber) && Src.NumForm[1] == 255) {
        // Different sizes compare as doubles; equal sizes go through the byte tolerance of
        // SameFloatBytes.
        if (Src.PayloadSize() != Tgt.PayloadSize())
            return DoubleOf(Src) == DoubleOf(Tgt) ? 0 : 1;
        return SameFloatBytes(Bytes(Src), Bytes(Tgt), Src.PayloadSize()) ? 0 : 1;
    }
    if (S == vkVariant) {
        // Variants of different first NumForm bytes always differ; a value of 9 there compares
        // bytes, others compare text.
        if (Src.NumForm[0] != Tgt.NumForm[0])
            return 1;
        if (Src.NumForm[0] == 9)
            return CompareBytes(Src, Tgt) == 0 ? 0 : 1;
        return CompareCellTexts(Src, Tgt, Settings, !Settings.IgnoreCase) == 0 ? 0 : 1;
    }
    // Only when a side holds a number as text; two plain integers already fell to the byte test
    // above.
    if (IsNumber(Src) && IsNumber(Tgt) && (IsExactText(Src) || IsExactText(Tgt))) {
        int Result = 0;
        if (CompareNumbers(Src, Tgt, Settings, Result))
            return Result == 0 ? 0 : 1;
    }
    if (IsDateKind(S) && IsDateKind(T)
        && (Settings.SrcServerMode == ServerModeOracle || Settings.TgtServerMode == ServerModeOracle)) {
        int Result = 0;
        if (CompareOraDateTexts(CellText(Src, Settings.SrcServerMode), CellText(Tgt, Settings.TgtServerMode), Result))
            return Result == 0 ? 0 : 1;
    }
    // Same-size payloads whose source kind is not text compare byte for byte.
    if (Src.PayloadSize() == Tgt.PayloadSize() && !Settings.SrcTextKinds[S])
        return CompareBytes(Src, Tgt) == 0 ? 0 : 1;
    // Line breaks are normalised on both sides before comparing, so CRLF against LF alone is no
    // difference.
    if (Settings.ConvertToCRLF) {
        const QString A = NormalizeLineBreaks(CellText(Src, Settings.SrcServerMode));
        const QString B = NormalizeLineBreaks(CellText(Tgt, Settings.TgtServerMode));
        return CompareText(A, B, !Settings.IgnoreCase) == 0 ? 0 : 1;
    }
    return CompareCellTexts(Src, Tgt, Settings, !Settings.IgnoreCase) == 0 ? 0 : 1;
}

int CompareText(QStringView A, QStringView B, bool CaseSensitive)
{
    // Same ordering as CompareCellTexts, but over ready QStringViews: a shared prefix makes the
    // shorter text smaller.
    const qsizetype Common = std::min(A.size(), B.size());
    for (qsizetype I = 0; I < Common; ++I) {
        char16_t X = A[I].unicode();
        char16_t Y = B[I].unicode();
        if (!CaseSensitive) {
            X = Lowered(X);
            Y = Lowered(Y);
        }
        if (X != Y)
            return X < Y ? -1 : 1;
    }
    return Order(A.size(), B.size());
}
