#include "core/date_time.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <limits>

namespace date_time_test {

struct DayCountCase {
    double Value;
    QDateTime Expected;
};

class DayCountTest : public ::testing::TestWithParam<DayCountCase> {};

TEST_P(DayCountTest, GivesTheWallClockMoment)
{
    EXPECT_EQ(QDateTimeFrom(TDateTime{GetParam().Value}), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Moments, DayCountTest, ::testing::Values(
    DayCountCase{0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
    DayCountCase{45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
    // Before the epoch the fraction still counts forward from the day's start,
    // as DateTimeFrom writes it.
    DayCountCase{-0.75, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    // A fraction a hair short of a whole day is the next midnight, not 24:00.
    DayCountCase{1.0 - 1e-12, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
    DayCountCase{-1.0 + 1e-12, QDateTime(QDate(1899, 12, 29), QTime(0, 0))},
    DayCountCase{std::numeric_limits<double>::quiet_NaN(), QDateTime()},
    DayCountCase{std::numeric_limits<double>::infinity(), QDateTime()},
    DayCountCase{1.0e9, QDateTime()}));

TEST(DayCountRoundTrip, KeepsTheMillisecond)
{
    const QDateTime moment(QDate(2026, 12, 15), QTime(14, 50, 46, 123));
    EXPECT_EQ(QDateTimeFrom(DateTimeFrom(moment)), moment);
}

}  // namespace date_time_test
