#include "core/mime32.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mime32_test {

struct Mime32Case {
    QByteArray Bytes;
    QString Text;
};

void PrintTo(const Mime32Case& Case, std::ostream* os)
{
    PrintTo(Case.Text, os);
}

class Mime32Test : public ::testing::TestWithParam<Mime32Case> {};

TEST_P(Mime32Test, EncodesAndDecodes)
{
    EXPECT_EQ(Mime32Encode(GetParam().Bytes), GetParam().Text);
    EXPECT_EQ(Mime32Decode(GetParam().Text), GetParam().Bytes);
}

// Five bits per character from the lowest bit up: 0x01 is index 1 ("b") and
// then index 0 ("a"); 0xFF is 31 ("9") and then the three high bits, 7 ("h").
INSTANTIATE_TEST_SUITE_P(Bytes, Mime32Test, ::testing::Values(
    Mime32Case{QByteArray(), ""},
    Mime32Case{QByteArray("\x01", 1), "ba"},
    Mime32Case{QByteArray("\xFF", 1), "9h"},
    Mime32Case{QByteArray("\x00\x00", 2), "aaaa"},
    Mime32Case{QByteArray("\xFF\xFF\xFF\xFF\xFF", 5), "99999999"}));

TEST(Mime32, DecodingSkipsForeignCharacters)
{
    EXPECT_EQ(Mime32Decode(u" 9-h\r\nmov0"), QByteArray("\xFF", 1));
    EXPECT_EQ(Mime32Decode(u"9"), QByteArray());
}

TEST(Mime32, RoundTripsEveryByteValue)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.append(static_cast<char>(i));
    }
    const QString text = Mime32Encode(bytes);
    EXPECT_EQ(text.size(), (256 * 8 + 4) / 5);
    EXPECT_EQ(Mime32Decode(text), bytes);
    for (const QChar c : QStringView(u"mov0")) {
        EXPECT_FALSE(text.contains(c));
    }
}

}  // namespace mime32_test
