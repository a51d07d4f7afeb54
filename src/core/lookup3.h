#pragma once

#include <QByteArrayView>

#include <cstdint>

// Bob Jenkins' lookup3 hash of a byte string, the "hashlittle" variant
// (little-endian word order). Identities derived from it are stored, so the
// result must match the published reference on every platform.
std::uint32_t hashlittle(QByteArrayView Key, std::uint32_t InitVal);
