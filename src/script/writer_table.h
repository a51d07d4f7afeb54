#pragma once

#include "script/script_steps.h"

#include <QHash>

#include <initializer_list>

// A dispatch table from the steps of a script to the writers of a
// manager: the managers keep their step dispatch as data, one table per
// half of an item, instead of long switch statements.
template <class TWriter>
class TWriterTable {
public:
    TWriterTable& Add(std::initializer_list<TDescription> Steps, TWriter Writer)
    {
        for (const TDescription step : Steps) {
            FWriters.insert(int(step), Writer);
        }
        return *this;
    }
    // nullptr for a step without a writer.
    TWriter Find(TDescription Step) const { return FWriters.value(int(Step), nullptr); }

private:
    QHash<int, TWriter> FWriters;
};
