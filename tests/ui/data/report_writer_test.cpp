/*
 * Tests TReportWriter, which gathers report text and writes it as UTF-8 to a device in pieces of
 * FlushChars characters. The tests check that each accepted kind of text keeps its order and
 * encoding. They also check that a full piece is written at once while a surrogate pair split
 * across pieces is kept whole, and that a failed write stays failed.
 */
#include "ui/data/report_writer.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace report_writer_test {

namespace {

constexpr qsizetype ReportWriterPiece = TReportWriter::FlushChars;

TEST(ReportWriter, WritesEveryKindOfTextAsUtf8InOrder)
{
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    TReportWriter out(device);
    out << "<td>" << QStringLiteral("caf\u00E9") << '\n' << QStringView(u"\u0434");
    out.Text() += u"&nbsp;";
    EXPECT_TRUE(device.data().isEmpty()) << "a small page waits for the flush";
    EXPECT_TRUE(out.Flush());
    // é and д come out as their two-byte UTF-8 forms.
    EXPECT_EQ(device.data(), QByteArray("<td>caf\xC3\xA9\n\xD0\xB4&nbsp;"));
}

// A page far larger than one piece, with a character outside the basic
// plane whose two halves fall into different pieces.
TEST(ReportWriter, APageOfManyPiecesKeepsEveryCharacter)
{
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    TReportWriter out(device);
    const QString face = QStringLiteral("\U0001F600");
    out << QString(ReportWriterPiece - 1, u'a') << QStringView(face).left(1);
    // At this point the buffer holds a full piece ending in a lone high surrogate. Only the a's
    // are written, so the half character waits for its partner.
    EXPECT_EQ(device.data().size(), ReportWriterPiece - 1) << "a full piece is written at once";
    out << QStringView(face).mid(1);
    // Three more full pieces of b follow, and the final data must still hold the face's four UTF-8
    // bytes intact between the a's and the b's.
    for (int i = 0; i < 3; ++i) {
        out.Text() += QString(ReportWriterPiece, u'b');
        out.Written();
    }
    ASSERT_TRUE(out.Flush());
    const QByteArray expected = QByteArray(ReportWriterPiece - 1, 'a') + face.toUtf8() +
                                QByteArray(3 * ReportWriterPiece, 'b');
    EXPECT_EQ(device.data(), expected);
}

TEST(ReportWriter, AFailedWriteIsReportedAndStaysFailed)
{
    QBuffer device;
    // A buffer opened read-only refuses writes, so the first flush fails.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    TReportWriter out(device);
    out << "<html>";
    EXPECT_FALSE(out.Flush());
    EXPECT_FALSE(out.Ok());
    out << "more";
    EXPECT_FALSE(out.Flush());
}

} // namespace

} // namespace report_writer_test
