#include "core/civil_date.h"

#include <QDate>

#include <gtest/gtest.h>

namespace civil_date_test {

// Every day of four centuries around the Gregorian reform, the years
// around the first and the last ones: the count moves by one a day as
// QDate's, and only real calendar days are taken.
TEST(CivilDate, CountsTheDaysAsQDateDoes)
{
    const std::pair<int, int> Spans[] = {{1, 3}, {1582, 1982}, {9997, 9999}};
    for (const auto& [FirstYear, LastYear] : Spans) {
        const QDate First(FirstYear, 1, 1);
        const qint64 FirstCount = CivilDays(FirstYear, 1, 1);
        int Wrong = 0;
        for (QDate Day = First; Day.year() <= LastYear; Day = Day.addDays(1)) {
            if (!IsCivilDate(Day.year(), Day.month(), Day.day())
                || CivilDays(Day.year(), Day.month(), Day.day()) - FirstCount != First.daysTo(Day))
                ++Wrong;
        }
        EXPECT_EQ(Wrong, 0) << FirstYear << "-" << LastYear;
    }
}

TEST(CivilDate, RefusesWhatIsNoDayOfTheCalendar)
{
    struct Case {
        int Year, Month, Day;
        bool Civil;
    };
    const Case Cases[] = {
        {2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false}, {2024, 0, 1, false},
        {2024, 1, 0, false}, {0, 1, 1, false}, {-1, 1, 1, false}, {2024, -1, 1, false},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(IsCivilDate(C.Year, C.Month, C.Day), C.Civil) << C.Year << "-" << C.Month << "-" << C.Day;
        // QDate knows years before the first, which this calendar leaves out.
        if (C.Year >= 1)
            EXPECT_EQ(QDate(C.Year, C.Month, C.Day).isValid(), C.Civil) << C.Year << "-" << C.Month << "-" << C.Day;
    }
}

} // namespace civil_date_test
