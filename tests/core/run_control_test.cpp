#include "core/run_control.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class TraceRingTest : public ::testing::Test {
protected:
    TraceRingTest() { ClearTraceCheckpoints(); }
    ~TraceRingTest() override
    {
        SetTracing(false);
        ClearTraceCheckpoints();
    }
};

TEST_F(TraceRingTest, RecordsNothingWhileTracingIsOff)
{
    SetTracing(false);
    LogCheckpoint(3801);
    EXPECT_TRUE(TraceCheckpoints().empty());
}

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

} // namespace
