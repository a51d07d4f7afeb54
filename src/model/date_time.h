#pragma once

#include <QMetaType>

// A point in time as a day count from 30 December 1899 with the time of day
// as the fraction. Stored files and catalogs use this form, and writers must
// see it as a number, so it is kept apart from QDateTime.
struct TDateTime {
    double Value = 0;

    friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

Q_DECLARE_METATYPE(TDateTime)
