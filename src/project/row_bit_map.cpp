/*
 * Locates row N's bit; row 10, for example, sits in byte 2 (10 / 8 + 1) under mask 4 (1 << 2).
 */
#include "project/row_bit_map.h"

qint64 BitByteIndex(qint64 N)
{
    return N / 8 + 1;
}

quint8 BitMask(qint64 N)
{
    return N < 0 ? quint8{1} : static_cast<quint8>(1u << (N % 8));
}
