/*
 * Checks the value comparison of the data compare merge against expected orders and equalities
 * across many kinds of cell. Small builders turn integers, decimal texts, UTF-8 and UTF-16 texts,
 * doubles and variants into cells through BytesCell. SettingsOf starts from the settings that
 * MakeValueCompareSettings gives for a pair of SQL Server readers and then overrides four flags.
 * Key cases run CompareKey in both directions and CompareAnyKeys. Field cases run
 * CompareFieldValues and check that SameValueBytes never calls a differing pair the same. The text
 * cases sweep CompareText over every pair of low code units.
 */
#include "datacompare/dc_value_compare.h"

#include "datacompare/dc_test_support.h"
#include "datacompare/sql_data_reader.h"

#include <QDate>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace dc_value_compare_test {

namespace {

template <typename T>
QByteArray Le(T Value)
{
    // The array is sized to the type, so Le<qint16>(7) gives exactly two bytes, 07 00.
    QByteArray Bytes(sizeof(T), '\0');
    qToLittleEndian<T>(Value, Bytes.data());
    return Bytes;
}

QByteArray Utf16(const QString& Text)
{
    // Two bytes are written per UTF-16 code unit, so a supplementary character such as U+10000
    // takes four bytes as a surrogate pair.
    QByteArray Bytes(Text.size() * 2, '\0');
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), Bytes.data());
    return Bytes;
}

TZarvoData Int(quint8 Kind, qint64 Value)
{
    // The value is cut to the kind's width from ValueKindInfo. For vkInt16 and -2 that keeps FE
    // FF, the two low bytes of the 64-bit little-endian form.
    const QByteArray Bytes = Le<qint64>(Value).left(ValueKindInfo(Kind)->Width);
    return BytesCell(Kind, Bytes);
}

TZarvoData Decimal(const char* Text)
{
    // The text is stored as an extended string with NumForm[0] set to 1. The cases below expect
    // such cells to compare by numeric value, so "1.50" equals "01.5".
    return BytesCell(vkExtString, QByteArray(Text), 1);
}

TZarvoData Utf8(const QString& Text, quint8 Kind = vkExtString)
{
    return BytesCell(Kind, Text.toUtf8());
}

TZarvoData Wide(const QString& Text, quint8 Kind = vkExtWideString)
{
    return BytesCell(Kind, Utf16(Text));
}

// A double whose lowest byte is moved by Delta.
TZarvoData Float(double Value, int Delta = 0, quint8 NumForm1 = 255)
{
    QByteArray Bytes = Le<double>(Value);
    // On a little-endian double, byte 0 holds the lowest mantissa bits, so a Delta of 3 or 10
    // moves the value by only that many units in the last place. The addition wraps within the
    // byte.
    Bytes[0] = char(quint8(Bytes[0]) + Delta);
    return BytesCell(vkFloat, Bytes, 8, NumForm1);
}

// Counts days so that 0001-01-01 is day 1. The difference of the two Julian days plus one gives
// the number of 2000-01-01 on that scale.
const qint32 Day2000 = qint32(QDate(2000, 1, 1).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);

// The cases fill this by position, so {false, true} sets only IgnoreKeyCase, {true} sets
// IgnoreCase, {false, false, true} sets MatchNull and four values reach CRLF.
struct Flags {
    bool IgnoreCase = false;
    bool IgnoreKeyCase = false;
    bool MatchNull = false;
    bool CRLF = false;
};

TValueCompareSettings SettingsOf(const Flags& F)
{
    // One SQL Server reader is passed for both sides, so the settings start from that reader's
    // defaults before the four flags replace theirs.
    TSQLSvrDataReader Reader;
    TValueCompareSettings Settings = MakeValueCompareSettings(Reader, Reader);
    Settings.IgnoreCase = F.IgnoreCase;
    Settings.IgnoreKeyCase = F.IgnoreKeyCase;
    Settings.MatchNullToString = F.MatchNull;
    Settings.ConvertToCRLF = F.CRLF;
    return Settings;
}

int SignOf(int Value)
{
    // The compare functions may return any magnitude, so results are reduced to -1, 0 or 1 before
    // they are matched against Expected.
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

struct KeyCase {
    const char* Name;
    TZarvoData Src;
    TZarvoData Tgt;
    Flags Options;
    int Expected;   // -1 the source first, 0 equal, 1 the target first
};

class KeyOrderTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyOrderTest, OrdersAsTheReadersOrderBy)
{
    const KeyCase& Case = GetParam();
    const TValueCompareSettings Settings = SettingsOf(Case.Options);
    // The comparison must also be antisymmetric: swapping the sides must negate the sign, which
    // catches an order that puts NULL or a kind first only from one side.
    EXPECT_EQ(SignOf(CompareKey(Case.Src, Case.Tgt, Settings)), Case.Expected);
    // The order is the same seen from the other side.
    EXPECT_EQ(SignOf(CompareKey(Case.Tgt, Case.Src, Settings)), -Case.Expected);
    // The merge's short way for integer keys agrees with the general one.
    EXPECT_EQ(SignOf(CompareAnyKeys(Case.Src, Case.Tgt, Settings)), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, KeyOrderTest,
    ::testing::Values(
        KeyCase{"NullBeforeEveryValue", NullCell(vkInt32), Int32Cell(-5), {}, -1},
        KeyCase{"TwoNullsAreEqual", NullCell(vkInt32), NullCell(vkInt32), {}, 0},
        KeyCase{"Integers", Int32Cell(3), Int32Cell(7), {}, -1},
        KeyCase{"NegativeIntegers", Int32Cell(-7), Int32Cell(3), {}, -1},
        KeyCase{"WideIntegersByValue", Int(vkInt64, -5000000000LL), Int(vkInt64, 4294967296LL), {}, -1},
        KeyCase{"IntegersAcrossWidths", Int(vkInt16, -2), Int(vkInt64, -2), {}, 0},
        KeyCase{"IntegersAcrossTheTwoFullWidths", Int32Cell(-3), Int(vkInt64, -3), {}, 0},
        KeyCase{"NarrowIntegerBelowWideOne", Int32Cell(2147483647), Int(vkInt64, 2147483648LL), {}, -1},
        KeyCase{"IntegerCutShortIsZeroFilled", BytesCell(vkInt32, Le<qint16>(7)), Int32Cell(7), {}, 0},
        KeyCase{"NullIntegerBeforeTheSmallest", NullCell(vkInt64), Int(vkInt64, std::numeric_limits<qint64>::min()), {},
            -1},
        KeyCase{"UnsignedAboveEverySigned", BytesCell(vkUInt64, Le<quint64>(9223372036854775809ull)),
            Int(vkInt64, 9223372036854775807LL), {}, 1},
        KeyCase{"DecimalTextsByValue", Decimal("9"), Decimal("10"), {}, -1},
        KeyCase{"NegativeDecimalTexts", Decimal("-10.5"), Decimal("-9"), {}, -1},
        KeyCase{"DecimalScalesAreOneValue", Decimal("1.50"), Decimal("01.5"), {}, 0},
        KeyCase{"IntegerAgainstDecimal", Int32Cell(10), Decimal("10.00"), {}, 0},
        KeyCase{"IntegerBelowDecimal", Int32Cell(9), Decimal("10.5"), {}, -1},
        KeyCase{"FloatLowestByteOffByThree", Float(1.0 / 3.0), Float(1.0 / 3.0, 3), {}, 0},
        KeyCase{"FloatLowestByteOffByTen", Float(1.0 / 3.0), Float(1.0 / 3.0, 10), {}, -1},
        KeyCase{"FloatsByValue", Float(-2.5), Float(1.0), {}, -1},
        KeyCase{"DateBeforeDateTimeOfTheSameDay", BytesCell(vkDate, Le<qint32>(Day2000)),
            BytesCell(vkDateTime, Le<double>(double(Day2000) * 86400000.0 + 1000)), {}, -1},
        KeyCase{"GuidsInSqlServerOrder", Utf8(QStringLiteral("00000002-0000-0000-0000-000000000001"), vkGuid),
            Utf8(QStringLiteral("00000001-0000-0000-0000-000000000002"), vkGuid), {}, -1},
        KeyCase{"TextByCodeUnit", Utf8(QStringLiteral("a")), Utf8(QStringLiteral("B")), {}, 1},
        KeyCase{"TextLoweredWhenKeyCaseIsIgnored", Utf8(QStringLiteral("a")), Utf8(QStringLiteral("B")),
            {false, true}, -1},
        KeyCase{"TextEqualIgnoringKeyCase", Wide(QStringLiteral("\u00C9t\u00E9")), Utf8(QStringLiteral("\u00E9T\u00C9")),
            {false, true}, 0},
        KeyCase{"Utf8AgainstUtf16", Utf8(QStringLiteral("caf\u00E9")), Wide(QStringLiteral("caf\u00E9")), {}, 0},
        KeyCase{"SupplementaryBeforePrivateUse", Utf8(QString::fromUcs4(U"\U00010000")),
            Wide(QStringLiteral("\uE000")), {}, -1},
        KeyCase{"ShorterTextFirst", Wide(QStringLiteral("ab")), Wide(QStringLiteral("abc")), {}, -1},
        // Lowering: only A to Z among ASCII; signs next to the letters stay.
        KeyCase{"AtSignBeforeBacktickIgnoringKeyCase", Utf8(QStringLiteral("@")), Utf8(QStringLiteral("`")),
            {false, true}, -1},
        KeyCase{"BracketBeforeBraceIgnoringKeyCase", Utf8(QStringLiteral("x[")), Utf8(QStringLiteral("x{")),
            {false, true}, -1},
        KeyCase{"CapitalZBeforeBracket", Utf8(QStringLiteral("Z")), Utf8(QStringLiteral("[")), {}, -1},
        KeyCase{"LoweredZAfterBracket", Utf8(QStringLiteral("Z")), Utf8(QStringLiteral("[")), {false, true}, 1},
        // A letter outside ASCII that lowers to an ASCII one.
        KeyCase{"KelvinSignIsKIgnoringKeyCase", Wide(QStringLiteral("\u212A1")), Utf8(QStringLiteral("k1")),
            {false, true}, 0},
        KeyCase{"KelvinSignAfterKWithCase", Wide(QStringLiteral("\u212A")), Utf8(QStringLiteral("k")), {}, 1},
        KeyCase{"CaseIgnoredUpToTheShorterText", Utf8(QStringLiteral("ABC")), Wide(QStringLiteral("ab")),
            {false, true}, 1},
        KeyCase{"BinaryByBytes", BytesCell(vkVarBytes, QByteArray("\x01", 1)),
            BytesCell(vkVarBytes, QByteArray("\x01\x00", 2)), {}, -1}),
    [](const ::testing::TestParamInfo<KeyCase>& Info) { return std::string(Info.param.Name); });

// The merge keeps an integer key it moved past as its kind and value only:
// the key's order against a key of any kind must not depend on its number
// form.
TEST(IntegerKeyOrderTest, DoesNotDependOnTheNumberForm)
{
    const TValueCompareSettings Settings = SettingsOf({});
    // Each kind a key can meet is included, so a number form that leaked into cross-kind ordering
    // would show up against at least one of them.
    const std::vector<TZarvoData> Others = {NullCell(vkInt32), Int(vkInt16, 5), Int(vkInt64, 6),
        BytesCell(vkUInt64, Le<quint64>(4)), Decimal("5.0"), Decimal("4.5"), Float(5.5), Float(4.0),
        Utf8(QStringLiteral("5")), Utf8(QStringLiteral("40")), Wide(QStringLiteral("6")),
        Utf8(QStringLiteral("00000002-0000-0000-0000-000000000001"), vkGuid), BytesCell(vkVarBytes, Le<qint32>(5)),
        BytesCell(vkDate, Le<qint32>(5)), BytesCell(vkInt32, Le<qint16>(5))};
    for (const quint8 Kind : {quint8(vkInt32), quint8(vkInt64)}) {
        const TZarvoData Plain = Int(Kind, 5);
        // Formed is a copy of Plain with only the two number-form bytes changed, so any difference
        // in sign comes from those bytes alone.
        TZarvoData Formed = Plain;
        Formed.NumForm[0] = 7;
        Formed.NumForm[1] = 255;
        for (size_t I = 0; I < Others.size(); ++I) {
            // The kind and index go into the failure message, so a mismatch names the exact pair
            // that broke.
            SCOPED_TRACE(testing::Message() << "kind " << int(Kind) << ", other cell " << I);
            EXPECT_EQ(SignOf(CompareAnyKeys(Formed, Others[I], Settings)),
                SignOf(CompareAnyKeys(Plain, Others[I], Settings)));
            EXPECT_EQ(SignOf(CompareAnyKeys(Others[I], Formed, Settings)),
                SignOf(CompareAnyKeys(Others[I], Plain, Settings)));
        }
    }
}

struct FieldCase {
    const char* Name;
    TZarvoData Src;
    TZarvoData Tgt;
    Flags Options;
    int Expected;   // 0 equal, 5 both NULL, 1 different
};

class FieldCompareTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCompareTest, TellsEqualFromDifferent)
{
    const FieldCase& Case = GetParam();
    const int Result = CompareFieldValues(Case.Src, Case.Tgt, SettingsOf(Case.Options));
    // Any other non-zero result is folded into 1. Only 0 for equal and 5 for both NULL are told
    // apart.
    EXPECT_EQ(Result == 0 || Result == 5 ? Result : 1, Case.Expected);
    // The merge's short way never calls different values the same.
    if (SameValueBytes(Case.Src, Case.Tgt)) {
        EXPECT_EQ(Case.Expected, 0);
    }
}

// The merge's short way reads payloads a word at a time, the last word
// overlapping: a byte that differs anywhere, at any length, is found.
TEST(SameValueBytesTest, FindsADifferentByteAtEveryLengthAndPosition)
{
    // Lengths 0 to 40 cover an empty payload, payloads shorter than a word and several word counts
    // with a partial last word.
    for (int Size = 0; Size <= 40; ++Size) {
        QByteArray Bytes(Size, 'x');
        for (int I = 0; I < Size; ++I)
            Bytes[I] = char('a' + I % 26);
        const TZarvoData Src = BytesCell(vkVarBytes, Bytes);
        EXPECT_TRUE(SameValueBytes(Src, BytesCell(vkVarBytes, Bytes))) << "size " << Size;
        for (int I = 0; I < Size; ++I) {
            QByteArray Other = Bytes;
            // XOR with 0x40 changes each letter of 'a'..'z' into a different byte, so exactly one
            // byte differs at position I.
            Other[I] = char(Other[I] ^ 0x40);
            EXPECT_FALSE(SameValueBytes(Src, BytesCell(vkVarBytes, Other))) << "size " << Size << " byte " << I;
        }
        if (Size > 0) {
            // A payload one byte shorter has the same prefix, so only the length can tell it
            // apart.
            EXPECT_FALSE(SameValueBytes(Src, BytesCell(vkVarBytes, Bytes.left(Size - 1)))) << "size " << Size;
        }
    }
}

TZarvoData Variant(quint8 Code, const QString& Text)
{
    // The variant's sub-type code goes into NumForm[0] and the text is stored as UTF-16.
    return BytesCell(vkVariant, Utf16(Text), Code);
}

INSTANTIATE_TEST_SUITE_P(Values, FieldCompareTest,
    ::testing::Values(
        FieldCase{"BothNull", NullCell(vkInt32), NullCell(vkInt32), {}, 5},
        FieldCase{"NullAgainstZero", NullCell(vkInt32), Int32Cell(0), {}, 1},
        FieldCase{"NullMatchesZero", NullCell(vkInt32), Int32Cell(0), {false, false, true}, 0},
        FieldCase{"ZeroMatchesNull", Int32Cell(0), NullCell(vkInt32), {false, false, true}, 0},
        FieldCase{"NullAgainstFive", NullCell(vkInt32), Int32Cell(5), {false, false, true}, 1},
        FieldCase{"SameIntegers", Int32Cell(5), Int32Cell(5), {}, 0},
        FieldCase{"FloatWithinTolerance", Float(0.1), Float(0.1, 3), {}, 0},
        FieldCase{"FloatOutsideTolerance", Float(0.1), Float(0.1, 10), {}, 1},
        FieldCase{"FloatWithoutToleranceComparesBytes", Float(0.1, 0, 0), Float(0.1, 3, 0), {}, 1},
        FieldCase{"DecimalScalesAreOneValue", Decimal("1.50"), Decimal("1.5"), {}, 0},
        FieldCase{"IntegerAgainstDecimal", Int32Cell(12), Decimal("12.0"), {}, 0},
        FieldCase{"TextCaseMatters", Utf8(QStringLiteral("Abc")), Utf8(QStringLiteral("abc")), {}, 1},
        FieldCase{"TextCaseIgnored", Utf8(QStringLiteral("Abc")), Wide(QStringLiteral("aBC")), {true}, 0},
        FieldCase{"TextLengthsDifferIgnoringCase", Utf8(QStringLiteral("the same text")),
            Utf8(QStringLiteral("THE SAME TEX")), {true}, 1},
        FieldCase{"AsciiAgainstKelvinSignIgnoringCase", Utf8(QStringLiteral("5 k")),
            Utf8(QStringLiteral("5 \u212A")), {true}, 0},
        FieldCase{"AsciiAgainstKelvinSignWithCase", Utf8(QStringLiteral("5 K")), Utf8(QStringLiteral("5 \u212A")),
            {}, 1},
        FieldCase{"SignsBesideLettersStayIgnoringCase", Utf8(QStringLiteral("a@[")), Utf8(QStringLiteral("A`{")),
            {true}, 1},
        FieldCase{"LineBreaksDiffer", Wide(QStringLiteral("a\nb")), Wide(QStringLiteral("a\r\nb")), {}, 1},
        FieldCase{"LineBreaksNormalised", Wide(QStringLiteral("a\nb")), Wide(QStringLiteral("a\r\nb")),
            {false, false, false, true}, 0},
        FieldCase{"VariantsOfOtherTypes", Variant(vcInteger, QStringLiteral("7")), Variant(vcString, QStringLiteral("7")),
            {}, 1},
        FieldCase{"VariantTextsIgnoringCase", Variant(vcString, QStringLiteral("\u00C9x")),
            Variant(vcString, QStringLiteral("\u00E9X")), {true}, 0},
        FieldCase{"VariantBytes", BytesCell(vkVariant, QByteArray("\x01\x02", 2), vcBytes),
            BytesCell(vkVariant, QByteArray("\x01\x03", 2), vcBytes), {}, 1},
        FieldCase{"BinaryOfOtherLengths", BytesCell(vkVarBytes, QByteArray("\x01", 1)),
            BytesCell(vkVarBytes, QByteArray("\x01\x00", 2)), {}, 1}),
    [](const ::testing::TestParamInfo<FieldCase>& Info) { return std::string(Info.param.Name); });

TEST(CompareTextTest, LowersEveryLatinCodeUnitAsUnicodeDoes)
{
    // Every pair of code units up to Latin Extended-A: ASCII, the units
    // around A to Z, and letters that lower outside ASCII meet here.
    for (char16_t X = 0; X < 0x180; ++X) {
        for (char16_t Y = 0; Y < 0x180; ++Y) {
            // QChar lowering of each unit is the reference, so CompareText must agree with it on
            // every pair, including units that lower outside ASCII.
            const char16_t LowX = QChar(X).toLower().unicode();
            const char16_t LowY = QChar(Y).toLower().unicode();
            const int Expected = LowX < LowY ? -1 : LowX > LowY ? 1 : 0;
            ASSERT_EQ(SignOf(CompareText(QStringView(&X, 1), QStringView(&Y, 1), false)), Expected)
                << int(X) << " " << int(Y);
        }
    }
}

TEST(CompareTextTest, ComparesCodeUnitsLoweringAllLettersWhenAsked)
{
    // The third argument selects case-sensitive comparison: when true, 'B' (0x42) sorts before
    // 'a'; when false, both are lowered and 'b' sorts after 'a'.
    EXPECT_LT(CompareText(u"B", u"a", true), 0);
    EXPECT_GT(CompareText(u"B", u"a", false), 0);
    EXPECT_EQ(CompareText(u"\u00C9", u"\u00E9", false), 0);
    EXPECT_LT(CompareText(u"ab", u"abc", true), 0);
}

} // namespace

}  // namespace dc_value_compare_test
