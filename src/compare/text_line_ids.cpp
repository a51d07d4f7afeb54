#include "compare/text_line_ids.h"

#include <algorithm>
#include <utility>

namespace {

// Lines whose slots are fetched ahead of their look-up: the table of a long
// text is larger than the processor's caches, and a look-up that waits for
// memory each time costs more than the hashing.
constexpr size_t kLineIdsAhead = 8;

void LineIdsPrefetch(const void* Address)
{
#if defined(__GNUC__)
    __builtin_prefetch(Address);
#else
    (void)Address;
#endif
}

} // namespace

void TTextLineIds::Number(const QStringList& Left, const QStringList& Right, std::vector<int>& LeftIds,
                          std::vector<int>& RightIds)
{
    FLeft = &Left;
    FRight = &Right;
    // Most right lines usually match in order and are never looked up.
    Reset(static_cast<size_t>(Left.size() + Right.size() / 4));
    HashLeft(LeftIds);
    HashRight(LeftIds, RightIds);
    FNormalised.clear();
    FLeft = nullptr;
    FRight = nullptr;
}

void TTextLineIds::HashLeft(std::vector<int>& LeftIds)
{
    const auto count = static_cast<size_t>(FLeft->size());
    LeftIds.resize(count);
    // The hashes of the lines ahead, each at its line's place modulo the ring.
    quint64 ahead[kLineIdsAhead];
    const auto hashAhead = [&](size_t Line) {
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
    }
}

void TTextLineIds::HashRight(const std::vector<int>& LeftIds, std::vector<int>& RightIds)
{
    const auto leftCount = static_cast<size_t>(FLeft->size());
    const auto rightCount = static_cast<size_t>(FRight->size());
    RightIds.resize(rightCount);
    // The left line that faces the next right line while both texts go on
    // alike.
    size_t facing = 0;
    for (size_t j = 0; j < rightCount; ++j) {
        const QString& line = FRight->at(static_cast<qsizetype>(j));
        if (facing < leftCount && SameLineText(line, FLeft->at(static_cast<qsizetype>(facing)))) {
            RightIds[j] = LeftIds[facing++];
            continue;
        }
        const int id = Intern(Hash(line), static_cast<int>(leftCount + j));
        RightIds[j] = id;
        // A left line further on: the texts go on alike after it.
        if (id < static_cast<int>(leftCount) && static_cast<size_t>(id) >= facing)
            facing = static_cast<size_t>(id) + 1;
    }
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

int TTextLineIds::Intern(quint64 LineHash, int Place)
{
    if ((FUsed + 1) * 2 > FSlots.size())
        Grow();
    const auto tag = static_cast<quint32>(LineHash >> 32);
    const size_t mask = FSlots.size() - 1;
    for (size_t at = SlotOf(LineHash);; at = (at + 1) & mask) {
        TSlot& slot = FSlots[at];
        if (slot.OwnerPlus1 == 0) {
            slot = {tag, Place + 1};
            ++FUsed;
            return Place;
        }
        const int owner = slot.OwnerPlus1 - 1;
        if (slot.Tag == tag && SameNormalisedLine(LineAt(owner), LineAt(Place), Flags))
            return owner;
    }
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
