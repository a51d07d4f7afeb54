/*
 * Handlers of TDependencyExtract that each read the rest of a statement or clause through
 * ProcessNextToken and report what they find through AddTable, AddDataType and AddFunction. Each
 * handler pushes a named construct with a mode. Other handlers look that construct up through
 * CurrentPopMode, InPopList and IsLastPop to decide how to act, for example whether TABLE after
 * TRUNCATE is a definition. EndFlagged and asFound are shared across calls: asFound is set by the
 * routine and BEGIN handlers and read by DataChangeTarget. Every handler returns through
 * Processed, leaving pmCheck, pmContinue, pmBreak or pmTable for its caller to act on.
 */
#include "sqltext/dependency_extract.h"

#include "core/text_routines.h"

#include <algorithm>

// The older reader's handlers of definitions and statements: CREATE and
// ALTER of code objects and types, declarations, EXEC, data changes and
// control flow.

using TProcessedMode = TDependencyExtract::TProcessedMode;
using enum TDependencyExtract::TProcessedMode;
using enum TCurrentMode;

namespace {

// True when no character is non-ASCII or an upper-case A to Z; an empty word passes, since none_of
// over an empty range is true.
bool IsLowerAsciiWord(const QString& Word)
{
    return std::none_of(Word.begin(), Word.end(),
                        [](QChar C) { return C.unicode() >= 0x80 || (C >= u'A' && C <= u'Z'); });
}

// Token is Kept, a lower-case ASCII word, ignoring case as SameText tells:
// an ASCII token is compared here, character by character.
bool IsLowerWordInAnyCase(QStringView Token, QStringView Kept)
{
    // Words of different lengths can never match, so the scan is skipped.
    if (Token.size() != Kept.size()) {
        return false;
    }
    for (qsizetype i = 0; i < Token.size(); ++i) {
        const char16_t c = Token[i].unicode();
        // One non-ASCII character sends the whole token to SameText, because the folding below
        // lowers only A to Z.
        if (c >= 0x80) {
            return SameText(Token, Kept);
        }
        // A to Z is folded by adding the gap between the cases, for example 'V' becomes 'v', and
        // is then compared with Kept's character as it stands, since Kept is already lower case.
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c) != Kept[i].unicode()) {
            return false;
        }
    }
    return true;
}

// A word written in the source: its length is known without scanning it.
template <size_t N>
bool Is(const QString& Token, const char16_t (&Word)[N])
{
    // Every call in this file passes a lower-case literal.
    return SameWord(Token, Word);
}

} // namespace

void TDependencyExtract::CreateAlterMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"create", cmCreate);
    Processed = pmCheck;
    // CREATE OR REPLACE FORCE VIEW and the like: the kind follows.
    do {
        // The do-while reads at least the word after CREATE or ALTER and keeps reading while
        // IsCreateOption accepts the token, so the loop stops on the kind word.
        ProcessNextTokenInLine(QString(), Processed, currentToken, true);
    } while (!EndFlagged && IsCreateOption(currentToken));
    // The kind in lower case: a keyword's own text from the table when it
    // is written so there, else a lower-case copy.
    const int keyword = LastWordInfo().Known ? LastWordInfo().Keyword : -1;
    // For example, "View" with a known keyword whose table text is "view" gives the table's
    // "view"; "PROCEDURE" with no usable keyword gives LiteralWord("procedure"); "Index" gives
    // "index".
    const QString kind = keyword >= 0 && FReserved && IsLowerAsciiWord(FReserved->Keyword(keyword)) &&
                                 IsLowerWordInAnyCase(currentToken, FReserved->Keyword(keyword))
        ? FReserved->Keyword(keyword)
        : SameWord(currentToken, u"procedure") ? LiteralWord(u"procedure")
                                               : currentToken.toLower();
    // A kind word bound in the keyword table (the Oracle reader binds
    // several) runs its own handler.
    if (const THandler handler = EndFlagged ? nullptr : LastTokenHandler(currentToken)) {
        (this->*handler)(kind, currentToken, Processed);
    } else if (kind == u"view") {
        // The string dispatch is reached only when no handler is bound to the token, or when the
        // statement has already ended.
        ViewMode(kind, currentToken, Processed);
    } else if (kind == u"proc" || kind == u"procedure") {
        ProcedureMode(kind, currentToken, Processed);
    } else if (kind == u"function") {
        CreateFunctionMode(kind, currentToken, Processed);
    } else if (kind == u"trigger") {
        TriggerMode(kind, currentToken, Processed);
    } else if (kind == u"type") {
        UDTMode(kind, currentToken, Processed);
    } else if (kind == u"security") {
        SecurityMode(kind, currentToken, Processed);
    }
    // Tokens the kind handler left unread are read here, and so is the whole body of a kind with
    // no handler, such as "index", until the end or a handler sets a mode other than pmCheck.
    while (!EndFlagged && Processed == pmCheck) {
        ProcessNextToken(QString(), Processed, false, currentToken);
    }
    // Processed is reset to pmCheck, whatever mode the last token left.
    PopConstruct(u"create");
    Processed = pmCheck;
}

void TDependencyExtract::ViewMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"view", cmCreateView);
    // The rest of the statement is read while cmCreateView is the current construct, so handlers
    // called inside ReadToEnd can see it through CurrentPopMode.
    ReadToEnd(QString(), currentToken, Processed);
    Processed = pmCheck;
}

void TDependencyExtract::DropMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"drop", cmDrop);
    ReadToEnd(QString(), currentToken, Processed);
    Processed = pmCheck;
}

void TDependencyExtract::FetchMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"fetch", cmFetch);
    ReadToEnd(QString(), currentToken, Processed);
    Processed = pmCheck;
}

void TDependencyExtract::ProcedureMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Cleared so that a variable read before AS is taken as the start of the parameter list.
    asFound = false;
    // The kind word keeps its own string when it is in lower case already.
    PushConstruct(buffer.isEmpty() ? LiteralWord(u"procedure") : buffer, cmCreateProc);
    // Only the call from TriggerMode passes "trigger"; for a trigger, pmTable is then not reset at
    // the end of each pass.
    const bool trigger = Is(buffer, u"trigger");
    for (;;) {
        ProcessNextTokenInLine(QString(), Processed, currentToken);
        if (Is(currentToken, u"as")) {
            asFound = true;
        } else if (userVariable() && !asFound) {
            // The parameter list.
            DeclareFunction(QString(), currentToken, Processed);
            // After the parameter list, asFound is set so that a later variable is not read as a
            // second list.
            asFound = true;
        }
        if (EndFlagged) {
            // The loop stops at an end once AS was seen, at EOF, or when the end was not a ";". A
            // ";" before AS is popped, and reading goes on.
            if (asFound || AtEOF || !IsCharToken(FirstPopItem(), u';')) {
                break;
            }
            EndFlagged = false;
            PopConstruct(u";");
        }
        if (Processed == pmFunction || Processed == pmContinue || (!trigger && Processed == pmTable)) {
            Processed = pmCheck;
        }
    }
    Processed = pmCheck;
}

void TDependencyExtract::TriggerMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // Passing "trigger" names the pushed construct "trigger", which InPopList looks for in
    // DataChangeTarget, BeginMode and AsMode.
    ProcedureMode(QStringLiteral("trigger"), currentToken, Processed);
}

void TDependencyExtract::CreateFunctionMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    asFound = false;
    PushConstruct(u"function", cmCreateProc);
    // Collects the pmCheck words before AS, IS or BEGIN, and is passed to each ProcessNextToken
    // call.
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(name.Text(), Processed, false, currentToken);
        if (Is(currentToken, u"as") || Is(currentToken, u"is") || Is(currentToken, u"begin")) {
            asFound = true;
        } else if (!asFound && FCvtFrom == ctOracle && Is(currentToken, u"return") && !EndFlagged) {
            // The return type of a PL/SQL function (SELF AS RESULT of a
            // constructor is its own type).
            TNameBuffer returned(FNameSlots);
            // For example, RETURN SELF AS RESULT reads "self", which is skipped; any other name is
            // reported as a data type.
            ReadDottedName(returned);
            if (!Is(returned.Text(), u"self")) {
                AddDataType(returned.Text());
            }
        } else if (!asFound && (userVariable() || (IsCharToken(currentToken, u'(') && Processed != pmFunction))) {
            // The parameter list.
            DeclareFunction(QString(), currentToken, Processed);
            // DeclareFunction stops on the end of its list; clearing EndFlagged keeps this loop
            // going on to RETURN or AS.
            EndFlagged = false;
        } else if (!asFound && Processed == pmCheck && !EndFlagged) {
            name.Take(currentToken);
        }
        if (EndFlagged) {
            // A PL/SQL declaration without a body (of a package's
            // specification) ends at its ";".
            if (asFound || AtEOF || !IsCharToken(FirstPopItem(), u';') || FCvtFrom == ctOracle) {
                break;
            }
            EndFlagged = false;
            PopConstruct(u";");
        }
        if (IsResetMode(Processed)) {
            Processed = pmCheck;
        }
    }
    Processed = pmCheck;
}

void TDependencyExtract::SecurityMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"security", cmCreateSec);
    // Set as soon as CREATE SECURITY is read, whatever follows it.
    FSecurityRead = true;
    ProcessNextToken(QString(), Processed, false, currentToken);
    // For any other word, only that one token is read here; the rest is left to CreateAlterMode's
    // loop, since Processed returns as pmCheck.
    if (Is(currentToken, u"policy") && !EndFlagged) {
        ReadToEnd(QString(), currentToken, Processed);
    }
    Processed = pmCheck;
}

void TDependencyExtract::UDTMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"udt", cmCreateUDT);
    bool afterFrom = false;
    TNameBuffer baseType(FNameSlots);
    while (!EndFlagged) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (EndFlagged) {
            break;
        }
        // For example, in CREATE TYPE ssn FROM varchar, every pmCheck token after FROM, here
        // "varchar", is taken into baseType.
        if (afterFrom && Processed == pmCheck) {
            baseType.Take(currentToken);
        }
        // The flag is set after the check, so FROM itself is never taken into baseType.
        afterFrom = afterFrom || Is(currentToken, u"from");
        if (IsResetMode(Processed)) {
            Processed = pmCheck;
        }
    }
    // AddDataType is called whether or not a FROM was read.
    AddDataType(baseType.Text());
    Processed = pmCheck;
}

void TDependencyExtract::DeclareFunction(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // A routine's parameter list or RETURNS: the declared variable was read
    // already, so the first word is the type.
    const bool typeFirst = !Is(currentToken, u"declare") && CurrentPopMode() == cmCreateProc;
    PushConstruct(u"declare", cmDeclare);
    // For example, in DECLARE a int, b varchar: "a" sets nameRead, "int" is taken, "," reports
    // "int" and clears both, then "b" and "varchar" follow, and the end reports "varchar".
    bool nameRead = typeFirst;
    TNameBuffer type(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (EndFlagged) {
            AddDataType(type.Text());
            PopEndToken(currentToken);
            break;
        }
        // AsMode gives pmBreak when the current construct is cmDeclare.
        if (Processed == pmBreak) {
            AddDataType(type.Text());
            break;
        }
        // Tokens that a nested handler claimed are skipped and never become part of the type.
        if (Processed != pmCheck) {
            Processed = pmCheck;
            continue;
        }
        if (FCvtFrom == ctOracle && (SameWord(RawToken(), u"in") ||
                                     Is(currentToken, u"out") || Is(currentToken, u"nocopy"))) {
            // The mode of a PL/SQL parameter.
            continue;
        }
        if (IsCharToken(currentToken, u',')) {
            AddDataType(type.Text());
            type.Clear();
            nameRead = false;
        } else if (!Is(currentToken, u"as")) {
            if (nameRead) {
                type.Take(currentToken);
            }
            nameRead = true;
        }
    }
    PopConstruct(u"declare");
    // The caller gets an empty token back, not the last one read.
    currentToken.clear();
    Processed = pmCheck;
}

void TDependencyExtract::CursorMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"cursor", cmCursor);
    do {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (IsResetMode(Processed)) {
            Processed = pmCheck;
        }
    } while (!EndFlagged && !IsCharToken(currentToken, u','));
    PopConstruct(u"cursor");
    Processed = pmCheck;
}

void TDependencyExtract::ExecMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // EXEC inside table hints, or inside another EXEC, is left to the construct already open.
    if (CurrentPopMode() == cmTableHints || CurrentPopMode() == cmExec) {
        return;
    }
    PushConstruct(u"exec", cmExec);
    if (FCvtFrom == ctOracle) {
        // EXECUTE IMMEDIATE runs a text; its INTO and USING name variables.
        ProcessNextToken(QString(), Processed, true, currentToken);
        // After EXECUTE IMMEDIATE, every token up to the end is read and no procedure name is
        // recorded.
        if (Is(currentToken, u"immediate")) {
            while (!EndFlagged) {
                ProcessNextToken(QString(), Processed, true, currentToken);
            }
            Processed = pmCheck;
            return;
        }
        // Any other word is put back so the name loop below reads it first.
        UnreadToken(currentToken);
    }
    QString name;
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (Processed == pmBreak) {
            return;
        }
        // Tokens are joined without separators until the end, a variable, or an empty token once
        // some name has been collected.
        if (EndFlagged || userVariable() || (currentToken.isEmpty() && !name.isEmpty())) {
            break;
        }
        name += currentToken;
    }
    // The called procedure; its arguments end the statement.
    AddFunction(name);
    EndFlagged = true;
    Processed = pmCheck;
}

void TDependencyExtract::InsertMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // INSERT, UPDATE and DELETE share DataChangeTarget and differ only in the kept word and the
    // mode.
    DataChangeTarget(LiteralWord(u"insert"), cmInsert, currentToken, Processed);
}

void TDependencyExtract::UpdateMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    DataChangeTarget(LiteralWord(u"update"), cmUpdate, currentToken, Processed);
}

void TDependencyExtract::DeleteMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    DataChangeTarget(LiteralWord(u"delete"), cmDelete, currentToken, Processed);
}

void TDependencyExtract::DataChangeTarget(const QString& Word, TCurrentMode Mode, QString& currentToken,
                                          TProcessedMode& Processed)
{
    if (InPopList(u"trigger", false) && !asFound) {
        // An event of a trigger.
        Processed = pmContinue;
        return;
    }
    // Kept with PushKept, and every exit after this line leaves through PopOffKept.
    PushKept(Word, Mode);
    TNameBuffer name(FNameSlots);
    bool first = true;
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        // Checked on the first token only.
        if (first && Mode == cmUpdate && Is(currentToken, u"of")) {
            // UPDATE OF of an Oracle trigger.
            PopOffKept(Word);
            Processed = pmContinue;
            return;
        }
        first = false;
        if (EndFlagged) {
            break;
        }
        // Each INTO reports the name gathered so far and starts a new one.
        if (Is(currentToken, u"into")) {
            AddTable(name.Text());
            name.Clear();
        } else if (Processed == pmCheck) {
            name.Take(currentToken);
        } else {
            Processed = pmCheck;
        }
    }
    AddTable(name.Text());
    PopOffKept(Word);
    Processed = pmCheck;
}

void TDependencyExtract::MergeMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"merge", cmMerge);
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (EndFlagged) {
            break;
        }
        if (Processed != pmCheck) {
            Processed = pmCheck;
        } else if (currentToken.isEmpty()) {
            AddTable(name.Text());
            name.Clear();
        } else if (!Is(currentToken, u"into")) {
            name.Take(currentToken);
        }
    }
    AddTable(name.Text());
    PopConstruct(u"merge");
    Processed = pmCheck;
}

void TDependencyExtract::TruncateMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"truncate", cmTruncate);
    ProcessNextToken(QString(), Processed, false, currentToken);
    // Only TRUNCATE TABLE reads a name; TableMode returns at once while cmTruncate is current, so
    // TABLE here is not read as a definition.
    if (Is(currentToken, u"table")) {
        TNameBuffer name(FNameSlots);
        for (;;) {
            ProcessNextToken(QString(), Processed, false, currentToken);
            if (EndFlagged) {
                break;
            }
            name.Take(currentToken);
        }
        AddTable(name.Text());
    }
    Processed = pmCheck;
}

void TDependencyExtract::BeginMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // A trigger without AS (Oracle) starts its body here: from now on
    // INSERT, UPDATE and DELETE are statements, not events.
    if (InPopList(u"trigger", false)) {
        asFound = true;
    }
    PushConstruct(u"begin", cmNone);
    // Reads until END or EOF; each pass resets modes that IsResetMode names.
    while (!AtEOF) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (IsResetMode(Processed)) {
            Processed = pmCheck;
        }
        if (EndFlagged) {
            EndFlagged = false;
            // Each end pops the top kept item. Only when that item is "end" does the block close,
            // so the ends of nested statements just pop.
            const QString top = FirstPopItem();
            PopOffKept(top);
            if (SameWord(top, u"end")) {
                break;
            }
        }
    }
    Processed = pmContinue;
}

void TDependencyExtract::TableMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    if (CurrentPopMode() == cmTruncate) {
        return;
    }
    PushConstruct(u"table", cmTable);
    bool started = false;
    bool nameRead = false;
    int depth = 0;
    TNameBuffer type(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        // The column list is read for its types. For example, in (id int, name varchar(20)): "("
        // starts it, "int" is taken, "," reports it, "varchar" is taken, "(" raises depth to 1,
        // ")" lowers it to 0, and the last ")" ends the table, reporting "varchar".
        if (AtEOF) {
            break;
        }
        if (EndFlagged) {
            // A type's arguments or a nested bracket close; the bracket
            // that opened the column list ends the table.
            const bool bracket = IsCharToken(currentToken, u')');
            PopEndToken(currentToken);
            if (bracket && depth > 0) {
                --depth;
                continue;
            }
            break;
        }
        if (IsResetMode(Processed)) {
            Processed = pmCheck;
        }
        // Tokens before the first "(" are skipped; "starttable" marks the column list for ForMode
        // and RowValue.
        if (!started) {
            if (IsCharToken(currentToken, u'(')) {
                started = true;
                PushConstruct(u"starttable", cmTable);
            }
            continue;
        }
        if (IsCharToken(currentToken, u'(')) {
            ++depth;
        } else if (depth == 0 && IsCharToken(currentToken, u',')) {
            AddDataType(type.Text());
            type.Clear();
            nameRead = false;
        } else if (depth == 0 && !currentToken.isEmpty()) {
            if (nameRead) {
                type.Take(currentToken);
            }
            nameRead = true;
        }
    }
    AddDataType(type.Text());
    PopConstruct(u"starttable");
    PopConstruct(u"table");
    currentToken.clear();
    // pmTable tells the caller that a table definition was read; ProcedureMode keeps it as it is
    // for triggers.
    Processed = pmTable;
}

void TDependencyExtract::HistoryTable(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // The first token after the keyword is read and dropped before the name.
    ProcessNextToken(QString(), Processed, false, currentToken);
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        // The name is dropped without being reported when a function or table handler ran.
        if (Processed == pmFunction || Processed == pmTable) {
            return;
        }
        if (EndFlagged || IsCharToken(currentToken, u',')) {
            break;
        }
        name.Take(currentToken);
    }
    AddTable(name.Text());
}

void TDependencyExtract::OptionMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"option", cmOption);
    // One token is read with the flag set, then the rest to the end; the end token is popped and
    // an empty token is returned.
    ProcessNextToken(QString(), Processed, true, currentToken);
    ReadToEnd(QString(), currentToken, Processed);
    PopEndToken(currentToken);
    PopConstruct(u"option");
    currentToken.clear();
    Processed = pmContinue;
}

void TDependencyExtract::OpenQueryMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"openquery", cmOpenQuery);
    ProcessNextToken(QString(), Processed, true, currentToken);
    ReadToEnd(QString(), currentToken, Processed);
    PopEndToken(currentToken);
    PopConstruct(u"openquery");
    currentToken.clear();
    Processed = pmContinue;
}

void TDependencyExtract::ForMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // In a PL/SQL block, FOR starts a loop or the query of OPEN ... FOR,
    // whose statements the block reads itself.
    if (CurrentPopMode() == cmOption || InPopList(u"value", false) || InPopList(u"starttable", false) ||
        (FCvtFrom == ctOracle && InPopList(u"begin", false))) {
        Processed = pmContinue;
        return;
    }
    PushConstruct(u"for", cmFor);
    ReadToEnd(QString(), currentToken, Processed);
}

void TDependencyExtract::AsMode(const QString&, QString&, TProcessedMode& Processed)
{
    // The AS after a trigger's events ends the header.
    if (InPopList(u"for", false) && InPopList(u"trigger", false)) {
        EndFlagged = true;
    }
    // pmBreak under cmDeclare ends DeclareFunction's loop; the create constructs treat AS as a
    // token to pass over.
    switch (CurrentPopMode()) {
    case cmCreateView:
    case cmCreateProc:
    case cmCreateFunction:
    case cmCreateTrigger:
        Processed = pmContinue;
        break;
    case cmDeclare:
        Processed = pmBreak;
        break;
    default:
        Processed = pmCheck;
        break;
    }
}

void TDependencyExtract::UnderMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // The supertype.
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        // The supertype's name is read up to the end or a comma, then reported as a data type.
        if (EndFlagged || IsCharToken(currentToken, u',')) {
            break;
        }
        name.Take(currentToken);
    }
    AddDataType(name.Text());
    currentToken.clear();
    Processed = pmCheck;
}

void TDependencyExtract::CommaMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // Replaces the token with a plain ",", which the comma checks of the other loops match through
    // IsCharToken.
    currentToken = QStringLiteral(",");
    Processed = pmCheck;
}

void TDependencyExtract::IgnoreToken(const QString&, QString&, TProcessedMode& Processed)
{
    Processed = pmContinue;
}

void TDependencyExtract::RowValue(const QString&, QString&, TProcessedMode& Processed)
{
    // Pushed only inside a column list; StartValue pops "row" only when it is the last construct.
    if (InPopList(u"starttable", false)) {
        PushConstruct(u"row", cmNone);
    }
    Processed = pmContinue;
}

void TDependencyExtract::StartValue(const QString&, QString&, TProcessedMode& Processed)
{
    if (IsLastPop(u"row")) {
        PopConstruct(u"row");
        Processed = pmContinue;
    } else {
        Processed = pmCheck;
    }
}

void TDependencyExtract::MatchMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    ProcessNextToken(QString(), Processed, true, currentToken);
    Processed = pmCheck;
    // MATCH BY SOURCE and MATCH BY TARGET are passed over; any other word leaves Processed as
    // pmCheck.
    if (Is(currentToken, u"by")) {
        ProcessNextToken(QString(), Processed, true, currentToken);
        if (Is(currentToken, u"source") || Is(currentToken, u"target")) {
            Processed = pmContinue;
        }
    }
}
