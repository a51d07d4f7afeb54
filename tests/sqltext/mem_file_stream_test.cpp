/*
 * Tests for TMemFileStream, which reads a file into memory and detects its encoding from the first
 * bytes. A byte-order mark is stepped over, so that a seek to 0 from the beginning lands on the
 * text. Read, Seek and feeding TSQLTokenizer are checked against files written into a temporary
 * directory.
 */
#include "sqltext/mem_file_stream.h"

#include "sqltext/sql_tokenizer.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace mem_file_stream_test {

using enum TTextEncoding;

namespace {

class TempFiles {
public:
    QString Write(const QByteArray& Bytes)
    {
        // Each call writes a new file named by a counter, so one TempFiles can hold several cases,
        // and the files go away with the directory.
        const QString path = FDir.filePath(QString::number(FCount++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    QString Missing() const { return FDir.filePath(QStringLiteral("missing")); }

private:
    QTemporaryDir FDir;
    int FCount = 0;
};

struct EncodingCase {
    const char* Name;
    QByteArray Bytes;
    TTextEncoding Encoding;
    bool IsSingle;
    qint64 TextStart;
};

void PrintTo(const EncodingCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

std::string CaseName(const ::testing::TestParamInfo<EncodingCase>& Info)
{
    return Info.param.Name;
}

class MemFileStreamEncodingTest : public ::testing::TestWithParam<EncodingCase> {
protected:
    TempFiles Files;
};

TEST_P(MemFileStreamEncodingTest, DetectsEncodingAndStandsBehindTheMark)
{
    const EncodingCase& c = GetParam();
    TMemFileStream stream(Files.Write(c.Bytes));
    EXPECT_EQ(stream.Encoding(), c.Encoding);
    EXPECT_EQ(stream.IsSingle(), c.IsSingle);
    EXPECT_EQ(stream.Position(), c.TextStart);
    EXPECT_EQ(stream.GetSize(), c.Bytes.size());

    QByteArray text(c.Bytes.size(), '\xAA');
    // Read starts behind the mark, so it returns the file size minus TextStart bytes.
    EXPECT_EQ(stream.Read(text.data(), text.size()), c.Bytes.size() - c.TextStart);
    EXPECT_EQ(text.left(c.Bytes.size() - c.TextStart), c.Bytes.mid(c.TextStart));

    // Seek returns TextStart rather than 0.
    EXPECT_EQ(stream.Seek(0, TSeekOrigin::soBeginning), c.TextStart) << "back to the text, behind the mark";
    EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), c.Bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Files, MemFileStreamEncodingTest, ::testing::Values(
    EncodingCase{"Utf8WithMark", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"), teUTF8, true, 3},
    EncodingCase{"FourAsciiLetters", QByteArray("abcd"), teASCII, true, 0},
    EncodingCase{"SingleByteCodePage", QByteArray("caf\xE9 ok"), teASCII, true, 0},
    EncodingCase{"Utf16WithoutMark", QByteArray("a\0b\0c\0", 6), teUnicode, false, 0},
    EncodingCase{"Utf16WithMark", QByteArray("\xFF\xFE" "a\0b\0", 6), teUnicode, false, 2},
    EncodingCase{"ThreeBytes", QByteArray("abc"), teNone, true, 0},
    EncodingCase{"Empty", QByteArray(), teNone, true, 0}), CaseName);

TEST(MemFileStream, ReadZeroesWhatTheFileCannotFill)
{
    TempFiles files;
    TMemFileStream stream(files.Write("abcd"));
    QByteArray buffer(8, 'x');
    EXPECT_EQ(stream.Read(buffer.data(), buffer.size()), 4);
    // Read still returns 4 for an 8-byte buffer, and the 4 bytes left over are set to zero.
    EXPECT_EQ(buffer, QByteArray("abcd\0\0\0\0", 8));
}

TEST(MemFileStream, SeeksOtherThanToTheStartPassUnchanged)
{
    TempFiles files;
    TMemFileStream stream(files.Write("\xEF\xBB\xBFxyz"));
    // Only a seek to 0 from the beginning skips the mark, so a seek to 1 lands inside it. In this
    // 6-byte file, -1 from the end gives 5, and -10 from 5 stays at 5.
    EXPECT_EQ(stream.Seek(1, TSeekOrigin::soBeginning), 1);
    EXPECT_EQ(stream.Seek(2, TSeekOrigin::soCurrent), 3);
    EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 5);
    EXPECT_EQ(stream.Seek(-10, TSeekOrigin::soCurrent), 5) << "a seek before the start changes nothing";
}

TEST(MemFileStream, MissingFileRaisesWithItsName)
{
    TempFiles files;
    try {
        TMemFileStream stream(files.Missing());
        FAIL() << "no error raised";
    } catch (const EStreamError& error) {
        // The error text must name the missing file.
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
}

TEST(MemFileStream, FeedsTheTokenizerFromBehindTheMark)
{
    TempFiles files;
    const QString sql = QStringLiteral("SELECT 1");
    // A UTF-16LE mark is followed by the 16 bytes of "SELECT 1".
    const QByteArray bytes = QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char*>(sql.utf16()), sql.size() * 2);
    TMemFileStream stream(files.Write(bytes));
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    // These reads consume SELECT and the blank, so the hold is set just before "1".
    lex.NextToken();
    lex.NextToken();
    lex.SetHold();
    EXPECT_EQ(lex.NextToken(), SqlToken::tkInteger);
    lex.RevertToHold();
    EXPECT_EQ(lex.NextToken(), SqlToken::tkInteger);
    // 7 is the character index of "1" in "SELECT 1", counted from behind the mark.
    EXPECT_EQ(lex.TokenPosition(), 7);
}

} // namespace

}  // namespace mem_file_stream_test
