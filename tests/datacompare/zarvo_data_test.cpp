/*
 * Tests TZarvoData cells and the block reader ReadRowCells. The value kind table is checked,
 * blocks built from cell heads and payloads are read back, and cut or oversized blocks must throw
 * an ESqlqrxError that names the file. Payloads of many lengths must keep their bytes through
 * copies, moves, growth and TakeValue. An index entry must find a block written past 8 GiB in a
 * real file. BlockOf builds blocks as the reader expects: each cell's fixed-size head followed
 * directly by its payload.
 */
#include "datacompare/zarvo_data.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_file_io.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zarvo_data_test {

using namespace DataCompareIndex;

namespace {

QByteArray BlockOf(const std::vector<TZarvoData>& Cells)
{
    QByteArray block;
    for (const TZarvoData& cell : Cells) {
        char head[TZarvoData::HeadSize];
        cell.WriteHead(head);
        block.append(head, sizeof head);
        // PayloadSize rather than ActualSz is used, so a NULL cell adds its head and no payload.
        block.append(cell.Value(), cell.PayloadSize());
    }
    return block;
}

TEST(ValueKindInfoTest, FindsEveryKnownCodeAndNoOther)
{
    int Found = 0;
    // All 256 codes are scanned. ValueKindInfo must return an entry whose Kind equals the code for
    // exactly as many codes as ValueKinds lists, and null for 0 and 255.
    for (int Code = 0; Code < 256; ++Code) {
        if (const TValueKindInfo* Info = ValueKindInfo(quint8(Code))) {
            EXPECT_EQ(int(Info->Kind), Code);
            ++Found;
        }
    }
    EXPECT_EQ(Found, int(ValueKinds().size()));
    EXPECT_EQ(ValueKindInfo(0), nullptr);
    EXPECT_EQ(ValueKindInfo(255), nullptr);
    EXPECT_EQ(ValueKindInfo(vkOraText122)->Rule, TPayloadRule::Utf16Text);
    EXPECT_EQ(ValueKindInfo(vkInt64)->Width, 8);
}

TEST(TZarvoDataTest, ReadsTheCellsOfABlockReusingItsBuffers)
{
    TZarvoData null;
    null.ValType = vkString;
    null.SetNull();
    const QByteArray block = BlockOf({Int32Cell(7), null, TextCell("abc", ZarvoDiffersBit)});
    // The vector starts with 5 cells; ReadRowCells must leave one per cell in the block, 3 here.
    std::vector<TZarvoData> cells(5);

    ReadRowCells(std::span(block.constData(), block.size()), cells, QStringLiteral("rows.Tmp"));

    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].ValType, vkInt32);
    // The int 7 comes back as its four little-endian bytes.
    EXPECT_EQ(QByteArray(cells[0].Value(), cells[0].ActualSz), QByteArray("\x07\0\0\0", 4));
    EXPECT_TRUE(cells[1].IsNull());
    EXPECT_EQ(cells[1].ActualSz, 0);
    EXPECT_TRUE(cells[2].Differs());
    // The spare bytes end a text read as a C string.
    EXPECT_STREQ(cells[2].Value(), "abc");
}

struct DamagedBlockCase {
    const char* Label;
    qsizetype Keep;   // bytes of the good block kept
};

// Lets gtest print a case by its label.
void PrintTo(const DamagedBlockCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class DamagedBlockTest : public ::testing::TestWithParam<DamagedBlockCase> {};

TEST_P(DamagedBlockTest, ThrowsNamingTheFile)
{
    // The good block is cut to its first Keep bytes; the labels say where each cut falls.
    const QByteArray block = BlockOf({Int32Cell(7), TextCell("abcdef")}).left(GetParam().Keep);
    std::vector<TZarvoData> cells;
    try {
        ReadRowCells(std::span(block.constData(), block.size()), cells, QStringLiteral("rows.Tmp"));
        // Reached only if nothing was thrown.
        FAIL() << "no error";
    } catch (const ESqlqrxError& Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("rows.Tmp")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, DamagedBlockTest,
                         ::testing::Values(DamagedBlockCase{"InsideAHead", 15}, DamagedBlockCase{"InsideAPayload", 22},
                                           DamagedBlockCase{"OneByteShort", 25}),
                         [](const ::testing::TestParamInfo<DamagedBlockCase>& Info) {
                             return std::string(Info.param.Label);
                         });

TEST(TZarvoDataTest, AHugeLengthInAHeadIsDamageNotARead)
{
    QByteArray block = BlockOf({TextCell("ab")});
    // Bytes 2 to 5 become FF FF FF 7F, which as a little-endian 32-bit length is 2147483647, far
    // beyond the block. The reader must throw rather than read past the block.
    block[2] = '\xFF';
    block[3] = '\xFF';
    block[4] = '\xFF';
    block[5] = '\x7F';
    std::vector<TZarvoData> cells;
    EXPECT_THROW(ReadRowCells(std::span(block.constData(), block.size()), cells, QStringLiteral("rows.Tmp")),
                 ESqlqrxError);
}

// A payload lies in the cell or in a buffer of its own by its length: every
// length keeps its bytes through growing, copies and moves, and the moved-from
// cell stays usable.
class CellPayloadTest : public ::testing::TestWithParam<int> {};

QByteArray PatternOf(int Size)
{
    // The bytes cycle through 'A' to 'W', 23 letters, so a byte out of place shows in the
    // comparison.
    QByteArray Bytes(Size, '\0');
    for (int I = 0; I < Size; ++I)
        Bytes[I] = char('A' + I % 23);
    return Bytes;
}

TZarvoData CellOf(const QByteArray& Bytes)
{
    TZarvoData Cell;
    Cell.ValType = vkVarBytes;
    // A number form value travels with the payload, so the checks can see that it is copied too.
    Cell.NumForm[0] = 3;
    Cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
    return Cell;
}

void ExpectHolds(const TZarvoData& Cell, const QByteArray& Bytes)
{
    // Checks the kind, number form, length and bytes, plus two zero bytes after the payload and
    // room at least as large as the length.
    EXPECT_EQ(Cell.ValType, vkVarBytes);
    EXPECT_EQ(Cell.NumForm[0], 3);
    ASSERT_EQ(Cell.ActualSz, Bytes.size());
    EXPECT_EQ(QByteArray(Cell.Value(), Bytes.size()), Bytes);
    // The spare bytes end a text read as a C string.
    EXPECT_EQ(Cell.Value()[Bytes.size()], '\0');
    EXPECT_EQ(Cell.Value()[Bytes.size() + 1], '\0');
    EXPECT_GE(Cell.Sz(), Cell.ActualSz);
}

TEST_P(CellPayloadTest, KeepsItsBytesThroughCopiesAndMoves)
{
    const QByteArray Bytes = PatternOf(GetParam());
    const TZarvoData Cell = CellOf(Bytes);
    ExpectHolds(Cell, Bytes);

    TZarvoData Copy(Cell);
    ExpectHolds(Copy, Bytes);
    // Writing to the copy must leave the original unchanged.
    Copy.Value()[0] = 'z';
    ExpectHolds(Cell, Bytes);   // the copy has a buffer of its own

    TZarvoData Moved(std::move(Copy));
    // The moved-to cell is filled again, and the moved-from Copy must take a new payload.
    Moved.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
    ExpectHolds(Moved, Bytes);
    Copy.SetPayload("re-used", 7);
    EXPECT_EQ(QByteArray(Copy.Value(), 7), QByteArray("re-used"));

    TZarvoData Assigned = CellOf(PatternOf(90));
    Assigned = Cell;
    ExpectHolds(Assigned, Bytes);
    TZarvoData MoveAssigned = CellOf(PatternOf(3));
    MoveAssigned = std::move(Assigned);
    ExpectHolds(MoveAssigned, Bytes);

    // Cells in a vector move as it grows.
    std::vector<TZarvoData> Row;
    // Nine pushes make the vector reallocate, so the cells are moved as it grows.
    for (int I = 0; I < 9; ++I)
        Row.push_back(Cell);
    for (const TZarvoData& Each : Row)
        ExpectHolds(Each, Bytes);
}

TEST_P(CellPayloadTest, GrowingKeepsTheBytesAndZeroesTheNewRoom)
{
    const QByteArray Bytes = PatternOf(GetParam());
    TZarvoData Cell = CellOf(Bytes);
    for (const int More : {1, 30, 200}) {
        // For a 25-byte payload the room grows to 26, 55 and 225, and each time the old bytes stay
        // and the new room is zero.
        Cell.Reserve(static_cast<qint32>(Bytes.size()) + More);
        EXPECT_EQ(QByteArray(Cell.Value(), Bytes.size()), Bytes) << More;
        EXPECT_EQ(QByteArray(Cell.Value() + Bytes.size(), More), QByteArray(More, '\0')) << More;
    }
    // A shorter value keeps the larger buffer.
    const qint32 Room = Cell.Sz();
    Cell.SetPayload("ab", 2);
    EXPECT_EQ(Cell.Sz(), Room);
    EXPECT_STREQ(Cell.Value(), "ab");
}

// A cell that takes a value holds it exactly whatever it held before (never
// set, short, in a buffer of its own, long, NULL), and the cell it came from
// keeps its kind and number form and can be filled again.
TEST_P(CellPayloadTest, TakingAValueHoldsItWhateverTheCellHeldBefore)
{
    const QByteArray Bytes = PatternOf(GetParam());
    // Before is -1 for a cell never set, 0 for NULL, and otherwise the length of an earlier
    // payload.
    for (const int Before : {-1, 0, 5, 40, 1000}) {
        TZarvoData Taker;
        if (Before == 0)
            Taker.SetNull();
        else if (Before > 0)
            Taker = CellOf(PatternOf(Before));
        TZarvoData Giver = CellOf(Bytes);
        Giver.Status = ZarvoDiffersBit;
        Taker.TakeValue(Giver);
        EXPECT_EQ(Taker.Status, ZarvoDiffersBit);
        ExpectHolds(Taker, Bytes);
        EXPECT_EQ(Giver.ValType, vkVarBytes);
        EXPECT_EQ(Giver.NumForm[0], 3);
        // Seven bytes longer and in lower case, so the refill differs from the first payload in
        // both length and content.
        const QByteArray Next = PatternOf(GetParam() + 7).toLower();
        Giver.SetPayload(Next.constData(), static_cast<qint32>(Next.size()));
        ExpectHolds(Giver, Next);
        ExpectHolds(Taker, Bytes);   // the two share no buffer
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, CellPayloadTest, ::testing::Values(0, 1, 8, 25, 26, 27, 40, 300));

// The head comes over as it is: a NULL stays NULL and a length below 0
// stays, without a payload.
TEST(TZarvoDataTest, TakingAValueKeepsItsStateAndLength)
{
    // With a NULL giver, a length of 0 or -1 must come across unchanged with no payload, and the
    // kind must stay vkVarBytes.
    for (const qint32 Length : {0, -1}) {
        TZarvoData Giver = CellOf(PatternOf(300));
        Giver.SetNull();
        Giver.ActualSz = Length;
        TZarvoData Taker = CellOf(PatternOf(12));
        Taker.TakeValue(Giver);
        EXPECT_TRUE(Taker.IsNull());
        EXPECT_EQ(Taker.ActualSz, Length);
        EXPECT_EQ(Taker.PayloadSize(), 0);
        EXPECT_EQ(Taker.ValType, vkVarBytes);
    }
}

TEST(TZarvoDataTest, ANegativeRoomIsRefused)
{
    TZarvoData Cell;
    // Reserve(-1) throws invalid_argument and leaves the room at 0.
    EXPECT_THROW(Cell.Reserve(-1), std::invalid_argument);
    EXPECT_EQ(Cell.Sz(), 0);
}

TEST(TIndexDataTest, FindsABlockBeyondFourGiBFromItsEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.Tmp"));
    // O_EXCL makes the open fail if the file exists; writing at a large offset leaves everything
    // before it as a hole.
    const TUniqueFd file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0600));
    ASSERT_TRUE(file.IsOpen());
    // The block straddles 8 GiB, so the low 32 bits of its end wrap around.
    const qint64 start = (qint64(1) << 33) - 4;
    const QByteArray block = BlockOf({Int32Cell(77)});
    ASSERT_TRUE(PWriteAll(file.Get(), block.constData(), block.size(), start));

    TIndexData entry;
    entry.Start = start;
    // EndOfRec keeps only the low 32 bits: 8589934588 becomes 4294967292, and adding the block
    // size wraps past zero. BlockLength must still give the block size.
    entry.EndOfRec = static_cast<quint32>(start) + static_cast<quint32>(block.size());
    char bytes[TIndexData::Size];
    entry.Serialise(bytes);
    const TIndexData read = TIndexData::Parse(bytes);

    ASSERT_EQ(read.BlockLength(), static_cast<quint32>(block.size()));
    std::vector<char> back(read.BlockLength());
    ASSERT_EQ(PReadUpTo(file.Get(), back.data(), back.size(), read.Start), qint64(back.size()));
    std::vector<TZarvoData> cells;
    ReadRowCells(back, cells, path);
    ASSERT_EQ(cells.size(), 1u);
    // 77 is 0x4D, stored as four little-endian bytes.
    EXPECT_EQ(QByteArray(cells[0].Value(), 4), QByteArray("\x4D\0\0\0", 4));
}

} // namespace

}  // namespace zarvo_data_test
