#pragma once

#include "app/run/started_main_call.h"

#include <functional>

// A worker's synchronisation call: Call runs on the main thread while the
// worker waits, as the run control's callbacks and progress reports do.
//
// The wait is bounded before the call starts: the main thread may itself be
// waiting for this worker, so the worker waits at most the start timeout
// (SetCallbackStartTimeout) and stops waiting as soon as GiveUp answers
// true; a call given up never runs later. Once the call has started, the
// main thread is running it, not waiting, and the worker waits for its end,
// so Call may read and write the worker's locals.
//
// The main thread must run its event loop for a call to start; it waits for
// workers through an event loop, never by blocking. Called on the main
// thread itself, Call runs at once. Without an application object nothing
// can run the call, and it is given up. Answers whether Call ran.
bool CallOnMainThread(const std::function<void()>& Call, const std::function<bool()>& GiveUp);

// Queues Run for the main thread and returns at once; queued work runs in
// the order it was queued. Without an application object it is dropped.
// Qt's own cross-thread signals would carry the work in Qt's event objects,
// whose hand-over ThreadSanitizer cannot see; this queue's it can.
void PostToMainThread(std::function<void()> Run);

// How long a worker waits for its call to start (30 s unless set).
void SetCallbackStartTimeout(int Milliseconds);
int CallbackStartTimeout();

// True on the thread of the application object (false without one).
bool OnMainThread();
