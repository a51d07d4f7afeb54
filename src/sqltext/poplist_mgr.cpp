/*
 * Implements the parsers' nesting stack as a vector kept bottom first, so the top is its back and
 * the walks go from the back. Words are lowercased on push, so each lookup only has to bring its
 * argument to lower case; TStackWord does this without a copy for lower-case ASCII. HoldPopList
 * and RestorePopList keep whole stacks aside in a second vector, last held first restored.
 */
#include "sqltext/poplist_mgr.h"

#include "core/text_routines.h"
#include "core/class_registry.h"

#include <algorithm>

namespace {

// True for an empty view. Any character outside ASCII fails, so such words go through toLower.
bool IsLowerAscii(QStringView Value)
{
    return std::all_of(Value.begin(), Value.end(),
                       [](QChar C) { return C.unicode() < 0x80 && !(C >= u'A' && C <= u'Z'); });
}

// A word as the stack keeps it (in lower case), for comparing with the
// kept words. The parsers test the stack at every token, so the common
// case, a word in lower-case ASCII, is compared without a copy.
class TStackWord {
public:
    // Keeps only a view of Value when it is lower-case ASCII, so Value must outlive the object;
    // otherwise the view points at its own lowered copy.
    explicit TStackWord(QStringView Value) : FValue(Value)
    {
        if (!IsLowerAscii(Value)) {
            FLower = Value.toString().toLower();
            FValue = FLower;
        }
    }
    // An exact comparison, as both sides are in lower case.
    bool Is(const QString& Kept) const { return Kept == FValue; }

private:
    QStringView FValue;
    QString FLower;
};

} // namespace

void TPoplistMgr::PopOn(QStringView Value, TCurrentMode Mode, int LineNum)
{
    FPopList.push_back({Value.toString().toLower(), {Mode, LineNum}});
}

void TPoplistMgr::PopOn(const QString& Value, TCurrentMode Mode, int LineNum)
{
    FPopList.push_back({IsLowerAscii(Value) ? Value : Value.toLower(), {Mode, LineNum}});
}

bool TPoplistMgr::PopOff(QStringView Value)
{
    const TStackWord word(Value);
    // Entries above the match stay in place.
    return EraseTopmost([&word](const TPopEntry& Entry) { return word.Is(Entry.Word); });
}

void TPoplistMgr::PopOffAll(QStringView Value)
{
    if (Value.isEmpty()) {
        FPopList.clear();
        // A parser run starts here: room for the usual depth of nesting
        // at once rather than growing it push by push.
        FPopList.reserve(32);
        return;
    }
    const QString word = Value.toString().toLower();
    std::erase_if(FPopList, [&word](const TPopEntry& Entry) { return Entry.Word == word; });
}

// Walks from the top, removing each entry of the word above the innermost "begin". With no "begin"
// on the stack, every entry of the word goes. For example, bottom to top [if, begin, case, case]
// with "case" loses both cases and stops at "begin", since "if" is not "case"; [case, begin] loses
// both.
void TPoplistMgr::PopOffAllToBegin(QStringView Value)
{
    // Walk from the top (the back of the vector) down.
    for (auto i = qsizetype(FPopList.size()) - 1; i >= 0; --i) {
        if (FPopList[size_t(i)].Word == u"begin") {
            if (i > 0 && SameText(FPopList[size_t(i - 1)].Word, Value)) {
                FPopList.erase(FPopList.begin() + (i - 1), FPopList.begin() + (i + 1));
            }
            return;
        }
        if (SameText(FPopList[size_t(i)].Word, Value)) {
            // Erasing at i only shifts entries above i, which have already been passed.
            FPopList.erase(FPopList.begin() + i);
        }
    }
}

bool TPoplistMgr::IsWordOutsideAscii(const QString& Kept, QStringView Word)
{
    return TStackWord(Word).Is(Kept);
}

bool TPoplistMgr::PopOffWord(QStringView Word)
{
    // An entry holding the word's very characters is the word.
    return EraseTopmost([Word](const TPopEntry& Entry) { return HoldsKept(Entry, Word) || IsWord(Entry.Word, Word); });
}

bool TPoplistMgr::InPopList(QStringView Value, bool Next) const
{
    const TStackWord word(Value);
    return AnyEntry(Next, [&word](const TPopEntry& Entry) { return word.Is(Entry.Word); });
}

bool TPoplistMgr::IsInPopList(QStringView Value, int UpTo) const
{
    return AnyOfTop(UpTo, [Value](const TPopEntry& Entry) { return SameText(Entry.Word, Value); });
}

bool TPoplistMgr::IsLastPop(QStringView Value) const
{
    return !FPopList.empty() && SameText(FPopList.back().Word, Value);
}

bool TPoplistMgr::SetInPopList(std::initializer_list<QStringView> Values) const
{
    // Any entry anywhere in the stack matching any of Values answers true; an empty Values gives
    // false.
    return std::any_of(FPopList.begin(), FPopList.end(), [Values](const TPopEntry& Entry) {
        return std::any_of(Values.begin(), Values.end(),
                           [&Entry](QStringView Value) { return SameText(Entry.Word, Value); });
    });
}

QString TPoplistMgr::FirstPopItem() const
{
    // An empty QString on an empty stack.
    return FPopList.empty() ? QString() : FPopList.back().Word;
}

int TPoplistMgr::PopLineNum(QStringView Value) const
{
    const TStackWord word(Value);
    const auto top = std::find_if(FPopList.rbegin(), FPopList.rend(),
                                  [&word](const TPopEntry& Entry) { return word.Is(Entry.Word); });
    // The line of the topmost matching entry, as entries of the same word can be stacked.
    return top == FPopList.rend() ? -1 : top->Data.LineNum;
}

QString TPoplistMgr::StackTrace() const
{
    QStringList pieces;
    pieces.reserve(qsizetype(FPopList.size()));
    for (auto entry = FPopList.rbegin(); entry != FPopList.rend(); ++entry) {
        pieces.append(QStringLiteral(" %1 (%2)").arg(entry->Word, QString::number(entry->Data.LineNum)));
    }
    return pieces.join(u',');
}

void TPoplistMgr::HoldPopList()
{
    HoldPops.push_back(std::move(FPopList));
    // Clearing puts the moved-from vector into a known empty state.
    FPopList.clear();
}

bool TPoplistMgr::RestorePopList()
{
    if (HoldPops.empty()) {
        return false;
    }
    // The current stack is replaced whole; its entries are lost.
    FPopList = std::move(HoldPops.back());
    HoldPops.pop_back();
    return true;
}

QStringList TPoplistMgr::PopList() const
{
    QStringList words;
    words.reserve(qsizetype(FPopList.size()));
    for (auto entry = FPopList.rbegin(); entry != FPopList.rend(); ++entry) {
        words.append(entry->Word);
    }
    return words;
}

void RegisterPoplistMgrClasses()
{
    // Makes TPoplistMgr known to the class registry.
    RegisterClass<TPoplistMgr>();
}
