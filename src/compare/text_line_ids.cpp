#include "compare/text_line_ids.h"

#include <algorithm>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// Lines whose slots are fetched ahead of their look-up: the table of a long
// text is larger than the processor's caches, and a look-up that waits for
// memory each time costs more than the hashing.
constexpr size_t kLineIdsAhead = 8;
// Left lines that one thread takes to hash at a time.
constexpr size_t kLineIdsBlock = 64;
// How far past the facing left line a right line may find its very text
// while the right text is walked; beyond, it waits.
constexpr size_t kLineIdsWindow = 16;
// Right lines in a row that wait before the rest of the right text waits
// for the whole left text: texts that differ throughout gain nothing from
// the walk.
constexpr int kLineIdsWaitingRun = 32;
// A right line that waits to be looked up once the left text is numbered.
constexpr int kLineIdsWaiting = -1;
// A right line that takes the number of a left line with its very text:
// -2 - the left line's place, until that line is numbered.
constexpr int kLineIdsLeftBase = -2;
// Polls of a block that the second thread is hashing before the calling
// thread gives up its time slice while it waits: with a single free
// processor, the second thread needs it.
constexpr int kLineIdsSpins = 4096;

void LineIdsPrefetch(const void* Address)
{
#if defined(__GNUC__)
    __builtin_prefetch(Address);
#else
    (void)Address;
#endif
}

// Whether a second thread can run beside the calling one at all: a
// process kept to one processor (taskset, a container's CPU set) only
// takes turns with it, however many the machine has.
bool LineIdsTwoProcessors()
{
    static const bool two = [] {
#if defined(__linux__)
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            return CPU_COUNT(&allowed) > 1;
#endif
        return std::thread::hardware_concurrency() > 1;
    }();
    return two;
}

void LineIdsPause()
{
#if defined(__SSE2__)
    _mm_pause();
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
    const auto leftCount = static_cast<size_t>(Left.size());
    FLeftHashes.resize(leftCount);
    FBlockCount = (leftCount + kLineIdsBlock - 1) / kLineIdsBlock;
    FBlockHashed = std::vector<std::atomic<bool>>(FBlockCount);
    FNextBlock.store(0, std::memory_order_relaxed);
    FSecond.Failure = nullptr;
    // The second thread's part ends however the numbering ends.
    struct TSecondTurn {
        TTextLineIds& Ids;
        bool Asked;
        void End()
        {
            if (std::exchange(Asked, false))
                Ids.EndSecondThread();
        }
        ~TSecondTurn() { End(); }
    } second{*this, Left.size() >= SecondThreadFrom && !Right.isEmpty() && LineIdsTwoProcessors()
                        && AskSecondThread()};
    FWaiting.clear();
    LeftIds.resize(leftCount);
    RightIds.resize(static_cast<size_t>(Right.size()));
    WalkRight(RightIds, !second.Asked);
    // Emptied only now, so that the numbering finds the table in the cache.
    // Most right lines usually match in order and are never looked up.
    Reset(leftCount + static_cast<size_t>(Right.size()) / 4);
    FRightTaken = 0;
    NumberLeft(LeftIds, RightIds);
    second.End();
    if (FSecond.Failure)
        std::rethrow_exception(std::exchange(FSecond.Failure, nullptr));
    NumberWaitingRight(RightIds);
    FLeft = nullptr;
    FRight = nullptr;
}

void TTextLineIds::HashBlock(size_t Block, QString& Normalised)
{
    const QStringList& left = *FLeft;
    const size_t begin = Block * kLineIdsBlock;
    const size_t end = std::min(static_cast<size_t>(left.size()), begin + kLineIdsBlock);
    for (size_t i = begin; i < end; ++i) {
        LineIdsPrefetchText(left, static_cast<qsizetype>(i) + kLineIdsTextAhead);
        FLeftHashes[i] = Hash(left.at(static_cast<qsizetype>(i)), Normalised);
    }
    FBlockHashed[Block].store(true, std::memory_order_release);
}

void TTextLineIds::HashBlocksBefore(size_t Line)
{
    for (size_t block = FNextBlock.load(std::memory_order_relaxed);
         block < FBlockCount && (block + 1) * kLineIdsBlock <= Line; ++block) {
        FNextBlock.store(block + 1, std::memory_order_relaxed);
        HashBlock(block, FNormalised);
    }
}

TTextLineIds::~TTextLineIds()
{
    if (!FSecondThread.joinable())
        return;
    FSecondState.store(ssEnding, std::memory_order_release);
    FSecondState.notify_all();
    FSecondThread.join();
}

bool TTextLineIds::AskSecondThread()
{
    if (!FSecondThread.joinable()) {
        try {
            FSecondThread = std::thread([this] { RunSecondThread(); });
        } catch (const std::system_error&) {
            // No thread to be had: this one hashes every block.
            return false;
        }
    }
    // Releases the texts and the blocks to the second thread.
    FSecondState.store(ssAsked, std::memory_order_release);
    FSecondState.notify_one();
    return true;
}

void TTextLineIds::EndSecondThread()
{
    int state = ssAsked;
    if (FSecondState.compare_exchange_strong(state, ssIdle, std::memory_order_acq_rel))
        return;
    // Hashing: it ends once no block is left to take.
    while (state == ssHashing) {
        FSecondState.wait(ssHashing, std::memory_order_acquire);
        state = FSecondState.load(std::memory_order_acquire);
    }
}

void TTextLineIds::RunSecondThread()
{
    for (;;) {
        FSecondState.wait(ssIdle, std::memory_order_acquire);
        int state = ssAsked;
        if (FSecondState.compare_exchange_strong(state, ssHashing, std::memory_order_acq_rel)) {
            HashLeftBlocks();
            FSecondState.store(ssIdle, std::memory_order_release);
            FSecondState.notify_all();
        } else if (state == ssEnding) {
            return;
        }
    }
}

void TTextLineIds::HashLeftBlocks() noexcept
{
    for (;;) {
        const size_t block = FNextBlock.fetch_add(1, std::memory_order_relaxed);
        if (block >= FBlockCount)
            return;
        try {
            HashBlock(block, FSecond.Normalised);
        } catch (...) {
            FSecond.Failure = std::current_exception();
            // The calling thread stops waiting for the block; the numbers
            // are dropped.
            FBlockHashed[block].store(true, std::memory_order_release);
            return;
        }
    }
}

void TTextLineIds::NumberLeft(std::vector<int>& LeftIds, std::vector<int>& RightIds)
{
    const auto count = static_cast<size_t>(FLeft->size());
    for (size_t block = 0; block < FBlockCount; ++block) {
        // While the second thread hashes this block, the next free one is
        // hashed here; once none is left, the block is waited for.
        for (int spins = 0; !FBlockHashed[block].load(std::memory_order_acquire);) {
            const size_t free = FNextBlock.load(std::memory_order_relaxed) < FBlockCount
                                    ? FNextBlock.fetch_add(1, std::memory_order_relaxed)
                                    : FBlockCount;
            if (free < FBlockCount)
                HashBlock(free, FNormalised);
            else if (++spins < kLineIdsSpins)
                LineIdsPause();
            else
                std::this_thread::yield();
        }
        const size_t begin = block * kLineIdsBlock;
        const size_t end = std::min(count, begin + kLineIdsBlock);
        for (size_t i = begin; i < end && i < begin + kLineIdsAhead; ++i)
            LineIdsPrefetch(&FSlots[SlotOf(FLeftHashes[i])]);
        for (size_t i = begin; i < end; ++i) {
            if (i + kLineIdsAhead < end)
                LineIdsPrefetch(&FSlots[SlotOf(FLeftHashes[i + kLineIdsAhead])]);
            LeftIds[i] = Intern(FLeftHashes[i], static_cast<int>(i));
        }
        TakeLeftNumbers(end, LeftIds, RightIds);
    }
}

void TTextLineIds::TakeLeftNumbers(size_t Numbered, const std::vector<int>& LeftIds, std::vector<int>& RightIds)
{
    for (; FRightTaken < RightIds.size(); ++FRightTaken) {
        int& id = RightIds[FRightTaken];
        if (id == kLineIdsWaiting)
            continue;
        const auto left = static_cast<size_t>(kLineIdsLeftBase - id);
        if (left >= Numbered)
            return;
        id = LeftIds[left];
    }
}

void TTextLineIds::WalkRight(std::vector<int>& RightIds, bool HashLeft)
{
    const QStringList& left = *FLeft;
    const QStringList& right = *FRight;
    const auto leftCount = static_cast<size_t>(left.size());
    const auto rightCount = static_cast<size_t>(right.size());
    const auto sameText = [&](size_t Right, size_t Left) {
        return SameLineText(right.at(static_cast<qsizetype>(Right)), left.at(static_cast<qsizetype>(Left)));
    };
    size_t facing = 0;
    // The left lines the walk passed are hashed a block at a time, while
    // their texts are still in the cache; the numbering hashes the rest.
    size_t hashFrom = kLineIdsBlock;
    int unmatchedRun = 0;
    for (size_t j = 0; j < rightCount; ++j) {
        if (HashLeft && facing >= hashFrom) {
            HashBlocksBefore(facing);
            hashFrom = (facing / kLineIdsBlock + 1) * kLineIdsBlock;
        }
        LineIdsPrefetchText(right, static_cast<qsizetype>(j) + kLineIdsTextAhead);
        if (unmatchedRun < kLineIdsWaitingRun) {
            LineIdsPrefetchText(left, static_cast<qsizetype>(facing) + kLineIdsTextAhead);
            size_t found = facing;
            const size_t end = std::min(leftCount, facing + kLineIdsWindow);
            while (found < end && !sameText(j, found))
                ++found;
            if (found < end) {
                RightIds[j] = kLineIdsLeftBase - static_cast<int>(found);
                // The texts go on alike after a line found further on only
                // when the next lines agree too: a line repeated nearby,
                // such as a lone END, is no sign of where they went on.
                if (found == facing || j + 1 == rightCount
                    || (found + 1 < leftCount && sameText(j + 1, found + 1)))
                    facing = found + 1;
                unmatchedRun = 0;
                continue;
            }
        }
        RightIds[j] = kLineIdsWaiting;
        FWaiting.push_back({static_cast<int>(j), Hash(right.at(static_cast<qsizetype>(j)), FNormalised)});
        ++unmatchedRun;
    }
}

void TTextLineIds::NumberWaitingRight(std::vector<int>& RightIds)
{
    // In order, so that a text of the right side only is numbered by its
    // first place.
    const auto leftCount = static_cast<int>(FLeft->size());
    for (const TWaitingLine& line : FWaiting)
        RightIds[static_cast<size_t>(line.Line)] = Intern(line.LineHash, leftCount + line.Line);
    FWaiting.clear();
}

quint64 TTextLineIds::Hash(QStringView Line, QString& Normalised) const
{
    if (!HashText)
        return NormalisedLineHash(Line, Flags);
    NormaliseTextLine(Line, Flags, Normalised);
    const quint32 hash = HashText(Normalised);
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
    const std::vector<TSlot>& table = FSlots;
    const size_t mask = table.size() - 1;
    for (size_t at = SlotOf(LineHash);; at = (at + 1) & mask) {
        const TSlot& slot = table[at];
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

void TTextLineIds::ReleaseRoom()
{
    // Assigning {} would keep each vector's room: each is swapped with an
    // empty one.
    std::vector<TSlot>().swap(FSlots);
    FSlotBits = 0;
    FUsed = 0;
    std::vector<TWaitingLine>().swap(FWaiting);
    std::vector<quint64>().swap(FLeftHashes);
    std::vector<std::atomic<bool>>().swap(FBlockHashed);
    FBlockCount = 0;
}

void TTextLineIds::Reset(size_t Count)
{
    int bits = 4;
    while ((size_t(1) << bits) < Count * 2)
        ++bits;
    FUsed = 0;
    std::vector<TSlot>& table = FSlots;
    // A table far too large for these texts would cost more to empty than
    // to make anew.
    if (table.size() < (size_t(1) << bits) || table.size() > (size_t(4) << bits)) {
        table = std::vector<TSlot>(size_t(1) << bits);
        FSlotBits = bits;
        return;
    }
    std::fill(table.begin(), table.end(), TSlot{});
}

void TTextLineIds::Grow()
{
    std::vector<TSlot>& table = FSlots;
    const std::vector<TSlot> old = std::exchange(table, std::vector<TSlot>(table.size() * 2));
    const int bits = ++FSlotBits;
    const size_t mask = table.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.OwnerPlus1 == 0)
            continue;
        // The tag holds the hash's high bits, where a slot's place comes from.
        size_t at = slot.Tag >> (32 - bits);
        while (table[at].OwnerPlus1 != 0)
            at = (at + 1) & mask;
        table[at] = slot;
    }
}
