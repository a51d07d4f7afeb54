#include "compare/text_line_hash.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the processor has AVX2 (chosen at run time), the start of a line
// is read 16 code units at a time.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define SQLQRX_LINE_HASH_WIDE 1
#include <immintrin.h>
#endif

namespace {

// Eight code units, 16 bytes, make one stripe of the hash; sixteen stripes
// one chunk, after which the state is stirred.
constexpr int kLineHashStripe = 8;
constexpr int kLineHashStripesPerChunk = 16;

// Arbitrary 64-bit constants with their bits spread evenly.
constexpr quint64 kLineHashSeed = 0xA0761D6478BD642Full;
constexpr quint64 kLineHashFinal = 0xE7037ED1A0B428DBull;
constexpr quint64 kLineHashLength = 0x8EBC6AF09C88C6E3ull;
constexpr quint64 kLineHashStir = 0x589965CC75374CC3ull;
constexpr quint32 kLineHashStirFactor = 0x9E3779B1u;

struct TLineHashKeys {
    quint64 Lanes[kLineHashStripesPerChunk][2];
};

// One key per stripe of a chunk, so that the same stripes in another order
// give another hash.
constexpr TLineHashKeys LineHashMakeKeys()
{
    TLineHashKeys keys{};
    quint64 state = kLineHashSeed;
    for (auto& stripe : keys.Lanes) {
        for (quint64& lane : stripe) {
            // splitmix64
            quint64 z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            lane = z ^ (z >> 31);
        }
    }
    return keys;
}

constexpr TLineHashKeys kLineHashKeys = LineHashMakeKeys();

// The 128-bit product of A and B folded to 64 bits: every bit of each
// factor reaches every bit of the result.
quint64 LineHashMix(quint64 A, quint64 B)
{
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 product = static_cast<unsigned __int128>(A) * B;
    return static_cast<quint64>(product) ^ static_cast<quint64>(product >> 64);
#else
    const quint64 aLow = A & 0xFFFFFFFFu;
    const quint64 aHigh = A >> 32;
    const quint64 bLow = B & 0xFFFFFFFFu;
    const quint64 bHigh = B >> 32;
    const quint64 lowLow = aLow * bLow;
    const quint64 lowHigh = aLow * bHigh;
    const quint64 highLow = aHigh * bLow;
    const quint64 middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    const quint64 low = (lowLow & 0xFFFFFFFFu) | (middle << 32);
    const quint64 high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return low ^ high;
#endif
}

// The running hash of the stripes of a line: two 64-bit lanes that each
// stripe adds to (the other lane's data, and the product of the halves of
// its own data mixed with the stripe's key), so the additions need not wait
// for the multiplications. Holds no array, so that it lives in registers.
class TLineHashLanes {
public:
#if defined(__SSE2__)
    void AddStripe(__m128i Data)
    {
        const quint64* key = kLineHashKeys.Lanes[FStripes % kLineHashStripesPerChunk];
        const __m128i keyed = _mm_xor_si128(Data, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key)));
        const __m128i product = _mm_mul_epu32(keyed, _mm_srli_epi64(keyed, 32));
        const __m128i swapped = _mm_shuffle_epi32(Data, _MM_SHUFFLE(1, 0, 3, 2));
        FLanes = _mm_add_epi64(FLanes, _mm_add_epi64(swapped, product));
        EndStripe();
    }
    void AddStripe(const char16_t* Units) { AddStripe(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Units))); }
    // The hash of a line of Length code units.
    quint64 Finish(quint64 Length) const
    {
        const auto low = static_cast<quint64>(_mm_cvtsi128_si64(FLanes));
        const auto high = static_cast<quint64>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(FLanes, FLanes)));
        return LineHashFinish(low, high, Length);
    }
#else
    void AddStripe(const char16_t* Units)
    {
        quint64 data[2];
        std::memcpy(data, Units, sizeof data);
        const quint64* key = kLineHashKeys.Lanes[FStripes % kLineHashStripesPerChunk];
        const quint64 keyed0 = data[0] ^ key[0];
        const quint64 keyed1 = data[1] ^ key[1];
        FLow += data[1] + (keyed0 & 0xFFFFFFFFu) * (keyed0 >> 32);
        FHigh += data[0] + (keyed1 & 0xFFFFFFFFu) * (keyed1 >> 32);
        EndStripe();
    }
    quint64 Finish(quint64 Length) const { return LineHashFinish(FLow, FHigh, Length); }
#endif

private:
    static quint64 LineHashFinish(quint64 Low, quint64 High, quint64 Length)
    {
        return LineHashMix(LineHashMix(Low ^ kLineHashFinal, High ^ kLineHashSeed) ^ Length, kLineHashLength);
    }
    void EndStripe()
    {
        if (++FStripes % kLineHashStripesPerChunk == 0)
            Stir();
    }
#if defined(__SSE2__)
    void Stir()
    {
        __m128i lanes = _mm_xor_si128(FLanes, _mm_srli_epi64(FLanes, 47));
        lanes = _mm_xor_si128(lanes, _mm_set1_epi64x(static_cast<qint64>(kLineHashStir)));
        const __m128i factor = _mm_set1_epi32(static_cast<int>(kLineHashStirFactor));
        const __m128i low = _mm_mul_epu32(lanes, factor);
        const __m128i high = _mm_slli_epi64(_mm_mul_epu32(_mm_srli_epi64(lanes, 32), factor), 32);
        FLanes = _mm_add_epi64(low, high);
    }
    __m128i FLanes = _mm_set_epi64x(static_cast<qint64>(kLineHashFinal), static_cast<qint64>(kLineHashSeed));
#else
    void Stir()
    {
        for (quint64* lane : {&FLow, &FHigh}) {
            *lane ^= *lane >> 47;
            *lane ^= kLineHashStir;
            *lane *= kLineHashStirFactor;
        }
    }
    quint64 FLow = kLineHashSeed;
    quint64 FHigh = kLineHashFinal;
#endif
    unsigned FStripes = 0;
};

// Normalised code units that do not yet fill a stripe, in memory: units
// that were normalised one at a time.
struct TLineHashPending {
    int Count = 0;
    // Room for a block of 8 after 7 pending units.
    char16_t Units[2 * kLineHashStripe];

    void Append(char16_t Unit, TLineHashLanes& Lanes)
    {
        Units[Count++] = Unit;
        if (Count == kLineHashStripe) {
            Lanes.AddStripe(Units);
            Count = 0;
        }
    }
#if defined(__SSE2__)
    // The first Count code units of Block after the pending ones.
    void AppendBlock(__m128i Block, int BlockCount, TLineHashLanes& Lanes)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Units + Count), Block);
        Count += BlockCount;
        HashFullStripe(Lanes);
    }
    // The first BlockCount code units of Block after the pending ones, less
    // those whose bit pair in Drop (a byte mask of the block) is set; the
    // number kept.
    int AppendKept(__m128i Block, int BlockCount, int Drop, TLineHashLanes& Lanes)
    {
        alignas(16) char16_t block[kLineHashStripe];
        _mm_store_si128(reinterpret_cast<__m128i*>(block), Block);
        const int before = Count;
        // Every unit is written; only a kept one moves the end on, so the
        // loop has no branch to mispredict.
        for (int k = 0; k < BlockCount; ++k) {
            Units[Count] = block[k];
            Count += ((Drop >> (2 * k)) & 1) ^ 1;
        }
        const int kept = Count - before;
        HashFullStripe(Lanes);
        return kept;
    }

private:
    void HashFullStripe(TLineHashLanes& Lanes)
    {
        if (Count >= kLineHashStripe) {
            Lanes.AddStripe(Units);
            Count -= kLineHashStripe;
            std::memcpy(Units, Units + kLineHashStripe, sizeof(char16_t) * kLineHashStripe);
        }
    }

public:
#endif
    // The last stripe, padded with zeros.
    void Finish(TLineHashLanes& Lanes)
    {
        if (Count == 0)
            return;
        std::memset(Units + Count, 0, sizeof(char16_t) * static_cast<size_t>(kLineHashStripe - Count));
        Lanes.AddStripe(Units);
    }
};

// The code unit Code becomes in the normalised line, -1 when it is dropped;
// moves the quote state over quotes and brackets.
template <bool kCase, bool kSpaces, bool kTabs>
int LineHashNormalised(char16_t Code, int& State)
{
    switch (Code) {
    case u'\t':
        return kTabs ? -1 : Code;
    case u' ':
        return kSpaces && State == lqsOutside ? -1 : Code;
    case u'"':
    case u'\'':
    case u'[':
    case u']':
        StepLineQuote(Code, State);
        return Code;
    default:
        break;
    }
    return kCase ? LowerLineUnit(Code) : Code;
}

#if defined(__SSE2__)
// The last Count (1 to 7) code units of the Length at Units, zeros above
// them, read without touching memory beyond the line. A long line's last 8
// units are shifted down as one 128-bit number: a branch on Count would
// guess wrong for most lines.
__m128i LineHashTail(const char16_t* Units, int Length, int Count)
{
    if (Length >= kLineHashStripe) {
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Units + Length - kLineHashStripe));
#if defined(__SIZEOF_INT128__)
        using TWide = unsigned __int128;
        const auto low = static_cast<quint64>(_mm_cvtsi128_si64(last));
        const auto high = static_cast<quint64>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(last, last)));
        const TWide moved = (static_cast<TWide>(high) << 64 | low) >> (16 * (kLineHashStripe - Count));
        return _mm_set_epi64x(static_cast<qint64>(moved >> 64), static_cast<qint64>(moved));
#else
        alignas(16) char16_t moved[2 * kLineHashStripe] = {};
        _mm_store_si128(reinterpret_cast<__m128i*>(moved), last);
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(moved + kLineHashStripe - Count));
#endif
    }
    const char16_t* from = Units + Length - Count;
    __m128i units = _mm_setzero_si128();
    switch (Count) {
    case 7:
        units = _mm_insert_epi16(units, from[6], 6);
        [[fallthrough]];
    case 6:
        units = _mm_insert_epi16(units, from[5], 5);
        [[fallthrough]];
    case 5:
        units = _mm_insert_epi16(units, from[4], 4);
        [[fallthrough]];
    case 4:
        units = _mm_insert_epi16(units, from[3], 3);
        [[fallthrough]];
    case 3:
        units = _mm_insert_epi16(units, from[2], 2);
        [[fallthrough]];
    case 2:
        units = _mm_insert_epi16(units, from[1], 1);
        [[fallthrough]];
    default:
        return _mm_insert_epi16(units, from[0], 0);
    }
}

// The 8 code units of Source normalised into Units, and in Drop (a byte
// mask, two bits a unit) those the normalised line leaves out: blanks
// outside quotes and brackets, tabs, as the flags say. False when a unit
// needs the one-at-a-time path: a quote or bracket that moves the quote
// state while blanks are dropped, or a letter beyond ASCII to look up.
// State is the quote state before the block, which no unit of a block
// taken here changes.
template <bool kCase, bool kSpaces, bool kTabs>
bool LineHashSimpleBlock(__m128i Source, int State, __m128i& Units, int& Drop)
{
    Units = Source;
    __m128i special = _mm_setzero_si128();
    if constexpr (kCase) {
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(Units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128());
        special = _mm_xor_si128(ascii, _mm_set1_epi16(-1));
    }
    if constexpr (kSpaces) {
        for (const char16_t unit : {u'"', u'\'', u'[', u']'})
            special = _mm_or_si128(special, _mm_cmpeq_epi16(Units, _mm_set1_epi16(static_cast<short>(unit))));
    }
    if (_mm_movemask_epi8(special) != 0)
        return false;
    __m128i dropped = _mm_setzero_si128();
    if constexpr (kTabs)
        dropped = _mm_cmpeq_epi16(Units, _mm_set1_epi16(u'\t'));
    if constexpr (kSpaces) {
        if (State == lqsOutside)
            dropped = _mm_or_si128(dropped, _mm_cmpeq_epi16(Units, _mm_set1_epi16(u' ')));
    }
    Drop = _mm_movemask_epi8(dropped);
    if constexpr (kCase) {
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(Units, _mm_set1_epi16(u'A' - 1)),
                                            _mm_cmplt_epi16(Units, _mm_set1_epi16(u'Z' + 1)));
        Units = _mm_add_epi16(Units, _mm_and_si128(upper, _mm_set1_epi16(32)));
    }
    return true;
}
#endif

#if defined(SQLQRX_LINE_HASH_WIDE)
// Whole 16-unit blocks from the start of a line with nothing to drop, move
// the quote state or look up, each hashed as the two stripes the 8-unit
// path makes of it; the number of units taken.
template <bool kCase, bool kSpaces, bool kTabs>
__attribute__((target("avx2"))) inline int LineHashWideStart(const char16_t* Units, int Length,
                                                                            TLineHashLanes& Lanes)
{
    int i = 0;
    for (; i + 2 * kLineHashStripe <= Length; i += 2 * kLineHashStripe) {
        __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Units + i));
        if constexpr (kCase) {
            if (!_mm256_testz_si256(units, _mm256_set1_epi16(static_cast<short>(0xFF80))))
                break;
        }
        if constexpr (kSpaces || kTabs) {
            __m256i stop = _mm256_setzero_si256();
            if constexpr (kSpaces) {
                for (const char16_t unit : {u'"', u'\'', u'[', u']', u' '})
                    stop = _mm256_or_si256(stop, _mm256_cmpeq_epi16(units, _mm256_set1_epi16(static_cast<short>(unit))));
            }
            if constexpr (kTabs)
                stop = _mm256_or_si256(stop, _mm256_cmpeq_epi16(units, _mm256_set1_epi16(u'\t')));
            if (!_mm256_testz_si256(stop, stop))
                break;
        }
        if constexpr (kCase) {
            const __m256i upper = _mm256_and_si256(_mm256_cmpgt_epi16(units, _mm256_set1_epi16(u'A' - 1)),
                                                   _mm256_cmpgt_epi16(_mm256_set1_epi16(u'Z' + 1), units));
            units = _mm256_add_epi16(units, _mm256_and_si256(upper, _mm256_set1_epi16(32)));
        }
        Lanes.AddStripe(_mm256_castsi256_si128(units));
        Lanes.AddStripe(_mm256_extracti128_si256(units, 1));
    }
    return i;
}

bool LineHashWideAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}
#endif

// The hash of one line; kWide starts with LineHashWideStart, and is
// inlined only where AVX2 may be used.
template <bool kCase, bool kSpaces, bool kTabs, bool kWide>
__attribute__((always_inline)) inline quint64 LineHashBody(QStringView Value)
{
    const char16_t* units = Value.utf16();
    const auto length = static_cast<int>(Value.size());
    TLineHashLanes lanes;
    TLineHashPending pending;
    quint64 hashed = 0;
    int state = lqsOutside;
    const auto appendEach = [&](const char16_t* From, int Count) {
        for (int k = 0; k < Count; ++k) {
            const int normalised = LineHashNormalised<kCase, kSpaces, kTabs>(From[k], state);
            if (normalised >= 0) {
                pending.Append(static_cast<char16_t>(normalised), lanes);
                ++hashed;
            }
        }
    };
#if defined(__SSE2__)
    // Blocks go straight to the lanes while no unit waits in memory; a
    // shorter block is the line's last, zeros above it, a whole last stripe.
    // A block with units to drop goes through memory, kept units only.
    const auto appendBlock = [&](__m128i Block, int Count, int Drop) {
        if (Drop != 0) {
            hashed += static_cast<quint64>(pending.AppendKept(Block, Count, Drop, lanes));
            return;
        }
        hashed += static_cast<quint64>(Count);
        if (pending.Count == 0)
            lanes.AddStripe(Block);
        else
            pending.AppendBlock(Block, Count, lanes);
    };
    __m128i block;
    int drop = 0;
    // The common start of a line: whole blocks with nothing to drop or look
    // up go straight to the lanes, in a loop that keeps its state in
    // registers.
    int i = 0;
#if defined(SQLQRX_LINE_HASH_WIDE)
    if constexpr (kWide)
        i = LineHashWideStart<kCase, kSpaces, kTabs>(units, length, lanes);
#endif
    for (; i + kLineHashStripe <= length; i += kLineHashStripe) {
        if (!LineHashSimpleBlock<kCase, kSpaces, kTabs>(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)), state, block, drop)
            || drop != 0)
            break;
        lanes.AddStripe(block);
    }
    hashed = static_cast<quint64>(i);
    for (; i + kLineHashStripe <= length; i += kLineHashStripe) {
        if (LineHashSimpleBlock<kCase, kSpaces, kTabs>(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)), state, block, drop))
            appendBlock(block, kLineHashStripe, drop);
        else
            appendEach(units + i, kLineHashStripe);
    }
    if (i < length) {
        // The last units, zeros above them: the padded last stripe.
        const int count = length - i;
        if (LineHashSimpleBlock<kCase, kSpaces, kTabs>(LineHashTail(units, length, count), state, block, drop))
            appendBlock(block, count, drop);
        else
            appendEach(units + i, count);
    }
#else
    appendEach(units, length);
#endif
    pending.Finish(lanes);
    return lanes.Finish(hashed);
}

template <bool kCase, bool kSpaces, bool kTabs>
quint64 LineHashOf(QStringView Value)
{
    return LineHashBody<kCase, kSpaces, kTabs, false>(Value);
}

#if defined(SQLQRX_LINE_HASH_WIDE)
template <bool kCase, bool kSpaces, bool kTabs>
__attribute__((target("avx2"))) quint64 LineHashOfWide(QStringView Value)
{
    return LineHashBody<kCase, kSpaces, kTabs, true>(Value);
}
#endif

// The normalised code units of one line, one at a time.
template <bool kCase, bool kSpaces, bool kTabs>
class TNormalisedUnits {
public:
    explicit TNormalisedUnits(QStringView Value)
        : FValue(Value)
    {
    }
    // The next unit, -1 at the end of the line.
    int Next()
    {
        while (FAt < FValue.size()) {
            const int normalised = LineHashNormalised<kCase, kSpaces, kTabs>(FValue[FAt++].unicode(), FState);
            if (normalised >= 0)
                return normalised;
        }
        return -1;
    }

private:
    QStringView FValue;
    qsizetype FAt = 0;
    int FState = lqsOutside;
};

template <bool kCase, bool kSpaces, bool kTabs>
bool SameNormalisedOf(QStringView Left, QStringView Right)
{
    TNormalisedUnits<kCase, kSpaces, kTabs> left(Left);
    TNormalisedUnits<kCase, kSpaces, kTabs> right(Right);
    for (;;) {
        const int unit = left.Next();
        if (unit != right.Next())
            return false;
        if (unit < 0)
            return true;
    }
}

template <bool kCase, bool kSpaces, bool kTabs>
void NormaliseOf(QStringView Value, QString& Out)
{
    Out.resize(Value.size());
    char16_t* out = reinterpret_cast<char16_t*>(Out.data());
    qsizetype length = 0;
    int state = lqsOutside;
    for (const QChar c : Value) {
        const int normalised = LineHashNormalised<kCase, kSpaces, kTabs>(c.unicode(), state);
        if (normalised >= 0)
            out[length++] = static_cast<char16_t>(normalised);
    }
    Out.resize(length);
}

// Calls Routine's instance for the three flags, so the per-character work
// tests none of them.
template <template <bool, bool, bool> class TRoutine, class... TArgs>
auto LineHashDispatch(const TLineNormalisation& Flags, TArgs&&... Args)
{
    const int index = (Flags.IgnoreCase ? 4 : 0) | (Flags.IgnoreSpaces ? 2 : 0) | (Flags.IgnoreTabs ? 1 : 0);
    switch (index) {
    case 0:
        return TRoutine<false, false, false>::Run(Args...);
    case 1:
        return TRoutine<false, false, true>::Run(Args...);
    case 2:
        return TRoutine<false, true, false>::Run(Args...);
    case 3:
        return TRoutine<false, true, true>::Run(Args...);
    case 4:
        return TRoutine<true, false, false>::Run(Args...);
    case 5:
        return TRoutine<true, false, true>::Run(Args...);
    case 6:
        return TRoutine<true, true, false>::Run(Args...);
    default:
        return TRoutine<true, true, true>::Run(Args...);
    }
}

template <bool kCase, bool kSpaces, bool kTabs>
struct TLineHashRun {
    static quint64 Run(QStringView Value)
    {
#if defined(SQLQRX_LINE_HASH_WIDE)
        if (LineHashWideAvailable())
            return LineHashOfWide<kCase, kSpaces, kTabs>(Value);
#endif
        return LineHashOf<kCase, kSpaces, kTabs>(Value);
    }
};

template <bool kCase, bool kSpaces, bool kTabs>
struct TSameNormalisedRun {
    static bool Run(QStringView Left, QStringView Right) { return SameNormalisedOf<kCase, kSpaces, kTabs>(Left, Right); }
};

template <bool kCase, bool kSpaces, bool kTabs>
struct TNormaliseRun {
    static void Run(QStringView Value, QString& Out) { NormaliseOf<kCase, kSpaces, kTabs>(Value, Out); }
};

} // namespace

void StepLineQuote(char16_t Code, int& State)
{
    switch (Code) {
    case u'"':
        State = State == lqsOutside ? lqsDouble : (State == lqsDouble ? lqsOutside : State);
        break;
    case u'\'':
        State = State == lqsOutside ? lqsSingle : (State == lqsSingle ? lqsOutside : State);
        break;
    case u'[':
        if (State == lqsOutside)
            State = lqsBracket;
        break;
    case u']':
        if (State == lqsBracket)
            State = lqsOutside;
        break;
    default:
        break;
    }
}

void NormaliseTextLine(QStringView Value, const TLineNormalisation& Flags, QString& Out)
{
    LineHashDispatch<TNormaliseRun>(Flags, Value, Out);
}

quint64 NormalisedLineHash(QStringView Value, const TLineNormalisation& Flags)
{
    return LineHashDispatch<TLineHashRun>(Flags, Value);
}

bool SameLineText(QStringView Left, QStringView Right)
{
    const qsizetype size = Left.size();
    return size == Right.size()
           && (size == 0 || Left.utf16() == Right.utf16()
               || std::memcmp(Left.utf16(), Right.utf16(), static_cast<size_t>(size) * sizeof(char16_t)) == 0);
}

bool SameNormalisedLine(QStringView Left, QStringView Right, const TLineNormalisation& Flags)
{
    if (SameLineText(Left, Right))
        return true;
    if (!Flags.IgnoreCase && !Flags.IgnoreSpaces && !Flags.IgnoreTabs)
        return false;
    return LineHashDispatch<TSameNormalisedRun>(Flags, Left, Right);
}
