#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// One line of a reader's keyword table as written in its source: a handler
// and the keywords bound to it, separated by single blanks.
struct TKeywordBinding {
    const char* Handler;
    const char* Keywords;
};

// Four UTF-16 characters from At as one value, for the scans that take a
// word four characters at a time.
inline std::uint64_t LoadFourChars(const char16_t* At)
{
    std::uint64_t lanes = 0;
    std::memcpy(&lanes, At, sizeof(lanes));
    return lanes;
}

// Looks words up ignoring the case of ASCII letters, without allocating:
// the readers ask it once per token. Keys are ASCII.
class TAsciiWordIndex {
public:
    // Binds Word to Value; a word bound again takes the new value.
    void Set(QStringView Word, int Value);
    // Adds one to every value from Value on.
    void ShiftFrom(int Value);
    // The value bound to Word, -1 when none is. A word with a character
    // outside ASCII is not answered: Ascii is then false (and the result
    // -1), and the caller compares it its own way.
    int Find(QStringView Word, bool& Ascii) const;
    // The same with the hash of Word computed by HashOf, so that one word
    // is hashed once for several indexes.
    int FindHashed(QStringView Word, size_t Hash) const;

    // False when no key has Word's length and first and last letters
    // (ignoring case), so that Word is none; true when it may be one. The
    // readers look up every word, most of them names: this answers nearly
    // every name from one small table without hashing it.
    bool MayHold(QStringView Word) const
    {
        const qsizetype size = Word.size();
        if (size == 0 || size > MaxShapeChars) {
            return true;
        }
        const size_t bit = ShapeBit(size, Word[0].unicode(), Word[size - 1].unicode());
        return (FShapes[bit / 64] >> (bit % 64) & 1) != 0;
    }

    // Asked of nearly every name a reader meets: four characters at a
    // time, the last four overlapping the ones before, so that a name is
    // passed with a jump or two whatever its length.
    static bool IsAscii(QStringView Word)
    {
        const char16_t* text = Word.utf16();
        const qsizetype size = Word.size();
        if (size < 4) {
            char16_t any = 0;
            for (qsizetype i = 0; i < size; ++i) {
                any |= text[i];
            }
            return any < 0x80;
        }
        std::uint64_t any = LoadFourChars(text + size - 4);
        for (qsizetype i = 0; i + 4 < size; i += 4) {
            any |= LoadFourChars(text + i);
        }
        return (any & 0xFF80FF80FF80FF80ULL) == 0;
    }
    // The hash the indexes use; Ascii false (and no hash) for a word with a
    // character outside ASCII.
    static size_t HashOf(QStringView Word, bool& Ascii);

private:
    // The shapes MayHold tells apart: a length up to MaxShapeChars and the
    // low five bits of two characters, which are alike for the two cases of
    // a letter. Other characters share a shape with a letter or two, which
    // costs only a look-up, and the bit is found without a test.
    static constexpr qsizetype MaxShapeChars = 31;
    static size_t ShapeBit(qsizetype Size, char16_t First, char16_t Last)
    {
        return size_t(Size) << 10 | size_t(First & 0x1F) << 5 | size_t(Last & 0x1F);
    }
    static constexpr size_t ShapeWords = (MaxShapeChars + 1) * 32 * 32 / 64;

    bool SameKey(size_t Key, QStringView Word) const;
    void Rehash(size_t Slots);

    std::vector<QString> FKeys; // lower case
    std::vector<int> FValues;
    // Open addressing: index into FKeys, -1 when empty.
    std::vector<int> FSlots;
    // A bit for each shape (ShapeBit) of a key.
    std::array<std::uint64_t, ShapeWords> FShapes{};
};

// The keyword table of a keyword-driven reader: each keyword names the
// handler that takes over at it. Handlers are named, not bound: the reader
// resolves each name on the running object's class, so a subclass that has
// a handler of the same name takes the keyword over.
//
// Entries are added in any order and then sorted; keywords compare ignoring
// case in the user's locale, and look-ups are binary searches. A keyword
// added twice keeps both entries; a look-up finds the one added last.
//
// Copies share their entries until one of them changes, so that a reader
// built for every object can take a table built once.
class TKeywordTable {
public:
    void Add(const QString& Keyword, const char* Handler);
    // Adds the entry at its sorted place (the table must be sorted).
    void Insert(const QString& Keyword, const char* Handler);
    void Sort();
    void Clear() { FData.reset(); }

    // The index of the keyword's entry, -1 when there is none.
    int IndexOf(QStringView Keyword) const;
    // The same for an ASCII keyword whose TAsciiWordIndex::HashOf is Hash.
    int IndexOfHashed(QStringView Keyword, size_t Hash) const;
    // Tables that share their entries answer the same identity.
    const void* Identity() const { return FData.get(); }
    int Count() const { return FData ? int(FData->Entries.size()) : 0; }
    const QString& Keyword(int Index) const { return FData->Entries.at(size_t(Index)).Keyword; }
    const char* Handler(int Index) const { return FData->Entries.at(size_t(Index)).Handler; }

private:
    struct TEntry {
        QString Keyword;
        const char* Handler;
    };
    struct TData {
        std::vector<TEntry> Entries;
        // The answer of the locale-aware search for every ASCII keyword of
        // a sorted table; other words take the search itself.
        TAsciiWordIndex Index;
        bool Indexed = false;
    };

    TData& Write();
    int SearchIndexOf(QStringView Keyword) const;
    void BuildIndex();

    std::shared_ptr<TData> FData;
};
