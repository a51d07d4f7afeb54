/*
 * Checks the free functions behind the script message list: the shown text of one row, the line
 * number from its (Line:n) mark, the only-errors filter, and the log built from rows as text or
 * HTML lines and written to disk. Rows are plain TRowData values made by Message, and the two full
 * log cases compare the written file byte for byte with stored fixtures.
 */
#include "ui/data/script_messages.h"

#include "core/qstring_printer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace script_messages_test {

namespace {

TRowData Message(const QString& Text, const char* Icon, int RowNum = 0, int Status = dsPrint)
{
    // Column 0 holds the text and column 1 the icon string; RowNum is the count ScriptMessageText
    // appends.
    TRowData Row;
    Row.ColData = {TColData{Text}, TColData{QString::fromLatin1(Icon)}};
    Row.RowNum = RowNum;
    Row.Status = Status;
    return Row;
}

QByteArray Golden(const char* Name)
{
    QFile File(QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/script_messages/") + QString::fromLatin1(Name));
    // A missing fixture fails here with its path named.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << File.fileName().toStdString();
    return File.readAll();
}

// The messages of a run with two errors, one quoting markup from the
// database, a server message and the closing line.
class ScriptMessagesLogTest : public ::testing::Test {
protected:
    ScriptMessagesLogTest()
    {
        // An error with its statement on a second line, a message padded with spaces, an error
        // quoting markup, an ampersand and quotes, and the closing line, which has status
        // dsExecute but icon 1.
        Kept.push_back(Message(QStringLiteral("Table x does not exist (Line:3)\r\nIn: INSERT INTO x VALUES (1)"), "1", 0,
            dsError));
        Kept.push_back(Message(QStringLiteral("  Changed database context  "), "0"));
        Kept.push_back(Message(
            QStringLiteral("Bad value <script>alert(1)</script> & \"q\" (Line:7)\r\nIn: UPDATE t SET a = 1"), "1", 0,
            dsError));
        Kept.push_back(Message(QStringLiteral("*** Script completed with 2 errors ***"), "1", 0, dsExecute));
        // Pointers are taken only after every push_back, since a push_back may reallocate Kept and
        // leave earlier addresses dangling.
        for (const TRowData& Row : Kept)
            Rows.push_back(&Row);
    }

    QByteArray Written(TSaveStyle Style)
    {
        // The same file name on each call; each test gets its own temporary folder.
        const QString Path = Folder.filePath(QStringLiteral("log"));
        QString Error;
        // Both flags true here, and the fixtures hold the exact bytes, so any change in layout or
        // encoding shows as a difference.
        EXPECT_TRUE(WriteScriptMessageLog(Path, ScriptMessageLogLines(Rows, Style, true, true), Error))
            << Error.toStdString();
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return File.readAll();
    }

    std::vector<TRowData> Kept;
    std::vector<const TRowData*> Rows;
    QTemporaryDir Folder;
};

TEST_F(ScriptMessagesLogTest, TheTextLogHoldsTheTitleAndTheErrorRowsWithTheirLineBreaks)
{
    EXPECT_EQ(Written(ssText), Golden("deployment_log.txt"));
}

TEST_F(ScriptMessagesLogTest, TheHtmlLogEncodesEveryCellAndMarksErrorsWithTheStyledClass)
{
    EXPECT_EQ(Written(ssHTML), Golden("deployment_log.html"));
}

TEST_F(ScriptMessagesLogTest, AllRowsWithoutHeaderAndNoRowsNoLines)
{
    // With both flags false each row gives one line: four rows, four lines, and the padded message
    // is trimmed.
    const QStringList Lines = ScriptMessageLogLines(Rows, ssText, false, false);
    ASSERT_EQ(Lines.size(), 4);
    EXPECT_EQ(Lines[1], QStringLiteral("Changed database context"));
    // No rows give an empty list, even as HTML with the first flag true.
    EXPECT_TRUE(ScriptMessageLogLines({}, ssHTML, true, false).isEmpty());
}

TEST_F(ScriptMessagesLogTest, CharactersOutsideTheCodePageBecomeReferencesInTheHtmlLog)
{
    const TRowData Row = Message(QStringLiteral("Wert \u20AC \u0416 \U0001F600"), "0");
    // One row as HTML gives five lines, with the row's own line at index 2.
    const QStringList Lines = ScriptMessageLogLines({&Row}, ssHTML, false, false);
    ASSERT_EQ(Lines.size(), 5);
    // The euro sign is written as is; U+0416 becomes &#1046; (0x416 = 1046) and U+1F600, a
    // surrogate pair in QString, becomes one reference &#128512; (0x1F600 = 128512).
    EXPECT_EQ(Lines[2], QStringLiteral("<tr><td>Wert \u20AC &#1046; &#128512;</td></tr>"));
}

TEST(ScriptMessagesTest, ARowShowsItsTrimmedMessageAndItsRowCount)
{
    // Spaces and the trailing \r\n are trimmed and RowNum 12 added as " (12)"; RowNum 0 adds
    // nothing, and a row without columns gives an empty string.
    EXPECT_EQ(ScriptMessageText(Message(QStringLiteral(" done \r\n"), "0", 12)), QStringLiteral("done (12)"));
    EXPECT_EQ(ScriptMessageText(Message(QStringLiteral("done"), "0", 0)), QStringLiteral("done"));
    EXPECT_EQ(ScriptMessageText(TRowData{}), QString());
}

struct TLineCase {
    const char* Text;
    std::optional<int> Line;
};

class ScriptMessageLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(ScriptMessageLineTest, TakesTheNumberOfTheLineMark)
{
    EXPECT_EQ(ScriptMessageLine(QString::fromLatin1(GetParam().Text)), GetParam().Line);
}

// Only a closed mark with digits counts, and of two marks the first wins: 4, not 9.
INSTANTIATE_TEST_SUITE_P(Texts, ScriptMessageLineTest,
    ::testing::Values(TLineCase{"Syntax error (Line:12)\r\nIn: SELEC 1", 12}, TLineCase{"No line here", std::nullopt},
        TLineCase{"Broken (Line:12", std::nullopt}, TLineCase{"Not a number (Line:x)", std::nullopt},
        TLineCase{"First (Line:4) then (Line:9)", 4}));

TEST(ScriptMessagesTest, OnlyErrorsHidesInformationRows)
{
    const TRowData Info = Message(QStringLiteral("note"), "0");
    const TRowData Error = Message(QStringLiteral("failed"), "1", 0, dsError);
    TRowData DataRow;
    DataRow.ColData = {TColData{QStringLiteral("7")}};
    DataRow.Status = dsRow;
    TRowData BareError;
    BareError.ColData = {TColData{QStringLiteral("failed")}};
    BareError.Status = dsError;
    // Under the filter the print and data rows are hidden while both errors stay, BareError too
    // though it has no icon column, so the status decides; with the filter off the print row
    // shows.
    EXPECT_TRUE(ScriptMessageHiddenByFilter(Info, true));
    EXPECT_FALSE(ScriptMessageHiddenByFilter(Error, true));
    EXPECT_TRUE(ScriptMessageHiddenByFilter(DataRow, true));
    EXPECT_FALSE(ScriptMessageHiddenByFilter(BareError, true));
    EXPECT_FALSE(ScriptMessageHiddenByFilter(Info, false));
}

TEST(ScriptMessagesTest, AFileThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir Folder;
    QString Error;
    // The subfolder "missing" does not exist, so the write fails and Error says why.
    EXPECT_FALSE(WriteScriptMessageLog(Folder.filePath(QStringLiteral("missing/log.txt")), {QStringLiteral("x")}, Error));
    EXPECT_FALSE(Error.isEmpty());
}

} // namespace

} // namespace script_messages_test
