#pragma once

#include "datacompare/base_data_reader.h"
#include "datacompare/zarvo_data.h"

#include <QStringView>
#include <QtEndian>

#include <bitset>
#include <cstring>

// How the data comparison compares two value cells, one of each side. The
// key order here is the order of the readers' ORDER BY: NULL first, numbers
// (integers, unsigned integers and exact numerics delivered as text) by
// value also across kinds, floating values by value with a tolerance in
// their lowest byte, dates and times by value (Oracle's, held as text, by
// the moment the text names), unique identifiers in SQL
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

// The order of two key values of any kinds, NULLs included (NULL first; two
// NULLs are equal).
int CompareAnyKeys(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings);

// The value of an integer key cell that orders by its value alone: a 32-
// or 64-bit integer at full width, no state bit set (not NULL). Two such
// cells are in CompareAnyKeys' order of their values, also across the two
// widths.
inline bool IntegerKeyValue(const TZarvoData& Cell, qint64& Value)
{
    if (Cell.Status != 0)
        return false;
    if (Cell.ValType == vkInt32 && Cell.ActualSz >= 4) {
        Value = qFromLittleEndian<qint32>(Cell.Value());
        return true;
    }
    if (Cell.ValType == vkInt64 && Cell.ActualSz >= 8) {
        Value = qFromLittleEndian<qint64>(Cell.Value());
        return true;
    }
    return false;
}

// CompareAnyKeys, with the usual key (integers at full width) compared
// here: the merge compares a key three times a row.
inline int CompareKey(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings)
{
    qint64 A = 0;
    qint64 B = 0;
    if (IntegerKeyValue(Src, A) && IntegerKeyValue(Tgt, B))
        return A < B ? -1 : B < A ? 1 : 0;
    return CompareAnyKeys(Src, Tgt, Settings);
}

// Two non-key values: 0 equal, 5 both NULL, anything else different.
int CompareFieldValues(const TZarvoData& Src, const TZarvoData& Tgt, const TValueCompareSettings& Settings);

// Whether Size bytes at A and B are the same: words, the last one
// overlapping the one before, instead of a byte at a time or a call.
inline bool SameBytes(const char* A, const char* B, qint32 Size)
{
    const auto Word = [](const char* P, auto Type) {
        decltype(Type) Value;
        std::memcpy(&Value, P, sizeof Value);
        return Value;
    };
    if (Size >= 8) {
        // Up to 16 bytes are the first and the last word.
        if (Word(A, quint64()) != Word(B, quint64()))
            return false;
        if (Size > 16)
            for (qint32 I = 8; I + 8 < Size; I += 8)
                if (Word(A + I, quint64()) != Word(B + I, quint64()))
                    return false;
        return Word(A + Size - 8, quint64()) == Word(B + Size - 8, quint64());
    }
    if (Size >= 4)
        return Word(A, quint32()) == Word(B, quint32()) && Word(A + Size - 4, quint32()) == Word(B + Size - 4, quint32());
    if (Size >= 2)
        return Word(A, quint16()) == Word(B, quint16()) && A[Size - 1] == B[Size - 1];
    return Size <= 0 || A[0] == B[0];
}

// Two values that are not NULL, of one kind and number form, holding the
// same bytes: CompareFieldValues finds them equal. Most fields of a
// comparison are, so the merge asks this first.
inline bool SameValueBytes(const TZarvoData& Src, const TZarvoData& Tgt)
{
    // Kind, state, number form and length at once.
    quint64 A;
    quint64 B;
    std::memcpy(&A, static_cast<const TZarvoHead*>(&Src), sizeof A);
    std::memcpy(&B, static_cast<const TZarvoHead*>(&Tgt), sizeof B);
    if (A != B || Src.IsNull())
        return false;
    // A length below 0 holds no payload, as SameBytes takes it.
    return SameBytes(Src.Value(), Tgt.Value(), Src.ActualSz);
}

// The tolerance of floating values: P the source payload, Q the target's,
// Len the source length; the lowest byte of a little-endian double may
// differ a little.
bool SameFloatBytes(const unsigned char* P, const unsigned char* Q, int Len);

// Ordinal comparison of UTF-16 code units, both texts lower-cased first
// unless CaseSensitive: -1, 0 or 1.
int CompareText(QStringView A, QStringView B, bool CaseSensitive);
