#include "load/db/db_raw_value.h"

#include "core/civil_date.h"

#include <QTime>

#include <cstring>

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 EpochDay = CivilDays(1970, 1, 1);

// The last date text a thread counted and its day: rows in key order often
// share their day, which is then not counted again.
struct DayMemo {
    char Text[10] = {};
    qint64 Days = 0;
    bool Known = false;
};

thread_local DayMemo LastDay;

// Digits of a fixed-width field, or -1 when one is not a digit.
int Digits(const char* Text, int Count)
{
    int Value = 0;
    for (int I = 0; I < Count; ++I) {
        const char Ch = Text[I];
        if (Ch < '0' || Ch > '9')
            return -1;
        Value = Value * 10 + (Ch - '0');
    }
    return Value;
}

// The milliseconds of the fraction after the seconds, if any.
int FractionMilliseconds(const char* Text, qsizetype Length)
{
    int Milliseconds = 0;
    if (Length > 20 && Text[19] == '.') {
        int Scale = 100;
        for (qsizetype I = 20; I < Length && I < 23; ++I, Scale /= 10)
            Milliseconds += (Text[I] - '0') * Scale;
    }
    return Milliseconds;
}

// The same value as QDateTime::fromMSecsSinceEpoch(MSecs, Qt::UTC): a copy
// of a UTC date-time keeps its time spec, whose setting took a quarter of
// that call.
QDateTime UtcDateTime(qint64 MSecs)
{
    static const QDateTime Epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QDateTime Stamp = Epoch;
    Stamp.setMSecsSinceEpoch(MSecs);
    return Stamp;
}

// The general reading: whatever the text holds goes through QDate and QTime.
QDateTime GeneralDateTime(const char* Text, qsizetype Length)
{
    const QDate Date = RawDate(Text, Length);
    if (!Date.isValid() || Length < 19)
        return QDateTime();
    const QTime Time(Digits(Text + 11, 2), Digits(Text + 14, 2), Digits(Text + 17, 2),
        FractionMilliseconds(Text, Length));
    return QDateTime(Date, Time, Qt::UTC);
}

} // namespace

QDate RawDate(const char* Text, qsizetype Length)
{
    if (Length < 10 || Text[4] != '-' || Text[7] != '-')
        return QDate();
    return QDate(Digits(Text, 4), Digits(Text + 5, 2), Digits(Text + 8, 2));
}

QDateTime RawDateTime(const char* Text, qsizetype Length)
{
    // The server's own form of a calendar day and a time of day is counted
    // into milliseconds directly: a QDate, a QTime and their joining cost
    // several times as much, per row and field.
    if (Length < 19 || Text[4] != '-' || Text[7] != '-' || Text[10] != ' ' || Text[13] != ':' || Text[16] != ':')
        return GeneralDateTime(Text, Length);
    DayMemo& Memo = LastDay;
    if (!Memo.Known || std::memcmp(Text, Memo.Text, sizeof Memo.Text) != 0) {
        const int Year = Digits(Text, 4);
        const int Month = Digits(Text + 5, 2);
        const int Day = Digits(Text + 8, 2);
        if (!IsCivilDate(Year, Month, Day))
            return GeneralDateTime(Text, Length);
        std::memcpy(Memo.Text, Text, sizeof Memo.Text);
        Memo.Days = CivilDays(Year, Month, Day) - EpochDay;
        Memo.Known = true;
    }
    const int Hour = Digits(Text + 11, 2);
    const int Minute = Digits(Text + 14, 2);
    const int Second = Digits(Text + 17, 2);
    const int Milliseconds = FractionMilliseconds(Text, Length);
    if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || Milliseconds < 0
        || Milliseconds > 999)
        return GeneralDateTime(Text, Length);
    const qint64 MSecs = Memo.Days * MSecsPerDay + ((Hour * 60 + Minute) * 60 + Second) * qint64(1000) + Milliseconds;
    return UtcDateTime(MSecs);
}
