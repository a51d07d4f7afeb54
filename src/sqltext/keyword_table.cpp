/*
 * Keeps keyword tables that bind each keyword to a handler name. Entries are added, sorted with a
 * stable locale-aware order, and found by binary search. A sorted table also gets a
 * TAsciiWordIndex, an open-addressed hash of lower-cased ASCII keys that answers each ASCII
 * keyword with the index the search would give. Copies share one TData, and every change goes
 * through Write, which first copies data that is shared. Look-ups by index hold only after Sort;
 * Insert keeps a sorted table and its index in step.
 */
#include "sqltext/keyword_table.h"

#include "core/locale_compare.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Uses only the sign of CompareTextLocale, so keywords that compare equal there are equal in every
// sort and search here.
bool KeywordLess(const QString& A, const QString& B)
{
    return CompareTextLocale(A, B) < 0;
}

char16_t LowerAscii(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? char16_t(C + (u'a' - u'A')) : C;
}

} // namespace

namespace {

// Four characters in one word: each a 16-bit lane, the first the lowest.
constexpr std::uint64_t LaneHighBits = 0xFF80FF80FF80FF80ULL;

// The four ASCII characters of Lanes with A to Z in lower case: a lane at
// or above "A" and below "[" gets 0x20, with no carry between lanes.
constexpr std::uint64_t LowerAsciiLanes(std::uint64_t Lanes)
{
    constexpr std::uint64_t bit7 = 0x0080008000800080ULL;
    // Worked: lane 'A' (0x41) gives fromA 0x80 and pastZ 0x66, so only fromA has bit 7, and 0x80
    // >> 2 adds 0x20 to make 'a'; '[' (0x5B) gives pastZ 0x80, which cancels it. Lanes arrive
    // below 0x80, so a sum is at most 0xBE and never carries into the next lane.
    const std::uint64_t fromA = Lanes + 0x003F003F003F003FULL;
    const std::uint64_t pastZ = Lanes + 0x0025002500250025ULL;
    return Lanes | ((fromA & ~pastZ & bit7) >> 2);
}

constexpr std::uint64_t MixLanes(std::uint64_t Hash, std::uint64_t Lanes)
{
    const std::uint64_t mixed = (Hash ^ Lanes) * 0x9E3779B97F4A7C15ULL;
    return mixed ^ (mixed >> 29);
}

} // namespace

size_t TAsciiWordIndex::HashOf(QStringView Word, bool& Ascii)
{
    // Four characters at a time: the readers look up every new name.
    const char16_t* text = Word.utf16();
    const qsizetype size = Word.size();
    // Seeded with the length, so words that differ only by trailing zero characters, which the
    // padded tail cannot show, still hash apart.
    std::uint64_t hash = 0xCBF29CE484222325ULL ^ std::uint64_t(size);
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint64_t lanes = LoadFourChars(text + i);
        // A lane with any bit at 0x80 or above holds a character outside ASCII: the word gets no
        // hash and 0 is returned.
        if ((lanes & LaneHighBits) != 0) {
            Ascii = false;
            return 0;
        }
        hash = MixLanes(hash, LowerAsciiLanes(lanes));
    }
    // One to three leftover characters fill the low lanes; the lanes above stay zero.
    if (i < size) {
        std::uint64_t lanes = 0;
        for (qsizetype j = i; j < size; ++j) {
            lanes |= std::uint64_t(text[j]) << (16 * (j - i));
        }
        if ((lanes & LaneHighBits) != 0) {
            Ascii = false;
            return 0;
        }
        hash = MixLanes(hash, LowerAsciiLanes(lanes));
    }
    Ascii = true;
    // The upper half is folded in because callers keep only the low bits as a slot index.
    return size_t(hash ^ (hash >> 32));
}

bool TAsciiWordIndex::SameKey(size_t Key, QStringView Word) const
{
    const QString& key = FKeys[Key];
    if (key.size() != Word.size()) {
        return false;
    }
    for (qsizetype i = 0; i < Word.size(); ++i) {
        if (key[i].unicode() != LowerAscii(Word[i].unicode())) {
            return false;
        }
    }
    return true;
}

void TAsciiWordIndex::Rehash(size_t Slots)
{
    // Slots must be a power of two, since a slot is taken with & (Slots - 1); every key is placed
    // again by linear probing.
    FSlots.assign(Slots, -1);
    for (size_t key = 0; key < FKeys.size(); ++key) {
        bool ascii = true;
        size_t slot = HashOf(FKeys[key], ascii) & (Slots - 1);
        while (FSlots[slot] >= 0) {
            slot = (slot + 1) & (Slots - 1);
        }
        FSlots[slot] = int(key);
    }
}

void TAsciiWordIndex::Set(QStringView Word, int Value)
{
    bool ascii = true;
    const size_t hash = HashOf(Word, ascii);
    if (!ascii) {
        return;
    }
    // A key bound again keeps its slot and only takes the new value.
    if (!FSlots.empty()) {
        for (size_t slot = hash & (FSlots.size() - 1); FSlots[slot] >= 0; slot = (slot + 1) & (FSlots.size() - 1)) {
            if (SameKey(size_t(FSlots[slot]), Word)) {
                FValues[size_t(FSlots[slot])] = Value;
                return;
            }
        }
    }
    QString key = Word.toString();
    for (QChar& c : key) {
        c = QChar(LowerAscii(c.unicode()));
    }
    if (!key.isEmpty() && key.size() <= MaxShapeChars) {
        const size_t bit = ShapeBit(key.size(), key.front().unicode(), key.back().unicode());
        FShapes[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
    FKeys.push_back(key);
    FValues.push_back(Value);
    // At most a quarter full, so that a probe seldom goes past two slots.
    if (FSlots.size() < FKeys.size() * 4) {
        // Grows to at least eight slots per key, starting at 64: a 17th key finds 64 < 68 and
        // rebuilds with 256 slots. Rehash places the new key too, hence the return.
        size_t slotCount = 64;
        while (slotCount < FKeys.size() * 8) {
            slotCount *= 2;
        }
        Rehash(slotCount);
        return;
    }
    size_t slot = hash & (FSlots.size() - 1);
    while (FSlots[slot] >= 0) {
        slot = (slot + 1) & (FSlots.size() - 1);
    }
    FSlots[slot] = int(FKeys.size() - 1);
}

void TAsciiWordIndex::ShiftFrom(int Value)
{
    for (int& value : FValues) {
        if (value >= Value) {
            ++value;
        }
    }
}

int TAsciiWordIndex::Find(QStringView Word, bool& Ascii) const
{
    const size_t hash = HashOf(Word, Ascii);
    if (!Ascii) {
        return -1;
    }
    return FindHashed(Word, hash);
}

int TAsciiWordIndex::FindHashed(QStringView Word, size_t Hash) const
{
    if (FSlots.empty()) {
        return -1;
    }
    // Stops at the first empty slot; the quarter-full rule in Set keeps one reachable.
    for (size_t slot = Hash & (FSlots.size() - 1); FSlots[slot] >= 0; slot = (slot + 1) & (FSlots.size() - 1)) {
        if (SameKey(size_t(FSlots[slot]), Word)) {
            return FValues[size_t(FSlots[slot])];
        }
    }
    return -1;
}

TKeywordTable::TData& TKeywordTable::Write()
{
    // Copy-on-write: data shared with another table is copied before any change, so the other
    // copies keep the old entries.
    if (!FData) {
        FData = std::make_shared<TData>();
    } else if (FData.use_count() > 1) {
        FData = std::make_shared<TData>(*FData);
    }
    return *FData;
}

void TKeywordTable::Add(const QString& Keyword, const char* Handler)
{
    TData& data = Write();
    data.Entries.push_back({Keyword, Handler});
    // The table is unsorted until Sort.
    data.Indexed = false;
}

void TKeywordTable::Insert(const QString& Keyword, const char* Handler)
{
    TData& data = Write();
    const auto place = std::upper_bound(data.Entries.begin(), data.Entries.end(), Keyword,
                                        [](const QString& Word, const TEntry& Entry) {
                                            return KeywordLess(Word, Entry.Keyword);
                                        });
    // upper_bound puts the new entry after its equals, so it becomes the last of them, the one
    // SearchIndexOf returns.
    const int index = int(place - data.Entries.begin());
    data.Entries.insert(place, {Keyword, Handler});
    if (data.Indexed) {
        // The entries behind it moved one on; the new one is the last of
        // its equals, which a look-up finds.
        data.Index.ShiftFrom(index);
        data.Index.Set(Keyword, index);
    }
}

void TKeywordTable::Sort()
{
    TData& data = Write();
    std::stable_sort(data.Entries.begin(), data.Entries.end(),
                     [](const TEntry& A, const TEntry& B) { return KeywordLess(A.Keyword, B.Keyword); });
    BuildIndex();
}

void TKeywordTable::BuildIndex()
{
    // Called only from Sort, after Write, so FData exists and is not shared.
    TData& data = *FData;
    data.Index = TAsciiWordIndex();
    for (const TEntry& entry : data.Entries) {
        if (TAsciiWordIndex::IsAscii(entry.Keyword)) {
            data.Index.Set(entry.Keyword, SearchIndexOf(entry.Keyword));
        }
    }
    data.Indexed = true;
}

int TKeywordTable::IndexOf(QStringView Keyword) const
{
    if (!FData) {
        return -1;
    }
    // An ASCII word in a sorted table is answered by the hash index; other words, and unsorted
    // tables, take the binary search, which assumes sorted entries.
    if (FData->Indexed) {
        bool ascii = true;
        const int index = FData->Index.Find(Keyword, ascii);
        if (ascii) {
            return index;
        }
    }
    return SearchIndexOf(Keyword);
}

int TKeywordTable::IndexOfHashed(QStringView Keyword, size_t Hash) const
{
    if (!FData) {
        return -1;
    }
    if (FData->Indexed) {
        // Keyword must be ASCII and Hash must come from HashOf; the index is asked without
        // checking.
        return FData->Index.FindHashed(Keyword, Hash);
    }
    return SearchIndexOf(Keyword);
}

int TKeywordTable::SearchIndexOf(QStringView Keyword) const
{
    // FData must exist; both callers check it. Worked: for entries a, b, b, c and keyword b, after
    // is index 3 and entry 2 is not less, so 2 is returned; for bb, entry 2 (b) is less than bb,
    // so -1.
    const std::vector<TEntry>& entries = FData->Entries;
    const QString keyword = Keyword.toString();
    const auto after = std::upper_bound(entries.begin(), entries.end(), keyword,
                                        [](const QString& Word, const TEntry& Entry) {
                                            return KeywordLess(Word, Entry.Keyword);
                                        });
    if (after == entries.begin() || KeywordLess((after - 1)->Keyword, keyword)) {
        return -1;
    }
    return int(after - entries.begin()) - 1;
}
