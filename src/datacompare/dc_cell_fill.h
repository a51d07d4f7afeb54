#pragma once

#include "datacompare/zarvo_data.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QtEndian>

// Filling a row cell from a value a row reader has read: the stored forms
// every reader writes alike.

// A text as UTF-16 little-endian with its two terminating zero bytes.
inline void SetUtf16(TZarvoData& Cell, QStringView Text)
{
    const qint32 Size = static_cast<qint32>(Text.size() * 2);
    Cell.Reserve(Size);
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), Cell.Value());
    Cell.Value()[Size] = 0;
    Cell.Value()[Size + 1] = 0;
    Cell.Status = 0;
    Cell.ActualSz = Size;
}

// A date as the number of its day, 1 for 1 January of the year 1.
inline qint64 DayNumber(const QDate& Date)
{
    static const qint64 FirstDay = QDate(1, 1, 1).toJulianDay();
    return Date.toJulianDay() - FirstDay + 1;
}

// A number in its little-endian bytes.
template <typename T>
void SetNumber(TZarvoData& Cell, T Value)
{
    char Bytes[sizeof(T)];
    qToLittleEndian<T>(Value, Bytes);
    Cell.SetPayload(Bytes, sizeof(T));
}

// A fixed-length text without the blanks that pad it.
inline QString TrimRight(QString Text)
{
    qsizetype End = Text.size();
    while (End > 0 && Text[End - 1] == u' ') {
        --End;
    }
    Text.truncate(End);
    return Text;
}
