#pragma once

#include <QtGlobal>

// Row selection maps of the data comparison hold one bit per row, eight rows
// to a byte, bit 0 of a row's byte being the lowest. Row numbers are 64-bit
// since a table may hold more rows than an int counts.

// The byte, counted from 1, that holds the bit of row N (N >= 0).
qint64 BitByteIndex(qint64 N);
// The mask of row N's bit within its byte; 1 for a negative N.
quint8 BitMask(qint64 N);
