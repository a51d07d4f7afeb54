#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <cstdint>

using TGuidBytes = std::array<std::uint8_t, 16>;

// Reads a GUID text, braced ({...}, 38 characters) or bare, dashes ignored,
// into the in-memory GUID layout (first group little-endian 32-bit, second
// and third little-endian 16-bit, last eight bytes in text order). False,
// with Bytes untouched, for a text that is not 32 hexadecimal digits.
bool GuidTextToBytes(QByteArrayView Text, TGuidBytes& Bytes);
bool GuidTextToBytes(QStringView Text, TGuidBytes& Bytes);

// Negative, zero or positive as A sorts before, equal to or after B in the
// order of a SQL Server uniqueidentifier: the last group first, the first
// group last. A text that does not parse sorts before every GUID; two such
// texts compare as plain texts.
int CompareGuidText(QByteArrayView A, QByteArrayView B);
int CompareGuidText(QStringView A, QStringView B);
