/*
 * Reads a query and the expressions in it token by token, and records what they depend on: tables,
 * called functions, data types, indexes and sequences. Each handler gets the name read so far, the
 * current token and a processed mode, the last two by reference. It pushes a construct on the
 * reader's stack, loops on ProcessNextToken or ProcessNextTokenInLine until EndFlagged is set, and
 * pops the same word before it returns. Names are built in a TNameBuffer: pmFunction or pmTable
 * from a nested handler drops the name, pmCheck lets the token join it, and a comma or an end
 * flushes it.
 */
#include "sqltext/dependency_extract.h"

#include "core/text_routines.h"

// The older reader's handlers of queries and expressions: SELECT and its
// clauses, FROM with joins and hints, common table expressions, calls, CAST
// and CONVERT, CASE and TOP.

using TProcessedMode = TDependencyExtract::TProcessedMode;
using enum TDependencyExtract::TProcessedMode;
using enum TCurrentMode;

namespace {

// A word written in the source: its length is known without scanning it.
template <size_t N>
bool Is(const QString& Token, const char16_t (&Word)[N])
{
    return SameWord(Token, Word);
}

// True when the text after the last dot is one of the listed methods, as in node.getlevel;
// FunctionMode then records no function for the call. A name with no dot is never such a call, so
// a plain call to read or parse is still recorded.
bool IsHierarchyCall(const QString& Name)
{
    // The part after the last dot is the method.
    const qsizetype dot = Name.lastIndexOf(u'.');
    if (dot < 0) {
        return false;
    }
    const QStringView method = QStringView(Name).mid(dot + 1);
    return SameWord(method, u"write") || SameWord(method, u"getancestor") || SameWord(method, u"getdescendant") ||
           SameWord(method, u"getlevel") || SameWord(method, u"getroot") || SameWord(method, u"isdescendantof") ||
           SameWord(method, u"parse") || SameWord(method, u"read") || SameWord(method, u"getreparentedvalue") ||
           SameWord(method, u"tostring");
}

} // namespace

void TDependencyExtract::SelectMode(const QString&, QString& CallerToken, TProcessedMode& CallerProcessed)
{
    THandlerToken own(CallerToken, CallerProcessed);
    QString& currentToken = own.Text;
    TProcessedMode& Processed = own.Processed;
    // OUTPUT marking a parameter; the RETURN clause of an Oracle function's
    // header (a query inside a call's arguments is read as any other).
    if ((Is(currentToken, u"output") && CurrentPopMode() == cmDeclare) ||
        (FCvtFrom == ctOracle && IsLastPop(u"function") && CurrentPopMode() == cmCreateProc)) {
        // Nothing is pushed on this path, so the caller goes on reading the word as before.
        return;
    }
    // The word that started the query, told apart without a lower-case copy.
    const bool startedByIf = Is(currentToken, u"if");
    const bool startedByOn = Is(currentToken, u"on");
    const bool startedBySelect = Is(currentToken, u"select");
    // When FSecurityRead is set inside a security construct, the words up to the first comma name
    // the predicate's table.
    const bool security = FSecurityRead && InPopList(u"security", false);
    PushConstruct(u"select", cmSelect);
    // Counts the brackets opened within the query minus those closed. It drops below 0 at a ')'
    // that closes a bracket opened before the query began.
    int depth = 0;
    TNameBuffer name(FNameSlots);
    // PL/SQL: the statement after THEN is a call while it is a name alone.
    const bool callsAfterThen = FCvtFrom == ctOracle && startedByIf;
    // Set on a word right after THEN or ELSE, and kept only while the name goes on through dots.
    // So THEN pkg.proc; records pkg.proc, while in THEN x := 1; the assignment clears the flag.
    bool callable = false;
    for (;;) {
        bool afterThen = false;
        if (callsAfterThen) [[unlikely]] {
            // Read before the next token is fetched, so FLastToken is still the word that comes
            // just before it.
            afterThen = FLastToken.Is(u"then") || FLastToken.Is(u"else");
        }
        ProcessNextTokenInLine(name.Text(), Processed, currentToken);
        if (EndFlagged) {
            const QString end = AtEOF ? LiteralWord(u"eof") : EndWordToCompare(currentToken);
            if (IsLastPopKept(end)) {
                PopOffKept(end);
            }
            // At EOF, or at the end of a join's ON condition, the end belongs to the caller, so
            // EndFlagged stays set.
            if (AtEOF || startedByOn) {
                break;
            }
            if (startedByIf && (IsCharToken(end, u';') || SameWord(end, u"end"))) {
                // Only a statement that ends in ';' while still a bare name, and is not a
                // statement word, counts as a call. EndFlagged is then cleared so that the IF's
                // caller does not end too.
                if (callable && IsCharToken(end, u';') && !IsBareStatementWord(name.Text())) {
                    AddFunction(name.Text());
                }
                EndFlagged = false;
                break;
            }
            // A query that follows UNION ends here. It pops the construct UnionMode pushed and
            // leaves EndFlagged set for the caller.
            if (InPopList(u"union", false)) {
                PopConstruct(u"union");
                break;
            }
            if (IsCharToken(end, u')')) {
                --depth;
            }
            // A ")" that closes the bracket an Oracle query stands in is
            // also the end of the construct around it (MULTISET(SELECT ...)).
            if (startedBySelect && !(depth < 0 && FCvtFrom == ctOracle)) {
                EndFlagged = false;
            }
            // In SELECT (a) FROM t; the '(' makes depth 1, and its ')' brings it back to 0, so the
            // loop goes on. The ';' then comes at depth 0 and ends the query. In (SELECT x) the
            // ')' drops depth to -1 and ends the query. A query not started by SELECT leaves
            // EndFlagged set when it stops here.
            if (depth < 0 || (depth == 0 && !IsCharToken(end, u')'))) {
                break;
            }
            EndFlagged = false;
            continue;
        }
        // Only such a query has a statement that may be a call.
        if (callsAfterThen) [[unlikely]] {
            if (afterThen) {
                // Only a word the reader checked itself can start the call, not one that a nested
                // handler used.
                callable = Processed == pmCheck && IsWordToken();
            } else if (callable && !IsCharToken(currentToken, u'.') && !name.EndsWithDot()) {
                callable = false;
            }
        }
        if (IsCharToken(currentToken, u'(')) {
            ++depth;
        }
        // INTO is looked at once: nearly every token is another word.
        if (Is(currentToken, u"into")) {
            if (FCvtFrom == ctOracle || FCvtFrom == ctMySQL) {
                // SELECT ... INTO fills variables (:NEW.id, v_count).
                SkipIntoTargets();
                // The targets are variables, not tables, so the name restarts and the next token
                // is checked afresh.
                name.Clear();
                Processed = pmCheck;
                continue;
            }
            // For other dialects FromMode reads the target. With the token into, it pushes it
            // under the word join and records it as a table.
            FromMode(QString(), currentToken, Processed);
            if (EndFlagged) {
                break;
            }
            continue;
        }
        // A nested handler used the token for a call or a table, so the name built up to here
        // belongs to that and is dropped.
        if (Processed == pmFunction || Processed == pmTable) {
            name.Clear();
        } else if (Processed == pmCheck && security) {
            // The predicate function's table.
            if (IsCharToken(currentToken, u',')) {
                AddTable(name.Text());
                break;
            }
            name.Take(currentToken);
        } else if (Processed == pmCheck) {
            // Each comma starts a new name. Each token taken into the name is also offered to
            // NoteSequence together with the name built so far.
            if (IsCharToken(currentToken, u',')) {
                name.Clear();
            } else {
                name.Take(currentToken);
                NoteSequence(name.Text(), currentToken);
            }
        }
        Processed = pmCheck;
    }
    if (security) {
        AddTable(name.Text());
    }
    PopConstruct(u"select");
    Processed = pmCheck;
}

void TDependencyExtract::WhereMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Read as a query inside a SELECT, or anywhere outside a starttable construct. Inside one
    // without a SELECT, the word is only checked.
    if (InPopList(u"select", false) || !InPopList(u"starttable", false)) {
        SelectMode(buffer, currentToken, Processed);
    } else {
        Processed = pmCheck;
    }
}

void TDependencyExtract::GroupMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Under OPTION, GROUP and ORDER are words of a hint, so nothing is read. OrderMode takes this
    // same path.
    if (CurrentPopMode() == cmOption) {
        Processed = pmContinue;
    } else {
        SelectMode(buffer, currentToken, Processed);
    }
}

void TDependencyExtract::OrderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    GroupMode(buffer, currentToken, Processed);
}

void TDependencyExtract::UnionMode(const QString&, QString&, TProcessedMode& Processed)
{
    // The mark stays until the end of a later query finds it through InPopList and pops it in
    // SelectMode.
    PushConstruct(u"union", cmNone);
    Processed = pmContinue;
}

void TDependencyExtract::SetMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // In UPDATE ... SET, the assignments are read like the terms of a query. Any other SET reads
    // its next token here, and the caller goes on.
    if (CurrentPopMode() == cmUpdate) {
        SelectMode(buffer, currentToken, Processed);
        return;
    }
    ProcessNextToken(QString(), Processed, false, currentToken);
    Processed = pmContinue;
}

void TDependencyExtract::OnMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (CurrentPopMode() == cmJoin) {
        SelectMode(buffer, currentToken, Processed);
    } else if (InPopList(u"trigger", false)) {
        // The trigger's table.
        FromMode(buffer, currentToken, Processed);
    } else {
        Processed = pmContinue;
    }
}

void TDependencyExtract::FromMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    const TCurrentMode mode = CurrentPopMode();
    // FETCH ... FROM, and FROM inside OPTION or inside CREATE TYPE, name no table.
    if (mode == cmFetch || mode == cmOption || mode == cmCreateUDT) {
        Processed = pmContinue;
        return;
    }
    // Once asFound is set the trigger's header is over, so a FROM in its body is read as a plain
    // FROM.
    const bool inTrigger = InPopList(u"trigger", false) && !asFound;
    const bool from = !inTrigger && Is(currentToken, u"from");
    const QString word = inTrigger ? LiteralWord(u"trigger") : from ? LiteralWord(u"from") : LiteralWord(u"join");
    // Kept so that SelectMode can pop it by its end word. After this push, every way out of this
    // method pops the same word with PopOffKept.
    PushKept(word, inTrigger ? cmCreateTrigger : from ? cmFrom : cmJoin);
    TNameBuffer name(FNameSlots);
    // A call or an expression since the last comma: the name is no table.
    bool recordable = true;
    // An Oracle trigger's table: the words before it are read here first.
    const bool oracleTrigger = inTrigger && FCvtFrom == ctOracle;
    for (;;) {
        ProcessNextTokenInLine(name.Text(), Processed, currentToken, oracleTrigger && name.IsEmpty());
        if (EndFlagged) {
            if (recordable) {
                AddTable(name.Text());
            }
            break;
        }
        if (oracleTrigger && name.IsEmpty() && !currentToken.isEmpty()) [[unlikely]] {
            if (Is(currentToken, u"nested")) {
                // ON NESTED TABLE column OF view: the view is the table.
                SkipNestedTableColumn();
                continue;
            }
            // Before the table name comes, a word that has its own handler is run here, and an end
            // that the handler reaches closes the read.
            if (const THandler handler = LastTokenHandler(currentToken)) {
                RunHandler(handler, name.Text(), currentToken, Processed);
                if (EndFlagged) {
                    if (recordable) {
                        AddTable(name.Text());
                    }
                    break;
                }
            }
        }
        // After a call or a derived table in this entry, nothing is recorded until the next comma.
        if (Processed == pmFunction || Processed == pmTable) {
            recordable = false;
        } else if (Is(currentToken, u"as")) {
            if (inTrigger) {
                AddTable(name.Text());
                break;
            }
            // The words after AS are an alias, so Append is switched off for the rest of this
            // entry.
            name.Append = false;
        } else if (IsCharToken(currentToken, u',')) {
            if (recordable) {
                AddTable(name.Text());
            }
            name.Clear();
            recordable = true;
        } else if (inTrigger && Is(currentToken, u"all")) {
        } else if (inTrigger && (Is(currentToken, u"server") || Is(currentToken, u"database"))) {
            // ON ALL SERVER, ON DATABASE: no table.
            PopOffKept(word);
            return;
        } else if (recordable && Processed == pmCheck) {
            name.Take(currentToken);
        }
        Processed = pmCheck;
    }
    PopOffKept(word);
    Processed = pmCheck;
}

void TDependencyExtract::SkipNestedTableColumn()
{
    // TABLE, the column, OF.
    TProcessedMode processed = pmCheck;
    QString token;
    for (int i = 0; i < 3 && !EndFlagged; ++i) {
        ProcessNextToken(QString(), processed, true, token);
    }
}

void TDependencyExtract::FunctionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    // A '(' with no name before it, outside DECLARE, is only a bracket. The exception is a bracket
    // right after a word that SystemFunction marked: its mark is popped, and the built-in's
    // arguments are read below.
    if (buffer.isEmpty() && CurrentPopMode() != cmDeclare) {
        Processed = pmContinue;
        if (!IsLastPop(u"systemfunc")) {
            return;
        }
        // A built-in function's arguments.
        PopConstruct(u"systemfunc");
    }
    const TCurrentMode mode = CurrentPopMode();
    // Where the "(" opens a call's arguments, a look at the text rules the
    // marker out for nearly every call; there nothing reads the token values
    // that reading the next token ahead would set before the arguments set
    // them again.
    const bool arguments = mode != cmIndex && mode != cmForceSeek && mode != cmTable && mode != cmTableHints &&
                           mode != cmCreateProc && mode != cmCreateFunction;
    if (FCvtFrom == ctOracle && !buffer.isEmpty() && !(arguments && NoPlusFollows()) && IsOuterJoinMarker()) {
        Processed = pmContinue;
        currentToken.clear();
        return;
    }
    switch (mode) {
    // Here the bracket belongs to a hint or a table option, so it is only checked, and the caller
    // reads what is inside it.
    case cmIndex:
    case cmForceSeek:
    case cmTable:
    case cmTableHints:
        Processed = pmCheck;
        return;
    case cmCreateProc:
    case cmCreateFunction:
        // The parameter list of a routine being defined.
        PushConstruct(u"function", cmFunction);
        DeclareFunction(QString(), currentToken, Processed);
        PopConstruct(u"function");
        Processed = pmFunction;
        return;
    default:
        break;
    }
    // Any other '(' after a name is a call. Its name is recorded and its arguments are read with
    // cmFunction as the current mode. The caller then gets no token and pmFunction, which makes it
    // drop the name.
    PushConstruct(u"function", cmFunction);
    if (!IsHierarchyCall(buffer)) {
        AddFunction(buffer);
    }
    ReadCallArguments(currentToken, Processed);
    PopConstruct(u"function");
    currentToken.clear();
    Processed = pmFunction;
}

void TDependencyExtract::ReadCallArguments(QString& currentToken, TProcessedMode& Processed)
{
    // Each argument is built as a name, so a word followed by '(' reaches FunctionMode with its
    // name. A comma or a nested handler restarts it.
    TNameBuffer argument(FNameSlots);
    for (;;) {
        ProcessNextTokenInLine(argument.Text(), Processed, currentToken);
        if (EndFlagged) {
            // The end that closed the list is popped, and the method returns with EndFlagged still
            // set.
            PopEndToken(currentToken);
            return;
        }
        if (Processed == pmCheck && !IsCharToken(currentToken, u',')) {
            argument.Take(currentToken);
        } else {
            argument.Clear();
        }
        Processed = pmCheck;
    }
}

void TDependencyExtract::SystemFunction(const QString&, QString&, TProcessedMode& Processed)
{
    // A part after a dot (dbo.Log) is a name, never a built-in call.
    if (FPrevTokenValue == u'.') {
        return;
    }
    // FunctionMode pops this mark at the '(' that follows, which is how it tells a built-in's
    // argument list from a plain bracket.
    PushConstruct(u"systemfunc", cmNone);
    Processed = pmContinue;
}

void TDependencyExtract::ReadTypeName(QString& currentToken, TProcessedMode& Processed, bool StopAtComma)
{
    TNameBuffer type(FNameSlots);
    // Set once the type is recorded, so that later words cannot join the type or record it a
    // second time.
    bool recorded = false;
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (EndFlagged) {
            break;
        }
        // In CONVERT(type, value) the type is complete at the comma, and the rest is read as call
        // arguments.
        if (StopAtComma && IsCharToken(currentToken, u',')) {
            AddDataType(type.Text());
            recorded = true;
            ReadCallArguments(currentToken, Processed);
            currentToken.clear();
            Processed = pmContinue;
            return;
        }
        if (!recorded && Processed == pmCheck) {
            type.Take(currentToken);
        }
        // In decimal(10, 2) the '(' goes through a nested handler that answers pmFunction. The
        // type read so far is recorded at that point, and the numbers are never taken into it.
        if (Processed == pmFunction) {
            // The type's own arguments, as in decimal(10, 2).
            recorded = true;
            AddDataType(type.Text());
        }
        Processed = pmCheck;
    }
    if (!recorded) {
        AddDataType(type.Text());
    }
    PopEndToken(currentToken);
    currentToken.clear();
    Processed = pmContinue;
}

void TDependencyExtract::CastFunction(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"cast", cmCast);
    ProcessNextToken(QString(), Processed, true, currentToken);
    // The value is built only so that a word followed by '(' reaches FunctionMode with its name.
    // If the bracket closes before any AS, no type is recorded.
    TNameBuffer value(FNameSlots);
    // The value, up to AS; nested calls record themselves.
    for (;;) {
        ProcessNextToken(value.Text(), Processed, false, currentToken);
        if (EndFlagged) {
            PopEndToken(currentToken);
            PopConstruct(u"cast");
            currentToken.clear();
            Processed = pmContinue;
            return;
        }
        if (Is(currentToken, u"as")) {
            break;
        }
        if (Processed == pmCheck) {
            value.Take(currentToken);
        } else {
            value.Clear();
        }
        Processed = pmCheck;
    }
    ReadTypeName(currentToken, Processed, false);
    PopConstruct(u"cast");
}

void TDependencyExtract::ConvertFunction(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // Pushed with cmFunction, so FunctionMode takes a '(' inside it as a call.
    PushConstruct(u"convert", cmFunction);
    ProcessNextToken(QString(), Processed, true, currentToken);
    ReadTypeName(currentToken, Processed, true);
    PopConstruct(u"convert");
}

void TDependencyExtract::CaseMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // Each end is consumed and cleared, and the first end met at depth 0 or below ends the CASE.
    // In CASE WHEN (a > 1) THEN 1 END, the '(' gives depth 1, its ')' ends nothing and drops depth
    // to 0, and END at depth 0 stops the loop.
    int depth = 0;
    while (!AtEOF) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (IsCharToken(currentToken, u'(')) {
            ++depth;
        }
        if (EndFlagged) {
            const bool bracket = IsCharToken(currentToken, u')');
            PopEndToken(currentToken);
            EndFlagged = false;
            currentToken.clear();
            if (depth <= 0) {
                break;
            }
            if (bracket) {
                --depth;
            }
        }
    }
    Processed = pmCheck;
}

void TDependencyExtract::WithMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    const TCurrentMode mode = CurrentPopMode();
    if (mode == cmTop) {
        // WITH TIES
        Processed = pmCheck;
        return;
    }
    const bool routineHeader =
        mode == cmCreateView || mode == cmCreateProc || mode == cmCreateFunction || mode == cmCreateTrigger;
    // A common table expression starts either when no construct is open or after AS in the header
    // of a view, procedure, function or trigger.
    if (mode == cmNone || (asFound && routineHeader)) {
        // A common table expression: its name is no table.
        PushConstruct(u"with", cmWith);
        QString name;
        for (;;) {
            ProcessNextToken(QString(), Processed, true, currentToken);
            if (EndFlagged) {
                break;
            }
            if (Is(currentToken, u"as")) {
                // The tokens before AS are joined without separators, and the result is kept
                // lower-cased in WithTable.
                WithTable = name.toLower();
                break;
            }
            if (IsCharToken(currentToken, u'(')) {
                // The column list.
                while (!EndFlagged) {
                    ProcessNextToken(QString(), Processed, true, currentToken);
                }
                PopEndToken(currentToken);
                continue;
            }
            name += currentToken;
        }
        PopConstruct(u"with");
        Processed = pmContinue;
        return;
    }
    // Table hints and options.
    PushConstruct(u"with", cmTableHints);
    // Read up to the closing end, which is then popped. Inside, IndexMode sees cmTableHints and
    // reads any INDEX hint.
    ReadToEnd(QString(), currentToken, Processed);
    PopEndToken(currentToken);
    PopConstruct(u"with");
    currentToken.clear();
    Processed = pmContinue;
}

void TDependencyExtract::IndexMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // An INDEX hint.
    if (CurrentPopMode() != cmWith && CurrentPopMode() != cmTableHints) {
        Processed = pmCheck;
        return;
    }
    PushConstruct(u"index", cmIndex);
    QString name;
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        // A name ends at a comma, at the end, or at a nested handler that answers pmFunction. The
        // tokens '(' and '=' are skipped, so both INDEX(ix1, ix2) and INDEX = ix1 record their
        // names.
        if (EndFlagged || IsCharToken(currentToken, u',') || Processed == pmFunction) {
            AddIndex(name);
            name.clear();
            if (EndFlagged) {
                break;
            }
        } else if (Processed == pmCheck && !IsCharToken(currentToken, u'(') && !IsCharToken(currentToken, u'=')) {
            name += currentToken;
        }
        Processed = pmCheck;
    }
    PopEndToken(currentToken);
    PopConstruct(u"index");
    currentToken.clear();
    Processed = pmContinue;
}

void TDependencyExtract::ForceSeekMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    PushConstruct(u"forceseek", cmForceSeek);
    ProcessNextToken(QString(), Processed, true, currentToken);
    // Returns with the forceseek construct still open, and FunctionMode treats a '(' under
    // cmForceSeek as a hint bracket.
    if (IsCharToken(currentToken, u'(')) {
        Processed = pmCheck;
        return;
    }
    PushConstruct(u"index", cmIndex);
    QString name = currentToken;
    while (!EndFlagged && Processed != pmFunction) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        if (!EndFlagged && Processed == pmCheck) {
            name += currentToken;
        }
    }
    AddIndex(name);
    PopConstruct(u"index");
    PopConstruct(u"forceseek");
    Processed = pmContinue;
}

void TDependencyExtract::TopMode(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    Processed = pmCheck;
    PushConstruct(u"top", cmTop);
    // TOP n, TOP (n), PERCENT and WITH TIES are each accepted once. A token read as empty marks
    // the count as read, while a '(' leaves it unread.
    bool countRead = false;
    bool percentRead = false;
    bool withRead = false;
    for (;;) {
        ProcessNextToken(QString(), Processed, true, currentToken);
        if (EndFlagged) {
            // The ")" of a bracketed count.
            PopEndToken(currentToken);
            // EndFlagged survives only at EOF, so the query goes on after the bracket.
            EndFlagged = AtEOF;
            currentToken.clear();
            break;
        }
        if (!countRead && (currentToken.isEmpty() || IsCharToken(currentToken, u'('))) {
            countRead = currentToken.isEmpty();
        } else if (!percentRead && Is(currentToken, u"percent")) {
            percentRead = true;
        } else if (!withRead && Is(currentToken, u"with")) {
            withRead = true;
        } else if (withRead && Is(currentToken, u"ties")) {
            // WITH TIES is used up here, so the caller gets pmContinue. Any other word breaks out
            // with pmCheck and leaves its token for the caller.
            Processed = pmContinue;
            break;
        } else {
            // The caller reads it as a name.
            break;
        }
    }
    PopConstruct(u"top");
}

void TDependencyExtract::NextValue(const QString&, QString&, TProcessedMode& Processed)
{
    PushConstruct(u"next", cmNone);
    Processed = pmContinue;
}

void TDependencyExtract::ValueNext(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    // A VALUE without an open NEXT mark is passed on as a plain word.
    if (!InPopList(u"next", false)) {
        Processed = pmContinue;
        return;
    }
    // NEXT VALUE FOR: the sequence.
    PushConstruct(u"value", cmNone);
    TNameBuffer name(FNameSlots);
    for (;;) {
        ProcessNextToken(QString(), Processed, false, currentToken);
        // The sequence's name runs up to a comma or the end and is recorded with AddTable. Both
        // marks are then popped.
        if (EndFlagged || IsCharToken(currentToken, u',')) {
            break;
        }
        if (Processed == pmCheck) {
            name.Take(currentToken);
        }
        Processed = pmCheck;
    }
    AddTable(name.Text());
    PopConstruct(u"value");
    PopConstruct(u"next");
    Processed = pmCheck;
}
