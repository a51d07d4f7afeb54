#pragma once

#include <QtGlobal>

// Calendar arithmetic of the proleptic Gregorian calendar (as QDate counts)
// without a calendar object, for the row loops that turn a date per row and
// field into a number.

constexpr bool IsLeapYear(int Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

// Days of Month (1-12) in Year.
constexpr int DaysInMonth(int Year, int Month)
{
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

// True for a day of the calendar from the year 1 on.
constexpr bool IsCivilDate(int Year, int Month, int Day)
{
    return Year >= 1 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month);
}

// A day's number in a count whose differences are days: subtract the
// number of a day of reference.
constexpr qint64 CivilDays(int Year, int Month, int Day)
{
    // Years start in March, so that the leap day ends one.
    const int Y = Month <= 2 ? Year - 1 : Year;
    const int Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int YearOfEra = Y - Era * 400;
    const int DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
    const int DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return qint64(Era) * 146097 + DayOfEra;
}
