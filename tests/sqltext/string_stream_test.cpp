#include "sqltext/string_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

TEST(StringStream, HoldsTextAsUtf16InMachineOrder)
{
    TStringStream stream(QStringView(u"a\u20ac"));
    ASSERT_EQ(stream.GetSize(), 4);
    char16_t chars[2] = {};
    EXPECT_EQ(stream.Read(chars, sizeof(chars)), 4);
    EXPECT_EQ(chars[0], u'a');
    EXPECT_EQ(chars[1], u'\u20ac');
    EXPECT_EQ(stream.Read(chars, sizeof(chars)), 0) << "nothing after the end";
}

TEST(StringStream, SeeksFromEachOriginAndRefusesBeforeTheStart)
{
    TStringStream stream(QByteArray("0123456789"));
    EXPECT_EQ(stream.Seek(4, TSeekOrigin::soBeginning), 4);
    EXPECT_EQ(stream.Seek(2, TSeekOrigin::soCurrent), 6);
    EXPECT_EQ(stream.Seek(-3, TSeekOrigin::soEnd), 7);
    EXPECT_EQ(stream.Seek(-8, TSeekOrigin::soCurrent), 7);
    char c = 0;
    EXPECT_EQ(stream.Read(&c, 1), 1);
    EXPECT_EQ(c, '7');
    EXPECT_EQ(stream.Seek(20, TSeekOrigin::soBeginning), 20);
    EXPECT_EQ(stream.Read(&c, 1), 0) << "reading past the end gives nothing";
}

// What a reader may take in place: the characters from the read position,
// and a U+0000 after them.
struct InPlaceCase {
    const char* Name;
    bool FromText;
    qint64 Position;
    QString Expected; // a null string: nothing to take in place
};

void PrintTo(const InPlaceCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class StringStreamInPlaceTest : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(StringStreamInPlaceTest, GivesTheRestOfATextEndedByAZero)
{
    const InPlaceCase& c = GetParam();
    const QString text = QStringLiteral("ab\u20acd");
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    const auto made = c.FromText ? std::make_unique<TStringStream>(QStringView(text))
                                 : std::make_unique<TStringStream>(bytes);
    TStringStream& stream = *made;
    stream.Seek(c.Position, TSeekOrigin::soBeginning);
    qsizetype chars = -1;
    const char16_t* at = stream.TextInPlace(chars);
    if (c.Expected.isNull()) {
        EXPECT_EQ(at, nullptr);
        return;
    }
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(QStringView(at, chars), c.Expected);
    EXPECT_EQ(at[chars], u'\0');
    EXPECT_EQ(stream.GetSize(), text.size() * 2) << "the zero is no part of the stream";
}

INSTANTIATE_TEST_SUITE_P(Positions, StringStreamInPlaceTest, ::testing::Values(
    InPlaceCase{"TextFromTheStart", true, 0, QStringLiteral("ab\u20acd")},
    InPlaceCase{"TextFromACharacter", true, 4, QStringLiteral("\u20acd")},
    InPlaceCase{"TextAtItsEnd", true, 8, QStringLiteral("")},
    InPlaceCase{"TextAtAnOddByte", true, 3, QString()},
    InPlaceCase{"TextPastItsEnd", true, 10, QString()},
    InPlaceCase{"Bytes", false, 0, QString()}),
    [](const ::testing::TestParamInfo<InPlaceCase>& Info) { return std::string(Info.param.Name); });

} // namespace
