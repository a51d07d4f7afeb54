#include "sqltext/dependency_extract_base.h"

#include "core/class_registry.h"
#include "sqltext/dependency_extract.h"
#include "sqltext/dependency_extract2.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/ora_dependency_extract.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <QStringList>

#include <algorithm>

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

bool IsOperatorWord(const QString& Token, bool NullIsOperator)
{
    if (Token.size() == 1) {
        switch (Token[0].unicode()) {
        case u'+': case u'-': case u'*': case u'/': case u'%': case u'=': case u'&':
        case u'|': case u'^': case u'>': case u'<': case u'!': case u'~':
            return true;
        default:
            return false;
        }
    }
    static const TWordSet words(QStringList{"AND", "BETWEEN", "LIKE", "OR", "IN", "NOT"});
    return words.Contains(Token) || (NullIsOperator && Token.compare(u"NULL", Qt::CaseInsensitive) == 0);
}

} // namespace

TBaseDependencyExtract::TRun::TRun(TBaseDependencyExtract& Owner, bool QuoteIdentifier, const QString& Script)
    : FOwner(Owner)
{
    FOwner.FProcStream = std::make_unique<TStringStream>(Script);
    FOwner.ClearLists();
    FOwner.FLex = std::make_unique<TSQLTokenizer>();
    FOwner.FLex->SetLanguage(LangOf(FOwner.FCvtFrom));
    FOwner.FLex->Initialize(FOwner.FProcStream.get(), TTokenizerState::tsNormal);
    FOwner.FLex->SetQuotedIdentifier(QuoteIdentifier);
}

TBaseDependencyExtract::TRun::~TRun()
{
    FOwner.FLex.reset();
    FOwner.FProcStream.reset();
}

TBaseDependencyExtract::TBaseDependencyExtract(TCvtType CvtFrom) : FCvtFrom(CvtFrom) {}

TBaseDependencyExtract::~TBaseDependencyExtract() = default;

bool TBaseDependencyExtract::LoadReservedWords()
{
    if (FReserved) {
        return false;
    }
    FReserved = std::make_unique<TKeywordTable>();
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
    const TRun run(*this, QuoteIdentifier, Script);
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

TBaseDependencyExtract::TTokenClass TBaseDependencyExtract::ReadSignificantToken(QString& Token,
                                                                                 bool NullIsOperator)
{
    using namespace SqlToken;
    FPrevTokenValue = FToken;
    Token = QString(QChar(u'\0'));
    if (!FLex) {
        return TTokenClass::tcEnd;
    }
    for (;;) {
        FToken = FLex->NextToken();
        switch (FToken) {
        case tkEnd:
            AtEOF = true;
            return TTokenClass::tcEnd;
        case tkWhiteSpace:
        case tkLineComment:
        case tkBlockComment:
            continue;
        case tkString:
        case tkInteger:
        case tkFloat:
        case tkHexNumber:
        case tkSystemVariable:
        case tkHexString:
        case tkNationalString:
            Token.clear();
            return TTokenClass::tcLiteral;
        case tkVariable:
            Token.clear();
            return TTokenClass::tcVariable;
        case tkQuotedIdentifier:
            Token = FLex->TokenString();
            return TTokenClass::tcQuoted;
        default:
            break;
        }
        Token = FLex->TokenString();
        if (Token == u"$") {
            continue;
        }
        if (IsOperatorWord(Token, NullIsOperator)) {
            Token = QStringLiteral(",");
            return TTokenClass::tcOperator;
        }
        return TTokenClass::tcWord;
    }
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
    const bool quoted = std::any_of(Name.begin(), Name.end(), [](QChar C) {
        return C == u'[' || C == u']' || C == u'"' || C == u'`';
    });
    if (!quoted) {
        return Name;
    }
    QString result = Name;
    result.remove(u'[');
    result.remove(u']');
    result.remove(u'"');
    result.remove(u'`');
    return result;
}

bool TBaseDependencyExtract::IsEndToken(const QString& Token)
{
    switch (Token.size()) {
    case 1: return Token[0] == u';' || Token[0] == u')';
    case 2: return Token.compare(u"go", Qt::CaseInsensitive) == 0;
    case 3: return Token.compare(u"end", Qt::CaseInsensitive) == 0;
    default: return false;
    }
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

void RegisterDependencyExtractClasses()
{
    RegisterClass<TBaseDependencyExtract>();
    RegisterClass<TDependencyExtract2>();
    RegisterClass<TDependencyExtract>();
    RegisterClass<TOraDependencyExtract>();
}
