/*
 * Handles the query, data-change and expression keywords of the dependency reader. Each handler
 * gets the text read before the keyword (buffer), the current token and a Processed state, and it
 * steers the caller through the last two. Most handlers first test the open constructs with
 * IsLastPop and InPopList, then open their own under a scoped TConstruct and read on with
 * ProcessNextToken or NextToken until pmEnd, pmBreak or end of text. Along the way each name goes
 * to ReadReferenceName as a table, column, data type or own name. Shared fields tie the handlers
 * together: FTargetName and FSysFuncName link data changes to SystemFunction, and FUpdateAliases
 * links DataChangeLoop to AsMode and SkipRowsetAlias.
 */
#include "sqltext/dependency_extract2.h"

#include "core/text_routines.h"
#include "sqltext/sql_tokenizer.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

// The handlers of queries, data changes and expressions: they record the
// tables after FROM, JOIN, INTO, UPDATE and MERGE, and the functions called
// in expressions.

using TProcessedMode = TDependencyExtract2::TProcessedMode;
using enum TDependencyExtract2::TProcessedMode;

namespace {

// A word written in the source: its length is known without scanning it.
template <size_t N>
bool Is(const QString& Token, const char16_t (&Word)[N])
{
    // N counts the literal's terminating null, so the view takes N - 1 characters: for u"from", N
    // is 5 and four characters are compared.
    return SameText(Token, QStringView(Word, qsizetype(N - 1)));
}

// Case-insensitive test against a fixed list of lock and read hints. FromToFunction uses it to
// tell FROM t (NOLOCK) apart from a call of a table-valued function t(...).
bool IsTableHint(const QString& Token)
{
    static const QStringList hints = {"NOLOCK",   "READUNCOMMITTED", "UPDLOCK", "REPEATABLEREAD", "SERIALIZABLE",
                                      "READCOMMITTED", "TABLOCK", "TABLOCKX", "PAGLOCK",        "ROWLOCK",
                                      "NOWAIT",   "READPAST",        "XLOCK",   "SNAPSHOT",       "NOEXPAND"};
    return hints.contains(Token, Qt::CaseInsensitive);
}

} // namespace

// Reads a column list as a "select" clause. WHERE, GROUP, ORDER, ON and OUTPUT all come here as
// well, so the names in those clauses are recorded as columns.
void TDependencyExtract2::SelectMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    ClauseLoop(u"select", nkColumn, QString(), currentToken, Processed);
}

void TDependencyExtract2::WhereMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    SelectMode(QString(), currentToken, Processed);
}

void TDependencyExtract2::GroupMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    SelectMode(QString(), currentToken, Processed);
}

void TDependencyExtract2::OrderMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // ORDER BY inside OVER (...) is part of the window.
    if (!IsInPopList(u"over", 2)) {
        SelectMode(QString(), currentToken, Processed);
    }
}

// HAVING is replaced by a comma, so the caller sees a separator instead of the keyword and the
// condition's names are read by the clause that is already running.
void TDependencyExtract2::HavingMode(QStringView, QString& currentToken, TProcessedMode&)
{
    currentToken = QStringLiteral(",");
}

void TDependencyExtract2::UnionMode(QStringView, QString&, TProcessedMode& Processed)
{
    // UNION, EXCEPT and INTERSECT end the select part only while a select is open somewhere.
    // Elsewhere the state is left as it is and the word passes.
    if (InPopList(u"select", false)) {
        Processed = pmEnd;
    }
}

void TDependencyExtract2::FromMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // After FETCH or a type, FROM and INTO name no table (FETCH NEXT FROM c INTO @v): the word is
    // dropped and reading goes on with pmCheck.
    if (IsLastPop(u"fetch") || IsLastPop(u"udt")) {
        Processed = pmCheck;
        currentToken.clear();
        return;
    }
    // JOIN ... USING (a, b): the bracketed column list is skipped whole. When no bracket follows,
    // SkipJoinColumns puts the token back and USING falls through to an ordinary FROM list.
    if (IsLastPop(u"from") && Is(currentToken, u"using") && SkipJoinColumns()) {
        currentToken.clear();
        return;
    }
    ClauseLoop(u"from", nkTable, QString(), currentToken, Processed);
    // Inside DELETE ... FROM the list is read as tables and then pmIgnore is handed back;
    // DeleteMode's loop turns that into pmCheck and reads on.
    if (IsLastPop(u"deletefrom")) {
        Processed = pmIgnore;
    }
}

void TDependencyExtract2::IntoMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"fetch") || IsLastPop(u"udt")) {
        Processed = pmCheck;
        currentToken.clear();
        return;
    }
    if (FCvtFrom == ctMySQL && (IsLastPop(u"select") || (IsLastPop(u"from") && InPopList(u"select", false)))) {
        // SELECT ... INTO of MySQL fills variables, also when it follows
        // the FROM list.
        ClauseLoop(u"into", nkOwnName, QString(), currentToken, Processed);
        return;
    }
    // Marks the next name as a target, so a table named like a built-in (INSERT INTO log) is read
    // as a name by SystemFunction, which clears the flag.
    FTargetName = true;
    ClauseLoop(u"into", nkTable, QString(), currentToken, Processed);
    if (IsLastPop(u"deletefrom")) {
        Processed = pmIgnore;
    }
}

void TDependencyExtract2::OnMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    if (!InPopList(u"from", false)) {
        if (IsLastPop(u"trigger") || IsLastPop(u"index") ||
            (IsLastPop(u"triggeraction") && InPopList(u"trigger", false))) {
            // The table of a trigger or an index.
            do {
                // Reads after ON with no buffer. The first state other than pmCheck leaves the
                // handler with that state; otherwise each name is recorded as a table until pmEnd
                // or end of text.
                ProcessNextToken(QString(), Processed, false, currentToken);
                if (Processed != pmCheck) {
                    return;
                }
                ReadReferenceName(Processed, currentToken, nkTable);
            } while (!AtEOF && Processed != pmEnd);
            return;
        }
        // Outside FROM, and outside trigger, index and table contexts, ON is ignored and the token
        // stays for the caller.
        if (!InPopList(u"table", false)) {
            return;
        }
    }
    // A join condition, or ON within a table definition: its names are columns.
    SelectMode(QString(), currentToken, Processed);
}

void TDependencyExtract2::TopMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Only TOP directly under SELECT or INSERT is read here; elsewhere the word passes untouched.
    if (!IsLastPop(u"select") && !IsLastPop(u"insert")) {
        return;
    }
    {
        const TConstruct top(*this, u"top");
        ProcessNextToken(buffer, Processed, false, currentToken);
        ProcessNextToken(buffer, Processed, false, currentToken);
    }
    // A pmEnd raised while reading the TOP part ends only that part: the token is dropped and
    // pmCheck returned, so the select list after it reads on.
    if (Processed == pmEnd) {
        currentToken.clear();
        Processed = pmCheck;
    }
}

void TDependencyExtract2::TiesMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // Only WITH TIES is handled: TIES is dropped and pmBreak is returned to the reading that WITH
    // started. Elsewhere the word passes.
    if (IsLastPop(u"with")) {
        currentToken.clear();
        Processed = pmBreak;
    }
}

void TDependencyExtract2::WithMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // After blank words, or in a view's select, WITH ends the statement part. Processed is set to
    // pmEnd here and the tests below still run.
    if (IsLastPop(u"blank") || (IsLastPop(u"select") && InPopList(u"view", false))) {
        currentToken.clear();
        Processed = pmEnd;
    }
    if (IsLastPop(u"masked")) {
        Processed = pmIgnore;
        return;
    }
    // Constructs whose WITH carries options or hints rather than common table expressions. Any one
    // of them as the last construct sends WITH down the hint path below.
    static const std::initializer_list<QStringView> clauseOwners = {
        u"from", u"into", u"merge", u"params", u"constraint", u"primary",
        u"procedure", u"trigger", u"returns", u"view", u"begin", u"column"};
    bool ownedByClause = false;
    for (QStringView owner : clauseOwners) {
        ownedByClause = ownedByClause || IsLastPop(owner);
    }
    if (!ownedByClause && !InPopList(u"table", false)) {
        // Common table expressions of a statement inside a body.
        const TConstruct with(*this, u"with");
        ClauseLoopBody(nkColumn, buffer, currentToken, Processed);
        return;
    }
    // Table hints, index or view options, WITH CHECK.
    bool bracketed = false;
    {
        const TConstruct with(*this, u"with");
        ProcessNextToken(buffer, Processed, false, currentToken);
        // Remembers whether the first token after WITH was "(". A ")" left in currentToken after
        // the skip then means a whole bracketed list was passed.
        bracketed = IsCharToken(currentToken, u'(');
        if (!AtEOF && Processed != pmEnd) {
            SkipUntilBreak(buffer, currentToken, Processed);
        }
    }
    if (bracketed && IsCharToken(currentToken, u')')) {
        // Owners other than FROM and INTO, such as index or view options, get only pmIgnore, so
        // their own loops continue with nothing left to read from this WITH.
        if (IsLastPop(u"from") || IsLastPop(u"into")) {
            // The table name before the hint reads on.
            Processed = pmCheck;
            currentToken.clear();
        } else {
            Processed = pmIgnore;
        }
    }
}

void TDependencyExtract2::AsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // The AS that ends a routine's header.
    const auto inRoutine = [this] { return InPopList(u"procedure", false) || InPopList(u"func", false); };
    // An AS that follows a header part ends the header with pmEnd. This covers AS after a blank
    // word, PROCEDURE or RETURNS, after parameters or a WITH option inside a procedure or
    // function, and after a column or table of a RETURNS definition.
    if (IsLastPop(u"blank") || IsLastPop(u"procedure") || IsLastPop(u"returns") ||
        ((IsLastPop(u"params") || IsLastPop(u"with")) && inRoutine()) ||
        ((IsLastPop(u"column") || IsLastPop(u"table")) && InPopList(u"returns", false))) {
        Processed = pmEnd;
        return;
    }
    // SEQUENCE ... AS type and GENERATED ... AS are left untouched here.
    if (IsLastPop(u"sequence") || IsLastPop(u"generated")) {
        return;
    }
    if (IsLastPop(u"select") || IsLastPop(u"from") || IsLastPop(u"into") || IsLastPop(u"over") ||
        IsLastPop(u"merge") || IsLastPop(u"subitem")) {
        // The alias.
        ProcessNextToken(buffer, Processed, true, currentToken);
        if (IsLastPop(u"from")) {
            NoteTableAlias(currentToken);
        }
        if (IsLastPop(u"from") && Processed != pmEnd && !AtEOF) {
            SkipColumnAliases();
        }
        currentToken.clear();
    } else if (IsLastPop(u"column")) {
        // AS inside a column definition starts a computed column.
        ComputedColumnMode(buffer, currentToken, Processed);
    }
}

void TDependencyExtract2::IsMode(QStringView, QString& currentToken, TProcessedMode&)
{
    // In a function header IS is rewritten to "as", so the caller reads it as the AS of the
    // header; elsewhere the word is dropped.
    if (IsLastPop(u"function")) {
        currentToken = QStringLiteral("as");
    } else {
        currentToken.clear();
    }
}

// Reads the whole window part under an over construct. The variable name holds the last word read,
// so a word followed by "(" becomes a call: in ORDER BY f(x), FunctionArgsMode records f and reads
// x as a column. pmIgnore and pmBreak from inner reads are turned back into pmCheck, so only pmEnd
// or end of text ends the loop. Afterwards the caller always gets pmCheck with an empty token.
void TDependencyExtract2::OverMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct over(*this, u"over");
        QString name;
        do {
            ProcessNextToken(name, Processed, false, currentToken);
            if (Processed == pmCheck) {
                if (!IsCharToken(currentToken, u'(') || name.isEmpty()) {
                    name = currentToken;
                } else {
                    FunctionArgsMode(name, currentToken, Processed);
                }
            } else if (Processed == pmIgnore || Processed == pmBreak) {
                Processed = pmCheck;
            }
        } while (!AtEOF && Processed != pmEnd);
    }
    currentToken.clear();
    Processed = pmCheck;
}

void TDependencyExtract2::PivotMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // A token that has already been turned into a comma, or cleared, is left alone. Otherwise
    // every token of the PIVOT part is read under a pivot construct until a state other than
    // pmCheck appears or the text ends.
    if (IsCharToken(currentToken, u',') || currentToken.isEmpty()) {
        return;
    }
    const TConstruct pivot(*this, u"pivot");
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
    } while (Processed == pmCheck && !AtEOF);
}

void TDependencyExtract2::OptionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct option(*this, u"option");
        // The OPTION part is skipped whole. Afterwards a DELETE anywhere among the open constructs
        // makes OPTION end the statement part with pmEnd; elsewhere pmIgnore lets the caller read
        // on.
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (!AtEOF && Processed != pmEnd) {
            SkipUntilBreak(buffer, currentToken, Processed);
        }
    }
    Processed = InPopList(u"delete", false) || InPopList(u"deletefrom", false) ? pmEnd : pmIgnore;
}

void TDependencyExtract2::OutputMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // OUTPUT of an INSERT or a DELETE, or inside an INSERT's FROM or INTO, lists columns and is
    // read as a select list.
    if (IsLastPop(u"insert") || IsLastPop(u"delete") || IsLastPop(u"deletefrom") ||
        ((IsLastPop(u"from") || IsLastPop(u"into")) && InPopList(u"insert", false))) {
        SelectMode(QString(), currentToken, Processed);
    } else {
        // The OUTPUT mark of a parameter.
        currentToken.clear();
    }
}

void TDependencyExtract2::InsertMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"triggeraction")) {
        // An event word of a trigger.
        currentToken.clear();
        Processed = pmCheck;
        return;
    }
    // WHEN NOT MATCHED THEN INSERT has no target.
    DataChangeLoop(LiteralWord(u"insert"), IsLastPop(u"matched"), buffer, currentToken, Processed);
}

void TDependencyExtract2::UpdateMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // An event word of a trigger, as in AFTER UPDATE, is dropped just as in InsertMode.
    if (IsLastPop(u"triggeraction")) {
        currentToken.clear();
        Processed = pmCheck;
        return;
    }
    DataChangeLoop(LiteralWord(u"update"), false, buffer, currentToken, Processed);
}

void TDependencyExtract2::MergeMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    DataChangeLoop(LiteralWord(u"merge"), false, buffer, currentToken, Processed);
}

// Reads an INSERT, UPDATE or MERGE to the end of its part. The first name read with pmCheck is the
// target table and every later one is a column. For UPDATE it also collects FROM aliases in a
// local TUpdateAliases, so a target that turns out to be only an alias can be removed again at the
// end. pmIgnore reads on, and pmBreak stops the loop with pmCheck.
void TDependencyExtract2::DataChangeLoop(const QString& Word, bool NoTarget, QStringView buffer,
                                         QString& currentToken, TProcessedMode& Processed)
{
    const TConstruct construct(*this, Word);
    TUpdateAliases aliases;
    // The outer pointer is kept and restored after the loop, so an UPDATE read inside another one
    // collects its aliases into its own list.
    TUpdateAliases* const outerAliases = FUpdateAliases;
    const bool update = Word == u"update";
    if (update) {
        FUpdateAliases = &aliases;
    }
    bool firstCall = true;
    bool targetRead = false;
    do {
        // FTargetName is on only until the target has been read, so a target named like a built-in
        // reaches SystemFunction as a name.
        FTargetName = !targetRead && !NoTarget;
        ProcessNextToken(buffer, Processed, false, currentToken);
        // With NoTarget, the token from the first read is dropped and reading goes on with
        // pmCheck.
        if (firstCall && NoTarget) {
            Processed = pmCheck;
            currentToken.clear();
        }
        firstCall = false;
        if (Processed == pmCheck) {
            if (!targetRead) {
                // The target table; the names after it are columns.
                targetRead = true;
                const int before = FTables.Count();
                ReadReferenceName(Processed, currentToken, nkTable);
                // Trace: in UPDATE u SET c = 1 FROM Users AS u, u is recorded at index before and,
                // having no dot, becomes Target. AsMode then notes u as a FROM alias through
                // FUpdateAliases, and the test after the loop removes u from FTables. A dotted
                // name such as dbo.Users is never taken as Target.
                if (update && FTables.Count() > before && !FTables[before].contains(u'.')) {
                    // A name read here for the first time may be an alias of the FROM part.
                    aliases.Target = FTables[before];
                }
                // A ";" right after the target keeps the state ReadReferenceName returned, so the
                // statement can end there. Anything else resets the state to pmCheck to go on with
                // the columns.
                if (!IsCharToken(currentToken, u';')) {
                    Processed = pmCheck;
                }
            } else {
                ReadReferenceName(Processed, currentToken, nkColumn);
            }
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
    FUpdateAliases = outerAliases;
    // The target is removed only when it equals a noted alias by SameText and TargetIsTable is not
    // set.
    if (!aliases.Target.isEmpty() && !aliases.TargetIsTable &&
        std::any_of(aliases.Aliases.cbegin(), aliases.Aliases.cend(),
                    [&](const QString& Alias) { return SameText(Alias, aliases.Target); })) {
        RemoveTable(FTables.IndexOf(aliases.Target));
    }
}

void TDependencyExtract2::NoteTableAlias(const QString& Alias)
{
    // Aliases are collected only while an UPDATE is being read. Empty ones are skipped, and the
    // rest are stored unquoted for the comparison with the target.
    if (FUpdateAliases != nullptr && !Alias.isEmpty()) {
        FUpdateAliases->Aliases.append(UnquotedText(Alias));
    }
}

// Trigger event words, and the DELETE of MERGE's WHEN MATCHED THEN DELETE, are dropped. Any other
// DELETE is read under a delete construct, and count tracks its shape. In DELETE FROM t WHERE x =
// 1, FROM makes count 1; t then hits neither test (count is below 2 and not 0), so it is read as
// the table and count becomes 3, which makes x a column. In DELETE t ..., count is 0, so
// deletefrom is opened before t is read as the table.
void TDependencyExtract2::DeleteMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"triggeraction")) {
        currentToken.clear();
        Processed = pmCheck;
        return;
    }
    if (IsLastPop(u"merge")) {
        // WHEN MATCHED THEN DELETE.
        currentToken.clear();
        return;
    }
    {
        const TConstruct del(*this, u"delete");
        int count = 0;
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck) {
                if (Is(currentToken, u"from")) {
                    ++count;
                } else if (count >= 2) {
                    ReadReferenceName(Processed, currentToken, nkColumn);
                    ++count;
                } else {
                    if (count == 0) {
                        PopOnKept(LiteralWord(u"deletefrom"), TCurrentMode::cmNone, -1);
                    }
                    ReadReferenceName(Processed, currentToken, nkTable);
                    count = 3;
                }
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
            } else if (Processed == pmBreak) {
                Processed = pmCheck;
                break;
            }
        } while (!AtEOF && Processed != pmEnd);
        // Called after the loop in every case, including when count was never 0 and deletefrom was
        // not opened above.
        PopOff(u"deletefrom");
    }
}

void TDependencyExtract2::MatchedMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // WHEN [NOT] MATCHED conditions are read as columns under "matched", which InsertMode tests to
    // decide NoTarget.
    ClauseLoop(u"matched", nkColumn, buffer, currentToken, Processed);
}

// Each round reads a token and, when its state is pmCheck, reads one more token whose name is
// taken as a data type. The first other state, or the end of text, stops the loop. The caller then
// always gets pmEnd, so VALUES ends the part being read.
void TDependencyExtract2::ValuesMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct values(*this, u"values");
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed != pmCheck) {
                break;
            }
            ProcessNextToken(QString(), Processed, false, currentToken);
            ReadReferenceName(Processed, currentToken, nkDataType);
        } while (!AtEOF);
    }
    Processed = pmEnd;
}

void TDependencyExtract2::NextMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // FETCH NEXT FROM a cursor, OFFSET ... FETCH NEXT n ROWS.
    if (IsLastPop(u"fetch")) {
        currentToken.clear();
        return;
    }
    // Any other NEXT opens a "next" clause whose names are tables; in NEXT VALUE FOR s, VALUE
    // reaches ValueMode under that clause.
    ClauseLoop(u"next", nkTable, QString(), currentToken, Processed, true);
}

void TDependencyExtract2::ValueMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // Under NEXT, the name after FOR is recorded with the table kind.
    if (IsLastPop(u"next")) {
        // NEXT VALUE FOR: the sequence.
        ClauseLoop(u"value", nkTable, QString(), currentToken, Processed, true);
    }
    // Elsewhere a name: a column called value, the xml method .value.
}

// The whole CASE is read with NextToken under a case construct in select mode. Its names are
// columns, and pmIgnore or pmBreak from inner parts just read on. Afterwards pmIgnore hands
// control back with no token for the caller.
void TDependencyExtract2::CaseMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct caseWord(*this, u"case", TCurrentMode::cmSelect);
        do {
            NextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck) {
                ReadReferenceName(Processed, currentToken, nkColumn);
            } else if (Processed == pmIgnore || Processed == pmBreak) {
                Processed = pmCheck;
            }
        } while (!AtEOF && Processed != pmEnd);
    }
    Processed = pmIgnore;
}

void TDependencyExtract2::CommaMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // WHEN, THEN and ELSE become an ignored comma, so each branch starts a new item and the
    // keyword itself is never read as a name.
    currentToken = QStringLiteral(",");
    FCurTokenState = TTokenState::tsIgnoreToken;
    Processed = pmCheck;
}

void TDependencyExtract2::CastFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct cast(*this, u"cast");
        // The first read is done apart from the loop, with the flag set to true.
        ProcessNextToken(buffer, Processed, true, currentToken);
        bool afterAs = false;
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck) {
                if (Is(currentToken, u"as")) {
                    afterAs = true;
                } else {
                    ReadReferenceName(Processed, currentToken, afterAs ? nkDataType : nkColumn);
                    // Trace for CAST(x AS int): x is read as a column. ReadReferenceName may stop
                    // on the AS that follows the name, so afterAs is set from the token it leaves,
                    // and int is then read as a data type.
                    afterAs = Is(currentToken, u"as");
                }
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
            }
        } while (!AtEOF && Processed != pmEnd && Processed != pmBreak);
    }
    // The loop also stops at pmBreak; in every case the caller gets pmIgnore, so the cast is
    // passed over as one unit.
    Processed = pmIgnore;
}

void TDependencyExtract2::ConvertFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        // Opened under the same "cast" construct as CAST. In CONVERT(int, x, 120) the first name
        // is the target type and later names are columns. A pmIgnore before any name also uses up
        // the first position.
        const TConstruct cast(*this, u"cast");
        ProcessNextToken(buffer, Processed, true, currentToken);
        bool first = true;
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck) {
                // The target type comes first.
                ReadReferenceName(Processed, currentToken, first ? nkDataType : nkColumn);
                first = false;
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
                first = false;
            }
        } while (!AtEOF && Processed != pmEnd && Processed != pmBreak);
    }
    Processed = pmIgnore;
}

void TDependencyExtract2::ContainsTableFunction(QStringView buffer, QString& currentToken,
                                                TProcessedMode& Processed)
{
    {
        // In CONTAINSTABLE(Docs, Body, 'w') the first name is the searched table and later names
        // are columns. Empty tokens are passed over, and a pmIgnore also uses up the first
        // position.
        const TConstruct cast(*this, u"cast");
        bool first = true;
        do {
            ProcessNextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck && !currentToken.isEmpty()) {
                ReadReferenceName(Processed, currentToken, first ? nkTable : nkColumn);
                first = false;
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
                first = false;
            }
        } while (!AtEOF && Processed != pmEnd && Processed != pmBreak);
    }
    Processed = pmIgnore;
}

void TDependencyExtract2::SystemFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // A part after a dot (dbo.Log) is a name, never a built-in call, and so
    // is the target of INSERT or UPDATE (INSERT INTO log (...)).
    if (IsLastPop(u"datatypedetail") || (FFromName && buffer.endsWith(u'.')) || FTargetName) {
        // The target mark is cleared on every one of these exits, so it spares a single word.
        FTargetName = false;
        return;
    }
    const QString word = currentToken;
    const TConstruct sysFunction(*this, u"sysfunction");
    // Set only for the single read of the next token, so the code reading that token can see which
    // built-in word came before it.
    FActiveSysFunc = true;
    FSysFuncName = word;
    ProcessNextToken(QString(), Processed, false, currentToken);
    FActiveSysFunc = false;
    if (FSysFuncName.isEmpty()) {
        // Followed by "(": the call was read, and no function is recorded.
        return;
    }
    // The word is used as a name (a column called year, a table dbo.Log):
    // hand it back to the caller as a name part, and read the token after
    // it again, so that it is dispatched, or ends the text, as usual.
    FSysFuncName.clear();
    // The token read ahead is read again, and AtEOF is reset because that token may have been the
    // last one. With the word restored in currentToken as an identifier, pmCheck makes the caller
    // take it as a name part.
    FLex->RevertToStart();
    AtEOF = false;
    currentToken = word;
    FCurTokenState = TTokenState::tsIdentifier;
    Processed = pmCheck;
}

// Dispatches "(" on the last open construct. After FROM with a word in the buffer it is a call or
// a hint; after FROM without one it is a join group or a derived table. In an expression it is a
// call of the buffered name, and in a column, variable or parameter definition it is a type
// detail. Anything not listed is read as a nested item.
void TDependencyExtract2::OpenBracket(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (IsLastPop(u"masked")) {
        Processed = pmIgnore;
    } else if (IsLastPop(u"from") && !buffer.isEmpty()) {
        FromToFunction(buffer, currentToken, Processed);
    } else if (IsLastPop(u"from")) {
        TableSourceMode(buffer, currentToken, Processed);
    } else if (IsLastPop(u"select") || IsLastPop(u"subitem") || IsLastPop(u"case") || IsLastPop(u"cast") ||
               IsLastPop(u"computed") || IsLastPop(u"update") || IsLastPop(u"set") || IsLastPop(u"declareinit") ||
               IsLastPop(u"sysfunction") || IsLastPop(u"function")) {
        // A call: the buffer is the function's name.
        FunctionArgsMode(buffer, currentToken, Processed);
        // Tested after the arguments have been read; a primary construct last at that point ends
        // the part with pmEnd.
        if (IsLastPop(u"primary")) {
            Processed = pmEnd;
        }
    } else if (IsLastPop(u"func")) {
        Processed = pmEnd;
    } else if (IsLastPop(u"column") || IsLastPop(u"declare") || IsLastPop(u"params")) {
        DataTypeDetailMode(buffer, currentToken, Processed);
    } else if (IsLastPop(u"with") || IsLastPop(u"openquery") || IsLastPop(u"opendatasource") ||
               IsLastPop(u"option") || IsLastPop(u"over") || IsLastPop(u"procedure")) {
        // These owners read their bracket themselves, so it is left as it is.
        return;
    } else if (IsLastPop(u"table")) {
        // Ends the table name before its column list.
        currentToken = QStringLiteral(",");
    } else if (IsLastPop(u"forceseek")) {
        currentToken.clear();
    } else if (IsLastPop(u"top")) {
        // TOP (n): the token after the bracket is read and dropped.
        ProcessNextToken(buffer, Processed, false, currentToken);
        currentToken.clear();
    } else {
        SubItemMode(buffer, currentToken, Processed);
    }
}

// Records the buffered name as a function when there is one. It then reads the arguments as
// columns under a function construct until pmEnd, pmBreak or end of text, and pmIgnore from a
// nested part reads on. The caller always gets pmIgnore back, so the call is passed over as one
// unit.
void TDependencyExtract2::FunctionArgsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (!buffer.isEmpty()) {
        AddFunctionName({buffer});
    }
    {
        const TConstruct function(*this, u"function");
        do {
            NextToken(buffer, Processed, false, currentToken);
            if (Processed == pmCheck) {
                ReadReferenceName(Processed, currentToken, nkColumn);
            } else if (Processed == pmIgnore) {
                Processed = pmCheck;
            }
        } while (!AtEOF && Processed != pmEnd && Processed != pmBreak);
    }
    Processed = pmIgnore;
}

void TDependencyExtract2::SubItemMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    {
        const TConstruct subItem(*this, u"subitem");
        ClauseLoopBody(nkColumn, buffer, currentToken, Processed);
        // pmBreak is set before the subitem construct closes, and the caller gets it back with an
        // empty token.
        Processed = pmBreak;
    }
    currentToken.clear();
}

void TDependencyExtract2::TableSourceMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // A bracket where a table stands holds a join group or a derived table:
    // a FROM list of its own up to its closing bracket.
    {
        const TConstruct group(*this, u"from");
        ClauseLoopBody(nkTable, QString(), currentToken, Processed);
    }
    if (AtEOF) {
        return;
    }
    // The alias of a derived table is no table; AS before it reads it as
    // after any table name.
    Processed = pmCheck;
    ProcessNextToken(QString(), Processed, false, currentToken);
    if (Processed == pmCheck && FCurTokenState == TTokenState::tsIdentifier && !IsCharToken(currentToken, u',') &&
        !IsCharToken(currentToken, u'(')) {
        SkipColumnAliases();
        currentToken.clear();
    }
}

bool TDependencyExtract2::SkipJoinColumns()
{
    QString word;
    ReadToken(word);
    // Only a "(" read before the end of text counts. Anything else is put back and false is
    // returned, so the caller reads USING on.
    if (!IsCharToken(word, u'(') || AtEOF) {
        UnreadToken();
        return false;
    }
    SkipBracketed();
    return true;
}

void TDependencyExtract2::SkipColumnAliases()
{
    // The column names after a table alias: AS n(c).
    QString word;
    ReadToken(word);
    // Exactly one token is taken: a "(" starts a column list that is skipped to its end, and
    // anything else is put back.
    if (IsCharToken(word, u'(')) {
        SkipBracketed();
    } else {
        UnreadToken();
    }
}

// Reads name( after FROM. An empty list makes name a function, and a table hint keeps it a table.
// Otherwise the first argument is read as a column here, and then FunctionArgsMode records the
// name and reads the remaining arguments.
void TDependencyExtract2::FromToFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    const QString name = buffer.toString();
    ProcessNextToken(QStringView(), Processed, false, currentToken);
    if (Processed == pmEnd) {
        // An empty argument list.
        AddFunction(name);
        Processed = pmIgnore;
        return;
    }
    if (IsTableHint(currentToken)) {
        // FROM t (NOLOCK): the name stays a table, read on by the caller.
        currentToken.clear();
        return;
    }
    if (Processed == pmCheck) {
        ReadReferenceName(Processed, currentToken, nkColumn);
    } else if (Processed == pmIgnore) {
        Processed = pmCheck;
    }
    FunctionArgsMode(name, currentToken, Processed);
    if (!AtEOF) {
        // The alias of a table-valued call and its column list, as in
        // T.doc.nodes('/r') n(ref).
        SkipRowsetAlias();
    }
}

void TDependencyExtract2::OpenQueryMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    // Declared at function scope, so the whole OPENQUERY call, including the first read outside
    // the loop, is read under this construct in select mode.
    const TConstruct openQuery(*this, u"openquery", TCurrentMode::cmSelect);
    ProcessNextToken(buffer, Processed, false, currentToken);
    bool first = true;
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck) {
            // The linked server first.
            ReadReferenceName(Processed, currentToken, first ? nkTable : nkColumn);
            first = false;
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            // pmBreak ends the call and hands pmCheck back, so the caller reads on after it.
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}

void TDependencyExtract2::OpenDataSourceMode(QStringView buffer, QString& currentToken,
                                             TProcessedMode& Processed)
{
    {
        const TConstruct dataSource(*this, u"opendatasource");
        // The arguments of OPENDATASOURCE or OPENROWSET are skipped whole and none is recorded.
        // The caller then reads on with pmCheck and an empty token.
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (!AtEOF && Processed != pmEnd) {
            SkipUntilBreak(buffer, currentToken, Processed);
        }
    }
    Processed = pmCheck;
    currentToken.clear();
}

void TDependencyExtract2::OpenXMLMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    bool called = false;
    {
        const TConstruct dataSource(*this, u"opends", TCurrentMode::cmSelect);
        ProcessNextToken(buffer, Processed, false, currentToken);
        // A pmBreak on the very first read means the bracketed call was read whole. Only then are
        // the rowset's WITH part and alias skipped and pmCheck handed back. Otherwise the rest is
        // skipped to its break, and the state from that skip is left.
        called = Processed == pmBreak;
        if (!called && !AtEOF && Processed != pmEnd) {
            SkipUntilBreak(buffer, currentToken, Processed);
        }
    }
    if (called && !AtEOF) {
        // The rowset's WITH schema and its alias name no object.
        SkipRowsetAlias();
        currentToken.clear();
        Processed = pmCheck;
    }
}

// Trace for OPENJSON(@j) WITH (id int) AS j(c): WITH is read, the "(" skips the schema, AS is
// passed, and j is an identifier, so it is noted as an alias and (c) is skipped. The last token
// read is put back when it is no alias.
void TDependencyExtract2::SkipRowsetAlias()
{
    QString word;
    ReadToken(word);
    if (Is(word, u"with")) {
        ReadToken(word);
        if (IsCharToken(word, u'(')) {
            SkipBracketed();
            ReadToken(word);
        }
    }
    if (Is(word, u"as")) {
        ReadToken(word);
    }
    // WordTest must give nullptr for the word, so a word it knows is not taken for an alias, and
    // neither is an end token, a comma or a bracket.
    const bool alias = !AtEOF && FCurTokenState == TTokenState::tsIdentifier && !IsEndToken(word) &&
                       !IsCharToken(word, u',') && !IsCharToken(word, u'(') && WordTest(word) == nullptr;
    if (alias) {
        NoteTableAlias(word);
        SkipColumnAliases();
    } else {
        UnreadToken();
    }
}

void TDependencyExtract2::OpenJSONMode(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    // OPENJSON is read exactly like OPENXML, with no buffered name.
    OpenXMLMode(QString(), currentToken, Processed);
}
