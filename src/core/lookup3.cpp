/*
 * Computes the hashlittle form of lookup3. Three 32-bit words, seeded from the length and InitVal,
 * absorb 12-byte blocks through Mix. The last block, zero-padded by Word, goes through Final, and
 * c is the result.
 */
#include "core/lookup3.h"

namespace {

constexpr std::uint32_t Rot(std::uint32_t X, int K)
{
    // The calls pass K only from 4 to 25, never 0 or 32, so both shifts stay defined.
    return (X << K) | (X >> (32 - K));
}

void Mix(std::uint32_t& A, std::uint32_t& B, std::uint32_t& C)
{
    A -= C; A ^= Rot(C, 4);  C += B;
    B -= A; B ^= Rot(A, 6);  A += C;
    C -= B; C ^= Rot(B, 8);  B += A;
    A -= C; A ^= Rot(C, 16); C += B;
    B -= A; B ^= Rot(A, 19); A += C;
    C -= B; C ^= Rot(B, 4);  B += A;
}

void Final(std::uint32_t& A, std::uint32_t& B, std::uint32_t& C)
{
    C ^= B; C -= Rot(B, 14);
    A ^= C; A -= Rot(C, 11);
    B ^= A; B -= Rot(A, 25);
    C ^= B; C -= Rot(B, 16);
    A ^= C; A -= Rot(C, 4);
    B ^= A; B -= Rot(A, 14);
    C ^= B; C -= Rot(B, 24);
}

// Up to four bytes from Key at Offset as a little-endian word; missing bytes
// count as zero, which is how the reference treats the last block.
std::uint32_t Word(QByteArrayView Key, qsizetype Offset)
{
    std::uint32_t word = 0;
    for (qsizetype i = 0; i < 4 && Offset + i < Key.size(); ++i) {
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(Key[Offset + i])) << (8 * i);
    }
    return word;
}

} // namespace

std::uint32_t hashlittle(QByteArrayView Key, std::uint32_t InitVal)
{
    std::uint32_t a = 0xdeadbeef + static_cast<std::uint32_t>(Key.size()) + InitVal;
    std::uint32_t b = a;
    std::uint32_t c = a;
    qsizetype offset = 0;
    // The test is strictly greater than 12, so the last block is never mixed: a 12-byte key goes
    // straight to Final, and a 24-byte key gets one Mix and then Final on bytes 12 to 23.
    for (; Key.size() - offset > 12; offset += 12) {
        a += Word(Key, offset);
        b += Word(Key, offset + 4);
        c += Word(Key, offset + 8);
        Mix(a, b, c);
    }
    // After the loop, only an empty key has no bytes left. It returns c without Final.
    if (Key.size() == offset) {
        return c;
    }
    a += Word(Key, offset);
    b += Word(Key, offset + 4);
    c += Word(Key, offset + 8);
    Final(a, b, c);
    return c;
}
