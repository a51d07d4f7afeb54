/*
 * Tests the checkpoint trace: a shared ring keeping the most recent numbers, per-thread lists that
 * the main thread gathers into a global list, and a moved list fed from logs at most a hundred
 * numbers at a time. Tracing state and both lists are shared by the whole process, so the fixtures
 * reset them before and after each test. Dumps list numbers newest first, each followed by a
 * comma, and stop after 102.
 */
#include "core/run_control.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace run_control_test {

namespace {

class TraceRingTest : public ::testing::Test {
protected:
    // Unpauses before clearing so each test starts out recording; the destructor repeats both
    // steps so no test hands a paused or filled ring to the next.
    TraceRingTest()
    {
        SetTracingPaused(false);
        ClearTraceCheckpoints();
    }
    ~TraceRingTest() override
    {
        SetTracingPaused(false);
        ClearTraceCheckpoints();
    }
};

// Builds Count consecutive numbers from From: TraceSequence(2, 3) gives 2, 3, 4. The move tests
// start destinations at a negative From so they never share a number with a source.
TTraceLog TraceSequence(int From, int Count)
{
    TTraceLog numbers(size_t(Count), 0);
    std::iota(numbers.begin(), numbers.end(), From);
    return numbers;
}

// Each dumped number ends in a comma, so counting commas counts numbers.
int TraceDumpCount(const QString& Text)
{
    return int(Text.count(u','));
}

TEST_F(TraceRingTest, RecordsNothingWhileTracingIsOff)
{
    SetTracing(false);
    LogCheckpoint(3801);
    EXPECT_TRUE(TraceCheckpoints().empty());
}

// Writing TraceRingSize + 3 numbers overwrites the three oldest, so the ring reads back from 4 up
// to the last number written.
TEST_F(TraceRingTest, KeepsTheLastNumbersOldestFirst)
{
    SetTracing(true);
    for (int i = 1; i <= TraceRingSize + 3; ++i) {
        LogCheckpoint(i);
    }
    const std::vector<int> numbers = TraceCheckpoints();
    ASSERT_EQ(numbers.size(), size_t(TraceRingSize));
    EXPECT_EQ(numbers.front(), 4);
    EXPECT_EQ(numbers.back(), TraceRingSize + 3);
}

// The ring holds 500 numbers, so writing 1 to 501 leaves exactly 2 to 501.
TEST_F(TraceRingTest, FiveHundredAndOneCheckpointsDropTheFirst)
{
    for (int i = 1; i <= 501; ++i) {
        LogCheckpoint(i);
    }
    const std::vector<int> numbers = TraceCheckpoints();
    EXPECT_EQ(numbers, TraceSequence(2, 500));
}

// While paused, TracingOn reads false and 2 is not recorded. Unpausing resumes recording without
// clearing, so 1 and 3 remain.
TEST_F(TraceRingTest, PausingStopsRecordingUntilItIsCleared)
{
    LogCheckpoint(1);
    SetTracingPaused(true);
    EXPECT_TRUE(TracingPaused());
    EXPECT_FALSE(TracingOn());
    LogCheckpoint(2);
    SetTracingPaused(false);
    LogCheckpoint(3);
    EXPECT_EQ(TraceCheckpoints(), std::vector<int>({1, 3}));
}

TEST_F(TraceRingTest, DumpsNewestFirstWithATrailingComma)
{
    // An empty ring dumps as an empty string, not as a lone comma.
    EXPECT_EQ(DumpTraceRing(), QString());
    for (int number : {7, 8, 9}) {
        LogCheckpoint(number);
    }
    EXPECT_EQ(DumpTraceRing(), QStringLiteral("9,8,7,"));
}

// 600 numbers fill the ring, but the dump keeps 102: from 600 down to 600 - 102 + 1 = 499.
TEST_F(TraceRingTest, DumpOfAFullRingGivesTheNewest102)
{
    for (int i = 1; i <= 600; ++i) {
        LogCheckpoint(i);
    }
    const QString dump = DumpTraceRing();
    EXPECT_EQ(TraceDumpCount(dump), 102);
    EXPECT_TRUE(dump.startsWith(QStringLiteral("600,599,")));
    EXPECT_TRUE(dump.endsWith(QStringLiteral(",499,")));
}

// Four threads log 100 numbers each while reading the ring. 400 fits within the 500 slots, so
// every concurrent write must survive.
TEST_F(TraceRingTest, ThreadsRecordWithoutLosingNumbers)
{
    SetTracing(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                LogCheckpoint(i);
                (void)TraceCheckpoints();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(TraceCheckpoints().size(), 400u);
}

// Workers keep their own lists without a lock while the ring is shared; at
// their end the main thread gathers the lists and dumps them.
TEST_F(TraceRingTest, EightThreadsTraceAtOnceAndTheirListsAreGathered)
{
    ThreadTraceList().Clear();
    constexpr int threadCount = 8;
    constexpr int perThread = 200;
    std::vector<TTraceLog> logs(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread writes the same number into the shared ring and into its own log; only that
        // thread touches its log until the join.
        threads.emplace_back([t, &logs] {
            for (int i = 0; i < perThread; ++i) {
                LogCheckpoint(t * 1000 + i);
                LogCheckpoint(logs[size_t(t)], t * 1000 + i);
                if (i % 50 == 0) {
                    (void)DumpTraceRing();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const TTraceLog& log : logs) {
        EXPECT_EQ(log.size(), size_t(perThread));
        AppendThreadTrace(log);
    }
    // 1600 shared writes overflow the ring, which keeps TraceRingSize numbers. The gathered list
    // keeps all 1600, and its dump begins with thread 7's last number, 7 * 1000 + 199 = 7199.
    EXPECT_EQ(TraceCheckpoints().size(), size_t(TraceRingSize));
    EXPECT_EQ(ThreadTraceList().Numbers().size(), size_t(threadCount * perThread));
    EXPECT_TRUE(DumpThreadTraces().startsWith(QStringLiteral("7199,7198,")));
    ThreadTraceList().Clear();
}

struct MoveCase {
    const char* Name;
    int SourceSize;
    int DestinationSize;
    int Moved;
};

class MoveTraceLogTest : public ::testing::TestWithParam<MoveCase> {};

// The expected destination is the old one followed by the first Moved source numbers: with 150
// numbers only 1 to 100 arrive, and 101 to 150 are dropped as the source is emptied.
TEST_P(MoveTraceLogTest, MovesTheOldestHundredAtMostAndEmptiesTheSource)
{
    const MoveCase& c = GetParam();
    TTraceLog source = TraceSequence(1, c.SourceSize);
    TTraceLog destination = TraceSequence(-c.DestinationSize, c.DestinationSize);
    TTraceLog expected = destination;
    expected.insert(expected.end(), source.begin(), source.begin() + c.Moved);

    MoveTraceLog(source, destination);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(destination, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MoveTraceLogTest,
                         ::testing::Values(MoveCase{"Empty", 0, 3, 0}, MoveCase{"Short", 7, 0, 7},
                                           MoveCase{"Hundred", 100, 2, 100}, MoveCase{"HundredAndFifty", 150, 5, 100}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

class GatheredTraceTest : public ::testing::Test {
protected:
    GatheredTraceTest()
    {
        ThreadTraceList().Clear();
        MovedTraceList().Clear();
    }
    ~GatheredTraceTest() override
    {
        ThreadTraceList().Clear();
        MovedTraceList().Clear();
    }
};

TEST_F(GatheredTraceTest, AppendThreadTraceKeepsWholeListsInOrder)
{
    AppendThreadTrace(TraceSequence(1, 3));
    AppendThreadTrace(TraceSequence(10, 2));
    EXPECT_EQ(ThreadTraceList().Numbers(), TTraceLog({1, 2, 3, 10, 11}));
    EXPECT_EQ(DumpThreadTraces(), QStringLiteral("11,10,3,2,1,"));
    EXPECT_EQ(DumpMovedTraces(), QString());
}

// Three moves of 150 add 100 each, so the moved list holds 300. Its dump has 202 entries and
// begins with the last number moved, 2100.
TEST_F(GatheredTraceTest, EachMoveIntoTheMovedListAddsAtMostAHundred)
{
    TTraceLog first = TraceSequence(1, 150);
    MoveTraceLog(first, MovedTraceList());
    TTraceLog second = TraceSequence(1001, 150);
    MoveTraceLog(second, MovedTraceList());
    TTraceLog third = TraceSequence(2001, 150);
    MoveTraceLog(third, MovedTraceList());

    EXPECT_TRUE(first.empty());
    EXPECT_EQ(MovedTraceList().Numbers().size(), 300u);
    const QString dump = DumpMovedTraces();
    EXPECT_EQ(TraceDumpCount(dump), 202);
    EXPECT_TRUE(dump.startsWith(QStringLiteral("2100,2099,")));
}

// 300 gathered numbers still dump as only 102.
TEST_F(GatheredTraceTest, ThreadDumpStopsAt102)
{
    AppendThreadTrace(TraceSequence(1, 300));
    EXPECT_EQ(TraceDumpCount(DumpThreadTraces()), 102);
}

} // namespace

}  // namespace run_control_test
