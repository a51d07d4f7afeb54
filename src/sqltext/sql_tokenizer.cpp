#include "sqltext/sql_tokenizer.h"

#include "sqltext/quoted_item_rules.h"
#include "sqltext/sql_char_class.h"
#include "sqltext/stream.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

using namespace SqlToken;
using enum TTokenizerState;
using enum TLangType;

namespace {

template <class T>
T LoadBytes(const char16_t* At)
{
    T value;
    std::memcpy(&value, At, sizeof(T));
    return value;
}

// A hash of a text of 1 to 32 characters over all its characters, taken
// eight bytes at a time (the last eight, or four, overlap the ones before).
std::uint64_t HashOfText(const char16_t* Text, qsizetype Size)
{
    constexpr std::uint64_t mul = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = std::uint64_t(Size) * 0xC2B2AE3D27D4EB4FULL;
    const auto mix = [&hash](std::uint64_t Word) {
        hash = (hash ^ Word) * mul;
        hash ^= hash >> 29;
    };
    if (Size < 4) {
        mix(Size == 1 ? std::uint64_t(Text[0])
                      : std::uint64_t(LoadBytes<std::uint32_t>(Text)) |
                            (std::uint64_t(LoadBytes<std::uint32_t>(Text + Size - 2)) << 32));
    } else {
        for (qsizetype i = 0; i + 4 < Size; i += 4) {
            mix(LoadBytes<std::uint64_t>(Text + i));
        }
        mix(LoadBytes<std::uint64_t>(Text + Size - 4));
    }
    hash *= 0xFF51AFD7ED558CCDULL;
    return hash ^ (hash >> 32);
}

// The texts of short tokens that SQL repeats (names, keywords, numbers,
// blanks, punctuation), kept for the life of the program: a token's text is then
// handed out as a string over the kept characters, which costs neither an
// allocation nor a reference count, and stays valid however long the caller
// keeps it. A string that is changed copies its characters first.
class TTokenTextPool {
public:
    static constexpr qsizetype MaxChars = 32;

    // The kept copy of Text, whose HashOfText is Hash; nullptr once the
    // pool is full. A text is kept once, however often the threads'
    // tables lose and find it again.
    const char16_t* Keep(QStringView Text, std::uint64_t Hash)
    {
        const std::lock_guard<std::mutex> lock(FLock);
        // One flat table, probed from the hash's place: a look-up reads
        // one entry (and the kept text it matches) rather than a chain.
        const auto hash = std::uint32_t(Hash);
        const auto size = std::int32_t(Text.size());
        size_t index = hash & FMask;
        for (; FEntries[index].Text != nullptr; index = (index + 1) & FMask) {
            const TEntry& entry = FEntries[index];
            if (entry.Hash == hash && entry.Size == size &&
                std::memcmp(entry.Text, Text.utf16(), size_t(size) * sizeof(char16_t)) == 0) {
                return entry.Text;
            }
        }
        if (FKept + Text.size() > MaxPoolChars) {
            return nullptr;
        }
        if (FChunks.empty() || FChunkUsed + Text.size() > ChunkChars) {
            FChunks.push_back(std::make_unique_for_overwrite<char16_t[]>(ChunkChars));
            FChunkUsed = 0;
        }
        char16_t* kept = FChunks.back().get() + FChunkUsed;
        std::copy(Text.utf16(), Text.utf16() + Text.size(), kept);
        FChunkUsed += Text.size();
        FKept += Text.size();
        FEntries[index] = TEntry{kept, hash, size};
        if (++FCount * 2 > FEntries.size()) {
            Grow();
        }
        return kept;
    }

    // Starts reading the place where Keep looks first for a text of
    // HashOfText Hash. Only a hint to the processor, taken without the
    // lock: a table grown meanwhile makes it useless, never wrong.
    void PrepareToKeep(std::uint64_t Hash) const
    {
        const TEntry* entries = FEntriesSeen.load(std::memory_order_relaxed);
        const size_t mask = FMaskSeen.load(std::memory_order_relaxed);
        __builtin_prefetch(entries + (std::uint32_t(Hash) & mask));
    }

private:
    static constexpr qsizetype ChunkChars = 64 * 1024;
    // A bound for texts that never repeat, such as generated names.
    static constexpr qsizetype MaxPoolChars = 16 * 1024 * 1024;

    struct TEntry {
        const char16_t* Text = nullptr; // nullptr: a free entry
        std::uint32_t Hash = 0;
        std::int32_t Size = 0;
    };

    // Doubles the table, which stays at most half full so that probes
    // stay short.
    void Grow()
    {
        std::vector<TEntry> entries(FEntries.size() * 2);
        const size_t mask = entries.size() - 1;
        for (const TEntry& entry : FEntries) {
            if (entry.Text != nullptr) {
                size_t index = entry.Hash & mask;
                while (entries[index].Text != nullptr) {
                    index = (index + 1) & mask;
                }
                entries[index] = entry;
            }
        }
        FEntries = std::move(entries);
        FMask = mask;
        FEntriesSeen.store(FEntries.data(), std::memory_order_relaxed);
        FMaskSeen.store(mask, std::memory_order_relaxed);
    }

    static constexpr size_t InitialEntries = 4096;

    std::mutex FLock;
    std::vector<TEntry> FEntries = std::vector<TEntry>(InitialEntries);
    size_t FMask = InitialEntries - 1;
    size_t FCount = 0;
    // FEntries and FMask for PrepareToKeep, which reads them unlocked.
    std::atomic<const TEntry*> FEntriesSeen{FEntries.data()};
    std::atomic<size_t> FMaskSeen{FMask};
    std::vector<std::unique_ptr<char16_t[]>> FChunks;
    qsizetype FChunkUsed = 0;
    qsizetype FKept = 0;
};

TTokenTextPool& TokenTextPool()
{
    // Never destroyed: texts handed out stay valid to the very end.
    static TTokenTextPool& pool = *new TTokenTextPool;
    return pool;
}

// Each thread finds the kept texts through its own table (TTokenTextSlot).
constexpr size_t TokenTextSlots = 16384;

} // namespace

struct TTokenTextTable {
    std::array<TTokenTextSlot, TokenTextSlots> Slots;
};

namespace {

TTokenTextTable* ThreadTokenTexts()
{
    thread_local std::unique_ptr<TTokenTextTable> table = std::make_unique<TTokenTextTable>();
    return table.get();
}

// A string over kept characters; it counts no references.
QString KeptText(const char16_t* Text, qsizetype Size)
{
    return QString(QString::DataPointer::fromRawData(const_cast<char16_t*>(Text), Size));
}

// A new string of the Size (at least one) characters at Text, as
// QStringView::toString makes it, but allocated and filled in line: every
// text that is not kept takes one, and the library's constructor spends a
// fifth of its cost on checks and calls that such a text never needs.
QString CopiedText(const char16_t* Text, qsizetype Size)
{
    const auto block = QTypedArrayData<char16_t>::allocate(Size);
    Q_CHECK_PTR(block.second);
    std::memcpy(block.second, Text, size_t(Size) * sizeof(char16_t));
    block.second[Size] = 0;
    return QString(QString::DataPointer(block.first, block.second, Size));
}

// The slot index of a text of 1 to TTokenTextPool::MaxChars characters: the
// length and the first, middle and last four characters place it (three
// loads, for a text of eight or more), and a collision only costs a
// comparison.
size_t SlotIndexOf(const char16_t* Text, qsizetype Size)
{
    const size_t size = size_t(Size);
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (size >= 4) {
        head = LoadBytes<std::uint64_t>(Text);
        tail = LoadBytes<std::uint64_t>(Text + size - 4);
        if (size >= 8) {
            head += LoadBytes<std::uint64_t>(Text + size / 2 - 2) * 0xFF51AFD7ED558CCDULL;
        }
    } else {
        head = std::uint64_t(Text[0]) | (std::uint64_t(Text[size - 1]) << 16) | (std::uint64_t(Text[size / 2]) << 32);
    }
    const std::uint64_t hash = (head + size) * 0x9E3779B97F4A7C15ULL ^ tail * 0xC2B2AE3D27D4EB4FULL;
    return size_t(hash >> 50) & (TokenTextSlots - 1);
}

template <class T>
bool SameBytes(const char16_t* A, const char16_t* B)
{
    return LoadBytes<T>(A) == LoadBytes<T>(B);
}

// Whether the slot keeps the Size characters at Text; compared eight bytes
// at a time, in line, as the texts are short: the last eight (or four)
// bytes overlap the ones before rather than going one character at a time.
bool SlotKeeps(const TTokenTextSlot& Slot, const char16_t* Text, qsizetype Size)
{
    if (Slot.Size != Size) {
        return false;
    }
    const char16_t* kept = Slot.Text;
    if (Size < 4) {
        if (Size == 1) {
            return kept[0] == Text[0];
        }
        return SameBytes<std::uint32_t>(kept, Text) && SameBytes<std::uint32_t>(kept + Size - 2, Text + Size - 2);
    }
    for (qsizetype i = 0; i + 4 < Size; i += 4) {
        if (!SameBytes<std::uint64_t>(kept + i, Text + i)) {
            return false;
        }
    }
    return SameBytes<std::uint64_t>(kept + Size - 4, Text + Size - 4);
}

// The meeting in a row at which a text is kept; the meetings before it
// are counted in the lowest bits of its slot's Recent, from 0 at the first.
constexpr std::uint64_t MeetingBits = 3;
constexpr std::uint64_t KeptAtMeeting = 4;

// Slot is the slot of a kept text handed out, else nullptr. Probed is the
// text's slot when it was looked for there already and not found, else
// nullptr.
QString SharedTokenText(TTokenTextTable& Table, QStringView Text, TTokenTextSlot*& Slot, TTokenTextSlot* Probed)
{
    Slot = nullptr;
    const qsizetype size = Text.size();
    const char16_t* text = Text.utf16();
    if (size == 0) {
        return Text.toString();
    }
    if (size > TTokenTextPool::MaxChars) {
        return CopiedText(text, size);
    }
    // A text NextSignificantToken looked for already is not looked for
    // again: it is met for the first time, or not since its slot took
    // another one.
    const size_t index = Probed != nullptr ? size_t(Probed - Table.Slots.data()) : SlotIndexOf(text, size);
    TTokenTextSlot& slot = Table.Slots[index];
    if (Probed == nullptr && SlotKeeps(slot, text, size)) {
        Slot = &slot;
        return KeptText(slot.Text, size);
    }
    const std::uint64_t hash = HashOfText(text, size);
    std::uint64_t& recent = slot.Recent;
    const std::uint64_t mark = hash & ~MeetingBits;
    if ((recent & ~MeetingBits) != mark) {
        recent = mark;
        return CopiedText(text, size);
    }
    if ((recent & MeetingBits) + 2 < KeptAtMeeting) {
        if ((++recent & MeetingBits) + 2 == KeptAtMeeting) {
            // Should the text come once more, the pool looks for it there:
            // the look is started now, so that the pool's table, far larger
            // than the nearest caches, has its place at hand by then.
            TokenTextPool().PrepareToKeep(hash);
        }
        return CopiedText(text, size);
    }
    const char16_t* kept = TokenTextPool().Keep(Text, hash);
    if (kept == nullptr) {
        return CopiedText(text, size);
    }
    slot.Text = kept;
    slot.Size = qint32(size);
    recent = 0;
    slot.TagOwner = nullptr;
    slot.Tag = 0;
    Slot = &slot;
    return KeptText(kept, size);
}

// Names, keywords, numbers, blanks and punctuation repeat throughout SQL;
// string literals and comments are the user's own texts.
constexpr bool IsRepeatingKind(char16_t Token)
{
    constexpr unsigned repeating = (1u << tkIdentifier) | (1u << tkQuotedIdentifier) | (1u << tkWhiteSpace) |
                                   (1u << tkInteger) | (1u << tkFloat) | (1u << tkHexNumber);
    return Token > tkQuotedIdentifier || ((repeating >> Token) & 1u) != 0;
}

// Small texts get a window of their own size; this floor leaves room for the
// two characters of look-ahead and the carried-over unread ones.
constexpr qsizetype MinWindowChars = 16;

constexpr char16_t LineSeparator = 0x2028;


bool IsLineEnd(char16_t C)
{
    return C == u'\r' || C == u'\n' || C == LineSeparator;
}

} // namespace

void TSQLTokenizer::Initialize(TStream* Stream, TTokenizerState State)
{
    FStream = Stream;
    FState = State;
    FOrigin = 0;
    FHeldBuffer = QString();
    FReplayToken = false;
    FHoldPosition = 0;
    FToken = tkNone;
    ForgetKeptText();
    FInPlace = false;

    qsizetype capacity = 0;
    if (Stream != nullptr) {
        if (ReadInPlace()) {
            return;
        }
        char16_t mark = 0;
        const qint64 got = Stream->Read(&mark, sizeof(mark));
        const bool isMark = got == qint64(sizeof(mark)) && (mark == 0xFEFF || mark == 0xFFFE);
        if (!isMark && got > 0) {
            Stream->Seek(-got, TSeekOrigin::soCurrent);
        }
        const qint64 remainingChars = (Stream->GetSize() - Stream->Position() + 1) / 2;
        capacity = qsizetype(std::clamp<qint64>(remainingChars, MinWindowChars, MaxWindowChars));
    }

    if (capacity == 0) {
        FBufPtr = FNoText;
    } else {
        if (FAllocated < capacity + 1) {
            FBuffer = std::make_unique_for_overwrite<char16_t[]>(size_t(capacity + 1));
            FAllocated = capacity + 1;
        }
        FBufPtr = FBuffer.get();
    }
    *FBufPtr = 0;
    FBufEnd = FBufPtr + capacity;
    FSourcePtr = FSourceEnd = FTokenPtr = FBufPtr;
    NoteNextScan();
}

bool TSQLTokenizer::ReadInPlace()
{
    qsizetype chars = 0;
    const char16_t* at = FStream->TextInPlace(chars);
    if (at == nullptr) {
        return false;
    }
    // A byte-order mark is skipped here as the read through the window
    // skips it.
    if (chars > 0 && (*at == 0xFEFF || *at == 0xFFFE)) {
        ++at;
        --chars;
    }
    // The window is the stream's own text, never written to: the stream
    // stays at its end, as if the tokenizer had read it all.
    FStream->Seek(0, TSeekOrigin::soEnd);
    FInPlace = true;
    FBufPtr = const_cast<char16_t*>(at);
    FBufEnd = FSourceEnd = FBufPtr + chars;
    FSourcePtr = FTokenPtr = FBufPtr;
    NoteNextScan();
    return true;
}

qsizetype TSQLTokenizer::ReadStream(char16_t* Target, qsizetype MaxChars)
{
    if (FStream == nullptr || MaxChars <= 0) {
        return 0;
    }
    // A stream may deliver less than asked before its end; only an odd last
    // byte of the whole stream is left out.
    char* bytes = reinterpret_cast<char*>(Target);
    const qint64 wanted = qint64(MaxChars) * qint64(sizeof(char16_t));
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = FStream->Read(bytes + got, wanted - got);
        if (n <= 0) {
            break;
        }
        got += n;
    }
    return qsizetype(got / qint64(sizeof(char16_t)));
}

void TSQLTokenizer::ReadBuffer()
{
    // Read in place, the window holds the whole text already.
    if (FInPlace) {
        return;
    }
    if (FTokenPtr < FSourcePtr) {
        FHeldBuffer.append(QStringView(FTokenPtr, FSourcePtr));
    }
    const qsizetype unread = FSourceEnd - FSourcePtr;
    FOrigin += FSourcePtr - FBufPtr;
    std::memmove(FBufPtr, FSourcePtr, size_t(unread) * sizeof(char16_t));
    FSourceEnd = FBufPtr + unread;
    FSourceEnd += ReadStream(FSourceEnd, FBufEnd - FSourceEnd);
    *FSourceEnd = 0;
    FSourcePtr = FTokenPtr = FBufPtr;
}

bool TSQLTokenizer::EnsureChars(qsizetype Count)
{
    qsizetype available = FSourceEnd - FSourcePtr;
    while (available < Count) {
        ReadBuffer();
        const qsizetype now = FSourceEnd - FSourcePtr;
        if (now == available) {
            return false;
        }
        available = now;
    }
    return true;
}

bool TSQLTokenizer::Advance(qsizetype Count)
{
    if (EnsureChars(Count)) {
        FSourcePtr += Count;
        return true;
    }
    FSourcePtr = FSourceEnd;
    return false;
}

template <class Pred>
void TSQLTokenizer::TakeWhile(Pred Condition)
{
    for (;;) {
        char16_t* p = FSourcePtr;
        while (*p != 0 && Condition(*p)) {
            ++p;
        }
        FSourcePtr = p;
        if (p != FSourceEnd || !EnsureChars(1)) {
            return;
        }
    }
}

template <class Pred>
void TSQLTokenizer::TakeUntil(Pred Stop)
{
    for (;;) {
        char16_t* p = FSourcePtr;
        for (;; ++p) {
            const char16_t c = *p;
            if (c == 0 ? p == FSourceEnd : Stop(c)) {
                break;
            }
        }
        FSourcePtr = p;
        if (p != FSourceEnd || !EnsureChars(1)) {
            return;
        }
    }
}

inline void TSQLTokenizer::TakeWord(char16_t* Start)
{
    TakeWordInLine(Start);
}

inline void TSQLTokenizer::TakeWordInLine(char16_t* Start)
{
    FTokenPtr = Start;
    char16_t* p = Start + 1;
    while ((CharKinds[*p] & ckLatin1Name) != 0) {
        ++p;
    }
    FSourcePtr = p;
    // A character beyond Latin-1, or the end of the window: the rest of
    // the word is read the general way, and a word that ends with the
    // window reads on, so that the end of the window means the end of the
    // text.
    if (*p == 0 || *p >= 256) {
        TakeWhile(IsIdentChar);
        NoteNextScan();
        if (FSourcePtr == FSourceEnd) {
            EnsureChars(1);
            NoteNextScan();
        }
    }
}

inline bool TSQLTokenizer::TakeInteger(char16_t* Start)
{
    char16_t* p = Start;
    while (IsAsciiDigit(*p)) {
        ++p;
    }
    // U+0000 is the end of the window (or a character the full scan
    // looks at); a name character makes a word of the digits, and "0x" a
    // hexadecimal number.
    const char16_t next = *p;
    if (next == 0 || next >= 0x80 || next == u'.' || (SqlCharClass::Latin1Table[next] & SqlCharClass::cfIdent) != 0) {
        return false;
    }
    FTokenPtr = Start;
    FSourcePtr = p;
    FToken = tkInteger;
    return true;
}

char16_t TSQLTokenizer::NextToken()
{
    ForgetKeptText();
    // Most tokens are a blank, a punctuation mark or a word of Latin-1 name
    // characters: these are taken here, with no call, so that taking them
    // saves and restores no registers; anything else, and a token that
    // would end with the window, goes on in NextTokenAfterStart.
    if (!FPlainNext) {
        return NextTokenInFull();
    }
    char16_t* p = FSourcePtr;
    const std::uint8_t start = TokenStarts[*p];
    char16_t* end = p + 1;
    char16_t result = 0;
    if (start == asWord) {
        while ((CharKinds[*end] & ckLatin1Name) != 0) {
            ++end;
        }
        // A character beyond Latin-1 or the end of the window: the word
        // is read on the general way.
        if (*end == 0 || *end >= 256) {
            return NextTokenAfterStart(p, start);
        }
        result = tkIdentifier;
    } else if (start == asSingle || start == asBlank) {
        if (end == FSourceEnd) {
            return NextTokenAfterStart(p, start);
        }
        result = start == asBlank ? tkWhiteSpace : *p;
    } else {
        return NextTokenAfterStart(p, start);
    }
    FTokenPtr = p;
    FSourcePtr = end;
    FToken = result;
    return result;
}

char16_t TSQLTokenizer::NextTokenAfterStart(char16_t* At, std::uint8_t Start)
{
    if (Start == asOther) {
        if (IsAsciiDigit(*At) && TakeInteger(At)) {
            return tkInteger;
        }
        return NextTokenInFull();
    }
    if (Start == asQuoted) {
        bool plainInside = false;
        return TakeQuotedInLine<false, false>(At, plainInside) ? FToken : NextTokenInFull();
    }
    if (Start == asWord) {
        TakeWord(At);
        FToken = tkIdentifier;
        return tkIdentifier;
    }
    FTokenPtr = At;
    FSourcePtr = At + 1;
    const char16_t result = Start == asBlank ? tkWhiteSpace : *At;
    // A token that ends with the window: read on now, so that the end of
    // the window means the end of the text.
    if (FSourcePtr == FSourceEnd) {
        EnsureChars(1);
        NoteNextScan();
    }
    FToken = result;
    return result;
}

char16_t TSQLTokenizer::NextSignificantToken()
{
    for (;;) {
        if (!FPlainNext) {
            const char16_t token = NextToken();
            if (token != tkWhiteSpace && token != tkLineComment && token != tkBlockComment) {
                return token;
            }
            continue;
        }
        // The usual blanks in a run, then a word or a punctuation mark
        // taken here; anything else, and the end of the window, is left
        // to NextToken.
        char16_t* p = SkipUsualBlanks();
        const char16_t c = *p;
        const std::uint8_t start = StartOf(c);
        // N and x start a word unless a quote follows (N'text', x'0F').
        const bool nextKnown = p + 1 != FSourceEnd;
        const bool word = start == asWord ||
                          ((c == u'N' || c == u'x') && nextKnown && p[1] != u'\'' && p[1] != u'"');
        if (word) {
            ForgetKeptText();
            TakeWordInLine(p);
            // A word read on past the window's end is partly held text,
            // which TokenString joins.
            if (FPlainNext && FFindsKeptTexts && FTokenTexts != nullptr &&
                FSourcePtr - FTokenPtr <= TTokenTextPool::MaxChars) {
                FindKeptText();
            }
            FToken = tkIdentifier;
            return tkIdentifier;
        }
        if (start == asSingle && nextKnown) {
            ForgetKeptText();
            FTokenPtr = p;
            FSourcePtr = p + 1;
            FToken = c;
            return c;
        }
        if (IsAsciiDigit(c) && TakeInteger(p)) {
            ForgetKeptText();
            return tkInteger;
        }
        if (c == u'@' && nextKnown) {
            // "@" is a name character, so "@@name" is taken whole.
            const char16_t kind = p[1] == u'@' ? tkSystemVariable : tkVariable;
            ForgetKeptText();
            TakeWord(p);
            FToken = kind;
            return kind;
        }
        const char16_t token = NextToken();
        if (token == tkQuotedIdentifier && FPlainNext && FFindsKeptTexts && FTokenTexts != nullptr &&
            FSourcePtr - FTokenPtr <= TTokenTextPool::MaxChars) {
            FindKeptText();
        }
        if (token != tkWhiteSpace && token != tkLineComment && token != tkBlockComment) {
            return token;
        }
    }
}

char16_t TSQLTokenizer::NextTokenInFull()
{
    const char16_t result = ScanToken();
    NoteNextScan();
    return result;
}

void TSQLTokenizer::NoteNextScan()
{
    FPlainNext = !FReplayToken && FState == tsNormal && FHeldBuffer.isNull();
    FPlainInPlace = FPlainNext && FInPlace;
}

char16_t TSQLTokenizer::ScanToken()
{
    ForgetKeptText();
    if (FReplayToken) {
        FReplayToken = false;
        return FToken;
    }
    if (!FHeldBuffer.isNull()) {
        FHeldBuffer = QString();
    }
    FTokenPtr = FSourcePtr;
    char16_t result = tkEnd;
    if (FSourcePtr != FSourceEnd || EnsureChars(1)) {
        FTokenPtr = FSourcePtr;
        result = FState == tsNormal ? ScanNormal() : ScanContinued();
        // A token that ends with the window: read on now, so that the end
        // of the window means the end of the text.
        if (FSourcePtr == FSourceEnd) {
            EnsureChars(1);
        }
    }
    FToken = result;
    return result;
}

char16_t TSQLTokenizer::GetToken()
{
    return FToken == tkNone ? NextToken() : FToken;
}

char16_t TSQLTokenizer::ScanNormal()
{
    const char16_t c = *FSourcePtr;
    switch (c) {
    case u'#':
        if (FLanguage == ltSQLSvr) {
            ReadIdentifier();
            return tkIdentifier;
        }
        SkipLineComment();
        return tkLineComment;
    case u'"':
        return ScanQuotedItem(c, tsDoubleQuoteString, FQuotedIdentifier ? tkQuotedIdentifier : tkString);
    case u'\'':
        return ScanQuotedItem(c, tsSingleQuoteString, tkString);
    case u'`':
        return ScanQuotedItem(c, tsBackQuoteString, FLanguage == ltMYSQL ? tkQuotedIdentifier : tkString);
    case u'[':
        return ScanQuotedItem(u']', tsIdentifier, tkQuotedIdentifier);
    case u'$':
        if (EnsureChars(2) && IsAsciiDigit(FSourcePtr[1])) {
            FSourcePtr += 2;
            TakeWhile(IsNumberChar);
            return tkInteger;
        }
        ReadIdentifier();
        return tkIdentifier;
    case u'-':
        ++FSourcePtr;
        if (EnsureChars(1) && *FSourcePtr == u'-') {
            FState = tsSLComment;
            ++FSourcePtr;
            SkipLineComment();
            return tkLineComment;
        }
        return c;
    case u'/':
        if (EnsureChars(2) && FSourcePtr[1] == u'*') {
            FState = tsComment;
            FSourcePtr += 2;
            SkipBlockComment(1);
            return tkBlockComment;
        }
        ++FSourcePtr;
        return c;
    case u'@': {
        const char16_t result = EnsureChars(2) && FSourcePtr[1] == u'@' ? tkSystemVariable : tkVariable;
        // "@" is a name character, so "@@name" is taken whole.
        ReadIdentifier();
        return result;
    }
    case u'N':
    case u'x':
        if (EnsureChars(2) && (FSourcePtr[1] == u'\'' || FSourcePtr[1] == u'"')) {
            const char16_t quote = FSourcePtr[1];
            ++FSourcePtr;
            return ScanQuotedItem(quote, quote == u'\'' ? tsSingleQuoteString : tsDoubleQuoteString,
                                  c == u'N' ? tkNationalString : tkHexString);
        }
        ReadIdentifier();
        return tkIdentifier;
    case 0:
        // A U+0000 inside the text (the window's end was handled before):
        // taken as blank so that nothing behind it is lost.
        ++FSourcePtr;
        return tkWhiteSpace;
    default:
        break;
    }
    if (IsAsciiDigit(c)) {
        return ScanNumber();
    }
    if (c == u'_' || IsLetterOrDigit(c)) {
        ReadIdentifier();
        return tkIdentifier;
    }
    ++FSourcePtr;
    // A one-character token is its own character, so a control character
    // whose value is a token kind (U+0001 to U+000E) would pass for that
    // kind: it is taken as blank, as U+0000 is.
    return IsWhiteSpaceChar(c) || c <= tkQuotedIdentifier ? tkWhiteSpace : c;
}

char16_t TSQLTokenizer::ScanContinued()
{
    switch (FState) {
    case tsSingleQuoteString:
        ReadQuoted(u'\'', false);
        CloseQuoted(u'\'');
        return tkString;
    case tsBackQuoteString:
        ReadQuoted(u'`', false);
        CloseQuoted(u'`');
        return FLanguage == ltMYSQL ? tkQuotedIdentifier : tkString;
    case tsDoubleQuoteString:
        ReadQuoted(u'"', false);
        CloseQuoted(u'"');
        return FQuotedIdentifier ? tkQuotedIdentifier : tkString;
    case tsIdentifier:
        ReadQuoted(u']', false);
        CloseQuoted(u']');
        return tkQuotedIdentifier;
    case tsComment:
        SkipBlockComment(1);
        return tkBlockComment;
    case tsSLComment:
        // The rest of a "--" comment: empty unless the text started inside
        // one; the line end brings normal text back.
        SkipLineComment();
        if (FSourcePtr != FSourceEnd && IsLineEnd(*FSourcePtr)) {
            FState = tsNormal;
        }
        return tkLineComment;
    case tsNormal:
        break;
    }
    return ScanNormal();
}

char16_t TSQLTokenizer::ScanNumber()
{
    if (*FSourcePtr == u'0' && EnsureChars(2) && FSourcePtr[1] == u'x') {
        FSourcePtr += 2;
        TakeWhile(IsHexDigit);
        return tkHexNumber;
    }
    TakeWhile(IsNumberChar);
    // Digits running into a word make a word (1e10, 2abc), unless the word
    // would be the text's last character.
    if (IsIdentChar(*FSourcePtr) && EnsureChars(2)) {
        TakeWhile(IsIdentChar);
        return tkIdentifier;
    }
    const char16_t c = *FSourcePtr;
    if (c != u'.' && c != u'E' && c != u'e') {
        return tkInteger;
    }
    if (c == u'.' && EnsureChars(2) && (FSourcePtr[1] == u'E' || FSourcePtr[1] == u'e')) {
        ++FSourcePtr;
    }
    if ((*FSourcePtr == u'E' || *FSourcePtr == u'e') && EnsureChars(2)
        && (FSourcePtr[1] == u'+' || FSourcePtr[1] == u'-')) {
        ++FSourcePtr;
    }
    ++FSourcePtr;
    TakeWhile(IsNumberChar);
    return tkFloat;
}

char16_t TSQLTokenizer::ScanQuotedItem(char16_t Quote, TTokenizerState ItemState, char16_t Kind)
{
    FState = ItemState;
    ReadQuoted(Quote, true);
    CloseQuoted(Quote);
    return Kind;
}

void TSQLTokenizer::ReadQuoted(char16_t Quote, bool SkipFirst)
{
    const bool backslashEscapes = FLanguage == ltMYSQL && MySqlQuoteTakesBackslashEscapes(Quote);
    if (SkipFirst) {
        ++FSourcePtr;
    }
    for (;;) {
        TakeUntil([Quote, backslashEscapes](char16_t C) {
            return C == Quote || (backslashEscapes && C == u'\\');
        });
        if (FSourcePtr == FSourceEnd) {
            return;
        }
        const bool onQuote = *FSourcePtr == Quote;
        if (!EnsureChars(2) || (onQuote && FSourcePtr[1] != Quote)) {
            return;
        }
        // A doubled quote, or in a MySQL string an escaped character: both
        // belong to the item.
        FSourcePtr += 2;
    }
}

void TSQLTokenizer::CloseQuoted(char16_t Quote)
{
    if (FSourcePtr == FSourceEnd) {
        return;
    }
    if (*FSourcePtr == Quote) {
        FState = tsNormal;
    }
    ++FSourcePtr;
}

void TSQLTokenizer::ReadIdentifier()
{
    ++FSourcePtr;
    TakeWhile(IsIdentChar);
}

void TSQLTokenizer::SkipLineComment()
{
    TakeUntil(IsLineEnd);
}

void TSQLTokenizer::SkipBlockComment(int Depth)
{
    for (;;) {
        TakeUntil([](char16_t C) { return C == u'*' || C == u'/'; });
        if (FSourcePtr == FSourceEnd) {
            return;
        }
        const bool twoLeft = EnsureChars(2);
        if (*FSourcePtr == u'/') {
            if (twoLeft && FSourcePtr[1] == u'*') {
                ++Depth;
            }
            Advance(2);
        } else if (twoLeft && FSourcePtr[1] == u'/') {
            FSourcePtr += 2;
            if (--Depth == 0) {
                FState = tsNormal;
                return;
            }
        } else {
            ++FSourcePtr;
        }
    }
}

const char16_t TSQLTokenizer::SqlTokenAsciiChars[0x80] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,
    44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,
    66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,
    88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

inline void TSQLTokenizer::FindKeptText() const
{
    const qsizetype size = FSourcePtr - FTokenPtr;
    TTokenTextSlot& slot = FTokenTexts->Slots[SlotIndexOf(FTokenPtr, size)];
    FProbedSlot = &slot;
    FLastKept = SlotKeeps(slot, FTokenPtr, size) ? slot.Text : nullptr;
}

QString TSQLTokenizer::LongerTokenString() const
{
    // The common case first, without a call: a recurring text found in
    // its slot, maybe while the token was read.
    const qsizetype size = FSourcePtr - FTokenPtr;
    if (FProbedSlot != nullptr) {
        return FLastKept != nullptr ? KeptText(FLastKept, size) : TokenStringInFull();
    }
    // 1 to MaxChars characters, told by one unsigned comparison.
    if (size_t(size - 1) < size_t(TTokenTextPool::MaxChars) && FTokenTexts != nullptr && FHeldBuffer.isEmpty() &&
        IsRepeatingKind(FToken)) {
        FindKeptText();
        if (FLastKept != nullptr) {
            return KeptText(FLastKept, size);
        }
    }
    return TokenStringInFull();
}

Q_NEVER_INLINE QString TSQLTokenizer::TokenStringInFull() const
{
    const QStringView window(FTokenPtr, FSourcePtr);
    if (FHeldBuffer.isEmpty()) {
        if (!IsRepeatingKind(FToken)) {
            return window.isEmpty() ? window.toString() : CopiedText(FTokenPtr, window.size());
        }
        if (FTokenTexts == nullptr) {
            FTokenTexts = ThreadTokenTexts();
        }
        TTokenTextSlot* slot = nullptr;
        QString text = SharedTokenText(*FTokenTexts, window, slot, FProbedSlot);
        FLastKept = slot != nullptr ? slot->Text : nullptr;
        // A text found or kept without a look before is the token's now.
        if (slot != nullptr) {
            FProbedSlot = slot;
        }
        return text;
    }
    QString text = FHeldBuffer;
    text.append(window);
    return text;
}

void TSQLTokenizer::SetTokenTag(const void* Owner, quint32 Tag)
{
    if (HoldsLastSlot()) {
        FProbedSlot->TagOwner = Owner;
        FProbedSlot->Tag = Tag;
    }
}

QStringView TSQLTokenizer::TokenView()
{
    if (FHeldBuffer.isEmpty()) {
        return QStringView(FTokenPtr, FSourcePtr);
    }
    // A token that spans a refill is made whole in the held text once.
    FHeldBuffer.append(QStringView(FTokenPtr, FSourcePtr));
    FTokenPtr = FSourcePtr;
    return FHeldBuffer;
}

bool TSQLTokenizer::TokenSymbolIs(QStringView S) const
{
    if (FToken != tkIdentifier || TokenLength() != S.size()) {
        return false;
    }
    if (FHeldBuffer.isEmpty()) {
        return QStringView(FTokenPtr, FSourcePtr).compare(S, Qt::CaseInsensitive) == 0;
    }
    return TokenString().compare(S, Qt::CaseInsensitive) == 0;
}

qint64 TSQLTokenizer::SourcePosition() const
{
    return FOrigin + (FSourcePtr - FBufPtr);
}

qint64 TSQLTokenizer::TokenPosition() const
{
    return FOrigin + (FTokenPtr - FBufPtr) - FHeldBuffer.size();
}

void TSQLTokenizer::RevertToStart()
{
    if (FToken != tkNone) {
        FReplayToken = true;
        FPlainNext = false;
        FPlainInPlace = false;
    }
}

void TSQLTokenizer::SetHold()
{
    FHoldPosition = SourcePosition();
}

void TSQLTokenizer::RevertToHold()
{
    const qint64 hold = FHoldPosition;
    if (FStream != nullptr) {
        FStream->Seek(0, TSeekOrigin::soBeginning);
    }
    Initialize(FStream, tsNormal);
    while (SourcePosition() < hold && NextToken() != tkEnd) {
    }
    FHoldPosition = hold;
}
