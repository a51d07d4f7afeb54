/*
 * Tests the completion log, which is driven through the free functions OpenLogFile, WriteLogLine,
 * LogFileIsOpen and OpenLogFileName over one shared open log. From these cases the log is UTF-16LE
 * with a single byte-order mark and CR LF line ends, and each opening may add a three-line header.
 * The fixture gives each test its own temporary folder and closes any log left open in TearDown,
 * so the next test starts with none. Lines decodes a file back into its lines, and ExpectHeader
 * checks a header at a given line index.
 */
#include "core/completion_log.h"

#include "core/qstring_printer.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace completion_log_test {

namespace {

class CompletionLogTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before its body if the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void TearDown() override
    {
        // The log state outlives the test, so a log a test left open is ended with the closing
        // flag; otherwise the next test would start with a log already open.
        if (LogFileIsOpen()) {
            WriteLogLine(QString(), true);
        }
    }

    QString Path(const char* Name) const { return FDir.filePath(QString::fromLatin1(Name)); }

    static QByteArray Bytes(const QString& FileName)
    {
        QFile file(FileName);
        // An unreadable or missing file gives an empty array, which then fails the mark check in
        // Lines rather than crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The lines of a UTF-16LE log after its byte-order mark, each of which
    // must end with CR LF.
    static QStringList Lines(const QString& FileName)
    {
        const QByteArray bytes = Bytes(FileName);
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        QStringDecoder fromUtf16LE(QStringDecoder::Utf16LE);
        // The two mark bytes are skipped so the decoded text starts at the first header character.
        const QString text = fromUtf16LE(bytes.mid(2));
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // Splitting on the final CR LF leaves one empty element, for example "a\r\nb\r\n" gives
        // {"a", "b", ""}; dropping it also turns an empty log into no lines.
        lines.removeLast();
        return lines;
    }

    static void ExpectHeader(const QStringList& Lines, qsizetype At)
    {
        // ASSERT here returns only from this helper, so the test carries on after a too-short log,
        // with the failure recorded.
        ASSERT_GE(Lines.size(), At + 3);
        EXPECT_EQ(Lines[At], QStringLiteral("SQL Zarvo Log File"));
        // Eighteen dashes match the length of the title line above.
        EXPECT_EQ(Lines[At + 1], QString(18, u'-'));
        // The date's first field is any run of non-blank characters, followed by a two-digit
        // field, a four-digit year and a time.
        static const QRegularExpression created(QStringLiteral(R"(^Log Created : \S+-\d\d-\d{4} \d\d:\d\d:\d\d$)"));
        EXPECT_TRUE(created.match(Lines[At + 2]).hasMatch()) << Lines[At + 2].toStdString();
    }

private:
    // QTemporaryDir removes the folder and every log in it when the fixture is destroyed.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(CompletionLogTest, NewLogStartsWithMarkAndHeader)
{
    const QString name = Path("run.txt");
    // The third argument false asks for the header, and the second argument false starts a new
    // file.
    ASSERT_TRUE(OpenLogFile(name, false, false));
    // A trailing blank must survive into the file.
    EXPECT_TRUE(WriteLogLine(QStringLiteral("Schema Compare Project: Sales "), false));
    EXPECT_TRUE(WriteLogLine(QString(), false));
    EXPECT_TRUE(WriteLogLine(QStringLiteral("Differences: 3"), true));
    // Passing true as the second argument of WriteLogLine closes the log after the line is
    // written.
    EXPECT_FALSE(LogFileIsOpen());

    const QStringList lines = Lines(name);
    ExpectHeader(lines, 0);
    EXPECT_EQ(lines.mid(3), QStringList({"Schema Compare Project: Sales ", "", "Differences: 3"}));
}

TEST_F(CompletionLogTest, AppendingToAMissingFileCreatesIt)
{
    const QString name = Path("new.txt");
    // Appending to a file that does not exist yet still writes the mark and the header.
    ASSERT_TRUE(OpenLogFile(name, true, false));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("one"), true));
    const QStringList lines = Lines(name);
    ExpectHeader(lines, 0);
    EXPECT_EQ(lines.mid(3), QStringList({"one"}));
}

TEST_F(CompletionLogTest, AppendingContinuesAfterTheLastLine)
{
    const QString name = Path("run.txt");
    ASSERT_TRUE(OpenLogFile(name, false, false));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("first"), true));
    // Append with the header suppressed continues the same section without a blank or header line.
    ASSERT_TRUE(OpenLogFile(name, true, true));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("script saved"), true));
    // Append with a header adds a second header after the existing lines.
    ASSERT_TRUE(OpenLogFile(name, true, false));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("second run"), true));

    const QStringList lines = Lines(name);
    // The expected count is 3 header lines, 2 lines, 3 more header lines and 1 line, which makes
    // 9.
    ASSERT_EQ(lines.size(), 9);
    ExpectHeader(lines, 0);
    EXPECT_EQ(lines.mid(3, 2), QStringList({"first", "script saved"}));
    ExpectHeader(lines, 5);
    EXPECT_EQ(lines[8], QStringLiteral("second run"));
    // Appending must not write a second byte-order mark in the middle of the file.
    EXPECT_EQ(Bytes(name).count("\xFF\xFE"), 1);
}

TEST_F(CompletionLogTest, OpeningWithoutAppendReplacesTheFile)
{
    const QString name = Path("run.txt");
    // With the header suppressed, the file holds only the written lines.
    ASSERT_TRUE(OpenLogFile(name, false, true));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("old"), true));
    // Opening without append truncates, so "old" is gone.
    ASSERT_TRUE(OpenLogFile(name, false, true));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("new"), true));
    EXPECT_EQ(Lines(name), QStringList({"new"}));
}

TEST_F(CompletionLogTest, StoresCharactersOutsideTheSingleByteRangeInUtf16)
{
    const QString name = Path("run.txt");
    // é, two CJK characters and an emoji that needs a surrogate pair.
    const QString line = QStringLiteral("Caf\u00e9 \u4e2d\u6587 \U0001F600");
    ASSERT_TRUE(OpenLogFile(name, false, true));
    ASSERT_TRUE(WriteLogLine(line, true));
    EXPECT_EQ(Lines(name), QStringList({line}));
    // After the mark, each character is its low byte followed by a zero byte; é is E9 00, which
    // shows the text is not stored as UTF-8.
    EXPECT_EQ(Bytes(name).mid(2, 8), QByteArray("C\0a\0f\0\xE9\0", 8));
}

TEST_F(CompletionLogTest, SecondLogClosesTheFirstAndTakesTheLines)
{
    const QString first = Path("first.txt");
    const QString second = Path("second.txt");
    ASSERT_TRUE(OpenLogFile(first, false, true));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("to first"), false));
    // Opening a second log must end the first with its unclosed line kept, and route later lines
    // to the second.
    ASSERT_TRUE(OpenLogFile(second, false, true));
    EXPECT_EQ(OpenLogFileName(), second);
    ASSERT_TRUE(WriteLogLine(QStringLiteral("to second"), true));
    EXPECT_EQ(Lines(first), QStringList({"to first"}));
    EXPECT_EQ(Lines(second), QStringList({"to second"}));
}

TEST_F(CompletionLogTest, ReopeningTheOpenLogContinuesIt)
{
    const QString name = Path("run.txt");
    ASSERT_TRUE(OpenLogFile(name, false, false));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("a"), false));
    // Reopening the log that is already open, with append, keeps "a" and adds no new header.
    ASSERT_TRUE(OpenLogFile(name, true, true));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("b"), true));
    EXPECT_EQ(Lines(name).mid(3), QStringList({"a", "b"}));
}

TEST_F(CompletionLogTest, WritingWithoutALogFailsAndCreatesNothing)
{
    EXPECT_FALSE(WriteLogLine(QStringLiteral("lost"), false));
    EXPECT_FALSE(WriteLogLine(QStringLiteral("lost"), true));
    // An empty file name is refused.
    EXPECT_FALSE(OpenLogFile(QString(), false, false));
    EXPECT_FALSE(LogFileIsOpen());
}

TEST_F(CompletionLogTest, FailedOpenKeepsTheOpenLog)
{
    const QString name = Path("run.txt");
    ASSERT_TRUE(OpenLogFile(name, false, true));
    // A path under a folder that does not exist fails to open and leaves the current log open
    // under its old name.
    EXPECT_FALSE(OpenLogFile(Path("missing/folder/run.txt"), false, false));
    EXPECT_EQ(OpenLogFileName(), name);
    ASSERT_TRUE(WriteLogLine(QStringLiteral("kept"), true));
    EXPECT_EQ(Lines(name), QStringList({"kept"}));
}

TEST_F(CompletionLogTest, FailedWriteWhileOpeningLeavesNoLogOpen)
{
    // Writes to /dev/full always fail with no space left, so the file opens but the mark or header
    // cannot be written.
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_FALSE(OpenLogFile(QStringLiteral("/dev/full"), false, false));
    EXPECT_FALSE(LogFileIsOpen());
    // The failure also holds in append mode, and no log is left half open.
    EXPECT_FALSE(OpenLogFile(QStringLiteral("/dev/full"), true, false));
    EXPECT_FALSE(LogFileIsOpen());
}

}  // namespace completion_log_test
