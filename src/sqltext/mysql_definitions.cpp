/*
 * Converts a view or routine definition between MySQL and SQL Server in one pass over the tokens
 * of a TMapParser, appending each result to the parser's FProcessedScript. TMySqlDefinitionRun
 * keeps the state both directions share: whether the first CREATE was seen, whether the header up
 * to the object kind is being dropped, the bracket depth, the previous word, and the WITH, CHECK
 * and TOP state of the current statement. Each TMapParser entry point loads its function maps and
 * keeps a TRun over the script for the whole run before it drives one direction. Any exception
 * leaves through RethrowAsParserError. Towards MySQL a TOP is held back and written as LIMIT where
 * its statement ends: at ";", at GO or at the end of the text.
 */
#include "sqltext/map_parser.h"

#include "sqltext/converter_text.h"
#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;
using namespace ConverterText;

// One-pass conversions of a view or routine definition between MySQL and
// SQL Server: the CREATE header without its options, line breaks after
// list commas and before the clauses of a one-line MySQL text, quotes and
// function names mapped.

namespace {

// The object kinds whose word ends the header in KindWord, so that the words between CREATE and
// the kind (OR REPLACE, DEFINER = x, ALGORITHM = y) are dropped.
bool IsKindWord(const QString& Word)
{
    return IsOneOf(Word, {QLatin1StringView("view"), QLatin1StringView("procedure"), QLatin1StringView("trigger"),
                          QLatin1StringView("function")});
}

// Clause words that ClauseWord starts on a new line; GROUP stands for GROUP BY, so the break comes
// before GROUP and BY stays on the same line.
bool IsClauseWord(const QString& Word)
{
    return IsOneOf(Word, {QLatin1StringView("select"), QLatin1StringView("from"), QLatin1StringView("group"),
                          QLatin1StringView("where")});
}

} // namespace

// The state both conversions share.
class TMySqlDefinitionRun {
public:
    // The run reads the current token through the parser and writes into its FProcessedScript, so
    // the parser must outlive it; each run object serves one conversion.
    explicit TMySqlDefinitionRun(TMapParser& Parser) : P(Parser) {}

    QString FromMySql();
    QString FromSqlServer();

private:
    // A blank: one in the header goes; a line break of the text itself
    // ends the inserted ones.
    bool WriteBlank()
    {
        // Between CREATE and the kind word every space goes, since KindWord writes its own single
        // space after CREATE.
        if (Header && P.CurValue == QLatin1String(" ")) {
            return false;
        }
        // Once the text shows a carriage return of its own after CREATE, it is taken as laid out
        // already: LineBreak and Spacer become empty, so from then on a comma is written bare and
        // a clause word follows the text's own blank directly.
        if (P.CurValue == QLatin1String("\r") && CreateSeen) {
            LineBreak.clear();
            Spacer.clear();
        }
        return true;
    }

    bool FirstCreate()
    {
        // Only the first CREATE of the text opens a header; any later CREATE is an ordinary word.
        if (CreateSeen || !SameText(P.CurValue, QLatin1StringView("create"))) {
            return false;
        }
        CreateSeen = true;
        Header = true;
        P.FProcessedScript += P.CurValue;
        return true;
    }

    bool KindWord()
    {
        if (!Header || !IsKindWord(P.CurValue)) {
            return false;
        }
        Header = false;
        // Kept for FromSqlServerWord, where only a view writes its first top-level AS.
        IsView = SameText(P.CurValue, QLatin1StringView("view"));
        // The dropped header blanks leave CREATE and the kind word apart, so one space joins them:
        // "create definer = x view" becomes "create view".
        P.FProcessedScript += QLatin1Char(' ') + P.CurValue;
        return true;
    }

    bool ClauseWord()
    {
        // A clause word inside brackets, as in a subquery, or before any CREATE stays on its line
        // and is handled as any other word.
        if (!CreateSeen || Depth != 0 || !IsClauseWord(P.CurValue)) {
            return false;
        }
        // No blank is added before the word: the blank in front of it is the text's own and stays
        // at the end of the line before, so " from" becomes " \r\nfrom".
        P.FProcessedScript += LineBreak + P.CurValue;
        return true;
    }

    // A type name stands after AS inside parentheses (CAST); elsewhere a
    // word spelled like a type names a column.
    bool IsTypePlace() const { return Depth > 0 && SameText(LastWord, QLatin1StringView("as")); }

    // Brackets are counted in the header too; ClauseWord, IsTypePlace and the AS rule all test
    // this depth.
    void CountBracket() { Depth += P.FToken == u'(' ? 1 : P.FToken == u')' ? -1 : 0; }

    void FromMySqlWord();
    void FromSqlServerToken();
    void FromSqlServerWord();
    bool SqlServerWithWord();
    void ReadTopClause();
    void WriteLimit();

    TMapParser& P;
    // What a comma writes after itself until WriteBlank clears both: "a,b" becomes "a,\r\n b",
    // each list item on its own line with one space of indent.
    QString LineBreak = QStringLiteral("\r\n");
    QString Spacer = QStringLiteral(" ");
    bool Header = false;
    // Set by the first CREATE; the clearing in WriteBlank and the breaks of ClauseWord both wait
    // for it.
    bool CreateSeen = false;
    bool IsView = false;
    // Set when a view's first top-level AS is written; any later top-level AS is dropped.
    bool ViewAsWritten = false;
    // The previous word or quoted identifier, which IsTypePlace reads before the current word
    // overwrites it.
    QString LastWord;
    // Set by WITH and by the option words after it; while it stays set, a CHECK waits for OPTION.
    bool WithSeen = false;
    bool CheckSeen = false;
    bool SelectSeen = false;
    int Depth = 0;
    // The count of a pending TOP, its tokens joined as they were read; empty when no TOP is
    // pending.
    QString TopValue;
    bool TopPercent = false;
};

QString TMySqlDefinitionRun::FromMySql()
{
    // Each lexer token up to tkEnd is written, dropped or mapped by its kind.
    while (P.ProcessToken() != tkEnd) {
        if (IsBlank(P.FToken)) {
            if (WriteBlank()) {
                P.FProcessedScript += P.CurValue;
            }
        } else if (P.FToken == tkQuotedIdentifier) {
            if (!Header) {
                // Outside the header a quoted name gets SQL Server's quotes; in the header it is
                // dropped with the rest.
                P.FProcessedScript += RequoteName(P.CurValue, ctMySQL, ctSqlSvr);
            }
        } else if (P.FToken == u'(' || P.FToken == u')') {
            CountBracket();
            if (!Header) {
                P.FProcessedScript += P.CurValue;
            }
        } else if (P.FToken == u',') {
            if (!Header) {
                P.FProcessedScript += P.CurValue + LineBreak + Spacer;
            }
        } else if (IsLiteralKind(P.FToken) || P.FToken == tkVariable || P.FToken == u'.' || P.FToken == u';'
                   || P.FToken == u'=') {
            if (!Header) {
                P.FProcessedScript += P.CurValue;
            }
        } else {
            // Words, and any token kind not listed above.
            FromMySqlWord();
        }
    }
    return P.FProcessedScript;
}

void TMySqlDefinitionRun::FromMySqlWord()
{
    if (FirstCreate() || KindWord()) {
        return;
    }
    // WITH is noted before ClauseWord runs, so that the CASCADED of WITH CASCADED CHECK OPTION is
    // dropped below.
    if (SameText(P.CurValue, QLatin1StringView("with"))) {
        WithSeen = true;
    }
    if (ClauseWord()) {
        return;
    }
    // SQL Server's check option is always cascaded.
    if ((WithSeen && SameText(P.CurValue, QLatin1StringView("cascaded")))
        || SameText(P.CurValue, QLatin1StringView("local")) || Header) {
        return;
    }
    // Any other word passes the MySQL-to-SQL Server function map.
    P.FProcessedScript += P.MapFunctionCall(P.CurValue, ctMySQL, ctSqlSvr);
}

QString TMySqlDefinitionRun::FromSqlServer()
{
    while (P.ProcessToken() != tkEnd) {
        FromSqlServerToken();
    }
    // A TOP in the last statement, with no ";" or GO after it, is written as LIMIT here.
    WriteLimit();
    return P.FProcessedScript;
}

void TMySqlDefinitionRun::FromSqlServerToken()
{
    QString& out = P.FProcessedScript;
    if (IsBlank(P.FToken)) {
        if (WriteBlank()) {
            if (P.FToken == tkLineComment) {
                SpaceLineComment(P.CurValue);
            }
            out += P.CurValue;
        }
    } else if (P.FToken == tkVariable) {
        // A variable loses its @ to "at": @count becomes atcount; a lone @ stays as it is.
        out += P.CurValue.size() > 1 ? QStringLiteral("at") + P.CurValue.mid(1) : P.CurValue;
    } else if (P.FToken == tkQuotedIdentifier) {
        if (!Header) {
            // In CAST(x AS [int]) the quoted word after AS is mapped as a declared type; any other
            // quoted name gets MySQL's quotes.
            out += IsTypePlace() ? P.MapDeclaredType(ctSqlSvr, ctMySQL) : RequoteName(P.CurValue, ctSqlSvr, ctMySQL);
        }
        LastWord = P.CurValue;
    } else if (P.FToken == u'(' || P.FToken == u')') {
        CountBracket();
        // Unlike the MySQL direction, brackets are written even in the header.
        out += P.CurValue;
    } else if (P.FToken == u',') {
        out += Header ? QString() : P.CurValue + LineBreak + Spacer;
    } else if (P.FToken == u';') {
        // A TOP of the statement that ends here becomes its LIMIT.
        WriteLimit();
        out += P.CurValue;
    } else if (IsLiteralKind(P.FToken) || P.FToken == u'.' || P.FToken == u'=') {
        out += P.CurValue;
    } else {
        FromSqlServerWord();
    }
}

void TMySqlDefinitionRun::FromSqlServerWord()
{
    QString& out = P.FProcessedScript;
    const QString& word = P.CurValue;
    // Read before LastWord takes the current word, so it tests the word before this one.
    const bool typePlace = IsTypePlace();
    LastWord = word;
    if (FirstCreate() || KindWord() || SqlServerWithWord()) {
        return;
    }
    // BEGIN is written as it stands, without the function map.
    if (SameText(word, QLatin1StringView("begin"))) {
        out += word;
        return;
    }
    if (SameText(word, QLatin1StringView("as"))) {
        // MySQL's view needs its AS, a routine has none; inside parentheses
        // it belongs to a CAST.
        if (Depth > 0) {
            out += word;
        } else if (IsView && !ViewAsWritten) {
            out += word;
            ViewAsWritten = true;
        }
        return;
    }
    // GO is dropped; it ends a batch, so a pending TOP is written as LIMIT first.
    if (SameText(word, QLatin1StringView("go"))) {
        WriteLimit();
        return;
    }
    // TOP counts only after a SELECT of the current statement; WriteLimit clears SelectSeen.
    if (SameText(word, QLatin1StringView("select"))) {
        SelectSeen = true;
    } else if (SelectSeen && SameText(word, QLatin1StringView("top"))) {
        ReadTopClause();
        return;
    }
    if (ClauseWord()) {
        // A clause word ends any WITH option state, so a later CHECK is read as an ordinary word.
        WithSeen = false;
        return;
    }
    // The view options VIEW_METADATA and ENCRYPTION are dropped wherever they stand, and so is
    // each header word.
    if (Header || IsOneOf(word, {QLatin1StringView("view_metadata"), QLatin1StringView("encryption")})) {
        return;
    }
    // In a type place the declared type is mapped first, and its result then passes the function
    // map.
    out += P.MapFunctionCall(typePlace ? P.MapDeclaredType(ctSqlSvr, ctMySQL) : word, ctSqlSvr, ctMySQL);
}

// WITH and the words of the options it starts: SCHEMABINDING goes, CHECK
// OPTION stays, a table hint list goes; any other WITH (ROLLUP, a common
// table expression) is written.
bool TMySqlDefinitionRun::SqlServerWithWord()
{
    QString& out = P.FProcessedScript;
    if (SameText(P.CurValue, QLatin1StringView("with"))) {
        const QString with = P.CurValue;
        // ReadBlanks consumes the blanks after WITH and leaves the next token current, so WITH and
        // its blanks are kept aside until that token decides what WITH starts.
        const QString blanks = P.ReadBlanks(false);
        if (P.FToken == u'(') {
            // A table hint such as WITH (NOLOCK): every token up to the matching ")" is consumed
            // and none of it is written.
            for (int depth = 1; depth > 0 && P.ProcessToken() != tkEnd;) {
                depth += P.FToken == u'(' ? 1 : P.FToken == u')' ? -1 : 0;
            }
            return true;
        }
        WithSeen = IsOneOf(P.CurValue, {QLatin1StringView("check"), QLatin1StringView("schemabinding"),
                                        QLatin1StringView("view_metadata"), QLatin1StringView("encryption")});
        // Only a WITH that starts none of these options is written, together with its blanks.
        if (!WithSeen) {
            out += with + blanks;
        }
        // The token read ahead goes back to the lexer, so the main loop reads it again and handles
        // CHECK or SCHEMABINDING through this method.
        P.FLex->RevertToStart();
        return true;
    }
    if (!WithSeen) {
        return false;
    }
    if (SameText(P.CurValue, QLatin1StringView("check"))) {
        // CHECK is held back until OPTION writes the whole option.
        CheckSeen = true;
        return true;
    }
    if (CheckSeen && SameText(P.CurValue, QLatin1StringView("option"))) {
        out += QStringLiteral("WITH CHECK OPTION");
        CheckSeen = false;
        WithSeen = false;
        return true;
    }
    // SCHEMABINDING is dropped; any other word while WithSeen is set goes on to the other rules.
    return SameText(P.CurValue, QLatin1StringView("schemabinding"));
}

void TMySqlDefinitionRun::ReadTopClause()
{
    // depth counts the TOP's own brackets. closed is set once the count is complete; after that,
    // any token other than PERCENT, WITH or TIES ends the clause.
    int depth = 0;
    bool closed = false;
    while (P.ProcessToken() != tkEnd) {
        if (IsBlank(P.FToken)) {
            // After the count, spaces are dropped; comments and line breaks are still written.
            if (!closed || P.FToken != tkWhiteSpace) {
                P.FProcessedScript += P.CurValue;
            }
        } else if (P.FToken == u'(') {
            ++depth;
        } else if (P.FToken == u')' && depth > 0) {
            closed = --depth == 0;
        } else if ((IsLiteralKind(P.FToken) || P.FToken == tkVariable) && (depth > 0 || TopValue.isEmpty())) {
            // The count, in parentheses or (an old form) without them.
            TopValue += P.CurValue;
            closed = closed || depth == 0;
        } else if (SameText(P.CurValue, QLatin1StringView("percent"))) {
            TopPercent = true;
            closed = true;
        } else if (IsOneOf(P.CurValue, {QLatin1StringView("with"), QLatin1StringView("ties")})) {
            closed = true;
        } else if (closed || depth == 0) {
            // The first token past the clause goes back to the lexer for the main loop.
            P.FLex->RevertToStart();
            return;
        }
    }
}

void TMySqlDefinitionRun::WriteLimit()
{
    if (!TopValue.isEmpty()) {
        if (!TopPercent) {
            // The LIMIT goes on a line of its own before the ";" that ends the statement: "select
            // top (10) a from t;" gives "...from t\r\nLIMIT 10\r\n;".
            P.FProcessedScript += QStringLiteral("\r\nLIMIT ") + TopValue + QStringLiteral("\r\n");
        } else if (TopValue != QLatin1String("100")) {
            P.FProcessedScript +=
                QStringLiteral("\r\n-- LIMIT by PERCENT is not available (was TOP (") + TopValue + QStringLiteral(") PERCENT");
        }
    }
    // The state is reset even when nothing was pending, so the next statement starts clean.
    TopValue.clear();
    TopPercent = false;
    SelectSeen = false;
}

QString TMapParser::ProcessFromMySQLDefToSS(bool QuoteIdentifier, const QString& Script)
{
    try {
        // The function map is loaded before the run, because FromMySqlWord maps each word through
        // it.
        LoadMYSQLFuncs();
        TRun run(*this, Script, ctMySQL, QuoteIdentifier);
        return TMySqlDefinitionRun(*this).FromMySql();
    } catch (...) {
        // Any exception from the loading or from the run is passed on through
        // RethrowAsParserError.
        RethrowAsParserError();
    }
}

QString TMapParser::ProcessFromSSTOMySQLDef(bool QuoteIdentifier, const QString& Script)
{
    try {
        LoadSSFuncs();
        TRun run(*this, Script, ctSqlSvr, QuoteIdentifier);
        // A new TDataMapList, filled for fmtSSMY, replaces any earlier one before the run starts.
        DataMapList = std::make_unique<TDataMapList>();
        DataMapList->MapfromResource(QString(), fmtSSMY);
        return TMySqlDefinitionRun(*this).FromSqlServer();
    } catch (...) {
        RethrowAsParserError();
    }
}
