#pragma once

#include <QByteArrayView>

// Text encoding of a file judged from its first bytes:
//   3  UTF-8 with its byte-order mark EF BB BF,
//   2  UTF-16 little-endian with its byte-order mark FF FE,
//   1  single-byte text (fewer than 4 bytes, or a non-zero fourth byte),
//   0  UTF-16 little-endian without a mark (the fourth byte is zero).
// A result of 2 or more is also the number of mark bytes to skip.
int DetectTextEncoding(QByteArrayView Head);
