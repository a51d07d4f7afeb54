#pragma once

#include <functional>
#include <memory>

// A synchronisation call whose wait comes later: Start queues the call and
// returns at once, so that the worker goes on while the main thread runs it;
// Wait then waits as CallOnMainThread (main_thread_call.h) does, the start
// timeout counted from Start, and answers whether the call ran. Whatever the
// call reads or writes of the worker's stays untouched by the worker until
// Wait returned. A call never waited for must not outlive what it refers
// to: wait before those go. Defined with the call queue, in
// main_thread_call.cpp.
class TStartedMainCall {
public:
    TStartedMainCall() = default;
    // On the main thread itself Call runs at once.
    static TStartedMainCall Start(std::function<void()> Call);
    bool Wait(const std::function<bool()>& GiveUp);
    // Started and not yet waited for.
    bool Pending() const { return FState != nullptr || FRanAtOnce; }

private:
    struct TState;
    std::shared_ptr<TState> FState;
    bool FRanAtOnce = false;
};
