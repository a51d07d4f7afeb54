/*
 * Rebuilds a converted routine's body into block form for the target dialect. Run keeps the text
 * before the first top-level BEGIN, rewriting a trigger's header, and hands the rest to Block.
 * Block, Statement and StatementText walk the token list with one index passed by reference, and
 * each reader leaves it past what it consumed. IF and WHILE become THEN ... END IF and labelled
 * loops, DECLAREs move to the start of the outer block, and a row trigger's reads of inserted or
 * deleted become row references. FVariables, FLoops, FCommentsDone and the declaration lists are
 * shared across these readers, and Alerts collects each construct without an equivalent once.
 */
#include "sqltext/routine_restructure.h"

#include "sqltext/sql_tokenizer.h"

#include <algorithm>

using namespace SqlToken;
using std::size_t;

const QString TRoutineRestructurer::LineBreak = QStringLiteral("\r\n");
// The name written wherever @@fetch_status appears, matched without regard to case.
const QString TRoutineRestructurer::FetchStatus = QStringLiteral("sqlqrx_fetch_status");

namespace {

// "FETCH FIRST n ROWS ONLY" ends a query with its row limit; a cursor's
// FETCH names FROM after FIRST or NEXT.
bool IsRowLimitFetch(const TSqlTokenList& T, size_t I)
{
    // "FETCH FIRST 10 ROWS ONLY" gives true, since 10 follows FIRST; "FETCH NEXT FROM c" gives
    // false and stays a statement start.
    const size_t orientation = T.Next(I);
    return T.IsWord(I, {"fetch"}) && T.IsWord(orientation, {"first", "next"})
        && !T.IsWord(T.Next(orientation), {"from"});
}

bool IsStatementStart(const TSqlTokenList& T, size_t I)
{
    if (IsRowLimitFetch(T, I)) {
        return false;
    }
    // A row-limit FETCH is excluded so that it stays inside its query. SET also counts, and
    // SimpleEnd decides when an UPDATE's SET continues the statement.
    return T.IsWord(I, {"select", "insert", "update", "delete", "set", "declare", "if", "else", "while", "return",
                        "begin", "end", "open", "fetch", "close", "deallocate", "call", "break", "continue",
                        "commit", "rollback", "truncate", "drop", "create", "leave", "iterate", "print", "exec",
                        "execute"});
}

// A comment with text (the tokenizer ends a "--" comment's line with an
// empty one).
bool IsComment(const TSqlTokenList& T, size_t I)
{
    return (T.Kind(I) == tkLineComment || T.Kind(I) == tkBlockComment) && !T.Text(I).isEmpty();
}

} // namespace

QString SafeComment(const QString& Comment, bool OwnLine)
{
    QString body;
    if (Comment.startsWith(QLatin1String("--"))) {
        body = Comment.mid(2);
        while (!body.isEmpty() && (body.back() == QLatin1Char('\n') || body.back() == QLatin1Char('\r'))) {
            body.chop(1);
        }
        if (OwnLine) {
            return QStringLiteral("-- ") + body.trimmed();
        }
    } else {
        body = Comment.mid(2, Comment.endsWith(QLatin1String("*/")) ? Comment.size() - 4 : -1);
    }
    body.replace(QLatin1String("/*"), QLatin1String("/ *")).replace(QLatin1String("*/"), QLatin1String("* /"));
    if (body.startsWith(QLatin1Char('!')) || body.startsWith(QLatin1String("M!"))) {
        body.prepend(QLatin1Char(' '));
    }
    return QStringLiteral("/*") + body + QStringLiteral("*/");
}

TRoutineRestructurer::TRoutineRestructurer(const QString& Converted, TCvtType Target, bool IsProcedure,
                                           QStringList& Alerts)
    : T(Converted, Target), FIsProcedure(IsProcedure), FAlerts(Alerts)
{
}

QString TRoutineRestructurer::Run()
{
    size_t begin = 0;
    int depth = 0;
    for (; begin < T.Size(); ++begin) {
        // Parentheses are counted so that a BEGIN inside a parenthesised header part is not taken
        // for the body's start.
        depth += T.IsChar(begin, u'(') ? 1 : T.IsChar(begin, u')') ? -1 : 0;
        if (depth == 0 && T.IsWord(begin, {"begin"})) {
            break;
        }
    }
    if (begin >= T.Size()) {
        return T.Join();
    }
    QString header = T.Join(0, begin).trimmed();
    // Both "CREATE TRIGGER" and a text starting with TRIGGER are recognised.
    if (T.IsWord(T.Next(0), {"trigger"}) || T.IsWord(0, {"trigger"})) {
        header = TriggerHeaderAt(begin);
    }
    size_t i = begin;
    const QString body = Block(i, 0);
    // The outer END must be found and be the last token read; anything left after it also counts
    // as a misread.
    if (!FClosed || i < T.Size()) {
        // Blocks that do not close where they should: the text is left as
        // converted rather than rebuilt from a misreading.
        Alert(QStringLiteral("a body whose blocks could not be read for %1").arg(TargetName()));
        return T.Join();
    }
    return Assemble(header, body);
}

void TRoutineRestructurer::Alert(const QString& Construct)
{
    if (!FAlerts.contains(Construct)) {
        // Each construct is reported once, however often it occurs.
        FAlerts.append(Construct);
    }
}

// CREATE TRIGGER name ON table FOR|AFTER|INSTEAD OF events.
QString TRoutineRestructurer::TriggerHeaderAt(size_t Begin)
{
    // Header words are found by position before Begin: ON first, then the first FOR, AFTER or
    // INSTEAD after it. If either is missing, the header is kept as it is.
    size_t on = 0;
    while (on < Begin && !T.IsWord(on, {"on"})) {
        ++on;
    }
    size_t when = on;
    while (when < Begin && !T.IsWord(when, {"for", "after", "instead"})) {
        ++when;
    }
    if (on >= Begin || when >= Begin) {
        return T.Join(0, Begin).trimmed();
    }
    const QString head = T.Join(0, on).trimmed();
    const QString table = T.Join(on + 1, when).trimmed();
    QString time = QStringLiteral("AFTER");
    size_t e = T.Next(when);
    // FOR and AFTER both give AFTER. INSTEAD gives BEGIN's counterpart BEFORE, with an alert, and
    // skips OF.
    if (T.IsWord(when, {"instead"})) {
        Alert(QStringLiteral("INSTEAD OF trigger"));
        time = QStringLiteral("BEFORE");
        e = T.Next(e);
    }
    QStringList events;
    // "CREATE TRIGGER trg ON dbo.t AFTER INSERT, UPDATE AS" gives head "CREATE TRIGGER trg", table
    // "dbo.t" and events INSERT and UPDATE; AS and the commas are not event words.
    for (; e < Begin; e = T.Next(e)) {
        if (T.IsWord(e, {"insert", "update", "delete"})) {
            events.append(T.Text(e).toUpper());
        }
    }
    if (events.isEmpty()) {
        return T.Join(0, Begin).trimmed();
    }
    // From here on, every statement passes through RowReferences.
    FTriggerRows = true;
    return TriggerHeader(head, time, events, table);
}

// BEGIN at I ... END; I ends past the END (and a TRY or CATCH after it).
QString TRoutineRestructurer::Block(size_t& I, int Level)
{
    const bool outer = Level == 0;
    I = T.Next(I);
    if (T.IsWord(I, {"try"})) {
        I = T.Next(I);
    }
    QStringList statements;
    // A nested BEGIN is read whole by Statement through BeginStatement, so the END found here is
    // this block's own.
    while (I < T.Size() && !T.IsWord(I, {"end"})) {
        const QString statement = Statement(I, Level + 1);
        if (!statement.isEmpty()) {
            statements.append(Indent(Level + 1) + statement);
        }
    }
    // The insert succeeds only the first time a position is seen, so comments before END are
    // emitted once. left() strips the line break and indent that LeadingComments adds after its
    // last comment.
    if (I < T.Size() && FCommentsDone.insert(I).second) {
        const QString comments = LeadingComments(I, Level + 1);
        if (!comments.isEmpty()) {
            statements.append(Indent(Level + 1)
                              + comments.left(comments.size() - LineBreak.size() - Indent(Level + 1).size()));
        }
    }
    if (outer) {
        // Only the outer block decides FClosed: it is true when an END was reached before the text
        // ran out.
        FClosed = I < T.Size();
    }
    I = T.Next(I);
    // This consumes the TRY or CATCH of END TRY or END CATCH and an optional ";".
    if (T.IsWord(I, {"try", "catch"})) {
        I = T.Next(I);
    }
    if (T.IsChar(I, u';')) {
        I = T.Next(I);
    }
    if (outer) {
        QStringList declarations;
        // These declarations are gathered by Declare while the statements above were read, so they
        // must be taken after the loop.
        for (const QString& d : BodyDeclarations()) {
            declarations.append(Indent(1) + d);
        }
        statements = declarations + statements;
    }
    // When the target has an empty statement, it fills a block that has no statements.
    if (statements.isEmpty() && !EmptyStatement().isEmpty()) {
        statements.append(Indent(Level + 1) + EmptyStatement());
    }
    QString result = QStringLiteral("BEGIN") + LineBreak;
    for (const QString& s : statements) {
        result += s + LineBreak;
    }
    return result + Indent(Level) + QStringLiteral("END");
}

// The text of tokens From to To, with the words the target spells otherwise.
QString TRoutineRestructurer::Text(size_t From, size_t To) const
{
    // Comments after the last token belong to the next statement.
    To = std::min(To, T.Size());
    // Blank tokens at the end are dropped before the text is built.
    while (To > From && T.IsBlank(To - 1)) {
        --To;
    }
    QString result;
    for (size_t k = From; k < To; ++k) {
        // "IF @@FETCH_STATUS = 0" gives "IF sqlqrx_fetch_status = 0".
        if (T.Text(k).compare(u"@@fetch_status", Qt::CaseInsensitive) == 0) {
            result += FetchStatus;
        } else if (IsComment(T, k)) {
            if (!result.isEmpty() && !result.endsWith(QLatin1Char(' '))) {
                result += QLatin1Char(' ');
            }
            // Inline comments are rewritten by SafeComment and kept between spaces, so the text
            // after them stays outside the comment.
            result += SafeComment(T.Text(k), false) + QLatin1Char(' ');
        } else if (T.IsBlank(k)) {
            // Blanks between tokens become one space.
            if (!result.endsWith(QLatin1Char(' '))) {
                result += QLatin1Char(' ');
            }
        } else {
            result += T.Text(k);
        }
    }
    return result.trimmed();
}

// The end of a simple statement that starts at From: the first ";", END,
// ELSE or word starting another statement, outside parentheses and CASE ... END.
size_t TRoutineRestructurer::SimpleEnd(size_t From) const
{
    bool selectSeen = T.IsWord(From, {"select"});
    const bool insert = T.IsWord(From, {"insert"});
    const bool update = T.IsWord(From, {"update"});
    const bool declare = T.IsWord(From, {"declare"});
    bool setSeen = false;
    size_t i = T.Next(From);
    while (i < T.Size()) {
        // A parenthesised group or CASE ... END is passed whole, so a SELECT in a subquery or an
        // END of CASE ends nothing.
        if (T.IsChar(i, u'(') || T.IsWord(i, {"case"})) {
            i = T.Next(T.PastGroup(i) - 1);
            continue;
        }
        // A ")" ends the statement when it closes a parenthesis opened before the statement.
        if (T.IsChar(i, u';') || T.IsChar(i, u')')) {
            return i;
        }
        if (IsStatementStart(T, i)) {
            const size_t prev = T.Prev(i);
            // These starts continue the statement: the first SELECT of INSERT ... SELECT, SELECT
            // after a cursor's FOR or after UNION, ALL, EXCEPT or INTERSECT, the first SET of an
            // UPDATE, and FOR UPDATE. In "UPDATE t SET a = 1 SELECT b", SET continues and SELECT
            // ends the statement.
            const bool continues =
                (T.IsWord(i, {"select"}) && ((insert && !selectSeen) || (declare && T.IsWord(prev, {"for"}))
                                             || T.IsWord(prev, {"union", "all", "except", "intersect"})))
                || (T.IsWord(i, {"set"}) && update && !setSeen)
                || (T.IsWord(i, {"update"}) && T.IsWord(prev, {"for"}));
            if (!continues) {
                return i;
            }
            selectSeen = selectSeen || T.IsWord(i, {"select"});
            setSeen = setSeen || T.IsWord(i, {"set"});
        }
        i = T.Next(i);
    }
    // Nothing ended it, so the statement runs to the end of the text.
    return T.Size();
}

// The comments between the token before I and I, each on a line of its
// own, ending with the indent of the line that follows.
QString TRoutineRestructurer::LeadingComments(size_t I, int Level) const
{
    size_t first = I;
    // The search walks back over the blank run before I, which is where the comments that precede
    // a statement sit.
    while (first > 0 && T.IsBlank(first - 1)) {
        --first;
    }
    QString result;
    for (size_t k = first; k < I; ++k) {
        if (IsComment(T, k)) {
            // Each comment is followed by a line break and the indent, so the result ends ready
            // for the next line.
            result += SafeComment(T.Text(k), true) + LineBreak + Indent(Level);
        }
    }
    return result;
}

QString TRoutineRestructurer::Statement(size_t& I, int Level)
{
    // Comments are taken only at the first visit to a position, so a statement read again does not
    // repeat them.
    const QString comments = FCommentsDone.insert(I).second ? LeadingComments(I, Level) : QString();
    const QString statement = StatementText(I, Level);
    if (statement.isEmpty() && !comments.isEmpty()) {
        // When the statement is dropped, for example SET NOCOUNT ON, its comments remain, without
        // the line break and indent that would follow them.
        return comments.left(comments.size() - LineBreak.size() - Indent(Level).size());
    }
    return comments + statement;
}

QString TRoutineRestructurer::StatementText(size_t& I, int Level)
{
    // A ";" or blank token yields nothing and moves one token on.
    if (T.IsChar(I, u';') || T.IsBlank(I)) {
        I = T.Next(I);
        return {};
    }
    if (T.IsWord(I, {"begin"})) {
        return BeginStatement(I, Level);
    }
    if (T.IsWord(I, {"if"})) {
        return IfStatement(I, Level);
    }
    if (T.IsWord(I, {"while"})) {
        return WhileStatement(I, Level);
    }
    if (T.IsWord(I, {"declare"})) {
        return Declare(I);
    }
    if (T.IsWord(I, {"break", "continue"})) {
        const bool leave = T.IsWord(I, {"break"});
        I = PastEnd(T.Next(I));
        // A BREAK or CONTINUE with no WHILE around it is reported and dropped; BreakText gets true
        // for BREAK.
        if (FLoops.empty()) {
            Alert(QStringLiteral("BREAK or CONTINUE outside a loop"));
            return {};
        }
        return BreakText(leave);
    }
    const size_t end = SimpleEnd(I);
    const size_t start = I;
    I = PastEnd(end);
    if (end == start) {
        // A stray word that ends nothing (an unmatched ")"): skipped.
        I = T.Next(start);
        return {};
    }
    return Simple(start, end, Level);
}

QString TRoutineRestructurer::Simple(size_t Start, size_t End, int Level)
{
    const size_t second = T.Next(Start);
    // Session SET options have no place in the target, so these statements produce no text.
    if (T.IsWord(Start, {"set"})
        && T.IsWord(second, {"nocount", "ansi_nulls", "quoted_identifier", "xact_abort", "rowcount", "ansi_warnings",
                             "arithabort", "ansi_padding", "concat_null_yields_null", "numeric_roundabort",
                             "dateformat", "datefirst", "language", "deadlock_priority", "lock_timeout",
                             "transaction", "implicit_transactions", "fmtonly"})) {
        return {};
    }
    if (T.IsWord(Start, {"deallocate"})) {
        return {};
    }
    if (T.IsWord(Start, {"commit", "rollback"})) {
        // Only the keyword is kept: "commit tran t1" gives "COMMIT;".
        return T.Text(Start).toUpper() + QLatin1Char(';');
    }
    QString special;
    if (SpecialStatement(Start, End, Level, special)) {
        return special;
    }
    return RowStatement(Start, End) + QLatin1Char(';');
}

// The text of a statement, a row trigger's reading its row.
QString TRoutineRestructurer::RowStatement(size_t Start, size_t End)
{
    return FTriggerRows ? RowReferences(Start, End) : Text(Start, End);
}

// A statement of a row trigger reading the inserted or deleted table:
// "FROM inserted i" goes, and "i.col" becomes the row's column.
QString TRoutineRestructurer::RowReferences(size_t Start, size_t End)
{
    for (size_t k = Start; k < End; ++k) {
        // Inserted or deleted used anywhere but after FROM or as "inserted.col" is a join, which
        // is reported and leaves the statement unchanged.
        if (T.IsWord(k, {"inserted", "deleted"}) && !T.IsWord(T.Prev(k), {"from"}) && !T.IsChar(k + 1, u'.')) {
            Alert(QStringLiteral("a join with the %1 table of a trigger").arg(T.Text(k).toLower()));
            return Text(Start, End);
        }
    }
    size_t from = Start;
    // Only a FROM at this level is looked for, since PastGroup passes parenthesised groups whole.
    while (from < End && !(T.IsWord(from, {"from"}) && T.IsWord(T.Next(from), {"inserted", "deleted"}))) {
        from = T.PastGroup(from);
    }
    if (from >= End) {
        return Text(Start, End);
    }
    const size_t table = T.Next(from);
    const QString row = RowName(T.IsWord(table, {"inserted"}));
    size_t after = T.Next(table);
    QString alias = T.Text(table);
    if (T.IsWord(after, {"as"})) {
        after = T.Next(after);
    }
    // A following identifier that is not a clause word is the alias, with or without AS.
    if (T.Kind(after) == tkIdentifier && !T.IsWord(after, {"where", "group", "order", "having", "union"})) {
        alias = T.Text(after);
        after = T.Next(after);
    }
    // Only a query that reads that one table is rewritten; a comma or JOIN after it is reported
    // instead.
    if (after < End && (T.IsChar(after, u',') || T.IsWord(after, {"join", "inner", "left", "right", "cross",
                                                                  "full", "outer"}))) {
        Alert(QStringLiteral("a join with the %1 table of a trigger").arg(T.Text(table)));
        return Text(Start, End);
    }
    // The query reading the row: its select list and the clauses after the
    // table name its columns without a table name.
    size_t select = End;
    // The scan goes back from FROM to the SELECT of the same query. A ")" raises depth, and an
    // unmatched "(" means the start of the enclosing group, where the scan stops.
    for (size_t k = from, depth = 0; k > Start; --k) {
        depth += T.IsChar(k, u')') ? 1 : 0;
        if (T.IsChar(k, u'(')) {
            if (depth == 0) {
                break;
            }
            --depth;
        }
        if (depth == 0 && T.IsWord(k, {"select"})) {
            select = k;
            break;
        }
    }
    QString result;
    for (size_t k = Start; k < End; ++k) {
        if (k == from) {
            if (!result.endsWith(QLatin1Char(' '))) {
                result += QLatin1Char(' ');
            }
            // "SELECT @x = i.a FROM inserted i WHERE i.b > 0" keeps "FROM DUAL WHERE" because a
            // clause follows. A FROM with nothing after it disappears unless FromDualAlways.
            result += after < End || FromDualAlways() ? QStringLiteral("FROM DUAL ") : QString();
            k = after - 1;
            continue;
        }
        const size_t dot = k + 1;
        // Only the alias is replaced; the dot and the column after it are copied next, giving the
        // row name, a dot and the column.
        if (T.Text(k).compare(alias, Qt::CaseInsensitive) == 0 && T.IsChar(dot, u'.')) {
            result += row;
            continue;
        }
        if (k > select && IsUnqualifiedColumn(k)) {
            result += row + QLatin1Char('.') + T.Text(k);
            continue;
        }
        if (!T.IsBlank(k)) {
            result += T.Text(k);
        } else if (!result.endsWith(QLatin1Char(' '))) {
            result += QLatin1Char(' ');
        }
    }
    return result.trimmed();
}

// A name in an expression that is neither a part of a dotted name, a call,
// a keyword nor an alias: a column of the one table read.
bool TRoutineRestructurer::IsUnqualifiedColumn(size_t K) const
{
    if (T.Kind(K) != tkIdentifier && T.Kind(K) != tkQuotedIdentifier) {
        return false;
    }
    const size_t prev = T.Prev(K);
    const size_t next = T.Next(K);
    // Neighbours are checked at K plus or minus one, so only a dot that touches the name rules it
    // out. A following "(" marks a call and a preceding AS an alias.
    if (T.IsChar(K + 1, u'.') || T.IsChar(K - 1, u'.') || T.IsChar(next, u'(') || T.IsWord(prev, {"as"})) {
        return false;
    }
    if (T.Kind(K) == tkQuotedIdentifier) {
        return true;
    }
    // Declared variables, recorded in lower case by Declare, are not columns.
    if (FVariables.count(T.Text(K).toLower()) > 0) {
        return false;
    }
    return !T.IsWord(K, {"select", "distinct", "all", "from", "where", "and", "or", "not", "as", "case", "when",
                         "then", "else", "end", "null", "is", "in", "like", "between", "exists", "escape", "true",
                         "false", "unknown", "interval", "microsecond", "second", "minute", "hour", "day", "week",
                         "month", "quarter", "year", "div", "mod", "xor", "regexp", "binary", "collate", "group",
                         "by", "order", "asc", "desc", "having", "limit", "union", "current_timestamp",
                         "current_date", "current_time", "current_user", "localtime", "localtimestamp",
                         "utc_timestamp", "utc_date", "utc_time", "new", "old", "dual", "signed", "unsigned", "char",
                         "decimal", "date", "datetime", "time", "sysdate", "systimestamp", "user", "rownum"});
}

QString TRoutineRestructurer::BeginStatement(size_t& I, int Level)
{
    const size_t next = T.Next(I);
    if (T.IsWord(next, {"tran", "transaction"})) {
        I = T.Next(next);
        // An optional transaction name is skipped only when it cannot start the next statement.
        if (T.Kind(I) == tkIdentifier && !IsStatementStart(T, I)) {
            I = T.Next(I);
        }
        I = PastEnd(I);
        return BeginTransactionText();
    }
    if (T.IsWord(next, {"catch"})) {
        // The error handler has no equivalent (reported); its block goes.
        Block(I, Level);
        return {};
    }
    return Block(I, Level) + QLatin1Char(';');
}

// The condition of an IF or WHILE: up to the statement it governs.
QString TRoutineRestructurer::Condition(size_t& I)
{
    const size_t start = T.Next(I);
    size_t i = start;
    // "IF EXISTS (SELECT 1) SET @b = 1" gives the condition "EXISTS (SELECT 1)": the group is
    // passed whole, and SET ends it.
    while (i < T.Size() && !IsStatementStart(T, i)) {
        i = T.Next(T.PastGroup(i) - 1);
    }
    I = i;
    return Text(start, i);
}

// The one statement an IF, ELSE or WHILE governs.
QString TRoutineRestructurer::Governed(size_t& I, int Level)
{
    QString statement;
    // Statements that produce nothing are passed over until one yields text, but END and ELSE stop
    // the search.
    while (I < T.Size() && statement.isEmpty() && !T.IsWord(I, {"end", "else"})) {
        statement = Statement(I, Level);
    }
    if (statement.isEmpty()) {
        statement = EmptyStatement();
    }
    return Indent(Level) + statement;
}

QString TRoutineRestructurer::IfStatement(size_t& I, int Level)
{
    QString condition = Condition(I);
    QString before;
    // PrepareCondition may rewrite the condition and put text in before, which is written ahead of
    // the IF.
    PrepareCondition(false, Level, condition, before);
    QString result = before + QStringLiteral("IF ") + condition + QStringLiteral(" THEN") + LineBreak
        + Governed(I, Level + 1) + LineBreak;
    if (T.IsWord(I, {"else"})) {
        I = T.Next(I);
        // An "ELSE IF" reaches IfStatement again through Governed and nests within this ELSE.
        result += Indent(Level) + QStringLiteral("ELSE") + LineBreak + Governed(I, Level + 1) + LineBreak;
    }
    return result + Indent(Level) + QStringLiteral("END IF;");
}

QString TRoutineRestructurer::WhileStatement(size_t& I, int Level)
{
    // Each loop gets its own numbered label, sqlqrx_loop1, sqlqrx_loop2 and so on.
    const QString label = QStringLiteral("sqlqrx_loop%1").arg(++FLoopCount);
    QString condition = Condition(I);
    QString before;
    PrepareCondition(true, Level, condition, before);
    // The label is on FLoops only while the body is read, so a BREAK or CONTINUE in the body finds
    // its loop.
    FLoops.push_back(label);
    const QString body = Governed(I, Level + 1);
    FLoops.pop_back();
    return before + WhileText(label, condition, body, Level);
}

// DECLARE a type [= value], b type ...; DECLARE c CURSOR FOR query. The
// declarations move to the start of the body; a value is set where the
// DECLARE stood.
QString TRoutineRestructurer::Declare(size_t& I)
{
    const size_t end = SimpleEnd(I);
    const size_t start = T.Next(I);
    I = PastEnd(end);
    QStringList sets;
    size_t item = start;
    // k jumps group by group, so the comma inside decimal(10, 2) does not end an item. At end, the
    // last item is processed and the loop exits.
    for (size_t k = start; k <= end; k = k < end ? T.PastGroup(k) : end + 1) {
        if (k < end && !T.IsChar(k, u',')) {
            continue;
        }
        const size_t name = item;
        FVariables.insert(T.Text(name).toLower());
        size_t typeAt = T.Next(name);
        if (T.IsWord(typeAt, {"as"})) {
            typeAt = T.Next(typeAt);
        }
        if (T.IsWord(typeAt, {"cursor"})) {
            FCursors = true;
            size_t forAt = typeAt;
            while (forAt < end && !T.IsWord(forAt, {"for"})) {
                forAt = T.Next(forAt);
            }
            // A cursor ends the DECLARE; its query runs from after FOR to the statement end.
            FCursorDeclarations.append(CursorDeclaration(T.Text(name), Text(T.Next(forAt), end)));
            break;
        }
        if (T.IsWord(typeAt, {"table"})) {
            Alert(QStringLiteral("table variable %1").arg(T.Text(name)));
        }
        size_t eq = typeAt;
        while (eq < k && !T.IsChar(eq, u'=')) {
            eq = T.PastGroup(eq);
        }
        // "DECLARE @a int = 5, @b varchar(10)" records the declarations "@a int" and "@b
        // varchar(10)" and returns the assignment of 5 to @a. A DECLARE with no values returns an
        // empty text and leaves no line.
        FDeclarations.append(VariableDeclaration(T.Text(name), Text(typeAt, std::min(eq, k))));
        if (eq < k) {
            sets.append(Assignment(T.Text(name), Text(T.Next(eq), k)));
        }
        item = T.Next(k);
    }
    return sets.join(LineBreak);
}
