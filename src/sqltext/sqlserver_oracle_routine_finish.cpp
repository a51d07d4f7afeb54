#include "sqltext/dialect_rewrites.h"

#include "sqltext/routine_restructure.h"
#include "sqltext/sql_tokenizer.h"

#include <QRegularExpression>

// A SQL Server routine made into a PL/SQL block: variables and cursors are
// declared between the header and BEGIN, a value is assigned with ":=", IF
// and WHILE take THEN/LOOP and END IF/END LOOP, BREAK is EXIT, a procedure
// is called by its name, PRINT writes through DBMS_OUTPUT, and a cursor's
// end is read from %NOTFOUND into the variable @@FETCH_STATUS reads.
// PL/SQL evaluates no query inside an IF condition and no subquery in an
// assignment: IF EXISTS (query) and SET @v = (query) run the query into a
// variable first.

namespace {

using namespace SqlToken;
using std::size_t;

const QString ExistsFlag = QStringLiteral("sqlqrx_exists");

// The position of the ")" closing the "(" at Open in Text, ignoring quoted
// texts; -1 when it does not close.
qsizetype ClosingParenthesis(const QString& Text, qsizetype Open)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = Open; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// The query of a value that is one parenthesised SELECT, or empty.
QString WholeSubquery(const QString& Value)
{
    const QString value = Value.trimmed();
    if (!value.startsWith(u'(') || ClosingParenthesis(value, 0) != value.size() - 1) {
        return {};
    }
    const QString inner = value.mid(1, value.size() - 2).trimmed();
    static const QRegularExpression select(QStringLiteral("^select\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(inner).hasMatch() ? inner : QString();
}

// Where the top-level FROM of a query starts, or -1.
qsizetype TopLevelFrom(const QString& Query)
{
    static const QRegularExpression from(QStringLiteral("\\bfrom\\b"), QRegularExpression::CaseInsensitiveOption);
    for (QRegularExpressionMatchIterator it = from.globalMatch(Query); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        // At the top level when no parenthesis opened before it is still open.
        int depth = 0;
        QChar quote;
        for (qsizetype i = 0; i < at; ++i) {
            const QChar c = Query[i];
            if (!quote.isNull()) {
                quote = c == quote ? QChar() : quote;
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else {
                depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            }
        }
        if (depth == 0 && quote.isNull()) {
            return at;
        }
    }
    return -1;
}

class TOracleRoutineFinisher : public TRoutineRestructurer {
public:
    TOracleRoutineFinisher(const QString& Converted, bool IsProcedure, QStringList& Alerts)
        : TRoutineRestructurer(Converted, ctOracle, IsProcedure, Alerts)
    {
    }

protected:
    QString TargetName() const override { return QStringLiteral("Oracle"); }

    QString TriggerHeader(const QString& Head, const QString& Time, const QStringList& Events,
                          const QString& Table) override
    {
        if (Events.size() > 1) {
            // The row of the other event reads as NULLs where SQL Server's table is empty.
            Alert(QStringLiteral("trigger for more than one event (%1)").arg(Events.join(QLatin1String(", "))));
        }
        return QStringLiteral("%1 %2 %3 ON %4 FOR EACH ROW").arg(Head, Time, Events.join(QLatin1String(" OR ")), Table);
    }

    QString Assemble(const QString& Header, const QString& Body) override
    {
        QStringList declarations = FDeclarations;
        if (FCursors) {
            declarations.append(QStringLiteral("%1 NUMBER := 0;").arg(FetchStatus));
        }
        if (FExists) {
            declarations.append(QStringLiteral("%1 NUMBER;").arg(ExistsFlag));
        }
        declarations += FCursorDeclarations;
        QString result = FTriggerRows ? Header : FunctionReturn(Header);
        if (!declarations.isEmpty()) {
            // A trigger opens its declarations with DECLARE; a routine has them after AS.
            result += FTriggerRows ? LineBreak + QStringLiteral("DECLARE") : QString();
            for (const QString& d : declarations) {
                result += LineBreak + Indent(1) + d;
            }
        }
        return result + LineBreak + Body + QLatin1Char(';') + LineBreak;
    }

    QStringList BodyDeclarations() const override { return {}; }
    QString EmptyStatement() const override { return QStringLiteral("NULL;"); }
    QString BreakText(bool Leave) override { return Leave ? QStringLiteral("EXIT;") : QStringLiteral("CONTINUE;"); }
    // A transaction begins with the first change.
    QString BeginTransactionText() const override { return {}; }

    QString WhileText(const QString&, const QString& Condition, const QString& Body, int Level) override
    {
        return QStringLiteral("WHILE %1 LOOP").arg(Condition) + LineBreak + Body + LineBreak + Indent(Level)
            + QStringLiteral("END LOOP;");
    }

    void PrepareCondition(bool Loop, int Level, QString& Condition, QString& Before) override
    {
        static const QRegularExpression query(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
        if (!query.match(Condition).hasMatch()) {
            return;
        }
        static const QRegularExpression exists(QStringLiteral("^(not\\s+)?exists\\s*(\\(.*\\))$"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = exists.match(Condition);
        if (Loop || !m.hasMatch() || WholeSubquery(m.captured(2)).isEmpty()) {
            Alert(QStringLiteral("a query in the condition of IF or WHILE"));
            return;
        }
        FExists = true;
        Before = QStringLiteral("SELECT CASE WHEN EXISTS %1 THEN 1 ELSE 0 END INTO %2 FROM DUAL;")
                     .arg(m.captured(2), ExistsFlag)
            + LineBreak + Indent(Level);
        Condition = ExistsFlag + (m.captured(1).isEmpty() ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
    }

    QString VariableDeclaration(const QString& Name, const QString& Type) const override
    {
        return QStringLiteral("%1 %2;").arg(Name, Type);
    }

    QString CursorDeclaration(const QString& Name, const QString& Query) const override
    {
        return QStringLiteral("CURSOR %1 IS %2;").arg(Name, Query);
    }

    QString Assignment(const QString& Name, const QString& Value) const override
    {
        const QString query = WholeSubquery(Value);
        if (query.isEmpty()) {
            return QStringLiteral("%1 := %2;").arg(Name, Value);
        }
        const qsizetype from = TopLevelFrom(query);
        if (from < 0) {
            return QStringLiteral("%1 INTO %2 FROM DUAL;").arg(query, Name);
        }
        return QStringLiteral("%1 INTO %2 %3;").arg(query.left(from).trimmed(), Name, query.mid(from));
    }

    bool SpecialStatement(size_t Start, size_t End, int Level, QString& Text) override
    {
        if (T.IsWord(Start, {"set"})) {
            return SetStatement(Start, End, Text);
        }
        if (T.IsWord(Start, {"return"}) && FIsProcedure) {
            if (T.Next(Start) < End) {
                Alert(QStringLiteral("RETURN of a status value from a procedure"));
            }
            Text = QStringLiteral("RETURN;");
            return true;
        }
        if (T.IsWord(Start, {"fetch"})) {
            return FetchStatement(Start, End, Level, Text);
        }
        if (T.IsWord(Start, {"print"})) {
            Text = QStringLiteral("DBMS_OUTPUT.PUT_LINE(%1);").arg(this->Text(T.Next(Start), End));
            return true;
        }
        if (T.IsWord(Start, {"exec", "execute"})) {
            return CallStatement(Start, End, Text);
        }
        return false;
    }

    QString RowName(bool Inserted) const override { return Inserted ? QStringLiteral(":NEW") : QStringLiteral(":OLD"); }
    bool FromDualAlways() const override { return true; }

private:
    // SET name = value; SET name += value has no PL/SQL form (reported).
    bool SetStatement(size_t Start, size_t End, QString& Text)
    {
        const size_t name = T.Next(Start);
        const size_t eq = T.Next(name);
        if (eq >= End || !T.IsChar(eq, u'=')) {
            Alert(QStringLiteral("SET %1").arg(this->Text(name, End)));
            return false;
        }
        const QString value = this->Text(T.Next(eq), End);
        const QString query = WholeSubquery(value);
        if (!query.isEmpty() && AssignedQueryMayMissRows(query)) {
            // SQL Server sets NULL when the query finds no row; SELECT INTO raises NO_DATA_FOUND.
            Alert(QStringLiteral("a query assigned to %1 that may find no row").arg(T.Text(name)));
        }
        Text = Assignment(T.Text(name), value);
        return true;
    }

    // FETCH [NEXT] [FROM] cursor INTO variables, then the status read from
    // the cursor as @@FETCH_STATUS gives it.
    bool FetchStatement(size_t Start, size_t End, int Level, QString& Text)
    {
        size_t k = T.Next(Start);
        if (T.IsWord(k, {"prior", "first", "last", "absolute", "relative"})) {
            Alert(QStringLiteral("FETCH %1 of a scrollable cursor").arg(T.Text(k).toUpper()));
            return false;
        }
        if (T.IsWord(k, {"next"})) {
            k = T.Next(k);
        }
        if (T.IsWord(k, {"from"})) {
            k = T.Next(k);
        }
        const QString cursor = T.Text(k);
        Text = QStringLiteral("FETCH %1 %2;").arg(cursor, this->Text(T.Next(k), End)) + LineBreak + Indent(Level)
            + QStringLiteral("IF %1%NOTFOUND THEN %2 := -1; ELSE %2 := 0; END IF;").arg(cursor, FetchStatus);
        return true;
    }

    // EXEC name arguments: the procedure called by name, a named argument
    // "@a = v" passed as "a => v", OUTPUT dropped (the parameter's mode
    // says it). A status assigned from the call has no equivalent.
    bool CallStatement(size_t Start, size_t End, QString& Text)
    {
        size_t name = T.Next(Start);
        if (T.IsChar(T.Next(name), u'=') || T.Kind(name) == tkVariable) {
            Alert(QStringLiteral("EXEC whose status is assigned (%1)").arg(this->Text(Start, End)));
            return false;
        }
        size_t afterName = T.Next(name);
        while (afterName < End && T.IsChar(afterName, u'.')) {
            afterName = T.Next(T.Next(afterName));
        }
        QStringList arguments;
        size_t argument = afterName;
        for (size_t k = afterName; k <= End && argument < End; k = k < End ? T.PastGroup(k) : End + 1) {
            if (k < End && !T.IsChar(k, u',')) {
                continue;
            }
            size_t last = k;
            while (last > argument && (T.IsBlank(last - 1) || T.IsWord(last - 1, {"output", "out"}))) {
                --last;
            }
            const size_t eq = T.Next(argument);
            arguments.append(eq < last && T.IsChar(eq, u'=')
                                 ? QStringLiteral("%1 => %2").arg(T.Text(argument), this->Text(T.Next(eq), last))
                                 : this->Text(argument, last));
            argument = T.Next(k);
        }
        const QString procedure = this->Text(name, afterName);
        Text = arguments.isEmpty() ? procedure + QLatin1Char(';')
                                   : QStringLiteral("%1(%2);").arg(procedure, arguments.join(QLatin1String(", ")));
        return true;
    }

    // A function's RETURNS type is RETURN in PL/SQL.
    static QString FunctionReturn(const QString& Header)
    {
        static const QRegularExpression function(QStringLiteral("^\\s*(create\\s+(or\\s+replace\\s+)?)?function\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!function.match(Header).hasMatch()) {
            return Header;
        }
        const qsizetype open = Header.indexOf(u'(');
        const qsizetype close = open < 0 ? -1 : ClosingParenthesis(Header, open);
        static const QRegularExpression returns(QStringLiteral("\\breturns\\b"), QRegularExpression::CaseInsensitiveOption);
        QString result = Header;
        const QRegularExpressionMatch m = returns.match(Header, std::max<qsizetype>(close, 0));
        if (m.hasMatch()) {
            result.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("RETURN"));
        }
        return result;
    }

    bool FExists = false;
};

} // namespace

bool AssignedQueryMayMissRows(const QString& Query)
{
    // The first column tells an aggregate query; a plain column beside an
    // aggregate without GROUP BY is refused by SQL Server itself. GROUP BY
    // and HAVING are looked for anywhere (a subquery's only costs an alert).
    static const QRegularExpression aggregate(
        QStringLiteral("^select\\s+(count|count_big|sum|min|max|avg)\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grouped(QStringLiteral("\\bgroup\\s+by\\b|\\bhaving\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A query of values alone, with no FROM and no WHERE, gives one row.
    static const QRegularExpression filtered(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    if (TopLevelFrom(Query) < 0 && !filtered.match(Query).hasMatch() && !grouped.match(Query).hasMatch()) {
        return false;
    }
    return !aggregate.match(Query.trimmed()).hasMatch() || grouped.match(Query).hasMatch();
}

QString FinishSqlServerToOracleRoutine(const QString& Converted, bool IsProcedure, QStringList& Alerts)
{
    return TOracleRoutineFinisher(Converted, IsProcedure, Alerts).Run();
}
