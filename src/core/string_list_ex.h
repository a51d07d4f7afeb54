#pragma once

#include "core/string_list.h"

// A string list that sorts and searches by the fixed name collation
// (CompareNames), as reserved-word and name lists shown to the user expect,
// alike on every machine.
class TStringListEx : public TStringList {
    Q_GADGET

public:
    TStringListEx() = default;

protected:
    int CompareStrings(const QString& S1, const QString& S2) const override;
};
