/*
 * Tests FormatInvariant, a printf-like formatter whose output ignores the process and Qt locales,
 * and FormatInvariantNew, which returns the text on the heap or null where FormatInvariant throws
 * EFormatError. Parameterized suites run table cases for integers, decimals and texts, plus
 * failing directives. The PrintTo overloads make the test names show the format instead of raw
 * bytes.
 */
#include "core/format_invariant.h"

#include "core/qstring_printer.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <ostream>
#include <string>
#include <vector>

namespace format_invariant_test {

struct FormatCase {
    QString Format;
    std::vector<TFormatArg> Args;
    QString Expected;
};

// gtest finds this by argument lookup and prints the case as format and expected text.
void PrintTo(const FormatCase& Case, std::ostream* os)
{
    *os << '"' << Case.Format.toStdString() << "\" -> \"" << Case.Expected.toStdString() << '"';
}

class FormatInvariantTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatInvariantTest, WritesDirective)
{
    EXPECT_EQ(FormatInvariant(GetParam().Format, GetParam().Args), GetParam().Expected);
}

// Precision pads digits after the sign (-5 with %.3d gives -005). For %u and %x the argument's
// width decides, so -1 is eight F digits but -1LL is sixteen.
INSTANTIATE_TEST_SUITE_P(Integers, FormatInvariantTest, ::testing::Values(
    FormatCase{"%d", {42}, "42"},
    FormatCase{"%d", {-42}, "-42"},
    FormatCase{"%.3d", {-5}, "-005"},
    FormatCase{"%-3d|", {7}, "7  |"},
    FormatCase{"%5d|", {7}, "    7|"},
    FormatCase{"%d", {9223372036854775807LL}, "9223372036854775807"},
    FormatCase{"%d", {-9223372036854775807LL - 1}, "-9223372036854775808"},
    FormatCase{"%u", {-1}, "4294967295"},
    FormatCase{"%x", {255}, "FF"},
    FormatCase{"%.4x", {255}, "00FF"},
    FormatCase{"%x", {-1}, "FFFFFFFF"},
    FormatCase{"%x", {-1LL}, "FFFFFFFFFFFFFFFF"}));

// %n and %m group thousands with commas and default to two decimals; %f never groups. %.2f of
// -0.001 drops the minus sign, and %.0f gives 2 for 2.5. %e writes the precision as significant
// digits and a signed three-digit exponent; %g writes the shortest form with a bare exponent.
INSTANTIATE_TEST_SUITE_P(Decimals, FormatInvariantTest, ::testing::Values(
    FormatCase{"%n", {1234.5}, "1,234.50"},
    FormatCase{"%n", {-1234567.891}, "-1,234,567.89"},
    FormatCase{"%.0n", {999.5}, "1,000"},
    FormatCase{"%n", {12}, "12.00"},
    FormatCase{"%f", {1234567.5}, "1234567.50"},
    FormatCase{"%.3f", {0.0005}, "0.001"},
    FormatCase{"%.2f", {-0.001}, "0.00"},
    FormatCase{"%.0f", {2.5}, "2"},
    FormatCase{"%8.2f|", {3.14159}, "    3.14|"},
    FormatCase{"%-8.1f|", {3.14159}, "3.1     |"},
    FormatCase{"%f", {TDateTime{45000.25}}, "45000.25"},
    FormatCase{"%m", {1234.5}, "$1,234.50"},
    FormatCase{"%m", {-0.5}, "-$0.50"},
    FormatCase{"%e", {1234.5}, "1.23450000000000E+003"},
    FormatCase{"%.3e", {-0.00012345}, "-1.23E-004"},
    FormatCase{"%g", {1234.5}, "1234.5"},
    FormatCase{"%g", {0.1}, "0.1"},
    FormatCase{"%g", {1e20}, "1E20"},
    FormatCase{"%g", {1.5e-7}, "1.5E-7"}));

// An explicit index such as %1: moves the position the next plain directive reads from, so "%1:s
// %0:s %s" reads arguments 1, 0 and then 1. Each * takes a width from the arguments before the
// value. Upper-case letters act as lower-case ones.
INSTANTIATE_TEST_SUITE_P(Texts, FormatInvariantTest, ::testing::Values(
    FormatCase{"[%s].[%s]", {"dbo", QStringLiteral("T\u00e91")}, QStringLiteral("[dbo].[T\u00e91]")},
    FormatCase{"%.2s", {"abcdef"}, "ab"},
    FormatCase{"%-4s|%4s", {"a", "b"}, "a   |   b"},
    FormatCase{"100%% %s", {"done"}, "100% done"},
    // A text that looks like a directive is data, never a format.
    FormatCase{"%s", {"%n%s%d"}, "%n%s%d"},
    FormatCase{"%1:s %0:s %s", {"a", "b"}, "b a b"},
    FormatCase{"%*d|%-*s|", {4, 7, 3, "x"}, "   7|x  |"},
    FormatCase{"no directives", {}, "no directives"},
    FormatCase{"%D %S", {5, "x"}, "5 x"}));

struct FormatErrorCase {
    QString Format;
    std::vector<TFormatArg> Args;
};

void PrintTo(const FormatErrorCase& Case, std::ostream* os)
{
    *os << '"' << Case.Format.toStdString() << '"';
}

class FormatInvariantErrorTest : public ::testing::TestWithParam<FormatErrorCase> {};

TEST_P(FormatInvariantErrorTest, RaisesAndNewGivesNull)
{
    // Every failing case must both throw and make the heap variant return null.
    EXPECT_THROW(FormatInvariant(GetParam().Format, GetParam().Args), EFormatError);
    EXPECT_EQ(FormatInvariantNew(GetParam().Format, GetParam().Args), nullptr);
}

// Wrong argument types, too few arguments, cut-off or unknown directives, an oversized width and a
// list passed as text.
INSTANTIATE_TEST_SUITE_P(Mismatches, FormatInvariantErrorTest, ::testing::Values(
    FormatErrorCase{"%d", {1.5}},
    FormatErrorCase{"%s", {1}},
    FormatErrorCase{"%f", {"1.5"}},
    FormatErrorCase{"%d %d", {1}},
    FormatErrorCase{"%", {1}},
    FormatErrorCase{"%-", {1}},
    FormatErrorCase{"%q", {1}},
    FormatErrorCase{"%p", {1}},
    FormatErrorCase{"%99999999d", {1}},
    FormatErrorCase{"%s", {QVariant(QStringList{"a"})}}));

TEST(FormatInvariant, IgnoresTheProcessLocale)
{
    // The name is copied at once because a later setlocale call may overwrite the buffer that was
    // returned.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const QLocale savedQt;
    // Without the German locale the C library would keep its "." and the
    // test would prove nothing; tools/install-deps generates it.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the locale de_DE.UTF-8 is not available";
    // Qt's default locale is switched as well, so neither library's separators can leak in.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    EXPECT_EQ(FormatInvariant("%n", 1234.5), "1,234.50");
    EXPECT_EQ(FormatInvariant("%f;%.3f;%e;%g", 1234.5, 0.25, 1.5, 2.75), "1234.50;0.250;1.50000000000000E+000;2.75");
    EXPECT_EQ(FormatInvariant("%m", 1234.5), "$1,234.50");

    // Both locales are restored so later tests in the process see the originals.
    QLocale::setDefault(savedQt);
    std::setlocale(LC_ALL, savedC.c_str());
}

TEST(FormatInvariant, FixedNeverWritesAComma)
{
    // 1e300 has over 300 integer digits and 5e-324 is the smallest subnormal; neither may gain a
    // grouping comma.
    for (const double value : {0.5, -1e6, 123456789.125, 1e300, 5e-324}) {
        EXPECT_FALSE(FormatInvariant("%f", value).contains(u',')) << value;
    }
}

TEST(FormatInvariant, HeapTextIsTakenOnce)
{
    // TakeFormattedString takes ownership of the heap text, and a null pointer gives an empty
    // string.
    std::unique_ptr<QString> block = FormatInvariantNew("%s=%d", "a", 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TakeFormattedString(std::move(block)), "a=1");
    EXPECT_EQ(TakeFormattedString(nullptr), QString());
}

}  // namespace format_invariant_test
