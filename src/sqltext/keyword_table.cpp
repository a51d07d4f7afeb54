#include "sqltext/keyword_table.h"

#include "core/locale_compare.h"

#include <algorithm>

namespace {

bool KeywordLess(const QString& A, const QString& B)
{
    return CompareTextLocale(A, B) < 0;
}

char16_t LowerAscii(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? char16_t(C + (u'a' - u'A')) : C;
}

} // namespace

bool TAsciiWordIndex::IsAscii(QStringView Word)
{
    return std::all_of(Word.begin(), Word.end(), [](QChar C) { return C.unicode() < 0x80; });
}

size_t TAsciiWordIndex::HashOf(QStringView Word, bool& Ascii)
{
    size_t hash = 14695981039346656037ULL;
    for (const QChar c : Word) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            Ascii = false;
            return 0;
        }
        hash = (hash ^ LowerAscii(u)) * 1099511628211ULL;
    }
    Ascii = true;
    return hash;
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
    FKeys.push_back(key);
    FValues.push_back(Value);
    // At most a quarter full, so that a probe seldom goes past two slots.
    if (FSlots.size() < FKeys.size() * 4) {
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
    for (size_t slot = Hash & (FSlots.size() - 1); FSlots[slot] >= 0; slot = (slot + 1) & (FSlots.size() - 1)) {
        if (SameKey(size_t(FSlots[slot]), Word)) {
            return FValues[size_t(FSlots[slot])];
        }
    }
    return -1;
}

TKeywordTable::TData& TKeywordTable::Write()
{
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
        return FData->Index.FindHashed(Keyword, Hash);
    }
    return SearchIndexOf(Keyword);
}

int TKeywordTable::SearchIndexOf(QStringView Keyword) const
{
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
