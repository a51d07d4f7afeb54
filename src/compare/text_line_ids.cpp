#include "compare/text_line_ids.h"

#include <algorithm>
#include <utility>

namespace {

// Lines whose slots are fetched ahead of their look-up: the table of a long
// text is larger than the processor's caches, and a look-up that waits for
// memory each time costs more than the hashing.
constexpr size_t kLineIdsAhead = 8;
// Left lines numbered between two walks of the right text: few enough that
// the facing left lines are still in the cache.
constexpr size_t kLineIdsChunk = 16;
// How far past the facing left line a differing right line may find its
// text while the left text is being numbered; beyond, it waits.
constexpr size_t kLineIdsWindow = 64;
// Right lines in a row that wait before the rest of the right text waits
// for the whole left text: texts that differ throughout gain nothing from
// the walk.
constexpr int kLineIdsWaitingRun = 32;

void LineIdsPrefetch(const void* Address)
{
#if defined(__GNUC__)
    __builtin_prefetch(Address);
#else
    (void)Address;
#endif
}

// Lines whose texts are fetched ahead of their hashing or comparison: every
// line is a block of memory of its own, whose start the processor cannot
// guess.
constexpr qsizetype kLineIdsTextAhead = 32;
constexpr qsizetype kLineIdsCacheLine = 64;

void LineIdsPrefetchText(const QStringList& Lines, qsizetype Line)
{
    if (Line >= Lines.size())
        return;
    const QString& text = Lines.at(Line);
    const auto* from = reinterpret_cast<const char*>(text.constData());
    const qsizetype bytes = text.size() * qsizetype(sizeof(QChar));
    for (qsizetype at = 0; at < bytes; at += kLineIdsCacheLine)
        LineIdsPrefetch(from + at);
    // The last bytes lie in a cache line of their own when the text starts
    // late in its first one.
    if (bytes > 0)
        LineIdsPrefetch(from + bytes - 1);
}

} // namespace

void TTextLineIds::Number(const QStringList& Left, const QStringList& Right, std::vector<int>& LeftIds,
                          std::vector<int>& RightIds)
{
    FLeft = &Left;
    FRight = &Right;
    // Most right lines usually match in order and are never looked up.
    Reset(static_cast<size_t>(Left.size() + Right.size() / 4));
    FNextRight = 0;
    FFacing = 0;
    FNextHashed = false;
    FUnmatchedRun = 0;
    FRightWaits = false;
    FWaiting.clear();
    LeftIds.resize(static_cast<size_t>(Left.size()));
    RightIds.resize(static_cast<size_t>(Right.size()));
    HashLeft(LeftIds, RightIds);
    // The waiting lines before the rest, so that a text of the right side
    // only is numbered by its first place.
    const auto leftCount = static_cast<int>(Left.size());
    for (const TWaitingLine& line : FWaiting)
        RightIds[static_cast<size_t>(line.Line)] = Intern(line.LineHash, leftCount + line.Line);
    FWaiting.clear();
    FRightWaits = false;
    HashRight(static_cast<size_t>(leftCount), LeftIds, RightIds);
    FNormalised.clear();
    FLeft = nullptr;
    FRight = nullptr;
}

void TTextLineIds::HashLeft(std::vector<int>& LeftIds, std::vector<int>& RightIds)
{
    const auto count = static_cast<size_t>(FLeft->size());
    // The hashes of the lines ahead, each at its line's place modulo the ring.
    quint64 ahead[kLineIdsAhead];
    const auto hashAhead = [&](size_t Line) {
        LineIdsPrefetchText(*FLeft, static_cast<qsizetype>(Line) + kLineIdsTextAhead);
        ahead[Line % kLineIdsAhead] = Hash(FLeft->at(static_cast<qsizetype>(Line)));
        LineIdsPrefetch(&FSlots[SlotOf(ahead[Line % kLineIdsAhead])]);
    };
    for (size_t i = 0; i < count && i < kLineIdsAhead; ++i)
        hashAhead(i);
    for (size_t i = 0; i < count; ++i) {
        const quint64 hash = ahead[i % kLineIdsAhead];
        if (i + kLineIdsAhead < count)
            hashAhead(i + kLineIdsAhead);
        LeftIds[i] = Intern(hash, static_cast<int>(i));
        if ((i + 1) % kLineIdsChunk == 0)
            HashRight(i + 1, LeftIds, RightIds);
    }
}

void TTextLineIds::HashRight(size_t Numbered, const std::vector<int>& LeftIds, std::vector<int>& RightIds)
{
    const auto leftCount = static_cast<size_t>(FLeft->size());
    const auto rightCount = static_cast<size_t>(FRight->size());
    while (FNextRight < rightCount && !FRightWaits) {
        if (!FNextHashed) {
            if (FFacing < Numbered) {
                LineIdsPrefetchText(*FRight, static_cast<qsizetype>(FNextRight) + kLineIdsTextAhead);
                if (SameLineText(FRight->at(static_cast<qsizetype>(FNextRight)),
                                 FLeft->at(static_cast<qsizetype>(FFacing)))) {
                    RightIds[FNextRight++] = LeftIds[FFacing++];
                    FUnmatchedRun = 0;
                    continue;
                }
            } else if (Numbered < leftCount) {
                return; // the facing left line has no number yet
            }
        }
        if (!HashDifferingRight(Numbered, RightIds))
            return;
    }
}

bool TTextLineIds::HashDifferingRight(size_t Numbered, std::vector<int>& RightIds)
{
    const auto leftCount = static_cast<size_t>(FLeft->size());
    const auto place = static_cast<int>(leftCount + FNextRight);
    if (!FNextHashed) {
        FNextHash = Hash(FRight->at(static_cast<qsizetype>(FNextRight)));
        FNextHashed = true;
    }
    const TSlot& slot = FSlots[Find(FNextHash, place)];
    if (slot.OwnerPlus1 != 0) {
        const auto owner = static_cast<size_t>(slot.OwnerPlus1 - 1);
        RightIds[FNextRight] = static_cast<int>(owner);
        // A left line further on: the texts go on alike after it.
        if (owner < leftCount && owner >= FFacing)
            FFacing = owner + 1;
        FUnmatchedRun = 0;
    } else if (Numbered < leftCount) {
        // A left line just ahead may still have the text.
        if (Numbered < FFacing + kLineIdsWindow)
            return false;
        FWaiting.push_back({static_cast<int>(FNextRight), FNextHash});
        if (++FUnmatchedRun >= kLineIdsWaitingRun)
            FRightWaits = true;
    } else {
        RightIds[FNextRight] = Intern(FNextHash, place);
    }
    FNextHashed = false;
    ++FNextRight;
    return true;
}

quint64 TTextLineIds::Hash(QStringView Line)
{
    if (!HashText)
        return NormalisedLineHash(Line, Flags);
    NormaliseTextLine(Line, Flags, FNormalised);
    const quint32 hash = HashText(FNormalised);
    return static_cast<quint64>(hash) << 32 | hash;
}

QStringView TTextLineIds::LineAt(int Place) const
{
    const auto leftCount = static_cast<int>(FLeft->size());
    return Place < leftCount ? FLeft->at(Place) : FRight->at(Place - leftCount);
}

size_t TTextLineIds::SlotOf(quint64 LineHash) const
{
    return static_cast<size_t>(LineHash >> (64 - FSlotBits));
}

size_t TTextLineIds::Find(quint64 LineHash, int Place) const
{
    const auto tag = static_cast<quint32>(LineHash >> 32);
    const size_t mask = FSlots.size() - 1;
    for (size_t at = SlotOf(LineHash);; at = (at + 1) & mask) {
        const TSlot& slot = FSlots[at];
        if (slot.OwnerPlus1 == 0
            || (slot.Tag == tag && SameNormalisedLine(LineAt(slot.OwnerPlus1 - 1), LineAt(Place), Flags)))
            return at;
    }
}

int TTextLineIds::Intern(quint64 LineHash, int Place)
{
    if ((FUsed + 1) * 2 > FSlots.size())
        Grow();
    TSlot& slot = FSlots[Find(LineHash, Place)];
    if (slot.OwnerPlus1 != 0)
        return slot.OwnerPlus1 - 1;
    slot = {static_cast<quint32>(LineHash >> 32), Place + 1};
    ++FUsed;
    return Place;
}

void TTextLineIds::Reset(size_t Count)
{
    int bits = 4;
    while ((size_t(1) << bits) < Count * 2)
        ++bits;
    FUsed = 0;
    // A table far too large for these texts would cost more to empty than
    // to make anew.
    if (FSlots.size() < (size_t(1) << bits) || FSlots.size() > (size_t(4) << bits)) {
        FSlots = std::vector<TSlot>(size_t(1) << bits);
        FSlotBits = bits;
        return;
    }
    std::fill(FSlots.begin(), FSlots.end(), TSlot{});
}

void TTextLineIds::Grow()
{
    const std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(FSlots.size() * 2));
    ++FSlotBits;
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.OwnerPlus1 == 0)
            continue;
        // The tag holds the hash's high bits, where a slot's place comes from.
        size_t at = slot.Tag >> (32 - FSlotBits);
        while (FSlots[at].OwnerPlus1 != 0)
            at = (at + 1) & mask;
        FSlots[at] = slot;
    }
}
