#include "datacompare/dc_row_pipe.h"

#include "datacompare/base_data_reader.h"
#include "datacompare/dc_test_support.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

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
};

class RowPipeEndTest : public ::testing::TestWithParam<TEndCase> {};

// Rows read before a failure reach the merge, then the stream ends saying
// why.
TEST_P(RowPipeEndTest, RowsBeforeAFailureArriveThenTheEndTellsWhy)
{
    const TEndCase& Case = GetParam();
    TCountingReader Reader;
    TRowPipe Pipe(Reader, 4);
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
        TEndCase{"FirstFillFails", -1, 0, 0, TRowPipe::TEnd::Fatal}),
    [](const ::testing::TestParamInfo<TEndCase>& Info) { return std::string(Info.param.Name); });

} // namespace
