/*
 * Parses the Oracle side's date and time texts into year, month, day, seconds of the day,
 * nanoseconds and an optional offset, then orders two of them as moments. Parse reads the text
 * left to right with Digits and Skip and fails on any leftover character. Texts without a zone are
 * ordered field by field. When either text has a zone, both are turned into seconds since a Julian
 * day on the server's calendar, shifted by their offsets.
 */
#include "datacompare/ora_date_text.h"

#include <QCalendar>
#include <QDate>

#include <tuple>

namespace {

struct TMoment {
    int Year = 0;   // negative before Christ; there is no year 0
    int Month = 0;
    int Day = 0;
    int Seconds = 0;   // of the day
    int Nanos = 0;
    bool Zoned = false;
    int ZoneMinutes = 0;
    // A view into the parsed text, so it is valid only while that text lives.
    QStringView Zone;
};

// Count digits at Pos into Value; false when fewer than Min or more than Max.
bool Digits(QStringView Text, qsizetype& Pos, int Min, int Max, int& Value)
{
    Value = 0;
    int Count = 0;
    // Reading stops at Max digits, so "123456-01-01" takes 12345 as the year and then fails at the
    // '6', where a '-' is expected.
    while (Pos < Text.size() && Count < Max && Text[Pos] >= u'0' && Text[Pos] <= u'9') {
        Value = Value * 10 + (Text[Pos].unicode() - u'0');
        ++Pos;
        ++Count;
    }
    return Count >= Min;
}

bool Skip(QStringView Text, qsizetype& Pos, char16_t Ch)
{
    if (Pos < Text.size() && Text[Pos] == Ch) {
        ++Pos;
        return true;
    }
    return false;
}

bool Parse(QStringView Text, TMoment& Out)
{
    qsizetype Pos = 0;
    const bool BeforeChrist = Skip(Text, Pos, u'-');
    int Year = 0;
    if (!Digits(Text, Pos, 4, 5, Year) || Year == 0 || !Skip(Text, Pos, u'-')
        || !Digits(Text, Pos, 2, 2, Out.Month) || !Skip(Text, Pos, u'-') || !Digits(Text, Pos, 2, 2, Out.Day))
        return false;
    if (Out.Month < 1 || Out.Month > 12 || Out.Day < 1 || Out.Day > 31)
        return false;
    Out.Year = BeforeChrist ? -Year : Year;
    // A separator followed by a sign starts a zone after a date alone, as in "2020-01-01 +05:00",
    // not a time.
    if (Pos < Text.size() && (Text[Pos] == u' ' || Text[Pos] == u'T') && Pos + 1 < Text.size()
        && Text[Pos + 1] != u'+' && Text[Pos + 1] != u'-') {
        ++Pos;
        int Hour = 0;
        int Minute = 0;
        int Second = 0;
        if (!Digits(Text, Pos, 2, 2, Hour) || !Skip(Text, Pos, u':') || !Digits(Text, Pos, 2, 2, Minute)
            || !Skip(Text, Pos, u':') || !Digits(Text, Pos, 2, 2, Second) || Hour > 23 || Minute > 59 || Second > 59)
            return false;
        Out.Seconds = Hour * 3600 + Minute * 60 + Second;
        if (Skip(Text, Pos, u'.')) {
            const qsizetype Start = Pos;
            if (!Digits(Text, Pos, 1, 9, Out.Nanos))
                return false;
            // Scales the fraction to nanoseconds: ".5" reads 5, and eight more factors of ten give
            // 500000000.
            for (qsizetype Missing = 9 - (Pos - Start); Missing > 0; --Missing)
                Out.Nanos *= 10;
        }
    }
    if (Pos < Text.size() && Text[Pos] == u' ')
        ++Pos;
    if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-')) {
        const qsizetype ZoneStart = Pos;
        const int Sign = Text[Pos] == u'-' ? -1 : 1;
        ++Pos;
        int Hours = 0;
        int Minutes = 0;
        if (!Digits(Text, Pos, 2, 2, Hours) || !Skip(Text, Pos, u':') || !Digits(Text, Pos, 2, 2, Minutes)
            || Minutes > 59)
            return false;
        Out.Zoned = true;
        Out.ZoneMinutes = Sign * (Hours * 60 + Minutes);
        Out.Zone = Text.mid(ZoneStart, Pos - ZoneStart);
    }
    // Any character left over makes the whole text fail, so the caller falls back to comparing
    // texts.
    return Pos == Text.size();
}

// The server's calendar: Julian before 15 October 1582, Gregorian from then.
bool JulianDayOf(const TMoment& M, qint64& Day)
{
    // The tuple comparison picks the calendar, so every negative year falls on the Julian side.
    const bool Julian = std::tie(M.Year, M.Month, M.Day) < std::make_tuple(1582, 10, 15);
    static const QCalendar JulianCalendar(QCalendar::System::Julian);
    const QDate Date = Julian ? QDate(M.Year, M.Month, M.Day, JulianCalendar) : QDate(M.Year, M.Month, M.Day);
    if (!Date.isValid())
        return false;
    Day = Date.toJulianDay();
    return true;
}

template <typename T>
int Order(const T& A, const T& B)
{
    return A < B ? -1 : B < A ? 1 : 0;
}

} // namespace

bool CompareOraDateTexts(QStringView A, QStringView B, int& Result)
{
    TMoment X;
    TMoment Y;
    if (!Parse(A, X) || !Parse(B, Y))
        return false;
    // No calendar check is made here, so a day such as 02-30 still orders by its fields.
    if (!X.Zoned && !Y.Zoned) {
        Result = Order(std::tie(X.Year, X.Month, X.Day, X.Seconds, X.Nanos),
            std::tie(Y.Year, Y.Month, Y.Day, Y.Seconds, Y.Nanos));
        return true;
    }
    qint64 DayX = 0;
    qint64 DayY = 0;
    if (!JulianDayOf(X, DayX) || !JulianDayOf(Y, DayY))
        return false;
    // Local seconds minus the offset: 10:00 at +02:00 gives 08:00 UTC. A moment without a zone
    // keeps ZoneMinutes 0 and so counts as UTC.
    const qint64 InstantX = DayX * 86400 + X.Seconds - qint64(X.ZoneMinutes) * 60;
    const qint64 InstantY = DayY * 86400 + Y.Seconds - qint64(Y.ZoneMinutes) * 60;
    Result = Order(std::make_tuple(InstantX, X.Nanos), std::make_tuple(InstantY, Y.Nanos));
    // When the instants are equal, the zone texts break the tie, so "+02:00" sorts before
    // "+05:00".
    if (Result == 0)
        Result = X.Zone.compare(Y.Zone) < 0 ? -1 : X.Zone.compare(Y.Zone) > 0 ? 1 : 0;
    return true;
}
