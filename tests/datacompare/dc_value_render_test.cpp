/*
 * Checks that RenderValue turns cells of each kind into fixed text for several server styles,
 * whatever the user's locale. Each case pairs a cell built through BytesCell with a TRenderStyle
 * and the exact expected string. The fixture sets a German default locale before each case and
 * restores the C locale after it. Separate suites check that ScriptFloatText round-trips doubles
 * without a comma, and which characters HasControlChars reports in each of its two modes.
 */
#include "datacompare/dc_value_render.h"

#include "datacompare/dc_test_support.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstring>

namespace dc_value_render_test {

namespace {

template <typename T>
QByteArray Le(T Value)
{
    // The bytes are copied in memory order without converting them.
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    std::memcpy(bytes.data(), &Value, sizeof(T));
    return bytes;
}

QByteArray Utf16(const QString& Text)
{
    QByteArray bytes;
    for (const QChar c : Text) {
        // Each code unit is written low byte first, then high byte, so 'x' becomes 78 00.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

struct RenderCase {
    const char* Label;
    TZarvoData Cell;
    TRenderStyle Style;
    QString Text;
};

// gtest prints a parameter through this when a case fails, so the label is shown instead of the
// raw bytes of the struct.
void PrintTo(const RenderCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

// Every value renders the same whatever the user's locale.
class RenderValueTest : public ::testing::TestWithParam<RenderCase> {
protected:
    // The German locale uses a comma for decimals and dots for thousands, so any locale-dependent
    // formatting inside RenderValue would change the expected text.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Restoring the C locale keeps the German default from reaching later tests in the same
    // process.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(RenderValueTest, RendersLocaleFree)
{
    EXPECT_EQ(RenderValue(GetParam().Cell, GetParam().Style), GetParam().Text);
}

const TRenderStyle SqlServer{};
// Per the cases below, this style renders booleans as 0 and 1 and binary values as empty text,
// while SqlServer gives True or False and 0x hex.
const TRenderStyle Digits{ServerModeSQLServer, false, false};
const TRenderStyle MySQL{ServerModeMySQL, true, true};
const TRenderStyle Oracle{ServerModeOracle, true, true};

// 2000-01-01 is day 730120 when 0001-01-01 is day 1.
constexpr qint32 Day2000 = 730120;
// 12:34:56.789 as milliseconds since midnight: (754 minutes * 60 + 56 seconds) * 1000 + 789 =
// 45296789.
constexpr qint32 NoonAndABit = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;

INSTANTIATE_TEST_SUITE_P(
    Kinds, RenderValueTest,
    ::testing::Values(
        RenderCase{"Int8", BytesCell(vkInt8, Le<qint8>(-128)), SqlServer, "-128"},
        RenderCase{"Int16", BytesCell(vkInt16, Le<qint16>(-2)), SqlServer, "-2"},
        RenderCase{"Int32", BytesCell(vkInt32, Le<qint32>(-123456)), SqlServer, "-123456"},
        RenderCase{"Int64", BytesCell(vkInt64, Le<qint64>(-9223372036854775807LL - 1)), SqlServer,
                   "-9223372036854775808"},
        RenderCase{"UInt8", BytesCell(vkUInt8, Le<quint8>(255)), SqlServer, "255"},
        RenderCase{"UInt32", BytesCell(vkUInt32, Le<quint32>(4294967295u)), SqlServer, "4294967295"},
        RenderCase{"UInt64Largest", BytesCell(vkUInt64, Le<quint64>(18446744073709551615ULL)), SqlServer,
                   "18446744073709551615"},
        RenderCase{"FloatAsDouble", BytesCell(vkFloat, Le<double>(1.5), 8, 255), SqlServer, "1.5"},
        RenderCase{"FloatAsSingle", BytesCell(vkFloat, Le<float>(0.1f), 4, 255), SqlServer, "0.100000001"},
        RenderCase{"FifteenDigits", BytesCell(vkFloat, Le<double>(0.1), 255, 255), SqlServer, "0.1"},
        RenderCase{"Precision", BytesCell(vkNumber, Le<double>(1234.5678), 10, 4), SqlServer, "1234.5678"},
        RenderCase{"PrecisionRounds", BytesCell(vkNumber, Le<double>(2.0 / 3.0), 4, 0), SqlServer, "0.6667"},
        RenderCase{"NoPrecision", BytesCell(vkNumber, Le<double>(1e20), 0, 0), SqlServer, "1E20"},
        RenderCase{"SmallExponent", BytesCell(vkNumber, Le<double>(1.25e-7), 0, 0), SqlServer, "1.25E-7"},
        RenderCase{"Currency", BytesCell(vkCurrency, Le<double>(12.5)), SqlServer, "12.5000"},
        RenderCase{"OracleFloat", BytesCell(vkOraFloat114, Le<double>(-0.5), 0, 0), Oracle, "-0.5"},
        RenderCase{"Date", BytesCell(vkDate, Le<qint32>(Day2000)), SqlServer, "2000-01-01"},
        RenderCase{"Time", BytesCell(vkTime, Le<qint32>(NoonAndABit)), SqlServer, "12:34:56.789"},
        RenderCase{"DateTime",
                   BytesCell(vkDateTime, Le<double>(double(Day2000) * 86400000.0 + NoonAndABit)), SqlServer,
                   "2000-01-01 12:34:56.789"},
        RenderCase{"DateOutOfRange", BytesCell(vkDate, Le<qint32>(-5)), SqlServer, "** Conversion Error **"},
        RenderCase{"TextWithNul", BytesCell(vkString, QByteArray("a\0b", 3)), SqlServer, QString::fromLatin1("a\0b", 3)},
        RenderCase{"MySQLAnsiText", BytesCell(vkString, QByteArray("caf\xE9")), MySQL, QStringLiteral("caf\u00E9")},
        RenderCase{"SqlServerUtf8Text", BytesCell(vkExtString, QByteArray("caf\xC3\xA9 \xE2\x82\xAC")), SqlServer,
                   QStringLiteral("caf\u00E9 \u20AC")},
        RenderCase{"WideText", BytesCell(vkWideString, Utf16(QString::fromUtf16(u"\u0416\0x", 3))), SqlServer,
                   QString::fromUtf16(u"\u0416\0x", 3)},
        RenderCase{"BinaryHex", BytesCell(vkVarBytes, QByteArray("\xAB\x01\xff", 3)), SqlServer, "0xAB01FF"},
        RenderCase{"BinaryWithoutHex", BytesCell(vkVarBytes, QByteArray("\xAB", 1)), Digits, ""},
        RenderCase{"TrueAsWord", BytesCell(vkBoolean, QByteArray("\x01", 1)), SqlServer, "True"},
        RenderCase{"FalseAsWord", BytesCell(vkBoolean, QByteArray("\0", 1)), SqlServer, "False"},
        RenderCase{"TrueAsDigit", BytesCell(vkBoolean, QByteArray("\x07", 1)), Digits, "1"},
        RenderCase{"FalseAsDigit", BytesCell(vkBoolean, QByteArray("\0", 1)), Digits, "0"},
        RenderCase{"MySQLUtf8Object", BytesCell(vkBlob, QByteArray("\xC3\xA9t\xC3\xA9"), 1), MySQL,
                   QStringLiteral("\u00E9t\u00E9")},
        RenderCase{"MySQLTextObject", BytesCell(vkBlob, QByteArray("abc")), MySQL, "abc"},
        RenderCase{"MySQLBinaryObject", BytesCell(vkBlob, QByteArray("a\0b", 3)), MySQL, "0x610062"},
        RenderCase{"BlobElsewhere", BytesCell(vkBlob, QByteArray("abc")), SqlServer, "0x616263"},
        RenderCase{"VariantText", BytesCell(vkVariant, Utf16("1.5"), 5), SqlServer, "1.5"},
        RenderCase{"VariantBytes", BytesCell(vkVariant, QByteArray("\x0F", 1), 9), SqlServer, "0x0F"},
        RenderCase{"OracleText", BytesCell(vkString, Utf16("x\u00FF")), Oracle, QStringLiteral("x\u00FF")},
        RenderCase{"OracleDateText", BytesCell(vkDateTime, Utf16("2000-01-01 00:00:00")), Oracle,
                   "2000-01-01 00:00:00"},
        RenderCase{"OracleRawLob", BytesCell(vkOraRawLob, QByteArray("raw")), Oracle, "raw"},
        RenderCase{"Null", NullCell(vkInt32), SqlServer, ""},
        RenderCase{"UnknownKind", BytesCell(200, QByteArray("x")), SqlServer, ""}),
    [](const ::testing::TestParamInfo<RenderCase>& Info) { return std::string(Info.param.Label); });

TEST(ScriptFloatTextTest, ReadsBackAsTheSameDouble)
{
    // The values include a subnormal and the smallest positive double, so the text must carry
    // enough digits to read back bit for bit.
    for (const double value : {0.1, 1.0 / 3.0, 1e300, -2.5e-310, 123456789.125, 5e-324}) {
        const QString text = ScriptFloatText(value);
        bool ok = false;
        EXPECT_EQ(text.toDouble(&ok), value) << text.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_FALSE(text.contains(u','));
    }
    // The shortest text that reads back is chosen, so 0.1 is not padded to seventeen digits.
    EXPECT_EQ(ScriptFloatText(0.1), QStringLiteral("0.1"));
}

struct ControlCase {
    QString Text;
    bool ControlOnly;
    bool Has;
};

class HasControlCharsTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(HasControlCharsTest, FindsTheCharactersOfItsMode)
{
    EXPECT_EQ(HasControlChars(GetParam().Text, GetParam().ControlOnly), GetParam().Has);
}

INSTANTIATE_TEST_SUITE_P(Texts, HasControlCharsTest,
                         ::testing::Values(ControlCase{"plain text", true, false},
                                           ControlCase{"tab\tand\r\nlines", true, false},
                                           ControlCase{QString::fromLatin1("nul\0", 4), true, true},
                                           ControlCase{"bell\a", true, true},
                                           ControlCase{"tab\t", false, true},
                                           ControlCase{QStringLiteral("caf\u00E9"), true, false},
                                           ControlCase{QStringLiteral("caf\u00E9"), false, true},
                                           ControlCase{QStringLiteral("y\u00FF"), false, false},
                                           ControlCase{QStringLiteral("\u0416"), false, false}));

} // namespace

}  // namespace dc_value_render_test
