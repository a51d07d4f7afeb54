#pragma once

#include "core/persistent.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

// The parse mode in which a block was opened; the parsers give the values
// their meaning.
enum class TCurrentMode {
    cmNone,
    cmSelect,
    cmTop,
    cmWith,
    cmFunction,
    cmCreateView,
    cmFrom,
    cmWhere,
    cmCast,
    cmDeclare,
    cmCursor,
    cmFor,
    cmUpdate,
    cmFetch,
    cmJoin,
    cmOption,
    cmIndex,
    cmForceSeek,
    cmDrop,
    cmCreateProc,
    cmCreate,
    cmCreateFunction,
    cmCreateTrigger,
    cmOpenQuery,
    cmInsert,
    cmTable,
    cmDelete,
    cmTruncate,
    cmTableHints,
    cmCreateUDT,
    cmMerge,
    cmExec,
    cmCreateSec
};

struct TPopData {
    TCurrentMode Mode = TCurrentMode::cmNone;
    int LineNum = 0;
};

// The nesting stack of the SQL parsers: the block words they are inside of
// (BEGIN, CASE, a statement or clause word), each with the mode and source
// line it was opened at. Words are kept in lower case; index 0 is the top.
class TPoplistMgr : public TPersistent {
    Q_GADGET

public:
    TPoplistMgr() = default;

    void PopOn(QStringView Value, TCurrentMode Mode, int LineNum);
    // Keeps Value itself when it is in lower case already.
    void PopOn(const QString& Value, TCurrentMode Mode, int LineNum);
    // Removes the topmost entry of the word, wherever it stands; entries
    // above it stay.
    bool PopOff(QStringView Value);
    // Removes every entry of the word; an empty word empties the stack.
    void PopOffAll(QStringView Value);
    // Removes the entries of the word above the innermost "begin", and that
    // "begin" together with the entry below it when that is the word too.
    void PopOffAllToBegin(QStringView Value);

    // With Next, whether the top entry is the word; else whether any is.
    bool InPopList(QStringView Value, bool Next) const;
    // Whether one of the top UpTo entries is the word; the top one is always
    // looked at.
    bool IsInPopList(QStringView Value, int UpTo) const;
    bool IsLastPop(QStringView Value) const;
    bool SetInPopList(std::initializer_list<QStringView> Values) const;

    // Pushes a word that is in lower case already, as the stack keeps it.
    void PopOnKept(const QString& Word, TCurrentMode Mode, int LineNum)
    {
        FPopList.emplace_back(Word, TPopData{Mode, LineNum});
    }
    // Removes the topmost entry of a word as the stack keeps it (as
    // FirstPopItem gives it); the top entry holding those very characters
    // goes without comparing them.
    // In line: every construct a parser opens is closed this way.
    bool PopOffKept(QStringView Word)
    {
        if (TopHoldsKept(Word)) {
            FPopList.pop_back();
            return true;
        }
        return PopOffWord(Word);
    }
    // IsLastPop for such a word: a top entry holding those very characters
    // is the word without comparing them.
    bool IsLastPopKept(QStringView Word) const { return TopHoldsKept(Word) || IsLastPop(Word); }

    // The same tests for an ASCII word written in the source, as the
    // parsers ask them at nearly every token: its length is known without
    // scanning the characters, and only an entry of that length is
    // compared. The stack keeps its words in lower case, as the parsers
    // write theirs: the characters are compared at once first.
    template <size_t N>
    [[gnu::always_inline]] bool PopOff(const char16_t (&Value)[N])
    {
        return EraseTopmost([&Value](const TPopEntry& Entry) { return IsKeptWord(Entry.Word, Value); });
    }
    template <size_t N>
    [[gnu::always_inline]] bool InPopList(const char16_t (&Value)[N], bool Next) const
    {
        return AnyEntry(Next, [&Value](const TPopEntry& Entry) { return IsKeptWord(Entry.Word, Value); });
    }
    template <size_t N>
    [[gnu::always_inline]] bool IsLastPop(const char16_t (&Value)[N]) const
    {
        return !FPopList.empty() && IsKeptWord(FPopList.back().Word, Value);
    }
    template <size_t N>
    [[gnu::always_inline]] bool IsInPopList(const char16_t (&Value)[N], int UpTo) const
    {
        return AnyOfTop(UpTo, [&Value](const TPopEntry& Entry) { return IsKeptWord(Entry.Word, Value); });
    }

    QString FirstPopItem() const;
    // Asked by the parsers at most constructs, so kept in line.
    TCurrentMode CurrentPopMode() const { return FPopList.empty() ? TCurrentMode::cmNone : FPopList.back().Data.Mode; }
    // The line of the topmost entry of the word; -1 when it is not open.
    int PopLineNum(QStringView Value) const;
    // Every entry from the top as " word (line)", joined by ",".
    QString StackTrace() const;

    // Puts the whole stack aside and starts an empty one; RestorePopList
    // brings back the one put aside last, with its modes and lines. Holds
    // nest. Restoring with nothing held answers false and changes nothing.
    void HoldPopList();
    bool RestorePopList();

    // The open block words, top first.
    QStringList PopList() const;
    int PopCount() const { return int(FPopList.size()); }
    // PopCount() > Count, asked at every token: a compare of the stack's
    // extent, with no division by the entry size.
    bool MoreOpenThan(int Count) const { return FPopList.size() > size_t(Count); }

private:
    // IsWord for an ASCII word written in the source. In line where the
    // word is known, its test for capitals comes to nothing for a word in
    // lower case. (constData, as utf16 would copy an entry that is a string
    // over a word written in the source to end it with a null.)
    template <size_t N>
    [[gnu::always_inline]] static bool IsKeptWord(const QString& Kept, const char16_t (&Word)[N])
    {
        Q_ASSERT(std::all_of(Word, Word + N - 1, [](char16_t C) { return C < 0x80; }));
        return Kept.size() == qsizetype(N - 1) &&
               (std::memcmp(Kept.constData(), Word, (N - 1) * sizeof(char16_t)) == 0 ||
                (HasCapital(Word) && IsWord(Kept, QStringView(Word, qsizetype(N - 1)))));
    }
    template <size_t N>
    static constexpr bool HasCapital(const char16_t (&Word)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i) {
            if (Word[i] >= u'A' && Word[i] <= u'Z') {
                return true;
            }
        }
        return false;
    }
    // Kept (a word as the stack keeps it, in lower case) is Word, an ASCII
    // word in any case; a character outside ASCII takes the general rule.
    static bool IsWord(const QString& Kept, QStringView Word)
    {
        if (Kept.size() != Word.size()) {
            return false;
        }
        for (qsizetype i = 0; i < Word.size(); ++i) {
            char16_t c = Word[i].unicode();
            if (c >= 0x80) {
                return IsWordOutsideAscii(Kept, Word);
            }
            if (c >= u'A' && c <= u'Z') {
                c = char16_t(c + (u'a' - u'A'));
            }
            if (c != Kept[i].unicode()) {
                return false;
            }
        }
        return true;
    }
    static bool IsWordOutsideAscii(const QString& Kept, QStringView Word);
    bool PopOffWord(QStringView Word);
    struct TPopEntry;
    // Whether an entry, or the top one, holds the very characters of a word
    // the stack gave out.
    static bool HoldsKept(const TPopEntry& Entry, QStringView Word)
    {
        return Entry.Word.constData() == Word.data() && Entry.Word.size() == Word.size();
    }
    bool TopHoldsKept(QStringView Word) const { return !FPopList.empty() && HoldsKept(FPopList.back(), Word); }

    struct TPopEntry {
        // Made in place on the stack, without a temporary to move.
        TPopEntry(const QString& AWord, TPopData AData) : Word(AWord), Data(AData) {}
        TPopEntry(QString&& AWord, TPopData AData) : Word(std::move(AWord)), Data(AData) {}
        QString Word;
        TPopData Data;
    };
    // Stored bottom first, so that pushing and popping the top is cheap.
    using TStack = std::vector<TPopEntry>;

    // The walks each word test makes, for a test Is of an entry; in line,
    // as the parsers ask them at nearly every token.
    // Removes the topmost entry Is holds for; false when none does.
    template <class TIs>
    [[gnu::always_inline]] bool EraseTopmost(const TIs& Is)
    {
        const auto top = std::find_if(FPopList.rbegin(), FPopList.rend(), Is);
        if (top == FPopList.rend()) {
            return false;
        }
        FPopList.erase(std::next(top).base());
        return true;
    }
    // Whether Is holds for the top entry (Next) or for any.
    template <class TIs>
    [[gnu::always_inline]] bool AnyEntry(bool Next, const TIs& Is) const
    {
        if (Next) {
            return !FPopList.empty() && Is(FPopList.back());
        }
        return std::any_of(FPopList.begin(), FPopList.end(), Is);
    }
    // Whether Is holds for one of the UpTo topmost entries (at least one).
    template <class TIs>
    [[gnu::always_inline]] bool AnyOfTop(int UpTo, const TIs& Is) const
    {
        const auto count = std::min<size_t>(size_t(std::max(UpTo, 1)), FPopList.size());
        return std::any_of(FPopList.rbegin(), FPopList.rbegin() + count, Is);
    }

    TStack FPopList;
    std::vector<TStack> HoldPops;
};

void RegisterPoplistMgrClasses();
