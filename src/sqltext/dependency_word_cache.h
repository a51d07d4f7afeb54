#pragma once

// Included by dependency_extract_base.h after its class, whose word look-ups
// take this cache in line.

#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>

// The answers of one word index to the words looked up last, by their
// characters as written: a word of up to 16 characters is known exactly by
// its length and two overlapping runs of eight characters from either end,
// four eight-byte loads, so that a recurring keyword takes one entry of a
// small table instead of a hash over its characters and a search of the
// index. One per thread and index, as a reader is made for every object.
class TBaseDependencyExtract::TWordCache {
public:
    // What Find answers for a word with a character outside ASCII.
    static constexpr int NotAscii = -2;

    explicit TWordCache(const TAsciiWordIndex& Index) : FIndex(Index) {}
    const TAsciiWordIndex& Index() const { return FIndex; }

    // FIndex.Find(Word), or NotAscii.
    [[gnu::always_inline]] int Find(QStringView Word)
    {
        if (Word.isEmpty() || Word.size() > MaxChars) {
            return FindInIndex(Word);
        }
        return Entry(Word).Value;
    }
    // What the look-up tells of Word written without quotes.
    [[gnu::always_inline]] TWordInfo FindInfo(QStringView Word)
    {
        if (Word.isEmpty() || Word.size() > MaxChars) {
            return InfoOfValue(FindInIndex(Word));
        }
        return Entry(Word).Info;
    }

private:
    static constexpr qsizetype MaxChars = 16;
    static constexpr size_t EntryCount = 1024;
    struct TKey {
        std::array<std::uint64_t, 4> Lanes{};
        qint32 Size = 0; // 0: an empty entry
        // Every lane at once, without the call to memcmp that comparing
        // the array makes.
        bool operator==(const TKey& Other) const
        {
            return ((Lanes[0] ^ Other.Lanes[0]) | (Lanes[1] ^ Other.Lanes[1]) | (Lanes[2] ^ Other.Lanes[2]) |
                    (Lanes[3] ^ Other.Lanes[3]) | std::uint64_t(Size ^ Other.Size)) == 0;
        }
    };
    struct TEntry {
        TKey Key;
        int Value = -1;
        // Value as the word information of a word without quotes, which
        // nearly every word looked up is.
        TWordInfo Info;
    };

    // The entry of Word, of up to MaxChars characters, looked up when it
    // does not hold Word yet.
    [[gnu::always_inline]] const TEntry& Entry(QStringView Word)
    {
        const TKey key = KeyOf(Word);
        TEntry& entry = FEntries[SlotOf(key)];
        if (!SameKey(entry.Key, key)) {
            entry.Key = key;
            entry.Value = FindInIndex(Word);
            entry.Info = InfoOfValue(entry.Value);
        }
        return entry;
    }
    static TWordInfo InfoOfValue(int Value)
    {
        if (Value == NotAscii) {
            return TWordInfo{};
        }
        const int keyword = Value > 0 ? (Value >> 8) - 1 : -1;
        if (keyword > MaxKnownKeyword) {
            return TWordInfo{};
        }
        return TWordInfo{true, quint8(Value > 0 ? Value & 0xFF : 0), qint16(keyword)};
    }

    [[gnu::noinline]] int FindInIndex(QStringView Word) const
    {
        bool ascii = true;
        const int value = FIndex.Find(Word, ascii);
        return ascii ? value : NotAscii;
    }
    static TKey KeyOf(QStringView Word)
    {
        const char16_t* text = Word.utf16();
        const qsizetype size = Word.size();
        TKey key;
        key.Size = qint32(size);
        if (size >= 8) {
            key.Lanes = {LoadFourChars(text), LoadFourChars(text + 4), LoadFourChars(text + size - 8),
                         LoadFourChars(text + size - 4)};
        } else if (size >= 4) {
            key.Lanes = {LoadFourChars(text), LoadFourChars(text + size - 4), 0, 0};
        } else if (size >= 2) {
            // Two overlapping pairs, which hold every character.
            const auto pair = [](const char16_t* At) {
                std::uint32_t lanes = 0;
                std::memcpy(&lanes, At, sizeof(lanes));
                return lanes;
            };
            key.Lanes[0] = pair(text) | std::uint64_t(pair(text + size - 2)) << 32;
        } else {
            key.Lanes[0] = text[0];
        }
        return key;
    }
    // Key == Other for the key of a word; the two lanes a word of fewer
    // than eight characters leaves empty are not compared for it.
    static bool SameKey(const TKey& Key, const TKey& Other)
    {
        if (Other.Size >= 8) {
            return Key == Other;
        }
        return ((Key.Lanes[0] ^ Other.Lanes[0]) | (Key.Lanes[1] ^ Other.Lanes[1]) |
                std::uint64_t(Key.Size ^ Other.Size)) == 0;
    }
    static size_t SlotOf(const TKey& Key)
    {
        const std::uint64_t hash = ((Key.Lanes[0] ^ std::uint64_t(Key.Size)) * 0x9E3779B97F4A7C15ULL) ^
                                   ((Key.Lanes[1] ^ Key.Lanes[3]) * 0xC2B2AE3D27D4EB4FULL);
        return size_t(hash >> 54) & (EntryCount - 1);
    }

    const TAsciiWordIndex& FIndex;
    std::array<TEntry, EntryCount> FEntries{};
};

inline void TBaseDependencyExtract::ClassifyPlainWord(QStringView Word)
{
    // The usual word: its information is kept with the cache entry.
    FWordInfo = (FWordCache != nullptr ? *FWordCache : ThreadWordCache(FWords)).FindInfo(Word);
}
