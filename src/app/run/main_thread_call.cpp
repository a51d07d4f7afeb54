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

namespace {

std::atomic<int> MainCallStartTimeoutMs{30000};

// The calls waiting for the main thread. Qt's event queue only wakes the
// main thread; the calls themselves travel through this standard-locked
// queue, whose order ThreadSanitizer sees (Qt's own locks it cannot).
std::mutex MainCallJobsLock;
std::deque<std::function<void()>> MainCallJobs;

void RunOneMainCallJob()
{
    std::function<void()> job;
    {
        const std::lock_guard lock(MainCallJobsLock);
        if (MainCallJobs.empty())
            return;
        job = std::move(MainCallJobs.front());
        MainCallJobs.pop_front();
    }
    job();
}

// The state of one call, shared by the worker and the main thread so that a
// call the worker gave up can still be taken off the queue safely.
struct TMainCallState {
    enum TStage { Waiting, Running, Done, Abandoned };
    std::mutex Lock;
    std::condition_variable Changed;
    TStage Stage = Waiting;
};

} // namespace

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
    const std::lock_guard lock(MainCallJobsLock);
    MainCallJobs.push_back(std::move(Run));
    QMetaObject::invokeMethod(app, [] { RunOneMainCallJob(); }, Qt::QueuedConnection);
}

bool CallOnMainThread(const std::function<void()>& Call, const std::function<bool()>& GiveUp)
{
    if (OnMainThread()) {
        Call();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || (GiveUp && GiveUp()))
        return false;

    auto state = std::make_shared<TMainCallState>();
    {
        // The wake-up is posted under the lock: Qt makes its functor here and
        // frees it on the main thread after RunOneMainCallJob took the lock.
        const std::lock_guard lock(MainCallJobsLock);
        MainCallJobs.push_back([state, &Call] {
            {
                const std::lock_guard stageLock(state->Lock);
                if (state->Stage == TMainCallState::Abandoned)
                    return;
                state->Stage = TMainCallState::Running;
            }
            // The worker waits for the end whatever happens in the call.
            struct TMarkDone {
                TMainCallState& State;
                ~TMarkDone()
                {
                    const std::lock_guard stageLock(State.Lock);
                    State.Stage = TMainCallState::Done;
                    State.Changed.notify_all();
                }
            } markDone{*state};
            Call();
        });
        QMetaObject::invokeMethod(app, [] { RunOneMainCallJob(); }, Qt::QueuedConnection);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(MainCallStartTimeoutMs.load());
    std::unique_lock lock(state->Lock);
    // Short steps, so that a stop or the closing application is seen soon.
    while (state->Stage == TMainCallState::Waiting && std::chrono::steady_clock::now() < deadline
        && !(GiveUp && GiveUp())) {
        state->Changed.wait_until(
            lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
    if (state->Stage == TMainCallState::Waiting) {
        state->Stage = TMainCallState::Abandoned;
        return false;
    }
    state->Changed.wait(lock, [&] { return state->Stage == TMainCallState::Done; });
    return true;
}
