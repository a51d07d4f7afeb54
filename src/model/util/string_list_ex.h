#pragma once

#include "model/util/string_list.h"

#include <QCollator>

// A string list that sorts and searches in the order of the user's locale,
// as reserved-word and name lists shown to the user expect.
class TStringListEx : public TStringList {
    Q_GADGET

public:
    TStringListEx() = default;

protected:
    int CompareStrings(const QString& S1, const QString& S2) const override;

private:
    // The locale in force when the list was made; a list is used by one
    // thread at a time, so the lazily adjusted case setting needs no lock.
    mutable QCollator FCollator;
};
