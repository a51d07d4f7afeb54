/*
 * Hashes text by feeding its bytes, UTF-16 characters low byte first, through four byte lanes that
 * step through one fixed permutation table built at compile time, then packing the lanes into a
 * 31-bit value. Name lookups hash the name's system code page bytes and search a list of stored
 * hashes in order.
 */
#include "core/text_hash.h"

#include "core/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// A fixed permutation of the byte values, shuffled once by a seeded
// xorshift generator. Changing it changes every stored hash.
constexpr std::array<std::uint8_t, 256> MakePermutation()
{
    // A Fisher-Yates shuffle: each position from 255 down swaps with one at or below it chosen by
    // the xorshift state, so every byte value appears once.
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = 0x5A17C0DEu;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> Permutation = MakePermutation();

// Four byte lanes, started at 0, 1, 2 and 3, each stepped through the
// permutation by every input byte; together they form the hash.
class TLaneHash {
public:
    void Feed(std::uint8_t Byte)
    {
        for (std::uint8_t& lane : FLanes) {
            // Each lane mixes the byte in and is replaced through the table; the lanes differ only
            // in their start values.
            lane = Permutation[lane ^ Byte];
        }
    }

    int Value() const
    {
        // Lanes pack low to high and the top bit is cleared, so the result is never negative; an
        // empty text gives 0x03020100.
        const std::uint32_t value = FLanes[0] | (std::uint32_t(FLanes[1]) << 8) | (std::uint32_t(FLanes[2]) << 16)
            | (std::uint32_t(FLanes[3]) << 24);
        return static_cast<int>(value & 0x7FFFFFFFu);
    }

private:
    std::array<std::uint8_t, 4> FLanes = {0, 1, 2, 3};
};

int AnsiNameHash(QStringView Name)
{
    return AnsiTextHash(UnicodeToAnsi(Name));
}

} // namespace

int TextHash(QStringView Text)
{
    if (Text.size() == 1) {
        return Text[0].unicode();
    }
    TLaneHash hash;
    for (const QChar c : Text) {
        // Low byte then high byte, as in UTF-16LE, so "ab" feeds 61 00 62 00 and differs from
        // AnsiTextHash of the same letters.
        hash.Feed(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        hash.Feed(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    return hash.Value();
}

int AnsiTextHash(QByteArrayView Text)
{
    if (Text.size() == 1) {
        return static_cast<std::uint8_t>(Text[0]);
    }
    TLaneHash hash;
    for (const char c : Text) {
        hash.Feed(static_cast<std::uint8_t>(c));
    }
    return hash.Value();
}

bool NameHashInList(std::span<const int> List, QStringView Name)
{
    return IndexOfNameHash(List, Name) >= 0;
}

int IndexOfNameHash(std::span<const int> List, QStringView Name)
{
    // The first entry equal to the name's hash wins; different names may share a hash.
    const auto found = std::find(List.begin(), List.end(), AnsiNameHash(Name));
    return found == List.end() ? -1 : static_cast<int>(found - List.begin());
}
