#pragma once

#include "sqltext/lang_type.h"
#include "sqltext/sql_char_class.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>

class TStream;

// A slot of a thread's table of kept token texts: the last kept text that
// hashed to it. Looked at for nearly every token, so kept to half a cache
// line, which one look reads whole.
struct alignas(32) TTokenTextSlot {
    const char16_t* Text = nullptr;
    // A value a reader of the tokens attached to the kept text, and the
    // reader's mark; both go when the slot takes another text.
    const void* TagOwner = nullptr;
    qint32 Size = -1;
    quint32 Tag = 0;
    // The hash of the last other text met here, its two lowest bits how
    // often it came since: a text is kept at its fourth meeting in a row,
    // so that names met only a few times (a script's thousands of table
    // names, each in a statement or two) neither fill the kept texts nor
    // take their lock. Two texts of one hash only make the second kept
    // sooner. In the slot, so that a text met first costs one look into
    // the table, not two.
    std::uint64_t Recent = 0;
};
// A thread's table of slots, with what each slot met last.
struct TTokenTextTable;

// What the scanner is inside of when a call ends: normal text, or an item the
// text ended in (or, on Initialize, the item the text starts in).
enum class TTokenizerState {
    tsNormal,
    tsSingleQuoteString,
    tsBackQuoteString,
    tsDoubleQuoteString,
    tsComment,
    tsIdentifier,
    tsSLComment
};

// Token values: below 15 a token kind, any other value the code of a
// one-character token ("(" is 40, "," is 44).
namespace SqlToken {
inline constexpr char16_t tkEnd = 0;
inline constexpr char16_t tkNone = 1;
inline constexpr char16_t tkIdentifier = 2;
inline constexpr char16_t tkString = 3;
inline constexpr char16_t tkInteger = 4;
inline constexpr char16_t tkFloat = 5;
inline constexpr char16_t tkHexNumber = 6;
inline constexpr char16_t tkWhiteSpace = 7;
inline constexpr char16_t tkLineComment = 8;
inline constexpr char16_t tkBlockComment = 9;
inline constexpr char16_t tkVariable = 10;
inline constexpr char16_t tkSystemVariable = 11;
inline constexpr char16_t tkHexString = 12;
inline constexpr char16_t tkNationalString = 13;
inline constexpr char16_t tkQuotedIdentifier = 14;

// The literal kinds: strings, numbers and system variables (@@name), whose
// text names no object.
inline constexpr bool IsLiteralKind(char16_t Kind)
{
    return (Kind >= tkString && Kind <= tkHexNumber) || (Kind >= tkSystemVariable && Kind <= tkNationalString);
}

// How NextToken takes a token by its first character, for ASCII.
enum TAsciiStart : std::uint8_t {
    asOther, // anything ScanNormal looks at more closely
    asSingle, // a one-character token, its code its value
    asBlank,  // a one-character blank
    asWord,   // a word: a letter (but N and x, which may start a string) or _
    asQuoted  // a bracketed name or a text in quotes
};

// For every code unit, so that a token's start is looked up with no range
// test before it: asOther beyond ASCII, where ASCII text never reads.
inline constexpr std::array<std::uint8_t, 0x10000> MakeTokenStarts()
{
    std::array<std::uint8_t, 0x10000> starts{};
    for (char16_t c = 1; c < 0x80; ++c) {
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if ((letter && c != u'N' && c != u'x') || c == u'_') {
            starts[c] = asWord;
        } else if ((SqlCharClass::Latin1Table[c] & SqlCharClass::cfSpace) != 0) {
            starts[c] = asBlank;
        } else if (c <= tkQuotedIdentifier) {
            // A control character whose value is a token kind: ScanNormal
            // takes it as blank.
        } else if (!letter && !IsAsciiDigit(c)) {
            switch (c) {
            case u'[': case u'\'': case u'"': case u'`':
                starts[c] = asQuoted;
                break;
            case u'#': case u'$': case u'-': case u'/': case u'@':
                break;
            default:
                starts[c] = asSingle;
            }
        }
    }
    return starts;
}

inline constexpr std::array<std::uint8_t, 0x10000> TokenStarts = MakeTokenStarts();

// What the scans ask of a UTF-16 code unit, as bits of CharKinds.
enum TCharKind : std::uint8_t {
    ckAsciiName = 1,  // a name character of ASCII: a letter, a digit, "_", "#", "$" or "@"
    ckLatin1Name = 2, // a name character below U+0100 (IsIdentChar)
    // The characters that may end a quoted item's scan, each its own bit;
    // U+0000, which ends every scan, has them all.
    ckCloseBracket = 4,
    ckDoubleQuote = 8,
    ckSingleQuote = 16,
    ckBackQuote = 32,
    ckBackslash = 64,
    ckQuotedItemStops = ckCloseBracket | ckDoubleQuote | ckSingleQuote | ckBackQuote | ckBackslash,
    // Beyond ASCII, or "[": with the bits of the other name quotes, what
    // keeps the inside of a quoted name from being plain (ckPlainBreaks).
    ckNotPlain = 128,
    ckPlainBreaks = ckNotPlain | ckCloseBracket | ckDoubleQuote | ckBackQuote,
};

// The kinds of every code unit, so that a scan takes one look-up a
// character with no range test before it; only the first few cache lines
// are read in Latin-1 text.
inline constexpr std::array<std::uint8_t, 0x10000> MakeCharKinds()
{
    std::array<std::uint8_t, 0x10000> kinds{};
    for (char16_t c = 0; c < 0x100; ++c) {
        const bool name = (SqlCharClass::Latin1Table[c] & SqlCharClass::cfIdent) != 0;
        kinds[c] = std::uint8_t((name && c < 0x80 ? ckAsciiName : 0) | (name ? ckLatin1Name : 0));
    }
    for (std::uint32_t c = 0x80; c < 0x10000; ++c) {
        kinds[c] |= ckNotPlain;
    }
    kinds[u'['] = ckNotPlain;
    kinds[u']'] = ckCloseBracket;
    kinds[u'"'] = ckDoubleQuote;
    kinds[u'\''] = ckSingleQuote;
    kinds[u'`'] = ckBackQuote;
    kinds[u'\\'] = ckBackslash;
    kinds[0] = ckQuotedItemStops;
    return kinds;
}

inline constexpr std::array<std::uint8_t, 0x10000> CharKinds = MakeCharKinds();
} // namespace SqlToken

// Cuts SQL text of one of three dialects into tokens. Whitespace and comments
// are tokens too; a token is its kind plus the exact text it covers, so the
// tokens of a text put together give the text back.
//
// The source is UTF-16 in the machine's byte order, read through a window of
// at most 0x40000 characters. A token is never cut where the window is
// refilled: the part scanned before a refill is held and joined with the rest.
// A string stream's text is read where it lies, as one window, unless the
// stream claims another size than it holds.
// One tokenizer serves one text on one thread.
class TSQLTokenizer {
public:
    static constexpr qsizetype MaxWindowChars = 0x40000;

    TSQLTokenizer() = default;
    TSQLTokenizer(const TSQLTokenizer&) = delete;
    TSQLTokenizer& operator=(const TSQLTokenizer&) = delete;

    // Binds to a stream positioned at the start of the text (a leading UTF-16
    // byte-order mark is skipped). Without a stream the first token is tkEnd.
    void Initialize(TStream* Stream, TTokenizerState State = TTokenizerState::tsNormal);

    char16_t NextToken();
    // The next token that is neither blank nor a comment: what NextToken
    // would give after the blanks and comments, which are passed over
    // here without a call each. A plain word is also looked up in the
    // kept texts at once, so that TokenString and TokenTag answer it in
    // line: its reader takes the text of nearly every word.
    char16_t NextSignificantToken();
    // The same in line for the usual tokens of a reader that takes its
    // words in place (no look into the kept texts): blanks, then a
    // punctuation mark, a word of ASCII name characters or a quoted item
    // closed plainly; any other token takes the call.
    [[gnu::always_inline]] char16_t NextSignificantTokenInLine()
    {
        if (FFindsKeptTexts) {
            return NextSignificantToken();
        }
        bool asciiWord = false;
        return NextSignificantTokenUnkept(asciiWord);
    }
    // The same for a reader that turned the kept texts off
    // (SetFindsKeptTexts). AsciiWord tells a word of ASCII name characters
    // taken here, which its reader need not look at again to know so.
    // With TellsPlain, for a quoted item taken here it tells that its
    // inside is plain: ASCII, with no quote of a name ('"', "[", "]", "`")
    // in it. (A reader that would not use it spares the scan's code.)
    // Taken in line only while the tokenizer reads in place, where the
    // end of the window is the end of the text: a token that ends there
    // needs no reading on.
    template <bool TellsPlain = true>
    [[gnu::always_inline]] char16_t NextSignificantTokenUnkept(bool& AsciiWord)
    {
        using namespace SqlToken;
        AsciiWord = false;
        if (!FPlainInPlace) {
            return NextSignificantToken();
        }
        char16_t* p = SkipUsualBlanks();
        const char16_t c = *p;
        const std::uint8_t start = StartOf(c);
        if (start == asSingle) {
            ForgetKeptText();
            FTokenPtr = p;
            FSourcePtr = p + 1;
            FToken = c;
            return c;
        }
        if (start == asQuoted) {
            ForgetKeptText();
            if (TakeQuotedInLine<true, TellsPlain>(p, AsciiWord)) {
                return FToken;
            }
            AsciiWord = false;
            return NextSignificantToken();
        }
        // N and x start a word unless a quote follows (N'text', x'0F');
        // the character after them is there, the end of the window being
        // a U+0000.
        if (start == asWord || ((c == u'N' || c == u'x') && p[1] != u'\'' && p[1] != u'"')) {
            const char16_t* end = p + 1;
            while ((CharKinds[*end] & ckAsciiName) != 0) {
                ++end;
            }
            // A word ended by a character beyond ASCII or the end of the
            // window is left to the call, as is its first character.
            if (*end != 0 && *end < 0x80) {
                ForgetKeptText();
                FTokenPtr = p;
                FSourcePtr = const_cast<char16_t*>(end);
                FToken = tkIdentifier;
                AsciiWord = true;
                return tkIdentifier;
            }
        }
        return NextSignificantToken();
    }
    // The last token; reads the first one when none has been read yet.
    char16_t GetToken();
    char16_t Token() { return GetToken(); }

    QString TokenString() const
    {
        // A one-character token (punctuation, a blank) is the most common.
        if (FSourcePtr - FTokenPtr == 1 && *FTokenPtr < 0x80 && FHeldBuffer.isEmpty()) {
            return AsciiCharText(*FTokenPtr);
        }
        return LongerTokenString();
    }
    // TokenString for a reader that found the token's text kept (TokenTag
    // answered for it): a string over the kept characters, in line.
    QString KeptTokenString() const
    {
        if (FProbedSlot == nullptr || FLastKept == nullptr) {
            return TokenString();
        }
        return QString(QString::DataPointer::fromRawData(const_cast<char16_t*>(FLastKept), FSourcePtr - FTokenPtr));
    }
    // The text of a one-character token of an ASCII character C: a string
    // over constant characters, which costs no allocation.
    static QString AsciiCharText(char16_t C)
    {
        return QString(QString::DataPointer::fromRawData(const_cast<char16_t*>(&SqlTokenAsciiChars[C]), 1));
    }
    // Text = AsciiCharText(C), straight into Text (SetRawText).
    static void SetAsciiCharText(QString& Text, char16_t C) { SetRawText(Text, &SqlTokenAsciiChars[C], 1); }
    // Text becomes a string over the Size characters at Chars, which it
    // does not own. A reader's token string, which owns none either (a
    // token read in place, punctuation), takes their place and count into
    // its own fields: no string to exchange with and release, as an
    // assignment would, at nearly every token.
    [[gnu::always_inline]] static void SetRawText(QString& Text, const char16_t* Chars, qsizetype Size)
    {
        QString::DataPointer& data = Text.data_ptr();
        if (data.d_ptr() == nullptr) [[likely]] {
            data.setBegin(const_cast<char16_t*>(Chars));
            data.size = Size;
            return;
        }
        Text = QString(QString::DataPointer::fromRawData(const_cast<char16_t*>(Chars), Size));
    }
    // A token whose value is above the kinds is the one character of that
    // code, so its text is known without looking at it.
    static constexpr bool IsOneCharToken(char16_t Token) { return Token > SqlToken::tkQuotedIdentifier; }
    // The current token's text without a copy; valid until the next token
    // is read.
    QStringView TokenView();
    // The window is the whole text, read where it lies (a string stream's):
    // a token's characters then stay where they are while that text lives.
    bool ReadsInPlace() const { return FInPlace; }
    // The current token's text as a string over its characters where they
    // lie, with no copy and no count; only while ReadsInPlace, and valid
    // only while the text itself is.
    QString TokenTextInPlace() const
    {
        return QString(QString::DataPointer::fromRawData(FTokenPtr, FSourcePtr - FTokenPtr));
    }
    // Text = TokenTextInPlace(), straight into Text (SetRawText).
    void TakeTokenTextInPlace(QString& Text) const { SetRawText(Text, FTokenPtr, FSourcePtr - FTokenPtr); }
    // TokenView while ReadsInPlace: no token is ever held there.
    QStringView TokenViewInPlace() const { return QStringView(FTokenPtr, FSourcePtr); }
    // The text read in place, where its tokens' characters lie; empty when
    // the tokenizer does not read in place.
    QStringView TextInPlace() const { return FInPlace ? QStringView(FBufPtr, FBufEnd) : QStringView(); }
    // Whether NextSignificantToken looks every word up among the kept
    // texts (the default). A reader that takes its words in place
    // (TokenTextInPlace) and looks them up itself turns it off: a varied
    // text's words would mostly miss the kept texts, each at the cost of a
    // look into a table far larger than the processor's nearest caches.
    void SetFindsKeptTexts(bool Value) { FFindsKeptTexts = Value; }
    qsizetype TokenLength() const { return FHeldBuffer.size() + (FSourcePtr - FTokenPtr); }
    // A value a reader attaches to the text of a token that recurs, so
    // that it reads it back when the text comes again instead of working
    // it out; Owner tells readers apart. Both answer for the token whose
    // text TokenString gave last (or NextSignificantToken found kept);
    // TokenTag is false when nothing (or another owner's value) is
    // attached, or the text is not one kept.
    bool TokenTag(const void* Owner, quint32& Tag) const
    {
        if (!HoldsLastSlot() || FProbedSlot->TagOwner != Owner) {
            return false;
        }
        Tag = FProbedSlot->Tag;
        return true;
    }
    void SetTokenTag(const void* Owner, quint32 Tag);
    // The current token is an identifier spelled as S, ignoring case.
    bool TokenSymbolIs(QStringView S) const;

    // Character positions from 0 in the whole text, after any byte-order mark.
    qint64 SourcePosition() const;
    qint64 TokenPosition() const;

    // The read position is at the end of the window. A token never ends
    // with the window while more text follows, so after a token this means
    // the end of the text.
    bool IsBufferEnd() const { return FSourcePtr == FSourceEnd; }
    // The next NextToken gives the current token again (a token read ahead
    // is put back).
    void RevertToStart();
    // Remembers the read position; RevertToHold reads the text again from
    // its start up to that position.
    void SetHold();
    void RevertToHold();

    TLangType Language() const { return FLanguage; }
    void SetLanguage(TLangType Value)
    {
        FLanguage = Value;
        FEscapeStops = Value == TLangType::ltMYSQL ? SqlToken::ckBackslash : 0;
    }
    bool QuotedIdentifier() const { return FQuotedIdentifier; }
    void SetQuotedIdentifier(bool Value) { FQuotedIdentifier = Value; }
    TTokenizerState State() const { return FState; }

private:
    // The characters of one-character ASCII tokens, for their texts.
    static const char16_t SqlTokenAsciiChars[0x80];
    // The slot of the current token's kept text still holds that text:
    // another tokenizer of the thread may have given it another one since.
    bool HoldsLastSlot() const
    {
        return FProbedSlot != nullptr && FLastKept != nullptr && FProbedSlot->Text == FLastKept;
    }
    // A new token has been looked for nowhere; FLastKept, which counts
    // only while FProbedSlot is set, is left as it is, so that a token
    // costs one store here.
    void ForgetKeptText() { FProbedSlot = nullptr; }
    // Takes the token of name characters that starts at Start, whose own
    // character was told apart already (a word start, or "@").
    void TakeWord(char16_t* Start);
    // The same, always in line: NextSignificantToken takes nearly every
    // word a reader gets this way.
    [[gnu::always_inline]] void TakeWordInLine(char16_t* Start);
    // Moves the read position over the usual blanks in a run and answers
    // it.
    [[gnu::always_inline]] char16_t* SkipUsualBlanks()
    {
        char16_t* p = FSourcePtr;
        // A character above the blanks, which ends nearly every run, is
        // told at one test.
        for (;; ++p) {
            const char16_t c = *p;
            if (c > u' ') {
                break;
            }
            // A space, the most common blank, at the next test.
            if (c == u' ') [[likely]] {
                continue;
            }
            if (c < u'\t' || c > u'\r') {
                break;
            }
        }
        FSourcePtr = p;
        return p;
    }
    // How a token that starts with C is taken (asOther beyond ASCII).
    static std::uint8_t StartOf(char16_t C) { return SqlToken::TokenStarts[C]; }
    // Takes the quoted item that starts at Start when it is closed inside
    // the window, with no doubled quote or MySQL escape on the way; false
    // leaves it to the general scan. InPlace: the window is the whole text
    // (ReadsInPlace), so an item may end with it. PlainInside: the item's
    // inside is plain (NextSignificantTokenUnkept), when TellsPlain; else
    // false.
    template <bool InPlace = false, bool TellsPlain = true>
    [[gnu::always_inline]] bool TakeQuotedInLine(char16_t* Start, bool& PlainInside)
    {
        using namespace SqlToken;
        const char16_t close = *Start == u'[' ? u']' : *Start;
        if constexpr (!TellsPlain) {
            const std::uint8_t stops = CharKinds[close] | FEscapeStops;
            char16_t* q = Start + 1;
            while ((CharKinds[*q] & stops) == 0) {
                ++q;
            }
            PlainInside = false;
            return TakeClosedQuoted<InPlace>(Start, q, close);
        }
        // The scan stops at the closing quote, at U+0000 and, in MySQL, at
        // the backslash that escapes a character. It stops first at
        // anything that is not plain too, where nearly every item has
        // none, and goes on from there without: no test a character more.
        const std::uint8_t stops = CharKinds[close] | FEscapeStops;
        const std::uint8_t stopsOrBreaks = stops | ckPlainBreaks;
        char16_t* q = Start + 1;
        std::uint8_t kind = 0;
        while (((kind = CharKinds[*q]) & stopsOrBreaks) == 0) {
            ++q;
        }
        PlainInside = (kind & stops) != 0;
        if (!PlainInside) [[unlikely]] {
            while ((CharKinds[*q] & stops) == 0) {
                ++q;
            }
        }
        return TakeClosedQuoted<InPlace>(Start, q, close);
    }
    // TakeQuotedInLine's end, its scan stopped at Stop.
    template <bool InPlace>
    [[gnu::always_inline]] bool TakeClosedQuoted(char16_t* Start, char16_t* Stop, char16_t Close)
    {
        using namespace SqlToken;
        if (*Stop != Close || (!InPlace && Stop + 1 == FSourceEnd) || Stop[1] == Close) {
            return false;
        }
        FTokenPtr = Start;
        FSourcePtr = Stop + 1;
        switch (Close) {
        case u']': FToken = tkQuotedIdentifier; break;
        case u'"': FToken = FQuotedIdentifier ? tkQuotedIdentifier : tkString; break;
        case u'`': FToken = FLanguage == TLangType::ltMYSQL ? tkQuotedIdentifier : tkString; break;
        default: FToken = tkString; break;
        }
        return true;
    }
    // Takes the ASCII digits at Start as an integer token when what
    // follows them ends it plainly; false leaves them to the full scan.
    bool TakeInteger(char16_t* Start);
    // Finds the current token's text among the kept ones, for a token of
    // 1 to 32 characters inside the window.
    void FindKeptText() const;
    QString LongerTokenString() const;
    QString TokenStringInFull() const;

    // Makes the window the text the stream holds in place (from its read
    // position, past a byte-order mark), followed by a U+0000, instead of
    // a copy of it; false when the stream holds none so.
    bool ReadInPlace();
    // Drops the characters before the read position, keeping the part of the
    // current token scanned so far, and reads more of the stream.
    void ReadBuffer();
    // At least Count characters from the read position are in the window;
    // false when the text ends before.
    bool EnsureChars(qsizetype Count);
    // Moves the read position Count characters on; at the end of the text
    // it stops there and answers false.
    bool Advance(qsizetype Count);
    qsizetype ReadStream(char16_t* Target, qsizetype MaxChars);

    // NextToken for a token that does not start with a plain ASCII
    // character, or while an item or a held text is open.
    char16_t NextTokenInFull();
    // NextToken for the token at At that its short way leaves, Start
    // being how At's character starts a token (TokenStarts).
    [[gnu::noinline]] char16_t NextTokenAfterStart(char16_t* At, std::uint8_t Start);
    char16_t ScanToken();
    // Sets FPlainNext after anything that may change what it sums up.
    void NoteNextScan();
    char16_t ScanNormal();
    char16_t ScanContinued();
    char16_t ScanNumber();
    char16_t ScanQuotedItem(char16_t Quote, TTokenizerState ItemState, char16_t Kind);
    void ReadQuoted(char16_t Quote, bool SkipFirst);
    void CloseQuoted(char16_t Quote);
    void ReadIdentifier();
    void SkipBlockComment(int Depth);
    void SkipLineComment();

    // Moves on over characters that meet Condition; stops at the end of the
    // text and at every U+0000.
    template <class Pred>
    void TakeWhile(Pred Condition);
    // Moves on up to the first character that meets Stop, or the end of the
    // text; a U+0000 inside the text is taken like any other character.
    template <class Pred>
    void TakeUntil(Pred Stop);

    TStream* FStream = nullptr;
    qint64 FOrigin = 0;
    std::unique_ptr<char16_t[]> FBuffer;
    qsizetype FAllocated = 0;
    // Before Initialize, and without a stream, the window is this one
    // terminating U+0000.
    char16_t FNoText[1] = {0};
    // The window is the text of a string stream where it lies (ReadInPlace),
    // which ends the text; it is never written to.
    bool FInPlace = false;
    char16_t* FBufPtr = FNoText;
    char16_t* FBufEnd = FNoText;
    char16_t* FSourcePtr = FNoText;
    char16_t* FSourceEnd = FNoText;
    char16_t* FTokenPtr = FNoText;
    char16_t FToken = SqlToken::tkEnd;
    TTokenizerState FState = TTokenizerState::tsNormal;
    bool FQuotedIdentifier = false;
    bool FFindsKeptTexts = true;
    // The calling thread's table of shared token texts, found on first use.
    mutable TTokenTextTable* FTokenTexts = nullptr;
    // The kept characters of the text TokenString gave for the current
    // token (nullptr when the text is none kept), found in FProbedSlot;
    // the current token's only while FProbedSlot is set.
    mutable const char16_t* FLastKept = nullptr;
    // The slot the current token's text was looked for in, found or not,
    // so that a text met for the first time is looked for once; nullptr
    // while it was looked for nowhere.
    mutable TTokenTextSlot* FProbedSlot = nullptr;
    TLangType FLanguage = TLangType::ltSQLSvr;
    // The escape character's bit in CharKinds: a backslash in MySQL's
    // quoted items, none in the other dialects'.
    std::uint8_t FEscapeStops = 0;
    QString FHeldBuffer;
    bool FReplayToken = false;
    // No token is to be given again, no item is open and no text is held:
    // the next token may be taken by NextToken's short way.
    bool FPlainNext = false;
    // FPlainNext while the tokenizer reads in place.
    bool FPlainInPlace = false;
    qint64 FHoldPosition = 0;
};
