#include "sqltext/ora_dependency_extract.h"

#include "core/text_routines.h"
#include "sqltext/sql_tokenizer.h"

#include <QStringList>

using TProcessedMode = TDependencyExtract::TProcessedMode;
using enum TDependencyExtract::TProcessedMode;

namespace {

template <size_t N>
bool Is(const QString& Token, const char16_t (&Word)[N])
{
    return SameWord(Token, Word);
}

bool IsOracleBuiltInType(const QString& Token)
{
    static const QStringList types = {"BFILE", "BINARY_FLOAT", "BINARY_DOUBLE", "BLOB", "CHAR", "CLOB",
                                      "DATE", "NCHAR", "NCLOB", "NVARCHAR2", "NUMBER", "RAW",
                                      "ROWID", "TIMESTAMP", "VARCHAR", "VARCHAR2", "UROWID", "XMLDATA"};
    return types.contains(Token, Qt::CaseInsensitive);
}

struct TOraBinding {
    const char* Keyword;
    const char* Handler;
};

const TOraBinding OraBindings[] = {
    {"body", "IgnoreToken"}, {"is", "AsMode"},   {"object", "ObjectMode"},        {"type", "TypeMode"},
    {"under", "UnderMode"},  {"view", "ViewMode"}, {"function", "CreateFunctionMode"}, {"trigger", "TriggerMode"},
};

} // namespace

TOraDependencyExtract::TOraDependencyExtract(TCvtType CvtFrom) : TDependencyExtract(CvtFrom, false)
{
    LoadReservedWords();
}

TOraDependencyExtract::~TOraDependencyExtract() = default;

bool TOraDependencyExtract::LoadReservedWords()
{
    // The table is the older reader's with the Oracle words: it is taken
    // from that one without loading it here first.
    if (!TBaseDependencyExtract::LoadReservedWords()) {
        return false;
    }
    static const TKeywordTable table = [] {
        TKeywordTable oracle = OwnKeywordTable();
        for (const TOraBinding& binding : OraBindings) {
            const QString keyword = QString::fromLatin1(binding.Keyword);
            if (oracle.IndexOf(keyword) < 0) {
                oracle.Insert(keyword, binding.Handler);
            }
        }
        return oracle;
    }();
    static const std::vector<THandler> handlers = TBoundHandlers<THandler>::ResolveAll(
        table, [this](const char* Name) { return TOraDependencyExtract::HandlerNamed(QString::fromLatin1(Name)); });
    *FReserved = table;
    ShareHandlers(*FReserved, handlers);
    static const TWordIndexes words = MakeWordIndexes(table);
    ShareWords(*FReserved, words);
    return true;
}

TDependencyExtract::THandler TOraDependencyExtract::HandlerNamed(QStringView Name) const
{
    if (Name == u"TypeMode") {
        return static_cast<THandler>(&TOraDependencyExtract::TypeMode);
    }
    if (Name == u"ObjectMode") {
        return static_cast<THandler>(&TOraDependencyExtract::ObjectMode);
    }
    if (Name == u"UnderMode") {
        return static_cast<THandler>(&TOraDependencyExtract::UnderMode);
    }
    if (Name == u"BeginMode") {
        return static_cast<THandler>(&TOraDependencyExtract::BeginMode);
    }
    return TDependencyExtract::HandlerNamed(Name);
}

void TOraDependencyExtract::UnderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, true, currentToken);
        if (EndFlagged) {
            // The end token stays for the caller.
            AddDataType(name.Text());
            Processed = pmCheck;
            return;
        }
        if (!IsCharToken(currentToken, u'.') && !name.Append) {
            break;
        }
        name.Take(currentToken);
    }
    AddDataType(name.Text());
    // The token after the name was read without its handler: read it again.
    FLex->RevertToStart();
    if (IsCharToken(currentToken, u'(')) {
        ObjectMode(buffer, currentToken, Processed);
        return;
    }
    currentToken.clear();
    Processed = pmCheck;
}

namespace {

} // namespace

bool TOraDependencyExtract::LastStartsStatement() const
{
    return FLastToken.IsChar(u';') || FLastToken.Is(u"begin") || FLastToken.Is(u"then") || FLastToken.Is(u"else") ||
           FLastToken.Is(u"loop") || FLastToken.Is(u"exception");
}

void TOraDependencyExtract::BeginMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // A trigger without AS starts its body here: from now on INSERT,
    // UPDATE and DELETE are statements, not events.
    if (InPopList(u"trigger", false)) {
        asFound = true;
    }
    PushConstruct(u"begin", TCurrentMode::cmNone);
    // The name read since the statement began, handed to "(" as the name
    // of a call; while Callable, nothing but that name was read.
    TNameBuffer name(FNameSlots);
    bool callable = false;
    bool atStart = true;
    // A routine recorded by the statement's first "(": l_tab(i) := x
    // assigns to an element instead.
    QString called;
    while (!AtEOF) {
        const bool start = atStart;
        const int functions = FFunctions.Count();
        ProcessNextTokenInLine(name.Text(), Processed, currentToken);
        atStart = LastStartsStatement();
        if (EndFlagged) {
            if (callable && IsCharToken(currentToken, u';') && !IsBareStatementWord(name.Text())) {
                AddFunction(name.Text());
            }
            name.Clear();
            callable = false;
            called.clear();
            EndFlagged = false;
            // The end token the reader pushed, unless the handler that read
            // up to it took it already (a query in brackets takes its ")").
            const QString top = FirstPopItem();
            const bool end = SameWord(top, u"end");
            if (end || IsCharToken(top, u';') || IsCharToken(top, u')') || SameWord(top, u"eof")) {
                PopOffKept(top);
            }
            if (end && !EndsInnerBlock()) {
                break;
            }
            continue;
        }
        if (!called.isEmpty() && IsCharToken(currentToken, u':')) {
            FFunctions.Delete(FFunctions.IndexOf(called));
        }
        called.clear();
        if (IsResetMode(Processed)) {
            // A handler read a construct.
            if (Processed == pmFunction && callable && FFunctions.Count() > functions) {
                called = FFunctions[FFunctions.Count() - 1];
            }
            name.Clear();
            callable = false;
            Processed = pmCheck;
        } else if (IsCharToken(currentToken, u',')) {
            name.Clear();
            callable = false;
        } else {
            if (start) {
                name.Clear();
                callable = IsWordToken();
            } else if (callable && !IsCharToken(currentToken, u'.') && !name.EndsWithDot()) {
                callable = false;
            }
            name.Take(currentToken);
            NoteSequence(name.Text(), currentToken);
        }
    }
    Processed = pmContinue;
}

bool TOraDependencyExtract::EndsInnerBlock()
{
    // Most END close a block: a look at the next token tells, and only
    // IF, LOOP and CASE are read by the token routine.
    char16_t value = 0;
    QStringView text;
    if (!AtDepthLimit() && ReadAhead(value, text)) {
        const bool inner = value == SqlToken::tkIdentifier &&
            (SameWord(text, u"if") || SameWord(text, u"loop") || SameWord(text, u"case"));
        if (inner) {
            TakeAsRead(value, text);
        } else {
            PutBackAsRead(value, text);
        }
        return inner;
    }
    TProcessedMode processed = pmCheck;
    QString token;
    ProcessNextToken(QString(), processed, true, token);
    if (Is(token, u"if") || Is(token, u"loop") || Is(token, u"case")) {
        return true;
    }
    UnreadToken(token);
    return false;
}

bool TOraDependencyExtract::CloseBracketPair()
{
    if (IsLastPop(u")") && InPopList(u"(", false)) {
        PopConstruct(u")");
        PopConstruct(u"(");
        return true;
    }
    return false;
}

void TOraDependencyExtract::TypeMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    Processed = pmCheck;
    // The anchor of hr.employees.salary%TYPE defines nothing.
    if (FPrevTokenValue == u'%') {
        currentToken.clear();
        return;
    }
    PushConstruct(u"type", TCurrentMode::cmTable);
    // The type's own name, then the name after it (a collection's base type).
    TNameBuffer first(FNameSlots);
    TNameBuffer second(FNameSlots);
    for (;;) {
        ProcessNextToken(first.Text(), Processed, false, currentToken);
        if (EndFlagged) {
            if (CloseBracketPair()) {
                EndFlagged = false;
                continue;
            }
            if (AtEOF) {
                PopConstruct(u"type");
                break;
            }
            AddDataType(second.Text());
            second.Clear();
            EndFlagged = false;
            continue;
        }
        if (Processed == pmBreak) {
            AddDataType(second.Text());
            break;
        }
        if (Processed != pmCheck) {
            if (IsCharToken(currentToken, u'(')) {
                PushConstruct(u"(", TCurrentMode::cmNone);
                Processed = pmContinue;
            } else {
                first.Clear();
                first.Take(currentToken);
                Processed = pmCheck;
            }
            continue;
        }
        if (Is(currentToken, u"as") || Is(currentToken, u"is")) {
            continue;
        }
        if (IsCharToken(currentToken, u'.')) {
            if (!second.IsEmpty()) {
                second.Take(currentToken);
                first.Clear();
            } else {
                first.Take(currentToken);
            }
        } else if (first.Append) {
            first.Take(currentToken);
        } else if (second.Append) {
            second.Take(currentToken);
            first.Clear();
            first.Append = false;
        }
    }
    currentToken.clear();
    Processed = pmTable;
}

void TOraDependencyExtract::ObjectMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    Processed = pmCheck;
    // Per attribute: its name, then its type.
    TNameBuffer first(FNameSlots);
    TNameBuffer second(FNameSlots);
    for (;;) {
        ProcessNextToken(first.Text(), Processed, false, currentToken);
        if (EndFlagged) {
            if (CloseBracketPair()) {
                EndFlagged = false;
                continue;
            }
            if (AtEOF) {
                break;
            }
            AddDataType(second.Text());
            second.Clear();
            EndFlagged = false;
            continue;
        }
        if (Processed == pmBreak) {
            AddDataType(second.Text());
            break;
        }
        if (Processed != pmCheck) {
            if (IsCharToken(currentToken, u'(')) {
                PushConstruct(u"(", TCurrentMode::cmNone);
                Processed = pmContinue;
            } else {
                first.Clear();
                first.Take(currentToken);
                Processed = pmCheck;
            }
            continue;
        }
        if (IsOracleBuiltInType(currentToken)) {
            first.Clear();
            second.Clear();
            first.Append = false;
            second.Append = false;
        } else if (IsCharToken(currentToken, u',')) {
            AddDataType(second.Text());
            first.Clear();
            second.Clear();
        } else if (first.Append) {
            first.Take(currentToken);
        } else {
            second.Take(currentToken);
        }
    }
    currentToken.clear();
    Processed = pmTable;
}
