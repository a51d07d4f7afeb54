#pragma once

#include "core/string_list.h"
#include "sqltext/cvt_type.h"
#include "sqltext/keyword_table.h"
#include "sqltext/name_blocks.h"
#include "sqltext/poplist_mgr.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <QString>

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The token is the one character C: the readers test this at every token,
// and it compares no texts.
inline bool IsCharToken(QStringView Token, char16_t C)
{
    return Token.size() == 1 && Token[0] == C;
}

// The quotes a recorded name is kept without: "[", "]", double quote and
// back quote.
namespace NameQuotes {

inline bool IsQuote(char16_t C)
{
    // One range test and one bit test for the usual name character.
    constexpr quint64 quotes = (quint64(1) << (u'"' - u'"')) | (quint64(1) << (u'[' - u'"')) |
                               (quint64(1) << (u']' - u'"')) | (quint64(1) << (u'`' - u'"'));
    const unsigned offset = unsigned(C) - u'"';
    return offset < 64 && ((quotes >> offset) & 1) != 0;
}

// Where Name's first quote stands; Name's size when it has none. Nearly
// every name has none: taken eight characters at a time, so that a name
// is passed over without a mispredicted jump at its end.
inline qsizetype FirstQuote(QStringView Name)
{
    const char16_t* chars = Name.utf16();
    const qsizetype size = Name.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; size - i >= 8; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        const __m128i quotes =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16('"')),
                                      _mm_cmpeq_epi16(block, _mm_set1_epi16('`'))),
                         _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16('[')),
                                      _mm_cmpeq_epi16(block, _mm_set1_epi16(']'))));
        const auto mask = unsigned(_mm_movemask_epi8(quotes));
        if (mask != 0) {
            return i + std::countr_zero(mask) / 2;
        }
    }
#endif
    while (i < size && !IsQuote(chars[i])) {
        ++i;
    }
    return i;
}

// Every character of Text is ASCII and none is a quote, as the inside of
// nearly every quoted name. Eight characters at a time, a short text as
// two overlapping runs of four, so that a usual name takes no test per
// character; only inside Text.
inline bool IsAsciiQuoteFree(QStringView Text)
{
    const char16_t* chars = Text.utf16();
    const qsizetype size = Text.size();
#if defined(__SSE2__)
    if (size >= 4) {
        const auto quoteOrNotAscii = [](__m128i Block) {
            const __m128i quotes =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(Block, _mm_set1_epi16('"')),
                                          _mm_cmpeq_epi16(Block, _mm_set1_epi16('`'))),
                             _mm_or_si128(_mm_cmpeq_epi16(Block, _mm_set1_epi16('[')),
                                          _mm_cmpeq_epi16(Block, _mm_set1_epi16(']'))));
            // A character beyond ASCII has a bit of 0xFF80 set. (Packing to
            // bytes would not tell: it saturates as signed, so that U+8000
            // and above, CJK and surrogates among them, become 0.)
            const __m128i high = _mm_and_si128(Block, _mm_set1_epi16(static_cast<short>(0xFF80)));
            const int asciiMask = _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128()));
            return (_mm_movemask_epi8(quotes) | (asciiMask ^ 0xFFFF)) != 0;
        };
        if (size < 8) {
            return !quoteOrNotAscii(
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(chars)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(chars + size - 4))));
        }
        for (qsizetype i = 0; i + 8 < size; i += 8) {
            if (quoteOrNotAscii(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i)))) {
                return false;
            }
        }
        return !quoteOrNotAscii(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + size - 8)));
    }
#endif
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] >= 0x80 || IsQuote(chars[i])) {
            return false;
        }
    }
    return true;
}

// Puts the characters of Name from its first quote First on without the
// quotes, a run at a time, through Put(Chars, Count). Inside a quoted part
// its closing quote written twice is one character of the name ([T]]x]
// names T]x, "Emp""s" Emp"s), and so is a quote of another kind ([a"b]
// names a"b); outside one every quote is dropped, a "]" that opens nothing
// too.
template <class TPut>
void PutUnquoted(QStringView Name, qsizetype First, TPut&& Put)
{
    const char16_t* chars = Name.utf16();
    const qsizetype size = Name.size();
    // The closing quote of the quoted part being read; none outside one.
    char16_t closing = 0;
    qsizetype i = First;
    while (i < size) {
        const char16_t quote = chars[i++];
        if (closing == 0) {
            closing = quote == u'[' ? u']' : quote == u']' ? char16_t(0) : quote;
        } else if (quote != closing) {
            Put(chars + i - 1, 1);
        } else if (i < size && chars[i] == closing) {
            Put(chars + i, 1);
            ++i;
        } else {
            closing = 0;
        }
        const qsizetype from = i;
        while (i < size && !IsQuote(chars[i])) {
            ++i;
        }
        if (i > from) {
            Put(chars + from, i - from);
        }
    }
}

} // namespace NameQuotes

// Reads the SQL text of one schema object and collects the names of the
// objects it refers to. It does not build a tree: it walks the tokens once,
// and a keyword table decides which handler takes over at each keyword.
// Handlers read on through the same token routine, so constructs nest by
// recursion, and each handler keeps the construct it opened on the nesting
// stack. The names found go to six reference lists.
//
// A list entry is a name as written, its parts joined by "." without
// quotes; a list holds no two entries that are equal ignoring case, in the
// order of their first recording.
class TBaseDependencyExtract : public TPoplistMgr {
    Q_GADGET

public:
    explicit TBaseDependencyExtract(TCvtType CvtFrom);
    ~TBaseDependencyExtract() override;

    // Builds the keyword table when there is none; false when it exists
    // already. Each reader fills the table only when this answered true.
    virtual bool LoadReservedWords();
    // Analyses Script and fills the reference lists; true when the text was
    // walked. QuoteIdentifier makes double-quoted text an identifier.
    virtual bool ProcessObject(bool QuoteIdentifier, const QString& Script);

    // Empties every list but Others.
    void ClearLists();
    void ClearReservedWords();

    TCvtType CvtFrom() const { return FCvtFrom; }
    TStringList& Tables() { return FTables; }
    TStringList& Functions() { return FFunctions; }
    TStringList& Columns() { return FColumns; }
    TStringList& DataTypes() { return FDataTypes; }
    TStringList& Indexes() { return FIndexes; }
    TStringList& Others() { return FOthers; }
    const TKeywordTable* Reserved() const { return FReserved ? &*FReserved : nullptr; }

    // The name without any "[", "]", double quote or back quote.
    static QString StripQuotes(const QString& Name);
    // END, GO, ";" or ")": a token that ends the construct being read.
    // Asked at every token, so kept in line.
    static bool IsEndToken(const QString& Token)
    {
        // ASCII letters compared as lower case: only these three words end.
        const auto lower = [&Token](qsizetype I) { return char16_t(Token[I].unicode() | 0x20); };
        switch (Token.size()) {
        case 1: return Token[0] == u';' || Token[0] == u')';
        case 2: return lower(0) == u'g' && lower(1) == u'o';
        case 3: return lower(0) == u'e' && lower(1) == u'n' && lower(2) == u'd';
        default: return false;
        }
    }
    // The operator characters, which stand between names. Asked at nearly
    // every token: one bit test, which stays in line where a switch did not.
    static constexpr bool IsOperatorChar(char16_t C)
    {
        constexpr auto bit = [](char16_t Char, char16_t First) { return quint64(1) << (Char - First); };
        constexpr quint64 below64 = bit(u'+', 0) | bit(u'-', 0) | bit(u'*', 0) | bit(u'/', 0) | bit(u'%', 0) |
                                    bit(u'=', 0) | bit(u'&', 0) | bit(u'>', 0) | bit(u'<', 0) | bit(u'!', 0);
        constexpr quint64 from64 = bit(u'|', 64) | bit(u'^', 64) | bit(u'~', 64);
        return C < 64 ? ((below64 >> C) & 1) != 0 : C < 128 && ((from64 >> (C - 64)) & 1) != 0;
    }
    // A built-in type of the text's dialect (an empty name counts as one).
    bool IsSystemType(const QString& Name) const;
    // A built-in function of MySQL or Oracle text, called without an owner.
    bool IsDialectBuiltIn(const QString& Name) const;
    // The same for a name known to hold no quote, which is looked up as it is.
    bool IsUnquotedDialectBuiltIn(QStringView Name) const;

    // The end of the text was reached.
    bool AtEOF = false;

    // The word lists a token can belong to, as bits.
    enum TWordFlag : quint8 {
        wfOperator = 1,   // AND, BETWEEN, LIKE, OR, IN, NOT
        wfNull = 2,       // NULL
        wfSystemType = 4, // a built-in type of the text's dialect
    };

protected:
    // How ReadSignificantToken classed the token it read.
    enum class TTokenClass {
        tcEnd,      // the text has ended; the token is U+0000
        tcLiteral,  // a string, number or system variable; the token is empty
        tcVariable, // a variable; the token is empty
        tcQuoted,   // a quoted identifier, as written
        tcOperator, // an operator or operator word; the token is ","
        tcWord      // any other word or one-character token, as written
    };
    // Reads the next token that is neither blank nor a comment; its value
    // stays in FToken. Literals and variables become empty tokens and
    // operators a comma that separates names, so the handlers see only
    // words and punctuation. NullIsOperator makes NULL an operator word.
    // Read at every token: punctuation and recurring words, nearly all
    // tokens, are taken here in line, and the routine itself is in line in
    // the loops that read tokens. QuotedNames: the reader meets quoted
    // names nearly everywhere (MySQL text), and takes them in line,
    // their insides told plain by the tokenizer; the older reader's many
    // large handlers, which hold the routine in line, would pay for that
    // code's registers at every token.
    template <bool QuotedNames = false>
    [[gnu::always_inline]] TTokenClass ReadSignificantToken(QString& Token, bool NullIsOperator)
    {
        using namespace SqlToken;
        FPrevTokenValue = FToken;
        // The usual walk takes its words in place: one test tells so.
        TSQLTokenizer* lex = FLexInPlace;
        if (lex == nullptr) {
            return ReadKeptToken(Token, NullIsOperator);
        }
        bool asciiWord = false;
        const char16_t token = lex->NextSignificantTokenUnkept<QuotedNames>(asciiWord);
        FToken = token;
        if (IsAsciiPunctuation(token)) {
            return ReadPunctuation(Token, token);
        }
        if (token == tkIdentifier || token == tkQuotedIdentifier) {
            TTokenClass tokenClass = TTokenClass::tcEnd;
            if (ReadWordInPlace<QuotedNames>(*lex, Token, token == tkQuotedIdentifier, asciiWord, NullIsOperator,
                                             tokenClass)) {
                return tokenClass;
            }
        }
        return ReadTokenInFull(Token, NullIsOperator, true);
    }

    // What one look-up per token tells about the last word read: its entry
    // in the keyword table and the word lists it belongs to. The readers
    // ask this at every token instead of looking the word up in each list.
    // Four bytes, kept with a token text as they are (TagOfWordInfo).
    struct TWordInfo {
        bool Known = false;  // false: ask the lists themselves
        quint8 Flags = 0;
        qint16 Keyword = -1; // index in the keyword table, -1 for none
    };
    // A word of a keyword table entry beyond this is looked up the general
    // way (not Known).
    static constexpr int MaxKnownKeyword = std::numeric_limits<qint16>::max();
    // The word information of the token ReadSignificantToken returned last.
    const TWordInfo& LastWordInfo() const { return FWordInfo; }
    // Whether the last token read is a built-in type of the dialect.
    bool LastIsSystemType(const QString& Token) const
    {
        return FWordInfo.Known ? (FWordInfo.Flags & wfSystemType) != 0 : IsSystemType(Token);
    }

    // One index per dialect (in TCvtType order) of every word of Table and
    // of the dialect's word lists, so that a token takes one look-up; each
    // class builds it once for its own table and shares it (ShareWords).
    struct TWordIndexes {
        std::array<TAsciiWordIndex, 3> Words;
        // What the index of each dialect tells about every one-character
        // ASCII token (punctuation above all), so that these take no
        // look-up at all.
        std::array<std::array<TWordInfo, 0x80>, 3> Chars;
    };
    static TWordIndexes MakeWordIndexes(const TKeywordTable& Table);
    void ShareWords(const TKeywordTable& Table, const TWordIndexes& Indexes);

    // A keyword table: the bindings in order, then every built-in function
    // word bound to SystemHandler; sorted. Each reader builds its table once
    // and gives every object a copy that shares it.
    static TKeywordTable MakeKeywordTable(std::span<const TKeywordBinding> Bindings,
                                          std::span<const char* const> SystemFunctions, const char* SystemHandler);

    // The frame every reader's ProcessObject runs: the run state is reset,
    // the text is walked by TokenLoop over a tokenizer of the dialect, and
    // the tokenizer and stream are freed, also when an exception passes.
    bool WalkText(bool QuoteIdentifier, const QString& Script);
    virtual void ResetRunState() {}
    virtual void TokenLoop() {}

    // A word written in the source as a string over its characters, which
    // costs no allocation.
    template <qsizetype N>
    static QString LiteralWord(const char16_t (&Word)[N])
    {
        return QString(QString::DataPointer::fromRawData(const_cast<char16_t*>(Word), N - 1));
    }

    // The handler bound to each keyword table entry, resolved by name on
    // the running class. A class resolves its own table once (Share), and
    // every reader of the class uses those handlers; a table changed after
    // that resolves its entries the first time each is looked up.
    template <class THandler>
    class TBoundHandlers {
    public:
        template <class TResolve>
        static std::vector<THandler> ResolveAll(const TKeywordTable& Table, TResolve Resolve)
        {
            std::vector<THandler> handlers;
            for (int i = 0; i < Table.Count(); ++i) {
                handlers.push_back(Resolve(Table.Handler(i)));
            }
            return handlers;
        }
        void Share(const TKeywordTable& Table, const std::vector<THandler>& Handlers)
        {
            FSharedTable = Table.Identity();
            FShared = &Handlers;
        }
        template <class TResolve>
        THandler Find(const TKeywordTable* Table, const QString& Word, TResolve Resolve)
        {
            return Table == nullptr ? nullptr : FindAt(Table, Table->IndexOf(Word), Resolve);
        }
        // The handler of entry Index of Table (none for -1).
        template <class TResolve>
        THandler FindAt(const TKeywordTable* Table, int index, TResolve Resolve)
        {
            if (Table == nullptr || index < 0) {
                return nullptr;
            }
            if (FShared != nullptr && Table->Identity() == FSharedTable) {
                return (*FShared)[size_t(index)];
            }
            if (FHandlers.size() != size_t(Table->Count())) {
                FHandlers.assign(size_t(Table->Count()), nullptr);
                FResolved.assign(size_t(Table->Count()), false);
            }
            if (!FResolved[size_t(index)]) {
                FHandlers[size_t(index)] = Resolve(Table->Handler(index));
                FResolved[size_t(index)] = true;
            }
            return FHandlers[size_t(index)];
        }
        void Clear()
        {
            FHandlers.clear();
            FResolved.clear();
            FShared = nullptr;
            FSharedTable = nullptr;
        }

    private:
        const std::vector<THandler>* FShared = nullptr;
        const void* FSharedTable = nullptr;
        std::vector<THandler> FHandlers;
        std::vector<bool> FResolved;
    };

    // The stream and tokenizer of one ProcessObject; both are freed when it
    // ends, also by an exception.
    class TRun {
    public:
        TRun(TBaseDependencyExtract& Owner, bool QuoteIdentifier, const QString& Script);
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TBaseDependencyExtract& FOwner;
    };

    // Appends Name unless the list holds it already, ignoring case.
    static void AddUnique(TStringList& List, const QString& Name);
    // Text itself when it owns its characters, else a copy: a token read in
    // place is a string over the text being read, which a list outlives.
    static QString Lasting(const QString& Text)
    {
        return Text.data_ptr().isMutable() ? Text : QString(Text.constData(), Text.size());
    }
    // Two texts of one size equal as a list that is neither sorted nor case
    // sensitive compares them (IndexOf). Most names met again are written
    // alike, so the characters are compared as they are until two differ;
    // only then is case (or, outside ASCII, case folding) looked at.
    static bool SameSizedText(QStringView A, QStringView B);

    TCvtType FCvtFrom;
    TStringList FTables;
    TStringList FFunctions;
    TStringList FColumns;
    TStringList FDataTypes;
    TStringList FIndexes;
    TStringList FOthers;
    // The keyword table, kept in the reader itself (a reader is made for
    // every object read); empty until LoadReservedWords made it.
    std::optional<TKeywordTable> FReserved;
    // The value of the last token read, and of the one before it.
    char16_t FToken = 0;
    char16_t FPrevTokenValue = 0;
    // The stream and tokenizer of the text being walked, made in place by
    // each run; FLex points at the tokenizer while there is one.
    std::optional<TStringStream> FProcStream;
    std::optional<TSQLTokenizer> FRunLex;
    TSQLTokenizer* FLex = nullptr;

private:
    // ReadSignificantToken beyond punctuation and recurring words; Read
    // tells that FToken holds the token read already.
    TTokenClass ReadTokenInFull(QString& Token, bool NullIsOperator, bool Read);
    // ReadSignificantToken while the words are not taken in place: a
    // recurring word's look-up is kept with its text in the tokenizer.
    [[gnu::noinline]] TTokenClass ReadKeptToken(QString& Token, bool NullIsOperator);
    // A one-character token of ASCII punctuation other than "$".
    static bool IsAsciiPunctuation(char16_t Token)
    {
        return TSQLTokenizer::IsOneCharToken(Token) && Token < 0x80 && Token != u'$';
    }
    // Punctuation: its text and word information are known from its value
    // alone.
    [[gnu::always_inline]] TTokenClass ReadPunctuation(QString& Token, char16_t Value)
    {
        const char16_t shown = IsOperatorChar(Value) ? u',' : Value;
        TSQLTokenizer::SetAsciiCharText(Token, shown);
        FWordInfo = (*FChars)[shown];
        return shown == Value ? TTokenClass::tcWord : TTokenClass::tcOperator;
    }
    // A word or quoted name of a text read in place: looked up in the
    // dialect's index at once, its text a string over the characters where
    // they lie. False leaves the token to ReadTokenInFull (a word of other
    // than ASCII characters, "$", a name with quotes inside). Lex is the
    // tokenizer that read it (FLex), which the caller holds at hand.
    // AsciiWord: the tokenizer found the word to be of ASCII name
    // characters, or the quoted name's inside to be plain.
    template <bool QuotedNames>
    [[gnu::always_inline]] bool ReadWordInPlace(const TSQLTokenizer& Lex, QString& Token, bool Quoted, bool AsciiWord,
                                                bool NullIsOperator, TTokenClass& Class)
    {
        const QStringView word = Lex.TokenViewInPlace();
        if (word.size() == 1 && !Quoted) {
            const char16_t c = word[0].unicode();
            if (!AsciiWord && (c >= 0x80 || c == u'$' || IsOperatorChar(c))) {
                return false;
            }
            Lex.TakeTokenTextInPlace(Token);
            FWordInfo = (*FChars)[c];
            Class = TTokenClass::tcWord;
            return true;
        }
        if (Quoted) {
            // A plain inside of no keyword's shape, as nearly every quoted
            // name has, names no keyword and is in no list: answered here
            // without a call.
            if (QuotedNames && AsciiWord && word.size() >= 3 && !FWords->MayHold(word.mid(1, word.size() - 2))) {
                FWordInfo = TWordInfo{true, 0, -1};
            } else {
                ClassifyWord(word, true, AsciiWord);
            }
        } else if (!FWords->MayHold(word)) {
            if (!AsciiWord && !TAsciiWordIndex::IsAscii(word)) {
                FWordInfo = TWordInfo{};
                return false;
            }
            // A name, as nearly every other word is: no keyword, in no
            // list, answered here without a call.
            FWordInfo = TWordInfo{true, 0, -1};
            Class = TTokenClass::tcWord;
            Lex.TakeTokenTextInPlace(Token);
            return true;
        } else {
            // Its shape was asked already, and the index is shared.
            ClassifyPlainWord(word);
        }
        if (!FWordInfo.Known) {
            return false;
        }
        if (Quoted) {
            Class = TTokenClass::tcQuoted;
        } else if ((FWordInfo.Flags & wfOperator) != 0 || (NullIsOperator && (FWordInfo.Flags & wfNull) != 0)) {
            TSQLTokenizer::SetAsciiCharText(Token, u',');
            FWordInfo = (*FChars)[u','];
            Class = TTokenClass::tcOperator;
            return true;
        } else {
            Class = TTokenClass::tcWord;
        }
        Lex.TakeTokenTextInPlace(Token);
        return true;
    }
    // The word information as kept with a token text, and back.
    // Read back at nearly every token: the bytes themselves, which take no
    // unpacking.
    static quint32 TagOfWordInfo(const TWordInfo& Info) { return std::bit_cast<quint32>(Info); }
    static TWordInfo WordInfoOfTag(quint32 Tag) { return std::bit_cast<TWordInfo>(Tag); }
    // Looks the word token just read up once (keyword, word lists).
    // PlainInside: Word is quoted, and its inside is known to be ASCII
    // with no quote, which then takes no scan.
    void ClassifyWord(QStringView Word, bool Quoted, bool PlainInside = false);
    // The same for a word whose shape the index may hold.
    void ClassifyShapedWord(QStringView Word, bool Quoted);
    // The same for such a word without quotes while FWords is shared; in
    // line, as nearly every keyword is looked up here (dependency_word_cache.h).
    [[gnu::always_inline]] void ClassifyPlainWord(QStringView Word);
    class TWordCache;
    // The calling thread's cache of look-ups in Index.
    static TWordCache& ThreadWordCache(const TAsciiWordIndex* Index);
    // The walking thread's cache of look-ups in FWords while a text is
    // walked, else nullptr.
    TWordCache* FWordCache = nullptr;
    // The same for the token text the tokenizer gave last; a recurring
    // text's look-up is read back from the tokenizer in line.
    void ClassifyToken(const QString& Token, bool Quoted);
    // The look-up of a text met for the first time, kept with the text.
    void ClassifyAndTag(const QString& Token, bool Quoted);
    TWordInfo FWordInfo;
    const TAsciiWordIndex* FWords = nullptr;
    const std::array<TWordInfo, 0x80>* FChars = nullptr;
    const void* FWordsTable = nullptr;
    // FWords indexes the keyword table of the text being walked.
    bool FWordsShared = false;
    // The words of the text being walked are taken where they lie
    // (ReadWordInPlace): FWords is shared and the tokenizer reads in place.
    bool FWordsInPlace = false;
    // FLex while a walk takes its words in place, else nullptr.
    TSQLTokenizer* FLexInPlace = nullptr;
};

void RegisterDependencyExtractClasses();

#include "sqltext/dependency_word_cache.h"
