#include "app/run/main_thread_call.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::atomic<int> MainCallStartTimeoutMs{30000};

// The calls waiting for the main thread. Qt's event queue only wakes the
// main thread; the calls themselves travel through this standard-locked
// queue, whose order ThreadSanitizer sees (Qt's own locks it cannot).
struct TMainCallJobs {
    std::mutex Lock;
    std::deque<std::function<void()>> Queue;
    // A worker may have queued the last calls and ended without a join the
    // sanitizer sees (Qt's threads are detached): the queue is emptied under
    // its lock at exit, so that its destruction comes after those calls.
    ~TMainCallJobs()
    {
        const std::lock_guard lock(Lock);
        Queue.clear();
    }
};
TMainCallJobs MainCallJobs;

void RunOneMainCallJob()
{
    std::function<void()> job;
    {
        const std::lock_guard lock(MainCallJobs.Lock);
        if (MainCallJobs.Queue.empty())
            return;
        job = std::move(MainCallJobs.Queue.front());
        MainCallJobs.Queue.pop_front();
    }
    job();
}

} // namespace

// The state of one call, shared by the worker and the main thread so that a
// call the worker gave up can still be taken off the queue safely.
struct TStartedMainCall::TState {
    enum TStage { Waiting, Running, Done, Abandoned };
    std::mutex Lock;
    std::condition_variable Changed;
    TStage Stage = Waiting;
    std::chrono::steady_clock::time_point Deadline;
};

bool OnMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void SetCallbackStartTimeout(int Milliseconds)
{
    MainCallStartTimeoutMs = Milliseconds;
}

int CallbackStartTimeout()
{
    return MainCallStartTimeoutMs;
}

void PostToMainThread(std::function<void()> Run)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const std::lock_guard lock(MainCallJobs.Lock);
    MainCallJobs.Queue.push_back(std::move(Run));
    QMetaObject::invokeMethod(app, [] { RunOneMainCallJob(); }, Qt::QueuedConnection);
}

bool CallOnMainThread(const std::function<void()>& Call, const std::function<bool()>& GiveUp)
{
    if (OnMainThread()) {
        Call();
        return true;
    }
    if (!QCoreApplication::instance() || (GiveUp && GiveUp()))
        return false;
    // The worker waits for the end, so the call may refer to its locals.
    return TStartedMainCall::Start([&Call] { Call(); }).Wait(GiveUp);
}

TStartedMainCall TStartedMainCall::Start(std::function<void()> Call)
{
    TStartedMainCall Started;
    if (OnMainThread()) {
        Call();
        Started.FRanAtOnce = true;
        return Started;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return Started;
    auto state = std::make_shared<TState>();
    state->Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(MainCallStartTimeoutMs.load());
    {
        // The wake-up is posted under the lock: Qt makes its functor here and
        // frees it on the main thread after RunOneMainCallJob took the lock.
        const std::lock_guard lock(MainCallJobs.Lock);
        MainCallJobs.Queue.push_back([state, Call = std::move(Call)] {
            {
                const std::lock_guard stageLock(state->Lock);
                if (state->Stage == TState::Abandoned)
                    return;
                state->Stage = TState::Running;
            }
            // The worker waits for the end whatever happens in the call.
            struct TMarkDone {
                TState& State;
                ~TMarkDone()
                {
                    const std::lock_guard stageLock(State.Lock);
                    State.Stage = TState::Done;
                    State.Changed.notify_all();
                }
            } markDone{*state};
            Call();
        });
        QMetaObject::invokeMethod(app, [] { RunOneMainCallJob(); }, Qt::QueuedConnection);
    }
    Started.FState = std::move(state);
    return Started;
}

bool TStartedMainCall::Wait(const std::function<bool()>& GiveUp)
{
    const std::shared_ptr<TState> state = std::exchange(FState, nullptr);
    if (!state)
        return std::exchange(FRanAtOnce, false);
    std::unique_lock lock(state->Lock);
    // Short steps, so that a stop or the closing application is seen soon.
    while (state->Stage == TState::Waiting && std::chrono::steady_clock::now() < state->Deadline
        && !(GiveUp && GiveUp())) {
        state->Changed.wait_until(
            lock, std::min(state->Deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
    if (state->Stage == TState::Waiting) {
        state->Stage = TState::Abandoned;
        return false;
    }
    state->Changed.wait(lock, [&] { return state->Stage == TState::Done; });
    return true;
}
