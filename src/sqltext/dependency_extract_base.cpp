#include "sqltext/dependency_extract_base.h"

#include "core/class_registry.h"
#include "core/text_routines.h"
#include "sqltext/dependency_extract.h"
#include "sqltext/dependency_extract2.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/ora_dependency_extract.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

const QStringList& SQLServerTypes()
{
    static const QStringList types = {
        "bigint", "binary", "bit", "char", "character", "date", "datetime", "datetime2", "datetimeoffset",
        "dec", "decimal", "float", "image", "int", "hierarchyid", "integer", "money", "nchar", "ntext",
        "numeric", "nvarchar", "real", "rowversion", "smalldatetime", "smallint", "smallmoney", "sql_variant",
        "sysname", "text", "time", "timestamp", "tinyint", "uniqueidentifier", "varbinary", "varchar", "xml"};
    return types;
}

const QStringList& MySQLTypes()
{
    static const QStringList types = {
        "bigint", "binary", "bit", "blob", "char", "date", "datetime", "dec", "decimal", "double",
        "double precision", "enum", "fixed", "float", "int", "integer", "longblob", "longtext", "mediumblob",
        "mediumint", "mediumtext", "num", "numeric", "set", "smallint", "text", "tinyblob", "tinyint",
        "tinytext", "time", "timestamp", "varbinary", "varchar", "year"};
    return types;
}

const QStringList& OracleTypes()
{
    static const QStringList types = {
        "binary_float", "binary_double", "bfile", "blob", "clob", "long", "long raw", "nclob", "raw", "char",
        "nchar", "nvarchar2", "varchar", "varchar2", "date", "datetime", "timestamp", "timestamp with time zone",
        "timestamp with local time zone", "rowid", "urowid", "universal rowid", "xmltype",
        // The numeric, PL/SQL and ANSI names Oracle knows as well.
        "number", "float", "integer", "int", "smallint", "real", "decimal", "numeric", "dec", "double precision",
        "pls_integer", "binary_integer", "simple_integer", "natural", "naturaln", "positive", "positiven",
        "signtype", "boolean", "sys_refcursor", "string", "character", "interval", "nvarchar", "exception"};
    return types;
}

// The readers ask these for every token: each list is also an index by
// ASCII words, and only a word with other characters takes the list.
struct TWordSet {
    explicit TWordSet(QStringList Words) : List(std::move(Words))
    {
        for (const QString& word : List) {
            Index.Set(word, 1);
        }
    }
    bool Contains(const QString& Word) const
    {
        bool ascii = true;
        const int found = Index.Find(Word, ascii);
        return ascii ? found > 0 : List.contains(Word, Qt::CaseInsensitive);
    }
    QStringList List;
    TAsciiWordIndex Index;
};

// The operator words, NULL and the dialect's built-in types in one index
// whose values are TWordFlag bits, so that a token is looked up once.
TAsciiWordIndex MakeDialectWords(const QStringList& Types)
{
    TAsciiWordIndex index;
    for (const char* word : {"and", "between", "like", "or", "in", "not"}) {
        index.Set(QString::fromLatin1(word), TBaseDependencyExtract::wfOperator);
    }
    index.Set(u"null", TBaseDependencyExtract::wfNull);
    for (const QString& type : Types) {
        bool ascii = true;
        const int flags = index.Find(type, ascii);
        index.Set(type, std::max(flags, 0) | TBaseDependencyExtract::wfSystemType);
    }
    return index;
}

const TAsciiWordIndex& DialectWords(TCvtType Dialect)
{
    static const TAsciiWordIndex oracle = MakeDialectWords(OracleTypes());
    static const TAsciiWordIndex mysql = MakeDialectWords(MySQLTypes());
    static const TAsciiWordIndex sqlServer = MakeDialectWords(SQLServerTypes());
    switch (Dialect) {
    case ctOracle: return oracle;
    case ctMySQL: return mysql;
    default: return sqlServer;
    }
}

// The token handed out at the end of the text: a string over constant
// characters, made once, which costs no allocation.
const QString EndToken(QString::DataPointer::fromRawData(const_cast<char16_t*>(u"\0"), 1));

// The comma that stands for an operator between names.
const QString CommaToken = TSQLTokenizer::AsciiCharText(u',');

bool IsOperatorWord(const QString& Token, bool NullIsOperator)
{
    if (Token.size() == 1) {
        return TBaseDependencyExtract::IsOperatorChar(Token[0].unicode());
    }
    static const TWordSet words(QStringList{"AND", "BETWEEN", "LIKE", "OR", "IN", "NOT"});
    return words.Contains(Token) || (NullIsOperator && SameText(Token, u"NULL"));
}

} // namespace

TBaseDependencyExtract::TRun::TRun(TBaseDependencyExtract& Owner, bool QuoteIdentifier, const QString& Script)
    : FOwner(Owner)
{
    // The stream shares the caller's characters, and the tokenizer reads
    // them where they lie, without a copy.
    FOwner.FProcStream.emplace(Script);
    FOwner.ClearLists();
    TSQLTokenizer& lex = FOwner.FRunLex.emplace();
    lex.SetLanguage(LangOf(FOwner.FCvtFrom));
    lex.Initialize(&*FOwner.FProcStream, TTokenizerState::tsNormal);
    lex.SetQuotedIdentifier(QuoteIdentifier);
    FOwner.FLex = &lex;
}

TBaseDependencyExtract::TRun::~TRun()
{
    // The cache is the walking thread's.
    FOwner.FWordCache = nullptr;
    FOwner.FLexInPlace = nullptr;
    FOwner.FLex = nullptr;
    FOwner.FRunLex.reset();
    FOwner.FProcStream.reset();
}

TBaseDependencyExtract::TBaseDependencyExtract(TCvtType CvtFrom) : FCvtFrom(CvtFrom) {}

TBaseDependencyExtract::~TBaseDependencyExtract() = default;

bool TBaseDependencyExtract::LoadReservedWords()
{
    if (FReserved) {
        return false;
    }
    FReserved.emplace();
    return true;
}

bool TBaseDependencyExtract::ProcessObject(bool, const QString&)
{
    return false;
}

bool TBaseDependencyExtract::WalkText(bool QuoteIdentifier, const QString& Script)
{
    AtEOF = false;
    PopOffAll(QStringView());
    ResetRunState();
    // The keyword table cannot change while a text is walked.
    FWordsShared = FWords != nullptr && FReserved && FReserved->Identity() == FWordsTable;
    const TRun run(*this, QuoteIdentifier, Script);
    FWordsInPlace = FWordsShared && FLex->ReadsInPlace();
    FLex->SetFindsKeptTexts(!FWordsInPlace);
    FLexInPlace = FWordsInPlace ? FLex : nullptr;
    FWordCache = FWordsShared ? &ThreadWordCache(FWords) : nullptr;
    TokenLoop();
    return true;
}

TKeywordTable TBaseDependencyExtract::MakeKeywordTable(std::span<const TKeywordBinding> Bindings,
                                                       std::span<const char* const> SystemFunctions,
                                                       const char* SystemHandler)
{
    TKeywordTable table;
    for (const TKeywordBinding& binding : Bindings) {
        const QStringList keywords = QString::fromLatin1(binding.Keywords).split(u' ');
        for (const QString& keyword : keywords) {
            table.Add(keyword, binding.Handler);
        }
    }
    for (const char* keyword : SystemFunctions) {
        table.Add(QString::fromLatin1(keyword), SystemHandler);
    }
    table.Sort();
    return table;
}

TBaseDependencyExtract::TTokenClass TBaseDependencyExtract::ReadKeptToken(QString& Token, bool NullIsOperator)
{
    using namespace SqlToken;
    TSQLTokenizer* lex = FLex;
    if (lex == nullptr || !FWordsShared) {
        return ReadTokenInFull(Token, NullIsOperator, false);
    }
    const char16_t token = lex->NextSignificantTokenInLine();
    FToken = token;
    if (IsAsciiPunctuation(token)) {
        return ReadPunctuation(Token, token);
    }
    // A recurring word or quoted name: the look-up made when the text was
    // met first is kept with the text. A word of other than ASCII
    // characters (not Known) is compared the general way.
    quint32 tag = 0;
    if (lex->TokenTag(FWords, tag)) {
        const TWordInfo info = WordInfoOfTag(tag);
        if (token == tkQuotedIdentifier) {
            FWordInfo = info;
            Token = lex->KeptTokenString();
            return TTokenClass::tcQuoted;
        }
        if (token == tkIdentifier && info.Known) {
            if ((info.Flags & wfOperator) != 0 || (NullIsOperator && (info.Flags & wfNull) != 0)) {
                TSQLTokenizer::SetAsciiCharText(Token, u',');
                FWordInfo = (*FChars)[u','];
                return TTokenClass::tcOperator;
            }
            FWordInfo = info;
            Token = lex->KeptTokenString();
            return TTokenClass::tcWord;
        }
    } else if (token == tkIdentifier && lex->TokenLength() == 1) {
        // A word of one character, such as an alias: one of the ASCII
        // table's, unless it is "$" (passed over) or beyond ASCII.
        const char16_t c = lex->TokenView()[0].unicode();
        if (c < 0x80 && c != u'$' && !IsOperatorChar(c)) {
            Token = lex->TokenString();
            FWordInfo = (*FChars)[c];
            return TTokenClass::tcWord;
        }
    }
    return ReadTokenInFull(Token, NullIsOperator, true);
}

TBaseDependencyExtract::TTokenClass TBaseDependencyExtract::ReadTokenInFull(QString& Token, bool NullIsOperator,
                                                                            bool Read)
{
    using namespace SqlToken;
    if (!FLex) {
        FWordInfo = TWordInfo{};
        Token = EndToken;
        return TTokenClass::tcEnd;
    }
    for (;; Read = false) {
        if (!Read) {
            FToken = FLex->NextSignificantToken();
        }
        if (TSQLTokenizer::IsOneCharToken(FToken) && FToken < 0x80 && FWordsShared) {
            // Punctuation, about half of all tokens: its text and word
            // information are known from its value alone.
            if (FToken == u'$') {
                continue;
            }
            if (IsOperatorChar(FToken)) {
                Token = CommaToken;
                FWordInfo = (*FChars)[u','];
                return TTokenClass::tcOperator;
            }
            TSQLTokenizer::SetAsciiCharText(Token, FToken);
            FWordInfo = (*FChars)[FToken];
            return TTokenClass::tcWord;
        }
        FWordInfo = TWordInfo{};
        if (IsLiteralKind(FToken)) {
            Token.clear();
            return TTokenClass::tcLiteral;
        }
        switch (FToken) {
        case tkEnd:
            AtEOF = true;
            Token = EndToken;
            return TTokenClass::tcEnd;
        case tkWhiteSpace:
        case tkLineComment:
        case tkBlockComment:
            continue;
        case tkVariable:
            Token.clear();
            return TTokenClass::tcVariable;
        case tkQuotedIdentifier:
            Token = FLex->TokenString();
            ClassifyToken(Token, true);
            return TTokenClass::tcQuoted;
        default:
            break;
        }
        Token = FLex->TokenString();
        if (IsCharToken(Token, u'$')) {
            continue;
        }
        ClassifyToken(Token, false);
        const bool operatorWord = Token.size() == 1 || !FWordInfo.Known
            ? IsOperatorWord(Token, NullIsOperator)
            : (FWordInfo.Flags & wfOperator) != 0 || (NullIsOperator && (FWordInfo.Flags & wfNull) != 0);
        if (operatorWord) {
            Token = CommaToken;
            ClassifyToken(Token, false);
            return TTokenClass::tcOperator;
        }
        return TTokenClass::tcWord;
    }
}

inline void TBaseDependencyExtract::ClassifyToken(const QString& Token, bool Quoted)
{
    // The look-up of a recurring text is kept with the text in the
    // tokenizer, under the index it was made with.
    const bool shared = FWordsShared;
    if (shared && !Quoted && Token.size() == 1 && Token[0].unicode() < 0x80) {
        FWordInfo = (*FChars)[Token[0].unicode()];
        return;
    }
    quint32 tag = 0;
    if (shared && FLex->TokenTag(FWords, tag)) {
        FWordInfo = WordInfoOfTag(tag);
        return;
    }
    ClassifyAndTag(Token, Quoted);
}

void TBaseDependencyExtract::ClassifyAndTag(const QString& Token, bool Quoted)
{
    const bool shared = FWordsShared;
    ClassifyWord(Token, Quoted);
    if (shared) {
        FLex->SetTokenTag(FWords, TagOfWordInfo(FWordInfo));
    }
}

// The answers of one word index to the words looked up last, by their
// characters as written: a word of up to 16 characters is known exactly by
// its length and two overlapping runs of eight characters from either end,
// four eight-byte loads, so that a recurring keyword takes one entry of a
// small table instead of a hash over its characters and a search of the
// index. One per thread and index, as a reader is made for every object.
class TBaseDependencyExtract::TWordCache {
public:
    // What Find answers for a word with a character outside ASCII.
    static constexpr int NotAscii = -2;

    explicit TWordCache(const TAsciiWordIndex& Index) : FIndex(Index) {}
    const TAsciiWordIndex& Index() const { return FIndex; }

    // FIndex.Find(Word), or NotAscii.
    [[gnu::always_inline]] int Find(QStringView Word)
    {
        if (Word.isEmpty() || Word.size() > MaxChars) {
            return FindInIndex(Word);
        }
        return Entry(Word).Value;
    }
    // What the look-up tells of Word written without quotes.
    [[gnu::always_inline]] TWordInfo FindInfo(QStringView Word)
    {
        if (Word.isEmpty() || Word.size() > MaxChars) {
            return InfoOfValue(FindInIndex(Word));
        }
        return Entry(Word).Info;
    }

private:
    static constexpr qsizetype MaxChars = 16;
    static constexpr size_t EntryCount = 1024;
    struct TKey {
        std::array<std::uint64_t, 4> Lanes{};
        qint32 Size = 0; // 0: an empty entry
        // Every lane at once, without the call to memcmp that comparing
        // the array makes.
        bool operator==(const TKey& Other) const
        {
            return ((Lanes[0] ^ Other.Lanes[0]) | (Lanes[1] ^ Other.Lanes[1]) | (Lanes[2] ^ Other.Lanes[2]) |
                    (Lanes[3] ^ Other.Lanes[3]) | std::uint64_t(Size ^ Other.Size)) == 0;
        }
    };
    struct TEntry {
        TKey Key;
        int Value = -1;
        // Value as the word information of a word without quotes, which
        // nearly every word looked up is.
        TWordInfo Info;
    };

    // The entry of Word, of up to MaxChars characters, looked up when it
    // does not hold Word yet.
    [[gnu::always_inline]] const TEntry& Entry(QStringView Word)
    {
        const TKey key = KeyOf(Word);
        TEntry& entry = FEntries[SlotOf(key)];
        if (!SameKey(entry.Key, key)) {
            entry.Key = key;
            entry.Value = FindInIndex(Word);
            entry.Info = InfoOfValue(entry.Value);
        }
        return entry;
    }
    static TWordInfo InfoOfValue(int Value)
    {
        if (Value == NotAscii) {
            return TWordInfo{};
        }
        const int keyword = Value > 0 ? (Value >> 8) - 1 : -1;
        if (keyword > MaxKnownKeyword) {
            return TWordInfo{};
        }
        return TWordInfo{true, quint8(Value > 0 ? Value & 0xFF : 0), qint16(keyword)};
    }

    [[gnu::noinline]] int FindInIndex(QStringView Word) const
    {
        bool ascii = true;
        const int value = FIndex.Find(Word, ascii);
        return ascii ? value : NotAscii;
    }
    static TKey KeyOf(QStringView Word)
    {
        const char16_t* text = Word.utf16();
        const qsizetype size = Word.size();
        TKey key;
        key.Size = qint32(size);
        if (size >= 8) {
            key.Lanes = {LoadFourChars(text), LoadFourChars(text + 4), LoadFourChars(text + size - 8),
                         LoadFourChars(text + size - 4)};
        } else if (size >= 4) {
            key.Lanes = {LoadFourChars(text), LoadFourChars(text + size - 4), 0, 0};
        } else if (size >= 2) {
            // Two overlapping pairs, which hold every character.
            const auto pair = [](const char16_t* At) {
                std::uint32_t lanes = 0;
                std::memcpy(&lanes, At, sizeof(lanes));
                return lanes;
            };
            key.Lanes[0] = pair(text) | std::uint64_t(pair(text + size - 2)) << 32;
        } else {
            key.Lanes[0] = text[0];
        }
        return key;
    }
    // Key == Other for the key of a word; the two lanes a word of fewer
    // than eight characters leaves empty are not compared for it.
    static bool SameKey(const TKey& Key, const TKey& Other)
    {
        if (Other.Size >= 8) {
            return Key == Other;
        }
        return ((Key.Lanes[0] ^ Other.Lanes[0]) | (Key.Lanes[1] ^ Other.Lanes[1]) |
                std::uint64_t(Key.Size ^ Other.Size)) == 0;
    }
    static size_t SlotOf(const TKey& Key)
    {
        const std::uint64_t hash = ((Key.Lanes[0] ^ std::uint64_t(Key.Size)) * 0x9E3779B97F4A7C15ULL) ^
                                   ((Key.Lanes[1] ^ Key.Lanes[3]) * 0xC2B2AE3D27D4EB4FULL);
        return size_t(hash >> 54) & (EntryCount - 1);
    }

    const TAsciiWordIndex& FIndex;
    std::array<TEntry, EntryCount> FEntries{};
};

TBaseDependencyExtract::TWordCache& TBaseDependencyExtract::ThreadWordCache(const TAsciiWordIndex* Index)
{
    // The last one asked for first: a thread seldom reads with more than
    // one reader class (each has its indexes) at a time.
    thread_local std::vector<std::unique_ptr<TWordCache>> caches;
    if (!caches.empty() && &caches.back()->Index() == Index) {
        return *caches.back();
    }
    const auto found = std::find_if(caches.begin(), caches.end(), [Index](const std::unique_ptr<TWordCache>& Cache) {
        return &Cache->Index() == Index;
    });
    if (found != caches.end()) {
        std::rotate(found, found + 1, caches.end());
    } else {
        caches.push_back(std::make_unique<TWordCache>(*Index));
    }
    return *caches.back();
}

void TBaseDependencyExtract::ClassifyWord(QStringView Word, bool Quoted, bool PlainInside)
{
    FWordInfo = TWordInfo{};
    // Word is known to be of ASCII characters.
    bool ascii = false;
    if (Quoted) {
        // Only a name in one pair of quotes is looked up here; any other
        // quoted text is left to the lists' own look-ups.
        if (Word.size() < 3) {
            return;
        }
        const QStringView inner = Word.mid(1, Word.size() - 2);
        // One pass tells both for nearly every quoted name the tokenizer
        // did not tell so.
        ascii = PlainInside || NameQuotes::IsAsciiQuoteFree(inner);
        if (!ascii && NameQuotes::FirstQuote(inner) != inner.size()) {
            return;
        }
        Word = inner;
    }
    // Only asked while a text is walked, for which WalkText found this.
    const bool shared = FWordsShared;
    if (shared && !FWords->MayHold(Word)) {
        // A name: no keyword, in no list.
        if (ascii || TAsciiWordIndex::IsAscii(Word)) {
            FWordInfo = TWordInfo{true, 0, -1};
        }
        return;
    }
    ClassifyShapedWord(Word, Quoted);
}

void TBaseDependencyExtract::ClassifyPlainWord(QStringView Word)
{
    // The usual word: its information is kept with the cache entry.
    FWordInfo = (FWordCache != nullptr ? *FWordCache : ThreadWordCache(FWords)).FindInfo(Word);
}

void TBaseDependencyExtract::ClassifyShapedWord(QStringView Word, bool Quoted)
{
    const bool shared = FWordsShared;
    if (shared && !Quoted) {
        ClassifyPlainWord(Word);
        return;
    }
    FWordInfo = TWordInfo{};
    int flags = 0;
    int keyword = -1;
    if (shared) {
        const int value = (FWordCache != nullptr ? *FWordCache : ThreadWordCache(FWords)).Find(Word);
        if (value == TWordCache::NotAscii) {
            return;
        }
        if (value > 0) {
            flags = value & 0xFF;
            keyword = (value >> 8) - 1;
        }
    } else {
        bool ascii = true;
        const size_t hash = TAsciiWordIndex::HashOf(Word, ascii);
        if (!ascii) {
            return;
        }
        flags = std::max(DialectWords(FCvtFrom).FindHashed(Word, hash), 0);
        if (FReserved) {
            keyword = FReserved->IndexOfHashed(Word, hash);
        }
    }
    if (Quoted) {
        // Keywords are written without quotes: a quoted name is none.
        keyword = -1;
        flags &= wfSystemType;
    }
    if (keyword > MaxKnownKeyword) {
        return;
    }
    FWordInfo = TWordInfo{true, quint8(flags), qint16(keyword)};
}

TBaseDependencyExtract::TWordIndexes TBaseDependencyExtract::MakeWordIndexes(const TKeywordTable& Table)
{
    TWordIndexes indexes{{DialectWords(ctSqlSvr), DialectWords(ctMySQL), DialectWords(ctOracle)}, {}};
    for (TAsciiWordIndex& index : indexes.Words) {
        for (int i = 0; i < Table.Count(); ++i) {
            const QString& keyword = Table.Keyword(i);
            bool ascii = true;
            const int flags = std::max(index.Find(keyword, ascii), 0) & 0xFF;
            if (ascii) {
                // The entry a look-up of the keyword finds.
                index.Set(keyword, ((Table.IndexOf(keyword) + 1) << 8) | flags);
            }
        }
    }
    for (size_t dialect = 0; dialect < indexes.Words.size(); ++dialect) {
        for (char16_t c = 0; c < 0x80; ++c) {
            // As ClassifyWord finds the character through the shared index.
            const QStringView word(&c, 1);
            bool ascii = true;
            const int value = indexes.Words[dialect].FindHashed(word, TAsciiWordIndex::HashOf(word, ascii));
            TWordInfo& info = indexes.Chars[dialect][c];
            if (value > 0 && (value >> 8) - 1 > MaxKnownKeyword) {
                continue;
            }
            info.Known = true;
            if (value > 0) {
                info.Flags = quint8(value & 0xFF);
                info.Keyword = qint16((value >> 8) - 1);
            }
        }
    }
    return indexes;
}

void TBaseDependencyExtract::ShareWords(const TKeywordTable& Table, const TWordIndexes& Indexes)
{
    FWordsTable = Table.Identity();
    FWords = &Indexes.Words[size_t(FCvtFrom)];
    FChars = &Indexes.Chars[size_t(FCvtFrom)];
}

void TBaseDependencyExtract::ClearLists()
{
    FTables.Clear();
    FFunctions.Clear();
    FColumns.Clear();
    FDataTypes.Clear();
    FIndexes.Clear();
}

void TBaseDependencyExtract::ClearReservedWords()
{
    FReserved.reset();
}

QString TBaseDependencyExtract::StripQuotes(const QString& Name)
{
    const auto isQuote = [](char16_t C) { return C == u'[' || C == u']' || C == u'"' || C == u'`'; };
    const auto* from = reinterpret_cast<const char16_t*>(Name.constData());
    const char16_t* end = from + Name.size();
    const char16_t* first = std::find_if(from, end, isQuote);
    if (first == end) {
        return Name;
    }
    // One pass over the characters, as every name of MySQL text is quoted.
    QString result(Name.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    out = std::copy(from, first, out);
    out = std::remove_copy_if(first, end, out, isQuote);
    result.resize(out - reinterpret_cast<const char16_t*>(result.constData()));
    return result;
}

bool TBaseDependencyExtract::IsSystemType(const QString& Name) const
{
    const QString name = StripQuotes(Name);
    if (name.isEmpty()) {
        return true;
    }
    static const TWordSet oracle(OracleTypes());
    static const TWordSet mysql(MySQLTypes());
    static const TWordSet sqlServer(SQLServerTypes());
    switch (FCvtFrom) {
    case ctOracle: return oracle.Contains(name);
    case ctMySQL: return mysql.Contains(name);
    default: return sqlServer.Contains(name);
    }
}

void TBaseDependencyExtract::AddUnique(TStringList& List, const QString& Name)
{
    if (List.IndexOf(Name) < 0) {
        List.Add(Name);
    }
}

bool TBaseDependencyExtract::SameSizedText(QStringView A, QStringView B)
{
    const char16_t* a = A.utf16();
    const char16_t* b = B.utf16();
    const qsizetype size = A.size();
    if (size >= 4) {
        // Four characters at a time, the last four overlapping the ones
        // before: a name written alike takes no test per character.
        bool alike = LoadFourChars(a + size - 4) == LoadFourChars(b + size - 4);
        for (qsizetype i = 0; alike && i + 4 < size; i += 4) {
            alike = LoadFourChars(a + i) == LoadFourChars(b + i);
        }
        if (alike) {
            return true;
        }
    }
    for (qsizetype i = 0; i < size; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        if (a[i] >= 0x80 || b[i] >= 0x80) {
            return SameText(A, B);
        }
        // Two ASCII characters that differ: equal ignoring case only as
        // the two cases of one letter.
        const char16_t lower = a[i] | 0x20;
        if (lower != (b[i] | 0x20) || lower < u'a' || lower > u'z') {
            return false;
        }
    }
    return true;
}

void RegisterDependencyExtractClasses()
{
    RegisterClass<TBaseDependencyExtract>();
    RegisterClass<TDependencyExtract2>();
    RegisterClass<TDependencyExtract>();
    RegisterClass<TOraDependencyExtract>();
}
