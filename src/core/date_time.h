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

#include <cmath>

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

// The wall-clock moment of a day count; invalid when Value is not finite or
// lies beyond the years a QDate holds comfortably.
inline QDateTime QDateTimeFrom(TDateTime Value)
{
    constexpr double MSecsPerDay = 86400000.0;
    constexpr double MaxDays = 3.0e6;
    if (!std::isfinite(Value.Value) || std::fabs(Value.Value) > MaxDays) {
        return {};
    }
    // Rounded as a whole, so a fraction a hair short of midnight is the next day.
    const auto total = static_cast<qint64>(std::llround(Value.Value * MSecsPerDay));
    const auto msecsPerDay = static_cast<qint64>(MSecsPerDay);
    const qint64 days = total >= 0 ? total / msecsPerDay : -((-total + msecsPerDay - 1) / msecsPerDay);
    const auto msecs = static_cast<int>(total - days * msecsPerDay);
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}
