#pragma once

#include <QByteArrayView>
#include <QMetaMethod>

#include <initializer_list>

class QObject;

// The run control's callbacks are Q_INVOKABLE methods (or slots) of the
// receiver, found by name at run time as the workers' event records name
// them. Each kind of callback has a fixed argument list (load_thread.h); a
// receiver declares the method with those parameter types.

// The receiver's method Name taking ArgCount arguments, the most derived
// class's first; an invalid method when there is none.
QMetaMethod FindCallback(const QObject* Receiver, QByteArrayView Name, int ArgCount);

// Calls Method on Receiver on the calling thread (the receiver's own) with
// the values that Args point to, in order, each read as the method's
// declared parameter type (a reference parameter writes back into it).
// Answers whether the method was called.
bool InvokeCallback(QObject* Receiver, const QMetaMethod& Method, std::initializer_list<void*> Args);
