#include "load/db/db_raw_value.h"

#include "core/qstring_printer.h"

#include <QTime>

#include <gtest/gtest.h>

#include <cstring>

namespace db_raw_value_test {

namespace {

QDateTime Utc(int Year, int Month, int Day, int Hour, int Minute, int Second, int MSec)
{
    return QDateTime(QDate(Year, Month, Day), QTime(Hour, Minute, Second, MSec), Qt::UTC);
}

QDateTime Read(const char* Text)
{
    return RawDateTime(Text, static_cast<qsizetype>(std::strlen(Text)));
}

} // namespace

// The server's texts of a DATETIME(6) and what the layer hands out: the
// wall clock as UTC to the millisecond, nothing for what is no moment.
TEST(RawDateTime, ReadsTheServersTextToTheMillisecond)
{
    struct Case {
        const char* Text;
        QDateTime Expected;
    };
    const Case Cases[] = {
        {"2020-01-12 13:46:40", Utc(2020, 1, 12, 13, 46, 40, 0)},
        // Runs of one day, the next, and back.
        {"2020-01-12 00:00:01", Utc(2020, 1, 12, 0, 0, 1, 0)},
        {"2020-01-13 00:00:00", Utc(2020, 1, 13, 0, 0, 0, 0)},
        {"2020-01-12 23:59:59", Utc(2020, 1, 12, 23, 59, 59, 0)},
        {"2020-01-12 23:59:60", QDateTime(QDate(2020, 1, 12), QTime(), Qt::UTC)},
        {"1970-01-01 00:00:00", Utc(1970, 1, 1, 0, 0, 0, 0)},
        {"1969-12-31 23:59:59.999", Utc(1969, 12, 31, 23, 59, 59, 999)},
        {"2024-02-29 23:59:58.123456", Utc(2024, 2, 29, 23, 59, 58, 123)},
        {"2024-02-29 23:59:58.1", Utc(2024, 2, 29, 23, 59, 58, 100)},
        {"2024-02-29 23:59:58.12", Utc(2024, 2, 29, 23, 59, 58, 120)},
        {"1000-01-01 00:00:00.000001", Utc(1000, 1, 1, 0, 0, 0, 0)},
        {"0001-01-01 00:00:00", Utc(1, 1, 1, 0, 0, 0, 0)},
        {"9999-12-31 23:59:59.999999", Utc(9999, 12, 31, 23, 59, 59, 999)},
        {"1900-03-01 12:00:00", Utc(1900, 3, 1, 12, 0, 0, 0)},
        // A date without a time of day: no moment.
        {"2020-01-12", QDateTime()},
        // Zero dates and days the calendar lacks.
        {"0000-00-00 00:00:00", QDateTime()},
        {"2024-00-10 00:00:00", QDateTime()},
        {"2023-02-29 10:00:00", QDateTime()},
        {"1900-02-29 10:00:00", QDateTime()},
        {"2024-04-31 10:00:00", QDateTime()},
        {"2024-13-01 10:00:00", QDateTime()},
        {"", QDateTime()},
        {"garbage text here!!", QDateTime()},
        // Other forms than the server's own go the general way, with the
        // result it always gave: another separator between date and time,
        // and a time of day past the day's end, which is the date at no time.
        {"2020-01-12T13:46:40", Utc(2020, 1, 12, 13, 46, 40, 0)},
        {"2020-01-12 24:00:00", QDateTime(QDate(2020, 1, 12), QTime(), Qt::UTC)},
        {"2020-01-12 10:6x:00", QDateTime(QDate(2020, 1, 12), QTime(), Qt::UTC)},
    };
    for (const Case& C : Cases) {
        const QDateTime Read = db_raw_value_test::Read(C.Text);
        EXPECT_EQ(Read, C.Expected) << C.Text;
        EXPECT_EQ(Read.isValid(), C.Expected.isValid()) << C.Text;
        EXPECT_EQ(Read.date(), C.Expected.date()) << C.Text;
        EXPECT_EQ(Read.time(), C.Expected.time()) << C.Text;
        if (C.Expected.isValid()) {
            EXPECT_EQ(Read.timeSpec(), Qt::UTC) << C.Text;
            EXPECT_EQ(Read.toString(Qt::ISODateWithMs), C.Expected.toString(Qt::ISODateWithMs)) << C.Text;
        }
    }
}

TEST(RawDate, ReadsTheServersDateText)
{
    EXPECT_EQ(RawDate("1999-12-31", 10), QDate(1999, 12, 31));
    EXPECT_EQ(RawDate("2024-02-29 10:00:00", 19), QDate(2024, 2, 29));
    EXPECT_FALSE(RawDate("0000-00-00", 10).isValid());
    EXPECT_FALSE(RawDate("2023-02-29", 10).isValid());
    EXPECT_FALSE(RawDate("1999-12-3", 9).isValid());
}

// Integers read as QByteArray reads them, whichever way each takes: the
// quick one for the server's usual texts, the general one for the rest
// (signs, blanks, values past the quick way's digits or the type's range).
TEST(RawInteger, ReadsAsQByteArrayDoes)
{
    const char* const Texts[] = {"0", "7", "-7", "-0", "007", "123456789", "-123456789", "999999999", "1234567890",
        "2147483647", "-2147483648", "2147483648", "-2147483649", "999999999999999999", "-999999999999999999",
        "9007199254740993", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
        "99999999999999999999", "+5", " 5", "5 ", "", "-", "12a", "1.5", "0x10"};
    for (const char* Text : Texts) {
        const QByteArray Bytes(Text);
        EXPECT_EQ(RawInt32(Bytes.constData(), Bytes.size()), Bytes.toInt()) << Text;
        EXPECT_EQ(RawInt64(Bytes.constData(), Bytes.size()), Bytes.toLongLong()) << Text;
    }
}

// Texts read as QString::fromUtf8 reads them, ASCII by the quick way and
// anything else by the general one: a byte past ASCII at either end of a
// sixteen-byte block, bytes that are no UTF-8, and an empty text, which is
// not a null one.
TEST(RawString, ReadsAsFromUtf8Does)
{
    const QByteArray Texts[] = {QByteArray(""), QByteArray("a"), QByteArray("name 12345xxxxxxxxxx"),
        QByteArray(16, 'y'), QByteArray(17, 'q'), QByteArray("a\0b\x7f" "c", 5), QByteArray("\xC3\xA9"),
        QByteArray(15, 'z') + "\xC3\x9F", QByteArray(16, 'z') + "\xC3\x9F", QByteArray(40, 'x') + "\xC3\xA9",
        QByteArray("\xC3\xA9") + QByteArray(16, 'z'),
        QByteArray("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"), QByteArray("\xEF\xBB\xBF" "bom"),
        QByteArray("\x80"), QByteArray("ab\xC3"), QByteArray("\xFF\xFE" "x")};
    for (const QByteArray& Text : Texts) {
        const QString Read = RawString(Text.constData(), Text.size());
        const QString Expected = QString::fromUtf8(Text.constData(), Text.size());
        EXPECT_EQ(Read, Expected) << Text.toHex().constData();
        EXPECT_EQ(Read.size(), Expected.size()) << Text.toHex().constData();
        EXPECT_FALSE(Read.isNull()) << Text.toHex().constData();
    }
}

} // namespace db_raw_value_test
