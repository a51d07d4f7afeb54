/*
 * Tests TDCResultWriter, which writes a table's compared rows into a row file (.Tmp) and an index
 * file (.zex) whose header says whether the table completed. Golden cases drive the writer with
 * StoreRow, SetDiffBit, the Select flags and CompleteTable, then compare both files byte for byte
 * with hex fixtures. Other tests cover file naming, permissions and retries, long table names,
 * buffered writes, the entry limit, and failures, including writes under a file-size limit in a
 * forked child. Every test follows the same order: CreateFiles first, then rows, then
 * CompleteTable, then Close.
 */
#include "datacompare/dc_result_writer.h"

#include "datacompare/dc_test_support.h"
#include "model/alert_list.h"
#include "project/dc_result.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <span>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dc_result_writer_test {

using namespace DataCompareIndex;

namespace {

// Stores Cells as a row of Status; the test fails when the writer refuses.
void Store(TDCResultWriter& Writer, std::vector<TZarvoData> Cells, int Status)
{
    // A fatal assertion inside a helper returns only from the helper, so the calling test goes on
    // after it.
    ASSERT_TRUE(Writer.StoreRow(Cells, Status));
}

void Complete(TDCResultWriter& Writer, quint8 LoadType)
{
    TDC_Result result;
    // The result is discarded. A non-null TDC_Result is still needed, since CompleteTable fails on
    // nullptr.
    ASSERT_TRUE(Writer.CompleteTable(LoadType, &result));
}

QByteArray IncompleteHeader()
{
    char bytes[TDataHeader::Size];
    // These are the bytes a still-incomplete header serialises to. Tests compare them with the
    // first TDataHeader::Size bytes of the index file.
    TDataHeader::Incomplete().Serialise(bytes);
    return QByteArray(bytes, sizeof bytes);
}

// A fixed sequence of name numbers, the last repeated.
std::function<quint32()> Numbers(std::vector<quint32> Values)
{
    // The counter lives in a shared_ptr, so copies of the std::function share one position and the
    // lambda can advance it. For example, Numbers({5, 6, 7}) yields 5, 6, 7, 7, 7 and so on.
    auto next = std::make_shared<std::size_t>(0);
    return [Values, next]() { return Values[std::min(Values.size() - 1, (*next)++)]; };
}

void WriteFile(const QString& Path, const QByteArray& Content)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed, and the content flushed, when the QFile goes out of scope.
    file.write(Content);
}

// The three rows of the source-only case: Miss, identical, Miss.
void StoreSourceOnlyFirst(TDCResultWriter& W)
{
    W.SelectSource = true;
    Store(W, {Int32Cell(1)}, StatusInSource);
    Store(W, {Int32Cell(2)}, StatusIdentical);
    Store(W, {Int32Cell(3)}, StatusInSource);
}

struct GoldenCase {
    // Also names the index fixture (Name plus ".zex.hex") and the test instance.
    const char* Name;
    std::function<void(TDCResultWriter&)> Drive;
    const char* RowGolden;   // nullptr: the row file is empty
};

void PrintTo(const GoldenCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ResultFileGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ResultFileGoldenTest, WritesBothFilesByteForByte)
{
    QTemporaryDir dir;
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    const QString rowFile = writer.CreateFiles(dir.path(), QStringLiteral("T"));
    ASSERT_FALSE(rowFile.isEmpty());
    GetParam().Drive(writer);
    ASSERT_TRUE(writer.Close());

    EXPECT_EQ(alerts.Count(), 0);
    // Hex with spaces, so a failure prints comparable byte strings.
    EXPECT_EQ(FileBytes(writer.IndexFileName()).toHex(' '),
              HexFixture(QString::fromLatin1(GetParam().Name) + QStringLiteral(".zex.hex")).toHex(' '));
    // A case without a row golden expects an empty row file.
    const QByteArray rows = GetParam().RowGolden ? HexFixture(QString::fromLatin1(GetParam().RowGolden)) : QByteArray();
    EXPECT_EQ(FileBytes(rowFile).toHex(' '), rows.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ResultFileGoldenTest,
    ::testing::Values(
        GoldenCase{"all_identical_not_stored",
                   [](TDCResultWriter& W) {
                       // No rows stored and 2000 active columns, completed with load type 21. Only
                       // the index file gets content.
                       W.SetActiveColumnCount(2000);
                       Complete(W, 21);
                   },
                   nullptr},
        GoldenCase{"source_only_first",
                   [](TDCResultWriter& W) {
                       StoreSourceOnlyFirst(W);
                       Complete(W, 0);
                   },
                   "source_only_first.Tmp.hex"},
        GoldenCase{"stopped_before_complete", StoreSourceOnlyFirst, "source_only_first.Tmp.hex"},
        GoldenCase{"first_diff_at_seven",
                   [](TDCResultWriter& W) {
                       W.SelectDiff = true;
                       // Seven identical rows, IDs 0 to 6, come before the diff bit for column 1.
                       // That bit is set ahead of the differing pair at key 7.
                       for (int i = 0; i < 7; ++i) {
                           Store(W, {Int32Cell(i), TextCell("same")}, StatusIdentical);
                       }
                       W.SetDiffBit(1);
                       Store(W, {Int32Cell(7), TextCell("src", ZarvoDiffersBit)}, StatusDiffSource);
                       Store(W, {Int32Cell(7), TextCell("tgt", ZarvoDiffersBit)}, StatusDiffTarget);
                       Store(W, {Int32Cell(8), TextCell("same")}, StatusIdentical);
                       Complete(W, 11);
                   },
                   "first_diff_at_seven.Tmp.hex"},
        GoldenCase{"different_not_selected",
                   [](TDCResultWriter& W) {
                       // Only source-only rows are selected, yet the differing pair is stored. Its
                       // row bytes must equal those of bitmap_edges, which selects nothing.
                       W.SelectSource = true;
                       W.SetDiffBit(0);
                       Store(W, {Int32Cell(5, ZarvoDiffersBit)}, StatusDiffSource);
                       Store(W, {Int32Cell(6, ZarvoDiffersBit)}, StatusDiffTarget);
                       Complete(W, 0);
                   },
                   "one_different_row.Tmp.hex"},
        GoldenCase{"null_and_empty",
                   [](TDCResultWriter& W) {
                       W.SelectTarget = true;
                       TZarvoData null;
                       null.ValType = vkString;
                       null.SetNull();
                       TZarvoData wide;
                       wide.ValType = vkWideString;
                       // u"ab" is two UTF-16 units, so its payload is 4 bytes without the
                       // terminator.
                       wide.SetPayload(u"ab", 4);
                       TZarvoData real;
                       real.ValType = vkFloat;
                       const double value = 1.5;
                       real.SetPayload(&value, sizeof value);
                       // NumForm is set as given. The fixture fixes how these two values are
                       // written.
                       real.NumForm[0] = 8;
                       real.NumForm[1] = 255;
                       Store(W, {null, TextCell(""), wide, real}, StatusInTarget);
                       Complete(W, 0);
                   },
                   "null_and_empty.Tmp.hex"},
        GoldenCase{"bitmap_edges",
                   [](TDCResultWriter& W) {
                       // Bits 0, 1023 and 1024 reach either side of index 1024 in the diff bitmap.
                       W.SetDiffBit(0);
                       W.SetDiffBit(1023);
                       W.SetDiffBit(1024);
                       Store(W, {Int32Cell(5, ZarvoDiffersBit)}, StatusDiffSource);
                       Store(W, {Int32Cell(6, ZarvoDiffersBit)}, StatusDiffTarget);
                       Complete(W, 2);
                   },
                   "one_different_row.Tmp.hex"},
        GoldenCase{"wide_no_differences",
                   [](TDCResultWriter& W) {
                       // One column more than the all_identical case, with no rows, checked
                       // against its own fixture.
                       W.SetActiveColumnCount(2001);
                       Complete(W, 0);
                   },
                   nullptr}),
    [](const ::testing::TestParamInfo<GoldenCase>& Info) { return std::string(Info.param.Name); });

class TDCResultWriterTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // FAlerts is declared before FWriter, so the alert list exists when the writer takes its
    // address and is destroyed after the writer.
    QTemporaryDir FDir;
    TAlertList FAlerts;
    TDCResultWriter FWriter{&FAlerts};
};

TEST_F(TDCResultWriterTest, CreatesBothFilesReadableOnlyByTheUser)
{
    // With name number 42, the '/' and ':' in "a/b:c" become '_' in both file names.
    FWriter.SetNameNumbers(Numbers({42}));
    const QString rowFile = FWriter.CreateFiles(FDir.path(), QStringLiteral("a/b:c"));

    EXPECT_EQ(rowFile, Path(QStringLiteral("DC_Zarvo_Tmp42_a_b_c.Tmp")));
    EXPECT_EQ(FWriter.IndexFileName(), Path(QStringLiteral("DC_Zarvo_Tmp42_a_b_c.zex")));
    for (const QString& file : {rowFile, FWriter.IndexFileName()}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        // Only the owner may read or write either file (mode 0600).
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
    // Until the table completes, readers see no rows.
    Store(FWriter, {Int32Cell(1)}, StatusInSource);
    EXPECT_EQ(FileBytes(FWriter.IndexFileName()).left(TDataHeader::Size), IncompleteHeader());
}

TEST_F(TDCResultWriterTest, TriesTheNextNameAndLeavesExistingFilesAlone)
{
    // Name 5: a link planted to another file; name 6: its index exists.
    WriteFile(Path(QStringLiteral("victim")), "keep");
    // Name 5's row file is a symbolic link to "victim". The writer must pass over it rather than
    // write through it.
    ASSERT_EQ(::symlink(QFile::encodeName(Path(QStringLiteral("victim"))).constData(),
                        QFile::encodeName(Path(QStringLiteral("DC_Zarvo_Tmp5_T.Tmp"))).constData()),
              0);
    WriteFile(Path(QStringLiteral("DC_Zarvo_Tmp6_T.zex")), "keep");
    FWriter.SetNameNumbers(Numbers({5, 6, 7}));

    EXPECT_EQ(FWriter.CreateFiles(FDir.path(), QStringLiteral("T")), Path(QStringLiteral("DC_Zarvo_Tmp7_T.Tmp")));
    EXPECT_EQ(FileBytes(Path(QStringLiteral("victim"))), "keep");
    EXPECT_EQ(FileBytes(Path(QStringLiteral("DC_Zarvo_Tmp6_T.zex"))), "keep");
    // Name 6 is passed over because its index exists. No row file may be left behind under that
    // name.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("DC_Zarvo_Tmp6_T.Tmp"))));
    EXPECT_EQ(FAlerts.Count(), 0);
}

TEST_F(TDCResultWriterTest, GivesUpAfterThreeTakenNames)
{
    WriteFile(Path(QStringLiteral("DC_Zarvo_Tmp5_T.Tmp")), "keep");
    // Numbers({5}) repeats 5, so all three attempts meet the existing file.
    FWriter.SetNameNumbers(Numbers({5}));

    EXPECT_TRUE(FWriter.CreateFiles(FDir.path(), QStringLiteral("T")).isEmpty());
    EXPECT_FALSE(FWriter.IsOpen());
    EXPECT_EQ(FileBytes(Path(QStringLiteral("DC_Zarvo_Tmp5_T.Tmp"))), "keep");
    ASSERT_EQ(FAlerts.Count(), 1);
    EXPECT_EQ(FAlerts.Items(0)->AlertType, esBad);
    // The message uses "\r\n" line breaks and names the folder.
    EXPECT_EQ(FAlerts.Items(0)->Msg,
              QStringLiteral("After three attempts I cannot create a unique filename for T.\r\nTry closing SQL Zarvo "
                             "and delete all files starting with DC_Zarvo_Tmp in the %1 Temp folder.\r\nAlso ensure "
                             "the Temp folder is a valid folder")
                  .arg(FDir.path()));
}

TEST_F(TDCResultWriterTest, AFolderThatCannotHoldTheFilesIsFatal)
{
    FWriter.SetNameNumbers(Numbers({5}));
    const QString folder = Path(QStringLiteral("missing"));

    // A missing folder fails with a fatal alert rather than the esBad alert of taken names.
    EXPECT_TRUE(FWriter.CreateFiles(folder, QStringLiteral("T")).isEmpty());
    ASSERT_EQ(FAlerts.Count(), 1);
    EXPECT_EQ(FAlerts.Items(0)->AlertType, esFatal);
    EXPECT_TRUE(FAlerts.Items(0)->Msg.startsWith(
        QStringLiteral("Cannot save data to %1/DC_Zarvo_Tmp5_T.Tmp|Error attempting to save data for compare "
                       "display\\n")
            .arg(folder)))
        << FAlerts.Items(0)->Msg.toStdString();
}

struct LongNameCase {
    const char* Label;
    QString Table;
};

void PrintTo(const LongNameCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class LongTableNameTest : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(LongTableNameTest, ShortensTheNameToAValidFileName)
{
    QTemporaryDir dir;
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    writer.SetNameNumbers(Numbers({9999}));

    const QString rowFile = writer.CreateFiles(dir.path(), GetParam().Table);

    ASSERT_FALSE(rowFile.isEmpty()) << (alerts.Count() ? alerts.Items(0)->Msg.toStdString() : "");
    const QString name = QFileInfo(rowFile).fileName();
    // The file name may take at most 255 bytes once encoded. Two of the cases exceed that
    // unshortened in UTF-8: 128 Cyrillic letters take 256 bytes, and 70 emoji take 280.
    EXPECT_LE(QFile::encodeName(name).size(), 255);
    EXPECT_TRUE(name.startsWith(QStringLiteral("DC_Zarvo_Tmp9999_")));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".Tmp")));
    // Whole characters only: the name reads back as it was written.
    EXPECT_EQ(QFile::decodeName(QFile::encodeName(name)), name);
    // 17 is the length of "DC_Zarvo_Tmp9999_" and 21 adds ".Tmp". What is left must be a prefix of
    // the table name, so shortening only cuts the end.
    EXPECT_TRUE(GetParam().Table.startsWith(name.mid(17, name.size() - 21)));
    EXPECT_TRUE(QFileInfo::exists(writer.IndexFileName()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongTableNameTest,
    ::testing::Values(LongNameCase{"Cyrillic128", QString(128, QChar(0x0416))},
                      LongNameCase{"Latin128", QString(128, QLatin1Char('x'))},
                      LongNameCase{"SurrogatePairs", QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70)}),
    [](const ::testing::TestParamInfo<LongNameCase>& Info) { return std::string(Info.param.Label); });

// The row of number Row that the buffering test stores: its text grows and
// shrinks, and one row is longer than the whole row buffer.
std::vector<TZarvoData> BufferedRow(int Row)
{
    // Row 2500 carries 1536 × 1024 = 1,572,864 bytes of text. Every other row carries Row % 600 +
    // 1 bytes of one letter, so row 601 has 2 bytes of 'd'.
    const int Length = Row == 2500 ? 1536 * 1024 : Row % 600 + 1;
    return {Int32Cell(Row), TextCell(QByteArray(Length, char('a' + Row % 26)))};
}

// Rows and entries are gathered in buffers and written in pieces: past the
// row buffer's size, past the entry buffer's count (so that links go back
// to entries already written) and with a row longer than the row buffer in
// the middle of a filled one, every block and entry arrives whole.
TEST_F(TDCResultWriterTest, EveryRowArrivesWholeAcrossBufferWrites)
{
    ASSERT_FALSE(FWriter.CreateFiles(FDir.path(), QStringLiteral("T")).isEmpty());
    constexpr int Rows = 5000;
    // The status cycles by Row % 5, so every status appears across all buffer fills.
    const int Statuses[] = {StatusIdentical, StatusDiffSource, StatusDiffTarget, StatusInSource, StatusInTarget};
    for (int Row = 0; Row < Rows; ++Row)
        Store(FWriter, BufferedRow(Row), Statuses[Row % 5]);
    Complete(FWriter, 0);
    FWriter.Close();
    EXPECT_EQ(FAlerts.Count(), 0);

    const QByteArray Index = FileBytes(FWriter.IndexFileName());
    const QByteArray Blocks = FileBytes(FWriter.RowFileName());
    // The index holds exactly one entry per row, with nothing after the last.
    ASSERT_EQ(Index.size(), EntryOffset(Rows));
    std::vector<TZarvoData> Cells;
    for (int Row = 0; Row < Rows; ++Row) {
        const TIndexData Entry = TIndexData::Parse(Index.constData() + EntryOffset(Row));
        // IDs run 0, 1, 2 and so on in storing order.
        ASSERT_EQ(Entry.ID, quint32(Row));
        ASSERT_EQ(Entry.Status, Statuses[Row % 5]) << "row " << Row;
        ASSERT_LE(Entry.Start + Entry.BlockLength(), Blocks.size()) << "row " << Row;
        // The entry's block must decode to the same cells, payload byte for byte, as the stored
        // row.
        ReadRowCells(std::span(Blocks.constData() + Entry.Start, Entry.BlockLength()), Cells, QStringLiteral("T"));
        const std::vector<TZarvoData> Expected = BufferedRow(Row);
        ASSERT_EQ(Cells.size(), Expected.size()) << "row " << Row;
        for (size_t Cell = 0; Cell < Cells.size(); ++Cell)
            ASSERT_EQ(QByteArrayView(Cells[Cell].Value(), Cells[Cell].PayloadSize()),
                QByteArrayView(Expected[Cell].Value(), Expected[Cell].PayloadSize()))
                << "row " << Row << ", cell " << Cell;
    }
    const TIndexData Last = TIndexData::Parse(Index.constData() + EntryOffset(Rows - 1));
    // The last block ends at the end of the row file, so no stray bytes follow it.
    EXPECT_EQ(Last.Start + Last.BlockLength(), Blocks.size());
}

TEST_F(TDCResultWriterTest, StopsAtTheLastEntryNumberWithAnAlert)
{
    ASSERT_FALSE(FWriter.CreateFiles(FDir.path(), QStringLiteral("T")).isEmpty());
    // With a limit of 2 entries, the third row is refused.
    FWriter.SetEntryLimit(2);
    Store(FWriter, {Int32Cell(1)}, StatusInSource);
    Store(FWriter, {Int32Cell(2)}, StatusInSource);

    EXPECT_FALSE(FWriter.StoreRow(std::vector{Int32Cell(3)}, StatusInSource));
    TDC_Result result;
    // After a refused row, completion fails too. Exactly one alert is raised for both calls.
    EXPECT_FALSE(FWriter.CompleteTable(0, &result));
    FWriter.Close();

    ASSERT_EQ(FAlerts.Count(), 1);
    EXPECT_EQ(FAlerts.Items(0)->AlertType, esBad);
    EXPECT_TRUE(FAlerts.Items(0)->Msg.startsWith(QStringLiteral("Data write failed for T|")));
    EXPECT_EQ(FileBytes(FWriter.IndexFileName()).left(TDataHeader::Size), IncompleteHeader());
}

TEST_F(TDCResultWriterTest, AHeaderWithoutAResultIsLost)
{
    ASSERT_FALSE(FWriter.CreateFiles(FDir.path(), QStringLiteral("T")).isEmpty());
    Store(FWriter, {Int32Cell(1)}, StatusInSource);

    // A null result makes completion fail with "Data Packet was lost", and the header stays
    // incomplete.
    EXPECT_FALSE(FWriter.CompleteTable(0, nullptr));
    FWriter.Close();
    ASSERT_EQ(FAlerts.Count(), 1);
    EXPECT_EQ(FAlerts.Items(0)->Msg, QStringLiteral("Data Packet was lost"));
    EXPECT_EQ(FileBytes(FWriter.IndexFileName()).left(TDataHeader::Size), IncompleteHeader());
}

TEST_F(TDCResultWriterTest, AHeaderAfterCloseHasNoStream)
{
    ASSERT_FALSE(FWriter.CreateFiles(FDir.path(), QStringLiteral("T")).isEmpty());
    FWriter.Close();
    TDC_Result result;

    // Once the files are closed, CompleteTable has no stream to write the header to.
    EXPECT_FALSE(FWriter.CompleteTable(0, &result));
    ASSERT_EQ(FAlerts.Count(), 1);
    EXPECT_EQ(FAlerts.Items(0)->Msg, QStringLiteral("Header data stream lost for T"));
}

// Rows stored under a file-size limit, in a child process so that the limit
// ends with it.
struct WriteFailureCase {
    const char* Label;
    int Rows;
    // Bytes of 'x' text in each row, beside one int cell.
    int TextBytes;
    // Picks which of the two failure points the case must hit.
    bool FailsWhileStoring;   // else the buffered rows fail when the table completes
};

void PrintTo(const WriteFailureCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> {};

// The child's checks, as an exit code: 0 when all held.
int StoreUnderFileSizeLimit(TDCResultWriter& Writer, TAlertList& Alerts, const WriteFailureCase& Case)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child. The limit is 4096 bytes for any file the child writes.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        // Exit codes 10 to 13 tell the parent which check failed.
        return 10;
    }
    const std::vector cells{Int32Cell(1), TextCell(QByteArray(Case.TextBytes, 'x'))};
    int stored = 0;
    while (stored < Case.Rows && Writer.StoreRow(cells, StatusInSource)) {
        ++stored;
    }
    // WhileStoring writes 100000 × 200 bytes, far past 4096, so storing must stop early.
    // WhenCompleting's 40 × 200 = 8000 bytes must all be accepted, and may fail only when
    // completing.
    if ((stored < Case.Rows) != Case.FailsWhileStoring) {
        return 11;
    }
    TDC_Result result;
    // Completion must fail and leave the writer not completed but failed.
    if (Writer.CompleteTable(0, &result) || Writer.Completed() || !Writer.Failed()) {
        return 12;
    }
    Writer.Close();
    if (Alerts.Count() != 1 || Alerts.Items(0)->AlertType != esBad ||
        !Alerts.Items(0)->Msg.startsWith(QStringLiteral("Data write failed for T|"))) {
        return 13;
    }
    return 0;
}

TEST_P(WriteFailureTest, EndsTheTableIncompleteWithAnAlert)
{
    QTemporaryDir dir;
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    ASSERT_FALSE(writer.CreateFiles(dir.path(), QStringLiteral("T")).isEmpty());

    // The child gets a copy of the writer with the files already open. The limit and the signal
    // setting end with the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(StoreUnderFileSizeLimit(writer, alerts, GetParam()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // No counter promises a row: the header still says incomplete.
    EXPECT_EQ(FileBytes(writer.IndexFileName()).left(TDataHeader::Size), IncompleteHeader());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WriteFailureTest,
    ::testing::Values(WriteFailureCase{"WhileStoring", 100000, 200, true},
                      WriteFailureCase{"WhenCompleting", 40, 200, false}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& Info) { return std::string(Info.param.Label); });

} // namespace

}  // namespace dc_result_writer_test
