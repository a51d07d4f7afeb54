/*
 * Checks DetectTextEncoding on the first bytes of a file. A byte order mark decides the result: FF
 * FE gives 2 even alone, and EF BB BF gives 3. Without a mark, a four-byte head whose fourth byte
 * is zero gives 0. Every other head here gives 1, including heads shorter than four bytes and
 * empty input.
 */
#include "model/util/text_routines.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ostream>

struct EncodingCase {
    QByteArray Head;
    int Encoding;
};

// Prints the bytes in hex, so a failing case shows the head that was judged.
void PrintTo(const EncodingCase& Case, std::ostream* os)
{
    *os << Case.Head.toHex(' ').toStdString() << " -> " << Case.Encoding;
}

class DetectTextEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DetectTextEncodingTest, JudgesByMarkAndFourthByte)
{
    EXPECT_EQ(DetectTextEncoding(GetParam().Head), GetParam().Encoding);
}

INSTANTIATE_TEST_SUITE_P(Heads, DetectTextEncodingTest, ::testing::Values(
    EncodingCase{QByteArray("\xFF\xFE<\0?\0", 6), 2},
    EncodingCase{QByteArray("\xFF\xFE", 2), 2},
    EncodingCase{QByteArray("\xEF\xBB\xBF<?xml"), 3},
    EncodingCase{QByteArray("<\0?\0", 4), 0},
    EncodingCase{QByteArray("<?xm"), 1},
    EncodingCase{QByteArray("\xE9t\xE9s"), 1},
    EncodingCase{QByteArray("<\0?", 3), 1},
    EncodingCase{QByteArray(), 1},
    // A lone FF or a truncated UTF-8 mark is not a mark.
    EncodingCase{QByteArray("\xFF" "abc"), 1},
    EncodingCase{QByteArray("\xEF\xBB" "ab"), 1}));
