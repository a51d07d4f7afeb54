/*
 * Reads an Oracle DDL or PL/SQL text for the data types, functions and other objects it uses,
 * built on the generic dependency reader. OraBindings binds Oracle keywords by name to handlers,
 * and HandlerNamed resolves those names; the table, its resolved handlers and its word indexes are
 * built once and shared by every instance. A handler runs when its keyword comes up and reads
 * further tokens itself through ProcessNextToken. When that call meets an end token pushed on the
 * construct list, it sets EndFlagged; the handler that owns the end must then pop it and clear the
 * flag, or leave both to its caller. ProcessObject finally removes the types the text declares for
 * itself, which are collected in FLocalTypes.
 */
#include "sqltext/ora_dependency_extract.h"

#include "core/text_routines.h"
#include "sqltext/sql_tokenizer.h"

using TProcessedMode = TDependencyExtract::TProcessedMode;
using enum TDependencyExtract::TProcessedMode;

namespace {

// Compares with SameWord against a char16_t literal; the array parameter lets calls pass u"..."
// words directly.
template <size_t N>
bool Is(const QString& Token, const char16_t (&Word)[N])
{
    return SameWord(Token, Word);
}

// A keyword and the name of its handler, which HandlerNamed resolves to a member function.
struct TOraBinding {
    const char* Keyword;
    const char* Handler;
};

// Each entry is added to the inherited table only where the table lacks the keyword. Names this
// class's HandlerNamed does not know, such as IgnoreToken or CreateFunctionMode, resolve through
// the base reader.
const TOraBinding OraBindings[] = {
    {"body", "IgnoreToken"}, {"is", "AsMode"},   {"object", "ObjectMode"},        {"type", "TypeMode"},
    {"under", "UnderMode"},  {"view", "ViewMode"}, {"function", "CreateFunctionMode"}, {"trigger", "TriggerMode"},
    // The analytic clause reads as the arguments of a built-in call.
    {"over", "SystemFunction"}, {"columns", "ColumnsMode"}, {"sets", "GroupingSetsMode"},
    {"package", "PackageMode"},
};

// The words that start a method of an object type rather than an attribute.
bool IsOraMethodWord(const QString& Token)
{
    // NOT stands for NOT FINAL, NOT INSTANTIABLE and NOT OVERRIDING in front of a method.
    return Is(Token, u"member") || Is(Token, u"static") || Is(Token, u"map") || Is(Token, u"order") ||
           Is(Token, u"constructor") || Is(Token, u"final") || Is(Token, u"not") || Is(Token, u"overriding") ||
           Is(Token, u"instantiable");
}

// Where ObjectMode stands in an attribute of an object type.
enum class TOraAttributePart : quint8 {
    apStart, // before the attribute's name
    apName,  // the name read; the type comes
    apType,  // in the type's dotted name
    apRest,  // after the type's name: its arguments and words
    apMethod // in a method's declaration
};

} // namespace

TOraDependencyExtract::TOraDependencyExtract(TCvtType CvtFrom) : TDependencyExtract(CvtFrom, false)
{
    // Called in the constructor, where this class's own LoadReservedWords runs, so FReserved gets
    // the Oracle table.
    LoadReservedWords();
}

TOraDependencyExtract::~TOraDependencyExtract() = default;

bool TOraDependencyExtract::ProcessObject(bool QuoteIdentifier, const QString& Script)
{
    // Emptied first, so that the local types of an earlier text cannot strip the types of this
    // one.
    FLocalTypes.clear();
    // Types recorded before this text stay even when a local type has their name; only entries
    // from index before onward are removed.
    const int before = FDataTypes.Count();
    const bool walked = TDependencyExtract::ProcessObject(QuoteIdentifier, Script);
    // A type the text declares for itself is no object of the schema.
    for (const QString& local : std::as_const(FLocalTypes)) {
        // A local name is searched unquoted, and only its first match is removed: with before at
        // 3, a local type found at 5 is deleted, while one found at 1 is kept.
        const int found = FDataTypes.IndexOf(StripQuotes(local));
        if (found >= before) {
            FDataTypes.Delete(found);
        }
    }
    return walked;
}

bool TOraDependencyExtract::LoadReservedWords()
{
    // The table is the older reader's with the Oracle words: it is taken
    // from that one without loading it here first.
    if (!TBaseDependencyExtract::LoadReservedWords()) {
        // Without the base table there is nothing to add to, and the Oracle words stay unloaded.
        return false;
    }
    // Built once per process, on the first call, from the base reader's own table.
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
    // The lambda runs only for the first instance; the handlers this HandlerNamed returns depend
    // on the name alone, so every later instance can share them.
    static const std::vector<THandler> handlers = TBoundHandlers<THandler>::ResolveAll(
        table, [this](const char* Name) { return TOraDependencyExtract::HandlerNamed(QString::fromLatin1(Name)); });
    *FReserved = table;
    ShareHandlers(*FReserved, handlers);
    static const TWordIndexes words = MakeWordIndexes(table);
    ShareWords(*FReserved, words);
    return true;
}

// Each name maps to a member function, cast to the base handler type that the shared table stores.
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
    if (Name == u"AsMode") {
        return static_cast<THandler>(&TOraDependencyExtract::AsMode);
    }
    // A table entry bound to DeclareFunction reads Oracle declarations through DeclareMode
    // instead.
    if (Name == u"DeclareFunction") {
        return static_cast<THandler>(&TOraDependencyExtract::DeclareMode);
    }
    if (Name == u"PackageMode") {
        return static_cast<THandler>(&TOraDependencyExtract::PackageMode);
    }
    if (Name == u"ViewMode") {
        return static_cast<THandler>(&TOraDependencyExtract::ViewMode);
    }
    if (Name == u"ColumnsMode") {
        return static_cast<THandler>(&TOraDependencyExtract::ColumnsMode);
    }
    if (Name == u"GroupingSetsMode") {
        return static_cast<THandler>(&TOraDependencyExtract::GroupingSetsMode);
    }
    // Other names, those of the base handlers, resolve in the base reader.
    return TDependencyExtract::HandlerNamed(Name);
}

void TOraDependencyExtract::UnderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // The supertype of UNDER hr.person_t is read into name part by part.
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, true, currentToken);
        if (EndFlagged) {
            // The end token stays for the caller.
            AddDataType(name.Text());
            Processed = pmCheck;
            return;
        }
        // The name ends at the first token that is neither a dot nor a part the buffer awaits
        // after a dot.
        if (!IsCharToken(currentToken, u'.') && !name.Append) {
            break;
        }
        name.Take(currentToken);
    }
    AddDataType(name.Text());
    // The token after the name was read without its handler: read it again.
    FLex->RevertToStart();
    // In "UNDER t ( ... )" the attribute list after the supertype is read by ObjectMode, which
    // reads that "(" again.
    if (IsCharToken(currentToken, u'(')) {
        ObjectMode(buffer, currentToken, Processed);
        return;
    }
    // Anything else, such as NOT FINAL, is left for the caller to read again with its own handler.
    currentToken.clear();
    Processed = pmCheck;
}

bool TOraDependencyExtract::LastStartsStatement() const
{
    // Tokens after which the next token begins a statement in a block; BeginMode uses this to
    // restart the name it collects.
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
    // Pushed as the construct this loop reads; the block's END is popped through PopOffKept below.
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
        // The count before the token, used to see whether the token's handler recorded a function.
        const int functions = FFunctions.Count();
        ProcessNextTokenInLine(name.Text(), Processed, currentToken);
        atStart = LastStartsStatement();
        if (EndFlagged) {
            // A statement that was only a name up to ";" is a call without arguments, so
            // "pkg.log_it;" records pkg.log_it, unless IsBareStatementWord takes the name for a
            // statement word.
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
            // END IF, END LOOP and END CASE close an inner statement and the loop goes on; any
            // other END closes this block.
            if (end && !EndsInnerBlock()) {
                break;
            }
            continue;
        }
        // A call recorded by the statement's first "(" and followed by the ":" of ":=" was a
        // collection element, so the recorded function is deleted again.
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
            // A comma starts a new name, and no call comes from a list.
            name.Clear();
            callable = false;
        } else {
            if (start) {
                // At a statement's start the name restarts, and the statement can be a call only
                // if it starts with a word.
                name.Clear();
                callable = IsWordToken();
            } else if (callable && !IsCharToken(currentToken, u'.') && !name.EndsWithDot()) {
                callable = false;
            }
            name.Take(currentToken);
            NoteSequence(name.Text(), currentToken);
        }
    }
    // The block has been read, and the caller goes on.
    Processed = pmContinue;
}

bool TOraDependencyExtract::EndsInnerBlock()
{
    // Most END close a block: a look at the next token tells, and only
    // IF, LOOP and CASE are read by the token routine.
    char16_t value = 0;
    QStringView text;
    // The quick path peeks at one raw token: an IF, LOOP or CASE is taken as read, and anything
    // else is put back unread.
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
    // At the depth limit, or when nothing can be peeked, the next token is read through the full
    // token routine; it is unread again unless it closes an inner statement.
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
    // An end flagged at ")" while a "(" is open closes a bracket the handler pushed, not the
    // handler's construct; both are popped, and true tells the caller to read on.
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
    // A type declared in PL/SQL ends at its ";"; CREATE TYPE reads on.
    const bool declaration = FTypeDeclaration;
    // Cleared at once, so a TYPE read inside this one counts as CREATE TYPE unless
    // ReadDeclarations sets the flag again.
    FTypeDeclaration = false;
    // Popped at the end of the text or, for a declaration, at its ";".
    PushConstruct(u"type", TCurrentMode::cmTable);
    // The type's own name, then the name after it (a collection's base type).
    TNameBuffer first(FNameSlots);
    TNameBuffer second(FNameSlots);
    // AS or IS was read: what follows defines the type.
    bool defining = false;
    // The attribute list or supertype was read: nothing after it is a type.
    bool bodyRead = false;
    for (;;) {
        ProcessNextToken(first.Text(), Processed, true, currentToken);
        if (!EndFlagged && !currentToken.isEmpty()) {
            if (!defining && Is(currentToken, u"oid")) {
                // OID 'hex' gives the type's identifier.
                ProcessNextToken(QString(), Processed, true, currentToken);
                continue;
            }
            // TABLE OF, VARRAY(n) OF and VARYING ARRAY(n) OF: SkipCollectionHead reads up to OF,
            // and with first cleared and no longer appending, the element type's name can go into
            // second and be recorded at the end, so TYPE t_list IS TABLE OF emp_t; records emp_t.
            if (defining && !bodyRead && second.IsEmpty() &&
                (Is(currentToken, u"table") || Is(currentToken, u"varray") || Is(currentToken, u"varying"))) {
                SkipCollectionHead();
                if (EndFlagged) {
                    continue;
                }
                first.Clear();
                first.Append = false;
                continue;
            }
            // A REF in front of the element type is passed over.
            if (defining && !bodyRead && second.IsEmpty() && Is(currentToken, u"ref")) {
                continue;
            }
            if (defining && !bodyRead && second.IsEmpty() && Is(currentToken, u"record")) {
                // A RECORD's fields are read as attributes by ObjectMode, which records their
                // types; nothing after them is a type of this one.
                ObjectMode(QString(), currentToken, Processed);
                bodyRead = true;
                continue;
            }
            // Tested before the handler runs, because the handler may change currentToken.
            const bool under = Is(currentToken, u"under");
            if (const THandler handler = LastTokenHandler(currentToken)) {
                // Keywords with handlers, such as UNDER, OBJECT or AS, run them with the type's
                // name so far.
                RunHandler(handler, first.Text(), currentToken, Processed);
            }
            bodyRead = bodyRead || under;
        }
        if (EndFlagged) {
            // The closing bracket of an opened "(" leaves the type open.
            if (CloseBracketPair()) {
                EndFlagged = false;
                continue;
            }
            // At an end, second holds the element or base type unless a body was read.
            if (!bodyRead) {
                AddDataType(second.Text());
            }
            second.Clear();
            if (AtEOF) {
                PopConstruct(u"type");
                break;
            }
            // A PL/SQL declaration ends at its ";", which is popped here; CREATE TYPE reads on to
            // the end of the text.
            if (declaration && IsCharToken(currentToken, u';')) {
                PopEndToken(currentToken);
                PopConstruct(u"type");
                EndFlagged = false;
                break;
            }
            EndFlagged = false;
            continue;
        }
        // A handler broke off the type, so whatever second holds is recorded before leaving.
        if (Processed == pmBreak) {
            AddDataType(second.Text());
            break;
        }
        if (Processed != pmCheck) {
            // A "(" that a handler left current opens a bracket, which CloseBracketPair later
            // closes.
            if (IsCharToken(currentToken, u'(')) {
                PushConstruct(u"(", TCurrentMode::cmNone);
                Processed = pmContinue;
            } else {
                // Any other token a handler read restarts the type's name; a pmTable result means
                // the handler read the body.
                bodyRead = bodyRead || Processed == pmTable;
                first.Clear();
                first.Take(currentToken);
                Processed = pmCheck;
            }
            continue;
        }
        if (Is(currentToken, u"as") || Is(currentToken, u"is")) {
            // In a declaration the name before the first AS or IS is the local type, which
            // ProcessObject later removes.
            if (declaration && !defining) {
                FLocalTypes.append(first.View().toString());
            }
            defining = true;
            continue;
        }
        // After the body or supertype, no word names a type.
        if (bodyRead) {
            continue;
        }
        // A dot extends second once second has started, and first otherwise.
        if (IsCharToken(currentToken, u'.')) {
            if (!second.IsEmpty()) {
                second.Take(currentToken);
                first.Clear();
                first.Append = false;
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
    // The caller learns that a type was read.
    Processed = pmTable;
}

void TOraDependencyExtract::SkipCollectionHead()
{
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            if (!IsCharToken(token, u')')) {
                return;
            }
            PopEndToken(token);
        } else if (Is(token, u"of")) {
            return;
        }
    }
}

void TOraDependencyExtract::SkipToClosingBracket()
{
    TProcessedMode processed = pmCheck;
    QString token;
    int depth = 1;
    while (depth > 0) {
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            if (!IsCharToken(token, u')')) {
                return;
            }
            PopEndToken(token);
            --depth;
        } else if (IsCharToken(token, u'(')) {
            ++depth;
        }
    }
}

void TOraDependencyExtract::ObjectMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    using enum TOraAttributePart;
    Processed = pmCheck;
    TNameBuffer type(FNameSlots);
    TOraAttributePart part = apStart;
    // Brackets open: 1 inside the attribute list.
    int depth = 0;
    // A type is recorded only once a name followed by a type was read; a name alone records
    // nothing.
    const auto recordType = [&] {
        if (part == apType || part == apRest) {
            AddDataType(type.Text());
        }
        type.Clear();
        part = apStart;
    };
    for (;;) {
        ProcessNextToken(QString(), Processed, true, currentToken);
        if (EndFlagged) {
            // Only the list's own ")", which brings depth to 0, ends the list; inner brackets
            // close and reading goes on. Any other end also leaves, after the last attribute is
            // recorded.
            if (CloseBracketPair()) {
                EndFlagged = false;
                if (--depth > 0) {
                    continue;
                }
            }
            recordType();
            break;
        }
        if (IsCharToken(currentToken, u'(')) {
            // A method's parameter list is read by ReadMethodParameters and never pushed, so depth
            // stays at 1.
            if (depth == 1 && part == apMethod) {
                ReadMethodParameters();
                if (EndFlagged) {
                    break;
                }
                continue;
            }
            PushConstruct(u"(", TCurrentMode::cmNone);
            ++depth;
            // In NUMBER(10,2) the type's arguments follow its name, so the name is complete.
            if (part == apType) {
                part = apRest;
            }
            continue;
        }
        // Only tokens at the list's own level matter; type arguments and default expressions are
        // passed over.
        if (depth != 1 || currentToken.isEmpty()) {
            continue;
        }
        // A comma ends an attribute and records its type.
        if (FToken == u',') {
            recordType();
            continue;
        }
        switch (part) {
        case apStart:
            // The first word of an entry tells a method from an attribute's name.
            part = IsOraMethodWord(currentToken) ? apMethod : apName;
            break;
        case apName:
            // REF t: a reference to an object of type t.
            if (!Is(currentToken, u"ref")) {
                type.Take(currentToken);
                part = apType;
            }
            break;
        case apType:
            if (IsCharToken(currentToken, u'.') || type.EndsWithDot()) {
                type.Take(currentToken);
            } else {
                // DOUBLE PRECISION, LONG RAW: a built-in type of two words.
                if (IsSystemType(type.Text() + u' ' + currentToken)) {
                    type.Clear();
                }
                part = apRest;
            }
            break;
        case apRest:
            break;
        case apMethod:
            // A method's RETURN names its result type, which is recorded below.
            if (Is(currentToken, u"return")) {
                TNameBuffer returned(FNameSlots);
                ReadDottedName(returned);
                // RETURN SELF AS RESULT of a constructor.
                if (!Is(returned.Text(), u"self")) {
                    AddDataType(returned.Text());
                }
            }
            break;
        }
    }
    currentToken.clear();
    Processed = pmTable;
}

void TOraDependencyExtract::ReadMethodParameters()
{
    TProcessedMode processed = pmCheck;
    QString token;
    TNameBuffer type(FNameSlots);
    // The parameter's name was read; SELF is the object type itself.
    bool nameRead = false;
    bool self = false;
    bool typeRead = false;
    const auto recordType = [&] {
        if (!self) {
            AddDataType(type.Text());
        }
        type.Clear();
        nameRead = self = typeRead = false;
    };
    for (;;) {
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            // The list's ")" records the last parameter; any other end is left flagged for
            // ObjectMode.
            if (IsCharToken(token, u')')) {
                PopEndToken(token);
                recordType();
            }
            return;
        }
        if (IsCharToken(token, u'(')) {
            // Brackets in a parameter are skipped, and no later word of that parameter counts as
            // its type.
            SkipToClosingBracket();
            if (EndFlagged) {
                return;
            }
            typeRead = true;
        } else if (FToken == u',') {
            recordType();
        } else if (!nameRead) {
            nameRead = true;
            // The SELF parameter has the object type itself, which is not recorded.
            self = Is(token, u"self");
        } else if (typeRead || Is(token, u"in") || Is(token, u"out") || Is(token, u"nocopy")) {
            continue;
        } else if (IsCharToken(token, u'.') || type.IsEmpty() || type.EndsWithDot()) {
            type.Take(token);
        } else {
            typeRead = true;
        }
    }
}

void TOraDependencyExtract::ViewMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // CREATE VIEW v OF t is an object view: its type t is recorded and its identifier clause is
    // skipped before the generic view reader goes on at AS.
    if (IsLastPop(u"create")) {
        TNameBuffer name(FNameSlots);
        ReadDottedName(name);
        TProcessedMode processed = pmCheck;
        QString token;
        ProcessNextToken(QString(), processed, true, token);
        if (!EndFlagged && Is(token, u"of")) {
            TNameBuffer type(FNameSlots);
            ReadDottedName(type);
            AddDataType(type.Text());
            SkipObjectIdentifier();
        } else {
            // Without OF, the token goes back for the generic reader.
            UnreadToken(token);
        }
    }
    TDependencyExtract::ViewMode(buffer, currentToken, Processed);
}

void TOraDependencyExtract::SkipObjectIdentifier()
{
    // WITH OBJECT IDENTIFIER (cols), WITH OBJECT OID DEFAULT, UNDER v.
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        ProcessNextToken(QString(), processed, true, token);
        // Stops in front of AS or an end and puts that token back, so that ViewMode's generic
        // reader finds the query.
        if (EndFlagged || Is(token, u"as")) {
            UnreadToken(token);
            return;
        }
        if (IsCharToken(token, u'(')) {
            SkipToClosingBracket();
            if (EndFlagged) {
                return;
            }
        }
    }
}

void TOraDependencyExtract::ColumnsMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    char16_t value = 0;
    QStringView text;
    // Nothing could be peeked, so COLUMNS is left as read.
    if (!ReadAhead(value, text)) {
        return;
    }
    // COLUMNS without a "(" after it is an ordinary word.
    if (!IsCharToken(text, u'(')) {
        PutBackAsRead(value, text);
        return;
    }
    TakeAsRead(value, text);
    // The bracket's contents are skipped unread and, once the bracket is closed, reported to the
    // caller as pmFunction.
    SkipToClosingBracket();
    if (!EndFlagged) {
        currentToken.clear();
        Processed = pmFunction;
    }
}

void TOraDependencyExtract::GroupingSetsMode(const QString&, QString&, TProcessedMode& Processed)
{
    // GROUPING left its built-in mark for the brackets that follow.
    if (IsLastPop(u"systemfunc")) {
        Processed = pmContinue;
    }
}

void TOraDependencyExtract::AsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Worked out before the base AsMode changes the construct list: an AS or IS that ends the
    // FUNCTION or PROCEDURE header of a CREATE, when no AS was seen yet.
    const bool routineHeader = !asFound && CurrentPopMode() == TCurrentMode::cmCreateProc &&
                               (IsLastPop(u"function") || IsLastPop(u"procedure"));
    TDependencyExtract::AsMode(buffer, currentToken, Processed);
    if (routineHeader) {
        // The header ends here: an IS inside the declarations (SUBTYPE s
        // IS ...) starts none.
        asFound = true;
        // The declarations between IS and BEGIN are read here; BEGIN itself is put back for its
        // own handler.
        ReadDeclarations();
    }
}

void TOraDependencyExtract::DeclareMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // A DECLARE section is read the same way, up to BEGIN.
    ReadDeclarations();
    currentToken.clear();
    Processed = pmContinue;
}

void TOraDependencyExtract::PackageMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // Elsewhere PACKAGE is a name.
    if (!IsLastPop(u"create")) {
        return;
    }
    // BODY, the name and the options (AUTHID, ACCESSIBLE BY (...)) up to IS or AS.
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            return;
        }
        // The first IS or AS ends the package header.
        if (Is(token, u"is") || Is(token, u"as")) {
            break;
        }
        // The bracketed list of ACCESSIBLE BY is skipped whole.
        if (IsCharToken(token, u'(')) {
            SkipToClosingBracket();
            if (EndFlagged) {
                return;
            }
        }
    }
    // The declarations of a specification or a body are read up to BEGIN, END or the end of the
    // text.
    ReadDeclarations();
    currentToken.clear();
    Processed = pmCheck;
}

void TOraDependencyExtract::ReadDeclarations()
{
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        // An end flagged by the reader of the last declaration is handled before any new token is
        // read.
        if (!EndFlagged) {
            ProcessNextToken(QString(), processed, true, token);
        }
        if (EndFlagged) {
            // The end of a declaration, read here or by the reader of the
            // declaration; END and the end of the text are the caller's.
            const QString top = FirstPopItem();
            // Only a ";" or a ")" is popped here; END, any other end and the end of the text go
            // back to the caller still flagged.
            if (AtEOF || !(IsCharToken(top, u';') || IsCharToken(top, u')'))) {
                return;
            }
            PopOffKept(top);
            EndFlagged = false;
            continue;
        }
        // BEGIN goes back to the caller, which reads the block.
        if (Is(token, u"begin")) {
            UnreadToken(token);
            return;
        }
        if (Is(token, u"language") || Is(token, u"external")) {
            // A call specification: no declarations follow.
            return;
        }
        if (Is(token, u"function") || Is(token, u"procedure")) {
            // A nested routine is read whole by the handler for CREATE FUNCTION.
            CreateFunctionMode(QString(), token, processed);
            processed = pmCheck;
            continue;
        }
        if (Is(token, u"cursor")) {
            ReadCursorDeclaration();
            continue;
        }
        if (Is(token, u"type")) {
            // The flag makes TypeMode end at this declaration's ";" and note the type's name as
            // local.
            FTypeDeclaration = true;
            TypeMode(QString(), token, processed);
            FTypeDeclaration = false;
            processed = pmCheck;
            continue;
        }
        if (Is(token, u"pragma")) {
            // A compiler directive: its words name nothing.
            SkipDeclarationRest();
            continue;
        }
        // A token that is not a word starts no declaration; it and the rest up to the end are read
        // as an expression.
        if (!IsWordToken()) {
            UnreadToken(token);
            ReadDeclarationRest();
            continue;
        }
        // A variable, constant or exception (the name was read; the type
        // follows, after CONSTANT), or SUBTYPE s IS type.
        const bool subtype = Is(token, u"subtype");
        // The token after the declared name: a subtype's own name, CONSTANT, or the type itself.
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            continue;
        }
        if (subtype) {
            // SUBTYPE s IS NUMBER(5); notes s as local, reads past IS, records NUMBER and skips
            // (5).
            FLocalTypes.append(QStringView(token).toString());
            ProcessNextToken(QString(), processed, true, token);
            if (EndFlagged) {
                continue;
            }
        }
        // The token read ahead goes back unless it is CONSTANT or a subtype's IS, so
        // ReadDottedName starts at the type: "l_max CONSTANT NUMBER := 10;" reads NUMBER as the
        // type.
        if (!Is(token, u"constant") && !(subtype && Is(token, u"is"))) {
            UnreadToken(token);
        }
        TNameBuffer type(FNameSlots);
        ReadDottedName(type);
        // A built-in type of two words, such as LONG RAW, is not recorded under its first word.
        if (!StartsTwoWordType(type.View())) {
            AddDataType(type.Text());
        }
        // The type's own arguments, as in VARCHAR2(20).
        ProcessNextToken(QString(), processed, true, token);
        // The type's bracket is skipped only when one follows; otherwise the token goes back.
        if (IsCharToken(token, u'(') && !EndFlagged) {
            SkipToClosingBracket();
        } else {
            UnreadToken(token);
        }
        if (!EndFlagged) {
            // The default value, or whatever else remains of the declaration, is read for calls
            // and names.
            ReadDeclarationRest();
        }
    }
}

void TOraDependencyExtract::ReadDeclarationRest()
{
    TProcessedMode processed = pmCheck;
    QString token;
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(name.Text(), processed, false, token);
        if (EndFlagged) {
            return;
        }
        if (IsResetMode(processed)) {
            // A handler that read a construct restarts the name.
            name.Clear();
            processed = pmCheck;
        } else if (IsCharToken(token, u',')) {
            name.Clear();
        } else {
            name.Take(token);
            NoteSequence(name.Text(), token);
        }
    }
}

bool TOraDependencyExtract::StartsTwoWordType(QStringView First)
{
    char16_t value = 0;
    QStringView text;
    // An empty name, or nothing left to peek, gives false.
    if (First.isEmpty() || !ReadAhead(value, text)) {
        return false;
    }
    const bool twoWords = value == SqlToken::tkIdentifier && IsSystemType(First.toString() + u' ' + text.toString());
    // The peeked token always goes back; only the answer is kept.
    PutBack();
    return twoWords;
}

void TOraDependencyExtract::SkipDeclarationRest()
{
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            return;
        }
        if (IsCharToken(token, u'(')) {
            SkipToClosingBracket();
            if (EndFlagged) {
                return;
            }
        }
    }
}

void TOraDependencyExtract::ReadCursorDeclaration()
{
    TProcessedMode processed = pmCheck;
    QString token;
    for (;;) {
        ProcessNextToken(QString(), processed, true, token);
        if (EndFlagged) {
            // A cursor's specification without its query.
            return;
        }
        if (Is(token, u"is")) {
            break;
        }
        if (IsCharToken(token, u'(')) {
            // The cursor's parameters, with their types.
            DeclareFunction(QString(), token, processed);
            processed = pmCheck;
        } else if (Is(token, u"return")) {
            TNameBuffer returned(FNameSlots);
            ReadDottedName(returned);
            // The cursor's RETURN type is recorded.
            AddDataType(returned.Text());
        }
    }
    // The query reads up to its ";" and takes it.
    ProcessNextToken(QString(), processed, false, token);
    // Otherwise the rest of the query is read up to its end.
    if (!EndFlagged && !IsCharToken(token, u';')) {
        ReadDeclarationRest();
    }
}
