#include "datacompare/dc_row_pipe.h"

#include "datacompare/base_data_reader.h"
#include "datacompare/dc_test_support.h"

#include <QByteArrayView>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace dc_row_pipe_test {

namespace {

// Rows 0, 1, 2 ... of an int cell and a text cell that grows with the row,
// so that a buffer overwritten by a later row shows in both cells.
class TCountingReader : public TBaseDataReader {
public:
    int Rows = 0;
    // The Next that moves to this row fails; -1 none.
    int FailingNext = -1;
    // Filling this row fails fatally; -1 none.
    int FatalFill = -1;
    // The thread each row was filled on.
    std::thread::id FilledOn;
    // Called on the reading thread before each row is filled, with the row.
    std::function<void(int)> BeforeFill;

    void Restart(int Count)
    {
        Rows = Count;
        FPos = 0;
        FReadFailed = false;
        FErrorState = esNone;
    }
    bool Eof() const override { return FPos >= Rows || FReadFailed; }
    qint64 FillRecData() override
    {
        FilledOn = std::this_thread::get_id();
        if (BeforeFill)
            BeforeFill(FPos);
        if (FPos == FatalFill) {
            FErrorState = esFatal;
            return 0;
        }
        FRecData.resize(2);
        FRecData[0] = Int32Cell(FPos);
        FRecData[1] = TextCell(QByteArray(FPos % 50 + 1, char('a' + FPos % 26)));
        return RowBlockLength(FRecData);
    }
    void Next() override
    {
        if (FPos + 1 == FailingNext) {
            FReadFailed = true;
            return;
        }
        ++FPos;
    }

private:
    int FPos = 0;
};

qint32 KeyOf(const std::vector<TZarvoData>& Row)
{
    return qFromLittleEndian<qint32>(Row.at(0).Value());
}

bool IsRow(const std::vector<TZarvoData>& Row, qint32 Key)
{
    return Row.size() == 2 && KeyOf(Row) == Key && Row[1].PayloadSize() == Key % 50 + 1
           && Row[1].Value()[0] == char('a' + Key % 26);
}

// Takes the rows left in the stream, checking that they go on from First
// in order; the rows taken.
int TakeInOrder(TRowPipe& Pipe, int First)
{
    int Seen = First;
    while (std::vector<TZarvoData>* Row = Pipe.Front()) {
        EXPECT_TRUE(IsRow(*Row, Seen)) << "row " << Seen << " got " << KeyOf(*Row);
        if (!IsRow(*Row, Seen))
            break;
        Pipe.Pop();
        ++Seen;
    }
    return Seen - First;
}

class RowPipeTest : public ::testing::TestWithParam<int> {
protected:
    TCountingReader Reader;
};

// Every row arrives once and in order, however often the ring wraps, and
// the row moved past keeps its buffer while the reader runs ahead.
TEST_P(RowPipeTest, DeliversEveryRowInOrderAndKeepsThePreviousOne)
{
    TRowPipe Pipe(Reader, GetParam());
    for (const int Rows : {2000, 0, 3}) {
        Pipe.Run([&] { Reader.Restart(Rows); });
        Pipe.Start();
        const std::vector<TZarvoData>* Previous = nullptr;
        int Seen = 0;
        while (std::vector<TZarvoData>* Row = Pipe.Front()) {
            ASSERT_TRUE(IsRow(*Row, Seen)) << "row " << Seen << " got " << KeyOf(*Row);
            if (Previous != nullptr) {
                ASSERT_TRUE(IsRow(*Previous, Seen - 1)) << "the previous row of " << Seen << " was overwritten";
            }
            Previous = Row;
            Pipe.Pop();
            ++Seen;
        }
        EXPECT_EQ(Seen, Rows);
        EXPECT_EQ(Pipe.End(), TRowPipe::TEnd::AtEnd);
        EXPECT_NE(Reader.FilledOn, std::this_thread::get_id());
        Pipe.Stop();
    }
}

// A stream stopped midway leaves nothing behind for the next one.
TEST_P(RowPipeTest, StreamStoppedMidwayLeavesNoRowsForTheNext)
{
    TRowPipe Pipe(Reader, GetParam());
    Pipe.Run([&] { Reader.Restart(500); });
    Pipe.Start();
    for (int I = 0; I < 7; ++I) {
        ASSERT_NE(Pipe.Front(), nullptr);
        Pipe.Pop();
    }
    Pipe.Stop();
    Pipe.Run([&] { Reader.Restart(5); });
    Pipe.Start();
    for (int I = 0; I < 5; ++I) {
        const std::vector<TZarvoData>* Row = Pipe.Front();
        ASSERT_NE(Row, nullptr);
        EXPECT_TRUE(IsRow(*Row, I));
        Pipe.Pop();
    }
    EXPECT_EQ(Pipe.Front(), nullptr);
    EXPECT_EQ(Pipe.End(), TRowPipe::TEnd::AtEnd);
}

INSTANTIATE_TEST_SUITE_P(Capacity, RowPipeTest, ::testing::Values(1, 2, 7, 256));

struct TEndCase {
    const char* Name;
    int FailingNext;
    int FatalFill;
    int Delivered;
    TRowPipe::TEnd End;
    // 4 passes each row on its own; 1024 publishes rows 16 at a time, so
    // that the reader ends inside a batch.
    int Capacity = 4;
};

class RowPipeEndTest : public ::testing::TestWithParam<TEndCase> {};

// Rows read before a failure reach the merge, then the stream ends saying
// why.
TEST_P(RowPipeEndTest, RowsBeforeAFailureArriveThenTheEndTellsWhy)
{
    const TEndCase& Case = GetParam();
    TCountingReader Reader;
    TRowPipe Pipe(Reader, Case.Capacity);
    Pipe.Run([&] {
        Reader.Restart(40);
        Reader.FailingNext = Case.FailingNext;
        Reader.FatalFill = Case.FatalFill;
    });
    Pipe.Start();
    int Seen = 0;
    while (const std::vector<TZarvoData>* Row = Pipe.Front()) {
        EXPECT_TRUE(IsRow(*Row, Seen));
        Pipe.Pop();
        ++Seen;
    }
    EXPECT_EQ(Seen, Case.Delivered);
    EXPECT_EQ(Pipe.End(), Case.End);
}

INSTANTIATE_TEST_SUITE_P(Ends, RowPipeEndTest,
    ::testing::Values(TEndCase{"AllRows", -1, -1, 40, TRowPipe::TEnd::AtEnd},
        TEndCase{"NextFails", 13, -1, 13, TRowPipe::TEnd::ReadFailed},
        TEndCase{"FirstNextFails", 1, -1, 1, TRowPipe::TEnd::ReadFailed},
        TEndCase{"FillFails", -1, 21, 21, TRowPipe::TEnd::Fatal},
        TEndCase{"FirstFillFails", -1, 0, 0, TRowPipe::TEnd::Fatal},
        TEndCase{"AllRowsEndInsideABatch", -1, -1, 40, TRowPipe::TEnd::AtEnd, 1024},
        TEndCase{"NextFailsInsideABatch", 13, -1, 13, TRowPipe::TEnd::ReadFailed, 1024},
        TEndCase{"NextFailsAfterABatch", 17, -1, 17, TRowPipe::TEnd::ReadFailed, 1024},
        TEndCase{"FillFailsAtABatchStart", -1, 16, 16, TRowPipe::TEnd::Fatal, 1024},
        TEndCase{"FillFailsInsideABatch", -1, 21, 21, TRowPipe::TEnd::Fatal, 1024}),
    [](const ::testing::TestParamInfo<TEndCase>& Info) { return std::string(Info.param.Name); });

struct TBatchCase {
    int Capacity;
    int Rows;
};

class RowPipeBatchTest : public ::testing::TestWithParam<TBatchCase> {};

// Rows pass in batches (published, then given back, several at a time): a
// stream that ends anywhere in or at the edge of a batch, of the read-ahead
// or of the ring delivers every row, and the next stream starts clean.
TEST_P(RowPipeBatchTest, StreamEndingAnywhereInABatchDeliversEveryRow)
{
    const TBatchCase& Case = GetParam();
    TCountingReader Reader;
    TRowPipe Pipe(Reader, Case.Capacity);
    for (const int Rows : {Case.Rows, 3}) {
        Pipe.Run([&] { Reader.Restart(Rows); });
        Pipe.Start();
        EXPECT_EQ(TakeInOrder(Pipe, 0), Rows);
        EXPECT_EQ(Pipe.End(), TRowPipe::TEnd::AtEnd);
        EXPECT_EQ(Pipe.Front(), nullptr);
        Pipe.Stop();
    }
}

// Capacity 1024 publishes 16 rows at a time and gives 128 buffers back at a
// time, capacity 256 four and 32.
INSTANTIATE_TEST_SUITE_P(Edges, RowPipeBatchTest,
    ::testing::Values(TBatchCase{1024, 1}, TBatchCase{1024, 15}, TBatchCase{1024, 16}, TBatchCase{1024, 17},
        TBatchCase{1024, 127}, TBatchCase{1024, 128}, TBatchCase{1024, 129}, TBatchCase{1024, 1024},
        TBatchCase{1024, 1025}, TBatchCase{1024, 1026}, TBatchCase{1024, 5000}, TBatchCase{256, 3},
        TBatchCase{256, 4}, TBatchCase{256, 5}, TBatchCase{256, 257}, TBatchCase{256, 258}),
    [](const ::testing::TestParamInfo<TBatchCase>& Info) {
        return "Capacity" + std::to_string(Info.param.Capacity) + "Rows" + std::to_string(Info.param.Rows);
    });

// Rows whose width changes and whose values move between short, long and
// very long (past what a cell takes in itself, and past what the ring copies
// rather than hands over) and NULL, so that each slot of the ring holds, in
// turn, values of every kind.
class TVaryingReader : public TBaseDataReader {
public:
    static constexpr int Rows = 700;

    static std::vector<TZarvoData> RowOf(int Row)
    {
        std::vector<TZarvoData> Cells{Int32Cell(Row)};
        const int Width = Row % 7 == 3 ? 1 : Row % 5 == 0 ? 3 : 2;
        for (int Cell = 1; Cell < Width; ++Cell) {
            static constexpr int Lengths[] = {3, 0, 40, 300, 1000, 26, 257};
            const int Length = Lengths[(Row + Cell) % 7];
            if ((Row + Cell) % 11 == 0)
                Cells.push_back(NullCell(vkString));
            else
                Cells.push_back(TextCell(QByteArray(Length, char('a' + (Row + Cell) % 26))));
        }
        return Cells;
    }
    bool Eof() const override { return FPos >= Rows; }
    qint64 FillRecData() override
    {
        // The cells are refilled in place, as a reader reuses its own.
        const std::vector<TZarvoData> Cells = RowOf(FPos);
        FRecData.resize(Cells.size());
        for (size_t I = 0; I < Cells.size(); ++I) {
            if (Cells[I].IsNull())
                FRecData[I].SetNull();
            else
                FRecData[I].SetPayload(Cells[I].Value(), Cells[I].ActualSz);
            FRecData[I].ValType = Cells[I].ValType;
        }
        return RowBlockLength(FRecData);
    }
    void Next() override { ++FPos; }

private:
    int FPos = 0;
};

bool SameRow(const std::vector<TZarvoData>& Row, const std::vector<TZarvoData>& Expected)
{
    if (Row.size() != Expected.size())
        return false;
    for (size_t I = 0; I < Row.size(); ++I) {
        const TZarvoData& A = Row[I];
        const TZarvoData& B = Expected[I];
        if (A.ValType != B.ValType || A.Status != B.Status || A.ActualSz != B.ActualSz
            || QByteArrayView(A.Value(), A.PayloadSize()) != QByteArrayView(B.Value(), B.PayloadSize()))
            return false;
        if (!A.IsNull() && (A.Value()[A.PayloadSize()] != 0 || A.Value()[A.PayloadSize() + 1] != 0))
            return false;
    }
    return true;
}

// Every row arrives exactly as read, and the row moved past stays intact,
// whatever the slot it passes through held before.
TEST(RowPipeValuesTest, RowsOfChangingWidthsAndLengthsArriveExactly)
{
    for (const int Capacity : {1, 5, 64}) {
        TVaryingReader Reader;
        TRowPipe Pipe(Reader, Capacity);
        Pipe.Start();
        const std::vector<TZarvoData>* Previous = nullptr;
        int Seen = 0;
        while (const std::vector<TZarvoData>* Row = Pipe.Front()) {
            ASSERT_TRUE(SameRow(*Row, TVaryingReader::RowOf(Seen))) << "row " << Seen << ", capacity " << Capacity;
            if (Previous != nullptr) {
                ASSERT_TRUE(SameRow(*Previous, TVaryingReader::RowOf(Seen - 1)))
                    << "the previous row of " << Seen << " changed, capacity " << Capacity;
            }
            Previous = Row;
            Pipe.Pop();
            ++Seen;
        }
        EXPECT_EQ(Seen, TVaryingReader::Rows);
        EXPECT_EQ(Pipe.End(), TRowPipe::TEnd::AtEnd);
    }
}

// A reader that pauses now and then lets the merge run dry and fall asleep
// in the middle of a batch: the rows read meanwhile wake it, and so does the
// end, also when it is a failure.
TEST(RowPipeWaitTest, MergeAsleepOnASlowReaderGetsEveryRowThenTheEnd)
{
    for (const int FailingNext : {-1, 301}) {
        TCountingReader Reader;
        TRowPipe Pipe(Reader, 1024);
        Pipe.Run([&] {
            Reader.Restart(600);
            Reader.FailingNext = FailingNext;
            Reader.BeforeFill = [](int Row) {
                if (Row % 100 == 7)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
        });
        Pipe.Start();
        EXPECT_EQ(TakeInOrder(Pipe, 0), FailingNext < 0 ? 600 : FailingNext);
        EXPECT_EQ(Pipe.End(), FailingNext < 0 ? TRowPipe::TEnd::AtEnd : TRowPipe::TEnd::ReadFailed);
        Pipe.Stop();
    }
}

// A gate on the rows a test's reader may start, opened from another thread.
class TRowGate {
public:
    // Holds the reading thread before Row until the gate lets it through.
    void Hold(int Row) const
    {
        while (FOpenTo.load() <= Row)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Lets rows before Rows through after a while, on a thread of its own.
    std::thread OpenLater(int Rows)
    {
        return std::thread([this, Rows] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            FOpenTo = Rows;
        });
    }

private:
    std::atomic<int> FOpenTo{0};
};

// A merge that stops taking rows leaves the reader asleep on a full ring,
// never further ahead than the ring; a stop then ends the stream, and the
// next stream starts clean.
TEST(RowPipeWaitTest, StopWhileTheReaderWaitsForRoom)
{
    TCountingReader Reader;
    std::atomic<int> Filled{0};
    TRowPipe Pipe(Reader, 64);
    Pipe.Run([&] {
        Reader.Restart(100000);
        Reader.BeforeFill = [&Filled](int) { ++Filled; };
    });
    Pipe.Start();
    for (int Row = 0; Row < 3; ++Row) {
        const std::vector<TZarvoData>* Cells = Pipe.Front();
        ASSERT_NE(Cells, nullptr);
        EXPECT_TRUE(IsRow(*Cells, Row));
        Pipe.Pop();
    }
    // 65 buffers, at most two of them given back, and the row filled
    // that waits for one.
    while (Filled.load() < 65)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(Filled.load(), 65 + 2 + 1) << "the reader read past the ring";
    Pipe.Stop();
    Pipe.Run([&] {
        Reader.Restart(20);
        Reader.BeforeFill = nullptr;
    });
    Pipe.Start();
    EXPECT_EQ(TakeInOrder(Pipe, 0), 20);
}

// A merge asleep on an empty ring is woken by the rows the reader brings;
// a stop while the reader is held inside a row waits for that row, then
// ends the stream, and the next stream starts clean.
TEST(RowPipeWaitTest, StopWhileTheReaderIsInsideARow)
{
    TCountingReader Reader;
    TRowGate Gate;
    TRowPipe Pipe(Reader, 4);
    Pipe.Run([&] {
        Reader.Restart(1000);
        Reader.BeforeFill = [&Gate](int Row) { Gate.Hold(Row); };
    });
    Pipe.Start();
    std::thread Opener = Gate.OpenLater(3);
    int Taken = 0;
    for (; Taken < 3; ++Taken) {
        const std::vector<TZarvoData>* Cells = Pipe.Front();
        if (Cells == nullptr || !IsRow(*Cells, Taken))
            break;
        Pipe.Pop();
    }
    Opener.join();
    EXPECT_EQ(Taken, 3);
    Opener = Gate.OpenLater(1000);
    Pipe.Stop();
    Opener.join();
    EXPECT_EQ(Pipe.Front(), nullptr);
    Pipe.Run([&] {
        Reader.Restart(5);
        Reader.BeforeFill = nullptr;
    });
    Pipe.Start();
    EXPECT_EQ(TakeInOrder(Pipe, 0), 5);
}

} // namespace

}  // namespace dc_row_pipe_test
