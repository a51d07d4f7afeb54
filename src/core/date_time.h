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

#include <QDate>
#include <QDateTime>

// The wall-clock date and time of Moment as a day count.
inline TDateTime DateTimeFrom(const QDateTime& Moment)
{
    constexpr double MSecsPerDay = 86400000.0;
    const auto days = static_cast<double>(QDate(1899, 12, 30).daysTo(Moment.date()));
    return TDateTime{days + Moment.time().msecsSinceStartOfDay() / MSecsPerDay};
}

inline TDateTime DateTimeNow()
{
    return DateTimeFrom(QDateTime::currentDateTime());
}
