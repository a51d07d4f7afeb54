/*
 * Checks a byte stream over text. Its size and reads count bytes of UTF-16 code units. A seek may
 * go past the end but is refused before the start. TextInPlace gives a zero-ended UTF-16 pointer
 * at the read position only for some ways of making the stream. Each in-place case seeks first and
 * then asks, so the result depends on the position Seek left.
 */
#include "sqltext/string_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace string_stream_test {

namespace {

TEST(StringStream, HoldsTextAsUtf16InMachineOrder)
{
    TStringStream stream(QStringView(u"a\u20ac"));
    // Two UTF-16 code units, 'a' and U+20AC, take two bytes each, so the size is 4 bytes, not 2
    // characters.
    ASSERT_EQ(stream.GetSize(), 4);
    char16_t chars[2] = {};
    // Read takes and returns a byte count, here sizeof(chars) = 4.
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
    // Counted back from the end of the 10 bytes: 10 - 3 = 7.
    EXPECT_EQ(stream.Seek(-3, TSeekOrigin::soEnd), 7);
    // 7 - 8 would be -1, so the seek is refused and the position stays at 7, as the next read
    // shows.
    EXPECT_EQ(stream.Seek(-8, TSeekOrigin::soCurrent), 7);
    char c = 0;
    EXPECT_EQ(stream.Read(&c, 1), 1);
    EXPECT_EQ(c, '7');
    // A position past the end is accepted as given.
    EXPECT_EQ(stream.Seek(20, TSeekOrigin::soBeginning), 20);
    EXPECT_EQ(stream.Read(&c, 1), 0) << "reading past the end gives nothing";
}

// What a reader may take in place: the characters from the read position,
// and a U+0000 after them.
enum class TMadeFrom { View, Text, RawText, Bytes };

// One in-place case: how the stream is made, the byte position to seek to, and the text expected
// at the returned pointer.
struct InPlaceCase {
    const char* Name;
    TMadeFrom From;
    qint64 Position;
    QString Expected; // a null string: nothing to take in place
};

// Lets gtest print a failing case by its name rather than its contents.
void PrintTo(const InPlaceCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class StringStreamInPlaceTest : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(StringStreamInPlaceTest, GivesTheRestOfATextEndedByAZero)
{
    const InPlaceCase& c = GetParam();
    // The text is followed by more characters, which a string over raw
    // data leaves out without a U+0000 in between.
    const char16_t chars[] = u"ab\u20acdXY";
    // Only the first four units, "ab€d", form the text; 'X' and 'Y' stay in the array right after
    // them.
    const QString text = QString::fromUtf16(chars, 4);
    std::unique_ptr<TStringStream> made;
    switch (c.From) {
    case TMadeFrom::View: made = std::make_unique<TStringStream>(QStringView(text)); break;
    case TMadeFrom::Text: made = std::make_unique<TStringStream>(text); break;
    case TMadeFrom::RawText:
        // This string points into chars itself, so the unit after its end is 'X', not a zero; the
        // check on at[size] below thus requires the stream to give a pointer to zero-ended
        // characters of its own.
        made = std::make_unique<TStringStream>(QString::fromRawData(reinterpret_cast<const QChar*>(chars), 4));
        break;
    case TMadeFrom::Bytes:
        made = std::make_unique<TStringStream>(
            QByteArray(reinterpret_cast<const char*>(chars), text.size() * qsizetype(sizeof(char16_t))));
        break;
    }
    TStringStream& stream = *made;
    // Whatever it was made from, the stream holds the same 8 bytes.
    EXPECT_EQ(stream.Bytes(), QByteArrayView(reinterpret_cast<const char*>(chars), 8));
    // Positions are in bytes: 4 starts U+20AC, 3 falls inside 'b', 8 is the end and 10 lies beyond
    // it.
    stream.Seek(c.Position, TSeekOrigin::soBeginning);
    qsizetype size = -1;
    const char16_t* at = stream.TextInPlace(size);
    if (c.Expected.isNull()) {
        EXPECT_EQ(at, nullptr);
        return;
    }
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(QStringView(at, size), c.Expected);
    EXPECT_EQ(at[size], u'\0');
    EXPECT_EQ(stream.GetSize(), text.size() * 2) << "the zero is no part of the stream";
}

// ViewAtItsEnd expects an empty but non-null text, so at the very end a pointer to the zero alone
// is still given.
INSTANTIATE_TEST_SUITE_P(Positions, StringStreamInPlaceTest, ::testing::Values(
    InPlaceCase{"ViewFromTheStart", TMadeFrom::View, 0, QStringLiteral("ab\u20acd")},
    InPlaceCase{"ViewFromACharacter", TMadeFrom::View, 4, QStringLiteral("\u20acd")},
    InPlaceCase{"ViewAtItsEnd", TMadeFrom::View, 8, QStringLiteral("")},
    InPlaceCase{"ViewAtAnOddByte", TMadeFrom::View, 3, QString()},
    InPlaceCase{"ViewPastItsEnd", TMadeFrom::View, 10, QString()},
    InPlaceCase{"SharedText", TMadeFrom::Text, 2, QStringLiteral("b\u20acd")},
    InPlaceCase{"RawTextWithoutAZero", TMadeFrom::RawText, 0, QStringLiteral("ab\u20acd")},
    InPlaceCase{"Bytes", TMadeFrom::Bytes, 0, QString()}),
    [](const ::testing::TestParamInfo<InPlaceCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace string_stream_test
