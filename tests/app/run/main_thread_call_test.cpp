/*
 * Tests CallOnMainThread and TStartedMainCall, which run a callable on the main thread for a
 * worker. In most tests a std::thread hands over a lambda while the main thread pumps events
 * through ProcessUntil, then joins. The tests check that the worker sees the lambda's writes once
 * the call or Wait returns. They also check that a give-up predicate which is true before the main
 * thread processes events means the lambda never runs and false is returned. A TStartedMainCall
 * lets the worker go on while the call runs, and only its later Wait blocks.
 */
#include "app/run/main_thread_call.h"

#include "run_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace main_thread_call_test {

using run_test::ProcessUntil;

TEST(MainThreadCallTest, RunsOnTheMainThreadAndWritesBackBeforeTheWorkerGoesOn)
{
    // Only Returned is polled by the main thread while the worker runs, so only it is atomic; the
    // plain flags are read after join.
    std::atomic<bool> Returned{false};
    bool Ran = false;
    bool RanOnMain = false;
    int Value = 1;
    std::thread Worker([&] {
        Ran = CallOnMainThread(
            [&] {
                RanOnMain = OnMainThread();
                Value = 2;
            },
            nullptr);
        // The call has ended before CallOnMainThread returns.
        Value *= 10;
        Returned = true;
    });
    EXPECT_TRUE(ProcessUntil([&] { return Returned.load(); }));
    Worker.join();
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(RanOnMain);
    // 20 shows the order: the lambda's 2 was in place before the multiply, whereas a multiply
    // first would leave 2 and no call would leave 10.
    EXPECT_EQ(Value, 20);
}

TEST(MainThreadCallTest, CallGivenUpBeforeItStartsNeverRuns)
{
    std::atomic<bool> GiveUp{false};
    // Starts true so a false afterwards proves CallOnMainThread returned false.
    bool Ran = true;
    bool Called = false;
    std::thread Worker([&] {
        Ran = CallOnMainThread([&] { Called = true; }, [&] { return GiveUp.load(); });
    });
    // The main thread runs no events until the worker has given up.
    GiveUp = true;
    Worker.join();
    // Any call still posted would run here, so Called staying false shows the call was dropped,
    // not merely pending.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Ran);
    EXPECT_FALSE(Called);
}

TEST(MainThreadCallTest, OnTheMainThreadTheCallRunsAtOnce)
{
    bool Called = false;
    // On the main thread no events are pumped, yet Called is already set when this returns.
    EXPECT_TRUE(CallOnMainThread([&] { Called = true; }, nullptr));
    EXPECT_TRUE(Called);
}

TEST(MainThreadCallTest, AStartedCallRunsWhileTheWorkerGoesOnAndItsWaitEndsAfterIt)
{
    std::atomic<bool> WorkerWentOn{false};
    std::atomic<bool> Returned{false};
    bool SawWorkerGoOn = false;
    bool Ran = false;
    int Value = 1;
    std::thread Worker([&] {
        TStartedMainCall Call = TStartedMainCall::Start([&] {
            // The worker is not waiting: it gets on while this call runs.
            const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // The ten second deadline bounds the spin, so a Start that blocked the worker fails
            // SawWorkerGoOn instead of hanging.
            while (!WorkerWentOn.load() && std::chrono::steady_clock::now() < Deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            SawWorkerGoOn = WorkerWentOn.load();
            Value = 2;
        });
        WorkerWentOn = true;
        Ran = Call.Wait(nullptr);
        // The call has ended before Wait returns.
        Value *= 10;
        Returned = true;
    });
    EXPECT_TRUE(ProcessUntil([&] { return Returned.load(); }));
    Worker.join();
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(SawWorkerGoOn);
    EXPECT_EQ(Value, 20);
}

TEST(MainThreadCallTest, AStartedCallGivenUpBeforeItStartsNeverRuns)
{
    bool Ran = true;
    bool Called = false;
    std::thread Worker([&] {
        TStartedMainCall Call = TStartedMainCall::Start([&] { Called = true; });
        // The predicate is true from the start and no events run before join, so Wait must give
        // up.
        Ran = Call.Wait([] { return true; });
    });
    Worker.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Ran);
    EXPECT_FALSE(Called);
}

} // namespace main_thread_call_test
