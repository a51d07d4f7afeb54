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
    // A reader is made for each text read, so its lists are nearly always
    // empty here: those take no call.
    for (TStringList* list : {&FTables, &FFunctions, &FColumns, &FDataTypes, &FIndexes}) {
        if (list->Count() != 0) {
            list->Clear();
        }
    }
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
