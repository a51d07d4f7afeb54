#pragma once

#include <utility>

// Gives a variable a value for a scope and puts the old value back when the
// scope ends, also when an exception leaves it: state that a writer changes
// for one statement must not stay changed after a failure.
template <class T>
class TScopedValue {
public:
    TScopedValue(T& Variable, T Value) : FVariable(Variable), FSaved(Variable) { FVariable = std::move(Value); }
    ~TScopedValue() { FVariable = std::move(FSaved); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& FVariable;
    T FSaved;
};
