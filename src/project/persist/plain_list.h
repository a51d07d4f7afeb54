#pragma once

#include "core/persistent.h"

#include <QtGlobal>

#include <vector>

// A list of plain 32-bit values, such as the column widths of a layout. The
// settings documents store it as hexadecimal text rather than as elements.
class TList : public TPersistent {
    Q_GADGET

public:
    TList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Index faults throw std::out_of_range.
    qint32 Items(int Index) const;
    void Add(qint32 Value) { FItems.push_back(Value); }
    void Clear() { FItems.clear(); }
    // Index faults throw std::out_of_range.
    void Delete(int Index);
    const std::vector<qint32>& Values() const { return FItems; }

private:
    std::vector<qint32> FItems;
};

// Registers TList.
void RegisterPlainListClasses();
