/*
 * Exercises TVirtualStringList, which reads a text file in pages: synthetic rows are joined with a
 * chosen row end, encoded with or without a byte-order mark and written to a temporary file, then
 * loaded with 64 KiB pages. While its counting thread runs, the store holds only the first page;
 * the tests pump events until Counting() turns false, then compare every row, the detected
 * line-break style and Text() with the source, and move the page window with TopLineChanged.
 * Further tests cover small, empty, read-only and missing files, stopping a running count,
 * in-memory edits with their index checks, tab expansion and range text.
 */
#include "ui/controls/virtual_string_list.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace virtual_string_list_test {
namespace {

enum class RowEnd { Lf, CrLf, Cr, LineSeparator, Nul, LfAndCrLf };

// LfAndCrLf leaves the switch and takes the parity rule below: even rows end in "\n", odd rows in
// "\r\n", so row 0 gets LF and row 1 CRLF.
QString BreakText(RowEnd End, int Row)
{
    switch (End) {
    case RowEnd::Lf:
        return QStringLiteral("\n");
    case RowEnd::CrLf:
        return QStringLiteral("\r\n");
    case RowEnd::Cr:
        return QStringLiteral("\r");
    case RowEnd::LineSeparator:
        return QString(QChar(0x2028));
    case RowEnd::Nul:
        return QString(QChar(0));
    case RowEnd::LfAndCrLf:
        break;
    }
    return Row % 2 == 0 ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

// Rows of varying length, empty ones included, with letters the encoding can
// hold beyond ASCII.
std::vector<QString> MakeRows(qint64 ApproxBytes, const QString& LetterText)
{
    // Whole characters, so that a surrogate pair is never cut.
    QStringList Letters;
    // A high surrogate and its low partner form one entry, so a letter outside the Basic
    // Multilingual Plane is picked whole.
    for (qsizetype i = 0; i < LetterText.size(); ++i) {
        const qsizetype width = LetterText[i].isHighSurrogate() ? 2 : 1;
        Letters.append(LetterText.mid(i, width));
        // Together with the loop's ++i this skips the low surrogate just taken.
        i += width - 1;
    }
    std::vector<QString> rows;
    // A linear congruential step from a fixed seed, so every run builds the same rows.
    quint32 seed = 12345;
    qint64 bytes = 0;
    while (bytes < ApproxBytes) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits modulo 160 give lengths 0 to 159, so empty rows occur.
        const int length = static_cast<int>((seed >> 16) % 160);
        QString row;
        row.reserve(length);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            row += Letters[static_cast<qsizetype>((seed >> 16) % Letters.size())];
        }
        // Counts characters plus one for the break, not encoded bytes; multi-byte letters and
        // two-character breaks make the file larger than ApproxBytes.
        bytes += length + 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

QByteArray Encode(const QString& Text, TTextEncoding Encoding)
{
    switch (Encoding) {
    case TTextEncoding::teUtf8:
        // The byte-order marks are written by hand in front of the encoded text.
        return QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
    case TTextEncoding::teUtf16LE:
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(Text);
    case TTextEncoding::teUtf16BE:
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(Text);
    case TTextEncoding::teAscii:
    case TTextEncoding::teAnsi:
    case TTextEncoding::teUtf8Plain:
        break;
    }
    QByteArray ansi;
    // Each character becomes its low byte, which matches Windows-1252 for ASCII and for é and ü;
    // the euro sign is the one letter with its own code.
    for (const QChar c : Text) {
        // The few Windows-1252 letters the rows use besides ASCII.
        if (c == QChar(0x20AC))
            ansi += '\x80';
        else
            ansi += static_cast<char>(c.unicode());
    }
    return ansi;
}

// Every row, the last included, is followed by a break, and the row index lets LfAndCrLf
// alternate.
QString JoinRows(const std::vector<QString>& Rows, RowEnd End)
{
    QString text;
    for (size_t i = 0; i < Rows.size(); ++i)
        text += Rows[i] + BreakText(End, static_cast<int>(i));
    return text;
}

class TempFiles {
public:
    QString Write(const QString& Name, const QByteArray& Bytes)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }

private:
    // Deleted with its files when the TempFiles object goes out of scope.
    QTemporaryDir FDir;
};

// Lets the store take the counting thread's pages.
void WaitForCount(TVirtualStringList& Store)
{
    // WaitForMoreEvents blocks until an event arrives, so the loop sleeps between the thread's
    // deliveries instead of spinning.
    while (Store.Counting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Pages of 64 KiB: a file of a few hundred KiB has several pages, as a large
// script has with the default size, and builds quickly under the sanitizers.
constexpr qint64 kTestPageSize = 64 * 1024;

void Load(TVirtualStringList& Store, const QString& Path)
{
    // The page size is set before the file name and the load, so the load uses it.
    Store.SetPageSize(kTestPageSize);
    Store.SetFilename(Path);
    Store.VirtualLoadFromFile();
}

struct LargeFileCase {
    const char* Name;
    TTextEncoding Encoding;
    RowEnd End;
    const char* Letters;
    // The line-break style the store must report once the count ends.
    TLineBreakStyle Style;
};

// gtest prints a parameter through PrintTo, so failures show the case's name.
void PrintTo(const LargeFileCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class VirtualStringListLargeFileTest : public ::testing::TestWithParam<LargeFileCase> {
protected:
    void SetUp() override
    {
        const LargeFileCase& c = GetParam();
        // About five pages of text by MakeRows' character count.
        FRows = MakeRows(5 * kTestPageSize, QString::fromUtf8(c.Letters));
        FText = JoinRows(FRows, c.End);
        FPath = FFiles.Write(QStringLiteral("large.sql"), Encode(FText, c.Encoding));
    }

    TempFiles FFiles;
    std::vector<QString> FRows;
    QString FText;
    QString FPath;
};

// One test per file of five pages.
TEST_P(VirtualStringListLargeFileTest, EveryRowReadsTheFilesRowAndTextIsTheWholeFile)
{
    TVirtualStringList store;
    Load(store, FPath);
    // Right after the load the count is still running and the state is vstInitial.
    ASSERT_TRUE(store.Counting());
    EXPECT_EQ(store.VirtualState(), TVirtualState::vstInitial);
    // Until the count ends the store is the first page's rows.
    const int firstPageRows = store.Count();
    EXPECT_GT(firstPageRows, 0);
    // The first page holds some rows but not all of them.
    EXPECT_LT(firstPageRows, static_cast<int>(FRows.size()));
    EXPECT_EQ(store.Strings(0), FRows[0]);
    // The row just past the loaded page reads empty rather than failing.
    EXPECT_EQ(store.Strings(firstPageRows), QString());
    // Text() is compared with the file text only when every row ends the same way; NUL-ended and
    // mixed files are left out.
    const bool oneKindOfEnd = GetParam().End != RowEnd::Nul && GetParam().End != RowEnd::LfAndCrLf;
    if (oneKindOfEnd)
        EXPECT_TRUE(store.Text() == FText);

    WaitForCount(store);
    EXPECT_TRUE(store.CountError().isEmpty());
    EXPECT_EQ(store.VirtualState(), TVirtualState::vstActive);
    EXPECT_GT(store.PageCount(), 1);
    ASSERT_EQ(store.Count(), static_cast<int>(FRows.size()));
    EXPECT_EQ(store.LineBreakStyle(), GetParam().Style);
    for (int r = 0; r < store.Count(); ++r)
        ASSERT_TRUE(store.Strings(r) == FRows[static_cast<size_t>(r)]) << "row " << r;
    // Indices past the end and negative ones give an empty string.
    EXPECT_EQ(store.Strings(store.Count()), QString());
    EXPECT_EQ(store.Strings(store.Count() + 1000), QString());
    EXPECT_EQ(store.Strings(-1), QString());
    if (oneKindOfEnd)
        EXPECT_TRUE(store.Text() == FText);

    // Scrolling to the middle moves the window there and fills both buffers.
    const int middle = store.Count() / 2;
    // Arguments are the screen's row count, the previous top row and the new top row, as in the
    // first-page test; here 40 rows, moving from 0 to the middle.
    store.TopLineChanged(40, 0, middle);
    EXPECT_EQ(store.CurrentPage(), store.FindPage(middle));
    // The window's end is exclusive: PageRowStart <= middle < PageRowEnd.
    EXPECT_LE(store.PageRowStart(), middle);
    EXPECT_GT(store.PageRowEnd(), middle);
    // The buffer before the window is filled only if a page precedes it, and the one after only if
    // a page follows.
    EXPECT_EQ(store.PrePageCount() > 0, store.CurrentPage() > 0);
    EXPECT_EQ(store.PostPageCount() > 0, store.CurrentPage() + 1 < store.PageCount());
    // Rows on both sides of each window edge plus the file's first and last row; r >= 0 drops the
    // row before a window that starts at 0.
    for (const int r : {store.PageRowStart() - 1, store.PageRowStart(), store.PageRowEnd() - 1,
                        store.PageRowEnd(), 0, store.Count() - 1})
        if (r >= 0)
            EXPECT_TRUE(store.Strings(r) == FRows[static_cast<size_t>(r)]) << "row " << r;
}

// The emoji appears only with the UTF encodings, since a single-byte file cannot hold it;
// NUL-ended and mixed files are expected to report sffDos.
INSTANTIATE_TEST_SUITE_P(
    EncodingsAndRowEnds, VirtualStringListLargeFileTest,
    ::testing::Values(
        LargeFileCase{"Utf8MarkLf", TTextEncoding::teUtf8, RowEnd::Lf, "abc xyz;()é€😀",
                      TLineBreakStyle::sffUnix},
        LargeFileCase{"Utf16LeMarkCrLf", TTextEncoding::teUtf16LE, RowEnd::CrLf, "abc xyz;()é€😀",
                      TLineBreakStyle::sffDos},
        LargeFileCase{"Windows1252Cr", TTextEncoding::teAnsi, RowEnd::Cr, "abc xyz;()éü€",
                      TLineBreakStyle::sffMac},
        LargeFileCase{"Utf8MarkLineSeparator", TTextEncoding::teUtf8, RowEnd::LineSeparator,
                      "abc xyz;()é€", TLineBreakStyle::sffUnicode},
        LargeFileCase{"Utf16LeMarkNul", TTextEncoding::teUtf16LE, RowEnd::Nul, "abc xyz;()é€",
                      TLineBreakStyle::sffDos},
        LargeFileCase{"Windows1252MixedEnds", TTextEncoding::teAnsi, RowEnd::LfAndCrLf,
                      "abc xyz;()éü€", TLineBreakStyle::sffDos}),
    [](const ::testing::TestParamInfo<LargeFileCase>& Info) { return Info.param.Name; });

struct FirstPageCase {
    const char* Name;
    TTextEncoding Encoding;
    // A positive length replaces the first quarter of the rows with rows of that length and drops
    // the rest.
    int RowLength;  // 0: the varying rows of MakeRows
};

void PrintTo(const FirstPageCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class VirtualStringListFirstPageTest : public ::testing::TestWithParam<FirstPageCase> {};

// A first page sized to the screen holds the screen's rows, is smaller than
// a whole page, and leaves every row of the file where it was after the count.
TEST_P(VirtualStringListFirstPageTest, HoldsTheScreensRowsAndTheCountReadsTheRest)
{
    const FirstPageCase& c = GetParam();
    std::vector<QString> rows = MakeRows(5 * kTestPageSize, QStringLiteral("abc xyz;()é€"));
    if (c.RowLength > 0) {
        for (size_t i = 0; i < rows.size() / 4; ++i)
            rows[i] = QString(c.RowLength, QChar(u'a' + int(i % 26)));
        rows.resize(rows.size() / 4);
    }
    TempFiles files;
    const QString path = files.Write(QStringLiteral("first.sql"), Encode(JoinRows(rows, RowEnd::CrLf), c.Encoding));
    TVirtualStringList whole;
    // Loaded without a first-page row limit, giving the ordinary first page for comparison.
    Load(whole, path);
    constexpr int screenRows = 30;
    TVirtualStringList store;
    // Set before Load so the first read is sized to 30 screen rows.
    store.SetFirstPageRows(screenRows);
    Load(store, path);
    ASSERT_TRUE(store.Counting());
    EXPECT_GE(store.Count(), screenRows);
    // At least the screen's rows, yet fewer than the ordinary first page holds.
    EXPECT_LT(store.Count(), whole.Count());
    for (int r = 0; r < store.Count(); ++r)
        ASSERT_TRUE(store.Strings(r) == rows[static_cast<size_t>(r)]) << "row " << r;

    WaitForCount(store);
    ASSERT_EQ(store.Count(), static_cast<int>(rows.size()));
    // Away from the first page and back again: the window is read anew.
    for (const int top : {store.Count() / 2, 0}) {
        store.TopLineChanged(screenRows, 0, top);
        EXPECT_EQ(store.CurrentPage(), store.FindPage(top));
        for (int r = 0; r < store.Count(); ++r)
            ASSERT_TRUE(store.Strings(r) == rows[static_cast<size_t>(r)]) << "row " << r << " top " << top;
    }
    WaitForCount(whole);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VirtualStringListFirstPageTest,
    ::testing::Values(FirstPageCase{"Utf16LeShortRows", TTextEncoding::teUtf16LE, 0},
        FirstPageCase{"Utf8ShortRows", TTextEncoding::teUtf8, 0},
        // Rows longer than the bytes the first read expects for them.
        FirstPageCase{"Utf16LeLongRows", TTextEncoding::teUtf16LE, 1500}),
    [](const ::testing::TestParamInfo<FirstPageCase>& Info) { return Info.param.Name; });

// A file smaller than a page needs no count: it is active at once, has one page, and moving the
// top row, even past the end, keeps the window at page 0.
TEST(VirtualStringListTest, SmallFileIsOnePageAndTheWindowNeverMoves)
{
    TempFiles files;
    const QString path = files.Write("small.sql", "\xEF\xBB\xBFSELECT 1;\r\nGO\r\n\r\nSELECT 2;");
    TVirtualStringList store;
    Load(store, path);
    EXPECT_FALSE(store.Counting());
    EXPECT_EQ(store.VirtualState(), TVirtualState::vstActive);
    // Four rows: the empty third row counts, and so does the last row, which has no break after
    // it.
    ASSERT_EQ(store.Count(), 4);
    EXPECT_EQ(store.PageCount(), 1);
    // The byte-order mark is not part of the first row.
    EXPECT_EQ(store.Strings(0), "SELECT 1;");
    EXPECT_EQ(store.Strings(3), "SELECT 2;");
    store.TopLineChanged(10, 0, 3);
    store.TopLineChanged(10, 3, 100);
    EXPECT_EQ(store.PageRowStart(), 0);
    EXPECT_EQ(store.CurrentPage(), 0);
    EXPECT_EQ(store.Strings(1), "GO");
    // The text comes back with CRLF breaks, without the mark and without a final break, since the
    // file had none.
    EXPECT_EQ(store.Text(), "SELECT 1;\r\nGO\r\n\r\nSELECT 2;");
}

// A single row of three pages is read as several rows; the test asserts no split count, only that
// the pieces rejoin to the row and the rows after it follow.
TEST(VirtualStringListTest, RowLongerThanAPageIsSplitAndTheRowsAfterItRead)
{
    TempFiles files;
    // 3 * 65536 = 196608 'x' characters, one byte each in UTF-8.
    const QString longRow(3 * kTestPageSize, QLatin1Char('x'));
    const QString text = "before\n" + longRow + "\nafter 1\nafter 2\n";
    const QString path = files.Write("long.sql", Encode(text, TTextEncoding::teUtf8));
    TVirtualStringList store;
    Load(store, path);
    WaitForCount(store);
    ASSERT_GE(store.Count(), 4);
    EXPECT_EQ(store.Strings(0), "before");
    QString joined;
    for (int r = 1; r < store.Count() - 2; ++r)
        joined += store.Strings(r);
    EXPECT_EQ(joined, longRow);
    EXPECT_EQ(store.Strings(store.Count() - 2), "after 1");
    EXPECT_EQ(store.Strings(store.Count() - 1), "after 2");
}

TEST(VirtualStringListTest, EmptyFileHasNoRows)
{
    TempFiles files;
    TVirtualStringList store;
    Load(store, files.Write("empty.sql", QByteArray()));
    EXPECT_FALSE(store.Counting());
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Strings(0), QString());
    EXPECT_EQ(store.Text(), QString());
}

TEST(VirtualStringListTest, ReadOnlyFileLoads)
{
    TempFiles files;
    const QString path = files.Write("readonly.sql", "SELECT 1;\nSELECT 2;\n");
    // Read permission only, for owner, group and others.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TVirtualStringList store;
    Load(store, path);
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Strings(1), "SELECT 2;");
}

TEST(VirtualStringListTest, LoadErrorsNameTheFile)
{
    TVirtualStringList store;
    try {
        // No file name has been set, so the load must throw with this message.
        store.VirtualLoadFromFile();
        ADD_FAILURE() << "loaded without a file name";
    } catch (const EVirtualStringList& e) {
        EXPECT_EQ(e.Message(), "Virtual strings requires a file name");
    }
    TempFiles files;
    // Appending ".missing" to a written file's path gives a name in an existing directory that
    // names no file.
    const QString missing = files.Write("there.sql", "x") + ".missing";
    try {
        Load(store, missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const EVirtualStringList& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.what();
    }
    // Both failed loads leave the store with no rows.
    EXPECT_EQ(store.Count(), 0);
}

// Reloading and destroying stop the counting thread (TVirtualRowCalculator)
// and join it; a stopped count's pages never reach the store.
TEST(VirtualStringListTest, ReloadAndDestroyStopARunningCount)
{
    TempFiles files;
    const std::vector<QString> rows = MakeRows(6 * kTestPageSize, "abcdef ");
    const QString large = files.Write("large.sql", Encode(JoinRows(rows, RowEnd::Lf),
                                                          TTextEncoding::teAnsi));
    const QString small = files.Write("small.sql", "a\nb\nc\n");
    {
        // This store is destroyed while its count runs.
        TVirtualStringList store;
        Load(store, large);
        EXPECT_TRUE(store.Counting());
    }
    TVirtualStringList store;
    Load(store, large);
    // Loading the same file again while counting restarts the count.
    Load(store, large);
    EXPECT_TRUE(store.Counting());
    Load(store, small);
    // Loading the small file ends the count at once, before any events are pumped.
    EXPECT_FALSE(store.Counting());
    // Events pumped here may still carry the stopped count's pages; Count staying 3 shows none
    // were taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Strings(2), "c");
    Load(store, large);
    WaitForCount(store);
    EXPECT_EQ(store.Count(), static_cast<int>(rows.size()));
}

TEST(VirtualStringListTest, WindowEditsCheckTheirIndices)
{
    TVirtualStringList store;
    store.AddStrings({"a", "b", "c"});
    // The test expects a capacity of 16 after three rows.
    EXPECT_EQ(store.Capacity(), 16);
    EXPECT_EQ(store.Add("d"), 3);
    store.Exchange(0, 3);
    EXPECT_EQ(store.Strings(0), "d");
    // After the exchange the rows are d, b, c, a; deleting index 1 leaves d, c, a, so row 1 is
    // "c".
    store.Delete(1);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Strings(1), "c");
    try {
        store.Delete(5);
        ADD_FAILURE();
    } catch (const EVirtualStringList& e) {
        EXPECT_EQ(e.Message(), "Invalid stringlist index 5");
    }
    EXPECT_THROW(store.Exchange(0, -1), EVirtualStringList);
    try {
        // Capacity 2 is below the count of 3, so the call must throw.
        store.SetCapacity(2);
        ADD_FAILURE();
    } catch (const EVirtualStringList& e) {
        EXPECT_EQ(e.Message(), "Stringlist capacity cannot be smaller than count");
    }
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
}

TEST(VirtualStringListTest, ExpandedRowsConvertTabs)
{
    TVirtualStringList store;
    store.AddStrings({"a\tb", "plain"});
    store.SetTabWidth(4);
    // With width 4 the tab after "a" at column 1 pads to column 4, giving "a" plus three spaces
    // plus "b", five characters; with width 2 it pads to column 2, giving length 3.
    EXPECT_EQ(store.ExpandedStrings(0), "a   b");
    EXPECT_EQ(store.ExpandedStringLengths(0), 5);
    EXPECT_EQ(store.ExpandedStrings(1), "plain");
    store.SetTabWidth(2);
    EXPECT_EQ(store.ExpandedStringLengths(0), 3);
    EXPECT_EQ(store.ExpandedStrings(5), QString());
}

TEST(VirtualStringListTest, RangeTextJoinsRowsWithCrLf)
{
    TVirtualStringList store;
    store.AddStrings({"SELECT a", "FROM t", "WHERE x = 1"});
    // Positions read as {row, character}: row 0 from character 7 gives "a", row 1 whole, row 2 up
    // to character 5 gives "WHERE", joined with CRLF; on row 1, characters 1 to 4 give "ROM", the
    // end exclusive.
    EXPECT_EQ(store.GetRangeText({0, 7}, {2, 5}), "a\r\nFROM t\r\nWHERE");
    EXPECT_EQ(store.GetRangeText({1, 1}, {1, 4}), "ROM");
}

} // namespace
} // namespace virtual_string_list_test
