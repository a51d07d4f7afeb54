#include "sqltext/dialect_rewrites.h"

#include "sqltext/sql_token_list.h"
#include "sqltext/sql_tokenizer.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

using namespace SqlToken;

// Rewrites of a SQL Server text before it is converted for MySQL or Oracle.

namespace {

using std::size_t;

enum class TOperandType { Unknown, Text, Number, Date };

bool IsOneOfWords(const QString& Word, std::initializer_list<const char*> Words)
{
    for (const char* w : Words) {
        if (Word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Words that never start an operand of an expression.
bool IsClauseKeyword(const QString& Word)
{
    return IsOneOfWords(Word, {"select", "from", "where", "and", "or", "not", "as", "then", "else", "when", "end",
                               "on", "set", "return", "in", "like", "is", "between", "by", "having", "if", "while",
                               "distinct", "top", "values", "into", "union", "all", "exists", "declare", "begin",
                               "print", "join", "order", "group", "inner", "outer", "cross", "full", "with", "case",
                               "insert", "update", "delete", "exec", "execute", "null", "asc", "desc", "escape",
                               "over", "partition", "percent", "ties", "for", "open", "fetch", "close",
                               "deallocate", "next", "cursor", "output", "out"});
}

// Words that start a new statement in a SQL Server body.
bool IsStatementStart(const QString& Word)
{
    return IsOneOfWords(Word, {"select", "insert", "update", "delete", "set", "declare", "if", "else", "while",
                               "return", "begin", "end", "open", "fetch", "close", "deallocate", "exec", "execute",
                               "print", "go", "raiserror", "throw", "commit", "rollback", "break", "continue",
                               "truncate", "merge", "waitfor", "goto"});
}

constexpr std::initializer_list<const char*> TextTypes = {"char", "varchar", "nchar", "nvarchar", "text", "ntext",
                                                          "sysname"};
constexpr std::initializer_list<const char*> NumberTypes = {"int", "bigint", "smallint", "tinyint", "decimal",
                                                            "numeric", "money", "smallmoney", "float", "real", "bit"};
constexpr std::initializer_list<const char*> DateTypes = {"date", "datetime", "datetime2", "smalldatetime",
                                                          "datetimeoffset"};

class TSqlServerRewriter {
public:
    TSqlServerRewriter(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo, QStringList& Alerts)
        : T(Script, CvtFrom), FFrom(CvtFrom), FTo(CvtTo), FAlerts(Alerts)
    {
    }

    // An Oracle text for MySQL: "||" joins texts, which MySQL spells CONCAT.
    QString RunOracle() { return Expressions(0, T.Size()); }

    QString Run()
    {
        CollectVariableTypes();
        ReportUnconvertible();
        ReportSelectsWithoutInto();
        RewriteSelects();
        return Expressions(0, T.Size());
    }

private:
    void Alert(const QString& Construct)
    {
        if (!FAlerts.contains(Construct)) {
            FAlerts.append(Construct);
        }
    }

    // The declared type of every parameter and variable: "@a int",
    // "@a AS nvarchar(10)".
    void CollectVariableTypes()
    {
        for (size_t i = 0; i < T.Size(); ++i) {
            if (T.Kind(i) != tkVariable) {
                continue;
            }
            size_t j = T.Next(i);
            if (T.IsWord(j, {"as"})) {
                j = T.Next(j);
            }
            if (T.Kind(j) == tkIdentifier || T.Kind(j) == tkQuotedIdentifier) {
                QString type = T.Text(j);
                if (type.startsWith(QLatin1Char('['))) {
                    type = type.mid(1, type.size() - 2);
                }
                // The declaration comes first; a later "@v AS type" is a CAST.
                if (!FVarTypes.contains(T.Text(i).toLower())) {
                    FVarTypes.insert(T.Text(i).toLower(), type.toLower());
                }
            }
        }
    }

    void ReportUnconvertible()
    {
        for (size_t i = 0; i < T.Size(); ++i) {
            const size_t next = T.Next(i);
            if (T.IsWord(i, {"begin"}) && T.IsWord(next, {"try", "catch"})) {
                Alert(QStringLiteral("TRY/CATCH error handling"));
            } else if (T.IsWord(i, {"set"}) && T.IsWord(next, {"rowcount"})) {
                Alert(QStringLiteral("SET ROWCOUNT"));
            } else if (T.IsWord(i, {"exec", "execute"}) && !T.IsWord(T.Prev(i), {"with"})
                       && !T.IsChar(T.Prev(i), u',')) {
                if (T.IsChar(next, u'(') || T.IsWord(next, {"sp_executesql"})) {
                    Alert(QStringLiteral("dynamic SQL run by EXEC"));
                } else if (FTo != ctOracle) {
                    // An Oracle routine calls the procedure by name (or reports the call it cannot write).
                    Alert(QStringLiteral("EXEC of a procedure (%1)").arg(T.Text(next)));
                }
            } else if (T.Kind(i) == tkSystemVariable
                       && T.Text(i).compare(u"@@fetch_status", Qt::CaseInsensitive) != 0) {
                // The routine's restructuring reads the fetch status from a variable it keeps;
                // nothing else has an equivalent.
                Alert(QStringLiteral("the system variable %1").arg(T.Text(i)));
            } else if (T.Kind(i) == tkIdentifier && T.Text(i).startsWith(QLatin1Char('#'))) {
                Alert(QStringLiteral("the temporary table %1").arg(T.Text(i)));
            } else if (T.IsWord(i, {"goto", "waitfor", "raiserror", "throw"})) {
                Alert(T.Text(i).toUpper());
            }
        }
    }

    // A routine body of Oracle cannot return rows with a bare SELECT: every
    // SELECT that is a statement of its own must select INTO variables.
    void ReportSelectsWithoutInto()
    {
        const size_t create = T.IsBlank(0) ? T.Next(0) : 0;
        if (FTo != ctOracle || !T.IsWord(create, {"create"})
            || !T.IsWord(T.Next(create), {"procedure", "proc", "function", "trigger"})) {
            return;
        }
        QString statement;
        int depth = 0;
        for (size_t i = 0; i < T.Size(); ++i) {
            depth += T.IsChar(i, u'(') ? 1 : T.IsChar(i, u')') ? -1 : 0;
            if (depth != 0 || T.Kind(i) != tkIdentifier || !IsStatementStart(T.Text(i))) {
                continue;
            }
            if (!T.IsWord(i, {"select"})) {
                statement = T.Text(i).toLower();
                continue;
            }
            const bool part = statement == QLatin1String("insert")
                || T.IsWord(T.Prev(i), {"union", "all", "except", "intersect", "for"});
            if (part) {
                continue;
            }
            statement = QStringLiteral("select");
            size_t start = T.Next(i);
            if (T.IsWord(start, {"top"})) {
                // TOP n, TOP (n) [PERCENT] [WITH TIES]
                start = T.Next(start);
                start = T.Next(T.IsChar(start, u'(') ? T.Closing(start) : start);
                start = T.IsWord(start, {"percent"}) ? T.Next(start) : start;
                start = T.IsWord(start, {"with"}) && T.IsWord(T.Next(start), {"ties"}) ? T.Next(T.Next(start)) : start;
            }
            const size_t listEnd = SelectListEnd(start, StatementEnd(i));
            // An assignment list selects INTO its variables once rewritten.
            if (!T.IsWord(listEnd, {"into"}) && !AllAssignments(SelectItems(start, listEnd))) {
                Alert(QStringLiteral("a SELECT that returns rows from the routine (Oracle selects INTO variables)"));
            }
        }
    }

    // ---- select lists and row limits ----

    void RewriteSelects()
    {
        for (size_t i = 0; i < T.Size(); ++i) {
            if (T.IsWord(i, {"select"})) {
                RewriteSelect(i);
            } else if (FTo == ctOracle && T.IsWord(i, {"from", "join"})) {
                DropTableAliasAs(i);
            } else if (FTo == ctMySQL && T.IsWord(i, {"offset"})) {
                RewriteOffsetFetch(i);
            }
        }
        if (FEdits.empty()) {
            return;
        }
        // Rebuild the token list text with the edits applied, then read it again.
        QString text;
        for (size_t i = 0; i < T.Size(); ++i) {
            const auto edit = FEdits.find(i);
            if (edit == FEdits.end()) {
                text += T.Text(i);
                continue;
            }
            text += edit->second.Before;
            if (!edit->second.Drop) {
                text += edit->second.Replace.has_value() ? *edit->second.Replace : T.Text(i);
            }
        }
        T = TSqlTokenList(text + FTail, ctSqlSvr);
        FEdits.clear();
        FTail.clear();
    }

    // Oracle writes a table alias without AS: "FROM t AS x" becomes "FROM t x".
    void DropTableAliasAs(size_t From)
    {
        for (size_t i = T.Next(From); i < T.Size(); i = T.PastGroup(i)) {
            if (T.IsChar(i, u')') || T.IsChar(i, u';')
                || T.IsWord(i, {"where", "group", "order", "having", "on", "union", "except", "intersect", "join",
                                "inner", "left", "right", "full", "cross", "outer", "for", "option", "with"})
                || (T.Kind(i) == tkIdentifier && IsStatementStart(T.Text(i)))) {
                return;
            }
            if (T.IsWord(i, {"as"})) {
                FEdits[i].Drop = true;
                if (T.IsBlank(i + 1)) {
                    FEdits[i + 1].Drop = true;
                }
            }
        }
    }

    // The end of the statement of the SELECT at Select: the token it stops
    // before, at the SELECT's own depth.
    size_t StatementEnd(size_t Select) const
    {
        size_t i = T.Next(Select);
        while (i < T.Size()) {
            if (T.IsChar(i, u'(') || T.IsWord(i, {"case"})) {
                i = T.PastGroup(i);
                continue;
            }
            if (T.IsChar(i, u')') || T.IsChar(i, u';')) {
                return i;
            }
            if (T.Kind(i) == tkIdentifier) {
                const size_t prev = T.Prev(i);
                const bool unionBranch = T.IsWord(prev, {"union", "all", "except", "intersect"});
                if (T.IsWord(i, {"select"}) && unionBranch) {
                    i = T.Next(i);
                    continue;
                }
                if (IsStatementStart(T.Text(i)) || T.IsWord(i, {"for", "option"})
                    || (T.IsWord(i, {"with"}) && T.IsWord(T.Next(i), {"check"}))) {
                    return i;
                }
            }
            i = T.Next(i);
        }
        return T.Size();
    }

    // The first token that ends the select list of the SELECT at Select.
    size_t SelectListEnd(size_t From, size_t End) const
    {
        for (size_t i = From; i < End; i = T.PastGroup(i)) {
            if (T.IsWord(i, {"from", "into", "where", "group", "order", "having", "union", "except", "intersect"})) {
                return i;
            }
        }
        return End;
    }

    void RewriteSelect(size_t Select)
    {
        const size_t end = StatementEnd(Select);
        size_t i = T.Next(Select);
        if (T.IsWord(i, {"all", "distinct"})) {
            i = T.Next(i);
        }
        if (T.IsWord(i, {"top"})) {
            i = RewriteTop(i, end);
        }
        const size_t listEnd = SelectListEnd(i, end);
        const std::vector<TItem> items = SelectItems(i, listEnd);
        if ((FTo == ctOracle || FTo == ctMySQL) && AllAssignments(items)) {
            RewriteAssignments(items, listEnd, end);
            return;
        }
        for (const TItem& item : items) {
            RewriteSelectItem(item.From, item.To);
        }
    }

    // An item of a select list: its first token and the "," or list end after it.
    struct TItem {
        size_t From;
        size_t To;
    };

    std::vector<TItem> SelectItems(size_t From, size_t ListEnd) const
    {
        std::vector<TItem> items;
        size_t itemStart = From;
        for (size_t k = From; k <= ListEnd; k = k < ListEnd ? T.PastGroup(k) : ListEnd + 1) {
            if (k == ListEnd || T.IsChar(k, u',')) {
                items.push_back({itemStart, k});
                itemStart = T.Next(k);
            }
        }
        return items;
    }

    // "@v = expression": a variable assigned from the query's row.
    bool IsAssignment(const TItem& Item) const
    {
        const size_t eq = T.Next(Item.From);
        return Item.From < Item.To && T.Kind(Item.From) == tkVariable && eq < Item.To && T.IsChar(eq, u'=')
            && T.Next(eq) < Item.To;
    }

    // A select list of assignments only; one mixing them with plain columns
    // is refused by SQL Server and keeps its alert.
    bool AllAssignments(const std::vector<TItem>& Items) const
    {
        return !Items.empty()
            && std::all_of(Items.begin(), Items.end(), [this](const TItem& Item) { return IsAssignment(Item); });
    }

    // "SELECT @v = a, @w = b FROM ..." becomes "SELECT a, b INTO @v, @w FROM
    // ..." (FROM DUAL where the query has no FROM), as PL/SQL and MySQL
    // routines write it. SQL Server keeps the variables when no row is
    // found and takes the last of several rows, where SELECT INTO raises an
    // error (Oracle: no row or too many; MySQL: too many, and no row sets
    // off the routine's NOT FOUND handler): reported unless the query
    // always finds exactly one row.
    void RewriteAssignments(const std::vector<TItem>& Items, size_t ListEnd, size_t End)
    {
        QStringList variables;
        QStringList expressions;
        for (const TItem& item : Items) {
            variables.append(T.Text(item.From));
            const size_t expression = T.Next(T.Next(item.From));
            expressions.append(T.Join(expression, T.Prev(item.To) + 1));
            for (size_t k = item.From; k < expression; ++k) {
                FEdits[k].Drop = true;
            }
        }
        const QString query = QStringLiteral("SELECT %1 %2").arg(expressions.join(QLatin1String(", ")),
                                                                 ListEnd < End ? T.Join(ListEnd, End) : QString());
        if (AssignedQueryMayMissRows(query)) {
            Alert(QStringLiteral("SELECT assigning %1 from a query that may find no row or more than one")
                      .arg(variables.join(QLatin1String(", "))));
        }
        const size_t last = T.Prev(Items.back().To);
        const QString dual = T.IsWord(ListEnd, {"from"}) ? QString() : QStringLiteral(" FROM DUAL");
        FEdits[last].Replace = T.Text(last) + QStringLiteral(" INTO ") + variables.join(QLatin1String(", ")) + dual;
    }

    // "+=", "-=", "*=", ... at Op, as one token or an operator and "=".
    bool IsCompoundAssignment(size_t Op, size_t To) const
    {
        const QString op = Op < To ? T.Text(Op) : QString();
        if (op.isEmpty() || !QStringLiteral("+-*/%&|^").contains(op[0])) {
            return false;
        }
        return op.size() == 2 ? op[1] == u'=' : op.size() == 1 && Op + 1 < To && T.IsChar(Op + 1, u'=');
    }

    // "Total = SUM(x)" becomes "SUM(x) AS Total"; "@v = x" has no
    // equivalent in a query of the other dialects.
    void RewriteSelectItem(size_t From, size_t To)
    {
        if (From >= To) {
            return;
        }
        const size_t eq = T.Next(From);
        if (T.Kind(From) == tkVariable && IsCompoundAssignment(eq, To)) {
            Alert(QStringLiteral("SELECT %1 %2= ... assignment").arg(T.Text(From), T.Text(eq).left(1)));
            return;
        }
        if (!T.IsChar(eq, u'=') || eq >= To) {
            return;
        }
        if (T.Kind(From) == tkVariable) {
            Alert(QStringLiteral("SELECT %1 = ... assignment").arg(T.Text(From)));
            return;
        }
        if (T.Kind(From) != tkIdentifier && T.Kind(From) != tkQuotedIdentifier && T.Kind(From) != tkString) {
            return;
        }
        size_t last = T.Prev(To);
        const size_t exprStart = T.Next(eq);
        if (last == TSqlTokenList::npos || last < exprStart) {
            return;
        }
        QString alias = T.Text(From);
        if (T.Kind(From) == tkString) {
            // 'Total' = x: a string used as a name.
            alias = QLatin1Char('[') + alias.mid(1, alias.size() - 2).replace(QLatin1String("''"), QLatin1String("'")).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
        }
        for (size_t k = From; k < exprStart; ++k) {
            FEdits[k].Drop = true;
        }
        FEdits[last].Replace = T.Text(last) + QStringLiteral(" AS ") + alias;
    }

    // Drops the TOP clause and writes the target's row limit at the end of
    // the query; answers the first token after the clause.
    size_t RewriteTop(size_t Top, size_t End)
    {
        size_t i = T.Next(Top);
        QString count;
        size_t last = i;
        if (T.IsChar(i, u'(')) {
            last = T.Closing(i);
            count = T.Join(i + 1, last).trimmed();
        } else {
            count = T.Text(i);
        }
        bool percent = false;
        bool ties = false;
        size_t after = T.Next(last);
        if (T.IsWord(after, {"percent"})) {
            percent = true;
            last = after;
            after = T.Next(after);
        }
        if (T.IsWord(after, {"with"}) && T.IsWord(T.Next(after), {"ties"})) {
            ties = true;
            last = T.Next(after);
            after = T.Next(last);
        }
        for (size_t k = Top; k <= last && k < T.Size(); ++k) {
            FEdits[k].Drop = true;
        }
        if (last + 1 < T.Size() && T.IsBlank(last + 1)) {
            FEdits[last + 1].Drop = true;
        }
        if (percent && count != QLatin1String("100")) {
            Alert(QStringLiteral("TOP (%1) PERCENT").arg(count));
            return after;
        }
        if (percent) {
            return after;
        }
        if (ties) {
            Alert(QStringLiteral("TOP ... WITH TIES"));
        }
        const QString limit = FTo == ctOracle ? QStringLiteral(" FETCH FIRST %1 ROWS ONLY").arg(count)
                                             : QStringLiteral(" LIMIT %1").arg(count);
        // Before the blanks that end the query, so that a line break stays after it.
        size_t at = End;
        while (at > 0 && T.IsBlank(at - 1)) {
            --at;
        }
        if (at >= T.Size()) {
            FTail += limit;
        } else {
            FEdits[at].Before += limit;
        }
        return after;
    }

    // The ROW or ROWS that ends the count starting at From, or npos when
    // no count of a row limit starts there (a column named "offset").
    size_t RowsWordAfter(size_t From) const
    {
        for (size_t i = From; i < T.Size(); i = T.Next(T.PastGroup(i) - 1)) {
            if (T.IsWord(i, {"row", "rows"})) {
                return i > From ? i : TSqlTokenList::npos;
            }
            if (T.IsChar(i, u')') || T.IsChar(i, u';') || T.IsChar(i, u',')
                || (T.Kind(i) == tkIdentifier && (IsClauseKeyword(T.Text(i)) || IsStatementStart(T.Text(i))))) {
                return TSqlTokenList::npos;
            }
        }
        return TSqlTokenList::npos;
    }

    // The count From..To as MySQL's LIMIT takes it: a number, or a
    // variable (a routine's parameter or local variable), in brackets or
    // not; nothing for an expression.
    std::optional<QString> LimitCount(size_t From, size_t To) const
    {
        while (T.IsChar(From, u'(') && T.Closing(From) == T.Prev(To)) {
            To = T.Prev(To);
            From = T.Next(From);
        }
        if (T.Next(From) < To || (T.Kind(From) != tkInteger && T.Kind(From) != tkVariable)) {
            return std::nullopt;
        }
        return T.Text(From);
    }

    // Walking back from I inside its own brackets: whether the query has an
    // ORDER BY before I, and the token before the bracket that encloses it
    // (npos at the outermost level).
    std::pair<bool, size_t> QueryContext(size_t I) const
    {
        int depth = 0;
        bool ordered = false;
        bool queryStart = false;
        for (size_t k = T.Prev(I); k != TSqlTokenList::npos; k = T.Prev(k)) {
            if (T.IsChar(k, u')')) {
                ++depth;
            } else if (T.IsChar(k, u'(')) {
                if (depth == 0) {
                    return {ordered, T.Prev(k)};
                }
                --depth;
            } else if (depth == 0 && !queryStart) {
                // The first SELECT met belongs to the query (or its last
                // union branch), which must have its ORDER BY after it.
                if (T.IsWord(k, {"order"}) && T.IsWord(T.Next(k), {"by"})) {
                    ordered = true;
                    queryStart = true;
                } else if (T.IsWord(k, {"select"})) {
                    queryStart = true;
                }
            }
        }
        return {ordered, TSqlTokenList::npos};
    }

    // "ORDER BY ... OFFSET m ROWS [FETCH NEXT n ROWS ONLY]" becomes MySQL's
    // "ORDER BY ... LIMIT n OFFSET m" (without FETCH, the largest count
    // MySQL knows). A count MySQL cannot take as a limit, or a limit where
    // MySQL refuses one, is reported and left as written.
    void RewriteOffsetFetch(size_t Offset)
    {
        const size_t skipFrom = T.Next(Offset);
        const size_t skipRows = RowsWordAfter(skipFrom);
        if (skipRows == TSqlTokenList::npos) {
            return;
        }
        size_t last = skipRows;
        std::optional<QString> count = QStringLiteral("18446744073709551615");
        const size_t fetch = T.Next(skipRows);
        const size_t countFrom = T.Next(T.Next(fetch));
        // A cursor's FETCH statement after the query names FROM there.
        if (T.IsWord(fetch, {"fetch"}) && T.IsWord(T.Next(fetch), {"first", "next"})
            && !T.IsWord(countFrom, {"from"})) {
            const size_t fetchRows = RowsWordAfter(countFrom);
            if (fetchRows == TSqlTokenList::npos || !T.IsWord(T.Next(fetchRows), {"only"})) {
                Alert(QStringLiteral("OFFSET ... FETCH not read as a row limit (%1)")
                          .arg(T.Join(Offset, std::min(T.Size(), countFrom + 1)).simplified()));
                return;
            }
            count = LimitCount(countFrom, fetchRows);
            last = T.Next(fetchRows);
        }
        const std::optional<QString> skip = LimitCount(skipFrom, skipRows);
        const QString clause = T.Join(Offset, last + 1).simplified();
        const auto [ordered, beforeBracket] = QueryContext(Offset);
        if (!ordered) {
            Alert(QStringLiteral("%1 without ORDER BY").arg(clause));
            return;
        }
        if (T.IsWord(beforeBracket, {"in", "any", "some", "all"})) {
            Alert(QStringLiteral("%1 in an IN, ANY or ALL subquery (MySQL takes no LIMIT there)").arg(clause));
            return;
        }
        if (!skip || !count) {
            Alert(QStringLiteral("%1 with a count that MySQL's LIMIT cannot take (a number or variable)").arg(clause));
            return;
        }
        FEdits[Offset].Replace = QStringLiteral("LIMIT %1 OFFSET %2").arg(*count, *skip);
        for (size_t k = Offset + 1; k <= last; ++k) {
            FEdits[k].Drop = true;
        }
    }

    // ---- string concatenation ----

    // Past the operand starting at I (at most To), or npos when no operand
    // starts there.
    size_t PrimaryEnd(size_t I, size_t To) const
    {
        if (I >= To) {
            return TSqlTokenList::npos;
        }
        const char16_t kind = T.Kind(I);
        if (kind == u'(') {
            const size_t close = T.Closing(I);
            return close < To ? close + 1 : TSqlTokenList::npos;
        }
        switch (kind) {
        case tkString: case tkNationalString: case tkInteger: case tkFloat: case tkHexNumber: case tkVariable:
        case tkSystemVariable: case tkHexString:
            return I + 1;
        default:
            break;
        }
        if (kind == u'-' || kind == u'~') {
            return PrimaryEnd(T.Next(I), To);
        }
        if (kind != tkIdentifier && kind != tkQuotedIdentifier) {
            return TSqlTokenList::npos;
        }
        if (T.IsWord(I, {"case"})) {
            const size_t close = T.Closing(I);
            return close < To ? close + 1 : TSqlTokenList::npos;
        }
        if (kind == tkIdentifier && IsClauseKeyword(T.Text(I))) {
            return TSqlTokenList::npos;
        }
        size_t end = I + 1;
        for (;;) {
            const size_t dot = T.Next(end - 1);
            if (dot < To && T.IsChar(dot, u'.')) {
                const size_t part = T.Next(dot);
                if (part < To && (T.Kind(part) == tkIdentifier || T.Kind(part) == tkQuotedIdentifier
                                  || T.IsChar(part, u'*'))) {
                    end = part + 1;
                    continue;
                }
            }
            break;
        }
        const size_t call = T.Next(end - 1);
        if (call < To && T.IsChar(call, u'(')) {
            const size_t close = T.Closing(call);
            return close < To ? close + 1 : TSqlTokenList::npos;
        }
        return end;
    }

    TOperandType TypeOfType(const QString& Type) const
    {
        const QString base = Type.section(QLatin1Char('('), 0, 0).trimmed();
        if (IsOneOfWords(base, TextTypes)) {
            return TOperandType::Text;
        }
        if (IsOneOfWords(base, NumberTypes)) {
            return TOperandType::Number;
        }
        if (IsOneOfWords(base, DateTypes)) {
            return TOperandType::Date;
        }
        return TOperandType::Unknown;
    }

    TOperandType OperandType(size_t From, size_t To) const
    {
        size_t i = From;
        while (i < To && (T.IsChar(i, u'-') || T.IsBlank(i))) {
            ++i;
        }
        if (T.PastGroup(i) < To && !T.IsChar(i, u'(')) {
            // More than one term (a * b, a - b): arithmetic.
            const size_t after = T.Next(PrimaryEnd(i, To) - 1);
            if (after < To) {
                return TOperandType::Number;
            }
        }
        switch (T.Kind(i)) {
        case tkString: case tkNationalString: return TOperandType::Text;
        case tkInteger: case tkFloat: case tkHexNumber: return TOperandType::Number;
        case tkVariable: return TypeOfType(FVarTypes.value(T.Text(i).toLower()));
        default: break;
        }
        if (T.IsChar(i, u'(')) {
            return OperandType(i + 1, T.Closing(i));
        }
        const size_t call = T.Next(i);
        if (T.Kind(i) == tkIdentifier && (call >= To || !T.IsChar(call, u'('))
            && IsOneOfWords(T.Text(i), {"current_timestamp", "current_date", "sysdate", "systimestamp"})) {
            return TOperandType::Date;
        }
        if (T.Kind(i) != tkIdentifier || call >= To || !T.IsChar(call, u'(')) {
            return TOperandType::Unknown;
        }
        const QString name = T.Text(i);
        if (IsOneOfWords(name, {"getdate", "getutcdate", "sysdatetime", "sysutcdatetime", "sysdatetimeoffset",
                                "dateadd", "eomonth", "datefromparts", "datetimefromparts", "datetime2fromparts",
                                "smalldatetimefromparts", "todatetimeoffset", "switchoffset", "to_date",
                                "to_timestamp", "add_months", "last_day", "next_day"})) {
            return TOperandType::Date;
        }
        if (IsOneOfWords(name, {"left", "right", "upper", "lower", "ltrim", "rtrim", "trim", "substring",
                                "replace", "replicate", "str", "concat", "char", "nchar", "format", "quotename",
                                "stuff", "space", "reverse", "concat_ws", "string_agg", "datename"})) {
            return TOperandType::Text;
        }
        if (IsOneOfWords(name, {"count", "sum", "avg", "len", "datalength", "charindex", "patindex", "year", "month",
                                "day", "datediff", "datepart", "abs", "round", "floor", "ceiling", "power", "sqrt",
                                "square", "sign", "row_number", "rank", "dense_rank", "count_big"})) {
            return TOperandType::Number;
        }
        if (IsOneOfWords(name, {"cast", "convert", "try_cast", "try_convert"})) {
            const size_t close = T.Closing(call);
            size_t typeAt = T.Next(call);
            if (IsOneOfWords(name, {"cast", "try_cast"})) {
                for (size_t k = T.Next(call); k < close; k = T.PastGroup(k)) {
                    if (T.IsWord(k, {"as"})) {
                        typeAt = T.Next(k);
                    }
                }
            }
            QString type = T.Text(typeAt);
            if (type.startsWith(QLatin1Char('['))) {
                type = type.mid(1, type.size() - 2);
            }
            return TypeOfType(type);
        }
        if (IsOneOfWords(name, {"isnull", "coalesce", "nullif", "min", "max"})) {
            // The type of the first argument.
            const size_t close = T.Closing(call);
            size_t argEnd = T.Next(call);
            while (argEnd < close && !T.IsChar(argEnd, u',')) {
                argEnd = T.PastGroup(argEnd);
            }
            return OperandType(T.Next(call), argEnd);
        }
        return TOperandType::Unknown;
    }

    // Tokens From to To with the expressions inside every group rewritten.
    QString Operand(size_t From, size_t To)
    {
        QString result;
        for (size_t i = From; i < To;) {
            if (T.IsChar(i, u'(') || T.IsWord(i, {"case"})) {
                const size_t close = std::min(T.Closing(i), To);
                result += T.Text(i) + Expressions(i + 1, close);
                if (close < To) {
                    result += T.Text(close);
                }
                i = close + 1;
            } else {
                result += T.Text(i);
                ++i;
            }
        }
        return result;
    }

    QString Expressions(size_t From, size_t To)
    {
        QString result;
        size_t i = From;
        while (i < To) {
            const size_t first = PrimaryEnd(i, To);
            if (T.IsBlank(i) || first == TSqlTokenList::npos) {
                result += T.Text(i);
                ++i;
                continue;
            }
            // The chain of terms joined by arithmetic operators.
            std::vector<std::pair<size_t, size_t>> operands;
            // Every term and the operator before each one after the first.
            std::vector<std::pair<size_t, size_t>> terms{{i, first}};
            std::vector<size_t> ops;
            size_t start = i;
            size_t cursor = first;
            bool plus = false;
            for (;;) {
                size_t op = T.Next(cursor - 1);
                const bool pipes = FFrom == ctOracle && T.IsChar(op, u'|') && T.IsChar(op + 1, u'|');
                if (op >= To || !(T.IsChar(op, u'+') || T.IsChar(op, u'-') || T.IsChar(op, u'*')
                                  || T.IsChar(op, u'/') || T.IsChar(op, u'%') || pipes)) {
                    break;
                }
                const bool join = FFrom == ctOracle ? pipes : T.IsChar(op, u'+');
                if (pipes) {
                    ++op;
                }
                const size_t term = T.Next(op);
                const size_t termEnd = PrimaryEnd(term, To);
                if (termEnd == TSqlTokenList::npos) {
                    break;
                }
                ops.push_back(op);
                terms.emplace_back(term, termEnd);
                if (join) {
                    operands.emplace_back(start, cursor);
                    start = term;
                    plus = true;
                }
                cursor = termEnd;
            }
            operands.emplace_back(start, cursor);
            if (const std::optional<QString> dated = DateArithmetic(terms, ops, i, cursor)) {
                result += *dated;
            } else {
                result += plus ? Chain(operands, i, cursor) : Operand(i, cursor);
            }
            i = cursor;
        }
        return result;
    }

    // A number added to or taken from a date counts days in SQL Server and
    // Oracle, as the other does; MySQL would add it to the date read as a
    // number (20240131 + 1), so there it becomes DATE_ADD or DATE_SUB. Any
    // other arithmetic with a date cannot be carried over with its meaning.
    std::optional<QString> DateArithmetic(const std::vector<std::pair<size_t, size_t>>& Terms,
                                          const std::vector<size_t>& Ops, size_t From, size_t To)
    {
        if (FTo != ctMySQL || Ops.empty()) {
            return std::nullopt;
        }
        size_t date = Terms.size();
        for (size_t k = 0; k < Terms.size(); ++k) {
            if (OperandType(Terms[k].first, Terms[k].second) == TOperandType::Date) {
                date = k;
                break;
            }
        }
        if (date == Terms.size()) {
            return std::nullopt;
        }
        const bool minus = T.IsChar(Ops[0], u'-');
        if (Terms.size() == 2 && (minus || T.IsChar(Ops[0], u'+')) && !(minus && date == 1)) {
            const auto& [a, b] = Terms[1 - date];
            if (OperandType(a, b) == TOperandType::Number) {
                const QString days = Operand(a, b).trimmed();
                // MySQL rounds a DAY interval to whole days; a part of a day
                // goes in seconds.
                const QString interval = T.Kind(a) == tkInteger && T.Next(a) >= b
                    ? days + QStringLiteral(" DAY")
                    : QStringLiteral("(%1) * 86400 SECOND").arg(days);
                return QStringLiteral("%1(%2, INTERVAL %3)")
                    .arg(minus ? QStringLiteral("DATE_SUB") : QStringLiteral("DATE_ADD"),
                         Operand(Terms[date].first, Terms[date].second).trimmed(), interval);
            }
        }
        Alert(QStringLiteral("arithmetic with a date (%1)").arg(T.Join(From, To).simplified()));
        return std::nullopt;
    }

    QString Chain(const std::vector<std::pair<size_t, size_t>>& Operands, size_t From, size_t To)
    {
        if (FFrom == ctOracle) {
            // Oracle's "||" skips a NULL operand; so does CONCAT_WS.
            QStringList parts;
            for (const auto& [a, b] : Operands) {
                parts.append(Operand(a, b).trimmed());
            }
            return QStringLiteral("CONCAT_WS('', ") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        bool text = false;
        bool number = false;
        for (const auto& [a, b] : Operands) {
            const TOperandType type = OperandType(a, b);
            text = text || type == TOperandType::Text;
            number = number || type == TOperandType::Number;
        }
        if (!text) {
            if (!number) {
                Alert(QStringLiteral("+ between operands of unknown type (%1)").arg(T.Join(From, To).simplified()));
            }
            return Operand(From, To);
        }
        QStringList parts;
        for (const auto& [a, b] : Operands) {
            parts.append(Operand(a, b).trimmed());
        }
        if (FTo == ctOracle) {
            return parts.join(QStringLiteral(" || "));
        }
        return QStringLiteral("CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    struct TEdit {
        QString Before;
        bool Drop = false;
        std::optional<QString> Replace;
    };

    TSqlTokenList T;
    TCvtType FFrom;
    TCvtType FTo;
    QStringList& FAlerts;
    QHash<QString, QString> FVarTypes;
    std::map<size_t, TEdit> FEdits;
    QString FTail;
};

} // namespace

QString PrepareSqlServerText(const QString& Script, TCvtType CvtTo, QStringList& Alerts)
{
    return TSqlServerRewriter(Script, ctSqlSvr, CvtTo, Alerts).Run();
}

QString PrepareOracleText(const QString& Script, TCvtType CvtTo, QStringList& Alerts)
{
    return CvtTo == ctMySQL ? TSqlServerRewriter(Script, ctOracle, CvtTo, Alerts).RunOracle() : Script;
}
