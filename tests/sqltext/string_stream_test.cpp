#include "sqltext/string_stream.h"

#include <gtest/gtest.h>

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

} // namespace
