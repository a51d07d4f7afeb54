#pragma once

#include "datacompare/base_data_reader.h"
#include "datacompare/zarvo_data.h"

#include <QStringView>

#include <bitset>

// How the data comparison compares two value cells, one of each side. The
// key order here is the order of the readers' ORDER BY: NULL first, numbers
// (integers, unsigned integers and exact numerics delivered as text) by
// value also across kinds, floating values by value with a tolerance in
// their lowest byte, dates and times by value, unique identifiers in SQL
// Server's order, binary values by bytes, and texts by UTF-16 code unit
// (the binary collation the readers order character keys by), lower-cased
// first when key case is ignored. Payloads are compared where they lie:
// nothing is rendered or allocated for the usual kinds.
struct TValueCompareSettings {
    bool IgnoreCase = false;
    bool IgnoreKeyCase = false;
    bool MatchNullToString = false;
    bool ConvertToCRLF = false;
    // The text rendering mode of each side's cells (ServerModeSQLServer, ...).
    int SrcServerMode = 0;
    int TgtServerMode = 0;
    TCvtTo SrcConvertTo = cvtNone;
    TCvtTo TgtConvertTo = cvtNone;
    // The kinds each side's reader compares as text (KnownStrTypes).
    std::bitset<256> SrcTextKinds;
    std::bitset<256> TgtTextKinds;
};

// Settings from the project's data compare options and the two readers.
TValueCompareSettings MakeValueCompareSettings(const TBaseDataReader& Src, const TBaseDataReader& Tgt);

// 5 both NULL, -1 only the source NULL, 1 only the target NULL, 0 neither.
int CompareNulls(const TZarvoData& Src, const TZarvoData& Tgt);

// The order of two non-NULL key values: negative when the source value
// comes first, 0 when equal, positive when the target value comes first.
int CompareKeyValues(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings);

// The order of two key values, NULLs included (NULL first; two NULLs are
// equal).
int CompareKey(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings);

// Two non-key values: 0 equal, 5 both NULL, anything else different.
int CompareFieldValues(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings);

// The tolerance of floating values: P the source payload, Q the target's,
// Len the source length; the lowest byte of a little-endian double may
// differ a little.
bool SameFloatBytes(const unsigned char* P, const unsigned char* Q, int Len);

// Ordinal comparison of UTF-16 code units, both texts lower-cased first
// unless CaseSensitive: -1, 0 or 1.
int CompareText(QStringView A, QStringView B, bool CaseSensitive);
