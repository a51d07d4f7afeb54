/*
 * Turns the converted text of one Oracle routine into a MySQL routine in three passes over one
 * token list. Run finds the first FUNCTION, PROCEDURE or TRIGGER word and splits the text at the
 * top-level IS/AS (or DECLARE/BEGIN for a trigger) and the first BEGIN after it. The header is
 * rewritten or checked, the declarations are collected into FVariables and FCursors, and Body then
 * emits them right after BEGIN before re-indenting the statements. Declarations must therefore run
 * before Body. Constructs left unconverted are reported through Alerts, each once.
 */
#include "sqltext/dialect_rewrites.h"

#include "sqltext/sql_token_list.h"
#include "sqltext/sql_tokenizer.h"

#include <vector>

using namespace SqlToken;

// An Oracle routine, already converted token by token into MySQL words,
// made into what MySQL runs. PL/SQL's blocks and terminators read alike in
// MySQL; what differs is where declarations stand (between IS and BEGIN
// against DECLARE inside the body), how a value is assigned (":=" against
// SET), how a loop is left (EXIT against LEAVE with a label), how a
// cursor's end is seen (%NOTFOUND against a handler), the RETURN clause of
// a function and the ":" before NEW and OLD in a trigger.

namespace {

using std::size_t;

// Ends every emitted line, and separates the header from the body.
const QString LineBreak = QStringLiteral("\r\n");
// Name of the flag variable declared once cursors exist: the NOT FOUND handler sets it to 1, and
// every %NOTFOUND or %FOUND test reads it, whichever cursor it names.
const QString Done = QStringLiteral("sqlqrx_done");

// One row per Oracle type name. A declared size is appended to MySql, as in varchar2(20) giving
// VARCHAR(20); an unsized type takes Unsized, as in varchar2 giving VARCHAR(4000).
struct TTypeRow {
    const char* Oracle;
    const char* MySql;        // without a size
    const char* Unsized;      // when the declaration gives none
};

// Searched case-insensitively from the top, first match wins; a name missing here passes through
// with its size unchanged.
constexpr TTypeRow Types[] = {
    {"varchar2", "VARCHAR", "VARCHAR(4000)"}, {"nvarchar2", "VARCHAR", "VARCHAR(4000)"},
    {"varchar", "VARCHAR", "VARCHAR(4000)"},  {"char", "CHAR", "CHAR(1)"},
    // An unsized NUMBER holds any decimal; DOUBLE writes it as TO_CHAR does
    // (150.5, not 150.500...), exact up to 15 digits. DECIMAL and NUMERIC
    // without a size are integers in Oracle.
    {"nchar", "CHAR", "CHAR(1)"},             {"number", "DECIMAL", "DOUBLE"},
    {"decimal", "DECIMAL", "DECIMAL(38,0)"},  {"numeric", "DECIMAL", "DECIMAL(38,0)"},
    {"integer", "INT", "INT"},                {"int", "INT", "INT"},
    {"pls_integer", "INT", "INT"},            {"binary_integer", "INT", "INT"},
    {"smallint", "INT", "INT"},               {"float", "DOUBLE", "DOUBLE"},
    {"binary_double", "DOUBLE", "DOUBLE"},    {"binary_float", "DOUBLE", "DOUBLE"},
    {"date", "DATETIME", "DATETIME"},         {"timestamp", "DATETIME", "DATETIME(6)"},
    {"clob", "LONGTEXT", "LONGTEXT"},         {"nclob", "LONGTEXT", "LONGTEXT"},
    {"long", "LONGTEXT", "LONGTEXT"},         {"blob", "LONGBLOB", "LONGBLOB"},
    {"raw", "VARBINARY", "VARBINARY(2000)"},  {"boolean", "BOOLEAN", "BOOLEAN"},
};

// Holds the tokens and the collected declarations for one routine; each instance is meant for a
// single Run.
class TOracleRoutineFinisher {
public:
    // The text is tokenized with MySQL's rules; Alerts is held by reference, so it must outlive
    // the finisher.
    TOracleRoutineFinisher(const QString& Converted, QStringList& Alerts) : T(Converted, ctMySQL), FAlerts(Alerts) {}

    QString Run()
    {
        // Tokens before the kind word, such as CREATE OR REPLACE, stay in the header because the
        // header is taken from token 0.
        size_t kind = 0;
        while (kind < T.Size() && !T.IsWord(kind, {"function", "procedure", "trigger"})) {
            ++kind;
        }
        // With no routine word the text comes back as its tokens rejoined, unconverted.
        if (kind >= T.Size()) {
            return T.Join();
        }
        const bool trigger = T.IsWord(kind, {"trigger"});
        // The header runs to IS or AS (a routine) or to DECLARE or BEGIN (a trigger).
        size_t headerEnd = kind;
        // Parentheses are counted so that only an IS, AS, DECLARE or BEGIN outside the parameter
        // list ends the header.
        int depth = 0;
        for (; headerEnd < T.Size(); ++headerEnd) {
            depth += T.IsChar(headerEnd, u'(') ? 1 : T.IsChar(headerEnd, u')') ? -1 : 0;
            if (depth == 0 && (trigger ? T.IsWord(headerEnd, {"declare", "begin"}) : T.IsWord(headerEnd, {"is", "as"}))) {
                break;
            }
        }
        // The body starts at the first BEGIN at or after the header's end; for a trigger with no
        // DECLARE, that is headerEnd itself.
        size_t begin = headerEnd;
        while (begin < T.Size() && !T.IsWord(begin, {"begin"})) {
            ++begin;
        }
        // Without both boundaries, nothing is rewritten.
        if (headerEnd >= T.Size() || begin >= T.Size()) {
            return T.Join();
        }
        const QString header = trigger ? TriggerHeader(0, headerEnd) : RoutineHeader(0, headerEnd);
        // IS, AS or DECLARE is skipped. A trigger whose header ends at BEGIN gets From equal to
        // begin, so its declaration range is empty.
        const size_t declarationsFrom = T.IsWord(headerEnd, {"declare"}) || !trigger ? headerEnd + 1 : headerEnd;
        Declarations(declarationsFrom, begin);
        const QString body = Body(begin);
        // Tokens after the END that closes the body are dropped, since Body returns there.
        return header + LineBreak + body;
    }

private:
    // A construct already in the list, even from an earlier call, is not added again; the first
    // appearance keeps its place.
    void Alert(const QString& Construct)
    {
        if (!FAlerts.contains(Construct)) {
            FAlerts.append(Construct);
        }
    }

    // The type starting at I in MySQL's spelling; I ends past it.
    // Header: the converter has mapped the header's types already, and
    // an unsized "decimal" there stands for Oracle's NUMBER.
    QString Type(size_t& I, size_t End, bool Header = false)
    {
        // T.Next steps over blanks. When a parenthesized size follows, its whole text is kept as
        // the size.
        const QString name = T.Text(I);
        size_t next = T.Next(I);
        QString size;
        if (next < End && T.IsChar(next, u'(')) {
            const size_t close = T.Closing(next);
            // CHAR and BYTE length semantics play no part in MySQL.
            size = T.Join(next, close + 1);
            // For example, (20 BYTE) becomes (20), so VARCHAR2(20 BYTE) gives VARCHAR(20).
            size.remove(QLatin1String(" BYTE"), Qt::CaseInsensitive).remove(QLatin1String(" CHAR"), Qt::CaseInsensitive);
            next = T.Next(close);
        }
        I = next;
        // An anchored type (%TYPE or %ROWTYPE) is returned as written, with an alert, and is not
        // looked up.
        if (name.contains(QLatin1Char('%')) || T.IsChar(next, u'%')) {
            Alert(QStringLiteral("the anchored type %1").arg(name));
            return name;
        }
        // Only an unsized decimal is changed here; DECIMAL(10,2) in a header still goes through
        // the table.
        if (Header && size.isEmpty() && name.compare(QLatin1String("decimal"), Qt::CaseInsensitive) == 0) {
            return QStringLiteral("DOUBLE");
        }
        for (const TTypeRow& row : Types) {
            if (name.compare(QLatin1StringView(row.Oracle), Qt::CaseInsensitive) == 0) {
                // For example, number(10,2) gives DECIMAL(10,2), while a bare number gives DOUBLE.
                return size.isEmpty() ? QLatin1StringView(row.Unsized) : QLatin1StringView(row.MySql) + size;
            }
        }
        return name + size;
    }

    // CREATE FUNCTION f(p type, ...) RETURN type: the parameter types and
    // RETURNS as MySQL writes them.
    QString RoutineHeader(size_t From, size_t To)
    {
        // Copies the header token by token, tracking parenthesis depth. Inside the parameter list,
        // the first identifier of each parameter sets typeNext, and the next identifier that is
        // not a mode word is the type. For example, in "(p IN VARCHAR2, q NUMBER)", p sets
        // typeNext, IN is copied, and VARCHAR2 is replaced by Type's result.
        QString result;
        int depth = 0;
        bool typeNext = false;
        for (size_t i = From; i < To;) {
            if (T.IsChar(i, u'(')) {
                ++depth;
                typeNext = false;
            } else if (T.IsChar(i, u')')) {
                --depth;
            } else if (T.IsChar(i, u',')) {
                // A comma starts the next parameter, whose name comes first.
                typeNext = false;
            }
            // Only a RETURN outside the parentheses is the function's result clause, for example
            // "RETURN NUMBER" giving "RETURNS DOUBLE".
            if (depth == 0 && T.IsWord(i, {"return"})) {
                result += QStringLiteral("RETURNS ");
                i = T.Next(i);
                result += Type(i, To, true);
                continue;
            }
            if (depth == 1 && T.Kind(i) == tkIdentifier && !T.IsWord(i, {"in", "out", "inout", "nocopy"})) {
                if (typeNext) {
                    const size_t start = i;
                    const QString type = Type(i, To, true);
                    result += type;
                    // Type stepped over the blank after the type, so that blank is put back to
                    // keep the type apart from a following word.
                    if (i > start + 1 && T.IsBlank(i - 1)) {
                        result += QLatin1Char(' ');
                    }
                    typeNext = false;
                    continue;
                }
                typeNext = true;
            }
            // Every other token, blanks included, is copied verbatim.
            result += T.Text(i);
            ++i;
        }
        return result.trimmed();
    }

    // The trigger header is kept unchanged. Only events joined by OR, a WHEN condition and INSTEAD
    // OF are reported, as they have no rewrite here.
    QString TriggerHeader(size_t From, size_t To)
    {
        for (size_t i = From; i < To; ++i) {
            if (T.IsWord(i, {"or"})) {
                Alert(QStringLiteral("a trigger for more than one event"));
            } else if (T.IsWord(i, {"when"})) {
                Alert(QStringLiteral("the WHEN condition of a trigger"));
            } else if (T.IsWord(i, {"instead"})) {
                Alert(QStringLiteral("INSTEAD OF trigger"));
            }
        }
        return T.Join(From, To).trimmed();
    }

    // name [CONSTANT] type [NOT NULL] [:= value | DEFAULT value];
    // CURSOR c IS query;
    void Declarations(size_t From, size_t To)
    {
        // Splits From..To into declarations at each semicolon. PastGroup steps over parenthesized
        // text, so a semicolon inside it does not split.
        size_t i = T.IsBlank(From) ? T.Next(From) : From;
        while (i < To) {
            size_t end = i;
            while (end < To && !T.IsChar(end, u';')) {
                end = T.PastGroup(end);
            }
            // The end is clamped because a stride of PastGroup can pass To when the last
            // declaration has no semicolon.
            Declaration(i, std::min(end, To));
            // Moves past the semicolon to the next declaration.
            i = T.Next(end);
        }
    }

    void Declaration(size_t From, size_t End)
    {
        // "CURSOR c IS query" becomes "DECLARE c CURSOR FOR query;". The query goes through the
        // body's token rewrites, so :NEW and %NOTFOUND in it are converted as well.
        if (T.IsWord(From, {"cursor"})) {
            const size_t name = T.Next(From);
            size_t is = name;
            while (is < End && !T.IsWord(is, {"is"})) {
                is = T.Next(is);
            }
            if (T.IsChar(T.Next(name), u'(')) {
                Alert(QStringLiteral("the cursor %1 with parameters").arg(T.Text(name)));
            }
            FCursors.append(QStringLiteral("DECLARE %1 CURSOR FOR %2;").arg(T.Text(name), Statement(T.Next(is), End)));
            return;
        }
        if (T.IsWord(From, {"type", "pragma", "procedure", "function"}) || T.IsWord(T.Next(From), {"exception"})) {
            Alert(QStringLiteral("the declaration %1").arg(T.Join(From, End).simplified()));
            return;
        }
        size_t i = T.Next(From);
        // CONSTANT is dropped, so the variable is declared as an ordinary one.
        if (T.IsWord(i, {"constant"})) {
            i = T.Next(i);
        }
        const QString type = Type(i, End);
        QString value;
        // NOT NULL is two tokens and is dropped.
        if (T.IsWord(i, {"not"})) {
            i = T.Next(T.Next(i));
        }
        // ":=" arrives as two single-character tokens. For example, "v_total NUMBER(10,2) := 0"
        // gives "DECLARE v_total DECIMAL(10,2) DEFAULT 0;".
        if (T.IsChar(i, u':') && T.IsChar(i + 1, u'=')) {
            value = Statement(T.Next(i + 1), End);
        } else if (T.IsWord(i, {"default"})) {
            value = Statement(T.Next(i), End);
        }
        FVariables.append(QStringLiteral("DECLARE %1 %2%3;")
                              .arg(T.Text(From), type, value.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + value));
    }

    // Tokens From to End with the body's rewrites, blanks kept.
    QString Statement(size_t From, size_t End)
    {
        // Each run of blanks becomes one space. Token may consume several tokens and moves i past
        // them.
        QString result;
        for (size_t i = From; i < End; ++i) {
            if (T.IsBlank(i)) {
                if (!result.endsWith(QLatin1Char(' '))) {
                    result += QLatin1Char(' ');
                }
                continue;
            }
            result += Token(i, End);
        }
        return result.trimmed();
    }

    // The text of token I in the body; may consume more tokens (I moves).
    QString Token(size_t& I, size_t End)
    {
        // Dropping the ":" turns :NEW.col into NEW.col, as MySQL triggers write it.
        if (T.IsChar(I, u':') && T.IsWord(I + 1, {"new", "old"})) {
            return {};
        }
        QString text = T.Text(I);
        // The I + 2 < End test keeps the merge from reaching past the range.
        if (T.Kind(I) == tkIdentifier && T.IsChar(I + 1, u'%') && T.Kind(I + 2) == tkIdentifier && I + 2 < End) {
            // cursor%NOTFOUND comes as three tokens.
            text += QLatin1Char('%') + T.Text(I + 2);
            I += 2;
        }
        const qsizetype percent = text.indexOf(QLatin1Char('%'));
        // percent > 0 only for a % inside the word, so a leading % is left alone.
        if (T.Kind(I) == tkIdentifier && percent > 0) {
            const QString attribute = text.mid(percent + 1).toLower();
            if (attribute == QLatin1String("notfound")) {
                // For example, c1%NOTFOUND gives "sqlqrx_done = 1", and c1%FOUND gives
                // "sqlqrx_done = 0".
                return Done + QStringLiteral(" = 1");
            }
            if (attribute == QLatin1String("found")) {
                return Done + QStringLiteral(" = 0");
            }
            // Other attributes, such as %ROWCOUNT, are kept as written and reported.
            Alert(QStringLiteral("the attribute %1").arg(text));
        }
        return text;
    }

    // Two spaces per nesting level.
    QString Indent(int Level) const { return QString(Level * 2, QLatin1Char(' ')); }

    // The body from BEGIN to its END, statement by statement.
    QString Body(size_t Begin)
    {
        // MySQL takes variable declarations first, then cursors, then handlers, so the flag (a
        // variable) comes before the cursors and the handler comes last.
        QString result = QStringLiteral("BEGIN") + LineBreak;
        for (const QString& d : FVariables) {
            result += Indent(1) + d + LineBreak;
        }
        if (!FCursors.isEmpty()) {
            result += Indent(1) + QStringLiteral("DECLARE %1 INT DEFAULT 0;").arg(Done) + LineBreak;
        }
        for (const QString& c : FCursors) {
            result += Indent(1) + c + LineBreak;
        }
        if (!FCursors.isEmpty()) {
            result += Indent(1) + QStringLiteral("DECLARE CONTINUE HANDLER FOR NOT FOUND SET %1 = 1;").arg(Done)
                + LineBreak;
        }
        // The original BEGIN is skipped, since it was emitted above. depth counts BEGIN…END blocks
        // and level counts indentation; loops holds the labels of the open loops, innermost last.
        size_t i = T.Next(Begin);
        int depth = 1;
        QString statement;
        int level = 1;
        std::vector<QString> loops;
        // Writes the pending statement with Tail on its own line; an empty statement with no tail
        // writes nothing.
        const auto flush = [&](const QString& Tail) {
            const QString text = statement.trimmed();
            statement.clear();
            if (!text.isEmpty() || !Tail.isEmpty()) {
                result += Indent(level) + text + Tail + LineBreak;
            }
        };
        while (i < T.Size()) {
            if (T.IsWord(i, {"exception"})) {
                // Error handlers have no equivalent here; they are reported and left out.
                Alert(QStringLiteral("an EXCEPTION section"));
                int inner = 0;
                // Skips up to the END that closes the enclosing block, counting nested BEGIN…END
                // pairs. That END is then handled below like any block end.
                while (i < T.Size() && !(inner == 0 && T.IsWord(i, {"end"}) && !T.IsWord(T.Next(i), {"if", "loop", "case"}))) {
                    inner += T.IsWord(i, {"begin"}) ? 1 : (T.IsWord(i, {"end"}) && !T.IsWord(T.Next(i), {"if", "loop", "case"})) ? -1 : 0;
                    i = T.Next(i);
                }
                continue;
            }
            if (T.IsWord(i, {"end"})) {
                const size_t next = T.Next(i);
                if (T.IsWord(next, {"loop"})) {
                    flush({});
                    --level;
                    const QString label = loops.empty() ? QString() : loops.back();
                    // A label made for a WHILE ends in 'w'. For example, sqlqrx_loop2w closes with
                    // "END WHILE sqlqrx_loop2w;".
                    const bool wasWhile = !label.isEmpty() && label.endsWith(QLatin1Char('w'));
                    if (!loops.empty()) {
                        loops.pop_back();
                    }
                    result += Indent(level) + (wasWhile ? QStringLiteral("END WHILE ") : QStringLiteral("END LOOP "))
                        + label + QLatin1Char(';') + LineBreak;
                    i = T.Next(next);
                    if (T.IsChar(i, u';')) {
                        i = T.Next(i);
                    }
                    continue;
                }
                // An END other than END IF or END CASE closes a block; when depth reaches 0, it is
                // the routine's END and the result is complete.
                if (!T.IsWord(next, {"if", "case"})) {
                    --depth;
                    if (depth == 0) {
                        flush({});
                        result += QStringLiteral("END") + LineBreak;
                        return result;
                    }
                }
            }
            if (T.IsWord(i, {"begin"})) {
                ++depth;
            }
            // True when no text is pending, that is, when the token opens a statement.
            const bool atStart = statement.trimmed().isEmpty();
            if (atStart && (T.IsWord(i, {"loop"}) || T.IsWord(i, {"while"}))) {
                const bool isWhile = T.IsWord(i, {"while"});
                // FLoopCount runs over the whole routine, so labels stay unique. For example, a
                // first LOOP gives sqlqrx_loop1, and a WHILE after it gives sqlqrx_loop2w.
                const QString label = QStringLiteral("sqlqrx_loop%1%2").arg(++FLoopCount).arg(isWhile ? QStringLiteral("w") : QString());
                loops.push_back(label);
                if (isWhile) {
                    size_t loop = T.Next(i);
                    QString condition;
                    // The WHILE condition runs up to the LOOP word, which is replaced by DO.
                    while (loop < T.Size() && !T.IsWord(loop, {"loop"})) {
                        condition += Token(loop, T.Size());
                        ++loop;
                    }
                    result += Indent(level) + label + QStringLiteral(": WHILE ") + condition.trimmed()
                        + QStringLiteral(" DO") + LineBreak;
                    i = T.Next(loop);
                } else {
                    result += Indent(level) + label + QStringLiteral(": LOOP") + LineBreak;
                    i = T.Next(i);
                }
                ++level;
                continue;
            }
            if (atStart && T.IsWord(i, {"for"})) {
                // A FOR loop is only reported; it is then copied as an ordinary statement.
                Alert(QStringLiteral("a FOR loop"));
            }
            if (atStart && T.IsWord(i, {"exit"})) {
                // EXIT always leaves the innermost open loop. Anything after EXIT other than WHEN,
                // such as a label, is skipped up to the semicolon.
                const QString label = loops.empty() ? QString() : loops.back();
                size_t k = T.Next(i);
                if (T.IsWord(k, {"when"})) {
                    QString condition;
                    for (k = T.Next(k); k < T.Size() && !T.IsChar(k, u';'); ++k) {
                        condition += Token(k, T.Size());
                    }
                    // For example, "EXIT WHEN c1%NOTFOUND;" gives "IF sqlqrx_done = 1 THEN LEAVE
                    // sqlqrx_loop1; END IF;".
                    result += Indent(level) + QStringLiteral("IF %1 THEN LEAVE %2; END IF;").arg(condition.trimmed(), label)
                        + LineBreak;
                } else {
                    while (k < T.Size() && !T.IsChar(k, u';')) {
                        ++k;
                    }
                    result += Indent(level) + QStringLiteral("LEAVE %1;").arg(label) + LineBreak;
                }
                i = T.Next(k);
                continue;
            }
            if (atStart && T.IsWord(i, {"null"}) && T.IsChar(T.Next(i), u';')) {
                // A statement that does nothing is needed where Oracle writes NULL; the semicolon
                // that follows then writes the line.
                statement = QStringLiteral("DO 0");
                i = T.Next(i);
                continue;
            }
            if (atStart && T.Kind(i) == tkIdentifier && T.IsChar(T.Next(i), u':') && T.IsChar(T.Next(i) + 1, u'=')) {
                // For example, "x := x + 1;" becomes "SET x = x + 1;".
                statement = QStringLiteral("SET ") + T.Text(i) + QStringLiteral(" =");
                i = T.Next(T.Next(i) + 1);
                statement += QLatin1Char(' ');
                continue;
            }
            if (atStart && (T.IsWord(i, {"open", "fetch"}) && !FCursors.isEmpty())) {
                if (T.IsWord(i, {"fetch"})) {
                    // The flag is reset before each FETCH, so it tells only whether this fetch
                    // found no row. OPEN gets nothing added.
                    result += Indent(level) + QStringLiteral("SET %1 = 0;").arg(Done) + LineBreak;
                }
            }
            if (T.IsChar(i, u';')) {
                flush(QStringLiteral(";"));
                i = T.Next(i);
                continue;
            }
            if (!atStart && T.IsWord(i, {"case"})) {
                // A CASE expression: its THEN and ELSE are no branches.
                const size_t past = T.PastGroup(i);
                statement += Statement(i, past) + QLatin1Char(' ');
                i = past;
                continue;
            }
            // ELSEIF, ELSE and END at a statement's start go back one level, as they close the
            // branch above them.
            if (atStart && T.IsWord(i, {"elseif", "else", "end"})) {
                --level;
            }
            // THEN, ELSE, LOOP and a statement-opening BEGIN end their line, and the lines after
            // them are indented one level deeper.
            if (T.IsWord(i, {"then", "else", "loop"}) || (T.IsWord(i, {"begin"}) && atStart)) {
                statement += T.Text(i);
                flush({});
                ++level;
                i = T.Next(i);
                continue;
            }
            statement += Token(i, T.Size());
            // One space stands for the blank that follows the token.
            if (i + 1 < T.Size() && T.IsBlank(i + 1)) {
                statement += QLatin1Char(' ');
            }
            i = T.Next(i);
        }
        // When the tokens run out before the closing END, the pending text is written and no END
        // is added.
        flush({});
        return result;
    }

    TSqlTokenList T;
    QStringList& FAlerts;
    // The DECLARE lines for variables, filled by Declarations and emitted first by Body.
    QStringList FVariables;
    // The DECLARE … CURSOR lines. When this list is not empty, the flag and the handler are
    // emitted, and FETCH resets the flag.
    QStringList FCursors;
    // Numbers the generated loop labels.
    int FLoopCount = 0;
};

} // namespace

// Uses a new finisher for each routine, so the declarations and loop numbers of one routine never
// reach another; new constructs are appended to Alerts.
QString FinishOracleToMySqlRoutine(const QString& Converted, QStringList& Alerts)
{
    return TOracleRoutineFinisher(Converted, Alerts).Run();
}
